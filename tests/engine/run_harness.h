// Drives one update run the way the update window does (manifest on a worker thread, the
// file loop on a thread started inside the type 1 report) and records every report.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct EngineReport {
    int type;  // 1 and 2 as the engine reports them; 0 marks the done report
    int result;
    int total;
    int done;
    int start;
    std::string name;
};

struct RunLog {
    std::vector<EngineReport> reports;
    int doneCount = 0;
    // At the type 1 report the manifest file was closed (or absent).
    bool manifestClosedAtType1 = false;
};

// One whole run of the engine on targetDir from baseUrl; returns after the done report.
RunLog RunEngine(const std::wstring& baseUrl, const std::wstring& targetDir);

// The downloads of a well-formed run, in order: the name of each and the result code of its
// final report. Adds a test failure when the run broke the report order: one type 1 report
// first, then type 2 reports only (per-chunk ones with result 0 and growing counts), then
// exactly one done report, with no report after it.
std::vector<std::pair<std::string, int>> DownloadsOf(const RunLog& log);
