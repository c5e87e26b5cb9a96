#pragma once
// A talk bubble in the movie: a sprite of its own that builds up (over five frames when bubbles
// fade in), with the shapes of its style, one device-font text field per line and its navigation
// arrows. Every number comes from the canvas's layout, so the movie shows what the editor shows.
#include "project/records.h"
#include "render/bubble_layout.h"
#include "swf/button.h"
#include "swf/movie.h"
#include "swf/text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tavlo::movie {

inline constexpr int kBubbleFadeFrames = 5;
inline constexpr std::uint16_t kBubbleShapeDepth = 60006; // the first shape; the rest follow
inline constexpr std::uint16_t kBubbleNavigationDepth = 60007;

// Alphas of fade frame k (0..4); k = 4 is the bubble at rest.
int bubbleShadowAlpha(int k);
int bubbleOutlineAlpha(int k);
int bubbleBodyAlpha(int style, int k);
// The text colour k/4 of the way from the bubble colour (COLORREFs in, RGB out).
swf::Rgba bubbleTextColour(std::uint32_t text, std::uint32_t bubble, int k);

struct BubbleSpriteRequest {
    int twipsPerPixel = 20;
    double scaleX = 1.0, scaleY = 1.0; // output over frame size: the bubble follows the content
    bool fade = false;                 // build up over five frames
    bool password = false;             // the text shows masked
    bool continueOnEnter = false;      // the text is editable and Enter plays on
    bool navigation = false;           // arrows drawn and their buttons made (not for a video)
    bool waitForHover = false;         // frame 0 is empty and stopped until a hotspot plays it
};

struct BubbleSprite {
    std::vector<std::unique_ptr<swf::SwfObject>> objects; // live until the movie is saved
    // Over the arrows, for the caller to wire and place beside the sprite; null when not shown.
    swf::SwfButton* forward = nullptr;
    swf::SwfButton* back = nullptr;
    int frames = 0;
};

// The run's device fonts, one per face, italic and bold, each defined in frame 0 of the first
// timeline that needs it.
class BubbleFonts {
public:
    explicit BubbleFonts(swf::SwfContext& ctx) : ctx_(ctx) {}
    const swf::SwfFont& fontFor(const project::LogFont& font, swf::SwfMovie& timeline);

private:
    swf::SwfContext& ctx_;
    std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<swf::SwfFont>> fonts_;
};

// Fills `body` (the sprite's timeline) from the layout, which is in frame pixels at scale 1.
BubbleSprite buildBubbleSprite(swf::SwfContext& ctx, swf::SwfMovie& body, const render::BubbleLayout& layout,
                               const swf::SwfFont& font, const BubbleSpriteRequest& request);

} // namespace tavlo::movie
