/*
 * Exercises loading project files that are cut short, have bits flipped, carry hand-set lengths,
 * record sizes or clip records, or lack their project section. Also covers reading only the size,
 * appending one file onto an open project, locking, and saving a fresh recording. Each test saves
 * a recording with `test::savedRecording` and finds the project section through the file's table
 * of 8-byte entries with `sectionPosOf`. It patches bytes at offsets counted from there, writes
 * the result with `writeFileReplacing` and loads it through `RecordingPrompts`. `expectCleanLoad`
 * requires a failed load to leave its target untouched, and `expectUsable` requires a file that
 * did open to paint and to round-trip through Save As.
 */
#include "core/cli_prompts.h"
#include "project/frame_store.h"
#include "project/offset_table.h"
#include "project/project_file.h"
#include "project/project_section.h"
#include "tests/project/project_fixture.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>

using namespace tavlo;
using namespace tavlo::project;
using tavlo::test::RecordingPrompts;
using tavlo::test::TempHome;

namespace {

std::string bytesOf(const std::string& path) {
    // An unreadable file gives an empty string.
    return readWholeFile(path).value_or(std::string());
}

// Reads table entry i as a little-endian 64-bit value from bytes i*8 to i*8+7. Example: bytes 10
// 00 00 00 00 00 00 00 give 16. `b` must hold all eight bytes.
std::uint64_t entryAt(const std::string& b, std::size_t i) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | std::uint8_t(b[i * 8 + std::size_t(k)]);
    return v;
}

// Skips entry 0 and returns the entry that follows the first zero entry. The loop has no end
// condition, so the bytes must contain a zero entry.
std::size_t sectionPosOf(const std::string& b) {
    for (std::size_t i = 1;; ++i)
        if (entryAt(b, i) == 0) return std::size_t(entryAt(b, i + 1));
}

// Loads over a project holding one marker frame; a failed load must leave it untouched.
void expectCleanLoad(const std::string& path) {
    RecordingPrompts ui;
    Project p;
    // A single frame whose display time marks it as the state before the load.
    p.appendCapturedFrame(test::captureContext(8, 8)).frame.displayTime = 4321;
    LoadReport rep;
    // A failed load must leave that one frame with its marker and must put a problem text in the
    // report. A load that succeeds must take on the path.
    if (!load(ui, path, p, {}, &rep)) {
        ASSERT_EQ(p.frameCount(), 1);
        EXPECT_EQ(p.head()->frame.displayTime, 4321);
        EXPECT_FALSE(rep.problem.empty());
    } else {
        EXPECT_EQ(p.filePath, path);
    }
}

} // namespace

TEST(DamagedFiles, TruncatedFilesFailCleanly) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 4, true);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::string cut = home.path("cut.tavlo");
    const std::size_t at = sectionPosOf(good);
    // Cuts inside the table, just before, at and just after the section start, then every 31 bytes
    // beyond the section's leading block up to two bytes short of the end. One byte short is left
    // out because losing only the last line break can still load.
    std::vector<std::size_t> lengths = {0, 1, 7, 8, 20, 47, 48, 60, at - 1, at, at + 3, at + 68};
    for (std::size_t n = at + 131140; n + 1 < good.size(); n += 31) lengths.push_back(n);
    lengths.push_back(good.size() - 2);
    for (std::size_t n : lengths) {
        writeFileReplacing(cut, good.substr(0, n));
        SCOPED_TRACE(n);
        expectCleanLoad(cut);
        RecordingPrompts ui;
        Project q;
        // Only the last line break may go missing without loss.
        EXPECT_FALSE(load(ui, cut, q)) << "a cut file must not open as if whole";
    }
}

// The byte offsets at which two frame records differ, leaving out where their chunks lie (a new
// file puts them elsewhere).
std::string recordDifferences(const Frame& a, const Frame& b) {
    // Chunk positions are zeroed, as a file written anew places the chunks elsewhere. All other
    // bytes of the records are compared one by one.
    Frame x = a, y = b;
    x.imageStart = y.imageStart = x.imageEnd = y.imageEnd = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(&x);
    const auto* q = reinterpret_cast<const unsigned char*>(&y);
    std::string out;
    for (std::size_t i = 0; i < sizeof(Frame); ++i)
        if (p[i] != q[i]) out += std::to_string(i) + " ";
    return out;
}

// A damaged file that opens anyway must be usable: its chunks lie in the file, every frame paints
// (or says that its source is missing), and a Save As reads back as the same project.
void expectUsable(const std::string& path, const std::string& copy) {
    RecordingPrompts ui;
    Project q;
    // A file that does not open was already judged by `expectCleanLoad`.
    if (!load(ui, path, q)) return;
    const std::int64_t size = std::int64_t(bytesOf(path).size());
    for (int i = 1; i <= q.frameCount(); ++i) {
        const Frame& f = q.frameAt(i)->frame;
        // Only frames whose pictures lie in this file are checked, and each must satisfy 0 <=
        // imageStart <= imageEnd <= file size.
        if (f.sourceFile != 0) continue;
        EXPECT_GE(f.imageStart, 0) << "frame " << i;
        EXPECT_LE(f.imageStart, f.imageEnd) << "frame " << i;
        EXPECT_LE(f.imageEnd, size) << "frame " << i;
    }
    {
        // The scope closes the store before the Save As below writes.
        FrameStore store(q);
        std::string error;
        ASSERT_TRUE(store.open(error)) << error;
        for (int i = 0; i < q.frameCount(); ++i) {
            PixelBuffer picture;
            bool missing = false;
            // Every frame must paint. Only a frame whose source is not reported missing must also
            // match the project's frame size.
            ASSERT_TRUE(store.framePicture(i, picture, &missing)) << "frame " << i + 1;
            if (!missing) {
                EXPECT_EQ(picture.width, q.frameWidth);
                EXPECT_EQ(picture.height, q.frameHeight);
            }
        }
    }
    // A project marked corrupted must refuse Save As rather than write its damage out.
    if (q.corrupted) {
        EXPECT_FALSE(saveAsNewFile(ui, q, copy));
        return;
    }
    ASSERT_TRUE(saveAsNewFile(ui, q, copy)) << (ui.messages().empty() ? "" : ui.messages().back());
    Project again;
    LoadOptions ro;
    ro.readOnly = true;
    ASSERT_TRUE(load(ui, copy, again, ro));
    ASSERT_EQ(again.frameCount(), q.frameCount());
    for (int i = 1; i <= q.frameCount(); ++i) {
        EXPECT_TRUE(again.frameAt(i)->data == q.frameAt(i)->data) << "frame " << i;
        EXPECT_EQ(recordDifferences(again.frameAt(i)->frame, q.frameAt(i)->frame), "") << "frame " << i;
    }
    EXPECT_TRUE(again.pointerShapes == q.pointerShapes);
    EXPECT_TRUE(again.settings == q.settings);
    EXPECT_TRUE(again.defaults == q.defaults);
}

TEST(DamagedFiles, BitFlipsFailCleanlyOrOpen) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 4, true);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::string flipped = home.path("flipped.tavlo");
    // A fixed seed makes the 600 flips the same on every run.
    std::mt19937 rng(12345);
    const std::size_t at = sectionPosOf(good);
    for (int i = 0; i < 600; ++i) {
        std::string b = good;
        // Mostly the project section and the table, where lengths and counts live.
        std::size_t pos = i % 5 == 0 ? rng() % at : at + rng() % (b.size() - at);
        // Every third flip that would land in the section's leading block is moved into the bytes
        // after it, so the records are hit more often.
        if (i % 3 == 0 && pos >= at && pos < at + 4 + 64 + 131072)
            pos = at + 131072 + 68 + rng() % (b.size() - at - 131072 - 68);
        // Flips exactly one bit of the chosen byte.
        b[pos] = char(b[pos] ^ (1 << (rng() % 8)));
        writeFileReplacing(flipped, b);
        SCOPED_TRACE(pos);
        expectCleanLoad(flipped);
        expectUsable(flipped, home.path("saved-as.tavlo"));
    }
}

TEST(DamagedFiles, BadLengthsAreRefused) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 4, true);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::size_t records = sectionPosOf(good) + 4 + 64 + 131072 + 4 + 3; // + "72\n"
    struct Case {
        std::size_t offset;
        std::uint32_t value;
        int width;
    } cases[] = {
        {offsetof(Frame, hotspotMediaLength), 0x8000, 2},   // negative 16-bit length
        {offsetof(Frame, chapterTitleLength), 0xFFFF, 2},   // negative 16-bit length
        {offsetof(Frame, bubbleTextLength), 0x7FFFFFFF, 4}, // beyond the file
        {offsetof(Frame, soundFileLength), 0xFFFFFFF0, 4},  // beyond the file
        {offsetof(Frame, sourceFile), 7, 4},                // no such source
        {offsetof(Frame, sourceFile), 0xFFFFFFFF, 4},       // negative source
    };
    const std::string target = home.path("bad.tavlo");
    for (const Case& c : cases) {
        std::string b = good;
        // Writes the value little-endian over `width` bytes at its field in the first frame
        // record. Example: 0x8000 with width 2 becomes bytes 00 80.
        for (int k = 0; k < c.width; ++k)
            b[records + c.offset + std::size_t(k)] = char((c.value >> (8 * k)) & 0xFF);
        writeFileReplacing(target, b);
        RecordingPrompts ui;
        Project q;
        // Each bad length or source must make the whole load fail.
        EXPECT_FALSE(load(ui, target, q)) << c.offset;
    }
}

// A length or slot that names nothing that follows the record (its item is absent) reads as what a
// save writes for it, so the project reads back from its own save as it was read.
TEST(DamagedFiles, LengthsAndSlotsOfAbsentItemsReadAsSaved) {
    // Patches fields whose items are absent from the file, one at a time. The damaged load must
    // give the same first record as a read-only load of the unpatched file, and a Save As of it
    // must read back unchanged.
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::size_t record = sectionPosOf(good) + 4 + 64 + 131072 + 4 + 3; // the first frame's
    const struct Case {
        std::size_t offset;
        std::uint32_t value;
        int width;
    } cases[] = {
        {offsetof(Frame, soundFileLength), 40, 4},
        {offsetof(Frame, bubbleTextLength), 7, 4},
        {offsetof(Frame, bubblePlainTextLength), 9, 4},
        {offsetof(Frame, soundFileRelative), 1, 4},
        {offsetof(Frame, soundFileRelativeLength), 3, 4},
        {offsetof(Frame, hotspotUrlLength), 5, 2},
        {offsetof(Frame, chapterTitleLength), 2, 2},
        {offsetof(Frame, speechText), 1, 4},
        {offsetof(Frame, prev), 1, 4},
        {offsetof(Frame, hotspotMediaLength), 4, 2},
    };
    const std::string target = home.path("lengths.tavlo");
    LoadOptions readOnly;
    readOnly.readOnly = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string b = good;
        for (int k = 0; k < c.width; ++k)
            b[record + c.offset + std::size_t(k)] = char((c.value >> (8 * k)) & 0xFF);
        writeFileReplacing(target, b);
        RecordingPrompts ui;
        Project q;
        ASSERT_TRUE(load(ui, target, q));
        Project plain;
        ASSERT_TRUE(load(ui, path, plain, readOnly));
        EXPECT_EQ(recordDifferences(q.frameAt(1)->frame, plain.frameAt(1)->frame), "");
        ASSERT_TRUE(saveAsNewFile(ui, q, home.path("saved.tavlo")));
        Project again;
        ASSERT_TRUE(load(ui, home.path("saved.tavlo"), again, readOnly));
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(recordDifferences(again.frameAt(i)->frame, q.frameAt(i)->frame), "") << "frame " << i;
    }
}

// Builds a section holding one clip at row 3 around the only frame. It then splits the section
// into its leading block, the record size line, the frame record, the clip record and the rest, to
// rebuild files with altered clip records.
TEST(DamagedFiles, ClipRecordSizesAndRows) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 1, false);
    ASSERT_FALSE(path.empty());
    ClipRecord clip = zeroRecord<ClipRecord>();
    clip.row = 3;
    clip.frameCount = 1;
    clip.firstFrame = clip.lastFrame = Ref(p.head()->frame.frameId);
    p.clips = {clip};
    p.head()->data.clip = 0;
    const std::string section = writeProjectSection(p, {866, home.root()});
    const std::string b = bytesOf(path);
    const std::string table = b.substr(0, sectionPosOf(b));
    const std::size_t head = 4 + 64 + 131072 + 4;
    // The section writes "72\n" as its record size line.
    ASSERT_EQ(section.substr(head, 3), "72\n");
    const std::string record = section.substr(head + 3, kFrameRecordSize);
    const std::string clipBytes = section.substr(head + 3 + kFrameRecordSize, kClipRecordSize);
    const std::string trailer = section.substr(head + 3 + kFrameRecordSize + kClipRecordSize);
    const std::string target = home.path("clip.tavlo");

    // A larger record: its first 72 bytes are the clip, the rest is skipped.
    writeFileReplacing(target,
                       table + section.substr(0, head) + "80\n" + record + clipBytes + "EXTRABYT" + trailer);
    // With a size line of 80, eight extra bytes follow the clip record, and the reader must skip
    // them to stay in step with the trailer.
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, target, loaded));
    ASSERT_EQ(loaded.clips.size(), 1u);
    EXPECT_EQ(loaded.clips[0], clip);
    EXPECT_EQ(loaded.head()->data.clip, 0);

    // A shorter record reads as zero behind its end.
    writeFileReplacing(target,
                       table + section.substr(0, head) + "24\n" + record + clipBytes.substr(0, 24) + trailer);
    // With only 24 bytes given, the row survives and the missing `firstFrame` reads as 0.
    Project shorter;
    ASSERT_TRUE(load(ui, target, shorter));
    EXPECT_EQ(shorter.clips[0].row, 3);
    EXPECT_EQ(shorter.clips[0].firstFrame, 0u);

    // A row beyond the timeline makes no clip, and the frame's slot holds no marker value.
    ClipRecord far = clip;
    far.row = 200;
    std::string farBytes(reinterpret_cast<const char*>(&far), sizeof far);
    // The raw bytes of the modified record replace the clip under the unchanged "72\n" line.
    writeFileReplacing(target, table + section.substr(0, head + 3) + record + farBytes + trailer);
    Project noClip;
    ASSERT_TRUE(load(ui, target, noClip));
    EXPECT_TRUE(noClip.clips.empty());
    EXPECT_EQ(noClip.head()->data.clip, -1);
    EXPECT_EQ(noClip.head()->frame.clip, 0u);

    // A record size without bound is refused.
    writeFileReplacing(target, table + section.substr(0, head) + "99999999\n" + record + clipBytes + trailer);
    // A record size this large must refuse the load, not be read as a length.
    Project refused;
    EXPECT_FALSE(load(ui, target, refused));
}

TEST(DamagedFiles, NoProjectSectionOpensDamagedAndCorrupted) {
    // Cuts the file at the project section and overwrites entry 5 of the table. The project must
    // then be rebuilt from the chunks alone, opening as damaged and marked corrupted.
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false, 40, 30);
    ASSERT_FALSE(path.empty());
    std::string b = bytesOf(path);
    const std::size_t at = sectionPosOf(b);
    b.resize(at);
    for (int k = 0; k < 8; ++k) b[5 * 8 + std::size_t(k)] = k < 4 ? char(0xFF) : 0; // never written
    writeFileReplacing(path, b);
    RecordingPrompts ui;
    Project q;
    LoadReport rep;
    ASSERT_TRUE(load(ui, path, q, {}, &rep));
    EXPECT_TRUE(rep.damaged);
    EXPECT_TRUE(q.corrupted);
    ASSERT_EQ(q.frameCount(), 3);
    EXPECT_EQ(q.frameWidth, 40); // from the complete image record of the first chunk
    EXPECT_EQ(q.frameHeight, 30);
    EXPECT_EQ(q.frameAt(2)->frame.displayTime, 10);
    EXPECT_EQ(q.frameAt(2)->frame.recordedTime, 10);
    // Frame 3's chunk follows the table's six 8-byte entries, 22 further bytes and the first two
    // chunks.
    EXPECT_EQ(q.frameAt(3)->frame.imageStart, std::int64_t(6 * 8 + 22 + test::chunkBytes(0, 40, 30).size() +
                                                           test::chunkBytes(1, 40, 30).size()));
    // Save As is refused, and the only message shown is the corrupted-file text.
    EXPECT_FALSE(saveAsNewFile(ui, q, home.path("x.tavlo")));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kCorruptedText});

    // With a side file, its size and key images count.
    q = Project{}; // closes the file
    // The side file gives width 800, then height 600, then one key image flag for each frame, 1
    // for frame 1 and 0 for frame 2.
    writeFileReplacing(home.path("fixture.keyframes"), "800\n600\n1\n0\n");
    Project r;
    ASSERT_TRUE(load(ui, path, r));
    EXPECT_EQ(r.frameWidth, 800);
    EXPECT_EQ(r.frameAt(1)->frame.keyImage, 1);
    EXPECT_EQ(r.frameAt(2)->frame.keyImage, 0);
}

// The record size field is overwritten with 600, then with 100, in the same bytes. Each time the
// file must open as damaged but not corrupted, with its two frames and a file version of 100.
TEST(DamagedFiles, UnusableRecordSizeOpensWithDefaultFrames) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    std::string b = bytesOf(path);
    const std::size_t sizeAt = sectionPosOf(b) + 4 + 64 + 131072;
    for (std::uint32_t bad : {600u, 100u}) {
        for (int k = 0; k < 4; ++k) b[sizeAt + std::size_t(k)] = char((bad >> (8 * k)) & 0xFF);
        writeFileReplacing(path, b);
        RecordingPrompts ui;
        Project q;
        LoadReport rep;
        ASSERT_TRUE(load(ui, path, q, {}, &rep));
        EXPECT_TRUE(rep.damaged);
        EXPECT_FALSE(q.corrupted);
        EXPECT_EQ(q.frameCount(), 2);
        EXPECT_EQ(q.fileVersion, 100);
    }
}

// The frame size of a file whose record size is unusable is only found (here from the first
// image record, 64 × 48): the user confirms it, changes it or cancels, which keeps it; answers out
// of 1..65535 are brought into it; the command line takes the size found without asking.
TEST(DamagedFiles, UnusableRecordSizeAsksForTheFrameSize) {
    // The record size is set to 600 once, and every case loads the same damaged file.
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    std::string b = bytesOf(path);
    const std::size_t sizeAt = sectionPosOf(b) + 4 + 64 + 131072;
    for (int k = 0; k < 4; ++k) b[sizeAt + std::size_t(k)] = char((600u >> (8 * k)) & 0xFF);
    writeFileReplacing(path, b);

    using Size = std::optional<std::pair<int, int>>;
    struct Case {
        const char* what;
        std::deque<Size> answers;
        int width, height;
    } cases[] = {
        {"confirmed", {}, 64, 48},
        {"changed", {std::make_pair(800, 600)}, 800, 600},
        {"cancelled", {std::nullopt}, 64, 48},
        {"out of range", {std::make_pair(0, 70000)}, 1, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPrompts ui;
        // An empty answer queue confirms the size found, `nullopt` cancels and keeps it, and (0,
        // 70000) is clamped to 1 by 65535.
        ui.sizes = c.answers;
        Project q;
        LoadReport rep;
        ASSERT_TRUE(load(ui, path, q, {}, &rep));
        EXPECT_TRUE(rep.damaged);
        // Exactly one prompt is shown, of the size kind, offering the found size as "64x48".
        const auto shown = ui.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, test::ShownText::Size);
        EXPECT_EQ(shown[0].title, "输入目标屏幕大小...");
        EXPECT_EQ(shown[0].text, "64x48");
        EXPECT_EQ(q.frameWidth, c.width);
        EXPECT_EQ(q.frameHeight, c.height);
        ASSERT_EQ(q.frameCount(), 2);
        // The default frames are made for the size chosen.
        Project expected;
        // A frame captured at the chosen size gives the bubble position and hotspot rectangle that
        // the default frames must have.
        const Frame& made = expected.appendCapturedFrame(test::captureContext(c.width, c.height)).frame;
        for (int i = 1; i <= 2; ++i) {
            const Frame& f = q.frameAt(i)->frame;
            EXPECT_EQ(f.bubbleX, made.bubbleX) << "frame " << i;
            EXPECT_EQ(f.bubbleY, made.bubbleY) << "frame " << i;
            EXPECT_EQ(std::memcmp(f.hotspotRect, made.hotspotRect, sizeof f.hotspotRect), 0) << "frame " << i;
        }
        if (c.width <= 1000) { // a picture of the whole frame, the first image record painted in it
            FrameStore store(q);
            std::string error;
            ASSERT_TRUE(store.open(error)) << error;
            PixelBuffer picture;
            ASSERT_TRUE(store.framePicture(0, picture));
            EXPECT_EQ(picture.width, c.width);
            EXPECT_EQ(picture.height, c.height);
        }
    }

    // The command line has nobody to ask: it says which size it takes and takes the one found.
    char* printed = nullptr;
    std::size_t printedSize = 0;
    // `open_memstream` gathers the command-line output in a growing buffer. `fclose` must come
    // before the buffer is read, as it settles `printed` and `printedSize`, and the buffer is then
    // freed with `free`.
    std::FILE* out = open_memstream(&printed, &printedSize);
    ASSERT_NE(out, nullptr);
    {
        CliPrompts cli(out);
        Project q;
        ASSERT_TRUE(load(cli, path, q));
        EXPECT_EQ(q.frameWidth, 64);
        EXPECT_EQ(q.frameHeight, 48);
    }
    std::fclose(out);
    EXPECT_EQ(std::string(printed, printedSize), "输入目标屏幕大小...: 64x48 [OK]\n");
    std::free(printed);

    // Neither a file without project section nor one with a usable record size is asked about.
    std::size_t last = 1;
    while (entryAt(b, last) != 0) ++last;
    // The section position is read for the cut before entry last + 1 is overwritten, so the order
    // of these two lines matters.
    b.resize(sectionPosOf(b));
    for (int k = 0; k < 8; ++k) b[(last + 1) * 8 + std::size_t(k)] = k < 4 ? char(0xFF) : 0; // never written
    writeFileReplacing(path, b);
    std::filesystem::create_directories(home.path("good"));
    Project good;
    // A file without a project section and an intact file both open without any size prompt.
    for (const std::string& file : {path, test::savedRecording(home.path("good"), good, 2, false)}) {
        RecordingPrompts ui;
        Project q;
        ASSERT_TRUE(load(ui, file, q));
        EXPECT_TRUE(ui.shown().empty()) << file;
    }
}

// Only the table and the header are needed for the image count and the frame size. Text that is
// not a project must fail.
TEST(DamagedFiles, SizeOnlyReadsTheTableAndHeader) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false, 50, 20);
    ASSERT_FALSE(path.empty());
    SizeInfo s;
    ASSERT_TRUE(loadSizeOnly(path, s));
    EXPECT_EQ(s.imageCount, 3);
    EXPECT_EQ(s.width, 50);
    EXPECT_EQ(s.height, 20);
    writeFileReplacing(home.path("junk.tavlo"), "not a project at all");
    EXPECT_FALSE(loadSizeOnly(home.path("junk.tavlo"), s));
}

// Three 64 by 48 frames are loaded onto a project of the same three and centred in 84 by 58. That
// shifts them by (84-64)/2 = 10 across and (58-48)/2 = 5 down, and appends them as frames 4 to 6.
TEST(ProjectFileCombining, FramesAreCentredAndAppended) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, true, 64, 48);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    {
        // The first frame neither starts a chapter nor is a key image; the third is one.
        Project edit;
        // The scope closes `edit` after saving in place, so the next load does not find the file
        // held.
        ASSERT_TRUE(load(ui, path, edit));
        edit.frameAt(1)->frame.chapterMark = edit.frameAt(1)->frame.keyImage = 0;
        edit.frameAt(3)->frame.keyImage = 1;
        ASSERT_TRUE(saveInPlace(ui, edit));
    }
    Project open;
    ASSERT_TRUE(load(ui, path, open));
    LoadOptions o;
    o.combine = true;
    o.combineSize = std::make_pair(84, 58);
    // Loading with `combine` onto the already open project appends to it instead of replacing it.
    ASSERT_TRUE(load(ui, path, open, o));
    ASSERT_EQ(open.frameCount(), 6);
    const Frame& a = open.frameAt(1)->frame;
    const Frame& c = open.frameAt(4)->frame;
    EXPECT_EQ(c.bubbleX, a.bubbleX + 10);
    EXPECT_EQ(c.hotspotRect[1], a.hotspotRect[1] + 5);
    // Only the first loaded frame and the loaded key images are painted on a cleared picture; the
    // first loaded frame starts a chapter; the open project's frames are left as they were.
    struct Expect {
        int number, chapterMark, clearBackground;
    } expected[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 1}, {5, 0, 0}, {6, 0, 1}};
    for (const Expect& e : expected) {
        EXPECT_EQ(open.frameAt(e.number)->frame.chapterMark, e.chapterMark) << "frame " << e.number;
        EXPECT_EQ(open.frameAt(e.number)->frame.clearBackground, e.clearBackground) << "frame " << e.number;
    }
    EXPECT_NE(c.frameId, a.frameId);
    // The loaded frames bring a second pointer shape in group 1 and clips appended after the open
    // project's. Loaded frame 4 opens clip 2, and frame 5 points back to it.
    EXPECT_EQ(open.pointerShapes.shapes.size(), 2u);
    EXPECT_EQ(open.pointerShapes.shapes[1].group, 1);
    EXPECT_EQ(c.pointerShapeGroup, 1);
    ASSERT_EQ(open.clips.size(), 4u);
    EXPECT_EQ(open.frameAt(4)->data.clip, 2);
    EXPECT_EQ(open.clips[2].firstFrame, Ref(c.frameId));
    EXPECT_EQ(open.frameAt(5)->frame.clipPrev, Ref(c.frameId));
}

TEST(ProjectFileCombining, ASecondOpenIsAskedAbout) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui; // answers No: the fallback
    Project first, other;
    ASSERT_TRUE(load(ui, path, first));
    EXPECT_TRUE(ui.shown().empty());
    // The second load finds the file held by `first` and shows the in-use text. The default answer
    // No makes it fail, while Yes opens it anyway and a read-only load is allowed.
    EXPECT_FALSE(load(ui, path, other)); // `first` holds the file open and locked
    EXPECT_EQ(ui.shown().at(0).text, kInUseText);
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(load(ui, path, other));
    LoadOptions ro;
    ro.readOnly = true;
    Project reader;
    EXPECT_TRUE(load(ui, path, reader, ro));
}

TEST(ProjectFileRecording, AskedNamesAndRecordedSound) {
    TempHome home;
    Project p;
    p.frameWidth = 32;
    p.frameHeight = 16;
    test::CaptureFixture cap = test::writeCaptureFiles(home.root(), 2, 32, 16, true);
    for (int i = 0; i < 2; ++i) p.appendCapturedFrame(test::captureContext(32, 16));
    // The first name offered already exists. Saving must report the file as in use, leave it
    // untouched, and move on to the second name, which gains the ".tavlo" extension.
    writeFileReplacing(home.path("taken.tavlo"), "someone else's");
    writeFileReplacing(home.path("WAV1.tmp"), "RIFF....");
    RecordingPrompts ui;
    ui.files = {home.path("taken.tavlo"), home.path("mine")};
    SaveRecordingOptions o;
    o.recordedSound = home.path("WAV1.tmp");
    ASSERT_TRUE(saveRecording(ui, p, cap.files, o));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kFileInUseText});
    EXPECT_EQ(bytesOf(home.path("taken.tavlo")), "someone else's");
    EXPECT_EQ(p.filePath, home.path("mine.tavlo"));
    EXPECT_TRUE(p.compressedImages);
    // The recorded sound is copied beside the project as the first frame's sound file and set to
    // play.
    EXPECT_EQ(p.head()->data.soundFile, std::optional<std::string>(home.path("mine_frame1.wav")));
    EXPECT_EQ(bytesOf(home.path("mine_frame1.wav")), "RIFF....");
    EXPECT_EQ(p.head()->frame.soundPlay, 1);

    // Cancelling the dialog keeps the capture files.
    Project q;
    test::CaptureFixture cap2 = test::writeCaptureFiles(home.root(), 1, 32, 16);
    q.appendCapturedFrame(test::captureContext(32, 16));
    // Prompts with no files queued cancel the file dialog, so the save fails and the capture files
    // remain.
    RecordingPrompts none;
    EXPECT_FALSE(saveRecording(none, q, cap2.files, {}));
    EXPECT_TRUE(fileExists(cap2.files.dataPath));
    EXPECT_TRUE(fileExists(cap2.files.indexPath));
    // A cancelled copy deletes the partial file and keeps the capture files too.
    RecordingPrompts cancel;
    cancel.files = {home.path("cancelled")};
    // Zero updates allowed cancels the copy at its first progress update.
    cancel.cancelAfterUpdates = 0;
    EXPECT_FALSE(saveRecording(cancel, q, cap2.files, {}));
    EXPECT_FALSE(fileExists(home.path("cancelled.tavlo")));
    EXPECT_TRUE(fileExists(cap2.files.dataPath));
}
