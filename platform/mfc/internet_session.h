// The Internet session: owns the handle from InternetOpenW and makes connections.
#pragma once

#include "platform/mfc/internet_handle.h"
#include "platform/mfc/object.h"

class CHttpConnection;

class CInternetSession : public CObject {
public:
    // Opens the Internet handle; a failure throws a CInternetException.
    explicit CInternetSession(const wchar_t* pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = INTERNET_OPEN_TYPE_PRECONFIG,
                              const wchar_t* pstrProxyName = nullptr,
                              const wchar_t* pstrProxyBypass = nullptr, DWORD dwFlags = 0);
    ~CInternetSession() override;
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // A heap connection owned by the caller; a failure throws a CInternetException.
    CHttpConnection* GetHttpConnection(const wchar_t* pstrServer,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       const wchar_t* pstrUserName = nullptr,
                                       const wchar_t* pstrPassword = nullptr);
    void Close();

    HINTERNET handle() const { return m_hSession.get(); }
    DWORD_PTR GetContext() const { return m_dwContext; }

private:
    UniqueInternetHandle m_hSession;
    DWORD_PTR m_dwContext;
};
