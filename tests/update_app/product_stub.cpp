// A stand-in for the product's main program: a windowless GUI program that notes each
// start in "<its file name>.starts" beside itself (its full path, one line) and then
// waits until it is stopped. Tests and the demo copy it under a unique name per use.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wstring log = std::wstring(path) + L".starts";
        HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            int bytes = ::WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
            std::string line(bytes > 0 ? bytes - 1 : 0, '\0');
            if (bytes > 1)
                ::WideCharToMultiByte(CP_UTF8, 0, path, -1, &line[0], bytes, nullptr, nullptr);
            line += "\n";
            DWORD written = 0;
            ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
            ::CloseHandle(file);
        }
    }
    // Never outlive a forgotten test by long.
    ::Sleep(10 * 60 * 1000);
    return 0;
}
