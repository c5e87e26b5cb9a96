#pragma once
// Image edits: a frame's picture with changed pixels laid over it. The edit block is zlib data
// that inflates to { u32 byte count, i32 width, i32 height, width × height ARGB pixels, top row
// first }, alpha 0 where the picture stays, 255 where it changes; an edit applied onward with a
// transparency carries it as a lower alpha of its changed pixels.
#include "project/image/pixel_buffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::render {

// Inflates `edit` into `scratch` and returns its pixels (width × height little-endian ARGB values,
// 4 bytes each, inside `scratch`); null when the block is damaged or not an edit of that size.
const std::uint8_t* decodeImageEdit(const std::string& edit, int width, int height,
                                    std::vector<std::uint8_t>& scratch);

// Lays decoded edit pixels over `picture`, each blended by its alpha.
void blendImageEdit(const std::uint8_t* pixels, project::PixelBuffer& picture);

// Decodes and lays the edit block over `picture`; false (and `picture` untouched) when the block is
// not an edit of the picture's size.
bool applyImageEdit(const std::string& edit, project::PixelBuffer& picture,
                    std::vector<std::uint8_t>& scratch);

} // namespace tavlo::render
