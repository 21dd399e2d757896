// The progress page's percentage and tip for one report, including the unit steps.
#include "common/text_convert.h"
#include "update/progress_text.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct TipCase {
    int32_t total;
    int32_t done;
    int32_t seconds;  // now - start time
    long long percent;
    const wchar_t* pos;
    const wchar_t* tip;
};

const TipCase kCases[] = {
    // The worked examples.
    {52428800, 1000999, 10, 1, L"1%", L"总大小:52MB,已下载:1000KB,网速:100KB/s,剩余:513秒"},
    {52428800, 1001000, 10, 1, L"1%", L"总大小:52MB,已下载:1MB,网速:100KB/s,剩余:513秒"},
    {3000000, 1024, 0, 0, L"0%", L"总大小:3MB,已下载:1KB,网速:0B/s,剩余:-秒"},
    {8000000, 2000000, 2, 25, L"25%", L"总大小:8MB,已下载:2MB,网速:1000KB/s,剩余:6秒"},
    {4000000, 2002000, 2, 50, L"50%", L"总大小:4MB,已下载:2MB,网速:1MB/s,剩余:1秒"},
    {20971520, 12582912, 4, 60, L"60%", L"总大小:20MB,已下载:12MB,网速:3MB/s,剩余:2秒"},
    {500000, 499, 1, 0, L"0%", L"总大小:0MB,已下载:0KB,网速:499B/s,剩余:1001秒"},
    {1500000, 1600000, 2, 106, L"106%", L"总大小:1MB,已下载:1MB,网速:800KB/s,剩余:0秒"},
    {100000, 1000000, 10, 1000, L"1000%", L"总大小:0MB,已下载:1000KB,网速:100KB/s,剩余:-9秒"},
    {0, 5000, -1, 0, L"0%", L"总大小:0MB,已下载:5KB,网速:-5000B/s,剩余:-秒"},
    // Speed steps: 1000 B/s stays bytes, 1001 is KB; 1000000 stays KB, 1000001 is MB.
    {10000000, 1000, 1, 0, L"0%", L"总大小:10MB,已下载:1KB,网速:1000B/s,剩余:9999秒"},
    {10000000, 1001, 1, 0, L"0%", L"总大小:10MB,已下载:1KB,网速:1KB/s,剩余:9989秒"},
    {10000000, 1000000, 1, 10, L"10%", L"总大小:10MB,已下载:1000KB,网速:1000KB/s,剩余:9秒"},
    {10000000, 1000001, 1, 10, L"10%", L"总大小:10MB,已下载:1000KB,网速:1MB/s,剩余:8秒"},
    // Negative total and a clock far behind: no overflow, no division by zero.
    {-5, 10, 3, 0, L"0%", L"总大小:0MB,已下载:0KB,网速:3B/s,剩余:-5秒"},
    {1, 2147483647, 1, 214748364700LL, L"214748364700%",
     L"总大小:0MB,已下载:2147MB,网速:2147MB/s,剩余:0秒"},
};

}  // namespace

TEST(ProgressTexts, TableOfReports)
{
    ASSERT_EQ(::GetACP(), 936u) << "tests run with the zh_CN locale";
    const int32_t start = 1700000000;
    for (const TipCase& c : kCases) {
        ProgressTexts texts = BuildProgressTexts(c.total, c.done, start, start + c.seconds);
        EXPECT_EQ(texts.nPercent, c.percent) << c.tip;
        EXPECT_EQ(AnsiToWide(texts.strPercentA), c.pos) << c.tip;
        EXPECT_EQ(AnsiToWide(texts.strTipA), c.tip);
    }
}
