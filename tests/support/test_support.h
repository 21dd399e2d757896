// Helpers for tests that run under Wine: host paths, scratch folders, files, processes.
#pragma once

#include "platform/unique_handle.h"

#include <windows.h>

#include <string>

namespace testing_support {

// Z:\... form of a host path (Wine maps Z: to the host's root).
std::wstring HostToWinePath(const std::string& hostPath);
// Environment variable as wide text; empty when unset.
std::wstring EnvW(const wchar_t* name);
// A folder named by an environment variable. Wine hands the Unix environment to Windows
// programs, so a host path (/...) comes back in its Z:\ form.
std::wstring DirFromEnv(const wchar_t* name);
// Build and source trees, as Windows paths, from BRONTAVI_BUILD_DIR / BRONTAVI_SOURCE_DIR.
std::wstring BuildDir();
std::wstring SourceDir();

// A fresh folder under the temporary folder, removed with everything in it on destruction.
class ScratchDir {
public:
    explicit ScratchDir(const std::wstring& tag = L"t");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::wstring& path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

void RemoveTree(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool CopyFileTo(const std::wstring& from, const std::wstring& to);

// Writes config.db from UTF-8 JSON text: converted to the system code page, then shifted.
bool WriteConfigDb(const std::wstring& path, const std::string& jsonUtf8);
// Writes config.db from bytes that already are the plain text.
bool WriteConfigDbRaw(const std::wstring& path, const std::string& plain);

// A started child process; terminated on destruction if still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::wstring& commandLine, const std::wstring& workDir = L"");
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    bool started() const { return m_process.valid(); }
    DWORD pid() const { return m_pid; }
    HANDLE handle() const { return m_process.get(); }
    // Exit code, or STILL_ACTIVE (259) when it did not end within timeoutMs.
    DWORD Wait(DWORD timeoutMs);
    bool Running() const;
    void Terminate();

private:
    UniqueHandle m_process;
    DWORD m_pid = 0;
};

// Polls until pred() is true or timeoutMs passes.
template <typename Pred>
bool WaitUntil(Pred pred, DWORD timeoutMs, DWORD stepMs = 20)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        if (pred())
            return true;
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        ::Sleep(stepMs);
    }
}

}  // namespace testing_support
