// Console driver for the MD5 benchmark: prints FileMd5 of the file named on the command line.
#include "update/md5.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: md5_bench PATH\n", stderr);
        return 2;
    }
    const std::string digest = FileMd5(argv[1]);
    std::printf("%s\n", digest.c_str());
    return digest.empty() ? 1 : 0;
}
