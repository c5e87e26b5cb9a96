#pragma once
// The lists that a frame's hotspot kind, frame effect and link targets index, and the annotation
// values that live in record bytes without a field name of their own: the zoom area's two options,
// the image hotspot's "锁定屏幕高宽比" and the project's chapter heading style.
#include "project/project.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tavlo::project {

// `hotspotStyle`: index into this list (kNoStyle: not chosen yet).
inline constexpr std::array<const char*, 13> kHotspotKindList = {
    "波纹", "发光", "脉冲", "放大", "椭圆", "矩形", "缩放椭圆", "缩放圆形", "鼠标热点", "阴影", "高亮", "图像", "Flash 影片"};
enum HotspotKind : int {
    kRippleHotspot = 0,
    kGlowHotspot,
    kPulseHotspot,
    kMagnifyHotspot,
    kEllipseHotspot,
    kRectangleHotspot,
    kZoomEllipseHotspot,
    kZoomCircleHotspot,
    kMouseHotspot,
    kShadeHotspot,
    kHighlightHotspot,
    kImageHotspot,
    kFlashMovieHotspot,
};

// `frameEffect`: index into this list, as the effect list shows it.
inline constexpr std::array<const char*, 9> kFrameEffectList = {
    "无", "淡入", "淡出", "Sweeping Highlight", "交叉渐变", "淡入开始", "淡出停止", "缩放到区域   Alt+X", "缩小"};
enum FrameEffect : int {
    kNoEffect = 0,
    kFadeInEffect,
    kFadeOutEffect,
    kSweepingHighlightEffect,
    kCrossFadeEffect,
    kFadeInStartEffect,
    kFadeOutStopEffect,
    kZoomToAreaEffect,
    kZoomOutEffect,
};

// The targets a hotspot or frame link may name; "" = none.
inline constexpr std::array<const char*, 7> kLinkTargetList = {"", "_blank", "_top", "_self", "_parent",
                                                               "_level0", "_level1"};

// The zoom area's "跟随鼠标" and "剪切到缩放区域" are the record's bytes 389 and 390 (the first two of
// the unnamed bytes after `zoomReset`); any non-zero value is on.
bool zoomFollowsMouse(const Frame& f);
void setZoomFollowsMouse(Frame& f, bool on);
bool zoomClipsToArea(const Frame& f);
void setZoomClipsToArea(Frame& f, bool on);

// "锁定屏幕高宽比" of an image hotspot: the record's signed word at 276, after `hotspotMediaMode`. A
// new frame has -1 there (on, as the dialog's default); 0 is off, any other value on.
bool imageLocksAspect(const Frame& f);
void setImageLocksAspect(Frame& f, bool on);

// The project's chapter heading style. It is kept in the project's default frame, which the
// project file stores with its font: the font (`bubbleFont`; none = the project's bubble font),
// `bubbleTextColour`, `bubbleBackColour`, `bubbleShadowColour`, `bubbleUnderline`, `bubbleShadow`,
// and in `chapterFlag` bit 0 "显示外部展示" and bit 1 "开始时最小化".
struct ChapterHeadingStyle {
    std::optional<LogFont> font;
    std::uint32_t textColour = 0;
    std::uint32_t bubbleColour = 0;
    std::uint32_t shadowColour = 0;
    bool underline = false;
    bool shadow = false;
    bool showOutside = false;    // "显示外部展示"
    bool startMinimised = false; // "开始时最小化"
    bool operator==(const ChapterHeadingStyle&) const = default;
};
inline constexpr std::uint8_t kChapterShowOutsideBit = 1;
inline constexpr std::uint8_t kChapterStartMinimisedBit = 2;

ChapterHeadingStyle chapterHeadingStyle(const Project& p);
// Stores the style. "开始时最小化" can be changed only while "显示外部展示" is off before and after
// (the dialog greys it out otherwise); it then keeps its stored value. Other bits of `chapterFlag`
// are kept.
void setChapterHeadingStyle(Project& p, const ChapterHeadingStyle& style);

} // namespace tavlo::project
