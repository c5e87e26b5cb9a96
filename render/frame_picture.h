#pragma once
// A frame's picture as the editor and the movie show it: the recorded picture, the image edits of
// earlier frames that reach it (oldest first), then the frame's own image edit unless it is
// switched off. An edit applied onward with a transparency carries it in its pixels' alpha. A
// damaged or mis-sized edit block leaves the picture as it is.
#include "project/frame_store.h"
#include "project/image/pixel_buffer.h"
#include "project/project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::render {

// Whether the frame's image edit is shown on the frames after it (up to `editLastFrame`, a 0-based
// list index): an edit that is on, with `editScope` and `editPropagate` set.
bool hasOnwardEdit(const project::FrameNode& f);

// Paints frames of one project again and again: keeps the list of onward edits and the last
// decoded onward edits, so a run over many frames inflates each edit once.
class FramePictures {
public:
    FramePictures(const project::Project& project, project::FrameStore& store);
    // Frame `index` (0-based, list order). False when the frame cannot be painted.
    bool picture(int index, project::PixelBuffer& out, bool* sourceMissing = nullptr);
    // The frame list or the frames' edits changed.
    void refresh();

private:
    struct DecodedEdit {
        const project::FrameNode* frame = nullptr;
        std::string block; // the block it was decoded from, to notice a replaced edit
        std::vector<std::uint8_t> scratch;
        const std::uint8_t* pixels = nullptr;
    };
    const DecodedEdit* decodedOnward(const project::FrameNode& f, int width, int height);

    const project::Project& project_;
    project::FrameStore& store_;
    std::vector<int> onward_;          // list indices of the frames with an onward edit, ascending
    std::vector<DecodedEdit> decoded_; // most recently used first
    std::vector<std::uint8_t> scratch_;
};

// One frame's picture (see FramePictures).
bool framePicture(const project::Project& project, project::FrameStore& store, int index,
                  project::PixelBuffer& out, bool* sourceMissing = nullptr);

} // namespace tavlo::render
