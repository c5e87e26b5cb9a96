#pragma once
// The compressing save's chunk re-encoder: run-length chunks become block chunks (JPEG for
// photographic rectangles, zlib otherwise), record by record.
#include "project/project_file.h"

#include <cstdint>

namespace tavlo::project {

// Re-encoded bytes after which the next frame is made a key image, so that showing a frame never
// needs more than about this much decoding from the last one.
inline constexpr std::int64_t kKeyImageBytes = 2'000'000;

// A recoder for one saveAsNewFile, to be handed the stored frames of `project` in file order (it
// keeps the picture they paint, so each save needs a recoder of its own). Blocks are chosen with
// `captureQuality` of the recording options, and every pixel re-encoded is counted in the project's colour
// histogram. Once more than kKeyImageBytes were written since the last key image, the first "before" and
// "after" records of the next frame are widened to the whole frame, which makes it a key image. The frame it
// is given learns its new encoding and whether it is a key image. Nothing comes back for a chunk that cannot
// be re-encoded whole.
ChunkRecoder compressingRecoder(Project& project, int captureQuality);

} // namespace tavlo::project
