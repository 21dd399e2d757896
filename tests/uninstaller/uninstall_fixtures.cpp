// File trees, host links and drive letters, Uninstall entries and the report recorder of
// the uninstaller tests.
#include "tests/uninstaller/uninstall_fixtures.h"

#include "common/path_util.h"
#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <functional>

namespace uninstall_fixtures {

// Entries are made in the order given, and CreateDirectoryW makes one level only, so a folder must
// be listed before anything inside it. The root itself must already exist.
void MakeTree(const std::wstring& root, const std::vector<std::wstring>& entries)
{
    for (const std::wstring& entry : entries) {
        std::wstring path = root + L"\\" + entry;
        if (!entry.empty() && entry.back() == L'\\')
            ::CreateDirectoryW(path.substr(0, path.size() - 1).c_str(), nullptr);
        else
            testing_support::WriteFileBytes(path, "x");
    }
}

// rel is empty or ends in a backslash, so it can be put before a name as it stands: with rel "a\"
// the folder b is listed as "a\b\" and then searched with that as the new rel.
static void ListInto(const std::wstring& root, const std::wstring& rel, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((root + L"\\" + rel + L"*").c_str(), &data));
    // A folder that cannot be searched adds nothing, so ListTree gives the same empty list for a
    // missing root as for an empty one.
    if (!find)
        return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        out.push_back(rel + name + (folder ? L"\\" : L""));
        // A link to a folder is listed but not entered, so the list never shows entries from
        // outside the root or runs in a circle.
        if (folder && !link)
            ListInto(root, rel + name + L"\\", out);
    } while (::FindNextFileW(find.get(), &data));
}

std::vector<std::wstring> ListTree(const std::wstring& root)
{
    std::vector<std::wstring> out;
    ListInto(root, L"", out);
    // The file system promises no order; sorting lets tests compare against a fixed list, in which
    // a folder such as "data\" comes before "data\a.dat".
    std::sort(out.begin(), out.end());
    return out;
}

std::string UnixPath(const std::wstring& windowsPath)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // Only Wine's kernel32 has this function. On Windows itself the result is empty, and the link
    // helpers built on it give up.
    if (!toUnix)
        return std::string();
    char* unix = toUnix(windowsPath.c_str());
    if (!unix)
        return std::string();
    // The text is copied first because the buffer belongs to the process heap and is freed by the
    // caller, on the next line.
    std::string out(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

// /wait makes start.exe stay until the host program has ended, so its exit code can be judged
// here. A child that never started counts as a failure.
bool RunHost(const std::wstring& commandLine)
{
    // start /unix runs a host program from a Windows process.
    testing_support::ChildProcess child(L"start.exe /wait /unix " + commandLine);
    return child.started() && child.Wait(30000) == 0;
}

// Keeps a path with spaces together as one argument. A quote inside the path itself is not
// escaped.
static std::wstring Quote(const std::string& unixPath) { return L"\"" + Utf8ToWide(unixPath) + L"\""; }

bool MakeHostSymlink(const std::wstring& target, const std::wstring& linkPath)
{
    std::string unixTarget = UnixPath(target);
    // The link does not exist yet: map its folder and append the name.
    size_t cut = FindLastPathSeparator(linkPath);
    std::string unixFolder = UnixPath(PathFolderPart(linkPath));
    if (unixTarget.empty() || unixFolder.empty())
        return false;
    std::string unixLink = unixFolder + "/" + WideToUtf8(linkPath.substr(cut + 1));
    return RunHost(L"/bin/ln -s " + Quote(unixTarget) + L" " + Quote(unixLink));
}

void RemoveHostLink(const std::wstring& linkPath)
{
    std::string unixLink = UnixPath(linkPath);
    if (!unixLink.empty())
        RunHost(L"/bin/rm -f " + Quote(unixLink));
}

// Tries the letters T to Y one after another until a link works and is seen to lead to the folder.
// Every failure leaves letter() at 0, so callers check it before building a path.
MappedDrive::MappedDrive(const std::wstring& folder)
{
    std::wstring prefix = testing_support::EnvW(L"WINEPREFIX");
    std::string unixFolder = UnixPath(folder);
    if (prefix.empty() || unixFolder.empty())
        return;
    DWORD used = ::GetLogicalDrives();
    for (wchar_t letter = L'T'; letter <= L'Y'; ++letter) {
        // Bit 0 stands for A, so T is bit 19; a set bit means that the letter is taken.
        if (used & (1u << (letter - L'A')))
            continue;
        // Wine names these links by the lower-case letter and a colon, so T becomes "t:".
        std::string link = WideToUtf8(prefix) + "/dosdevices/" + static_cast<char>(letter - L'A' + 'a') + ":";
        if (!RunHost(L"/bin/ln -s " + Quote(unixFolder) + L" " + Quote(link)))
            continue;
        m_link = link;
        // Only a letter that shows this very folder is used.
        std::wstring marker = std::wstring(1, letter) + L":\\drive-marker";
        // Written through the folder and looked for through the letter: it is visible there only
        // when both are the same place. If not, the marker and the link are removed and the next
        // letter is tried.
        testing_support::WriteFileBytes(folder + L"\\drive-marker", "m");
        if (testing_support::FileExists(marker)) {
            ::DeleteFileW(marker.c_str());
            m_letter = letter;
            return;
        }
        ::DeleteFileW((folder + L"\\drive-marker").c_str());
        RunHost(L"/bin/rm -f " + Quote(m_link));
        m_link.clear();
    }
}

// m_link is non-empty only while a link made here is kept, so a mapping that failed has nothing to
// remove.
MappedDrive::~MappedDrive()
{
    if (!m_link.empty())
        RunHost(L"/bin/rm -f " + Quote(m_link));
}

std::wstring UninstallKeyPath(const std::wstring& name)
{
    return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
}

// The process id keeps test programs running at the same time apart, and the counter keeps calls
// within one process apart, as in brt_sign_1234_5. The tag must be short enough for the whole name
// to fit the 96 characters.
std::wstring UniqueName(const wchar_t* tag)
{
    static LONG counter = 0;
    wchar_t buffer[96];
    wsprintfW(buffer, L"brt_%s_%lu_%ld", tag, ::GetCurrentProcessId(), ::InterlockedIncrement(&counter));
    return buffer;
}

// The key handle is closed when the constructor ends, so the entry exists without being held open
// while the code under test deletes it. A failed creation is not reported here; Exists() shows it.
UninstallEntry::UninstallEntry(const std::wstring& name) : m_name(name)
{
    UniqueHKey key;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, UninstallKeyPath(name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      key.put(), nullptr);
}

// Deletes subkeys as well. After a run that already removed the entry the call finds nothing, and
// its error is ignored.
UninstallEntry::~UninstallEntry() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, UninstallKeyPath(m_name).c_str()); }

// The size is in bytes and includes the closing zero: "app" is stored as (3 + 1) * 2 = 8 bytes.
void UninstallEntry::SetString(const wchar_t* value, const std::wstring& data)
{
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, UninstallKeyPath(m_name).c_str(), value, REG_SZ, data.c_str(),
                      static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void UninstallEntry::AddSubkey(const wchar_t* name)
{
    UniqueHKey key;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (UninstallKeyPath(m_name) + L"\\" + name).c_str(), 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
}

bool UninstallEntry::Exists() const
{
    UniqueHKey key;
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallKeyPath(m_name).c_str(), 0, KEY_READ, key.put()) ==
           ERROR_SUCCESS;
}

// Reports may come from a worker thread while the test reads, so every access to the two members
// takes the lock.
void RecordingReports::ReportDeleteProgress(const std::wstring& path, int percent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_progress.push_back({path, percent});
}

void RecordingReports::ReportUninstallDone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_done;
}

// Returns a copy made under the lock, so the caller can go through it while further reports
// arrive.
std::vector<Report> RecordingReports::progress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

int RecordingReports::doneCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

}  // namespace uninstall_fixtures
