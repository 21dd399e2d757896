// Freeing and throwing the exceptions of the Internet and file classes.
#include "platform/mfc/exception.h"

// Frees and throws exceptions that travel as pointers, and sorts Windows error codes into file
// causes. The throwers create objects with new, and Delete destroys one only if m_bAutoDelete is
// set, so a handler must not use it afterwards.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

int CFileException::OsErrorToCause(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
        return badPath;
    case ERROR_ACCESS_DENIED:
        return accessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return sharingViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    // Codes without a case of their own still yield a cause.
    default:
        return generic;
    }
}

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError)
{
    // Zero means "use the last error", read before new could change it.
    if (dwError == 0)
        dwError = ::GetLastError();
    throw new CInternetException(dwError, dwContext);
}

void AfxThrowFileException(int cause, LONG lOsError, const std::wstring& strFileName)
{
    throw new CFileException(cause, lOsError, strFileName);
}
