#pragma once
// Chapter headings drawn like a talk bubble in style "面板": one entry of the movie's chapter list,
// and the sample heading the canvas shows while the chapter style is being edited. The style lives
// in the project's default frame: its bubble font (else the project's bubble font), text, bubble
// and shadow colours, underline and shadow, and two bits of its `chapterFlag`.
#include "project/project.h"
#include "render/bubble_layout.h"
#include "render/text_metrics.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

namespace tavlo::render {

inline constexpr std::uint8_t kChapterShowOutside = 0x01;    // "显示外部展示"
inline constexpr std::uint8_t kChapterStartMinimised = 0x02; // "开始时最小化"

struct ChapterHeadingStyle {
    project::LogFont font{};
    std::uint32_t textColour = 0, bubbleColour = 0, shadowColour = 0; // COLORREF
    bool underline = false, shadow = false;
    bool showOutside = false;
    bool startMinimised = false; // only while the list is not shown outside
};

// The project's chapter heading style. A text colour never chosen (−1) reads as black.
ChapterHeadingStyle chapterHeadingStyle(const project::Project& p);

// One chapter list entry: the title's lines in style "面板" round `centre`, the panel kept inside
// `area` (the list's surface).
BubbleLayout layoutChapterEntry(const ChapterHeadingStyle& style, const QString& title, QPoint centre,
                                const QRect& area, const TextMetrics& metrics);
// The same with the project's style, measured by the fonts themselves.
BubbleLayout layoutChapterEntry(const project::Project& p, const QString& title, QPoint centre,
                                const QRect& area);

// The frame's heading, or "Chapter heading" when it has none.
QString chapterSampleText(const project::FrameNode& f);
// The sample heading centred in the movie, in the project's chapter heading style.
BubbleLayout layoutChapterSample(const project::Project& p, const QString& heading);
void drawChapterSample(QPainter& painter, const project::Project& p, const QString& heading);

} // namespace tavlo::render
