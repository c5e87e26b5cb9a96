/*
 * Tests the settings block's byte form, which writeSettingsBlock produces and readSettingsBlock
 * reads back, in the project form and in the shorter custom-defaults form that leaves some items
 * out. A SectionWriter collects the bytes, and a SectionReader over them feeds the reader along
 * with a format version: 866 for the full block, 500 for an older one. The tests check a round
 * trip in each form, the exact offset of every item, that a cut block fails without changing its
 * outputs, and that version 500 has no codec or language items. One further test round-trips a
 * bubble animation's line form through LineWriter and LineReader.
 */
#include "project/bubble_animation.h"
#include "project/settings_block.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using namespace tavlo::project;

namespace {

// Fills items of every kind the writer handles: numbers, texts, nested arrays, a binary block
// holding a zero byte, and the language list. A round trip that dropped or reordered an item would
// then show up as a mismatch.
SettingsBlock filledBlock() {
    SettingsBlock s;
    s.soundRecordingOption1 = 3;
    s.capturedTrueColour = 0;
    s.quickMarkNames[7][0] = -5;
    s.editWindowPath = "/home/me/edits";
    s.recorderText1 = "first";
    s.recorderText2 = "second";
    s.flashEffects[7] = 8;
    s.soundRecordingTexts = {"a", "b", "c", "d"};
    s.soundGroup1[12] = 13;
    s.soundGroup2[10] = 11;
    s.codecName = "codec";
    // The explicit length of 3 keeps the leading zero byte, which a plain literal would end at.
    s.compressor.formatBlock = std::string("\0\1\2", 3);
    s.compressor.parameterBlock = "PARAMS";
    s.projectValues = {21, 22};
    s.executable = {1, 2, 3, 4};
    s.executableTexts = {"player", "icon"};
    s.languages.names = {"English", "Deutsch"};
    s.languages.current = 2;
    s.languages.previous = 1;
    return s;
}

} // namespace

// One set of defaults and settings is written and read in each form. Items carried only by the
// project form must come back in the project form and keep their default-constructed values in the
// custom-defaults form.
TEST(SettingsBlock, BothFormsRoundTrip) {
    ProjectDefaults d;
    d.bubbleTextColour = 0x123456;
    d.effectColour = 0xFFFFFF;
    d.hotspotThickness = 9;
    d.hotspotRect = {1, 2, 3, 4};
    d.pointerFlags = {1, 0, 1};
    const SettingsBlock s = filledBlock();
    for (SettingsForm form : {SettingsForm::Project, SettingsForm::CustomDefaults}) {
        SectionWriter w;
        writeSettingsBlock(w, d, s, form);
        const std::string bytes = w.take();
        ProjectDefaults d2;
        SettingsBlock s2;
        SectionReader r(bytes);
        // With remaining() at 0, the reader consumed exactly the bytes the writer produced, no
        // more and no fewer.
        ASSERT_TRUE(readSettingsBlock(r, 866, d2, s2, form));
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(s2.languages, s.languages);
        EXPECT_EQ(s2.compressor.parameterBlock, "PARAMS");
        EXPECT_EQ(s2.executableTexts, s.executableTexts);
        EXPECT_EQ(d2.bubbleTextColour, 0x123456u);
        EXPECT_EQ(d2.hotspotThickness, 9);
        if (form == SettingsForm::Project) {
            EXPECT_EQ(d2.hotspotRect, d.hotspotRect);
            EXPECT_EQ(s2.projectValues, s.projectValues);
            EXPECT_EQ(s2.quickMarkNames, s.quickMarkNames);
            EXPECT_EQ(s2.capturedTrueColour, 0);
        } else {
            // The project-only items are neither written nor read.
            EXPECT_EQ(d2.hotspotRect, Rect{});
            EXPECT_EQ(s2.projectValues, SettingsBlock{}.projectValues);
            // s set this to 0, so a 1 can only be the value of a freshly constructed
            // SettingsBlock.
            EXPECT_EQ(s2.capturedTrueColour, 1);
        }
    }
    SectionWriter p, c;
    writeSettingsBlock(p, d, s, SettingsForm::Project);
    writeSettingsBlock(c, d, s, SettingsForm::CustomDefaults);
    EXPECT_GT(p.size(), c.size() + 256 * 2); // the 256 quick-mark name lines, at least
}

// Every item of the block at the place the format gives it, in both forms. The values are chosen
// to be told apart, and the offsets are counted by hand from the item list: "11\n" is 3 bytes,
// the font 60, a quick-mark name byte one line each.
TEST(SettingsBlock, ItemsSitWhereTheFormatPutsThem) {
    ProjectDefaults d;
    d.bubbleTextColour = 11;
    d.bubbleBackColour = 12;
    d.hotspotColour = 13;
    d.bubbleShadowColour = 14;
    d.bubbleFont.height = -23;
    std::memcpy(d.bubbleFont.faceName, "Golden", 7);
    d.bubbleUnderline = 21;
    d.bubbleShadow = 22;
    d.pointerFlags = {1, 0, 1};
    d.hotspotThickness = 9;
    d.hotspotRect = {31, 32, 33, 34};
    d.effectColour = 41;
    d.hotspotTransparency = 43;
    SettingsBlock s;
    s.soundRecordingOption1 = 35;
    s.capturedTrueColour = 0;
    s.soundRecordingOption2 = 42;
    s.quickMarkNames[7][0] = -5;
    s.mouseEffects1 = {44, 45, 46};
    s.editWindowPath = "/e";
    s.mouseEffect2 = 47;
    s.recorderText1 = "r1";
    s.recorderValue1 = 48;
    s.recorderText2 = "r2";
    s.flashEffects = {51, 52, 53, 54, 55, 56, 57, 58};
    s.mouseEffect3 = 59;
    s.htmlSetting = 61;
    s.soundRecordingTexts = {"a", "b", "c", "d"};
    s.controlBar = {62, 63};
    s.soundGroup1[12] = 64;
    s.flashOutput = 65;
    s.soundGroup2[10] = 66;
    s.videoExportValue = 67;
    s.codecName = "cdc";
    s.compressor.formatBlock = "FMT";
    s.compressor.parameterBlock = "PARAMS";
    s.projectValues = {71, 72};
    s.mixed = {73, 74, 75, 76, 77};
    s.executable = {1, 2, 3, 4};
    s.executableTexts = {"p", "i"};
    s.languages.names = {"en", "de"};
    s.languages.current = 2;
    s.languages.previous = 1;

    // The font goes out as its raw struct bytes, so the expected bytes are the object's own
    // memory, 60 bytes from offset 12 to 72.
    const std::string font(reinterpret_cast<const char*>(&d.bubbleFont), sizeof d.bubbleFont);
    std::string zeros256;
    // The name lines start 5 bytes past offset 104, after "0\n42\n", at 109. The -5 comes 224
    // lines of "0\n" later, at 109 + 224 * 2 = 557, which is the offset the table gives it.
    for (int i = 0; i < 256; ++i) zeros256 += i == 7 * 32 ? "-5\n" : "0\n";
    struct Item {
        const char* name;
        int project, custom; // offset in each form; -1: not in the custom-defaults form
        std::string bytes;
    } items[] = {
        {"1 colours", 0, 0, "11\n12\n13\n14\n"},
        {"2 font", 12, 12, font},
        {"3 underline, shadow, pointer flags", 72, 72, "21\n22\n1\n0\n1\n"},
        {"4 hotspot thickness", 84, 84, "9\n"},
        {"5 hotspot rectangle, sound option", 86, -1, "31\n32\n33\n34\n35\n"},
        {"6 further colour", 101, 86, "41\n"},
        {"7 true colour, sound option, names", 104, -1, "0\n42\n" + zeros256},
        {"7 the name byte -5", 557, -1, "-5\n0\n"},
        {"8 hotspot transparency", 622, 89, "43\n"},
        {"9 mouse effects", 625, 92, "44\n45\n46\n"},
        {"10 edit window path", 634, 101, "/e\n"},
        {"11 mouse effect, recorder values", 637, 104, "47\nr1\n48\nr2\n"},
        {"12 Flash effects, mouse effects", 649, 116, "51\n52\n53\n54\n55\n56\n57\n58\n"},
        {"13 mouse effect", 673, 140, "59\n"},
        {"14 HTML setting", 676, 143, "61\n"},
        {"15 sound-recording texts", 679, 146, "a\nb\nc\nd\n"},
        {"16 control bar", 687, 154, "62\n63\n"},
        {"17 first sound group", 693, 160, "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n64\n"},
        {"18 Flash output", 720, 187, "65\n"},
        {"19 second sound group", 723, 190, "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n66\n"},
        {"20 video export value, codec", 746, 213, "67\ncdc\n"},
        {"21 codec words: format block length", 753 + 28, 220 + 28, std::string("\3\0\0\0", 4)},
        {"21 codec words: parameter block length", 753 + 36, 220 + 36, std::string("\6\0\0\0", 4)},
        {"21 codec blocks", 797, 264, "FMTPARAMS"},
        {"22 project values", 806, -1, "71\n72\n"},
        {"23 mixed", 812, 273, "73\n74\n75\n76\n77\n"},
        {"24 executable", 827, 288, "1\n2\n3\n4\np\ni\n"},
        {"25 languages", 839, 300, "2\nen\nde\n2\n1\n"},
    };
    // Items marked -1 are skipped in the custom-defaults form, and every other item is compared as
    // a substring at its offset. For the codec, "67\ncdc\n" takes 7 bytes from 746 to 753. The
    // lengths of FMT (3) and PARAMS (6) sit as little-endian 32-bit words 28 and 36 bytes into the
    // codec words, and the blocks follow at 797, so the words take 44 bytes.
    for (SettingsForm form : {SettingsForm::Project, SettingsForm::CustomDefaults}) {
        const bool project = form == SettingsForm::Project;
        SectionWriter w;
        writeSettingsBlock(w, d, s, form);
        const std::string bytes = w.take();
        // The last item, languages, is "2\nen\nde\n2\n1\n", which is 12 bytes: 839 + 12 = 851 and
        // 300 + 12 = 312.
        EXPECT_EQ(bytes.size(), project ? 851u : 312u);
        for (const Item& item : items) {
            const int at = project ? item.project : item.custom;
            if (at < 0) continue;
            EXPECT_EQ(bytes.substr(std::size_t(at), item.bytes.size()), item.bytes)
                << item.name << (project ? " (project)" : " (custom defaults)");
        }
    }
}

// The outputs are preset to values the block does not hold (77, "kept"), so a read that stored
// anything before failing would be caught.
TEST(SettingsBlock, ACutBlockChangesNothing) {
    SectionWriter w;
    const SettingsBlock s = filledBlock();
    writeSettingsBlock(w, ProjectDefaults{}, s, SettingsForm::Project);
    const std::string bytes = w.take();
    // n + 1 < size keeps every prefix, starting with the empty one, at least one byte short of the
    // whole block.
    for (std::size_t n = 0; n + 1 < bytes.size(); n += 7) {
        ProjectDefaults d;
        d.hotspotThickness = 77;
        SettingsBlock out;
        out.codecName = "kept";
        SectionReader r(std::string_view(bytes).substr(0, n));
        EXPECT_FALSE(readSettingsBlock(r, 866, d, out, SettingsForm::Project)) << n;
        EXPECT_EQ(d.hotspotThickness, 77);
        EXPECT_EQ(out.codecName, "kept");
    }
}

// Written and read as version 500, the block has no codec or language items. remaining() of 0
// shows that neither side handled them, and the reader leaves codecName at its fallback and the
// languages empty, whatever filledBlock held.
TEST(SettingsBlock, OlderVersionsLackTheCodecAndLanguages) {
    SectionWriter w;
    const SettingsBlock s = filledBlock();
    writeSettingsBlock(w, ProjectDefaults{}, s, SettingsForm::Project, 500);
    const std::string bytes = w.take();
    SectionReader r(bytes);
    ProjectDefaults d;
    SettingsBlock out;
    ASSERT_TRUE(readSettingsBlock(r, 500, d, out, SettingsForm::Project));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(out.codecName, "Microsoft Video 1");
    EXPECT_TRUE(out.languages.names.empty());
}

// A full record round-trips equal and leaves the reader at its end. Options[9] has an easing and a
// float set, so the comparison covers a nested option entry and not only the top-level fields.
TEST(BubbleAnimation, LineFormRoundTripsAndStopsAtItsVersion) {
    BubbleAnimation a;
    a.zoomOut = 1;
    a.exitDuration = 75;
    a.options[9].easing = 1000;
    a.options[9].reservedFloat = 0.25;
    a.fadeInText = 1;
    LineWriter w;
    writeBubbleAnimation(w, a);
    LineReader r(w.bytes());
    BubbleAnimation back;
    ASSERT_TRUE(readBubbleAnimation(r, back));
    EXPECT_EQ(back, a);
    EXPECT_TRUE(r.atEnd());

    // A record marked version 1 is read without its later items, and the reader must stop exactly
    // at the record's end, so a line written after it is still the next one read.
    BubbleAnimation v1 = a;
    v1.version = 1;
    LineWriter w1;
    writeBubbleAnimation(w1, v1);
    w1.putString("next item");
    LineReader r1(w1.bytes());
    BubbleAnimation back1;
    ASSERT_TRUE(readBubbleAnimation(r1, back1));
    EXPECT_EQ(back1.fadeInText, 0); // not in a version-1 record
    std::string rest;
    ASSERT_TRUE(r1.getLine(rest));
    EXPECT_EQ(rest, "next item");

    // Defaults: a horizontal slide enters on the left, a vertical one at the bottom.
    EXPECT_EQ(BubbleAnimation{}.options[1].optionA, 1);
    EXPECT_EQ(BubbleAnimation{}.options[3].optionB, 1);
    EXPECT_EQ(BubbleAnimation{}.slideHorizontalIn, 1);
}
