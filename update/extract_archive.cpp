// 7z extraction over the LZMA SDK decoder: output folder preparation, entry-name check,
// folders from "/" in names, file data, times and attributes, error lines on stdout.
#include "update/extract_archive.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

extern "C" {
#include "7z.h"
#include "7zCrc.h"
#include "7zFile.h"
#include "CpuArch.h"
#include "7zVersion.h"
}

namespace {

// 1 << 18 is 262144 bytes; the buffer comes from the heap in ExtractArchive and is freed by
// ExtractState.
constexpr size_t kLookBufferSize = static_cast<size_t>(1) << 18;
// Limits the output folder alone; the full path of an entry is allocated to its own length in
// ExtractEntries.
constexpr size_t kFolderBufferChars = MAX_PATH;
// Start value of blockIndex: it matches no block, so the first SzArEx_Extract has to decode.
constexpr UInt32 kNoBlock = 0xFFFFFFFF;

void* AllocBytes(ISzAllocPtr, size_t size)
{
    // An empty request gives null without being a failure, so a null result means lack of memory
    // only when size is above 0.
    return size == 0 ? nullptr : std::malloc(size);
}

void FreeBytes(ISzAllocPtr, void* address)
{
    std::free(address);
}

const ISzAlloc kAlloc = {AllocBytes, FreeBytes};

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// True when the entry would land outside the folder it is extracted into: a leading
// separator, a drive or stream colon, or a ".." part. A nameless entry has no place there.
bool NameLeadsOutside(const wchar_t* name)
{
    if (name[0] == L'\0' || IsSeparator(name[0]) || std::wcschr(name, L':'))
        return true;
    // Each part is tested when its end is reached, be it a separator or the terminator. In
    // "a/../b" the part starting at 2 ends at 4, has length 2 and is refused; "a..b" is one part
    // of length 4 and passes.
    const wchar_t* part = name;
    for (const wchar_t* p = name;; ++p) {
        if (*p == L'\0' || IsSeparator(*p)) {
            if (p - part == 2 && part[0] == L'.' && part[1] == L'.')
                return true;
            if (*p == L'\0')
                return false;
            part = p + 1;
        }
    }
}

FILETIME ToFileTime(const CNtfsFileTime& t)
{
    FILETIME ft;
    ft.dwLowDateTime = t.Low;
    ft.dwHighDateTime = t.High;
    return ft;
}

// Everything one run holds; released in the fixed order whatever way the run ends.
struct ExtractState {
    CFileInStream archive;
    CLookToRead2 look;
    CSzArEx db;
    // SzArEx_Extract keeps blockIndex, blockBuffer and blockBufferSize from call to call, so
    // entries packed in the same block are decoded once. The three belong together and must not be
    // changed singly.
    UInt32 blockIndex = kNoBlock;
    Byte* blockBuffer = nullptr;
    size_t blockBufferSize = 0;
    wchar_t* name = nullptr;
    size_t nameCapacity = 0;
    wchar_t* fullPath = nullptr;
    // True when fullPath is an allocation of its own; without an output folder it points into
    // name, and freeing both would release the same memory twice.
    bool ownsFullPath = false;
    bool dbInitialised = false;

    ExtractState()
    {
        // Marks the file as not open and the buffer as absent, so the destructor also works when
        // the run ends before either is set up.
        File_Construct(&archive.file);
        look.buf = nullptr;
        look.bufSize = 0;
    }
    ~ExtractState()
    {
        kAlloc.Free(&kAlloc, blockBuffer);
        kAlloc.Free(&kAlloc, name);
        if (ownsFullPath)
            kAlloc.Free(&kAlloc, fullPath);
        // db has no initial values until SzArEx_Init has run; freeing it earlier, as when the
        // archive cannot be opened, would follow garbage pointers.
        if (dbInitialised)
            SzArEx_Free(&db, &kAlloc);
        kAlloc.Free(&kAlloc, look.buf);
        File_Close(&archive.file);
    }
    ExtractState(const ExtractState&) = delete;
    ExtractState& operator=(const ExtractState&) = delete;
};

const char* ErrorText(SRes res)
{
    switch (res) {
    case SZ_ERROR_MEM:
        return "can not allocate memory";
    case SZ_ERROR_CRC:
        return "CRC error";
    case SZ_ERROR_UNSUPPORTED:
        return "decoder doesn't support this archive";
    default:
        // Null makes ExtractArchive print the bare number instead.
        return nullptr;
    }
}

// Writes one file entry (already decoded into the block buffer) with its times and
// attributes. Returns 0 or SZ_ERROR_FAIL after writing the error line.
SRes WriteFileEntry(const ExtractState& s, UInt32 index, const Byte* data, size_t size)
{
    // Nothing closes this file automatically, so each return after a successful open must close it
    // first. A failed write leaves the partial file in place.
    CSzFile out;
    File_Construct(&out);
    if (OutFile_OpenW(&out, s.fullPath) != 0) {
        PrintExtractError("can not open output file");
        return SZ_ERROR_FAIL;
    }
    // File_Write takes the wanted count and hands back the count really written, so a short write
    // is caught even if no error is returned.
    size_t written = size;
    if (File_Write(&out, data, &written) != 0 || written != size) {
        PrintExtractError("can not write output file");
        File_Close(&out);
        return SZ_ERROR_FAIL;
    }

    const bool hasCTime = SzBitWithVals_Check(&s.db.CTime, index);
    const bool hasMTime = SzBitWithVals_Check(&s.db.MTime, index);
    // Set after the data, since writing would renew the modification time, and before the close,
    // since the handle is needed. A time the archive lacks is passed as null and stays as the
    // system set it.
    if (hasCTime || hasMTime) {
        FILETIME created{}, modified{};
        if (hasCTime)
            created = ToFileTime(s.db.CTime.Vals[index]);
        if (hasMTime)
            modified = ToFileTime(s.db.MTime.Vals[index]);
        ::SetFileTime(out.handle, hasCTime ? &created : nullptr, nullptr,
                      hasMTime ? &modified : nullptr);
    }
    if (File_Close(&out) != 0) {
        PrintExtractError("can not close output file");
        return SZ_ERROR_FAIL;
    }

    if (SzBitWithVals_Check(&s.db.Attribs, index)) {
        // For example 0x81A48020 has its top bit set, so the mask leaves 0x0020, the archive
        // attribute.
        UInt32 attributes = s.db.Attribs.Vals[index];
        // High bits carry a Unix mode (archives made on Unix); only the Windows bits apply.
        if (attributes & 0xF0000000)
            attributes &= 0x7FFF;
        ::SetFileAttributesW(s.fullPath, attributes);
    }
    return SZ_OK;
}

// Refused or nameless entries are passed over without failing the run; the first other failure
// ends it, and files already written stay.
SRes ExtractEntries(ExtractState& s, const wchar_t* folder, size_t folderLength,
                    ExtractProgressCallback progress)
{
    UInt32 percentCounter = 0;
    // The counter advances in the loop header so that skipped entries count too: at the third of 4
    // entries it is 200, reported as 50 percent.
    for (UInt32 i = 0; i < s.db.NumFiles; ++i, percentCounter += 100) {
        const bool isDir = SzArEx_IsDir(&s.db, i);

        // An archive without a names record has no name for any entry.
        const size_t nameLength = s.db.FileNameOffsets ? SzArEx_GetFileNameUtf16(&s.db, i, nullptr) : 0;
        // The length includes the terminator, so an empty name has length 1 and is left to
        // NameLeadsOutside; 0 means there is no name at all.
        if (nameLength == 0)
            continue;
        // The name buffer only grows: lengths 10, 25 and 12 allocate twice. Capacity drops to 0
        // first, so it never describes freed memory.
        if (nameLength > s.nameCapacity) {
            kAlloc.Free(&kAlloc, s.name);
            s.nameCapacity = 0;
            s.name = static_cast<wchar_t*>(kAlloc.Alloc(&kAlloc, nameLength * sizeof(wchar_t)));
            if (!s.name)
                return SZ_ERROR_MEM;
            s.nameCapacity = nameLength;
        }
        SzArEx_GetFileNameUtf16(&s.db, i, reinterpret_cast<UInt16*>(s.name));
        s.name[nameLength - 1] = L'\0';

        if (NameLeadsOutside(s.name))
            continue;

        wchar_t* namePart = s.name;
        if (folder) {
            kAlloc.Free(&kAlloc, s.fullPath);
            s.fullPath = static_cast<wchar_t*>(
                kAlloc.Alloc(&kAlloc, (folderLength + s.nameCapacity) * sizeof(wchar_t)));
            if (!s.fullPath)
                return SZ_ERROR_MEM;
            // folderLength leaves out the terminator and nameLength includes it: "C:\out\" (7) and
            // "a/b.txt" (8) fill 15 characters, ended by the name's own terminator.
            std::wmemcpy(s.fullPath, folder, folderLength);
            std::wmemcpy(s.fullPath + folderLength, s.name, nameLength);
            namePart = s.fullPath + folderLength;
        } else {
            s.fullPath = s.name;
        }

        // Starts behind the output folder and cuts the path at each "/" in turn: "a/b/c.txt"
        // creates a, then a\b. Results are ignored because the folder often exists already; one
        // that is really missing shows up when the file cannot be opened.
        for (wchar_t* p = namePart; *p; ++p) {
            if (*p == L'/') {
                *p = L'\0';
                ::CreateDirectoryW(s.fullPath, nullptr);
                *p = L'\\';
            }
        }

        if (progress)
            progress(s.fullPath, percentCounter / s.db.NumFiles);

        if (isDir) {
            ::CreateDirectoryW(s.fullPath, nullptr);
            continue;
        }

        // The entry's place inside the decoded block, which may hold other entries as well.
        size_t offset = 0;
        size_t size = 0;
        const SRes res = SzArEx_Extract(&s.db, &s.look.vt, i, &s.blockIndex, &s.blockBuffer,
                                        &s.blockBufferSize, &offset, &size, &kAlloc, &kAlloc);
        if (res != SZ_OK)
            return res;
        const SRes written = WriteFileEntry(s, i, s.blockBuffer + offset, size);
        if (written != SZ_OK)
            return written;
    }
    return SZ_OK;
}

}  // namespace

void PrintExtractError(const char* text)
{
    std::fputs("\nERROR: ", stdout);
    std::fputs(text, stdout);
    std::fputs("\n", stdout);
}

int ExtractArchive(const char* archivePath, const wchar_t* outputFolder,
                   ExtractProgressCallback progress)
{
    if (!archivePath)
        return -1;

    wchar_t folder[kFolderBufferChars] = {};
    size_t folderLength = 0;
    if (outputFolder) {
        const size_t length = std::wcslen(outputFolder);
        // Without a backslash 258 characters just fit (258 + 1 + 1 = 260) and 259 are refused;
        // with one, 259 fit.
        const bool hasBackslash = length > 0 && outputFolder[length - 1] == L'\\';
        // Refuse a folder that would not fit with its backslash and terminator.
        if (length + (hasBackslash ? 0 : 1) + 1 > kFolderBufferChars)
            return -1;
        std::wmemcpy(folder, outputFolder, length);
        ::PathAddBackslashW(folder);
        if (!::PathFileExistsW(folder) && !::CreateDirectoryW(folder, nullptr)) {
            // A folder that appeared between the test and the creation is accepted. Only the last
            // level is created, so a missing parent gives -1.
            const DWORD error = ::GetLastError();
            if (error != 0 && error != ERROR_ALREADY_EXISTS)
                return -1;
        }
        folderLength = std::wcslen(folder);
    }

    std::fputs("\n7z Decoder " MY_VERSION_CPU " : " MY_DATE "\n\n", stdout);

    SRes res = SZ_OK;
    {
        // The inner block ends the state's life before the result is reported, so the archive is
        // closed when the final progress call runs.
        ExtractState s;
        if (InFile_Open(&s.archive.file, archivePath) != 0) {
            PrintExtractError("can not open input file");
            std::fflush(stdout);
            return 1;
        }

        FileInStream_CreateVTable(&s.archive);
        LookToRead2_CreateVTable(&s.look, False);
        s.look.buf = static_cast<Byte*>(kAlloc.Alloc(&kAlloc, kLookBufferSize));
        if (!s.look.buf) {
            // No return here: the open below is skipped and the shared error output reports the
            // failure.
            res = SZ_ERROR_MEM;
        } else {
            s.look.bufSize = kLookBufferSize;
            s.look.realStream = &s.archive.vt;
            LookToRead2_INIT(&s.look)
        }

        // Needed before the open, which already checks the CRC of the archive's headers.
        CrcGenerateTable();
        SzArEx_Init(&s.db);
        s.dbInitialised = true;
        if (s.look.buf)
            res = SzArEx_Open(&s.db, &s.look.vt, &kAlloc, &kAlloc);

        if (res == SZ_OK) {
            // Set before the first entry, so the destructor frees correctly wherever
            // ExtractEntries stops.
            s.ownsFullPath = outputFolder != nullptr;
            res = ExtractEntries(s, outputFolder ? folder : nullptr, folderLength, progress);
        }
    }

    if (res == SZ_OK) {
        std::fputs("\nEverything is Ok\n", stdout);
        std::fflush(stdout);
        if (progress)
            progress(nullptr, 100);
        return 0;
    }
    if (const char* text = ErrorText(res)) {
        PrintExtractError(text);
    } else {
        // A failed file entry has already printed its own line; its code SZ_ERROR_FAIL has no
        // text, so the number 11 follows as a second one.
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(res));
        PrintExtractError(number);
    }
    std::fflush(stdout);
    return 1;
}
