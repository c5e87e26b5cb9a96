/*
 * Reads and writes settings kept in raw fields of the project data: two zoom switches as bytes of
 * unnamed389, the image aspect lock in unnamed276, and the chapter heading style in the default
 * frame's bubble fields and chapterFlag bits. Each getter reads the same storage its setter
 * writes.
 */
#include "project/annotation_fields.h"

namespace tavlo::project {

namespace {
constexpr std::size_t kFollowMouseByte = 0; // in unnamed389
constexpr std::size_t kClipByte = 1;
} // namespace

// Any non-zero byte reads as on; the setters write 1 or 0.
bool zoomFollowsMouse(const Frame& f) { return f.unnamed389[kFollowMouseByte] != 0; }
void setZoomFollowsMouse(Frame& f, bool on) { f.unnamed389[kFollowMouseByte] = on ? 1 : 0; }
bool zoomClipsToArea(const Frame& f) { return f.unnamed389[kClipByte] != 0; }
void setZoomClipsToArea(Frame& f, bool on) { f.unnamed389[kClipByte] = on ? 1 : 0; }

bool imageLocksAspect(const Frame& f) { return f.unnamed276 != 0; }
// On is written as -1, and any non-zero value reads as on.
void setImageLocksAspect(Frame& f, bool on) { f.unnamed276 = on ? -1 : 0; }

ChapterHeadingStyle chapterHeadingStyle(const Project& p) {
    const FrameNode& d = p.defaultFrame;
    ChapterHeadingStyle s;
    s.font = d.data.bubbleFont;
    // The text colour crosses between int32 and uint32 by cast, which keeps its bits both ways.
    s.textColour = std::uint32_t(d.frame.bubbleTextColour);
    s.bubbleColour = d.frame.bubbleBackColour;
    s.shadowColour = d.frame.bubbleShadowColour;
    s.underline = d.frame.bubbleUnderline != 0;
    s.shadow = d.frame.bubbleShadow != 0;
    s.showOutside = (d.frame.chapterFlag & kChapterShowOutsideBit) != 0;
    s.startMinimised = (d.frame.chapterFlag & kChapterStartMinimisedBit) != 0;
    return s;
}

void setChapterHeadingStyle(Project& p, const ChapterHeadingStyle& s) {
    FrameNode& d = p.defaultFrame;
    d.data.bubbleFont = s.font;
    d.frame.bubbleTextColour = std::int32_t(s.textColour);
    d.frame.bubbleBackColour = s.bubbleColour;
    d.frame.bubbleShadowColour = s.shadowColour;
    d.frame.bubbleUnderline = s.underline ? 1 : 0;
    d.frame.bubbleShadow = s.shadow ? 1 : 0;
    // "开始时最小化" changes only while "显示外部展示" is (and stays) off; it keeps its value otherwise.
    const bool outsideWasOn = (d.frame.chapterFlag & kChapterShowOutsideBit) != 0;
    std::uint8_t flag = d.frame.chapterFlag;
    if (!outsideWasOn && !s.showOutside)
        flag = s.startMinimised ? (flag | kChapterStartMinimisedBit) : (flag & ~kChapterStartMinimisedBit);
    // With showOutside on before the call, turning it off clears only the outside bit and leaves
    // the minimised bit as it was.
    flag = s.showOutside ? (flag | kChapterShowOutsideBit) : (flag & ~kChapterShowOutsideBit);
    d.frame.chapterFlag = std::uint8_t(flag);
}

} // namespace tavlo::project
