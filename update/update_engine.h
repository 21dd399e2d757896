// The update engine: the one process-wide object that carries an update run from the
// manifest download to the end of the file loop and reports to the window through two
// callbacks. The manifest work lives in manifest.cpp, the HTTP download in http_download.cpp.
#pragma once

#include <functional>
#include <string>

// (type, result, total bytes, bytes done, start time, file name in the system code page).
// Type 1: the manifest download has ended; type 2: progress of a file download.
typedef std::function<void(int nType, int nResult, int nTotal, int nDone, int nStartTime,
                           const std::string& strName)>
    ProgressCallback;
// The file loop of the run has ended.
typedef std::function<void()> DoneCallback;

class CUpdateEngine {
public:
    // The single engine; built on the first call (safe against concurrent first calls) and
    // never destroyed, so a run thread still working at process exit never meets a freed
    // object.
    static CUpdateEngine* Instance();

    void SetCallbacks(const ProgressCallback& onProgress, const DoneCallback& onDone);

    // Downloads baseUrl + "/update.xml" into targetDir + "\update.xml"; one type 1 report.
    void FetchManifest(std::wstring strBaseUrl, std::wstring strTargetDir);
    // Lists the missing or changed files, then fetches, unpacks, checks and moves each into
    // place; type 2 reports per chunk and per download, then exactly one done report.
    void ApplyManifest(std::wstring strTargetDir);

    // One GET of strUrl into strLocalPath. nMode 1: manifest (final report only, type 1);
    // nMode 2: a file's archive (a report per chunk and a final one, type 2). Returns the
    // result code: 0 success, 1 unusable address, 2 network failure, 6 status not 200,
    // 7 local file not creatable. No exception leaves the call.
    int HttpDownload(int nMode, std::wstring strUrl, std::wstring strLocalPath,
                     std::wstring strName);
    // Throws a heap CInetFileException carrying nCode, as a pointer.
    [[noreturn]] void ThrowDownloadError(int nCode);

    // Read-only views of the state, for tests and diagnostics.
    const std::string& ManifestPathA() const { return m_strManifestPathA; }
    int TotalBytes() const { return m_nTotalBytes; }
    int DoneBytes() const { return m_nDoneBytes; }
    int StartTime() const { return m_nStartTime; }
    bool HasCallbacks() const { return m_onProgress && m_onDone; }

    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

private:
    CUpdateEngine();
    ~CUpdateEngine() = default;

    std::string m_strManifestPathA;  // target folder + "\update.xml", system code page
    ProgressCallback m_onProgress;
    DoneCallback m_onDone;
    int m_nTotalBytes;  // declared lengths of the files to fetch in the current loop
    int m_nDoneBytes;   // bytes received since the file loop began (manifest bytes too)
    int m_nStartTime;   // calendar seconds (low 32 bits) at which the file loop began
};
