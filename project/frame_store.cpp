/*
 * Decodes frames' stored chunks from the project and source files on demand, keeps them in a
 * least-recently-used cache bounded by a pixel budget, and paints the picture for a frame index. A
 * picture is built from the nearest earlier frame that restarts it, meaning a key image, snapshot,
 * background clear or pan background, by painting each later frame's "after" records. paint keeps
 * its last picture, so one step forwards or back costs one chunk. In pan projects the picture is
 * the pan background's size, and frameView cuts each frame's view out of it.
 */
#include "project/frame_store.h"

#include "project/image/snapshot_codec.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace tavlo::project {

namespace {

// The largest width or height a pan background may declare, which bounds the pixel buffer
// allocated for it.
constexpr int kMaxPanSide = 16384;

// A pan background: zlib data of a u32 byte count, the width, the height and 32-bit pixels.
std::optional<PixelBuffer> decodePanBackground(const std::string& packed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    // The first 12 inflated bytes are the header: byte count, width and height, each
    // little-endian.
    std::uint8_t head[12];
    z.next_out = head;
    z.avail_out = sizeof head;
    int rc = inflate(&z, Z_SYNC_FLUSH);
    auto u32 = [&](int at) {
        return std::uint32_t(head[at]) | head[at + 1] << 8 | head[at + 2] << 16 |
               std::uint32_t(head[at + 3]) << 24;
    };
    // The header must be filled completely, so a stream shorter than 12 bytes fails.
    if ((rc != Z_OK && rc != Z_STREAM_END) || z.avail_out != 0) {
        inflateEnd(&z);
        return std::nullopt;
    }
    const std::uint32_t w = u32(4), h = u32(8);
    // Sizes are checked before anything is allocated.
    if (w == 0 || h == 0 || w > kMaxPanSide || h > kMaxPanSide || u32(0) != w * h * 4 + 8) {
        inflateEnd(&z);
        return std::nullopt;
    }
    PixelBuffer pic{int(w), int(h)};
    z.next_out = reinterpret_cast<Bytef*>(pic.pixels.data());
    z.avail_out = uInt(pic.pixels.size() * 4);
    rc = inflate(&z, Z_FINISH);
    // The stream must yield enough bytes to fill every pixel, and the return code is not checked
    // past that.
    const bool complete = z.avail_out == 0;
    inflateEnd(&z);
    if (!complete) return std::nullopt;
    // The top byte of each pixel is cleared, keeping only the 24 colour bits.
    for (auto& p : pic.pixels) p &= 0x00FFFFFFu;
    return pic;
}

} // namespace

FrameStore::FrameStore(const Project& project) : project_(project) {
    // The cache budget is forty frame-sized pictures of pixels: 800 × 600 gives 19,200,000. A zero
    // side counts as 1.
    budget_ =
        std::size_t(std::max(project.frameWidth, 1)) * std::size_t(std::max(project.frameHeight, 1)) * 40;
    pictureWidth_ = project.frameWidth;
    pictureHeight_ = project.frameHeight;
    // The first frame with a pan background sets the picture size. If that background does not
    // decode, the project is not treated as a pan project, and later frames are not looked at.
    for (const FrameNode* n : project.allFrames())
        if (n->data.panBackground) {
            if (auto pan = decodePanBackground(*n->data.panBackground)) {
                panProject_ = true;
                pictureWidth_ = pan->width;
                pictureHeight_ = pan->height;
            }
            break;
        }
    // Capture offsets apply only to pan projects and projects with source files; otherwise they
    // count as 0.
    useOffsets_ = panProject_ || !project.sources.empty();
}

FrameStore::~FrameStore() {
    if (projectFd_ >= 0) ::close(projectFd_);
    for (int fd : sourceFds_)
        if (fd >= 0) ::close(fd);
}

bool FrameStore::reopen(std::string& error) {
    {
        std::lock_guard lock(mutex_);
        cache_.clear();
        order_.clear();
        decoded_ = 0;
        lastIndex_ = -1;
        // The listener is told of the cleared cache with kEveryFrame and a size of 0.
        if (listener_) listener_(kEveryFrame, 0);
    }
    if (projectFd_ >= 0) ::close(projectFd_);
    projectFd_ = -1;
    for (int fd : sourceFds_)
        if (fd >= 0) ::close(fd);
    sourceFds_.clear();
    return open(error);
}

bool FrameStore::open(std::string& error) {
    projectFd_ = ::open(project_.filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (projectFd_ < 0) {
        error = "Cannot read the project file " + project_.filePath + ".";
        return false;
    }
    for (const Source& s : project_.sources)
        sourceFds_.push_back(::open(s.fullPath.c_str(), O_RDONLY | O_CLOEXEC));
    return true;
}

int FrameStore::fdFor(const Frame& f) const {
    // Source 0 is the project file, and source n from 1 upwards is entry n - 1: source 2 uses
    // sourceFds_[1].
    if (f.sourceFile == 0) return projectFd_;
    if (f.sourceFile < 0 || std::size_t(f.sourceFile) > sourceFds_.size()) return -1;
    return sourceFds_[std::size_t(f.sourceFile) - 1];
}

void FrameStore::offsetOf(const Frame& f, int& dx, int& dy) const {
    dx = useOffsets_ ? f.captureOffset[0] : 0;
    dy = useOffsets_ ? f.captureOffset[1] : 0;
}

bool FrameStore::isDecoded(const FrameNode& frame) const {
    std::lock_guard lock(mutex_);
    return cache_.count(&frame) != 0;
}

std::size_t FrameStore::decodedPixels() const {
    std::lock_guard lock(mutex_);
    return decoded_;
}

std::shared_ptr<const DecodedChunk> FrameStore::chunk(const FrameNode& node) {
    return cachedChunk(node, -1);
}

std::shared_ptr<const DecodedChunk> FrameStore::cachedChunk(const FrameNode& node, int prefetched) {
    // A chunk found is used again: it moves to the back of the eviction order.
    auto found = [&](Entry& e) {
        // Moving the entry to the end of `order_` makes it the last to be evicted.
        order_.splice(order_.end(), order_, e.age);
        if (prefetched >= 0) e.prefetched = prefetched;
        return e.chunk;
    };
    {
        std::lock_guard lock(mutex_);
        auto it = cache_.find(&node);
        if (it != cache_.end()) return found(it->second);
    }
    const Frame& f = node.frame;
    const int fd = fdFor(f);
    // An unopened source or an empty byte range gives no chunk.
    if (fd < 0 || f.imageEnd <= f.imageStart) return nullptr;
    // Going forwards needs only the "after" records: a key image's "before" half would double
    // its cost. A step back decodes the other half on its own (paintOne).
    auto decoded = std::make_shared<DecodedChunk>(
        decodeChunkFromFile(fd, f.imageStart, f.imageEnd, encodingOf(f.chunkTrueColour, f.chunkCompressed),
                            project_.frameWidth, project_.frameHeight, RecordSelection::ForwardOnly));
    // The lock is not held while decoding. If another caller cached the same frame in the
    // meantime, its entry is used and this decode is dropped.
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(&node); it != cache_.end()) return found(it->second); // decoded meanwhile
    // Least recently used first out, until the new one fits: a chunk holds at most the budget's
    // pixels (the chunk decoder's limit), so the budget is never passed.
    while (decoded_ + decoded->decodedSize() > budget_ && !order_.empty()) {
        auto old = cache_.find(order_.front());
        order_.pop_front();
        decoded_ -= old->second.chunk->decodedSize();
        // Only chunks decoded by frame index carry that index, so only their evictions reach the
        // listener, with the index and the size.
        if (old->second.prefetched >= 0 && listener_)
            listener_(old->second.prefetched, old->second.chunk->decodedSize());
        cache_.erase(old);
    }
    order_.push_back(&node);
    // The entry stores its own position in `order_`, so finding or evicting it moves or removes it
    // without a search.
    cache_[&node] = Entry{decoded, std::prev(order_.end()), prefetched};
    decoded_ += decoded->decodedSize();
    return decoded;
}

bool FrameStore::located(int frame) const {
    if (frame < 0 || frame >= project_.frameCount()) return false;
    const Frame& f = project_.frames()[std::size_t(frame)]->frame;
    return f.imageEnd > f.imageStart && fdFor(f) >= 0;
}

bool FrameStore::decoded(int frame) const {
    return decodedSize(frame) > 0;
}

std::size_t FrameStore::decodedSize(int frame) const {
    if (frame < 0 || frame >= project_.frameCount()) return 0;
    std::lock_guard lock(mutex_);
    auto it = cache_.find(project_.frames()[std::size_t(frame)]);
    return it == cache_.end() ? 0 : it->second.chunk->decodedSize();
}

std::size_t FrameStore::decode(int frame) {
    if (!located(frame)) return 0;
    // Passing the index marks the entry as prefetched, so its later eviction is reported to the
    // listener.
    auto c = cachedChunk(*project_.frames()[std::size_t(frame)], frame);
    return c ? c->decodedSize() : 0;
}

void FrameStore::setEvictionListener(EvictionListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void FrameStore::evict(int frame) {
    if (frame < 0 || frame >= project_.frameCount()) return;
    std::lock_guard lock(mutex_);
    auto it = cache_.find(project_.frames()[std::size_t(frame)]);
    if (it == cache_.end()) return;
    decoded_ -= it->second.chunk->decodedSize();
    // An explicit evict is not reported to the listener.
    order_.erase(it->second.age);
    cache_.erase(it);
}

void FrameStore::startPicture(const FrameNode& n, PixelBuffer& picture) {
    // The buffer is sized to the picture, which is the pan background's size in pan projects.
    if (picture.width != pictureWidth_ || picture.height != pictureHeight_)
        picture = PixelBuffer(pictureWidth_, pictureHeight_);
    if (n.data.panBackground) {
        if (auto pan = decodePanBackground(*n.data.panBackground);
            pan && pan->width == pictureWidth_ && pan->height == pictureHeight_) {
            picture = std::move(*pan);
            return;
        }
    }
    picture.fill(background);
    if (n.data.snapshot) {
        const Snapshot& s = *n.data.snapshot;
        auto pixels = decompressSnapshotPixels(
            s.width, s.height,
            std::span(reinterpret_cast<const std::uint8_t*>(s.pixels.data()), s.pixels.size()));
        if (pixels) paintSnapshot(picture, *pixels);
    }
}

void FrameStore::paintOne(const FrameNode& n, PixelBuffer& picture, bool forward, bool* sourceMissing) {
    // A frame from a source that failed to open is skipped and reported through sourceMissing,
    // while an unreadable project-file frame just paints nothing.
    if (n.frame.sourceFile != 0 && fdFor(n.frame) < 0) {
        if (sourceMissing) *sourceMissing = true;
        return;
    }
    int dx, dy;
    offsetOf(n.frame, dx, dy);
    if (forward) {
        if (auto c = chunk(n)) paintForward(picture, *c, dx, dy);
        return;
    }
    const Frame& f = n.frame;
    const int fd = fdFor(f);
    if (fd < 0 || f.imageEnd <= f.imageStart) return;
    // A step back decodes the "before" records fresh each time, and they are not cached.
    const DecodedChunk before =
        decodeChunkFromFile(fd, f.imageStart, f.imageEnd, encodingOf(f.chunkTrueColour, f.chunkCompressed),
                            project_.frameWidth, project_.frameHeight, RecordSelection::BackwardOnly);
    paintBackward(picture, before, dx, dy);
}

bool FrameStore::paintFrom(const std::vector<FrameNode*>& frames, int start, int index, PixelBuffer& picture,
                           bool* sourceMissing) {
    startPicture(*frames[std::size_t(start)], picture);
    // The start frame's own clear is applied after its start picture, so it also wipes a pan
    // background or snapshot just painted.
    if (frames[std::size_t(start)]->frame.clearBackground) picture.fill(background);
    for (int i = start; i <= index; ++i) {
        const FrameNode& n = *frames[std::size_t(i)];
        if (i > start && n.frame.clearBackground) picture.fill(background);
        paintOne(n, picture, true, sourceMissing);
    }
    return true;
}

bool FrameStore::paint(int index, PixelBuffer& picture, bool* sourceMissing) {
    const auto& frames = project_.frames();
    if (index < 0 || index >= int(frames.size())) return false;
    if (sourceMissing) *sourceMissing = false;
    // One step forwards: the frame's own rectangles over the last picture.
    if (lastIndex_ >= 0 && index == lastIndex_ + 1 && !frames[std::size_t(index)]->frame.clearBackground &&
        !frames[std::size_t(index)]->data.snapshot && !frames[std::size_t(index)]->data.panBackground) {
        // last_ holds the picture of the previous index, so only this frame's chunk is painted
        // over it.
        paintOne(*frames[std::size_t(index)], last_, true, sourceMissing);
    } else if (lastIndex_ >= 0 && index == lastIndex_ - 1 &&
               !frames[std::size_t(lastIndex_)]->frame.duplicated &&
               !frames[std::size_t(lastIndex_)]->frame.clearBackground &&
               !frames[std::size_t(lastIndex_)]->data.snapshot &&
               !frames[std::size_t(lastIndex_)]->frame.keyImage &&
               !frames[std::size_t(keyStart(frames, lastIndex_))]->frame.clearBackground) {
        // One step back: the later frame's "before" rectangles. A duplicate's chunk is its source's,
        // whose "before" is the picture ahead of the source, so a duplicate is repainted instead.
        // "Before" is what was recorded, which a background fill since the last key image replaced.
        paintOne(*frames[std::size_t(lastIndex_)], last_, false, sourceMissing);
    } else {
        // Any other jump repaints from the nearest restarting frame at or before the index. Going
        // from 10 to 3 with a key image at 2 paints frames 2 and 3.
        paintFrom(frames, keyStart(frames, index), index, last_, sourceMissing);
    }
    lastIndex_ = index;
    // The caller gets a copy, and last_ stays for the next step.
    picture = last_;
    return true;
}

int FrameStore::keyStart(const std::vector<FrameNode*>& frames, int index) const {
    int start = index;
    // The search stops at frame 0 even when that frame restarts nothing, so painting then starts
    // from its start picture.
    while (start > 0) {
        const FrameNode& n = *frames[std::size_t(start)];
        if (n.frame.keyImage || n.data.snapshot || n.frame.clearBackground || n.data.panBackground) break;
        --start;
    }
    return start;
}

void FrameStore::forgetPictures() {
    // Only the index is reset, so the next paint repaints from a restarting frame.
    lastIndex_ = -1;
}

void FrameStore::frameView(const Frame& f, const PixelBuffer& whole, PixelBuffer& out) const {
    // Parts of the view outside the whole picture stay the background colour. With offset (100,
    // 50), view pixel (0, 0) is whole pixel (100, 50).
    out = PixelBuffer(project_.frameWidth, project_.frameHeight, background);
    const int ox = f.captureOffset[0], oy = f.captureOffset[1];
    for (int y = 0; y < out.height; ++y) {
        const int sy = y + oy;
        if (sy < 0 || sy >= whole.height) continue;
        for (int x = 0; x < out.width; ++x) {
            const int sx = x + ox;
            if (sx >= 0 && sx < whole.width) out.row(y)[x] = whole.row(sy)[sx];
        }
    }
}

bool FrameStore::framePicture(int index, PixelBuffer& out, bool* sourceMissing) {
    PixelBuffer whole;
    if (!paint(index, whole, sourceMissing)) return false;
    if (!panProject_) {
        out = std::move(whole);
        return true;
    }
    frameView(project_.frames()[std::size_t(index)]->frame, whole, out);
    return true;
}

bool FrameStore::framePictureOf(const FrameNode& frame, PixelBuffer& out, bool* sourceMissing) {
    if (!project_.inRow(&frame)) return false;
    // Frames of the current row go through paint and its last picture, while other rows are
    // painted from scratch and leave last_ alone.
    if (frame.row == project_.currentRow()) return framePicture(frame.index, out, sourceMissing);
    if (sourceMissing) *sourceMissing = false;
    const auto& row = project_.rowFrames(frame.row);
    PixelBuffer whole;
    paintFrom(row, keyStart(row, frame.index), frame.index, whole, sourceMissing);
    if (!panProject_) {
        out = std::move(whole);
        return true;
    }
    frameView(frame.frame, whole, out);
    return true;
}

bool makeSnapshot(Project& project, FrameNode& frame, bool chapter, FrameStore& store) {
    PixelBuffer picture;
    if (!store.framePictureOf(frame, picture)) return false;
    const std::vector<std::uint8_t> packed = compressSnapshotPixels(picture);
    Snapshot s;
    s.width = picture.width;
    s.height = picture.height;
    s.pixels.assign(reinterpret_cast<const char*>(packed.data()), packed.size());
    // The snapshot holds the frame's view, not the whole pan picture.
    frame.data.snapshot = std::move(s);
    // The frame becomes a key image, so later paints start from its snapshot.
    frame.frame.keyImage = 1;
    frame.frame.chapterMark = chapter ? 1 : 0;
    (void)project;
    // The kept picture was painted before this frame became a key, so it is dropped and the next
    // paint starts again from a restarting frame.
    store.forgetPictures();
    return true;
}

} // namespace tavlo::project
