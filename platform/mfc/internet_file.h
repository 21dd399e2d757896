// The body side of a request. CInternetFile reads WinINet in large blocks and hands them
// out in the pieces the caller asks for: small InternetReadFile calls are very slow. A
// block is what has arrived so far (up to 64 KB), so a broken connection loses no byte
// that had arrived, and every Read but the last of the body returns all it was asked.
// WinINet takes a connection lost in the middle of a body for its end; a body that ends
// short of what the response declared is therefore raised as a failed read here.
// CHttpFile adds the request steps (headers, send, status).
#pragma once

#include "platform/mfc/internet_handle.h"
#include "platform/mfc/object.h"

#include <memory>
#include <string>

class CInternetFile : public CObject {
public:
    static constexpr DWORD kReadBlockSize = 64 * 1024;

    CInternetFile(UniqueInternetHandle hFile, DWORD_PTR dwContext);
    ~CInternetFile() override;
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;

    // nCount bytes of the body, fewer only at its end, 0 after it. A failed read throws a
    // CInternetException, once the bytes that arrived before the failure were returned.
    UINT Read(void* lpBuf, UINT nCount);
    virtual void Close();

    HINTERNET handle() const { return m_hFile.get(); }

protected:
    // Whether a body of nReceived bytes that has ended is whole; the HTTP request compares
    // it with the response's Content-Length.
    virtual bool BodyComplete(ULONGLONG nReceived) const;

    UniqueInternetHandle m_hFile;
    DWORD_PTR m_dwContext;

private:
    // Refills the block buffer; returns the WinINet error, 0 on success (0 bytes: the end).
    DWORD FillReadBuffer();
    // What WinINet can hand over at once, up to a block; 0 bytes when nothing is there.
    DWORD ReadWithoutWaiting(DWORD& dwGot);

    std::unique_ptr<BYTE[]> m_readBuffer;
    DWORD m_nReadBufferPos = 0;
    DWORD m_nReadBufferBytes = 0;
    ULONGLONG m_nReceived = 0;
    DWORD m_dwPendingError = 0;  // a failure met after some bytes were handed out
    bool m_bEndOfBody = false;
};

class CHttpFile : public CInternetFile {
public:
    CHttpFile(UniqueInternetHandle hFile, DWORD_PTR dwContext);

    // HttpAddRequestHeadersW with the text's own length; the result is passed back.
    BOOL AddRequestHeaders(const std::wstring& strHeaders,
                           DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    // HttpSendRequestW; a failure throws a CInternetException.
    BOOL SendRequest(const wchar_t* pstrHeaders = nullptr, DWORD dwHeadersLength = 0,
                     void* lpOptional = nullptr, DWORD dwOptionalLength = 0);
    // HTTP_QUERY_STATUS_CODE read as text and converted; FALSE when it cannot be read.
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

protected:
    bool BodyComplete(ULONGLONG nReceived) const override;
};
