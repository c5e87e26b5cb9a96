#pragma once
// The player style dialog's preview: the bar as chosen, drawn without its scripts into a movie as
// wide as the preview area and as high as the bar, on the dialog's face colour, with the
// full-screen button's glyph when that room is kept. The movie lives in a temporary file
// ("SWF" + six characters + ".swf", made at once with its suffix) for as long as its owner.
#include "core/ui_prompts.h"
#include "movie/bar_geometry.h"

#include <optional>
#include <string>

namespace tavlo::movie {

class BarPreviewFile {
public:
    explicit BarPreviewFile(std::string path) : path_(std::move(path)) {}
    BarPreviewFile(BarPreviewFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    BarPreviewFile& operator=(BarPreviewFile&&) = delete;
    BarPreviewFile(const BarPreviewFile&) = delete;
    ~BarPreviewFile();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct BarPreviewRequest {
    BarOptions options;
    int width = 400;                 // the preview area, pixels
    std::uint32_t face = 0xF0F0F0;   // the dialog's face colour, 0x00RRGGBB
    std::string folder = "/tmp";     // the system's temporary folder
};

// Nothing when the file cannot be made or written (`error` says why).
std::optional<BarPreviewFile> writeBarPreview(const BarPreviewRequest& request, UiPrompts& prompts,
                                              std::string* error = nullptr);

// The full-screen button's colour: the bar's button colour darkened until its lowest channel is
// at most 128.
std::uint32_t fullScreenButtonColour(std::uint32_t buttonRgb);

} // namespace tavlo::movie
