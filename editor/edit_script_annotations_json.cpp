// Hotspots, frame actions, effects, zoom areas, chapters, the chapter style and the export size of
// edit scripts as JSON: read with every value checked against what its field can hold, written
// back in the same form.
#include "editor/display_time.h"
#include "editor/edit_script_json.h"
#include "project/text_convert.h"
#include "project/text_fields.h"

#include <algorithm>
#include <climits>

namespace tavlo::editor::script {

namespace {

// Reads a choice as one of `names`, giving its position, as `alias`, giving `aliasIndex`, or as a
// number from 0 to N−1. With three names {"a", "b", "c"}, both "b" and 1 give 1, while 3 and "d"
// are refused. The alias lets one extra script name map to an index that is not a position in the
// list. A number can select that index only when it also falls within 0 to N−1.
template <std::size_t N>
int named(const Json& v, const std::string& path, const std::array<const char*, N>& names, const char* what,
          const char* alias = nullptr, int aliasIndex = -1) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) return int(i);
        // The alias is tried only after every listed name has failed, so a listed name equal to
        // the alias gives its list position.
        if (alias && s == alias) return aliasIndex;
        refuse(path, v.dump() + " is not " + what);
    }
    if (!v.is_number())
        refuse(path, std::string("must be a name of ") + what + " or its number 0 to " + std::to_string(N - 1));
    return wholeNumber(v, path, 0, long(N) - 1);
}

// Text of at most `max` bytes of UTF-8.
std::string boundedText(const Json& v, const std::string& path, std::size_t max) {
    // The limit counts bytes, not characters: "é" uses two of the `max` bytes.
    std::string s = utf8Text(v, path);
    if (s.size() > max) refuse(path, "longer than " + std::to_string(max) + " bytes");
    if (s.find('\0') != std::string::npos) refuse(path, "holds a NUL");
    return s;
}

AreaRect rect(const Json& v, const std::string& path) {
    // Four whole numbers in the order left, top, right, bottom, each within the signed 32-bit
    // range; rectJson writes them back in the same order.
    if (!v.is_array() || v.size() != 4) refuse(path, "must be a rectangle [left, top, right, bottom]");
    std::array<int, 4> r{};
    for (std::size_t i = 0; i < 4; ++i) r[i] = wholeNumber(v[i], indexed(path, i), INT32_MIN, INT32_MAX);
    return {r[0], r[1], r[2], r[3]};
}

std::array<int, 2> pair(const Json& v, const std::string& path, const char* what, long long min, long long max) {
    if (!v.is_array() || v.size() != 2) refuse(path, std::string("must be ") + what);
    // Both elements share the same bounds, and each error points at its element by index.
    return {wholeNumber(v[0], indexed(path, 0), min, max), wholeNumber(v[1], indexed(path, 1), min, max)};
}

// Hundredths that a signed 16-bit field holds.
int shortTime(const Json& v, const std::string& path) {
    const int t = hundredths(v, path);
    // 327.67 s is 32767 hundredths, which is INT16_MAX, so any value that passes fits the field.
    if (t > INT16_MAX) refuse(path, "at most 327.67 s");
    return t;
}

// "渐近周期" takes up to 9999.99 s.
int effectDuration(const Json& v, const std::string& path) {
    // Reads like shortTime but is bounded by the typed display-time limit instead of the 16-bit
    // one.
    const int t = hundredths(v, path);
    if (t > kMaxTypedDisplayTime) refuse(path, "at most 9999.99 s");
    return t;
}

GoToEdit goTo(const Json& v, const std::string& path) {
    // The only string accepted is "stop", which sets the stop flag and leaves the frame empty;
    // anything else is read as a frame reference. Null never reaches here, because callers read
    // goTo through nullable.
    if (v.is_string()) {
        if (v.get_ref<const std::string&>() != "stop")
            refuse(path, "must be a frame number, {\"at\": seconds}, \"stop\" or null");
        return {true, {}};
    }
    return {false, frameRef(v, path)};
}

LinkEdit link(const Json& v, const std::string& path) {
    LinkEdit l;
    // Both keys are optional, and any other key is refused. The target is kept as its listed name
    // even when the script gives its number, so it is always written back as a name.
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "url") {
            l.url = boundedText(value, at, project::kMaxLinkBytes);
        } else if (key == "target") {
            l.target = project::kLinkTargetList[std::size_t(named(value, at, project::kLinkTargetList, "a link target"))];
        } else {
            refuse(at, "unknown key");
        }
    }
    return l;
}

template <class T, class F>
Nullable<T> nullable(const Json& v, const std::string& path, F&& read) {
    // JSON null gives a present value that holds an empty optional. A key left out never calls
    // this, so writers can tell "clear this" from "leave as it is". Any other value goes through
    // `read`.
    if (v.is_null()) return std::optional<T>();
    return std::optional<T>(read(v, path));
}

HotspotImageEdit image(const Json& v, const std::string& path) {
    HotspotImageEdit e;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "path") {
            e.path = boundedText(value, at, project::kMaxMediaBytes);
        } else if (key == "size") {
            // A two-number array selects size index 10 and keeps the pixel size; hotspotJson
            // writes an array only for index 10 with pixels set.
            if (value.is_array()) {
                e.size = 10;
                e.pixels = pair(value, at, "a size [width, height] or a percentage", 1, INT32_MAX);
                continue;
            }
            const std::string s = value.is_string() ? value.get<std::string>() : std::string();
            // The ten strings "10%" to "100%" map to indices 0 to 9: "30%" matches at i = 2, since
            // (2 + 1) × 10 = 30. A value that is not a string becomes an empty s, which matches
            // none of them and is refused.
            for (int i = 0; i < 10; ++i)
                if (s == std::to_string((i + 1) * 10) + "%") e.size = i;
            // Index 0 is a set value, so this tests whether any string matched, not whether the
            // index is zero.
            if (!e.size) refuse(at, "must be \"10%\", \"20%\" … \"100%\" or a size [width, height]");
        } else if (key == "lockAspect") {
            e.lockAspect = boolean(value, at);
        } else if (key == "fadeIn") {
            // Fade times are hundredths that must fit a signed 16-bit field; transparency takes 0
            // to 100.
            e.fadeIn = shortTime(value, at);
        } else if (key == "fadeOut") {
            e.fadeOut = shortTime(value, at);
        } else if (key == "transparency") {
            e.transparency = wholeNumber(value, at, 0, 100);
        } else {
            refuse(at, "unknown key");
        }
    }
    return e;
}

HotspotMovieEdit movie(const Json& v, const std::string& path) {
    HotspotMovieEdit e;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        // Each scale element takes 1 to INT16_MAX percent, and transparency takes 0 to 100.
        if (key == "url")
            e.url = boundedText(value, at, project::kMaxMediaBytes);
        else if (key == "scale")
            e.scale = pair(value, at, "[horizontal, vertical] percent", 1, INT16_MAX);
        else if (key == "transparency")
            e.transparency = wholeNumber(value, at, 0, 100);
        else
            refuse(at, "unknown key");
    }
    return e;
}

HotspotEdit hotspot(const Json& v, const std::string& path) {
    HotspotEdit h;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        // Every key is optional. thickness and transparency take 1 to 100, unlike the 0 to 100 of
        // image and movie transparency. goTo, link and showUntil accept null, while image and
        // movie must be objects.
        if (key == "kind")
            h.kind = named(value, at, project::kHotspotKindList, "a hotspot kind");
        else if (key == "rect")
            h.rect = rect(value, at);
        else if (key == "colour")
            h.colour = colour(value, at);
        else if (key == "thickness")
            h.thickness = wholeNumber(value, at, 1, 100);
        else if (key == "transparency")
            h.transparency = wholeNumber(value, at, 1, 100);
        else if (key == "aboveBubble")
            h.aboveBubble = boolean(value, at);
        else if (key == "showPointer")
            h.showPointer = boolean(value, at);
        else if (key == "goTo")
            h.goTo = nullable<GoToEdit>(value, at, goTo);
        else if (key == "link")
            h.link = nullable<LinkEdit>(value, at, link);
        else if (key == "ignoreClick")
            h.ignoreClick = boolean(value, at);
        else if (key == "animateOnHover")
            h.animateOnHover = boolean(value, at);
        else if (key == "showUntil")
            h.showUntil = nullable<FrameRef>(value, at, frameRef);
        else if (key == "image")
            h.image = image(value, at);
        else if (key == "movie")
            h.movie = movie(value, at);
        else
            refuse(at, "unknown key");
    }
    return h;
}

ActionsEdit actions(const Json& v, const std::string& path) {
    ActionsEdit a;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        // goTo and link accept null to clear them; linearPlay and resync must be booleans.
        if (key == "goTo")
            a.goTo = nullable<GoToEdit>(value, at, goTo);
        else if (key == "link")
            a.link = nullable<LinkEdit>(value, at, link);
        else if (key == "linearPlay")
            a.linearPlay = boolean(value, at);
        else if (key == "resync")
            a.resync = boolean(value, at);
        else
            refuse(at, "unknown key");
    }
    return a;
}

FrameEffectEdit effect(const Json& v, const std::string& path) {
    FrameEffectEdit e;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "kind")
            e.kind = named(value, at, project::kFrameEffectList, "a frame effect", kZoomEffectScriptName, project::kZoomToAreaEffect);
        else if (key == "duration")
            e.duration = effectDuration(value, at);
        else
            refuse(at, "unknown key");
    }
    return e;
}

ZoomEdit zoom(const Json& v, const std::string& path) {
    ZoomEdit z;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "rect")
            z.rect = rect(value, at);
        else if (key == "followMouse")
            z.followMouse = boolean(value, at);
        else if (key == "clip")
            z.clip = boolean(value, at);
        else
            refuse(at, "unknown key");
    }
    return z;
}

ChapterEdit chapter(const Json& v, const std::string& path) {
    ChapterEdit c;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "title") {
            // The title is measured in UTF-16 units after conversion, not in bytes as boundedText
            // measures, so a character outside the Basic Multilingual Plane counts as two units.
            // It is kept in UTF-16, and chapterJson converts it back to UTF-8.
            std::u16string title = project::utf8ToUtf16(utf8Text(value, at));
            if (title.size() > project::kMaxChapterTitleUnits)
                refuse(at, "longer than " + std::to_string(project::kMaxChapterTitleUnits) + " UTF-16 units");
            if (title.find(u'\0') != std::u16string::npos) refuse(at, "holds a NUL");
            c.title = std::move(title);
        } else if (key == "maximiseList") {
            c.maximiseList = boolean(value, at);
        } else {
            refuse(at, "unknown key");
        }
    }
    return c;
}

Ordered rectJson(const AreaRect& r) {
    // The same order rect reads, so a written rectangle reads back unchanged.
    return Ordered::array({r.left, r.top, r.right, r.bottom});
}

Ordered goToJson(const GoToEdit& g) {
    // The inverse of goTo: the stop flag becomes "stop", and anything else becomes the frame
    // reference.
    return g.stop ? Ordered("stop") : frameRefJson(g.frame);
}

Ordered linkJson(const LinkEdit& l) {
    Ordered j = Ordered::object();
    // Only the parts that are set are written, so an empty edit gives {}.
    if (l.url) j["url"] = *l.url;
    if (l.target) j["target"] = *l.target;
    return j;
}

Ordered hotspotJson(const HotspotEdit& h) {
    // Each key is written only when its field is set, and nullable fields go through putNullable,
    // so reading the result gives the same edit back. The kind is always written as its name,
    // never as its number.
    Ordered j = Ordered::object();
    if (h.kind) j["kind"] = project::kHotspotKindList[std::size_t(*h.kind)];
    if (h.rect) j["rect"] = rectJson(*h.rect);
    if (h.colour) j["colour"] = hexColour(*h.colour);
    if (h.thickness) j["thickness"] = *h.thickness;
    if (h.transparency) j["transparency"] = *h.transparency;
    if (h.aboveBubble) j["aboveBubble"] = *h.aboveBubble;
    if (h.showPointer) j["showPointer"] = *h.showPointer;
    putNullable(j, "goTo", h.goTo, goToJson);
    putNullable(j, "link", h.link, linkJson);
    if (h.ignoreClick) j["ignoreClick"] = *h.ignoreClick;
    if (h.animateOnHover) j["animateOnHover"] = *h.animateOnHover;
    putNullable(j, "showUntil", h.showUntil, frameRefJson);
    if (h.image) {
        const HotspotImageEdit& e = *h.image;
        Ordered ij = Ordered::object();
        if (e.path) ij["path"] = *e.path;
        // Index 10 with pixels becomes [width, height], and indices 0 to 9 become percentages, so
        // 2 gives "30%". Index 10 without pixels, or any index above 10, writes no size.
        if (e.size && *e.size == 10 && e.pixels)
            ij["size"] = Ordered::array({(*e.pixels)[0], (*e.pixels)[1]});
        else if (e.size && *e.size < 10)
            ij["size"] = std::to_string((*e.size + 1) * 10) + "%";
        if (e.lockAspect) ij["lockAspect"] = *e.lockAspect;
        // Fade times are held in hundredths and go out through secondsJson.
        if (e.fadeIn) ij["fadeIn"] = secondsJson(*e.fadeIn);
        if (e.fadeOut) ij["fadeOut"] = secondsJson(*e.fadeOut);
        if (e.transparency) ij["transparency"] = *e.transparency;
        j["image"] = std::move(ij);
    }
    if (h.movie) {
        const HotspotMovieEdit& e = *h.movie;
        Ordered mj = Ordered::object();
        if (e.url) mj["url"] = *e.url;
        if (e.scale) mj["scale"] = Ordered::array({(*e.scale)[0], (*e.scale)[1]});
        if (e.transparency) mj["transparency"] = *e.transparency;
        j["movie"] = std::move(mj);
    }
    return j;
}

Ordered actionsJson(const ActionsEdit& a) {
    Ordered j = Ordered::object();
    putNullable(j, "goTo", a.goTo, goToJson);
    putNullable(j, "link", a.link, linkJson);
    if (a.linearPlay) j["linearPlay"] = *a.linearPlay;
    if (a.resync) j["resync"] = *a.resync;
    return j;
}

Ordered effectJson(const FrameEffectEdit& e) {
    Ordered j = Ordered::object();
    if (e.kind)
        j["kind"] = *e.kind == project::kZoomToAreaEffect ? kZoomEffectScriptName
                                                          : project::kFrameEffectList[std::size_t(*e.kind)];
    if (e.duration) j["duration"] = secondsJson(*e.duration);
    return j;
}

Ordered zoomJson(const ZoomEdit& z) {
    Ordered j = Ordered::object();
    if (z.rect) j["rect"] = rectJson(*z.rect);
    if (z.followMouse) j["followMouse"] = *z.followMouse;
    if (z.clip) j["clip"] = *z.clip;
    return j;
}

Ordered chapterJson(const ChapterEdit& c) {
    Ordered j = Ordered::object();
    if (c.title) j["title"] = project::utf16ToUtf8(*c.title);
    if (c.maximiseList) j["maximiseList"] = *c.maximiseList;
    return j;
}

} // namespace

bool readAnnotation(const std::string& key, const Json& v, const std::string& path, AnnotationsEdit& a) {
    // Returns false for any key it does not handle and leaves `a` unchanged, so the caller can try
    // its own keys. It returns true once the value is read. actions cannot be null; the other four
    // can.
    if (key == "hotspot")
        a.hotspot = nullable<HotspotEdit>(v, path, hotspot);
    else if (key == "actions")
        a.actions = actions(v, path);
    else if (key == "effect")
        a.effect = nullable<FrameEffectEdit>(v, path, effect);
    else if (key == "zoom")
        a.zoom = nullable<ZoomEdit>(v, path, zoom);
    else if (key == "chapter")
        a.chapter = nullable<ChapterEdit>(v, path, chapter);
    else
        return false;
    return true;
}

void putAnnotations(Ordered& j, const AnnotationsEdit& a) {
    putNullable(j, "hotspot", a.hotspot, hotspotJson);
    // actions is written only when set and never as null; the other parts go through putNullable.
    if (a.actions) j["actions"] = actionsJson(*a.actions);
    putNullable(j, "effect", a.effect, effectJson);
    putNullable(j, "zoom", a.zoom, zoomJson);
    putNullable(j, "chapter", a.chapter, chapterJson);
}

ChapterStyleEdit readChapterStyle(const Json& v, const std::string& path) {
    ChapterStyleEdit s;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "font")
            s.font = nullable<FontEdit>(value, at, font);
        else if (key == "colours")
            s.colours = colours(value, at);
        else if (key == "underline")
            s.underline = boolean(value, at);
        else if (key == "shadow")
            s.shadow = boolean(value, at);
        else if (key == "showOutside")
            s.showOutside = boolean(value, at);
        else if (key == "startMinimised")
            s.startMinimised = boolean(value, at);
        else
            refuse(at, "unknown key");
    }
    return s;
}

Ordered chapterStyleJson(const ChapterStyleEdit& s) {
    Ordered j = Ordered::object();
    putNullable(j, "font", s.font, fontJson);
    // The colours key is left out when coloursJson gives an empty object.
    if (Ordered c = coloursJson(s.colours); !c.empty()) j["colours"] = std::move(c);
    if (s.underline) j["underline"] = *s.underline;
    if (s.shadow) j["shadow"] = *s.shadow;
    if (s.showOutside) j["showOutside"] = *s.showOutside;
    if (s.startMinimised) j["startMinimised"] = *s.startMinimised;
    return j;
}

ExportSize readExportSize(const Json& v, const std::string& path) {
    // Width comes first, then height; each must be a whole number from 1 to kMaxExportSide before
    // the raise below.
    if (!v.is_array() || v.size() != 2) refuse(path, "must be a size [width, height]");
    // Sizes below the least one are raised to it, as the size dialog does.
    const auto side = [&](std::size_t i) {
        return std::max(kMinExportSide, wholeNumber(v[i], indexed(path, i), 1, kMaxExportSide));
    };
    return {side(0), side(1)};
}

} // namespace tavlo::editor::script
