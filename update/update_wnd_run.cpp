// CUpdateWnd's run threads and the engine's reports: the worker fetches the manifest,
// the apply thread works through it, and every change of the progress and finish pages
// is handed to the UI thread in report order (piled-up progress collapses to the last).
#include "update/update_wnd.h"

#include "common/text_convert.h"
#include "update/progress_text.h"
#include "update/update_engine.h"

#include <windows.h>

#include <atomic>
#include <climits>
#include <exception>

namespace {

// A thread object that may be let go of while its thread still runs: dropping the last
// owner detaches the thread instead of ending the process.
std::shared_ptr<std::thread> MakeThread(std::unique_ptr<std::thread> thread)
{
    return std::shared_ptr<std::thread>(thread.release(), [](std::thread* owned) {
        if (owned->joinable())
            owned->detach();
        delete owned;
    });
}

int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Shared between a run's worker and the progress callback it hands to the engine:
// whether the type 1 report came (and with it the gate's hand-over).
struct RunMarks {
    std::atomic<bool> bManifestReported{false};
};

}  // namespace

bool CUpdateWnd::StartWorker()
{
    try {
        m_pWorkerThread = MakeThread(std::make_unique<std::thread>([this] { WorkerMain(); }));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CUpdateWnd::WorkerMain()
{
    try {
        if (m_runGate.Enter()) {
            // Held back behind an earlier run that has shown its finish page meanwhile.
            GetPaintManager().PostToUI([this] { SelectPage(1); });
        }
        std::wstring url = m_strUpdateUrl;
        std::wstring dir;
        {
            std::lock_guard<std::mutex> lock(m_targetLock);
            dir = m_strTargetDir;
        }
        m_strRunTargetDir = dir;
        if (dir.empty()) {
            // The program's folder could not be read: never work on a guessed folder.
            GetPaintManager().PostToUI([this] { SelectPage(2); });
            m_runGate.Leave();
            return;
        }

        auto marks = std::make_shared<RunMarks>();
        {
            ProgressCallback onProgress = [this, marks](int nType, int nResult, int nTotal, int nDone,
                                                        int nStartTime, const std::string& strName) {
                if (nType == 1)
                    marks->bManifestReported = true;
                OnProgress(nType, nResult, nTotal, nDone, nStartTime, strName);
            };
            DoneCallback onDone = [this] { OnDone(); };
            CUpdateEngine::Instance()->SetCallbacks(onProgress, onDone);
        }
        try {
            CUpdateEngine::Instance()->FetchManifest(url, dir);
        } catch (...) {
        }
        // Without its type 1 report no apply thread took the gate over.
        if (!marks->bManifestReported)
            m_runGate.Leave();
    } catch (...) {
        // Nothing crosses the thread's boundary.
    }
}

void CUpdateWnd::ApplyThread()
{
    try {
        CUpdateEngine::Instance()->ApplyManifest(m_strRunTargetDir);
    } catch (...) {
    }
    m_runGate.Leave();
}

void CUpdateWnd::OnProgress(int nType, int nResult, int nTotal, int nDone, int nStartTime,
                            const std::string& strName)
{
    (void)nResult;  // the page shows a failed download's last report like any other
    try {
        if (nType == 1) {
            std::unique_ptr<std::thread> thread;
            try {
                thread.reset(new std::thread([this] { ApplyThread(); }));
            } catch (...) {
                // No apply thread: the run ends here and frees the engine.
                m_runGate.Leave();
                return;
            }
            thread->detach();
            m_pApplyThread = MakeThread(std::move(thread));
            return;
        }
        if (nType != 2)
            return;
        const int now = CurrentTimeSeconds32();
        bool bPost = false;
        unsigned epoch = 0;
        {
            std::lock_guard<std::mutex> lock(m_progressLock);
            ProgressReport& report = m_progress.report;
            report.nTotal = nTotal;
            report.nDone = nDone;
            report.nStartTime = nStartTime;
            report.nNow = now;
            report.strName = strName;
            if (!m_progress.bPending) {
                m_progress.bPending = bPost = true;
                epoch = m_progress.nEpoch;
            }
        }
        if (bPost)
            GetPaintManager().PostToUI([this, epoch] { ApplyPendingProgress(epoch); });
    } catch (...) {
        // A report must never fail the engine's thread.
    }
}

void CUpdateWnd::OnDone()
{
    try {
        std::shared_ptr<ProgressReport> last;
        {
            std::lock_guard<std::mutex> lock(m_progressLock);
            if (m_progress.bPending)
                last = std::make_shared<ProgressReport>(m_progress.report);
            m_progress.bPending = false;
            ++m_progress.nEpoch;
        }
        // The manifest goes first: once the finish page shows, a click may end the
        // process at once.
        std::wstring manifest = m_strRunTargetDir + L"\\update.xml";
        ::DeleteFileW(manifest.c_str());
        GetPaintManager().PostToUI([this, last] {
            if (last)
                ShowProgress(*last);
            SelectPage(2);
        });
    } catch (...) {
    }
}

void CUpdateWnd::ApplyPendingProgress(unsigned nEpoch)
{
    ProgressReport report;
    {
        std::lock_guard<std::mutex> lock(m_progressLock);
        // A done report since then has shown this epoch's last report itself.
        if (!m_progress.bPending || m_progress.nEpoch != nEpoch)
            return;
        report = m_progress.report;
        m_progress.bPending = false;
    }
    ShowProgress(report);
}

void CUpdateWnd::ShowProgress(const ProgressReport& report)
{
    ProgressTexts texts = BuildProgressTexts(report.nTotal, report.nDone, report.nStartTime, report.nNow);
    if (CSliderUI* slider = static_cast<CSliderUI*>(FindControl(L"slr_progress")))
        slider->SetValue(ClampToInt(texts.nPercent));
    if (CControlUI* label = FindControl(L"progress_file"))
        label->SetText(AnsiToWide(report.strName));
    if (CControlUI* label = FindControl(L"progress_pos"))
        label->SetText(AnsiToWide(texts.strPercentA));
    if (CControlUI* label = FindControl(L"progress_tip"))
        label->SetText(AnsiToWide(texts.strTipA));
}
