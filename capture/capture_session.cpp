/*
 * Turns timer ticks into recorded frames. begin() fixes the capture area, the buffers, the
 * project's sizes and the writer's files. After that, each tick() either grabs the area and
 * compares it with the previous picture, or only folds pointer samples and elapsed time into the
 * newest frame. Changed rectangles are queued twice, as Before from last_ and After from next_,
 * and then the buffers swap so that last_ holds the current picture. Time is kept in hundredths of
 * a second: accountedMs_ marks the clock time already given to frames and only ever advances in
 * whole 10 ms steps. Stop conditions are only recorded in stop_ for the caller to poll.
 */
#include "capture/capture_session.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>
#include <zlib.h>

namespace tavlo::capture {

namespace {

constexpr int kFrameInset = 3; // the frame window is drawn around the area
// The largest time one queued record carries; longer spans are split by queueTime or have their
// rest added as idle time by pointerRecord.
constexpr std::int16_t kMaxRecordTime = 32767;

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
std::int16_t clampToI16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

// Only stores its arguments; nothing is grabbed or opened until begin(). The pointer, input and
// sound sources may be null.
CaptureSession::CaptureSession(project::Project& project, CaptureQueue& queue, platform::ScreenSource& screen,
                               platform::PointerSource* pointer, platform::InputEvents* input, Clock& clock,
                               CaptureSettings settings, const SoundClock* sound)
    : project_(project), queue_(queue), screen_(screen), pointer_(pointer), input_(input), clock_(clock),
      settings_(settings), sound_(sound) {}

CaptureSession::~CaptureSession() {
    // The sampler exists only when a pointer source was given, so this stops its thread only in
    // that case.
    if (sampler_) sampler_->stopThread();
}

bool CaptureSession::begin(std::string& error) {
    const Rect desktop = screen_.desktop();
    std::vector<Rect> monitors = screen_.monitors();
    // A source that reports no monitors is treated as one monitor covering the whole desktop, so
    // the index below is always valid.
    if (monitors.empty()) monitors.push_back(desktop);
    // settings_.monitor is 1-based and clamped into range: with two monitors, 0 selects the first
    // and 5 selects the second.
    const int m = std::clamp(settings_.monitor, 1, int(monitors.size())) - 1;
    monitor_ = monitors[std::size_t(m)];
    if (settings_.mode == 0) {
        area_ = monitor_;
    } else {
        const Rect& f = settings_.frameWindow;
        // A frame window from (100,100) to (500,400) gives the area (103,103)-(497,397).
        area_ =
            Rect{f.left + kFrameInset, f.top + kFrameInset, f.right - kFrameInset, f.bottom - kFrameInset};
        // The area may lie across monitors, but never beyond the desktop.
        area_ = platform::clampToDesktop(area_, desktop);
        // Pan moves over the monitor that holds the area.
        for (const Rect& mon : monitors)
            if (area_.left >= mon.left && area_.left < mon.right && area_.top >= mon.top &&
                area_.top < mon.bottom)
                monitor_ = mon;
        // With pan on, the area's right and bottom edges are cut back to those of monitor_. If no
        // monitor held the area's top-left corner, monitor_ is still the monitor chosen from the
        // settings.
        if (settings_.pan)
            area_ = Rect{area_.left, area_.top, std::min(area_.right, monitor_.right),
                         std::min(area_.bottom, monitor_.bottom)};
    }
    // This is empty when clamping or cutting leaves no pixels, for example when the frame window
    // lies wholly off the desktop.
    if (area_.empty()) {
        error = "The capture area lies outside the screen.";
        return false;
    }
    w_ = area_.width();
    h_ = area_.height();
    // The product is taken in 64 bits against a limit of 480000 pixels: 800x600 passes, 801x600 is
    // refused.
    if (!screen_.sharedMemory() && std::int64_t(w_) * h_ > kMaxPixelsWithoutSharedMemory) {
        error = "This X display offers no shared memory (MIT-SHM), so an area of " + std::to_string(w_) +
                "x" + std::to_string(h_) +
                " cannot be grabbed fast enough to record. Record a smaller area, or record on the "
                "computer's own display.";
        return false;
    }

    const std::size_t pixels = std::size_t(w_) * std::size_t(h_);
    try {
        last_.assign(pixels, 0x01010101u); // differs from every grab, whose fourth byte is 0
        next_.assign(pixels, 0);
    } catch (const std::bad_alloc&) {
        error =
            "Not enough memory to record an area of " + std::to_string(w_) + "x" + std::to_string(h_) + ".";
        return false;
    }

    project_.frameWidth = w_;
    project_.frameHeight = h_;
    project_.compressedImages = settings_.compressed;
    project_.defaults.setFrameSize(w_, h_);
    for (std::size_t i = 0; i < 3; ++i) project_.defaults.pointerFlags[i] = settings_.pointerFlags[i];
    // The histogram has 32768 buckets addressed by histogramIndex. One that is already the right
    // size is kept and added to.
    if (project_.colourHistogram.size() != 32768) project_.colourHistogram.assign(32768, 0);

    // The pointer table's picture size: the desktop's pointer, between 32 and 64 pixels a side.
    int side = 32;
    if (pointer_) {
        platform::PointerState st;
        platform::PointerShape shape;
        // Both the current pointer and its shape must be readable, otherwise the side stays 32. A
        // 48x20 pointer gives 48, and a 100x100 pointer gives 64.
        if (pointer_->read(st) && pointer_->shape(st.handle, shape))
            side = std::clamp(std::max(shape.width, shape.height), 32, 64);
    }
    project_.pointerShapes.present = pointer_ != nullptr;
    project_.pointerShapes.width = side;
    project_.pointerShapes.height = side;

    // The queue may write its own message; the generic text is used only when it left error empty.
    if (!queue_.open(w_, h_, settings_.continuous, error)) {
        if (error.empty())
            error =
                settings_.continuous ? "Unable to open loop capture files" : "Unable to open capture file";
        return false;
    }

    // The schedule supplies periodMs for nextDelayMs and the divider that decides which ticks
    // grab.
    schedule_ = timerSchedule(settings_.captureRate);
    throttle_ = Throttle(w_, h_);
    if (pointer_) {
        // A sampler is made whenever there is a pointer source, even with recordPointer off;
        // tick() then samples it once per tick.
        sampler_ = std::make_unique<PointerSampler>(*pointer_, input_, clock_, settings_.pointerRate,
                                                    settings_.continuous);
        // Without its own thread the pointer is sampled in every tick.
        if (settings_.recordPointer && !sampler_->startThread()) settings_.recordPointer = false;
    }
    // Time is accounted from the end of begin(), so the first frame's time is counted from here.
    accountedMs_ = clock_.nowMs();
    return true;
}

void CaptureSession::setPaused(bool paused) {
    if (paused == paused_) return;
    // Pausing settles the newest frame's time and pointer samples up to this moment.
    if (paused) {
        // The time up to the pause belongs to the newest frame.
        pointerStep(clock_.nowMs());
    } else {
        // Resuming moves the mark to now, so the paused interval is given to no frame. Without
        // this, the next step would add the whole pause to the newest frame.
        accountedMs_ = clock_.nowMs();
    }
    paused_ = paused;
    if (sampler_) sampler_->setPaused(paused);
}

void CaptureSession::tick(bool forced) {
    // w_ stays 0 until begin() succeeds, so a tick before a successful begin, or after any stop
    // request, does nothing.
    if (w_ == 0 || stop_ != StopRequest::None) return;
    // A forced tick, such as the recorder's final capture, runs even while paused.
    if (paused_ && !forced) return;
    ++ticks_;
    if (sampler_ && !settings_.recordPointer) sampler_->sampleOnce();

    if (settings_.pan && pointer_) {
        platform::PointerState st;
        if (pointer_->read(st)) {
            Rect moved = area_;
            // pan_.step moves a copy of the area and reports whether it moved; the sampler is
            // given the same shift in pixels.
            if (pan_.step(moved, st.x, st.y, monitor_)) {
                if (sampler_) sampler_->shift(moved.left - area_.left, moved.top - area_.top);
                area_ = moved;
                // areaMoved_ makes the callback fire only on the first move.
                if (!areaMoved_ && onAreaMoved) onAreaMoved();
                areaMoved_ = true;
            }
        }
    }

    // ticks_ is incremented before the test, so with divider 3 ticks 3, 6 and 9 grab. Forced
    // ticks, snapshots and the first tick always grab.
    const bool grabTick = forced || snapshot_ || ticks_ % schedule_.divider == 0 || firstGrab_;
    if (grabTick)
        grabAndMakeFrame(forced);
    else
        pointerStep(clock_.nowMs());
    // Runs on every tick that passed the early returns, whether or not it grabbed.
    checkDiskAndThrottle();
}

// `now` is read before the throttle sleep. With periodMs 100, a start at 1000, now 1030 and a
// delay of 20, it sleeps 20 ms and returns 70 + 20 = 90. If the tick overran to 1150 with no
// delay, it returns 1.
int CaptureSession::nextDelayMs(std::int64_t tickStartedAtMs) {
    const std::int64_t now = clock_.nowMs();
    const int d = throttle_.delay();
    if (d > 0) std::this_thread::sleep_for(std::chrono::milliseconds(d));
    return int(std::max<std::int64_t>(1, schedule_.periodMs + tickStartedAtMs - now)) + d;
}

// Each new frame takes the current settings and area offset. The FrameStart message carries the
// frame's index, frameCount - 1, cut to 16 bits.
project::FrameNode& CaptureSession::newFrame() {
    project::CaptureContext ctx;
    ctx.width = w_;
    ctx.height = h_;
    ctx.compressed = settings_.compressed;
    ctx.bubbleNavigation = settings_.bubbleNavigation;
    ctx.pointerFlags = settings_.pointerFlags;
    if (sound_ && sound_->recording()) {
        ctx.recordingSound = true;
        ctx.soundPosition = sound_->position();
    }
    ctx.followsWindow = settings_.pan;
    ctx.areaOffsetX = area_.left;
    ctx.areaOffsetY = area_.top;
    project::FrameNode& f = project_.appendCapturedFrame(ctx);
    if (settings_.pan) {
        f.frame.captureOffset[0] = clampToI16(area_.left - monitor_.left); // within the pan picture
        f.frame.captureOffset[1] = clampToI16(area_.top - monitor_.top);
    }
    WriterMessage m;
    m.type = MessageType::FrameStart;
    m.value = std::uint16_t(project_.frameCount() - 1);
    queue_.push(std::move(m));
    return f;
}

void CaptureSession::grabAndMakeFrame(bool forced) {
    // A failed grab ends the recording with NoDesktop, and no frame is made.
    if (!screen_.grab(area_, next_.data())) {
        stop_ = StopRequest::NoDesktop;
        return;
    }
    // Both flags are cleared by any successful grab, even one that makes no frame.
    const bool snapshot = std::exchange(snapshot_, false);
    const bool first = std::exchange(firstGrab_, false);
    const std::size_t bytes = next_.size() * 4;
    // An unchanged picture makes no frame; the time and pointer samples go to the newest frame
    // instead.
    if (!forced && !first && !snapshot && std::memcmp(last_.data(), next_.data(), bytes) == 0) {
        pointerStep(clock_.nowMs());
        return;
    }

    bool nextSegment = false;
    if (settings_.continuous && settings_.loopMinutes > 0) {
        // The segment length is in hundredths, like segmentTime_. Subtracting it rather than
        // zeroing carries any overshoot into the next segment.
        const std::int64_t segment = std::int64_t(settings_.loopMinutes) * 6000 / 19;
        if (segmentTime_ >= segment) {
            nextSegment = true;
            segmentTime_ -= segment;
            // Forcing makes the segment's first frame whole and a key image.
            forced = true;
        }
    }

    const ChangedRect whole{0, 0, w_ - 1, h_ - 1};
    std::vector<ChangedRect> rects;
    if (forced || first)
        rects = {whole};
    else
        rects = findChangedRectangles(last_.data(), next_.data(), w_, h_);
    // The change finder may report no rectangles although the buffers differ. Then only a snapshot
    // still makes a frame, from a corner of at most 9x9 pixels.
    if (rects.empty()) {
        if (!snapshot) {
            pointerStep(clock_.nowMs());
            return;
        }
        rects = {ChangedRect{0, 0, std::min(8, w_ - 1), std::min(8, h_ - 1)}};
    }

    // Pointer samples taken before this grab become frames of their own before the screen frame.
    const std::int64_t now = clock_.nowMs();
    std::vector<PointerSample> samples;
    if (sampler_) sampler_->take(samples);
    if (settings_.smoothPointer) smoothSamples(samples);
    PointerSample lastSample;
    // The newest sample is kept back for the screen frame itself; earlier samples become frames of
    // their own ahead of it.
    bool haveLast = !samples.empty();
    if (haveLast) {
        lastSample = samples.back();
        samples.pop_back();
    }
    pointerFrames(samples);

    // A new segment starts with this frame, the whole picture, so that it can stand alone once
    // the segments before it are overwritten.
    if (nextSegment) {
        WriterMessage m;
        m.type = MessageType::NextSegment;
        queue_.push(std::move(m));
    }
    // Order on the queue: the pointer frames' messages, then NextSegment, then this frame's
    // FrameStart.
    project::FrameNode& frame = newFrame();
    if (input_) {
        // The take calls consume the pending flags, so each key press or release marks only one
        // frame.
        frame.frame.keyPress = input_->takeKeyDown() ? 1 : 0;
        frame.frame.keyRelease = input_->takeKeyUp() ? 1 : 0;
    }

    bool key = false;
    if (settings_.pan) {
        // With pan, only first or forced grabs are key images, and each key image stores a pan
        // background.
        key = first || forced;
    } else {
        std::size_t covered = 0;
        for (const auto& r : rects) covered += r.area();
        // Without pan, a key image is made when over 2,000,000 bytes have been written since the
        // last one, when the rectangles' summed area equals the whole area, or on the first grab.
        key = queue_.bytesWritten() - lastKeyImageBytes_ > kKeyImageBytes ||
              covered == std::size_t(w_) * std::size_t(h_) || first;
    }
    if (key) {
        frame.frame.keyImage = 1;
        // A key image always carries the whole picture, whatever changed.
        rects = {whole};
        if (settings_.pan) storePanBackground(frame);
    }

    for (const ChangedRect& r : rects) {
        queueRect(MessageType::Before, r, last_);
        queueRect(MessageType::After, r, next_);
    }
    // After the swap next_ holds the older picture, which the next grab overwrites.
    std::swap(last_, next_); // last_ is now the current picture

    // 57 ms since the mark gives d = 5 and moves the mark on by 50, leaving 7 ms for the next
    // step.
    const int d = int(std::max<std::int64_t>(0, now - accountedMs_) / 10);
    accountedMs_ += std::int64_t(d) * 10;
    // The kept sample records the pointer on this frame together with the time; without a sample
    // the time goes in as idle.
    if (haveLast && pointer_)
        pointerRecord(lastSample, d);
    else
        addTime(d, false);

    // Taken after this frame's messages are pushed, so the next 2,000,000-byte count starts from
    // here.
    if (key) lastKeyImageBytes_ = queue_.bytesWritten();
}

void CaptureSession::queueRect(MessageType type, const ChangedRect& r,
                               const std::vector<std::uint32_t>& picture) {
    WriterMessage m;
    m.type = type;
    m.rect = r;
    try {
        m.pixels.resize(std::size_t(r.width()) * std::size_t(r.height()));
    } catch (const std::bad_alloc&) {
        // The Before and After messages are made separately, so either one of a pair can be
        // dropped.
        stop_ = StopRequest::NoMemory; // the rectangle is dropped; the recorder stops once
        return;
    }
    // Column order: x outer, y inner.
    std::uint32_t* out = m.pixels.data();
    // A rectangle 2 wide and 3 tall is sent as (x0,y0), (x0,y1), (x0,y2), (x1,y0), and so on.
    for (int x = r.left; x <= r.right; ++x)
        for (int y = r.top; y <= r.bottom; ++y) *out++ = picture[std::size_t(y) * w_ + x];
    queue_.push(std::move(m));
}

void CaptureSession::pointerFrames(const std::vector<PointerSample>& samples) {
    for (const PointerSample& s : samples) {
        // A release sharing its press's time is a sample of its own, not time already given.
        if (s.time < accountedMs_ || (s.time == accountedMs_ && !s.down && !s.up)) continue;
        // A sample 35 ms past the mark gives its new frame 3 hundredths and moves the mark by 30.
        newFrame();
        const int d = int((s.time - accountedMs_) / 10);
        accountedMs_ += std::int64_t(d) * 10;
        pointerRecord(s, d);
    }
}

void CaptureSession::pointerStep(std::int64_t now) {
    // With no frame yet there is nothing to give time to, and the sampler's samples are left
    // untaken.
    if (project_.frameCount() == 0) return;
    std::vector<PointerSample> samples;
    if (sampler_) sampler_->take(samples);
    if (settings_.smoothPointer) smoothSamples(samples);
    pointerFrames(samples);
    const int d = int(std::max<std::int64_t>(0, now - accountedMs_) / 10);
    // Under 10 ms nothing is given and the mark stays, so the remainder counts toward the next
    // step.
    if (d > 0) {
        accountedMs_ += std::int64_t(d) * 10;
        addTime(d, false);
    }
}

const project::PointerShape* CaptureSession::shapeFor(std::uint32_t handle) {
    auto& table = project_.pointerShapes;
    // Only group 0 entries are matched. A new handle's shape is read once, fitted to the table's
    // size, counted in the histogram and appended.
    for (const auto& s : table.shapes)
        if (std::uint32_t(s.handle) == handle && s.group == 0) return &s;
    platform::PointerShape got;
    if (!pointer_ || !pointer_->shape(handle, got)) return nullptr;
    // Into the table's fixed size: padded with transparent pixels or cropped.
    project::PointerShape entry;
    entry.handle = std::int32_t(handle);
    entry.hotX = got.hotX;
    entry.hotY = got.hotY;
    entry.inverts = got.inverts;
    // A 20x20 shape in a 32x32 table fills the top-left 20x20 pixels; the rest stay transparent. A
    // larger shape is cropped to the table's size.
    entry.pixels.assign(std::size_t(table.width) * table.height, platform::kPointerTransparent);
    for (int y = 0; y < std::min(got.height, table.height); ++y)
        for (int x = 0; x < std::min(got.width, table.width); ++x)
            entry.pixels[std::size_t(y) * table.width + x] = got.pixels[std::size_t(y) * got.width + x];
    // The transparent and inverting markers are not colours, so they are left out of the
    // histogram.
    for (std::uint32_t p : entry.pixels)
        if (p != platform::kPointerTransparent && p != platform::kPointerInverts)
            ++project_.colourHistogram[project::histogramIndex(p)];
    table.shapes.push_back(std::move(entry));
    return &table.shapes.back();
}

void CaptureSession::pointerRecord(const PointerSample& s, int hundredths) {
    project::FrameNode* newest = project_.tail();
    if (!newest) return;
    const int pw = project_.pointerShapes.width, ph = project_.pointerShapes.height;
    int x = s.x - area_.left, y = s.y - area_.top;
    std::uint32_t handle = s.handle;
    // Handle 0 has no shape. A hidden pointer whose shape is unknown falls back to the last handle
    // that was shown.
    const project::PointerShape* shape = handle ? shapeFor(handle) : nullptr;
    if (!shape && s.hidden && lastShownHandle_) {
        handle = lastShownHandle_;
        shape = shapeFor(handle);
    }
    if (shape) {
        x -= shape->hotX;
        y -= shape->hotY;
    }
    // Outside these bounds the pointer is left off the frame: handle 0, with the time queued as
    // idle.
    if (!shape || x < -pw || y < -ph || x >= w_ || y >= h_) {
        newest->frame.pointerHandle = 0;
        addTime(hundredths, false);
        return;
    }
    lastShownHandle_ = handle;
    project::Frame& f = newest->frame;
    f.pointerHandle = std::int32_t(handle);
    f.pointerX = f.capturedPointerX = x;
    f.pointerY = f.capturedPointerY = y;
    f.clickDown = s.down;
    f.clickUp = s.up;
    f.pointerSystemHidden = s.hidden;
    f.pointerInverts = shape->inverts;
    // The previous frame's end position becomes this frame's start position, clamped to 16 bits.
    if (project::FrameNode* before = project_.prevOf(newest)) {
        before->frame.pointerEndX = clampToI16(x);
        before->frame.pointerEndY = clampToI16(y);
    }

    // The screen under the pointer with the pointer drawn over it, clamped to the area so that a
    // pointer at the edge never asks for pixels that are not there.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + pw - 1, w_ - 1), y1 = std::min(y + ph - 1, h_ - 1);
    WriterMessage m;
    m.type = MessageType::Pointer;
    m.rect = project::PixelRect{x0, y0, x1, y1};
    m.pixels.reserve(std::size_t(x1 - x0 + 1) * std::size_t(y1 - y0 + 1));
    for (int px = x0; px <= x1; ++px)
        for (int py = y0; py <= y1; ++py) {
            // Transparent pixels show the screen. Inverting pixels give the screen colour with its
            // low 24 bits inverted and the top byte cleared: 0x00102030 becomes 0x00EFDFCF.
            std::uint32_t screen = last_[std::size_t(py) * w_ + px];
            std::uint32_t p = shape->pixels[std::size_t(py - y) * pw + std::size_t(px - x)];
            if (p == platform::kPointerTransparent)
                p = screen;
            else if (p == platform::kPointerInverts)
                p = ~screen & 0x00FFFFFFu;
            m.pixels.push_back(p);
        }
    // The Pointer record carries at most 32767 hundredths itself; of 40000, the rest (7233) is
    // queued as idle.
    const int first = std::min(hundredths, int(kMaxRecordTime));
    m.value = std::uint16_t(first);
    queue_.push(std::move(m));
    addTime(first, true);
    if (hundredths > first) addTime(hundredths - first, false);
}

void CaptureSession::addTime(int hundredths, bool alreadyQueued) {
    project::FrameNode* newest = project_.tail();
    if (!newest || hundredths <= 0) return;
    // alreadyQueued means the time travels in a Pointer message, so no Idle record is added. The
    // counters grow either way.
    if (!alreadyQueued) queueTime(MessageType::Idle, hundredths);
    newest->frame.displayTime += hundredths;
    newest->frame.recordedTime += hundredths;
    segmentTime_ += hundredths;
}

void CaptureSession::queueTime(MessageType type, int hundredths) {
    // A record holds at most 32767: long idle times take several.
    while (hundredths > 0) {
        WriterMessage m;
        m.type = type;
        m.value = std::uint16_t(std::min(hundredths, int(kMaxRecordTime)));
        hundredths -= m.value;
        queue_.push(std::move(m));
    }
}

void CaptureSession::storePanBackground(project::FrameNode& frame) {
    // The whole monitor the area pans over: u32 byte count, width, height, then 32-bit pixels.
    const int mw = monitor_.width(), mh = monitor_.height();
    std::vector<std::uint32_t> pixels(std::size_t(mw) * mh);
    // A failed grab, or failed compression below, leaves the frame without a pan background.
    if (!screen_.grab(monitor_, pixels.data())) return;
    // The count covers the bytes after it. A 1920x1080 monitor gives 8,294,408, inside a
    // 8,294,412-byte block.
    const std::uint32_t count = std::uint32_t(pixels.size() * 4 + 8);
    std::string raw(12 + pixels.size() * 4, '\0');
    auto put = [&](std::size_t at, std::uint32_t v) {
        // Little-endian, one byte per shift.
        for (int i = 0; i < 4; ++i) raw[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    put(0, count);
    put(4, std::uint32_t(mw));
    put(8, std::uint32_t(mh));
    std::memcpy(raw.data() + 12, pixels.data(), pixels.size() * 4);
    for (std::uint32_t p : pixels) ++project_.colourHistogram[project::histogramIndex(p)];
    // compressBound gives the worst-case size, and the buffer is trimmed to the real size
    // afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return;
    packed.resize(size);
    frame.data.panBackground = std::move(packed);
}

void CaptureSession::checkDiskAndThrottle() {
    throttle_.update(queue_.pendingBytes());
    // Free space measured at the start, minus the bytes written since, must stay at or above
    // 6,553,600. With 10,000,000 free and 3,500,000 written, 6,500,000 remain and the stop is set.
    // An earlier stop reason is kept.
    if (settings_.freeDiskBytes >= 0 && settings_.freeDiskBytes - queue_.bytesWritten() < kDiskReserveBytes &&
        stop_ == StopRequest::None)
        stop_ = StopRequest::FullDisk;
}

} // namespace tavlo::capture
