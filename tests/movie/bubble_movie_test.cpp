// Talk bubbles in the published movie: the sprite's build-up, its text fields, when it shows and
// goes, and its navigation.
#include "movie/annotation_events.h"
#include "movie/bubble_sprite.h"
#include "render/bubble_font.h"
#include "tests/movie/built_movie.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <set>

namespace tavlo::movie {
namespace {

TEST(BubbleFade, AlphasRiseToTheStyleRestingValue) {
    struct Case {
        int style;
        std::array<int, 5> body;
    };
    const Case cases[] = {
        {render::kRoundBubble, {51, 102, 153, 204, 255}},
        {render::kPanelStyle, {51, 102, 153, 204, 255}},
        {render::kTransparentPanelStyle, {80, 100, 120, 140, 160}},
        {render::kBevelPanelStyle, {51, 102, 153, 204, 255}},
        {render::kTransparentBevelPanelStyle, {51, 92, 133, 174, 215}},
    };
    // The opaque styles rise by 51 a step, 51 at step 0 to 255 at step 4; the transparent panel
    // goes 80 to 160 by 20, the transparent bevel panel 51 to 215 by 41.
    for (const Case& c : cases)
        for (int k = 0; k < 5; ++k) EXPECT_EQ(bubbleBodyAlpha(c.style, k), c.body[std::size_t(k)]) << c.style << " " << k;
    // The shadow goes from 8 at step 0 to 48 at step 4, the outline from 26 to 130.
    EXPECT_EQ(bubbleShadowAlpha(0), 8);
    EXPECT_EQ(bubbleShadowAlpha(4), 48);
    EXPECT_EQ(bubbleOutlineAlpha(0), 26);
    EXPECT_EQ(bubbleOutlineAlpha(4), 130);
    // Text blends from the bubble colour (white) to its own (black, red in COLORREF).
    EXPECT_EQ(bubbleTextColour(0x0000FF, 0xFFFFFF, 0), (swf::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(bubbleTextColour(0x0000FF, 0xFFFFFF, 2), (swf::Rgba{255, 127, 127, 255}));
    EXPECT_EQ(bubbleTextColour(0x0000FF, 0xFFFFFF, 4), (swf::Rgba{255, 0, 0, 255}));
}

TEST(AnnotationEnd, ClampedNumbersAndTheFrameThatEndsAnAnnotation) {
    // Frame numbers are clamped to the range 0 to the frame count: -5 gives 0, 11 and INT_MAX give
    // 10.
    EXPECT_EQ(clampedFrameNumber(-5, 10), 0);
    EXPECT_EQ(clampedFrameNumber(0, 10), 0);
    EXPECT_EQ(clampedFrameNumber(4, 10), 4);
    EXPECT_EQ(clampedFrameNumber(11, 10), 10);
    EXPECT_EQ(clampedFrameNumber(INT_MAX, 10), 10);
    // Frames 1..5 start at 0, 10, 20, (4 never emitted), 40; index 0 unused.
    const std::vector<int> start = {1, 0, 10, 20, 1, 40, 1};
    const std::vector<char> emitted = {0, 1, 1, 1, 0, 1, 0};
    // Frame 3 was emitted and starts at 20, past 0, so the annotation ends there.
    EXPECT_EQ(annotationEndFrame(start, emitted, 3, 0, 60), 20);
    EXPECT_EQ(annotationEndFrame(start, emitted, 4, 0, 60), 40); // past the frame never emitted
    EXPECT_EQ(annotationEndFrame(start, emitted, 2, 15, 60), 20); // a frame reached before it started
    EXPECT_EQ(annotationEndFrame(start, emitted, 6, 40, 60), 60); // past the last frame: the movie's end
}

// The movie's bubble sprites by instance name, and where each is placed and removed.
struct Shown {
    // The bubble's sprite; placed and removed are main-timeline frame indexes, -1 when the tag
    // never appears.
    const swf::DefineSprite* sprite = nullptr;
    int placed = -1, removed = -1;
};

class BubbleMovieTest : public MovieBuilderTest {
protected:
    void bubble(int number, const std::u16string& text, int style = render::kRoundBubble) {
        // Sets a bubble on the given frame, centred in the frame, with back colour 0xC0FFFF; as a
        // COLORREF that is the Rgba {255, 255, 192}, which the fill checks look for.
        project::FrameNode& n = *project.frameAt(number);
        n.data.bubblePlainText = text;
        n.frame.bubbleStyle = std::uint8_t(style);
        n.frame.bubbleX = project.frameWidth / 2;
        n.frame.bubbleY = project.frameHeight / 2;
        n.frame.bubblePointX = -1;
        n.frame.bubbleBackColour = 0xC0FFFF;
        n.frame.bubbleTextColour = 0x000000;
    }

    static std::map<std::string, Shown> bubbles(const swf::SwfFile& file) {
        // Sprites are indexed by id first, because a PlaceObject2 names only the character id.
        std::map<uint16_t, const swf::DefineSprite*> sprites;
        for (const swf::Tag& t : file.tags)
            if (const auto* s = t.as<swf::DefineSprite>()) sprites[s->id] = s;
        std::map<std::string, Shown> out;
        std::map<uint16_t, std::string> names;
        // frame counts ShowFrame tags seen so far, so a tag belongs to the frame index it is shown
        // in.
        int frame = 0;
        for (const swf::Tag& t : file.tags) {
            if (t.is<swf::ShowFrame>()) ++frame;
            // Only placements whose instance name starts with "tb" are bubbles; the character id
            // is remembered so a later RemoveObject of that id can be matched.
            if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name && p->name->rfind("tb", 0) == 0) {
                out[*p->name] = {sprites[*p->characterId], frame, -1};
                names[*p->characterId] = *p->name;
            }
            if (const auto* r = t.as<swf::RemoveObject>(); r && names.count(r->characterId))
                out[names[r->characterId]].removed = frame;
        }
        return out;
    }

    // Alphas of the fills in the bubble colour placed in each frame of the sprite.
    static std::vector<std::set<int>> bodyAlphas(const swf::SwfFile& file, const swf::DefineSprite& sprite,
                                                 swf::Rgba colour) {
        std::map<uint16_t, const swf::DefineShape3*> shapes;
        for (const swf::Tag& t : file.tags)
            if (const auto* s = t.as<swf::DefineShape3>()) shapes[s->id] = s;
        // One set for frame 0; each ShowFrame opens the next, so the set after the last ShowFrame
        // is empty and dropped below.
        std::vector<std::set<int>> frames(1);
        for (const swf::Tag& t : sprite.tags) {
            if (t.is<swf::ShowFrame>()) frames.emplace_back();
            const auto* p = t.as<swf::PlaceObject2>();
            // Placements of anything other than a known DefineShape3, such as the text fields, are
            // skipped.
            if (!p || !p->characterId || !shapes.count(*p->characterId)) continue;
            for (const swf::FillStyle& f : shapes[*p->characterId]->shape.fills)
                if (f.type == swf::FillType::Solid && f.color.r == colour.r && f.color.g == colour.g &&
                    f.color.b == colour.b)
                    frames.back().insert(f.color.a);
        }
        frames.pop_back(); // after the last ShowFrame
        return frames;
    }
};

TEST_F(BubbleMovieTest, ABubbleBuildsUpOverFiveFramesOnlyWithTheFadeEffect) {
    for (bool fade : {true, false}) {
        SCOPED_TRACE(fade);
        // The project is reset so the second pass does not build on the first one's frames.
        project = {};
        makeProject(200, 120, {50, 50, 50});
        bubble(2, u"Hello there");
        MovieOptions options;
        options.fadeBubbles = fade;
        const Built b = build(options);
        ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
        const auto shown = bubbles(b.file);
        ASSERT_EQ(shown.size(), 1u);
        const Shown& s = shown.begin()->second;
        // The instance name is "tb" followed by the main-timeline frame where frame 2 starts.
        EXPECT_EQ(shown.begin()->first, "tb" + std::to_string(b.result.frameStart[2]));
        ASSERT_NE(s.sprite, nullptr);
        const auto alphas = bodyAlphas(b.file, *s.sprite, {255, 255, 192, 255});
        // With the fade the body fills follow bubbleBodyAlpha for the round style over five
        // frames; without it there is a single frame at 255.
        if (fade)
            EXPECT_EQ(alphas, (std::vector<std::set<int>>{{51}, {102}, {153}, {204}, {255}}));
        else
            EXPECT_EQ(alphas, (std::vector<std::set<int>>{{255}}));
        // The sprite stops on its last frame, at rest.
        const auto strings = frameStrings(s.sprite->tags);
        // The stop sits in the last sprite frame: index 4 with the fade, 0 without it.
        EXPECT_TRUE(has(strings[alphas.size() - 1], "<stop>"));
        EXPECT_EQ(s.placed, b.result.frameStart[2]);
        // The bubble goes at the start of frame 3, the frame after its own.
        EXPECT_EQ(s.removed, b.result.frameStart[3]);
    }
}

TEST_F(BubbleMovieTest, EachLineIsADeviceFontFieldWithItsShadowBeneathAndPasswordsMasked) {
    makeProject(320, 200, {50, 50});
    bubble(1, u"First line\nSecond 中文");
    project::FrameNode& n = *project.frameAt(1);
    n.frame.bubbleShadow = 1;
    n.frame.bubbleShadowColour = 0x808080;
    n.frame.bubbleAlign = 1; // left
    n.frame.bubbleAdvanced = 1;
    project::LogFont font = project.defaults.bubbleFont;
    render::setFaceName(font, QStringLiteral("Arial"));
    font.weight = 700;
    // A negative height is the em: -20 gives a 20-pixel em, so each field's font height is 20
    // times the twips per pixel.
    font.height = -20; // a 20-pixel em
    n.data.bubbleFont = font;
    MovieOptions noBar; // the bar's time display has a font of its own
    noBar.bar.showControlBar = false;
    const Built b = build(noBar);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;

    const auto fonts = test::tagsOf<swf::DefineFont2>(b.file.tags);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].name, "Arial");
    EXPECT_TRUE(fonts[0].bold);
    std::vector<swf::DefineEditText> fields = test::tagsOf<swf::DefineEditText>(b.file.tags);
    // The two lines of text each get a text field and a shadow field.
    ASSERT_EQ(fields.size(), 4u); // two lines, each with its shadow
    std::map<std::string, std::vector<swf::Rgba>> colours;
    std::set<int> rightEdges;
    for (const auto& f : fields) {
        EXPECT_EQ(f.fontId, fonts[0].id);
        // The em, as the canvas draws it, not the taller line height.
        EXPECT_EQ(f.fontHeight, 20 * b.result.unit.twipsPerPixel);
        // Left-aligned lines reach to the bubble's right side, so a wider font is not cut off.
        if (f.textColor == swf::Rgba{0, 0, 0, 255}) rightEdges.insert(f.bounds.xMax.value);
        EXPECT_TRUE(f.password);
        EXPECT_TRUE(f.readOnly);
        ASSERT_TRUE(f.layout);
        EXPECT_EQ(f.layout->align, 0); // left
        colours[f.initialText.value_or("")].push_back(f.textColor.value_or(swf::Rgba{}));
    }
    // The grey shadow (0x808080) comes before the black text, so it is defined first and lies
    // beneath.
    EXPECT_EQ(colours["First line"], (std::vector<swf::Rgba>{{128, 128, 128, 255}, {0, 0, 0, 255}}));
    EXPECT_EQ(colours["Second 中文"].size(), 2u);
    EXPECT_EQ(rightEdges.size(), 1u);
}

TEST_F(BubbleMovieTest, ShownUntilAFrameTheBubbleGoesAtTheStartOfTheFrameAfterIt) {
    struct Case {
        const char* name;
        int until;
        bool deleteFourth;
        int goneAt; // frame number whose start removes it; 0 = stays to the end
    };
    // Until frame 3 goes at frame 4's start; with frame 4 deleted, at frame 5's; INT_MAX is
    // clamped to the project's end so it is never removed; -5 clamps to none and it goes at frame
    // 2, after its own frame.
    const Case cases[] = {
        {"three frames", 3, false, 4},
        {"past a deleted frame", 3, true, 5},
        {"beyond the project", INT_MAX, false, 0},
        {"a negative number is none", -5, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project = {};
        makeProject(160, 100, {50, 50, 50, 50, 50});
        bubble(1, u"Until");
        // Frame 1 carries the bubble, with its show-until switch on and the frame number of each
        // case.
        project.frameAt(1)->frame.bubbleShowUntil = 1;
        project.frameAt(1)->frame.bubbleShowUntilFrame = c.until;
        if (c.deleteFourth) project.frameAt(4)->frame.deleted = 1;
        const Built b = build();
        ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
        const auto shown = bubbles(b.file);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.begin()->second.placed, b.result.frameStart[1]);
        EXPECT_EQ(shown.begin()->second.removed, c.goneAt ? b.result.frameStart[std::size_t(c.goneAt)] : -1);
    }
}

// Where a segment's clip shows the object named with `prefix`: the local frames of its placings
// and of its removal (-1: none).
struct SegmentShowing {
    std::vector<int> placed;
    int removed = -1;
};
// Like bubbles, but within one segment's sprite and for any name prefix, counting frames local to
// that sprite.
SegmentShowing showingIn(const swf::DefineSprite& segment, const std::string& prefix) {
    SegmentShowing out;
    std::set<uint16_t> ids;
    int frame = 0;
    for (const swf::Tag& t : segment.tags) {
        if (t.is<swf::ShowFrame>()) ++frame;
        if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name && p->name->rfind(prefix, 0) == 0) {
            out.placed.push_back(frame);
            ids.insert(*p->characterId);
        }
        if (const auto* r = t.as<swf::RemoveObject>(); r && ids.count(r->characterId)) out.removed = frame;
    }
    return out;
}

TEST_F(BubbleMovieTest, ABubbleAndAHotspotShownPastASegmentSplitComeBackInTheNextSegmentUntilTheirEnd) {
    makeProject(160, 100, {50, 70000, 50, 50, 50}); // frame 3 begins a new segment
    bubble(2, u"Across");
    project::Frame& f = project.frameAt(2)->frame;
    f.bubbleShowUntil = 1;
    f.bubbleShowUntilFrame = 3;
    f.hotspotOn = 1;
    f.hotspotShowUntil = 1;
    f.hotspotShowUntilFrame = 3;
    f.hotspotRect[0] = 10;
    f.hotspotRect[1] = 10;
    f.hotspotRect[2] = 60;
    f.hotspotRect[3] = 40;
    f.hotspotThickness = 3;
    f.hotspotIgnoreClick = 1;
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    ASSERT_EQ(b.result.segments, 2);
    // segmentStart[1] is the main-timeline frame where the second segment begins, which must be
    // frame 3's start.
    const int split = b.result.segmentStart[1];
    ASSERT_EQ(b.result.frameStart[3], split);
    std::optional<uint16_t> clip; // the second segment's clip, placed in the main timeline
    for (const swf::Tag& t : b.file.tags)
        if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name && *p->name == "movie00001") clip = p->characterId;
    ASSERT_TRUE(clip.has_value());
    std::optional<swf::DefineSprite> second;
    for (const auto& sprite : test::tagsOf<swf::DefineSprite>(b.file.tags))
        if (sprite.id == *clip) second = sprite;
    ASSERT_TRUE(second.has_value());
    for (const char* prefix : {"tb", "hot"}) {
        SCOPED_TRACE(prefix);
        const SegmentShowing s = showingIn(*second, prefix);
        // Both the bubble and the hotspot are placed again in the segment's first local frame and
        // removed at frame 4's start, counted from the split.
        EXPECT_EQ(s.placed, std::vector<int>{0});
        EXPECT_EQ(s.removed, b.result.frameStart[4] - split);
    }
}

// Condition slots of a button: key code and pushed strings.
std::map<int, std::vector<std::string>> keyedStrings(const swf::DefineButton2& button) {
    std::map<int, std::vector<std::string>> out;
    for (const auto& c : button.conditions) {
        // Conditions with no key give 0, so mouse conditions collect their strings under key 0.
        auto& strings = out[c.conditions >> 9];
        for (const swf::Action& a : c.actions)
            if (const auto* p = std::get_if<swf::ActionPush>(&a))
                for (const auto& v : p->values)
                    if (const auto* s = std::get_if<swf::PushString>(&v)) strings.push_back(s->value);
    }
    return out;
}

TEST_F(BubbleMovieTest, ArrowsSeekToTheBubbleEndAndToTheBubbleBeforeAndTheFlagsTellTheBar) {
    makeProject(320, 200, {50, 50, 50, 50});
    bubble(1, u"One");
    bubble(3, u"Three");
    for (int k : {1, 3}) project.frameAt(k)->frame.bubbleNavigation = 1;
    MovieOptions noBar; // the bar's back and forward buttons answer the same keys
    noBar.bar.showControlBar = false;
    const Built b = build(noBar);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    const int first = b.result.frameStart[1], second = b.result.frameStart[3];
    std::map<int, std::vector<std::vector<std::string>>> byKey;
    for (const auto& button : test::tagsOf<swf::DefineButton2>(b.file.tags))
        for (const auto& [key, strings] : keyedStrings(button)) byKey[key].push_back(strings);
    // Forward (key 2) on both: to the start of the frame after each; back (key 1) on the second only.
    ASSERT_EQ(byKey[2].size(), 2u);
    // Pushed frame numbers are one more than the frame index: forward from bubble 1 goes to frame
    // 2's start, from bubble 3 to frame 4's.
    EXPECT_TRUE(has(byKey[2][0], std::to_string(b.result.frameStart[2] + 1)));
    EXPECT_TRUE(has(byKey[2][1], std::to_string(b.result.frameStart[4] + 1)));
    ASSERT_EQ(byKey[1].size(), 1u);
    // Back from the second bubble sets the control's position to the first bubble's start.
    EXPECT_TRUE(has(byKey[1][0], "/control:position"));
    EXPECT_TRUE(has(byKey[1][0], std::to_string(first + 1)));
    const auto frames = frameStrings(b.file.tags);
    // Each bubble's main frame sets next_pos or prev_pos on the control, so the bar's own buttons
    // know where the neighbouring bubble is.
    EXPECT_TRUE(has(frames[std::size_t(first)], "/control:next_pos"));
    EXPECT_TRUE(has(frames[std::size_t(first)], std::to_string(second + 1)));
    EXPECT_TRUE(has(frames[std::size_t(second)], "/control:prev_pos"));
    EXPECT_TRUE(has(frames[std::size_t(second)], std::to_string(first + 1)));
}

TEST_F(BubbleMovieTest, ContinueOnEnterMakesTheTextEditableAndEnterPlaysOn) {
    makeProject(200, 120, {0, 50});
    bubble(1, u"Type here");
    project.frameAt(1)->frame.bubbleContinueOnEnter = 1;
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    // With continue-on-enter no field is read-only, so the viewer can type in the bubble.
    for (const auto& f : test::tagsOf<swf::DefineEditText>(b.file.tags)) EXPECT_FALSE(f.readOnly);
    bool enter = false;
    for (const auto& button : test::tagsOf<swf::DefineButton2>(b.file.tags))
        for (const auto& [key, strings] : keyedStrings(button))
            if (key == 13) enter = has(strings, "/control:playing") && has(strings, "/control:playing_movie");
    EXPECT_TRUE(enter);
}

TEST_F(BubbleMovieTest, EveryStyleWithATailPassesTheOutsideCheck) {
    // Seven frames for styles 0 to 6, each with a tail pointing down to y 280 at its own x, with
    // shadow, underline and navigation all on.
    makeProject(400, 300, std::vector<int>(7, 30));
    for (int style = 0; style <= 6; ++style) {
        bubble(style + 1, u"Style\nwith a tail", style);
        project::Frame& f = project.frameAt(style + 1)->frame;
        f.bubblePointX = 20 + style * 50;
        f.bubblePointY = 280;
        f.bubbleShadow = 1;
        f.bubbleUnderline = 1;
        f.bubbleNavigation = 1;
    }
    MovieOptions options;
    options.fadeBubbles = true;
    // 300 by 225 is three quarters of the 400 by 300 project, so the bubbles are scaled with the
    // content.
    options.outputWidth = 300; // the bubbles follow resized content
    options.outputHeight = 225;
    const Built b = build(options);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_EQ(bubbles(b.file).size(), 7u);
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
}

TEST_F(BubbleMovieTest, ABubbleWithItsOwnAnimationFadesInRestsAndFadesOut) {
    makeProject(200, 120, {100, 100, 100});
    bubble(2, u"Animated");
    project::FrameNode& n = *project.frameAt(2);
    n.frame.bubbleAnimated = 1;
    project::BubbleAnimation a;
    a.fadeIn = 1;
    a.slideHorizontalIn = 0;
    a.fadeOut = 1;
    // Ten frames in and ten out, at 20 frames a second.
    a.entranceDuration = a.exitDuration = 50; // half a second: ten frames at 20 a second
    a.options[0].easing = a.options[5].easing = 500; // linear
    n.data.bubbleAnimation = a;
    MovieOptions options;
    options.fadeBubbles = true; // not for a bubble with its own animation
    const Built b = build(options);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    // d is frame 2's start, g frame 3's start.
    const int d = b.result.frameStart[2], g = b.result.frameStart[3];
    const auto shown = bubbles(b.file);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& rest = shown.begin()->second;
    // The resting bubble is placed only after the ten entrance frames.
    EXPECT_EQ(rest.placed, d + 10);
    // A bubble with its own animation ignores fadeBubbles: its sprite is a single frame at full
    // alpha.
    EXPECT_EQ(bodyAlphas(b.file, *rest.sprite, {255, 255, 192, 255}), (std::vector<std::set<int>>{{255}}));
    // Every placement of the sprite's character: its frame and its alpha multiplier.
    std::vector<std::pair<int, int>> placements;
    int frame = 0;
    for (const swf::Tag& t : b.file.tags) {
        if (t.is<swf::ShowFrame>()) ++frame;
        if (const auto* p = t.as<swf::PlaceObject2>(); p && p->characterId == rest.sprite->id)
            placements.push_back({frame, p->colorTransform ? p->colorTransform->mult[3] : 256});
    }
    // Placements 0 to 9 fade in, 10 rests, 11 to 20 fade out.
    ASSERT_EQ(placements.size(), 21u); // ten in, one at rest, ten out
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(placements[std::size_t(j)].first, d + j);
        // Entrance alpha rises linearly: j = 0 gives 25, j = 9 gives 256, within 1.
        EXPECT_NEAR(placements[std::size_t(j)].second, (j + 1) * 256 / 10, 1) << j;
        EXPECT_EQ(placements[std::size_t(11 + j)].first, g + j);
        // Exit alpha falls from g on: j = 0 gives 230, j = 9 gives 0.
        EXPECT_NEAR(placements[std::size_t(11 + j)].second, (9 - j) * 256 / 10, 1) << j;
    }
}

} // namespace
} // namespace tavlo::movie
