// Unpacks every entry of a 7z archive into a folder, with the archive's times and
// attributes, over the LZMA SDK's 7z decoder.
#pragma once

#include <cstdint>

// Called before each entry is created with its full path and the percentage of entries
// handled before it; after a successful run once more with a null path and 100.
typedef void (*ExtractProgressCallback)(const wchar_t* path, uint32_t percent);

// archivePath: system code page, not null. outputFolder: may be null (current folder).
// Returns 0 when every entry was extracted, 1 on a failure once the work had started,
// -1 for a bad argument (null archive path, an output folder that cannot be made or that
// does not fit into MAX_PATH characters with its backslash and terminator).
int ExtractArchive(const char* archivePath, const wchar_t* outputFolder,
                   ExtractProgressCallback progress);

// Writes "\nERROR: ", text and "\n" to standard output.
void PrintExtractError(const char* text);
