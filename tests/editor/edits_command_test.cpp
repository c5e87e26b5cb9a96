// `tavlo edits` run as a user runs it. sha256sum judges whether a project file changed, and
// python3-jsonschema judges the schema and the scripts.
#include "platform/paths.h"
#include "project/image/capture_writer.h"
#include "project/image/pixel_buffer.h"
#include "project/link_policy.h"
#include "tests/editor/script_cases.h"
#include "tests/project/project_fixture.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

using namespace tavlo;

namespace {

// Outcome of one shell run. `code` is the exit status, or -1 when the process did not exit
// normally, for example when a signal killed it. This keeps such a death apart from the codes 1
// and 2 that the tests expect.
struct Result {
    int code = -1;
    std::string out, err;
};

// Wraps `s` in single quotes for the POSIX shell, so spaces and metacharacters in paths pass
// through unchanged. Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's
// becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line with stdout and stderr caught in files of `home`.
Result shell(const test::TempHome& home, const std::string& line) {
    // Both captures go to fixed names in `home`, so each call overwrites the previous run's
    // output. Results are read only after std::system has returned.
    const std::string out = home.path("run.out"), err = home.path("run.err");
    const std::string command = line + " >" + quoted(out) + " 2>" + quoted(err);
    int status = std::system(command.c_str());
    // -1: the shell could not be started or waited for (a loaded machine), which says nothing of
    // the program under test; one more try.
    if (status == -1) status = std::system(command.c_str());
    Result r;
    // A missing capture file reads as an empty string rather than failing the call.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readWholeFile(out).value_or("");
    r.err = readWholeFile(err).value_or("");
    return r;
}

// `args` is pasted into the command line as it is, so callers quote every path themselves.
Result edits(const test::TempHome& home, const std::string& args) {
    return shell(home, quoted(TAVLO_BINARY) + " edits " + args);
}

// sha256sum prints the 64 hex digits of the digest, then two spaces and the file name, so the
// first 64 characters are the digest alone. A failed run yields an empty or short string, which
// then fails the comparisons that use it.
std::string sha256(const test::TempHome& home, const std::string& path) {
    const Result r = shell(home, "sha256sum " + quoted(path));
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out.substr(0, 64);
}

// A recording saved as a project: frames lasting `times` hundredths each, with real pictures
// (a grey screen, then a square of its own colour and place per frame) so snapshots can be made.
std::string savedProject(const test::TempHome& home, const std::string& name, const std::vector<int>& times) {
    using namespace project;
    // The 64x48 size reappears in the expected error texts as "(64x48)", so changing it changes
    // those messages.
    const int w = 64, h = 48;
    const std::string folder = home.path(name + ".capture");
    EXPECT_TRUE(makeFolders(folder));
    CaptureWriter writer({folder, false, 80, false, 0});
    EXPECT_TRUE(writer.createFiles());
    EXPECT_TRUE(writer.startCapture(w, h, false, false));
    Project p;
    p.frameWidth = w;
    p.frameHeight = h;
    p.defaults.setFrameSize(w, h);
    PixelBuffer last(w, h, 0);
    // Each pass writes one frame's three records and appends the matching project frame, so the
    // recording and the project list stay in step, one to one.
    for (std::size_t k = 0; k < times.size(); ++k) {
        const int i = int(k);
        // Frame 0 repaints the whole screen. Every later frame k changes a 12x10 rectangle (bounds
        // inclusive) whose corner moves with k. For k=3 that is left 21, top 15, right 32, bottom
        // 24. The largest right is 49+11=60 and the largest bottom is 35+9=44, so each rectangle
        // stays inside 64x48.
        const PixelRect r = k == 0
                                ? PixelRect{0, 0, w - 1, h - 1}
                                : PixelRect{(i * 7) % 50, (i * 5) % 36, (i * 7) % 50 + 11, (i * 5) % 36 + 9};
        // `now` starts as a copy of the last picture, so pixels outside `r` carry over. The Before
        // record then holds the old pixels of `r` and the After record holds the new ones.
        PixelBuffer now = last;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                now.row(y)[x] = k == 0 ? 0x808080u : 0x100000u * k + 0x3070u;
        // A 12x10 rectangle yields 120 values and the first frame yields 64*48 = 3072.
        auto cut = [&](const PixelBuffer& pic) { // column by column, as the records hold them
            std::vector<std::uint32_t> px;
            for (int x = r.left; x <= r.right; ++x)
                for (int y = r.top; y <= r.bottom; ++y) px.push_back(pic.row(y)[x]);
            return px;
        };
        // Each frame is written in the order FrameStart, Before, After, and the start record
        // carries the frame index as a 16-bit value. The && chain stops at the first failed write,
        // so the records after it are not attempted.
        WriterMessage start, before, after;
        start.type = MessageType::FrameStart;
        start.value = std::uint16_t(i);
        before.type = MessageType::Before;
        after.type = MessageType::After;
        before.rect = after.rect = r;
        before.pixels = cut(last);
        after.pixels = cut(now);
        EXPECT_TRUE(writer.writeDirect(start) && writer.writeDirect(before) && writer.writeDirect(after));
        // Display and recorded time are both `times[k]` hundredths. With kTimes the frames start
        // at 0, 1.2, 2.0, 3.0, 3.6 and 5.1 s, and the recording ends at 6.00 s.
        FrameNode& f = p.appendCapturedFrame(test::captureContext(w, h));
        f.frame.displayTime = f.frame.recordedTime = times[k];
        last = std::move(now);
    }
    // The data is flushed and the files are closed before saveRecording reads them through
    // dataPath and indexPath.
    EXPECT_TRUE(writer.flush());
    writer.closeFiles();
    test::RecordingPrompts ui;
    SaveRecordingOptions o;
    // The project is saved at the path given here, and that path is returned to the caller.
    o.commandLinePath = home.path(name + ".tavlo");
    EXPECT_TRUE(saveRecording(ui, p, {writer.dataPath(), writer.indexPath()}, o));
    return o.commandLinePath;
}

// The schema file in the source tree. The schema test requires `tavlo edits schema` to print
// exactly this file.
std::string schemaPath() {
    return std::string(TAVLO_SOURCE_DIR) + "/resources/tavlo-edits.schema.json";
}

// The outside judge's verdict on each script file ("valid"/"invalid"); empty when it failed.
std::vector<std::string> judge(const test::TempHome& home, const std::vector<std::string>& files) {
    // The validator script gets the schema first, then the scripts. Its output is read as one
    // verdict line per file, in argument order.
    std::string line = "python3 " +
                       quoted(std::string(TAVLO_SOURCE_DIR) + "/tests/editor/validate_scripts.py") + " " +
                       quoted(schemaPath());
    for (const std::string& f : files) line += " " + quoted(f);
    const Result r = shell(home, line);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> verdicts;
    // Splits stdout on newlines without keeping a trailing empty piece. "valid\nvalid\n" gives two
    // entries, because after the second line i equals the size and the loop ends. Output without a
    // final newline also ends, because j becomes the size and i goes one past it. Empty output
    // gives an empty vector.
    for (std::size_t i = 0, j; i < r.out.size(); i = j + 1) {
        j = r.out.find('\n', i);
        if (j == std::string::npos) j = r.out.size();
        verdicts.push_back(r.out.substr(i, j - i));
    }
    return verdicts;
}

// Frame times in hundredths, adding up to 600. That total is the "6.00 s" in the end-of-recording
// errors, and the six entries are the "last frame (6)".
const std::vector<int> kTimes = {120, 80, 100, 60, 150, 90};

} // namespace

// Two projects are saved from the same steps. "two" stays untouched until the last part, which
// applies the export to it.
TEST(EditsCommand, ExportThenApplyLeavesTheFileByteForByte) {
    test::TempHome home;
    const std::string path = savedProject(home, "one", kTimes);
    const std::string fresh = savedProject(home, "two", kTimes);
    const std::string freshSum = sha256(home, fresh);
    writeFileReplacing(home.path("edit.json"), R"({"tavloEdits": 1, "frames": [
        {"at": 1.5, "deleted": true},
        {"frame": 3, "displayTime": 2.75, "snapshot": true},
        {"at": 3.2, "duplicates": [{"displayTime": "stop"}, {"displayTime": 0.5}]},
        {"frame": 6, "displayTime": 3}]})");
    // The script uses both forms of naming a frame: "at" in seconds and "frame" as a 1-based
    // number. "at" 1.5 falls in frame 2 (1.2 to 2.0 s), and "at" 3.2 falls in frame 4 (3.0 to 3.6
    // s).
    Result r = edits(home, quoted(path) + " apply " + quoted(home.path("edit.json")));
    EXPECT_NE(r.code, 0); // the project comes first
    r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("edit.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["saved"], path);
    // The first two entries show that the summary does not follow the script's order: frame 3's
    // snapshot comes before frame 2's deletion.
    EXPECT_EQ(summary["changes"].size(), 8u) << r.out;
    EXPECT_EQ(summary["changes"][0], nlohmann::json::parse(R"({"frame": 3, "snapshot": true})"));
    EXPECT_EQ(summary["changes"][1], nlohmann::json::parse(R"({"frame": 2, "deleted": [false, true]})"));

    // Moments are exported as the start of the frame they landed in. So 1.5 is written back as
    // 1.2, frame 3 as 2, 3.2 as 3 and frame 6 as 5.1. Each duplicate is written with an explicit
    // "deleted": false.
    r = edits(home, "export " + quoted(path) + " -o " + quoted(home.path("export.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string exported = readWholeFile(home.path("export.json")).value_or("");
    EXPECT_NE(exported.find(R"({"at":1.2,"deleted":true})"), std::string::npos) << exported;
    EXPECT_NE(exported.find(R"({"at":2,"displayTime":2.75,"snapshot":true})"), std::string::npos) << exported;
    EXPECT_NE(exported.find(R"({"at":3,"duplicates":[{"displayTime":"stop","deleted":false},)"
                            R"({"displayTime":0.5,"deleted":false}]})"),
              std::string::npos)
        << exported;
    EXPECT_NE(exported.find(R"({"at":5.1,"displayTime":3})"), std::string::npos) << exported;
    // Without -o the export goes to stdout. Frame 6 is now number 8, because the two duplicates
    // added after frame 4 shift every later frame by two.
    r = edits(home, "export " + quoted(path) + " --by number");
    ASSERT_EQ(r.code, 0) << r.err;
    writeFileReplacing(home.path("numbers.json"), r.out);
    EXPECT_NE(r.out.find(R"({"frame":8,"displayTime":3})"), std::string::npos) << r.out;
    EXPECT_EQ(judge(home, {home.path("export.json"), home.path("numbers.json")}),
              (std::vector<std::string>{"valid", "valid"}));

    // Either export applied to its own project leaves the file as it was.
    const std::string before = sha256(home, path);
    // Each export must report no changes and leave the hash unchanged. The export describes the
    // project's own state, so applying it changes nothing.
    for (const char* script : {"export.json", "numbers.json"}) {
        r = edits(home, "apply " + quoted(path) + " " + quoted(home.path(script)));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(nlohmann::json::parse(r.out)["changes"].empty()) << r.out;
        EXPECT_EQ(sha256(home, path), before) << script;
    }

    // The export applied to another recording of the same steps makes the same edits.
    const std::string made = home.path("made.tavlo");
    // "-" reads the script from stdin, and -o writes the result elsewhere. The hash check then
    // shows `fresh` itself is untouched. The equal export shows that the moments resolved to the
    // same frames, since both recordings share kTimes.
    r = shell(home, "cat " + quoted(home.path("export.json")) + " | " + quoted(TAVLO_BINARY) +
                        " edits apply " + quoted(fresh) + " - -o " + quoted(made));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(sha256(home, fresh), freshSum);
    r = edits(home, "export " + quoted(made));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, exported);
}

// With --dry-run the summary still lists every change, "saved" is null and the project's hash must
// stay the same.
TEST(EditsCommand, DryRunPrintsTheChangesAndSavesNothing) {
    test::TempHome home;
    const std::string path = savedProject(home, "p", kTimes);
    const std::string sum = sha256(home, path);
    writeFileReplacing(home.path("s.json"),
                       R"({"tavloEdits": 1, "frames": [{"frame": 2, "displayTime": "stop"},
        {"frame": 4, "deleted": true}, {"frame": 4, "deleted": true, "duplicates": [{}]}],
        "removeDeletedFrames": true})");
    // frames[2] names frame 4 again. The warning says the later entry wins, so frame 4 gets a copy
    // from its empty duplicate. removeDeletedFrames then removes both frame 4 and that copy, as
    // the expected changes show.
    const Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("s.json")) + " --dry-run");
    ASSERT_EQ(r.code, 0) << r.err;
    // A warning goes to stderr but does not change the exit code, which stays 0.
    EXPECT_EQ(r.err, "tavlo edits apply: " + home.path("s.json") +
                         ": warning: frames[2]: names frame 4 as frames[1] did; frames[2] is used\n");
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["saved"].is_null());
    // Frame 2's old display time of 0.8 s is its 80 hundredths from kTimes.
    EXPECT_EQ(j["changes"], nlohmann::json::parse(R"([{"frame": 2, "displayTime": [0.8, "stop"]},
        {"frame": 4, "deleted": [false, true]}, {"frame": 4, "copy": 1, "added": true},
        {"frame": 4, "removed": true}, {"frame": 4, "copy": 1, "removed": true}])"));
    EXPECT_EQ(sha256(home, path), sum);
}

// Every refused script must exit with 1, write exactly one stderr line and nothing on stdout, and
// leave the project's hash unchanged.
TEST(EditsCommand, BadScriptsFailWithOneLineNamingTheKeyAndSaveNothing) {
    test::TempHome home;
    const std::string path = savedProject(home, "p", kTimes);
    const std::string sum = sha256(home, path);
    struct Case {
        std::string script;
        std::string line; // after "tavlo edits apply: FILE: "
    };
    // "byte 51" is a zero-based offset: the 0xFF byte follows the 51 bytes of the opening text up
    // to the note's opening quote.
    std::vector<Case> cases = {
        {R"({"tavloEdits": 1, "frames": [{"frame": 1}, {"frame": 2}, {"frame": 3}, {"frame": 1, "displayTime": -1}]})",
         "frames[3].displayTime: a time cannot be negative"},
        {R"({"tavloEdits": 1, "frames": [{"frame": 1, "deleted": true}, {"at": 6.01}]})",
         "frames[1].at: 6.01 s is past the end of the recording (6.00 s)"},
        {R"({"tavloEdits": 1, "frames": [{"frame": 7, "deleted": true}]})",
         "frames[0].frame: frame 7 is past the last frame (6)"},
        {R"({"tavloEdits": 1, "frames": [{"frame": 1, "snapshot": false}]})",
         "frames[0].snapshot: only true: a snapshot is made, never taken away"},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"note\": \"\xff\"}]}", "not UTF-8 (byte 51)"},
    };
    // A big script is refused before it is read.
    std::string big = R"({"tavloEdits": 1})";
    // (64 << 20) + 1 = 67,108,865 bytes, one byte over 64 MiB. The padding is spaces after a valid
    // document, so only the size can cause the refusal.
    big.resize((std::size_t(64) << 20) + 1, ' ');
    cases.push_back({big, "larger than 64 MiB"});
    for (const Case& c : cases) {
        writeFileReplacing(home.path("bad.json"), c.script);
        const Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("bad.json")));
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_EQ(r.err, "tavlo edits apply: " + home.path("bad.json") + ": " + c.line + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(sha256(home, path), sum) << c.line;
    }
    // A script cut short and fed on stdin is named "stdin" in the error, not a path. rfind(prefix,
    // 0) == 0 checks that stderr starts with the prefix, and the newline count checks that the
    // error is a single line.
    const Result r = shell(home, "printf '{\"tavloEdits\": 1, \"frames\": [' | " + quoted(TAVLO_BINARY) +
                                     " edits apply " + quoted(path) + " -");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("tavlo edits apply: stdin: not JSON: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(sha256(home, path), sum);
}

TEST(EditsCommand, CorruptedHeldAndUnsavableProjectsAreRefusedWhole) {
    test::TempHome home;
    const std::string path = savedProject(home, "p", kTimes);
    writeFileReplacing(home.path("s.json"),
                       R"({"tavloEdits": 1, "frames": [{"frame": 2, "deleted": true}]})");
    const std::string apply = "apply " + quoted(path) + " " + quoted(home.path("s.json"));
    const std::string sum = sha256(home, path);

    {
        // Another session holds the project.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // The exclusive lock is held while the command runs and is released by close() afterwards.
        // The command must refuse to open the project rather than wait.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const Result r = edits(home, apply);
        ::close(fd);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tavlo edits apply: cannot open " + path +
                             ": This project is currently open in another session of Tavlo. Do you want to "
                             "continue opening this file?\n");
        EXPECT_EQ(sha256(home, path), sum);
    }
    {
        // The file may not grow: the save in place cannot write its new section beside the old.
        const std::size_t size = readWholeFile(path).value_or("").size();
        // The file-size limit comes from the file's current size, so any growth fails. trap ''
        // XFSZ makes the oversized write fail with an error instead of a signal killing the
        // process, which would give code -1 instead of 1.
        const Result r = shell(home, "trap '' XFSZ; ulimit -f " + std::to_string(size / 1024) + "; " +
                                         quoted(TAVLO_BINARY) + " edits " + apply);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tavlo edits apply: cannot save " + path +
                             ": Cannot save to selected file.  Save operation aborted.\n");
        EXPECT_EQ(sha256(home, path), sum);
    }
    {
        // A project whose section is lost opens with default frames and is never saved over.
        std::string bytes = readWholeFile(path).value_or("");
        // entry(k) reads the k-th 8-byte word as little-endian, with byte 7 the most significant.
        // So bytes 01 00 00 00 00 00 00 00 read as 1.
        std::size_t i = 1;
        auto entry = [&](std::size_t k) {
            std::uint64_t v = 0;
            for (int x = 7; x >= 0; --x) v = (v << 8) | std::uint8_t(bytes[k * 8 + std::size_t(x)]);
            return v;
        };
        while (entry(i) != 0) ++i;
        // The scan starts at word 1 and stops at the first zero word. The file is cut at the
        // offset held in the word after it, and that word is overwritten with FF FF FF FF 00 00 00
        // 00. The damage goes into a separate copy, so `path` stays intact for the permission
        // case.
        bytes.resize(std::size_t(entry(i + 1)));
        for (int k = 0; k < 8; ++k) bytes[(i + 1) * 8 + std::size_t(k)] = k < 4 ? char(0xFF) : 0;
        const std::string damaged = home.path("damaged.tavlo");
        writeFileReplacing(damaged, bytes);
        const std::string damagedSum = sha256(home, damaged);
        const Result r = edits(home, "apply " + quoted(damaged) + " " + quoted(home.path("s.json")));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err,
                  "tavlo edits apply: cannot save " + damaged +
                      ": Cannot save to selected file (project is corrupted).  Save operation aborted.\n");
        EXPECT_EQ(sha256(home, damaged), damagedSum);
    }
    // Permission bits do not stop root, so this case runs only for other users. Mode 0444 makes
    // the file read-only for everyone.
    if (::geteuid() != 0) {
        // Without write permission the project is not even opened for the edit.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const Result r = edits(home, apply);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tavlo edits apply: cannot open " + path + ": the file cannot be opened\n");
        EXPECT_EQ(sha256(home, path), sum);
    }
}

TEST(EditsCommand, SchemaIsValidAndRefusesWhatTheReaderRefuses) {
    test::TempHome home;
    const Result r = edits(home, "schema");
    ASSERT_EQ(r.code, 0) << r.err;
    // value_or("-") keeps a missing schema file from matching empty output.
    EXPECT_EQ(r.out, readWholeFile(schemaPath()).value_or("-"));

    std::vector<std::string> files;
    std::vector<std::string> want;
    std::vector<std::string> texts;
    int k = 0;
    // Only bad scripts flagged as detectable by the schema are checked here, each expected to be
    // "invalid". `k` keeps counting in the next loop, so file names stay unique.
    for (const test::BadScript& b : test::badScripts()) {
        if (!b.schemaTells) continue;
        files.push_back(home.path("bad" + std::to_string(k++) + ".json"));
        writeFileReplacing(files.back(), b.text);
        want.push_back("invalid");
        texts.push_back(b.text);
    }
    for (const char* good : {
             R"({"tavloEdits": 1})",
             R"({"tavloEdits": 1, "frames": [], "removeDeletedFrames": true})",
             R"({"tavloEdits": 1, "frames": [{"at": 0.29, "displayTime": "stop", "snapshot": true},
                 {"frame": 2, "deleted": false, "duplicates": [{}, {"displayTime": 1.5, "deleted": true,
                  "withSound": true}]}]})",
         }) {
        files.push_back(home.path("good" + std::to_string(k++) + ".json"));
        writeFileReplacing(files.back(), good);
        want.push_back("valid");
        texts.push_back(good);
    }
    // `texts` runs parallel to `files`, so a wrong verdict prints the script that caused it.
    const std::vector<std::string> got = judge(home, files);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << texts[i];
}

TEST(EditsCommand, UsageAndHelp) {
    test::TempHome home;
    Result r = edits(home, "--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("tavlo edits apply PROJECT.tavlo FILE.json"), std::string::npos);
    // Usage errors exit with 2 and write a single line to stderr. A file that cannot be opened
    // exits with 1, as below.
    for (const char* bad : {"", "import x", "export", "apply only-one.tavlo", "export p.tavlo --by date"}) {
        r = edits(home, bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << bad << ": " << r.err;
    }
    r = edits(home, "export " + quoted(home.path("missing.tavlo")));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavlo edits export: cannot open " + home.path("missing.tavlo") +
                         ": the file cannot be opened\n");
}

TEST(EditsCommand, BubblesSurviveTheFileAndLandOnASecondRecording) {
    test::TempHome home;
    const std::string path = savedProject(home, "one", kTimes);
    const std::string fresh = savedProject(home, "two", kTimes);
    // "at" 1.2 is the exact start of frame 2. Frame 5's display time goes from 1.5 s (150
    // hundredths) to 4 s, and it gains one duplicate.
    writeFileReplacing(home.path("bubbles.json"),
                       std::string(R"({"tavloEdits": 1, "languages": )") + test::kBubbleLanguages +
                           R"(, "frames": [{"at": 1.2, "bubble": )" + test::kEveryBubbleKey + R"(},
        {"frame": 5, "displayTime": 4, "bubble": {"text": "两行\n文本", "style": 0, "tail": [5, 5],
         "colours": {"bubble": "#c2ffff"}}, "duplicates": [{}]}]})");
    Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("bubbles.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["changes"],
              nlohmann::json::parse(R"([{"languages": true}, {"frame": 2, "bubble": "added"},
                  {"frame": 5, "displayTime": [1.5, 4]}, {"frame": 5, "bubble": "added"},
                  {"frame": 5, "copy": 1, "added": true}])"));

    // Read back from the file, the export gives every key as the script did.
    r = edits(home, "export " + quoted(path) + " -o " + quoted(home.path("export.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    // The export does not echo every input form. Style 0 comes back as a style name, the colour
    // comes back in upper case, and no "lines" key is added.
    const std::string exported = readWholeFile(home.path("export.json")).value_or("");
    const auto j = nlohmann::json::parse(exported);
    EXPECT_EQ(j["languages"], nlohmann::json::parse(test::kBubbleLanguages));
    EXPECT_EQ(j["frames"][0]["bubble"], nlohmann::json::parse(test::kEveryBubbleKey)) << exported;
    const auto& second = j["frames"][1];
    EXPECT_EQ(second["duplicates"].size(), 1u) << exported;
    EXPECT_EQ(second["bubble"]["text"], "两行\n文本");
    EXPECT_EQ(second["bubble"]["style"], "圆形气泡");
    EXPECT_EQ(second["bubble"]["colours"]["bubble"], "#C2FFFF");
    EXPECT_FALSE(second["bubble"].contains("lines"));
    EXPECT_EQ(judge(home, {home.path("export.json")}), std::vector<std::string>{"valid"});

    // Applied to its own project, the file stays byte for byte the same.
    const std::string sum = sha256(home, path);
    r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("export.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out)["changes"].empty()) << r.out;
    EXPECT_EQ(sha256(home, path), sum);

    // Named by moments, the same bubbles land on another recording of the same steps.
    const std::string made = home.path("made.tavlo");
    // The bubbles are named by moments, so the same export resolves to the same frames on `fresh`,
    // and exporting the result gives identical text.
    r = edits(home, "apply " + quoted(fresh) + " " + quoted(home.path("export.json")) + " -o " + quoted(made));
    ASSERT_EQ(r.code, 0) << r.err;
    r = edits(home, "export " + quoted(made));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, exported);
}

TEST(EditsCommand, BadBubblesFailNamingTheKeyAndSaveNothing) {
    test::TempHome home;
    const std::string path = savedProject(home, "p", kTimes);
    const std::string sum = sha256(home, path);
    struct Case {
        std::string bubble;
        std::string line; // after "tavlo edits apply: FILE: "
    };
    const Case cases[] = {
        {R"({"colours": {"text": "#12345"}})", R"(frames[2].bubble.colours.text: "#12345" is not #RRGGBB)"},
        {R"({"style": "椭圆"})", R"(frames[2].bubble.style: "椭圆" is not a bubble style)"},
        {R"({"position": [10, 48]})", "frames[2].bubble.position: [10, 48] is outside the movie (64x48)"},
        {R"({"tail": [-5, 0]})", "frames[2].bubble.tail: [-5, 0] is outside the movie (64x48)"},
        {R"({"width": 1.5})", "frames[2].bubble.width: must be a fraction above 0 and at most 1"},
        {R"({"showUntil": 9})", "frames[2].bubble.showUntil: frame 9 is past the last frame (6)"},
        {R"({"showUntil": {"at": 7}})",
         "frames[2].bubble.showUntil: 7.00 s is past the end of the recording (6.00 s)"},
        {R"({"font": {"face": "Liberation Sans", "weight": "bold"}})",
         "frames[2].bubble.font.weight: must be a whole number from 0 to 1000"},
        {R"({"languages": {"Deutsch": {"text": "Hallo"}}})",
         "frames[2].bubble.languages.Deutsch: not a language of the project"},
        {R"({"animation": {"entrance": {"slideHorizontal": {"from": "top"}}}})",
         R"(frames[2].bubble.animation.entrance.slideHorizontal.from: must be "left" or "right")"},
        {R"({"text": "ok", "wrap": "yes"})", "frames[2].bubble.wrap: must be true or false"},
    };
    // The bad bubble is always the third entry, so each message starts with frames[2], and the two
    // valid entries before it must not be saved. The position check is zero-based: y 48 equals the
    // height, so it is outside, while the tail check refuses a negative x.
    for (const Case& c : cases) {
        writeFileReplacing(home.path("bad.json"),
                           R"({"tavloEdits": 1, "frames": [{"frame": 1, "bubble": {"text": "fine"}}, {"frame": 2},
                               {"frame": 3, "bubble": )" + c.bubble + "}]}");
        const Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("bad.json")));
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_EQ(r.err, "tavlo edits apply: " + home.path("bad.json") + ": " + c.line + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(sha256(home, path), sum) << c.line;
    }
}

TEST(EditsCommand, AnnotationsSurviveTheFileAndLandOnASecondRecording) {
    test::TempHome home;
    const std::string path = savedProject(home, "one", kTimes);
    const std::string fresh = savedProject(home, "two", kTimes);
    // "at" 1.2 lands on frame 2 and "at" 3.6 on frame 5, the frames named in the expected changes.
    const std::string first = std::string(R"({"at": 1.2, )") + test::kEveryAnnotationKey + "}";
    const std::string second = std::string(R"({"at": 3.6, "hotspot": )") + test::kEveryMovieHotspotKey + "}";
    writeFileReplacing(home.path("every.json"), std::string(R"({"tavloEdits": 1, "chapterStyle": )") +
                                                    test::kEveryChapterStyleKey + R"(, "exportSize": )" +
                                                    test::kExportSize + R"(, "frames": [)" + first + ", " +
                                                    second + "]}");
    Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("every.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["changes"],
              nlohmann::json::parse(R"([{"chapterStyle": true}, {"exportSize": [[64, 48], [640, 480]]},
                  {"frame": 2, "hotspot": "added"}, {"frame": 2, "actions": "added"}, {"frame": 2, "effect": "added"},
                  {"frame": 2, "zoom": "added"}, {"frame": 2, "chapter": "added"},
                  {"frame": 5, "hotspot": "added"}])"));

    // Read back from the file, the export gives every key as the script did, and the schema takes it.
    r = edits(home, "export " + quoted(path) + " -o " + quoted(home.path("export.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string exported = readWholeFile(home.path("export.json")).value_or("");
    const auto j = nlohmann::json::parse(exported);
    EXPECT_EQ(j["chapterStyle"], nlohmann::json::parse(test::kEveryChapterStyleKey)) << exported;
    EXPECT_EQ(j["exportSize"], nlohmann::json::parse(test::kExportSize));
    ASSERT_EQ(j["frames"].size(), 2u) << exported;
    EXPECT_EQ(j["frames"][0], nlohmann::json::parse(first)) << exported;
    EXPECT_EQ(j["frames"][1], nlohmann::json::parse(second)) << exported;
    // Both the hand-written script and its export must pass the schema.
    EXPECT_EQ(judge(home, {home.path("every.json"), home.path("export.json")}),
              (std::vector<std::string>{"valid", "valid"}));

    // Applied to its own project, the file stays byte for byte the same.
    const std::string sum = sha256(home, path);
    r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("export.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out)["changes"].empty()) << r.out;
    EXPECT_EQ(sha256(home, path), sum);

    // The same annotations land on another recording of the same steps.
    const std::string made = home.path("made.tavlo");
    r = edits(home, "apply " + quoted(fresh) + " " + quoted(home.path("export.json")) + " -o " + quoted(made));
    ASSERT_EQ(r.code, 0) << r.err;
    r = edits(home, "export " + quoted(made));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, exported);
}

// A 24-bit BMP of w x h grey pixels, written by hand: a picture any reader takes.
void writeBmp(const std::string& path, int w, int h) {
    // Each BMP row is padded to a multiple of 4 bytes: w=40 gives 120 bytes, and w=5 gives 15,
    // rounded up to 16.
    const int row = (w * 3 + 3) / 4 * 4;
    // The whole buffer starts as 0x80 bytes, which gives the grey pixels. The 54 header bytes are
    // then overwritten below.
    std::string b(54 + std::size_t(row) * h, '\x80');
    // Writes `v` little-endian in `bytes` bytes, the byte order BMP headers use.
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char(v >> (8 * i) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // Header fields in order: file size, reserved, pixel offset 54, info header size 40, width,
    // height, 1 plane and 24 bits per pixel. A positive height means rows are stored bottom-up.
    // Bytes 30 to 53 (compression, image size, resolution and palette counts) are zeroed.
    put(2, std::uint32_t(b.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(w), 4);
    put(22, std::uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (std::size_t at = 30; at < 54; ++at) b[at] = 0;
    writeFileReplacing(path, b);
}

// The command reads an image hotspot's picture for its own size, so "50%" shows half of it; a
// picture it cannot read is named in a warning and the rest applies.
TEST(EditsCommand, ImageHotspotsTakeThePicturesOwnSize) {
    // The second hotspot's picture cannot be read. This gives only a warning, and the command
    // still exits with 0.
    test::TempHome home;
    const std::string path = savedProject(home, "p", kTimes);
    writeBmp(home.path("pointer.bmp"), 40, 20);
    writeFileReplacing(home.path("image.json"),
                       R"({"tavloEdits": 1, "frames": [{"frame": 2, "hotspot": {"kind": "图像", "rect": [4, 4, 60, 40],
                           "image": {"path": ")" + home.path("pointer.bmp") + R"(", "size": "50%"}}},
                           {"frame": 3, "hotspot": {"kind": "图像", "image": {"path": "/nowhere/gone.png"}}}]})");
    Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("image.json")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("warning: frames[1].hotspot.image.path: the picture \"/nowhere/gone.png\" cannot be read"),
              std::string::npos)
        << r.err;
    r = edits(home, "export " + quoted(path));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto hotspot = nlohmann::json::parse(r.out)["frames"][0]["hotspot"];
    // At 50% the 40x20 picture becomes 20x10. The rectangle keeps its left and top of 4 and gets
    // right 4+20=24 and bottom 4+10=14, replacing the script's 60 and 40.
    EXPECT_EQ(hotspot["rect"], nlohmann::json::parse("[4, 4, 24, 14]")) << r.out;
    EXPECT_EQ(hotspot["image"]["size"], "50%");
}

TEST(EditsCommand, BadAnnotationsFailNamingTheKeyAndSaveNothing) {
    test::TempHome home;
    const std::string path = savedProject(home, "p", kTimes);
    const std::string sum = sha256(home, path);
    struct Case {
        std::string script;
        std::string line; // after "tavlo edits apply: FILE: "
    };
    // Every case puts its bad key on the second entry, after a valid chapter on frame 1, so
    // messages start with frames[1].
    const auto entry = [](const std::string& e) {
        return R"({"tavloEdits": 1, "frames": [{"frame": 1, "chapter": {"title": "ok"}}, {"frame": 2, )" + e + "}]}";
    };
    // Rectangles are sized by right minus left, so [0, 0, 8, 8] is 8x8 and too small. A zoom
    // rectangle may reach 64 across but not 49 down in a 64x48 movie. The expected text for the
    // refused link comes from refusedLinkText, so it follows that function's wording. A path of
    // 32768 bytes is one byte over the limit.
    const Case cases[] = {
        {entry(R"("hotspot": {"kind": "star"})"), R"(frames[1].hotspot.kind: "star" is not a hotspot kind)"},
        {entry(R"("effect": {"kind": "wipe"})"), R"(frames[1].effect.kind: "wipe" is not a frame effect)"},
        {entry(R"("hotspot": {"link": {"url": "https://example.org", "target": "_new"}})"),
         R"(frames[1].hotspot.link.target: "_new" is not a link target)"},
        {entry(R"("hotspot": {"rect": [30, 0, 10, 20]})"),
         "frames[1].hotspot.rect: [30, 0, 10, 20] is inverted: right and bottom come after left and top"},
        {entry(R"("zoom": {"rect": [0, 0, 64, 49]})"), "frames[1].zoom.rect: [0, 0, 64, 49] is outside the movie (64x48)"},
        {entry(R"("hotspot": {"rect": [0, 0, 8, 8]})"), "frames[1].hotspot.rect: [0, 0, 8, 8] is smaller than 9 x 9 pixels"},
        {entry(R"("hotspot": {"thickness": 101})"), "frames[1].hotspot.thickness: must be a whole number from 1 to 100"},
        {entry(R"x("actions": {"link": {"url": "javascript:alert(1)"}})x"),
         "frames[1].actions.link.url: " + project::refusedLinkText("javascript:alert(1)")},
        {entry(R"("actions": {"goTo": 9})"), "frames[1].actions.goTo: frame 9 is past the last frame (6)"},
        {entry(R"("hotspot": {"kind": 11, "image": {"path": ")" + std::string(32768, 'p') + R"("}})"),
         "frames[1].hotspot.image.path: longer than 32767 bytes"},
        {R"({"tavloEdits": 1, "exportSize": [800, 9000]})", "exportSize[1]: must be a whole number from 1 to 8000"},
    };
    // The same rules as for the other refusals apply: exit code 1, one stderr line, no stdout and
    // an unchanged hash.
    for (const Case& c : cases) {
        writeFileReplacing(home.path("bad.json"), c.script);
        const Result r = edits(home, "apply " + quoted(path) + " " + quoted(home.path("bad.json")));
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_EQ(r.err, "tavlo edits apply: " + home.path("bad.json") + ": " + c.line + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(sha256(home, path), sum) << c.line;
    }
}
