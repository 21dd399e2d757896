// Fixtures of the uninstaller tests: file trees, host-side links and drive letters,
// Uninstall registry entries and a report recorder.
#pragma once

#include "uninstaller/uninstall_reports.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace uninstall_fixtures {

// Creates each entry below root: a name ending in '\' is a folder, any other a small file.
void MakeTree(const std::wstring& root, const std::vector<std::wstring>& entries);
// Every entry below root, as root-relative paths (folders with a trailing '\'), sorted.
std::vector<std::wstring> ListTree(const std::wstring& root);

// The host path of a Windows path (Wine's own mapping); empty when unknown.
std::string UnixPath(const std::wstring& windowsPath);
// Runs a host program by its Unix path and arguments; true when it exited with 0.
bool RunHost(const std::wstring& commandLine);
// A host symbolic link at linkPath naming the folder target, as a user's tools would make.
bool MakeHostSymlink(const std::wstring& target, const std::wstring& linkPath);

// Removes such a link (Wine's own calls cannot).
void RemoveHostLink(const std::wstring& linkPath);

// A drive letter of the test prefix mapped to a folder (a link in Wine's dosdevices),
// removed again on destruction. letter() is 0 when no free letter could be mapped.
class MappedDrive {
public:
    explicit MappedDrive(const std::wstring& folder);
    ~MappedDrive();
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    wchar_t letter() const { return m_letter; }

private:
    wchar_t m_letter = 0;
    std::string m_link;
};

// HKLM\...\Uninstall\<name>, removed with its subkeys on destruction.
class UninstallEntry {
public:
    explicit UninstallEntry(const std::wstring& name);
    ~UninstallEntry();
    UninstallEntry(const UninstallEntry&) = delete;
    UninstallEntry& operator=(const UninstallEntry&) = delete;
    const std::wstring& name() const { return m_name; }
    void SetString(const wchar_t* value, const std::wstring& data);
    void AddSubkey(const wchar_t* name);
    bool Exists() const;

private:
    std::wstring m_name;
};
std::wstring UninstallKeyPath(const std::wstring& name);
// A name no other test of the shared prefix uses.
std::wstring UniqueName(const wchar_t* tag);

struct Report {
    std::wstring path;
    int percent;
};

class RecordingReports : public IUninstallReports {
public:
    void ReportDeleteProgress(const std::wstring& path, int percent) override;
    void ReportUninstallDone() override;
    std::vector<Report> progress() const;
    int doneCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_progress;
    int m_done = 0;
};

}  // namespace uninstall_fixtures
