// The player control bar in the movie: its clip's parts, the scripts' branches, the stage room it
// takes, and the literals its scripts compute with.
#include "movie/bar_scripts.h"
#include "movie/control_bar.h"
#include "tests/movie/built_movie.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tavlo::movie {
namespace {

// Every action list of a movie: frame scripts and button conditions, sprites included.
void eachScript(const std::vector<swf::Tag>& tags, const std::function<void(const std::vector<swf::Action>&)>& f) {
    // Walks the tags depth-first, so an action list in a sprite is visited after the actions of
    // the tags that come before that sprite.
    for (const swf::Tag& t : tags) {
        // The three checks are independent: a tag that matches none of them is skipped, and button
        // tags give one call per condition.
        if (const auto* d = t.as<swf::DoAction>()) f(d->actions);
        if (const auto* b = t.as<swf::DefineButton2>())
            for (const auto& c : b->conditions) f(c.actions);
        // Recursion reaches sprites nested at any depth, so scripts inside the bar's clips are
        // counted and walked too.
        if (const auto* s = t.as<swf::DefineSprite>()) eachScript(s->tags, f);
    }
}

// A set collapses repeated instance names, so each count taken from it is 0 or 1; placements
// without a name are left out.
std::set<std::string> instanceNames(const std::vector<swf::Tag>& tags) {
    std::set<std::string> names;
    for (const auto& p : test::tagsOf<swf::PlaceObject2>(tags))
        if (p.name) names.insert(*p.name);
    return names;
}

// Adds nothing to MovieBuilderTest; makeProject and build come from that base.
class ControlBarTest : public MovieBuilderTest {};

// Every bar style with its options on and off: the clip's named parts are there exactly when their
// options ask for them, every branch lands on an action, and an outside parser reads the movie.
TEST_F(ControlBarTest, EachStyleHasItsPartsAndSoundScripts) {
    // The stage height check at the end of the loop relies on the 300 given here.
    makeProject(400, 300, {50, 50, 50});
    // Styles 0 to 7, each built twice, give 16 movies, each with its own file name such as
    // "bar3a.swf".
    for (int style = 0; style <= 7; ++style) {
        for (bool everything : {false, true}) {
            SCOPED_TRACE(testing::Message() << "style " << style << (everything ? ", every option" : ", few"));
            MovieOptions o;
            o.bar.barStyle = style;
            // The chained assignment turns all four options on or all off together.
            o.bar.showVolume = o.bar.showInfoButton = o.bar.showFullScreen = o.bar.secureLoad = everything;
            // Stop/end and the time field are set the opposite way, so every case has some options
            // on and some off.
            o.bar.showStopEnd = o.bar.showTime = !everything;
            o.bar.showTotalTime = everything;
            const Built b = build(o, "bar" + std::to_string(style) + (everything ? "a" : "b") + ".swf");
            ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
            const auto names = instanceNames(b.file.tags);
            for (const char* part : {"control", "loading", "thumb"}) EXPECT_TRUE(names.count(part)) << part;
            // The two volume parts come and go together: the sum is 2 with every option on and 0
            // with few.
            EXPECT_EQ(names.count("volume_slide") + names.count("volume_thumb"), everything ? 2u : 0u);
            // "stopbutton" is expected exactly when showStopEnd is off, because the name belongs
            // to the pause button's sprite.
            EXPECT_EQ(names.count("stopbutton"), everything ? 1u : 0u) << "the pause button's sprite";
            EXPECT_EQ(names.count("infobox"), everything ? 1u : 0u);
            bool timeField = false;
            for (const auto& e : test::tagsOf<swf::DefineEditText>(b.file.tags))
                timeField = timeField || e.variableName == "playtime";
            // A "playtime" text field exists only when showTime is on, which is the few-options
            // case.
            EXPECT_EQ(timeField, !everything);
            // Counting the callbacks shows that the traversal really visited scripts, so the
            // per-script checks cannot pass on an empty walk.
            int scripts = 0;
            eachScript(b.file.tags, [&](const std::vector<swf::Action>& actions) {
                ++scripts;
                EXPECT_TRUE(test::walkScript(actions).branchesOnBoundaries());
            });
            EXPECT_GT(scripts, 10);
            // An empty string means the outside parser reported no problems.
            EXPECT_EQ(test::yaswfpProblems(b.result.files.movie), "");
            EXPECT_EQ(b.result.barHeight, style == 0 ? 23 : 29);
            // The frame size is in twips, 20 a pixel: style 0 gives (300 + 23) * 20 = 6460, and
            // the other styles give (300 + 29) * 20 = 6580.
            EXPECT_EQ(b.file.header.frameSize.yMax.value, (300 + b.result.barHeight) * 20);
        }
    }
}

TEST_F(ControlBarTest, WithoutABarTheStageIsTheContentAndOnlyTheSeekFrameRemains) {
    makeProject(200, 150, {50, 50});
    MovieOptions o;
    o.bar.showControlBar = false;
    const Built b = build(o);
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    EXPECT_EQ(b.result.barHeight, 0);
    // With no bar the stage is only the 150-pixel content: 150 * 20 = 3000 twips.
    EXPECT_EQ(b.file.header.frameSize.yMax.value, 150 * 20);
    const auto names = instanceNames(b.file.tags);
    // The "control" clip is still placed when the bar is off; only the thumb and the loading parts
    // are gone.
    EXPECT_TRUE(names.count("control"));
    EXPECT_FALSE(names.count("thumb") || names.count("loading"));
}

// The scripts' branches stay in range and on actions for any number of content movies, with every
// option: the seek and loading frames grow with the movies.
TEST(BarScripts, BranchesLandOnActionsForOneTwoAndFourHundredMovies) {
    for (int movies : {1, 2, 400}) {
        for (bool on : {false, true}) {
            SCOPED_TRACE(testing::Message() << movies << " movies, options " << on);
            BarScriptValues v;
            v.movieStarts = {0};
            // The first movie starts at 0 and each later one 4000 frames after the one before,
            // beginning at 12000. With 400 movies the last starts at 12000 + 398 * 4000 = 1604000,
            // so totalFrames is 1608000.
            for (int k = 1; k < movies; ++k) v.movieStarts.push_back(12000 + (k - 1) * 4000);
            v.totalFrames = movies == 1 ? 300 : v.movieStarts.back() + 4000;
            // frameSpan is always one less than the total, for example 299 for a single movie of
            // 300 frames.
            v.frameSpan = v.totalFrames - 1;
            v.continuePlaying = on;
            v.keyboard = on;
            v.showTotalTime = on;
            // Format 3 gives hours, minutes and seconds, and format 1 gives minutes and seconds,
            // as TimeTexts checks.
            v.timeFormat = on ? 3 : 1;
            std::vector<std::vector<swf::Action>> scripts = {
                loadingScript(v), chapterStartScript(), updateScript(v), timeDisplayScript(v),
                thumbPressScript(v), thumbReleaseScript(v), volumeThumbPressScript(v), volumeThumbReleaseScript(),
                volumeThumbShowScript(v), volumeThumbIdleScript(), volumeThumbSetScript(v), pauseHiddenCheckScript(),
                pauseShownScript(), lockScripts(7).first, lockScripts(7).second};
            for (BarButton k : {BarButton::GoToStart, BarButton::Back, BarButton::Play, BarButton::PlayShowingPause,
                                BarButton::Stop, BarButton::Pause, BarButton::Forward, BarButton::GoToEnd,
                                BarButton::Volume, BarButton::Information})
                scripts.push_back(barButtonScript(k, v));
            for (const auto& s : scripts) {
                // Stops at the first empty script, because walking an empty list would pass the
                // branch check without testing anything.
                ASSERT_FALSE(s.empty());
                EXPECT_TRUE(test::walkScript(s).branchesOnBoundaries());
            }
        }
    }
}

// Strings a script pushes, in order.
std::vector<std::string> pushed(const std::vector<swf::Action>& actions) {
    std::vector<std::string> out;
    // Only string pushes are collected; other push values are skipped, so numbers are found here
    // only when they are pushed as text, such as "200".
    for (const swf::Action& a : actions)
        if (const auto* p = std::get_if<swf::ActionPush>(&a))
            for (const auto& value : p->values)
                if (const auto* s = std::get_if<swf::PushString>(&value)) out.push_back(s->value);
    return out;
}

TEST(BarScripts, LiteralsAndKeys) {
    BarScriptValues v;
    v.totalFrames = 4000;
    v.frameSpan = 3999;
    v.step = 200;
    v.travel = 37.5;
    // The step, the total and the bubble positions reach the back and forward buttons.
    EXPECT_TRUE(has(pushed(barButtonScript(BarButton::Forward, v)), "200"));
    EXPECT_TRUE(has(pushed(barButtonScript(BarButton::Forward, v)), "4000"));
    EXPECT_TRUE(has(pushed(barButtonScript(BarButton::Forward, v)), "/control:next_pos"));
    EXPECT_TRUE(has(pushed(barButtonScript(BarButton::Back, v)), "/control:prev_pos"));
    // A resume after the seek only when the viewer asked for it (a bubble jump always resumes).
    EXPECT_FALSE(has(pushed(barButtonScript(BarButton::GoToEnd, v)), "/control:keep_playing"));
    EXPECT_FALSE(has(pushed(thumbReleaseScript(v)), "/control:keep_playing"));
    v.continuePlaying = true;
    EXPECT_TRUE(has(pushed(thumbReleaseScript(v)), "/control:keep_playing"));
    // The thumb's travel as a decimal literal.
    EXPECT_TRUE(has(pushed(thumbPressScript(v)), "37.5"));
    // numberText adds no decimals to a whole number and writes a fraction with only the digits it
    // needs.
    EXPECT_EQ(numberText(100), "100");
    EXPECT_EQ(numberText(0.25), "0.25");

    struct Key {
        BarButton button;
        int key;
    };
    // Play and Pause share key 32. Volume and Information have no key even when keys are on.
    for (const Key k : {Key{BarButton::GoToStart, 3}, Key{BarButton::GoToEnd, 4}, Key{BarButton::Back, 1},
                        Key{BarButton::Forward, 2}, Key{BarButton::Play, 32}, Key{BarButton::Pause, 32},
                        Key{BarButton::Stop, 6}, Key{BarButton::Volume, 0}, Key{BarButton::Information, 0}}) {
        EXPECT_EQ(barButtonKey(k.button, true), k.key);
        // With keyboard support off, every button's key is 0.
        EXPECT_EQ(barButtonKey(k.button, false), 0);
    }
}

TEST(BarScripts, TimeTexts) {
    struct Case {
        int format;
        bool total;
        const char* first;
    };
    for (const Case c : {Case{1, false, "0:00"}, Case{2, false, "00:00"}, Case{3, false, "0:00:00"},
                         Case{1, true, "0:00 / 0:00"}, Case{2, true, "00:00 / 00:00"},
                         Case{3, true, "0:00:00 / 0:00:00"}})
        EXPECT_EQ(initialTimeText(c.format, c.total), c.first);
    // 65 seconds is 1:05. In format 2, 754 seconds is 12:34 with two-digit minutes. In format 3,
    // 3725 seconds is 1:02:05. Each result begins with " / " so it can follow the current time, as
    // in the total forms of initialTimeText.
    EXPECT_EQ(totalTimeText(1, 65), " / 1:05");
    EXPECT_EQ(totalTimeText(2, 754), " / 12:34");
    EXPECT_EQ(totalTimeText(3, 3725), " / 1:02:05");
}

} // namespace
} // namespace tavlo::movie
