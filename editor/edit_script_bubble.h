#pragma once
// The talk bubble of an edit-script entry, and the project's bubble-text languages:
//
//   "bubble": {"text": "Open the menu\nthen Save", "style": "圆形气泡", "position": [320, 90],
//              "tail": [400, 200], "width": 0.5, "align": "centre", "wrap": true,
//              "font": {"face": "Liberation Sans", "pixels": 17, "weight": 400, "italic": false},
//              "colours": {"text": "#000000", "bubble": "#FFFFC2", "shadow": "#000000"},
//              "underline": false, "shadow": false, "showUntil": {"at": 4.5}, "onHover": false,
//              "navigation": false, "editable": false, "password": false, "speak": false,
//              "speechText": null, "languages": {"Deutsch": {"text": "Menü öffnen"}},
//              "animation": {"on": true, "entrance": {"fade": {"on": true}, "duration": 0.5}}}
//
// A value that is not given leaves the bubble's value as it is; null takes it away (no tail, the
// project's font, no display-until frame, no speech text, no animation). Texts are UTF-16 here.
#include "editor/display_time.h"
#include "project/bubble_animation.h"
#include "project/project.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

// Where a script goes wrong: the key path ("frames[3].displayTime", empty for the whole text) and
// why.
struct ScriptError {
    std::string path;
    std::string reason;
    std::string text() const { return path.empty() ? reason : path + ": " + reason; }
};

// Absent (not given), null (taken away) or a value.
template <class T>
using Nullable = std::optional<std::optional<T>>;

// A frame named as a script names frames: its number in the project before the script, or a
// moment of the recording.
struct FrameRef {
    int frame = 0;
    std::optional<int> at; // hundredths
    bool operator==(const FrameRef&) const = default;
};

struct BubblePoint {
    int x = 0, y = 0;
    bool operator==(const BubblePoint&) const = default;
};

struct FontEdit {
    std::optional<std::string> face; // UTF-8, at most 31 bytes
    std::optional<int> height;       // the font record's: below 0 character pixels, above 0 cell height
    std::optional<int> weight;
    std::optional<bool> italic;
    bool operator==(const FontEdit&) const = default;
};

struct ColoursEdit {
    std::optional<std::uint32_t> text, bubble, shadow; // COLORREF 0x00BBGGRR
    bool operator==(const ColoursEdit&) const = default;
};

// One entrance or exit effect. `option` is the effect's first option: fade "逆向褪色", zoom
// "中心缩放", horizontal slide "左" (else "右"), vertical slide "顶" (else "底部").
struct EffectEdit {
    std::optional<bool> on;
    std::optional<int> easing; // 0..1000
    std::optional<bool> option;
    bool operator==(const EffectEdit&) const = default;
};

enum BubbleEffect { kFadeEffect, kSlideHorizontalEffect, kSlideVerticalEffect, kZoomEffect };
inline constexpr std::array<const char*, 4> kBubbleEffectNames = {"fade", "slideHorizontal", "slideVertical",
                                                                  "zoom"};

struct PhaseEdit {
    std::array<EffectEdit, 4> effects; // by BubbleEffect
    std::optional<int> duration;       // hundredths
    std::optional<int> transition;
    bool operator==(const PhaseEdit&) const = default;
};

struct AnimationEdit {
    std::optional<bool> on; // the bubble animates; given animation settings mean on unless false
    PhaseEdit entrance, exit;
    std::optional<bool> fadeInText;
    bool operator==(const AnimationEdit&) const = default;
};

// A bubble's entry for a language other than the current one.
struct LanguageEdit {
    std::optional<std::u16string> text;
    std::optional<std::vector<std::u16string>> lines;
    std::optional<BubblePoint> position;
    Nullable<std::u16string> speechText;
    bool operator==(const LanguageEdit&) const = default;
};

struct BubbleEdit {
    std::optional<std::u16string> text;               // as typed; "" removes the text
    std::optional<std::vector<std::u16string>> lines; // the visible lines, when not the text's own
    std::optional<int> style;                         // 0..6
    std::optional<BubblePoint> position;
    Nullable<BubblePoint> tail;
    std::optional<int> width; // ten-thousandths of the text box, 1..10000
    std::optional<int> align; // 0 centre, 1 left, 2 right
    std::optional<bool> wrap;
    Nullable<FontEdit> font;
    ColoursEdit colours;
    std::optional<bool> underline, shadow;
    Nullable<FrameRef> showUntil;
    std::optional<bool> onHover, navigation, editable, password, speak;
    Nullable<std::u16string> speechText;
    std::map<std::string, std::optional<LanguageEdit>> languages; // null removes the entry
    Nullable<AnimationEdit> animation;
    bool operator==(const BubbleEdit&) const = default;
};

// The project's language list: the names of slots 1 and up ("" keeps a slot free) and the
// current language (null: the default one).
struct LanguagesEdit {
    std::optional<std::vector<std::string>> names;
    Nullable<std::string> current;
    bool operator==(const LanguagesEdit&) const = default;
};

// Texts above this many bytes of UTF-8 are refused.
inline constexpr std::size_t kMaxScriptTextBytes = std::size_t(1) << 20;
// The longest face name a font record holds.
inline constexpr std::size_t kMaxFaceNameBytes = 31;

// What bubble edits changed: each frame's bubble as it was, and the language list when it changed.
struct BubbleUndo {
    struct FrameBubble {
        project::FrameNode* node = nullptr;
        project::Frame record = project::zeroFrame();
        std::optional<std::u16string> text, plainText, speechText;
        std::optional<project::LogFont> font;
        std::optional<project::BubbleAnimation> animation;
        std::vector<project::LanguageText> languages;
    };
    std::vector<FrameBubble> frames;
    std::optional<project::LanguageList> languages;
};

// A font as a script gives it (the face name as UTF-8), and a font edit applied to a font slot: null
// empties it (the project's font), values not given stay, an empty slot starts from the project's
// font.
FontEdit fontEditOf(const project::LogFont& font);
void setFontEdit(const project::Project& p, std::optional<project::LogFont>& slot, const Nullable<FontEdit>& given);

// Puts every frame and the language list back; returns what redoes the change.
BubbleUndo restore(project::Project& p, BubbleUndo undo);

// Whether the frame has a bubble: text, alternate speech text or texts in other languages.
bool hasBubble(const project::FrameNode& f);

// The frame's bubble as a script gives it, every value written; nothing without a bubble. `name`
// turns a frame number of the current row into the way the script names it.
std::optional<BubbleEdit> exportBubble(const project::Project& p, const project::FrameNode& f,
                                       const std::function<FrameRef(int number)>& name);
// The project's languages; nothing when it has none and the default one is current.
std::optional<LanguagesEdit> exportLanguages(const project::Project& p);

// The language list as it is after `edit`; the error names the key under `path`.
std::optional<project::LanguageList> languagesAfter(const project::Project& p, const LanguagesEdit& edit,
                                                    const std::string& path, ScriptError& error);
// Whether the bubble fits the project: points inside the movie, its languages among `languages`
// and none of them the current one.
bool checkBubble(const project::Project& p, const BubbleEdit& b, const project::LanguageList& languages,
                 const std::string& path, ScriptError& error);

// Sets what the script gives of the frame's bubble (null: removes it); `showUntil` is the number
// the display-until frame resolved to. The text goes in as the text box stores it, so a first text
// takes its style's look and the display time follows. False when the bubble was as given.
bool applyBubble(project::Project& p, project::FrameNode& f, const std::optional<BubbleEdit>& b, int showUntil,
                 const ReadingSettings& reading, BubbleUndo& undo);
// Makes the language list `after` the project's, switching every frame of the current row to its
// current language when that changes. False when it was so.
bool applyLanguages(project::Project& p, const project::LanguageList& after, BubbleUndo& undo);

} // namespace tavlo::editor
