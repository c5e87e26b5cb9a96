/*
 * Builds a frame's picture from the store's recorded picture plus image edits. refresh lists the
 * frames whose edits reach later frames. picture applies those that reach the requested index,
 * oldest first, then the frame's own edit, and decodedOnward keeps up to two decoded onward edits
 * so consecutive frames reuse them. onward_ is rebuilt only in refresh, which must run again after
 * the frame list or the edits change. framePicture makes a new FramePictures on each call, so
 * nothing is cached between its calls.
 */
#include "render/frame_picture.h"

#include "render/image_edit.h"

#include <algorithm>

namespace tavlo::render {

namespace {

// Two decoded edits cover an edit running on while a second one starts; more would only hold
// memory (a full-HD edit is 8 MB decoded).
constexpr std::size_t kDecodedEdits = 2;

} // namespace

bool hasOnwardEdit(const project::FrameNode& f) {
    return f.data.editedImage && !f.frame.editedImageOff && f.frame.editScope != 0 &&
           f.frame.editPropagate != 0;
}

FramePictures::FramePictures(const project::Project& project, project::FrameStore& store)
    : project_(project), store_(store) {
    refresh();
}

void FramePictures::refresh() {
    onward_.clear();
    const auto& frames = project_.frames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (hasOnwardEdit(*frames[i]) && frames[i]->frame.editLastFrame > int(i)) onward_.push_back(int(i));
    // Clearing the decoded edits leaves no entry keyed on the address of an old node.
    decoded_.clear();
}

const FramePictures::DecodedEdit* FramePictures::decodedOnward(const project::FrameNode& f, int width,
                                                               int height) {
    const std::string& block = *f.data.editedImage;
    for (std::size_t k = 0; k < decoded_.size(); ++k) {
        // An entry matches only the same node with the same block bytes, so a replaced edit is
        // decoded again. A hit moves to the front, and a failed decode stays cached, so it returns
        // null without decoding again.
        if (decoded_[k].frame != &f || decoded_[k].block != block) continue;
        std::rotate(decoded_.begin(), decoded_.begin() + std::ptrdiff_t(k),
                    decoded_.begin() + std::ptrdiff_t(k) + 1);
        return decoded_.front().pixels ? &decoded_.front() : nullptr;
    }
    if (decoded_.size() == kDecodedEdits) decoded_.pop_back();
    decoded_.insert(decoded_.begin(), DecodedEdit{});
    DecodedEdit& d = decoded_.front();
    d.frame = &f;
    d.block = block;
    d.pixels = decodeImageEdit(block, width, height, d.scratch);
    return d.pixels ? &d : nullptr;
}

bool FramePictures::picture(int index, project::PixelBuffer& out, bool* sourceMissing) {
    if (!store_.framePicture(index, out, sourceMissing)) return false;
    const auto& frames = project_.frames();
    if (index < 0 || index >= int(frames.size())) return true;
    for (int at : onward_) {
        // onward_ is ascending, so the first frame at or past index ends the scan, because no
        // later entry can reach it.
        if (at >= index) break;
        const project::FrameNode& f = *frames[std::size_t(at)];
        if (f.frame.editLastFrame < index) continue;
        if (const DecodedEdit* d = decodedOnward(f, out.width, out.height)) blendImageEdit(d->pixels, out);
    }
    const project::FrameNode& own = *frames[std::size_t(index)];
    if (own.data.editedImage && !own.frame.editedImageOff)
        applyImageEdit(*own.data.editedImage, out, scratch_);
    return true;
}

bool framePicture(const project::Project& project, project::FrameStore& store, int index,
                  project::PixelBuffer& out, bool* sourceMissing) {
    FramePictures pictures(project, store);
    return pictures.picture(index, out, sourceMissing);
}

} // namespace tavlo::render
