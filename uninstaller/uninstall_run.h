// The whole removal of the product, as the uninstall thread runs it.
#pragma once

#include "uninstaller/uninstall_reports.h"

#include <string>

// What the run takes from the configuration.
struct UninstallSettings {
    std::wstring productSign;  // name of the entry under the Uninstall key
    std::wstring mainProcess;  // executable file name of the product's main program
    std::wstring productName;  // base name of the shortcuts
};

// Reads the entry's InstallLocation, stops the product, deletes the folder with progress,
// deletes the entry and then the shortcuts, and reports the end. Ends early, silently and
// without any report, when the entry or its location is missing or not removable.
void RunUninstall(const UninstallSettings& settings, IUninstallReports& reports);

// The current user's desktop folder, looked up afresh; empty when it cannot be found.
std::wstring GetDesktopPath();
