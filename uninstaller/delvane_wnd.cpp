// CDelvaneWnd's start-up (control references, configuration) and its clicks.
#include "uninstaller/delvane_wnd.h"

#include "common/config_file.h"
#include "common/dovex_library.h"
#include "common/path_util.h"
#include "common/product_config.h"
#include "common/text_convert.h"

#include <exception>
#include <system_error>
#include <thread>

CTabLayoutUI* g_pWizardTab = nullptr;
CSliderUI* g_pProgressSlider = nullptr;
CLabelUI* g_pProgressTip = nullptr;
CLabelUI* g_pProgressPos = nullptr;

namespace {

const wchar_t* const kReasonBoxes[] = {L"ckbox_reason1", L"ckbox_reason2", L"ckbox_reason3",
                                       L"ckbox_reason4", L"ckbox_reason5", L"ckbox_reason6"};

}  // namespace

void CDelvaneWnd::OnWindowCreated()
{
    g_pWizardTab = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"wizard_setup_tab"));
    g_pProgressSlider = static_cast<CSliderUI*>(m_pm.FindControl(L"slr_uninst_progress"));
    g_pProgressTip = static_cast<CLabelUI*>(m_pm.FindControl(L"un_progress_tip"));
    g_pProgressPos = static_cast<CLabelUI*>(m_pm.FindControl(L"un_progress_pos"));

    try {
        // The folder is cut on the wide path: in code page 936 a backslash byte can be
        // the second half of a character, which a narrow cut would split.
        std::string configPath = WideToAnsi(GetProgramFolder()) + "\\config.db";
        std::string text;
        if (!ReadConfigFile(configPath, text))
            return;
        if (text.empty()) {
            ::MessageBoxW(nullptr, L"解析配置失败", L"错误", MB_ICONERROR | MB_OK);
            ::ExitProcess(0);
        }
        ProductParam param;
        ReadProductParam(ConfigTextToUtf8(text), param);
        m_strMainProcess = param.mainProcess;
        m_strProductName = param.productName;
        m_strCompanyName = param.companyName;
        m_strProductSign = param.productSign;
        m_strCompanySign = param.companySign;
    } catch (const std::exception&) {
        // Members not read stay empty; the uninstall thread then ends early.
    }
}

void CDelvaneWnd::OnControlEvent(TNotifyUI& msg)
{
    if (msg.sType == DUI_MSGTYPE_CLICK)
        HandleClick(msg.pSender);
    // "selectchanged" (ckbox_clear included) and every other type change nothing.
}

void CDelvaneWnd::HandleClick(CControlUI* pSender)
{
    if (!pSender)
        return;
    const std::wstring& name = pSender->GetName();
    if (name == L"btn_cancle" || name == L"btn_cancle2" || name == L"btn_close" || name == L"btn_finish")
        CloseAndQuit();
    else if (name == L"btn_uninstall")
        g_pWizardTab->SelectItem(kPageReasons);
    else if (name == L"btn_start2")
        StartUninstall();
}

void CDelvaneWnd::StartUninstall()
{
    // Bound first: its boxes come before the reasons are read and the page changes.
    CDovexLibrary library;
    int mask = 0;
    for (int k = 0; k < 6; ++k) {
        auto* box = static_cast<COptionUI*>(m_pm.FindControl(kReasonBoxes[k]));
        if (box && box->IsSelected())
            mask |= 1 << k;
    }
    if (library.m_pfnCheckNotify)
        library.m_pfnCheckNotify(1, mask);
    g_pWizardTab->SelectItem(kPageProgress);
    try {
        std::thread(UninstallThread, this).detach();
    } catch (const std::system_error&) {
        // No thread: the page stays on the progress page, as after an early end.
    }
}

void CDelvaneWnd::CloseAndQuit()
{
    Close(1);
    ::PostQuitMessage(0);
}
