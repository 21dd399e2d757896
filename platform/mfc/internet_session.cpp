// The Internet session over InternetOpenW.
#include "platform/mfc/internet_session.h"

#include "platform/mfc/exception.h"
#include "platform/mfc/http_connection.h"

// Opens the WinINet session and creates connections on it. The session comes first:
// GetHttpConnection passes this object to the connection's constructor, which reads the handle
// from it, so connections have to be made before Close. The context value given here is handed on
// to each connection and also goes into the exception when opening fails.
CInternetSession::CInternetSession(const wchar_t* pstrAgent, DWORD_PTR dwContext,
                                   DWORD dwAccessType, const wchar_t* pstrProxyName,
                                   const wchar_t* pstrProxyBypass, DWORD dwFlags)
    : m_dwContext(dwContext)
{
    m_hSession.reset(
        ::InternetOpenW(pstrAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags));
    if (!m_hSession)
        AfxThrowInternetException(m_dwContext, ::GetLastError());
}

CInternetSession::~CInternetSession() = default;

CHttpConnection* CInternetSession::GetHttpConnection(const wchar_t* pstrServer,
                                                     INTERNET_PORT nPort,
                                                     const wchar_t* pstrUserName,
                                                     const wchar_t* pstrPassword)
{
    // A failed connect throws out of the constructor; the new expression then frees the memory, so
    // no half-made connection reaches the caller.
    return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword,
                               m_dwContext);
}

void CInternetSession::Close()
{
    m_hSession.reset();
}
