// The bubble part of edit scripts as JSON: read with every value checked, written back in the same
// form.
#include "editor/bubble_languages.h"
#include "editor/bubble_styles.h"
#include "editor/edit_script_json.h"
#include "project/text_convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

namespace tavlo::editor::script {

namespace {

// Indexed by BubbleEdit::align (0 centre, 1 left, 2 right); readBubble reads through choice and
// bubbleJson writes by index, so this order must match that numbering.
constexpr std::array<const char*, 3> kAlignNames = {"centre", "left", "right"};
// The first option of each effect, by BubbleEffect: its key and the value that means "set".
constexpr std::array<const char*, 4> kOptionKeys = {"reverse", "from", "from", "centre"};
// For the two slides the option is one of two words, and the word here means true. For example, a
// horizontal slide given {"from": "right"} makes choice return 1, so option is false. Null entries
// (fade, zoom) mean the option is a plain boolean under its key.
constexpr std::array<const char*, 4> kOptionSet = {nullptr, "left", "top", nullptr};
// The word read and written for a false option; it is null exactly where kOptionSet is null.
constexpr std::array<const char*, 4> kOptionUnset = {nullptr, "right", "bottom", nullptr};

} // namespace

// Checks only the type and UTF-8 validity and returns a copy; length limits are left to callers,
// because they measure differently (a single text, a list total, or a face name).
std::string utf8Text(const Json& v, const std::string& path) {
    if (!v.is_string()) refuse(path, "must be a text");
    const std::string& s = v.get_ref<const std::string&>();
    if (badUtf8At(s) != std::string_view::npos) refuse(path, "not UTF-8");
    return s;
}

namespace {

// The 1 MiB cap (1048576 bytes) is measured on the UTF-8 before conversion, so the UTF-16 result
// may be a different number of bytes.
std::u16string text(const Json& v, const std::string& path) {
    const std::string s = utf8Text(v, path);
    if (s.size() > kMaxScriptTextBytes) refuse(path, "longer than 1 MiB");
    return project::utf8ToUtf16(s);
}

// The byte cap applies to the running total of every line, not to each line. Two lines of 600000
// bytes each pass one by one but fail at the second, and that refusal names the whole list's path
// rather than the element.
std::vector<std::u16string> lines(const Json& v, const std::string& path) {
    std::vector<std::u16string> out;
    std::size_t bytes = 0;
    const Json& list = array(v, path);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string s = utf8Text(list[i], indexed(path, i));
        if (s.find_first_of("\r\n") != std::string::npos) refuse(indexed(path, i), "a line holds no line break");
        bytes += s.size();
        if (bytes > kMaxScriptTextBytes) refuse(path, "longer than 1 MiB");
        out.push_back(project::utf8ToUtf16(s));
    }
    return out;
}

// JSON null gives an engaged outer optional holding an empty inner one, which means taken away; an
// absent key never reaches here and stays not given.
Nullable<std::u16string> nullableText(const Json& v, const std::string& path) {
    if (v.is_null()) return std::optional<std::u16string>();
    return std::optional<std::u16string>(text(v, path));
}

// The shape check runs first, so any wrong shape gets the single "[x, y]" message; after it,
// wholeNumber keeps each coordinate whole and within 32-bit int.
BubblePoint point(const Json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        refuse(path, "must be a point [x, y]");
    return {wholeNumber(v[0], indexed(path, 0), INT32_MIN, INT32_MAX),
            wholeNumber(v[1], indexed(path, 1), INT32_MIN, INT32_MAX)};
}

// Takes a name from kBubbleStyleNames or its index; an unknown name is refused with its JSON text
// quoted, before the numeric branch is reached.
int style(const Json& v, const std::string& path) {
    if (v.is_string()) {
        for (std::size_t i = 0; i < kBubbleStyleNames.size(); ++i)
            if (v.get_ref<const std::string&>() == kBubbleStyleNames[i]) return int(i);
        refuse(path, v.dump() + " is not a bubble style");
    }
    if (!v.is_number()) refuse(path, "must be a style name or its number 0 to 6");
    return wholeNumber(v, path, 0, int(kBubbleStyleNames.size()) - 1);
}

// A fraction in (0, 1] to 1/10000, as ten-thousandths.
int width(const Json& v, const std::string& path) {
    const char* why = "must be a fraction above 0 and at most 1";
    if (!v.is_number()) refuse(path, why);
    // Scaled to ten-thousandths, with 1e-6 slack for binary error. 0.1234 gives about
    // 1234.0000000000002 and rounds to 1234. 0.12345 gives 1234.5, which is 0.5 from its rounding
    // and is refused as too fine. 0.5 gives 5000.
    const double x = v.get<double>() * 10000.0;
    if (!std::isfinite(x) || x <= 0 || x > 10000.0 + 1e-6) refuse(path, why);
    const double r = std::round(x);
    if (std::fabs(x - r) > 1e-6 || r < 1) refuse(path, "widths go to 1/10000, not finer");
    return int(r);
}

// Builds the allowed list for the message first, e.g. "\"centre\", \"left\" or \"right\"" for
// three names, then returns the matching index; a non-string or unmatched value ends in the
// refusal.
int choice(const Json& v, const std::string& path, const char* const* names, std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string("\"") + names[i] + "\"";
    if (v.is_string())
        for (std::size_t i = 0; i < count; ++i)
            if (v.get_ref<const std::string&>() == names[i]) return int(i);
    refuse(path, "must be " + list);
}

} // namespace

// "#RRGGBB" as COLORREF 0x00BBGGRR.
std::uint32_t colour(const Json& v, const std::string& path) {
    // A non-string becomes an empty string, so it fails the shape test below and is reported with
    // its JSON text.
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    bool ok = s.size() == 7 && s[0] == '#';
    for (std::size_t i = 1; ok && i < 7; ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!ok) refuse(path, v.dump() + " is not #RRGGBB");
    // Six checked hex digits always fit. The bytes are then swapped into COLORREF order: "#FF8000"
    // gives rgb 0xFF8000 and returns 0x000080FF, red in the low byte.
    const std::uint32_t rgb = std::uint32_t(std::stoul(s.substr(1), nullptr, 16));
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

FontEdit font(const Json& v, const std::string& path) {
    FontEdit f;
    // object() runs before contains, so a non-object is refused first. Both height keys write the
    // same field, so giving both is refused before the loop.
    if (object(v, path).contains("pixels") && v.contains("cellHeight"))
        refuse(join(path, "cellHeight"), "give \"pixels\" or \"cellHeight\", not both");
    for (const auto& [key, value] : v.items()) {
        const std::string at = join(path, key);
        if (key == "face") {
            const std::string face = utf8Text(value, at);
            if (face.size() > kMaxFaceNameBytes) refuse(at, "a face name holds at most 31 bytes of UTF-8");
            if (face.find('\0') != std::string::npos) refuse(at, "a face name holds no NUL");
            f.face = face;
        } else if (key == "pixels" || key == "cellHeight") {
            // Pixels take 0..4000 and are stored negated, matching the font record's sign rule;
            // cellHeight takes 1..4000 and stays positive. "pixels": 17 stores -17.
            const int n = wholeNumber(value, at, key == "pixels" ? 0 : 1, 4000);
            f.height = key == "pixels" ? -n : n;
        } else if (key == "weight") {
            f.weight = wholeNumber(value, at, 0, 1000);
        } else if (key == "italic") {
            f.italic = boolean(value, at);
        } else {
            refuse(at, "unknown key");
        }
    }
    return f;
}

// Only the colours given are set; missing ones stay absent, so that colour of the bubble is left
// as it is.
ColoursEdit colours(const Json& v, const std::string& path) {
    ColoursEdit c;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "text")
            c.text = colour(value, at);
        else if (key == "bubble")
            c.bubble = colour(value, at);
        else if (key == "shadow")
            c.shadow = colour(value, at);
        else
            refuse(at, "unknown key");
    }
    return c;
}

// A bare number or {"frame": n} gives a frame number with no moment. {"at": s} gives hundredths
// with frame 0. Null is handled by the caller, not here.
FrameRef frameRef(const Json& v, const std::string& path) {
    if (v.is_number()) return {frameNumber(v, path), {}};
    if (!v.is_object()) refuse(path, "must be a frame number, {\"at\": seconds} or null");
    if (v.size() != 1) refuse(path, "names a frame by \"frame\" or by \"at\", one of them");
    // The size check above guarantees exactly one member, so begin() is that key.
    const std::string key = v.begin().key();
    const Json& value = v.begin().value();
    if (key == "frame") return {frameNumber(value, join(path, key)), {}};
    if (key == "at") return {0, hundredths(value, join(path, key))};
    refuse(join(path, key), "unknown key");
}

namespace {

// `which` is a BubbleEffect index and selects the option key. For zoom, "centre" is a boolean; for
// a vertical slide, "from": "top" sets the option true.
EffectEdit effect(const Json& v, const std::string& path, int which) {
    EffectEdit e;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "on") {
            e.on = boolean(value, at);
        } else if (key == "easing") {
            e.easing = wholeNumber(value, at, 0, 1000);
        } else if (key == kOptionKeys[std::size_t(which)]) {
            if (kOptionSet[std::size_t(which)]) {
                const char* names[] = {kOptionSet[std::size_t(which)], kOptionUnset[std::size_t(which)]};
                e.option = choice(value, at, names, 2) == 0;
            } else {
                e.option = boolean(value, at);
            }
        } else {
            refuse(at, "unknown key");
        }
    }
    return e;
}

// Effect names are tried first; a matched key skips the remaining checks. Duration is read as
// hundredths, and transition as a non-negative int.
PhaseEdit phase(const Json& v, const std::string& path) {
    PhaseEdit p;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        bool known = false;
        for (std::size_t i = 0; i < kBubbleEffectNames.size(); ++i)
            if (key == kBubbleEffectNames[i]) {
                p.effects[i] = effect(value, at, int(i));
                known = true;
            }
        if (known) continue;
        if (key == "duration")
            p.duration = hundredths(value, at);
        else if (key == "transition")
            p.transition = wholeNumber(value, at, 0, INT32_MAX);
        else
            refuse(at, "unknown key");
    }
    return p;
}

// Sections not given stay default, with every value absent, so applying them changes nothing
// there.
AnimationEdit animation(const Json& v, const std::string& path) {
    AnimationEdit a;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "on")
            a.on = boolean(value, at);
        else if (key == "entrance")
            a.entrance = phase(value, at);
        else if (key == "exit")
            a.exit = phase(value, at);
        else if (key == "fadeInText")
            a.fadeInText = boolean(value, at);
        else
            refuse(at, "unknown key");
    }
    return a;
}

// A language name as "添加语言" takes it; "" is the default language where `orDefault`.
std::string languageName(const std::string& name, const std::string& path, bool orDefault) {
    if (name.empty() && orDefault) return name;
    if (badUtf8At(name) != std::string_view::npos) refuse(path, "not UTF-8");
    project::LanguageList probe;
    if (addLanguage(probe, name).result == AddLanguage::Invalid)
        refuse(path, "a language name is one line of 1 to " + std::to_string(kMaxLanguageNameLength) +
                         " characters");
    return name;
}

// Keys other than the four a language entry carries are refused; values not given stay absent.
LanguageEdit languageEntry(const Json& v, const std::string& path) {
    LanguageEdit e;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "text")
            e.text = text(value, at);
        else if (key == "lines")
            e.lines = lines(value, at);
        else if (key == "position")
            e.position = point(value, at);
        else if (key == "speechText")
            e.speechText = nullableText(value, at);
        else
            refuse(at, "unknown key");
    }
    return e;
}

} // namespace

// The inverse of colour: the low byte is written first as RR, so 0x000080FF gives "#FF8000". The
// 8-byte buffer holds '#', six digits and the NUL; the top byte is ignored.
std::string hexColour(std::uint32_t c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return b;
}

namespace {

// Converts back to UTF-8 for output; reading applies the length and UTF-8 checks.
Ordered textJson(const std::u16string& s) {
    return project::utf16ToUtf8(s);
}

Ordered linesJson(const std::vector<std::u16string>& lines) {
    Ordered j = Ordered::array();
    for (const std::u16string& l : lines) j.push_back(textJson(l));
    return j;
}

Ordered pointJson(const BubblePoint& p) {
    return Ordered::array({p.x, p.y});
}

} // namespace

// Without a moment this writes the bare frame number, which frameRef reads back as the same
// reference; with one it writes {"at": seconds}.
Ordered frameRefJson(const FrameRef& r) {
    if (!r.at) return r.frame;
    Ordered j;
    j["at"] = secondsJson(*r.at);
    return j;
}

namespace {

// Writes only given values. An effect with nothing given is left out, and an all-empty phase comes
// back as an empty object that callers drop.
Ordered phaseJson(const PhaseEdit& p) {
    Ordered j = Ordered::object();
    for (std::size_t i = 0; i < kBubbleEffectNames.size(); ++i) {
        const EffectEdit& e = p.effects[i];
        Ordered ej = Ordered::object();
        if (e.on) ej["on"] = *e.on;
        if (e.easing) ej["easing"] = *e.easing;
        if (e.option) {
            // Slide options go out as their words and fade and zoom options as booleans, mirroring
            // effect's reading.
            if (kOptionSet[i])
                ej[kOptionKeys[i]] = *e.option ? kOptionSet[i] : kOptionUnset[i];
            else
                ej[kOptionKeys[i]] = *e.option;
        }
        if (!ej.empty()) j[kBubbleEffectNames[i]] = std::move(ej);
    }
    if (p.duration) j["duration"] = secondsJson(*p.duration);
    if (p.transition) j["transition"] = *p.transition;
    return j;
}

} // namespace

// The height's sign picks the key: 12 is written as cellHeight 12, -17 as pixels 17, and 0 as
// pixels 0, which font reads back as 0.
Ordered fontJson(const FontEdit& f) {
    Ordered fj = Ordered::object();
    if (f.face) fj["face"] = *f.face;
    if (f.height) {
        if (*f.height > 0)
            fj["cellHeight"] = *f.height;
        else
            fj["pixels"] = -*f.height;
    }
    if (f.weight) fj["weight"] = *f.weight;
    if (f.italic) fj["italic"] = *f.italic;
    return fj;
}

Ordered coloursJson(const ColoursEdit& c) {
    Ordered cj = Ordered::object();
    if (c.text) cj["text"] = hexColour(*c.text);
    if (c.bubble) cj["bubble"] = hexColour(*c.bubble);
    if (c.shadow) cj["shadow"] = hexColour(*c.shadow);
    return cj;
}

// Each key fills its own member and any other key is refused. For tail, font, showUntil and
// animation, null gives an engaged empty outer optional, meaning taken away.
BubbleEdit readBubble(const Json& v, const std::string& path) {
    BubbleEdit b;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "text") {
            b.text = text(value, at);
        } else if (key == "lines") {
            b.lines = lines(value, at);
        } else if (key == "style") {
            b.style = style(value, at);
        } else if (key == "position") {
            b.position = point(value, at);
        } else if (key == "tail") {
            b.tail = value.is_null() ? std::optional<BubblePoint>() : std::optional<BubblePoint>(point(value, at));
        } else if (key == "width") {
            b.width = width(value, at);
        } else if (key == "align") {
            b.align = choice(value, at, kAlignNames.data(), kAlignNames.size());
        } else if (key == "wrap") {
            b.wrap = boolean(value, at);
        } else if (key == "font") {
            b.font = value.is_null() ? std::optional<FontEdit>() : std::optional<FontEdit>(font(value, at));
        } else if (key == "colours") {
            b.colours = colours(value, at);
        } else if (key == "underline") {
            b.underline = boolean(value, at);
        } else if (key == "shadow") {
            b.shadow = boolean(value, at);
        } else if (key == "showUntil") {
            b.showUntil = value.is_null() ? std::optional<FrameRef>() : std::optional<FrameRef>(frameRef(value, at));
        } else if (key == "onHover") {
            b.onHover = boolean(value, at);
        } else if (key == "navigation") {
            b.navigation = boolean(value, at);
        } else if (key == "editable") {
            b.editable = boolean(value, at);
        } else if (key == "password") {
            b.password = boolean(value, at);
        } else if (key == "speak") {
            b.speak = boolean(value, at);
        } else if (key == "speechText") {
            b.speechText = nullableText(value, at);
        } else if (key == "languages") {
            for (const auto& [name, entry] : object(value, at).items()) {
                const std::string entryPath = join(at, name);
                // Only validates; the empty name is allowed here as the default language, and the
                // key is kept exactly as given.
                languageName(name, entryPath, true);
                // A null entry is recorded as removal of that language's text, unlike an absent
                // name, which leaves it alone.
                b.languages[name] = entry.is_null() ? std::optional<LanguageEdit>()
                                                    : std::optional<LanguageEdit>(languageEntry(entry, entryPath));
            }
        } else if (key == "animation") {
            b.animation = value.is_null() ? std::optional<AnimationEdit>()
                                          : std::optional<AnimationEdit>(animation(value, at));
        } else {
            refuse(at, "unknown key");
        }
    }
    return b;
}

// Each given key is read into its own member; names and current are checked separately here.
LanguagesEdit readLanguages(const Json& v, const std::string& path) {
    LanguagesEdit l;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "names") {
            const Json& list = array(value, at);
            // The names fill slots 1 and up, so at most kSlots - 1 fit.
            if (list.size() > std::size_t(project::LanguageList::kSlots - 1))
                refuse(at, "at most " + std::to_string(project::LanguageList::kSlots - 1) + " languages");
            std::set<std::string> seen;
            l.names.emplace();
            for (std::size_t i = 0; i < list.size(); ++i) {
                // An empty name keeps its slot free, so the slots after it keep their numbers.
                const std::string name = languageName(utf8Text(list[i], indexed(at, i)), indexed(at, i), true);
                // Only non-empty names must be unique; several empty names may keep several slots
                // free.
                if (!name.empty() && !seen.insert(name).second) refuse(indexed(at, i), "\"" + name + "\" is given twice");
                l.names->push_back(name);
            }
        } else if (key == "current") {
            // Current must be a real, non-empty language name; null is how the default language is
            // chosen.
            l.current = value.is_null() ? std::optional<std::string>()
                                        : std::optional<std::string>(languageName(utf8Text(value, at), at, false));
        } else {
            refuse(at, "unknown key");
        }
    }
    return l;
}

// Writes only what the edit gives, using the same keys and forms readBubble accepts, so the output
// reads back to an equal BubbleEdit.
Ordered bubbleJson(const BubbleEdit& b) {
    Ordered j = Ordered::object();
    if (b.text) j["text"] = textJson(*b.text);
    if (b.lines) j["lines"] = linesJson(*b.lines);
    if (b.style) j["style"] = kBubbleStyleNames[std::size_t(*b.style)];
    if (b.position) j["position"] = pointJson(*b.position);
    putNullable(j, "tail", b.tail, pointJson);
    // 10000 is written as the integer 1, and otherwise as a fraction: 5000 becomes 0.5, which
    // width reads back as 5000.
    if (b.width) j["width"] = *b.width == 10000 ? Ordered(1) : Ordered(double(*b.width) / 10000.0);
    if (b.align) j["align"] = kAlignNames[std::size_t(*b.align)];
    if (b.wrap) j["wrap"] = *b.wrap;
    putNullable(j, "font", b.font, fontJson);
    // The colours object is written only when at least one colour is given.
    if (Ordered c = coloursJson(b.colours); !c.empty()) j["colours"] = std::move(c);
    if (b.underline) j["underline"] = *b.underline;
    if (b.shadow) j["shadow"] = *b.shadow;
    putNullable(j, "showUntil", b.showUntil, frameRefJson);
    if (b.onHover) j["onHover"] = *b.onHover;
    if (b.navigation) j["navigation"] = *b.navigation;
    if (b.editable) j["editable"] = *b.editable;
    if (b.password) j["password"] = *b.password;
    if (b.speak) j["speak"] = *b.speak;
    putNullable(j, "speechText", b.speechText, textJson);
    // Languages come out in std::map key order; a null entry is written as null so removal
    // survives the round trip.
    if (!b.languages.empty()) {
        Ordered lj = Ordered::object();
        for (const auto& [name, entry] : b.languages) {
            if (!entry) {
                lj[name] = nullptr;
                continue;
            }
            Ordered ej = Ordered::object();
            if (entry->text) ej["text"] = textJson(*entry->text);
            if (entry->lines) ej["lines"] = linesJson(*entry->lines);
            if (entry->position) ej["position"] = pointJson(*entry->position);
            putNullable(ej, "speechText", entry->speechText, textJson);
            lj[name] = std::move(ej);
        }
        j["languages"] = std::move(lj);
    }
    // Like phaseJson, entrance and exit are written only when they hold something.
    putNullable(j, "animation", b.animation, [](const AnimationEdit& a) {
        Ordered aj = Ordered::object();
        if (a.on) aj["on"] = *a.on;
        if (Ordered p = phaseJson(a.entrance); !p.empty()) aj["entrance"] = std::move(p);
        if (Ordered p = phaseJson(a.exit); !p.empty()) aj["exit"] = std::move(p);
        if (a.fadeInText) aj["fadeInText"] = *a.fadeInText;
        return aj;
    });
    return j;
}

// Names are written as given, including empty strings for free slots; current is absent, null, or
// a name.
Ordered languagesJson(const LanguagesEdit& l) {
    Ordered j = Ordered::object();
    if (l.names) j["names"] = *l.names;
    putNullable(j, "current", l.current, [](const std::string& s) { return Ordered(s); });
    return j;
}

} // namespace tavlo::editor::script
