// Self-relocation: the uninstaller cannot delete the folder it runs from, so it restarts
// from a copy in the temporary folder.
#include "uninstaller/relocation.h"

#include "common/path_util.h"
#include "platform/unique_handle.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

const wchar_t kSwitch[] = L"do_uninstall";
const wchar_t kCopyName[] = L"brontavi_tmp_uninstall.exe";

}  // namespace

int FindUninstallSwitch(const wchar_t* text)
{
    if (!text)
        return -1;
    const wchar_t* at = std::wcsstr(text, kSwitch);
    return at ? static_cast<int>(at - text) : -1;
}

void RelocateAndRestart()
{
    wchar_t modulePath[520] = {};
    ::GetModuleFileNameW(nullptr, modulePath, 520);

    // Without it the targets would be joined onto the root of the current drive.
    std::wstring temp = GetTempDirectory();
    if (temp.empty())
        return;
    std::wstring libraryTarget = temp + L"\\Dovex.dll";
    std::wstring configTarget = temp + L"\\config.db";
    std::wstring programTarget = temp + L"\\" + kCopyName;

    std::wstring folder = PathFolderPart(modulePath);
    ::CopyFileW((folder + L"\\Dovex.dll").c_str(), libraryTarget.c_str(), FALSE);
    ::CopyFileW((folder + L"\\config.db").c_str(), configTarget.c_str(), FALSE);
    ::CopyFileW(modulePath, programTarget.c_str(), FALSE);

    ::MoveFileExW(programTarget.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    ::MoveFileExW(libraryTarget.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    ::MoveFileExW(configTarget.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);

    wchar_t commandLine[520] = {};
    std::swprintf(commandLine, 520, L"%ls --do_uninstall", kCopyName);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (::CreateProcessW(programTarget.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process)) {
        // Not waited for: both handles are closed at once.
        UniqueHandle processHandle(process.hProcess);
        UniqueHandle threadHandle(process.hThread);
    }
}
