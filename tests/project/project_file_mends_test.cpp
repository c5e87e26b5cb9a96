// Saving and loading where they used to go wrong: header versions, chunks that cannot be
// re-encoded, names that the trailer cannot hold, key images in a compressing save, damaged files
// and their side file, and a disk that fills up during a save.
#include "core/file_util.h"
#include "core/little_endian.h"
#include "core/silent_prompts.h"
#include "project/chunk_recoder.h"
#include "project/image/chunk_decoder.h"
#include "project/image/record_encoder.h"
#include "project/offset_table.h"
#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <numeric>
#include <random>
#include <sys/resource.h>

using namespace tavlo;
using namespace tavlo::project;
using tavlo::test::RecordingPrompts;
using tavlo::test::TempHome;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Colour k of a palette whose colours all differ in their 15-bit form and survive the 24-bit
// run-length form (which drops the lowest bit of red) unchanged.
std::uint32_t paletteColour(unsigned k) {
    return ((k % 32) << 19) | (((k / 32) % 32) << 11) | (7u << 3);
}

// Chunks in the 24-bit run-length form for pictures that change by the given rectangles into
// noise of 200 colours; the first frame is a whole-frame pair. `pictures` gets every frame's picture.
std::vector<std::string> rleChunks(int w, int h, const std::vector<PixelRect>& changes, std::mt19937& rng,
                                   std::vector<PixelBuffer>& pictures) {
    PixelBuffer pic(w, h);
    std::vector<std::string> chunks;
    RecordEncoder enc;
    auto column = [&](const PixelRect& r) {
        std::vector<std::uint32_t> c;
        for (int x = r.left; x <= r.right; ++x)
            for (int y = r.top; y <= r.bottom; ++y) c.push_back(pic.at(x, y));
        return c;
    };
    std::vector<PixelRect> all = {{0, 0, w - 1, h - 1}};
    all.insert(all.end(), changes.begin(), changes.end());
    for (const PixelRect& r : all) {
        std::vector<std::uint8_t> out;
        const auto before = column(r);
        for (int x = r.left; x <= r.right; ++x)
            for (int y = r.top; y <= r.bottom; ++y) pic.row(y)[x] = paletteColour(rng() % 200);
        const auto after = column(r);
        enc.rectangle(RecordType::Before, 0, r, before.data(), PixelEncoding::Rle24, 80, out, nullptr);
        enc.rectangle(RecordType::After, 0, r, after.data(), PixelEncoding::Rle24, 80, out, nullptr);
        chunks.emplace_back(out.begin(), out.end());
        pictures.push_back(pic);
    }
    return chunks;
}

// A project file saved from capture files that hold `chunks`, one frame each.
std::string projectOf(const std::string& folder, const std::vector<std::string>& chunks, int w, int h,
                      bool compressed = false) {
    RecordingFiles files{joinPath(folder, "DMO9.tmp"), joinPath(folder, "DIX9.tmp")};
    std::string data = encodeHeaderChunk({compressed, w, h}), index;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        std::string e = encodeTableEntry(std::int64_t(data.size()), true);
        if (k == 0) e[7] = char(0xFF);
        index += e;
        data += chunks[k];
    }
    writeFileReplacing(files.dataPath, data);
    writeFileReplacing(files.indexPath, index);
    Project p;
    p.frameWidth = w;
    p.frameHeight = h;
    p.defaults.setFrameSize(w, h);
    CaptureContext ctx = test::captureContext(w, h);
    ctx.compressed = compressed;
    for (std::size_t k = 0; k < chunks.size(); ++k) p.appendCapturedFrame(ctx);
    RecordingPrompts ui;
    SaveRecordingOptions o;
    o.commandLinePath = joinPath(folder, "recorded.tavlo");
    return saveRecording(ui, p, files, o) ? o.commandLinePath : std::string();
}

std::string chunkOf(const std::string& bytes, const Frame& f) {
    return bytes.substr(std::size_t(f.imageStart), std::size_t(f.imageEnd - f.imageStart));
}

DecodedChunk decoded(const std::string& chunk, const Frame& f, int w, int h) {
    return decodeChunk(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()),
                       encodingOf(f.chunkTrueColour, f.chunkCompressed), w, h);
}

std::uint64_t histogramTotal(const Project& p) {
    return std::accumulate(p.colourHistogram.begin(), p.colourHistogram.end(), std::uint64_t(0));
}

// Holds a file size limit (with SIGXFSZ ignored, so that a write past it fails instead of ending
// the test) while it lives: a disk that is full from `bytes` on.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved_;
        r.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace

TEST(ProjectFileMends, HeaderVersionIsComparedAsAWholeNumber) {
    struct Case {
        std::string signature;
        int version;
        bool hasFlags;
    };
    const Case cases[] = {
        {"Tavlo08.66", 866, true},
        {"Tavlo6.65", 665, true},
        {"Tavlo6.64", 664, false},
        {"Tavlo6.7", 670, true},
        {"Tavlo06.6", 660, false},
        {"Tavlo6.659", 665, true},
        {"Tavlo6", 600, false},
        {"Tavlo", 0, false},
        {"Tavlo10.0", 1000, true},
        {"Tavlo99999999999", 10000000, true}, // a run of digits saturates instead of overflowing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        std::string b = c.signature;
        b.resize(16, '\0');
        EXPECT_EQ(signatureVersion(b), c.version);
        // Flags, width and height; without flags the size sits where the flags would be.
        for (int v : {1, 640, 480}) {
            b += char(v & 0xFF);
            b += char(v >> 8);
        }
        HeaderChunk h;
        ASSERT_TRUE(parseHeaderChunk(b, h));
        EXPECT_EQ(h.compressed, c.hasFlags);
        EXPECT_EQ(h.width, c.hasFlags ? 640 : 1);
        EXPECT_EQ(h.height, c.hasFlags ? 480 : 640);
    }
    EXPECT_EQ(signatureVersion("Tav"), -1);
    HeaderChunk h;
    EXPECT_FALSE(parseHeaderChunk("Other08.66", h));
}

// A chunk that cannot be re-encoded whole stops the compressing save; the target keeps what it
// held and the open project is as it was.
TEST(ProjectFileMends, ADamagedChunkStopsTheCompressingSave) {
    TempHome home;
    std::mt19937 rng(7);
    std::vector<PixelBuffer> pictures;
    std::vector<std::string> chunks =
        rleChunks(40, 30, {{2, 2, 9, 9}, {10, 5, 20, 25}, {1, 1, 3, 3}}, rng, pictures);
    chunks[2].resize(chunks[2].size() - 5); // frame 3: its last rectangle is cut short
    const std::string path = projectOf(home.root(), chunks, 40, 30);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    const std::string target = home.path("compressed.tavlo");
    writeFileReplacing(target, "an older file of that name");
    const auto histogram = p.colourHistogram;
    const auto filesBefore = filesIn(home.root());

    SaveOptions o;
    o.recoder = compressingRecoder(p, 80);
    ui.answers = {Answer::Yes};
    EXPECT_FALSE(saveAsNewFile(ui, p, target, o));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back(),
              "Frame 3 cannot be compressed: its image data is damaged.  Save operation aborted.   ");
    EXPECT_EQ(readWholeFile(target), "an older file of that name");
    EXPECT_EQ(filesIn(home.root()), filesBefore); // no temporary left
    EXPECT_EQ(p.filePath, path);
    EXPECT_FALSE(p.compressedImages);
    EXPECT_EQ(p.colourHistogram, histogram);
    EXPECT_EQ(p.frameAt(1)->frame.chunkCompressed, 0);
}

TEST(ProjectFileMends, LineBreaksInNamesAndPathsStopTheSave) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 2, false);
    ASSERT_FALSE(path.empty());
    const std::string good = readWholeFile(path).value();
    const auto filesBefore = filesIn(home.root());
    struct Case {
        const char* what;
        std::function<void(Project&)> spoil;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"target path", [](Project&) {}, home.path("two\nlines.tavlo")},
        {"target path, carriage return", [](Project&) {}, home.path("two\rlines.tavlo")},
        {"output name", [](Project& q) { q.settings.outputName = "movie\n"; }, ""},
        {"output folder", [](Project& q) { q.settings.outputFolder = "/a\r\nb"; }, ""},
        {"output path", [](Project& q) { q.settings.firstSlotOutputPath = "/a\n.swf"; }, ""},
        {"studio slot",
         [](Project& q) {
             q.settings.studioSlotPaths = {"/ok.swf", "/not\nok.swf"};
         },
         ""},
        {"source path",
         [](Project& q) {
             q.sources.push_back({"/some\nwhere.tavlo", "x"});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SilentPrompts ui;
        Project q;
        ASSERT_TRUE(load(ui, path, q));
        c.spoil(q);
        const std::string target = c.target.empty() ? home.path("copy.tavlo") : c.target;
        EXPECT_FALSE(saveAsNewFile(ui, q, target));
        EXPECT_NE(ui.lastMessage.find("line break"), std::string::npos) << ui.lastMessage;
        EXPECT_EQ(ui.lastIcon, Icon::Error);
        EXPECT_FALSE(fs::exists(target));
        if (c.target.empty()) {
            ui.lastMessage.clear();
            EXPECT_FALSE(saveInPlace(ui, q));
            EXPECT_NE(ui.lastMessage.find("line break"), std::string::npos);
        }
        EXPECT_EQ(readWholeFile(path), good);
    }
    EXPECT_EQ(filesIn(home.root()), filesBefore);

    // A recording given such a name on the command line is not saved; its capture files stay.
    Project r;
    test::CaptureFixture cap = test::writeCaptureFiles(home.root(), 1, 16, 16);
    r.frameWidth = r.frameHeight = 16;
    r.appendCapturedFrame(test::captureContext(16, 16));
    SilentPrompts ui;
    SaveRecordingOptions o;
    o.commandLinePath = home.path("new\nrecording.tavlo");
    EXPECT_FALSE(saveRecording(ui, r, cap.files, o));
    EXPECT_NE(ui.lastMessage.find("line break"), std::string::npos);
    EXPECT_TRUE(fs::exists(cap.files.dataPath));
    EXPECT_FALSE(fs::exists(o.commandLinePath));
}

// After more than 2,000,000 re-encoded bytes the next frame becomes a key image: its first pair is
// widened to the whole frame, so it paints without the frames before it, and the count restarts.
TEST(ProjectFileMends, CompressingSaveMakesKeyImagesEveryTwoMillionBytes) {
    TempHome home;
    const int w = 200, h = 300;
    std::mt19937 rng(3);
    // Noise of 200 colours is never JPEG at quality 0 (its diversity stays below 10), so the
    // pictures come back exactly; strips of 40 x 300 make about 24 KB of zlib data a frame.
    std::vector<PixelRect> changes;
    for (int k = 0; k < 200; ++k) {
        const int x = (k * 13) % (w - 40);
        changes.push_back({x, 0, x + 39, h - 1});
    }
    std::vector<PixelBuffer> truth;
    const std::vector<std::string> chunks = rleChunks(w, h, changes, rng, truth);
    const std::string path = projectOf(home.root(), chunks, w, h);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    // A duplicate follows the encoding of the frame whose chunk it shows.
    p.insertAfter(p.frameAt(2), p.duplicateFrame(*p.frameAt(2), false));
    const std::uint64_t counted = histogramTotal(p);
    SaveOptions o;
    o.recoder = compressingRecoder(p, 0);
    ui.answers = {Answer::Yes};
    const std::string target = home.path("compressed.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, p, target, o)) << (ui.messages().empty() ? "" : ui.messages().back());

    Project q;
    LoadOptions ro;
    ro.readOnly = true;
    ASSERT_TRUE(load(ui, target, q, ro));
    ASSERT_EQ(q.frameCount(), int(truth.size()) + 1);
    EXPECT_EQ(q.frameAt(3)->frame.duplicated, 1);
    EXPECT_EQ(q.frameAt(3)->frame.chunkCompressed, 1);
    EXPECT_GT(histogramTotal(q), counted); // every re-encoded pixel was counted
    EXPECT_EQ(histogramTotal(q), histogramTotal(p));
    const std::string bytes = readWholeFile(target).value();

    PixelBuffer pic(w, h);
    std::int64_t sinceKey = 0;
    std::vector<int> keys;
    std::size_t t = 0;
    for (int n = 1; n <= q.frameCount(); ++n) {
        const Frame& f = q.frameAt(n)->frame;
        if (f.duplicated) continue;
        SCOPED_TRACE(n);
        EXPECT_EQ(f.chunkTrueColour, 1);
        EXPECT_EQ(f.chunkCompressed, 1);
        const std::string chunk = chunkOf(bytes, f);
        const DecodedChunk d = decoded(chunk, f, w, h);
        ASSERT_FALSE(d.failed);
        const bool due = sinceKey > kKeyImageBytes;
        EXPECT_EQ(f.keyImage, n == 1 || due ? 1 : 0);
        if (f.keyImage) {
            keys.push_back(n);
            ASSERT_FALSE(d.after.empty());
            EXPECT_EQ(d.after.front().rect, (PixelRect{0, 0, w - 1, h - 1}));
            ASSERT_FALSE(d.before.empty());
            EXPECT_EQ(d.before.front().rect, (PixelRect{0, 0, w - 1, h - 1}));
            // A key image paints over anything; going back it restores the frame before it.
            PixelBuffer alone(w, h, 0x123456);
            paintForward(alone, d);
            EXPECT_EQ(alone.pixels, truth[t].pixels);
            if (t > 0) {
                PixelBuffer back = truth[t];
                paintBackward(back, d);
                EXPECT_EQ(back.pixels, truth[t - 1].pixels);
            }
            sinceKey = 0;
        } else {
            sinceKey += std::int64_t(chunk.size());
        }
        paintForward(pic, d);
        EXPECT_EQ(pic.pixels, truth[t].pixels);
        ++t;
    }
    EXPECT_GE(keys.size(), 3u) << "the frames should pass the limit at least twice";
    // The saved project's frames learnt the same.
    for (int n = 1; n <= p.frameCount(); ++n) {
        EXPECT_EQ(p.frameAt(n)->frame.keyImage, q.frameAt(n)->frame.keyImage) << n;
        EXPECT_EQ(p.frameAt(n)->frame.chunkCompressed, 1) << n;
    }
}

// Blocks are chosen with the quality handed in, not a fixed one.
TEST(ProjectFileMends, RecoderUsesTheCaptureQuality) {
    // 16 x 200 pixels with 100 colours in their one group of 2,500: diversity 4, JPEG above
    // quality 60 (threshold max((100 - q) / 10, 1)), zlib below.
    std::vector<std::uint32_t> columns(16 * 200);
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = paletteColour(unsigned(i % 100));
    std::vector<std::uint8_t> chunk;
    RecordEncoder enc;
    ASSERT_TRUE(enc.rectangle(RecordType::After, 0, {0, 0, 15, 199}, columns.data(), PixelEncoding::Rle24, 80,
                              chunk, nullptr));
    const std::string bytes(chunk.begin(), chunk.end());
    for (auto [quality, kind] : {std::pair{95, kBlockJpeg}, std::pair{20, kBlockZlib24}}) {
        SCOPED_TRACE(quality);
        Project p;
        p.frameWidth = 16;
        p.frameHeight = 200;
        FrameNode node;
        node.frame.chunkTrueColour = 1;
        auto again = compressingRecoder(p, quality)(bytes, node);
        ASSERT_TRUE(again);
        ASSERT_GT(again->size(), 13u);
        EXPECT_EQ(le::loadU32(again->data() + 9), kind);
        EXPECT_EQ(histogramTotal(p), 16u * 200u);
        EXPECT_EQ(node.frame.keyImage, 1); // it covers the whole frame
    }
}

// A damaged project takes the encoding of its default frames from the header, and the side file
// written for it brings back the frame size and the key images.
TEST(ProjectFileMends, DamagedFilesAndTheirKeyframesFile) {
    TempHome home;
    std::mt19937 rng(11);
    std::vector<PixelBuffer> pictures;
    const std::vector<std::string> rle = rleChunks(48, 32, {{1, 1, 5, 5}, {0, 0, 47, 31}}, rng, pictures);
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        // The same pictures, as block chunks when the header says so.
        std::vector<std::string> chunks = rle;
        if (compressed) {
            Project scratch;
            scratch.frameWidth = 48;
            scratch.frameHeight = 32;
            auto recoder = compressingRecoder(scratch, 80);
            for (std::string& c : chunks) {
                FrameNode n;
                n.frame.chunkTrueColour = 1;
                c = recoder(c, n).value();
            }
        }
        const std::string path = projectOf(home.root(), chunks, 48, 32, compressed);
        ASSERT_FALSE(path.empty());
        std::string b = readWholeFile(path).value();
        // Entry N + 2 (the section position) says that no section was ever written.
        const std::size_t entry = (chunks.size() + 2) * 8;
        b.resize(std::size_t(le::loadU64(b.data() + entry)));
        le::storeU64(b.data() + entry, 0xFFFFFFFFu);
        writeFileReplacing(path, b);
        ::unlink(keyframesPath(path).c_str());

        RecordingPrompts ui;
        Project q;
        LoadReport rep;
        ASSERT_TRUE(load(ui, path, q, {}, &rep));
        ASSERT_TRUE(rep.damaged && q.corrupted);
        ASSERT_EQ(q.frameCount(), 3);
        for (int n = 1; n <= 3; ++n) {
            const Frame& f = q.frameAt(n)->frame;
            EXPECT_EQ(f.chunkCompressed, compressed ? 1 : 0);
            const DecodedChunk d = decoded(chunkOf(b, f), f, q.frameWidth, q.frameHeight);
            EXPECT_FALSE(d.failed) << n; // decodable only in the encoding the header names
        }

        // The side file as the program writes it when the corrupted project is closed.
        q.frameWidth = 48;
        q.frameHeight = 32;
        q.frameAt(1)->frame.keyImage = 1;
        q.frameAt(2)->frame.keyImage = 0;
        q.frameAt(3)->frame.keyImage = 1; // the last frame has no line
        ASSERT_TRUE(writeKeyframesFile(q, path));
        EXPECT_EQ(readWholeFile(keyframesPath(path)), "48\n32\n1\n0\n");
        EXPECT_EQ(keyframesPath(path), home.path("recorded.keyframes"));
        q = Project{};
        Project r;
        ASSERT_TRUE(load(ui, path, r));
        EXPECT_EQ(r.frameWidth, 48);
        EXPECT_EQ(r.frameHeight, 32);
        EXPECT_EQ(r.frameAt(1)->frame.keyImage, 1);
        EXPECT_EQ(r.frameAt(2)->frame.keyImage, 0);
        for (const std::string& f : filesIn(home.root()))
            EXPECT_EQ(f.rfind(".recorded", 0), std::string::npos) << "a temporary is left: " << f;
    }
}

// The disk fills up while a new file is written: the save fails with its message, the file that
// was there is whole, no temporary is left and the project stays on its old file.
TEST(ProjectFileMends, AFullDiskLeavesTheOldFileWhole) {
    TempHome home;
    Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, true);
    ASSERT_FALSE(path.empty());
    RecordingPrompts ui;
    Project q;
    ASSERT_TRUE(load(ui, path, q));
    const std::string target = home.path("elsewhere.tavlo");
    const std::string old(50000, 'x');
    writeFileReplacing(target, old);
    const auto before = filesIn(home.root());
    {
        // The section alone (its histogram) is 131 KB: the new file cannot be completed.
        FileSizeLimit limit(60000);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(saveAsNewFile(ui, q, target));
    }
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back(), kCannotSaveText);
    EXPECT_EQ(readWholeFile(target), old);
    EXPECT_EQ(filesIn(home.root()), before);
    EXPECT_EQ(q.filePath, path);
    // With room again the same save goes through.
    EXPECT_TRUE(saveAsNewFile(ui, q, target));
    EXPECT_EQ(q.filePath, target);
}
