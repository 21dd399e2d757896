// One HTTP GET into a local file, with the engine's progress reports; the download's own
// exception and the folder maker.
#include "update/http_download.h"

#include "common/text_convert.h"
#include "platform/mfc/mfc.h"

#include <memory>
#include <new>
#include <optional>

namespace {

const wchar_t kAgent[] = L"UpdateFile";
const wchar_t kRequestHeaders[] = L"Accept: */*\r\nUser-Agent: AutoUpdate\r\n";
const UINT kReadSize = 1024;

}  // namespace

CInetFileException::CInetFileException(int nErrorCode) : m_nErrorCode(nErrorCode) {}

CInetFileException::~CInetFileException() = default;

void CUpdateEngine::ThrowDownloadError(int nCode)
{
    throw new CInetFileException(nCode);
}

void CreateDirectories(std::wstring strPath)
{
    for (wchar_t& c : strPath) {
        if (c == L'/')
            c = L'\\';
    }
    for (size_t pos = strPath.find(L'\\'); pos != std::wstring::npos;
         pos = strPath.find(L'\\', pos + 1)) {
        ::CreateDirectoryW(strPath.substr(0, pos).c_str(), nullptr);
    }
}

int CUpdateEngine::HttpDownload(int nMode, std::wstring strUrl, std::wstring strLocalPath,
                                std::wstring strName)
{
    int nResult = kDownloadOk;
    std::string strNameA = WideToAnsi(strName);

    std::optional<CInternetSession> session;
    std::unique_ptr<CHttpConnection> pConnection;
    std::unique_ptr<CHttpFile> pFile;
    CFile localFile;
    try {
        session.emplace(kAgent, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);

        DWORD dwServiceType = 0;
        std::wstring strServer;
        std::wstring strObject;
        INTERNET_PORT nPort = 0;
        if (!AfxParseURL(strUrl.c_str(), dwServiceType, strServer, strObject, nPort) ||
            dwServiceType != INTERNET_SERVICE_HTTP)
            ThrowDownloadError(kDownloadBadAddress);

        pConnection.reset(session->GetHttpConnection(strServer.c_str(), nPort));
        pFile.reset(pConnection->OpenRequest(L"GET", strObject.c_str(), nullptr, 1, nullptr,
                                             L"HTTP/1.0", INTERNET_FLAG_RELOAD));
        // A header the request already holds keeps its value; the outcome is not needed.
        pFile->AddRequestHeaders(kRequestHeaders, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        pFile->SendRequest();

        DWORD dwStatus = 0;
        if (!pFile->QueryInfoStatusCode(dwStatus) || dwStatus != HTTP_STATUS_OK)
            ThrowDownloadError(kDownloadBadStatus);

        // Only now, so a refused request leaves an existing local file as it was.
        CreateDirectories(strLocalPath);
        if (!localFile.Open(strLocalPath.c_str(), CFile::modeCreate | CFile::modeWrite))
            ThrowDownloadError(kDownloadCreateFailed);

        char buffer[kReadSize] = {};
        for (;;) {
            UINT nRead = pFile->Read(buffer, kReadSize);
            if (nRead == 0)
                break;
            localFile.Write(buffer, nRead);
            m_nDoneBytes += static_cast<int>(nRead);
            if (nMode == 2)
                m_onProgress(2, 0, m_nTotalBytes, m_nDoneBytes, m_nStartTime, strNameA);
        }
        localFile.Close();
    } catch (CInetFileException* e) {
        nResult = e->m_nErrorCode;
        e->Delete();
    } catch (CInternetException* e) {
        nResult = kDownloadNetworkError;
        e->Delete();
    } catch (CFileException* e) {
        nResult = kDownloadWriteFailed;
        e->Delete();
    } catch (const std::bad_alloc&) {
        // Out of memory inside the HTTP layer ends the transfer like a failed read.
        nResult = kDownloadNetworkError;
    }
    // A failed transfer keeps what was written so far; the file is closed, not removed.
    localFile.Abort();

    if (pFile) {
        pFile->Close();
        pFile.reset();
    }
    if (pConnection) {
        pConnection->Close();
        pConnection.reset();
    }
    if (session)
        session->Close();

    m_onProgress(nMode, nResult, m_nTotalBytes, m_nDoneBytes, m_nStartTime, strNameA);
    return nResult;
}
