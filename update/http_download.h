// The HTTP download's own pieces: its result codes, the exception that carries one, and
// the folder maker. HttpDownload and ThrowDownloadError are CUpdateEngine members
// (update_engine.h) and are defined in http_download.cpp.
#pragma once

#include "platform/mfc/exception.h"
#include "update/update_engine.h"

#include <string>

// Results of CUpdateEngine::HttpDownload, also the second value of its final report.
enum DownloadResult : int {
    kDownloadOk = 0,
    kDownloadBadAddress = 1,        // cannot be parsed, or the scheme is not http
    kDownloadNetworkError = 2,      // session, connect, send or body read failed
    kDownloadBadStatus = 6,         // status not 200, or not readable
    kDownloadCreateFailed = 7,      // local file cannot be created
    kDownloadWriteFailed = 8,       // local file write or close failed
};

// Thrown as a heap pointer by ThrowDownloadError; the handler reads m_nErrorCode and
// frees it with Delete().
class CInetFileException : public CException {
public:
    explicit CInetFileException(int nErrorCode);
    ~CInetFileException() override;

    int m_nErrorCode;
};

// Creates every folder on the way to the file of strPath ("/" taken as "\"); results are
// ignored, so existing folders and drive names do no harm. The file itself is not made.
void CreateDirectories(std::wstring strPath);
