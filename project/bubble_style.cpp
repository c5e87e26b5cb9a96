/*
 * Fills a frame's bubble font and colours from a style's defaults or from the project's last-used
 * values. Both paths pass the font through bubbleFontForFrame, so the frame's font has no
 * underline or strike-out, and underlining is kept only in `bubbleUnderline`.
 */
#include "project/bubble_style.h"

namespace tavlo::project {

LogFont bubbleFontForFrame(LogFont font) {
    font.underline = 0;
    font.strikeOut = 0;
    return font;
}

void applyStyleDefaults(FrameNode& f, const BubbleStyle& style) {
    f.data.bubbleFont = bubbleFontForFrame(style.font);
    // The text colour is kept signed in the frame, so the stored value is converted to a signed
    // 32-bit value.
    f.frame.bubbleTextColour = std::int32_t(style.textColour);
    f.frame.bubbleBackColour = style.bubbleColour;
    f.frame.bubbleShadowColour = style.shadowColour;
    f.frame.bubbleUnderline = style.underline != 0;
    f.frame.bubbleShadow = style.shadow != 0;
}

void applyLastUsed(FrameNode& f, const ProjectDefaults& d) {
    f.data.bubbleFont = bubbleFontForFrame(d.bubbleFont);
    f.frame.bubbleTextColour = std::int32_t(d.bubbleTextColour);
    f.frame.bubbleBackColour = d.bubbleBackColour;
    f.frame.bubbleShadowColour = d.bubbleShadowColour;
    f.frame.bubbleUnderline = d.bubbleUnderline != 0;
    f.frame.bubbleShadow = d.bubbleShadow != 0;
}

} // namespace tavlo::project
