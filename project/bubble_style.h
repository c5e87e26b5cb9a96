#pragma once
// How a bubble takes its look from the project: a style's stored defaults, or the last-used font
// and colours of the project.
#include "project/project.h"

namespace tavlo::project {

// The number of per-style default slots; the style names cover the first seven.
inline constexpr int kBubbleStyleSlots = 8;

// A bubble font as a frame keeps it: its own underline and strike-out are cleared, because the
// editor draws the underline itself.
LogFont bubbleFontForFrame(LogFont font);

// Copies a style's defaults into the frame's bubble: font, text, bubble and shadow colours,
// underline and shadow.
void applyStyleDefaults(FrameNode& f, const BubbleStyle& style);

// The same values from the project's last-used ones.
void applyLastUsed(FrameNode& f, const ProjectDefaults& defaults);

} // namespace tavlo::project
