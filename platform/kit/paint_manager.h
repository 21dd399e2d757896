// CPaintManagerUI: the control manager of one kit window. It owns the skin state of the
// process (module instance, resource folder, skin archive), the window's fonts and
// images, lays out and paints the control tree, routes mouse input to controls, sends
// notifications to the registered INotifyUI receivers and hands work from other threads
// to the UI thread (PostToUI).
#pragma once

#include "platform/kit/kit_types.h"
#include "platform/kit/ui_post_queue.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CControlUI;
class CRichEditUI;
class CZipArchive;
struct KitImage;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // --- process-wide skin state ---
    // The module whose resources hold the skin; set once before any window exists.
    static void SetInstance(HINSTANCE hInst);
    static HINSTANCE GetInstance();
    static void SetResourcePath(const std::wstring& path);
    static const std::wstring& GetResourcePath();
    // Makes a zip archive the source of every later skin file. The bytes are copied
    // into a buffer that lives until the process ends. False when it is not a zip.
    static bool SetResourceZip(const void* data, size_t size);
    // Finds resource `id` of type "ZIPRES" in the module instance and makes it the skin
    // archive. False when it is missing, unloadable or empty.
    static bool LoadResourceZip(UINT id);
    // Skin files come from the resource folder again (an earlier archive stays in memory).
    static void UseResourceFolder();
    // Folder inside the archive searched after its root (SkinFolderName).
    static void SetResourceZipFolder(const std::wstring& folder);
    // Reads a skin file from the archive, or from the resource folder when no archive is set.
    static bool ReadSkinFile(const std::wstring& name, std::string& bytes);
    // Runs the thread's message loop until WM_QUIT or until every kit window of the
    // process is destroyed (Esc, Alt+F4 and WM_CLOSE end the loop without a quit message).
    static void MessageLoop();
    // Pre-translation for MessageLoop: the Esc key pressed in a child (the edit box)
    // still reaches its kit window's filters. True when the message was consumed.
    static bool TranslateMessage(const MSG* pMsg);

    // --- one window ---
    void Init(HWND hWnd);
    HWND GetPaintWindow() const { return m_hWnd; }
    // Takes over the control tree (the manager keeps it, also after the window is gone).
    bool AttachDialog(CControlUI* pRoot);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Exact, case-sensitive name look-up anywhere in the tree; null when absent.
    CControlUI* FindControl(const std::wstring& name) const;
    CControlUI* FindControl(POINT pt) const;

    bool AddNotifier(INotifyUI* pNotifier);
    bool RemoveNotifier(INotifyUI* pNotifier);
    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    // Delivers a notification to every receiver at once (UI thread).
    void SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0);

    // Window attributes from the layout's Window element.
    void SetInitSize(int cx, int cy);
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetSizeBox(RECT rc) { m_rcSizeBox = rc; }
    RECT GetSizeBox() const { return m_rcSizeBox; }
    // left/right: margins from the edges; top/bottom: rows from the top.
    void SetCaptionRect(RECT rc) { m_rcCaption = rc; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetBackgroundTransparent(bool b) { m_bBackgroundTransparent = b; }
    bool IsBackgroundTransparent() const { return m_bBackgroundTransparent; }

    // Fonts by number; an undefined number gives the default font.
    void AddFont(int id, const std::wstring& name, int size, bool bold, bool underline,
                 bool italic, bool isDefault);
    HFONT GetFont(int id) const;
    HFONT GetDefaultFont() const;
    // Decoded skin image, cached; null when the file is missing or not a PNG.
    const KitImage* GetImage(const std::wstring& file);

    // Layout and painting.
    void NeedUpdate();
    void UpdateLayoutIfNeeded();
    void Invalidate(const RECT& rc);
    // Hit test for WM_NCHITTEST in client coordinates: HTCAPTION over the caption area
    // (unless a button, option, text or edit lies there), sizing codes on the size box.
    LRESULT HitTest(POINT ptClient) const;

    // The window's message handling (paint, size, mouse, drain of posted work).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Runs the pre-message filters; true when one of them handled the message.
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // The native window is being destroyed: drop filters' references, hot/captured
    // controls and late posts; the control tree stays.
    void OnWindowDestroyed();

    // Native edit boxes living in this window.
    void AddNativeHost(CRichEditUI* pEdit);
    void RemoveNativeHost(CRichEditUI* pEdit);

    // --- hand-over from worker threads (any thread) ---
    // Runs fn on the UI thread, after everything posted before it. Dropped once the
    // window is destroyed. tag != 0: replaces a still pending post of the same tag that
    // is the last one queued (piled-up progress collapses to the latest).
    bool PostToUI(std::function<void()> fn, UINT_PTR tag = 0);

private:
    void Paint();
    void HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void SetHot(CControlUI* pControl, POINT pt);

    HWND m_hWnd = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pHot = nullptr;
    CControlUI* m_pCaptured = nullptr;
    bool m_bNeedUpdate = false;
    bool m_bInLayout = false;
    bool m_bMouseTracking = false;
    bool m_bCounted = false;
    SIZE m_szInitWindowSize = {0, 0};
    RECT m_rcSizeBox = {0, 0, 0, 0};
    RECT m_rcCaption = {0, 0, 0, 0};
    bool m_bBackgroundTransparent = false;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preFilters;
    std::vector<CRichEditUI*> m_nativeHosts;
    std::map<int, HFONT> m_fonts;
    int m_defaultFontId = -1;
    std::map<std::wstring, std::unique_ptr<KitImage>> m_images;
    std::shared_ptr<CUIPostQueue> m_postQueue;
};
