// A connection to an HTTP server and the requests opened on it.
#include "platform/mfc/http_connection.h"

#include "platform/mfc/exception.h"
#include "platform/mfc/internet_file.h"
#include "platform/mfc/internet_session.h"

#include <utility>

// Connects to a server on an open session and creates request objects on that connection. The
// constructor needs the session's handle only while it runs and keeps no pointer to the session.
// OpenRequest needs the connection handle, so it has to come before Close. Both raise a
// CInternetException when WinINet returns no handle, each with its own context value.
CHttpConnection::CHttpConnection(CInternetSession* pSession, const wchar_t* pstrServer,
                                 INTERNET_PORT nPort, const wchar_t* pstrUserName,
                                 const wchar_t* pstrPassword, DWORD_PTR dwContext)
    : m_dwContext(dwContext)
{
    m_hConnection.reset(::InternetConnectW(pSession->handle(), pstrServer ? pstrServer : L"",
                                           nPort, pstrUserName, pstrPassword,
                                           INTERNET_SERVICE_HTTP, 0, dwContext));
    if (!m_hConnection)
        AfxThrowInternetException(m_dwContext, ::GetLastError());
}

CHttpConnection::~CHttpConnection() = default;

CHttpFile* CHttpConnection::OpenRequest(const wchar_t* pstrVerb, const wchar_t* pstrObjectName,
                                        const wchar_t* pstrReferer, DWORD_PTR dwContext,
                                        const wchar_t** ppstrAcceptTypes,
                                        const wchar_t* pstrVersion, DWORD dwFlags)
{
    const wchar_t* verb = pstrVerb ? pstrVerb : L"GET";
    UniqueInternetHandle hRequest(::HttpOpenRequestW(m_hConnection.get(), verb, pstrObjectName,
                                                     pstrVersion, pstrReferer, ppstrAcceptTypes,
                                                     dwFlags, dwContext));
    if (!hRequest)
        AfxThrowInternetException(dwContext, ::GetLastError());
    // The handle moves into the new object, which closes it from then on. If the allocation
    // throws, hRequest still owns the handle and closes it.
    return new CHttpFile(std::move(hRequest), dwContext);
}

void CHttpConnection::Close()
{
    m_hConnection.reset();
}
