// Conversions between narrow text (UTF-8 or the system code page) and wide text.
// They never fail: a platform error gives empty text, ill-formed input gets replacements.
#pragma once

#include <string>

std::wstring Utf8ToWide(const std::string& text);
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
// The same four steps towards UTF-8, used by the configuration pipeline.
std::string WideToUtf8(const std::wstring& text);
