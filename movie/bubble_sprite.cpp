/*
 * Turns a canvas bubble layout into a sprite timeline: SpriteBuilder shifts the layout so the
 * bubble's centre follows scaled content, then for each fade frame draws the style's shapes, the
 * text fields (shadow first) and the navigation arrows at rising depths from kBubbleShapeDepth.
 * Each fade frame places its own objects and removes them in the next, and the last frame stops
 * the sprite. The alpha and colour helpers give the fade curve, BubbleFonts keeps one device font
 * per face and weight, and buildBubbleSprite runs a builder once and hands its objects back to the
 * caller, who keeps them alive while the movie refers to them.
 */
#include "movie/bubble_sprite.h"

#include "movie/colorref.h"
#include "render/bubble_draw.h"
#include "render/bubble_font.h"
#include "swf/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavlo::movie {

namespace {

using render::BubbleLayout;

// Builds the sprite: the layout in frame pixels, moved so its centre follows resized content, in
// twips; each fade frame places its own shapes and fields and removes them in the next.
class SpriteBuilder {
public:
    SpriteBuilder(swf::SwfContext& ctx, swf::SwfMovie& body, const BubbleLayout& b, const swf::SwfFont& font,
                  const BubbleSpriteRequest& r)
        : ctx_(ctx), body_(body), b_(b), font_(font), r_(r), tw_(r.twipsPerPixel) {
        // The shift is centre × (scale − 1), truncated: left 100 and width 200 give centre 200,
        // and scaleX 0.5 gives dx_ = −100, so the centre lands at 100 = 200 × 0.5.
        const double sx = r.scaleX, sy = r.scaleY;
        const QRect& h = b.hitRect;
        dx_ = -int(std::trunc((2.0 * h.left() + h.width()) * (1 - sx) / 2));
        dy_ = -int(std::trunc((2.0 * h.top() + h.height()) * (1 - sy) / 2));
        s_ = std::min(sx, sy);
        // Small bubbles get a thinner outline and shadow; tiny ones none.
        const int block = b.textBlock.height() + 6;
        // Blocks of 16 pixels or more keep the default outline 2 and shadow offset (3, 4).
        if (block < 8) {
            outline_ = shadowX_ = shadowY_ = 0;
        } else if (block < 16) {
            outline_ = 1;
            shadowX_ = 1;
            shadowY_ = 2;
        }
    }

    BubbleSprite build() {
        // With waitForHover, frame 0 stays empty and stopped, so the fade frames start at 1.
        first_ = r_.waitForHover ? 1 : 0;
        if (r_.waitForHover) stop(0);
        // Without fade only the resting frame k = 4 is built, as a single frame.
        const int from = r_.fade ? 0 : kBubbleFadeFrames - 1;
        for (int k = from; k < kBubbleFadeFrames; ++k) {
            // With fade and waitForHover, k = 0..4 land on frames 1..5 and frames becomes 6.
            const int at = first_ + k - from;
            const bool last = k == kBubbleFadeFrames - 1;
            // Depths restart for each fade frame, so every frame's objects reuse the same depths
            // that the previous frame's removals free.
            placed_.clear();
            nextDepth_ = kBubbleShapeDepth;
            shapes(k);
            text(k);
            if (r_.navigation && b_.navigation) arrows(k);
            for (swf::SwfObject* o : placed_) {
                body_.frame(at).place(*o);
                // The resting frame's objects are never removed, so the bubble stays until the
                // sprite is unloaded.
                if (!last) body_.frame(at + 1).remove(*o);
            }
            if (last) out_.frames = at + 1;
        }
        if (r_.continueOnEnter) enterButton();
        if (r_.navigation && b_.navigation) navigationButtons();
        stop(out_.frames - 1);
        return std::move(out_);
    }

private:
    // Layout pixels shifted by dx_/dy_, then scaled to twips; the size itself is not scaled, only
    // the position.
    int x(int px) const { return (px + dx_) * tw_; }
    int y(int px) const { return (px + dy_) * tw_; }
    // A QRect's right and bottom as the layout means them (left + width).
    static int right(const QRect& r) { return r.left() + r.width(); }
    static int bottom(const QRect& r) { return r.top() + r.height(); }

    // Every object is owned by out_.objects, and the returned reference stays valid because the
    // unique_ptr's target never moves.
    template <class T, class... A> T& make(A&&... a) {
        auto o = std::make_unique<T>(ctx_, std::forward<A>(a)...);
        T& ref = *o;
        out_.objects.push_back(std::move(o));
        return ref;
    }
    // Queues an object for this fade frame at the next depth.
    void add(swf::SwfObject& o) {
        // Depths rise in the order add is called, so objects added later draw above earlier ones.
        o.depth = nextDepth_++;
        placed_.push_back(&o);
    }
    void stop(int frame) {
        body_.frame(frame).addStep(swf::StopStep());
        body_.frame(frame).closeActions();
    }

    swf::SwfShape& rounded(const QRect& r, int radius, int ox, int oy) {
        return make<swf::SwfRoundRectangle>(x(r.left() + ox), y(r.top() + oy), x(right(r) + ox), y(bottom(r) + oy),
                                            radius * tw_);
    }
    swf::SwfShape& triangle(const render::BubbleTail& t, int ox, int oy) {
        const int xs[3] = {x(t.base1.x() + ox), x(t.tip.x() + ox), x(t.base2.x() + ox)};
        const int ys[3] = {y(t.base1.y() + oy), y(t.tip.y() + oy), y(t.base2.y() + oy)};
        return make<swf::SwfPath>(xs, ys, 3);
    }

    void shapes(int k) {
        switch (b_.style) {
        case render::kRoundBubble:
        case render::kSquareBubble:
            roundedShapes(k);
            break;
        case render::kPanelStyle:
        case render::kTransparentPanelStyle:
            panel(k);
            break;
        case render::kBevelPanelStyle:
        case render::kTransparentBevelPanelStyle:
            bevel(k);
            break;
        default:
            break; // a title: text only
        }
    }

    // Shadow, body with its outline, tail, and a rectangle a pixel inside the body that hides the
    // tail's base line.
    void roundedShapes(int k) {
        // The body and shadow use two thirds of the corner diameter as the corner radius, e.g. 12
        // → 8.
        const int d = b_.cornerDiameter;
        const std::optional<render::BubbleTail> tail = movedTail();
        // The fill alpha follows the style's fade curve, so transparent panels stay see-through at
        // rest.
        const swf::Rgba fill = colorrefRgba(b_.bubbleColour, bubbleBodyAlpha(b_.style, k));
        if (shadowX_ > 0) {
            swf::SwfShape& shadow = rounded(b_.shapeRect, d * 2 / 3, shadowX_, shadowY_);
            shadow.setFillColour({0, 0, 0, std::uint8_t(bubbleShadowAlpha(k))});
            shadow.setLineWidth(0);
            add(shadow);
            if (tail) {
                swf::SwfShape& ts = triangle(*tail, shadowX_, shadowY_);
                ts.setFillColour({0, 0, 0, std::uint8_t(bubbleShadowAlpha(k))});
                ts.setLineWidth(0);
                add(ts);
            }
        }
        const swf::Rgba line{0, 0, 0, std::uint8_t(bubbleOutlineAlpha(k))};
        swf::SwfShape& body = rounded(b_.shapeRect, d * 2 / 3, 0, 0);
        body.setFillColour(fill);
        body.setLineWidth(outline_ * tw_);
        body.setLineColour(line);
        add(body);
        if (!tail) return;
        swf::SwfShape& t = triangle(*tail, 0, 0);
        t.setFillColour(fill);
        t.setLineWidth(outline_ * tw_);
        t.setLineColour(line);
        add(t);
        // The cover is added after the tail, so it paints over the outline where the tail meets
        // the body; its radius shrinks with the rect, e.g. d = 12 gives 10 × 2/3 = 6.
        const QRect inner = b_.shapeRect.adjusted(1, 1, -1, -1);
        swf::SwfShape& cover = rounded(inner, std::max(0, d - 2) * 2 / 3, 0, 0);
        cover.setFillColour(fill);
        cover.setLineWidth(0);
        add(cover);
    }

    // The tail moved with the bubble, its tip where the resized content has the point it shows.
    std::optional<render::BubbleTail> movedTail() const {
        if (!b_.tail) return std::nullopt;
        render::BubbleTail t = *b_.tail;
        // The tip is scaled like the content, and dx_ is subtracted because x() adds it back:
        // tip.x 300, scaleX 0.5 and dx_ −100 give 250, which x() turns into 150 pixels. The base
        // points simply move with the bubble.
        t.tip = QPoint(int(std::trunc(t.tip.x() * r_.scaleX)) - dx_, int(std::trunc(t.tip.y() * r_.scaleY)) - dy_);
        return t;
    }

    // One polygon: the panel with the tail merged into the side that faces the tip.
    void panel(int k) {
        const QRect& p = b_.shapeRect;
        // An empty panel draws nothing, not even its tail.
        if (p.isEmpty()) return;
        const int l = p.left(), t = p.top(), r = right(p), bo = bottom(p);
        std::vector<QPoint> points = {{l, t}, {r, t}, {r, bo}, {l, bo}};
        if (const auto tail = movedTail()) points = withTail(points, *tail);
        std::vector<int> xs, ys;
        for (const QPoint& q : points) {
            xs.push_back(x(q.x()));
            ys.push_back(y(q.y()));
        }
        swf::SwfShape& shape = make<swf::SwfPath>(xs.data(), ys.data(), int(xs.size()));
        shape.setFillColour(colorrefRgba(b_.bubbleColour, bubbleBodyAlpha(b_.style, k)));
        shape.setLineWidth(0);
        add(shape);
    }

    // Inserts base, tip, base into the side the tip lies beyond, in the order the outline runs
    // (clockwise: top left to right, right down, bottom right to left, left up).
    static std::vector<QPoint> withTail(const std::vector<QPoint>& c, const render::BubbleTail& tail) {
        // Expects the four corners in the order top-left, top-right, bottom-right, bottom-left, as
        // panel builds them.
        const int l = c[0].x(), t = c[0].y(), r = c[2].x(), bo = c[2].y();
        const QPoint tip = tail.tip;
        int side;
        if (tail.base1.y() == t && tail.base2.y() == t) side = 0;
        else if (tail.base1.x() == r && tail.base2.x() == r) side = 1;
        else if (tail.base1.y() == bo && tail.base2.y() == bo) side = 2;
        else if (tail.base1.x() == l && tail.base2.x() == l) side = 3;
        else side = tip.y() < t ? 0 : tip.y() > bo ? 2 : tip.x() < l ? 3 : 1;
        QPoint a = tail.base1, z = tail.base2;
        // Bases that lie off the side (near a corner) are put onto it.
        auto onto = [&](QPoint q) {
            if (side == 0 || side == 2) return QPoint(std::clamp(q.x(), l, r), side == 0 ? t : bo);
            return QPoint(side == 3 ? l : r, std::clamp(q.y(), t, bo));
        };
        a = onto(a);
        z = onto(z);
        const bool ascending = side == 0 || side == 1;
        auto key = [&](QPoint q) { return side == 0 || side == 2 ? q.x() : q.y(); };
        // On the top and right sides the keys must rise along the outline, and on the bottom and
        // left they must fall, so the tail points follow the outline's own direction.
        if ((key(a) > key(z)) == ascending) std::swap(a, z);
        // The tail goes after corner `side`: side 0 between top-left and top-right, side 3 after
        // bottom-left, where the outline closes back to the start.
        std::vector<QPoint> out(c.begin(), c.begin() + side + 1);
        out.insert(out.end(), {a, tip, z});
        out.insert(out.end(), c.begin() + side + 1, c.end());
        return out;
    }

    // A gradient over the whole frame, four bevel sides over its edges lit from the top left.
    void bevel(int k) {
        const int alpha = bubbleBodyAlpha(b_.style, k);
        const QRect& f = b_.shapeRect;
        const QRect& o = b_.outerRect;
        swf::SwfShape& back = make<swf::SwfRectangle>(x(o.left()), y(o.top()), x(right(o)), y(bottom(o)));
        // The back is drawn over outerRect; the four sides then cover the band between outerRect
        // and shapeRect.
        back.setLinearGradient(colorrefRgba(render::shiftedColorref(b_.bubbleColour, -30), alpha),
                               colorrefRgba(render::shiftedColorref(b_.bubbleColour, 30), alpha));
        back.setLineWidth(0);
        add(back);
        const QPoint oTL(o.left(), o.top()), oTR(right(o), o.top()), oBR(right(o), bottom(o)),
            oBL(o.left(), bottom(o));
        const QPoint fTL(f.left(), f.top()), fTR(right(f), f.top()), fBR(right(f), bottom(f)),
            fBL(f.left(), bottom(f));
        const std::array<std::array<QPoint, 4>, 4> sides = {{
            {oTL, fTL, fBL, oBL}, // left
            {oTL, oTR, fTR, fTL}, // top
            {fTR, oTR, oBR, fBR}, // right
            {fBL, fBR, oBR, oBL}, // bottom
        }};
        // Colour shifts for left, top, right and bottom, in the same order as `sides`.
        const std::array<int, 4> deltas = {15, 30, -15, -30};
        for (std::size_t i = 0; i < sides.size(); ++i) {
            int xs[4], ys[4];
            for (std::size_t j = 0; j < 4; ++j) {
                xs[j] = x(sides[i][j].x());
                ys[j] = y(sides[i][j].y());
            }
            swf::SwfShape& side = make<swf::SwfPath>(xs, ys, 4);
            side.setFillColour(colorrefRgba(render::shiftedColorref(b_.bubbleColour, deltas[i]), alpha));
            side.setLineWidth(0);
            add(side);
        }
    }

    void text(int k) {
        const swf::Rgba colour = bubbleTextColour(b_.textColour, b_.bubbleColour, k);
        if (b_.shadow) {
            // The shadow offset scales with the smaller content scale but never drops below one
            // pixel, and its fields are added first so they lie under the text.
            const int o = std::max(1, int(std::trunc(b_.shadowOffset * s_)));
            const swf::Rgba shadow = bubbleTextColour(b_.shadowColour, b_.bubbleColour, k);
            lines(shadow, o);
        }
        lines(colour, 0);
    }

    // The text's em size: the player draws device text at its font height as the em, so the line
    // height (which adds the descent and leading) would draw it larger than the canvas does.
    int fontTwips() const {
        // A font without a pixel size falls back to the layout's extent height.
        const int pixels = b_.font.pixelSize() > 0 ? b_.font.pixelSize() : b_.extentHeight;
        return std::max(1, pixels) * tw_;
    }

    void lines(swf::Rgba colour, int offset) {
        // Device text starts a little inside its box; aligned lines move by a third of the inset.
        const int nudge = b_.mExtent.width() / 3;
        // Any alignment other than Left or Right is treated as centred (2).
        const int align = b_.align == render::BubbleAlign::Left ? 0 : b_.align == render::BubbleAlign::Right ? 1 : 2;
        const int bubbleLeft = b_.hitRect.left() + offset, bubbleRight = right(b_.hitRect) + offset;
        for (int i = 0; i < int(b_.lines.size()); ++i) {
            const QString& line = b_.lines[i];
            // Skipping an empty line still advances i, so later lines keep their own lineTop and
            // width.
            if (line.isEmpty()) continue;
            int left = b_.lineLeft(i) + offset;
            const int top = b_.lineTop(i) + offset;
            const int width = b_.lineWidths[std::size_t(i)];
            // The underline uses the left edge before the nudge, where the canvas draws it.
            if (b_.underline) underline(left, top, width, colour);
            if (align == 0) left += nudge;
            if (align == 1) left -= nudge;
            // The box reaches across the bubble on the side the text grows to, so a viewer's font
            // wider than ours overflows into the bubble instead of being cut off.
            int x0 = x(left) - 100, x1 = x(left + width) + 100;
            if (align == 0) x1 = std::max(x1, x(bubbleRight));
            if (align == 1) x0 = std::min(x0, x(bubbleLeft));
            if (align == 2) {
                // A centred box spans the wider of the line and the bubble around the line's
                // centre: 1000..3000 inside a 0..6000 bubble becomes −1000..5000.
                const int half = std::max((x1 - x0) / 2, (x(bubbleRight) - x(bubbleLeft)) / 2);
                const int centre = (x0 + x1) / 2;
                x0 = centre - half;
                x1 = centre + half;
            }
            // QString::size counts UTF-16 units, so surrogate pairs are copied whole.
            const std::u16string chars(reinterpret_cast<const char16_t*>(line.utf16()), std::size_t(line.size()));
            // The field reaches 40 twips above and below the line's height.
            auto& field = make<swf::SwfTextField>(x0, y(top) - 40, x1, y(top + b_.lineHeight) + 40, chars);
            field.setFont(font_);
            field.setFontHeight(fontTwips());
            field.setAlign(align);
            field.setColour(colour);
            field.setPassword(r_.password);
            // Fields are editable only when Enter continues the movie.
            field.setEditable(r_.continueOnEnter);
            add(field);
        }
    }

    // A thin rounded bar under the line, where the canvas draws its underline.
    void underline(int left, int top, int width, swf::Rgba colour) {
        const int t = std::max(1, b_.underlineThickness);
        // The bar is centred on the line's top plus the extent height; a thickness of 3 spans 1
        // pixel above that point and 2 below it.
        const int uy = top + b_.extentHeight - t / 2;
        swf::SwfShape& u = make<swf::SwfRoundRectangle>(x(left), y(uy), x(left + width), y(uy + t), t * tw_ / 3);
        u.setFillColour(colour);
        u.setLineWidth(0);
        add(u);
    }

    // Seven strokes an arrow, as the canvas draws them, in the three colours of the bubble.
    void arrows(int k) {
        const render::NavigationColours n = render::navigationColours(b_.bubbleColour);
        // Arrow alphas always follow the default body curve, whatever the bubble's style.
        const int alpha = bubbleBodyAlpha(render::kSquareBubble, k);
        const std::array<swf::Rgba, 3> colours = {colorrefRgba(n.light, alpha), colorrefRgba(n.bright, alpha),
                                                  colorrefRgba(n.dark, alpha)};
        // The arrow fills a 7 × 7 grid of units, each an eighth of the M height.
        const double unit = b_.mExtent.height() / 8.0;
        const int width = std::max(1, int(std::lround(b_.mExtent.height() / 16.0 * tw_)));
        if (!b_.backButton.isEmpty()) arrow(b_.backButton, false, unit, width, colours);
        if (!b_.forwardButton.isEmpty()) arrow(b_.forwardButton, true, unit, width, colours);
    }

    void arrow(const QRect& box, bool forward, double unit, int width, const std::array<swf::Rgba, 3>& colours) {
        struct Stroke {
            double x1, y1, x2, y2;
            int colour;
        };
        // Points are in grid units pointing back (tip at x 0); colour indexes the light, bright,
        // dark array.
        static constexpr Stroke kStrokes[7] = {
            {0, 3.5, 3.5, 0, 0}, {3.5, 0, 3.5, 2, 0}, {3.5, 2, 7, 2, 0},   {7, 2, 7, 5, 1},
            {7, 5, 3.5, 5, 2},   {3.5, 5, 3.5, 7, 2}, {3.5, 7, 0, 3.5, 2},
        };
        auto tx = [&](double v) {
            // Forward arrows mirror x across the grid (7 − v), putting the tip on the right.
            return int(std::lround((box.left() + dx_ + (forward ? 7 - v : v) * unit) * tw_));
        };
        auto ty = [&](double v) { return int(std::lround((box.top() + dy_ + v * unit) * tw_)); };
        for (const Stroke& s : kStrokes) {
            auto& path = make<swf::SwfPath>(tx(s.x1), ty(s.y1));
            // The relative step is taken between the two rounded endpoints, so rounding never
            // leaves a gap between strokes.
            path.lineTo(tx(s.x2) - tx(s.x1), ty(s.y2) - ty(s.y1));
            path.setNoFill();
            path.setLineWidth(width);
            path.setLineColour(colours[std::size_t(s.colour)]);
            add(path);
        }
    }

    swf::SwfButton& invisibleButton(int x0, int y0, int x1, int y1) {
        auto& area = make<swf::SwfRectangle>(x0, y0, x1, y1);
        // One fully transparent rectangle serves every state, so the button is clickable but never
        // shows.
        area.setFillColour({255, 255, 255, 0});
        area.setLineWidth(0);
        return make<swf::SwfButton>(area, area, area, area);
    }

    // Enter (or a release over nothing) plays the movie on from wherever it is.
    void enterButton() {
        // A zero-size area: the button only takes the events given below, not clicks on any
        // region.
        swf::SwfButton& button = invisibleButton(0, 0, 0, 0);
        button.addStep(swf::SetVariableStep("/control:playing", "1"), 6, 13);
        // The value read from /control:playing_movie becomes the target that Play acts on.
        button.addStep(swf::GetVariableStep("/control:playing_movie"), 6, 13);
        button.addAction(swf::ActionCode{swf::op::SetTarget2}, 6, 13);
        button.addStep(swf::PlayStep(), 6, 13);
        // One depth under the first shape, so it sits beneath the bubble; placed once on the first
        // frame, it lasts through every fade frame.
        button.depth = kBubbleShapeDepth - 1;
        body_.frame(first_).place(button);
    }

    void navigationButtons() {
        auto over = [&](const QRect& r) -> swf::SwfButton& {
            swf::SwfButton& button = invisibleButton(x(r.left()), y(r.top()), x(right(r)), y(bottom(r)));
            button.depth = kBubbleNavigationDepth;
            return button;
        };
        // These buttons are not placed here; the caller wires and places them.
        if (!b_.forwardButton.isEmpty()) out_.forward = &over(b_.forwardButton);
        if (!b_.backButton.isEmpty()) out_.back = &over(b_.backButton);
    }

    swf::SwfContext& ctx_;
    swf::SwfMovie& body_;
    const BubbleLayout& b_;
    const swf::SwfFont& font_;
    const BubbleSpriteRequest& r_;
    // Twips per pixel, from the request.
    int tw_;
    // Pixel shift that moves the bubble with the scaled content.
    int dx_ = 0, dy_ = 0;
    // The smaller of the two scales, used for the text shadow offset.
    double s_ = 1.0;
    // Defaults for normal bubbles; the constructor lowers them for small text blocks.
    int outline_ = 2, shadowX_ = 3, shadowY_ = 4;
    // Timeline frame of the first fade frame: 1 after the empty hover frame, else 0.
    int first_ = 0;
    std::uint16_t nextDepth_ = kBubbleShapeDepth;
    // Objects added for the current fade frame, placed and then cleared by build.
    std::vector<swf::SwfObject*> placed_;
    BubbleSprite out_;
};

} // namespace

// Rises from 8 at k = 0 to 48 at rest.
int bubbleShadowAlpha(int k) {
    return 10 * k + 8;
}

// Rises from 26 to 130 at rest.
int bubbleOutlineAlpha(int k) {
    return 26 * k + 26;
}

int bubbleBodyAlpha(int style, int k) {
    switch (style) {
    case render::kTransparentPanelStyle:
        // Transparent panels run 80..160, transparent bevels 51..215, the rest 51..255, all for k
        // = 0..4.
        return 20 * (4 + k);
    case render::kTransparentBevelPanelStyle:
        return 41 * k + 51;
    default:
        return 51 * (k + 1);
    }
}

swf::Rgba bubbleTextColour(std::uint32_t text, std::uint32_t bubble, int k) {
    auto mix = [&](int shift) {
        // Each channel is weighted k to 4 − k: text 200 over bubble 0 at k = 1 gives 50. The
        // COLORREF's low byte is red, so the channels come out as red, green, blue.
        return std::uint8_t((int(text >> shift & 0xFF) * k + int(bubble >> shift & 0xFF) * (4 - k)) / 4);
    };
    return {mix(0), mix(8), mix(16), 255};
}

const swf::SwfFont& BubbleFonts::fontFor(const project::LogFont& font, swf::SwfMovie& timeline) {
    const std::string face = render::faceNameOf(font).toStdString();
    // Only weights of 700 or more count as bold.
    const bool italic = font.italic != 0, bold = font.weight >= 700;
    auto& slot = fonts_[{face, italic, bold}];
    // A cached font is returned without being placed again, so only the first timeline that asks
    // for a face gets its definition.
    if (!slot) {
        slot = std::make_unique<swf::SwfFont>(ctx_, face, italic, bold);
        timeline.frame(0).place(*slot);
    }
    return *slot;
}

BubbleSprite buildBubbleSprite(swf::SwfContext& ctx, swf::SwfMovie& body, const render::BubbleLayout& layout,
                               const swf::SwfFont& font, const BubbleSpriteRequest& request) {
    // The builder keeps only references to its arguments during this call; the returned objects
    // are what the body's frames refer to.
    return SpriteBuilder(ctx, body, layout, font, request).build();
}

} // namespace tavlo::movie
