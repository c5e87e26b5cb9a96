// Spell checking: the words found are exactly those the hunspell program reports for the same text;
// places and suggestions; which dictionary a language opens; the F7 walk over the frames.
#include "core/file_util.h"
#include "editor/spell_check.h"
#include "tests/project/project_fixture.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tavlo;
using editor::Misspelling;
using editor::SpellChecker;

namespace {

// Text that exercises word boundaries: apostrophes of both kinds, hyphens, digits inside words,
// letters of other scripts, CJK text, addresses and paths, capitals.
const char* const kFixture[] = {
    "Teh quick brwon fox don't jumpd over the lazzy dog's back.",
    "It’s a well-knwon fact: e.g. 123 items, abc123, 3rd place, 1,234.56 USD.",
    "Café naïve resumé façade. THIS IS ALLCAPS WRONGG. Mcdonald iPhone",
    "中文 text with 汉字 mixd in. Ünïcödé wörds. foo_bar foo.bar http://example.com/wrnog user@exmple.com",
    "'quoted' \"doublequoted\" -dash- (parenthesized) [brakets] it's its'",
    "’quoted’ Straße ßtest naïve’s it'' x'y o'clock O’Neil rock'n'roll",
    "ǅemal ǲ ÿes ﬁne Ωmega αβγ кошка кошкаа /usr/bin/foo C:\\wrnog\\path a@b wrd://x http: ~/wrnog",
    "1st 2nd 4th 11th 12nd 1.5 1,000 10x 0x1F MiXeD CamelCase NASA's U.S.A. don’t Don't DON'T",
    "tabs\tand\tspellling\tmistakes, end with an adress@",
};

// Runs the hunspell program with -l on the text, written to a file in a temporary home, and
// returns the words it lists in output order. A word is kept only once its newline is read, so a
// last line without one would be lost; the callers end their text with a newline for that reason.
std::vector<std::string> oracle(const std::string& text) {
    test::TempHome home;
    home.writeFile("text.txt", text);
    const std::string command = "hunspell -l -d en_US -i UTF-8 < '" + home.path("text.txt") + "'";
    std::vector<std::string> words;
    FILE* p = popen(command.c_str(), "r");
    // If the shell cannot be started, the list is empty and the caller's comparison fails for any
    // line where the checker finds words.
    if (!p) return words;
    std::string line;
    for (int c; (c = std::fgetc(p)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        words.push_back(line);
        line.clear();
    }
    // A nonzero exit status, as when the program or its en_US dictionary cannot be found, fails
    // the test and prints the command.
    EXPECT_EQ(pclose(p), 0) << command;
    return words;
}

TEST(SpellCheck, FindsTheWordsTheHunspellProgramFinds) {
    SpellChecker checker;
    ASSERT_TRUE(checker.available()) << "install hunspell-en-us (scripts/setup)";
    ASSERT_EQ(checker.dictionary(), "en_US");
    std::string all;
    for (const char* line : kFixture) {
        SCOPED_TRACE(line);
        std::vector<std::string> ours;
        // Only the words are compared, and in order, so a difference in which words are found or
        // in their sequence fails the line.
        for (const Misspelling& m : checker.check(line, false)) ours.push_back(m.word);
        const std::vector<std::string> theirs = oracle(std::string(line) + "\n");
        EXPECT_EQ(ours, theirs);
        all += std::string(line) + "\n";
    }
    // Guards against every comparison passing because both sides were empty: the whole fixture
    // must give the oracle at least one word.
    EXPECT_FALSE(oracle(all).empty()) << "the oracle ran";
}

TEST(SpellCheck, ReportsPlacesAndSuggestions) {
    SpellChecker checker;
    ASSERT_TRUE(checker.available());
    const std::vector<Misspelling> found = checker.check("Teh \U0001F600 brwon\n\u4e2d wrng");
    ASSERT_EQ(found.size(), 3u);
    struct Place {
        const char* word;
        std::size_t offset;
        int position, length;
    };
    // offset counts UTF-8 bytes and position matches UTF-16 units. "brwon" follows "Teh " (4
    // bytes, 4 units), the emoji (4 bytes, 2 units) and a space, giving 9 and 7. "wrng" then adds
    // brwon, the newline, 中 (3 bytes, 1 unit) and a space, giving 19 and 15.
    const Place expected[] = {{"Teh", 0, 0, 3}, {"brwon", 9, 7, 5}, {"wrng", 19, 15, 4}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[k].word);
        EXPECT_EQ(found[k].word, expected[k].word);
        EXPECT_EQ(found[k].offset, expected[k].offset);
        EXPECT_EQ(found[k].position, expected[k].position);
        EXPECT_EQ(found[k].length, expected[k].length);
    }
    const auto has = [](const std::vector<std::string>& list, const char* w) {
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    EXPECT_TRUE(has(found[0].suggestions, "The"));
    EXPECT_TRUE(has(found[1].suggestions, "brown"));
    EXPECT_TRUE(checker.check("Nothing wrong here.").empty());
    EXPECT_TRUE(checker.check("").empty());
    EXPECT_TRUE(checker.check("\xff\xfe broken bytes").empty()) << "bytes that are no text are skipped";
}

// findDictionary needs a .dic/.aff pair. It takes an exact name, reads a hyphen as an underscore,
// and resolves a bare language or an unlisted region to a dictionary of that language (de_AT
// here). Otherwise it falls back to en_US, and it gives an empty name when the folder has no
// dictionary or does not exist.
TEST(SpellCheck, ALanguageOpensItsDictionaryElseTheDefault) {
    test::TempHome home;
    for (const char* name : {"en_US", "de_DE", "de_AT", "fr_FR"}) {
        home.writeFile(std::string("dicts/") + name + ".dic", "1\nword\n");
        home.writeFile(std::string("dicts/") + name + ".aff", "SET UTF-8\n");
    }
    home.writeFile("dicts/es_ES.dic", "1\nword\n"); // no affix file: not a dictionary
    home.writeFile("none/readme", "");
    const std::string dicts = home.path("dicts"), none = home.path("none");
    struct Case {
        std::string language, folder, expected;
    };
    const std::vector<Case> cases = {
        {"de_DE", dicts, "de_DE"}, {"de-AT", dicts, "de_AT"},
        {"de", dicts, "de_AT"},    {"de_CH", dicts, "de_AT"},
        {"es_ES", dicts, "en_US"}, {"English", dicts, "en_US"},
        {"", dicts, "en_US"},      {"../x", dicts, "en_US"},
        {"en_US", none, ""},       {"de", home.path("missing"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " in " + c.folder);
        EXPECT_EQ(SpellChecker::findDictionary(c.language, c.folder), c.expected);
    }
    // A checker over a folder without dictionaries is unavailable, names no dictionary and finds
    // nothing, rather than failing.
    SpellChecker missing("en_US", none);
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.dictionary(), "");
    EXPECT_TRUE(missing.check("Teh brwon").empty());
}

// Builds one 32 x 24 frame per text. An empty text leaves the captured frame's bubble text as it
// was, and the walk never stops there.
project::Project framesWithTexts(const std::vector<std::u16string>& texts) {
    project::Project p;
    p.frameWidth = 32;
    p.frameHeight = 24;
    for (const std::u16string& t : texts) {
        project::FrameNode& f = p.appendCapturedFrame(test::captureContext(32, 24));
        if (!t.empty()) f.data.bubblePlainText = t;
    }
    return p;
}

// Drains the walk, collecting each stop's index until next() gives nothing.
std::vector<int> stops(editor::SpellWalk& walk) {
    std::vector<int> at;
    while (auto s = walk.next()) at.push_back(s->index);
    return at;
}

TEST(SpellCheck, TheWalkGoesRoundFromTheStartFrame) {
    SpellChecker checker;
    ASSERT_TRUE(checker.available());
    const std::vector<std::u16string> texts = {u"Teh start", u"", u"All fine.", u"wrng here", u"Good."};
    struct Case {
        int start;
        std::vector<int> expected;
    };
    // Only frames 0 ("Teh") and 3 ("wrng") hold errors. The walk checks the start frame first,
    // then goes forward and wraps once: from 2 it stops at 3 then 0, from 3 at 3 first, and from 4
    // past the end to 0 then 3.
    const std::vector<Case> cases = {{0, {0, 3}}, {2, {3, 0}}, {3, {3, 0}}, {4, {0, 3}}, {1, {3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        project::Project p = framesWithTexts(texts);
        editor::SpellWalk walk(p, checker, c.start);
        EXPECT_EQ(stops(walk), c.expected);
        EXPECT_TRUE(walk.done());
        EXPECT_FALSE(walk.next()) << "a finished walk stays finished";
        EXPECT_EQ(walk.startIndex(), c.start);
    }

    // A stop gives the errors of its frame with suggestions; a text corrected before the walk
    // reaches it is not stopped at.
    project::Project p = framesWithTexts(texts);
    editor::SpellWalk walk(p, checker, 2);
    // Stop indices count from zero while frameAt counts from one, so stop 3 is frameAt(4).
    std::optional<editor::SpellStop> first = walk.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame, p.frameAt(4));
    ASSERT_EQ(first->errors.size(), 1u);
    EXPECT_EQ(first->errors[0].word, "wrng");
    EXPECT_FALSE(first->errors[0].suggestions.empty());
    // Frame 0 is corrected before the walk reaches it, and no stop follows: texts are checked when
    // reached, not when the walk was built.
    p.frameAt(1)->data.bubblePlainText = u"The start";
    EXPECT_FALSE(walk.next());

    // The start frame is followed when frames are added before it.
    project::Project q = framesWithTexts(texts);
    editor::SpellWalk moved(q, checker, 2);
    // The copy of frame 0 goes in front, so the start moves from index 2 to 3. The walk then stops
    // at 4 ("wrng here"), wraps, and stops at the copy (0) and the original (1).
    q.insertAfter(nullptr, q.duplicateFrame(*q.frameAt(1), false)); // "Teh start" again
    EXPECT_EQ(moved.startIndex(), 3);
    EXPECT_EQ(stops(moved), (std::vector<int>{4, 0, 1})) << "the copy at the front is checked too";
}

} // namespace
