/*
 * Tests wavLength and wavSoundLength on WAVE files built byte by byte. Little-endian helpers
 * assemble chunks, a format chunk and the RIFF wrapper, and each case is written to one file in a
 * temporary home and then measured. wavLength gives the length in hundredths of a second, or
 * nothing for bytes it cannot measure, and wavSoundLength gives the same number with 0 in place of
 * nothing.
 */
#include "project/wav_length.h"

#include "core/file_util.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavlo;
using namespace tavlo::project;
using tavlo::test::TempHome;

namespace {

std::string u32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}
std::string u16(std::uint16_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
// claimed lets a case write a length that differs from the body, as in cut or unfinished files.
// The pad byte is appended but not counted in that length.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t claimed) {
    std::string c = id + u32(claimed) + body;
    if (body.size() % 2) c += '\0'; // chunks are padded to an even length
    return c;
}
std::string chunk(const std::string& id, const std::string& body) {
    return chunk(id, body, std::uint32_t(body.size()));
}
std::string fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint32_t byteRate,
                std::uint16_t blockAlign, std::uint16_t bits) {
    return chunk("fmt ", u16(tag) + u16(channels) + u32(rate) + u32(byteRate) + u16(blockAlign) + u16(bits));
}
// The block align is the bytes per frame. Two 16-bit channels give 4, so 44100 Hz stereo has a
// byte rate of 176400.
std::string pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const std::uint16_t align = std::uint16_t(channels * bits / 8);
    return fmt(1, channels, rate, rate * align, align, bits);
}
// The RIFF length counts the "WAVE" tag and the chunks, but not the 8 bytes of the RIFF header
// itself.
std::string riff(const std::string& chunks) {
    return "RIFF" + u32(std::uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

// 66150 frames at 44100 Hz are 1.5 s, which is 150 hundredths. One frame more starts hundredth
// 151, so part of a hundredth counts whole, while 3 bytes short of a 4-byte frame add nothing. For
// compressed data, 44101 samples from the fact chunk at 22050 Hz give 201. Without a fact chunk,
// 48001 bytes at 16000 bytes a second give 301.
TEST(WavLength, HundredthsFromTheHeaderAStartedOneCountingWhole) {
    const std::string stereo16 = pcm(2, 44100, 16);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<int> expected;
    } cases[] = {
        {"1.5 s of 16-bit stereo", riff(stereo16 + chunk("data", std::string(66150 * 4, '\0'))), 150},
        {"one frame more starts the next hundredth",
         riff(stereo16 + chunk("data", std::string(66151 * 4, '\0'))), 151},
        {"a torn last frame does not count", riff(stereo16 + chunk("data", std::string(66150 * 4 + 3, '\0'))),
         150},
        {"one sample at 8 kHz", riff(pcm(1, 8000, 8) + chunk("data", std::string(1, '\x80'))), 1},
        {"no samples", riff(pcm(1, 8000, 8) + chunk("data", "")), 0},
        {"odd chunks before the format are stepped over with their pad byte",
         riff(chunk("LIST", "abc") + chunk("junk", std::string(9, 'j')) + pcm(1, 100, 8) +
              chunk("data", std::string(250, '\0'))),
         250},
        {"the format after the data", riff(chunk("data", std::string(200, '\0')) + pcm(1, 100, 8)), 200},
        {"a data chunk claiming more than is there counts what is there",
         riff(pcm(1, 100, 8) + chunk("data", std::string(30, '\0'), 100000)), 30},
        {"a recording whose header was never finished",
         riff(pcm(1, 100, 8) + chunk("data", std::string(70, '\0'), 0xFFFFFFFFu)), 70},
        {"compressed data with its sample count",
         riff(fmt(2, 1, 22050, 11155, 512, 4) + chunk("fact", u32(22050 * 2 + 1)) +
              chunk("data", std::string(23000, '\0'))),
         201},
        {"compressed data without a sample count goes by the byte rate",
         riff(fmt(0x55, 2, 44100, 16000, 1, 0) + chunk("data", std::string(16000 * 3 + 1, '\0'))), 301},
        // Not sound this reader can measure.
        {"empty", "", std::nullopt},
        {"a cut header", riff(pcm(1, 8000, 8)).substr(0, 10), std::nullopt},
        {"not RIFF", "RIFX" + riff(pcm(1, 8000, 8) + chunk("data", "ab")).substr(4), std::nullopt},
        {"RIFF but not WAVE", "RIFF" + u32(20) + "AVI " + pcm(1, 8000, 8) + chunk("data", "ab"),
         std::nullopt},
        {"no data chunk", riff(pcm(1, 8000, 8)), std::nullopt},
        {"no format chunk", riff(chunk("data", "abcd")), std::nullopt},
        {"a format chunk too short", riff(chunk("fmt ", std::string(10, '\1')) + chunk("data", "ab")),
         std::nullopt},
        {"a rate of 0", riff(fmt(1, 1, 0, 0, 1, 8) + chunk("data", "ab")), std::nullopt},
        {"a format chunk cut by the end of the file", riff(pcm(1, 8000, 8)).substr(0, 30), std::nullopt},
        {"a chunk length running past the end", riff(chunk("LIST", "x", 0xFFFFFFF0u) + pcm(1, 8000, 8)),
         std::nullopt},
    };
    TempHome home;
    const std::string path = home.path("sound.wav");
    // One file is rewritten for each case, and SCOPED_TRACE names the case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileReplacing(path, c.bytes));
        EXPECT_EQ(wavLength(path), c.expected);
        EXPECT_EQ(wavSoundLength(path), c.expected.value_or(0));
    }
}

// Neither a missing path nor a directory whose name looks like a sound file has a length.
TEST(WavLength, FilesThatAreGoneOrNotFilesHaveNoLength) {
    TempHome home;
    EXPECT_EQ(wavLength(home.path("gone.wav")), std::nullopt);
    EXPECT_EQ(wavSoundLength(home.path("gone.wav")), 0);
    ASSERT_EQ(::mkdir(home.path("folder.wav").c_str(), 0700), 0);
    EXPECT_EQ(wavLength(home.path("folder.wav")), std::nullopt);
}
