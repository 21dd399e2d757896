// The body side of a request. CInternetFile reads WinINet in large blocks and hands them
// out in the pieces the caller asks for: small InternetReadFile calls are very slow.
// CHttpFile adds the request steps (headers, send, status).
#pragma once

#include "platform/mfc/internet_handle.h"
#include "platform/mfc/object.h"

#include <memory>
#include <string>

class CInternetFile : public CObject {
public:
    static constexpr DWORD kReadBlockSize = 64 * 1024;

    CInternetFile(UniqueInternetHandle hFile, std::wstring strObject, DWORD_PTR dwContext);
    ~CInternetFile() override;
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;

    // At most nCount bytes of the body; 0 at its end. A failed read throws a
    // CInternetException.
    UINT Read(void* lpBuf, UINT nCount);
    virtual void Close();

    HINTERNET handle() const { return m_hFile.get(); }

protected:
    UniqueInternetHandle m_hFile;
    std::wstring m_strObject;
    DWORD_PTR m_dwContext;

private:
    std::unique_ptr<BYTE[]> m_readBuffer;
    DWORD m_nReadBufferPos = 0;
    DWORD m_nReadBufferBytes = 0;
};

class CHttpFile : public CInternetFile {
public:
    CHttpFile(UniqueInternetHandle hFile, std::wstring strObject, std::wstring strServer,
              std::wstring strVerb, DWORD_PTR dwContext);

    // HttpAddRequestHeadersW with the text's own length; the result is passed back.
    BOOL AddRequestHeaders(const std::wstring& strHeaders,
                           DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    // HttpSendRequestW; a failure throws a CInternetException.
    BOOL SendRequest(const wchar_t* pstrHeaders = nullptr, DWORD dwHeadersLength = 0,
                     void* lpOptional = nullptr, DWORD dwOptionalLength = 0);
    // HTTP_QUERY_STATUS_CODE read as text and converted; FALSE when it cannot be read.
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

private:
    std::wstring m_strServer;
    std::wstring m_strVerb;
};
