/*
 * Runs outside tools through runCommand, which captures a shell line's stdout and exit status:
 * ffmpeg decodes pictures to rgb24, node drives the player from a JSON job, and python runs the
 * yaswfp check. ruffleShot chains playJob with rgbPixels on the screenshot it requested.
 * walkScript encodes actions with the real writer and steps through the bytes, so branch offsets
 * are checked against the encoding itself.
 */
#include "tests/swf/swf_test_util.h"

#include "swf/stream.h"
#include "swf/write.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace tavlo::test {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string sourcePath(const std::string& relative) {
    return std::string(TAVLO_SOURCE_DIR) + "/" + relative;
}

// Returns -1 when popen fails or the child did not exit normally, for example when it is killed by
// a signal; otherwise it returns the child's exit code.
int runCommand(const std::string& command, std::string* output) {
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    int status = pclose(p);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> rgbPixels(const std::string& picture) {
    // The decoded bytes go beside the picture as picture + ".rgb"; -y overwrites an earlier one.
    const std::string raw = picture + ".rgb";
    EXPECT_EQ(
        runCommand("ffmpeg -loglevel error -y -i '" + picture + "' -f rawvideo -pix_fmt rgb24 '" + raw + "'"),
        0)
        << picture;
    return fileBytes(raw);
}

nlohmann::json playJob(const nlohmann::json& job, const std::string& jobPath) {
    std::ofstream(jobPath) << job.dump();
    std::string out;
    EXPECT_EQ(runCommand("node '" + sourcePath("tests/e2e/play.mjs") + "' '" + jobPath + "'", &out), 0)
        << out;
    // Parsing without exceptions turns non-JSON output into a discarded value, and an empty object
    // is returned so callers can still index it.
    nlohmann::json result = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(result.is_discarded()) << out;
    if (result.is_discarded()) return nlohmann::json::object();
    // On missing "errors", operator[] inserts null, and null.empty() is true, so a result with no
    // errors key passes.
    EXPECT_TRUE(result["errors"].empty()) << result["errors"].dump();
    return result;
}

std::vector<uint8_t> ruffleShot(const std::string& swf, int width, int height, int waitMs,
                                const std::string& png) {
    using nlohmann::json;
    // A single wait step, then a screenshot step; the job file is written as png + ".json".
    const json job = {{"swf", swf},
                      {"width", width},
                      {"height", height},
                      {"steps", json::array({{{"wait", waitMs}}, {{"screenshot", png}}})}};
    playJob(job, png + ".json");
    std::vector<uint8_t> rgb = rgbPixels(png);
    // rgb24 is 3 bytes per pixel, so a 550×400 stage must give 660000 bytes.
    EXPECT_EQ(rgb.size(), std::size_t(width) * height * 3) << png;
    return rgb;
}

std::string yaswfpProblems(const std::string& path) {
    std::string out;
    // stderr is merged into the captured output so the report carries the checker's messages.
    int rc = runCommand("/usr/bin/python3 '" + sourcePath("tests/e2e/check_swf.py") + "' '" + path + "' 2>&1",
                        &out);
    // A non-zero exit with no output still gets a message, so a failure is never reported as "".
    return rc == 0 ? "" : (out.empty() ? "yaswfp check could not run" : out);
}

swf::SwfFile parsedFile(const std::string& path) {
    swf::ReadResult r = swf::readSwf(fileBytes(path));
    EXPECT_TRUE(r.ok()) << path << ": " << r.error;
    return r.file;
}

WalkedScript walkScript(const std::vector<swf::Action>& actions) {
    swf::SwfStream s;
    for (const swf::Action& a : actions) swf::writeAction(s, a);
    const std::vector<std::uint8_t>& b = s.bytes();
    WalkedScript w;
    std::size_t at = 0;
    while (at < b.size()) {
        w.starts.push_back(long(at));
        const std::uint8_t code = b[at];
        std::size_t length = 1;
        // Codes from 0x80 carry a little-endian 16-bit length after the code byte, giving 3 +
        // length bytes in all; lower codes are one byte.
        if (code >= 0x80) length = 3 + std::size_t(b[at + 1] | b[at + 2] << 8);
        if (code == 0x99 || code == 0x9D) // Jump, If
            w.targets.push_back(long(at + length) + std::int16_t(b[at + 3] | b[at + 4] << 8));
        at += length;
    }
    w.starts.push_back(long(b.size())); // the end of the script is a place to branch to
    return w;
}

bool WalkedScript::branchesOnBoundaries() const {
    for (long t : targets)
        if (std::find(starts.begin(), starts.end(), t) == starts.end()) return false;
    return true;
}

} // namespace tavlo::test
