// Counting and deleting the install folder's tree, file by file, through the file
// functions of the system code page (all paths here are narrow system-code-page text).
#pragma once

#include "uninstaller/uninstall_reports.h"

#include <string>

// Files the count found: the base of the percentage.
extern int g_nTotalFiles;
// Files the delete walk has taken up so far.
extern int g_nDeletedFiles;

// True when path names a folder whose entries can be listed.
bool DirectoryExists(const std::string& path);
// Number of files below folder; 0 when its search cannot start. Changes nothing.
int CountFilesInTree(const std::string& folder);
// Deletes every file below folder, reporting each before its delete, and removes the
// folders bottom up. 1 when folder was removed or could not be listed, else 0.
int DeleteTreeWithProgress(const std::string& folder, IUninstallReports& reports);

// The percentage after done files out of total; never divides by zero.
int DeletePercent(int done, int total);
