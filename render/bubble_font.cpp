#include "render/bubble_font.h"

#include "render/text_metrics.h"

#include <QFontMetricsF>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavlo::render {

namespace {

struct Substitute {
    const char16_t* face;
    const char* family;
};

constexpr Substitute kSubstitutes[] = {
    {u"Microsoft Sans Serif", "Liberation Sans"},
    {u"Arial", "Liberation Sans"},
    {u"Tahoma", "Liberation Sans"},
    {u"Times New Roman", "Liberation Serif"},
    {u"Courier New", "Liberation Mono"},
    {u"宋体", "WenQuanYi Micro Hei"},
    {u"黑体", "WenQuanYi Micro Hei"},
    {u"微软雅黑", "WenQuanYi Micro Hei"},
    {u"SimSun", "WenQuanYi Micro Hei"},
    {u"SimHei", "WenQuanYi Micro Hei"},
    {u"Microsoft YaHei", "WenQuanYi Micro Hei"},
};

// Character height per cell height of the family: em / (ascent + descent), read from a probe.
double emPerCell(const QFont& font) {
    if (!fontsAvailable()) return 0.85;
    constexpr int kProbePixels = 256;
    QFont probe = font;
    probe.setPixelSize(kProbePixels);
    const QFontMetricsF m(probe);
    const double cell = m.ascent() + m.descent();
    return cell > 0 ? kProbePixels / cell : 1.0;
}

int qtWeight(std::int32_t weight) {
    if (weight <= 0) return QFont::Normal;
    return std::clamp(int(weight), 1, 1000);
}

} // namespace

QString faceNameOf(const project::LogFont& font) {
    const char* bytes = font.faceName;
    const auto size = qsizetype(std::find(bytes, bytes + sizeof font.faceName, '\0') - bytes);
    const QByteArrayView raw(bytes, size);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(raw);
    if (!utf8.hasError()) return name;
    if (font.charSet == kChineseCharSet) {
        QStringDecoder gb("GB18030");
        if (gb.isValid()) {
            name = gb.decode(raw);
            if (!gb.hasError()) return name;
        }
    }
    return QString::fromLatin1(raw);
}

void setFaceName(project::LogFont& font, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    qsizetype n = std::min<qsizetype>(utf8.size(), qsizetype(sizeof font.faceName) - 1);
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (n > 0 && n < utf8.size() && (std::uint8_t(utf8[n]) & 0xC0) == 0x80) --n;
    std::memset(font.faceName, 0, sizeof font.faceName);
    std::memcpy(font.faceName, utf8.constData(), std::size_t(n));
}

QString substituteFamily(const QString& face) {
    for (const Substitute& s : kSubstitutes)
        if (face.compare(QString::fromUtf16(s.face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.family);
    return face;
}

QFont fontFromLogFont(const project::LogFont& lf, double scale) {
    QFont font(substituteFamily(render::faceNameOf(lf)));
    font.setWeight(QFont::Weight(qtWeight(lf.weight)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // No optional shaping (kerning, ligatures): scripts that need shaping still get it, and Latin
    // text measures and draws several times faster.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    font.setKerning(false);
    // A damaged record must not ask for a font of millions of pixels.
    const double scaled = std::trunc(double(lf.height) * scale);
    const int height =
        std::isfinite(scaled) ? int(std::clamp(scaled, -kMaxFontPixels * 1.0, kMaxFontPixels * 1.0)) : 0;
    int pixels = kDefaultFontPixels;
    if (height < 0)
        pixels = -height;
    else if (height > 0)
        pixels = int(std::lround(height * emPerCell(font)));
    else if (lf.height != 0)
        pixels = 1; // scaled down to nothing: the smallest font, not the default
    font.setPixelSize(std::clamp(pixels, 1, kMaxFontPixels));
    return font;
}

} // namespace tavlo::render
