// The exceptions of the Internet and file classes. They are created on the heap, thrown
// as pointers and freed by the handler through Delete().
#pragma once

#include "platform/mfc/object.h"

#include <windows.h>

#include <string>
#include <utility>

class CException : public CObject {
public:
    // Freed by Delete() only while the flag is set, as the handler expects of heap objects.
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    void Delete();

    BOOL m_bAutoDelete;
};

// A failed WinINet call; m_dwError is GetLastError() right after it.
class CInternetException : public CException {
public:
    explicit CInternetException(DWORD dwError, DWORD_PTR dwContext = 0)
        : m_dwError(dwError), m_dwContext(dwContext)
    {
    }

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

// A failed write or close of a local file.
class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        generic,
        fileNotFound,
        badPath,
        accessDenied,
        sharingViolation,
        diskFull,
        invalidFile,
    };
    // The cause that a Win32 error code stands for.
    static int OsErrorToCause(LONG lOsError);

    CFileException(int cause, LONG lOsError, std::wstring strFileName = std::wstring())
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(std::move(strFileName))
    {
    }

    int m_cause;
    LONG m_lOsError;
    std::wstring m_strFileName;
};

[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError,
                                        const std::wstring& strFileName = std::wstring());
