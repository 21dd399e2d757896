// The texts of the progress page for one file-download report: percentage, the
// "%d%%" label and the tip with total, downloaded, speed and time left.
#pragma once

#include <cstdint>
#include <string>

struct ProgressTexts {
    // Truncated toward zero; may exceed 100 when more bytes came than were announced.
    long long nPercent = 0;
    std::string strPercentA;  // "%d%%", system code page
    std::string strTipA;      // code page 936 literals, decimal units
};

// nNow is the current calendar time in seconds (lower 32 bits), passed in so the
// texts depend on the report alone.
ProgressTexts BuildProgressTexts(int32_t nTotal, int32_t nDone, int32_t nStartTime, int32_t nNow);

// Lower 32 bits of the current calendar time in whole seconds.
int32_t CurrentTimeSeconds32();
