/*
 * Builds the frame label and the window titles from numbers, formatting through a bounded buffer.
 * frameLabel splits the start time into units and picks the longest form whose leading unit is
 * non-zero. studioTitle takes that label as it is.
 */
#include "editor/frame_label.h"

#include <algorithm>
#include <cstdio>

namespace tavlo::editor {

namespace {

// Formats into 512 bytes: a longer result is cut to 511 bytes, and an encoding error gives an
// empty string.
template <typename... Args> std::string format(const char* pattern, Args... args) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return n < 0 ? std::string() : std::string(buffer, std::size_t(std::min(n, int(sizeof buffer) - 1)));
}

} // namespace

std::string frameLabel(int number, int startHundredths) {
    // A negative start counts as 0.
    const int s = startHundredths < 0 ? 0 : startHundredths;
    // Example: 372550 gives 372550 / 360000 = 1 hour, 372550 / 6000 % 60 = 2 minutes, 372550 / 100
    // % 60 = 5 seconds and 50 hundredths.
    const int hours = s / 360000, minutes = s / 6000 % 60, seconds = s / 100 % 60, hundredths = s % 100;
    // Once hours show, minutes always appear, even at 0.
    if (hours > 0)
        return format("帧 # %d   %d 时  :  %d 分  :  %d.%2.2d 秒", number, hours, minutes, seconds,
                      hundredths);
    if (minutes > 0) return format("帧 # %d   %d 分  :  %d.%2.2d 秒", number, minutes, seconds, hundredths);
    return format("帧 # %d   %d.%2.2d 秒", number, seconds, hundredths);
}

std::string sizeText(long long bytes) {
    // Rounds to the nearest kilobyte: 1535 bytes gives 2047 / 1024 = 1 KB and 1536 gives 2 KB; a
    // negative length counts as 0.
    const long long kb = (bytes < 0 ? 0 : bytes + 512) / 1024;
    if (kb >= 10000000) return format("%lld GB", kb / 1000000);
    // Example: 20000 KB shows as 20 MB, while 9999 KB stays in KB.
    if (kb > 9999) return format("%lld MB", kb / 1000);
    return format("%lld KB", kb);
}

std::string windowTitle(const std::string& projectName, std::optional<long long> exportedBytes,
                        const std::string& language) {
    // A chosen language replaces the size form, so the size is not shown while one is set.
    if (!language.empty()) return "[" + language + "] " + projectName + " - Tavlo";
    if (exportedBytes) return projectName + " - Tavlo - 大小 = " + sizeText(*exportedBytes);
    return projectName + " - Tavlo";
}

std::string canvasTitle(const std::string& projectName, int number) {
    return projectName + format(" Tavlo 帧 # %d", number);
}

std::string studioTitle(const std::string& projectName, const std::string& frameLabelText) {
    return projectName + " Tavlo " + frameLabelText;
}

} // namespace tavlo::editor
