// A stand-in for a running product program: waits until it is stopped. With an argument
// it keeps that file open without sharing, as a running program keeps its files busy.
// Tests copy it under a name of their own for each use.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmdLine, int)
{
    HANDLE held = INVALID_HANDLE_VALUE;
    if (cmdLine && *cmdLine)
        held = ::CreateFileW(cmdLine, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Never outlive a forgotten test by long.
    ::Sleep(10 * 60 * 1000);
    if (held != INVALID_HANDLE_VALUE)
        ::CloseHandle(held);
    return 0;
}
