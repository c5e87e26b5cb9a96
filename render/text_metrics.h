#pragma once
// What the bubble layout measures of a font, in whole pixels as the layout works in them. The
// layout asks through this interface so that tests can give exact, font-free numbers.
#include <QFont>
#include <QFontMetricsF>
#include <QSize>
#include <QString>

#include <optional>

namespace tavlo::render {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual int width(const QFont& font, const QString& text) const = 0;
    // The height of a line's extent (ascent + descent) and the part of it above the baseline.
    virtual int extentHeight(const QFont& font) const = 0;
    virtual int ascent(const QFont& font) const = 0;
    virtual int externalLeading(const QFont& font) const = 0;
    // The extent of "M": its width and height.
    virtual QSize mExtent(const QFont& font) const = 0;
    virtual int blankWidth(const QFont& font) const = 0;
};

// The fonts' own metrics. They need a QGuiApplication; without one the numbers are estimated
// from the font's pixel size (text is then not drawn either).
class QtTextMetrics final : public TextMetrics {
public:
    int width(const QFont& font, const QString& text) const override;
    int extentHeight(const QFont& font) const override;
    int ascent(const QFont& font) const override;
    int externalLeading(const QFont& font) const override;
    QSize mExtent(const QFont& font) const override;
    int blankWidth(const QFont& font) const override;

private:
    // The metrics of the last font asked about: a layout asks many times about one font.
    const QFontMetricsF* metricsOf(const QFont& font) const;
    mutable std::optional<QFontMetricsF> metrics_;
    mutable QFont font_;
};

// Whether fonts can be used: a QGuiApplication exists.
bool fontsAvailable();

} // namespace tavlo::render
