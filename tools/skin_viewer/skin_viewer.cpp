// skin_viewer.exe: shows one page of a skin for review and screenshots.
//   skin_viewer.exe <skin folder> <layout file> <page> [x y] [name=text | name#value | name?0/1 ...]
// The skin is read as loose files from the folder, so an edited image shows without a
// rebuild. The window is placed with its top-left corner at x,y (centred when absent);
// each further argument sets a label's text, a progress value or a check box, so a page
// can be shown as it looks during a run.
#include "platform/kit/kit.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

class CSkinViewerWnd : public WindowImplBase {
public:
    CSkinViewerWnd(std::wstring folder, std::wstring layout, int page, std::vector<std::wstring> settings)
        : m_folder(std::move(folder)), m_layout(std::move(layout)), m_page(page), m_settings(std::move(settings))
    {
    }

    LPCWSTR WindowClassName() const override { return L"skin_viewer_Wnd"; }
    std::wstring SkinFolderName() override { return m_folder; }
    std::wstring SkinLayoutFile() override { return m_layout; }
    int SkinSourceKind() override { return kSkinSourceFolder; }

    void OnWindowCreated() override
    {
        if (auto* tab = dynamic_cast<CTabLayoutUI*>(FindControl(L"wizard_setup_tab")))
            tab->SelectItem(m_page);
        for (const std::wstring& s : m_settings)
            Apply(s);
    }

    void OnControlEvent(TNotifyUI& msg) override
    {
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"btn_close") {
            Close(1);
            ::PostQuitMessage(0);
        }
    }

private:
    void Apply(const std::wstring& setting)
    {
        size_t at = setting.find_first_of(L"=#?");
        if (at == std::wstring::npos)
            return;
        CControlUI* control = FindControl(setting.substr(0, at));
        if (!control)
            return;
        std::wstring value = setting.substr(at + 1);
        if (setting[at] == L'=') {
            control->SetText(value);
        } else if (setting[at] == L'#') {
            if (auto* progress = dynamic_cast<CProgressUI*>(control))
                progress->SetValue(_wtoi(value.c_str()));
        } else if (auto* option = dynamic_cast<COptionUI*>(control)) {
            option->Selected(value == L"1", false);
        }
    }

    std::wstring m_folder;
    std::wstring m_layout;
    int m_page;
    std::vector<std::wstring> m_settings;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 4) {
        ::MessageBoxW(nullptr, L"skin_viewer <skin folder> <layout file> <page> [x y] [settings...]",
                      L"skin_viewer", MB_OK);
        return 2;
    }
    std::wstring folder = argv[1];
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    int next = 4;
    bool placed = false;
    int x = 0, y = 0;
    if (argc >= 6 && iswdigit(argv[4][0]) && iswdigit(argv[5][0])) {
        x = _wtoi(argv[4]);
        y = _wtoi(argv[5]);
        placed = true;
        next = 6;
    }
    std::vector<std::wstring> settings(argv + next, argv + argc);

    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourcePath(folder);
    auto* wnd = new CSkinViewerWnd(folder, argv[2], _wtoi(argv[3]), std::move(settings));
    ::LocalFree(argv);
    if (!wnd->Create(nullptr, L"skin_viewer", 0x96C80000, 0))
        return 1;
    if (placed)
        ::SetWindowPos(*wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        wnd->CenterWindow();
    wnd->ShowWindow(true);
    CPaintManagerUI::MessageLoop();
    return 0;
}
