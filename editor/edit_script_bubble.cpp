/*
 * Moves speech bubbles between a frame's stored records and the BubbleEdit form used by edit
 * scripts. exportBubble reads a frame's text, lines, style, placement, font, colours, flags,
 * other-language texts and animation into a BubbleEdit. checkBubble tests its points and language
 * names, and applyBubble then writes it through setBubble, or clears it through removeBubble when
 * none is given. languagesAfter works out the language list an edit asks for, and applyLanguages
 * installs that list, moving shown texts between language entries. Both apply functions snapshot
 * every frame they change into a BubbleUndo, which restore puts back, returning the matching redo
 * record.
 */
#include "editor/edit_script_bubble.h"

#include "editor/bubble_store.h"
#include "editor/bubble_text.h"
#include "project/bubble_style.h"
#include "project/language_texts.h"
#include "project/text_convert.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace tavlo::editor {

namespace {

using project::BubbleAnimation;
using project::FrameNode;
using project::Project;

// The line-encoded form that asks for the lines of the typed text.
const std::u16string kFromPlainText{kBubbleFromPlainText, 0};

// ---------------------------------------------------------------- face names
// (render/ reads face names for drawing through Qt; the editor library has no Qt, so it keeps its
// own reader of the same rule.)

bool isUtf8(const std::string& s) {
    // A name counts as UTF-8 when converting it to UTF-16 and back gives the same bytes, so an
    // empty name counts too.
    const std::u16string wide = project::utf8ToUtf16(s);
    return project::utf16ToUtf8(wide) == s; // invalid bytes come back as U+FFFD
}

std::string gb18030ToUtf8(const std::string& s) {
    // Any failure, whether in opening the converter or in converting, gives an empty string, which
    // faceName treats as a failure.
    iconv_t cd = ::iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1)) return {};
    // Four output bytes per input byte, plus four, is more than enough: a GB18030 character of 2
    // bytes needs at most 3 bytes of UTF-8, and one of 4 bytes needs at most 4.
    std::string out(s.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(s.data());
    char* to = out.data();
    std::size_t inLeft = s.size(), outLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &outLeft);
    ::iconv_close(cd);
    // An invalid or cut-off sequence anywhere makes the whole conversion give an empty string.
    if (r == std::size_t(-1)) return {};
    // outLeft is the part iconv did not fill, so this trims the buffer to the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

std::string latin1ToUtf8(const std::string& s) {
    std::u16string wide;
    // Each byte becomes the code point of the same value, so 0xE9 becomes U+00E9 ("é"), and this
    // conversion cannot fail.
    for (char c : s) wide.push_back(char16_t(static_cast<unsigned char>(c)));
    return project::utf16ToUtf8(wide);
}

// The face name as UTF-8: the bytes up to the first NUL; bytes that are not UTF-8 are GB18030 with
// character set 134 (simplified Chinese), Latin-1 otherwise.
std::string faceName(const project::LogFont& f) {
    const std::string raw = project::faceNameOf(f);
    if (isUtf8(raw)) return raw;
    // An empty GB18030 result, which means the conversion failed, falls through to Latin-1, which
    // accepts any bytes.
    if (f.charSet == 134)
        if (std::string s = gb18030ToUtf8(raw); !s.empty()) return s;
    return latin1ToUtf8(raw);
}

void setFaceName(project::LogFont& f, const std::string& utf8) {
    // The whole field is zeroed and at most its size less one byte is copied, so the name always
    // ends in a NUL; longer names are cut to fit.
    std::memset(f.faceName, 0, sizeof f.faceName);
    std::memcpy(f.faceName, utf8.data(), std::min(utf8.size(), sizeof f.faceName - 1));
}

// ---------------------------------------------------------------- values

template <class Field>
void setFlag(Field& field, bool on) {
    // Any non-zero value counts as set and is kept as it is.
    if ((field != 0) != on) field = on ? 1 : 0;
}

bool isColour(std::uint32_t c) {
    // A value with any bit of the top byte set is not treated as a colour, and exportBubble leaves
    // such values out; the text colour -1 that takesLook tests for is one of them.
    return (c >> 24) == 0;
}

// The visible lines when they are not those of the typed text.
std::optional<std::vector<std::u16string>> ownLines(const std::optional<std::u16string>& units,
                                                    const std::u16string& plain) {
    // Missing line units decode as an empty form. Lines that only repeat the split of the typed
    // text count as none, so an export then carries only the text.
    const BubbleLines shown = decodeBubbleLines(units.value_or(std::u16string()), plain);
    if (shown.fromPlainText || shown.lines == splitBubblePlainText(plain).lines) return std::nullopt;
    return shown.lines;
}

// Whether text forms show `text` in `lines` (the typed text's own lines when not given).
bool showsText(const std::optional<std::u16string>& units, const std::optional<std::u16string>& plain,
               const std::u16string& text, const std::optional<std::vector<std::u16string>>& lines) {
    // An empty text counts as shown only when neither the line units nor the plain text is stored.
    if (text.empty()) return !units && !plain;
    if (!plain || *plain != text) return false;
    // Given lines are encoded and then decoded, so they are compared in the same form as the
    // stored ones; without given lines, the typed text's own split is expected.
    const BubbleLines want = lines ? decodeBubbleLines(encodeBubbleLines(*lines), text) : splitBubblePlainText(text);
    return decodeBubbleLines(units.value_or(std::u16string()), *plain).lines == want.lines;
}

std::u16string unitsFor(const std::optional<std::vector<std::u16string>>& lines) {
    // Without given lines, the marker that asks for the typed text's lines is stored.
    return lines ? encodeBubbleLines(*lines) : kFromPlainText;
}

void setSpeech(std::optional<std::u16string>& speech, const Nullable<std::u16string>& given) {
    // A key left out changes nothing; null or an empty string removes the speech text; any other
    // text replaces it.
    if (!given) return;
    if (!*given || (*given)->empty())
        speech.reset();
    else
        speech = **given;
}

BubbleUndo::FrameBubble bubbleOf(FrameNode& f) {
    // A snapshot of the frame record and of every bubble part of the frame data. It keeps a
    // pointer to the node so that putBack writes to the same frame, which must therefore outlive
    // the snapshot.
    const auto& d = f.data;
    return {&f, f.frame, d.bubbleText, d.bubblePlainText, d.speechText, d.bubbleFont, d.bubbleAnimation,
            d.languageTexts};
}

void putBack(const BubbleUndo::FrameBubble& b) {
    auto& d = b.node->data;
    b.node->frame = b.record;
    d.bubbleText = b.text;
    d.bubblePlainText = b.plainText;
    d.speechText = b.speechText;
    d.bubbleFont = b.font;
    d.bubbleAnimation = b.animation;
    d.languageTexts = b.languages;
}

bool sameBubble(const BubbleUndo::FrameBubble& b, const FrameNode& f) {
    const auto& d = f.data;
    // The frame record is compared byte by byte and the other parts with ==, over exactly the
    // parts bubbleOf takes.
    return std::memcmp(&b.record, &f.frame, sizeof f.frame) == 0 && b.text == d.bubbleText &&
           b.plainText == d.bubblePlainText && b.speechText == d.speechText && b.font == d.bubbleFont &&
           b.animation == d.bubbleAnimation && b.languages == d.languageTexts;
}

// ---------------------------------------------------------------- animation

// Where one phase keeps its values in the settings record; options by BubbleEffect.
struct PhaseFields {
    // The four on/off fields, in the order fade, horizontal slide, vertical slide, zoom.
    // options[i] is the index into BubbleAnimation::options for the same effect, so the entrance
    // zoom uses options[4] and the exit zoom uses options[9].
    std::array<int BubbleAnimation::*, 4> flags;
    int BubbleAnimation::*duration;
    int BubbleAnimation::*transition;
    std::array<std::size_t, 4> options;
};
const PhaseFields kEntrance{{&BubbleAnimation::fadeIn, &BubbleAnimation::slideHorizontalIn,
                             &BubbleAnimation::slideVerticalIn, &BubbleAnimation::zoomIn},
                            &BubbleAnimation::entranceDuration,
                            &BubbleAnimation::entranceTransition,
                            {0, 1, 3, 4}};
const PhaseFields kExit{{&BubbleAnimation::fadeOut, &BubbleAnimation::slideHorizontalOut,
                         &BubbleAnimation::slideVerticalOut, &BubbleAnimation::zoomOut},
                        &BubbleAnimation::exitDuration,
                        &BubbleAnimation::exitTransition,
                        {5, 6, 8, 9}};

bool isSlide(std::size_t effect) {
    // `effect` is a position in PhaseFields::flags, since setPhase passes its loop index.
    return effect == kSlideHorizontalEffect || effect == kSlideVerticalEffect;
}

PhaseEdit phaseOf(const BubbleAnimation& a, const PhaseFields& fields) {
    // Reads all four effects, the duration and the transition, so every field of an exported phase
    // is set; an effect's option is true when optionA is non-zero.
    PhaseEdit p;
    for (std::size_t i = 0; i < 4; ++i) {
        const project::EffectOption& o = a.options[fields.options[i]];
        p.effects[i] = {a.*fields.flags[i] != 0, o.easing, o.optionA != 0};
    }
    p.duration = a.*fields.duration;
    p.transition = a.*fields.transition;
    return p;
}

void setPhase(BubbleAnimation& a, const PhaseEdit& p, const PhaseFields& fields) {
    // Only the fields present in p are written, and the rest of the stored phase stays as it is.
    for (std::size_t i = 0; i < 4; ++i) {
        const EffectEdit& e = p.effects[i];
        project::EffectOption& o = a.options[fields.options[i]];
        if (e.on) setFlag(a.*fields.flags[i], *e.on);
        if (e.easing) o.easing = *e.easing;
        // optionA is rewritten only when its truth differs, so a stored non-zero value other than
        // 1 survives a request for true. When it is rewritten, it becomes 0 or 1.
        if (e.option && (o.optionA != 0) != *e.option) {
            o.optionA = *e.option;
            // A slide's two sides are a radio pair.
            if (isSlide(i)) o.optionB = !*e.option;
        }
    }
    if (p.duration) a.*fields.duration = *p.duration;
    if (p.transition) a.*fields.transition = *p.transition;
}

void setAnimation(FrameNode& f, const Nullable<AnimationEdit>& given) {
    // A key left out changes nothing; null turns the animation off and drops its settings record.
    if (!given) return;
    if (!*given) {
        f.frame.bubbleAnimated = 0;
        f.data.bubbleAnimation.reset();
        return;
    }
    const AnimationEdit& a = **given;
    // on defaults to true, so giving only phase settings also switches the animation on.
    setFlag(f.frame.bubbleAnimated, a.on.value_or(true));
    // With nothing for either phase and no text fade, no settings record is created, so a frame
    // without one stays without one.
    if (a.entrance == PhaseEdit{} && a.exit == PhaseEdit{} && !a.fadeInText) return;
    // A missing settings record starts from its defaults before the phases are written into it.
    BubbleAnimation& s = f.data.bubbleAnimation ? *f.data.bubbleAnimation : f.data.bubbleAnimation.emplace();
    setPhase(s, a.entrance, kEntrance);
    setPhase(s, a.exit, kExit);
    if (a.fadeInText) setFlag(s.fadeInText, *a.fadeInText);
}

// ---------------------------------------------------------------- the other parts

void setFont(const Project& p, FrameNode& f, const Nullable<FontEdit>& given) {
    setFontEdit(p, f.data.bubbleFont, given);
}

void setLanguageEntry(FrameNode& f, const std::string& name, const LanguageEdit& e) {
    auto& list = f.data.languageTexts;
    // Finds the named entry or appends one; a new entry starts at the frame's own bubble position.
    int i = project::languageEntry(list, name);
    if (i < 0) {
        project::LanguageText t;
        t.name = name;
        t.record.bubbleX = f.frame.bubbleX;
        t.record.bubbleY = f.frame.bubbleY;
        list.push_back(std::move(t));
        i = int(list.size()) - 1;
    }
    project::LanguageText& t = list[std::size_t(i)];
    if (e.text || e.lines) {
        const std::optional<std::u16string> units = t.record.text ? std::optional(t.text) : std::nullopt;
        const std::optional<std::u16string> plain = t.record.plainText ? std::optional(t.plainText) : std::nullopt;
        // When only lines are given, the entry's stored plain text stays the text.
        const std::u16string text = e.text.value_or(plain.value_or(std::u16string()));
        // Nothing is rewritten when the entry already shows this text in these lines.
        if (!showsText(units, plain, text, e.lines)) {
            const bool present = !text.empty();
            t.plainText = text;
            t.text = present ? unitsFor(e.lines) : std::u16string();
            // A flag that is already non-zero is kept, and a newly present text sets it to 1. An
            // empty text clears both flags along with the units.
            t.record.text = present ? (t.record.text ? t.record.text : 1) : 0;
            t.record.plainText = present ? (t.record.plainText ? t.record.plainText : 1) : 0;
        }
    }
    if (e.position) {
        t.record.bubbleX = e.position->x;
        t.record.bubbleY = e.position->y;
    }
    setSpeech(t.speechText, e.speechText);
}

// Whether the text box would give this bubble its look when text is stored (see storeBubbleText).
bool takesLook(const FrameNode& f) {
    const auto& d = f.data;
    // Speech text counts only when it is not empty.
    const bool exists = d.bubbleText || d.bubblePlainText || (d.speechText && !d.speechText->empty());
    return !exists || f.frame.bubbleTextColour == -1;
}

// The text as the text box stores it; true when the bubble took its style's look now.
bool setText(Project& p, FrameNode& f, const BubbleEdit& b, const ReadingSettings& reading) {
    if (!b.text && !b.lines) return false;
    const auto& d = f.data;
    // When only lines are given, the stored typed text stays the text.
    const std::u16string text = b.text.value_or(d.bubblePlainText.value_or(std::u16string()));
    if (showsText(d.bubbleText, d.bubblePlainText, text, b.lines)) return false;
    // This is worked out before storeBubbleText, which changes the fields takesLook reads; after
    // the store, the bubble would already exist.
    const bool look = !text.empty() && takesLook(f);
    storeBubbleText(p, f, text, b.lines.value_or(std::vector<std::u16string>{}), reading);
    // Without given lines, the stored line form becomes the marker that takes the typed text's
    // lines.
    if (!text.empty() && !b.lines) f.data.bubbleText = kFromPlainText;
    return look;
}

void setBubble(Project& p, FrameNode& f, const BubbleEdit& b, int showUntil, const ReadingSettings& reading) {
    project::Frame& r = f.frame;
    // Text goes first, so that whether the bubble has just taken its look is known when the style
    // is set below.
    const bool tookLook = setText(p, f, b, reading);
    if (b.style && *b.style != r.bubbleStyle) {
        r.bubbleStyle = std::uint8_t(*b.style);
        // A new bubble looks as its style says, as if that style had been chosen before typing.
        const project::BubbleStyle& defaults = p.bubbleStyles[std::size_t(*b.style)];
        if (tookLook && defaults.customised) project::applyStyleDefaults(f, defaults);
    }
    if (b.position) {
        r.bubbleX = b.position->x;
        r.bubbleY = b.position->y;
    }
    if (b.tail) {
        if (*b.tail) {
            r.bubblePointX = (*b.tail)->x;
            r.bubblePointY = (*b.tail)->y;
        } else {
            // A null tail is marked by bubblePointX = -1, which exportBubble reads back as null;
            // bubblePointY stays as it was.
            r.bubblePointX = -1;
        }
    }
    if (b.width) r.bubbleWidth = *b.width;
    if (b.align) r.bubbleAlign = std::uint8_t(*b.align);
    if (b.wrap) setFlag(r.bubbleWordWrap, !*b.wrap); // the record keeps "word wrap off"
    setFont(p, f, b.font);
    if (b.colours.text) r.bubbleTextColour = std::int32_t(*b.colours.text);
    if (b.colours.bubble) r.bubbleBackColour = *b.colours.bubble;
    if (b.colours.shadow) r.bubbleShadowColour = *b.colours.shadow;
    if (b.underline) setFlag(r.bubbleUnderline, *b.underline);
    if (b.shadow) setFlag(r.bubbleShadow, *b.shadow);
    if (b.showUntil) {
        // Null clears the flag but keeps the stored frame number. A reference sets the flag and
        // stores `showUntil`, which the caller has already turned into a frame number.
        setFlag(r.bubbleShowUntil, b.showUntil->has_value());
        if (*b.showUntil) r.bubbleShowUntilFrame = showUntil;
    }
    if (b.onHover) setFlag(r.bubbleOnHover, *b.onHover);
    if (b.navigation) setFlag(r.bubbleNavigation, *b.navigation);
    if (b.editable) setFlag(r.bubbleContinueOnEnter, *b.editable);
    if (b.password) setFlag(r.bubbleAdvanced, *b.password);
    if (b.speak) setFlag(r.speak, *b.speak);
    setSpeech(f.data.speechText, b.speechText);
    // A null entry removes the named language entry, and a name with no entry is ignored.
    for (const auto& [name, entry] : b.languages) {
        if (entry) {
            setLanguageEntry(f, name, *entry);
        } else if (const int i = project::languageEntry(f.data.languageTexts, name); i >= 0) {
            f.data.languageTexts.erase(f.data.languageTexts.begin() + i);
        }
    }
    setAnimation(f, b.animation);
}

void removeBubble(Project& p, FrameNode& f, const ReadingSettings& reading) {
    // Text is stored as empty only when some text exists. Speech and language texts are cleared,
    // while style, position and the other record fields stay.
    if (f.data.bubbleText || f.data.bubblePlainText) storeBubbleText(p, f, u"", {}, reading);
    f.data.speechText.reset();
    f.data.languageTexts.clear();
}

int slotOf(const project::LanguageList& l, const std::string& name) {
    // Slot 0 is the empty name, named languages count from 1, and -1 means not found: with names
    // {"en", "fr"}, "fr" is slot 2.
    if (name.empty()) return 0;
    const auto it = std::find(l.names.begin(), l.names.end(), name);
    return it == l.names.end() ? -1 : int(it - l.names.begin()) + 1;
}

std::string nameOfSlot(const project::LanguageList& l, int slot) {
    // Slot 0, or any slot outside the list, gives the empty name.
    return slot >= 1 && slot <= int(l.names.size()) ? l.names[std::size_t(slot) - 1] : std::string();
}

} // namespace

FontEdit fontEditOf(const project::LogFont& font) {
    // The face name is decoded through faceName, and italic becomes a bool.
    return FontEdit{faceName(font), font.height, font.weight, font.italic != 0};
}

void setFontEdit(const Project& p, std::optional<project::LogFont>& slot, const Nullable<FontEdit>& given) {
    // A key left out changes nothing; null drops the slot's own font.
    if (!given) return;
    if (!*given) {
        slot.reset();
        return;
    }
    const FontEdit& e = **given;
    // Edits start from the slot's font or, when there is none, from the project's default bubble
    // font for frames, so fields not given keep those values.
    project::LogFont font = slot.value_or(project::bubbleFontForFrame(p.defaults.bubbleFont));
    // The face bytes are rewritten only when the decoded name differs, so a name stored as GB18030
    // or Latin-1 is kept when it matches.
    if (e.face && faceName(font) != *e.face) setFaceName(font, *e.face);
    if (e.height) font.height = *e.height;
    if (e.weight) font.weight = *e.weight;
    if (e.italic) setFlag(font.italic, *e.italic);
    slot = font;
}

bool hasBubble(const FrameNode& f) {
    const auto& d = f.data;
    // Any language entry counts, even one that holds no text.
    return d.bubbleText || d.bubblePlainText || (d.speechText && !d.speechText->empty()) ||
           !d.languageTexts.empty();
}

BubbleUndo restore(Project& p, BubbleUndo undo) {
    BubbleUndo redo;
    // The language list goes back first. For each frame, redo takes the current state before the
    // undo snapshot overwrites it.
    if (undo.languages) {
        redo.languages = p.languages();
        p.languages() = *undo.languages;
    }
    // Frames are put back from the last snapshot to the first, so a frame snapshotted twice ends
    // at its earliest state; redo collects the current states in that reverse order.
    for (auto it = undo.frames.rbegin(); it != undo.frames.rend(); ++it) {
        redo.frames.push_back(bubbleOf(*it->node));
        putBack(*it);
    }
    return redo;
}

std::optional<BubbleEdit> exportBubble(const Project& p, const FrameNode& f,
                                       const std::function<FrameRef(int number)>& name) {
    if (!hasBubble(f)) return std::nullopt;
    const project::Frame& r = f.frame;
    const auto& d = f.data;
    BubbleEdit b;
    if (d.bubbleText || d.bubblePlainText) {
        b.text = d.bubblePlainText.value_or(std::u16string());
        // Lines are exported only when they differ from the split of the typed text.
        b.lines = ownLines(d.bubbleText, *b.text);
    }
    // Style, width and alignment are exported only within their ranges: style below 7, width 1 to
    // 10000, alignment 0 to 2. Other stored values are left out.
    if (r.bubbleStyle < 7) b.style = r.bubbleStyle;
    b.position = BubblePoint{r.bubbleX, r.bubbleY};
    b.tail = r.bubblePointX == -1 ? std::optional<BubblePoint>()
                                  : std::optional<BubblePoint>(BubblePoint{r.bubblePointX, r.bubblePointY});
    if (r.bubbleWidth >= 1 && r.bubbleWidth <= 10000) b.width = r.bubbleWidth;
    if (r.bubbleAlign <= 2) b.align = r.bubbleAlign;
    b.wrap = r.bubbleWordWrap == 0;
    // Font and animation start as null, so a frame without its own font or animation exports an
    // explicit null instead of leaving the key out.
    b.font = std::optional<FontEdit>();
    if (d.bubbleFont) {
        b.font = fontEditOf(*d.bubbleFont);
    }
    if (isColour(std::uint32_t(r.bubbleTextColour))) b.colours.text = std::uint32_t(r.bubbleTextColour);
    if (isColour(r.bubbleBackColour)) b.colours.bubble = r.bubbleBackColour;
    if (isColour(r.bubbleShadowColour)) b.colours.shadow = r.bubbleShadowColour;
    b.underline = r.bubbleUnderline != 0;
    b.shadow = r.bubbleShadow != 0;
    // `name` turns the stored frame number into a reference.
    b.showUntil = r.bubbleShowUntil ? std::optional<FrameRef>(name(r.bubbleShowUntilFrame)) : std::nullopt;
    b.onHover = r.bubbleOnHover != 0;
    b.navigation = r.bubbleNavigation != 0;
    b.editable = r.bubbleContinueOnEnter != 0;
    b.password = r.bubbleAdvanced != 0;
    b.speak = r.speak != 0;
    b.speechText = d.speechText && !d.speechText->empty() ? d.speechText : std::nullopt;
    const std::string current = p.languages().currentName();
    for (const project::LanguageText& t : d.languageTexts) {
        // The current language's entry is skipped, since its texts are the bubble's own, and for a
        // repeated name only the first entry is kept.
        if (t.name == current || b.languages.count(t.name)) continue;
        LanguageEdit e;
        const std::optional<std::u16string> units = t.record.text ? std::optional(t.text) : std::nullopt;
        e.text = t.record.plainText ? t.plainText : std::u16string();
        e.lines = ownLines(units, *e.text);
        e.position = BubblePoint{t.record.bubbleX, t.record.bubbleY};
        e.speechText = t.speechText && !t.speechText->empty() ? t.speechText : std::nullopt;
        b.languages[t.name] = std::move(e);
    }
    b.animation = std::optional<AnimationEdit>();
    // An animation is exported when its flag is on or a settings record exists; phases come only
    // from the record.
    if (r.bubbleAnimated || d.bubbleAnimation) {
        AnimationEdit a;
        a.on = r.bubbleAnimated != 0;
        if (d.bubbleAnimation) {
            a.entrance = phaseOf(*d.bubbleAnimation, kEntrance);
            a.exit = phaseOf(*d.bubbleAnimation, kExit);
            a.fadeInText = d.bubbleAnimation->fadeInText != 0;
        }
        b.animation = a;
    }
    return b;
}

std::optional<LanguagesEdit> exportLanguages(const Project& p) {
    const project::LanguageList& l = p.languages();
    // No names and slot 0 leave nothing to export.
    if (l.names.empty() && l.current == 0) return std::nullopt;
    LanguagesEdit e;
    e.names = l.names;
    const std::string current = l.currentName();
    // An empty current name is exported as no current language.
    e.current = current.empty() ? std::optional<std::string>() : std::optional<std::string>(current);
    return e;
}

std::optional<project::LanguageList> languagesAfter(const Project& p, const LanguagesEdit& edit,
                                                    const std::string& path, ScriptError& error) {
    const project::LanguageList& before = p.languages();
    project::LanguageList after = before;
    if (edit.names) after.names = *edit.names;
    const std::string from = before.currentName();
    // Without a current key, the current language stays; a null current gives the empty name,
    // which is slot 0.
    const std::string to = edit.current ? edit.current->value_or(std::string()) : from;
    // Nothing changes, so the copy is returned with current and previous as they were.
    if (to == from && after.names == before.names) return after;
    const int slot = slotOf(after, to);
    if (slot < 0) {
        // The error points at current when it was given, and otherwise at names, whose new list
        // dropped the current language.
        error = edit.current ? ScriptError{path + ".current", "\"" + to + "\" is not among the names"}
                             : ScriptError{path + ".names", "leaves out the current language \"" + to + "\""};
        return std::nullopt;
    }
    // As the language menu does: the language left becomes the previous one.
    const int previous = slotOf(after, to != from ? from : nameOfSlot(before, before.previous));
    // With names {"en", "fr"} and "en" current, switching to "fr" gives current 2 and previous 1.
    // A previous name missing from the new list gives -1, which is stored as 0.
    after.current = slot;
    after.previous = std::max(0, previous);
    return after;
}

bool checkBubble(const Project& p, const BubbleEdit& b, const project::LanguageList& languages,
                 const std::string& path, ScriptError& error) {
    // A point passes when it is absent or lies within 0 ≤ x < frameWidth and 0 ≤ y < frameHeight:
    // in a 640x480 movie, [639, 479] passes and [640, 10] is refused. The first failure sets
    // `error` and ends the check.
    const auto inside = [&](const std::optional<BubblePoint>& pt, const std::string& key) {
        if (!pt || (pt->x >= 0 && pt->y >= 0 && pt->x < p.frameWidth && pt->y < p.frameHeight)) return true;
        error = {path + "." + key, "[" + std::to_string(pt->x) + ", " + std::to_string(pt->y) +
                                       "] is outside the movie (" + std::to_string(p.frameWidth) + "x" +
                                       std::to_string(p.frameHeight) + ")"};
        return false;
    };
    if (!inside(b.position, "position")) return false;
    if (b.tail && !inside(*b.tail, "tail")) return false;
    // Names are checked against the list passed in, which can be the one languagesAfter returns
    // instead of the project's present list.
    const std::string current = languages.currentName();
    for (const auto& [name, entry] : b.languages) {
        const std::string key = "languages." + name;
        if (name == current) {
            error = {path + "." + key, "the current language: its texts are the bubble's own"};
            return false;
        }
        if (slotOf(languages, name) < 0) {
            error = {path + "." + key, "not a language of the project"};
            return false;
        }
        // A null entry, which removes the language, only needs a known name.
        if (entry && !inside(entry->position, key + ".position")) return false;
    }
    return true;
}

bool applyBubble(Project& p, FrameNode& f, const std::optional<BubbleEdit>& b, int showUntil,
                 const ReadingSettings& reading, BubbleUndo& undo) {
    // The snapshot is taken before the edit and kept in `undo` only when the frame actually
    // changed; the result says whether it did.
    BubbleUndo::FrameBubble before = bubbleOf(f);
    if (b)
        setBubble(p, f, *b, showUntil, reading);
    else
        removeBubble(p, f, reading);
    if (sameBubble(before, f)) return false;
    undo.frames.push_back(std::move(before));
    return true;
}

bool applyLanguages(Project& p, const project::LanguageList& after, BubbleUndo& undo) {
    project::LanguageList& l = p.languages();
    // An equal list changes nothing and records no undo.
    if (l == after) return false;
    const std::string from = l.currentName(), to = after.currentName();
    // The whole old list is kept for restore. When only the names change, no frame is touched.
    undo.languages = l;
    // As switching in the language menu: the texts shown go back into their language's entries,
    // then every frame shows the new language.
    if (from != to)
        for (FrameNode* f : p.frames()) {
            undo.frames.push_back(bubbleOf(*f));
            f->data.languageTexts = project::languagesWithCurrent(*f, from, true);
        }
    l = after;
    // Every frame takes the new language only after the list has been replaced, while the old
    // texts were folded back under the old name before it.
    if (from != to)
        for (FrameNode* f : p.frames()) project::takeLanguage(*f, to);
    return true;
}

} // namespace tavlo::editor
