// Reading a request's body in large blocks, and the HTTP request steps.
#include "platform/mfc/internet_file.h"

#include "platform/mfc/exception.h"

#include <cstring>
#include <utility>

// Hands out a response body in pieces of the caller's size from a 64 KB block buffer, and carries
// out the HTTP request steps. Read copies from the buffer and calls FillReadBuffer once it is used
// up; that function gets bytes from WinINet, counts them, and at the end asks the virtual
// BodyComplete whether the body is whole. Errors travel as WinINet codes up to Read, which alone
// decides whether to throw now or on the next call. A request has to be sent before its status or
// body can be read.
CInternetFile::CInternetFile(UniqueInternetHandle hFile, DWORD_PTR dwContext)
    : m_hFile(std::move(hFile)), m_dwContext(dwContext)
{
}

CInternetFile::~CInternetFile() = default;

namespace {

DWORD LastInternetError()
{
    // Callers take 0 for success, so a failure that left no error code is given a non-zero one.
    DWORD error = ::GetLastError();
    return error != 0 ? error : ERROR_INTERNET_INTERNAL_ERROR;
}

// One response value (HTTP_QUERY_*) as text; false when the request has none.
bool QueryInfoText(HINTERNET hRequest, DWORD dwInfoLevel, wchar_t (&text)[32])
{
    // The size is in bytes and holds back one character, so the text always has room for its
    // terminating zero.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    DWORD index = 0;
    return ::HttpQueryInfoW(hRequest, dwInfoLevel, text, &size, &index) != FALSE;
}

// The decimal digits at p; false when p does not start with one.
bool ParseDigits(const wchar_t* p, ULONGLONG& value)
{
    if (*p < L'0' || *p > L'9')
        return false;
    value = 0;
    // Stops at the first character that is not a digit: "200 OK" gives 200.
    for (; *p >= L'0' && *p <= L'9'; ++p)
        value = value * 10 + static_cast<ULONGLONG>(*p - L'0');
    return true;
}

}  // namespace

DWORD CInternetFile::ReadWithoutWaiting(DWORD& dwGot)
{
    dwGot = 0;
    INTERNET_BUFFERSW buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    buffers.lpvBuffer = m_readBuffer.get();
    // This length goes both ways: the room in the buffer on entry, the number of bytes received on
    // return.
    buffers.dwBufferLength = kReadBlockSize;
    if (!::InternetReadFileExW(m_hFile.get(), &buffers, IRF_NO_WAIT, m_dwContext))
        return LastInternetError();
    dwGot = buffers.dwBufferLength;
    return 0;
}

DWORD CInternetFile::FillReadBuffer()
{
    if (!m_readBuffer)
        m_readBuffer.reset(new BYTE[kReadBlockSize]);
    m_nReadBufferPos = m_nReadBufferBytes = 0;
    // Takes what has arrived without waiting for a whole block: a blocking read of a
    // block would drop what it had gathered when the connection breaks.
    DWORD got = 0;
    DWORD error = ReadWithoutWaiting(got);
    if (error == 0 && got == 0) {
        // Nothing there yet: wait for the next bytes, or learn that the body has ended.
        DWORD available = 0;
        // This call blocks until data arrives or the body ends; 0 bytes available then means the
        // end.
        if (!::InternetQueryDataAvailable(m_hFile.get(), &available, 0, 0))
            return LastInternetError();
        if (available > 0)
            error = ReadWithoutWaiting(got);
        if (error == 0 && got == 0) {
            // The blocking read asks for no more than is known to be there: 500 available bytes
            // give a want of 500, and 100000 are cut to 65536. With 0 available it asks for a
            // whole block, and a result of 0 bytes confirms the end.
            DWORD want = (available == 0 || available > kReadBlockSize) ? kReadBlockSize
                                                                         : available;
            if (!::InternetReadFile(m_hFile.get(), m_readBuffer.get(), want, &got))
                return LastInternetError();
        }
    }
    if (error != 0)
        return error;
    m_nReadBufferBytes = got;
    // Counted before the check below, since BodyComplete compares the total of all blocks with the
    // declared length. If 1000 bytes were declared and the body ends after 600, the read fails as
    // an aborted connection.
    m_nReceived += got;
    if (got == 0 && !BodyComplete(m_nReceived))
        return ERROR_INTERNET_CONNECTION_ABORTED;
    return 0;
}

bool CInternetFile::BodyComplete(ULONGLONG) const
{
    return true;
}

UINT CInternetFile::Read(void* lpBuf, UINT nCount)
{
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT copied = 0;
    while (copied < nCount) {
        if (m_nReadBufferPos == m_nReadBufferBytes) {
            if (m_bEndOfBody)
                break;
            // Taking the stored error also clears it, so it is thrown once; a later Read asks
            // WinINet again.
            DWORD error = std::exchange(m_dwPendingError, 0);
            if (error == 0)
                error = FillReadBuffer();
            if (error != 0) {
                if (copied > 0) {
                    // Bytes already copied must reach the caller first. If 100 are asked for and
                    // the refill fails after 40, this call returns 40 and the next one throws.
                    m_dwPendingError = error;
                    break;
                }
                AfxThrowInternetException(m_dwContext, error);
            }
            if (m_nReadBufferBytes == 0) {
                m_bEndOfBody = true;
                break;
            }
        }
        DWORD available = m_nReadBufferBytes - m_nReadBufferPos;
        // Takes the smaller of what is buffered and what is still wanted, so neither buffer is
        // overrun.
        UINT n = available < nCount - copied ? static_cast<UINT>(available) : nCount - copied;
        std::memcpy(out + copied, m_readBuffer.get() + m_nReadBufferPos, n);
        m_nReadBufferPos += n;
        copied += n;
    }
    return copied;
}

void CInternetFile::Close()
{
    m_hFile.reset();
    // Equal positions mark the buffer as empty, so bytes of the closed body cannot be handed out;
    // the block itself stays allocated for reuse.
    m_nReadBufferPos = m_nReadBufferBytes = 0;
    m_nReceived = 0;
    m_dwPendingError = 0;
    m_bEndOfBody = false;
}

CHttpFile::CHttpFile(UniqueInternetHandle hFile, DWORD_PTR dwContext)
    : CInternetFile(std::move(hFile), dwContext)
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
    ULONGLONG value = 0;
    // WinINet gives the status as text, so "404" is parsed to 404. On failure the output stays at
    // the 0 set above.
    if (!QueryInfoText(m_hFile.get(), HTTP_QUERY_STATUS_CODE, text) || !ParseDigits(text, value))
        return FALSE;
    dwStatusCode = static_cast<DWORD>(value);
    return TRUE;
}

bool CHttpFile::BodyComplete(ULONGLONG nReceived) const
{
    wchar_t text[32] = {};
    if (!QueryInfoText(m_hFile.get(), HTTP_QUERY_CONTENT_LENGTH, text))
        return true;  // no declared length: the end of the connection ends the body
    const wchar_t* p = text;
    while (*p == L' ')
        ++p;
    ULONGLONG declared = 0;
    // A length that does not start with a digit counts as undeclared, so the body is accepted as
    // it ended.
    if (!ParseDigits(p, declared))
        return true;
    return nReceived >= declared;
}
