#pragma once
// What the capture needs to know of a sound recording running beside it: whether sound is being
// recorded, and how far it has got. Frames made while it runs remember that position, so the
// movie can play the recorded sound in step with them. The sound recorder supplies it; a
// recording without sound has none.
namespace tavlo::capture {

class SoundClock {
public:
    virtual ~SoundClock() = default;
    // True while sound is being recorded with the frames.
    virtual bool recording() const = 0;
    // The recorded sound's current position in 1/100 s.
    virtual int position() const = 0;
};

} // namespace tavlo::capture
