// A small program on the kit's test skin: the failure paths of skin loading run in it
// as a child process, and it is the window shown for screenshots.
//   kit_demo.exe [--layout FILE] [--folder SKIN_DIR [--page N]]
// --folder shows a program's skin from its loose files, on page N of wizard_setup_tab.
#include "platform/kit/kit.h"

#include <shellapi.h>

#include <thread>

namespace {

class CDemoWnd : public WindowImplBase {
public:
    CDemoWnd(std::wstring layout, bool fromFolder, int page)
        : m_layout(std::move(layout)), m_fromFolder(fromFolder), m_page(page)
    {
    }
    LPCWSTR WindowClassName() const override { return L"kit_demo_Wnd"; }
    ~CDemoWnd() override = default;
    void OnWindowCreated() override
    {
        if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"wizard_setup_tab")))
            tab->SelectItem(m_page);
    }
    std::wstring SkinFolderName() override { return L"kit"; }
    std::wstring SkinLayoutFile() override { return m_layout; }
    int SkinSourceKind() override { return m_fromFolder ? kSkinSourceFolder : kSkinSourceZipResource; }
    UINT SkinResourceNumber() override { return 200; }

    void OnControlEvent(TNotifyUI& msg) override
    {
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"btn_ok")
            static_cast<CTabLayoutUI*>(m_pm.FindControl(L"tabs"))->SelectItem(1);
        else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"btn_page1")
            static_cast<CTabLayoutUI*>(m_pm.FindControl(L"tabs"))->SelectItem(0);
        else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"btn_state")
            Close(1);
    }

    // A worker that fills the bar through the UI thread.
    void StartFilling()
    {
        if (m_pm.FindControl(L"slr_test") == nullptr)
            return;
        std::thread([this] {
            for (int i = 0; i <= 60; ++i) {
                m_pm.PostToUI([this, i] {
                    static_cast<CSliderUI*>(m_pm.FindControl(L"slr_test"))->SetValue(i);
                    m_pm.FindControl(L"lbl_status")->SetText(L"进度 " + std::to_wstring(i) + L"%");
                }, 1);
                ::Sleep(10);
            }
        }).detach();
    }

private:
    std::wstring m_layout;
    bool m_fromFolder;
    int m_page;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    std::wstring layout = L"kit_test.xml";
    bool fromFolder = false;
    int page = 0;
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    for (int i = 1; argv != nullptr && i + 1 < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--layout") {
            layout = argv[i + 1];
        } else if (arg == L"--folder") {
            fromFolder = true;
            CPaintManagerUI::SetResourcePath(argv[i + 1]);
        } else if (arg == L"--page") {
            page = _wtoi(argv[i + 1]);
        }
    }
    CPaintManagerUI::SetInstance(hInstance);
    auto* wnd = new CDemoWnd(layout, fromFolder, page);
    wnd->Create(nullptr, L"kit demo", 0x96C80000, 0);
    wnd->CenterWindow();
    wnd->ShowWindow(true);
    wnd->StartFilling();
    CPaintManagerUI::MessageLoop();
    return 0;
}
