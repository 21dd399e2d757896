// A connection to one HTTP server (InternetConnectW); opens requests on it.
#pragma once

#include "platform/mfc/internet_handle.h"
#include "platform/mfc/object.h"

class CHttpFile;
class CInternetSession;

class CHttpConnection : public CObject {
public:
    // Connects; a failure throws a CInternetException.
    CHttpConnection(CInternetSession* pSession, const wchar_t* pstrServer, INTERNET_PORT nPort,
                    const wchar_t* pstrUserName, const wchar_t* pstrPassword,
                    DWORD_PTR dwContext);
    ~CHttpConnection() override;
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    // A heap request owned by the caller (HttpOpenRequestW); a failure throws a
    // CInternetException.
    CHttpFile* OpenRequest(const wchar_t* pstrVerb, const wchar_t* pstrObjectName,
                           const wchar_t* pstrReferer = nullptr, DWORD_PTR dwContext = 1,
                           const wchar_t** ppstrAcceptTypes = nullptr,
                           const wchar_t* pstrVersion = nullptr, DWORD dwFlags = 0);
    void Close();

    HINTERNET handle() const { return m_hConnection.get(); }

private:
    UniqueInternetHandle m_hConnection;
    DWORD_PTR m_dwContext;
};
