// Reading a request's body in large blocks, and the HTTP request steps.
#include "platform/mfc/internet_file.h"

#include "platform/mfc/exception.h"

#include <cstring>
#include <utility>

CInternetFile::CInternetFile(UniqueInternetHandle hFile, std::wstring strObject,
                             DWORD_PTR dwContext)
    : m_hFile(std::move(hFile)), m_strObject(std::move(strObject)), m_dwContext(dwContext)
{
}

CInternetFile::~CInternetFile() = default;

UINT CInternetFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (m_nReadBufferPos == m_nReadBufferBytes) {
        DWORD got = 0;
        // A caller that asks for a whole block or more gains nothing from the buffer.
        if (nCount >= kReadBlockSize) {
            if (!::InternetReadFile(m_hFile.get(), lpBuf, nCount, &got))
                AfxThrowInternetException(m_dwContext, ::GetLastError());
            return got;
        }
        if (!m_readBuffer)
            m_readBuffer.reset(new BYTE[kReadBlockSize]);
        m_nReadBufferPos = m_nReadBufferBytes = 0;
        if (!::InternetReadFile(m_hFile.get(), m_readBuffer.get(), kReadBlockSize, &got))
            AfxThrowInternetException(m_dwContext, ::GetLastError());
        m_nReadBufferBytes = got;
        if (got == 0)
            return 0;
    }
    DWORD available = m_nReadBufferBytes - m_nReadBufferPos;
    UINT n = available < nCount ? static_cast<UINT>(available) : nCount;
    std::memcpy(lpBuf, m_readBuffer.get() + m_nReadBufferPos, n);
    m_nReadBufferPos += n;
    return n;
}

void CInternetFile::Close()
{
    m_hFile.reset();
    m_nReadBufferPos = m_nReadBufferBytes = 0;
}

CHttpFile::CHttpFile(UniqueInternetHandle hFile, std::wstring strObject, std::wstring strServer,
                     std::wstring strVerb, DWORD_PTR dwContext)
    : CInternetFile(std::move(hFile), std::move(strObject), dwContext),
      m_strServer(std::move(strServer)), m_strVerb(std::move(strVerb))
{
}

BOOL CHttpFile::AddRequestHeaders(const std::wstring& strHeaders, DWORD dwFlags)
{
    return ::HttpAddRequestHeadersW(m_hFile.get(), strHeaders.c_str(),
                                    static_cast<DWORD>(strHeaders.size()), dwFlags);
}

BOOL CHttpFile::SendRequest(const wchar_t* pstrHeaders, DWORD dwHeadersLength, void* lpOptional,
                            DWORD dwOptionalLength)
{
    if (!::HttpSendRequestW(m_hFile.get(), pstrHeaders, dwHeadersLength, lpOptional,
                            dwOptionalLength))
        AfxThrowInternetException(m_dwContext, ::GetLastError());
    return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const
{
    dwStatusCode = 0;
    wchar_t text[32] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    DWORD index = 0;
    if (!::HttpQueryInfoW(m_hFile.get(), HTTP_QUERY_STATUS_CODE, text, &size, &index))
        return FALSE;
    const wchar_t* p = text;
    if (*p < L'0' || *p > L'9')
        return FALSE;
    DWORD value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        value = value * 10 + static_cast<DWORD>(*p - L'0');
    dwStatusCode = value;
    return TRUE;
}
