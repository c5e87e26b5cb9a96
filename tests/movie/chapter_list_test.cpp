// The chapter list beside the movie: its width and wrapping, the entries' buttons as a player
// reads them back, and the scroll arrows of a list taller than the movie, run through their
// scripts.
#include "movie/chapter_list.h"
#include "swf/context.h"
#include "swf/read.h"
#include "swf/write.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>

namespace tavlo::movie {
namespace {

// Every character 10 wide, lines 22 high, "M" 12 × 20: an entry's panel is its text plus 6 each
// side and 32 high for one line.
struct FakeMetrics final : render::TextMetrics {
    // Width counts QString::size(), so each UTF-16 unit is 10 wide, and "章" counts as one
    // character just like a Latin letter; the cases below rely on that.
    int width(const QFont&, const QString& text) const override { return int(text.size()) * 10; }
    int extentHeight(const QFont&) const override { return 20; }
    int ascent(const QFont&) const override { return 16; }
    int externalLeading(const QFont&) const override { return 2; }
    QSize mExtent(const QFont&) const override { return {12, 20}; }
    int blankWidth(const QFont&) const override { return 5; }
};

// Every test shares this one style: a default project with only the bubble background colour set,
// turned into the chapter heading style by the library's own function.
render::ChapterHeadingStyle headingStyle() {
    project::Project p;
    p.defaultFrame.frame.bubbleBackColour = project::rgb(255, 255, 194);
    return render::chapterHeadingStyle(p);
}

// Start frames are 1, 11, 21, and so on, giving each chapter its own frame; the layout tests only
// look at the titles.
std::vector<Chapter> chaptersOf(const std::vector<QString>& titles) {
    std::vector<Chapter> out;
    for (std::size_t k = 0; k < titles.size(); ++k) out.push_back({titles[k], int(k) * 10 + 1});
    return out;
}

// trimmed() drops the trailing blank of the last copy: repeated("word ", 40) is 40 words with 39
// blanks, 199 characters.
QString repeated(const QString& s, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += s;
    return out.trimmed();
}

// Widths follow text + 12 + 8: "One\nTwo" has lines of 3 characters (30), so 50; twenty "章" are
// 200 wide, so at 140 a line they take 14 and 6, two lines.
TEST(ChapterListLayout, WidthIsTheWidestEntryCappedAtAThirdOfTheMovieWithLongTitlesWrapped) {
    struct Case {
        const char* name;
        std::vector<QString> titles;
        int movieWidth;
        int width;
        std::vector<int> lines; // of each entry
    };
    const QString words = repeated(QStringLiteral("word "), 40);
    const Case cases[] = {
        // "Saving" is 60 wide: its panel 72, with the side margins 80.
        {"short titles", {QStringLiteral("Open"), QStringLiteral("Saving")}, 640, 80, {1, 1}},
        {"short titles in a narrow movie stay narrow", {QStringLiteral("Saving")}, 300, 80, {1}},
        // A third of 900 is 300: text of at most 300 − 8 − 12 = 280, five words (240) a line.
        {"a long title wraps within a third", {QStringLiteral("Intro"), words}, 900, 260, {1, 8}},
        // The cap never drops below 160: lines of 140, three words (140) a line.
        {"a narrow movie", {words}, 300, 160, {14}},
        {"no blanks: between characters", {repeated(QStringLiteral("章"), 20)}, 300, 160, {2}},
        {"a line break of the title stays", {QStringLiteral("One\nTwo")}, 640, 50, {2}},
    };
    // SCOPED_TRACE tags each failure with the case name, since all cases share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChapterListLayout l =
            layoutChapterList(headingStyle(), chaptersOf(c.titles), c.movieWidth, 480, FakeMetrics{});
        EXPECT_EQ(l.width, c.width);
        // Holds for every case whatever the expected width: the list is never wider than a third
        // of the movie or the minimum width, whichever is larger.
        EXPECT_LE(l.width, std::max(kChapterListMinWidth, c.movieWidth / 3));
        ASSERT_EQ(l.entries.size(), c.titles.size());
        for (std::size_t k = 0; k < l.entries.size(); ++k) {
            const render::BubbleLayout& e = l.entries[k];
            EXPECT_EQ(int(e.lines.size()), c.lines[k]) << k;
            // Nothing of the title is lost: the lines hold its characters (blanks at breaks aside).
            QString joined = e.lines.join(QString());
            QString title = c.titles[k];
            title.remove(QLatin1Char(' '));
            title.remove(QLatin1Char('\n'));
            joined.remove(QLatin1Char(' '));
            EXPECT_EQ(joined, title) << k;
            // The clickable area stays inside the side margins on both sides.
            EXPECT_GE(e.hitRect.left(), kChapterListSideMargin) << k;
            EXPECT_LE(e.hitRect.left() + e.hitRect.width(), l.width - kChapterListSideMargin) << k;
        }
    }
}

// The rows are checked in turn, each starting one gap below the last, so the order of entries is
// the order of chapters.
TEST(ChapterListLayout, EntriesStackInChapterOrderAndOnlyATallListScrolls) {
    const auto style = headingStyle();
    const ChapterListLayout small = layoutChapterList(
        style, chaptersOf({QStringLiteral("A"), QStringLiteral("Two\nlines"), QStringLiteral("C")}), 640, 480,
        FakeMetrics{});
    ASSERT_EQ(small.rows.size(), 3u);
    int y = kChapterEntryGap;
    for (std::size_t k = 0; k < 3; ++k) {
        const QRect& row = small.rows[k];
        EXPECT_EQ(row.top(), y) << k;
        // A row spans the list's full width and is exactly as tall as its entry's panel.
        EXPECT_EQ(row, QRect(0, row.top(), small.width, small.entries[k].shapeRect.height())) << k;
        EXPECT_EQ(small.entries[k].shapeRect.top(), row.top()) << k;
        y = row.top() + row.height() + kChapterEntryGap;
    }
    EXPECT_EQ(small.rows[1].height(), 54); // two lines of 22, the panel's 2 + 3 each side
    // The height counts a gap above the first row and one after each row.
    EXPECT_EQ(small.height, y);
    EXPECT_FALSE(small.scrolls);
    EXPECT_TRUE(small.scrollOffsets.empty());

    // 20 entries of 32 + 2 make 682: taller than 240, so it scrolls between two 16-pixel bars; the
    // window of 208 holds the last six whole entries (204), from entry 14 on.
    std::vector<QString> titles(20, QStringLiteral("Step"));
    const ChapterListLayout tall = layoutChapterList(style, chaptersOf(titles), 320, 240, FakeMetrics{});
    // 2 + 20 × 34 = 682: the leading gap plus 20 rows of 32 with their gaps.
    EXPECT_EQ(tall.height, 682);
    EXPECT_TRUE(tall.scrolls);
    EXPECT_EQ(tall.barHeight, kChapterScrollBarHeight);
    // Offsets exist for first entries 0 to 14; a first entry past 14 would leave empty space at
    // the bottom of the 208-pixel window.
    ASSERT_EQ(tall.scrollOffsets.size(), 15u);
    EXPECT_EQ(tall.scrollOffsets[0], 0);
    EXPECT_EQ(tall.scrollOffsets[1], 34);
    EXPECT_EQ(tall.scrollOffsets[14], 14 * 34);
    // Exactly as tall as the movie: no arrows.
    std::vector<QString> fit(7, QStringLiteral("Step"));
    // 2 + 7 × 34 = 240 fits exactly, so no scrolling; at 239 the same seven entries need arrows.
    EXPECT_FALSE(layoutChapterList(style, chaptersOf(fit), 320, 2 + 7 * 34, FakeMetrics{}).scrolls);
    EXPECT_TRUE(layoutChapterList(style, chaptersOf(fit), 320, 1 + 7 * 34, FakeMetrics{}).scrolls);
}

// The 1025th chapter is dropped from the list and reported in a warning; with 1024 there is no
// warning, and an empty list has width 0.
TEST(ChapterListLayout, AtMost1024ChaptersAreListedAndTheRestReported) {
    std::vector<Chapter> chapters(1025, Chapter{QStringLiteral("x"), 1});
    const ChapterListLayout l = layoutChapterList(headingStyle(), chapters, 640, 480, FakeMetrics{});
    EXPECT_EQ(l.entries.size(), 1024u);
    EXPECT_EQ(l.warning, "the chapter list shows the first 1024 of 1025 chapters");
    chapters.pop_back();
    EXPECT_EQ(layoutChapterList(headingStyle(), chapters, 640, 480, FakeMetrics{}).warning, "");
    EXPECT_EQ(layoutChapterList(headingStyle(), {}, 640, 480, FakeMetrics{}).width, 0);

    // Starts are 0-based frame indices 0, 7, 14, …; chapterVariables names them chapter1 onward
    // and adds 1 to each value, and also stops at 1024.
    std::vector<int> starts(1025);
    for (std::size_t k = 0; k < starts.size(); ++k) starts[k] = int(k) * 7;
    const auto vars = chapterVariables(starts);
    ASSERT_EQ(vars.size(), 1024u);
    EXPECT_EQ(vars[0], (std::pair<std::string, std::string>{"chapter1", "1"}));
    EXPECT_EQ(vars[1023], (std::pair<std::string, std::string>{"chapter1024", std::to_string(1023 * 7 + 1)}));
}

// Actions as short text: 'string', numbers as they were pushed, names of the one-byte codes.
std::vector<std::string> described(const std::vector<swf::Action>& actions) {
    // Only string and float push values give text; other push kinds add nothing. A float's 4 bits
    // are reinterpreted with memcpy and truncated to an int, so 8.5 shows as "8f".
    std::vector<std::string> out;
    for (const swf::Action& a : actions) {
        if (const auto* p = std::get_if<swf::ActionPush>(&a)) {
            for (const swf::PushValue& v : p->values) {
                if (const auto* s = std::get_if<swf::PushString>(&v)) out.push_back("'" + s->value + "'");
                if (const auto* f = std::get_if<swf::PushFloat>(&v)) {
                    float x;
                    std::memcpy(&x, &f->bits, 4);
                    out.push_back(std::to_string(int(x)) + "f");
                }
            }
        } else if (const auto* c = std::get_if<swf::ActionCode>(&a)) {
            const std::map<int, std::string> names = {
                {swf::op::Play, "Play"}, {swf::op::SetVariable, "SetVariable"}, {swf::op::Stop, "Stop"}};
            // A code outside the three named ones shows as "code" plus its number, so an
            // unexpected action still makes the comparison fail readably.
            out.push_back(names.count(c->code) ? names.at(c->code) : "code" + std::to_string(c->code));
        } else {
            out.push_back("other");
        }
    }
    return out;
}

// A player's reading of the few SWF 4 actions the scroll scripts use: values are strings, numbers
// are parsed where arithmetic needs them, Less and Not give 1 or 0.
struct Player {
    // Variables by name, unset ones reading as the empty string.
    std::map<std::string, std::string> variables;
    // Properties by (target name, property index); the scroll test reads index 1, the _y property.
    std::map<std::pair<std::string, int>, std::string> properties;

    // The empty string counts as 0; std::stod throws on text that is not a number.
    static double number(const std::string& s) { return s.empty() ? 0 : std::stod(s); }
    // %g keeps halves and drops trailing zeros: 17 gives "17", −9.5 gives "-9.5", so numbers
    // round-trip through the string stack.
    static std::string text(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }

    // Jump and If offsets count bytes, so the byte offset of each action is gathered first to map
    // a branch target back to an action index.
    void run(const std::vector<swf::Action>& actions) {
        std::vector<long> at; // byte offset of each action
        long offset = 0;
        for (const swf::Action& a : actions) {
            at.push_back(offset);
            offset += long(swf::actionLength(a));
        }
        std::vector<std::string> stack;
        auto pop = [&] {
            EXPECT_FALSE(stack.empty());
            if (stack.empty()) return std::string();
            std::string v = stack.back();
            stack.pop_back();
            return v;
        };
        auto branch = [&](std::size_t i, int16_t by) {
            // The target is relative to the end of the branching action: a 5-byte jump at byte 10
            // with offset 3 lands at byte 18.
            const long to = at[i] + long(swf::actionLength(actions[i])) + by;
            for (std::size_t j = 0; j < at.size(); ++j)
                if (at[j] == to) return j;
            // Landing exactly at the end of the script returns actions.size(), which ends the run;
            // landing in the middle of an action fails the test and also ends it.
            EXPECT_EQ(to, offset) << "a branch lands inside an action";
            return actions.size();
        };
        // The step cap ends a script that loops forever instead of hanging the test.
        for (std::size_t i = 0, steps = 0; i < actions.size() && steps < 10000; ++steps) {
            const swf::Action& a = actions[i];
            std::size_t next = i + 1;
            if (const auto* p = std::get_if<swf::ActionPush>(&a)) {
                for (const swf::PushValue& v : p->values) {
                    if (const auto* s = std::get_if<swf::PushString>(&v)) stack.push_back(s->value);
                    if (const auto* f = std::get_if<swf::PushFloat>(&v)) {
                        float x;
                        std::memcpy(&x, &f->bits, 4);
                        stack.push_back(text(x));
                    }
                }
            } else if (const auto* j = std::get_if<swf::ActionJump>(&a)) {
                next = branch(i, j->offset);
            } else if (const auto* f = std::get_if<swf::ActionIf>(&a)) {
                // If pops its condition and branches only when it is nonzero; otherwise execution
                // falls through.
                if (number(pop()) != 0) next = branch(i, f->offset);
            } else if (const auto* c = std::get_if<swf::ActionCode>(&a)) {
                using namespace swf::op;
                if (c->code == GetVariable) {
                    // operator[] yields the empty string, and so 0, for a variable never set, and
                    // records it.
                    stack.push_back(variables[pop()]);
                } else if (c->code == SetVariable) {
                    // The value is on top, so it is popped before the name.
                    const std::string v = pop();
                    variables[pop()] = v;
                } else if (c->code == Add || c->code == Subtract || c->code == Less) {
                    // The top of the stack is the right-hand operand: pushing 5 then 3 and
                    // Subtract gives 2, and Less gives 0.
                    const double b = number(pop()), x = number(pop());
                    stack.push_back(text(c->code == Add        ? x + b
                                         : c->code == Subtract ? x - b
                                         : x < b               ? 1
                                                               : 0));
                } else if (c->code == Not) {
                    stack.push_back(number(pop()) == 0 ? "1" : "0");
                } else if (c->code == StringAdd) {
                    // The string on top goes last, so pushing "a" then "b" gives "ab".
                    const std::string b = pop();
                    stack.push_back(pop() + b);
                } else if (c->code == SetProperty) {
                    // SetProperty pops the value, then the property index, then the target name.
                    const std::string v = pop();
                    const int index = int(number(pop()));
                    properties[{pop(), index}] = v;
                } else if (c->code != Stop) {
                    ADD_FAILURE() << "unexpected action " << int(c->code);
                }
            } else {
                ADD_FAILURE() << "unexpected action";
            }
            i = next;
        }
    }
};

class ChapterListMovieTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::RecordingPrompts prompts;
    // prompts is declared before ctx, so it is constructed first and outlives the context that
    // holds it.
    swf::SwfContext ctx{prompts};
    FakeMetrics metrics;

    struct Saved {
        ChapterList list;
        swf::SwfFile file;
        const swf::DefineSprite* box = nullptr; // the "chapterbox" sprite
    };

    // The list alone in a movie of the content's size plus the list, as the run widens the stage.
    Saved save(const ChapterListRequest& r, const std::string& name) {
        Saved s;
        swf::SwfMovie movie(ctx);
        // The list is built with this second movie as body; only the box it returns is placed in
        // the saved movie.
        swf::SwfMovie body(ctx);
        BubbleFonts fonts(ctx);
        s.list = buildChapterList(ctx, body, r, fonts);
        // The stage is content width plus list width, in twips at the request's scale.
        movie.width = (r.movieWidth + s.list.width) * r.twipsPerPixel;
        movie.height = r.movieHeight * r.twipsPerPixel;
        movie.frame(0).place(*s.list.box);
        const std::string path = home.path(name);
        EXPECT_EQ(movie.save(path), swf::SaveResult::Written);
        // An empty string means the external SWF parser reported no problems with the saved file.
        EXPECT_EQ(test::yaswfpProblems(path), "");
        swf::ReadResult read = swf::readSwf(test::fileBytes(path));
        EXPECT_TRUE(read.ok()) << read.error;
        s.file = read.file;
        // Sprites are gathered in a full first pass, so the "chapterbox" placement finds its
        // sprite whether it comes before or after the definition.
        std::map<std::uint16_t, const swf::DefineSprite*> sprites;
        for (const swf::Tag& t : s.file.tags)
            if (const auto* d = t.as<swf::DefineSprite>()) sprites[d->id] = d;
        for (const swf::Tag& t : s.file.tags)
            if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name == "chapterbox" && p->characterId)
                s.box = sprites[*p->characterId];
        EXPECT_NE(s.box, nullptr);
        return s;
    }

    // Twips per pixel default to 20; the metrics point at the fixture's FakeMetrics, so the
    // request is valid only while the fixture lives.
    ChapterListRequest request(std::vector<Chapter> chapters, int w, int h, int twipsPerPixel = 20) {
        ChapterListRequest r;
        r.chapters = std::move(chapters);
        r.style = headingStyle();
        r.movieWidth = w;
        r.movieHeight = h;
        r.twipsPerPixel = twipsPerPixel;
        r.metrics = &metrics;
        return r;
    }

    // The buttons' release scripts, in the order the file defines them.
    static std::vector<std::vector<swf::Action>> releaseScripts(const swf::SwfFile& f) {
        std::vector<std::vector<swf::Action>> out;
        for (const auto& b : test::tagsOf<swf::DefineButton2>(f.tags)) {
            EXPECT_EQ(b.conditions.size(), 1u);
            // Skipping a button with no condition avoids indexing an empty list after the failed
            // expectation.
            if (b.conditions.empty()) continue;
            EXPECT_EQ(b.conditions[0].conditions, 0x08); // released over the button
            out.push_back(b.conditions[0].actions);
        }
        return out;
    }
};

TEST_F(ChapterListMovieTest, EachEntrysButtonSeeksToItsChapterAndPlays) {
    const std::vector<Chapter> chapters = {
        {QStringLiteral("Start"), 1}, {QStringLiteral("Saving a file"), 7}, {QStringLiteral("第三章"), 42}};
    const Saved s = save(request(chapters, 320, 240), "list.swf");
    // "Saving a file" is the widest at 13 characters: 130 + 12 + margins, below the 160 cap of a
    // 320-wide movie, so no title wraps.
    EXPECT_EQ(s.list.width, 13 * 10 + 12 + 2 * kChapterListSideMargin);
    const auto scripts = releaseScripts(s.file);
    ASSERT_EQ(scripts.size(), chapters.size()) << "no scroll arrows for a list that fits";
    // Each entry sets the chapter's frame number as the control position, sets keep_playing and
    // seek_flag to 1, and plays.
    for (std::size_t k = 0; k < chapters.size(); ++k)
        EXPECT_EQ(described(scripts[k]),
                  (std::vector<std::string>{"'/control:position'",
                                            "'" + std::to_string(chapters[k].frameNumber) + "'",
                                            "SetVariable", "'/control:keep_playing'", "'1'", "SetVariable",
                                            "'/control:seek_flag'", "'1'", "SetVariable", "Play"}))
            << k;
    // Each button lies over its entry's row: its hit state is the row in twips.
    std::map<std::uint16_t, swf::DefineShape3> shapes;
    for (const auto& d : test::tagsOf<swf::DefineShape3>(s.file.tags)) shapes[d.id] = d;
    const auto buttons = test::tagsOf<swf::DefineButton2>(s.file.tags);
    // Buttons are defined in row order, so button k is compared with row k.
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const QRect& row = s.list.layout.rows[k];
        for (const swf::ButtonRecord& r : buttons[k].records) {
            if (!r.hitTest) continue;
            const swf::Rect& b = shapes.at(r.characterId).bounds;
            // Twips are 20 × pixels here, the request's default scale.
            EXPECT_EQ(b.yMin.value, row.top() * 20) << k;
            EXPECT_EQ(b.yMax.value, (row.top() + row.height()) * 20) << k;
            EXPECT_EQ(b.xMax.value, s.list.width * 20) << k;
        }
    }
    // The titles are device text in the chapter style's font.
    std::vector<std::string> texts;
    for (const auto& f : test::tagsOf<swf::DefineEditText>(s.file.tags))
        texts.push_back(f.initialText.value_or(""));
    EXPECT_EQ(texts, (std::vector<std::string>{"Start", "Saving a file", "第三章"}));
    // All three titles, the Chinese one included, share one font definition.
    EXPECT_EQ(test::tagsOf<swf::DefineFont2>(s.file.tags).size(), 1u);
    // Without scrolling nothing is masked.
    for (const auto& p : test::tagsOf<swf::PlaceObject2>(s.box->tags)) EXPECT_FALSE(p.clipDepth.has_value());
}

TEST_F(ChapterListMovieTest, ATallListScrollsOneEntryAClickAndStopsAtBothEnds) {
    // A unit of 10 twips: the _y property counts 20-twip pixels, so the table holds halves.
    std::vector<Chapter> chapters;
    for (int k = 0; k < 20; ++k) chapters.push_back({QStringLiteral("Step"), k + 1});
    const Saved s = save(request(chapters, 320, 240, 10), "scrolling.swf");
    const ChapterListLayout& l = s.list.layout;
    ASSERT_TRUE(l.scrolls);
    const auto scripts = releaseScripts(s.file);
    // Twenty entry buttons plus an up and a down arrow.
    ASSERT_EQ(scripts.size(), chapters.size() + 2);
    std::vector<std::vector<swf::Action>> arrows;
    for (const auto& a : scripts) {
        // Every branch in every script must land on an action boundary, the same rule
        // Player::branch checks.
        EXPECT_TRUE(test::walkScript(a).branchesOnBoundaries());
        // Entry scripts open by pushing the control position; any other script is an arrow, taken
        // up first and then down as the file defines them.
        if (described(a).front() != "'/control:position'") arrows.push_back(a);
    }
    ASSERT_EQ(arrows.size(), 2u);
    const auto& up = arrows[0];
    const auto& down = arrows[1];

    // The entries clip is masked to the window between the bars.
    std::optional<int> entriesDepth, clipDepth, maskDepth;
    for (const auto& p : test::tagsOf<swf::PlaceObject2>(s.box->tags)) {
        if (p.name == "entries") entriesDepth = p.depth;
        // The mask sits below the entries clip and its clip depth reaches the entries' depth, so
        // it masks them.
        if (p.clipDepth) {
            clipDepth = *p.clipDepth;
            maskDepth = p.depth;
        }
    }
    ASSERT_TRUE(entriesDepth && clipDepth && maskDepth);
    EXPECT_EQ(*clipDepth, *entriesDepth);
    EXPECT_LT(*maskDepth, *entriesDepth);

    // The list's frame sets the table; then the arrows are pressed.
    Player player;
    // Running the list's frame actions first sets the scroll table and "top" before any arrow is
    // pressed.
    for (const auto& d : test::tagsOf<swf::DoAction>(s.box->tags)) player.run(d.actions);
    const int bar = l.barHeight;
    // Property 1 is _y, in 20-twip pixels; at 10 twips a pixel, content pixels are twice this
    // value.
    auto shownY = [&] { return Player::number(player.properties[{"entries", 1}]); };
    auto firstShown = [&] { return int(Player::number(player.variables["top"])); };
    EXPECT_EQ(firstShown(), 0);
    player.run(down);
    EXPECT_EQ(firstShown(), 1);
    // One step down puts row 1 at the window top: 16 − (36 − 2) = −18 content pixels, −9 in _y.
    EXPECT_DOUBLE_EQ(shownY(), (bar - (l.rows[1].top() - kChapterEntryGap)) / 2.0);
    player.run(up);
    player.run(up);
    // Two presses up from entry 1 still stop at entry 0, with the list back at the bar's height.
    EXPECT_EQ(firstShown(), 0) << "never before the first entry";
    EXPECT_DOUBLE_EQ(shownY(), bar / 2.0);
    // Forty presses are far more than the 14 steps available, to check the stop at the bottom.
    for (int i = 0; i < 40; ++i) player.run(down);
    const int last = firstShown();
    EXPECT_EQ(last, int(l.scrollOffsets.size()) - 1) << "never past the last entry";
    // The last entry ends inside the window, and one entry less down it would not.
    const double y = shownY() * 2; // back in content pixels
    const QRect& final = l.rows.back();
    EXPECT_LE(y + final.top() + final.height(), 240 - bar);
    // One step less down, 34 pixels lower, the last row would cross the bottom bar.
    EXPECT_GT(y + 34 + final.top() + final.height(), 240 - bar);
}

TEST_F(ChapterListMovieTest, WithTheFontsOwnMetricsALongTitleStaysWithinTheCap) {
    ChapterListRequest r =
        request({{repeated(QStringLiteral("A rather long chapter title "), 8), 1}}, 480, 360);
    // Without metrics the build measures with the embedded font itself; the cap is 480 / 3 = 160.
    r.metrics = nullptr;
    const Saved s = save(r, "fonts.swf");
    EXPECT_LE(s.list.width, 160);
    EXPECT_GT(s.list.layout.entries[0].lines.size(), 1);
    for (int w : s.list.layout.entries[0].lineWidths) EXPECT_LE(w, 160);
}

TEST_F(ChapterListMovieTest, TheMainTimelinesFirstFrameNamesEachChaptersSwfFrameFromOne) {
    swf::SwfMovie movie(ctx);
    // The indices are 0-based SWF frames, and each variable holds the index plus 1: 0, 120 and
    // 4005 give 1, 121 and 4006.
    addChapterVariables(movie.frame(0), {0, 120, 4005});
    // The frame's actions are closed before saving; the saved file is then expected to hold them
    // as a single DoAction.
    movie.frame(0).closeActions();
    const std::string path = home.path("variables.swf");
    ASSERT_EQ(movie.save(path), swf::SaveResult::Written);
    const auto actions = test::tagsOf<swf::DoAction>(test::parsedFile(path).tags);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(described(actions[0].actions),
              (std::vector<std::string>{"'chapter1'", "'1'", "SetVariable", "'chapter2'", "'121'",
                                        "SetVariable", "'chapter3'", "'4006'", "SetVariable"}));
}

} // namespace
} // namespace tavlo::movie
