/*
 * Keeps a project's frames in rows of owned nodes, plus a removed list and detached nodes. As
 * frames are inserted, removed, moved or reordered, it keeps each frame's frame-number references,
 * clip links, marks and pictures consistent. Every change of the row lists goes through change(),
 * which captures a FrameListUndo of the touched rows, gives snapshots to frames whose picture
 * owner changes, swaps in the new lists, moves leaving frames out, then fixes clips and references
 * row by row. restore() applies an undo and returns its redo. References are held as resolved
 * targets, so a stored number follows its frame when frames move.
 */
#include "project/project.h"

#include "project/frame_store.h"
#include "project/text_convert.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace tavlo::project {

Frame zeroFrame() {
    return zeroRecord<Frame>();
}

// Fills the record of a capture that becomes frame `number` of its row. For example, number 3 gets
// 4 in each go-to and show-until field, naming the frame after it. Fields not set here stay zero
// from zeroFrame.
Frame newCapturedFrame(int number, const CaptureContext& ctx, const ProjectDefaults& d) {
    Frame f = zeroFrame();
    const int w = ctx.width, h = ctx.height;
    f.unnamed16 = 1;
    f.bubbleWidth = 10000;
    // The bubble is placed a fifth of the way into the frame: a 640 × 480 capture puts it at 128,
    // 96.
    f.bubbleX = w / 5;
    f.bubbleY = h / 5;
    f.bubbleBackColour = d.bubbleBackColour;
    f.bubbleTextColour = -1;
    f.bubblePointX = -1;
    f.bubblePointY = -1;
    const Rect hot = defaultHotspotRect(w, h);
    f.hotspotRect[0] = hot.left;
    f.hotspotRect[1] = hot.top;
    f.hotspotRect[2] = hot.right;
    f.hotspotRect[3] = hot.bottom;
    f.pointerX = kNoPointer;
    f.pointerY = kNoPointer;
    f.soundVolume = 0x7FFF;
    f.pointerEndX = kNoPointerEnd;
    f.pointerEndY = kNoPointerEnd;
    f.hotspotColour = d.hotspotColour;
    f.bubbleStyle = kNoStyle;
    f.hotspotStyle = kNoStyle;
    f.bubbleShadowColour = d.bubbleShadowColour;
    for (int i = 0; i < 3; ++i) f.pointerFlags[i] = ctx.pointerFlags[std::size_t(i)];
    f.hotspotRippleFixed = 1;
    f.hotspotThickness = 5;
    f.hotspotOverText = 1;
    f.unnamed193 = 1;
    f.unnamed200 = -1;
    f.hotspotTransparency = 80;
    f.capturedPointerX = kNoPointer;
    f.capturedPointerY = kNoPointer;
    f.unnamed240 = 1;
    f.soundBackgroundLevel = 8191;
    f.hotspotFadeIn = 25;
    f.hotspotFadeOut = 25;
    f.hotspotMediaMode = 9;
    f.unnamed276 = -1;
    f.imageSource = 0xFFFF;
    f.actionGoToFrame = f.hotspotGoToFrame = f.hotspotShowUntilFrame = f.bubbleShowUntilFrame = number + 1;
    f.soundNoiseMix = 256;
    f.soundGain = 1.0f;
    f.unnamed358 = 1;
    f.bubbleNavigation = ctx.bubbleNavigation ? 1 : 0;
    const Rect zoom = defaultZoomRect(w, h);
    f.zoomRect[0] = zoom.left;
    f.zoomRect[1] = zoom.top;
    f.zoomRect[2] = zoom.right;
    f.zoomRect[3] = zoom.bottom;
    f.typedDisplayTime = -1;
    f.hotspotMediaScale[0] = f.hotspotMediaScale[1] = 100;
    f.chunkTrueColour = 1;
    f.chunkCompressed = ctx.compressed ? 1 : 0;
    // Only captures that follow a window record their area offset, stored in 16 bits.
    if (ctx.followsWindow) {
        f.captureOffset[0] = std::int16_t(ctx.areaOffsetX);
        f.captureOffset[1] = std::int16_t(ctx.areaOffsetY);
    }
    return f;
}

// Maps a reference slot to the record field that stores its number. Any slot other than the four
// go-to and show-until slots gives editLastFrame.
std::int32_t& referenceNumber(Frame& f, int slot) {
    switch (slot) {
    case kActionGoToRef:
        return f.actionGoToFrame;
    case kHotspotGoToRef:
        return f.hotspotGoToFrame;
    case kHotspotShowUntilRef:
        return f.hotspotShowUntilFrame;
    case kBubbleShowUntilRef:
        return f.bubbleShowUntilFrame;
    default:
        return f.editLastFrame;
    }
}

// The edit-last slot counts only when the frame has an edited image and both editScope and
// editPropagate are set; every other slot is always in use.
bool referenceInUse(const FrameNode& f, int slot) {
    return slot != kEditLastRef || (f.data.editedImage && f.frame.editScope && f.frame.editPropagate);
}

namespace {

// The go-to and show-until numbers count from 1; the last frame of an onward edit from 0.
int numberBase(int slot) {
    return slot == kEditLastRef ? 0 : 1;
}

// A reference resolved from its stored number in a row.
void resolveFromNumber(FrameNode& f, int slot, const std::vector<FrameNode*>& row) {
    ResolvedReference& r = f.references[std::size_t(slot)];
    const std::int32_t number = referenceNumber(f.frame, slot);
    // Numbers become row places: go-to 3 is place 2, while edit-last 3 is place 3. A number past
    // the row keeps how far past the last frame it lies in pastEnd; go-to 12 in a row of 10 gives
    // place 11 and pastEnd 2. A place before the row leaves neither a target nor pastEnd.
    const long long at = (long long)number - numberBase(slot);
    const long long count = (long long)row.size();
    r = ResolvedReference{};
    r.number = number;
    if (at >= 0 && at < count)
        r.target = row[std::size_t(at)];
    else if (at >= count && number > 0)
        r.pastEnd = std::int32_t(std::min<long long>(at - (count - 1), INT32_MAX));
}

// How long a frame plays in the row: a deleted frame takes no time.
long long playTime(const Project& p, const FrameNode& f) {
    return f.frame.deleted ? 0 : p.effectiveDisplayTime(f);
}

// The frame of `row` that a reference whose target left it now names: the last frame, going forward
// from the frame, that starts no more than `distance` after it (going back for an earlier target).
// Changes are local and references mostly near, so times are summed from the frame outwards.
FrameNode* frameAtDistance(const Project& p, const FrameNode& f, long long distance,
                           const std::vector<FrameNode*>& row) {
    // Going forward, frames are passed while the next start still lies within distance. With play
    // times 100, 50, 200 from the frame and distance 160, the walk stops on the frame starting at
    // 150. Going back, it stops at the earliest frame starting no more than the distance before.
    // It never leaves the row.
    int i = f.index;
    long long t = 0;
    if (distance >= 0) {
        while (i + 1 < int(row.size()) && t + playTime(p, *row[std::size_t(i)]) <= distance)
            t += playTime(p, *row[std::size_t(i++)]);
    } else {
        while (i > 0 && t - playTime(p, *row[std::size_t(i) - 1]) >= distance)
            t -= playTime(p, *row[std::size_t(--i)]);
    }
    return row[std::size_t(i)];
}

} // namespace

Project::Project() {
    clear();
}

void Project::clear() {
    owned_.clear();
    // A project always keeps at least one row, so clamps to rowCount() - 1 stay valid. unresolved_
    // holds one flag per row.
    rows_.assign(1, {});
    unresolved_.assign(1, 0);
    removed_.clear();
    currentRow_ = 0;
    currentFrame = nullptr;
    frameWidth = frameHeight = 0;
    colourHistogram.assign(32768, 0);
    viewState.fill(0);
    fileVersion = kCurrentVersion;
    compressedImages = false;
    wideOffsets = true;
    corrupted = false;
    bookmarks = {};
    quickMarks = {};
    defaults = ProjectDefaults{};
    bubbleStyles = {};
    defaultFrame = FrameNode{};
    // The template frame is a capture numbered 0, so its references name frame 1.
    defaultFrame.frame = newCapturedFrame(0, CaptureContext{}, defaults);
    settings = PublishSettings{};
    pointerShapes = PointerShapeTable{};
    sources.clear();
    clips.clear();
    nextFrameId_ = 1;
    soundSerial_ = 0;
}

// Checks that the row and index stored in the node still point back to it. A node whose place is
// stale, or that stands in no row, gives false.
bool Project::inRow(const FrameNode* f) const {
    return f && f->row >= 0 && std::size_t(f->row) < rows_.size() && f->index >= 0 &&
           std::size_t(f->index) < rows_[std::size_t(f->row)].size() &&
           rows_[std::size_t(f->row)][std::size_t(f->index)] == f;
}

FrameNode* Project::nextOf(const FrameNode* f) const {
    if (!inRow(f)) return nullptr;
    const auto& row = rows_[std::size_t(f->row)];
    return std::size_t(f->index) + 1 < row.size() ? row[std::size_t(f->index) + 1] : nullptr;
}

FrameNode* Project::prevOf(const FrameNode* f) const {
    if (!inRow(f) || f->index == 0) return nullptr;
    return rows_[std::size_t(f->row)][std::size_t(f->index) - 1];
}

// Frame numbers count from 1; 0 means the frame is not in a row.
int Project::frameNumber(const FrameNode* f) const {
    return inRow(f) ? f->index + 1 : 0;
}

FrameNode* Project::frameAt(int number) const {
    if (number < 1 || number > frameCount()) return nullptr;
    return frames()[std::size_t(number) - 1];
}

// Searches every owned node, including removed ones but not detached ones.
FrameNode* Project::findFrameById(std::int32_t frameId) const {
    for (const auto& f : owned_)
        if (f->frame.frameId == frameId && f->row != kDetachedRow) return f.get();
    return nullptr;
}

std::int32_t Project::newFrameId() const {
    return nextFrameId_++;
}

// The row is clamped into the existing rows, and a current frame left in another row moves to the
// head.
void Project::setCurrentRow(int row) {
    currentRow_ = std::clamp(row, 0, rowCount() - 1);
    if (currentFrame && currentFrame->row != currentRow_) currentFrame = head();
}

int Project::addRow() {
    rows_.emplace_back();
    unresolved_.push_back(0);
    return rowCount() - 1;
}

// Rows come in order, then removed frames; detached nodes are left out.
std::vector<FrameNode*> Project::allFrames() const {
    std::vector<FrameNode*> all;
    std::size_t n = removed_.size();
    for (const auto& r : rows_) n += r.size();
    all.reserve(n);
    for (const auto& r : rows_) all.insert(all.end(), r.begin(), r.end());
    all.insert(all.end(), removed_.begin(), removed_.end());
    return all;
}

// Takes ownership and moves nextFrameId_ past every adopted id, so later new ids come after it. An
// id of INT32_MAX leaves the counter as it is.
FrameNode* Project::adopt(std::unique_ptr<FrameNode> node) {
    FrameNode* raw = node.get();
    if (raw->frame.frameId >= nextFrameId_ && raw->frame.frameId < INT32_MAX)
        nextFrameId_ = raw->frame.frameId + 1;
    owned_.push_back(std::move(node));
    return raw;
}

FrameNode& Project::appendCapturedFrame(const CaptureContext& ctx) {
    auto node = std::make_unique<FrameNode>();
    node->frame = newCapturedFrame(frameCount() + 1, ctx, defaults);
    node->frame.frameId = newFrameId();
    // While sound is recorded, the first frame starts the sound. Every frame stores the sound
    // position, the head frame's id and a serial counting up from 0.
    if (ctx.recordingSound) {
        if (frames().empty()) {
            node->frame.syncSoundStart = 1;
            node->frame.soundPlay = 1;
        }
        node->frame.syncSoundPosition = ctx.soundPosition;
        // The head frame's identity; a present slot means "starts at the head".
        node->frame.syncSoundFirstFrame = Ref(frames().empty() ? node->frame.frameId : head()->frame.frameId);
        node->frame.syncSoundSerial = soundSerial_++;
    }
    return appendLoaded(std::move(node));
}

FrameNode& Project::appendLoaded(std::unique_ptr<FrameNode> node) {
    FrameNode* raw = adopt(std::move(node));
    auto& row = rows_[std::size_t(currentRow_)];
    unresolved_[std::size_t(currentRow_)] = 1; // a reference past the end may name this frame now
    raw->row = currentRow_;
    raw->index = int(row.size());
    row.push_back(raw);
    return *raw;
}

FrameNode& Project::appendRemoved(std::unique_ptr<FrameNode> node) {
    FrameNode* raw = adopt(std::move(node));
    raw->row = kRemovedRow;
    raw->index = int(removed_.size());
    removed_.push_back(raw);
    return *raw;
}

// Copies a frame as a detached node with a fresh id, standing in no row until insertFrames places
// it. Caches, pan background, marks and clip links are cleared, and so is the sound when withSound
// is false.
std::unique_ptr<FrameNode> Project::duplicateFrame(const FrameNode& src, bool withSound) const {
    auto node = std::make_unique<FrameNode>();
    node->frame = src.frame;
    node->data = src.data; // deep copies of every owned item
    node->references = src.references;
    node->data.panBackground.reset();
    node->frame.panBackground = 0;
    node->frame.panBackgroundCache = 0;
    node->frame.hotspotMediaCache = 0;
    node->frame.cache = 0;
    node->frame.duplicated = 1;
    // Marks and clip links belong to the source; the copy gets its clip where it is inserted.
    node->frame.bookmark = 0;
    node->frame.quickMark = 0;
    node->frame.clip = node->frame.clipPrev = node->frame.clipNext = 0;
    node->data.clip = -1;
    if (!withSound) {
        node->data.soundFile.reset();
        node->data.soundFileRelative.reset();
        node->frame.soundFile = 0;
        node->frame.soundFileLength = 0;
        node->frame.soundFileRelative = 0;
        node->frame.soundFileRelativeLength = 0;
        node->frame.syncSoundFirstFrame = 0;
        node->frame.autoTime = 0;
        node->frame.soundLength = 0;
        node->frame.syncSoundPosition = 0;
        node->frame.syncSoundSerial = 0;
    }
    // A copy of a copy still shows the first source's image.
    if (!src.frame.duplicated) {
        int n = frameNumber(&src);
        node->frame.imageSource = n > 0 ? n : src.frame.imageSource;
    }
    node->frame.prev = node->frame.next = 0;
    node->index = -1;
    node->row = kDetachedRow;
    node->frame.frameId = newFrameId();
    return node;
}

// ---------------------------------------------------------------------------------------------
// Changes of the frame lists

void Project::note(FrameListUndo& undo, FrameNode* f) {
    // Records a frame's reference numbers, resolved references, clip links and marks once per
    // undo. The stamp keeps only the state from before the change and drops later notes.
    if (f->stamp == undo.stamp_) return;
    f->stamp = undo.stamp_;
    FrameListUndo::FrameState s{};
    s.node = f;
    for (int k = 0; k < kReferenceSlots; ++k) s.numbers[std::size_t(k)] = referenceNumber(f->frame, k);
    s.references = f->references;
    s.clip = f->data.clip;
    s.clipRef = f->frame.clip;
    s.clipPrev = f->frame.clipPrev;
    s.clipNext = f->frame.clipNext;
    s.keyImage = f->frame.keyImage;
    s.chapterMark = f->frame.chapterMark;
    s.bookmark = f->frame.bookmark;
    s.quickMark = f->frame.quickMark;
    undo.frames_.push_back(std::move(s));
}

// Also keeps the frame's snapshot, once, from before its first picture change.
void Project::notePicture(FrameListUndo& undo, FrameNode* f) {
    note(undo, f);
    for (auto& p : undo.pictures_)
        if (p.first == f) return;
    undo.pictures_.emplace_back(f, f->data.snapshot);
}

// Rows are sorted and deduplicated so each touched row is saved once. The whole lists of the
// touched rows, the removed list, clips and marks are copied, and each capture takes a new stamp.
FrameListUndo Project::capture(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    FrameListUndo u;
    u.valid_ = true;
    u.stamp_ = ++stampCounter_;
    u.rowsTouched_ = rows;
    for (int r : rows) u.rows_.push_back(rows_[std::size_t(r)]);
    u.removed_ = removed_;
    u.currentRow_ = currentRow_;
    u.currentFrame_ = currentFrame;
    u.clips_ = clips;
    u.bookmarks_ = bookmarks;
    u.quickMarks_ = quickMarks;
    return u;
}

// Writes each node's row and index from the list, which is the invariant inRow checks.
void Project::renumberRow(int row) {
    auto& list = rows_[std::size_t(row)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->row = row;
        list[i]->index = int(i);
    }
}

// Where the frames of the rows a change touched stood before it, and when they started: what
// references set from outside and targets that left the row are measured against. Built only when
// one of those is met.
class Project::Before {
public:
    // Holds references to the project and the undo, so it must not outlive either. It reads only
    // the rows saved in the undo.
    Before(const Project& p, const FrameListUndo& undo) : p_(p), undo_(undo) {}

    // The row a frame stood in and its place there. Changes are mostly local, so the place is
    // looked for first near where the frame is now; past a few look-ups every place is indexed.
    const std::vector<FrameNode*>* rowOf(const FrameNode* f, int& index) {
        // After 64 searches the saved rows are indexed once in a map. Before that, each search
        // spirals out from the frame's present index, which finds a frame that moved a little in a
        // few steps.
        if (++lookups_ > 64 && places_.empty())
            for (std::size_t k = 0; k < undo_.rows_.size(); ++k)
                for (std::size_t i = 0; i < undo_.rows_[k].size(); ++i)
                    places_[undo_.rows_[k][i]] = {int(k), int(i)};
        if (!places_.empty()) {
            const auto it = places_.find(f);
            if (it == places_.end()) return nullptr;
            index = it->second.second;
            return &undo_.rows_[std::size_t(it->second.first)];
        }
        // Without the map every saved row is searched. A frame found in no saved row, such as a
        // newly inserted one, gives null.
        for (const auto& row : undo_.rows_) {
            const long long n = (long long)row.size(), hint = std::clamp<long long>(f->index, 0, n - 1);
            for (long long d = 0; d < n; ++d)
                for (const long long i : {hint - d, hint + d})
                    if (i >= 0 && i < n && row[std::size_t(i)] == f) {
                        index = int(i);
                        return &row;
                    }
        }
        return nullptr;
    }
    // The play-time distance from a frame to its target as they stood; nothing when they did not
    // stand in one row.
    std::optional<long long> distance(const FrameNode* f, const FrameNode* target) {
        // Sums the play times from the earlier of the two places up to, but not including, the
        // later. From place 2 to place 5 it adds places 2, 3 and 4, and it negates the sum when
        // the target stood first.
        int fi = 0, ti = 0;
        const auto* row = rowOf(f, fi);
        if (!row || rowOf(target, ti) != row) return std::nullopt;
        long long d = 0;
        for (int i = std::min(fi, ti); i < std::max(fi, ti); ++i) d += playTime(p_, *(*row)[std::size_t(i)]);
        return ti >= fi ? d : -d;
    }

private:
    const Project& p_;
    const FrameListUndo& undo_;
    int lookups_ = 0;
    std::unordered_map<const FrameNode*, std::pair<int, int>> places_;
};

// Re-derives every in-use reference of a row after a change. Numbers changed from outside, or all
// of them after an append, are resolved against the row as it stood. Targets that left the row are
// replaced by the frame the same play time away, or else by number. Each stored number is then
// rewritten from its target's new place or from pastEnd.
void Project::rebuildRow(int row, FrameListUndo& undo) {
    const auto& list = rows_[std::size_t(row)];
    if (list.empty()) return;
    // An append since the last rebuild may give a past-end reference its target, so every
    // reference is resolved again.
    const bool appended = unresolved_[std::size_t(row)] != 0;
    unresolved_[std::size_t(row)] = 0;
    std::optional<Before> before;
    const int count = int(list.size());
    for (FrameNode* f : list)
        for (int k = 0; k < kReferenceSlots; ++k) {
            if (!referenceInUse(*f, k)) continue;
            ResolvedReference& r = f->references[std::size_t(k)];
            std::int32_t& number = referenceNumber(f->frame, k);
            // Before is built lazily, only the first time a reference needs the old rows.
            if (!before && (appended || r.number != number || (r.target && r.target->row != row)))
                before.emplace(*this, undo);
            if (appended || r.number != number) {
                // Set from outside since it was last resolved: it counts in the row as it stood, and
                // is kept resolved so (an undo then finds it held by its target).
                int at = 0;
                const auto* was = before->rowOf(f, at);
                // A frame found in no saved row whose number is unchanged keeps its resolution.
                // Otherwise the reference is resolved in the old row, or in the new one for a new
                // frame.
                if (was || r.number != number) resolveFromNumber(*f, k, was ? *was : list);
                // If the frame was noted in this undo, the noted state takes the fresh resolution
                // too.
                if (f->stamp == undo.stamp_)
                    for (auto it = undo.frames_.rbegin(); it != undo.frames_.rend(); ++it)
                        if (it->node == f) {
                            it->references[std::size_t(k)] = r;
                            break;
                        }
            }
            // The target was removed, detached or moved to another row.
            if (r.target && r.target->row != row) {
                note(undo, f);
                if (const auto d = before->distance(f, r.target)) {
                    r.target = frameAtDistance(*this, *f, *d, list);
                } else {
                    // No time to go by: the frame of that number, or the row's last.
                    r.target = number - numberBase(k) >= 0
                                   ? list[std::size_t(std::min(number - numberBase(k), count - 1))]
                                   : nullptr;
                }
            }
            // A target now at place 6 gives a go-to number of 7. With no target, a past-end
            // reference stays the same distance past the new last frame: pastEnd 2 in a row of 8
            // stores go-to 10.
            if (r.target)
                number = r.target->index + numberBase(k);
            else if (r.pastEnd > 0)
                number = std::int32_t(
                    std::min<long long>((long long)count - 1 + numberBase(k) + r.pastEnd, INT32_MAX));
            r.number = number;
        }
}

// Resolves every reference from its stored number, after renumbering each row and clearing its
// append flag.
void Project::resolveAllReferences() {
    for (int row = 0; row < rowCount(); ++row) {
        renumberRow(row);
        unresolved_[std::size_t(row)] = 0;
        const auto& list = rows_[std::size_t(row)];
        for (FrameNode* f : list)
            for (int k = 0; k < kReferenceSlots; ++k)
                if (referenceInUse(*f, k)) resolveFromNumber(*f, k, list);
    }
}

// The frame whose picture a frame's chunk is painted over: a duplicate shows the picture before it.
static const FrameNode* pictureOwner(const std::vector<FrameNode*>& list, std::size_t i) {
    while (i > 0 && list[i]->frame.duplicated) --i;
    return list[i];
}

// Runs before the lists change. It gives a snapshot to each frame with no key image, snapshot, pan
// background or clear background whose picture owner differs between the old and new lists, since
// its chunk would be painted over another picture. Nothing happens without a store.
void Project::keepPictures(const RowLists& after, FrameStore* store, FrameListUndo& undo) {
    if (!store) return;
    std::vector<FrameNode*> needed;
    for (const auto& [row, list] : after)
        for (std::size_t i = 0; i < list.size(); ++i) {
            FrameNode* f = list[i];
            if (!inRow(f) || f->frame.keyImage || f->data.snapshot || f->data.panBackground ||
                f->frame.clearBackground)
                continue;
            // The old lists are still in rows_ here, because change() calls this before swapping
            // them in.
            const auto& old = rows_[std::size_t(f->row)];
            const FrameNode* oldPrev = f->index > 0 ? old[std::size_t(f->index) - 1] : nullptr;
            const FrameNode* newPrev = i > 0 ? list[i - 1] : nullptr;
            // With the same neighbour there is nothing to do. Otherwise duplicates are walked back
            // to their picture owner, so a new neighbour showing the same picture needs no
            // snapshot.
            if (oldPrev == newPrev) continue;
            const FrameNode* was = oldPrev ? pictureOwner(old, std::size_t(f->index) - 1) : nullptr;
            const FrameNode* now = newPrev ? pictureOwner(list, i - 1) : nullptr;
            if (was != now) needed.push_back(f);
        }
    // Snapshots are made only after every frame is checked. Each frame is noted first, so undo can
    // put back its empty snapshot.
    for (FrameNode* f : needed) {
        notePicture(undo, f);
        makeSnapshot(*this, *f, f->frame.chapterMark != 0, *store);
    }
}

// Frees every bookmark and quick mark on the frame and clears the frame's own mark fields, noting
// the frame only when those were set.
void Project::freeMarksOf(FrameNode* f, FrameListUndo& undo) {
    for (Bookmark& b : bookmarks)
        if (b.frame == f) b = Bookmark{};
    for (QuickMark& q : quickMarks)
        if (q.frame == f) q = QuickMark{};
    if (f->frame.bookmark || f->frame.quickMark) {
        note(undo, f);
        f->frame.bookmark = 0;
        f->frame.quickMark = 0;
    }
}

// A placed frame joins the clip of the frame before it, or, at the front, the clip of the first
// later frame that was not placed too. A missing or deleted clip means none. Its clip links are
// cleared for fixClips to set again.
void Project::placeInClip(FrameNode* f, const std::vector<FrameNode*>& list, std::size_t at,
                          const std::unordered_set<const FrameNode*>& placed, FrameListUndo& undo) {
    int clip = -1;
    if (at > 0) {
        clip = list[at - 1]->data.clip;
    } else {
        for (std::size_t j = at + 1; j < list.size(); ++j)
            if (!placed.count(list[j])) {
                clip = list[j]->data.clip;
                break;
            }
    }
    if (clip >= 0 && (std::size_t(clip) >= clips.size() || clips[std::size_t(clip)].deleted)) clip = -1;
    // Nothing changes when the clip is the same and, with no clip, no links are left over.
    if (f->data.clip == clip && (clip >= 0 || (!f->frame.clipPrev && !f->frame.clipNext))) return;
    note(undo, f);
    f->data.clip = clip;
    f->frame.clipPrev = f->frame.clipNext = 0;
}

// Relinks clip neighbours by frame id along a row. It then updates each clip met in the row from
// its frames: first and last frame, their numbers, the count and the width.
void Project::fixClips(int row, FrameListUndo& undo) {
    // Without studio clips (removed frames' deleted clips aside) there is nothing to keep right.
    if (std::none_of(clips.begin(), clips.end(), [](const ClipRecord& c) { return !c.deleted; })) return;
    const auto& list = rows_[std::size_t(row)];
    struct Span {
        FrameNode* first = nullptr;
        FrameNode* last = nullptr;
        int count = 0;
    };
    std::vector<Span> spans(clips.size());
    FrameNode* prev = nullptr;
    for (FrameNode* f : list) {
        const int c = f->data.clip;
        if (c >= 0 && std::size_t(c) < clips.size()) {
            Span& s = spans[std::size_t(c)];
            if (!s.first) s.first = f;
            s.last = f;
            ++s.count;
            // clipPrev names the frame just before only when both are in the clip; otherwise it is
            // 0. Frames A, B and C in one clip give B a clipPrev of A and a clipNext of C.
            const Ref wantPrev = prev && prev->data.clip == c ? Ref(prev->frame.frameId) : 0;
            if (f->frame.clipPrev != wantPrev) {
                note(undo, f);
                f->frame.clipPrev = wantPrev;
            }
            if (prev && prev->data.clip == c && prev->frame.clipNext != Ref(f->frame.frameId)) {
                note(undo, prev);
                prev->frame.clipNext = Ref(f->frame.frameId);
            }
        }
        // A clip's run ends where the clip number changes, so its last frame's clipNext is
        // cleared; the row's last frame is handled after the loop.
        if (prev && prev->data.clip >= 0 && prev->data.clip != c && prev->frame.clipNext) {
            note(undo, prev);
            prev->frame.clipNext = 0;
        }
        prev = f;
    }
    if (prev && prev->data.clip >= 0 && prev->frame.clipNext) {
        note(undo, prev);
        prev->frame.clipNext = 0;
    }
    // The clips met in this row, in timeline order, take their frames' places and widths; a clip
    // that grew pushes the clips after it to the right.
    std::vector<int> met;
    for (std::size_t c = 0; c < clips.size(); ++c) {
        ClipRecord& r = clips[c];
        const Span& s = spans[c];
        if (!s.first) continue; // not in this row, or left empty: not saved until frames join it again
        // The width per frame comes from the clip's old rectangle: 300 wide over 3 frames is 100,
        // so 5 frames now make it 500 wide.
        const int width =
            r.frameCount > 0 && r.rect[2] > r.rect[0] ? (r.rect[2] - r.rect[0]) / r.frameCount : 0;
        r.firstFrame = Ref(s.first->frame.frameId);
        r.lastFrame = Ref(s.last->frame.frameId);
        r.firstFrameNumber = s.first->index + 1;
        r.lastFrameNumber = s.last->index + 1;
        if (width > 0) r.rect[2] = r.rect[0] + s.count * width;
        r.frameCount = s.count;
        met.push_back(int(c));
    }
    std::sort(met.begin(), met.end(),
              [&](int a, int b) { return clips[std::size_t(a)].rect[0] < clips[std::size_t(b)].rect[0]; });
    // Sorted by left edge, each clip that overlaps the one before it moves right by the overlap,
    // and the shift carries down the list. A zero-width clip pushes nothing. firstSlot is
    // recomputed in frame widths: a left edge of 500 with width 100 gives slot 5.
    for (std::size_t i = 1; i < met.size(); ++i) {
        const ClipRecord& before = clips[std::size_t(met[i - 1])];
        ClipRecord& r = clips[std::size_t(met[i])];
        const int overlap = before.rect[2] - r.rect[0];
        if (overlap <= 0 || before.rect[2] == before.rect[0]) continue;
        const int width = r.frameCount > 0 ? (r.rect[2] - r.rect[0]) / r.frameCount : 0;
        r.rect[0] += overlap;
        r.rect[2] += overlap;
        if (width > 0) r.firstSlot = r.rect[0] / width;
    }
}

// Every change of the row lists goes through here. `after` gives whole new lists for the touched
// rows; `leaving` frames go to the removed list when keep is set and are detached otherwise;
// `placed` frames take clips. Returns the undo of it all.
FrameListUndo Project::change(RowLists after, const std::vector<FrameNode*>& leaving,
                              const std::vector<FrameNode*>& placed, FrameStore* store, bool keep) {
    std::vector<int> touched;
    for (const auto& a : after) touched.push_back(a.first);
    FrameListUndo undo = capture(touched);
    // This must come before the swap, because keepPictures compares the old lists in rows_ with
    // the new ones.
    keepPictures(after, store, undo);

    // Where the current frame was, for it to follow when it leaves.
    FrameNode* current = currentFrame;
    std::vector<FrameNode*> oldRow;
    int oldIndex = -1;
    if (current && inRow(current)) {
        oldRow = rows_[std::size_t(current->row)];
        oldIndex = current->index;
    }

    for (auto& [row, list] : after) rows_[std::size_t(row)] = std::move(list);
    for (int row : touched) renumberRow(row);
    // Renumbering has given a row to every frame now in one, so those frames leave the removed
    // list.
    std::erase_if(removed_, [](const FrameNode* f) { return f->row >= 0; }); // brought back into a row
    std::unordered_set<const FrameNode*> placedSet(placed.begin(), placed.end());
    for (FrameNode* f : placed)
        if (inRow(f)) placeInClip(f, rows_[std::size_t(f->row)], std::size_t(f->index), placedSet, undo);

    if (!leaving.empty()) {
        int clip = -1;
        if (keep) {
            // Removed frames are saved after the rows, in a clip of their own marked deleted.
            ClipRecord c = zeroRecord<ClipRecord>();
            c.deleted = 1;
            c.firstFrame = Ref(leaving.front()->frame.frameId);
            c.lastFrame = Ref(leaving.back()->frame.frameId);
            // Leaving frames are in no list after renumbering, so their index is still their old
            // place.
            c.firstFrameNumber = leaving.front()->index + 1;
            c.lastFrameNumber = leaving.back()->index + 1;
            c.frameCount = int(leaving.size());
            clips.push_back(c);
            clip = int(clips.size()) - 1;
        }
        FrameNode* prev = nullptr;
        for (FrameNode* f : leaving) {
            freeMarksOf(f, undo);
            note(undo, f);
            f->data.clip = clip;
            f->frame.clipPrev = prev && keep ? Ref(prev->frame.frameId) : 0;
            f->frame.clipNext = 0;
            if (prev && keep) prev->frame.clipNext = Ref(f->frame.frameId);
            prev = f;
            f->row = keep ? kRemovedRow : kDetachedRow; // its index stays: where it stood, for the rebuild
            if (keep) removed_.push_back(f);
        }
    }

    for (int row : touched) fixClips(row, undo);
    for (int row : touched) rebuildRow(row, undo);

    // If the current frame stood at place 4 and places 4 and 5 left, it moves to old place 6 if
    // that stayed, else back to place 3, else to the head.
    if (current && !inRow(current)) {
        // The current frame follows to the next frame that stayed, else the one before.
        FrameNode* next = nullptr;
        for (std::size_t i = std::size_t(oldIndex) + 1; i < oldRow.size() && !next; ++i)
            if (inRow(oldRow[i])) next = oldRow[i];
        for (int i = oldIndex - 1; i >= 0 && !next; --i)
            if (inRow(oldRow[std::size_t(i)])) next = oldRow[std::size_t(i)];
        currentFrame = next ? next : head();
    }
    if (store) store->forgetPictures();
    return undo;
}

FrameListUndo Project::insertAfter(FrameNode* after, std::unique_ptr<FrameNode> node, FrameStore* pictures) {
    std::vector<Insertion> one;
    one.push_back({after, std::move(node)});
    return insertFrames(std::move(one), pictures);
}

// Adopts the new nodes and collects, for each anchor, the frames to follow it. Each touched row is
// then rebuilt by emitting every old frame followed by its chain of new frames in insertion order.
// An anchor that is neither in a row nor an earlier new frame counts as null, and its frame goes
// to the front of the current row.
FrameListUndo Project::insertFrames(std::vector<Insertion> insertions, FrameStore* pictures) {
    // What follows each frame, in order; a new frame may follow another new one. A frame that
    // follows no frame of a row goes to the front of the current row.
    std::unordered_map<const FrameNode*, std::vector<FrameNode*>> following;
    std::unordered_map<const FrameNode*, int> newRow; // the row each new frame goes to
    std::vector<int> rows;
    std::vector<FrameNode*> placed;
    for (Insertion& in : insertions) {
        FrameNode* raw = adopt(std::move(in.node));
        raw->row = kDetachedRow;
        FrameNode* after = nullptr;
        int row = currentRow_;
        if (in.after && inRow(in.after)) {
            after = in.after;
            row = after->row;
        } else if (const auto it = newRow.find(in.after); in.after && it != newRow.end()) {
            after = in.after;
            row = it->second;
        }
        following[after].push_back(raw);
        newRow[raw] = row;
        // The new frame's numbers count in the row as it is now (a copy's are its source's).
        for (int k = 0; k < kReferenceSlots; ++k)
            if (referenceInUse(*raw, k) &&
                raw->references[std::size_t(k)].number != referenceNumber(raw->frame, k))
                resolveFromNumber(*raw, k, rows_[std::size_t(row)]);
        placed.push_back(raw);
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    RowLists changed;
    for (int row : rows) {
        std::vector<FrameNode*> list;
        list.reserve(rows_[std::size_t(row)].size() + placed.size());
        // Emits the frames that follow `f`, each followed by its own (no recursion: chains are long).
        const auto emitAfter = [&](const FrameNode* f) {
            // Depth-first with an explicit stack. Inserting B then D after A, and C after B, gives
            // A, B, C, D.
            std::vector<std::pair<const std::vector<FrameNode*>*, std::size_t>> stack;
            const auto open = [&](const FrameNode* g) {
                if (const auto it = following.find(g); it != following.end())
                    stack.emplace_back(&it->second, 0);
            };
            open(f);
            while (!stack.empty()) {
                auto& [next, i] = stack.back();
                if (i == next->size()) {
                    stack.pop_back();
                    continue;
                }
                FrameNode* n = (*next)[i++];
                list.push_back(n);
                open(n);
            }
        };
        // Frames with no anchor come first, and only in the current row.
        if (row == currentRow_) emitAfter(nullptr);
        for (FrameNode* f : rows_[std::size_t(row)]) {
            list.push_back(f);
            emitAfter(f);
        }
        changed.emplace_back(row, std::move(list));
    }
    // New frames take their clips in row order, each from the frame before it.
    std::sort(placed.begin(), placed.end(), [](const FrameNode* a, const FrameNode* b) { return a < b; });
    std::vector<FrameNode*> inOrder;
    for (const auto& [row, list] : changed)
        for (FrameNode* f : list)
            if (std::binary_search(placed.begin(), placed.end(), f)) inOrder.push_back(f);
    return change(std::move(changed), {}, inOrder, pictures, true);
}

FrameListUndo Project::removeFrames(const std::vector<FrameNode*>& frames, FrameStore* pictures) {
    return removeOrDrop(frames, pictures, true);
}

// Frames not in a row, and repeats, are ignored. With keep false the frames are detached instead
// of going to the removed list.
FrameListUndo Project::removeOrDrop(const std::vector<FrameNode*>& frames, FrameStore* pictures, bool keep) {
    std::unordered_set<const FrameNode*> gone;
    std::vector<int> rows;
    for (FrameNode* f : frames)
        if (inRow(f) && gone.insert(f).second) rows.push_back(f->row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    RowLists changed;
    std::vector<FrameNode*> leaving;
    for (int row : rows) {
        std::vector<FrameNode*> list;
        for (FrameNode* f : rows_[std::size_t(row)]) (gone.count(f) ? leaving : list).push_back(f);
        changed.emplace_back(row, std::move(list));
    }
    return change(std::move(changed), leaving, {}, pictures, keep);
}

// Moved frames go after `after` in `row`, or to its front when `after` is null or stands in
// another row. Moving nothing, or moving after one of the moved frames, changes nothing and
// returns an empty undo.
FrameListUndo Project::moveFrames(const std::vector<FrameNode*>& frames, int row, FrameNode* after,
                                  FrameStore* pictures) {
    if (row < 0 || row >= rowCount()) return {};
    std::unordered_set<const FrameNode*> moving;
    std::vector<int> rows{row};
    for (FrameNode* f : frames)
        if (inRow(f) && moving.insert(f).second) rows.push_back(f->row);
    // The moved frames keep their order in the rows they come from.
    std::vector<FrameNode*> moved(moving.size());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::size_t n = 0;
    // Collecting by walking the sorted rows puts the moved frames in row order, then in place
    // order.
    for (int r : rows)
        for (FrameNode* f : rows_[std::size_t(r)])
            if (moving.count(f)) moved[n++] = f;
    if (moved.empty() || moving.count(after)) return {};
    RowLists changed;
    for (int r : rows) {
        std::vector<FrameNode*> list;
        for (FrameNode* f : rows_[std::size_t(r)])
            if (!moving.count(f)) list.push_back(f);
        if (r == row) {
            std::size_t at = 0;
            if (after && inRow(after) && after->row == row)
                at = std::size_t(std::find(list.begin(), list.end(), after) - list.begin()) + 1;
            list.insert(list.begin() + std::ptrdiff_t(at), moved.begin(), moved.end());
        }
        changed.emplace_back(r, std::move(list));
    }
    return change(std::move(changed), {}, moved, pictures, true);
}

// Makes `frames` the exact content of `row`. Frames of the row not listed go to the removed list,
// listed frames from other rows are taken out of those rows, and listed removed frames come back.
// Null, detached and repeated entries are skipped.
FrameListUndo Project::setRowOrder(int row, const std::vector<FrameNode*>& frames, FrameStore* pictures) {
    if (row < 0 || row >= rowCount()) return {};
    std::unordered_set<const FrameNode*> wanted;
    std::vector<FrameNode*> list;
    for (FrameNode* f : frames)
        if (f && f->row != kDetachedRow && wanted.insert(f).second) list.push_back(f);
    std::vector<int> rows{row};
    std::vector<FrameNode*> placed;
    std::unordered_set<const FrameNode*> inRowBefore(rows_[std::size_t(row)].begin(),
                                                     rows_[std::size_t(row)].end());
    for (FrameNode* f : list)
        if (!inRowBefore.count(f)) {
            placed.push_back(f);
            if (inRow(f)) rows.push_back(f->row);
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    RowLists changed;
    std::vector<FrameNode*> leaving;
    for (int r : rows) {
        if (r == row) {
            for (FrameNode* f : rows_[std::size_t(r)])
                if (!wanted.count(f)) leaving.push_back(f);
            changed.emplace_back(r, list);
            continue;
        }
        std::vector<FrameNode*> rest;
        for (FrameNode* f : rows_[std::size_t(r)])
            if (!wanted.count(f)) rest.push_back(f);
        changed.emplace_back(r, std::move(rest));
    }
    return change(std::move(changed), leaving, placed, pictures, true);
}

// Puts back the rows, removed list, clips, marks and noted frame states saved in undo. It first
// captures the present as a redo that notes the same frames and pictures, and the final rebuild
// also records into that redo.
FrameListUndo Project::restore(FrameListUndo undo) {
    if (!undo.valid_) return {};
    FrameListUndo redo = capture(undo.rowsTouched_);
    for (const auto& s : undo.frames_) note(redo, s.node);
    for (const auto& p : undo.pictures_) notePicture(redo, p.first);

    // Every frame now in a touched row or removed is marked detached first, so a frame missing
    // from the restored lists stays detached. Renumbering then places those that are present.
    for (int r : undo.rowsTouched_)
        for (FrameNode* f : rows_[std::size_t(r)]) f->row = kDetachedRow;
    for (FrameNode* f : removed_) f->row = kDetachedRow;
    for (std::size_t k = 0; k < undo.rowsTouched_.size(); ++k) {
        const int r = undo.rowsTouched_[k];
        rows_[std::size_t(r)] = std::move(undo.rows_[k]);
        renumberRow(r);
    }
    removed_ = std::move(undo.removed_);
    for (std::size_t i = 0; i < removed_.size(); ++i) {
        removed_[i]->row = kRemovedRow;
        removed_[i]->index = int(i);
    }
    currentRow_ = std::clamp(undo.currentRow_, 0, rowCount() - 1);
    currentFrame = undo.currentFrame_;
    clips = std::move(undo.clips_);
    bookmarks = undo.bookmarks_;
    quickMarks = undo.quickMarks_;
    for (const auto& s : undo.frames_) {
        FrameNode* f = s.node;
        for (int k = 0; k < kReferenceSlots; ++k) referenceNumber(f->frame, k) = s.numbers[std::size_t(k)];
        f->references = s.references;
        f->data.clip = s.clip;
        f->frame.clip = s.clipRef;
        f->frame.clipPrev = s.clipPrev;
        f->frame.clipNext = s.clipNext;
        f->frame.keyImage = s.keyImage;
        f->frame.chapterMark = s.chapterMark;
        f->frame.bookmark = s.bookmark;
        f->frame.quickMark = s.quickMark;
    }
    for (auto& p : undo.pictures_) p.first->data.snapshot = std::move(p.second);
    for (int r : undo.rowsTouched_) rebuildRow(r, redo);
    return redo;
}

// Drops the first `count` frames for good: they are detached, not kept, and their nodes are
// destroyed at the end. Frames whose sound started at a dropped frame take the new head as their
// first frame.
void Project::dropLeadingFrames(int count) {
    count = std::clamp(count, 0, frameCount());
    if (count == 0) return;
    const std::vector<FrameNode*> dropped(frames().begin(), frames().begin() + count);
    bool syncHead = false;
    std::unordered_set<Ref> ids;
    for (FrameNode* f : dropped) {
        syncHead |= f->frame.syncSoundStart != 0;
        ids.insert(Ref(f->frame.frameId));
    }
    removeOrDrop(dropped, nullptr, false);
    // The recorded sound now starts at the first frame that is left.
    if (FrameNode* h = head())
        for (FrameNode* f : frames())
            if (f->frame.syncSoundFirstFrame && ids.count(Ref(f->frame.syncSoundFirstFrame))) {
                f->frame.syncSoundFirstFrame = Ref(h->frame.frameId);
                // The sound-start flag moves to the new head only if a dropped frame had it.
                if (syncHead) h->frame.syncSoundStart = 1;
            }
    std::unordered_set<const FrameNode*> gone(dropped.begin(), dropped.end());
    std::erase_if(owned_, [&](const std::unique_ptr<FrameNode>& f) { return gone.count(f.get()) > 0; });
}

// ---------------------------------------------------------------------------------------------
// Bookmarks and quick marks

namespace {

// At most 30 characters of the text, cut so that its UTF-8 and a terminating 0 fit 32 bytes.
std::array<std::int8_t, 32> bookmarkName(const std::u16string& text) {
    // A surrogate pair counts as one character. Ten 3-byte characters take 30 bytes, so the
    // eleventh would pass 31 and is dropped.
    std::string name;
    int chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < 30; ++chars) {
        std::size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
        const std::string one = utf16ToUtf8(std::u16string_view(text).substr(i, n));
        if (name.size() + one.size() > 31) break;
        name += one;
        i += n;
    }
    // The array starts zeroed and the name is at most 31 bytes, so a terminating 0 always follows
    // it.
    std::array<std::int8_t, 32> out{};
    std::memcpy(out.data(), name.data(), name.size());
    return out;
}

} // namespace

// Puts mark `slot` (from 1) of `marks` on a frame, whose record names it in `field`: the slot's old
// frame and the frame's old slot are freed first. Null frees the slot.
template <typename Mark, std::size_t N>
static Mark* placeMark(std::array<Mark, N>& marks, int slot, FrameNode* frame, std::int8_t Frame::*field) {
    // Slots outside 1 to N do nothing and return null.
    if (slot < 1 || slot > int(N)) return nullptr;
    Mark& m = marks[std::size_t(slot) - 1];
    // The slot's old frame is cleared only if its field still names this slot.
    if (m.frame && m.frame->frame.*field == slot) m.frame->frame.*field = 0;
    m = Mark{};
    if (!frame) return nullptr;
    const int old = frame->frame.*field;
    // The frame's previous slot is freed only if that slot still names this frame.
    if (old >= 1 && old <= int(N) && marks[std::size_t(old) - 1].frame == frame)
        marks[std::size_t(old) - 1] = Mark{};
    m.frame = frame;
    // Mark rows count from 1.
    m.row = frame->row + 1;
    frame->frame.*field = std::int8_t(slot);
    return &m;
}

void Project::setBookmark(int slot, FrameNode* frame) {
    if (Bookmark* b = placeMark(bookmarks, slot, frame, &Frame::bookmark)) {
        b->frameNumber = frameNumber(frame);
        // The name comes from the plain bubble text when there is one, else from the formatted
        // text; with neither it stays empty.
        const auto& text = frame->data.bubblePlainText ? frame->data.bubblePlainText : frame->data.bubbleText;
        if (text) b->name = bookmarkName(*text);
    }
}

void Project::setQuickMark(int slot, FrameNode* frame) {
    if (QuickMark* q = placeMark(quickMarks, slot, frame, &Frame::quickMark))
        q->frameNumber = frameNumber(frame);
}

// A mark bound to a frame follows that frame's place; an unbound mark keeps its stored number.
int Project::bookmarkNumber(const Bookmark& b) const {
    return b.frame ? frameNumber(b.frame) : b.frameNumber;
}

int Project::quickMarkNumber(const QuickMark& q) const {
    return q.frame ? frameNumber(q.frame) : q.frameNumber;
}

// ---------------------------------------------------------------------------------------------
// Times

int Project::effectiveDisplayTime(const FrameNode& f) const {
    // A zero display time falls back to the sound length of a single-frame sound, then the
    // automatic time, then the recorded time. A timed bubble scales the time by bubbleTimeFactor,
    // and frame effects 1 to 4 add their effect time: 200 with a factor of 1.5 and an effect time
    // of 50 gives 350. The result is clamped to int.
    const Frame& r = f.frame;
    long long t = r.displayTime;
    if (t == 0) {
        if (r.soundSingleFrame && r.soundLength != 0)
            t = r.soundLength;
        else if (r.autoTime != 0)
            t = r.autoTime;
        else
            t = r.recordedTime;
    }
    if (f.data.bubbleText && !r.bubbleOnHover && !r.bubbleShowUntil)
        t = static_cast<long long>(double(t) * settings.bubbleTimeFactor);
    if (r.frameEffect >= 1 && r.frameEffect <= 4) t += r.frameEffectTime;
    return int(std::clamp<long long>(t, INT32_MIN, INT32_MAX));
}

// Turns the bubble's length into a time. Below 560 characters each character takes 11 minus its
// count of eighties, so 100 characters give 100 × 10 = 1000; from 560 on, 5 each. The time is then
// scaled and raised to the minimum for any text. Frames are added until their times cover it, and
// the 1-based number of the last one is returned; a frame in no row gives 0.
int Project::automaticEndFrame(const FrameNode& f, double delayScale, int delayMinimum) const {
    const long long chars = f.data.bubblePlainText
                                ? (long long)f.data.bubblePlainText->size()
                                : (f.data.bubbleText ? (long long)f.data.bubbleText->size() : 0);
    long long t = chars / 80 < 7 ? chars * (11 - chars / 80) : chars * 5;
    t = static_cast<long long>(double(t) * delayScale);
    if (t < delayMinimum && chars > 0) t = delayMinimum;
    if (!inRow(&f)) return 0;
    const auto& row = rows_[std::size_t(f.row)];
    // Counting starts at the frame's own number with its own time; deleted frames count as places
    // but add no time.
    int k = f.index + 1;
    long long s = effectiveDisplayTime(f);
    while (s < t && k < int(row.size())) {
        ++k;
        const FrameNode& g = *row[std::size_t(k) - 1];
        if (!g.frame.deleted) s += effectiveDisplayTime(g);
    }
    return k;
}

} // namespace tavlo::project
