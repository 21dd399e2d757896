// Splits an address into service type, host, object and port the way the Internet classes
// take it: canonicalised in browser mode first, then cracked without unescaping.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

// Service types besides WinINet's INTERNET_SERVICE_FTP/GOPHER/HTTP.
enum : DWORD {
    AFX_INET_SERVICE_UNK = 0x1000,
    AFX_INET_SERVICE_FILE,
    AFX_INET_SERVICE_MAILTO,
    AFX_INET_SERVICE_MID,
    AFX_INET_SERVICE_CID,
    AFX_INET_SERVICE_NEWS,
    AFX_INET_SERVICE_NNTP,
    AFX_INET_SERVICE_PROSPERO,
    AFX_INET_SERVICE_TELNET,
    AFX_INET_SERVICE_WAIS,
    AFX_INET_SERVICE_AFS,
    AFX_INET_SERVICE_HTTPS,
};

// FALSE when the address cannot be canonicalised or split; dwServiceType is then
// AFX_INET_SERVICE_UNK. The object is path and query ("/" when the address has none).
BOOL AfxParseURL(const wchar_t* pstrURL, DWORD& dwServiceType, std::wstring& strServer,
                 std::wstring& strObject, INTERNET_PORT& nPort);
