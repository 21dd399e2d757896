// A small program on the kit's test skin: the failure paths of skin loading run in it
// as a child process, and it is the window shown for screenshots.
//   kit_demo.exe [--layout FILE]
#include "platform/kit/kit.h"

#include <shellapi.h>

#include <thread>

namespace {

class CDemoWnd : public WindowImplBase {
public:
    explicit CDemoWnd(std::wstring layout) : m_layout(std::move(layout)) {}
    LPCWSTR WindowClassName() const override { return L"kit_demo_Wnd"; }
    ~CDemoWnd() override = default;
    void OnWindowCreated() override {}
    std::wstring SkinFolderName() override { return L"kit"; }
    std::wstring SkinLayoutFile() override { return m_layout; }
    int SkinSourceKind() override { return kSkinSourceZipResource; }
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
};

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    std::wstring layout = L"kit_test.xml";
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    for (int i = 1; argv != nullptr && i + 1 < argc; ++i) {
        if (std::wstring(argv[i]) == L"--layout")
            layout = argv[i + 1];
    }
    CPaintManagerUI::SetInstance(hInstance);
    auto* wnd = new CDemoWnd(layout);
    wnd->Create(nullptr, L"kit demo", 0x96C80000, 0);
    wnd->CenterWindow();
    wnd->ShowWindow(true);
    wnd->StartFilling();
    CPaintManagerUI::MessageLoop();
    return 0;
}
