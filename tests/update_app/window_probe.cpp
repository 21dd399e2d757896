// A small Windows helper for the demo, the benchmark and the end-to-end tests, acting
// on another process's window from outside, as a user or a watcher would:
//   window_probe wait  <class> <timeout ms>       prints the window handle once it exists
//   window_probe rect  <class>                    prints "x y width height" of the window
//   window_probe click <class> <x> <y>            posts a left click at client point x,y
//   window_probe watch <class> <period ms> <limit ms>
//       sends WM_NULL with SendMessageTimeout (limit) every period until the window is
//       gone; prints "samples N late L max_ms M" (late: not answered within the limit)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND FindByClass(const wchar_t* className) { return ::FindWindowW(className, nullptr); }

HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        HWND hwnd = FindByClass(className);
        if (hwnd && ::IsWindowVisible(hwnd))
            return hwnd;
        if (::GetTickCount() - start >= timeoutMs)
            return nullptr;
        ::Sleep(20);
    }
}

int Wait(const wchar_t* className, DWORD timeoutMs)
{
    HWND hwnd = WaitForWindow(className, timeoutMs);
    if (!hwnd) {
        std::fprintf(stderr, "no window of that class\n");
        return 1;
    }
    std::printf("%p\n", static_cast<void*>(hwnd));
    return 0;
}

int Rect(const wchar_t* className)
{
    HWND hwnd = FindByClass(className);
    RECT rc;
    if (!hwnd || !::GetWindowRect(hwnd, &rc)) {
        std::fprintf(stderr, "no window of that class\n");
        return 1;
    }
    std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    return 0;
}

int Click(const wchar_t* className, int x, int y)
{
    HWND hwnd = FindByClass(className);
    if (!hwnd) {
        std::fprintf(stderr, "no window of that class\n");
        return 1;
    }
    LPARAM point = MAKELPARAM(x, y);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
    return 0;
}

int Watch(const wchar_t* className, DWORD periodMs, DWORD limitMs)
{
    HWND hwnd = WaitForWindow(className, 60000);
    if (!hwnd) {
        std::fprintf(stderr, "no window of that class\n");
        return 1;
    }
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    unsigned samples = 0, late = 0;
    double maxMs = 0;
    while (::IsWindow(hwnd)) {
        LARGE_INTEGER before, after;
        DWORD_PTR result = 0;
        ::QueryPerformanceCounter(&before);
        LRESULT answered = ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, limitMs, &result);
        ::QueryPerformanceCounter(&after);
        if (!::IsWindow(hwnd))
            break;
        double ms = (after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
        ++samples;
        if (!answered || ms > limitMs)
            ++late;
        if (ms > maxMs)
            maxMs = ms;
        ::Sleep(periodMs);
    }
    std::printf("samples %u late %u max_ms %.1f\n", samples, late, maxMs);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"wait" && argc == 4)
        return Wait(argv[2], std::wcstoul(argv[3], nullptr, 10));
    if (command == L"rect" && argc == 3)
        return Rect(argv[2]);
    if (command == L"click" && argc == 5)
        return Click(argv[2], std::wcstol(argv[3], nullptr, 10), std::wcstol(argv[4], nullptr, 10));
    if (command == L"watch" && argc == 5)
        return Watch(argv[2], std::wcstoul(argv[3], nullptr, 10), std::wcstoul(argv[4], nullptr, 10));
    std::fprintf(stderr, "usage: window_probe wait|rect|click|watch ...\n");
    return 2;
}
