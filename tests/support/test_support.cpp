// Host paths, scratch folders, file and process helpers of the Wine tests.
#include "tests/support/test_support.h"

#include "common/config_file.h"
#include "common/text_convert.h"

#include <utility>
#include <vector>

namespace testing_support {

// Expects an absolute path, since the drive is simply put in front: /home/a becomes Z:\home\a.
std::wstring HostToWinePath(const std::string& hostPath)
{
    std::wstring wide = Utf8ToWide(hostPath);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + wide;
}

std::wstring EnvW(const wchar_t* name)
{
    wchar_t buffer[4096] = {};
    DWORD n = ::GetEnvironmentVariableW(name, buffer, 4096);
    // When the buffer is too small, the call returns the size it needs, which is 4096 or more.
    // Such a value is treated like an unset one instead of being returned cut short.
    return (n > 0 && n < 4096) ? std::wstring(buffer, n) : std::wstring();
}

std::wstring DirFromEnv(const wchar_t* name)
{
    std::wstring value = EnvW(name);
    // Only a leading slash marks a host path; a value such as C:\build passes through unchanged.
    if (!value.empty() && value[0] == L'/')
        return HostToWinePath(WideToUtf8(value));
    return value;
}

std::wstring BuildDir() { return DirFromEnv(L"BRONTAVI_BUILD_DIR"); }
std::wstring SourceDir() { return DirFromEnv(L"BRONTAVI_SOURCE_DIR"); }

ScratchDir::ScratchDir(const std::wstring& tag)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // Shared by every ScratchDir in the process, so two objects with the same tag still get
    // different names, such as brt_t_312_1 and brt_t_312_2.
    static LONG counter = 0;
    for (;;) {
        // Room for 63 characters including prefix, process id and counter, so tags must stay
        // short.
        wchar_t name[64];
        wsprintfW(name, L"brt_%s_%lu_%ld", tag.c_str(), ::GetCurrentProcessId(), ::InterlockedIncrement(&counter));
        // GetTempPathW ends its result with a backslash, so no separator is added.
        m_path = std::wstring(temp) + name;
        // Fails if the folder is left over from an earlier process with the same id; the next
        // counter value is then tried.
        if (::CreateDirectoryW(m_path.c_str(), nullptr))
            break;
    }
}

ScratchDir::~ScratchDir() { RemoveTree(m_path); }

// Works depth first, because RemoveDirectoryW takes only empty folders. Attributes are reset
// before each delete, as a read-only file would refuse it. A missing path is no error, and failed
// deletes are not reported.
void RemoveTree(const std::wstring& path)
{
    DWORD attrs = ::GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return;
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) && !(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        UniqueFindHandle find(::FindFirstFileW((path + L"\\*").c_str(), &data));
        if (find) {
            do {
                std::wstring name = data.cFileName;
                // Following these two entries would recurse into the same folder or its parent.
                if (name != L"." && name != L"..")
                    RemoveTree(path + L"\\" + name);
            } while (::FindNextFileW(find.get(), &data));
        }
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::RemoveDirectoryW(path.c_str());
    } else if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
        ::RemoveDirectoryW(path.c_str());  // a link: remove it, never what it points at
    } else {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    // Empty content needs no write: creating the file has already truncated it, and written stays
    // 0, which equals the size.
    BOOL ok = bytes.empty() ||
              ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path)
{
    // Shares reading, writing and deleting, so a file that another process still has open for
    // writing can be read.
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    // A missing file and an empty one both give an empty string; use FileExists to tell them
    // apart.
    if (!file)
        return std::string();
    std::string out;
    char chunk[65536];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with n at 0, which ends the loop.
    while (::ReadFile(file.get(), chunk, sizeof(chunk), &n, nullptr) && n > 0)
        out.append(chunk, n);
    return out;
}

// True for folders too; the uninstaller tests use it to see whether the install folder is gone.
bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool CopyFileTo(const std::wstring& from, const std::wstring& to) { return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != 0; }

bool WriteConfigDb(const std::wstring& path, const std::string& jsonUtf8)
{
    return WriteConfigDbRaw(path, WideToAnsi(Utf8ToWide(jsonUtf8)));
}

bool WriteConfigDbRaw(const std::wstring& path, const std::string& plain)
{
    // The encoding is applied here for both writers, so callers pass plain text, never bytes that
    // are already encoded.
    return WriteFileBytes(path, EncodeConfigBytes(plain));
}

ChildProcess::ChildProcess(const std::wstring& commandLine, const std::wstring& workDir)
{
    // CreateProcessW may write into its command line, so it gets a null-terminated copy it can
    // change.
    std::vector<wchar_t> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back(L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         workDir.empty() ? nullptr : workDir.c_str(), &si, &pi)) {
        // Only the process handle is kept. If the start fails, m_process stays empty, started() is
        // false and the pid is 0.
        UniqueHandle thread(pi.hThread);
        m_process.reset(pi.hProcess);
        m_pid = pi.dwProcessId;
    }
}

// A plain move of a DWORD would leave the pid behind in the source, so it is exchanged for 0.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_process(std::move(other.m_process)), m_pid(std::exchange(other.m_pid, 0))
{
}

ChildProcess::~ChildProcess()
{
    if (Running())
        ::TerminateProcess(m_process.get(), 1);
}

DWORD ChildProcess::Wait(DWORD timeoutMs)
{
    // A process that never started gives the same answer as a timeout; check started() first to
    // tell them apart.
    if (!m_process)
        return STILL_ACTIVE;
    if (::WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_process.get(), &code);
    return code;
}

// A wait of 0 ms only polls, and it avoids mistaking an exit code of 259 for a running process.
bool ChildProcess::Running() const { return m_process && ::WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT; }

void ChildProcess::Terminate()
{
    // TerminateProcess only begins the end of the process, so up to 5 seconds are spent waiting
    // for it to be gone.
    if (Running()) {
        ::TerminateProcess(m_process.get(), 1);
        ::WaitForSingleObject(m_process.get(), 5000);
    }
}

}  // namespace testing_support
