// Hotspots in the published movie: what a click and a hover do, and when the sprite goes.
#include "tests/movie/built_movie.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <map>

namespace tavlo::movie {
namespace {

// Each condition slot of a button: its condition word and the strings and codes of its actions.
struct Slot {
    // The button's condition bits for this slot, compared with the constants below.
    std::uint16_t conditions = 0;
    // Pushed strings plus markers such as "target:", "goto:N", "<stop>" and "<play>", in the order
    // the actions run.
    std::vector<std::string> strings;
};

// Flattens each condition of a button into a Slot. Action kinds not matched below are dropped, so
// tests compare only pushed strings, set-targets, frame go-tos, Stop and Play.
std::vector<Slot> slotsOf(const swf::DefineButton2& button) {
    std::vector<Slot> out;
    for (const auto& c : button.conditions) {
        Slot s{c.conditions, {}};
        for (const swf::Action& a : c.actions) {
            if (const auto* p = std::get_if<swf::ActionPush>(&a))
                for (const auto& v : p->values)
                    if (const auto* t = std::get_if<swf::PushString>(&v)) s.strings.push_back(t->value);
            if (const auto* t = std::get_if<swf::ActionSetTarget>(&a)) s.strings.push_back("target:" + t->target);
            if (const auto* g = std::get_if<swf::ActionGotoFrame>(&a)) s.strings.push_back("goto:" + std::to_string(g->frame));
            // Two separate checks, because one ActionCode can be a Stop or a Play.
            if (const auto* c2 = std::get_if<swf::ActionCode>(&a); c2 && c2->code == swf::op::Stop)
                s.strings.push_back("<stop>");
            if (const auto* c2 = std::get_if<swf::ActionCode>(&a); c2 && c2->code == swf::op::Play)
                s.strings.push_back("<play>");
        }
        out.push_back(s);
    }
    return out;
}

// The condition bits the tests expect for a click release, a roll over and a roll out.
constexpr std::uint16_t kRelease = 0x08, kRollOver = 0x01, kRollOut = 0x02;

class HotspotMovieTest : public MovieBuilderTest {
protected:
    // Turns on a hotspot on project frame `number` with the fixed rectangle (10, 10)–(60, 40) and
    // the given style. It returns the frame so a test can set further fields.
    project::Frame& hotspot(int number, int style = 5) {
        project::Frame& f = project.frameAt(number)->frame;
        f.hotspotOn = 1;
        f.hotspotStyle = std::uint8_t(style);
        f.hotspotRect[0] = 10;
        f.hotspotRect[1] = 10;
        f.hotspotRect[2] = 60;
        f.hotspotRect[3] = 40;
        f.hotspotColour = 0x0000FF;
        f.hotspotThickness = 2;
        return f;
    }
    // The buttons the main timeline places, in order.
    static std::vector<swf::DefineButton2> placedButtons(const swf::SwfFile& file) {
        // A button is collected only when a PlaceObject2 names an id defined earlier in the tag
        // stream, so buttons defined but never placed are left out. Each placement adds one entry,
        // in tag order.
        std::map<std::uint16_t, swf::DefineButton2> defined;
        std::vector<swf::DefineButton2> out;
        for (const swf::Tag& t : file.tags) {
            if (const auto* d = t.as<swf::DefineButton2>()) defined[d->id] = *d;
            if (const auto* p = t.as<swf::PlaceObject2>(); p && p->characterId && defined.count(*p->characterId))
                out.push_back(defined[*p->characterId]);
        }
        return out;
    }
    // SWF frames of the main timeline at which an instance named `name` is placed and removed.
    static std::pair<int, int> shownFrames(const swf::SwfFile& file, const std::string& name) {
        // Both frames stay -1 when no such instance is found. The count of ShowFrame tags seen so
        // far is the SWF frame a tag belongs to.
        int frame = 0, placed = -1, removed = -1, id = -1;
        for (const swf::Tag& t : file.tags) {
            if (t.is<swf::ShowFrame>()) ++frame;
            if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name == name) {
                placed = frame;
                id = *p->characterId;
            }
            // Removal is matched by the character id of the named placement, so the last
            // RemoveObject of that id gives the frame the sprite goes.
            if (const auto* r = t.as<swf::RemoveObject>(); r && r->characterId == id) removed = frame;
        }
        return {placed, removed};
    }
};

// Builds one five-frame movie per case with a hotspot on project frame 2, then reads back where
// its sprite lives and what the click button does.
TEST_F(HotspotMovieTest, AClickGoesToItsTargetStopsOrDoesNothingWhenIgnored) {
    struct Case {
        const char* what;
        bool goTo;
        int goToFrame;
        bool ignore;
        int shows; // frame number whose start the position names; 0 = the movie stops; -1 no button
    };
    // INT_MAX is clamped to frame 5, the last of the project. Zero and negative targets stop the
    // movie, and with no go-to the click goes on to frame 3.
    const Case cases[] = {
        {"a go-to", true, 4, false, 4},
        {"the target beyond the project is the last frame", true, INT_MAX, false, 5},
        {"a negative target is none: it stops", true, -5, false, 0},
        {"target 0 stops", true, 0, false, 0},
        {"no go-to continues with the next frame", false, 0, false, 3},
        {"ignore-click has no click action", true, 4, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty project, so hotspot settings from the previous case
        // cannot carry over.
        project = {};
        makeProject(160, 100, {50, 50, 50, 50, 50});
        project::Frame& f = hotspot(2);
        f.hotspotGoTo = c.goTo;
        f.hotspotGoToFrame = c.goToFrame;
        f.hotspotIgnoreClick = c.ignore;
        const Built b = build();
        ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
        // The sprite instance is named "hot" followed by the SWF frame at which project frame 2
        // starts.
        const std::string name = "hot" + std::to_string(b.result.frameStart[2]);
        const auto [placed, removed] = shownFrames(b.file, name);
        // In every case, ignore-click included, the sprite is placed at frame 2's start and
        // removed where frame 3 starts.
        EXPECT_EQ(placed, b.result.frameStart[2]);
        EXPECT_EQ(removed, b.result.frameStart[3]);
        const auto buttons = placedButtons(b.file);
        if (c.shows < 0) {
            EXPECT_TRUE(buttons.empty());
            continue;
        }
        ASSERT_EQ(buttons.size(), 1u);
        const auto conds = slotsOf(buttons[0]);
        ASSERT_EQ(conds.size(), 1u);
        EXPECT_EQ(conds[0].conditions, kRelease);
        // A jump sets the control clip's position to the target's start frame plus one, raises
        // seek_flag and keep_playing, then stops. For example, target 4 pushes frameStart[4] + 1.
        // A stop only clears playing.
        if (c.shows > 0)
            EXPECT_EQ(conds[0].strings, (std::vector<std::string>{"/control:position",
                                                                   std::to_string(b.result.frameStart[std::size_t(c.shows)] + 1),
                                                                   "/control:seek_flag", "1", "/control:keep_playing", "1",
                                                                   "<stop>"}));
        else
            EXPECT_EQ(conds[0].strings, (std::vector<std::string>{"/control:playing", "0", "<stop>"}));
    }
}

// Frames 1 and 2 both get link hotspots: frame 1 with a non-ASCII address and a target window,
// frame 2 with an address the build refuses.
TEST_F(HotspotMovieTest, ALinkOpensItsUtf8AddressAndARefusedOneIsLeftOutWithAWarning) {
    makeProject(160, 100, {50, 50, 50});
    for (int k : {1, 2}) {
        project::Frame& f = hotspot(k);
        f.hotspotLink = 1;
        f.hotspotIgnoreClick = 0;
    }
    project.frameAt(1)->data.hotspotUrl = "https://example.org/中文";
    project.frameAt(1)->data.hotspotTarget = "_blank";
    project.frameAt(2)->data.hotspotUrl = "javascript:alert(1)";
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    const auto buttons = placedButtons(b.file);
    ASSERT_EQ(buttons.size(), 2u);
    const auto first = slotsOf(buttons[0]), second = slotsOf(buttons[1]);
    // The non-ASCII address is the first pushed string, kept as the same UTF-8 bytes.
    EXPECT_EQ(first[0].strings.front(), "https://example.org/中文");
    EXPECT_EQ(second[0].strings.front(), "/control:position"); // the jump alone
    ASSERT_EQ(b.result.warnings.size(), 1u);
    // An rfind at position 0 is a starts-with check, so the warning must begin with the frame
    // number and the refused address.
    EXPECT_EQ(b.result.warnings[0].rfind("frame 2: the hotspot link \"javascript:alert(1)\" is left out", 0), 0u)
        << b.result.warnings[0];
}

// A style-1 hotspot set to animate on hover, with a hover bubble. Ignoring clicks leaves the
// button with only the two hover slots.
TEST_F(HotspotMovieTest, HoverPlaysTheAnimationAndTheFrameBubbleAndRollingOutTakesThemBack) {
    makeProject(240, 160, {50, 50});
    project::Frame& f = hotspot(1, 1);
    f.hotspotAnimateOnHover = 1;
    f.hotspotIgnoreClick = 1;
    f.bubbleOnHover = 1;
    project::FrameNode& n = *project.frameAt(1);
    n.data.bubblePlainText = u"Shown on hover";
    n.frame.bubbleStyle = 0;
    n.frame.bubbleX = 150;
    n.frame.bubbleY = 100;
    n.frame.bubblePointX = -1;
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    const int at = b.result.frameStart[1];
    // The hotspot sprite and the bubble sprite both carry the SWF start frame of project frame 1
    // in their names.
    const std::string hot = "hot" + std::to_string(at), tb = "tb" + std::to_string(at);
    const auto buttons = placedButtons(b.file);
    ASSERT_EQ(buttons.size(), 1u);
    const auto conds = slotsOf(buttons[0]);
    ASSERT_EQ(conds.size(), 2u);
    EXPECT_EQ(conds[0].conditions, kRollOver);
    // Roll-over targets each sprite in turn, plays it, then sets the target back to the empty
    // string (the main timeline): first the hotspot, then the bubble.
    EXPECT_EQ(conds[0].strings, (std::vector<std::string>{"target:" + hot, "<play>", "target:", "target:" + tb,
                                                          "<play>", "target:"}));
    EXPECT_EQ(conds[1].conditions, kRollOut);
    // Roll-out uses the same target order but sends both sprites back to frame 0 instead of
    // playing them.
    EXPECT_EQ(conds[1].strings, (std::vector<std::string>{"target:" + hot, "goto:0", "target:", "target:" + tb,
                                                          "goto:0", "target:"}));
    // The bubble waits, empty and stopped, in its sprite's first frame.
    std::optional<std::uint16_t> id;
    // Finds the bubble's character id from the placement named after it.
    for (const swf::Tag& t : b.file.tags)
        if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name == tb) id = p->characterId;
    ASSERT_TRUE(id);
    for (const auto& sprite : test::tagsOf<swf::DefineSprite>(b.file.tags)) {
        if (sprite.id != *id) continue;
        // The bubble sprite's first frame holds a Stop and places nothing before its first
        // ShowFrame, so it stays empty until a hover plays it.
        EXPECT_TRUE(has(frameStrings(sprite.tags)[0], "<stop>"));
        for (const swf::Tag& t : sprite.tags) {
            if (t.is<swf::ShowFrame>()) break;
            EXPECT_FALSE(t.is<swf::PlaceObject2>());
        }
    }
}

// A style-11 picture hotspot with fades both ways. At the SWF frame where project frame 2 starts,
// the main timeline sends the sprite to its fade-out part. The sprite is removed only after that
// fade has run.
TEST_F(HotspotMovieTest, APictureFadesOutFromItsEndFrameBeforeItGoes) {
    makeProject(160, 100, {50, 50, 50});
    project::Frame& f = hotspot(1, 11);
    f.hotspotIgnoreClick = 1;
    f.hotspotFadeIn = 20;
    f.hotspotFadeOut = 20; // 0.2 s: four frames at 20 a second
    const std::string picture = home.path("spot.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    project.frameAt(1)->data.hotspotMedia = picture;
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    // A readable picture gives no warnings.
    EXPECT_TRUE(b.result.warnings.empty());
    const int at = b.result.frameStart[1], end = b.result.frameStart[2];
    const std::string hot = "hot" + std::to_string(at);
    // At the end frame the sprite is sent to its fade-out part.
    std::vector<std::string> script;
    int frame = 0;
    // Gathers the set-targets and go-tos of every DoAction in the end frame, which is where frame
    // 2 starts.
    for (const swf::Tag& t : b.file.tags) {
        if (t.is<swf::ShowFrame>()) ++frame;
        if (const auto* d = t.as<swf::DoAction>(); d && frame == end)
            for (const swf::Action& a : d->actions) {
                if (const auto* s = std::get_if<swf::ActionSetTarget>(&a)) script.push_back("target:" + s->target);
                if (std::get_if<swf::ActionGotoFrame>(&a)) script.push_back("goto");
            }
    }
    EXPECT_EQ(script, (std::vector<std::string>{"target:" + hot, "goto", "target:"}));
    const auto [placed, removed] = shownFrames(b.file, hot);
    EXPECT_EQ(placed, at);
    // Removal comes four frames after the end frame, the length of the fade-out noted above.
    EXPECT_EQ(removed, end + 4);
    // An unreadable picture still gives the hotspot, with a warning naming frame and file.
    project.frameAt(1)->data.hotspotMedia = home.path("missing.png");
    // Built into its own file, so the first movie's output is left as it was.
    const Built missing = build(MovieOptions{}, "missing.swf");
    ASSERT_EQ(missing.result.outcome, BuildResult::Outcome::Written) << missing.result.error;
    // The sprite is still placed even though its picture could not be read.
    EXPECT_NE(shownFrames(missing.file, hot).first, -1);
    ASSERT_EQ(missing.result.warnings.size(), 1u);
    EXPECT_EQ(missing.result.warnings[0].rfind("frame 1: ", 0), 0u) << missing.result.warnings[0];
    EXPECT_NE(missing.result.warnings[0].find("missing.png"), std::string::npos) << missing.result.warnings[0];
}

// Thirteen frames give one hotspot of each style 0 to 12. The whole movie must pass the outside
// parser with no problems.
TEST_F(HotspotMovieTest, EveryStyleAndAZeroWideHotspotPassTheOutsideCheck) {
    makeProject(200, 150, std::vector<int>(13, 30));
    for (int style = 0; style <= 12; ++style) {
        project::Frame& f = hotspot(style + 1, style);
        // Every third style gets a zero-wide rectangle, with its right edge equal to its left.
        if (style % 3 == 0) f.hotspotRect[2] = f.hotspotRect[0]; // no width at all
        f.hotspotAnimateOnHover = style % 2;
    }
    // Frame 13 carries style 12. Its media path comes back in outsideMovies, the only entry there.
    project.frameAt(13)->data.hotspotMedia = "movies/outside.swf";
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_EQ(b.result.outsideMovies, (std::vector<std::string>{"movies/outside.swf"}));
    EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
}

} // namespace
} // namespace tavlo::movie
