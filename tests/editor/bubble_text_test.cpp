// The line-encoded bubble text: what the text box stores and what layout reads back, including
// texts that were damaged or written by hand.
#include "editor/bubble_text.h"

#include <gtest/gtest.h>

using namespace tavlo::editor;

namespace {

using Lines = std::vector<std::u16string>;

// Builds a string from raw UTF-16 code units, so lengths and the markers 7999, 8000 and 8001 can
// be written as plain numbers beside the characters.
std::u16string units(std::initializer_list<char16_t> u) {
    return std::u16string(u);
}

} // namespace

// The encoded form stores each line as its length followed by its units, and 7999 in place of a
// length marks an empty line. "8000, 0" ends the form, and the line's own CR LF is not stored.
TEST(BubbleText, EncodesLengthsEmptyLinesAndTheEnd) {
    const std::u16string encoded = encodeBubbleLines({u"Hi\r\n", u"", u"\u4f60\u597d"});
    EXPECT_EQ(encoded, units({2, u'H', u'i', 7999, 2, u'\u4f60', u'\u597d', 8000, 0}));
    // Once the form decodes, the plain text passed as the second argument is not used.
    const BubbleLines back = decodeBubbleLines(encoded, u"ignored");
    EXPECT_EQ(back.lines, (Lines{u"Hi", u"", u"\u4f60\u597d"}));
    EXPECT_FALSE(back.fromPlainText);
    EXPECT_FALSE(back.truncated);
}

TEST(BubbleText, LongLineContinuesInTheNextEntry) {
    const std::u16string line(3000, u'x');
    const std::u16string encoded = encodeBubbleLines({line});
    // 3000 units exceed the 2048 limit for one entry, so they become two entries: 1 length + 2048
    // units + 1 length + 952 units + 2 end units = 3004.
    ASSERT_EQ(encoded.size(), 1 + 2048 + 1 + 952 + 2);
    EXPECT_EQ(encoded[0], 2048);
    // The second length sits right after the first length and its 2048 units, at index 1 + 2048.
    EXPECT_EQ(encoded[2049], 952);
    EXPECT_EQ(decodeBubbleLines(encoded, line).lines, (Lines{std::u16string(2048, u'x'), std::u16string(952, u'x')}));

    // A surrogate pair at the cut stays whole in the second entry.
    const std::u16string emoji = std::u16string(2047, u'a') + u"\U0001F600" + u"b";
    const std::u16string split = encodeBubbleLines({emoji});
    // The emoji's surrogate pair occupies indexes 2047 and 2048, so cutting at 2048 would split
    // it. The first entry stops at 2047 and the second holds the pair plus 'b', which is 3 units.
    EXPECT_EQ(split[0], 2047);
    EXPECT_EQ(split[2048], 3);
    EXPECT_EQ(decodeBubbleLines(split, u"").lines[1], u"\U0001F600b");
}

// Each case is a form that must be rejected as a whole: a form that asks for the plain text with
// "8001, 0", a length that runs past the input, a length over 2048, no end marker, or an unknown
// marker. The plain text is then split instead.
TEST(BubbleText, FallsBackToThePlainTextWhenTheFormDoesNotDecode) {
    const std::u16string plain = u"one\r\ntwo";
    const Lines fromPlain{u"one", u"two"};
    struct Case {
        const char* name;
        std::u16string units;
    };
    const std::vector<Case> cases = {
        {"absent", u""},
        {"asks for the plain text", units({8001, 0, 3, u'b', u'a', u'd', 8000, 0})},
        {"length past the end", units({3, u'a', u'b'})},
        {"length past the end after a good line", units({1, u'a', 40, u'b', 8000, 0})},
        {"length 5000", std::u16string{5000} + std::u16string(5000, u'z') + units({8000, 0})},
        {"length 2049", std::u16string{2049} + std::u16string(2049, u'z') + units({8000, 0})},
        {"no end", units({2, u'a', u'b', 7999})},
        {"8001 not followed by 0", units({8001, 5, u'a'})},
        {"8002", units({8002, 0})},
        {"65535", units({65535, 0})},
    };
    for (const Case& c : cases) {
        const BubbleLines got = decodeBubbleLines(c.units, plain);
        EXPECT_EQ(got.lines, fromPlain) << c.name;
        EXPECT_TRUE(got.fromPlainText) << c.name;
    }
}

// Damaged but readable forms are still decoded rather than replaced. A lone 0 ends the form and
// what follows is ignored. An 8000 at the very end needs no 0. A length of exactly 2048 is
// allowed.
TEST(BubbleText, ReadsHandWrittenForms) {
    struct Case {
        const char* name;
        std::u16string units;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"a lone 0 ends", units({1, u'x', 0, 1, u'y'}), {u"x"}},
        {"8000 ends without its 0", units({1, u'x', 8000}), {u"x"}},
        {"an end at once is no lines", units({8000, 0}), {}},
        {"empty middle line", units({1, u'a', 7999, 1, u'b', 8000, 0}), {u"a", u"", u"b"}},
        {"one trailing blank is dropped", units({3, u'a', u' ', u' ', 2, u'b', u' ', 8000, 0}), {u"a ", u"b"}},
        {"a line of exactly 2048", std::u16string{2048} + std::u16string(2048, u'q') + units({0}),
         {std::u16string(2048, u'q')}},
    };
    for (const Case& c : cases) {
        const BubbleLines got = decodeBubbleLines(c.units, u"plain");
        EXPECT_EQ(got.lines, c.expected) << c.name;
        EXPECT_FALSE(got.fromPlainText) << c.name;
    }
}

// Any control character breaks a line, and CR LF counts as one break, but LF CR counts as two. A
// break at the very end adds no line. Lines longer than 2048 units are cut into entries the same
// way the encoder cuts them.
TEST(BubbleText, SplitsThePlainText) {
    struct Case {
        const char* name;
        std::u16string plain;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"empty", u"", {}},
        {"CR LF is one break", u"a\r\nb", {u"a", u"b"}},
        {"LF CR is two", u"a\n\rb", {u"a", u"", u"b"}},
        {"lone CR and LF", u"a\rb\nc", {u"a", u"b", u"c"}},
        {"any control character breaks", u"a\tb\x01" u"c", {u"a", u"b", u"c"}},
        {"a final break adds no line", u"a\r\n", {u"a"}},
        {"blank lines kept", u"a\r\n\r\n\r\nb", {u"a", u"", u"", u"b"}},
        {"one trailing blank dropped", u"ab  \r\nc ", {u"ab ", u"c"}},
        {"long line continues", std::u16string(3000, u'w'), {std::u16string(2048, u'w'), std::u16string(952, u'w')}},
    };
    for (const Case& c : cases) {
        const BubbleLines got = splitBubblePlainText(c.plain);
        EXPECT_EQ(got.lines, c.expected) << c.name;
        EXPECT_TRUE(got.fromPlainText) << c.name;
        EXPECT_FALSE(got.truncated) << c.name;
    }
}

// At most 1000 lines are kept, and truncated reports that more were given, both when splitting
// plain text and when decoding.
TEST(BubbleText, KeepsAtMostAThousandLines) {
    std::u16string plain;
    Lines visible;
    for (int i = 0; i < 1001; ++i) {
        plain += u"l\r\n";
        visible.push_back(u"l");
    }
    const BubbleLines split = splitBubblePlainText(plain);
    EXPECT_EQ(split.lines.size(), 1000u);
    EXPECT_TRUE(split.truncated);

    const BubbleLines decoded = decodeBubbleLines(encodeBubbleLines(visible), u"");
    EXPECT_EQ(decoded.lines.size(), 1000u);
    EXPECT_TRUE(decoded.truncated);
    EXPECT_FALSE(decoded.fromPlainText);

    visible.pop_back();
    // Exactly 1000 lines fit, so the limit is inclusive.
    EXPECT_FALSE(decodeBubbleLines(encodeBubbleLines(visible), u"").truncated);
}
