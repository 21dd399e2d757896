// A local file over CreateFileW/WriteFile/CloseHandle, with the open flags of the
// Internet classes' callers.
#pragma once

#include "platform/mfc/exception.h"
#include "platform/mfc/object.h"
#include "platform/unique_handle.h"

#include <string>

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,
    };

    CFile() = default;
    ~CFile() override;  // closes without throwing
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE when the file cannot be opened (also for a path of MAX_PATH characters or
    // more); pError, when given, receives the cause.
    BOOL Open(const wchar_t* pstrFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Writes all nCount bytes; anything less throws a CFileException.
    void Write(const void* lpBuf, UINT nCount);
    // CloseHandle; a failure throws a CFileException. Closing a closed file does nothing.
    void Close();
    // Closes and ignores any failure, for paths that are already failing.
    void Abort();

    bool IsOpen() const { return m_hFile.valid(); }

private:
    UniqueFileHandle m_hFile;
    std::wstring m_strFileName;
};
