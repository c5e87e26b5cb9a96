/*
 * Lays out chapter headings as panel-style bubbles. The style is read once from the project's
 * default frame, turned into a bubble input with no tail, navigation or motion, and passed to the
 * general layout; the sample heading uses the same path centred in a movie-sized area at the
 * origin.
 */
#include "render/chapter_entry.h"

#include "render/bubble_draw.h"
#include "render/bubble_lines.h"

namespace tavlo::render {

namespace {

constexpr std::uint32_t kColourMask = 0xFFFFFF;

BubbleInput entryInput(const ChapterHeadingStyle& style, const QString& title, QPoint centre,
                       const QRect& area) {
    BubbleInput in;
    // The title is split as typed text, without the trailing-blank trimming bubbleLines does.
    in.lines = linesOfPlainText(title.toStdU16String()).lines;
    in.font = style.font;
    in.centre = centre;
    in.movieRect = area;
    in.style = kPanelStyle;
    in.textColour = style.textColour;
    in.bubbleColour = style.bubbleColour;
    in.shadowColour = style.shadowColour;
    in.underline = style.underline;
    in.shadow = style.shadow;
    return in;
}

} // namespace

ChapterHeadingStyle chapterHeadingStyle(const project::Project& p) {
    const project::FrameNode& d = p.defaultFrame;
    ChapterHeadingStyle s;
    s.font = d.data.bubbleFont ? *d.data.bubbleFont : p.defaults.bubbleFont;
    const auto text = std::uint32_t(d.frame.bubbleTextColour);
    // Values above 0xFFFFFF, such as −1 read as 0xFFFFFFFF, become black, while the bubble and
    // shadow colours just keep their low 24 bits.
    s.textColour = text > kColourMask ? 0 : text;
    s.bubbleColour = d.frame.bubbleBackColour & kColourMask;
    s.shadowColour = d.frame.bubbleShadowColour & kColourMask;
    s.underline = d.frame.bubbleUnderline != 0;
    s.shadow = d.frame.bubbleShadow != 0;
    s.showOutside = (d.frame.chapterFlag & kChapterShowOutside) != 0;
    // Starting minimised is ignored whenever the list is shown outside.
    s.startMinimised = !s.showOutside && (d.frame.chapterFlag & kChapterStartMinimised) != 0;
    return s;
}

BubbleLayout layoutChapterEntry(const ChapterHeadingStyle& style, const QString& title, QPoint centre,
                                const QRect& area, const TextMetrics& metrics) {
    return layoutBubble(entryInput(style, title, centre, area), metrics);
}

BubbleLayout layoutChapterEntry(const project::Project& p, const QString& title, QPoint centre,
                                const QRect& area) {
    // One Qt measurer per thread, reused across entries.
    thread_local QtTextMetrics metrics;
    return layoutChapterEntry(chapterHeadingStyle(p), title, centre, area, metrics);
}

QString chapterSampleText(const project::FrameNode& f) {
    if (f.data.chapterTitle && !f.data.chapterTitle->empty())
        return QString::fromStdU16String(*f.data.chapterTitle);
    return QStringLiteral("Chapter heading");
}

BubbleLayout layoutChapterSample(const project::Project& p, const QString& heading) {
    // Movie coordinates at scale 1 with no offset, so the panel is clipped to the frame itself.
    const QRect movie(0, 0, p.frameWidth, p.frameHeight);
    return layoutChapterEntry(p, heading, QPoint(p.frameWidth / 2, p.frameHeight / 2), movie);
}

void drawChapterSample(QPainter& painter, const project::Project& p, const QString& heading) {
    // No motion and no navigation buttons are drawn for the sample.
    drawBubble(painter, layoutChapterSample(p, heading), BubbleMotion{}, false);
}

} // namespace tavlo::render
