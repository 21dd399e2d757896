// Stopping processes by file name over a process snapshot.
#include "common/process_kill.h"

#include "platform/unique_handle.h"

#include <tlhelp32.h>
#include <windows.h>

#include <vector>

// Gathers the ids of matching processes from one snapshot, closes it, then opens and terminates
// each id with exit code 0.
void KillProcessesByName(const wchar_t* name)
{
    std::vector<DWORD> ids;
    {
        // This call fails with INVALID_HANDLE_VALUE, OpenProcess with null, hence two handle
        // types.
        UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        if (snapshot) {
            PROCESSENTRY32W entry = {};
            // Process32FirstW fails unless dwSize is set.
            entry.dwSize = sizeof(entry);
            for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
                 more = ::Process32NextW(snapshot.get(), &entry)) {
                if (::lstrcmpiW(entry.szExeFile, name) == 0)
                    ids.push_back(entry.th32ProcessID);
            }
        }
    }
    for (DWORD id : ids) {
        UniqueHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, id));
        if (process)
            ::TerminateProcess(process.get(), 0);
    }
}
