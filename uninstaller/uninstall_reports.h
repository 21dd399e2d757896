// Where the uninstall thread and the delete walk send their reports. The window realises
// them on its UI thread; tests give their own receiver.
#pragma once

#include <string>

class IUninstallReports {
public:
    // The file about to be deleted and the percentage of files taken up so far.
    virtual void ReportDeleteProgress(const std::wstring& path, int percent) = 0;
    // The run reached its end (after the delete walk); the finish page follows.
    virtual void ReportUninstallDone() = 0;

protected:
    ~IUninstallReports() = default;
};
