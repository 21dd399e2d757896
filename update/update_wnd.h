// CUpdateWnd: the update program's one window, a three-page wizard (0 install,
// 1 progress, 2 finish) drawn from the skin in resource 131. Start-up work is in
// update_wnd.cpp, the clicks in update_wnd_clicks.cpp, the run threads and the
// progress page in update_wnd_run.cpp.
#pragma once

#include "platform/kit/kit.h"
#include "update/run_gate.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CUpdateWnd : public WindowImplBase {
public:
    CUpdateWnd() = default;

    // Kit hooks.
    LPCWSTR WindowClassName() const override { return L"update_Wnd"; }
    ~CUpdateWnd() override = default;
    void OnWindowCreated() override;
    std::wstring SkinFolderName() override { return L"update"; }
    std::wstring SkinLayoutFile() override { return L"update.xml"; }
    int SkinSourceKind() override { return kSkinSourceZipResource; }
    UINT SkinResourceNumber() override { return 131; }
    LRESULT OnOtherMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    void OnControlEvent(TNotifyUI& msg) override;

    void HandleClick(CControlUI* pSender);

    // config.db and the key library's base address into the three configuration texts.
    bool LoadConfig();

    // Run threads and the engine's reports.
    void WorkerMain();
    void ApplyThread();
    void OnProgress(int nType, int nResult, int nTotal, int nDone, int nStartTime,
                    const std::string& strName);
    void OnDone();

    // Starts a worker thread for a run and keeps it in m_pWorkerThread. False when the
    // thread could not be started.
    bool StartWorker();

    // Read by tests and the click handlers.
    const std::wstring& TargetDir() const { return m_strTargetDir; }
    const std::string& AppDirA() const { return m_strAppDirA; }
    bool RunInProgress() const { return m_runGate.IsBusy(); }

private:
    // The latest file report not yet shown. Reports only overwrite it; one hand-over to
    // the UI thread is pending at a time, so a flood of reports costs the reporting
    // thread a lock and a copy each, and the page shows the last one made. A done
    // report closes the epoch: what was pending is shown with its page change.
    struct ProgressReport {
        int nTotal = 0;
        int nDone = 0;
        int nStartTime = 0;
        int nNow = 0;
        std::string strName;
    };
    struct ProgressSlot {
        ProgressReport report;
        bool bPending = false;
        unsigned nEpoch = 0;
    };
    void ApplyPendingProgress(unsigned nEpoch);
    void ShowProgress(const ProgressReport& report);

    void SelectPage(int nPage);
    void ChooseFolder();
    void StartInstall();
    void StartProduct();
    void CloseAndQuit();

    bool m_bAgreed = false;
    std::wstring m_strTargetDir;
    std::string m_strAppDirA;
    std::shared_ptr<std::thread> m_pWorkerThread;
    std::shared_ptr<std::thread> m_pApplyThread;
    std::wstring m_strUpdateUrl;
    std::wstring m_strMainProcess;
    std::wstring m_strAgreementUrl;

    // m_strTargetDir is written on the UI thread and read by a starting worker.
    std::mutex m_targetLock;
    // The engine serves one run at a time; see run_gate.h.
    CRunGate m_runGate;
    // The folder of the run that holds the gate, fixed when it starts, so that the
    // manifest, the files and the manifest's deletion all stay in one folder even when
    // another folder is chosen meanwhile.
    std::wstring m_strRunTargetDir;
    std::mutex m_progressLock;
    ProgressSlot m_progress;
};

// The configuration-failure box: formats with the system's narrow formatter into
// 512 bytes and shows it with MessageBoxA, no owner and no caption.
int ShowFormattedMessageBox(UINT uType, const char* pszFormat, ...);
