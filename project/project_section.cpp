/*
 * Serializes a project's section: a version, the view state, a colour histogram, the frame records
 * with the items that follow each one, and then a trailer of publish settings whose items depend
 * on the version. writeProjectSection walks every row and then the removed frames through
 * FrameWriter, which uses slotsAsSaved to set each record's slots and lengths before writing, and
 * writeTrailer appends the settings. readProjectSection checks the version and reads frames with
 * FrameReader until a record's next slot is 0. It places each frame into a row or the removed list
 * by its clip, reads the trailer, then renumbers identities, upgrades older records with
 * upgradeFrame and resets slots so that a re-save reproduces them. The "Since" constants are
 * shared by both directions: an item written from some version on must be read under exactly the
 * same test, or every later item is misread.
 */
#include "project/project_section.h"

#include "core/file_util.h"
#include "project/language_texts.h"
#include "project/section_io.h"
#include "project/settings_block.h"
#include "project/text_convert.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace tavlo::project {

namespace {

// The version from which each item is in the file.
constexpr int kRecordingOptionSince = 104;
// Versions are major*100+minor, as sectionVersion builds them, so 210 is major 2, minor 10, and
// 750 is major 7, minor 50.
constexpr int kBubbleTextUtf16Since = 210;
constexpr int kHtmlSince = 300;
constexpr int kZoomSince = 400;
constexpr int kBookmarksSince = 400;
constexpr int kEditWindowSince = 400;
constexpr int kFactorsSince = 500;
constexpr int kVideoExportSince = 600;
constexpr int kDefaultFrameSince = 600;
constexpr int kRecorderTailSince = 620;
constexpr int kProjectFolderSince = 640;
constexpr int kUploadSince = 640;
constexpr int kSourcesSince = 700;
constexpr int kShapeGroupSince = 744;
constexpr int kClipsSince = 750; // clip records, language lists, per-language speech
constexpr int kStudioSince = 750;
constexpr int kControlBar2Since = 751;
constexpr int kWindowsSince = 760;
constexpr int kItem39Since = 811;
constexpr int kItem40Since = 831;
constexpr int kWebVideoSince = 841;

// readTrailer refuses a pointer shape table whose width or height is above this, so one shape
// holds at most 256*256 pixels.
constexpr int kMaxPointerSize = 256;
// sectionVersion adds a minor part above 99 to this value, so a minor of 150 gives 1000150; such
// values sort above every real version, and isLaterVersion excludes them.
constexpr int kNoVersion = 1000000; // versions from here on mark a minor part above 99
// The writer stores at most this many studio slot paths, and the reader refuses a larger count.
constexpr int kMaxStudioSlots = 127;
// Upper bound on the declared size of a clip record or a language entry, and on the clip size in
// the section header.
constexpr std::uint32_t kMaxSubRecord = 4096;
// The layout version of the upload block this code writes; readTrailer reads nothing past the
// version of a higher block.
constexpr std::uint16_t kUploadVersion = 5;

// A present item keeps its old non-zero value, or gets 1 when it had none; an absent item gets 0.
// For example, slot(7,true)=7, slot(0,true)=1 and slot(7,false)=0, so a record read and saved
// again keeps its stored non-zero values.
Ref slot(Ref old, bool present) {
    return present ? (old ? old : 1) : 0;
}

// The stored order of the last build's figures; new ones only ever go at the end.
std::array<int*, 12> buildStatisticsFields(BuildStatistics& b) {
    // The position in this array is the position in the file: writeTrailer writes the count and
    // then each figure, and readTrailer fills them by index.
    return {&b.swfFrames,       &b.segments,           &b.sizeKb,         &b.playbackSeconds,
            &b.frameRate,       &b.regions,            &b.newBitmaps,     &b.reusedBitmaps,
            &b.plainRectangles, &b.transparentRegions, &b.skippedRegions, &b.truncated};
}

// Writes each value in array order; getInts reads them back in the same order.
template <std::size_t N> void putInts(SectionWriter& w, const std::array<int, N>& a) {
    for (int v : a) w.integer(v);
}
// Stops at the first failed read; the values after it keep what they held.
template <std::size_t N> bool getInts(SectionReader& r, std::array<int, N>& a) {
    for (int& v : a)
        if (!r.integer(v)) return false;
    return true;
}

// Purely lexical, with no access to the disk; when either string is empty, or when
// lexically_relative gives an empty path (for example, different roots), the full path is returned
// unchanged.
std::string relativeTo(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.empty()) return path;
    std::filesystem::path rel = std::filesystem::path(path).lexically_relative(folder);
    return rel.empty() ? path : rel.string();
}

// Counts bytes, not characters; the same limits are used by slotsAsSaved for the lengths, so each
// stored length matches the bytes written.
std::string truncated(const std::string& s, std::size_t max) {
    return s.size() > max ? s.substr(0, max) : s;
}

// ---------------------------------------------------------------------------------------------
// Writing

// A slot or length says whether and how long an item follows the record: each is set to what the
// frame owns, and the links and the clip slot to the frame's place in the saved order. The writer
// stores this; the reader sets it once the items are read, so that a damaged record whose slots
// name nothing read comes back from its own save as it was read.
void slotsAsSaved(Frame& f, const FrameData& d, const Project& p, bool first, bool last) {
    // The links follow the order a save writes the frames in: every row, then the removed ones.
    f.prev = slot(f.prev, !first);
    // The reader stops at the first record whose next slot is 0, so only the last frame in the
    // saved order may carry 0 here.
    f.next = last ? 0 : slot(f.next, true);
    // The clip slot is the clip's index plus one, so index 2 is stored as 3 and 0 means no clip;
    // an index outside the project's clip list stores 0.
    f.clip = d.clip >= 0 && std::size_t(d.clip) < p.clips.size() ? Ref(d.clip + 1) : 0;
    // Lengths are capped to their field's range: a 70000-byte hotspot URL gives 65535, which
    // matches the truncated text FrameWriter writes.
    auto length = [](const auto& item, std::size_t max) {
        return item ? std::min(item->size(), max) : std::size_t(0);
    };
    f.bubbleText = slot(f.bubbleText, d.bubbleText.has_value());
    f.bubblePlainText = slot(f.bubblePlainText, d.bubblePlainText.has_value());
    // These counts are in UTF-16 units; for versions before 210, FrameWriter replaces them with
    // byte counts.
    f.bubbleTextLength = std::int32_t(length(d.bubbleText, INT32_MAX));
    f.bubblePlainTextLength = std::int32_t(length(d.bubblePlainText, INT32_MAX));
    f.bubbleFont = slot(f.bubbleFont, d.bubbleFont.has_value());
    f.chapterTitle = slot(f.chapterTitle, d.chapterTitle.has_value());
    f.chapterTitleLength = std::int16_t(length(d.chapterTitle, 32767));
    f.snapshot = slot(f.snapshot, d.snapshot.has_value());
    // A relative sound path counts only together with a sound file; without one, its slot and
    // length are 0 and it is not written.
    const bool relative = d.soundFile && d.soundFileRelative;
    f.soundFile = slot(f.soundFile, d.soundFile.has_value());
    f.soundFileLength = std::uint32_t(length(d.soundFile, UINT32_MAX));
    f.soundFileRelative = slot(f.soundFileRelative, relative);
    f.soundFileRelativeLength = relative ? std::uint32_t(length(d.soundFileRelative, UINT32_MAX)) : 0;
    f.hotspotUrl = slot(f.hotspotUrl, d.hotspotUrl.has_value());
    f.hotspotUrlLength = std::uint16_t(length(d.hotspotUrl, 65535));
    f.hotspotTarget = slot(f.hotspotTarget, d.hotspotTarget.has_value());
    f.hotspotTargetLength = std::uint16_t(length(d.hotspotTarget, 65535));
    f.actionUrl = slot(f.actionUrl, d.actionUrl.has_value());
    f.actionUrlLength = std::uint16_t(length(d.actionUrl, 65535));
    f.actionTarget = slot(f.actionTarget, d.actionTarget.has_value());
    f.actionTargetLength = std::uint16_t(length(d.actionTarget, 65535));
    f.hotspotMedia = slot(f.hotspotMedia, d.hotspotMedia.has_value());
    f.hotspotMediaLength = std::int16_t(length(d.hotspotMedia, 32767));
    f.panBackground = slot(f.panBackground, d.panBackground.has_value());
    f.bubbleAnimation = slot(f.bubbleAnimation, d.bubbleAnimation.has_value());
    f.speechText = slot(f.speechText, d.speechText.has_value());
}

// One writer serves a whole section, and write must be called once per frame in the saved order,
// because previousClip carries the clip slot of the frame before from one call to the next.
struct FrameWriter {
    SectionWriter& w;
    const Project& p;
    int version;
    std::string currentLanguage;
    Ref previousClip = 0;

    void write(const FrameNode& n, int index, bool last) {
        const FrameData& d = n.data;
        // Works on a copy, so the project's own record is never altered by a save.
        Frame r = n.frame;
        slotsAsSaved(r, d, p, index == 0, last);
        // These three fields are never stored; the reader clears them as well.
        r.cache = r.hotspotMediaCache = r.panBackgroundCache = 0;
        const bool editOn = d.editedImage && !r.editedImageOff;
        if (d.editedImage && r.editedImageOff) r.editedImageOff = 0; // the switched-off edit is dropped
        r.editedImage = slot(r.editedImage, editOn);
        // Records before the clips version have no clip slot.
        if (version < kClipsSince) r.clip = 0;

        // The current language's values go back into its entry; a frame with speech but no
        // entries gets one, so that its speech survives (later files keep speech per language).
        std::vector<LanguageText> langs;
        if (version >= kClipsSince) langs = languagesWithCurrent(n, currentLanguage, false);
        r.languageTexts = slot(r.languageTexts, !langs.empty());

        // Before 210, bubble texts are stored as UTF-8 bytes with byte lengths, so the unit counts
        // from slotsAsSaved are replaced. For example, "é" is 1 unit but 2 bytes.
        const bool ansiTexts = version < kBubbleTextUtf16Since;
        std::string textBytes, plainBytes;
        if (ansiTexts) {
            textBytes = utf16ToUtf8(d.bubbleText.value_or(std::u16string()));
            plainBytes = utf16ToUtf8(d.bubblePlainText.value_or(std::u16string()));
            r.bubbleTextLength = std::int32_t(textBytes.size());
            r.bubblePlainTextLength = std::int32_t(plainBytes.size());
        }
        std::u16string chapter = d.chapterTitle.value_or(std::u16string());
        // Clipped to the 16-bit range, so the text matches chapterTitleLength as slotsAsSaved
        // capped it.
        if (chapter.size() > 32767) chapter.resize(32767);
        const bool relative = d.soundFile && d.soundFileRelative;
        const std::string hotspotUrl = truncated(d.hotspotUrl.value_or(""), 65535);
        const std::string hotspotTarget = truncated(d.hotspotTarget.value_or(""), 65535);
        const std::string actionUrl = truncated(d.actionUrl.value_or(""), 65535);
        const std::string actionTarget = truncated(d.actionTarget.value_or(""), 65535);
        const std::string media = truncated(d.hotspotMedia.value_or(""), 32767);

        // Written at the record size of the target version, which is one of the four sizes from
        // frameRecordSizeFor.
        w.record(r, std::size_t(frameRecordSizeFor(version)));
        // A clip record follows only when the clip slot differs from the previous frame's, so
        // consecutive frames of one clip share one copy; the reader's previousClip test mirrors
        // this.
        if (version >= kClipsSince && r.clip != previousClip) {
            if (r.clip) w.record(p.clips[std::size_t(d.clip)]);
        }
        // Updated even when the slot goes back to 0, so a later return to the same clip writes its
        // record again.
        previousClip = r.clip;
        // The font slot was set from the same test by slotsAsSaved, so the reader knows a font
        // record follows.
        if (d.bubbleFont) w.record(*d.bubbleFont);

        // Each entry is its record size, the record, the name length and bytes, the text and plain
        // text in units, and then a unit count and speech text when speech is present. The last
        // entry's next slot is 0, which ends the reader's loop.
        if (!langs.empty()) {
            for (std::size_t i = 0; i < langs.size(); ++i) {
                LanguageText e = langs[i];
                e.record.name = slot(e.record.name, true);
                e.record.speechText = slot(e.record.speechText, e.speechText.has_value());
                // Unit counts; the reader reads exactly this many units for each text.
                e.record.textLength = std::int32_t(e.text.size());
                e.record.plainTextLength = std::int32_t(e.plainText.size());
                e.record.next = i + 1 < langs.size() ? slot(e.record.next, true) : 0;
                w.u32(std::uint32_t(sizeof e.record));
                w.record(e.record);
                w.u32(std::uint32_t(e.name.size()));
                w.raw(e.name.data(), e.name.size());
                w.units(e.text);
                w.units(e.plainText);
                if (e.speechText) {
                    w.u32(std::uint32_t(e.speechText->size()));
                    w.units(*e.speechText);
                }
            }
        } else if (r.bubbleText && (version >= kClipsSince || r.bubbleTextLength)) {
            if (ansiTexts) {
                w.raw(textBytes.data(), textBytes.size());
                w.raw(plainBytes.data(), plainBytes.size());
            } else {
                w.units(d.bubbleText.value_or(std::u16string()));
                w.units(d.bubblePlainText.value_or(std::u16string()));
            }
        }
        if (r.chapterTitle) w.units(chapter);
        // The layout is pixel byte count, width, height, the pixel bytes, then the trailer value,
        // which is the order FrameReader reads.
        if (d.snapshot) {
            w.u32(std::uint32_t(d.snapshot->pixels.size()));
            w.u32(std::uint32_t(d.snapshot->width));
            w.u32(std::uint32_t(d.snapshot->height));
            w.raw(d.snapshot->pixels.data(), d.snapshot->pixels.size());
            w.u32(d.snapshot->trailer);
        }
        if (editOn) {
            w.u32(std::uint32_t(d.editedImage->size()));
            w.raw(d.editedImage->data(), d.editedImage->size());
        }
        // No length prefix: the reader takes both lengths from the record, and the relative path
        // follows the full path directly.
        if (d.soundFile) {
            w.raw(d.soundFile->data(), d.soundFile->size());
            if (relative) w.raw(d.soundFileRelative->data(), d.soundFileRelative->size());
        }
        // The truncated strings are written, so each byte count matches the length slotsAsSaved
        // stored.
        if (r.hotspotUrl) w.raw(hotspotUrl.data(), hotspotUrl.size());
        if (r.hotspotTarget) w.raw(hotspotTarget.data(), hotspotTarget.size());
        if (r.actionUrl) w.raw(actionUrl.data(), actionUrl.size());
        if (r.actionTarget) w.raw(actionTarget.data(), actionTarget.size());
        if (r.hotspotMedia) w.raw(media.data(), media.size());
        if (d.panBackground) {
            w.u32(std::uint32_t(d.panBackground->size()));
            w.raw(d.panBackground->data(), d.panBackground->size());
        }
        if (d.bubbleAnimation) writeBubbleAnimation(w.lines(), *d.bubbleAnimation);
        // Older files keep one speech text after all other items; from the clips version on,
        // speech lives only in the language entries.
        if (version < kClipsSince && d.speechText) {
            w.u32(std::uint32_t(d.speechText->size()));
            w.units(*d.speechText);
        }
    }
};

// The order and the version tests here must match readTrailer step by step: an item added or gated
// on one side only shifts everything read after it.
void writeTrailer(SectionWriter& w, const Project& p, const SectionWriteOptions& o) {
    const PublishSettings& s = p.settings;
    const int v = o.version;
    w.u16(s.previewWidth);
    w.u16(s.previewHeight);
    w.u32(s.buildCounter);
    for (std::uint32_t c : s.controlBarColours) w.u32(c);
    w.text(s.outputName);
    w.text(s.outputFolder);
    w.text(s.firstSlotOutputPath);
    const PointerShapeTable& t = p.pointerShapes;
    w.integer(t.present ? 1 : 0);
    if (t.present) {
        w.integer(t.width);
        w.integer(t.height);
        w.integer(std::int64_t(t.shapes.size()));
        // Each shape is written with exactly width*height pixels, padded with 0xFFFFFFFF or cut,
        // because the reader reads that many for every shape.
        const std::size_t pixels = std::size_t(t.width) * std::size_t(t.height);
        for (const PointerShape& e : t.shapes) {
            w.integer(e.handle);
            w.integer(e.hotX);
            w.integer(e.hotY);
            std::vector<std::uint32_t> px = e.pixels;
            px.resize(pixels, 0xFFFFFFFFu);
            for (std::uint32_t c : px) w.u32(c);
            if (v >= kShapeGroupSince) w.integer(e.group);
        }
    }
    if (v >= kRecordingOptionSince) w.integer(s.recordingOption);
    w.integer(s.singleFrameChecked);
    // The reader stores these numbers in frameNumber and later resolves them with frameAt.
    for (const QuickMark& q : p.quickMarks) w.integer(p.quickMarkNumber(q));
    writeSettingsBlock(w, p.defaults, s.block, SettingsForm::Project, v);
    if (v >= kVideoExportSince) putInts(w, s.videoExport);
    if (v >= kZoomSince) {
        w.integer(p.defaults.zoomRect.left);
        w.integer(p.defaults.zoomRect.top);
        w.integer(p.defaults.zoomRect.right);
        w.integer(p.defaults.zoomRect.bottom);
    }
    if (v >= kHtmlSince) {
        putInts(w, s.htmlPage);
        w.integer(s.flashEffects1);
    }
    if (v >= kBookmarksSince) {
        // Each bookmark's frame number, then every name byte as its own integer.
        for (const Bookmark& b : p.bookmarks) w.integer(p.bookmarkNumber(b));
        for (const Bookmark& b : p.bookmarks)
            for (std::int8_t c : b.name) w.integer(c);
    }
    if (v >= kEditWindowSince) putInts(w, s.editWindow1);
    if (v >= kFactorsSince) {
        w.integer(s.htmlSetting2);
        w.real(s.playbackFactor);
        w.real(s.bubbleTimeFactor);
    }
    if (v >= kVideoExportSince) {
        w.integer(s.recorderValue2);
        w.integer(s.flashEffects2);
        putInts(w, s.controlBar1);
    }
    // The default frame's font slot follows whether it has a font, so the reader reads the font
    // record exactly when one is written.
    if (v >= kDefaultFrameSince) {
        Frame df = p.defaultFrame.frame;
        df.bubbleFont = slot(df.bubbleFont, p.defaultFrame.data.bubbleFont.has_value());
        w.record(df);
        if (p.defaultFrame.data.bubbleFont) w.record(*p.defaultFrame.data.bubbleFont);
    }
    if (v >= kRecorderTailSince) {
        // The third value is written as 0 whatever the settings hold; readTrailer also forces it
        // to 0.
        std::array<int, 5> item26 = s.item26;
        item26[2] = 0;
        putInts(w, item26);
        w.integer(s.recorderValue3);
        putInts(w, s.flashEffects3);
    }
    // The folder comes from the options, not from settings; the sources' relative paths below are
    // taken against the same folder.
    if (v >= kProjectFolderSince) w.text(o.projectFolder);
    if (v >= kSourcesSince) {
        w.integer(std::int64_t(p.sources.size()));
        for (const Source& src : p.sources) {
            w.text(src.fullPath);
            w.text(relativeTo(src.fullPath, o.projectFolder));
        }
        w.integer(s.advancedOption1);
    }
    if (v >= kStudioSince) {
        putInts(w, s.studioScrollBars);
        for (const Bookmark& b : p.bookmarks) w.integer(b.row);
        for (const QuickMark& q : p.quickMarks) w.integer(q.row);
        // Capped at kMaxStudioSlots, because the reader fails on a larger count.
        const std::size_t slots = std::min<std::size_t>(s.studioSlotPaths.size(), kMaxStudioSlots);
        w.integer(std::int64_t(slots));
        for (std::size_t i = 0; i < slots; ++i) w.text(s.studioSlotPaths[i]);
    }
    if (v >= kControlBar2Since) w.integer(s.controlBar2);
    if (v >= kWindowsSince) {
        putInts(w, s.windowRects);
        w.integer(s.studioVisible);
    }
    if (v >= kItem39Since) putInts(w, s.item39);
    if (v >= kItem40Since) putInts(w, s.item40);
    if (v >= kWebVideoSince) putInts(w, s.webVideo);
    if (v >= kUploadSince) {
        const UploadSettings& u = s.upload;
        w.integer(kUploadVersion);
        w.integer(u.choice);
        w.integer(std::int64_t(u.sites.size()));
        for (const UploadSite& e : u.sites) {
            w.text(e.remoteDirectory);
            w.text(e.siteAddress);
            w.text(e.proxyServer);
            w.text(e.userName);
            w.integer(e.rateLimit);
            w.integer(e.passiveMode);
            w.integer(e.connectionType);
            w.integer(e.timeoutSeconds);
            w.integer(e.includePageFiles);
            // A 0 flag means the reader, which reads a password text only when the flag is 1,
            // reads none.
            w.integer(0); // the password never goes into a project
            w.integer(e.siteId);
        }
        w.text(u.youTubeTitle);
        w.text(u.youTubeDescription);
        w.text(u.youTubeTags);
        w.integer(u.youTubePrivacy);
        // Copied because buildStatisticsFields takes a non-const reference; this writes the count
        // 12, then the figures in the array's order.
        BuildStatistics last = s.lastBuild;
        const auto numbers = buildStatisticsFields(last);
        w.integer(std::int64_t(numbers.size()));
        for (const int* n : numbers) w.integer(*n);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

struct FrameReader {
    // One FrameReader reads every frame of a section in stored order; clipBySlot and previousClip
    // carry state from one frame to the next.
    SectionReader& r;
    int version;
    // The record size from the section header, between 108 and kFrameRecordSize, which
    // readProjectSection checks before constructing the reader.
    int recordSize;
    std::unordered_map<Ref, int> clipBySlot; // clip slot value -> index into clips, -1 = none
    // The project's clip list; a clip slot seen for the first time appends here.
    std::vector<ClipRecord>& clips;
    Ref previousClip = 0;

    // The units are read even when the item is absent, so the position stays aligned, but they are
    // kept only when present; a negative length fails.
    bool text16(bool present, std::int32_t length, std::optional<std::u16string>& out) {
        if (length < 0) return false;
        std::u16string s;
        if (!r.units(s, std::size_t(length))) return false;
        if (present) out = std::move(s);
        return true;
    }
    bool bytes(std::size_t n, std::optional<std::string>& out) {
        std::string s;
        if (!r.bytes(s, n)) return false;
        out = std::move(s);
        return true;
    }
    // A u32 byte count followed by that many bytes.
    bool blob(std::optional<std::string>& out) {
        std::uint32_t n;
        return r.u32(n) && bytes(n, out);
    }

    bool read(FrameNode& n) {
        Frame& f = n.frame;
        FrameData& d = n.data;
        if (!r.record(f, std::size_t(recordSize))) return false;
        f.cache = f.hotspotMediaCache = f.panBackgroundCache = 0;
        // Mirrors the writer: a clip record follows only when the slot changes to a non-zero
        // value.
        if (version >= kClipsSince && f.clip != previousClip && f.clip != 0) {
            ClipRecord c;
            // clipSize comes from the section header, set by readProjectSection after
            // construction, and is bounded here again.
            if (clipSize > kMaxSubRecord || !r.record(c, clipSize)) return false;
            // A clip whose row lies outside [0, kMaxTimelineRows) maps its slot to -1, so its
            // frames load with no clip.
            const bool usable = c.row >= 0 && c.row < kMaxTimelineRows;
            auto it = clipBySlot.find(f.clip);
            if (!usable) {
                clipBySlot[f.clip] = -1;
            } else if (it != clipBySlot.end() && it->second >= 0) {
                clips[std::size_t(it->second)] = c;
            } else {
                clips.push_back(c);
                clipBySlot[f.clip] = int(clips.size()) - 1;
            }
        }
        previousClip = f.clip;
        if (f.clip) {
            auto it = clipBySlot.find(f.clip);
            // A slot for which no record was ever read gives -1.
            d.clip = it == clipBySlot.end() ? -1 : it->second;
        }
        if (d.clip < 0) f.clip = 0; // no marker value stands in for a clip
        if (f.bubbleFont) {
            LogFont lf;
            if (!r.record(lf)) return false;
            d.bubbleFont = lf;
        }
        if (version >= kClipsSince && f.languageTexts) {
            for (;;) {
                std::uint32_t size;
                // An entry is at least the record: anything shorter is no entry.
                if (!r.u32(size) || size < sizeof(LanguageTextRecord) || size > kMaxSubRecord) return false;
                LanguageText e;
                std::uint32_t nameLength;
                if (!r.record(e.record, size) || !r.u32(nameLength) || !r.bytes(e.name, nameLength))
                    return false;
                if (e.record.textLength < 0 || e.record.plainTextLength < 0) return false;
                if (!r.units(e.text, std::size_t(e.record.textLength)) ||
                    !r.units(e.plainText, std::size_t(e.record.plainTextLength)))
                    return false;
                if (e.record.speechText) {
                    std::uint32_t count;
                    std::u16string s;
                    if (!r.u32(count) || !r.units(s, count)) return false;
                    e.speechText = std::move(s);
                }
                // The entry whose next slot is 0 is the last one.
                const bool more = e.record.next != 0;
                d.languageTexts.push_back(std::move(e));
                if (!more) break;
            }
        } else if (f.bubbleText && (version >= kClipsSince || f.bubbleTextLength)) {
            if (f.bubbleTextLength < 0 || f.bubblePlainTextLength < 0) return false;
            // Before 210 the texts are bytes converted from UTF-8. The lengths are then reset to
            // unit counts, and the plain text is read in every case but kept only when its slot is
            // set.
            if (version < kBubbleTextUtf16Since) {
                std::string a, b;
                if (!r.bytes(a, std::size_t(f.bubbleTextLength)) ||
                    !r.bytes(b, std::size_t(f.bubblePlainTextLength)))
                    return false;
                d.bubbleText = utf8ToUtf16(a);
                d.bubblePlainText = utf8ToUtf16(b);
                f.bubbleTextLength = std::int32_t(d.bubbleText->size());
                f.bubblePlainTextLength = std::int32_t(d.bubblePlainText->size());
                if (!f.bubblePlainText) d.bubblePlainText.reset();
            } else if (!text16(true, f.bubbleTextLength, d.bubbleText) ||
                       !text16(f.bubblePlainText != 0, f.bubblePlainTextLength, d.bubblePlainText)) {
                return false;
            }
        }
        if (f.chapterTitle && !text16(true, f.chapterTitleLength, d.chapterTitle)) return false;
        if (f.snapshot) {
            std::uint32_t size, w, h;
            Snapshot s;
            if (!r.u32(size) || !r.u32(w) || !r.u32(h) || !r.bytes(s.pixels, size) || !r.u32(s.trailer))
                return false;
            s.width = std::int32_t(w);
            s.height = std::int32_t(h);
            d.snapshot = std::move(s);
        }
        if (f.editedImage && !blob(d.editedImage)) return false;
        if (f.soundFile) {
            // These lengths are unsigned fields, so they need no sign check, unlike the signed
            // hotspotMediaLength below.
            if (!bytes(f.soundFileLength, d.soundFile)) return false;
            if (f.soundFileRelative && !bytes(f.soundFileRelativeLength, d.soundFileRelative)) return false;
        }
        if (f.hotspotUrl && !bytes(f.hotspotUrlLength, d.hotspotUrl)) return false;
        if (f.hotspotTarget && !bytes(f.hotspotTargetLength, d.hotspotTarget)) return false;
        if (f.actionUrl && !bytes(f.actionUrlLength, d.actionUrl)) return false;
        if (f.actionTarget && !bytes(f.actionTargetLength, d.actionTarget)) return false;
        if (f.hotspotMedia &&
            (f.hotspotMediaLength < 0 || !bytes(std::size_t(f.hotspotMediaLength), d.hotspotMedia)))
            return false;
        if (f.panBackground && !blob(d.panBackground)) return false;
        if (f.bubbleAnimation) {
            BubbleAnimation a;
            if (!readBubbleAnimation(r.lines(), a)) return false;
            d.bubbleAnimation = a;
        }
        if (version < kClipsSince && f.speechText) {
            std::uint32_t count;
            std::u16string s;
            if (!r.u32(count) || !r.units(s, count)) return false;
            d.speechText = std::move(s);
        }
        // A final check of the reader's state after all items.
        return r.ok();
    }

    // Defaults to kClipRecordSize; readProjectSection replaces it with the size stored for clip
    // versions.
    std::uint32_t clipSize = kClipRecordSize;
};

// Completes a record read from an older file.
void upgradeFrame(FrameNode& n, int v, int number, const SectionReadOptions& o, int width, int height) {
    // Each test fills fields that the given version's record did not hold, or shifts values whose
    // meaning changed; a file passes through every test its version meets, in this order.
    Frame& f = n.frame;
    if (v <= 102) f.pointerInverts = f.clickDown = 0;
    if (v <= 103) f.clickUp = f.keyPress = f.keyRelease = 0;
    if (v <= 105) {
        f.bubbleStyle = f.hotspotStyle = kNoStyle;
        f.frameEffect = 0;
        if (!n.data.bubbleText) f.bubbleTextColour = -1;
        if (f.hotspotOn) f.hotspotStyle = 0;
        if (f.unnamed16) f.bubbleStyle = 0;
        // number is the frame's 1-based place, so frame 3's links all point at 4, the frame after
        // it.
        f.actionGoToFrame = f.hotspotGoToFrame = f.hotspotShowUntilFrame = f.bubbleShowUntilFrame =
            number + 1;
        f.hotspotThickness = 5;
    }
    if (v <= 201) f.hotspotOverText = 0;
    // Only for 200 and 201: styles above 2 move up by one, so 3 becomes 4; kNoStyle is left alone.
    if ((v == 200 || v == 201) && f.bubbleStyle > 2 && f.bubbleStyle != kNoStyle) ++f.bubbleStyle;
    if (v < 206) f.unnamed200 = -1;
    if (v < 305) {
        f.hotspotIgnoreClick = 0;
        f.hotspotTransparency = 80;
        f.pointerX = f.pointerY = f.capturedPointerX = f.capturedPointerY = kNoPointer;
    }
    if (v < 311) {
        // Before 311, key release takes the key press value.
        f.keyRelease = f.keyPress;
        f.frameEffectTime = 100;
        f.hotspotMediaMode = 9;
        f.hotspotFadeIn = f.hotspotFadeOut = 25;
        f.unnamed276 = -1;
    }
    if (v < 312) f.pointerVisible = 0;
    // Records of 105 and older end before the 16-bit forms; their references were set above.
    if (v < 424 && v > 105) {
        // From 106 to 423, the image source and frame links come from the legacy fields.
        f.imageSource = f.legacyImageSource;
        f.actionGoToFrame = f.legacyRefs[0];
        f.hotspotGoToFrame = f.legacyRefs[1];
        f.hotspotShowUntilFrame = f.legacyRefs[2];
        f.bubbleShowUntilFrame = f.legacyRefs[3];
    }
    if (v < 428) {
        f.soundNoiseMix = 256;
        f.soundGateThreshold = f.soundGateLevel = 0;
        f.soundGain = 1.0f;
        f.soundDcOffset = 0;
    }
    if (v < 623) f.pointerEndX = f.pointerEndY = kNoPointerEnd;
    if (v < 672 && f.hotspotStyle > 9 && f.hotspotStyle != kNoStyle) ++f.hotspotStyle;
    // Up to 674, a single-frame sound gets its length from the callback, and a non-zero display
    // time shorter than that length is raised to it. For example, a time of 2000 with a sound of
    // 3500 becomes 3500 and is marked as set.
    if (v <= 674) {
        if (f.frameEffect >= 1 && f.frameEffect <= 3) f.frameEffectTime = 100;
        if (f.soundPlay && f.soundSingleFrame && n.data.soundFile && o.soundLengthOf) {
            f.soundLength = o.soundLengthOf(*n.data.soundFile);
            if (f.displayTime != 0 && f.displayTime < f.soundLength) {
                f.displayTime = f.soundLength;
                f.displayTimeSet = 1;
                f.typedDisplayTime = f.displayTime;
            }
        }
    }
    // Whatever the version.
    if (!f.hotspotOn) f.hotspotStyle = kNoStyle;
    if (!f.syncSoundFirstFrame) f.syncSoundStart = 0;
    // The zoom rectangle is clamped into the frame: left and top become at least 0, and right and
    // bottom at most width and height. For example, a right of 1024 in an 800-wide frame becomes
    // 800.
    f.zoomRect[0] = std::max(f.zoomRect[0], 0);
    f.zoomRect[1] = std::max(f.zoomRect[1], 0);
    f.zoomRect[2] = std::min(f.zoomRect[2], width);
    f.zoomRect[3] = std::min(f.zoomRect[3], height);
    // A reset flag turns into a full zoom over the whole frame and is cleared.
    if (f.zoomReset) {
        f.zoomFull = 1;
        f.zoomReset = 0;
        f.zoomRect[0] = f.zoomRect[1] = 0;
        f.zoomRect[2] = width;
        f.zoomRect[3] = height;
    }
}

// Mirrors writeTrailer item by item; on the first failed read it returns false, and whatever was
// read before that stays in the project.
bool readTrailer(SectionReader& r, Project& p, int v, const SectionReadOptions& o) {
    PublishSettings& s = p.settings;
    if (!r.u16(s.previewWidth) || !r.u16(s.previewHeight) || !r.u32(s.buildCounter)) return false;
    for (std::uint32_t& c : s.controlBarColours)
        if (!r.u32(c)) return false;
    if (!r.text(s.outputName) || !r.text(s.outputFolder) || !r.text(s.firstSlotOutputPath)) return false;
    // When a projects folder is given and the stored output folder is not a directory, the
    // fallback path joins that folder with the output name.
    if (!o.projectsFolder.empty() && !isDirectory(s.outputFolder))
        s.firstSlotOutputFallback = joinPath(o.projectsFolder, s.outputName);
    int present;
    if (!r.integer(present)) return false;
    PointerShapeTable& t = p.pointerShapes;
    t.present = present == 1;
    if (t.present) {
        int count;
        if (!r.integer(t.width) || !r.integer(t.height)) return false;
        if (t.width < 0 || t.height < 0 || t.width > kMaxPointerSize || t.height > kMaxPointerSize)
            return false;
        const std::size_t pixels = std::size_t(t.width) * std::size_t(t.height);
        if (!r.count(count, INT32_MAX, pixels * 4 + 6)) return false;
        t.shapes.resize(std::size_t(count));
        for (PointerShape& e : t.shapes) {
            if (!r.integer(e.handle) || !r.integer(e.hotX) || !r.integer(e.hotY)) return false;
            e.pixels.resize(pixels);
            for (std::uint32_t& c : e.pixels)
                if (!r.u32(c)) return false;
            // Derived from the pixels, not stored; writeTrailer does not write it.
            e.inverts = std::find(e.pixels.begin(), e.pixels.end(), 0xFEFFFFFFu) != e.pixels.end();
            if (v >= kShapeGroupSince && !r.integer(e.group)) return false;
        }
    }
    if (v >= kRecordingOptionSince && !r.integer(s.recordingOption)) return false;
    if (!r.integer(s.singleFrameChecked)) return false;
    // The project's quick marks decide how many numbers are read, matching the writer's loop over
    // the same list.
    for (QuickMark& q : p.quickMarks)
        if (!r.integer(q.frameNumber)) return false;
    if (!readSettingsBlock(r, v, p.defaults, s.block, SettingsForm::Project)) return false;
    if (v >= kVideoExportSince && !getInts(r, s.videoExport)) return false;
    if (v >= kZoomSince) {
        Rect& z = p.defaults.zoomRect;
        if (!r.integer(z.left) || !r.integer(z.top) || !r.integer(z.right) || !r.integer(z.bottom))
            return false;
    }
    if (v >= kHtmlSince && (!getInts(r, s.htmlPage) || !r.integer(s.flashEffects1))) return false;
    if (v >= kBookmarksSince) {
        for (Bookmark& b : p.bookmarks)
            if (!r.integer(b.frameNumber)) return false;
        for (Bookmark& b : p.bookmarks)
            for (std::int8_t& c : b.name) {
                int x;
                if (!r.integer(x)) return false;
                c = std::int8_t(x);
            }
    }
    if (v >= kEditWindowSince && !getInts(r, s.editWindow1)) return false;
    if (v >= kFactorsSince &&
        (!r.integer(s.htmlSetting2) || !r.real(s.playbackFactor) || !r.real(s.bubbleTimeFactor)))
        return false;
    if (v >= kVideoExportSince &&
        (!r.integer(s.recorderValue2) || !r.integer(s.flashEffects2) || !getInts(r, s.controlBar1)))
        return false;
    if (v >= kDefaultFrameSince) {
        if (!r.record(p.defaultFrame.frame)) return false;
        p.defaultFrame.frame.cache = 0;
        if (p.defaultFrame.frame.bubbleFont) {
            LogFont lf;
            if (!r.record(lf)) return false;
            p.defaultFrame.data.bubbleFont = lf;
        }
    }
    if (v >= kRecorderTailSince &&
        (!getInts(r, s.item26) || !r.integer(s.recorderValue3) || !getInts(r, s.flashEffects3)))
        return false;
    s.item26[2] = 0; // a constant: whatever a damaged file holds there, a save writes 0
    if (v >= kProjectFolderSince && !r.text(s.projectFolder)) return false;
    if (v >= kSourcesSince) {
        int count;
        if (!r.count(count, INT32_MAX, 2)) return false;
        for (int i = 0; i < count; ++i) {
            Source src;
            if (!r.text(src.fullPath) || !r.text(src.relativePath)) return false;
            // Sources beyond kMaxSources are still read, to keep the position, but dropped.
            if (i < kMaxSources) p.sources.push_back(std::move(src));
        }
        if (!r.integer(s.advancedOption1)) return false;
    }
    if (v >= kStudioSince) {
        if (!getInts(r, s.studioScrollBars)) return false;
        for (Bookmark& b : p.bookmarks)
            if (!r.integer(b.row)) return false;
        for (QuickMark& q : p.quickMarks)
            if (!r.integer(q.row)) return false;
        int slots;
        // A count above kMaxStudioSlots fails the load.
        if (!r.count(slots, kMaxStudioSlots, 1)) return false;
        s.studioSlotPaths.assign(std::size_t(slots), {});
        for (std::string& path : s.studioSlotPaths)
            if (!r.text(path)) return false;
    }
    if (v >= kControlBar2Since && !r.integer(s.controlBar2)) return false;
    if (v >= kWindowsSince && (!getInts(r, s.windowRects) || !r.integer(s.studioVisible))) return false;
    if (v >= kItem39Since && !getInts(r, s.item39)) return false;
    if (v >= kItem40Since && !getInts(r, s.item40)) return false;
    if (v >= kWebVideoSince && !getInts(r, s.webVideo)) return false;
    if (v >= kUploadSince) {
        UploadSettings& u = s.upload;
        if (!r.integer(u.version)) return false;
        if (u.version > kUploadVersion) return r.ok(); // a later block: nothing of it is understood
        // The site fields depend on the block's version: the choice from 4, the site count from 3
        // (before that, one site), the password flag from 2, the site id from 3 and the YouTube
        // fields from 5.
        if (u.version >= 4 && !r.integer(u.choice)) return false;
        int count = 1;
        if (u.version >= 3 && !r.count(count, INT32_MAX, 10)) return false;
        u.sites.clear();
        // A block of version 0 holds no site.
        for (int i = 0; i < count && u.version >= 1; ++i) {
            UploadSite e;
            int savePassword = 0;
            if (!r.text(e.remoteDirectory) || !r.text(e.siteAddress) || !r.text(e.proxyServer) ||
                !r.text(e.userName) || !r.integer(e.rateLimit) || !r.integer(e.passiveMode) ||
                !r.integer(e.connectionType) || !r.integer(e.timeoutSeconds) ||
                !r.integer(e.includePageFiles))
                return false;
            if (u.version >= 2) {
                if (!r.integer(savePassword)) return false;
                std::string ignored;
                if (savePassword == 1 && !r.text(ignored)) return false; // never kept from a project
            }
            if (u.version >= 3 && !r.integer(e.siteId)) return false;
            u.sites.push_back(std::move(e));
        }
        if (u.version >= 5 && (!r.text(u.youTubeTitle) || !r.text(u.youTubeDescription) ||
                               !r.text(u.youTubeTags) || !r.integer(u.youTubePrivacy)))
            return false;
        // Raised to the current layout, so the next save writes the block as this code knows it.
        u.version = kUploadVersion;
        // The last build's figures, in files written since they were kept: a count, then numbers
        // (those beyond what this version knows are skipped).
        if (r.remaining() > 0) {
            int count = 0;
            if (!r.count(count, 1 << 16, 2)) return false;
            const auto numbers = buildStatisticsFields(s.lastBuild);
            for (int i = 0; i < count; ++i) {
                int value = 0;
                if (!r.integer(value)) return false;
                // Figures past the twelve known ones are read and dropped; a shorter list leaves
                // the rest unchanged.
                if (std::size_t(i) < numbers.size()) *numbers[std::size_t(i)] = value;
            }
        }
    }
    return r.ok();
}

} // namespace

// The stored record size per version: 102 gives 108, 103 and 104 give 120, 105 gives 140, and 106
// and later give the full kFrameRecordSize.
int frameRecordSizeFor(int version) {
    if (version >= 106) return int(kFrameRecordSize);
    if (version == 105) return 140;
    if (version >= 103) return 120;
    return 108;
}

// The version is stored as two u16 values, so 751 is written as 7 and 51, which sectionVersion
// joins back into 751.
std::string writeProjectSection(const Project& p, const SectionWriteOptions& o) {
    SectionWriter w;
    w.u16(std::uint16_t(o.version / 100));
    w.u16(std::uint16_t(o.version % 100));
    w.raw(p.viewState.data(), p.viewState.size());
    std::vector<std::uint32_t> histogram = p.colourHistogram;
    // Exactly 32768 counts are written, padded with zeros or cut, because the reader reads that
    // many.
    histogram.resize(32768, 0);
    for (std::uint32_t c : histogram) w.u32(c);
    // The reader takes the per-frame record size, and from the clips version on the clip record
    // size, from here rather than from the version.
    w.u32(std::uint32_t(frameRecordSizeFor(o.version)));
    if (o.version >= kClipsSince) w.integer(std::int64_t(kClipRecordSize));
    // The current language name lets FrameWriter put the frames' current values back into that
    // language's entry.
    FrameWriter fw{w, p, o.version, p.languages().currentName()};
    // Every row in turn, then the removed frames, which their deleted clip keeps out of the rows.
    const std::vector<FrameNode*> frames = p.allFrames();
    // The first frame gets a prev slot of 0 and the last a next slot of 0; the reader relies on
    // the latter to stop.
    for (std::size_t i = 0; i < frames.size(); ++i) fw.write(*frames[i], int(i), i + 1 == frames.size());
    writeTrailer(w, p, o);
    return w.take();
}

// Two little-endian u16 values. For example, the bytes 07 00 33 00 give 7*100+51=751, and fewer
// than 4 bytes give -1.
int sectionVersion(std::string_view bytes) {
    if (bytes.size() < 4) return -1;
    auto u16 = [&](std::size_t at) {
        return int(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
    };
    const int major = u16(0), minor = u16(2);
    if (minor > 99) return kNoVersion + minor; // no version this program ever wrote: garbage
    return major * 100 + minor;
}

// Above the current version but below kNoVersion, so a minor part over 99 never counts as later.
bool isLaterVersion(int version) {
    return version > kCurrentVersion && version < kNoVersion;
}

SectionStatus readProjectSection(std::string_view bytes, Project& p, int& version,
                                 const SectionReadOptions& o) {
    version = sectionVersion(bytes);
    if (version < 0) return SectionStatus::Bad;
    if (isLaterVersion(version)) return SectionStatus::Later;
    // A major of 0, or a minor over 99, lands here as damaged rather than as later.
    if (version < 100 || version > kCurrentVersion) return SectionStatus::Damaged; // no version ever written
    SectionReader r(bytes);
    // The four version bytes were already decoded by sectionVersion.
    r.skip(4);
    if (!r.raw(p.viewState.data(), p.viewState.size())) return SectionStatus::Bad;
    p.colourHistogram.assign(32768, 0);
    for (std::uint32_t& c : p.colourHistogram)
        if (!r.u32(c)) return SectionStatus::Bad;
    std::uint32_t recordSize;
    if (!r.u32(recordSize)) return SectionStatus::Bad;
    // Records shorter than the oldest size (108) or longer than the current one cannot be mapped
    // onto a frame.
    if (recordSize > kFrameRecordSize || recordSize < 108) return SectionStatus::UnusableRecordSize;
    FrameReader fr{r, version, int(recordSize), {}, p.clips};
    if (version >= kClipsSince) {
        int clipSize;
        if (!r.integer(clipSize) || clipSize < 0 || std::uint32_t(clipSize) > kMaxSubRecord)
            return SectionStatus::Bad;
        fr.clipSize = std::uint32_t(clipSize);
    }
    p.fileVersion = version;
    p.defaults.setFrameSize(p.frameWidth, p.frameHeight);
    // Each quick mark stays at -1 until the trailer supplies its number.
    for (QuickMark& q : p.quickMarks) q.frameNumber = -1;
    // Frames until the one whose next slot is 0; each needs a whole record, which bounds the loop.
    // A frame in a deleted clip was removed from its row; each change of the stored row of the
    // frames' clips opens the next row.
    const int firstRow = p.rowCount() - 1;
    // Frames start in the last existing row. A kept frame whose clip's row differs from the row of
    // the kept frame before it opens a new row, so stored rows 0, 0, 1 put the third frame into a
    // new row; a frame without a clip stays in the current row.
    bool anyInRow = false;
    int storedRow = 0;
    for (;;) {
        auto node = std::make_unique<FrameNode>();
        if (!fr.read(*node)) return SectionStatus::Bad;
        const bool more = node->frame.next != 0;
        const int clip = node->data.clip;
        if (clip >= 0 && p.clips[std::size_t(clip)].deleted) {
            p.appendRemoved(std::move(node));
        } else {
            const int row = clip >= 0 ? p.clips[std::size_t(clip)].row : storedRow;
            if (anyInRow && row != storedRow) p.setCurrentRow(p.addRow());
            anyInRow = true;
            storedRow = row;
            p.appendLoaded(std::move(node));
        }
        if (!more) break;
    }
    // Points the current row back at the first row the load filled.
    p.setCurrentRow(firstRow);
    if (!readTrailer(r, p, version, o)) return SectionStatus::Bad;

    // Identities: a frame without one, or repeating one, gets a fresh one; clip links name the
    // first frame that held the identity.
    std::unordered_map<std::int32_t, FrameNode*> byId;
    const std::vector<FrameNode*> all = p.allFrames();
    byId.reserve(all.size());
    for (FrameNode* f : all) {
        // The first frame holding each positive id keeps it; later duplicates and ids of 0 or less
        // get a fresh id from newFrameId.
        if (f->frame.frameId > 0 && byId.emplace(f->frame.frameId, f).second) continue;
        f->frame.frameId = p.newFrameId();
    }
    // A link to an id that no frame holds after renumbering becomes 0.
    auto known = [&](Ref id) { return id != 0 && byId.count(std::int32_t(id)) ? id : Ref(0); };
    const std::string current = p.languages().currentName();
    const bool firstHasPan = p.head() && p.head()->frame.panBackground;
    for (std::size_t i = 0; i < all.size(); ++i) {
        FrameNode* f = all[i];
        // index+1 is the frame's place in its own row, so upgradeFrame's links point within that
        // row.
        const int number = f->index + 1; // in its row (or among the removed frames)
        upgradeFrame(*f, version, number, o, p.frameWidth, p.frameHeight);
        // Before 740, capture offsets are cleared unless the first frame has a pan background.
        if (version < 740 && !firstHasPan) f->frame.captureOffset[0] = f->frame.captureOffset[1] = 0;
        f->frame.clipPrev = known(f->frame.clipPrev);
        f->frame.clipNext = known(f->frame.clipNext);
        if (version >= kClipsSince) takeLanguage(*f, current);
        // Resets the slots over the same order a save writes, so a record whose slots named items
        // that were never read comes back from its own save as it was read.
        slotsAsSaved(f->frame, f->data, p, i == 0, i + 1 == all.size());
    }
    for (ClipRecord& c : p.clips) {
        c.firstFrame = known(c.firstFrame);
        c.lastFrame = known(c.lastFrame);
    }
    // Bookmarks and quick marks resolve their stored numbers to frames only now, after every frame
    // is in place.
    for (Bookmark& b : p.bookmarks) b.frame = p.frameAt(b.frameNumber);
    for (QuickMark& q : p.quickMarks) q.frame = p.frameAt(q.frameNumber);
    p.resolveAllReferences();
    return SectionStatus::Ok;
}

} // namespace tavlo::project
