// Chapter headings: the style read from the project's default frame, one list entry laid out as a
// "面板" bubble, and the sample heading centred in the movie.
#include "render/chapter_entry.h"

#include "render/bubble_draw.h"

#include <gtest/gtest.h>

namespace tavlo::render {
namespace {

// Every character 10 wide, lines 22 high, "M" 12 × 20.
struct FakeMetrics final : TextMetrics {
    int width(const QFont&, const QString& text) const override { return int(text.size()) * 10; }
    int extentHeight(const QFont&) const override { return 20; }
    int ascent(const QFont&) const override { return 16; }
    int externalLeading(const QFont&) const override { return 2; }
    QSize mExtent(const QFont&) const override { return {12, 20}; }
    int blankWidth(const QFont&) const override { return 5; }
};

// Sets a distinct colour for text, bubble and shadow on the project's default frame, where chapter
// headings take their style. The text colour field takes a signed value, and −1 is used below for
// a colour never chosen.
project::Project projectOf(int w, int h) {
    project::Project p;
    p.frameWidth = w;
    p.frameHeight = h;
    project::Frame& d = p.defaultFrame.frame;
    d.bubbleTextColour = std::int32_t(project::rgb(10, 20, 30));
    d.bubbleBackColour = project::rgb(0, 0, 255);
    d.bubbleShadowColour = project::rgb(1, 2, 3);
    d.bubbleUnderline = 1;
    return p;
}

TEST(ChapterEntry, StyleComesFromTheDefaultFrame) {
    project::Project p = projectOf(640, 480);
    project::LogFont font = project::defaultBubbleFont();
    font.height = -30;
    p.defaultFrame.data.bubbleFont = font;
    ChapterHeadingStyle s = chapterHeadingStyle(p);
    EXPECT_EQ(s.font.height, -30);
    EXPECT_EQ(s.textColour, project::rgb(10, 20, 30));
    EXPECT_EQ(s.bubbleColour, project::rgb(0, 0, 255));
    EXPECT_EQ(s.shadowColour, project::rgb(1, 2, 3));
    EXPECT_TRUE(s.underline);
    EXPECT_FALSE(s.shadow);
    p.defaultFrame.data.bubbleFont.reset();
    p.defaultFrame.frame.bubbleTextColour = -1;
    s = chapterHeadingStyle(p);
    // With the default frame's own font cleared, the style falls back to the bubble font in the
    // project defaults.
    EXPECT_EQ(s.font.height, p.defaults.bubbleFont.height) << "without a font of its own, the bubble font";
    EXPECT_EQ(s.textColour, 0u) << "a text colour never chosen reads as black";

    struct Case {
        std::uint8_t flag;
        bool outside, minimised;
    };
    // Bit 0 shows headings outside, and bit 1 starts them minimised only when bit 0 is clear, so 3
    // is outside and not minimised. 0xFC has neither low bit set, so the higher bits are ignored.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, false},
                         Case{0xFC, false, false}}) {
        SCOPED_TRACE(int(c.flag));
        p.defaultFrame.frame.chapterFlag = c.flag;
        s = chapterHeadingStyle(p);
        EXPECT_EQ(s.showOutside, c.outside);
        EXPECT_EQ(s.startMinimised, c.minimised) << "minimised only while not shown outside";
    }
}

TEST(ChapterEntry, EntryIsAPanelRoundItsCentre) {
    ChapterHeadingStyle style = chapterHeadingStyle(projectOf(640, 480));
    const QRect list(0, 0, 200, 400);
    // "Saving" is 6 × 10 = 60 wide and 22 high, centred on (100, 30), so the block is (70, 19, 60,
    // 22). The hit rectangle grows it by the panel's 6 sideways and 2 up and down.
    const BubbleLayout b = layoutChapterEntry(style, QStringLiteral("Saving"), {100, 30}, list, FakeMetrics{});
    EXPECT_EQ(b.style, kPanelStyle);
    EXPECT_EQ(b.lines, QStringList{QStringLiteral("Saving")});
    EXPECT_EQ(b.textBlock, QRect(70, 19, 60, 22));
    EXPECT_EQ(b.hitRect, QRect(64, 17, 72, 26));
    EXPECT_TRUE(list.contains(b.shapeRect));
    // An entry never has a tail or navigation buttons, while underline and bubble colour are
    // carried over from the style.
    EXPECT_FALSE(b.tail.has_value());
    EXPECT_FALSE(b.navigation);
    EXPECT_TRUE(b.underline);
    EXPECT_EQ(b.bubbleColour, project::rgb(0, 0, 255));
    // Near the list's edge the panel stays inside it; two lines make two lines.
    const BubbleLayout edge =
        layoutChapterEntry(style, QStringLiteral("A\nlonger heading"), {20, 5}, list, FakeMetrics{});
    EXPECT_EQ(edge.lines.size(), 2);
    EXPECT_TRUE(list.contains(edge.shapeRect));
}

TEST(ChapterEntry, SampleHeadingCentredInTheMovie) {
    project::Project p = projectOf(640, 480);
    project::FrameNode f;
    // A frame without a chapter title, or with an empty one, shows the fixed sample text.
    EXPECT_EQ(chapterSampleText(f), QStringLiteral("Chapter heading"));
    f.data.chapterTitle = u"";
    EXPECT_EQ(chapterSampleText(f), QStringLiteral("Chapter heading"));
    f.data.chapterTitle = u"第一章";
    EXPECT_EQ(chapterSampleText(f), QStringLiteral("第一章"));

    const BubbleLayout b = layoutChapterSample(p, QStringLiteral("Chapter heading"));
    // The sample is centred on the middle of the 640 × 480 movie.
    EXPECT_EQ(b.centre, QPoint(320, 240));
    EXPECT_NEAR(b.shapeRect.center().x(), 320, 1);
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawChapterSample(painter, p, QStringLiteral("Chapter heading"));
    painter.end();
    // The blue panel in its margin left of the text; the picture far from it untouched.
    EXPECT_EQ(image.pixel(b.shapeRect.left() + 2, b.centre.y()) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
} // namespace tavlo::render
