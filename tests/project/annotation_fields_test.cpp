/*
 * Checks that per-frame zoom options and the project's chapter heading style survive a write and
 * read of the project section. Also checks the rule tying "start minimised" to "show outside",
 * that UTF-8 and UTF-16 cuts stop on whole characters, and that the longest link, media and
 * chapter title texts fit and read back whole. The `savedAndRead` helper gives each round trip a
 * fresh project that carries only the frame size before the section is read into it.
 */
#include "project/annotation_fields.h"
#include "project/project_section.h"
#include "project/text_fields.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

namespace pj = tavlo::project;

namespace {

// The fresh project carries only the frame width and height into the read. The version the reader
// reports is discarded, and the read must report Ok.
pj::Project savedAndRead(const pj::Project& p) {
    pj::Project again;
    again.frameWidth = p.frameWidth;
    again.frameHeight = p.frameHeight;
    int version = 0;
    EXPECT_EQ(pj::readProjectSection(pj::writeProjectSection(p), again, version), pj::SectionStatus::Ok);
    return again;
}

} // namespace

TEST(AnnotationFields, ChapterStyleAndZoomOptionsSurviveTheProjectFile) {
    pj::Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    // Zoom options live on frames, so one captured frame is needed to hold them.
    pj::FrameNode& f = p.appendCapturedFrame(tavlo::test::captureContext(64, 48));
    pj::setZoomFollowsMouse(f.frame, true);
    pj::setZoomClipsToArea(f.frame, false);
    pj::ChapterHeadingStyle s;
    s.font = pj::defaultBubbleFont();
    s.font->height = -25;
    s.textColour = pj::rgb(10, 20, 30);
    s.bubbleColour = pj::rgb(200, 210, 220);
    s.shadowColour = pj::rgb(1, 2, 3);
    s.underline = true;
    s.shadow = true;
    s.startMinimised = true;
    pj::setChapterHeadingStyle(p, s);

    pj::Project again = savedAndRead(p);
    EXPECT_EQ(pj::chapterHeadingStyle(again), s);
    ASSERT_EQ(again.frameCount(), 1);
    EXPECT_TRUE(pj::zoomFollowsMouse(again.frames()[0]->frame));
    EXPECT_FALSE(pj::zoomClipsToArea(again.frames()[0]->frame));
}

// A new start-minimised value is taken only while show-outside is already off before the call.
// Switching show-outside off and changing start-minimised in one call keeps the old
// start-minimised value, so a second call is needed. Switching show-outside back on keeps the
// start-minimised bit even though false was passed.
TEST(AnnotationFields, StartMinimisedChangesOnlyWhileShowOutsideIsOff) {
    pj::Project p;
    pj::ChapterHeadingStyle s = pj::chapterHeadingStyle(p);
    s.showOutside = true;
    s.startMinimised = true; // greyed out: not taken
    pj::setChapterHeadingStyle(p, s);
    EXPECT_TRUE(pj::chapterHeadingStyle(p).showOutside);
    EXPECT_FALSE(pj::chapterHeadingStyle(p).startMinimised);

    s.showOutside = false;
    pj::setChapterHeadingStyle(p, s); // switching it off leaves the other as it was
    EXPECT_FALSE(pj::chapterHeadingStyle(p).startMinimised);
    pj::setChapterHeadingStyle(p, s); // now it can be set
    EXPECT_TRUE(pj::chapterHeadingStyle(p).startMinimised);
    // The style is stored as bits in the default frame's chapter flag.
    EXPECT_EQ(p.defaultFrame.frame.chapterFlag, pj::kChapterStartMinimisedBit);

    s.showOutside = true;
    s.startMinimised = false;
    pj::setChapterHeadingStyle(p, s); // kept while "显示外部展示" is switched on
    EXPECT_EQ(p.defaultFrame.frame.chapterFlag, pj::kChapterShowOutsideBit | pj::kChapterStartMinimisedBit);
}

TEST(TextFields, CutsNeverSplitACharacter) {
    // "a" then "é" (2 bytes) then "世" (3 bytes).
    const std::string s = "a\xC3\xA9\xE4\xB8\x96";
    struct Case {
        std::size_t max;
        std::string expected;
    };
    // A limit that ends inside a character drops the whole character. Example: 2 ends inside "é"
    // and gives "a"; 5 ends inside "世" and gives "aé"; 6 and above give the whole text.
    for (const Case& c : {Case{0, ""}, Case{1, "a"}, Case{2, "a"}, Case{3, "a\xC3\xA9"}, Case{5, "a\xC3\xA9"},
                          Case{6, s}, Case{100, s}})
        EXPECT_EQ(pj::cutUtf8(s, c.max), c.expected) << c.max;

    const std::u16string t = u"ab\U0001F600c"; // a surrogate pair at units 2 and 3
    // Three units would split the surrogate pair, so only "ab" is kept.
    EXPECT_EQ(pj::cutUtf16(t, 3), u"ab");
    EXPECT_EQ(pj::cutUtf16(t, 4), u"ab\U0001F600");
    EXPECT_EQ(pj::cutUtf16(t, 2), u"ab");

    const std::u16string longTitle(pj::kMaxChapterTitleUnits + 10, u'x');
    EXPECT_FALSE(pj::fitsChapterTitle(longTitle));
    // The bounded title is cut to exactly the limit in UTF-16 units.
    EXPECT_EQ(pj::boundedChapterTitle(longTitle).size(), pj::kMaxChapterTitleUnits);
}

TEST(TextFields, LongestTextsFitTheirFieldsAndSurviveTheFile) {
    pj::Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    pj::FrameNode& f = p.appendCapturedFrame(tavlo::test::captureContext(64, 48));
    // Each field is filled to exactly its limit. One more byte or unit must no longer fit, and the
    // full-length values must read back equal.
    f.data.hotspotUrl = std::string(pj::kMaxLinkBytes, 'u');
    f.data.hotspotMedia = std::string(pj::kMaxMediaBytes, 'm');
    f.data.chapterTitle = std::u16string(pj::kMaxChapterTitleUnits, u'c');
    EXPECT_TRUE(pj::fitsLinkField(*f.data.hotspotUrl));
    EXPECT_FALSE(pj::fitsLinkField(*f.data.hotspotUrl + "u"));
    EXPECT_FALSE(pj::fitsMediaField(*f.data.hotspotMedia + "m"));

    pj::Project again = savedAndRead(p);
    ASSERT_EQ(again.frameCount(), 1);
    EXPECT_EQ(again.frames()[0]->data.hotspotUrl, f.data.hotspotUrl);
    EXPECT_EQ(again.frames()[0]->data.hotspotMedia, f.data.hotspotMedia);
    EXPECT_EQ(again.frames()[0]->data.chapterTitle, f.data.chapterTitle);
}
