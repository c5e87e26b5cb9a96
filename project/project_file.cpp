/*
 * Reads and writes the project file. Its layout is an offset table at the start, then from
 * dataStart a header chunk and one image chunk per stored frame, then the project section running
 * to the end of the file. load checks the table, reads the section, or rebuilds default frames
 * when the section is damaged or absent, and then locateChunks gives each frame its chunk's byte
 * range. In combine mode the result is merged into the open project instead. saveInPlace rewrites
 * only the section while every frame still sits on its old chunk, and otherwise hands over to
 * saveAsNewFile, which copies or re-encodes the chunks into a replacing file. saveRecording builds
 * a project file from capture data and index files. Each save changes the frames'
 * imageStart/imageEnd and puts them back through SavedPositions when it fails.
 */
#include "project/project_file.h"

#include "core/file_util.h"
#include "core/line_format.h"
#include "core/little_endian.h"
#include "core/progress_throttle.h"
#include "core/replacing_file.h"
#include "core/unique_fd.h"
#include "project/offset_table.h"
#include "project/project_section.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tavlo::project {

namespace {

// Block size for copyRange: each block is read in full and then written in full.
constexpr std::size_t kCopyBlock = 65536;

// Ownership of the descriptor goes to a shared_ptr that closes it when the last copy is gone.
// Project::openFile keeps the file, and the flock taken on it, alive for as long as the project
// holds that pointer.
std::shared_ptr<void> holdOpen(int fd) {
    return std::shared_ptr<void>(new int(fd), [](void* p) {
        auto* f = static_cast<int*>(p);
        ::close(*f);
        delete f;
    });
}

// A bare name such as "demo.tavlo" has no parent, so it gives ".", and paths joined to it stay
// relative to the current folder.
std::string folderOf(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// The file at p.filePath now holds the section just written: the current version, and as the
// project folder the folder it lies in (what a save writes there, whatever was read).
void markSaved(Project& p) {
    p.fileVersion = kCurrentVersion;
    p.settings.projectFolder = folderOf(p.filePath);
}

// The file name without folder or extension: "/d/demo.tavlo" gives "demo".
std::string stemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Used after each write step of the in-place save, so each step reaches the disk before the next
// one starts.
bool syncFile(int fd) {
    return ::fsync(fd) == 0;
}

// Copies [from, from + n) of `in` to `out` at `to`, in blocks.
bool copyRange(int in, std::int64_t from, int out, std::int64_t to, std::int64_t n, Progress* progress,
               ProgressThrottle* t, std::int64_t doneBefore, std::int64_t total) {
    // One buffer serves the whole range; only the last block may be shorter.
    std::vector<char> buf(kCopyBlock);
    std::int64_t done = 0;
    while (done < n) {
        // Each block is the remaining length capped at kCopyBlock. For n = 150000 that gives
        // 65536, 65536 and 18928.
        const std::size_t k = std::size_t(std::min<std::int64_t>(n - done, std::int64_t(kCopyBlock)));
        // On a failed read or write the output is left partly written; callers throw the whole
        // output away.
        if (!readAt(in, from + done, buf.data(), k) || !writeAt(out, to + done, buf.data(), k)) return false;
        done += std::int64_t(k);
        if (progress) {
            // Cancelling returns false just like an I/O failure, so callers check
            // progress->cancelled() to tell the two apart.
            if (progress->cancelled()) return false;
            // doneBefore lets a save made of many calls report one running percentage over
            // `total`.
            if (t) t->percent(progress, doneBefore + done, total);
        }
    }
    return true;
}

// A negative length yields an empty string with ok false; otherwise the string has exactly n bytes
// and ok reports whether readAt filled them.
std::string readRange(int fd, std::int64_t pos, std::int64_t n, bool& ok) {
    std::string out;
    ok = n >= 0;
    if (!ok) return out;
    out.resize(std::size_t(n));
    ok = readAt(fd, pos, out.data(), out.size());
    return out;
}

// The first complete image record in the data: its rectangle gives the frame size.
bool sizeFromImageRecord(int fd, std::int64_t at, std::int64_t end, int& w, int& h) {
    // The record is a type byte of 1 or 2 followed by four little-endian 16-bit values: left,
    // right, top and bottom.
    unsigned char b[9];
    if (end - at < 9 || !readAt(fd, at, b, 9) || (b[0] != 1 && b[0] != 2)) return false;
    const int left = le::loadI16(b + 1), right = le::loadI16(b + 3), top = le::loadI16(b + 5),
              bottom = le::loadI16(b + 7);
    // Only a record anchored at the origin with a positive extent is accepted. Right and bottom
    // are inclusive, so right = 1023 gives a width of 1024.
    if (left != 0 || top != 0 || right <= 0 || bottom <= 0) return false;
    w = right + 1;
    h = bottom + 1;
    return true;
}

// The side file of a damaged project: width, height, then one key-image line per frame but the last.
bool readKeyframes(const std::string& path, int& w, int& h, std::vector<int>& keys) {
    // A missing or unreadable side file returns false, and load then falls back to the image
    // records.
    auto bytes = readWholeFile(path);
    if (!bytes) return false;
    LineReader r(*bytes);
    // Each side must lie in 1..65535.
    if (!r.getInt(w) || !r.getInt(h) || w <= 0 || h <= 0 || w > 65535 || h > 65535) return false;
    int k;
    while (!r.atEnd() && r.getInt(k)) keys.push_back(k);
    return true;
}

// sourceFile 0 means the image lies in this project's own file; load accepts values
// 0..sources.size() only.
bool storedInFile(const Frame& f) {
    return f.sourceFile == 0;
}

// A carriage return counts as much as a line feed.
bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Names and paths are stored as "%s\n" lines: one with a line break in it would put every item
// after it out of step, so such a project is not saved at all.
bool refusedForLineBreak(UiPrompts& ui, const Project& p, const std::string& projectPath) {
    // The first offending item is the one named: the project path first, then the output settings,
    // then studio slots, then source paths.
    const PublishSettings& s = p.settings;
    std::string what;
    if (hasLineBreak(projectPath))
        what = "The project's name or folder";
    else if (hasLineBreak(s.outputName))
        what = "The name of the output movie";
    else if (hasLineBreak(s.outputFolder))
        what = "The output folder";
    else if (hasLineBreak(s.firstSlotOutputPath))
        what = "The output path";
    // Once an item has been named, the later loops only run through without changing it.
    for (const std::string& slot : s.studioSlotPaths)
        if (what.empty() && hasLineBreak(slot)) what = "The output path of a studio slot";
    for (const Source& src : p.sources)
        if (what.empty() && hasLineBreak(src.fullPath)) what = "The path of a source file";
    if (what.empty()) return false;
    ui.message(what +
                   " contains a line break, which the project file cannot hold.  Save operation aborted.   ",
               "Tavlo 错误", Icon::Error);
    return true;
}

// The frame number shown is the one the caller passes, from Project::frameNumber.
std::string recodeFailedText(int frameNumber) {
    return "Frame " + std::to_string(frameNumber) +
           " cannot be compressed: its image data is damaged.  Save operation aborted.   ";
}

// Moves a coordinate read from a file; wraps instead of overflowing on nonsense values.
template <typename T> void shift(T& v, int d) {
    // Adding in uint32_t wraps modulo 2^32 instead of hitting signed overflow; the sum is then
    // converted back to T.
    v = T(std::uint32_t(v) + std::uint32_t(d));
}

// Adds dx to every x coordinate and dy to every y coordinate of each frame. Values equal to a
// "none" marker (-1, kNoPointer, kNoPointerEnd) are left as they are, so an absent position stays
// absent.
void centreFrames(Project& p, int dx, int dy) {
    for (const auto& n : p.frames()) {
        Frame& f = n->frame;
        shift(f.bubbleX, dx);
        shift(f.bubbleY, dy);
        if (f.bubblePointX != -1) shift(f.bubblePointX, dx);
        if (f.bubblePointY != -1) shift(f.bubblePointY, dy);
        for (int i = 0; i < 4; ++i) {
            // The rectangle arrays alternate axes: indices 0 and 2 take dx, indices 1 and 3 take
            // dy.
            shift(f.hotspotRect[i], i % 2 ? dy : dx);
            shift(f.zoomRect[i], i % 2 ? dy : dx);
        }
        if (f.pointerX != kNoPointer) shift(f.pointerX, dx);
        if (f.pointerY != kNoPointer) shift(f.pointerY, dy);
        if (f.capturedPointerX != kNoPointer) shift(f.capturedPointerX, dx);
        if (f.capturedPointerY != kNoPointer) shift(f.capturedPointerY, dy);
        if (f.pointerEndX != kNoPointerEnd) shift(f.pointerEndX, dx);
        if (f.pointerEndY != kNoPointerEnd) shift(f.pointerEndY, dy);
        shift(f.captureOffset[0], dx);
        shift(f.captureOffset[1], dy);
        // Per-language bubble positions move together with the frame's own bubble.
        for (LanguageText& e : n->data.languageTexts) {
            shift(e.record.bubbleX, dx);
            shift(e.record.bubbleY, dy);
        }
    }
}

// Moves the loaded project's frames behind the open project's: identities, clips and pointer
// shape groups are renumbered so that they stay apart from what is there already.
void appendProject(Project& into, Project& from) {
    // idOffset is the highest frameId among the open project's frames, and loaded ids are raised
    // by it. With ids up to 40, loaded ids 1..5 become 41..45; an empty project gives an offset of
    // 0.
    std::int32_t idOffset = 0;
    for (const auto& f : into.ownedFrames()) idOffset = std::max(idOffset, f->frame.frameId);
    // Loaded clips are appended after the existing ones, so the clip indices in the loaded frames
    // move up by the old clip count.
    const int clipOffset = int(into.clips.size());
    // All loaded shapes form one new group, numbered by the shape count already present. With 3
    // shapes there already, the group is 3.
    const std::int32_t group = std::int32_t(into.pointerShapes.shapes.size());
    // Ref 0 means "no frame" and stays 0; other references move by idOffset, as the ids do.
    auto moved = [&](Ref id) { return id ? Ref(id + Ref(idOffset)) : Ref(0); };
    for (ClipRecord c : from.clips) {
        c.firstFrame = moved(c.firstFrame);
        c.lastFrame = moved(c.lastFrame);
        into.clips.push_back(c);
    }
    if (from.pointerShapes.present) {
        // The shape size comes from the loaded project only when the open one has no shapes;
        // otherwise the open project's size is kept.
        if (!into.pointerShapes.present) {
            into.pointerShapes.present = true;
            into.pointerShapes.width = from.pointerShapes.width;
            into.pointerShapes.height = from.pointerShapes.height;
        }
        for (PointerShape s : from.pointerShapes.shapes) {
            s.group = group;
            into.pointerShapes.shapes.push_back(std::move(s));
        }
    }
    // Frames are numbered from 1.
    for (int i = 1; i <= from.frameCount(); ++i) {
        FrameNode* src = from.frameAt(i);
        // Each node's contents are moved out of `from`, which is left holding moved-from nodes and
        // must not be used afterwards.
        auto node = std::make_unique<FrameNode>(std::move(*src));
        Frame& r = node->frame;
        shift(r.frameId, idOffset);
        r.clipPrev = moved(r.clipPrev);
        r.clipNext = moved(r.clipNext);
        if (node->data.clip >= 0) node->data.clip += clipOffset;
        // Loaded frames point at the new group only when the loaded project brought shapes of its
        // own.
        if (from.pointerShapes.present) r.pointerShapeGroup = std::int16_t(group);
        node->references = {}; // they named frames of the other project; resolved again below
        into.appendLoaded(std::move(node));
    }
    // References are resolved only after every loaded frame is in place, so a reference to a later
    // frame can be found.
    into.resolveAllReferences();
}

} // namespace

// The side file sits next to the project: "/d/demo.tavlo" gives "/d/demo.keyframes".
std::string keyframesPath(const std::string& projectPath) {
    return joinPath(folderOf(projectPath), stemOf(projectPath) + ".keyframes");
}

// The entries are offsets from dataStart, and chunk k spans entries[k] to entries[k+1], so n+1
// entries describe n chunks. Frames stored in the file take these chunks in allFrames order.
void locateChunks(Project& p, const std::vector<std::int64_t>& entries, std::int64_t dataStart) {
    const int images = entries.empty() ? 0 : int(entries.size()) - 1;
    int stored = 0, storedAll = 0;
    for (const auto& n : p.allFrames())
        if (storedInFile(n->frame)) {
            ++storedAll;
            if (!n->frame.duplicated) ++stored;
        }
    // Files whose writer gave duplicated frames chunks of their own are read as they were written.
    const bool duplicatesHaveChunks = images == storedAll && images != stored;
    int k = 0;
    const Frame* lastStored = nullptr;
    for (const auto& n : p.allFrames()) {
        Frame& f = n->frame;
        if (!storedInFile(f)) continue;
        if (f.duplicated && !duplicatesHaveChunks) {
            // A duplicate reuses the preceding stored frame's range. A duplicate that comes before
            // any stored frame gets 0/0.
            f.imageStart = lastStored ? lastStored->imageStart : 0;
            f.imageEnd = lastStored ? lastStored->imageEnd : 0;
            continue;
        }
        if (k < images) {
            f.imageStart = dataStart + entries[std::size_t(k)];
            f.imageEnd = dataStart + entries[std::size_t(k) + 1];
            ++k;
        } else {
            // Frames beyond the last chunk get 0/0, meaning no chunk; saveAsNewFile refuses to
            // save while such a frame is stored.
            f.imageStart = f.imageEnd = 0;
        }
        // lastStored moves only to frames given a range of their own, never to duplicates, so runs
        // of duplicates all share one chunk.
        lastStored = &f;
    }
}

// Reads nothing but the table and the header chunk: no section, no lock, and the file is opened
// read-only.
bool loadSizeOnly(const std::string& path, SizeInfo& out) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    const std::int64_t size = fileSizeOf(fd.get());
    OffsetTable t;
    // entries.front() is the end of the header chunk; it must lie inside the file.
    if (!readOffsetTable(fd.get(), size, t) || t.dataStart() + t.entries.front() > size) return false;
    bool ok;
    std::string header =
        readRange(fd.get(), t.dataStart(), std::min<std::int64_t>(t.entries.front(), kHeaderChunkSize), ok);
    HeaderChunk h;
    if (!ok || !parseHeaderChunk(header, h)) return false;
    out.imageCount = t.imageCount();
    out.width = h.width;
    out.height = h.height;
    out.compressed = h.compressed;
    return true;
}

bool load(UiPrompts& ui, const std::string& path, Project& project, const LoadOptions& o,
          LoadReport* report) {
    // A local report stands in when the caller passes none, so the code below writes through rep
    // unconditionally.
    LoadReport local;
    LoadReport& rep = report ? *report : local;
    // Fields from an earlier call must not survive into this one.
    rep = LoadReport{};
    auto fail = [&](const std::string& why) {
        rep.problem = why;
        return false;
    };

    // Write access is needed for the lock and so that the handle kept below can serve later
    // in-place saves.
    UniqueFd fd(::open(path.c_str(), (o.readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC));
    if (fd.get() < 0) return fail("the file cannot be opened");
    // A non-blocking exclusive lock. Only EWOULDBLOCK, meaning someone else holds the lock, leads
    // to the question. When the user answers Yes, or when combining, or on any other error,
    // loading goes on without the lock.
    if (!o.readOnly && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && !o.combine &&
            ui.question(kInUseText, "Tavlo", Buttons::YesNo, Icon::Question, Answer::No) != Answer::Yes)
            return fail(kDeclinedInUse);
    }
    const std::int64_t size = fileSizeOf(fd.get());
    OffsetTable t;
    // A decreasing offset would give a chunk a negative length.
    if (!readOffsetTable(fd.get(), size, t)) return fail("the offset table is damaged");
    for (std::size_t i = 1; i < t.entries.size(); ++i)
        if (t.entries[i] < t.entries[i - 1]) return fail("the offset table is damaged");
    // The end of the last chunk, where image data stops.
    const std::int64_t dataEnd = t.dataStart() + t.entries.back();
    if (dataEnd > size) return fail("the file is cut short");

    Project p;
    // A file with no section is handled as damaged from the start.
    bool damaged = t.noSection;
    bool askFrameSize = false; // the size found is only a guess: the user confirms or changes it
    // Stays 100 whenever the section is not read, and that is the version then reported.
    int version = 100;
    std::string section;
    if (!t.noSection) {
        // The section must start after the image data and inside the file; it runs to the end of
        // the file.
        if (t.sectionPosition < dataEnd || t.sectionPosition > size)
            return fail("the project section is missing");
        bool ok;
        section = readRange(fd.get(), t.sectionPosition, size - t.sectionPosition, ok);
        if (!ok) return fail("the project section cannot be read");
        // The version is checked before anything else is parsed, so a later file is turned away
        // with its own message.
        const int v = sectionVersion(section);
        if (isLaterVersion(v)) {
            ui.message(kLaterVersionText, "File Open Error", Icon::Error);
            rep.version = v;
            return fail("the file was made by a later version");
        }
    }

    HeaderChunk header;
    if (!damaged) {
        bool ok;
        std::string hb = readRange(fd.get(), t.dataStart(),
                                   std::min<std::int64_t>(t.entries.front(), kHeaderChunkSize), ok);
        if (!ok || !parseHeaderChunk(hb, header)) return fail("the header chunk has no signature");
        p.frameWidth = header.width;
        p.frameHeight = header.height;
        SectionReadOptions so{o.projectsFolder, o.soundLengthOf};
        // Damaged and UnusableRecordSize go on to the rebuild below with the reason recorded; Bad
        // and Later end the load.
        switch (readProjectSection(section, p, version, so)) {
        case SectionStatus::Ok:
            break;
        case SectionStatus::Later:
            ui.message(kLaterVersionText, "File Open Error", Icon::Error);
            return fail("the file was made by a later version");
        case SectionStatus::Damaged:
            damaged = true;
            rep.problem = "the project section has an unusable version";
            break;
        case SectionStatus::UnusableRecordSize:
            damaged = askFrameSize = true;
            rep.problem = "the project section has an unusable record size";
            break;
        case SectionStatus::Bad:
            return fail("the project section is damaged");
        }
    }

    if (damaged) {
        // Default frames, one per stored image; the frame size from the side file or the data.
        std::string why = rep.problem.empty() ? "the file has no project section" : rep.problem;
        // Everything the section may have filled in is discarded; the project is rebuilt from the
        // image chunks alone.
        p = Project{};
        version = 100;
        // Only a file with no section at all is marked corrupted, and both save paths refuse such
        // a project.
        p.corrupted = t.noSection;
        // The fallback size when neither the side file nor any image record gives one.
        int w = 1024, h = 768;
        std::vector<int> keys;
        // The side file takes precedence. Failing that, the first image record anchored at the
        // origin gives the size; keys from a failed side-file read are dropped.
        if (!readKeyframes(keyframesPath(path), w, h, keys)) {
            keys.clear();
            int iw, ih;
            for (int k = 0; k < t.imageCount(); ++k)
                if (sizeFromImageRecord(fd.get(), t.dataStart() + t.entries[std::size_t(k)],
                                        t.dataStart() + t.entries[std::size_t(k) + 1], iw, ih)) {
                    w = iw;
                    h = ih;
                    break;
                }
        }
        // Only the record-size case asks the user. Cancelling keeps the guessed size, and a chosen
        // size is clamped to 1..kMaxSizeSide on each side.
        if (askFrameSize)
            if (auto chosen = ui.askSize(kTargetSizeTitle, w, h)) {
                w = std::clamp(chosen->first, 1, kMaxSizeSide);
                h = std::clamp(chosen->second, 1, kMaxSizeSide);
            }
        // Without a section the header chunk alone says how the images are encoded.
        if (t.noSection) {
            bool ok;
            const std::string hb = readRange(fd.get(), t.dataStart(),
                                             std::min<std::int64_t>(t.entries.front(), kHeaderChunkSize), ok);
            // An unreadable header leaves the default HeaderChunk, and its encoding flag with it.
            if (!ok || !parseHeaderChunk(hb, header)) header = HeaderChunk{};
        }
        p.frameWidth = w;
        p.frameHeight = h;
        p.defaults.setFrameSize(w, h);
        CaptureContext ctx;
        ctx.width = w;
        ctx.height = h;
        ctx.compressed = header.compressed;
        // One default frame per chunk, each with a display and recorded time of 10.
        for (int k = 0; k < t.imageCount(); ++k) {
            FrameNode& f = p.appendCapturedFrame(ctx);
            f.frame.displayTime = f.frame.recordedTime = 10;
            // Linked as a save links them, so that the frames read back from a save as they are.
            f.frame.prev = k > 0 ? 1 : 0;
            f.frame.next = k + 1 < t.imageCount() ? 1 : 0;
            // The side file lists every frame but the last, so the last frame keeps its default
            // key setting.
            if (std::size_t(k) < keys.size()) f.frame.keyImage = keys[std::size_t(k)] ? 1 : 0;
        }
        p.fileVersion = 100;
        rep.damaged = true;
        rep.problem = why;
    }

    // Index 0 is the project's own file and 1..sources.size() name list entries; anything else
    // ends the load.
    for (const auto& n : p.allFrames())
        if (n->frame.sourceFile < 0 || std::size_t(n->frame.sourceFile) > p.sources.size())
            return fail("a frame names a source file that is not in the list");
    // Positions are assigned here for section-read and rebuilt frames alike.
    locateChunks(p, t.entries, t.dataStart());
    p.compressedImages = header.compressed;
    p.wideOffsets = t.wide;
    rep.version = version;
    // The caller gets its own copy of the source list.
    rep.sources = p.sources;

    // When combining, the loaded file is not kept open: fd closes, and any lock goes with it, when
    // this function returns.
    if (o.combine) {
        if (o.combineSize) {
            // Centring inside the combined size: for 1280x800 around 1024x768, dx = 128 and dy =
            // 16. If either side is negative, both are set to 0 and nothing moves.
            int dx = (o.combineSize->first - p.frameWidth) / 2,
                dy = (o.combineSize->second - p.frameHeight) / 2;
            if (dx < 0 || dy < 0) dx = dy = 0;
            centreFrames(p, dx, dy);
        }
        bool first = true;
        for (const auto& n : p.frames()) {
            // The first loaded frame and every key-image frame clear the background; the first
            // frame also gets a chapter mark.
            if (n->frame.keyImage || first) n->frame.clearBackground = 1;
            if (first) n->frame.chapterMark = 1;
            first = false;
        }
        // Into an empty project, the loaded one replaces it entirely but keeps the open project's
        // path and file handle. The frame size becomes the combine size when one is given.
        if (project.frameCount() == 0) {
            const int w = o.combineSize ? o.combineSize->first : p.frameWidth;
            const int h = o.combineSize ? o.combineSize->second : p.frameHeight;
            std::string keepPath = project.filePath;
            std::shared_ptr<void> keepFile = project.openFile;
            project = std::move(p);
            project.frameWidth = w;
            project.frameHeight = h;
            project.filePath = keepPath;
            project.openFile = keepFile;
        } else {
            appendProject(project, p);
        }
        return true;
    }

    p.filePath = path;
    // For a read-only load the descriptor closes at return; otherwise holdOpen takes it and keeps
    // the lock.
    p.openFile = o.readOnly ? nullptr : holdOpen(fd.release());
    project = std::move(p);
    return true;
}

namespace {

// Positions of each frame's chunk in a file written with `entries` from `dataStart`.
struct Layout {
    // In allFrames order, so the k-th entry is written as chunk k.
    std::vector<FrameNode*> stored; // frames that get a chunk of their own
};

// Stored, non-duplicated frames only: duplicates get no chunk of their own in a new file.
Layout layoutOf(Project& p) {
    Layout l;
    for (const auto& n : p.allFrames())
        if (storedInFile(n->frame) && !n->frame.duplicated) l.stored.push_back(n);
    return l;
}

// Snapshots imageStart/imageEnd in allFrames order. sameAs and restore rely on the frame list
// having the same order and count as when keep ran.
struct SavedPositions {
    std::vector<std::pair<std::int64_t, std::int64_t>> v;
    void keep(Project& p) {
        for (const auto& n : p.allFrames()) v.emplace_back(n->frame.imageStart, n->frame.imageEnd);
    }
    // Whether every frame of the file kept the chunk it had (frames not yet located aside).
    bool sameAs(const Project& p) const {
        std::size_t i = 0;
        for (const FrameNode* n : p.allFrames()) {
            const auto& [start, end] = v[i++];
            if (storedInFile(n->frame) && start != 0 &&
                (start != n->frame.imageStart || end != n->frame.imageEnd))
                return false;
        }
        return true;
    }
    void restore(Project& p) {
        std::size_t i = 0;
        for (const auto& n : p.allFrames()) {
            n->frame.imageStart = v[i].first;
            n->frame.imageEnd = v[i].second;
            ++i;
        }
    }
};

} // namespace

bool saveInPlace(UiPrompts& ui, Project& p) {
    // A project loaded without a section cannot be saved.
    if (p.corrupted) {
        ui.message(kCorruptedText, "Tavlo 错误", Icon::Error);
        return false;
    }
    auto cannot = [&] {
        ui.message(kCannotSaveText, "Tavlo 错误", Icon::Error);
        return false;
    };
    if (p.filePath.empty()) return cannot();
    if (refusedForLineBreak(ui, p, p.filePath)) return false;
    UniqueFd fd(::open(p.filePath.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) return cannot();
    const std::int64_t size = fileSizeOf(fd.get());
    OffsetTable t;
    // Besides a readable table, an in-place save needs a section that lies after the data and
    // inside the file.
    if (!readOffsetTable(fd.get(), size, t) || t.noSection || t.sectionPosition > size ||
        t.sectionPosition < t.dataStart() + t.entries.back())
        return cannot();
    SavedPositions saved;
    saved.keep(p);
    // Frames are matched against the chunks on disk in their current order. If every frame lands
    // on the range it had before, the chunks are still in order.
    locateChunks(p, t.entries, t.dataStart());
    if (!saved.sameAs(p)) {
        // Frames were moved or removed: the chunks no longer follow the frames in the file's order,
        // which a reader relies on. The file is written anew, its chunks in the new order.
        saved.restore(p);
        // The handle is closed before saveAsNewFile replaces the file at the same path.
        fd.reset();
        return saveAsNewFile(ui, p, p.filePath);
    }
    const std::string section = writeProjectSection(p, {kCurrentVersion, folderOf(p.filePath)});
    const std::int64_t P = t.sectionPosition;
    bool ok;
    // Identical bytes on disk need no write; markSaved still updates the version and folder held
    // in memory.
    if (readRange(fd.get(), P, size - P, ok) == section && ok) {
        markSaved(p);
        return true; // nothing changed on disk
    }
    // The new section goes beside the old one first and the table is switched to it; only then
    // is it written over the old place, switched back and the file cut behind it. A failure at
    // any step leaves a table that points at a complete section.
    const std::int64_t E = size;
    // The position of the table entry that holds the section's start.
    const std::int64_t entryPos = t.sectionEntryPosition();
    auto pointTo = [&](std::int64_t where) {
        // A narrow entry cannot hold values at or above 2^32 - 1, so pointTo returns false and
        // writes nothing.
        if (!t.wide && where >= (std::int64_t(1) << 32) - 1) return false;
        const std::string e = encodeTableEntry(where, t.wide);
        return writeAt(fd.get(), entryPos, e.data(), e.size()) && syncFile(fd.get());
    };
    // E is the old end of the file, so the new copy goes right behind the old section.
    if (!writeAt(fd.get(), E, section.data(), section.size()) || !syncFile(fd.get()) || !pointTo(E)) {
        // The appended bytes are cut off and the frame positions restored before reporting.
        if (::ftruncate(fd.get(), size) == 0) syncFile(fd.get());
        saved.restore(p);
        return cannot();
    }
    // Second phase: overwrite at P, point the table back at P, and cut the file just behind the
    // new section.
    if (!writeAt(fd.get(), P, section.data(), section.size()) || !syncFile(fd.get()) || !pointTo(P) ||
        ::ftruncate(fd.get(), P + std::int64_t(section.size())) != 0 || !syncFile(fd.get())) {
        // The copy at the end is complete and the table points at it (or back at a complete one).
        return cannot();
    }
    markSaved(p);
    return true;
}

bool saveAsNewFile(UiPrompts& ui, Project& p, const std::string& target, const SaveOptions& o) {
    if (p.corrupted) {
        ui.message(kCorruptedText, "Tavlo 错误", Icon::Error);
        return false;
    }
    if (refusedForLineBreak(ui, p, target)) return false;
    auto cannot = [&] {
        ui.message(kCannotSaveText, "Tavlo 错误", Icon::Error);
        return false;
    };
    // Stored frames decide which chunks are copied, and in which order.
    Layout layout = layoutOf(p);
    UniqueFd in;
    std::int64_t inSize = 0;
    // Only a project with chunks needs its old file; one with no stored frames saves without
    // opening anything.
    if (!layout.stored.empty()) {
        if (!p.filePath.empty()) in.reset(::open(p.filePath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!in) return cannot();
        inSize = fileSizeOf(in.get());
        // Each chunk must start after offset 0 and lie inside the old file. A frame left at 0/0 by
        // locateChunks stops the save here.
        for (FrameNode* f : layout.stored)
            if (f->frame.imageStart <= 0 || f->frame.imageEnd < f->frame.imageStart ||
                f->frame.imageEnd > inSize)
                return cannot();
    }
    // Written beside the target under a name of its own; whatever stops the save removes it.
    ReplacingFile out(target);
    if (!out.ok()) return cannot();

    bool recode = false;
    // Compression is offered only for uncompressed images, when a recoder is given and there are
    // chunks to encode. The default answer is No.
    if (!p.compressedImages && o.recoder && !layout.stored.empty())
        recode =
            ui.question(kCompressText, "Tavlo", Buttons::YesNo, Icon::Question, Answer::No) == Answer::Yes;

    std::int64_t total = 0;
    for (FrameNode* f : layout.stored) total += f->frame.imageEnd - f->frame.imageStart;
    OffsetTable t;
    // A narrow table cannot point past 4 GiB: such a file gets the wide one.
    t.wide = p.wideOffsets || recode || total >= (std::int64_t(1) << 31);
    // One entry per chunk plus the closing one.
    t.entries.assign(layout.stored.size() + 1, 0);
    const std::int64_t dataStart = t.dataStart();
    // Zeros reserve room for the table, which is written last, once the entries are known.
    const std::string placeholder(std::size_t(dataStart), '\0');
    // The header is marked compressed when the chunks are about to be re-encoded.
    const std::string header = encodeHeaderChunk({p.compressedImages || recode, p.frameWidth, p.frameHeight});
    if (!writeAt(out.fd(), 0, placeholder.data(), placeholder.size()) ||
        !writeAt(out.fd(), dataStart, header.data(), header.size()))
        return cannot();
    // Offsets are counted from dataStart, so the first chunk begins right after the header chunk.
    t.entries[0] = kHeaderChunkSize;

    // The re-encoder counts pixels into the histogram; a save that does not complete takes that back.
    struct HistogramGuard {
        std::vector<std::uint32_t>& histogram;
        std::vector<std::uint32_t> before;
        bool kept = false;
        ~HistogramGuard() {
            if (!kept) histogram = std::move(before);
        }
    } histogramGuard{p.colourHistogram, p.colourHistogram};
    auto progress = ui.progress("保存 Tavlo");
    ProgressThrottle throttle;
    // pos is the absolute write position in the new file.
    std::int64_t pos = dataStart + kHeaderChunkSize, done = 0;
    std::vector<Frame> recoded;
    for (std::size_t k = 0; k < layout.stored.size(); ++k) {
        FrameNode& node = *layout.stored[k];
        const Frame& f = node.frame;
        const std::int64_t n = f.imageEnd - f.imageStart;
        // Equal to n except when the chunk is re-encoded.
        std::int64_t written = n;
        if (recode) {
            bool ok;
            const std::string chunk = readRange(in.get(), f.imageStart, n, ok);
            if (!ok) return cannot();
            // The recoder sees the frame and the snapshot it is painted from; it changes only a copy.
            FrameNode copy;
            copy.frame = f;
            copy.data.snapshot = node.data.snapshot;
            const std::optional<std::string> again = o.recoder(chunk, copy);
            if (!again) {
                // A damaged frame gets its own message naming the frame, instead of the general
                // one.
                ui.message(recodeFailedText(p.frameNumber(&node)), "Tavlo 错误", Icon::Error);
                return false;
            }
            if (!writeAt(out.fd(), pos, again->data(), again->size())) return cannot();
            written = std::int64_t(again->size());
            // Collected in stored order, so recoded[k] belongs to layout.stored[k].
            recoded.push_back(copy.frame);
        } else if (!copyRange(in.get(), f.imageStart, out.fd(), pos, n, progress.get(), &throttle, done,
                              total)) {
            // A cancelled save returns without a message; an I/O failure reports one.
            if (!progress->cancelled()) cannot();
            return false;
        }
        if (progress->cancelled()) return false;
        // Progress counts source bytes, so it runs against `total` even when the encoded sizes
        // differ.
        done += n;
        throttle.percent(progress.get(), done, total);
        pos += written;
        // Entry k+1 closes chunk k.
        t.entries[k + 1] = pos - dataStart;
    }

    // The section records the chunk positions and encodings of the new file, not those of the old.
    SavedPositions saved;
    saved.keep(p);
    // Full copies of each frame, so that undo can reverse the key and encoding changes as well as
    // the positions.
    std::vector<std::pair<FrameNode*, Frame>> before;
    for (const auto& n : p.allFrames()) before.emplace_back(&*n, n->frame);
    if (recode) {
        for (std::size_t k = 0; k < layout.stored.size(); ++k) {
            Frame& f = layout.stored[k]->frame;
            // Stored frames take the key and encoding flags the recoder set on their copies.
            f.keyImage = recoded[k].keyImage;
            f.chunkTrueColour = recoded[k].chunkTrueColour;
            f.chunkCompressed = recoded[k].chunkCompressed;
        }
        // A duplicated frame shows the chunk of the stored frame before it, in that chunk's encoding.
        const Frame* last = nullptr;
        for (const auto& n : p.allFrames()) {
            Frame& f = n->frame;
            if (!storedInFile(f)) continue;
            if (!f.duplicated) {
                last = &f;
            } else if (last) {
                f.chunkTrueColour = last->chunkTrueColour;
                f.chunkCompressed = last->chunkCompressed;
            }
        }
    }
    auto undo = [&] {
        for (auto& [node, frame] : before) node->frame = frame;
        saved.restore(p);
    };
    // Positions now refer to the new file. Duplicates share the previous chunk, because the chunk
    // count equals the non-duplicated stored frames.
    locateChunks(p, t.entries, dataStart);
    const std::string section = writeProjectSection(p, {kCurrentVersion, folderOf(target)});
    // The section goes directly after the last chunk.
    t.sectionPosition = pos;
    const std::string table = encodeOffsetTable(t);
    if (!writeAt(out.fd(), pos, section.data(), section.size()) ||
        !writeAt(out.fd(), 0, table.data(), table.size()) || !out.commit()) {
        undo();
        return cannot();
    }
    histogramGuard.kept = true;
    UniqueFd reopened = out.releaseFd();
    ::flock(reopened.get(), LOCK_EX | LOCK_NB);
    p.openFile = holdOpen(reopened.release());
    p.filePath = target;
    // Recoding leaves every chunk compressed.
    p.compressedImages = p.compressedImages || recode;
    p.wideOffsets = t.wide;
    markSaved(p);
    return true;
}

bool saveRecording(UiPrompts& ui, Project& p, const RecordingFiles& files, const SaveRecordingOptions& o) {
    auto cannot = [&] {
        ui.message(kCannotSaveText, "Tavlo 错误", Icon::Error);
        return false;
    };
    // The data file holds the header chunk and image records from offset 0, and the index holds
    // 8-byte little-endian offsets into it.
    UniqueFd data(::open(files.dataPath.c_str(), O_RDONLY | O_CLOEXEC));
    auto indexBytes = readWholeFile(files.indexPath);
    if (!data || !indexBytes) return cannot();
    const std::int64_t dataSize = fileSizeOf(data.get());

    // The index holds where each frame's records begin; with the end of the data it is the table.
    OffsetTable t;
    t.wide = true;
    // Trailing bytes beyond a multiple of 8 are ignored.
    const std::size_t count = indexBytes->size() / 8;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t v = le::loadU64(indexBytes->data() + i * 8);
        // The first entry's highest byte is masked off before use.
        if (i == 0) v &= 0x00FFFFFFFFFFFFFFull;
        t.entries.push_back(std::int64_t(v));
    }
    // The data size closes the last chunk.
    t.entries.push_back(dataSize);
    std::size_t stored = 0;
    for (const auto& n : p.frames())
        if (storedInFile(n->frame) && !n->frame.duplicated) ++stored;
    // There must be one index entry per stored, non-duplicated frame, at least one entry, and the
    // first must leave room for the header chunk.
    bool valid = count == stored && count > 0 && t.entries.front() >= kHeaderChunkSize;
    for (std::size_t i = 1; valid && i < t.entries.size(); ++i) valid = t.entries[i] >= t.entries[i - 1];
    if (!valid) return cannot();
    {
        bool ok;
        HeaderChunk h;
        // The header chunk sits at offset 0 of the data file.
        const std::string hb =
            readRange(data.get(), 0, std::min<std::int64_t>(dataSize, kHeaderChunkSize), ok);
        if (!ok || !parseHeaderChunk(hb, h)) return cannot();
        p.compressedImages = h.compressed;
    }

    // The target: from the command line, or asked for until it can be written.
    std::string target;
    for (;;) {
        if (!o.commandLinePath.empty()) {
            // A command-line target always gets the .tavlo extension, and any problem with it ends
            // the save instead of asking again.
            target = std::filesystem::path(o.commandLinePath).replace_extension("tavlo").string();
        } else {
            auto chosen = ui.chooseFile({"保存 Tavlo 影片为...", "Tavlo (*.tavlo)", o.initialFolder, true});
            if (!chosen) return false; // the recording stays in its capture files
            // A chosen name is kept when it already ends in ".tavlo"; otherwise its extension is
            // replaced.
            target = std::filesystem::path(*chosen).extension() == ".tavlo"
                         ? *chosen
                         : std::filesystem::path(*chosen).replace_extension("tavlo").string();
        }
        if (refusedForLineBreak(ui, p, target)) {
            if (!o.commandLinePath.empty()) return false;
            continue;
        }
        // Only a command-line target is removed first. A chosen name that already exists fails the
        // exclusive create, and the user is asked again.
        if (!o.commandLinePath.empty()) ::unlink(target.c_str());
        // O_EXCL creates an empty file only if none exists, which both tests the name and claims
        // it.
        UniqueFd probe(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!probe) {
            ui.message(kFileInUseText, "Tavlo 错误", Icon::Error);
            if (!o.commandLinePath.empty()) return false;
            continue;
        }
        struct statvfs vfs {};
        // Needs the data, the index and a 1 MiB margin. If statvfs fails, the check is skipped.
        const std::int64_t need = dataSize + std::int64_t(indexBytes->size()) + (1 << 20);
        if (::statvfs(folderOf(target).c_str(), &vfs) == 0 &&
            std::int64_t(vfs.f_bavail) * std::int64_t(vfs.f_frsize) < need) {
            ::unlink(target.c_str());
            ui.message(kDiskFullText, "Tavlo 错误", Icon::Error);
            if (!o.commandLinePath.empty()) return false;
            continue;
        }
        break;
    }

    // The empty file made to test the name stands until the complete one replaces it.
    ReplacingFile out(target);
    // Drops the temporary file and the probe; `report` chooses whether the general message is
    // shown.
    auto abandon = [&](bool report) {
        out.abandon();
        ::unlink(target.c_str());
        return report ? cannot() : false;
    };
    if (!out.ok()) return abandon(true);
    const std::int64_t dataStart = t.dataStart();
    const std::string placeholder(std::size_t(dataStart), '\0');
    if (!writeAt(out.fd(), 0, placeholder.data(), placeholder.size())) return abandon(true);
    {
        auto progress = ui.progress("保存 Tavlo " + stemOf(target));
        ProgressThrottle throttle;
        // The whole data file is copied behind the reserved table. Since index offsets count from
        // the start of the data, they stay valid.
        if (!copyRange(data.get(), 0, out.fd(), dataStart, dataSize, progress.get(), &throttle, 0, dataSize))
            return abandon(!progress->cancelled());
    }

    SavedPositions saved;
    saved.keep(p);
    // The recorded sound is attached to the first frame as "<stem>_frame1.wav" beside the target,
    // with the sound settings reset below.
    FrameNode* first = p.head();
    std::optional<FrameData> firstData;
    Frame firstFrame{};
    std::string soundTarget;
    if (!o.recordedSound.empty() && first) {
        soundTarget = joinPath(folderOf(target), stemOf(target) + "_frame1.wav");
        firstData = first->data;
        firstFrame = first->frame;
        Frame& f = first->frame;
        first->data.soundFile = soundTarget;
        f.soundPlay = 1;
        f.soundSingleFrame = f.soundSyncSaved = f.syncSoundStart = 0;
        f.soundNoiseMix = 256;
        f.soundGateThreshold = f.soundGateLevel = 0;
        f.soundGain = 1.0f;
        f.soundDcOffset = 0;
        f.soundVolume = 0x7FFF;
    }
    // Puts back the positions and, if the first frame was changed, its data and frame record.
    auto undo = [&] {
        saved.restore(p);
        if (firstData) {
            first->data = *firstData;
            first->frame = firstFrame;
        }
    };
    locateChunks(p, t.entries, dataStart);
    const std::string section = writeProjectSection(p, {kCurrentVersion, folderOf(target)});
    // The section follows the copied data directly.
    t.sectionPosition = dataStart + dataSize;
    const std::string table = encodeOffsetTable(t);
    if (!writeAt(out.fd(), t.sectionPosition, section.data(), section.size()) ||
        !writeAt(out.fd(), 0, table.data(), table.size()) || ::fsync(out.fd()) != 0) {
        undo();
        return abandon(true);
    }
    // Renaming fails across file systems; then the sound is copied and the original removed.
    if (!soundTarget.empty() && std::rename(o.recordedSound.c_str(), soundTarget.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::copy_file(o.recordedSound, soundTarget,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            undo();
            return abandon(true);
        }
        ::unlink(o.recordedSound.c_str());
    }
    if (!out.commit()) {
        undo();
        return abandon(true);
    }
    UniqueFd kept = out.releaseFd();
    ::flock(kept.get(), LOCK_EX | LOCK_NB);
    p.openFile = holdOpen(kept.release());
    p.filePath = target;
    p.wideOffsets = true;
    markSaved(p);
    ::unlink(files.indexPath.c_str());
    ::unlink(files.dataPath.c_str());
    return true;
}

// Writes the format readKeyframes reads: width, height, then one 0/1 line per frame in allFrames
// order, all but the last. With fewer than two frames, only the size is written.
bool writeKeyframesFile(const Project& p, const std::string& projectPath) {
    LineWriter w;
    w.putInt(p.frameWidth);
    w.putInt(p.frameHeight);
    const auto frames = p.allFrames();
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) w.putInt(frames[i]->frame.keyImage ? 1 : 0);
    return writeFileReplacing(keyframesPath(projectPath), w.bytes());
}

} // namespace tavlo::project
