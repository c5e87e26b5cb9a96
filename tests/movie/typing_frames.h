#pragma once
// Typing in a busy window, painted by code: a textured picture (many greys) where letters appear
// one every fourth frame and the caret blinks every frame after the last one. Most of each changed
// rectangle is unchanged texture, which transparent updates leave see-through.
#include "movie/frame_source.h"

namespace tavlo::movie {

class TypingWithCaret : public FrameSource {
public:
    static constexpr int kWidth = 320, kHeight = 60;
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(kWidth, kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.row(y)[x] = std::uint32_t((x * 7 + y * 13) % 200 + 40) * 0x010101u;
        const int letters = index / 4;
        for (int l = 0; l < letters; ++l)
            for (int y = 20; y < 32; ++y)
                for (int x = 0; x < 5; ++x) out.row(y)[20 + l * 7 + x] = (x + y) % 3 ? 0x102080u : 0x2040C0u;
        if (index % 2 == 0)
            for (int y = 18; y < 34; ++y) out.row(y)[20 + letters * 7] = 0;
        return true;
    }
};

} // namespace tavlo::movie
