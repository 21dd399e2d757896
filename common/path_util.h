// Path helpers shared by both programs.
#pragma once

#include <string>

// Position of the last '/' or '\' in path; std::wstring::npos when there is none.
size_t FindLastPathSeparator(const std::wstring& path);
// The first min(FindLastPathSeparator(path), length) code units: the folder without its
// trailing separator, or the whole text when it holds no separator.
std::wstring PathFolderPart(const std::wstring& path);
// Folder of the running program's module, without trailing separator.
std::wstring GetProgramFolder();
// The user's temporary folder as a long path ending with a backslash; empty when unknown.
std::wstring GetTempDirectory();
