// WindowImplBase: the base of a program's main window drawn from a skin.
//
// Usage:
//
//   class CMyWnd : public WindowImplBase {
//   public:
//       LPCWSTR WindowClassName() const override { return L"my_Wnd"; }
//       ~CMyWnd() override = default;
//       void OnWindowCreated() override;          // controls exist; look them up here
//       std::wstring SkinFolderName() override { return L"my"; }
//       std::wstring SkinLayoutFile() override { return L"my.xml"; }
//       int SkinSourceKind() override { return kSkinSourceZipResource; }   // 4
//       UINT SkinResourceNumber() override { return 131; }                  // "ZIPRES" id
//       void OnControlEvent(TNotifyUI& msg) override {
//           if (msg.sType == DUI_MSGTYPE_CLICK) HandleClick(msg.pSender);
//       }
//   };
//
//   CPaintManagerUI::SetInstance(hInstance);
//   CMyWnd* wnd = new CMyWnd;                       // never deleted
//   wnd->Create(nullptr, L"my", 0x96C80000, 0);     // builds the skin, calls OnWindowCreated
//   wnd->CenterWindow();
//   wnd->ShowWindow(true);
//   CPaintManagerUI::MessageLoop();
//
// Controls: static_cast<CTabLayoutUI*>(m_pm.FindControl(L"wizard_setup_tab"))->SelectItem(1).
// Closing: Close(1) then ::PostQuitMessage(0). Esc (the default pre-message filter)
// closes with code 1, Alt+F4 with the system's close; MessageLoop returns once the
// window is destroyed. Workers hand control changes to the UI thread with
// m_pm.PostToUI(fn) (tag != 0 to collapse piled-up progress).
//
// Creation (WM_CREATE): WS_CAPTION off, CLIPSIBLINGS/CLIPCHILDREN on, frame recomputed;
// manager attached and Esc filter registered; resource folder defaults to the program's
// folder + SkinFolderName; source 4 loads "ZIPRES" SkinResourceNumber() (missing or
// empty: no controls, no OnWindowCreated); the layout is built (no tree: box
// "加载资源文件失败"/"Duilib", exit code 1); the tree is attached, the window registered
// as notification receiver, then OnWindowCreated runs. After the native window is
// destroyed the object and its controls stay valid (not drawn).
#pragma once

#include "platform/kit/button.h"
#include "platform/kit/container.h"
#include "platform/kit/kit_types.h"
#include "platform/kit/label.h"
#include "platform/kit/option.h"
#include "platform/kit/paint_manager.h"
#include "platform/kit/progress.h"
#include "platform/kit/rich_edit.h"
#include "platform/kit/tab_layout.h"
#include "platform/kit/window_wnd.h"

#include <string>

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    // Hooks, in this order: WindowClassName (CWindowWnd), the destructor, then these.
    ~WindowImplBase() override = default;
    virtual void OnWindowCreated() {}
    virtual std::wstring SkinFolderName() = 0;
    virtual std::wstring SkinLayoutFile() = 0;
    virtual int SkinSourceKind() { return kSkinSourceFolder; }
    virtual UINT SkinResourceNumber() { return 0; }
    // Messages the kit's own handlers left alone; the default leaves them unhandled.
    virtual LRESULT OnOtherMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    // INotifyUI: the default hands the notification to NotifyPump (which handles none).
    void OnControlEvent(TNotifyUI& msg) override;
    // IMessageFilterUI: Esc closes the window with the code 1.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // IDialogBuilderCallback: no custom controls.
    CControlUI* CreateControl(LPCWSTR pstrClass) override;

    CPaintManagerUI& GetPaintManager() { return m_pm; }
    CControlUI* FindControl(const std::wstring& name) const { return m_pm.FindControl(name); }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    CPaintManagerUI m_pm;
};
