#pragma once
// The seek script of the control clip: it moves the movie to "/control:position" (a frame number
// from 1) when "seek_flag" is set, or to where the bar's thumb is dragged; in a movie of several
// content movies (segments) it plays the one that holds the frame and hands it its line. Frame
// go-to actions, hotspot jumps and talk-bubble navigation set the position and the flag.
#include "swf/movie.h"

#include <string>
#include <vector>

namespace tavlo::movie {

// The script: `movieStarts` the global start frame of each content movie (entry 0, the main
// timeline, starts at 0); `spanText` (frames − 1) and `travelText` turn the thumb's _x into a frame
// number (1 + span × _x ÷ travel). Empty when it cannot be assembled (never for a movie within the
// segment limit).
std::vector<swf::Action> seekScript(const std::vector<int>& movieStarts, const std::string& spanText,
                                    const std::string& travelText);

// Writes the script into frame `frame` of `clip`. Without a bar the movie builder writes it into
// frame 1 of the control clip, with "100" as the travel.
void writeSeekFrame(swf::SwfMovie& clip, int frame, const std::vector<int>& movieStarts,
                    const std::string& spanText, const std::string& travelText);

} // namespace tavlo::movie
