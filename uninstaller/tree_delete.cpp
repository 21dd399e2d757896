// The two walks over the install folder: count first, then delete with one report per file.
// A folder too long for its search pattern is left like one whose search cannot start, and
// a junction or symbolic link to a folder is never entered, so nothing outside the tree
// is touched through it.
#include "uninstaller/tree_delete.h"

#include "common/text_convert.h"
#include "platform/unique_handle.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

int g_nTotalFiles = 0;
int g_nDeletedFiles = 0;

namespace {

constexpr size_t kSearchPatternSize = 260;
constexpr size_t kFolderTestPatternSize = 520;

// "%s\*.*" into 260 bytes; false when the folder is too long for it (more than 255 bytes).
bool FormatSearchPattern(const std::string& folder, char (&pattern)[kSearchPatternSize])
{
    int n = std::snprintf(pattern, sizeof(pattern), "%s\\*.*", folder.c_str());
    return n >= 0 && static_cast<size_t>(n) < sizeof(pattern);
}

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// A junction or symbolic link to a folder: handled like a file, never entered.
bool IsFolderLink(const WIN32_FIND_DATAA& data)
{
    const DWORD link = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return (data.dwFileAttributes & link) == link;
}

bool IsSubFolder(const WIN32_FIND_DATAA& data, const std::string& path)
{
    return !IsFolderLink(data) && DirectoryExists(path);
}

// Runs onEntry(path, isFolder, isLink) for each entry of folder; false when the search
// cannot start.
template <typename OnEntry>
bool WalkFolder(const std::string& folder, OnEntry onEntry)
{
    char pattern[kSearchPatternSize];
    if (!FormatSearchPattern(folder, pattern))
        return false;
    WIN32_FIND_DATAA data;
    std::memset(&data, 0, sizeof(data));
    UniqueFindHandle find(::FindFirstFileA(pattern, &data));
    if (!find)
        return false;
    do {
        if (!IsDotEntry(data.cFileName)) {
            std::string path = folder + "\\" + data.cFileName;
            onEntry(path, IsSubFolder(data, path), IsFolderLink(data));
        }
        std::memset(&data, 0, sizeof(data));
    } while (::FindNextFileA(find.get(), &data));
    return true;
}

}  // namespace

bool DirectoryExists(const std::string& path)
{
    char pattern[kFolderTestPatternSize];
    int n = std::snprintf(pattern, sizeof(pattern), "%s//*", path.c_str());
    if (n < 0 || static_cast<size_t>(n) >= sizeof(pattern))
        return false;
    WIN32_FIND_DATAA data;
    std::memset(&data, 0, sizeof(data));
    UniqueFindHandle find(::FindFirstFileA(pattern, &data));
    return find.valid();
}

int CountFilesInTree(const std::string& folder)
{
    int count = 0;
    WalkFolder(folder, [&count](const std::string& path, bool isFolder, bool) {
        count += isFolder ? CountFilesInTree(path) : 1;
    });
    return count;
}

int DeletePercent(int done, int total)
{
    if (total <= 0)
        return 100;  // only files that appeared after the count meet this
    return static_cast<int>(static_cast<long long>(done) * 100 / total);
}

int DeleteTreeWithProgress(const std::string& folder, IUninstallReports& reports)
{
    bool listed = WalkFolder(folder, [&reports](const std::string& path, bool isFolder, bool isLink) {
        if (isFolder) {
            DeleteTreeWithProgress(path, reports);
            return;
        }
        ++g_nDeletedFiles;
        reports.ReportDeleteProgress(AnsiToWide(path), DeletePercent(g_nDeletedFiles, g_nTotalFiles));
        // A link to a folder: removing it as a folder takes the link, never what it
        // names (Windows does so; Wine refuses for a host link, which then stays).
        if (isLink)
            ::RemoveDirectoryA(path.c_str());
        else
            ::DeleteFileA(path.c_str());
    });
    if (!listed)
        return 1;
    return ::RemoveDirectoryA(folder.c_str()) ? 1 : 0;
}
