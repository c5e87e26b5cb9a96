#pragma once
// The hotspot sprite "hot%d": the animated visual of one hotspot in its own timeline, and the
// invisible button that catches the mouse over it. A pure builder: the caller names the sprite,
// adds the button's actions, places both and removes them.
#include "project/image/pixel_buffer.h"
#include "swf/button.h"
#include "swf/movie.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavlo::movie {

struct HotspotSpriteRequest {
    // The hotspot in content pixels, both corners inclusive (an inverted pair is put in order, so a
    // rectangle is never less than one pixel wide and high).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int style = 0;            // hotspotStyle 0..12
    std::uint32_t colour = 0; // COLORREF 0x00BBGGRR
    int thickness = 2, transparency = 0;
    bool rippleFixed = false; // the rings spread inside the hotspot itself, not widened around it
    int contentWidth = 0, contentHeight = 0; // pixels
    int twipsPerPixel = 20;
    int frameRate = 20;
    double msPerFrame = 50;
    const project::PixelBuffer* framePixels = nullptr; // the frame at content size ("脉冲", "放大")
    std::string mediaPath; // "图像": the picture file; "Flash 影片": the outside movie's address
    int mediaTransparency = 0, fadeIn = 0, fadeOut = 0; // percent; fade times in 1/100 s
    int mediaScaleX = 100, mediaScaleY = 100;           // percent
    bool animateOnHover = false;
    bool secureLoad = false; // "secure_load=": the outside movie is locked to this sprite
    std::string name;        // the sprite's instance name, "hot%d"
};

struct HotspotSprite {
    std::vector<std::unique_ptr<swf::SwfObject>> objects; // must live until the movie is saved
    swf::SwfButton* button = nullptr; // four equal states of alpha 0 over the hotspot; no actions yet
    // "图像": the sprite frame where the fade-out part starts (GotoFrame there and Play fades the
    // picture out) and its length in frames; -1 and 0 otherwise.
    int fadeOutStart = -1, fadeOutLength = 0;
    std::vector<std::string> outsideMovies; // "Flash 影片": addresses the page must allow
    std::vector<std::string> warnings;      // e.g. a picture that cannot be read, naming the file
};

// Fills `body`, the sprite's timeline (its frame rate set by the caller), with the visual of the
// request's style at content positions in twips, the sprite to be placed at the origin; makes the
// button. Frame 0 stops when the hotspot animates on hover only.
HotspotSprite buildHotspotSprite(swf::SwfContext& ctx, swf::SwfMovie& body,
                                 const HotspotSpriteRequest& request);

} // namespace tavlo::movie
