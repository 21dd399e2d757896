// Driving helpers for kit windows in tests.
#include "tests/kit/kit_test_window.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kit_testing {

// Opens a kit window, feeds it real posted messages and takes it down again, all on the calling
// thread. OpenWindow and CloseAndFree bracket a test, and the click helpers post to the queue and
// then run Pump to have it dispatched. RunLoopWithin hands control to the kit's own loop instead,
// with a second thread ready to end it.
TestWnd* OpenWindow(const std::wstring& layout, int sourceKind, UINT resource)
{
    auto* wnd = new TestWnd(layout, sourceKind, resource);
    wnd->Create(nullptr, L"kit test", 0x96C80000, 0);
    wnd->CenterWindow();
    wnd->ShowWindow(true);
    Pump(20);
    return wnd;
}

void CloseAndFree(TestWnd* wnd)
{
    if (wnd->GetHWND() != nullptr)
        ::DestroyWindow(wnd->GetHWND());
    // Messages left over from the destruction are dispatched while the object still exists, so the
    // delete comes last.
    Pump(10);
    delete wnd;
}

void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // Drains the queue at least once, even for 0 ms.
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}

POINT Centre(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void ClickAt(HWND hwnd, POINT pt)
{
    LPARAM at = MAKELPARAM(pt.x, pt.y);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
    Pump();
}

void ClickControl(TestWnd* wnd, const std::wstring& name)
{
    CControlUI* control = wnd->FindControl(name);
    if (control != nullptr)
        ClickAt(wnd->GetHWND(), Centre(control->GetPos()));
}

bool RunLoopWithin(DWORD timeoutMs)
{
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    std::atomic<bool> fired{false};
    DWORD uiThread = ::GetCurrentThreadId();
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return finished; })) {
            fired = true;
            ::PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
        }
    });
    CPaintManagerUI::MessageLoop();
    {
        // Taking the lock keeps the watchdog from missing the flag between its test and its wait.
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    cv.notify_all();
    watchdog.join();
    return !fired;
}

}  // namespace kit_testing
