// The uninstall thread of CDelvaneWnd and the hand-over of its reports to the UI thread.
#include "uninstaller/delvane_wnd.h"

#include "uninstaller/uninstall_run.h"

#include <cwchar>
#include <exception>

namespace {

// Piled-up progress collapses to the latest; the finish page is queued behind it.
const UINT_PTR kProgressTag = 1;

}  // namespace

unsigned UninstallThread(CDelvaneWnd* pWnd)
{
    try {
        UninstallSettings settings{pWnd->m_strProductSign, pWnd->m_strMainProcess, pWnd->m_strProductName};
        RunUninstall(settings, *pWnd);
    } catch (const std::exception&) {
        // Nothing may leave a thread body; the window stays on the progress page.
    }
    return 0;
}

void CDelvaneWnd::ReportDeleteProgress(const std::wstring& path, int percent)
{
    m_pm.PostToUI(
        [path, percent] {
            wchar_t text[16] = {};
            std::swprintf(text, 16, L"%d%%", percent);
            g_pProgressTip->SetText(path);
            g_pProgressPos->SetText(text);
            g_pProgressSlider->SetValue(percent);
        },
        kProgressTag);
}

void CDelvaneWnd::ReportUninstallDone()
{
    m_pm.PostToUI([] { g_pWizardTab->SelectItem(kPageFinish); });
}
