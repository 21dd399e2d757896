// The uninstall run: registry entry -> location check -> process stop -> the two walks ->
// entry delete -> shortcuts -> end report. Nothing is shown; failures end it or are passed over.
#include "uninstaller/uninstall_run.h"

#include "common/process_kill.h"
#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "uninstaller/install_location.h"
#include "uninstaller/tree_delete.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

namespace {

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring SpecialFolderPath(int csidl)
{
    LPITEMIDLIST items = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items)
        return std::wstring();
    wchar_t path[520] = {};
    BOOL ok = ::SHGetPathFromIDListW(items, path);
    ::CoTaskMemFree(items);
    return ok ? std::wstring(path) : std::wstring();
}

void DeleteShortcut(const std::wstring& folder, const std::wstring& rest)
{
    if (!folder.empty())
        ::DeleteFileW((folder + rest).c_str());
}

// The location up to its first NUL, read from the product's entry; false when the entry
// or its value cannot be read (a value larger than the buffer included).
bool ReadInstallLocation(const std::wstring& productSign, std::wstring& location)
{
    wchar_t subkey[260] = {};
    int n = std::swprintf(subkey, 260, L"%ls\\%ls", kUninstallKey, productSign.c_str());
    if (n < 0 || n >= 260)
        return false;  // a sign too long for the subkey counts as a missing entry
    UniqueHKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    wchar_t data[520] = {};
    DWORD size = sizeof(data);
    LONG rc = ::RegQueryValueExW(key.get(), L"InstallLocation", nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(data), &size);
    key.reset();
    if (rc != ERROR_SUCCESS)
        return false;
    location.assign(data, wcsnlen(data, 520));
    return true;
}

}  // namespace

std::wstring GetDesktopPath() { return SpecialFolderPath(CSIDL_DESKTOP); }

void RunUninstall(const UninstallSettings& settings, IUninstallReports& reports)
{
    // An empty sign would make the subkey the Uninstall key itself.
    if (settings.productSign.empty())
        return;
    std::wstring location;
    if (!ReadInstallLocation(settings.productSign, location))
        return;
    if (!IsRemovableInstallLocation(location))
        return;

    KillProcessesByName(settings.mainProcess.c_str());
    KillProcessesByName(L"Quorlan.exe");
    ::Sleep(500);

    std::string locationA = WideToAnsi(location);
    g_nDeletedFiles = 0;
    g_nTotalFiles = CountFilesInTree(locationA);
    DeleteTreeWithProgress(locationA, reports);

    UniqueHKey uninstallKey;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_WRITE, uninstallKey.put()) == ERROR_SUCCESS &&
        ::RegDeleteKeyW(uninstallKey.get(), settings.productSign.c_str()) == ERROR_SUCCESS) {
        DeleteShortcut(GetDesktopPath(), L"\\" + settings.productName + L".lnk");
        DeleteShortcut(SpecialFolderPath(CSIDL_STARTMENU), L"\\Programs\\" + settings.productName + L".lnk");
        DeleteShortcut(GetDesktopPath(), L"\\" + settings.productName + L"官网.lnk");
    }
    reports.ReportUninstallDone();
}
