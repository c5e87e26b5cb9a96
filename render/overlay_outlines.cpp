/*
 * Lays out and draws plain outlines for a frame's talk bubble and hotspot. bubbleLayout builds the
 * bubble's font and splits its text into lines. It measures them with real font metrics when a
 * QGuiApplication exists, or estimates them from the pixel size otherwise. It then centres the
 * text block on the bubble's position and adds the style's margins. drawOverlayOutlines draws the
 * hotspot rectangle and the bubble with its text, in the order hotspotOverText chooses.
 */
#include "render/overlay_outlines.h"

#include "project/records.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace tavlo::render {

namespace {

constexpr int kMaxLines = 1000;
constexpr int kMaxLineLength = 2041;

// Under a plain QCoreApplication, or with no application at all, this is false and every size is
// estimated.
bool fontsAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A stored colour is 0x00BBGGRR.
QColor colourOf(std::uint32_t colorref) {
    return QColor(int(colorref & 0xFF), int(colorref >> 8 & 0xFF), int(colorref >> 16 & 0xFF));
}

// Every character below 32 ends a line, and a CR directly followed by LF ends only one. Trailing
// spaces are dropped, lines are cut to 2041 characters and at most 1000 are kept. A final line
// break adds no empty last line.
QStringList bubbleLines(const project::FrameData& d) {
    QStringList lines;
    if (!d.bubblePlainText) return lines;
    const QString text = QString::fromStdU16String(*d.bubblePlainText);
    QString line;
    auto finish = [&] {
        while (line.endsWith(u' ')) line.chop(1);
        lines.push_back(line.left(kMaxLineLength));
        line.clear();
    };
    for (int i = 0; i < text.size() && lines.size() < kMaxLines; ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 32) {
            line += c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        finish();
    }
    if (!line.isEmpty() && lines.size() < kMaxLines) finish();
    return lines;
}

// The style's margins round the text block: "M" widths for the bubbles, half of one for titles and
// panels, none for the 3D panels.
QMargins styleMargins(std::uint8_t style, int mWidth, int mHeight) {
    switch (style) {
    case 2:
    case 3:
    case 4:
        return {mWidth / 2, mHeight / 8, mWidth / 2, mHeight / 8};
    case 5:
    case 6:
        return {};
    default:
        return {mWidth, mHeight / 8, mWidth, mHeight / 8};
    }
}

} // namespace

bool showsBubble(const project::FrameNode& f) {
    if (f.data.bubblePlainText && !f.data.bubblePlainText->empty()) return true;
    return f.frame.speak && f.data.speechText && !f.data.speechText->empty();
}

QRect hotspotRectOf(const project::Frame& f) {
    const std::int32_t* r = f.hotspotRect;
    return QRect(QPoint(std::min(r[0], r[2]), std::min(r[1], r[3])),
                 QPoint(std::max(r[0], r[2]), std::max(r[1], r[3])));
}

QFont bubbleFontOf(const project::Project& project, const project::FrameNode& f) {
    const project::LogFont& lf = f.data.bubbleFont ? *f.data.bubbleFont : project.defaults.bubbleFont;
    QFont font(QString::fromStdString(project::faceNameOf(lf)));
    // Height 0 falls back to 17 pixels, and a negative height is taken by its magnitude, so −13
    // gives 13.
    font.setPixelSize(std::max(1, std::abs(lf.height ? lf.height : 17)));
    if (lf.weight > 0) font.setWeight(QFont::Weight(std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    return font;
}

BubbleLayout bubbleLayout(const project::Project& project, const project::FrameNode& f) {
    BubbleLayout b;
    b.font = bubbleFontOf(project, f);
    b.lines = bubbleLines(f.data);
    int widest = 0, mWidth = 0, mHeight = 0;
    if (fontsAvailable()) {
        const QFontMetrics m(b.font);
        b.lineHeight = m.height() + m.leading();
        for (const QString& line : b.lines) widest = std::max(widest, m.horizontalAdvance(line));
        mWidth = m.horizontalAdvance(u'M');
        mHeight = m.height();
    } else {
        const int size = b.font.pixelSize();
        // Estimates for a 20-pixel font: line height 24, each character 10 pixels wide, "M" 16
        // wide and 24 high.
        b.lineHeight = size + size / 5;
        for (const QString& line : b.lines) widest = std::max(widest, int(line.size()) * size / 2);
        mWidth = size * 4 / 5;
        mHeight = b.lineHeight;
    }
    const int n = std::max<int>(1, int(b.lines.size()));
    // With no lines the block is still one line high and one "M" wide.
    if (b.lines.isEmpty()) widest = mWidth;
    const int x = f.frame.bubbleX, y = f.frame.bubbleY;
    // A bubble at (100, 50) with widest 60, line height 20 and 2 lines gets a block at left 70,
    // top 30, sized 60 × 40.
    const int left = x - widest / 2, top = y - b.lineHeight * n / 2;
    b.textBlock = QRect(left, top, widest, b.lineHeight * n);
    b.rect = b.textBlock.marginsAdded(styleMargins(f.frame.bubbleStyle, mWidth, mHeight));
    b.tail = f.frame.bubblePointX != -1;
    b.tip = QPoint(f.frame.bubblePointX, f.frame.bubblePointY);
    return b;
}

void drawHotspotOutline(QPainter& painter, const project::Frame& f) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colourOf(f.hotspotColour), 1));
    painter.setBrush(Qt::NoBrush);
    const QRect r = hotspotRectOf(f);
    // A 1-pixel aliased drawRect covers one pixel past the inclusive right and bottom, so
    // shrinking by one keeps the outline on the rectangle's own pixels.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void drawBubbleOutline(QPainter& painter, const project::FrameNode& f, const BubbleLayout& b) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(b.rect.adjusted(0, 0, -1, -1));
    // The tail is drawn only when its tip lies outside the rectangle, as a line from the centre.
    if (b.tail && !b.rect.contains(b.tip)) painter.drawLine(b.rect.center(), b.tip);
    if (!fontsAvailable() || b.lines.isEmpty()) return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(b.font);
    painter.setPen(colourOf(std::uint32_t(f.frame.bubbleTextColour)));
    const QFontMetrics m(b.font);
    int top = b.textBlock.top();
    for (const QString& line : b.lines) {
        const int width = m.horizontalAdvance(line);
        int x = b.textBlock.center().x() - width / 2;
        // Align 1 puts each line at the block's left and 2 at its right; any other value centres
        // it.
        if (f.frame.bubbleAlign == 1) x = b.textBlock.left();
        if (f.frame.bubbleAlign == 2) x = b.textBlock.left() + b.textBlock.width() - width;
        painter.drawText(x, top + m.ascent(), line);
        top += b.lineHeight;
    }
}

void drawOverlayOutlines(QPainter& painter, const project::Project& project, const project::FrameNode& f,
                         OverlayParts parts) {
    auto bubble = [&] {
        if (parts.bubble) drawBubbleOutline(painter, f, bubbleLayout(project, f));
    };
    auto hotspot = [&] {
        if (parts.hotspot) drawHotspotOutline(painter, f.frame);
    };
    // What is drawn later lies on top, so hotspotOverText draws the bubble first.
    if (f.frame.hotspotOverText) {
        bubble();
        hotspot();
    } else {
        hotspot();
        bubble();
    }
}

} // namespace tavlo::render
