/*
 * Applies the style dialog's choices. A chosen style goes to the project's defaults and to the
 * bubble, so new bubbles start with it too. The global change copies the current bubble's look
 * onto matching bubbles and counts them for the done message. Chosen colours fill the white
 * custom-colour slots in order.
 */
#include "editor/bubble_styles.h"

#include "project/bubble_style.h"

#include <algorithm>

namespace tavlo::editor {

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
} // namespace

bool chooseBubbleStyle(project::Project& p, project::FrameNode& f, int style) {
    // The index picks an entry of p.bubbleStyles below, so it is checked before anything changes.
    if (style < 0 || style >= project::kBubbleStyleSlots) return false;
    p.defaults.bubbleStyle = style;
    f.frame.bubbleStyle = std::uint8_t(style);
    const project::BubbleStyle& defaults = p.bubbleStyles[std::size_t(style)];
    if (defaults.customised) project::applyStyleDefaults(f, defaults);
    return true;
}

int applyStyleToAll(project::Project& p, const project::FrameNode& current) {
    // Starts at 1 for the current bubble, which the loop skips; with no other match the message
    // reads "1 talk bubble.".
    int count = 1;
    for (project::FrameNode* f : p.frames()) {
        if (f == &current || f->frame.deleted || !f->data.bubbleText) continue;
        if (f->frame.bubbleStyle != current.frame.bubbleStyle) continue;
        if (current.data.bubbleFont) f->data.bubbleFont = current.data.bubbleFont;
        f->frame.bubbleTextColour = current.frame.bubbleTextColour;
        f->frame.bubbleShadowColour = current.frame.bubbleShadowColour;
        f->frame.bubbleBackColour = current.frame.bubbleBackColour;
        f->frame.bubbleUnderline = current.frame.bubbleUnderline;
        f->frame.bubbleShadow = current.frame.bubbleShadow;
        ++count;
    }
    return count;
}

std::string globalStyleDoneText(int count) {
    return "The current style has been applied to " + std::to_string(count) + " talk bubble" +
           (count > 1 ? "s" : "") + ".";
}

std::array<std::uint32_t, 16> initialCustomColours() {
    std::array<std::uint32_t, 16> c;
    c.fill(kWhite);
    c[0] = 0xC2FFFF;
    return c;
}

bool rememberCustomColour(std::array<std::uint32_t, 16>& custom, std::uint32_t chosen, std::uint32_t before) {
    if (chosen == before || std::find(custom.begin(), custom.end(), chosen) != custom.end()) return false;
    // A white slot counts as free; once none is left, further colours are not remembered.
    const auto white = std::find(custom.begin(), custom.end(), kWhite);
    if (white == custom.end()) return false;
    *white = chosen;
    return true;
}

} // namespace tavlo::editor
