#pragma once
// Where the builder takes frame pictures from: the picture of a frame at content size, rows of
// 0x00RRGGBB pixels.
#include "project/frame_store.h"
#include "project/image/pixel_buffer.h"
#include "project/project.h"
#include "render/frame_picture.h"

namespace tavlo::movie {

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Frame `index` (0-based, list order). False when it cannot be painted.
    virtual bool picture(int index, project::PixelBuffer& out) = 0;
};

// The recorded pictures, as the frame store decodes them.
class StoreFrameSource : public FrameSource {
public:
    explicit StoreFrameSource(project::FrameStore& store) : store_(store) {}
    bool picture(int index, project::PixelBuffer& out) override { return store_.framePicture(index, out); }

private:
    project::FrameStore& store_;
};

// The pictures the frame canvas shows (render's frame pictures): the recorded picture with the
// frame's own image edit and the onward edits of earlier frames that reach it.
class RenderedFrameSource : public FrameSource {
public:
    RenderedFrameSource(const project::Project& project, project::FrameStore& store)
        : pictures_(project, store) {}
    bool picture(int index, project::PixelBuffer& out) override { return pictures_.picture(index, out); }

private:
    render::FramePictures pictures_;
};

} // namespace tavlo::movie
