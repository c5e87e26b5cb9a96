// Bubble fonts from their stored records, and the face name's bytes.
#include "render/bubble_font.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cstring>

namespace tavlo::render {
namespace {

// Starts from the project's default bubble font, so the face name and character set keep their
// defaults, and changes only size, weight and italic. Underline and strike-out are switched on so
// each test can see that the built font still has them off.
project::LogFont fontRecord(std::int32_t height, std::int32_t weight, bool italic = false) {
    project::LogFont f = project::defaultBubbleFont();
    f.height = height;
    f.weight = weight;
    f.italic = italic;
    f.underline = f.strikeOut = 1; // never drawn by the font itself
    return f;
}

TEST(BubbleFont, FromTheRecord) {
    struct Case {
        const char* name;
        project::LogFont record;
        double scale;
        int pixels, weight;
        bool italic;
    };
    // The pixel size is the height's magnitude times the scale, truncated: 17 × 1.5 = 25.5 gives
    // 25, and 17 × 0.05 = 0.85 would truncate to 0 but is raised to 1. Height 0 takes
    // kDefaultFontPixels, a huge magnitude stops at kMaxFontPixels, and weight 0 reads as 400.
    const Case cases[] = {
        {"negative height: character pixels", fontRecord(-17, 400), 1.0, 17, 400, false},
        {"weight 0 is normal", fontRecord(-20, 0, true), 1.0, 20, 400, true},
        {"bold", fontRecord(-12, 700), 1.0, 12, 700, false},
        {"scaled and truncated", fontRecord(-17, 400), 1.5, 25, 400, false},
        {"height 0: the default size", fontRecord(0, 400), 1.0, kDefaultFontPixels, 400, false},
        {"scaled to nothing: the smallest", fontRecord(-17, 400), 0.05, 1, 400, false},
        {"a damaged height is bounded", fontRecord(-2000000000, 400), 1.0, kMaxFontPixels, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = fontFromLogFont(c.record, c.scale);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_FALSE(font.underline());
        EXPECT_FALSE(font.strikeOut());
        EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
    }
}

// A positive height is taken as the whole cell, ascent plus descent, so the pixel size given to
// the font must be smaller. The chosen font's metrics may miss the height by one pixel either way,
// checked at 20 and at 45.
TEST(BubbleFont, PositiveHeightIsTheCellHeight) {
    for (int height : {20, 45}) {
        const QFont font = fontFromLogFont(fontRecord(height, 400));
        EXPECT_LT(font.pixelSize(), height);
        const QFontMetricsF m(font);
        EXPECT_NEAR(m.ascent() + m.descent(), height, 1.0) << height;
    }
}

// Common face names map onto families expected to be installed, matched regardless of case as
// "arial" shows. The Chinese faces map onto one CJK family, whether written in Chinese characters
// or in Latin letters, and a face with no entry passes through unchanged.
TEST(BubbleFont, SubstitutesThatAreInstalled) {
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"宋体", "WenQuanYi Micro Hei"},
        {"黑体", "WenQuanYi Micro Hei"},
        {"微软雅黑", "WenQuanYi Micro Hei"},
        {"SimSun", "WenQuanYi Micro Hei"},
        {"SimHei", "WenQuanYi Micro Hei"},
        {"Microsoft YaHei", "WenQuanYi Micro Hei"},
        {"Some Face", "Some Face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QString family = substituteFamily(QString::fromUtf8(c.face));
        EXPECT_EQ(family, QString::fromUtf8(c.family));
        // Only a replaced face is checked through QFontInfo, which reports the family the system
        // actually matched, so a substitute that is not installed fails here.
        if (family != QString::fromUtf8(c.face)) {
            project::LogFont f = fontRecord(-17, 400);
            setFaceName(f, QString::fromUtf8(c.face));
            EXPECT_EQ(QFontInfo(fontFromLogFont(f)).family(), family) << "the substitute is installed";
        }
    }
}

TEST(BubbleFont, FaceNameBytes) {
    project::LogFont f = fontRecord(-17, 400);
    // 11 three-byte characters: only 10 fit in 31 bytes.
    const QString chinese = QString(11, QChar(0x5B8B));
    // The cut falls between characters, so no partial sequence is left and faceNameOf decodes ten
    // whole characters.
    setFaceName(f, chinese);
    EXPECT_EQ(std::strlen(f.faceName), 30u);
    EXPECT_EQ(render::faceNameOf(f), QString(10, QChar(0x5B8B)));

    // Forty one-byte characters stop at 31 bytes, leaving the field's last byte as the terminator.
    setFaceName(f, QString(40, u'a'));
    EXPECT_EQ(std::strlen(f.faceName), 31u);
    EXPECT_EQ(f.faceName[31], '\0');

    // The field still holds the 31 'a's from above, so the bytes after the new name must be
    // zeroed, not merely terminated.
    setFaceName(f, QStringLiteral("Arial"));
    EXPECT_EQ(f.faceName[5], '\0');
    EXPECT_EQ(f.faceName[20], '\0') << "the rest of the field is cleared";

    // "宋体" as GB18030 bytes: read as Chinese with character set 134 only.
    std::memset(f.faceName, 0, sizeof f.faceName);
    const char gb[] = "\xCB\xCE\xCC\xE5";
    std::memcpy(f.faceName, gb, 4);
    f.charSet = kChineseCharSet;
    EXPECT_EQ(render::faceNameOf(f), QStringLiteral("宋体"));
    // The decoded name then goes through substitution like any other face.
    EXPECT_EQ(fontFromLogFont(f).family(), QStringLiteral("WenQuanYi Micro Hei"));
    f.charSet = 0;
    EXPECT_NE(render::faceNameOf(f), QStringLiteral("宋体"));
    // Without the Chinese character set, the same four bytes become four characters, one per byte.
    EXPECT_EQ(render::faceNameOf(f).size(), 4);
}

} // namespace
} // namespace tavlo::render
