#include "editor/effect_file.h"

#include "core/file_util.h"
#include "core/line_format.h"

#include <filesystem>

namespace tavlo::editor {

namespace {

// An effect file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxEffectFileBytes = 64 * 1024;

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string formatEffect(const project::BubbleAnimation& a) {
    project::BubbleAnimation latest = a;
    latest.version = project::kBubbleAnimationVersion;
    LineWriter w;
    project::writeBubbleAnimation(w, latest);
    return w.take();
}

bool parseEffect(std::string_view text, project::BubbleAnimation& a) {
    project::BubbleAnimation read = a;
    LineReader r(text);
    if (!project::readBubbleAnimation(r, read)) return false;
    if (read.version <= 0) return true; // a file without settings loads nothing
    // What was read joins the settings kept in memory, which are always whole.
    read.version = project::kBubbleAnimationVersion;
    a = read;
    return true;
}

std::string effectPath(const std::string& path) {
    return endsWith(path, kEffectExtension) ? path : path + kEffectExtension;
}

bool saveEffectFile(const std::string& path, const project::BubbleAnimation& a, UiPrompts& ui) {
    if (writeFileReplacing(path, formatEffect(a))) return true;
    ui.message(kSaveEffectFailed, kEffectErrorTitle, Icon::Error);
    return false;
}

bool loadEffectFile(const std::string& path, project::BubbleAnimation& a, UiPrompts& ui) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::optional<std::string> text;
    if (!ec && size <= kMaxEffectFileBytes) text = readWholeFile(path);
    if (text && parseEffect(*text, a)) return true;
    ui.message(kLoadEffectFailed, kEffectErrorTitle, Icon::Error);
    return false;
}

} // namespace tavlo::editor
