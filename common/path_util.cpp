// Path cutting, the program's folder and the temporary folder.
#include "common/path_util.h"

#include <windows.h>

#include <algorithm>
#include <vector>

size_t FindLastPathSeparator(const std::wstring& path)
{
    for (size_t i = path.size(); i > 0; --i) {
        if (path[i - 1] == L'/' || path[i - 1] == L'\\')
            return i - 1;
    }
    return std::wstring::npos;
}

std::wstring PathFolderPart(const std::wstring& path)
{
    return path.substr(0, std::min(FindLastPathSeparator(path), path.size()));
}

std::wstring GetProgramFolder()
{
    // Grow the buffer until the module path fits, so a long install path is never cut.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::wstring();
        if (n < buffer.size())
            return PathFolderPart(std::wstring(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring GetTempDirectory()
{
    wchar_t shortPath[520] = {};
    wchar_t longPath[520] = {};
    ::GetTempPathW(520, shortPath);
    ::GetLongPathNameW(shortPath, longPath, 520);
    return std::wstring(longPath);
}
