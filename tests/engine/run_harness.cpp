// Runs the engine with the window's thread pattern and checks the order of its reports.
#include "tests/engine/run_harness.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/unique_handle.h"
#include "update/update_engine.h"

namespace {

// A path whose attributes can't be read counts as absent and passes. An existing file passes only
// if it can be opened for reading and writing with no sharing, so even one open reader makes this
// false.
bool ClosedOrAbsent(const std::wstring& path)
{
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    // Share mode 0 fails while anyone still holds the file open.
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    return file.valid();
}

}  // namespace

RunLog RunEngine(const std::wstring& baseUrl, const std::wstring& targetDir)
{
    RunLog log;
    std::mutex mutex;
    // Filled inside the type 1 report and joined below by this function, so it has to outlive the
    // callback that starts it.
    std::thread applyThread;
    CUpdateEngine* engine = CUpdateEngine::Instance();
    engine->SetCallbacks(
        [&](int nType, int nResult, int nTotal, int nDone, int nStartTime, const std::string& strName) {
            // The reports arrive on more than one thread, so the lock guards the log. It is still
            // held while the apply thread is started, so that thread's first report waits until
            // this callback has returned.
            std::lock_guard<std::mutex> lock(mutex);
            log.reports.push_back({nType, nResult, nTotal, nDone, nStartTime, strName});
            if (nType == 1) {
                log.manifestClosedAtType1 = ClosedOrAbsent(targetDir + L"\\update.xml");
                applyThread = std::thread([engine, targetDir] { engine->ApplyManifest(targetDir); });
            }
        },
        [&] {
            // The done report goes into the same list as a type 0 entry, which lets DownloadsOf
            // check its position and not just its count.
            std::lock_guard<std::mutex> lock(mutex);
            log.reports.push_back({0, 0, 0, 0, 0, std::string()});
            ++log.doneCount;
        });
    std::thread worker([engine, baseUrl, targetDir] { engine->FetchManifest(baseUrl, targetDir); });
    // The worker is joined first because applyThread is assigned during its run; only then can
    // joinable() be read without a race. It stays false when no type 1 report came.
    worker.join();
    if (applyThread.joinable())
        applyThread.join();
    return log;
}

std::vector<std::pair<std::string, int>> DownloadsOf(const RunLog& log)
{
    std::vector<std::pair<std::string, int>> downloads;
    const std::vector<EngineReport>& r = log.reports;
    EXPECT_EQ(log.doneCount, 1);
    // Returning here keeps front() and back() below off an empty list.
    if (r.size() < 2) {
        ADD_FAILURE() << "a run makes at least the type 1 and the done report";
        return downloads;
    }
    EXPECT_EQ(r.front().type, 1);
    EXPECT_EQ(r.front().name, "");
    EXPECT_EQ(r.back().type, 0) << "the done report comes last";
    for (size_t i = 1; i + 1 < r.size(); ++i) {
        const EngineReport& report = r[i];
        EXPECT_EQ(report.type, 2) << "report " << i;
        // A report continues the current download while the name is the same and the last result
        // was 0. For example (a, 0), (a, 0), (b, 5) gives {a, 0}, {b, 5}: b opens a new item, and
        // its nonzero result closes it.
        bool sameFile = !downloads.empty() && downloads.back().first == report.name &&
                        downloads.back().second == 0 && r[i - 1].type == 2;
        if (sameFile) {
            EXPECT_GE(report.done, r[i - 1].done) << "counts grow within a download";
            downloads.back().second = report.result;
            continue;
        }
        if (!downloads.empty()) {
            EXPECT_EQ(downloads.back().second, 0) << "the loop stops after a failed download";
        }
        downloads.push_back({report.name, report.result});
    }
    return downloads;
}
