#include "movie/movie_builder.h"

#include "core/file_util.h"
#include "editor/zoom_commands.h"
#include "movie/annotations.h"
#include "movie/chapter_list.h"
#include "movie/click_flash.h"
#include "movie/control_bar.h"
#include "movie/frame_effects.h"
#include "movie/info_panel.h"
#include "movie/information_text.h"
#include "movie/movie_compression.h"
#include "movie/movie_palette.h"
#include "movie/movie_times.h"
#include "movie/palette_sampling.h"
#include "movie/picture_scaling.h"
#include "movie/pointer_placement.h"
#include "movie/project_options.h"
#include "movie/region_encoder.h"
#include "movie/region_finder.h"
#include "movie/seek_frame.h"
#include "movie/segments.h"
#include "movie/start_button.h"
#include "movie/transitions.h"
#include "movie/zoom_view.h"
#include "project/link_policy.h"
#include "project/text_convert.h"
#include "swf/clip.h"
#include "swf/movie.h"
#include "swf/progress_line.h"
#include "swf/shapes.h"
#include "swf/write.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::movie {

namespace {

using swf::SetPropertyStep;
using swf::SetVariableStep;
using swf::SwfMovie;

constexpr uint16_t kBackgroundDepth = 1;
constexpr uint16_t kRegionDepth = 2;
constexpr uint16_t kInfoBoxDepth = 65503;

std::string creationTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char b[64];
    asctime_r(&local, b);
    std::string s = b;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

swf::Rgba opaque(std::uint32_t rgb) {
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

struct SaveResultPair {
    swf::SaveResult movie = swf::SaveResult::Written;
    swf::SaveResult main = swf::SaveResult::Written;
};

class Run {
public:
    Run(const project::Project& p, FrameSource& s, UiPrompts& ui, const BuildRequest& r)
        : project_(p), source_(s), prompts_(ui), request_(r), options_(r.options), ctx_(ui) {}

    BuildResult run();

private:
    bool checkWritable();
    void prepareTimeline(SwfMovie& t, bool main);
    Segment& current() { return segments_.current(); }
    static swf::SwfFrame& localFrame(Segment& s, int global) { return Segments::localFrame(s, global); }
    void startSegment();
    void emitPicture(int index, bool whole);
    // The picture of frame `index`; the next frame's is painted meanwhile on the second core.
    bool fetchPicture(int index);
    void prefetch(int index);
    void placeRegion(EncodedRegion& e, const Region& r);
    // Where frame `index` looks for changes: the whole picture, or what a zoom area shows of it.
    Region searchRange(int index, bool& zoomed) const;
    bool limitReached();
    SaveResultPair save();
    // The run's steps.
    enum class LoopEnd { Complete, Truncated, Cancelled };
    struct FrameStep {
        int index;
        const project::FrameNode& node;
        const project::Frame& frame;
        int first = 0;      // the SWF frame where the frame's picture appears
        int minimumEnd = 0; // the frame lasts at least until here
    };
    bool start();
    void geometry();
    void timelines();
    LoopEnd frameLoop();
    void splitSegment(const FrameStep& s);
    void frameBegins(FrameStep& s);
    void picture(const FrameStep& s);
    void segmentStart(const FrameStep& s);
    void startButton(const FrameStep& s);
    void opening(const FrameStep& s);
    void talkBubble(const FrameStep& s);
    void hotspot(const FrameStep& s);
    void sounds(const FrameStep& s);
    void stopFrame(FrameStep& s);
    void frameEnd(const FrameStep& s);
    void closing(const FrameStep& s);
    void zoom(const FrameStep& s);
    void frameActions(const FrameStep& s);
    void videoMarks(const FrameStep& s);
    void afterLoop(LoopEnd end);
    BuildResult finish(LoopEnd end);
    template <class T, class... A> T& make(A&&... a) {
        auto o = std::make_unique<T>(std::forward<A>(a)...);
        T& ref = *o;
        objects_.push_back(std::move(o));
        return ref;
    }
    SwfMovie& makeTimeline() {
        timelines_.push_back(std::make_unique<SwfMovie>(ctx_));
        return *timelines_.back();
    }

    const project::Project& project_;
    FrameSource& source_;
    UiPrompts& prompts_;
    const BuildRequest& request_;
    MovieOptions options_;
    swf::SwfContext ctx_;
    std::unique_ptr<Progress> progress_;
    BuildResult result_;

    int width_ = 0, height_ = 0; // output size W' x H'; the content fills it at (0, 0)
    // The control bar, below the content (or above it), laid out for the movie as the player shows
    // it (layOutBar); the stage keeps `barRoom_` output pixels for it.
    BarGeometry bar_;
    int barRoom_ = 0;
    ControlBar controlBar_;
    int stageHeight() const { return height_ + barRoom_; }
    // The chapter list left of the movie: its width in content pixels and the room it takes on
    // the stage, in output pixels.
    int chapterWidth_ = 0, chapterRoom_ = 0, listedChapters_ = 0;
    ChapterList chapterList_;
    std::unique_ptr<BubbleFonts> chapterFonts_; // the list's fonts live until the movie is saved
    std::vector<Chapter> chapterTitles() const;
    void placeChapterList(SwfMovie& control);
    // Output pixels per project frame pixel (pointer positions, zoom rectangles).
    double scaleX_ = 1.0, scaleY_ = 1.0;
    int buildNumber() const {
        return request_.buildNumber > 0 ? request_.buildNumber : int(project_.settings.buildCounter) + 1;
    }
    // Frame i's start in the movie (hundredths), as this run computed it.
    int movieTime(int i) const { return result_.movieTimes[std::size_t(i)]; }
    // The control clip's percent scales (output over content size), as its SetProperty strings take
    // them; a segment's hand-over sets both, so the bar keeps its size across the split.
    double scaleXPercent() const { return width_ * 100.0 / project_.frameWidth; }
    double scaleYPercent() const { return height_ * 100.0 / project_.frameHeight; }
    ControlScale controlScale() const {
        return {scaleXPercent() * barZoomX(), scaleYPercent() * barZoomY(), chapterRoom_ * twips_ / 20.0,
                barAboveRoom() * twips_ / 20.0};
    }
    // How much larger than the content the control clip is shown, each way (layOutBar): the bar is laid out
    // for a movie narrower by as much, so it still spans the stage; what else the clip holds (the
    // chapter list, the information box) is drawn at the content's scale, shrunk back by this.
    double barZoomX() const { return bar_.height > 0 ? barZoomX_ : 1.0; }
    double barZoomY() const { return bar_.height > 0 ? barZoomY_ : 1.0; }
    double barZoomX_ = 1.0, barZoomY_ = 1.0;
    void layOutBar(int twips);
    // Content pixels in the control clip's units, in twips.
    int controlTwipsX(int pixels) const { return int(std::lround(pixels * twips_ / barZoomX())); }
    int controlTwipsY(int pixels) const { return int(std::lround(pixels * twips_ / barZoomY())); }
    int barAboveRoom() const { return options_.bar.barAbove ? barRoom_ : 0; }
    int twips_ = 20;
    int frameRate_ = 20;
    double msPerFrame_ = 50;
    int swfFrame_ = 0;
    double speed_ = 1.0; // playback speed
    int startA_ = 0, startB_ = 0;
    std::string createdAt_;
    platform::SystemMemoryInfo systemMemory_;
    platform::MemoryInfo* memory_ = request_.memory ? request_.memory : &systemMemory_;
    Segments segments_{ctx_};
    std::vector<std::unique_ptr<swf::SwfObject>> objects_;
    std::vector<std::unique_ptr<SwfMovie>> timelines_; // clip bodies that are not segments
    std::unique_ptr<RegionEncoder> encoder_;
    std::unique_ptr<RegionFinder> finder_;
    // Frame effects, transitions, the pointer and the click flash.
    Stage stage() { return Stage{*current().timeline, current().start, &current().placements}; }
    void beginRun();
    void closeMovie();
    void stopAtTheEnd();
    BarMovie barMovie(int totalFrames) const;
    // Characters the bar and the chapter list will still take after the loop, kept free during it
    // (a generous count: the bar needs about a hundred, a chapter entry about a dozen).
    int objectsAfterTheLoop() const {
        return (bar_.height > 0 ? kBarObjects : 0) + listedChapters_ * kChapterEntryObjects;
    }
    static constexpr int kBarObjects = 200, kChapterEntryObjects = 16;
    std::unique_ptr<FrameEffects> effects_;
    std::unique_ptr<Transitions> transitions_;
    PointerLayers pointerLayers_;
    std::unique_ptr<PointerPlacement> pointer_;
    std::unique_ptr<ClickFlash> clickFlash_;
    project::PixelBuffer picture_, current_, previous_;
    PictureScaler scaler_; // the picture at the output size, when that differs
    StartButton startButton_;
    InfoPanel infoPanel_;
    MoviePalette palette_; // palette mode only
    project::PixelBuffer next_;
    std::future<bool> pending_;
    int pendingIndex_ = -1;
    bool firstPicture_ = true, segmentFresh_ = true;
    bool forceSplit_ = false;
    std::vector<std::pair<int, int>> chapters_; // project frame, SWF frame
    std::vector<char> emitted_; // by frame number: the frame's picture is in the movie
    Annotations annotations_{ctx_, project_, segments_};
    bool zooms_ = false; // some frame zooms: every frame then sets the view it shows
    // Transparent updates: for each output pixel, how many frames in a row it was left transparent.
    std::vector<std::uint8_t> unchangedAge_;
};

bool Run::checkWritable() {
    // A file of our own beside the movie: opening the movie itself would empty an older good copy.
    const std::string probe = result_.files.movie + ".probe";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        char b[1024];
        std::snprintf(b, sizeof b, "无法写入输出文件 (%s)\n%s", result_.files.movie.c_str(),
                      std::strerror(errno));
        result_.error = b;
        return false;
    }
    std::fclose(f);
    unlink(probe.c_str());
    return true;
}

void Run::prepareTimeline(SwfMovie& t, bool main) {
    t.width = (width_ + chapterRoom_) * twips_;
    t.height = stageHeight() * twips_;
    t.frameRate = frameRate_;
    swf::SwfFrame& f = t.frame(0);
    if (main) f.setBackground({255, 255, 255});
    auto& bg = make<swf::SwfRectangle>(ctx_, 0, 0, width_ * twips_ - 1, height_ * twips_ - 1);
    bg.setFillColour(opaque(options_.background));
    bg.setLineColour(opaque(options_.background));
    bg.depth = kBackgroundDepth;
    f.place(bg);
    if (main && bar_.volume.present) {
        // The volume slider's Sound object, which sets the volume of the whole movie.
        f.addAction(swf::pushString("GlobalSound"));
        f.addAction(swf::ActionPush{{swf::PushInteger{0}}});
        f.addAction(swf::pushString("Sound"));
        f.addAction(swf::ActionCode{swf::op::NewObject});
        f.addAction(swf::ActionCode{swf::op::SetVariable});
    }
    if (main) {
        // The movie starts playing; the play button reads this (a start button stops it again).
        f.addStep(SetVariableStep("/control:playing", "1"));
        f.addStep(SetVariableStep("/control:export_completed", "false"));
        for (const char* v :
             {"/control:add_speech", "/control:down_click", "/control:up_click", "/control:keyboard_click"})
            f.addStep(SetVariableStep(v, 0));
    }
    f.addStep(SetPropertyStep("", kHighQuality, "2"));
    if (main && (chapterRoom_ > 0 || barAboveRoom() > 0)) {
        // Right of the chapter list, below a bar above the movie; the control clip stays at the top.
        const ControlScale at = controlScale();
        f.addStep(SetPropertyStep("", kX, formatFloat(at.offsetX)));
        f.addStep(SetPropertyStep("", kY, formatFloat(at.offsetY)));
        f.addStep(SetPropertyStep("control", kY, formatFloat(-at.offsetY)));
    }
    if (main) {
        f.addStep(SetPropertyStep("control", kXScale, formatFloat(controlScale().x)));
        f.addStep(SetPropertyStep("control", kYScale, formatFloat(controlScale().y)));
    }
}

void Run::startSegment() {
    segments_.handOver(swfFrame_, controlScale());
    auto timeline = std::make_unique<SwfMovie>(ctx_);
    prepareTimeline(*timeline, false);
    segments_.add(std::move(timeline), swfFrame_);
    segmentFresh_ = true;
    forceSplit_ = false;
}

// Step "准备输出": the pointer layers of every pointer shape, the click flash, and the effects and
// transitions of the run.
void Run::beginRun() {
    effects_ =
        std::make_unique<FrameEffects>(ctx_, width_, height_, twips_, msPerFrame_, options_.effectColour);
    transitions_ = std::make_unique<Transitions>(ctx_, width_, height_, twips_, options_.background,
                                                 options_.zoomInAtStart, options_.fadeInAtStart,
                                                 options_.zoomOutAtEnd, options_.fadeOutAtEnd);
    PointerLayerOptions o;
    o.twipsPerPixel = twips_;
    o.scaleX = scaleX_;
    o.scaleY = scaleY_;
    o.shadow = options_.pointerShadow;
    o.halo = options_.pointerHalo;
    o.haloColour = options_.haloColour;
    if (options_.showPointer) {
        ProgressThrottle throttle;
        pointerLayers_.build(ctx_, project_.pointerShapes, o,
                             [&](int k, int n) { throttle.percent(progress_.get(), k, n, k == n); });
    }
    PointerRules rules;
    rules.showPointer = options_.showPointer;
    rules.shadow = options_.pointerShadow;
    rules.halo = options_.pointerHalo;
    rules.showHiddenActivity = options_.showHiddenActivity;
    pointer_ =
        std::make_unique<PointerPlacement>(pointerLayers_, rules, twips_, scaleX_, scaleY_, msPerFrame_);
    if (options_.clickFlash)
        clickFlash_ = std::make_unique<ClickFlash>(ctx_, options_.clickFlashSize, options_.clickFlashColour,
                                                   twips_, scaleX_, scaleY_);
}

// The closing transition over the last picture.
void Run::closeMovie() {
    if (!transitions_->closingOn()) return;
    std::unique_ptr<swf::SwfRectangle> picture;
    if (options_.zoomOutAtEnd) {
        // An encoder of its own: the last picture is neither taken from nor kept for reuse.
        RegionEncoder once(ctx_, twips_, options_.jpegQuality);
        const Region all{0, 0, width_ - 1, height_ - 1};
        picture = once.encode(current_.pixels.data(), previous_.pixels.data(), width_, all, false).shape;
    }
    Stage st = stage();
    swfFrame_ += transitions_->runClosing(st, picture.get(), width_, height_, swfFrame_);
    if (picture) objects_.push_back(std::move(picture));
    localFrame(current(), swfFrame_ - 1);
}

void Run::placeRegion(EncodedRegion& e, const Region& r) {
    Segment& s = current();
    swf::SwfShape* shape = e.shape.get();
    objects_.push_back(std::move(e.shape));
    shape->depth = kRegionDepth;
    // The opening transition or the fade in force decide when the new rectangle is fully shown;
    // what it covers goes then.
    Stage st = stage();
    int shownAt;
    if (transitions_->openingPending())
        shownAt = transitions_->placeOpening(st, *shape, r.width(), r.height(), swfFrame_);
    else
        shownAt = effects_->placeFadingIn(st, *shape, swfFrame_, segmentFresh_ && !effects_->crossFade());
    if (e.opaque) {
        auto covered = [&](const ShownRegion& old) { return r.contains(old.rect); };
        swf::SwfFrame& f = localFrame(s, shownAt);
        for (ShownRegion& old : s.shown)
            if (covered(old)) f.remove(*old.shape);
        s.shown.erase(std::remove_if(s.shown.begin(), s.shown.end(), covered), s.shown.end());
    }
    s.shown.push_back({r, shape});
    ++result_.regions;
    switch (e.kind) {
    case EncodedRegion::Kind::Plain:
        ++result_.plainRectangles;
        break;
    case EncodedRegion::Kind::Reused:
        ++result_.reusedBitmaps;
        break;
    default:
        ++result_.newBitmaps;
        break;
    }
}

bool Run::fetchPicture(int index) {
    bool ok;
    if (pending_.valid() && pendingIndex_ == index) {
        ok = pending_.get();
        std::swap(picture_, next_);
    } else {
        if (pending_.valid()) pending_.get(); // the source paints one picture at a time
        ok = source_.picture(index, picture_);
    }
    pendingIndex_ = -1;
    return ok;
}

void Run::prefetch(int index) {
    if (pending_.valid()) pending_.get();
    pendingIndex_ = -1;
    const auto& frames = project_.frames();
    while (index < int(frames.size()) && frames[std::size_t(index)]->frame.deleted) ++index;
    if (index >= int(frames.size())) return;
    pendingIndex_ = index;
    pending_ = std::async(std::launch::async, [this, index] { return source_.picture(index, next_); });
}

void Run::emitPicture(int index, bool whole) {
    const bool painted = fetchPicture(index);
    prefetch(index + 1);
    if (painted) {
        // The picture goes into the output buffer at the content offset (0, 0), resized when the
        // movie has a size of its own.
        const project::PixelBuffer* shown = &picture_;
        if (picture_.width != width_ || picture_.height != height_)
            shown = &scaler_.scale(picture_, width_, height_);
        if (palette_.empty()) {
            std::copy(shown->pixels.begin(), shown->pixels.end(), current_.pixels.begin());
        } else {
            for (std::size_t i = 0; i < current_.pixels.size(); ++i)
                current_.pixels[i] = palette_.map(shown->pixels[i]);
        }
    }
    const Region all{0, 0, width_ - 1, height_ - 1};
    if (whole) {
        // A picture that zooms or fades in keeps its bitmap even when it has one colour.
        EncodedRegion e = encoder_->encode(current_.pixels.data(), previous_.pixels.data(), width_, all,
                                           !transitions_->openingPending());
        placeRegion(e, all);
        return;
    }
    // While a zoom area is shown only its changes are seen; they are drawn whole, since the
    // rectangles are scaled up and a see-through edge would show.
    bool zoomed = false;
    const Region range = searchRange(index, zoomed);
    std::uint8_t* age = unchangedAge_.empty() || zoomed ? nullptr : unchangedAge_.data();
    const std::uint32_t* cur = current_.pixels.data();
    for (Region r : finder_->find(cur, previous_.pixels.data(), range)) {
        if (!passesNoiseFilter(cur, previous_.pixels.data(), width_, r, options_.noiseFilter)) {
            ++result_.skippedRegions;
            continue;
        }
        if (!age) r = widenRegion(r, width_, height_);
        EncodedRegion e = encoder_->encode(cur, previous_.pixels.data(), width_, r, true, age);
        if (!e.opaque) ++result_.transparentRegions;
        placeRegion(e, r);
    }
}

Region Run::searchRange(int index, bool& zoomed) const {
    const Region all{0, 0, width_ - 1, height_ - 1};
    zoomed = false;
    if (!zooms_) return all;
    // The view may move during the frame: every view it passes through counts.
    const project::FrameNode& node = *project_.frames()[std::size_t(index)];
    const int duration = editor::zoomsView(node.frame) ? project_.effectiveDisplayTime(node) : 0;
    const int step = std::max(1, int(msPerFrame_ / 10 * speed_));
    Rect seen;
    for (int cs = 0;; cs = std::min(cs + step, duration)) {
        const Rect v = editor::zoomViewAt(project_, index, cs, request_.zoomPanRate);
        seen = cs == 0 ? v
                       : Rect{std::min(seen.left, v.left), std::min(seen.top, v.top),
                              std::max(seen.right, v.right), std::max(seen.bottom, v.bottom)};
        if (cs >= duration) break;
    }
    const int left = std::max(0, int(seen.left * scaleX_)), top = std::max(0, int(seen.top * scaleY_));
    const Region r{left, top, std::min(width_ - 1, left + int(seen.width() * scaleX_) - 1),
                   std::min(height_ - 1, top + int(seen.height() * scaleY_) - 1)};
    if (r.contains(all) || r.width() < 1 || r.height() < 1) return all;
    zoomed = true;
    return r;
}

bool Run::limitReached() {
    // The run's buffers are allocated already and its pictures and bitmap data go to the cache
    // file: what the next frame may still take at worst is W' x H' x 40 bytes. (A trial
    // allocation would succeed under overcommit and tell nothing.)
    const std::int64_t nextFrame = std::int64_t(width_) * height_ * 40;
    const std::int64_t available = memory_->availableBytes();
    if (available >= 0 && available < nextFrame) {
        prompts_.message("You are running low on system memory.  Your movie has been truncated.    ",
                         "Tavlo 内存使用警告", Icon::Warning);
        return true;
    }
    if (!ctx_.cacheOk) {
        prompts_.message("You are running low on temporary storage.  Your movie has been truncated.    ",
                         "Tavlo 磁盘使用警告", Icon::Warning);
        return true;
    }
    // No room for another segment either: stop rather than let depths wrap.
    const bool noDepths = current().placements > kPlacementLimit && int(segments_.count()) >= kMaxSegments;
    if (int(ctx_.characterIds) + objectsAfterTheLoop() >= kObjectLimit || noDepths) {
        prompts_.message(
            "Flash export has exceeded number of allowable objects.  Your movie has been truncated.    ",
            "Tavlo Flash 警告", Icon::Warning);
        return true;
    }
    return false;
}

SaveResultPair Run::save() {
    SaveResultPair r;
    SwfMovie& main = *segments_.main().timeline;
    const bool loader = options_.chapterList && !chapters_.empty();
    if (!loader) {
        r.movie = main.save(result_.files.movie);
        return r;
    }
    r.main = main.save(result_.files.mainMovie);
    // The movie file becomes a loader that brings the main movie into level 1.
    SwfMovie& front = makeTimeline();
    front.width = main.width;
    front.height = main.height;
    front.frameRate = frameRate_;
    front.frame(0).setBackground({255, 255, 255});
    auto& bg = make<swf::SwfRectangle>(ctx_, 0, 0, front.width - 1, front.height - 1);
    bg.setFillColour(opaque(options_.background));
    bg.setLineColour(opaque(options_.background));
    front.frame(0).place(bg);
    front.frame(0).addStep(swf::GetUrlStep(result_.files.baseName + "_main.swf", "_level1", 64));
    front.frame(0).closeActions();
    front.frame(99).addStep(swf::StopStep());
    front.frame(99).closeActions();
    front.frame(100).remove(bg);
    r.movie = front.save(result_.files.movie);
    return r;
}

// The run, in the order the movie is made.
BuildResult Run::run() {
    if (!start()) return result_;
    geometry();
    timelines();
    const LoopEnd end = frameLoop();
    afterLoop(end);
    return finish(end);
}

// Output size, the writable check, progress and the SWF context with its cache file.
bool Run::start() {
    result_.files = outputFilesFor(request_.outputPath);
    width_ = project_.frameWidth;
    height_ = project_.frameHeight;
    if (width_ <= 0 || height_ <= 0 || project_.frameCount() == 0) {
        result_.error = "The project has no frames to publish.";
        return false;
    }
    if (options_.outputWidth > 0 && options_.outputHeight > 0) {
        width_ = options_.outputWidth;
        height_ = options_.outputHeight;
    }
    scaleX_ = double(width_) / project_.frameWidth;
    scaleY_ = double(height_) / project_.frameHeight;
    if (!checkWritable()) return false;

    progress_ = prompts_.progress("Tavlo");
    ctx_.progress = progress_.get();
    ctx_.characterIds = 0;
    ctx_.flash4Compatible = !options_.compress;
    ctx_.cacheOk = !request_.temporaryFolder.empty() && ctx_.cache.open(request_.temporaryFolder);
    ctx_.metaTag = request_.metaTag;
    createdAt_ = creationTime();
    return true;
}

// Before the loop: frame rate and movie times, the unit, the encoders and the movie palette.
// (The control bar's height and the chapter list's width will shape the unit here.)
void Run::geometry() {
    frameRate_ = effectiveFrameRate(options_);
    msPerFrame_ = 1000.0 / frameRate_;
    result_.frameRate = frameRate_;
    speed_ = options_.playbackSpeed > 0 ? options_.playbackSpeed : 1.0;
    result_.movieTimes = project::movieTimesOf(project_, project_.frames(), speed_);

    layOutBar(movieUnit(width_, height_).twipsPerPixel);
    if (options_.chapterList) {
        const std::vector<Chapter> titles = chapterTitles();
        if (!titles.empty()) {
            const render::QtTextMetrics metrics;
            const ChapterListLayout list = layoutChapterList(render::chapterHeadingStyle(project_), titles,
                                                             project_.frameWidth, project_.frameHeight, metrics);
            chapterWidth_ = list.width;
            listedChapters_ = int(std::min<std::size_t>(titles.size(), kMaxChapters));
            chapterRoom_ = int(std::lround(chapterWidth_ * scaleX_));
            if (!list.warning.empty()) result_.warnings.push_back(list.warning);
        }
    }
    result_.unit = movieUnit(width_ + chapterRoom_, stageHeight());
    if (result_.unit.twipsPerPixel != movieUnit(width_, height_).twipsPerPixel) {
        layOutBar(result_.unit.twipsPerPixel); // the bar and the list moved the stage across a size step
        result_.unit = movieUnit(width_ + chapterRoom_, stageHeight());
    }
    twips_ = result_.unit.twipsPerPixel;
    encoder_ = std::make_unique<RegionEncoder>(ctx_, twips_, options_.jpegQuality);
    finder_ = std::make_unique<RegionFinder>(options_.granularity, width_, height_);
    // Palette mode maps every pixel to the movie palette before it is compared or encoded.
    if (options_.maximumColours > 0) {
        std::vector<std::uint32_t> histogram = project_.colourHistogram;
        const auto used =
            std::count_if(histogram.begin(), histogram.end(), [](std::uint32_t c) { return c; });
        if (used < options_.maximumColours && hasCarriedEdits(project_))
            sampleRenderedColours(project_, source_, histogram, progress_.get());
        palette_.build(histogram, options_.maximumColours, &prompts_);
    }
    const std::uint32_t background =
        palette_.empty() ? options_.background : palette_.map(options_.background);
    AnnotationSettings notes;
    notes.twipsPerPixel = twips_;
    notes.frameRate = frameRate_;
    notes.scaleX = scaleX_;
    notes.scaleY = scaleY_;
    notes.fadeBubbles = options_.fadeBubbles;
    notes.secureLoad = request_.secureLoad;
    notes.contentWidth = width_;
    notes.contentHeight = height_;
    notes.msPerFrame = msPerFrame_;
    annotations_.configure(notes);
    zooms_ = std::any_of(project_.frames().begin(), project_.frames().end(), [](const auto& f) {
        return !f->frame.deleted && editor::zoomsView(f->frame);
    });
    current_ = project::PixelBuffer(width_, height_, background);
    previous_ = project::PixelBuffer(width_, height_, background);
    if (options_.transparentUpdates) unchangedAge_.assign(std::size_t(width_) * height_, 0);
}

// The main timeline with its first frame, then step "准备输出".
void Run::timelines() {
    auto mainTimeline = std::make_unique<SwfMovie>(ctx_);
    prepareTimeline(*mainTimeline, true);
    segments_.add(std::move(mainTimeline), 0);

    if (progress_) progress_->step("准备输出");
    beginRun();
    const std::size_t n = std::size_t(project_.frameCount());
    result_.frameStart.assign(n + 8, 1);
    result_.fadeStart.assign(n + 8, 0);
    emitted_.assign(n + 8, 0);
}

// Every frame in playing order, one method per step; deleted frames are skipped, a go-to in
// linear play is followed once.
Run::LoopEnd Run::frameLoop() {
    const int n = project_.frameCount();
    const auto& frames = project_.frames();
    std::set<int> followed; // go-to actions in linear play already followed in this run
    const int startIndex = std::clamp(request_.startFrame, 1, n) - 1;
    for (int i = startIndex; i < n;) {
        if (progress_) {
            progress_->setPercent(int((long long)i * 100 / n));
            if (progress_->cancelled()) return LoopEnd::Cancelled;
        }
        const project::FrameNode& node = *frames[std::size_t(i)];
        const project::Frame& f = node.frame;
        if (f.deleted) {
            ++i;
            continue;
        }
        FrameStep step{i, node, f};
        splitSegment(step);
        frameBegins(step);
        picture(step);
        segmentStart(step);
        startButton(step);
        opening(step);
        talkBubble(step);
        hotspot(step);
        sounds(step);
        stopFrame(step);
        frameEnd(step);
        zoom(step);
        closing(step);
        frameActions(step);
        videoMarks(step);
        // Every frame of the segment exists up to the frame's end.
        localFrame(current(), swfFrame_ - 1);
        if (current().placements > kPlacementLimit) forceSplit_ = true;

        // 17. Limits end the loop, keeping what was built.
        if (limitReached()) return LoopEnd::Truncated;
        // 18. A go-to in linear play continues at its target, once per run.
        if (f.actionGoTo && f.actionLinearPlay && !followed.count(i)) {
            followed.insert(i);
            const int target = goToTarget(project_, f);
            if (target == 0) break;
            i = target - 1;
            continue;
        }
        ++i;
    }
    return LoopEnd::Complete;
}

// 1. Segment split: kMainTimelineFrames in the main timeline, then kSegmentFrames a segment.
void Run::splitSegment(const FrameStep& s) {
    if (firstPicture_ || swfFrame_ <= current().start || int(segments_.count()) >= kMaxSegments) return;
    if (segmentDue(swfFrame_, int(segments_.count())) || s.frame.actionResync || forceSplit_) startSegment();
}

// 2. Where the frame begins; chapters. 3. Transitional fades and cross-fades set how new content
// fades in.
void Run::frameBegins(FrameStep& s) {
    result_.frameStart[std::size_t(s.index) + 1] = swfFrame_;
    emitted_[std::size_t(s.index) + 1] = 1;
    if (s.node.data.chapterTitle && int(chapters_.size()) < kMaxChapters)
        chapters_.push_back({s.index + 1, swfFrame_});
    effects_->beginFrame(s.frame);
    s.first = swfFrame_;
}

// 5. The picture: whole at the first frame of the run and of every segment. The opening
// transition and a cross-fade take SWF frames of their own.
void Run::picture(const FrameStep& s) {
    if (firstPicture_) {
        // A run from a later frame starts its SWF frames at 0: B takes the start frame's movie
        // time off every frame end, A is the SWF frame of the run's first picture.
        startA_ = swfFrame_;
        startB_ = int(std::trunc(movieTime(s.index) * 10.0 / msPerFrame_ - (swfFrame_ - startA_)));
    }
    emitPicture(s.index, firstPicture_ || segmentFresh_);
    Stage st = stage();
    swfFrame_ += transitions_->finishOpening(st, s.first);
    swfFrame_ += effects_->endFrameImage(s.frame);
}

// 6. The first frame of a segment.
void Run::segmentStart(const FrameStep& s) {
    if (!segmentFresh_) return;
    Segment& seg = current();
    swf::SwfFrame& sf = localFrame(seg, s.first);
    sf.addStep(SetPropertyStep("", kQuality, "BEST"));
    const int k = int(segments_.count()) - 1;
    sf.addStep(SetVariableStep("/control:playing_movie", k == 0 ? "../" : segmentName("../movie%5.5d", k)));
    sf.addStep(SetVariableStep("/control:start_frame", k == 0 ? 0 : seg.start));
}

// 7. The movie waits behind a play button at its first picture (not at later segments, which
// would stop it again every 4000 frames).
void Run::startButton(const FrameStep& s) {
    if (firstPicture_ && options_.startButton) {
        StartButtonRequest b;
        b.width = width_;
        b.height = height_;
        b.twipsPerPixel = twips_;
        b.colour = options_.buttonColour;
        b.frame = s.first - current().start;
        startButton_ = placeStartButton(ctx_, *current().timeline, b);
    }
    firstPicture_ = segmentFresh_ = false;
}

// 8. Effects 1 and 3, the pointer layers and the click flash from the frame's first SWF frame.
void Run::opening(const FrameStep& s) {
    Stage st = stage();
    effects_->drawOpening(st, s.frame, s.first);
    pointer_->emitFrame(st, s.frame, s.first);
    if (clickFlash_ && s.frame.clickDown)
        if (auto at = clickPosition(s.frame, project_.pointerShapes)) clickFlash_->place(st, at->x, at->y, s.first);
}

// 9. The frame's talk bubble, as a sprite placed after the loop.
void Run::talkBubble(const FrameStep& s) {
    annotations_.bubble(s.node, s.index, swfFrame_, *current().timeline);
}

// 10. The frame's hotspot: its sprite and invisible button, placed and wired after the loop.
void Run::hotspot(const FrameStep& s) {
    annotations_.hotspot(s.node, s.index, swfFrame_, swfFrame_ - current().start, current_);
}

// 12. The frame's sound and the soundtrack's levels: nothing until the movie has sound.
void Run::sounds(const FrameStep&) {}

// 11. A stop frame halts the movie one frame after its picture appears.
void Run::stopFrame(FrameStep& s) {
    s.minimumEnd = swfFrame_ + 1;
    if (s.frame.displayTime != 0) return;
    swf::SwfFrame& sf = localFrame(current(), swfFrame_ + 1);
    sf.addStep(SetVariableStep("/control:playing", "0"));
    sf.addStep(swf::StopStep());
    sf.closeActions();
    s.minimumEnd = swfFrame_ + 2;
}

// 13. The frame ends where its movie time plus its display time fall.
void Run::frameEnd(const FrameStep& s) {
    const double d = project_.effectiveDisplayTime(s.node) / speed_;
    int end = startA_ + int(std::trunc((d + movieTime(s.index)) * 10.0 / msPerFrame_)) - startB_;
    if (s.frame.frameEffect == 4) end = int(std::trunc(end - s.frame.frameEffectTime * 10.0 / msPerFrame_));
    swfFrame_ = std::max(end, s.minimumEnd);
}

// 4. Zoom and pan, once the frame's SWF frames are known: its first frame shows the view the
// preview shows (so a seek to the frame finds it), each later one the view as it moves.
void Run::zoom(const FrameStep& s) {
    if (!zooms_) return;
    const ZoomGeometry g{project_.frameWidth, project_.frameHeight, scaleX_, scaleY_, twips_};
    const bool main = segments_.count() == 1;
    const bool moves = editor::zoomsView(s.frame);
    ContentView shown;
    for (int at = s.first; at < swfFrame_; ++at) {
        const int cs = int((at - s.first) * msPerFrame_ / 10 * speed_);
        const ContentView v = contentViewOf(editor::zoomViewAt(project_, s.index, cs, request_.zoomPanRate), g);
        if (at == s.first || v != shown) writeContentView(localFrame(current(), at), v, main, controlScale());
        shown = v;
        if (!moves) break; // the view stands still for the rest of the frame
    }
}

// 15. The pointer moves towards its next position and goes at the frame's end; effect 2.
void Run::closing(const FrameStep& s) {
    Stage st = stage();
    // A stop frame halts on its second SWF frame: its pointer stays where it was recorded.
    const bool timed = s.frame.displayTime != 0 && project_.effectiveDisplayTime(s.node) == s.frame.recordedTime;
    pointer_->finishFrame(st, s.frame, s.first, swfFrame_, timed);
    if (const int at = effects_->drawClosing(st, s.frame, swfFrame_, st.start); at >= 0)
        result_.fadeStart[std::size_t(s.index) + 1] = at;
}

// 16. Frame actions: an extra SWF frame that holds them, wired after the loop.
void Run::frameActions(const FrameStep& s) {
    const bool goTo = s.frame.actionGoTo && !s.frame.actionLinearPlay;
    if (!goTo && !s.frame.actionLink) return;
    const int at = swfFrame_;
    ++swfFrame_;
    if (s.frame.actionLink && s.node.data.actionUrl) {
        // Pushed strings are UTF-8, as a version-6 movie reads them; a link older projects may hold
        // that could run a script or open a file on the viewer's computer is left out.
        const std::string url = project::storedTextAsUtf8(*s.node.data.actionUrl);
        if (project::allowedMovieLink(url))
            annotations_.frameLink(s.index, at, url, project::storedTextAsUtf8(s.node.data.actionTarget.value_or("")));
        else
            result_.warnings.push_back("frame " + std::to_string(s.index + 1) + ": the link \"" + url +
                                       "\" is left out: " + project::refusedLinkText(url));
    }
    if (goTo) annotations_.frameGoTo(s.index, at, goToTarget(project_, s.frame));
}

// The movie comes to rest on its last frame instead of starting over; the player learns that it
// stopped. Written before the frame events, so a last frame's own go-to still moves on.
void Run::stopAtTheEnd() {
    if (swfFrame_ < 1) return;
    swf::SwfFrame& last = localFrame(segments_.holding(swfFrame_ - 1), swfFrame_ - 1);
    last.addStep(SetVariableStep("/control:playing", "0"));
    last.addStep(swf::StopStep());
    last.closeActions();
}

// The marks a video export reads from the movie: none until the movie is made for a video.
void Run::videoMarks(const FrameStep&) {}

// After the loop: the closing transition, the frame events, the control clip, the segments'
// clips and the information panel.
void Run::afterLoop(LoopEnd end) {
    if (pending_.valid()) pending_.get();
    if (end != LoopEnd::Cancelled) closeMovie();
    stopAtTheEnd();
    if (progress_) progress_->step("Creating movie");
    annotations_.place({result_.frameStart, emitted_, result_.fadeStart, swfFrame_});
    result_.warnings.insert(result_.warnings.end(), annotations_.warnings().begin(), annotations_.warnings().end());
    result_.outsideMovies = annotations_.outsideMovies();
    // The control clip: the player's control bar fills its body; without one it still holds the
    // "/control:" variables that the content movies write.
    auto& controlBody = makeTimeline();
    controlBody.width = segments_.main().timeline->width;
    controlBody.height = segments_.main().timeline->height;
    controlBody.frameRate = frameRate_;
    controlBody.frame(0).addStep(SetVariableStep("last_frame", swfFrame_));
    controlBody.frame(0).closeActions();
    std::vector<int> movieStarts;
    for (std::size_t k = 0; k < segments_.count(); ++k) movieStarts.push_back(segments_[k].start);
    // The information panel, which the bar's information button opens; the clip is scaled to the
    // output, so inside it the panel is made at the content size.
    SwfMovie* infoBody = nullptr;
    const bool barShowsInfo = bar_.height > 0 && options_.bar.showInfoButton;
    if (options_.informationBox || barShowsInfo) {
        SwfMovie& body = makeTimeline();
        body.width = segments_.main().timeline->width;
        body.height = segments_.main().timeline->height;
        body.frameRate = frameRate_;
        InfoPanelRequest r;
        r.width = barShowsInfo ? project_.frameWidth : width_;
        r.height = barShowsInfo ? project_.frameHeight : height_;
        r.twipsPerPixel = twips_;
        r.msPerFrame = msPerFrame_;
        r.picturePath = options_.informationPicture;
        r.link = options_.informationLink;
        r.target = options_.informationTarget;
        infoPanel_ = buildInfoPanel(ctx_, body, r);
        infoBody = &body;
    }
    if (bar_.height > 0) {
        ControlBarRequest r;
        r.options = options_.bar;
        r.geometry = barGeometry(options_.bar, barMovie(swfFrame_));
        r.twipsPerPixel = twips_;
        r.totalFrames = swfFrame_;
        r.frameRate = frameRate_;
        r.movieStarts = movieStarts;
        r.segmentFrames = kSegmentFrames;
        r.chapterStart = options_.chapterList && !chapters_.empty();
        r.infoBox = barShowsInfo ? infoBody : nullptr;
        r.contentScaleX = 1 / barZoomX();
        r.contentScaleY = 1 / barZoomY();
        controlBar_ = buildControlBar(ctx_, controlBody, r);
    } else {
        // Without a bar the clip still loops over a seek frame, so frame go-to actions move the movie.
        writeSeekFrame(controlBody, 1, movieStarts, std::to_string(std::max(1, swfFrame_ - 1)), "100");
    }
    if (chapterRoom_ > 0 && !chapters_.empty()) placeChapterList(controlBody);
    auto& control = make<swf::SwfClip>(ctx_, controlBody, "control");
    control.depth = kControlDepth;
    segments_.main().timeline->frame(0).place(control);
    segments_.placeInMain(controlScale());
    if (infoBody && !barShowsInfo) {
        auto& box = make<swf::SwfClip>(ctx_, *infoBody, "infobox");
        box.depth = kInfoBoxDepth;
        segments_.main().timeline->frame(0).place(box);
    }
}

// The bar keeps its height on screen however the movie is shown: the player shows a stage pixel
// for every 20 twips, the movie may be resized and the page may show it smaller, so the bar is laid
// out for a correspondingly narrower or wider movie and its clip shown larger or smaller by as much
// (and half as large again with large controls). Its height does not depend on the movie's
// length; the layout is made again after the loop, when the number of frames is known.
void Run::layOutBar(int twips) {
    const double page = options_.pageSize == 1 ? 0.75 : options_.pageSize == 2 ? 0.5 : 1.0;
    const double onScreen = scaleY_ * twips / 20.0 * page; // screen pixels a content pixel takes
    const double large = options_.bar.largeControls ? 1.5 : 1.0;
    barZoomX_ = large / std::max(scaleX_ * twips / 20.0 * page, 0.01);
    barZoomY_ = large / std::max(onScreen, 0.01);
    bar_ = barGeometry(options_.bar, barMovie(1));
    barRoom_ = bar_.height > 0 ? int(std::lround((bar_.height + bar_.secondRow) * barZoomY() * scaleY_)) : 0;
    result_.barHeight = barRoom_;
}

// Every chapter title in playing order, each with the frame a click on it goes to (the project
// frame's number until the run knows its place in the movie).
std::vector<Chapter> Run::chapterTitles() const {
    std::vector<Chapter> out;
    for (const auto& node : project_.frames())
        if (!node->frame.deleted && node->data.chapterTitle)
            out.push_back({QString::fromStdU16String(*node->data.chapterTitle), int(out.size()) + 1});
    return out;
}

// The chapter list in the control clip, left of the content (the main timeline, and the clip
// with it, moved right by the list's room); the main timeline names where each chapter starts.
void Run::placeChapterList(SwfMovie& control) {
    ChapterListRequest r;
    for (const auto& [frame, swfFrame] : chapters_) {
        const auto& title = project_.frameAt(frame)->data.chapterTitle;
        r.chapters.push_back({QString::fromStdU16String(title.value_or(u"")), swfFrame + 1});
    }
    r.style = render::chapterHeadingStyle(project_);
    r.movieWidth = project_.frameWidth;
    r.movieHeight = project_.frameHeight;
    r.twipsPerPixel = twips_;
    chapterFonts_ = std::make_unique<BubbleFonts>(ctx_);
    SwfMovie& body = makeTimeline();
    body.width = control.width;
    body.height = control.height;
    body.frameRate = frameRate_;
    chapterList_ = buildChapterList(ctx_, body, r, *chapterFonts_);
    if (!chapterList_.box) return;
    // In the control clip the content begins below a bar above the movie.
    const int contentTop = options_.bar.barAbove && bar_.height > 0 ? (bar_.height + bar_.secondRow) * twips_ : 0;
    const int left = -controlTwipsX(chapterWidth_), right = -1;
    chapterList_.box->move(left, contentTop);
    chapterList_.box->scale(int(std::lround(65536 / barZoomX())), int(std::lround(65536 / barZoomY())));
    // The list's column on white, and the bar's panel carried on beside it so the bar spans the stage.
    auto& column = make<swf::SwfRectangle>(ctx_, left, contentTop, right, contentTop + controlTwipsY(project_.frameHeight) - 1);
    column.setFillColour({255, 255, 255, 255});
    column.setLineWidth(0);
    column.depth = 1;
    control.frame(0).place(column);
    if (bar_.height > 0) {
        const int top = bar_.top * twips_, bottom = top + (bar_.height + bar_.secondRow) * twips_;
        auto& strip = make<swf::SwfRectangle>(ctx_, left, top, right, bottom);
        strip.setFillColour(opaque(options_.bar.panelColour));
        strip.setLineWidth(0);
        strip.depth = 60000; // over the bar's own cover left of the stage
        control.frame(0).place(strip);
    }
    control.frame(0).place(*chapterList_.box);
    std::vector<int> starts;
    for (const auto& chapter : chapters_) starts.push_back(chapter.second);
    addChapterVariables(segments_.main().timeline->frame(0), starts);
}

BarMovie Run::barMovie(int totalFrames) const {
    BarMovie m;
    m.width = int(project_.frameWidth / barZoomX_);
    m.height = options_.bar.barAbove ? 0 : int(std::lround(project_.frameHeight / barZoomY_)); // the bar's top edge
    m.totalFrames = totalFrames;
    m.frameRate = frameRate_;
    return m;
}

// Save, compress, the information text and the outcome.
BuildResult Run::finish(LoopEnd end) {
    bool cancelled = end == LoopEnd::Cancelled;
    const bool truncated = end == LoopEnd::Truncated;
    result_.swfFrames = swfFrame_;
    result_.segments = int(segments_.count());
    for (std::size_t k = 0; k < segments_.count(); ++k) result_.segmentStart.push_back(segments_[k].start);

    const SaveResultPair saved = save();
    if (progress_) progress_->step("处理图像");
    pointerLayers_.clear();
    if (progress_) progress_->step("处理影片");
    segments_.clear();
    objects_.clear();
    timelines_.clear();
    ctx_.cache.close();

    auto written = [](swf::SaveResult r) {
        return r == swf::SaveResult::Written || r == swf::SaveResult::CutShort;
    };
    if (saved.movie == swf::SaveResult::Cancelled || saved.main == swf::SaveResult::Cancelled)
        cancelled = true;
    if (!cancelled && (!written(saved.movie) || !written(saved.main))) {
        result_.error = "无法写入输出文件 (" + result_.files.movie + ")";
        return result_;
    }
    const bool loader = options_.chapterList && !chapters_.empty();
    result_.loader = loader;
    if (!cancelled && options_.compress) {
        CompressResult c = compressMovie(result_.files.movie, progress_.get());
        if (c == CompressResult::Compressed && loader)
            c = compressMovie(result_.files.mainMovie, progress_.get());
        if (c == CompressResult::Cancelled) cancelled = true;
    }

    struct stat st {};
    result_.sizeKb = stat(result_.files.movie.c_str(), &st) == 0 ? (st.st_size + 512) / 1024 : 0;
    if (cancelled) result_.sizeKb = -1;
    result_.playbackSeconds = swfFrame_ / frameRate_;

    InformationText info;
    info.moviePath = result_.files.movie;
    info.buildNumber = buildNumber();
    result_.buildNumber = buildNumber();
    info.cancelled = cancelled;
    info.createdAt = createdAt_;
    info.flash4Compatible = ctx_.flash4Compatible;
    info.sizeKb = result_.sizeKb;
    info.frameRate = frameRate_;
    info.playbackSeconds = result_.playbackSeconds;
    for (const auto& node : project_.frames())
        if (!node->frame.deleted && node->data.bubblePlainText && !node->data.bubblePlainText->empty())
            info.transcript.push_back(project::utf16ToUtf8(*node->data.bubblePlainText));
    if (!writeFileReplacing(result_.files.info, formatInformationText(info)) && result_.error.empty())
        result_.error = "无法写入输出文件 (" + result_.files.info + ")";

    if (cancelled) {
        result_.outcome = BuildResult::Outcome::Cancelled;
        if (result_.error.empty())
            result_.error = "Build " + std::to_string(buildNumber()) + " terminated by user";
    } else if (truncated) {
        result_.outcome = BuildResult::Outcome::Truncated;
        result_.error = "Your movie has been truncated.";
    } else {
        result_.outcome = BuildResult::Outcome::Written;
    }
    return result_;
}

} // namespace

BuildResult buildMovie(const project::Project& project, FrameSource& frames, UiPrompts& prompts,
                       const BuildRequest& request) {
    Run run(project, frames, prompts, request);
    return run.run();
}

bool applyBuild(project::Project& project, const BuildResult& result) {
    const auto& frames = project.frames();
    if (result.movieTimes.size() != frames.size()) return false; // a result of another project
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i]->frame.movieTime = result.movieTimes[i];
    const bool completed =
        result.outcome == BuildResult::Outcome::Written || result.outcome == BuildResult::Outcome::Truncated;
    if (!completed) return false;
    if (result.buildNumber > 0) project.settings.buildCounter = std::uint32_t(result.buildNumber);
    project::BuildStatistics& s = project.settings.lastBuild;
    s.swfFrames = result.swfFrames;
    s.segments = result.segments;
    s.sizeKb = int(std::clamp<long long>(result.sizeKb, 0, INT32_MAX));
    s.playbackSeconds = result.playbackSeconds;
    s.frameRate = result.frameRate;
    s.regions = result.regions;
    s.newBitmaps = result.newBitmaps;
    s.reusedBitmaps = result.reusedBitmaps;
    s.plainRectangles = result.plainRectangles;
    s.transparentRegions = result.transparentRegions;
    s.skippedRegions = result.skippedRegions;
    s.truncated = result.outcome == BuildResult::Outcome::Truncated;
    return true;
}

} // namespace tavlo::movie
