#pragma once
// The in-memory project: every frame it owns, the rows (studio timelines) that order them, and the
// project-wide tables. Each row is a frame list of its own; the project's frame list that editors
// step through and the movie walks is the current row. Frames live in nodes owned by the project
// until it is cleared; a node's address is stable, so editors, bookmarks and undo records hold
// `FrameNode*` while the lists change around it.
#include "project/bubble_animation.h"
#include "project/frame.h"
#include "project/image/image_record.h"
#include "project/project_defaults.h"
#include "project/publish_settings.h"
#include "project/records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tavlo::project {

inline constexpr int kCurrentVersion = 866;
inline constexpr int kMaxSources = 2047;

struct LanguageText {
    LanguageTextRecord record = zeroRecord<LanguageTextRecord>();
    std::string name;
    std::u16string text;
    std::u16string plainText;
    std::optional<std::u16string> speechText;
    bool operator==(const LanguageText& o) const {
        return std::memcmp(&record, &o.record, sizeof record) == 0 && name == o.name && text == o.text &&
               plainText == o.plainText && speechText == o.speechText;
    }
};

// A complete picture of a frame: FastLZ-compressed 32-bit pixels.
struct Snapshot {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string pixels;
    std::uint32_t trailer = 0; // 4 bytes that readers skip, kept as read
    bool operator==(const Snapshot&) const = default;
};

// What a frame owns beside its record. A present item sets its reference slot when saving.
struct FrameData {
    std::optional<std::u16string> bubbleText;
    std::optional<std::u16string> bubblePlainText;
    std::optional<LogFont> bubbleFont;
    std::optional<std::string> editedImage;
    std::optional<std::string> soundFile;
    std::optional<std::string> soundFileRelative;
    std::optional<std::string> hotspotUrl;
    std::optional<std::string> hotspotTarget;
    std::optional<std::string> actionUrl;
    std::optional<std::string> actionTarget;
    std::optional<std::string> hotspotMedia;
    std::optional<std::string> panBackground;
    std::optional<BubbleAnimation> bubbleAnimation;
    std::optional<std::u16string> speechText;
    std::optional<std::u16string> chapterTitle;
    std::optional<Snapshot> snapshot;
    std::vector<LanguageText> languageTexts;
    int clip = -1; // index into Project::clips, -1 = none
    bool operator==(const FrameData&) const = default;
};

struct FrameNode;

// The frame references of a frame: the four go-to and show-until numbers and, for an onward image
// edit, the last frame it covers.
enum ReferenceSlot : int {
    kActionGoToRef,
    kHotspotGoToRef,
    kHotspotShowUntilRef,
    kBubbleShowUntilRef,
    kEditLastRef
};
inline constexpr int kReferenceSlots = 5;

// A frame reference held by its target, so that the stored number follows the frame it names when
// frames come and go. A target that leaves the row is found again by the movie-time distance it
// had from the frame.
struct ResolvedReference {
    FrameNode* target = nullptr; // null: the number names no frame of the row
    std::int32_t number = 0;     // the stored number when last resolved; another one was set outside
    std::int32_t pastEnd = 0;    // for a number beyond the row: how far beyond its last frame
    bool operator==(const ResolvedReference&) const = default;
};

inline constexpr int kRemovedRow = -1;  // removed from its row, kept for undo and saved
inline constexpr int kDetachedRow = -2; // in no list: an insertion that was undone (kept for redo)

struct FrameNode {
    Frame frame = zeroFrame();
    FrameData data;
    std::array<ResolvedReference, kReferenceSlots> references{};
    int index = -1;          // 0-based place in its row, kept by the project
    int row = kDetachedRow;  // 0-based row, or kRemovedRow / kDetachedRow
    std::uint64_t stamp = 0; // the last change that noted this frame's fields for undo
};

// The stored number of a reference slot (editLastFrame counts from 0, the others from 1).
std::int32_t& referenceNumber(Frame& f, int slot);
// Whether the slot names a frame at all (editLastFrame only with an onward image edit).
bool referenceInUse(const FrameNode& f, int slot);

struct Bookmark {
    int frameNumber = 0; // as stored; derived from `frame` when it is set
    int row = 0;
    FrameNode* frame = nullptr;
    std::array<std::int8_t, 32> name{}; // at most 30 characters of the frame's bubble text
    bool operator==(const Bookmark&) const = default;
};

struct QuickMark {
    int frameNumber = 0;
    int row = 0;
    FrameNode* frame = nullptr;
    bool operator==(const QuickMark&) const = default;
};

class FrameStore;
class Project;

// What one change of the frame lists altered, enough for `Project::restore` to put the project
// back exactly. Restoring returns the record that replays the change (redo).
class FrameListUndo {
public:
    FrameListUndo() = default;
    FrameListUndo(FrameListUndo&&) = default;
    FrameListUndo& operator=(FrameListUndo&&) = default;
    bool empty() const { return !valid_; }

private:
    friend class Project;
    struct FrameState {
        FrameNode* node;
        std::array<std::int32_t, kReferenceSlots> numbers;
        std::array<ResolvedReference, kReferenceSlots> references;
        int clip;
        Ref clipRef, clipPrev, clipNext;
        std::uint8_t keyImage, chapterMark;
        std::int8_t bookmark, quickMark;
    };
    bool valid_ = false;
    std::uint64_t stamp_ = 0;
    std::vector<int> rowsTouched_;
    std::vector<std::vector<FrameNode*>> rows_; // the touched rows as they were
    std::vector<FrameNode*> removed_;
    int currentRow_ = 0;
    FrameNode* currentFrame_ = nullptr;
    std::vector<ClipRecord> clips_;
    std::array<Bookmark, 9> bookmarks_{};
    std::array<QuickMark, 8> quickMarks_{};
    std::vector<FrameState> frames_; // frames whose own fields the change altered
    std::vector<std::pair<FrameNode*, std::optional<Snapshot>>> pictures_; // snapshots as they were
};

struct PointerShape {
    std::int32_t handle = 0;
    std::int32_t hotX = 0, hotY = 0;
    std::vector<std::uint32_t> pixels; // width x height of the table
    bool inverts = false;
    std::int32_t group = 0;
    bool operator==(const PointerShape&) const = default;
};

struct PointerShapeTable {
    bool present = false;
    int width = 0, height = 0;
    std::vector<PointerShape> shapes;
    bool operator==(const PointerShapeTable&) const = default;
};

struct Source {
    std::string fullPath;
    std::string relativePath;
    bool operator==(const Source&) const = default;
};

// What a captured frame needs from the recorder beyond the frame size.
struct CaptureContext {
    int width = 0, height = 0;
    bool compressed = false;       // recording option "原始视频使用额外压缩"
    bool bubbleNavigation = false; // "callout_navigation="
    std::array<std::uint8_t, 3> pointerFlags{0, 0, 0};
    bool followsWindow = false;
    int areaOffsetX = 0, areaOffsetY = 0;
    bool recordingSound = false;
    int soundPosition = 0;
};

class Project {
public:
    Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    Project(Project&&) = default;
    Project& operator=(Project&&) = default;

    // Empties the project: no frames, defaults everywhere.
    void clear();

    // The current row: the project's frame list.
    int frameCount() const { return int(frames().size()); }
    const std::vector<FrameNode*>& frames() const { return rows_[std::size_t(currentRow_)]; }
    FrameNode* head() const { return frames().empty() ? nullptr : frames().front(); }
    FrameNode* tail() const { return frames().empty() ? nullptr : frames().back(); }
    FrameNode* nextOf(const FrameNode* f) const;
    FrameNode* prevOf(const FrameNode* f) const;
    // 1-based number in the frame's row, deleted frames included; 0 when the frame is in no row.
    int frameNumber(const FrameNode* f) const;
    // The frame of the current row with the 1-based number, or null.
    FrameNode* frameAt(int number) const;
    FrameNode* findFrameById(std::int32_t frameId) const;

    // Rows (0-based) and the frames kept outside them.
    int rowCount() const { return int(rows_.size()); }
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);
    const std::vector<FrameNode*>& rowFrames(int row) const { return rows_[std::size_t(row)]; }
    const std::vector<FrameNode*>& removedFrames() const { return removed_; }
    // Every frame that is saved, in file order: the rows in turn, then the removed frames.
    std::vector<FrameNode*> allFrames() const;
    // Every frame the project owns (saved or kept for redo), in no particular order.
    const std::vector<std::unique_ptr<FrameNode>>& ownedFrames() const { return owned_; }
    int currentFrameIndex() const {
        return currentFrame && currentFrame->row == currentRow_ ? currentFrame->index : -1;
    }

    // A newly captured frame linked after the tail, with the values of a fresh frame.
    FrameNode& appendCapturedFrame(const CaptureContext& ctx);
    // A copy of `f` that is in no list yet (see insertAfter).
    std::unique_ptr<FrameNode> duplicateFrame(const FrameNode& f, bool withSound) const;

    // Changes of the frame lists. Each keeps every frame reference on its target, the clips,
    // bookmarks, quick marks and the current frame right, and returns what undoes it. With a
    // frame store, a frame whose picture would change because its predecessor changed gets a
    // snapshot first, and the store forgets its pictures.
    //
    // Links `node` after `after` (at the front of the current row when null); it joins the clip of
    // the frame it follows (at the front, of the frame it precedes).
    FrameListUndo insertAfter(FrameNode* after, std::unique_ptr<FrameNode> node,
                              FrameStore* pictures = nullptr);
    // Several new frames in one change, each after its frame (which may be one of the new frames).
    struct Insertion {
        FrameNode* after;
        std::unique_ptr<FrameNode> node;
    };
    FrameListUndo insertFrames(std::vector<Insertion> insertions, FrameStore* pictures = nullptr);
    // Takes frames out of their rows; they stay owned and saved, as removed frames.
    FrameListUndo removeFrames(const std::vector<FrameNode*>& frames, FrameStore* pictures = nullptr);
    // Moves frames (in their row order) to follow `after` in `row` (at its front when null).
    FrameListUndo moveFrames(const std::vector<FrameNode*>& frames, int row, FrameNode* after,
                             FrameStore* pictures = nullptr);
    // Gives a row a new order; frames that leave it are removed, frames new to it leave theirs.
    FrameListUndo setRowOrder(int row, const std::vector<FrameNode*>& frames, FrameStore* pictures = nullptr);
    // Puts back what `undo` recorded; returns the record that replays the change.
    FrameListUndo restore(FrameListUndo undo);

    // Appends a frame as read from a file to the current row (no renumbering).
    FrameNode& appendLoaded(std::unique_ptr<FrameNode> node);
    // Keeps a frame read from a file as a removed frame.
    FrameNode& appendRemoved(std::unique_ptr<FrameNode> node);
    // Adds an empty row after the last one and returns its number.
    int addRow();
    // After loading: each row's references resolved to their targets.
    void resolveAllReferences();
    // Takes the first `count` frames of the current row out for good (continuous recording keeps
    // only its last loop): references, the sync-sound head and the current frame follow.
    void dropLeadingFrames(int count);

    // Bookmark slot 1..9 on a frame (null frees it), named after its bubble text.
    void setBookmark(int slot, FrameNode* frame);
    void setQuickMark(int slot, FrameNode* frame);
    // Numbers and rows of bookmarks and quick marks as saved and shown.
    int bookmarkNumber(const Bookmark& b) const;
    int quickMarkNumber(const QuickMark& q) const;

    int effectiveDisplayTime(const FrameNode& f) const;
    // Where the automatic bubble reading time ends: frames up to which a bubble
    // shown from `f` stays, with the configured delay scale and minimum.
    int automaticEndFrame(const FrameNode& f, double delayScale, int delayMinimum) const;

    // A fresh frame identity, above every identity in the list.
    std::int32_t newFrameId() const;

    // Project-wide data (public: a plain aggregate of tables).
    std::string filePath;              // the open project file; empty for a recording not yet saved
    std::shared_ptr<void> openFile;    // keeps the project file open and locked while it is open
    FrameNode* currentFrame = nullptr; // follows its frame; its index is derived
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<std::uint32_t> colourHistogram;
    std::array<std::uint8_t, 64> viewState{};
    int fileVersion = kCurrentVersion;
    bool compressedImages = false;
    bool wideOffsets = true;
    bool corrupted = false;
    std::array<Bookmark, 9> bookmarks{};
    std::array<QuickMark, 8> quickMarks{};
    ProjectDefaults defaults;
    std::array<BubbleStyle, 8> bubbleStyles{};
    FrameNode defaultFrame;
    PublishSettings settings;
    PointerShapeTable pointerShapes;
    std::vector<Source> sources;
    std::vector<ClipRecord> clips;
    // The bubble-text languages live in the settings block with the edit window's list.
    LanguageList& languages() { return settings.block.languages; }
    const LanguageList& languages() const { return settings.block.languages; }

    // Whether the frame stands in a row (not removed, not detached).
    bool inRow(const FrameNode* f) const;

private:
    using RowLists = std::vector<std::pair<int, std::vector<FrameNode*>>>;
    FrameListUndo change(RowLists after, const std::vector<FrameNode*>& leaving,
                         const std::vector<FrameNode*>& placed, FrameStore* store, bool keep);
    FrameListUndo removeOrDrop(const std::vector<FrameNode*>& frames, FrameStore* pictures, bool keep);
    FrameListUndo capture(std::vector<int> rows);
    void note(FrameListUndo& undo, FrameNode* f);
    void notePicture(FrameListUndo& undo, FrameNode* f);
    void keepPictures(const RowLists& after, FrameStore* store, FrameListUndo& undo);
    void freeMarksOf(FrameNode* f, FrameListUndo& undo);
    void placeInClip(FrameNode* f, const std::vector<FrameNode*>& list, std::size_t at,
                     const std::unordered_set<const FrameNode*>& placed, FrameListUndo& undo);
    void renumberRow(int row);
    class Before;
    void rebuildRow(int row, FrameListUndo& undo);
    void fixClips(int row, FrameListUndo& undo);
    FrameNode* adopt(std::unique_ptr<FrameNode> node);

    std::vector<std::unique_ptr<FrameNode>> owned_;
    std::vector<std::vector<FrameNode*>> rows_{1};
    std::vector<FrameNode*> removed_;
    std::vector<char> unresolved_{0}; // rows appended to since their references were resolved
    int currentRow_ = 0;
    std::uint64_t stampCounter_ = 0;
    mutable std::int32_t nextFrameId_ = 1;
    int soundSerial_ = 0;
};

// The index of a pixel 0x00RRGGBB in the 15-bit colour histogram.
inline std::uint32_t histogramIndex(std::uint32_t rgb) {
    return colourIndex(rgb);
}

// The record of a frame as a new capture makes it (number = its 1-based number).
Frame newCapturedFrame(int number, const CaptureContext& ctx, const ProjectDefaults& d);

// The frame's complete picture, as the frame store paints it at the frame size, made into its
// snapshot; the frame becomes a key image and its chapter mark is `chapter`.
bool makeSnapshot(Project& project, FrameNode& frame, bool chapter, FrameStore& store);

} // namespace tavlo::project
