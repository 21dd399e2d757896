// A stand-in for the product's main program: a windowless GUI program that notes each
// start in "<its file name>.starts" beside itself (its full path, one line) and then
// waits until it is stopped. Tests and the demo copy it under a unique name per use.
#include "common/text_convert.h"
#include "platform/unique_handle.h"

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wstring log = std::wstring(path) + L".starts";
        UniqueFileHandle file(::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            std::string line = WideToUtf8(path) + "\n";
            DWORD written = 0;
            ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        }
    }
    // Never outlive a forgotten test by long.
    ::Sleep(10 * 60 * 1000);
    return 0;
}
