// Console driver for the extraction benchmark: ExtractArchive(ARCHIVE, FOLDER, no progress).
#include "update/extract_archive.h"

#include "common/text_convert.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: extract_bench ARCHIVE FOLDER\n", stderr);
        return 2;
    }
    return ExtractArchive(WideToAnsi(argv[1]).c_str(), argv[2], nullptr) == 0 ? 0 : 1;
}
