#pragma once
// A row of frames written as one letter each, so a navigation case reads as a picture of the row:
// '.' plain, 'D' marked deleted, 'E' a bubble text, 'X' a bubble text and marked deleted,
// 'S' a sound file, 'C' a mouse click, 'H' a chapter heading, 'M' a studio marker.
#include "project/project.h"
#include "tests/project/project_fixture.h"

#include <string>

namespace tavlo::test {

inline void giveFrame(project::FrameNode& f, char kind) {
    switch (kind) {
    case 'D':
        f.frame.deleted = 1;
        break;
    case 'X':
        f.frame.deleted = 1;
        [[fallthrough]];
    case 'E':
        f.data.bubbleText = u"text";
        f.data.bubblePlainText = u"text";
        break;
    case 'S':
        f.data.soundFile = "/sounds/voice.wav";
        f.frame.soundPlay = 1;
        break;
    case 'C':
        f.frame.clickDown = 1;
        break;
    case 'H':
        f.data.chapterTitle = u"Chapter";
        break;
    case 'M':
        f.frame.studioMarker = 1;
        break;
    default:
        break;
    }
}

inline project::Project frameRow(const std::string& pattern) {
    project::Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    p.defaults.setFrameSize(64, 48);
    for (char kind : pattern) giveFrame(p.appendCapturedFrame(captureContext(64, 48)), kind);
    return p;
}

} // namespace tavlo::test
