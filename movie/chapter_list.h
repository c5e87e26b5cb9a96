#pragma once
// The chapter list beside the movie: one entry per chapter, drawn like a "面板" talk bubble in the
// chapter heading style and stacked in chapter order, each under a button that seeks to its
// chapter and plays on. A list taller than the movie scrolls one entry per click of its arrows.
// The caller places `ChapterList::box` ("chapterbox") in the control clip, widens the stage by
// `width` and moves the main timeline right by it.
#include "movie/bubble_sprite.h"
#include "movie/movie_builder.h"
#include "render/chapter_entry.h"
#include "render/text_metrics.h"
#include "swf/clip.h"
#include "swf/movie.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavlo::movie {

inline constexpr std::uint16_t kChapterBoxDepth = 65501;
inline constexpr int kChapterListMinWidth = 160; // the narrowest cap: a third of a small movie is too little
inline constexpr int kChapterListSideMargin = 4; // beside the widest entry
inline constexpr int kChapterEntryGap = 2;       // between entries, and above the first and below the last
inline constexpr int kChapterScrollBarHeight = 16;

struct Chapter {
    QString title;
    int frameNumber = 1; // the chapter's first frame, from 1: the "/control:position" a click sets
};

// Where everything goes, in the list's own pixels (x from its left edge, y from the first entry's
// gap; scrolling moves the entries, not these numbers).
struct ChapterListLayout {
    int width = 0;                             // what the stage widens by; 0 without chapters
    int height = 0;                            // the entries stacked, with the gaps above and below
    std::vector<render::BubbleLayout> entries; // one per listed chapter, in order
    std::vector<QRect> rows;                   // each entry's row: the list's width, its panel's height
    bool scrolls = false;                      // taller than the movie: arrows at top and bottom
    int barHeight = 0;                         // of each arrow bar when it scrolls
    std::vector<int> scrollOffsets;            // how far up the entries move to show entry k first
    std::string warning;                       // for the run's warnings; empty unless chapters were left out
};

// Lays out the first kMaxChapters chapters. The list is as wide as its widest entry plus the side
// margins, at most a third of the movie's width (never less than kChapterListMinWidth); titles
// that would be wider are wrapped, at a blank where one fits, else between characters.
ChapterListLayout layoutChapterList(const render::ChapterHeadingStyle& style,
                                    const std::vector<Chapter>& chapters, int movieWidth, int movieHeight,
                                    const render::TextMetrics& metrics);

struct ChapterListRequest {
    std::vector<Chapter> chapters;
    render::ChapterHeadingStyle style;
    int movieWidth = 0, movieHeight = 0; // the content, in pixels
    int twipsPerPixel = 20;
    const render::TextMetrics* metrics = nullptr; // null: the fonts' own
};

struct ChapterList {
    ChapterListLayout layout;
    // Live until the movie is saved: the shapes, fields, buttons and clips, and the nested
    // timelines (the entries clip's and one per entry's sprite).
    std::vector<std::unique_ptr<swf::SwfObject>> objects;
    std::vector<std::unique_ptr<swf::SwfMovie>> timelines;
    // "chapterbox" over `body`, requested at kChapterBoxDepth; the caller may move it, then places
    // it in the control clip.
    swf::SwfTransformClip* box = nullptr;
    int width = 0; // layout.width
    std::string warning;
};

// Fills `body`, the list sprite's timeline (frame 0: the entries, the arrows when it scrolls, its
// variables, Stop). The font is defined in `body`'s frame 0 unless `fonts` already made it.
ChapterList buildChapterList(swf::SwfContext& ctx, swf::SwfMovie& body, const ChapterListRequest& request,
                             BubbleFonts& fonts);

// The main timeline's frame 0 names where each chapter starts: "chapter1"… = its global SWF frame
// + 1, for the first kMaxChapters chapters.
std::vector<std::pair<std::string, std::string>> chapterVariables(const std::vector<int>& swfStartFrames);
void addChapterVariables(swf::SwfFrame& frame, const std::vector<int>& swfStartFrames);

} // namespace tavlo::movie
