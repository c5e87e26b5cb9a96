/*
 * Exercises the project file format end to end: a capture is saved, then loaded, rewritten in
 * place or saved as a new file, and the resulting bytes are inspected directly. The file starts
 * with an offset table of little-endian entries. Entries are 8 bytes in the wide form, which has
 * 0xFF in the top byte of the first entry, and 4 bytes in the narrow form. A data region follows,
 * holding a header and one image chunk per stored frame, and the file ends with the project
 * section, whose position is the table entry right after a zero terminator. Several tests rewrite
 * the section under an older version number and splice it behind the unchanged table and chunks,
 * so the loader's per-version upgrade rules can be checked field by field.
 */
#include "project/language_texts.h"
#include "project/offset_table.h"
#include "project/project_file.h"
#include "project/project_section.h"
#include "project/settings_block.h"
#include "project/wav_length.h"
#include "tests/project/project_fixture.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlo;
using namespace tavlo::project;
using tavlo::test::RecordingPrompts;
using tavlo::test::TempHome;

namespace {

// Returns an empty string when the file cannot be read, so a missing file compares unequal to any
// expected non-empty content instead of stopping the test.
std::string bytesOf(const std::string& path) {
    return readWholeFile(path).value_or(std::string());
}

// Decodes the i-th 8-byte table entry as little-endian: the loop starts at the highest byte
// (offset i*8+7) and shifts each lower byte in, so bytes 01 00 00 00 00 00 00 00 give 1. The
// string must hold at least i*8+8 bytes.
std::uint64_t entryAt(const std::string& b, std::size_t i) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | std::uint8_t(b[i * 8 + std::size_t(k)]);
    return v;
}

// Splits a wide-table file: position of the section.
std::int64_t sectionPosOf(const std::string& b) {
    // Starts at entry 1 because entry 0 carries the wide marker and the header length and is never
    // zero. The first zero entry ends the chunk list, and the entry after it is the section's
    // absolute file position; with three chunks those are entries 4 and 5.
    for (std::size_t i = 1;; ++i)
        if (entryAt(b, i) == 0) return std::int64_t(entryAt(b, i + 1));
}

// A second look at a file while another project holds it open.
bool reopen(RecordingPrompts& ui, const std::string& path, Project& into) {
    // Loads with readOnly set, so a second project can read a file the first one still has as its
    // filePath; returns whatever load returns.
    LoadOptions o;
    o.readOnly = true;
    return load(ui, path, into, o);
}

// Frames are numbered from 1. The fixed Frame record is compared as raw bytes and the owned
// FrameData with ==, so any difference in a field, stored positions included, makes the two
// projects unequal.
bool sameFrames(const Project& a, const Project& b) {
    if (a.frameCount() != b.frameCount()) return false;
    for (int i = 1; i <= a.frameCount(); ++i) {
        if (std::memcmp(&a.frameAt(i)->frame, &b.frameAt(i)->frame, sizeof(Frame)) != 0) return false;
        if (!(a.frameAt(i)->data == b.frameAt(i)->data)) return false;
    }
    return true;
}

} // namespace

TEST(ProjectFile, ARecordingOfThreeFramesGetsAWideTableOfSixEntries) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false);
    ASSERT_FALSE(path.empty());
    const std::string b = bytesOf(path);
    // Byte 7 is the top byte of entry 0, and 0xFF there marks the 8-byte wide form. The low 56
    // bits hold 22, which is where the first chunk begins within the data region.
    EXPECT_EQ(std::uint8_t(b[7]), 0xFF);
    // Six entries of 8 bytes: the header entry, three chunk ends, the zero terminator and the
    // section position, so the data region starts at 48.
    const std::int64_t dataStart = 6 * 8;
    EXPECT_EQ(entryAt(b, 0) & 0x00FFFFFFFFFFFFFFull, 22u);
    // Chunk ends are relative to the data start and cumulative: the first chunk begins right after
    // the 22-byte header, and each entry adds the size of one more chunk.
    std::uint64_t end = 22;
    for (int k = 0; k < 3; ++k) {
        end += test::chunkBytes(k, 64, 48).size();
        EXPECT_EQ(entryAt(b, std::size_t(k) + 1), end);
    }
    EXPECT_EQ(entryAt(b, 4), 0u);
    // Unlike the chunk ends, the section position is absolute: 48 plus the end of the last chunk.
    EXPECT_EQ(entryAt(b, 5), std::uint64_t(dataStart) + end);
    // The data region opens with the header text.
    EXPECT_EQ(b.substr(std::size_t(dataStart), 10), "Tavlo08.66");
    // The capture files are gone, the project is the open file and its chunks are located.
    EXPECT_FALSE(fileExists(home.path("DMO1.tmp")));
    EXPECT_FALSE(fileExists(home.path("DIX1.tmp")));
    EXPECT_EQ(p.filePath, path);
    // Frame positions held in memory are absolute: frame 2 starts after the 48-byte table, the
    // 22-byte header and chunk 0.
    EXPECT_EQ(p.frameAt(2)->frame.imageStart,
              dataStart + 22 + std::int64_t(test::chunkBytes(0, 64, 48).size()));
}

TEST(ProjectFile, EveryItemRoundTripsByteForByte) {
    TempHome home;
    Project p;
    // With extras the recording carries texts, images, clips, sources and settings, so a
    // byte-identical round trip covers many kinds of item at once.
    const std::string path = test::savedRecording(home.root(), p, 4, true);
    ASSERT_FALSE(path.empty());
    const std::string s = bytesOf(path);

    RecordingPrompts ui;
    Project loaded;
    LoadReport rep;
    ASSERT_TRUE(load(ui, path, loaded, {}, &rep)) << rep.problem;
    EXPECT_FALSE(rep.damaged);
    EXPECT_EQ(rep.version, 866);
    // The section written again from what was read is the section on disk.
    const std::int64_t at = sectionPosOf(s);
    // The section runs to the end of the file, so rewriting it from the loaded project must
    // reproduce the whole file tail exactly.
    EXPECT_EQ(writeProjectSection(loaded, {kCurrentVersion, home.root()}), s.substr(std::size_t(at)));
    // A save in place of the unchanged project leaves the file as it was.
    ASSERT_TRUE(saveInPlace(ui, loaded));
    EXPECT_EQ(bytesOf(path), s);
    // A new file in the same folder is the same file.
    const std::string copy = home.path("copy.tavlo");
    // A new file in the same folder gets identical bytes, so its chunks land at the same offsets
    // and every stored position and path comes out as before.
    ASSERT_TRUE(saveAsNewFile(ui, loaded, copy));
    EXPECT_EQ(bytesOf(copy), s);
    // Neither save showed a prompt or an error.
    EXPECT_TRUE(ui.messages().empty());
    Project reread;
    ASSERT_TRUE(reopen(ui, copy, reread));
    EXPECT_TRUE(sameFrames(reread, loaded));

    // What the frames own comes back.
    const FrameData& a = loaded.frameAt(1)->data;
    EXPECT_EQ(a.bubbleText, p.frameAt(1)->data.bubbleText);
    EXPECT_EQ(a.snapshot, p.frameAt(1)->data.snapshot);
    EXPECT_EQ(a.editedImage, p.frameAt(1)->data.editedImage);
    EXPECT_EQ(a.panBackground, p.frameAt(1)->data.panBackground);
    EXPECT_EQ(a.bubbleAnimation, p.frameAt(1)->data.bubbleAnimation);
    // These expected values are the ones the recording helper sets when extras are on; the others
    // are compared with the project that was saved.
    EXPECT_EQ(a.hotspotMedia, std::optional<std::string>("picture.png"));
    EXPECT_EQ(loaded.frameAt(1)->frame.hotspotStyle, 3);
    // Two clips: frame 4 belongs to none and shows -1, and frame 2's clipPrev refers back to frame
    // 1 through its frame id.
    EXPECT_EQ(loaded.clips.size(), 2u);
    EXPECT_EQ(loaded.frameAt(1)->data.clip, 0);
    EXPECT_EQ(loaded.frameAt(3)->data.clip, 1);
    EXPECT_EQ(loaded.frameAt(4)->data.clip, -1);
    EXPECT_EQ(loaded.frameAt(2)->frame.clipPrev, Ref(loaded.frameAt(1)->frame.frameId));
    EXPECT_EQ(loaded.pointerShapes, p.pointerShapes);
    EXPECT_EQ(loaded.sources.size(), 1u);
    EXPECT_EQ(loaded.settings.upload, p.settings.upload);
    EXPECT_EQ(loaded.settings.studioSlotPaths, p.settings.studioSlotPaths);
    EXPECT_EQ(loaded.settings.block.compressor.formatBlock, "FMT");
    EXPECT_EQ(loaded.settings.block.compressor.words[7], 3u);
    EXPECT_EQ(loaded.settings.block.compressor.words[1], p.settings.block.compressor.words[1]);
    // Quick mark 2 comes back as a pointer to the loaded frame node itself, while the unused mark
    // 0 keeps frame number 0.
    EXPECT_EQ(loaded.quickMarks[2].frame, loaded.frameAt(2));
    EXPECT_EQ(loaded.quickMarks[0].frameNumber, 0);
    EXPECT_EQ(loaded.colourHistogram[5], 77u);
    EXPECT_EQ(loaded.viewState[3], 9);
    EXPECT_TRUE(loaded.defaultFrame.data.bubbleFont.has_value());
    // The line break of a text item became a blank, and the items after it were read in step.
    EXPECT_EQ(loaded.settings.block.soundRecordingTexts[1], "line break inside");
    EXPECT_EQ(loaded.settings.block.codecName, "Full frames");
}

TEST(ProjectFile, SpeechSurvivesWithoutLanguageEntriesAndLanguagesKeepTheirTexts) {
    TempHome home;
    Project p;
    ASSERT_FALSE(test::savedRecording(home.root(), p, 4, true).empty());
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, p.filePath, loaded));
    // Frame 2's speech was stored with no language entries, and it still comes back as the frame's
    // own speech text.
    EXPECT_EQ(loaded.frameAt(2)->data.speechText,
              std::optional<std::u16string>(u"Say this without any language entry"));
    const FrameData& c = loaded.frameAt(3)->data;
    EXPECT_EQ(c.bubbleText, std::optional<std::u16string>(u"Default text"));
    EXPECT_EQ(c.speechText, std::optional<std::u16string>(u"Default speech"));
    // Frame 3 has two language entries besides its default texts; entry 0 is named Deutsch and
    // holds its own speech.
    ASSERT_EQ(c.languageTexts.size(), 2u);
    EXPECT_EQ(c.languageTexts[0].name, "Deutsch");
    EXPECT_EQ(c.languageTexts[0].speechText, std::optional<std::u16string>(u"Hallo gesagt"));

    // In another current language the frame shows that language's text and position.
    switchLanguage(loaded, 1);
    EXPECT_EQ(loaded.frameAt(3)->data.bubbleText, std::optional<std::u16string>(u"Hallo"));
    // The save happens while language 1 is current. The reopened project shows that language's
    // bubble text and bubble position, and frame 2 shows no speech.
    ASSERT_TRUE(saveInPlace(ui, loaded));
    Project again;
    ASSERT_TRUE(reopen(ui, p.filePath, again));
    EXPECT_EQ(again.frameAt(3)->data.bubbleText, std::optional<std::u16string>(u"Hallo"));
    EXPECT_EQ(again.frameAt(3)->frame.bubbleX, 7);
    EXPECT_FALSE(again.frameAt(2)->data.speechText); // its speech is in the default language only
}

TEST(ProjectFile, ASwitchedOffEditIsStoredWithoutTheImage) {
    TempHome home;
    Project p;
    ASSERT_FALSE(test::savedRecording(home.root(), p, 4, true).empty());
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, p.filePath, loaded));
    // The edited image is switched off but still held in memory; the save must leave the image out
    // of the file.
    loaded.frameAt(1)->frame.editedImageOff = 1;
    ASSERT_TRUE(saveInPlace(ui, loaded));
    Project again;
    ASSERT_TRUE(reopen(ui, p.filePath, again));
    EXPECT_FALSE(again.frameAt(1)->data.editedImage);
    // The reloaded frame has neither the image nor the off flag.
    EXPECT_EQ(again.frameAt(1)->frame.editedImageOff, 0);
    EXPECT_EQ(again.frameAt(1)->data.snapshot, p.frameAt(1)->data.snapshot); // the items after it
}

TEST(ProjectFile, SavingInPlaceGrowsAndShrinksWithoutTraces) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false);
    ASSERT_FALSE(path.empty());
    const std::int64_t at = sectionPosOf(bytesOf(path));
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, path, loaded));
    // A 100000-byte edited image makes the section much larger, so the in-place save must extend
    // the file.
    loaded.frameAt(2)->data.editedImage = std::string(100000, 'e');
    ASSERT_TRUE(saveInPlace(ui, loaded));
    std::string b = bytesOf(path);
    // The section keeps its position: only the section is rewritten, and the chunks before it stay
    // where they were.
    EXPECT_EQ(sectionPosOf(b), at);
    // The file ends exactly where the rewritten section ends, with nothing after it.
    EXPECT_EQ(std::int64_t(b.size()),
              at + std::int64_t(writeProjectSection(loaded, {866, home.root()}).size()));
    // Dropping the image shrinks the section, so the file must be cut back to the new size rather
    // than keeping the old tail.
    loaded.frameAt(2)->data.editedImage.reset();
    ASSERT_TRUE(saveInPlace(ui, loaded));
    b = bytesOf(path);
    EXPECT_EQ(std::int64_t(b.size()),
              at + std::int64_t(writeProjectSection(loaded, {866, home.root()}).size()));
    Project again;
    ASSERT_TRUE(reopen(ui, path, again));
    EXPECT_FALSE(again.frameAt(2)->data.editedImage);
    // Neither save showed a message.
    EXPECT_TRUE(ui.messages().empty());
}

TEST(ProjectFile, ASaveThatCannotWriteKeepsThePreviousFile) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, true);
    ASSERT_FALSE(path.empty());
    const std::string before = bytesOf(path);
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, path, loaded));
    // The folder does not exist, so the write fails. The save reports kCannotSaveText once, and
    // the project keeps pointing at its old file, whose bytes are untouched.
    EXPECT_FALSE(saveAsNewFile(ui, loaded, home.path("no/such/folder/x.tavlo")));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kCannotSaveText});
    EXPECT_EQ(loaded.filePath, path);
    EXPECT_EQ(bytesOf(path), before);
    // A project opened damaged is never saved over.
    loaded.corrupted = true;
    // Both kinds of save refuse a project marked corrupted, and the refused new file is never
    // created.
    EXPECT_FALSE(saveAsNewFile(ui, loaded, home.path("y.tavlo")));
    EXPECT_FALSE(saveInPlace(ui, loaded));
    EXPECT_EQ(ui.messages().back(), kCorruptedText);
    EXPECT_FALSE(fileExists(home.path("y.tavlo")));
}

TEST(ProjectFile, ASaveInPlaceThatCannotFindItsSectionChangesNothing) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, path, loaded));
    std::string b = bytesOf(path);
    b[4 * 8 + 5] = char(0x7F); // the section position now lies far beyond the end
    // The damaged table is written to disk while the loaded project still holds the old positions.
    writeFileReplacing(path, b);
    // The changed title gives the save a different section to write if it gets that far.
    loaded.frameAt(1)->data.chapterTitle = u"changed";
    EXPECT_FALSE(saveInPlace(ui, loaded));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kCannotSaveText});
    // The file still holds exactly the damaged bytes, so the failed save wrote nothing.
    EXPECT_EQ(bytesOf(path), b);
}

TEST(ProjectFile, ADuplicatedFrameGetsNoChunkOfItsOwn) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, path, loaded));
    // Inserts a copy of frame 1 right after it; the saved file then holds three chunks for four
    // frames.
    loaded.insertAfter(loaded.frameAt(1), loaded.duplicateFrame(*loaded.frameAt(1), true));
    const std::string copy = home.path("dup.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, loaded, copy));
    const std::string b = bytesOf(copy);
    EXPECT_EQ(entryAt(b, 4), 0u); // three chunks for four frames
    Project again;
    ASSERT_TRUE(reopen(ui, copy, again));
    ASSERT_EQ(again.frameCount(), 4);
    // Cuts a frame's chunk out of the saved bytes using its stored absolute start and end.
    auto chunkOf = [&](int n) {
        const Frame& f = again.frameAt(n)->frame;
        return b.substr(std::size_t(f.imageStart), std::size_t(f.imageEnd - f.imageStart));
    };
    EXPECT_EQ(chunkOf(1), test::chunkBytes(0, 64, 48));
    EXPECT_EQ(chunkOf(2), test::chunkBytes(0, 64, 48)); // the duplicate shows the frame before it
    EXPECT_EQ(chunkOf(3), test::chunkBytes(1, 64, 48));
    EXPECT_EQ(chunkOf(4), test::chunkBytes(2, 64, 48));
}

TEST(ProjectFile, ANewFileCarriesTheRealCompressedFlagAndItsOwnPositions) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, path, loaded));
    loaded.sources.clear();
    // Putting the copy first leaves it with no stored frame before it, which the position check
    // below relies on.
    loaded.insertAfter(nullptr, loaded.duplicateFrame(*loaded.frameAt(2), true)); // one frame before all
    const std::string copy = home.path("moved.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, loaded, copy));
    const std::string b = bytesOf(copy);
    // Byte 16 of the data region's header is the compressed flag. The capture chunks are copied as
    // they are, so it stays 0.
    EXPECT_EQ(b[6 * 8 + 16], 0); // copied capture chunks stay uncompressed
    // The positions stored in the section are those of the new file.
    Project again;
    // The section is read on its own, without the loader, so the positions checked are exactly the
    // ones written; the frame size is set beforehand.
    SectionReadOptions so;
    int version;
    again.frameWidth = 64;
    again.frameHeight = 48;
    ASSERT_EQ(
        readProjectSection(std::string_view(b).substr(std::size_t(sectionPosOf(b))), again, version, so),
        SectionStatus::Ok);
    // The old frame 1, now frame 2, holds the first stored chunk at 48 + 22. The project that was
    // saved took on the same new position.
    EXPECT_EQ(again.frameAt(2)->frame.imageStart, 6 * 8 + 22);
    EXPECT_EQ(loaded.frameAt(2)->frame.imageStart, 6 * 8 + 22);
    EXPECT_EQ(again.frameAt(1)->frame.imageStart, 0); // a duplicate with no stored frame before it

    // With a re-encoder the user is asked and the chunks and flag change.
    SaveOptions o;
    // The re-encoder marks each frame's chunk as compressed and prefixes the chunk with Z, so
    // every stored chunk changes in size.
    o.recoder = [](const std::string& chunk, FrameNode& f) -> std::optional<std::string> {
        f.frame.chunkCompressed = 1;
        return "Z" + chunk;
    };
    // The question asked during the save is answered Yes.
    ui.answers = {Answer::Yes};
    const std::string packed = home.path("packed.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, loaded, packed, o));
    // The compress question is the second-to-last prompt shown.
    EXPECT_EQ(ui.shown().at(ui.shown().size() - 2).text, kCompressText);
    const std::string c = bytesOf(packed);
    // The header flag now reads 1, and both the saved project and its frames record the
    // compression.
    EXPECT_EQ(c[6 * 8 + 16], 1);
    EXPECT_TRUE(loaded.compressedImages);
    EXPECT_EQ(loaded.frameAt(2)->frame.chunkCompressed, 1);
}

TEST(ProjectFile, VersionGates) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::size_t at = std::size_t(sectionPosOf(good));
    // Each case writes a major and a minor number into the section's first four bytes, each 16-bit
    // little-endian. It states whether the file opens, whether it is reported damaged and whether
    // the version message appears. 8.66 is the pair the writer produced.
    struct Case {
        int major, minor;
        bool opens, damaged, message;
    } cases[] = {
        {8, 66, true, false, false}, {8, 70, false, false, true},  {8, 67, false, false, true},
        {9, 1, false, false, true},  {86, 60, false, false, true}, {250, 3, false, false, true},
        {8, 300, true, true, false}, {0, 5, true, true, false},
    };
    for (const Case& c : cases) {
        std::string b = good;
        b[at] = char(c.major & 0xFF);
        b[at + 1] = char(c.major >> 8);
        b[at + 2] = char(c.minor & 0xFF);
        b[at + 3] = char(c.minor >> 8);
        writeFileReplacing(path, b);
        RecordingPrompts ui;
        Project loaded;
        // The project already holds one frame, so a refused load can be seen to leave it
        // unchanged.
        loaded.appendCapturedFrame(test::captureContext(8, 8));
        LoadReport rep;
        // The failure output names the major.minor pair that was tried.
        EXPECT_EQ(load(ui, path, loaded, {}, &rep), c.opens) << c.major << "." << c.minor;
        EXPECT_EQ(rep.damaged, c.damaged) << c.major << "." << c.minor;
        if (c.message) {
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_EQ(ui.shown()[0].text, kLaterVersionText);
            EXPECT_EQ(ui.shown()[0].title, "File Open Error");
            EXPECT_EQ(loaded.frameCount(), 1); // a failed load leaves the open project alone
        } else {
            EXPECT_TRUE(ui.shown().empty());
        }
        // A damaged open still replaces the project with the file's two frames.
        if (c.damaged) {
            EXPECT_EQ(loaded.frameCount(), 2);
        }
    }
}

TEST(ProjectFile, OldRecordsAreUpgraded) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::size_t at = std::size_t(sectionPosOf(good));
    // Writes a section with the given version, splices it behind the unchanged table and chunks,
    // and loads the result. The report must show the version that was written, so the upgrade
    // rules are chosen by that version.
    auto loadAs = [&](int version, Project& src, Project& out) {
        std::string section = writeProjectSection(src, {version, home.root()});
        std::string b = good.substr(0, at) + section;
        writeFileReplacing(path, b);
        RecordingPrompts ui;
        LoadReport rep;
        const bool ok = load(ui, path, out, {}, &rep);
        EXPECT_EQ(rep.version, version) << rep.problem;
        return ok;
    };
    for (int i = 1; i <= 3; ++i) {
        // Every frame gets values that differ from what each upgrade rule produces. Only frame 2
        // has its hotspot on, only frame 3 has zoomReset, and the 16-bit legacy fields differ per
        // frame.
        Frame& f = p.frameAt(i)->frame;
        f.clickDown = f.clickUp = f.keyPress = 1;
        f.keyRelease = 0;
        f.hotspotOn = i == 2;
        f.hotspotStyle = 12;
        f.bubbleStyle = 4;
        f.pointerEndX = 5;
        f.frameEffect = 2;
        f.frameEffectTime = 7;
        f.soundGain = 3.0f;
        f.legacyImageSource = std::uint16_t(40 + i);
        f.legacyRefs[0] = std::uint16_t(50 + i);
        f.actionGoToFrame = 99;
        f.zoomReset = i == 3;
        f.captureOffset[0] = 30;
    }
    {
        Project out;
        ASSERT_TRUE(loadAs(105, p, out));
        const Frame& f = out.frameAt(2)->frame;
        EXPECT_EQ(f.clickDown, 1);    // 105 keeps clicks and keys
        EXPECT_EQ(f.hotspotStyle, 0); // hotspot on: style 0
        // Frame 1 has its hotspot off and gets style 255.
        EXPECT_EQ(out.frameAt(1)->frame.hotspotStyle, 255);
        EXPECT_EQ(f.bubbleStyle, 0); // the field at 16 is set on captured frames
        EXPECT_EQ(f.actionGoToFrame, 3);
        EXPECT_EQ(f.frameEffect, 0);
        EXPECT_EQ(f.keyRelease, 1); // before 311: copy of keyPress
        EXPECT_EQ(f.frameEffectTime, 100);
        EXPECT_EQ(f.pointerX, -99999);
        EXPECT_FLOAT_EQ(f.soundGain, 1.0f);
        EXPECT_EQ(std::uint16_t(f.pointerEndX), 35537);
        EXPECT_EQ(f.hotspotOverText, 0);
        EXPECT_EQ(f.captureOffset[0], 0); // first frame has no pan background
        EXPECT_EQ(f.imageSource, 0);      // a 140-byte record ends before it
    }
    {
        Project out;
        ASSERT_TRUE(loadAs(300, p, out));
        const Frame& f = out.frameAt(2)->frame;
        EXPECT_EQ(f.bubbleStyle, 4);
        // Frame 2 had legacyImageSource 42 and legacyRefs[0] 52; at this version those become
        // imageSource and actionGoToFrame.
        EXPECT_EQ(f.imageSource, 42); // 16-bit forms before 424
        EXPECT_EQ(f.actionGoToFrame, 52);
        EXPECT_EQ(f.hotspotStyle, 13); // before 672 styles above 9 move up
        EXPECT_EQ(f.hotspotOverText, 1);
        EXPECT_EQ(f.pointerX, -99999);
        EXPECT_EQ(f.frameEffectTime, 100);
        // Frame 3 had zoomReset set; it comes back as a full zoom whose third rectangle value is
        // 64, the frame width.
        EXPECT_EQ(out.frameAt(3)->frame.zoomFull, 1);
        EXPECT_EQ(out.frameAt(3)->frame.zoomRect[2], 64);
    }
    {
        Project out;
        // At 700 the stored values are kept, while captureOffset still reads 0.
        ASSERT_TRUE(loadAs(700, p, out));
        const Frame& f = out.frameAt(2)->frame;
        EXPECT_EQ(f.actionGoToFrame, 99);
        EXPECT_EQ(f.keyRelease, 0);
        EXPECT_EQ(f.frameEffectTime, 7); // the effect-time rule ends at 674
        EXPECT_EQ(f.pointerEndX, 5);
        EXPECT_FLOAT_EQ(f.soundGain, 3.0f);
        EXPECT_EQ(f.captureOffset[0], 0);
        EXPECT_EQ(f.hotspotStyle, 12);
    }
}

// The trailer items at the places the format gives them, counted by hand from its item list (the
// settings block has a golden table of its own; the items behind it are counted from its end).
TEST(ProjectFile, TrailerItemsSitWhereTheFormatPutsThem) {
    Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    // A single captured frame keeps the frame part of the section to one record, so the trailer
    // starts at a fixed offset.
    FrameNode& only = p.appendCapturedFrame(test::captureContext(64, 48));
    PublishSettings& s = p.settings;
    // Multi-byte values have distinct bytes, so a swapped byte order or a shifted offset shows up
    // in the comparison.
    s.previewWidth = 0x0102;
    s.previewHeight = 0x0304;
    s.buildCounter = 0x0A0B0C0D;
    s.controlBarColours = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    s.outputName = "out";
    s.outputFolder = "/";
    s.firstSlotOutputPath = "/o.swf";
    p.pointerShapes.present = true;
    p.pointerShapes.width = 2;
    p.pointerShapes.height = 1;
    p.pointerShapes.shapes = {PointerShape{7, 1, 0, {0x11223344u, 0x55667788u}, false, 0}};
    s.recordingOption = 81;
    s.singleFrameChecked = 1;
    p.quickMarks[2].frame = &only;
    p.quickMarks[2].frameNumber = 1;
    s.videoExport = {1, 2, 3};
    p.defaults.zoomRect = {4, 5, 6, 7};
    s.htmlPage = {11, 12, 13, 14, 15, 16};
    s.flashEffects1 = 17;
    p.bookmarks[0].frame = &only;
    p.bookmarks[0].frameNumber = 1;
    // The bookmark name is stored as character codes, one decimal line each: H and i are 72 and
    // 105.
    p.bookmarks[0].name = {'H', 'i'};
    s.editWindow1 = {21, 22, 23};
    s.htmlSetting2 = 24;
    s.playbackFactor = 1.5;
    s.bubbleTimeFactor = 2.25;
    s.recorderValue2 = 25;
    s.flashEffects2 = 26;
    s.controlBar1 = {27, 28, 29};
    p.defaultFrame.frame.displayTime = 0x12345678;
    p.defaultFrame.data.bubbleFont = defaultBubbleFont();
    p.defaultFrame.data.bubbleFont->height = -31;
    s.item26 = {31, 32, 0, 34, 35};
    s.recorderValue3 = 36;
    s.flashEffects3 = {37, 38};
    // The stored relative path "stale" differs from the one the folder gives; item 30 expects the
    // writer to compute it again as s.tavlo.
    p.sources = {{"/p/s.tavlo", "stale"}};
    s.advancedOption1 = 39;
    s.studioScrollBars = {41, 42, 43};
    s.studioSlotPaths = {"/s2.swf"};
    s.controlBar2 = 44;
    for (int i = 0; i < 16; ++i) s.windowRects[std::size_t(i)] = i + 1;
    s.studioVisible = 1;
    s.item39 = {45, 46, 47};
    s.item40 = {48, 49, 50};
    s.webVideo = {51, 52, 53, 54, 55, 56};

    const std::string section = writeProjectSection(p, {kCurrentVersion, "/p"});
    const std::size_t frames = 4 + 64 + 131072 + 4 + 3;                    // fixed head with "72\n"
    // After the head comes one frame record per frame; with one frame, the trailer begins
    // kFrameRecordSize bytes later.
    const std::string trailer = section.substr(frames + kFrameRecordSize); // one bare frame record
    SectionWriter block;
    // Writes the settings block on its own, so its length, whatever it holds, fixes the offsets of
    // every later item.
    writeSettingsBlock(block, p.defaults, s.block, SettingsForm::Project);
    const std::size_t b = 90 + block.size(); // behind the settings block, which starts at 90

    // Encodes a 32-bit value little-endian, the form the binary items take.
    auto le32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    std::string colours;
    for (std::uint32_t c = 0xA1; c <= 0xA6; ++c) colours += le32(c);
    // 288 name characters, each as a decimal line: the two letters of the bookmark name, then
    // zeros for the rest.
    std::string names = "72\n105\n";
    for (int i = 2; i < 288; ++i) names += "0\n";
    // The font item is the 60 raw bytes of the default frame's font record.
    const std::string font(reinterpret_cast<const char*>(&*p.defaultFrame.data.bubbleFont), 60);
    // Each item gives the offset within the trailer where it must start and its expected bytes;
    // text items are decimal lines and binary items little-endian. Item 7 holds present, width,
    // height and count, then the shape's three values.
    struct Item {
        const char* name;
        std::size_t at;
        std::string bytes;
    } items[] = {
        {"1 preview size", 0, "\x02\x01\x04\x03"},
        {"2 build counter (once reserved, 0 in older files)", 4, "\x0D\x0C\x0B\x0A"},
        {"3 control-bar colours", 8, colours},
        {"4 output name", 32, "out\n"},
        {"5 output folder", 36, "/\n"},
        {"6 first slot's output path", 38, "/o.swf\n"},
        {"7 pointer table: present, size, count, the shape's lines", 45, "1\n2\n1\n1\n7\n1\n0\n"},
        {"7a the shape's pixels and group", 59,
         "\x44\x33\x22\x11\x88\x77\x66\x55"
         "0\n"},
        {"8 recording option", 69, "81\n"},
        {"9 single frame", 72, "1\n"},
        {"10 quick marks", 74, "0\n0\n1\n0\n0\n0\n0\n0\n"},
        {"11 settings block", 90, block.take()},
        {"12 video export", b, "1\n2\n3\n"},
        {"13 default zoom rectangle", b + 6, "4\n5\n6\n7\n"},
        {"14 HTML page", b + 14, "11\n12\n13\n14\n15\n16\n"},
        {"15 Flash effects", b + 32, "17\n"},
        {"16 bookmarks", b + 35, "1\n0\n0\n0\n0\n0\n0\n0\n0\n"},
        {"17 bookmark names", b + 53, names},
        {"18 edit window", b + 632, "21\n22\n23\n"},
        {"19 HTML setting", b + 641, "24\n"},
        {"20 factors", b + 644, "1.500000\n2.250000\n"},
        {"21 recorder value", b + 662, "25\n"},
        {"22 Flash effects", b + 665, "26\n"},
        {"23 control bar", b + 668, "27\n28\n29\n"},
        {"24 default frame's display time", b + 677 + 24, "\x78\x56\x34\x12"},
        {"25 its font", b + 1205, font},
        {"26 five values", b + 1265, "31\n32\n0\n34\n35\n"},
        {"27 recorder value", b + 1279, "36\n"},
        {"28 Flash effects", b + 1282, "37\n38\n"},
        {"29 project folder", b + 1288, "/p\n"},
        {"30 sources, the relative path made afresh", b + 1291, "1\n/p/s.tavlo\ns.tavlo\n"},
        {"31 advanced option", b + 1312, "39\n"},
        {"32 studio scroll bars", b + 1315, "41\n42\n43\n"},
        {"33 bookmark rows", b + 1324, "0\n0\n0\n0\n0\n0\n0\n0\n0\n"},
        {"34 quick-mark rows", b + 1342, "0\n0\n0\n0\n0\n0\n0\n0\n"},
        {"35 studio slots", b + 1358, "1\n/s2.swf\n"},
        {"36 control bar", b + 1368, "44\n"},
        {"37 window rectangles", b + 1371, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n"},
        {"38 studio visible", b + 1410, "1\n"},
        {"39 three values", b + 1412, "45\n46\n47\n"},
        {"40 three values", b + 1421, "48\n49\n50\n"},
        {"41 web-video page", b + 1430, "51\n52\n53\n54\n55\n56\n"},
    };
    // Each item is compared on its own and named, so an offset error points at the first item that
    // moved.
    for (const Item& item : items)
        EXPECT_EQ(trailer.substr(item.at, item.bytes.size()), item.bytes) << item.name;
    // The default frame's font slot says that item 25 follows.
    EXPECT_NE(trailer.substr(b + 677 + 68, 4), std::string(4, '\0'));
}

TEST(ProjectFile, TheLastBuildsFiguresFollowTheUploadBlockAndOlderFilesReadNone) {
    Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    p.appendCapturedFrame(test::captureContext(64, 48));
    BuildStatistics& b = p.settings.lastBuild;
    // Twelve distinct figures, so the order they are written in is checked as well.
    b = {301, 2, 120, 45, 20, 900, 300, 250, 80, 40, 3, 1};
    const std::string section = writeProjectSection(p, {kCurrentVersion, "/p"});
    // A count line of 12, then each figure as a decimal line, at the very end of the section.
    const std::string figures = "12\n301\n2\n120\n45\n20\n900\n300\n250\n80\n40\n3\n1\n";
    ASSERT_GE(section.size(), figures.size());
    EXPECT_EQ(section.substr(section.size() - figures.size()), figures) << "the section's last item";

    // Reads a section directly with the frame size set, expects success, and returns the build
    // statistics it restored.
    auto read = [&](const std::string& bytes) {
        Project q;
        q.frameWidth = 64;
        q.frameHeight = 48;
        int version = 0;
        EXPECT_EQ(readProjectSection(bytes, q, version), SectionStatus::Ok);
        return q.settings.lastBuild;
    };
    // The section without the figures, used as the base for the variants of the last item.
    const std::string before = section.substr(0, section.size() - figures.size());
    // The count line decides how many figures are read. With none the statistics stay default,
    // with 14 the first twelve are taken and the extra two skipped, and with 2 only the first two
    // are set.
    struct Case {
        const char* what;
        std::string bytes;
        BuildStatistics expected;
    } cases[] = {
        {"as written", section, b},
        {"an older file without them", before, BuildStatistics{}},
        {"a later file with two more", before + "14\n301\n2\n120\n45\n20\n900\n300\n250\n80\n40\n3\n1\n7\n8\n", b},
        {"an earlier list of two", before + "2\n301\n2\n", BuildStatistics{301, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.bytes), c.expected) << c.what;
}

TEST(ProjectFile, UpgradeRowsAroundTheirVersions) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 4, false);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::size_t at = std::size_t(sectionPosOf(good));
    // 2.5 s of 8-bit mono at 8 kHz.
    const std::string wav = home.path("voice.wav");
    // Writes v as n little-endian bytes, the form the WAV header fields take.
    auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    // A 44-byte header declaring 8000 samples per second, one channel and 8 bits, then 20000 data
    // bytes. 20000 / 8000 gives 2.5 seconds, which the cases expect as 250.
    writeFileReplacing(wav, "RIFF" + le(36 + 20000, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                                le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(20000, 4) +
                                std::string(20000, '\x80'));
    // Every frame gets values an upgrade rule would replace, so each row shows which rules run at
    // its version.
    for (int i = 1; i <= 4; ++i) {
        Frame& f = p.frameAt(i)->frame;
        f.unnamed200 = 7;
        f.pointerVisible = 1;
        f.frameEffectTime = 7;
        f.soundLength = 40;
        f.displayTime = 100;
    }
    Frame* f = nullptr;
    f = &p.frameAt(1)->frame; // a bubble style above 2, an effect the time rule covers
    f->bubbleStyle = 4;
    f->frameEffect = 2;
    f = &p.frameAt(2)->frame; // style 2, effect 4; its sound is longer than its display time
    f->bubbleStyle = 2;
    f->frameEffect = 4;
    f->soundPlay = f->soundSingleFrame = 1;
    p.frameAt(2)->data.soundFile = wav;
    f = &p.frameAt(3)->frame; // no style; a stop frame with the same sound
    f->soundPlay = f->soundSingleFrame = 1;
    f->displayTime = 0;
    p.frameAt(3)->data.soundFile = wav;
    f = &p.frameAt(4)->frame; // the sound plays on past this frame: not its own length
    f->soundPlay = 1;
    p.frameAt(4)->data.soundFile = wav;

    // Expected values per version: the three bubble styles, the field at 200, frame 1's pointer
    // visibility, both effect times, frame 2's sound length, display time, set flag and typed
    // time, and frame 3's sound length and display time. Before 675 the values of 250 come from
    // the WAV file through soundLengthOf, not from the stored 40.
    struct Case {
        int version;
        int style1, style2, style3;
        std::int32_t field200;
        int pointerVisible;
        int effectTime1, effectTime2;
        int soundLength2, displayTime2, displayTimeSet2, typed2;
        int soundLength3, displayTime3;
    } cases[] = {
        // version 200 and 201 move styles above 2 up by one
        {199, 4, 2, 255, -1, 0, 100, 100, 250, 250, 1, 250, 250, 0},
        {200, 5, 2, 255, -1, 0, 100, 100, 250, 250, 1, 250, 250, 0},
        {201, 5, 2, 255, -1, 0, 100, 100, 250, 250, 1, 250, 250, 0},
        {202, 4, 2, 255, -1, 0, 100, 100, 250, 250, 1, 250, 250, 0},
        // the field at 200 is kept from 206, the pointer's visibility from 312, effect times from 311
        {205, 4, 2, 255, -1, 0, 100, 100, 250, 250, 1, 250, 250, 0},
        {206, 4, 2, 255, 7, 0, 100, 100, 250, 250, 1, 250, 250, 0},
        {311, 4, 2, 255, 7, 0, 100, 7, 250, 250, 1, 250, 250, 0},
        // from 311 effect times are kept, but up to 674 effects 1 to 3 get 100
        {312, 4, 2, 255, 7, 1, 100, 7, 250, 250, 1, 250, 250, 0},
        {674, 4, 2, 255, 7, 1, 100, 7, 250, 250, 1, 250, 250, 0},
        // from 675 the sound lengths and display times stored are kept
        {675, 4, 2, 255, 7, 1, 7, 7, 40, 100, 0, -1, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Rewrites the section at this version behind the original table and chunks.
        writeFileReplacing(path, good.substr(0, at) + writeProjectSection(p, {c.version, home.root()}));
        RecordingPrompts ui;
        Project out;
        LoadOptions o;
        // The loader measures sound files through this callback when a version's rules need their
        // length.
        o.soundLengthOf = wavSoundLength;
        LoadReport rep;
        ASSERT_TRUE(load(ui, path, out, o, &rep)) << rep.problem;
        const Frame& a = out.frameAt(1)->frame;
        const Frame& b = out.frameAt(2)->frame;
        const Frame& d = out.frameAt(3)->frame;
        EXPECT_EQ(a.bubbleStyle, c.style1);
        EXPECT_EQ(b.bubbleStyle, c.style2);
        EXPECT_EQ(d.bubbleStyle, c.style3);
        EXPECT_EQ(a.unnamed200, c.field200);
        EXPECT_EQ(a.pointerVisible, c.pointerVisible);
        EXPECT_EQ(a.frameEffectTime, c.effectTime1);
        EXPECT_EQ(b.frameEffectTime, c.effectTime2);
        EXPECT_EQ(b.soundLength, c.soundLength2);
        EXPECT_EQ(b.displayTime, c.displayTime2);
        EXPECT_EQ(b.displayTimeSet, c.displayTimeSet2);
        EXPECT_EQ(b.typedDisplayTime, c.typed2);
        EXPECT_EQ(d.soundLength, c.soundLength3);
        EXPECT_EQ(d.displayTime, c.displayTime3); // a stop frame stays one
        // Frame 4's sound plays on past it, so no version replaces its stored length or display
        // time.
        EXPECT_EQ(out.frameAt(4)->frame.soundLength, 40);
        EXPECT_EQ(out.frameAt(4)->frame.displayTime, 100);
    }
}

TEST(ProjectFile, TextFormsOfOlderVersions) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    const std::string good = bytesOf(path);
    const std::size_t at = std::size_t(sectionPosOf(good));
    FrameData& d = p.frameAt(1)->data;
    // Non-ASCII letters show whether the text survives both the byte form and the UTF-16 form.
    d.bubbleText = u"Gr\u00fc\u00dfe";
    d.bubblePlainText = u"Gr\u00fc\u00dfe";
    d.speechText = u"spoken";
    d.chapterTitle = u"One";
    // Versions on both sides of 210 and 750, where the checks below expect the text forms to
    // change.
    for (int version : {200, 209, 210, 700, 749, 750}) {
        writeFileReplacing(path, good.substr(0, at) + writeProjectSection(p, {version, home.root()}));
        RecordingPrompts ui;
        Project out;
        LoadReport rep;
        ASSERT_TRUE(load(ui, path, out, {}, &rep)) << version << ": " << rep.problem;
        const FrameData& e = out.frameAt(1)->data;
        EXPECT_EQ(e.bubbleText, d.bubbleText) << version; // bytes before 210, UTF-16 after
        EXPECT_EQ(e.bubblePlainText, d.bubblePlainText) << version;
        EXPECT_EQ(e.speechText, d.speechText) << version; // in the frame before 750, per language after
        EXPECT_EQ(e.chapterTitle, d.chapterTitle) << version;
        // The stored bubble text length is five characters in every form, not a byte count.
        EXPECT_EQ(out.frameAt(1)->frame.bubbleTextLength, 5) << version;
    }
}

TEST(ProjectFile, NarrowTablesAreReadAndKept) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, true);
    ASSERT_FALSE(path.empty());
    const std::string wide = bytesOf(path);
    const std::size_t at = std::size_t(sectionPosOf(wide));
    // The same file with 4-byte entries.
    OffsetTable t;
    // Copies the wide table's entries up to its zero terminator, masking off the top byte that
    // carries the wide marker in entry 0; the i == 0 test keeps entry 0 even if it were zero.
    for (std::size_t i = 0; entryAt(wide, i) != 0 || i == 0; ++i)
        t.entries.push_back(std::int64_t(entryAt(wide, i) & 0x00FFFFFFFFFFFFFFull));
    t.wide = false;
    // The wide table held these entries plus the terminator and the section position, 8 bytes
    // each.
    const std::size_t wideStart = (t.entries.size() + 2) * 8;
    // The data region is copied unchanged, so the section moves by the difference between the wide
    // and the narrow table sizes.
    t.sectionPosition = std::int64_t(at - wideStart + t.dataStart());
    const std::string narrow =
        encodeOffsetTable(t) + wide.substr(wideStart, at - wideStart) + wide.substr(at);
    const std::string npath = home.path("narrow.tavlo");
    writeFileReplacing(npath, narrow);
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, npath, loaded));
    EXPECT_FALSE(loaded.wideOffsets);
    // Positions read from a narrow table are still made absolute by adding the narrow data start.
    EXPECT_EQ(loaded.frameAt(2)->frame.imageStart, t.dataStart() + t.entries[1]);
    const std::string copy = home.path("narrow-copy.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, loaded, copy));
    const std::string c = bytesOf(copy);
    // The copy keeps the narrow table byte for byte.
    EXPECT_EQ(c.substr(0, std::size_t(t.dataStart())), narrow.substr(0, std::size_t(t.dataStart())));
    Project again;
    ASSERT_TRUE(reopen(ui, copy, again));
    EXPECT_TRUE(sameFrames(again, loaded));
    // A save in place keeps the narrow form too.
    ASSERT_TRUE(saveInPlace(ui, loaded));
    SizeInfo s;
    // After the in-place save, reading only the sizes still finds three images.
    ASSERT_TRUE(loadSizeOnly(npath, s));
    EXPECT_EQ(s.imageCount, 3);
}

TEST(ProjectFile, AGoneOutputFolderFallsBackToTheProjectsFolder) {
    TempHome home;
    Project p;
    ASSERT_FALSE(test::savedRecording(home.root(), p, 3, true).empty());
    p.settings.outputFolder = home.path("gone");
    RecordingPrompts ui;
    // Write the changed settings, then read them with a projects folder.
    Project loaded;
    ASSERT_TRUE(load(ui, p.filePath, loaded));
    loaded.settings.outputFolder = home.path("gone");
    ASSERT_TRUE(saveInPlace(ui, loaded));
    LoadOptions o;
    o.readOnly = true;
    // Giving the loader a projects folder gives a missing output folder somewhere to fall back to.
    o.projectsFolder = home.path("Projects");
    Project again;
    ASSERT_TRUE(load(ui, p.filePath, again, o));
    // The first slot's output resolves into the projects folder, while the stored output folder is
    // kept as written.
    EXPECT_EQ(again.settings.firstSlotOutput(), home.path("Projects/movie"));
    EXPECT_EQ(again.settings.outputFolder, home.path("gone"));
    // The stored path stays as it was, so the loaded project saves unchanged.
    EXPECT_EQ(again.settings.firstSlotOutputPath, loaded.settings.firstSlotOutputPath);
    // Identical sections show that the fallback changed nothing the writer stores.
    EXPECT_EQ(writeProjectSection(again, {kCurrentVersion, again.settings.projectFolder}),
              writeProjectSection(loaded, {kCurrentVersion, loaded.settings.projectFolder}));
}

TEST(ProjectFile, FramesFromSourceFilesKeepTheirChunkPositions) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project loaded;
    ASSERT_TRUE(load(ui, path, loaded));
    // Two sources, one inside the project's folder and one outside it, both with empty relative
    // paths.
    loaded.sources = {{home.path("a/one.tavlo"), ""}, {"/elsewhere/two.tavlo", ""}};
    // Frames 2 and 3 get source indices 1 and 2 and positions inside those files, which the save
    // must store as they are instead of copying chunks.
    for (int i : {2, 3}) {
        Frame& f = loaded.frameAt(i)->frame;
        f.sourceFile = i - 1;
        f.imageStart = 1000 * i;
        f.imageEnd = 1000 * i + 77;
    }
    const std::string copy = home.path("sources.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, loaded, copy));
    EXPECT_EQ(entryAt(bytesOf(copy), 2), 0u); // one chunk of its own
    Project again;
    ASSERT_TRUE(reopen(ui, copy, again));
    ASSERT_EQ(again.sources.size(), 2u);
    EXPECT_EQ(again.sources[0].relativePath, "a/one.tavlo"); // made afresh from the full path
    EXPECT_EQ(again.sources[1].fullPath, "/elsewhere/two.tavlo");
    EXPECT_EQ(again.frameAt(2)->frame.imageStart, 2000);
    EXPECT_EQ(again.frameAt(3)->frame.imageEnd, 3077);
    // Frame 1's chunk is the only one in the file: a four-entry table of 32 bytes, then the
    // 22-byte header.
    EXPECT_EQ(again.frameAt(1)->frame.imageStart, 4 * 8 + 22);
}
