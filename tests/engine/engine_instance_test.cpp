// The single engine: concurrent first calls, its fresh state and replacing its callbacks.
// One test, since only the first call of the process constructs the engine.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "update/update_engine.h"

using namespace testing_support;

TEST(UpdateEngine, OneEngineFromConcurrentFirstCallsStartsEmptyAndUsesTheLatestCallbacks)
{
    std::atomic<int> waiting{8};
    std::vector<CUpdateEngine*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            seen[i] = CUpdateEngine::Instance();
        });
    }
    for (std::thread& t : threads)
        t.join();
    CUpdateEngine* engine = CUpdateEngine::Instance();
    ASSERT_NE(engine, nullptr);
    for (CUpdateEngine* p : seen)
        EXPECT_EQ(p, engine);

    EXPECT_EQ(engine->ManifestPathA(), "");
    EXPECT_EQ(engine->TotalBytes(), 0);
    EXPECT_EQ(engine->DoneBytes(), 0);
    EXPECT_EQ(engine->StartTime(), 0);
    EXPECT_FALSE(engine->HasCallbacks());

    std::vector<std::string> calls;
    engine->SetCallbacks([&](int, int, int, int, int, const std::string&) { calls.push_back("old progress"); },
                         [&] { calls.push_back("old done"); });
    engine->SetCallbacks([&](int nType, int nResult, int, int, int, const std::string&) {
        calls.push_back("progress " + std::to_string(nType) + " " + std::to_string(nResult));
    },
                         [&] { calls.push_back("done"); });

    // An empty base address fails without a connection; no manifest means nothing to do.
    ScratchDir target(L"instance");
    engine->FetchManifest(L"", target.path());
    engine->ApplyManifest(target.path());
    EXPECT_EQ(calls, (std::vector<std::string>{"progress 1 1", "done"}));
    EXPECT_NE(engine->ManifestPathA().find("update.xml"), std::string::npos);
    EXPECT_GT(engine->StartTime(), 0);
}
