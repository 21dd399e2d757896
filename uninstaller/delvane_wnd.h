// CDelvaneWnd: the uninstaller's one window, a four-page wizard (0 start, 1 reasons,
// 2 progress, 3 finish) drawn from the skin in resource 130. It reads the product's
// configuration when created, starts the uninstall thread on the confirm click and
// brings the thread's reports to the progress and finish pages on the UI thread.
#pragma once

#include "platform/kit/kit.h"
#include "uninstaller/uninstall_reports.h"

#include <string>

class CDelvaneWnd : public WindowImplBase, public IUninstallReports {
public:
    CDelvaneWnd() = default;

    // Kit hooks.
    LPCWSTR WindowClassName() const override { return L"delvane_Wnd"; }
    ~CDelvaneWnd() override = default;
    void OnWindowCreated() override;
    std::wstring SkinFolderName() override { return L"delvane"; }
    std::wstring SkinLayoutFile() override { return L"delvane.xml"; }
    int SkinSourceKind() override { return kSkinSourceZipResource; }
    UINT SkinResourceNumber() override { return 130; }
    void OnControlEvent(TNotifyUI& msg) override;

    void HandleClick(CControlUI* pSender);

    // Reports of the uninstall thread; any thread. Their effects reach the controls on
    // the UI thread in report order; progress that piles up shows only its latest.
    void ReportDeleteProgress(const std::wstring& path, int percent) override;
    void ReportUninstallDone() override;

    // From config.db's product_param; written only by OnWindowCreated.
    std::wstring m_strMainProcess;
    std::wstring m_strProductName;
    std::wstring m_strCompanyName;
    std::wstring m_strCompanySign;
    std::wstring m_strProductSign;

private:
    // Pages of wizard_setup_tab.
    enum WizardPage { kPageStart = 0, kPageReasons = 1, kPageProgress = 2, kPageFinish = 3 };

    void StartUninstall();
    void CloseAndQuit();
};

// The controls the reports change; one window per process.
extern CTabLayoutUI* g_pWizardTab;
extern CSliderUI* g_pProgressSlider;
extern CLabelUI* g_pProgressTip;
extern CLabelUI* g_pProgressPos;

// Body of the detached uninstall thread.
unsigned UninstallThread(CDelvaneWnd* pWnd);
