/*
 * Saves the recorder's state and some config values as a versioned line format, and reads them
 * back. formatState writes a version number, then the fields, lists, settings block, bubble look
 * and bar items in a fixed order, and parseState must read them in exactly that order. r.item
 * takes the version in which a field first appeared, so older files leave later fields at their
 * current values. Lists and trailing groups are committed only after they are fully read, and
 * before returning, parseState clamps the numbers a damaged file could make harmful. readState and
 * writeState pair these with a whole-file read and a replacing write.
 */
#include "app/state_file.h"

#include "core/file_util.h"
#include "core/line_format.h"
#include "project/section_io.h"
#include "project/settings_block.h"

#include <algorithm>

namespace tavlo {

namespace {

// The order is left, top, right, bottom, the same order getRect reads.
void putRect(LineWriter& w, const Rect& r) {
    w.putInt(r.left);
    w.putInt(r.top);
    w.putInt(r.right);
    w.putInt(r.bottom);
}

void getRect(VersionedReader& r, int since, Rect& rect) {
    // The reads go into a copy that is committed only if the reader has not failed. A truncated
    // rectangle, or one read after an earlier failure, leaves rect as it was.
    Rect v = rect;
    r.item(since, v.left);
    r.item(since, v.top);
    r.item(since, v.right);
    r.item(since, v.bottom);
    if (!r.reader().failed()) rect = v;
}

// A "%s\n" line cannot hold a line break; such a path is not worth a corrupt file.
bool storable(const std::string& s) {
    // Strings are written one per line, so a value with a line break would shift every later
    // field.
    return s.find('\n') == std::string::npos;
}

// Counts in a damaged file are bounded by what could be there.
constexpr int kMaxWindows = 64;

void putStyle(project::SectionWriter& w, const project::BubbleStyle& s) {
    // The field order here must match getStyle: the flag, the font record, then seven integers.
    w.integer(s.customised);
    w.record(s.font);
    // Every field is widened to long long so the initializer list has one element type.
    for (long long v : {(long long)s.textColour, (long long)s.shadowColour, (long long)s.underline,
                        (long long)s.shadow, (long long)s.bubbleColour, (long long)s.navigation,
                        (long long)s.animation})
        w.integer(v);
}

// On a failed read, c keeps its value. On success, the value is truncated to 32 bits.
bool getColour(project::SectionReader& r, std::uint32_t& c) {
    long long v;
    if (!r.integer(v)) return false;
    c = std::uint32_t(v);
    return true;
}

// The && chain stops at the first failed field and can leave s partly updated. getBubbleLook only
// reads into copies, so this is harmless there.
bool getStyle(project::SectionReader& r, project::BubbleStyle& s) {
    int customised = 0;
    if (!r.integer(customised)) return false;
    // Any non-zero number counts as true.
    s.customised = customised != 0;
    return r.record(s.font) && getColour(r, s.textColour) && getColour(r, s.shadowColour) &&
           r.integer(s.underline) && r.integer(s.shadow) && getColour(r, s.bubbleColour) &&
           r.integer(s.navigation) && r.integer(s.animation);
}

// The bubble items after the settings block: the eight styles, the default frame and its font, the
// custom colours.
void putBubbleLook(project::SectionWriter& w, const AppState& s) {
    // bubbleFont is written as 1 exactly when a default font exists. The reader uses that flag to
    // know whether a font record follows the frame.
    for (const project::BubbleStyle& style : s.bubbleStyles) putStyle(w, style);
    project::Frame f = s.defaultFrame;
    f.bubbleFont = s.defaultFrameFont ? 1 : 0;
    w.record(f);
    if (s.defaultFrameFont) w.record(*s.defaultFrameFont);
    // Colours are written as int32. getColour reads them back and casts them to uint32, so the
    // bits come back unchanged.
    for (std::uint32_t c : s.customColours) w.integer(std::int32_t(c));
}

// All or nothing: a damaged tail keeps every default.
void getBubbleLook(project::SectionReader& r, AppState& out) {
    // Everything is read into locals first, so a failure anywhere leaves out untouched.
    std::array<project::BubbleStyle, 8> styles = out.bubbleStyles;
    project::Frame frame = out.defaultFrame;
    std::optional<project::LogFont> font;
    std::array<std::uint32_t, 16> colours{};
    bool ok = true;
    for (project::BubbleStyle& style : styles) ok = ok && getStyle(r, style);
    ok = ok && r.record(frame);
    // The font record is read only when the stored flag says one was written.
    if (ok && frame.bubbleFont) {
        project::LogFont lf;
        ok = r.record(lf);
        font = lf;
    }
    for (std::uint32_t& c : colours) ok = ok && getColour(r, c);
    // Any failure drops the whole group, including the parts already read.
    if (!ok) return;
    // Slots that name owned objects mean nothing in a template; only the font comes with it.
    frame.cache = 0;
    out.bubbleStyles = styles;
    out.defaultFrame = frame;
    out.defaultFrameFont = font;
    out.customColours = colours;
}

// The items after the bubble look: the bar-above switch and the user's bar schemes.
constexpr int kBarItemsVersion = 867;

// The order is the barAbove switch, the scheme count, then a name and its colours for each scheme.
// Schemes are filtered before the count is written, so the count always matches what follows.
void putBarItems(LineWriter& w, const AppState& s, const AppConfig& c) {
    w.putInt(c.barAbove);
    std::vector<const movie::BarScheme*> schemes;
    // Skipped schemes include those whose name has a line break, is empty or is too long in UTF-8
    // characters, and any beyond the user scheme limit. These are the same checks getBarItems
    // applies when reading.
    for (const auto& scheme : s.barSchemes)
        if (storable(scheme.name) && !scheme.name.empty() &&
            movie::utf8Length(scheme.name) <= std::size_t(movie::kMaxBarSchemeNameLength) &&
            schemes.size() < std::size_t(movie::kMaxUserBarSchemes))
            schemes.push_back(&scheme);
    w.putInt(static_cast<long long>(schemes.size()));
    for (const auto* scheme : schemes) {
        w.putString(scheme->name);
        // Only the low 24 bits of each colour are kept.
        for (std::uint32_t colour : scheme->colours) w.putInt(colour & 0xFFFFFF);
    }
}

// The schemes all or nothing; a damaged name or count keeps the list as it was.
void getBarItems(VersionedReader& r, AppState& s, AppConfig& c) {
    // Files older than this version have no bar items, and the current values stay.
    if (!r.has(kBarItemsVersion)) return;
    LineReader& lines = r.reader();
    r.item(kBarItemsVersion, c.barAbove);
    int count = 0;
    // A count that cannot be read, is negative or is over the user scheme limit leaves the list as
    // it was.
    if (!lines.getInt(count) || count < 0 || count > movie::kMaxUserBarSchemes) return;
    std::vector<movie::BarScheme> schemes;
    for (int i = 0; i < count; ++i) {
        movie::BarScheme scheme;
        if (!lines.getString(scheme.name) || scheme.name.empty() ||
            movie::utf8Length(scheme.name) > std::size_t(movie::kMaxBarSchemeNameLength))
            return;
        for (std::uint32_t& colour : scheme.colours) {
            long long v = 0;
            if (!lines.getInt(v)) return;
            // Values read from the file are masked to 24 bits, just as they are on writing.
            colour = std::uint32_t(v) & 0xFFFFFF;
        }
        schemes.push_back(std::move(scheme));
    }
    // The new list replaces the old one only after every scheme has been read.
    s.barSchemes = std::move(schemes);
}

} // namespace

// The path moves to the end of the list, and an older copy of it is removed. When the list then
// exceeds kMaxRecentFiles, the oldest entries at the front are dropped.
void addRecentFile(AppState& state, const std::string& path) {
    auto& list = state.recentFiles;
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.push_back(path);
    while (list.size() > static_cast<std::size_t>(kMaxRecentFiles)) list.erase(list.begin());
}

std::string formatState(const AppState& s, const AppConfig& c) {
    project::SectionWriter section;
    LineWriter& w = section.lines();
    // The version comes first because parseState checks it before reading anything else.
    w.putInt(kStateVersion);
    putRect(w, s.recorderWindow);
    w.putInt(s.capture.mode);
    w.putInt(s.capture.monitor);
    w.putInt(s.capture.pan);
    putRect(w, s.capture.area);
    const RecordingOptions& ro = s.recording;
    // Booleans are written as 0 or 1, in the same order parseState reads them.
    for (int v : {ro.captureRate, ro.pointerRate, int(ro.recordPointer), int(ro.smoothPointer),
                  int(ro.compressed), ro.quality, ro.loopMinutes})
        w.putInt(v);
    w.putInt(s.recordSound);
    w.putFloat(c.swfDelayScale);
    w.putFloat(c.playbackSpeed);
    w.putInt(c.controlDemo);
    w.putInt(c.hidePanRectangle);
    w.putInt(c.zoomBeforeFrame);
    w.putInt(c.showAllTime);
    w.putInt(c.largeControls);
    w.putInt(c.useSwfContainer);

    std::vector<std::string> recent;
    for (const auto& p : s.recentFiles)
        if (storable(p)) recent.push_back(p);
    // Only the newest kMaxRecentFiles entries, at the tail, are kept, because parseState reads no
    // more than that many.
    if (recent.size() > static_cast<std::size_t>(kMaxRecentFiles))
        recent.erase(recent.begin(), recent.end() - kMaxRecentFiles);
    w.putInt(static_cast<long long>(recent.size()));
    for (const auto& p : recent) w.putString(p);

    // An unstorable name is written empty, so the line is still there and later fields keep their
    // positions.
    w.putString(storable(s.outputName) ? s.outputName : "");
    w.putString(storable(s.outputFolder) ? s.outputFolder : "");

    std::vector<const WindowPosition*> windows;
    for (const auto& win : s.windows)
        if (storable(win.name) && windows.size() < kMaxWindows) windows.push_back(&win);
    w.putInt(static_cast<long long>(windows.size()));
    for (const auto* win : windows) {
        w.putString(win->name);
        putRect(w, win->rect);
    }
    // The settings block, bubble look and bar items must stay in this order, because parseState
    // reads the bubble look only after a good block and only while the file has more lines.
    project::writeSettingsBlock(section, s.annotationDefaults, s.settings,
                                project::SettingsForm::CustomDefaults);
    putBubbleLook(section, s);
    // This writes through the section's own lines, so the output follows the bubble items in the
    // same text.
    putBarItems(w, s, c);
    return section.take();
}

// The only false return is for a bad or unsupported version. Damage found later keeps the earlier
// values of the affected parts, and the call still returns true.
bool parseState(std::string_view bytes, AppState& s, AppConfig& c) {
    project::SectionReader section(bytes);
    LineReader& lines = section.lines();
    int version = 0;
    // Versions from 100 up to the current one are accepted, and files from a newer version are
    // rejected. This check comes before any field is written, so false leaves s and c untouched.
    if (!lines.getInt(version) || version < 100 || version > kStateVersion) return false;
    VersionedReader r(lines, version);
    getRect(r, 100, s.recorderWindow);
    r.item(100, s.capture.mode);
    r.item(100, s.capture.monitor);
    r.item(100, s.capture.pan);
    getRect(r, 100, s.capture.area);
    RecordingOptions& ro = s.recording;
    r.item(100, ro.captureRate);
    r.item(100, ro.pointerRate);
    r.item(100, ro.recordPointer);
    r.item(100, ro.smoothPointer);
    r.item(100, ro.compressed);
    r.item(100, ro.quality);
    r.item(100, ro.loopMinutes);
    r.item(100, s.recordSound);
    r.item(100, c.swfDelayScale);
    r.item(100, c.playbackSpeed);
    r.item(100, c.controlDemo);
    r.item(100, c.hidePanRectangle);
    r.item(100, c.zoomBeforeFrame);
    // These fields appeared in later versions, and older files keep their current values for them.
    r.item(748, c.showAllTime);
    r.item(811, c.largeControls);
    r.item(831, c.useSwfContainer);

    int count = 0;
    r.item(100, count);
    if (r.has(100)) {
        std::vector<std::string> recent;
        // The count is clamped to 0 through kMaxRecentFiles before it bounds the loop.
        for (int i = 0; i < std::clamp(count, 0, kMaxRecentFiles); ++i) {
            std::string p;
            if (lines.getString(p)) recent.push_back(p);
        }
        // The list is replaced only if every string was read.
        if (!lines.failed()) s.recentFiles = recent;
    }
    r.item(100, s.outputName);
    r.item(100, s.outputFolder);

    count = 0;
    r.item(100, count);
    // A window count outside 0 through kMaxWindows skips the list and keeps the current windows.
    if (r.has(100) && count >= 0 && count <= kMaxWindows) {
        std::vector<WindowPosition> windows;
        // The loop stops on the first failed read, and that leaves the windows as they were.
        for (int i = 0; i < count && !lines.failed(); ++i) {
            WindowPosition win;
            lines.getString(win.name);
            getRect(r, 100, win.rect);
            windows.push_back(win);
        }
        if (!lines.failed()) s.windows = windows;
    }
    // The block keeps its defaults when it is missing or damaged; the bubble items follow it in
    // files that have them.
    if (!lines.failed() &&
        project::readSettingsBlock(section, version, s.annotationDefaults, s.settings,
                                   project::SettingsForm::CustomDefaults) &&
        !lines.atEnd()) {
        // The bubble look is read through the section and the bar items through r. Both read the
        // same lines, in the order formatState wrote them.
        getBubbleLook(section, s);
        getBarItems(r, s, c);
    }
    // Keep values that a damaged file could make harmful within their ranges.
    s.capture.mode = std::clamp(s.capture.mode, 0, 2);
    if (s.capture.monitor < 1) s.capture.monitor = 1;
    ro.captureRate = std::clamp(ro.captureRate, 1, 1000);
    ro.pointerRate = std::clamp(ro.pointerRate, 1, 1000);
    ro.quality = std::clamp(ro.quality, 0, 100);
    ro.loopMinutes = std::clamp(ro.loopMinutes, 0, 24 * 60);
    // The condition is written negated so NaN, which fails both comparisons, is also reset to 1.0.
    if (!(c.playbackSpeed > 0.0 && c.playbackSpeed < 100.0)) c.playbackSpeed = 1.0;
    if (!(c.swfDelayScale > 0.0 && c.swfDelayScale < 100.0)) c.swfDelayScale = 1.0;
    return true;
}

bool readState(const std::string& path, AppState& state, AppConfig& config) {
    auto bytes = readWholeFile(path);
    // False is returned when the file cannot be read or its version is refused. In both cases
    // state and config are untouched.
    return bytes && parseState(*bytes, state, config);
}

bool writeState(const std::string& path, const AppState& state, const AppConfig& config) {
    // The whole text is built first and then handed over in one call to replace the file.
    return writeFileReplacing(path, formatState(state, config));
}

} // namespace tavlo
