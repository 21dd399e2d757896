// The local file of the Internet classes' callers.
#include "platform/mfc/file.h"

#include <cwchar>
#include <utility>

// Opens a local file, writes to it and closes it over one owned Win32 handle. Open first drops
// whatever was held, maps the flag bits to CreateFileW arguments, and stores the new handle and
// name only on success. Write and Close turn a Win32 failure into a thrown CFileException with
// that name, while Open reports through its result and pError. The destructor goes through Abort,
// so a failed close is reported only to a caller that calls Close itself.
CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const wchar_t* pstrFileName, UINT nOpenFlags, CFileException* pError)
{
    Abort();
    if (pError != nullptr) {
        pError->m_cause = CFileException::none;
        pError->m_lOsError = 0;
        pError->m_strFileName = pstrFileName ? pstrFileName : L"";
    }
    // Paths are limited to MAX_PATH, whatever the file system below would take.
    if (pstrFileName == nullptr || std::wcslen(pstrFileName) >= MAX_PATH) {
        if (pError != nullptr) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_FILENAME_EXCED_RANGE;
        }
        return FALSE;
    }

    DWORD access = 0;
    // Example: modeCreate | modeWrite | shareDenyNone is 0x1041. The low two bits give 1, write
    // access; the mask 0x70 gives 0x40, sharing for reading and writing; modeCreate without
    // modeNoTruncate gives CREATE_ALWAYS, which empties an existing file.
    switch (nOpenFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    default:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    }
    DWORD share = 0;  // shareCompat and shareExclusive: no other opener
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        break;
    }
    DWORD creation = OPEN_EXISTING;
    if (nOpenFlags & modeCreate)
        creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    UniqueFileHandle file(::CreateFileW(pstrFileName, access, share, nullptr, creation,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        LONG error = static_cast<LONG>(::GetLastError());
        if (pError != nullptr) {
            pError->m_cause = CFileException::OsErrorToCause(error);
            pError->m_lOsError = error;
        }
        return FALSE;
    }
    m_hFile = std::move(file);
    m_strFileName = pstrFileName;
    return TRUE;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile.get(), lpBuf, nCount, &written, nullptr)) {
        LONG error = static_cast<LONG>(::GetLastError());
        AfxThrowFileException(CFileException::OsErrorToCause(error), error, m_strFileName);
    }
    // WriteFile can succeed with fewer bytes and then leaves no error code to fetch, so the
    // disk-full code is supplied here.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::Close()
{
    if (!m_hFile)
        return;
    // The handle is given up before the call, so the destructor does not close it a second time
    // even when this close fails.
    if (!::CloseHandle(m_hFile.release())) {
        LONG error = static_cast<LONG>(::GetLastError());
        AfxThrowFileException(CFileException::OsErrorToCause(error), error, m_strFileName);
    }
}

void CFile::Abort()
{
    m_hFile.reset();
}
