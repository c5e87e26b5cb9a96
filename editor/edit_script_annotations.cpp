/*
 * Reads and writes the annotation parts of one edit-script entry (hotspot, frame actions, frame
 * effect, zoom and chapter), plus the project's chapter heading style and export size.
 * exportAnnotations turns a frame into an AnnotationsEdit, writing every value the frame holds
 * within range. checkAnnotations should run before applyAnnotations: it refuses rectangles, links
 * and image or movie settings that the canvas could not make, unless the frame already holds them.
 * applyAnnotations then goes through the editor commands where they set more than the bare value,
 * and reports which of the five parts changed. ProjectAnnotationUndo captures the project-wide
 * values so restore can swap them back.
 */
#include "editor/edit_script_annotations.h"

#include "editor/chapter_commands.h"
#include "editor/display_time.h"
#include "editor/frame_action_commands.h"
#include "editor/hotspot_commands.h"
#include "editor/hotspot_image.h"
#include "editor/zoom_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "project/text_convert.h"
#include "project/text_fields.h"

#include <algorithm>
#include <cstring>

namespace tavlo::editor {

namespace {

using project::Frame;
using project::FrameNode;
using project::Project;

// Writes only when the truth value differs, so a stored 2 given true stays 2 and the record's
// bytes stay unchanged for the memcmp in applyAnnotations.
template <class Field>
void setFlag(Field& field, bool on) {
    // Any non-zero value counts as set and is kept as it is.
    if ((field != 0) != on) field = on ? 1 : 0;
}

// A value whose top byte is zero counts as a colour; any other value is left out of an export.
bool isColour(std::uint32_t c) {
    return (c >> 24) == 0;
}

// ---------------------------------------------------------------- stored texts
// Addresses, targets and paths are stored as bytes. Files written elsewhere may hold bytes that are
// not UTF-8; those are read as Latin-1, and a script giving that reading back leaves them alone.

std::string storedText(const std::optional<std::string>& s) {
    // An absent text reads as the empty string, so absent and empty compare equal.
    return s ? project::storedTextAsUtf8(*s) : std::string();
}

// Compares the UTF-8 reading, not the bytes, so giving back what storedText returned keeps Latin-1
// bytes untouched. An empty text removes the field instead of storing "".
void setText(std::optional<std::string>& field, const std::string& given) {
    if (storedText(field) == given) return;
    if (given.empty())
        field.reset();
    else
        field = given;
}

// A target outside project::kLinkTargetList is never exported.
bool knownTarget(const std::string& t) {
    return std::find(project::kLinkTargetList.begin(), project::kLinkTargetList.end(), t) != project::kLinkTargetList.end();
}

// ---------------------------------------------------------------- areas

// Left before right and top before bottom.
Rect ordered(const Rect& r) {
    // Example: {50, 10, 20, 40} becomes {20, 10, 50, 40}.
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// The stored array holds left, top, right, bottom in that order; setArea writes it back in the
// same order.
AreaRect areaOf(const std::int32_t (&r)[4]) {
    return {r[0], r[1], r[2], r[3]};
}

void setArea(std::int32_t (&r)[4], const AreaRect& a) {
    r[0] = a.left;
    r[1] = a.top;
    r[2] = a.right;
    r[3] = a.bottom;
}

std::string areaText(const AreaRect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

// A rectangle the canvas could have made: the right way round, at least 9 x 9 and, unless it may
// reach out of the movie (an image hotspot only has to show in it), inside the movie.
bool checkArea(const Project& p, const AreaRect& r, bool mayReachOut, const std::string& path,
               ScriptError& error) {
    // The movie's size, appended only to the outside-the-movie message.
    const std::string movie = " (" + std::to_string(p.frameWidth) + "x" + std::to_string(p.frameHeight) + ")";
    // Inversion is checked first, so an inverted rectangle is never reported as too small.
    if (r.right < r.left || r.bottom < r.top) {
        error = {path, areaText(r) + " is inverted: right and bottom come after left and top"};
        return false;
    }
    // The widening to long long keeps right - left from overflowing int. The minimum shrinks to
    // the movie's side when the movie is narrower, and a side exactly at the minimum passes. For a
    // 320 x 240 movie, [0, 0, 8, 8] is refused because its width is 8.
    if ((long long)r.right - r.left < std::min(kMinAreaSide, p.frameWidth) ||
        (long long)r.bottom - r.top < std::min(kMinAreaSide, p.frameHeight)) {
        error = {path, areaText(r) + " is smaller than 9 x 9 pixels"};
        return false;
    }
    const bool inside = r.left >= 0 && r.top >= 0 && r.right <= p.frameWidth && r.bottom <= p.frameHeight;
    // Showing means the rectangle overlaps the movie at all. In a 320 x 240 movie, [300, 200, 400,
    // 300] is not inside (right 400 > 320) but is showing, so only an image hotspot may have it.
    const bool showing = r.left < p.frameWidth && r.top < p.frameHeight && r.right > 0 && r.bottom > 0;
    if (mayReachOut ? !showing : !inside) {
        error = {path, areaText(r) + (mayReachOut ? " lies outside the movie" : " is outside the movie") + movie};
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- export

GoToEdit goToOf(int number, const std::function<FrameRef(int)>& name) {
    // Frame number 0 exports as stop; any other number goes through `name`, which decides how the
    // script refers to it.
    return number == 0 ? GoToEdit{true, {}} : GoToEdit{false, name(number)};
}

LinkEdit linkOf(const std::optional<std::string>& url, const std::optional<std::string>& target) {
    LinkEdit l;
    // An empty address is left unset rather than exported as "".
    if (const std::string u = storedText(url); !u.empty()) l.url = u;
    if (const std::string t = storedText(target); knownTarget(t)) l.target = t;
    return l;
}

HotspotEdit hotspotOf(const FrameNode& f, const std::function<FrameRef(int)>& name) {
    const Frame& r = f.frame;
    HotspotEdit h;
    // Each value outside its range (an unknown kind, a non-colour, a thickness or transparency
    // outside 1..100) is left unset instead of being exported.
    if (r.hotspotStyle < project::kHotspotKindList.size()) h.kind = r.hotspotStyle;
    h.rect = areaOf(r.hotspotRect);
    if (isColour(r.hotspotColour)) h.colour = r.hotspotColour;
    if (r.hotspotThickness >= 1 && r.hotspotThickness <= 100) h.thickness = r.hotspotThickness;
    if (r.hotspotTransparency >= 1 && r.hotspotTransparency <= 100) h.transparency = r.hotspotTransparency;
    h.aboveBubble = r.hotspotOverText != 0;
    h.showPointer = r.pointerVisible != 0;
    // A go-to that is off exports as null, even when a frame number is still stored.
    h.goTo = r.hotspotGoTo ? std::optional(goToOf(r.hotspotGoToFrame, name)) : std::nullopt;
    h.link = r.hotspotLink ? std::optional(linkOf(f.data.hotspotUrl, f.data.hotspotTarget)) : std::nullopt;
    h.ignoreClick = r.hotspotIgnoreClick != 0;
    h.animateOnHover = r.hotspotAnimateOnHover != 0;
    h.showUntil = r.hotspotShowUntil ? std::optional(name(r.hotspotShowUntilFrame)) : std::nullopt;
    if (r.hotspotStyle == project::kImageHotspot) {
        HotspotImageEdit e;
        e.path = storedText(f.data.hotspotMedia);
        // Only stored modes 0..9 export as a size step.
        if (r.hotspotMediaMode >= 0 && r.hotspotMediaMode < 10) e.size = r.hotspotMediaMode;
        const Rect area = ordered(rectOf(r.hotspotRect));
        // The custom size exports only with its pixels, taken from the ordered hotspot rectangle.
        // With an empty rectangle, size stays unset.
        if (r.hotspotMediaMode == kCustomImageSize && !area.empty()) {
            e.size = kCustomImageSize;
            e.pixels = std::array<int, 2>{area.width(), area.height()};
        }
        e.lockAspect = project::imageLocksAspect(r);
        // A negative fade or an out-of-range transparency is left out.
        if (r.hotspotFadeIn >= 0) e.fadeIn = r.hotspotFadeIn;
        if (r.hotspotFadeOut >= 0) e.fadeOut = r.hotspotFadeOut;
        if (r.hotspotMediaTransparency >= 0 && r.hotspotMediaTransparency <= 100)
            e.transparency = r.hotspotMediaTransparency;
        h.image = e;
    }
    if (r.hotspotStyle == project::kFlashMovieHotspot) {
        HotspotMovieEdit e;
        e.url = storedText(f.data.hotspotMedia);
        // Scale is exported only when both percentages are at least 1.
        if (r.hotspotMediaScale[0] >= 1 && r.hotspotMediaScale[1] >= 1)
            e.scale = std::array<int, 2>{r.hotspotMediaScale[0], r.hotspotMediaScale[1]};
        if (r.hotspotMediaTransparency >= 0 && r.hotspotMediaTransparency <= 100)
            e.transparency = r.hotspotMediaTransparency;
        h.movie = e;
    }
    return h;
}

// ---------------------------------------------------------------- apply

// Whether the frame has each part, in AnnotationChange::Part order.
std::array<bool, 5> partsOf(const FrameNode& f) {
    const Frame& r = f.frame;
    // A chapter counts only with a non-empty title. An effect counts whenever frameEffect is
    // non-zero, so a zooming frame can have both the Effect and Zoom parts.
    return {r.hotspotOn != 0, r.actionGoTo || r.actionLink || r.actionLinearPlay || r.actionResync,
            r.frameEffect != 0, zoomsView(r), f.data.chapterTitle && !f.data.chapterTitle->empty()};
}

// Not given leaves both fields alone. Null clears the flag but keeps the old number. A value sets
// the flag and takes the number from `resolved`, not from the GoToEdit itself.
void setGoTo(std::uint8_t& on, std::int32_t& number, const Nullable<GoToEdit>& given, int resolved) {
    if (!given) return;
    setFlag(on, given->has_value());
    if (*given) number = resolved;
}

void setLink(std::uint8_t& on, std::optional<std::string>& url, std::optional<std::string>& target,
             const Nullable<LinkEdit>& given) {
    if (!given) return;
    // Null switches the link off but keeps the stored address and target. A url or target that is
    // not given keeps its old text.
    setFlag(on, given->has_value());
    if (!*given) return;
    if ((*given)->url) setText(url, *(*given)->url);
    if ((*given)->target) setText(target, *(*given)->target);
}

// As "图像热点设置" does it: a new picture's own size is kept; a step of the size list shows the
// picture at that many tenths, the custom size at the pixels given (the rectangle keeps its top-left).
// A size the hotspot already has changes nothing.
void setImage(const Project& p, Frame& r, FrameNode& f, const HotspotImageEdit& e) {
    // otherPath is computed before setText, because setText overwrites the field it compares
    // against.
    bool newPicture = false;
    if (e.path) {
        const bool otherPath = storedText(f.data.hotspotMedia) != *e.path;
        setText(f.data.hotspotMedia, *e.path);
        // Another picture whose size nobody could read: its size is unknown.
        const std::array<int, 2> size = e.pictureSize.value_or(otherPath ? std::array<int, 2>{0, 0}
                                                                           : std::array<int, 2>{r.hotspotMediaSize[0],
                                                                                                r.hotspotMediaSize[1]});
        // newPicture is set when the size now recorded differs from the one stored. It lets a size
        // step already set still resize the rectangle for a different picture.
        newPicture = r.hotspotMediaSize[0] != size[0] || r.hotspotMediaSize[1] != size[1];
        r.hotspotMediaSize[0] = size[0];
        r.hotspotMediaSize[1] = size[1];
    }
    if (e.size) {
        const bool newStep = *e.size != r.hotspotMediaMode;
        r.hotspotMediaMode = std::int16_t(*e.size);
        const PixelSize picture{r.hotspotMediaSize[0], r.hotspotMediaSize[1]};
        std::optional<PixelSize> shown;
        // A step resizes only with a valid picture size and a change of step or picture. Re-giving
        // the same step for the same picture leaves the rectangle alone.
        if (*e.size < kImageSizeSteps && picture.valid() && (newStep || newPicture))
            shown = imageSizeAt(*e.size, picture);
        // The custom size needs its pixels; without them the rectangle keeps its size and only the
        // mode changes.
        if (*e.size == kCustomImageSize && e.pixels) shown = PixelSize{(*e.pixels)[0], (*e.pixels)[1]};
        if (shown) {
            putRect(r.hotspotRect, resizedInMovie(ordered(rectOf(r.hotspotRect)), *shown, {p.frameWidth, p.frameHeight}));
        }
    }
    // Written only when it differs, so the record's bytes are not touched otherwise.
    if (e.lockAspect && project::imageLocksAspect(r) != *e.lockAspect)
        project::setImageLocksAspect(r, *e.lockAspect);
    // Values are narrowed to std::int16_t as given; the range checks happen elsewhere.
    if (e.fadeIn) r.hotspotFadeIn = std::int16_t(*e.fadeIn);
    if (e.fadeOut) r.hotspotFadeOut = std::int16_t(*e.fadeOut);
    if (e.transparency) r.hotspotMediaTransparency = std::int16_t(*e.transparency);
}

void setMovie(Frame& r, FrameNode& f, const HotspotMovieEdit& e) {
    // Unlike an image, a movie's size never moves the hotspot rectangle.
    if (e.url) setText(f.data.hotspotMedia, *e.url);
    if (e.scale) {
        r.hotspotMediaScale[0] = std::int16_t((*e.scale)[0]);
        r.hotspotMediaScale[1] = std::int16_t((*e.scale)[1]);
    }
    if (e.transparency) r.hotspotMediaTransparency = std::int16_t(*e.transparency);
}

// The hotspot comes and goes, and takes its kind, as its commands do it (a new one takes the
// project's defaults; the kind becomes the default one); the values given then go in as they are.
void putHotspot(Project& p, FrameNode& f, const Nullable<HotspotEdit>& given, const ResolvedFrames& frames,
                const ReadingSettings& reading) {
    if (!given) return;
    Frame& r = f.frame;
    // Fresh for each call, so nothing remembered from an earlier removal is offered when the
    // hotspot is turned back on.
    HotspotMemory memory;
    if (!*given) {
        if (r.hotspotOn) setHotspot(p, f, false, memory, reading);
        return;
    }
    const HotspotEdit& h = **given;
    // The commands run before the given values are written, so a rect, colour or other value given
    // in the same edit overrides the defaults that turning on or the kind change put there.
    if (!r.hotspotOn) setHotspot(p, f, true, memory, reading);
    if (h.kind && *h.kind != r.hotspotStyle) chooseHotspotKind(p, f, *h.kind);
    if (h.rect) setArea(r.hotspotRect, *h.rect);
    if (h.colour) r.hotspotColour = *h.colour;
    if (h.thickness) r.hotspotThickness = std::uint8_t(*h.thickness);
    if (h.transparency) r.hotspotTransparency = std::uint8_t(*h.transparency);
    if (h.aboveBubble) setFlag(r.hotspotOverText, *h.aboveBubble);
    if (h.showPointer) setFlag(r.pointerVisible, *h.showPointer);
    setGoTo(r.hotspotGoTo, r.hotspotGoToFrame, h.goTo, frames.hotspotGoTo);
    setLink(r.hotspotLink, f.data.hotspotUrl, f.data.hotspotTarget, h.link);
    if (h.ignoreClick) setFlag(r.hotspotIgnoreClick, *h.ignoreClick);
    if (h.animateOnHover) setFlag(r.hotspotAnimateOnHover, *h.animateOnHover);
    if (h.showUntil) {
        setFlag(r.hotspotShowUntil, h.showUntil->has_value());
        // As with setGoTo, null clears the flag but keeps the old frame number.
        if (*h.showUntil) r.hotspotShowUntilFrame = frames.hotspotShowUntil;
    }
    // The image goes in after rect, so a size step or custom size can still resize the rectangle
    // just given.
    if (h.image) setImage(p, r, f, *h.image);
    if (h.movie) setMovie(r, f, *h.movie);
}

// Actions are std::optional, not Nullable: they can be left out, but not removed as a whole.
void setActions(FrameNode& f, const std::optional<ActionsEdit>& given, const ResolvedFrames& frames) {
    if (!given) return;
    Frame& r = f.frame;
    setGoTo(r.actionGoTo, r.actionGoToFrame, given->goTo, frames.actionGoTo);
    setLink(r.actionLink, f.data.actionUrl, f.data.actionTarget, given->link);
    if (given->linearPlay) setFlag(r.actionLinearPlay, *given->linearPlay);
    if (given->resync) setFlag(r.actionResync, *given->resync);
}

// The effect as the effect list chooses it ("缩放到区域" over the project's current zoom rectangle,
// "缩小" over the whole movie, a frame without a duration taking the last used one) and the
// duration as "渐近周期" sets it.
void putEffect(Project& p, FrameNode& f, const Nullable<FrameEffectEdit>& given) {
    if (!given) return;
    Frame& r = f.frame;
    // Null means no effect. An edit without a kind keeps the frame's current effect.
    const int kind = *given ? (*given)->kind.value_or(r.frameEffect) : project::kNoEffect;
    if (kind != r.frameEffect) chooseFrameEffect(p, f, kind);
    // Nothing more to do after null, no duration, or the duration already stored.
    if (!*given || !(*given)->duration || *(*given)->duration == r.frameEffectTime) return;
    // A positive duration goes through setEffectDuration. Zero or a negative value stores 0
    // directly; for example, -5 stores 0.
    if (*(*given)->duration > 0)
        setEffectDuration(p, f, *(*given)->duration);
    else
        r.frameEffectTime = 0;
}

// A zoom area given to a frame that does not zoom zooms it ("缩放到区域"); null stops the zoom.
void putZoom(Project& p, FrameNode& f, const Nullable<ZoomEdit>& given) {
    if (!given) return;
    Frame& r = f.frame;
    if (!*given) {
        // Stopping the zoom chooses no effect, so this also removes any other frame effect the
        // frame had.
        if (zoomsView(r)) chooseFrameEffect(p, f, project::kNoEffect);
        return;
    }
    const ZoomEdit& z = **given;
    // Choosing the zoom effect first lets a given rect override the zoom rectangle that the effect
    // took.
    if (!zoomsView(r)) chooseFrameEffect(p, f, project::kZoomToAreaEffect);
    if (z.rect) setArea(r.zoomRect, *z.rect);
    if (z.followMouse && project::zoomFollowsMouse(r) != *z.followMouse) project::setZoomFollowsMouse(r, *z.followMouse);
    if (z.clip && project::zoomClipsToArea(r) != *z.clip) project::setZoomClipsToArea(r, *z.clip);
}

// The heading as "编辑章节标题" stores it: an empty one removes the chapter.
void putChapter(Project& p, FrameNode& f, const Nullable<ChapterEdit>& given) {
    if (!given) return;
    const std::u16string now = chapterTitleOf(f);
    const bool maximised = maximisesChapterList(f);
    // A missing title keeps the current one, and a missing maximiseList keeps the current state.
    // Null means an empty title, which removes the chapter.
    const std::u16string title = *given ? (*given)->title.value_or(now) : std::u16string();
    const bool maximise = *given && (*given)->maximiseList ? *(*given)->maximiseList : maximised;
    // Skips when the title is unchanged and either there is no chapter or the maximise state is
    // unchanged.
    if (title == now && (title.empty() || maximise == maximised)) return;
    // An empty title is never stored as maximised.
    storeChapterTitle(p, f, title, maximise && !title.empty());
}

} // namespace

ProjectAnnotationUndo projectValuesOf(const Project& p) {
    // Always fills all three values, so the redo returned by restore is complete.
    return {p.defaultFrame, p.defaults, p.settings};
}

bool sameProjectValues(const ProjectAnnotationUndo& u, const Project& p) {
    // An undo without defaultFrame never matches. The Frame record is compared byte for byte.
    return u.defaultFrame && std::memcmp(&u.defaultFrame->frame, &p.defaultFrame.frame, sizeof(Frame)) == 0 &&
           u.defaultFrame->data == p.defaultFrame.data && u.defaults == p.defaults && u.settings == p.settings;
}

ProjectAnnotationUndo restore(Project& p, ProjectAnnotationUndo undo) {
    ProjectAnnotationUndo redo = projectValuesOf(p);
    // Only the values the undo holds are put back; each absent value leaves the project's current
    // one in place.
    if (undo.defaultFrame) p.defaultFrame = std::move(*undo.defaultFrame);
    if (undo.defaults) p.defaults = *undo.defaults;
    if (undo.settings) p.settings = std::move(*undo.settings);
    return redo;
}

AnnotationsEdit exportAnnotations(const Project&, const FrameNode& f, const std::function<FrameRef(int)>& name) {
    const Frame& r = f.frame;
    const std::array<bool, 5> has = partsOf(f);
    AnnotationsEdit a;
    // Each part is written only when partsOf finds it, so a frame with none exports an empty edit.
    if (has[AnnotationChange::Hotspot]) a.hotspot = hotspotOf(f, name);
    if (has[AnnotationChange::Actions]) {
        ActionsEdit e;
        e.goTo = r.actionGoTo ? std::optional(goToOf(r.actionGoToFrame, name)) : std::nullopt;
        e.link = r.actionLink ? std::optional(linkOf(f.data.actionUrl, f.data.actionTarget)) : std::nullopt;
        e.linearPlay = r.actionLinearPlay != 0;
        e.resync = r.actionResync != 0;
        a.actions = e;
    }
    if (has[AnnotationChange::Effect]) {
        FrameEffectEdit e;
        if (r.frameEffect < project::kFrameEffectList.size()) e.kind = r.frameEffect;
        if (r.frameEffectTime >= 0) e.duration = r.frameEffectTime;
        a.effect = e;
    }
    if (has[AnnotationChange::Zoom])
        a.zoom = ZoomEdit{areaOf(r.zoomRect), project::zoomFollowsMouse(r), project::zoomClipsToArea(r)};
    // The chapter's maximise state is read from chapterFlag.
    if (has[AnnotationChange::Chapter]) a.chapter = ChapterEdit{*f.data.chapterTitle, r.chapterFlag != 0};
    return a;
}

std::optional<ChapterStyleEdit> exportChapterStyle(const Project& p) {
    const project::ChapterHeadingStyle style = project::chapterHeadingStyle(p);
    bool chapters = false;
    // Checks every frame for a chapter with a non-empty title.
    for (const FrameNode* f : p.frames()) chapters = chapters || partsOf(*f)[AnnotationChange::Chapter];
    // Compared with the style that a default-constructed Project reports, so a style left
    // unchanged and unused is not exported.
    if (!chapters && style == project::chapterHeadingStyle(Project())) return std::nullopt;
    ChapterStyleEdit s;
    s.font = style.font ? std::optional(fontEditOf(*style.font)) : std::nullopt;
    if (isColour(style.textColour)) s.colours.text = style.textColour;
    if (isColour(style.bubbleColour)) s.colours.bubble = style.bubbleColour;
    if (isColour(style.shadowColour)) s.colours.shadow = style.shadowColour;
    s.underline = style.underline;
    s.shadow = style.shadow;
    s.showOutside = style.showOutside;
    s.startMinimised = style.startMinimised;
    return s;
}

std::optional<ExportSize> exportExportSize(const Project& p) {
    const ExportSize size = exportSizeOf(p);
    // Equal to the movie's own size: nothing to export.
    if (size == ExportSize{p.frameWidth, p.frameHeight}) return std::nullopt;
    return size;
}

// A value the frame already holds is never refused: files made elsewhere or before these rules may
// hold rectangles or addresses that a script could not give, and their own export must still apply.
bool checkAnnotations(const Project& p, const FrameNode& f, const AnnotationsEdit& a, const std::string& path,
                      ScriptError& error) {
    const Frame& r = f.frame;
    const auto linkAllowed = [&](const Nullable<LinkEdit>& l, const std::optional<std::string>& held,
                                 const std::string& at) {
        // Passes when there is no link, it is null, it gives no url, it gives the address the
        // frame already holds, or the address is allowed.
        if (!l || !*l || !(*l)->url || *(*l)->url == storedText(held) || project::allowedMovieLink(*(*l)->url)) return true;
        error = {at + ".link.url", project::refusedLinkText(*(*l)->url)};
        return false;
    };
    if (a.hotspot && *a.hotspot) {
        const HotspotEdit& h = **a.hotspot;
        const std::string at = path + ".hotspot";
        // The kind the hotspot will have: the one given, else the current one if the hotspot is
        // on, else the project's default for a new hotspot.
        const int kind = h.kind.value_or(r.hotspotOn ? r.hotspotStyle : defaultHotspotKind(p));
        // A rectangle equal to the one the on hotspot already holds is not checked. Only an image
        // hotspot's rectangle may reach out of the movie.
        if (h.rect && !(r.hotspotOn && *h.rect == areaOf(r.hotspotRect)) &&
            !checkArea(p, *h.rect, kind == project::kImageHotspot, at + ".rect", error))
            return false;
        if (h.image && kind != project::kImageHotspot) {
            error = {at + ".image", "only an image hotspot (\"图像\") has an image"};
            return false;
        }
        if (h.movie && kind != project::kFlashMovieHotspot) {
            error = {at + ".movie", "only a movie hotspot (\"Flash 影片\") has a movie"};
            return false;
        }
        // A movie address the frame already holds is accepted unchecked.
        if (h.movie && h.movie->url && *h.movie->url != storedText(f.data.hotspotMedia) &&
            !project::allowedFlashMovieAddress(*h.movie->url)) {
            error = {at + ".movie.url", project::refusedLinkText(*h.movie->url)};
            return false;
        }
        if (!linkAllowed(h.link, f.data.hotspotUrl, at)) return false;
    }
    if (a.actions && !linkAllowed(a.actions->link, f.data.actionUrl, path + ".actions")) return false;
    // The same rule applies to zoom: the rectangle of a frame that already zooms is accepted
    // unchanged. A zoom rectangle must lie inside the movie.
    if (a.zoom && *a.zoom && (*a.zoom)->rect && !(zoomsView(r) && *(*a.zoom)->rect == areaOf(r.zoomRect)) &&
        !checkArea(p, *(*a.zoom)->rect, false, path + ".zoom.rect", error))
        return false;
    // putChapter would ignore such an entry, since the title stays empty; here it is refused
    // instead.
    if (a.chapter && *a.chapter && (*a.chapter)->maximiseList && !(*a.chapter)->title &&
        !partsOf(f)[AnnotationChange::Chapter]) {
        error = {path + ".chapter", "gives no title to a frame without a chapter"};
        return false;
    }
    return true;
}

bool checkChapterStyle(const Project& p, const ChapterStyleEdit& s, const std::string& path, ScriptError& error) {
    const project::ChapterHeadingStyle style = project::chapterHeadingStyle(p);
    // As the dialog: "开始时最小化" can be switched only while "显示外部展示" is off, before and after.
    if (s.startMinimised && *s.startMinimised != style.startMinimised &&
        (style.showOutside || s.showOutside.value_or(style.showOutside))) {
        error = {path + ".startMinimised", "can change only while showOutside is off"};
        return false;
    }
    return true;
}

std::vector<AnnotationChange> applyAnnotations(Project& p, FrameNode& f, const AnnotationsEdit& a,
                                               const ResolvedFrames& frames, const ReadingSettings& reading,
                                               FrameEditUndo& undo) {
    if (a.empty()) return {};
    // Keeps the record and the texts as they were, so the result can be compared and the change
    // undone.
    FrameNode before;
    before.frame = f.frame;
    const FrameTexts texts = textsOf(f);
    before.data.hotspotUrl = texts.hotspotUrl;
    before.data.hotspotTarget = texts.hotspotTarget;
    before.data.actionUrl = texts.actionUrl;
    before.data.actionTarget = texts.actionTarget;
    before.data.hotspotMedia = texts.hotspotMedia;
    before.data.chapterTitle = texts.chapterTitle;

    // The order matters. putZoom runs after putEffect, and its null or a new zoom goes through
    // chooseFrameEffect, so zoom overrides an effect given in the same entry.
    putHotspot(p, f, a.hotspot, frames, reading);
    setActions(f, a.actions, frames);
    putEffect(p, f, a.effect);
    putZoom(p, f, a.zoom);
    putChapter(p, f, a.chapter);
    // The commands settled the display time when the hotspot came or went; the values given after
    // them may have changed whether it holds the movie.
    if ((before.frame.hotspotOn != 0) != (f.frame.hotspotOn != 0) ||
        hotspotStopsMovie(before.frame) != hotspotStopsMovie(f.frame))
        settleHotspotDisplayTime(p, f, reading);

    // Nothing changed: returns an empty list and leaves `undo` untouched.
    if (std::memcmp(&before.frame, &f.frame, sizeof f.frame) == 0 && texts == textsOf(f)) return {};
    undo.frame = &f;
    undo.record = before.frame;
    // The snapshot taken is the one present after the edit.
    undo.snapshot = f.data.snapshot;
    undo.texts = texts;
    undo.changed = true;

    // Plain frame numbers are enough here, since the exports are compared only with each other.
    const auto byNumber = [](int n) { return FrameRef{n, {}}; };
    // Compares what a script would see rather than raw fields. For example, a go-to that is
    // switched off but keeps its number exports the same either way.
    const AnnotationsEdit was = exportAnnotations(p, before, byNumber);
    const AnnotationsEdit now = exportAnnotations(p, f, byNumber);
    const std::array<bool, 5> had = partsOf(before), has = partsOf(f);
    const std::array<bool, 5> differ = {was.hotspot != now.hotspot, was.actions != now.actions,
                                        was.effect != now.effect, was.zoom != now.zoom, was.chapter != now.chapter};
    std::vector<AnnotationChange> changes;
    // The index is cast to AnnotationChange::Part, so partsOf and the `differ` array must list the
    // parts in the enum's order.
    for (std::size_t i = 0; i < 5; ++i)
        if (differ[i] || had[i] != has[i]) changes.push_back({AnnotationChange::Part(i), had[i], has[i]});
    return changes;
}

bool applyChapterStyle(Project& p, const ChapterStyleEdit& s) {
    project::ChapterHeadingStyle style = project::chapterHeadingStyle(p);
    const project::ChapterHeadingStyle was = style;
    // The font goes through setFontEdit on the copy; the colours and flags given then overwrite
    // the copy.
    setFontEdit(p, style.font, s.font);
    if (s.colours.text) style.textColour = *s.colours.text;
    if (s.colours.bubble) style.bubbleColour = *s.colours.bubble;
    if (s.colours.shadow) style.shadowColour = *s.colours.shadow;
    if (s.underline) style.underline = *s.underline;
    if (s.shadow) style.shadow = *s.shadow;
    if (s.showOutside) style.showOutside = *s.showOutside;
    if (s.startMinimised) style.startMinimised = *s.startMinimised;
    // The style is stored only when something differs.
    if (style == was) return false;
    project::setChapterHeadingStyle(p, style);
    return true;
}

bool applyExportSize(Project& p, ExportSize size) {
    // Raised before comparing, so a size below the minimum against a stored minimum reports no
    // change. For example, {10, 600} becomes {kMinExportSide, 600}.
    size.width = std::max(size.width, kMinExportSide);
    size.height = std::max(size.height, kMinExportSide);
    if (exportSizeOf(p) == size) return false;
    setExportSize(p, size);
    return true;
}

} // namespace tavlo::editor
