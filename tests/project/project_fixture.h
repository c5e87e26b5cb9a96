/*
 * Builds test inputs for the project code. writeCaptureFiles writes a data file, a header chunk
 * followed by one chunk per frame, and an index file with one table entry per frame pointing at
 * that chunk's offset. It keeps each chunk's bytes so tests can compare what is read back.
 * savedRecording ties the pieces together: it writes the capture files, appends as many captured
 * frames to a Project, optionally fills them through fillEveryItem, and saves them with
 * saveRecording. fillEveryItem indexes frames 0 to 2, so it needs a project of at least three
 * frames.
 */
#pragma once
// Small projects made by code: capture files of a few frames whose chunks are plain byte ranges,
// and a project whose frames hold every optional item of the file.
#include "core/file_util.h"
#include "project/offset_table.h"
#include "project/project.h"
#include "project/project_file.h"
#include "tests/support/recording_prompts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::test {

// A complete image record pair for the first frame, a small one for the others; the pixel bytes
// are arbitrary: the project file only moves them.
inline std::string chunkBytes(int frame, int w, int h) {
    // Each of the two records is a type byte, four 16-bit coordinates and 10 + 3 x frame letters,
    // so frame 0 gives 2 x (1 + 8 + 10) = 38 bytes and frame 1 gives 2 x (1 + 8 + 13) = 44.
    std::string c;
    auto rect = [&](int l, int r, int t, int b) {
        for (int v : {l, r, t, b}) {
            // Low byte first, and bits above 16 are dropped, so 1023 (w - 1 for w = 1024) becomes
            // 0xFF then 0x03.
            c += char(v & 0xFF);
            c += char((v >> 8) & 0xFF);
        }
    };
    for (char type : {char(1), char(2)}) {
        c += type;
        // Only frame 0 covers the whole w x h image; frame 2, for instance, gets left 2, right 5,
        // top 2, bottom 4.
        if (frame == 0)
            rect(0, w - 1, 0, h - 1);
        else
            rect(frame, frame + 3, frame, frame + 2);
        // Letters start at 'a' shifted by the frame, so frame 1 starts at 'b', and they wrap after
        // 'z'.
        for (int i = 0; i < 10 + frame * 3; ++i) c += char('a' + (i + frame) % 26);
    }
    return c;
}

// chunks holds each frame's chunk in frame order, the same bytes appended to the data file after
// its header.
struct CaptureFixture {
    project::RecordingFiles files;
    std::vector<std::string> chunks;
};

inline CaptureFixture writeCaptureFiles(const std::string& folder, int frames, int w, int h,
                                        bool compressed = false) {
    CaptureFixture f;
    f.files.dataPath = joinPath(folder, "DMO1.tmp");
    f.files.indexPath = joinPath(folder, "DIX1.tmp");
    // The header goes first, so the first frame's chunk starts at data.size() right after it.
    std::string data = project::encodeHeaderChunk({compressed, w, h});
    std::string index;
    for (int k = 0; k < frames; ++k) {
        // The offset is read before the chunk is appended, so each entry points at the start of
        // its own chunk.
        std::string e = project::encodeTableEntry(std::int64_t(data.size()), true);
        // Only the first entry gets byte 7 overwritten with 0xFF after encoding, which needs an
        // entry of at least eight bytes.
        if (k == 0) e[7] = char(0xFF);
        index += e;
        f.chunks.push_back(chunkBytes(k, w, h));
        data += f.chunks.back();
    }
    // Both files are written only after every chunk has been built.
    writeFileReplacing(f.files.dataPath, data);
    writeFileReplacing(f.files.indexPath, index);
    return f;
}

// Only width and height are set; every other member keeps its default.
inline project::CaptureContext captureContext(int w, int h) {
    project::CaptureContext c;
    c.width = w;
    c.height = h;
    return c;
}

// Gives the frames of `p` every optional item, spread over the frames.
inline void fillEveryItem(project::Project& p) {
    using namespace tavlo::project;
    // The indexes 0 to 2 below are unchecked, so p must already hold at least three frames.
    auto& frames = p.frames();
    FrameData& a = frames[0]->data;
    // Built from an initializer list so the u'\0' in second place stays in the string; appending
    // the literal alone would end there. The plain text below holds the same words without those
    // two leading units.
    a.bubbleText = std::u16string{char16_t(8001), u'\0'} + u"Hello, \u4e16\u754c";
    a.bubblePlainText = u"Hello, \u4e16\u754c";
    a.bubbleFont = defaultBubbleFont();
    a.chapterTitle = u"Chapter one";
    a.snapshot = Snapshot{4, 2, std::string("\x01\x02\x03\x04\x05", 5), 0x11223344};
    // The explicit length of 10 keeps the leading zero byte, which the C-string constructor would
    // stop at; the 14 below is likewise the full text length.
    a.editedImage = std::string("\x00\x01\x02 edited", 10);
    a.soundFile = "/tmp/sounds/voice one.wav";
    a.soundFileRelative = "sounds/voice one.wav";
    a.hotspotUrl = "https://example.invalid/page?x=1";
    a.hotspotTarget = "_blank";
    a.actionUrl = "run:command";
    a.actionTarget = "_self";
    a.hotspotMedia = "picture.png";
    a.panBackground = std::string("zlib-ish bytes", 14);
    // Engages the optional with a default BubbleAnimation before its members are set through ->.
    a.bubbleAnimation = BubbleAnimation{};
    a.bubbleAnimation->fadeIn = 1;
    a.bubbleAnimation->options[2].version = 0;
    a.clip = 0;
    frames[0]->frame.hotspotOn = 1;
    frames[0]->frame.hotspotStyle = 3;
    frames[0]->frame.keyImage = 1;
    frames[0]->frame.chapterMark = 1;
    frames[0]->frame.soundPlay = 1;

    // Frame 1 is marked deleted but still belongs to clip 0, and carries speech text with no
    // language entry.
    FrameData& b = frames[1]->data;
    b.speechText = u"Say this without any language entry";
    b.clip = 0;
    frames[1]->frame.deleted = 1;
    frames[1]->frame.clickDown = 1;
    frames[1]->frame.keyPress = 1;

    FrameData& c = frames[2]->data;
    // The name matches the single entry of p.languages().names set further down.
    LanguageText de;
    de.name = "Deutsch";
    de.text = u"Hallo";
    de.plainText = u"Hallo";
    de.speechText = u"Hallo gesagt";
    de.record.text = de.record.plainText = 1;
    de.record.bubbleX = 7;
    de.record.bubbleY = 9;
    c.languageTexts.push_back(de);
    c.bubbleText = u"Default text";
    c.bubblePlainText = u"Default text";
    c.speechText = u"Default speech";
    c.clip = 1;

    // Two adjacent clips: the first spans frame numbers 1 and 2, rect[0] to rect[2] from 0 to 40,
    // and is joined to the next; the second spans frame 3 from 41 to 61. Both name their end
    // frames by frameId through Ref.
    ClipRecord first = zeroRecord<ClipRecord>();
    first.rect[0] = 0;
    first.rect[2] = 40;
    first.row = 0;
    first.frameCount = 2;
    first.firstFrame = Ref(frames[0]->frame.frameId);
    first.lastFrame = Ref(frames[1]->frame.frameId);
    first.firstFrameNumber = 1;
    first.lastFrameNumber = 2;
    first.joinedNext = 1;
    // second starts as a copy so row and the other fields match; only its range, frames and join
    // differ.
    ClipRecord second = first;
    second.rect[0] = 41;
    second.rect[2] = 61;
    second.frameCount = 1;
    second.firstFrame = second.lastFrame = Ref(frames[2]->frame.frameId);
    second.firstFrameNumber = second.lastFrameNumber = 3;
    second.joinedNext = 0;
    p.clips = {first, second};
    // Links frames 0 and 1 to each other inside clip 0; frame 2 is alone in clip 1 and gets no
    // links.
    frames[0]->frame.clipNext = Ref(frames[1]->frame.frameId);
    frames[1]->frame.clipPrev = Ref(frames[0]->frame.frameId);

    p.languages().names = {"Deutsch"};
    p.pointerShapes.present = true;
    p.pointerShapes.width = 2;
    p.pointerShapes.height = 2;
    // A 2 x 2 shape takes four pixel values, one per cell.
    p.pointerShapes.shapes = {
        PointerShape{65539, 1, 1, {0xFFFFFFFFu, 0xFEFFFFFFu, 0x00FF0000u, 0x0000FF00u}, true, 0}};
    p.quickMarks[2].frameNumber = 2;
    p.quickMarks[2].row = 1;
    p.bookmarks[0].frameNumber = 1;
    p.bookmarks[0].name = {'H', 'e', 'l', 'l', 'o'};
    p.settings.outputName = "movie";
    p.settings.outputFolder = "/";
    p.settings.firstSlotOutputPath = "/movie.swf";
    p.settings.studioSlotPaths = {"/slot2.swf", "/slot3.swf"};
    p.settings.block.codecName = "Full frames";
    p.settings.block.compressor.formatBlock = "FMT";
    // The text holds a newline inside it.
    p.settings.block.soundRecordingTexts[1] = "line\nbreak inside";
    p.settings.upload.sites.push_back(
        UploadSite{"/htdocs", "ftp.example.invalid", "", "me", 0, 1, 0, 30, 1, 42});
    p.settings.upload.youTubeTitle = "A title";
    p.sources.push_back({"/elsewhere/other.tavlo", "other.tavlo"});
    p.defaultFrame.data.bubbleFont = defaultBubbleFont();
    p.colourHistogram[5] = 77;
    p.viewState[3] = 9;
}

// A recording of `frames` frames saved through saveRecording into `folder`/name.tavlo.
inline std::string savedRecording(const std::string& folder, project::Project& p, int frames, bool everyItem,
                                  int w = 64, int h = 48) {
    // The capture files use the same w and h that the project gets below.
    CaptureFixture cap = writeCaptureFiles(folder, frames, w, h);
    p.frameWidth = w;
    p.frameHeight = h;
    p.defaults.setFrameSize(w, h);
    // One captured frame per chunk written above, so both counts equal frames.
    for (int i = 0; i < frames; ++i) p.appendCapturedFrame(captureContext(w, h));
    // everyItem needs frames to be at least 3.
    if (everyItem) fillEveryItem(p);
    RecordingPrompts ui;
    project::SaveRecordingOptions o;
    o.commandLinePath = joinPath(folder, "fixture.tavlo");
    // A failed save returns an empty path, which callers can test for.
    if (!project::saveRecording(ui, p, cap.files, o)) return {};
    p.openFile.reset(); // the tests read the file as a second session would
    return o.commandLinePath;
}

} // namespace tavlo::test
