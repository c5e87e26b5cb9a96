#pragma once
// Inside the edit-script reader and writer only: JSON values read with the key path that a
// refusal names, times written as seconds, and the bubble part's own reader and writer.
#include "editor/edit_script.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo::editor::script {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Failure of a value: thrown inside the reader only, caught at its top.
struct Refusal {
    std::string path, reason;
};

[[noreturn]] void refuse(const std::string& path, const std::string& reason);

std::string join(const std::string& path, const std::string& key);
std::string indexed(const std::string& path, std::size_t i);

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t badUtf8At(std::string_view s);

// Seconds to 1/100 as hundredths: never negative, never finer, within the record's range.
int hundredths(const Json& v, const std::string& path);
bool boolean(const Json& v, const std::string& path);
int frameNumber(const Json& v, const std::string& path);
// A whole number from `min` to `max`.
int wholeNumber(const Json& v, const std::string& path, long long min, long long max);
const Json& object(const Json& v, const std::string& path);
const Json& array(const Json& v, const std::string& path);

Json secondsJson(int t);

// Values the bubble shares with other parts of an entry: texts that must be UTF-8, "#RRGGBB"
// colours (as COLORREF), fonts, frames named by number or {"at": seconds}.
std::string utf8Text(const Json& v, const std::string& path);
std::uint32_t colour(const Json& v, const std::string& path);
std::string hexColour(std::uint32_t c);
FontEdit font(const Json& v, const std::string& path);
ColoursEdit colours(const Json& v, const std::string& path);
FrameRef frameRef(const Json& v, const std::string& path);
Ordered fontJson(const FontEdit& f);
Ordered coloursJson(const ColoursEdit& c); // empty when no colour is given
Ordered frameRefJson(const FrameRef& r);

// Writes `key` when the value is given: null, or the value through `toJson`.
template <class T, class F>
void putNullable(Ordered& j, const char* key, const Nullable<T>& v, F&& toJson) {
    if (!v) return;
    if (!*v)
        j[key] = nullptr;
    else
        j[key] = toJson(**v);
}

// The bubble of a frame entry (an object; null is read by the caller) and the top-level languages.
BubbleEdit readBubble(const Json& v, const std::string& path);
LanguagesEdit readLanguages(const Json& v, const std::string& path);
Ordered bubbleJson(const BubbleEdit& b);
Ordered languagesJson(const LanguagesEdit& l);

// The hotspot, actions, effect, zoom and chapter keys of a frame entry: whether `key` is one of them
// (then read into `a`), and their JSON form put into the entry `j`. The top-level chapter style and
// export size.
bool readAnnotation(const std::string& key, const Json& v, const std::string& path, AnnotationsEdit& a);
void putAnnotations(Ordered& j, const AnnotationsEdit& a);
ChapterStyleEdit readChapterStyle(const Json& v, const std::string& path);
Ordered chapterStyleJson(const ChapterStyleEdit& s);
ExportSize readExportSize(const Json& v, const std::string& path);

} // namespace tavlo::editor::script
