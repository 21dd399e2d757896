// Move-only owner of a WinINet handle, closed with InternetCloseHandle exactly once.
#pragma once

#include "platform/unique_handle.h"

#include <windows.h>
#include <wininet.h>

struct InternetHandleTraits {
    using type = HINTERNET;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::InternetCloseHandle(h); }
};

using UniqueInternetHandle = UniqueResource<InternetHandleTraits>;
