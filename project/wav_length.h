#pragma once
// The length of a WAV sound file, read from its RIFF header: what frames of old projects need to
// know of their sound files when they are opened.
#include <optional>
#include <string>

namespace tavlo::project {

// Length in 1/100 s, a started hundredth counting as a whole one. Nothing when the file cannot be
// read or is not a RIFF/WAVE file with a format and a data chunk. A data chunk that claims more
// bytes than the file holds counts only the bytes there.
std::optional<int> wavLength(const std::string& path);

// For LoadOptions::soundLengthOf: the length, or 0 for a file that is gone or not a WAV file.
int wavSoundLength(const std::string& path);

} // namespace tavlo::project
