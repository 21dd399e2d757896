// Hand-over of reports from worker threads to the UI thread: order kept, piled-up
// progress merged to the last one, late reports after the window is gone dropped.
#include "tests/kit/kit_test_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace kit_testing;

namespace {

const UINT_PTR kProgress = 1;

}  // namespace

TEST(KitPost, KeepsOrderAndMergesOnlyAdjacentProgress)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    std::vector<std::string> applied;
    // Posted from a worker before the UI thread drains anything.
    std::thread worker([&] {
        auto post = [&](const char* what, UINT_PTR tag) {
            wnd->pm().PostToUI([&applied, what] { applied.push_back(what); }, tag);
        };
        post("p1", kProgress);
        post("p2", kProgress);
        post("file", 0);
        post("p3", kProgress);
        post("p4", kProgress);
        post("p5", kProgress);
        post("done", 0);
    });
    worker.join();
    Pump();
    EXPECT_EQ(applied, (std::vector<std::string>{"p2", "file", "p5", "done"}));
    CloseAndFree(wnd);
}

TEST(KitPost, ConcurrentReportsArriveInOrderWithTheLastOneShown)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    auto* bar = dynamic_cast<CSliderUI*>(wnd->FindControl(L"slr_test"));
    auto* tabs = dynamic_cast<CTabLayoutUI*>(wnd->FindControl(L"tabs"));
    std::vector<int> seen;
    int barAtDone = -1;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 1; i <= 3000; ++i) {
            wnd->pm().PostToUI([&seen, bar, i] {
                seen.push_back(i);
                bar->SetValue(i % 101);
            }, kProgress);
            if (i % 500 == 0)
                std::this_thread::yield();
        }
        wnd->pm().PostToUI([&] {
            barAtDone = bar->GetValue();
            tabs->SelectItem(1);
        });
        finished = true;
    });
    while (!finished)
        Pump(5);
    worker.join();
    Pump();
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i)
        ASSERT_LT(seen[i - 1], seen[i]) << "reports applied out of order";
    EXPECT_EQ(seen.back(), 3000) << "the last report is the one left";
    EXPECT_EQ(barAtDone, 3000 % 101) << "the page changes after every progress report";
    EXPECT_EQ(tabs->GetCurSel(), 1);
    CloseAndFree(wnd);
}

TEST(KitPost, ReportsAfterTheWindowIsGoneAreDropped)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    int ran = 0;
    EXPECT_TRUE(wnd->pm().PostToUI([&] { ++ran; }));
    ::DestroyWindow(wnd->GetHWND());  // before the queue was drained
    Pump();
    EXPECT_EQ(ran, 0);
    std::thread late([&] { EXPECT_FALSE(wnd->pm().PostToUI([&] { ++ran; })); });
    late.join();
    Pump();
    EXPECT_EQ(ran, 0);
    // A report that throws does not take the window procedure down; later ones still run.
    TestWnd* other = OpenWindow(L"kit_test.xml");
    other->pm().PostToUI([] { throw std::runtime_error("bad report"); });
    other->pm().PostToUI([&] { ++ran; });
    Pump();
    EXPECT_EQ(ran, 1);
    CloseAndFree(other);
    delete wnd;
}
