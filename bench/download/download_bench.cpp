// Downloads one address in file mode, with a progress report per 1024-byte chunk as the
// update run makes them, and prints the result, the bytes and the number of reports.
#include "update/http_download.h"

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_bench URL LOCAL\n");
        return 2;
    }
    CUpdateEngine* engine = CUpdateEngine::Instance();
    long reports = 0;
    int lastDone = 0;
    engine->SetCallbacks(
        [&](int, int, int, int done, int, const std::string&) {
            ++reports;
            lastDone = done;
        },
        [] {});
    int result = engine->HttpDownload(2, argv[1], argv[2], L"bench.bin");
    std::printf("result %d bytes %d reports %ld\n", result, lastDone, reports);
    return result == 0 ? 0 : 1;
}
