// The visible lines of a bubble: the line-encoded form read with every length checked, the typed
// text as the fallback.
#include "render/bubble_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo::render {
namespace {

QStringList list(std::initializer_list<const char16_t*> lines) {
    QStringList out;
    // Converts each UTF-16 literal into a QString, so expected lines can be written as a list of
    // literals.
    for (const char16_t* l : lines) out.push_back(QString::fromUtf16(l));
    return out;
}

// Builds the raw encoded form, in which lengths and markers are plain unit values mixed with
// characters.
std::u16string units(std::initializer_list<char16_t> u) {
    return std::u16string(u);
}

TEST(BubbleLines, EncodedFormOrTypedText) {
    const std::u16string typed = u"typed\r\ntext";
    struct Case {
        const char* name;
        std::u16string encoded;
        QStringList lines;
    };
    // As the case names show, 7999 marks an empty line, 8000 or 0 ends the list, and 8001 asks for
    // the typed text. Any length that fails a check (more units than remain, or above 2048) drops
    // the whole encoded form for the typed text, not just the bad line. A form with no line at all
    // does the same.
    const Case cases[] = {
        {"lines, an empty middle line, the end", units({2, u'a', u'b', 7999, 2, u'c', u'd', 8000, 0}),
         list({u"ab", u"", u"cd"})},
        {"0 ends as 8000 does", units({1, u'a', 0, 1, u'b'}), list({u"a"})},
        {"units running out at a line's end", units({1, u'a'}), list({u"a"})},
        {"Chinese characters", units({2, u'\u4f60', u'\u597d', 8000, 0}), list({u"你好"})},
        {"one trailing blank dropped", units({4, u'a', u'b', u' ', u' ', 8000, 0}), list({u"ab "})},
        {"8001 asks for the typed text", units({8001, 0, 1, u'x', 8000, 0}), list({u"typed", u"text"})},
        {"a length beyond the units left", units({5, u'a', u'b'}), list({u"typed", u"text"})},
        {"a length above 2048", units({2049, u'a', 8000, 0}), list({u"typed", u"text"})},
        {"no line at all", units({8000, 0}), list({u"typed", u"text"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BubbleLines b = bubbleLines(c.encoded, typed);
        EXPECT_EQ(b.lines, c.lines);
        // None of these inputs is long enough to be cut.
        EXPECT_FALSE(b.cut);
    }
    EXPECT_EQ(bubbleLines(std::nullopt, typed).lines, list({u"typed", u"text"}));
    // With neither form there are no lines, not one empty line.
    EXPECT_TRUE(bubbleLines(std::nullopt, std::nullopt).lines.isEmpty());
}

TEST(BubbleLines, TypedTextBreaks) {
    struct Case {
        const char16_t* text;
        QStringList lines;
    };
    // CRLF, a lone LF, a lone CR and a tab each end a line, so "\r\r" yields an empty line and a
    // final "\n" yields a trailing empty line. The blank before a break is dropped, and empty text
    // gives no lines.
    const Case cases[] = {
        {u"a\r\nb\nc\td", list({u"a", u"b", u"c", u"d"})},
        {u"a\r\rb", list({u"a", u"", u"b"})},
        {u"a\n", list({u"a", u""})},
        {u"end of line \r\nnext", list({u"end of line", u"next"})},
        {u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(bubbleLines(std::nullopt, std::u16string(c.text)).lines, c.lines);
    }
}

TEST(BubbleLines, LongLinesContinueAndManyLinesAreCut) {
    const std::u16string longLine(kMaxBubbleLineLength + 5, u'x');
    // A line longer than kMaxBubbleLineLength is split, and the 5 units left over continue as a
    // line of their own before "y".
    const BubbleLines wrapped = bubbleLines(std::nullopt, longLine + u"\ny");
    ASSERT_EQ(wrapped.lines.size(), 3);
    EXPECT_EQ(wrapped.lines[0].size(), kMaxBubbleLineLength);
    EXPECT_EQ(wrapped.lines[1], QString(5, u'x'));
    EXPECT_EQ(wrapped.lines[2], u"y");

    std::u16string manyTyped, manyEncoded;
    // The loop makes kMaxBubbleLines + 1 lines. The encoded form has no end unit, so it runs out
    // at a line's end, which the earlier case accepts.
    for (int i = 0; i <= kMaxBubbleLines; ++i) {
        manyTyped += u"l\n";
        manyEncoded += units({1, u'l'});
    }
    for (const BubbleLines& b :
         {bubbleLines(std::nullopt, manyTyped), bubbleLines(manyEncoded, std::nullopt)}) {
        // Both sources stop at kMaxBubbleLines and report the cut.
        EXPECT_EQ(b.lines.size(), kMaxBubbleLines);
        EXPECT_TRUE(b.cut);
    }
}

} // namespace
} // namespace tavlo::render
