// Sample key library: exports the five entry points the programs bind at run time, so they
// can be built and exercised without the product's own library.
//  - getUpdateUrl takes the base address from the string member "update_url" of the third
//    element of "end_option" in the configuration text.
//  - checkNotify appends "code value" as one line to Dovex.log beside this library.
// DOVEX_OMIT_* leave entry points out for the variants the tests need.
#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::wstring LibraryFolder()
{
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&LibraryFolder), &self);
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = ::GetModuleFileNameW(self, path, MAX_PATH * 2 - 1);
    std::wstring folder(path, n);
    size_t cut = folder.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut);
}

}  // namespace

extern "C" {

#ifndef DOVEX_OMIT_CHECK_SOFT
__declspec(dllexport) int __cdecl checkSoft() { return 1; }
#endif

__declspec(dllexport) int __cdecl checkInstance() { return 1; }

#ifndef DOVEX_OMIT_CHECK_UPDATE
__declspec(dllexport) int __cdecl checkUpdate() { return 1; }
#endif

#ifndef DOVEX_OMIT_CHECK_NOTIFY
__declspec(dllexport) int __cdecl checkNotify(int code, int value)
{
    std::wstring log = LibraryFolder() + L"\\Dovex.log";
    if (FILE* f = _wfopen(log.c_str(), L"ab")) {
        std::fprintf(f, "%d %d\n", code, value);
        std::fclose(f);
    }
    return 0;
}
#endif

#ifndef DOVEX_OMIT_GET_UPDATE_URL
__declspec(dllexport) int __cdecl getUpdateUrl(const char* configText, char* buffer)
{
    if (!configText || !buffer)
        return 0;
    try {
        nlohmann::json root = nlohmann::json::parse(configText);
        const nlohmann::json& url = root.at("end_option").at(2).at("update_url");
        if (!url.is_string())
            return 0;
        std::string value = url.get<std::string>();
        size_t n = value.size() < 511 ? value.size() : 511;  // 512-byte buffer, NUL included
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
        return 1;
    } catch (...) {
        return 0;
    }
}
#endif

}  // extern "C"
