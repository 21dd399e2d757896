// Each conversion asks for the size, converts into a zero-filled buffer one unit larger,
// and keeps the buffer up to its first NUL, so input is taken up to its first NUL.
#include "common/text_convert.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring ToWide(UINT codePage, const std::string& text)
{
    int n = ::MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    if (n < 0)
        n = 0;
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1, L'\0');
    ::MultiByteToWideChar(codePage, 0, text.c_str(), -1, buffer.data(), n);
    return std::wstring(buffer.data());
}

std::string ToNarrow(UINT codePage, const std::wstring& text)
{
    int n = ::WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n < 0)
        n = 0;
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    ::WideCharToMultiByte(codePage, 0, text.c_str(), -1, buffer.data(), n, nullptr, nullptr);
    return std::string(buffer.data());
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) { return ToWide(CP_UTF8, text); }
std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(const std::wstring& text) { return ToNarrow(CP_ACP, text); }
std::string WideToUtf8(const std::wstring& text) { return ToNarrow(CP_UTF8, text); }
