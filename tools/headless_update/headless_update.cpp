// Runs one whole update of a folder without a window, the way the update window drives the
// engine: the manifest download on a worker thread, the file loop on the thread that the
// type 1 report starts, the manifest removed on the done report. Prints one line per report.
//   headless_update [--quiet] BASE_URL TARGET_DIR
// --quiet leaves out the per-chunk lines and prints a count of type 2 reports at the end.
#include <windows.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "update/update_engine.h"

namespace {

class HeadlessRun {
public:
    HeadlessRun(std::wstring baseUrl, std::wstring targetDir, bool quiet)
        : m_baseUrl(std::move(baseUrl)), m_targetDir(std::move(targetDir)), m_quiet(quiet)
    {
    }

    void Run()
    {
        CUpdateEngine* engine = CUpdateEngine::Instance();
        engine->SetCallbacks(
            [this](int nType, int nResult, int nTotal, int nDone, int nStartTime,
                   const std::string& strName) {
                OnProgress(nType, nResult, nTotal, nDone, nStartTime, strName);
            },
            [this] { OnDone(); });
        std::thread worker([this] { CUpdateEngine::Instance()->FetchManifest(m_baseUrl, m_targetDir); });
        worker.join();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_doneSignal.wait(lock, [this] { return m_done; });
    }

private:
    void OnProgress(int nType, int nResult, int nTotal, int nDone, int nStartTime,
                    const std::string& strName)
    {
        if (nType == 1) {
            std::printf("progress 1 %d %d %d %d\n", nResult, nTotal, nDone, nStartTime);
            std::thread([this] { CUpdateEngine::Instance()->ApplyManifest(m_targetDir); }).detach();
            return;
        }
        ++m_fileReports;
        if (!m_quiet || nResult != 0)
            std::printf("progress %d %d %d %d %d %s\n", nType, nResult, nTotal, nDone,
                        nStartTime, strName.c_str());
    }

    void OnDone()
    {
        ::DeleteFileW((m_targetDir + L"\\update.xml").c_str());
        if (m_quiet)
            std::printf("file reports %ld\n", m_fileReports);
        std::printf("done\n");
        std::fflush(stdout);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_doneSignal.notify_all();
    }

    std::wstring m_baseUrl;
    std::wstring m_targetDir;
    bool m_quiet;
    long m_fileReports = 0;
    std::mutex m_mutex;
    std::condition_variable m_doneSignal;
    bool m_done = false;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool quiet = argc > 1 && std::wstring(argv[1]) == L"--quiet";
    int first = quiet ? 2 : 1;
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: headless_update [--quiet] BASE_URL TARGET_DIR\n");
        return 2;
    }
    // The reports come one per 1024-byte chunk: keep them in a large buffer.
    static char s_outBuffer[1 << 16];
    std::setvbuf(stdout, s_outBuffer, _IOFBF, sizeof(s_outBuffer));
    HeadlessRun run(argv[first], argv[first + 1], quiet);
    run.Run();
    return 0;
}
