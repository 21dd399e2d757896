// Address parsing for the Internet classes: canonicalise in browser mode (unsafe
// characters escaped, "." and ".." steps removed), then crack without unescaping.
#include "platform/mfc/url_parse.h"

#include <vector>

namespace {

// Splits an address into service type, host, object and port. AfxParseURL resets its outputs, has
// Canonicalize produce a cleaned copy, lets WinINet crack that copy, and maps the scheme to a
// service type. The cracked parts are pointers into the copy, so they are assigned to the output
// strings before it goes out of scope.
bool Canonicalize(const wchar_t* url, std::wstring& out)
{
    // Escaping turns one character into three, as a space becomes %20, so the first guess allows
    // for that: 20 characters give 124.
    DWORD length = static_cast<DWORD>(wcslen(url)) * 3 + 64;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<wchar_t> buffer(length + 1);
        DWORD size = length;
        if (::InternetCanonicalizeUrlW(url, buffer.data(), &size, ICU_BROWSER_MODE)) {
            out.assign(buffer.data(), size);
            return true;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
        // On this error WinINet has put the needed length in size, so the second attempt uses it.
        // A second shortage ends the loop with false.
        length = size + 1;
    }
    return false;
}

DWORD ServiceOfScheme(INTERNET_SCHEME scheme)
{
    switch (scheme) {
    case INTERNET_SCHEME_HTTP:
        return INTERNET_SERVICE_HTTP;
    case INTERNET_SCHEME_FTP:
        return INTERNET_SERVICE_FTP;
    case INTERNET_SCHEME_GOPHER:
        return INTERNET_SERVICE_GOPHER;
    case INTERNET_SCHEME_HTTPS:
        return AFX_INET_SERVICE_HTTPS;
    case INTERNET_SCHEME_FILE:
        return AFX_INET_SERVICE_FILE;
    case INTERNET_SCHEME_NEWS:
        return AFX_INET_SERVICE_NEWS;
    case INTERNET_SCHEME_MAILTO:
        return AFX_INET_SERVICE_MAILTO;
    default:
        return AFX_INET_SERVICE_UNK;
    }
}

}  // namespace

BOOL AfxParseURL(const wchar_t* pstrURL, DWORD& dwServiceType, std::wstring& strServer,
                 std::wstring& strObject, INTERNET_PORT& nPort)
{
    dwServiceType = AFX_INET_SERVICE_UNK;
    strServer.clear();
    strObject.clear();
    nPort = 0;
    if (pstrURL == nullptr || *pstrURL == L'\0')
        return FALSE;

    std::wstring canonical;
    if (!Canonicalize(pstrURL, canonical))
        return FALSE;

    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    // Non-zero lengths with null pointers: the components point into the canonical text.
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!::InternetCrackUrlW(canonical.c_str(), static_cast<DWORD>(canonical.size()), 0, &parts))
        return FALSE;

    // An unknown scheme also gives AFX_INET_SERVICE_UNK but still returns TRUE, so the service
    // type alone does not tell a failure.
    dwServiceType = ServiceOfScheme(parts.nScheme);
    if (parts.lpszHostName != nullptr)
        strServer.assign(parts.lpszHostName, parts.dwHostNameLength);
    if (parts.lpszUrlPath != nullptr)
        strObject.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    // WinINet splits the query from the path; appending it puts "/a" and "?q=1" back together as
    // "/a?q=1".
    if (parts.lpszExtraInfo != nullptr)
        strObject.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (strObject.empty())
        strObject = L"/";
    nPort = parts.nPort;
    return TRUE;
}
