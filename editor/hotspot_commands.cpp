/*
 * Carries out the hotspot commands on a frame's record and texts. Each public command opens with
 * annotationBefore, edits, and closes with annotationDone; address commands check their input
 * first and return a refusal with the undo still open. Adding and removing share HotspotMemory and
 * the project's defaults (last rectangle, kind and image), so a new hotspot starts from the last
 * one used. Commands that can change whether the hotspot holds the movie end by settling the
 * display time.
 */
#include "editor/hotspot_commands.h"

#include "editor/annotation_area.h"
#include "editor/annotation_edit.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "project/text_fields.h"

#include <algorithm>
#include <string>

namespace tavlo::editor {

namespace {

// A kind is valid only as an index of kHotspotKindList.
bool isKind(int kind) {
    return kind >= 0 && kind < int(project::kHotspotKindList.size());
}

// Clamps the rectangle into the frame's width and height and writes it back.
void clampHotspotRect(const project::Project& p, project::FrameNode& f) {
    putRect(f.frame.hotspotRect, clampedArea(rectOf(f.frame.hotspotRect), p.frameWidth, p.frameHeight));
}

// An image path that is set but empty counts as no image.
bool hasImage(const project::FrameNode& f) {
    return f.data.hotspotMedia && !f.data.hotspotMedia->empty();
}

void addHotspot(project::Project& p, project::FrameNode& f, HotspotMemory& memory, const FileExists& exists) {
    project::Frame& r = f.frame;
    // A frame without a valid kind takes the default kind, colour, thickness and transparency;
    // thickness and transparency are clamped to 1..100 before being narrowed to a byte.
    if (r.hotspotStyle == project::kNoStyle || !isKind(r.hotspotStyle)) {
        r.hotspotStyle = std::uint8_t(defaultHotspotKind(p));
        r.hotspotColour = p.defaults.hotspotColour;
        r.hotspotThickness = std::uint8_t(std::clamp(p.defaults.hotspotThickness, 1, 100));
        r.hotspotTransparency = std::uint8_t(std::clamp(p.defaults.hotspotTransparency, 1, 100));
    }
    const bool image = r.hotspotStyle == project::kImageHotspot;
    // The rectangle stays when this frame's hotspot was just removed, or when an image hotspot
    // already has its image; otherwise the last hotspot rectangle is copied in.
    const bool keepRect = memory.removedFrom == &f || (image && hasImage(f));
    if (!keepRect) {
        const Rect& last = p.defaults.hotspotRect;
        putRect(r.hotspotRect, last);
    }
    // Only non-image kinds are clamped, after the rectangle has been chosen.
    if (!image) {
        clampHotspotRect(p, f);
    } else if (!hasImage(f)) {
        const std::optional<std::string>& lastImage = p.defaultFrame.data.hotspotMedia;
        // The last image path is taken only when a checker is given and finds the file; with no
        // checker, nothing is taken.
        if (lastImage && !lastImage->empty() && exists && exists(*lastImage)) f.data.hotspotMedia = *lastImage;
    }
    r.hotspotOn = 1;
    // The memory holds this frame only until its hotspot is added back.
    if (memory.removedFrom == &f) memory.removedFrom = nullptr;
    // Whatever rectangle is now in use, kept or copied, becomes the last hotspot rectangle.
    rememberHotspotRect(p, f);
}

} // namespace

int defaultHotspotKind(const project::Project& p) {
    const int kind = p.defaultFrame.frame.hotspotStyle;
    // Falls back to the ripple kind when the default frame holds a kind outside the list.
    return isKind(kind) ? kind : project::kRippleHotspot;
}

void rememberHotspotRect(project::Project& p, const project::FrameNode& f) {
    p.defaults.hotspotRect = rectOf(f.frame.hotspotRect);
}

void settleHotspotDisplayTime(const project::Project& p, project::FrameNode& f, const ReadingSettings& reading) {
    project::Frame& r = f.frame;
    // A hotspot that holds the movie forces a time of 0 over anything typed.
    if (hotspotStopsMovie(r)) {
        r.displayTime = 0;
        return;
    }
    // A non-zero time is kept; only a time at 0, as a holding hotspot leaves it, is brought back.
    if (r.displayTime != 0) return;
    if (r.displayTimeSet) {
        // A typed time the hotspot had overruled; a typed "停止" (0) stays.
        r.displayTime = std::max(r.typedDisplayTime, 0);
        return;
    }
    // Without a typed time, the time is computed from the frame and the reading settings.
    r.displayTime = computedDisplayTime(p, f, reading);
}

FrameEditUndo setHotspot(project::Project& p, project::FrameNode& f, bool on, HotspotMemory& memory,
                         const ReadingSettings& reading, const FileExists& exists) {
    FrameEditUndo u = annotationBefore(f);
    // Asking for the state the frame already has returns before any edit, without annotationDone.
    if ((f.frame.hotspotOn != 0) == on) return u;
    if (on) {
        addHotspot(p, f, memory, exists);
    } else {
        f.frame.hotspotOn = 0;
        // Removing leaves the rectangle on the frame and records the frame, so adding again here
        // keeps that rectangle.
        memory.removedFrom = &f;
        rememberHotspotRect(p, f);
    }
    // Runs after both adding and removing, so the time follows whether the hotspot now holds the
    // movie.
    settleHotspotDisplayTime(p, f, reading);
    return annotationDone(std::move(u));
}

FrameEditUndo toggleHotspot(project::Project& p, project::FrameNode& f, HotspotMemory& memory,
                            const ReadingSettings& reading, const FileExists& exists) {
    // Adds when the stored value is 0, and removes otherwise.
    return setHotspot(p, f, f.frame.hotspotOn == 0, memory, reading, exists);
}

FrameEditUndo chooseHotspotKind(project::Project& p, project::FrameNode& f, int kind) {
    FrameEditUndo u = annotationBefore(f);
    if (!isKind(kind)) return u;
    f.frame.hotspotStyle = std::uint8_t(kind);
    // Also written to the default frame, which defaultHotspotKind reads for the next new hotspot.
    p.defaultFrame.frame.hotspotStyle = std::uint8_t(kind);
    if (kind != project::kImageHotspot) clampHotspotRect(p, f);
    return annotationDone(std::move(u));
}

FrameEditUndo setHotspotGoTo(project::Project& p, project::FrameNode& f, bool on, int number) {
    FrameEditUndo u = annotationBefore(f);
    f.frame.hotspotGoTo = on ? 1 : 0;
    // The project finds the frame of a number set here at its next change of the frame lists.
    f.frame.hotspotGoToFrame = std::clamp(number, 0, p.frameCount());
    return annotationDone(std::move(u));
}

std::string goToFrameText(int number) {
    // Any number at or below 0 reads "停止".
    return number <= 0 ? "停止" : std::to_string(number);
}

namespace {

bool isLinkTarget(std::string_view target) {
    // The target must equal an entry of kLinkTargetList exactly.
    return std::find(project::kLinkTargetList.begin(), project::kLinkTargetList.end(), target) !=
           project::kLinkTargetList.end();
}

} // namespace

std::string linkRefusal(std::string_view url, std::string_view target) {
    // Checks run in the order length, scheme, target, and only the first reason is returned; an
    // empty address skips the scheme check.
    if (!project::fitsLinkField(url))
        return "The address is longer than " + std::to_string(project::kMaxLinkBytes) + " bytes.";
    if (!url.empty() && !project::allowedMovieLink(url)) return project::refusedLinkText(url);
    if (!isLinkTarget(target)) return "\"" + std::string(target) + "\" is not a link target.";
    return {};
}

namespace {

// An empty text is stored as no text, so clearing a field removes it.
std::optional<std::string> storedText(std::string_view s) {
    if (s.empty()) return std::nullopt;
    return std::string(s);
}

} // namespace

LinkResult setHotspotLink(project::FrameNode& f, bool on, std::string_view url, std::string_view target) {
    // The undo is taken before the check, and a refused link returns it without annotationDone.
    LinkResult result{annotationBefore(f), linkRefusal(url, target)};
    if (result.refused()) return result;
    // The address and target are stored whether the switch is on or off.
    f.frame.hotspotLink = on ? 1 : 0;
    f.data.hotspotUrl = storedText(url);
    f.data.hotspotTarget = storedText(target);
    result.undo = annotationDone(std::move(result.undo));
    return result;
}

FrameEditUndo setHotspotIgnoreClick(const project::Project& p, project::FrameNode& f, bool on,
                                    const ReadingSettings& reading) {
    FrameEditUndo u = annotationBefore(f);
    f.frame.hotspotIgnoreClick = on ? 1 : 0;
    // The time is settled only while the hotspot is on; without a hotspot it stays as it is.
    if (f.frame.hotspotOn) settleHotspotDisplayTime(p, f, reading);
    return annotationDone(std::move(u));
}

FrameEditUndo setHotspotShowUntil(const project::Project& p, project::FrameNode& f, bool on, int number,
                                  const ReadingSettings& reading) {
    FrameEditUndo u = annotationBefore(f);
    f.frame.hotspotShowUntil = on ? 1 : 0;
    // The frame's own number, raised to 1 when the project reports less.
    const int own = std::max(p.frameNumber(&f), 1);
    // The upper bound is raised to `own` so the range is never empty: for frame 5 of 8, 3 becomes
    // 5 and 20 becomes 8.
    f.frame.hotspotShowUntilFrame = std::clamp(number, own, std::max(p.frameCount(), own));
    if (f.frame.hotspotOn) settleHotspotDisplayTime(p, f, reading);
    return annotationDone(std::move(u));
}

FrameEditUndo setHotspotAnimateOnHover(project::FrameNode& f, bool on) {
    FrameEditUndo u = annotationBefore(f);
    f.frame.hotspotAnimateOnHover = on ? 1 : 0;
    return annotationDone(std::move(u));
}

LinkResult setHotspotImage(project::Project& p, project::FrameNode& f, std::string_view path) {
    LinkResult result{annotationBefore(f), {}};
    if (!project::fitsMediaField(path)) {
        result.refusal = "The path is longer than " + std::to_string(project::kMaxMediaBytes) + " bytes.";
        return result;
    }
    f.data.hotspotMedia = storedText(path);
    // Only a non-empty path becomes the last image path, so clearing the image keeps the previous
    // one.
    if (!path.empty()) p.defaultFrame.data.hotspotMedia = std::string(path);
    result.undo = annotationDone(std::move(result.undo));
    return result;
}

LinkResult setHotspotMovie(project::FrameNode& f, std::string_view address) {
    LinkResult result{annotationBefore(f), {}};
    // Length is checked before the scheme; an empty address skips the scheme check and clears the
    // movie.
    if (!project::fitsMediaField(address))
        result.refusal = "The address is longer than " + std::to_string(project::kMaxMediaBytes) + " bytes.";
    else if (!address.empty() && !project::allowedFlashMovieAddress(address))
        result.refusal = project::refusedLinkText(address);
    if (result.refused()) return result;
    f.data.hotspotMedia = storedText(address);
    result.undo = annotationDone(std::move(result.undo));
    return result;
}

} // namespace tavlo::editor
