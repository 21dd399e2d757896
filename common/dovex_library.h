// Run-time binding of the product's key library Dovex.dll, loaded from the program's own
// folder only, for the span of one operation.
#pragma once

#include <windows.h>

class CDovexLibrary {
public:
    using CheckNotifyFn = int(__cdecl*)(int code, int value);
    using GetUpdateUrlFn = int(__cdecl*)(const char* configText, char* buffer);

    CDovexLibrary();
    ~CDovexLibrary();
    CDovexLibrary(const CDovexLibrary&) = delete;
    CDovexLibrary& operator=(const CDovexLibrary&) = delete;

    HMODULE m_hModule = nullptr;
    FARPROC m_pfnCheckUpdate = nullptr;
    FARPROC m_pfnCheckSoft = nullptr;
    FARPROC m_pfnCheckInstance = nullptr;
    CheckNotifyFn m_pfnCheckNotify = nullptr;
    GetUpdateUrlFn m_pfnGetUpdateUrl = nullptr;
};
