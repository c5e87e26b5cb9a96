#pragma once
// Image edits made in the editor: a picture of the movie size that replaces some pixels of a
// frame. The edit is a zlib block of { u32 byte count, i32 width, i32 height, ARGB pixels top row
// first }: a pixel equal to the frame's original is 0, a changed one is its colour with alpha 255
// (lower when the edit is applied onward with a transparency). Drawing an edit is render/'s work.
//
// Frame fields: `editedImage` (the block, in the frame's data), `editedImageOff` (undone: kept but
// not shown), `editFlag` (made now: set when the edit is made or replaced, cleared when it is
// applied onward), `editScope` and `editPropagate` (both set: the edit applies onward, up to the
// 0-based `editLastFrame`). The onward transparency lives in the block itself, as the alpha of
// every changed pixel, so that whatever draws the edit blends it as it stands.
#include "editor/canvas_geometry.h"
#include "editor/frame_commands.h"
#include "project/image/pixel_buffer.h"
#include "project/project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

inline constexpr int kMaxImageEditSide = 16384;
inline constexpr std::size_t kHistogramEntries = 32768;

// The edit that turns `original` into `edited` (both the movie size). Every changed pixel is
// counted in `histogram` (32768 entries of 15-bit colours, made that long when shorter; counts
// stop at their maximum). Returns "" with `error` set when the pictures differ in size or a side
// is empty or longer than kMaxImageEditSide.
std::string makeImageEditBlock(const project::PixelBuffer& original, const project::PixelBuffer& edited,
                               std::vector<std::uint32_t>& histogram, std::string* error = nullptr);

// The block's width and height, read from its start; nothing for a block that is not an edit.
std::optional<Size> imageEditSize(const std::string& block);
// The transparency percent an edit carries (0 for one as made); -1 when it cannot be read.
int imageEditTransparency(const std::string& block);

// A change of a frame's edit: its record and its edit block as they were.
struct ImageEditUndo {
    FrameEditUndo record;
    std::optional<std::string> editedImage;
    bool changed() const { return record.changed; }
};
// Puts the frame back; returns what redoes the change.
ImageEditUndo restore(ImageEditUndo undo);

// Makes `block` the frame's edit, replacing an earlier one: shown (not undone) and made now. A
// block that is not an edit of the project's frame size is refused (changed = false).
ImageEditUndo setImageEdit(project::Project& p, project::FrameNode& f, std::string block);

// "撤销编辑" / "恢复编辑" (Alt+Z): the edit is hidden or shown again. Nothing without an edit.
FrameEditUndo toggleImageEditUndone(project::FrameNode& f);

// "该和以下帧": the edit applies to this and the following frames up to `lastIndex` (0-based,
// clamped to the frame's own index and the last frame of its row), with `transparency` percent
// (0..100) of the picture below showing through. An undone edit is shown again. Nothing without an
// edit or for a frame in no row.
ImageEditUndo applyEditOnward(project::Project& p, project::FrameNode& f, int lastIndex, int transparency);
// "仅仅该帧": the edit applies to this frame only, opaque again. The last frame is kept as the
// onward dialog's next default.
ImageEditUndo applyEditThisFrameOnly(project::FrameNode& f);

// The number "应用直到帧:" starts with (1-based): the previous last frame + 1 when the frame has
// one, else the frame count.
int onwardDialogLastFrame(const project::Project& p, const project::FrameNode& f);

// How the frame menu shows the edit items.
struct ImageEditMenuState {
    bool undoEnabled = false;   // "撤销编辑" / "恢复编辑": the frame has an edit
    bool undone = false;        // shows "恢复编辑"
    bool applyEnabled = false;  // "将编辑应用到": an edit that is undone or not yet applied onward
    bool onwardChecked = false; // "该和以下帧" (else "仅仅该帧") of the radio pair
};
ImageEditMenuState imageEditMenuState(const project::FrameNode& f);

} // namespace tavlo::editor
