#include "movie/chapter_list.h"

#include "movie/colorref.h"
#include "render/bubble_lines.h"
#include "swf/assembler.h"
#include "swf/button.h"
#include "swf/shapes.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace tavlo::movie {

namespace {

using render::BubbleLayout;

// A surface no entry reaches the edge of, so the first layouts are not cut by it.
constexpr int kFar = 1 << 20;

int right(const QRect& r) {
    return r.left() + r.width();
}
int bottom(const QRect& r) {
    return r.top() + r.height();
}

// `units` moved back off the middle of a surrogate pair; the next character's end after `at`.
int boundaryAtOrBefore(const QString& s, int units) {
    if (units > 0 && units < s.size() && s[units - 1].isHighSurrogate() && s[units].isLowSurrogate()) --units;
    return units;
}
int nextBoundary(const QString& s, int at) {
    return at + (at + 1 < s.size() && s[at].isHighSurrogate() && s[at + 1].isLowSurrogate() ? 2 : 1);
}

// One line broken into lines no wider than `maxWidth`: at the last blank that fits, else between
// characters (titles without blanks), at least one character a line.
QStringList wrappedLine(QString rest, const QFont& font, int maxWidth, const render::TextMetrics& m) {
    QStringList out;
    while (!rest.isEmpty() && m.width(font, rest) > maxWidth) {
        // The longest prefix that fits; widths grow with the prefix.
        int lo = 0, hi = int(rest.size());
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (m.width(font, rest.left(boundaryAtOrBefore(rest, mid))) <= maxWidth)
                lo = mid;
            else
                hi = mid;
        }
        int fit = boundaryAtOrBefore(rest, lo);
        if (fit == 0) fit = nextBoundary(rest, 0);
        const int blank = rest.lastIndexOf(QLatin1Char(' '), fit < rest.size() ? fit : fit - 1);
        const int cut = blank > 0 ? blank : fit;
        const QString line = rest.left(cut).trimmed();
        if (!line.isEmpty()) out << line;
        rest = rest.mid(cut);
        while (!rest.isEmpty() && rest[0] == QLatin1Char(' ')) rest.remove(0, 1);
    }
    if (!rest.isEmpty()) out << rest;
    return out;
}

QString wrappedTitle(const QString& title, const QFont& font, int maxWidth, const render::TextMetrics& m) {
    QStringList lines;
    for (const QString& line : render::linesOfPlainText(title.toStdU16String()).lines)
        lines << wrappedLine(line, font, maxWidth, m);
    return lines.join(QLatin1Char('\n'));
}

// A pixel distance as the _y property reads it: the player's pixels are 20 twips.
std::string propertyPixels(int pixels, int twipsPerPixel) {
    const long twips = long(pixels) * twipsPerPixel;
    if (twips % 20 == 0) return std::to_string(twips / 20);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(twips) / 20.0);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    return s;
}

// A rectangle that masks the placements above it, up to `clipDepth` (a real depth).
class MaskRectangle : public swf::SwfRectangle {
public:
    MaskRectangle(swf::SwfContext& ctx, int x0, int y0, int x1, int y1, std::uint16_t clipDepth)
        : swf::SwfRectangle(ctx, x0, y0, x1, y1), clipDepth_(clipDepth) {}

protected:
    swf::Tag placingTag() const override {
        swf::Tag t = swf::SwfRectangle::placingTag();
        if (auto* p = t.as<swf::PlaceObject2>()) p->clipDepth = clipDepth_;
        return t;
    }

private:
    std::uint16_t clipDepth_;
};

// Requested depths in the list's timeline. The mask takes the lowest and the entries the next, so
// depth sorting gives them real depths 0 and 1, and the mask clips up to 1.
constexpr std::uint16_t kMaskDepth = 1, kEntriesDepth = 2, kUpBarDepth = 3, kDownBarDepth = 6;
constexpr std::uint16_t kMaskedRealDepth = 1;
// Entry k in the entries clip: its sprite, then its button.
constexpr std::uint16_t kEntryDepth = 1, kEntryDepthStep = 3;

class ListBuilder {
public:
    ListBuilder(swf::SwfContext& ctx, swf::SwfMovie& body, const ChapterListRequest& r, BubbleFonts& fonts,
                ChapterList& out)
        : ctx_(ctx), body_(body), r_(r), fonts_(fonts), out_(out), tw_(r.twipsPerPixel), l_(out.layout) {}

    void build() {
        const int n = int(l_.entries.size());
        if (n > 0) {
            const swf::SwfFont& font = fonts_.fontFor(r_.style.font, body_);
            swf::SwfMovie& entries = timeline();
            for (int k = 0; k < n; ++k) entry(entries, k, font);
            auto& clip = make<swf::SwfTransformClip>(entries, "entries");
            clip.depth = kEntriesDepth;
            if (l_.scrolls) {
                clip.move(0, l_.barHeight * tw_);
                scrolling();
            }
            body_.frame(0).place(clip);
        }
        body_.frame(0).addStep(swf::StopStep());
        body_.frame(0).closeActions();
        auto& box = make<swf::SwfTransformClip>(body_, "chapterbox");
        box.depth = kChapterBoxDepth;
        out_.box = &box;
    }

private:
    int px(int pixels) const { return pixels * tw_; }

    template <class T, class... A> T& make(A&&... a) {
        auto o = std::make_unique<T>(ctx_, std::forward<A>(a)...);
        T& ref = *o;
        out_.objects.push_back(std::move(o));
        return ref;
    }
    swf::SwfMovie& timeline() {
        out_.timelines.push_back(std::make_unique<swf::SwfMovie>(ctx_));
        return *out_.timelines.back();
    }
    swf::SwfShape& rectangle(const QRect& r, swf::Rgba fill) {
        auto& s = make<swf::SwfRectangle>(px(r.left()), px(r.top()), px(right(r)), px(bottom(r)));
        s.setFillColour(fill);
        s.setLineWidth(0);
        return s;
    }
    // White over the area: clear at rest, lighter under the pointer and while pressed.
    swf::SwfButton& highlightButton(const QRect& r) {
        swf::SwfShape& up = rectangle(r, {255, 255, 255, 0});
        swf::SwfShape& over = rectangle(r, {255, 255, 255, 96});
        swf::SwfShape& down = rectangle(r, {255, 255, 255, 160});
        return make<swf::SwfButton>(up, over, down, up);
    }

    // The entry drawn as the bubble sprite draws a panel, with the button over its row.
    void entry(swf::SwfMovie& entries, int k, const swf::SwfFont& font) {
        swf::SwfMovie& sprite = timeline();
        BubbleSpriteRequest request;
        request.twipsPerPixel = tw_;
        BubbleSprite drawn = buildBubbleSprite(ctx_, sprite, l_.entries[std::size_t(k)], font, request);
        for (auto& o : drawn.objects) out_.objects.push_back(std::move(o));
        auto& clip = make<swf::SwfClip>(sprite, "");
        clip.depth = std::uint16_t(kEntryDepth + kEntryDepthStep * k);
        entries.frame(0).place(clip);

        swf::SwfButton& button = highlightButton(l_.rows[std::size_t(k)]);
        const int frame = r_.chapters[std::size_t(k)].frameNumber;
        button.addStep(swf::SetVariableStep("/control:position", std::to_string(frame)), 6);
        button.addStep(swf::SetVariableStep("/control:keep_playing", "1"), 6);
        button.addStep(swf::SetVariableStep("/control:seek_flag", "1"), 6);
        button.addStep(swf::PlayStep(), 6);
        button.depth = std::uint16_t(kEntryDepth + kEntryDepthStep * k + 1);
        entries.frame(0).place(button);
    }

    // The window between the arrow bars, the bars with their arrows and buttons, and the scroll
    // table: "y<k>" is the entries clip's _y that shows entry k first; "top" the entry shown first.
    void scrolling() {
        const int w = l_.width, h = r_.movieHeight, bar = l_.barHeight;
        auto& mask = make<MaskRectangle>(0, px(bar), px(w), px(std::max(bar, h - bar)), kMaskedRealDepth);
        mask.setFillColour({0, 0, 0, 255});
        mask.setLineWidth(0);
        mask.depth = kMaskDepth;
        body_.frame(0).place(mask);

        swf::SwfFrame& f = body_.frame(0);
        f.addStep(swf::SetVariableStep("top", 0));
        for (std::size_t k = 0; k < l_.scrollOffsets.size(); ++k)
            f.addStep(swf::SetVariableStep("y" + std::to_string(k),
                                           propertyPixels(bar - l_.scrollOffsets[k], tw_)));

        const int last = int(l_.scrollOffsets.size()) - 1;
        arrowBar(QRect(0, 0, w, bar), true, kUpBarDepth, scrollScript(true, last));
        arrowBar(QRect(0, std::max(bar, h - bar), w, bar), false, kDownBarDepth, scrollScript(false, last));
    }

    // "top" one entry up or down, kept within 0..last, then the entries clip moved to "y<top>".
    static std::vector<swf::Action> scrollScript(bool up, int last) {
        using namespace swf;
        ScriptAssembler s;
        s.add({pushString("top"), pushString("top"), ActionCode{op::GetVariable}, pushString("1"),
               ActionCode{up ? op::Subtract : op::Add}, ActionCode{op::SetVariable}});
        const std::string bound = up ? "0" : std::to_string(last);
        if (up) // top < 0
            s.add({pushString("top"), ActionCode{op::GetVariable}, pushString(bound), ActionCode{op::Less}});
        else // last < top
            s.add({pushString(bound), pushString("top"), ActionCode{op::GetVariable}, ActionCode{op::Less}});
        s.add(ActionCode{op::Not});
        s.ifTrueTo("move");
        s.add({pushString("top"), pushString(bound), ActionCode{op::SetVariable}});
        s.label("move");
        s.add({pushString("entries"), pushFloat(1.0f), pushString("y"), pushString("top"),
               ActionCode{op::GetVariable}, ActionCode{op::StringAdd}, ActionCode{op::GetVariable},
               ActionCode{op::SetProperty}});
        return s.assemble().value_or(std::vector<Action>{});
    }

    // A bar in the panel colour with an arrow in the text colour, under a button that scrolls.
    void arrowBar(const QRect& r, bool up, std::uint16_t depth, const std::vector<swf::Action>& script) {
        swf::SwfShape& back = rectangle(r, colorrefRgba(r_.style.bubbleColour, 255));
        back.depth = depth;
        body_.frame(0).place(back);

        const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
        const int half = std::max(1, r.height() * 3 / 8), rise = std::max(1, r.height() / 4);
        const int tipY = up ? cy - rise : cy + rise, baseY = up ? cy + rise : cy - rise;
        const int xs[3] = {px(cx - half), px(cx), px(cx + half)};
        const int ys[3] = {px(baseY), px(tipY), px(baseY)};
        auto& arrow = make<swf::SwfPath>(xs, ys, 3);
        arrow.setFillColour(colorrefRgba(r_.style.textColour, 255));
        arrow.setLineWidth(0);
        arrow.depth = std::uint16_t(depth + 1);
        body_.frame(0).place(arrow);

        swf::SwfButton& button = highlightButton(r);
        for (const swf::Action& a : script) button.addAction(a, 6);
        button.depth = std::uint16_t(depth + 2);
        body_.frame(0).place(button);
    }

    swf::SwfContext& ctx_;
    swf::SwfMovie& body_;
    const ChapterListRequest& r_;
    BubbleFonts& fonts_;
    ChapterList& out_;
    int tw_;
    const ChapterListLayout& l_;
};

} // namespace

ChapterListLayout layoutChapterList(const render::ChapterHeadingStyle& style,
                                    const std::vector<Chapter>& chapters, int movieWidth, int movieHeight,
                                    const render::TextMetrics& metrics) {
    ChapterListLayout l;
    const int total = int(chapters.size());
    const int n = std::min(total, kMaxChapters);
    if (total > n)
        l.warning = "the chapter list shows the first " + std::to_string(n) + " of " + std::to_string(total) +
                    " chapters";
    if (n == 0) return l;

    // Widths: each title alone; one wider than the cap is wrapped to fit it.
    const int cap = std::max(kChapterListMinWidth, movieWidth / 3);
    const QRect open(-kFar, -kFar, 2 * kFar, 2 * kFar);
    std::vector<QString> titles;
    int natural = 0;
    for (int k = 0; k < n; ++k) {
        QString title = chapters[std::size_t(k)].title;
        BubbleLayout b = render::layoutChapterEntry(style, title, {0, 0}, open, metrics);
        if (b.hitRect.width() + 2 * kChapterListSideMargin > cap) {
            const int padding = b.hitRect.width() - b.textWidth;
            title = wrappedTitle(title, b.font, cap - 2 * kChapterListSideMargin - padding, metrics);
            b = render::layoutChapterEntry(style, title, {0, 0}, open, metrics);
        }
        natural = std::max(natural, b.hitRect.width() + 2 * kChapterListSideMargin);
        titles.push_back(title);
    }
    l.width = std::min(natural, cap);

    // Stacked: each panel's top a gap below the one before. The layout is the same at any centre,
    // so where the panel lies from its centre is measured once and the entry laid out in place.
    const QRect area(0, -kFar, l.width, 2 * kFar);
    int y = kChapterEntryGap;
    for (int k = 0; k < n; ++k) {
        const QString& title = titles[std::size_t(k)];
        const QPoint probe(l.width / 2, 0);
        const int above = render::layoutChapterEntry(style, title, probe, area, metrics).shapeRect.top();
        BubbleLayout b = render::layoutChapterEntry(style, title, {probe.x(), y - above}, area, metrics);
        l.rows.emplace_back(0, b.shapeRect.top(), l.width, b.shapeRect.height());
        y = bottom(b.shapeRect) + kChapterEntryGap;
        l.entries.push_back(std::move(b));
    }
    l.height = y;

    l.scrolls = l.height > movieHeight;
    if (l.scrolls) {
        l.barHeight = std::clamp(movieHeight / 4, 1, kChapterScrollBarHeight);
        const int window = std::max(1, movieHeight - 2 * l.barHeight);
        // Entry k first: its row's gap at the window's top. Scrolling stops at the first entry from
        // which the rest fits, so the last entry never leaves the bottom.
        for (int k = 0; k < n; ++k) {
            const int offset = l.rows[std::size_t(k)].top() - kChapterEntryGap;
            l.scrollOffsets.push_back(offset);
            if (l.height - offset <= window) break;
        }
    }
    return l;
}

ChapterList buildChapterList(swf::SwfContext& ctx, swf::SwfMovie& body, const ChapterListRequest& request,
                             BubbleFonts& fonts) {
    thread_local render::QtTextMetrics fontMetrics;
    const render::TextMetrics& metrics = request.metrics ? *request.metrics : fontMetrics;
    ChapterList out;
    out.layout =
        layoutChapterList(request.style, request.chapters, request.movieWidth, request.movieHeight, metrics);
    out.width = out.layout.width;
    out.warning = out.layout.warning;
    ListBuilder(ctx, body, request, fonts, out).build();
    return out;
}

std::vector<std::pair<std::string, std::string>> chapterVariables(const std::vector<int>& swfStartFrames) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::size_t n = std::min(swfStartFrames.size(), std::size_t(kMaxChapters));
    for (std::size_t k = 0; k < n; ++k)
        out.emplace_back("chapter" + std::to_string(k + 1), std::to_string(swfStartFrames[k] + 1));
    return out;
}

void addChapterVariables(swf::SwfFrame& frame, const std::vector<int>& swfStartFrames) {
    for (const auto& [name, value] : chapterVariables(swfStartFrames))
        frame.addStep(swf::SetVariableStep(name, value));
}

} // namespace tavlo::movie
