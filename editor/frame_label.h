#pragma once
// The frame label under the scroll bar and the window titles that carry the project name, the
// frame or the exported file's size.
#include <optional>
#include <string>

namespace tavlo::editor {

// "帧 # n" with the frame's start in the movie (1/100 s), in seconds, minutes or hours.
std::string frameLabel(int number, int startHundredths);

// An exported file's byte length as the title shows it: whole kilobytes ((bytes + 512) / 1024)
// as "n KB" up to 9999, then "n MB" (kilobytes / 1000), from 10000000 kilobytes "n GB"
// (kilobytes / 1000000).
std::string sizeText(long long bytes);

// The edit and recorder windows: "name - Tavlo", with the exported size once it is known; while a
// bubble-text language other than the default is chosen, "[language] name - Tavlo".
std::string windowTitle(const std::string& projectName, std::optional<long long> exportedBytes,
                        const std::string& language = "");

// The frame canvas: "name Tavlo 帧 # n".
std::string canvasTitle(const std::string& projectName, int number);

// The studio: "name Tavlo " and the frame label.
std::string studioTitle(const std::string& projectName, const std::string& frameLabelText);

} // namespace tavlo::editor
