// Builds the progress page's texts from one report. The tip literals are code page 936
// bytes, written as escapes so the narrow text does not depend on the source charset.
#include "update/progress_text.h"

#include <ctime>

namespace {

// "总大小:"
const char kTotalSize[] = "\xD7\xDC\xB4\xF3\xD0\xA1:";
// "MB,已下载:"
const char kMbDownloaded[] = "MB,\xD2\xD1\xCF\xC2\xD4\xD8:";
// "KB,网速:" and "MB,网速:"
const char kKbSpeed[] = "KB,\xCD\xF8\xCB\xD9:";
const char kMbSpeed[] = "MB,\xCD\xF8\xCB\xD9:";
// "MB/s,剩余:", "KB/s,剩余:", "B/s,剩余:"
const char kMbPerSecond[] = "MB/s,\xCA\xA3\xD3\xE0:";
const char kKbPerSecond[] = "KB/s,\xCA\xA3\xD3\xE0:";
const char kBPerSecond[] = "B/s,\xCA\xA3\xD3\xE0:";
// "秒" and "-秒"
const char kSeconds[] = "\xC3\xEB";
const char kNoSeconds[] = "-\xC3\xEB";

}  // namespace

ProgressTexts BuildProgressTexts(int32_t nTotal, int32_t nDone, int32_t nStartTime, int32_t nNow)
{
    ProgressTexts texts;
    // 64-bit so that a tiny total or a clock jump cannot overflow.
    if (nTotal > 0)
        texts.nPercent = static_cast<long long>(nDone) * 100 / nTotal;
    const long long remaining = static_cast<long long>(nTotal) - nDone;
    const long long seconds = static_cast<long long>(nNow) - nStartTime;
    const long long speed = seconds == 0 ? 0 : nDone / seconds;

    texts.strPercentA = std::to_string(texts.nPercent) + "%";

    std::string& tip = texts.strTipA;
    tip = kTotalSize + std::to_string(nTotal / 1000000) + kMbDownloaded;
    if (nDone < 1001000)
        tip += std::to_string(nDone / 1000) + kKbSpeed;
    else
        tip += std::to_string(nDone / 1000000) + kMbSpeed;
    if (speed > 1000000)
        tip += std::to_string(speed / 1000000) + kMbPerSecond;
    else if (speed > 1000)
        tip += std::to_string(speed / 1000) + kKbPerSecond;
    else
        tip += std::to_string(speed) + kBPerSecond;
    if (speed > 0)
        tip += std::to_string(remaining / speed) + kSeconds;
    else
        tip += kNoSeconds;
    return texts;
}

int32_t CurrentTimeSeconds32()
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(std::time(nullptr))));
}
