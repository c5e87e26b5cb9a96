#pragma once
// The hotspot, frame actions, frame effect, zoom area and chapter of an edit-script entry, and the
// project's chapter heading style and export size:
//
//   "hotspot": {"kind": "矩形", "rect": [40, 30, 200, 90], "colour": "#FF0000", "thickness": 5,
//               "transparency": 80, "aboveBubble": true, "showPointer": false, "goTo": {"at": 12.5},
//               "link": {"url": "https://example.org/", "target": "_blank"}, "ignoreClick": false,
//               "animateOnHover": false, "showUntil": null},
//   "actions": {"goTo": "stop", "link": null, "linearPlay": false, "resync": false},
//   "effect": {"kind": "淡入", "duration": 1},
//   "zoom": {"rect": [0, 0, 320, 240], "followMouse": false, "clip": false},
//   "chapter": {"title": "Saving a file", "maximiseList": false}
//
// and at the top of the script "chapterStyle" {font, colours, underline, shadow, showOutside,
// startMinimised} and "exportSize" [width, height]. An image hotspot also has "image" {path, size,
// lockAspect, fadeIn, fadeOut, transparency}, a movie hotspot "movie" {url, scale, transparency}.
//
// As for bubbles, a value not given stays as it is and null takes a thing away (no hotspot, no
// go-to, no link, no effect, no zoom, no chapter). Go-to frames are named as entries name frames,
// or "stop" (frame 0: the movie stops there).
#include "editor/annotation_area.h"
#include "editor/edit_script_bubble.h"
#include "editor/frame_commands.h"
#include "editor/zoom_commands.h"
#include "project/annotation_fields.h"
#include "project/project.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

// A script names the zoom effect without the key its list entry shows after the blanks.
inline constexpr const char* kZoomEffectScriptName = "缩放到区域";

// A go-to target: a frame as entries name them, or none (frame 0: the movie stops).
struct GoToEdit {
    bool stop = false;
    FrameRef frame;
    bool operator==(const GoToEdit&) const = default;
};

struct LinkEdit {
    std::optional<std::string> url;    // UTF-8
    std::optional<std::string> target; // one of project::kLinkTargetList
    bool operator==(const LinkEdit&) const = default;
};

struct AreaRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const AreaRect&) const = default;
};

struct HotspotImageEdit {
    std::optional<std::string> path;
    std::optional<int> size;                  // 0..9: 10%..100% of the image; 10: `pixels`
    std::optional<std::array<int, 2>> pixels; // the custom size: the hotspot rectangle's
    // The picture's own width and height, which the list's steps take tenths of. Never in a script:
    // the caller that can read pictures fills it in for a new `path`.
    std::optional<std::array<int, 2>> pictureSize;
    std::optional<bool> lockAspect;
    std::optional<int> fadeIn, fadeOut; // hundredths
    std::optional<int> transparency;    // 0..100
    bool operator==(const HotspotImageEdit&) const = default;
};

struct HotspotMovieEdit {
    std::optional<std::string> url;
    std::optional<std::array<int, 2>> scale; // percent, at least 1
    std::optional<int> transparency;         // 0..100
    bool operator==(const HotspotMovieEdit&) const = default;
};

struct HotspotEdit {
    std::optional<int> kind; // index into project::kHotspotKindList
    std::optional<AreaRect> rect;
    std::optional<std::uint32_t> colour; // COLORREF
    std::optional<int> thickness;        // 1..100
    std::optional<int> transparency;     // 1..100
    std::optional<bool> aboveBubble, showPointer;
    Nullable<GoToEdit> goTo;
    Nullable<LinkEdit> link;
    std::optional<bool> ignoreClick, animateOnHover;
    Nullable<FrameRef> showUntil;
    std::optional<HotspotImageEdit> image;
    std::optional<HotspotMovieEdit> movie;
    bool operator==(const HotspotEdit&) const = default;
};

struct ActionsEdit {
    Nullable<GoToEdit> goTo;
    Nullable<LinkEdit> link;
    std::optional<bool> linearPlay, resync;
    bool operator==(const ActionsEdit&) const = default;
};

struct FrameEffectEdit {
    std::optional<int> kind;     // index into project::kFrameEffectList
    std::optional<int> duration; // hundredths
    bool operator==(const FrameEffectEdit&) const = default;
};

struct ZoomEdit {
    std::optional<AreaRect> rect;
    std::optional<bool> followMouse, clip;
    bool operator==(const ZoomEdit&) const = default;
};

struct ChapterEdit {
    std::optional<std::u16string> title; // "" removes the chapter
    std::optional<bool> maximiseList;
    bool operator==(const ChapterEdit&) const = default;
};

struct ChapterStyleEdit {
    Nullable<FontEdit> font; // null: the project's font
    ColoursEdit colours;
    std::optional<bool> underline, shadow, showOutside, startMinimised;
    bool operator==(const ChapterStyleEdit&) const = default;
};

// Everything of one entry beyond its deleted flag, display time, copies and bubble.
struct AnnotationsEdit {
    Nullable<HotspotEdit> hotspot;
    std::optional<ActionsEdit> actions;
    Nullable<FrameEffectEdit> effect;
    Nullable<ZoomEdit> zoom;
    Nullable<ChapterEdit> chapter;
    bool empty() const { return !hotspot && !actions && !effect && !zoom && !chapter; }
    bool operator==(const AnnotationsEdit&) const = default;
};

// The frame numbers an entry's go-to and show-until frames resolved to (0 = stop).
struct ResolvedFrames {
    int hotspotGoTo = 0, hotspotShowUntil = 0, actionGoTo = 0;
};

// The project's values that annotation changes may set beside the frames (the defaults for new
// hotspots and effects, the current zoom rectangle, the chapter style, the export size), as they
// were before a script.
struct ProjectAnnotationUndo {
    std::optional<project::FrameNode> defaultFrame;
    std::optional<project::ProjectDefaults> defaults;
    std::optional<project::PublishSettings> settings;
};

ProjectAnnotationUndo projectValuesOf(const project::Project& p);
// Whether the project still has the values `u` holds.
bool sameProjectValues(const ProjectAnnotationUndo& u, const project::Project& p);
// Puts the values back; returns what redoes the change.
ProjectAnnotationUndo restore(project::Project& p, ProjectAnnotationUndo undo);

// One part of a frame's annotations that applying changed, and whether the frame had it before and
// after.
struct AnnotationChange {
    enum Part { Hotspot, Actions, Effect, Zoom, Chapter } part;
    bool before, after;
};

// The frame's annotations as a script gives them, every value written; an empty edit when the frame
// has none. `name` turns a frame number of the current row into the way the script names it.
AnnotationsEdit exportAnnotations(const project::Project& p, const project::FrameNode& f,
                                  const std::function<FrameRef(int number)>& name);
// The chapter heading style when the project has chapters or a style of its own.
std::optional<ChapterStyleEdit> exportChapterStyle(const project::Project& p);
// The export size when it is not the movie's own.
std::optional<ExportSize> exportExportSize(const project::Project& p);

// Whether the entry's annotations fit the frame and the project: rectangles inside the movie and at
// least 9 x 9, image and movie settings only for those kinds, a maximised chapter list only for a
// chapter. The error names the key under `path`.
bool checkAnnotations(const project::Project& p, const project::FrameNode& f, const AnnotationsEdit& a,
                      const std::string& path, ScriptError& error);
bool checkChapterStyle(const project::Project& p, const ChapterStyleEdit& s, const std::string& path,
                       ScriptError& error);

// Sets what the entry gives, through the hotspot, effect and zoom commands where they set more
// than the value (a new hotspot's defaults, the default kind, the zoom rectangle an effect takes,
// the last effect duration); `frames` are the entry's resolved go-to and show-until frames. A
// hotspot that comes, goes, or starts or stops holding the movie settles the display time as its
// commands do. Nothing when everything was as given; else `undo` records the frame as it was.
std::vector<AnnotationChange> applyAnnotations(project::Project& p, project::FrameNode& f, const AnnotationsEdit& a,
                                               const ResolvedFrames& frames, const ReadingSettings& reading,
                                               FrameEditUndo& undo);
// The chapter style as the chapter style dialog stores it; false when it was so.
bool applyChapterStyle(project::Project& p, const ChapterStyleEdit& s);
// The export size (sides below 32 raised to 32); false when it was so.
bool applyExportSize(project::Project& p, ExportSize size);

} // namespace tavlo::editor
