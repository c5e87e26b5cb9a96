// The publish run on small generated projects: the files it writes, their frames and scripts.
#include "movie/geometry.h"
#include "movie/information_text.h"
#include "movie/movie_builder.h"
#include "movie/movie_compression.h"
#include "tests/movie/built_movie.h"
#include "tests/movie/generated_project.h"
#include "tests/movie/typing_frames.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavlo::movie {
namespace {

TEST(MovieUnit, FollowsTheContentSize) {
    EXPECT_EQ(movieUnit(1024, 768), (MovieUnit{10, 2}));
    EXPECT_EQ(movieUnit(800, 768), (MovieUnit{20, 1}));
    EXPECT_EQ(movieUnit(3300, 1000), (MovieUnit{2, 10}));
    EXPECT_EQ(movieUnit(1920, 1080), (MovieUnit{5, 4}));
    EXPECT_EQ(movieUnit(800, 769), (MovieUnit{10, 2}));
}

TEST_F(MovieBuilderTest, WritesACompressedMovieWithOneSwfFramePerTwentiethOfASecond) {
    makeProject(64, 48, {50, 100, 25}); // 0.5 s, 1 s, 0.25 s at 20 frames a second
    Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_TRUE(b.file.header.compressed);
    EXPECT_EQ(b.file.header.version, 6);
    EXPECT_EQ(b.file.header.frameCount, 35);
    EXPECT_EQ(b.result.swfFrames, 35);
    EXPECT_EQ(b.result.frameStart[1], 0);
    EXPECT_EQ(b.result.frameStart[2], 10);
    EXPECT_EQ(b.result.frameStart[3], 30);
    EXPECT_EQ(b.file.header.frameSize.xMax.value, 64 * 20);
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
    // The first picture whole, then one rectangle over each moved block (old and new place lie
    // within the gap of each other).
    EXPECT_EQ(b.result.regions, 3);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_NE(b.info.find("Build 1 successfully completed\r\n"), std::string::npos) << b.info;
    EXPECT_NE(b.info.find("Flash player required: v6.0 or above\r\n"), std::string::npos);
    EXPECT_NE(b.info.find("Playback frame rate: 20\r\n"), std::string::npos);
    EXPECT_NE(b.info.find("Approximate playback time: 1 seconds\r\n"), std::string::npos);
    EXPECT_NE(b.info.find("Total frames in main movie: 20\r\n"), std::string::npos);
}

TEST_F(MovieBuilderTest, ARunFromALaterFrameStartsThereAtSwfFrameZero) {
    makeProject(64, 48, {50, 100, 25});
    PaintedFrames frames(64, 48);
    BuildRequest r;
    r.outputPath = home.path("excerpt.swf");
    r.temporaryFolder = home.root();
    r.startFrame = 2;
    BuildResult res = buildMovie(project, frames, prompts, r);
    ASSERT_EQ(res.outcome, BuildResult::Outcome::Written) << res.error;
    EXPECT_EQ(res.frameStart[2], 0);
    EXPECT_EQ(res.frameStart[3], 20);
    EXPECT_EQ(res.swfFrames, 25);
    EXPECT_EQ(frames.asked >= 2, true);
}

TEST_F(MovieBuilderTest, DeletedFramesProduceNoSwfFrames) {
    makeProject(64, 48, {50, 100, 25});
    project.frameAt(2)->frame.deleted = 1;
    Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_EQ(b.result.swfFrames, 15);
    EXPECT_EQ(b.file.header.frameCount, 15);
    EXPECT_EQ(b.result.frameStart[3], 10);
}

TEST_F(MovieBuilderTest, AStopFrameStopsOneFrameAfterItsPicture) {
    makeProject(64, 48, {50, 0, 50});
    Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    auto frames = frameStrings(b.file.tags);
    const int stopAt = b.result.frameStart[2] + 1;
    ASSERT_GT(int(frames.size()), stopAt);
    EXPECT_TRUE(has(frames[std::size_t(stopAt)], "/control:playing")) << stopAt;
    EXPECT_TRUE(has(frames[std::size_t(stopAt)], "<stop>"));
    EXPECT_FALSE(has(frames[std::size_t(stopAt - 1)], "<stop>"));
    // The frame after the stop frame begins after the frame that stops.
    EXPECT_GE(b.result.frameStart[3], stopAt + 1);
}

TEST_F(MovieBuilderTest, TheMovieComesToRestOnItsLastFrame) {
    struct Case {
        const char* what;
        std::vector<int> times;
        MovieOptions options;
    };
    MovieOptions closing;
    closing.fadeOutAtEnd = true;
    const Case cases[] = {
        {"plain", {50, 50}, {}},
        {"after the closing fade", {50, 50}, closing},
        {"in a later segment", {50, 70000, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project = project::Project();
        makeProject(64, 48, c.times);
        Built b = build(c.options);
        ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
        // The timeline holding the last SWF frame: the main one, or the last segment's clip.
        std::vector<swf::Tag> tags = b.file.tags;
        if (b.result.segments > 1)
            for (const auto& sprite : test::tagsOf<swf::DefineSprite>(b.file.tags))
                if (int(sprite.frameCount) == b.result.swfFrames - b.result.segmentStart.back()) tags = sprite.tags;
        const int last = b.result.swfFrames - b.result.segmentStart.back() - 1;
        const auto frames = frameStrings(tags);
        ASSERT_GT(int(frames.size()), last);
        EXPECT_TRUE(has(frames[std::size_t(last)], "/control:playing"));
        EXPECT_TRUE(has(frames[std::size_t(last)], "<stop>"));
        EXPECT_FALSE(has(frames[std::size_t(last - 1)], "<stop>"));
    }
}

TEST_F(MovieBuilderTest, TheMainTimelineHoldsTwelveThousandFramesThenASegmentBegins) {
    makeProject(32, 24, {60000, 100}); // 600 s = 12000 SWF frames, then one more second
    MovieOptions resized; // the hand-over keeps the control clip's scale each way
    resized.outputWidth = 64;
    resized.outputHeight = 36;
    resized.bar.showControlBar = false; // a bar's clip is shown at the bar's own size instead
    Built b = build(resized);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    ASSERT_EQ(b.result.segments, 2);
    EXPECT_EQ(b.result.segmentStart[1], 12000);
    EXPECT_EQ(b.result.frameStart[2], 12000);
    EXPECT_EQ(b.result.swfFrames, 12020);
    auto sprites = test::tagsOf<swf::DefineSprite>(b.file.tags);
    auto places = test::tagsOf<swf::PlaceObject2>(b.file.tags);
    bool segmentClip = false, handOver = false;
    for (const auto& p : places) {
        segmentClip |= p.name == std::optional<std::string>("movie00001");
        handOver |= p.name == std::optional<std::string>("controlgoto00001");
    }
    EXPECT_TRUE(segmentClip);
    EXPECT_TRUE(handOver);
    // The main timeline's last own frame names the next movie; the next frame stops it there.
    auto frames = frameStrings(b.file.tags);
    ASSERT_GT(frames.size(), 12000u);
    EXPECT_TRUE(has(frames[11999], "../movie00001"));
    EXPECT_TRUE(has(frames[12000], "<stop>"));
    EXPECT_TRUE(has(frames[12000], "200.000000") && has(frames[12000], "150.000000"));
    // The segment: 20 frames, its first one the whole picture again.
    bool found = false;
    for (const auto& s : sprites) found |= s.frameCount >= 20 && s.frameCount <= 21;
    EXPECT_TRUE(found);
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
}

TEST_F(MovieBuilderTest, WithTheChapterListTheMovieIsALoaderOfTheMainMovie) {
    makeProject(64, 48, {50, 50});
    project.frameAt(2)->data.chapterTitle = u"Second";
    MovieOptions o;
    o.chapterList = true;
    Built b = build(o, "book.swf");
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    auto frames = frameStrings(b.file.tags);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(has(frames[0], "book_main.swf"));
    EXPECT_TRUE(has(frames[0], "_level1"));
    auto main = swf::readSwf(test::fileBytes(b.result.files.mainMovie));
    ASSERT_TRUE(main.ok()) << main.error;
    EXPECT_EQ(main.file.header.frameCount, 20);
    EXPECT_EQ(test::yaswfpProblems(b.result.files.mainMovie), "");
}

TEST_F(MovieBuilderTest, AnUncompressedMovieNeedsPlayerFour) {
    makeProject(64, 48, {50});
    MovieOptions o;
    o.compress = false;
    Built b = build(o);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_FALSE(b.file.header.compressed);
    EXPECT_EQ(b.file.header.version, 4);
    EXPECT_NE(b.info.find("Flash player required: v4.0 or above\r\n"), std::string::npos);
}

TEST_F(MovieBuilderTest, AGoToBeyondTheProjectActsAsTheEnd) {
    makeProject(64, 48, {50, 50});
    project.frameAt(1)->frame.actionGoTo = 1;
    project.frameAt(1)->frame.actionGoToFrame = 9999;
    Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    auto frames = frameStrings(b.file.tags);
    const int at = b.result.frameStart[2] - 1; // the extra frame of frame 1
    ASSERT_GT(int(frames.size()), at);
    EXPECT_TRUE(has(frames[std::size_t(at)], "/control:playing"));
    EXPECT_TRUE(has(frames[std::size_t(at)], "<stop>"));
    EXPECT_FALSE(has(frames[std::size_t(at)], "/control:position"));
}

TEST_F(MovieBuilderTest, AnOutputThatCannotBeWrittenStopsBeforeBuilding) {
    makeProject(64, 48, {50});
    PaintedFrames frames(64, 48);
    BuildRequest r;
    r.outputPath = home.path("no/such/folder/movie.swf");
    BuildResult res = buildMovie(project, frames, prompts, r);
    EXPECT_EQ(res.outcome, BuildResult::Outcome::Failed);
    EXPECT_EQ(res.error.rfind("无法写入输出文件 (" + r.outputPath + ")\n", 0), 0u) << res.error;
    EXPECT_EQ(frames.asked, 0);
}

TEST_F(MovieBuilderTest, CancelDuringCompressionLeavesTheUncompressedFile) {
    makeProject(64, 48, {50});
    MovieOptions o;
    o.compress = false;
    Built b = build(o);
    // Pad the movie past one chunk so that the cancel comes before the end.
    const std::string path = b.result.files.movie;
    std::vector<uint8_t> bytes = test::fileBytes(path);
    ASSERT_EQ(bytes[0], 'F');
    test::RecordingPrompts cancelling;
    cancelling.cancelAfterUpdates = 0;
    auto progress = cancelling.progress("Tavlo");
    EXPECT_EQ(compressMovie(path, progress.get()), CompressResult::Cancelled);
    EXPECT_EQ(test::fileBytes(path), bytes);
    // Without cancel the same file becomes CWS with the uncompressed length kept.
    SilentProgress silent;
    EXPECT_EQ(compressMovie(path, &silent), CompressResult::Compressed);
    std::vector<uint8_t> c = test::fileBytes(path);
    EXPECT_EQ(c[0], 'C');
    EXPECT_TRUE(std::equal(c.begin() + 3, c.begin() + 8, bytes.begin() + 3));
    EXPECT_TRUE(swf::readSwf(c).ok());
}

TEST_F(MovieBuilderTest, ACancelledBuildSaysSoInTheInformationText) {
    makeProject(64, 48, {50, 50});
    prompts.cancelAfterUpdates = 1;
    Built b = build();
    EXPECT_EQ(b.result.outcome, BuildResult::Outcome::Cancelled);
    EXPECT_EQ(b.result.sizeKb, -1);
    EXPECT_NE(b.info.find("Build 1 terminated by user\r\n"), std::string::npos) << b.info;
    EXPECT_NE(b.info.find("大小: -1 KB\r\n"), std::string::npos);
}

TEST_F(MovieBuilderTest, ARebuildReportsItsOwnPlaybackTime) {
    makeProject(64, 48, {200});
    Built first = build();
    Built second = build();
    EXPECT_EQ(first.result.playbackSeconds, 2);
    EXPECT_EQ(second.result.playbackSeconds, 2);
    EXPECT_NE(second.info.find("Approximate playback time: 2 seconds\r\n"), std::string::npos);
}

TEST_F(MovieBuilderTest, PaletteModeMapsThePicturesToTheMoviePalette) {
    makeProject(64, 48, {50, 50, 50});
    project.colourHistogram.assign(32768, 0);
    project.colourHistogram[0x7FFF] = 3000; // white
    MovieOptions o;
    o.maximumColours = 64;
    Built b = build(o);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(b.result.swfFrames, 30);
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
}

TEST_F(MovieBuilderTest, TransparentUpdatesMakeATypingMovieSmaller) {
    makeProject(TypingWithCaret::kWidth, TypingWithCaret::kHeight, std::vector<int>(40, 10));
    long long size[2];
    for (bool transparent : {false, true}) {
        TypingWithCaret typing;
        MovieOptions o;
        o.transparentUpdates = transparent;
        o.compress = false; // the bitmaps' own sizes, not how well the whole file compresses
        Built b = build(typing, o, transparent ? "transparent.swf" : "opaque.swf");
        ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
        EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
        EXPECT_EQ(b.result.transparentRegions > 0, transparent);
        size[transparent] = std::ssize(test::fileBytes(b.result.files.movie));
    }
    std::printf("typing movie: %lld bytes opaque, %lld with transparent updates\n", size[0], size[1]);
    EXPECT_LT(size[1], size[0]);
}

// Dots that come and go every frame: hundreds of rectangles a frame.
class BlinkingDots : public FrameSource {
public:
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(2100, 8, 0xFFFFFF);
        if (index % 2 == 0)
            for (int x = 0; x < 2100; x += 2) out.row(3)[x] = 0x000080;
        return true;
    }
};

TEST_F(MovieBuilderTest, TheObjectLimitTruncatesTheMovieWithAMessage) {
    makeProject(2100, 8, std::vector<int>(120, 5)); // one SWF frame each, 525 rectangles a frame
    BlinkingDots dots;
    BuildRequest r;
    r.outputPath = home.path("dots.swf");
    r.temporaryFolder = home.root();
    r.options.granularity = 1;
    BuildResult res = buildMovie(project, dots, prompts, r);
    ASSERT_EQ(res.outcome, BuildResult::Outcome::Truncated) << res.error;
    EXPECT_EQ(prompts.messages(),
              std::vector<std::string>{"Flash export has exceeded number of allowable objects.  "
                                       "Your movie has been truncated.    "});
    EXPECT_LT(res.swfFrames, 120);
    EXPECT_GT(res.swfFrames, 100);
    // What was built is a complete movie, with room kept for its control bar.
    const swf::ReadResult read = swf::readSwf(test::fileBytes(res.files.movie));
    ASSERT_TRUE(read.ok());
    bool thumb = false;
    for (const auto& p : test::tagsOf<swf::PlaceObject2>(read.file.tags)) thumb = thumb || p.name == "thumb";
    EXPECT_TRUE(thumb) << "the bar fits under the limit";
}

// Memory is asked after every frame: when what the next frame may take at worst (W x H x 40
// bytes) no longer fits, the movie ends there, complete, with the warning.
TEST_F(MovieBuilderTest, RunningLowOnMemoryTruncatesTheMovieWithAWarning) {
    makeProject(64, 48, std::vector<int>(10, 50)); // ten frames of ten SWF frames
    struct Scripted : platform::MemoryInfo {
        int asked = 0;
        std::int64_t availableBytes() override { return ++asked <= 4 ? std::int64_t(1) << 40 : 64 * 48 * 40 - 1; }
    } memory;
    BuildRequest r;
    r.outputPath = home.path("low.swf");
    r.temporaryFolder = home.root();
    r.memory = &memory;
    PaintedFrames frames(64, 48);
    const BuildResult res = buildMovie(project, frames, prompts, r);
    ASSERT_EQ(res.outcome, BuildResult::Outcome::Truncated) << res.error;
    std::vector<test::ShownText> warnings;
    for (const test::ShownText& t : prompts.shown())
        if (t.kind == test::ShownText::Message) warnings.push_back(t);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "Tavlo 内存使用警告");
    EXPECT_EQ(warnings[0].text, "You are running low on system memory.  Your movie has been truncated.    ");
    EXPECT_EQ(res.swfFrames, 50) << "five frames made, the fifth the last";
    EXPECT_TRUE(swf::readSwf(test::fileBytes(res.files.movie)).ok());
}

// Frame links go into the movie as UTF-8 (an older file's Latin-1 bytes converted); a link that
// could run a script on the viewer's computer is left out, with a warning naming its frame.
TEST_F(MovieBuilderTest, FrameLinksAreUtf8AndRefusedOnesAreLeftOut) {
    makeProject(64, 48, {50, 50, 50});
    auto link = [&](int number, const std::string& url) {
        project::FrameNode& n = *project.frameAt(number);
        n.frame.actionLink = 1;
        n.data.actionUrl = url;
    };
    link(1, "https://example.org/中文");
    link(2, "javascript:alert(1)");
    link(3, "help/\xFC.html"); // Latin-1 "ü", as a file written elsewhere may hold it
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    std::vector<std::string> pushed;
    for (const auto& f : frameStrings(b.file.tags)) pushed.insert(pushed.end(), f.begin(), f.end());
    EXPECT_TRUE(has(pushed, "https://example.org/中文"));
    EXPECT_TRUE(has(pushed, "help/\xC3\xBC.html"));
    EXPECT_FALSE(has(pushed, "javascript:alert(1)"));
    ASSERT_EQ(b.result.warnings.size(), 1u);
    EXPECT_EQ(b.result.warnings[0].rfind("frame 2: the link \"javascript:alert(1)\" is left out", 0), 0u)
        << b.result.warnings[0];
}

TEST(InformationText, ListsTheTranscriptAfterTheFigures) {
    InformationText t;
    t.moviePath = "/tmp/a.swf";
    t.buildNumber = 3;
    t.cancelled = true;
    t.createdAt = "Thu Dec 10 15:00:00 2026";
    t.sizeKb = -1;
    t.frameRate = 20;
    t.playbackSeconds = 4;
    t.transcript = {"Hello", "世界"};
    EXPECT_EQ(formatInformationText(t),
              "/tmp/a.swf\r\nBuild 3 terminated by user\r\n创建于: Thu Dec 10 15:00:00 2026\r\n"
              "Flash player required: v6.0 or above\r\n大小: -1 KB\r\n"
              "Total frames in main movie: 80\r\nPlayback frame rate: 20\r\n"
              "Approximate playback time: 4 seconds\r\n\r\nAnnotated text transcript:"
              "\r\n\r\nHello\r\n世界\r\n");
}

TEST_F(MovieBuilderTest, AResizedMovieHasTheOutputSizeAndScaledPictures) {
    makeProject(64, 48, {50, 50});
    MovieOptions o;
    o.outputWidth = 128;
    o.outputHeight = 96;
    Built b = build(o);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_EQ(b.file.header.frameSize.xMax.value, 128 * 20);
    // Below the content the stage keeps room for the bar at its own size: laid out for the
    // 128-pixel stage it is two rows of 18 (too narrow for the buttons beside the track).
    EXPECT_EQ(b.result.barHeight, 2 * 18);
    EXPECT_EQ(b.file.header.frameSize.yMax.value, (96 + b.result.barHeight) * 20);
    // The first picture is one bitmap over the whole output.
    std::vector<std::pair<int, int>> sizes;
    for (const swf::Tag& t : b.file.tags)
        if (const auto* d = t.as<swf::DefineBitsLossless>()) sizes.push_back({d->width, d->height});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0], (std::pair{128, 96}));
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
}

// Without a bar the control clip is scaled by output over content size, in percent, each way on
// its own; with one it is shown at the bar's own size on the screen, the same both ways.
TEST_F(MovieBuilderTest, TheControlClipTakesThePercentScalesOfTheOutput) {
    makeProject(640, 480, {50, 50});
    MovieOptions o;
    o.outputWidth = 400;
    o.outputHeight = 360;
    o.bar.showControlBar = false;
    const auto frames = frameStrings(build(o).file.tags);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(has(frames[0], "62.500000") && has(frames[0], "75.000000"));
    EXPECT_FALSE(has(frames[0], "100.000000"));
    MovieOptions unresized;
    unresized.bar.showControlBar = false;
    EXPECT_TRUE(has(frameStrings(build(unresized, "same.swf").file.tags)[0], "100.000000")) << "an unresized movie";

    o.bar.showControlBar = true;
    o.bar.largeControls = true;
    const Built withBar = build(o, "bar.swf");
    EXPECT_TRUE(has(frameStrings(withBar.file.tags)[0], "150.000000")) << "half as large again, each way";
    EXPECT_FALSE(has(frameStrings(withBar.file.tags)[0], "62.500000"));
    EXPECT_EQ(withBar.result.barHeight, 35) << "23 pixels on the screen, half as tall again";
}

TEST_F(MovieBuilderTest, AStartButtonHoldsTheMovieAtItsFirstFrame) {
    makeProject(320, 240, {50, 50});
    MovieOptions o;
    o.startButton = true;
    o.bar.showControlBar = false; // its buttons are not counted here
    Built b = build(o);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    const auto frames = frameStrings(b.file.tags);
    ASSERT_GT(frames.size(), 2u);
    EXPECT_TRUE(has(frames[0], "/control:playing") && has(frames[0], "<stop>"));
    std::vector<const swf::DefineButton2*> buttons;
    for (const swf::Tag& t : b.file.tags)
        if (const auto* d = t.as<swf::DefineButton2>()) buttons.push_back(d);
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_EQ(buttons[0]->conditions.size(), 1u);
    EXPECT_EQ(buttons[0]->conditions[0].conditions, 0x08); // released over the button
    // Its pictures are PNG data, made 64 pixels wide for a 320 x 240 movie.
    int pngs = 0;
    for (const swf::Tag& t : b.file.tags)
        if (const auto* j = t.as<swf::DefineBitsJpeg2>()) {
            const auto& data = j->data.bytes;
            pngs += data.size() > 8 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
        }
    EXPECT_EQ(pngs, 2);
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
    // Without the option there is none.
    EXPECT_FALSE(has(frameStrings(build({}, "plain.swf").file.tags)[0], "<stop>"));
}

// The files in `folder` whose names start with `prefix`.
int filesStartingWith(const std::string& folder, const std::string& prefix) {
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) n += std::string(e->d_name).rfind(prefix, 0) == 0;
        closedir(d);
    }
    return n;
}

// The run keeps its bitmap cache in the temporary folder the request names, and removes it; the
// metadata carries the configured description, as an XML reader sees it.
TEST_F(MovieBuilderTest, TheCacheGoesToTheRequestedFolderAndTheMetaTagIntoTheMetadata) {
    makeProject(64, 48, {50, 50});
    const std::string temporary = home.path("tmp");
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    struct Watching : FrameSource {
        PaintedFrames painted{64, 48};
        std::string folder;
        int cacheFilesSeen = 0;
        bool picture(int index, project::PixelBuffer& out) override {
            cacheFilesSeen = std::max(cacheFilesSeen, filesStartingWith(folder, "CSH"));
            return painted.picture(index, out);
        }
    } frames;
    frames.folder = temporary;
    BuildRequest r;
    r.outputPath = home.path("meta.swf");
    r.temporaryFolder = temporary;
    r.metaTag = "Saving a file <step 1> & more, 保存";
    const BuildResult res = buildMovie(project, frames, prompts, r);
    ASSERT_EQ(res.outcome, BuildResult::Outcome::Written) << res.error;
    EXPECT_EQ(frames.cacheFilesSeen, 1);
    EXPECT_EQ(filesStartingWith(temporary, "CSH"), 0) << "the cache file is removed after the run";
    EXPECT_EQ(filesStartingWith(home.root(), "CSH"), 0);

    const swf::ReadResult read = swf::readSwf(test::fileBytes(res.files.movie));
    ASSERT_TRUE(read.ok()) << read.error;
    std::string xml;
    for (const swf::Tag& t : read.file.tags)
        if (const auto* m = t.as<swf::Metadata>()) xml = m->xml;
    ASSERT_FALSE(xml.empty());
    std::ofstream(home.path("meta.xml")) << xml;
    const std::string out = home.path("description.txt");
    ASSERT_EQ(std::system(("xmllint --xpath \"string(//*[local-name()='description'])\" '" + home.path("meta.xml") +
                           "' > '" + out + "'")
                              .c_str()),
              0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), r.metaTag + "\n"); // xmllint ends what it prints with a line break
}

// The run reads the project and changes nothing; the start times it found reach the project only
// through applyBuild.
TEST_F(MovieBuilderTest, TheRunLeavesTheProjectAndApplyBuildStoresTheMovieTimes) {
    makeProject(64, 48, {50, 100, 25});
    for (project::FrameNode* f : project.frames()) f->frame.movieTime = -7;
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_EQ(b.result.movieTimes, (std::vector<int>{0, 50, 150}));
    EXPECT_EQ(b.result.buildNumber, 1);
    for (const project::FrameNode* f : project.frames()) EXPECT_EQ(f->frame.movieTime, -7);
    EXPECT_EQ(project.settings.lastBuild, project::BuildStatistics{});
    applyBuild(project, b.result);
    std::vector<int> stored;
    for (const project::FrameNode* f : project.frames()) stored.push_back(f->frame.movieTime);
    EXPECT_EQ(stored, b.result.movieTimes);
    // The build's figures are kept as the last build's.
    const project::BuildStatistics& last = project.settings.lastBuild;
    EXPECT_EQ(last.swfFrames, b.result.swfFrames);
    EXPECT_EQ(last.regions, b.result.regions);
    EXPECT_EQ(last.newBitmaps, b.result.newBitmaps);
    EXPECT_EQ(last.sizeKb, b.result.sizeKb);
    EXPECT_EQ(last.frameRate, 20);
    EXPECT_EQ(last.truncated, 0);
}

} // namespace
} // namespace tavlo::movie
