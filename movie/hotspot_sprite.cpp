#include "movie/hotspot_sprite.h"

#include "movie/button_pictures.h"
#include "movie/colorref.h"
#include "render/hotspot_draw.h"
#include "swf/script.h"
#include "swf/shapes.h"

#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavlo::movie {

namespace {

constexpr std::uint8_t kLoadIntoTarget = 64; // GetURL2: load the movie into the target clip
constexpr int kMagnifySteps = 20;            // "脉冲" and "放大" grow over 20 frames
constexpr int kGlowSteps = 20;

// SetProperty indices of the outside movie's clip.
enum Property : int { kX = 0, kY = 1, kXScale = 2, kYScale = 3, kAlpha = 6 };

// A pixel box, both corners inclusive.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    bool empty() const { return x1 < x0 || y1 < y0; }
};

int opacityPercent(int transparency) {
    return 100 - std::clamp(transparency, 0, 100);
}

// A content position as the player's own pixels (twips / 20), which is what _x and _y take; a
// content pixel is one of those only when the run uses 20 twips a pixel.
swf::StepValue stagePixels(int pixels, int twipsPerPixel) {
    const long long twips = (long long)pixels * twipsPerPixel;
    if (twips % 20 == 0) return int(twips / 20);
    const long long magnitude = twips < 0 ? -twips : twips;
    std::string hundredths = std::to_string(magnitude % 20 * 5);
    if (hundredths.size() < 2) hundredths.insert(0, "0");
    if (hundredths.back() == '0') hundredths.pop_back();
    return (twips < 0 ? "-" : "") + std::to_string(magnitude / 20) + "." + hundredths;
}

// Shape records carry edges of at most 16 bits of twips, and a zoom starts from outlines many times
// the stage's size: outlines are paths of pieces well inside that.
constexpr double kLongestPiece = 30000;

// An ellipse of radii rx, ry (twips) about (cx, cy): quadratic curves of at most 45 degrees each,
// their control points where the tangents at both ends meet.
std::unique_ptr<swf::SwfPath> ellipsePath(swf::SwfContext& ctx, double cx, double cy, double rx, double ry) {
    const double pi = 3.14159265358979323846;
    const int n = 8 * std::max(1, int(std::ceil(std::max(rx, ry) / kLongestPiece)));
    const double step = 2 * pi / n, reach = 1 / std::cos(step / 2);
    auto at = [&](double angle, double k) {
        return std::pair<int, int>{int(std::lround(cx + rx * k * std::cos(angle))),
                                   int(std::lround(cy + ry * k * std::sin(angle)))};
    };
    const auto [x0, y0] = at(0, 1);
    auto path = std::make_unique<swf::SwfPath>(ctx, x0, y0);
    int x = x0, y = y0;
    for (int i = 0; i < n; ++i) {
        const auto [qx, qy] = at((i + 0.5) * step, reach);
        const auto [ax, ay] = i + 1 == n ? std::pair<int, int>{x0, y0} : at((i + 1) * step, 1);
        path->curveTo(qx - x, qy - y, ax - qx, ay - qy);
        x = ax;
        y = ay;
    }
    return path;
}

// A rectangle through its four corners (twips), each side cut into pieces.
std::unique_ptr<swf::SwfPath> rectanglePath(swf::SwfContext& ctx, double left, double top, double right,
                                            double bottom) {
    const int xs[5] = {int(std::lround(left)), int(std::lround(right)), int(std::lround(right)),
                       int(std::lround(left)), int(std::lround(left))};
    const int ys[5] = {int(std::lround(top)), int(std::lround(top)), int(std::lround(bottom)),
                       int(std::lround(bottom)), int(std::lround(top))};
    auto path = std::make_unique<swf::SwfPath>(ctx, xs[0], ys[0]);
    for (int side = 0; side < 4; ++side) {
        const long long dx = xs[side + 1] - xs[side], dy = ys[side + 1] - ys[side];
        const int pieces =
            std::max(1, int(std::ceil(std::max(std::llabs(dx), std::llabs(dy)) / kLongestPiece)));
        long long doneX = 0, doneY = 0;
        for (int i = 1; i <= pieces; ++i) {
            const long long toX = dx * i / pieces, toY = dy * i / pieces;
            path->lineTo(int(toX - doneX), int(toY - doneY));
            doneX = toX;
            doneY = toY;
        }
    }
    return path;
}

class Builder {
public:
    Builder(swf::SwfContext& ctx, swf::SwfMovie& body, const HotspotSpriteRequest& r, HotspotSprite& out)
        : ctx_(ctx), body_(body), r_(r), out_(out), t_(std::max(1, r.twipsPerPixel)) {
        hotspot_ = {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
    }

    void build() {
        makeButton();
        if (r_.animateOnHover) step(0, swf::StopStep());
        switch (r_.style) {
        case render::kRippleHotspot:
            ripple();
            break;
        case render::kGlowHotspot:
            glow();
            break;
        case render::kPulseHotspot:
        case render::kMagnifyHotspot:
            magnify();
            break;
        case render::kEllipseHotspot:
        case render::kRectangleHotspot:
        case render::kZoomEllipseHotspot:
        case render::kZoomCircleHotspot:
            outline();
            break;
        case render::kShadeHotspot:
            shade();
            break;
        case render::kHighlightHotspot:
            highlight();
            break;
        case render::kImageHotspot:
            picture();
            break;
        case render::kFlashMovieHotspot:
            outsideMovie();
            break;
        default: // "鼠标热点" and unknown kinds: the button alone
            break;
        }
        writeFrames();
    }

private:
    // One placement of a shape over sprite frames first … last, with its matrix and alpha then.
    struct Showing {
        swf::SwfShape* shape = nullptr;
        int first = 0, last = 0;
        double scale = 1; // about (cx, cy), in twips
        double cx = 0, cy = 0;
        int alphaMultiplier = -1; // of 256; none when negative
    };

    // The twip at a pixel's left or top edge; the box of pixels a … b runs from twips(a) to
    // twips(b + 1) - 1.
    int twips(int pixels) const { return pixels * t_; }

    template <class T> T& keep(std::unique_ptr<T> object) {
        T& ref = *object;
        out_.objects.push_back(std::move(object));
        return ref;
    }

    swf::SwfRectangle& filled(const Box& b, int alpha) {
        auto s = std::make_unique<swf::SwfRectangle>(ctx_, twips(b.x0), twips(b.y0), twips(b.x1 + 1) - 1,
                                                     twips(b.y1 + 1) - 1);
        s->setLineWidth(0);
        s->setFillColour(colorrefRgba(r_.colour, alpha));
        return keep(std::move(s));
    }

    void show(swf::SwfShape& s, int first, int last, double scale = 1, double cx = 0, double cy = 0,
              int alphaMultiplier = -1) {
        showings_.push_back({&s, first, last, scale, cx, cy, alphaMultiplier});
    }
    void step(int frame, const swf::ScriptStep& s) { s.appendTo(actions_[frame]); }
    // The loop back to `start` that ends a repeating animation. Frame 0 stops when the sprite
    // animates on hover only; returning there would end the animation after one round while the
    // mouse is still over it, so the loop resumes one frame later.
    void loopBack(int lastFrame, int start) {
        if (r_.animateOnHover && start == 0 && lastFrame > 0) start = 1;
        step(lastFrame, swf::GotoFrameStep(std::uint16_t(start)));
        step(lastFrame, swf::PlayStep());
    }

    void makeButton() {
        auto area =
            std::make_unique<swf::SwfRectangle>(ctx_, twips(hotspot_.x0), twips(hotspot_.y0),
                                                twips(hotspot_.x1 + 1) - 1, twips(hotspot_.y1 + 1) - 1);
        area->setLineWidth(0);
        area->setFillColour({255, 255, 255, 0});
        swf::SwfRectangle& state = keep(std::move(area));
        out_.button = &keep(std::make_unique<swf::SwfButton>(ctx_, state, state, state, state));
    }

    // "发光" and "阴影": the hotspot shrunk by 2 pixels, then widened by 1 at the right and bottom;
    // the hotspot itself when that leaves nothing.
    Box innerBox() const {
        const Box b{hotspot_.x0 + 2, hotspot_.y0 + 2, hotspot_.x1 - 1, hotspot_.y1 - 1};
        return b.empty() ? hotspot_ : b;
    }

    // Rings spread from the centre, one pixel of radius per position; past a quarter of the area's
    // width the later positions go over the first ones again, so that two rings show at once.
    void ripple() {
        const QRect area = render::rippleArea(
            QRect(hotspot_.x0, hotspot_.y0, hotspot_.width(), hotspot_.height()), r_.rippleFixed);
        const int hold = render::rippleHold(area), quarter = render::rippleSpacing(area);
        int frame = 0, firstPass = -1;
        for (int radius = 1;; ++radius) {
            if (firstPass < 0 && radius > quarter) {
                firstPass = frame;
                frame = 0;
            }
            if (firstPass >= 0 && frame >= firstPass) break;
            const render::RippleRing ring = render::rippleRing(area, radius);
            if (ring.alpha > 0)
                show(ringShape(ring.ellipse, colorrefRgba(r_.colour, ring.alpha)), frame, frame + hold - 1);
            const QRectF white = ring.ellipse.adjusted(1, 1, -1, -1);
            if (ring.whiteAlpha > 0 && white.width() > 0 && white.height() > 0)
                show(ringShape(white, {255, 255, 255, std::uint8_t(std::min(ring.whiteAlpha, 255))}), frame,
                     frame + hold - 1);
            frame += hold;
        }
        if (firstPass > 0) loopBack(firstPass - 1, 0);
    }

    // A ring one pixel wide along the ellipse `e` (pixels).
    swf::SwfShape& ringShape(const QRectF& e, swf::Rgba colour) {
        auto s = std::make_unique<swf::SwfEllipse>(
            ctx_, int(std::trunc(e.left() * t_)), int(std::trunc(e.top() * t_)),
            int(std::trunc(e.right() * t_)), int(std::trunc(e.bottom() * t_)));
        s->setNoFill();
        s->setLineWidth(t_);
        s->setLineColour(colour);
        return keep(std::move(s));
    }

    // 20 frames growing by 128 / 20 of alpha each, then 18 back down, round and round.
    void glow() {
        const Box b = innerBox();
        std::map<int, swf::SwfShape*> byAlpha;
        int frame = 0;
        auto at = [&](int w) {
            const int alpha = w / 20;
            swf::SwfShape*& s = byAlpha[alpha];
            if (!s) s = &filled(b, alpha);
            show(*s, frame, frame);
            ++frame;
        };
        for (int i = 0; i < kGlowSteps; ++i) at(i * 128);
        for (int i = kGlowSteps - 2; i >= 1; --i) at(i * 128);
        loopBack(frame - 1, 0);
    }

    // The frame's own pixels under the hotspot, scaled about their centre up to 1.285 and back.
    void magnify() {
        const project::PixelBuffer* p = r_.framePixels;
        if (!p || p->width <= 0 || p->height <= 0) return;
        Box b{std::max(hotspot_.x0, 0), std::max(hotspot_.y0, 0), std::min(hotspot_.x1, p->width - 1),
              std::min(hotspot_.y1, p->height - 1)};
        if (b.empty()) return;
        // An even width, by one more column where the picture has it.
        if (b.width() % 2 != 0) {
            if (b.x1 + 1 < p->width)
                ++b.x1;
            else if (b.x0 > 0)
                --b.x0;
        }
        const int w = b.width(), h = b.height();
        std::vector<std::uint8_t> argb(std::size_t(w) * std::size_t(h) * 4);
        std::uint8_t* o = argb.data();
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                const std::uint32_t v = p->at(x, y);
                *o++ = 255;
                *o++ = std::uint8_t(v >> 16);
                *o++ = std::uint8_t(v >> 8);
                *o++ = std::uint8_t(v);
            }
        swf::SwfRectangle& image = keep(std::make_unique<swf::SwfRectangle>(
            ctx_, twips(b.x0), twips(b.y0), twips(b.x1 + 1) - 1, twips(b.y1 + 1) - 1, 5, w, h, 0, false,
            argb.data(), nullptr));
        const double cx = (twips(b.x0) + twips(b.x1 + 1)) / 2.0, cy = (twips(b.y0) + twips(b.y1 + 1)) / 2.0;
        int frame = 0;
        for (int k = 0; k < kMagnifySteps; ++k, ++frame) show(image, frame, frame, 1 + k * 0.015, cx, cy);
        // "放大" rests at its largest; the shrinking part plays when the sprite is started again.
        if (r_.style == render::kMagnifyHotspot) step(frame - 1, swf::StopStep());
        for (int k = kMagnifySteps - 2; k >= 1; --k, ++frame)
            show(image, frame, frame, 1 + k * 0.015, cx, cy);
        loopBack(frame - 1, 0);
    }

    // Ellipse, rectangle or circle outlines: the zoom kinds first shrink onto the hotspot, then all
    // of them pulse.
    void outline() {
        const int w = hotspot_.width(), h = hotspot_.height();
        int width = std::min(std::max(1, r_.thickness), std::min(w, h) / 2 + 1);
        width = std::max(2, width - width % 2); // even, so that half of it lies either side of the path
        Box inside{hotspot_.x0 + 2, hotspot_.y0 + 2, hotspot_.x1 - 2, hotspot_.y1 - 2};
        if (inside.empty()) inside = hotspot_;
        const double cx = (twips(hotspot_.x0) + twips(hotspot_.x1 + 1)) / 2.0;
        const double cy = (twips(hotspot_.y0) + twips(hotspot_.y1 + 1)) / 2.0;
        // The path, half the outline's width inside the shrunk rectangle's edges, as offsets from
        // the centre.
        const double half = width * t_ / 2.0;
        const double left = std::min(twips(inside.x0) + half, cx) - cx;
        const double right = std::max(twips(inside.x1 + 1) - half, cx) - cx;
        const double top = std::min(twips(inside.y0) + half, cy) - cy;
        const double bottom = std::max(twips(inside.y1 + 1) - half, cy) - cy;
        const double radius = std::min(right - left, bottom - top) / 2; // "缩放圆形"
        auto shape = [&](double scale, int alpha) -> swf::SwfShape& {
            std::unique_ptr<swf::SwfShape> s;
            if (r_.style == render::kRectangleHotspot)
                s = rectanglePath(ctx_, cx + left * scale, cy + top * scale, cx + right * scale,
                                  cy + bottom * scale);
            else if (r_.style == render::kZoomCircleHotspot)
                s = ellipsePath(ctx_, cx, cy, radius * scale, radius * scale);
            else
                s = ellipsePath(ctx_, cx, cy, (right - left) / 2 * scale, (bottom - top) / 2 * scale);
            s->setNoFill();
            s->setLineWidth(width * t_);
            s->setLineColour(colorrefRgba(r_.colour, alpha));
            return keep(std::move(s));
        };

        int frame = 0;
        if (r_.style == render::kZoomEllipseHotspot || r_.style == render::kZoomCircleHotspot) {
            const int contentW = std::max(1, r_.contentWidth), contentH = std::max(1, r_.contentHeight);
            const double z = 1.3 * std::max(contentW / w, contentH / h);
            double big = 200, a = 200;
            for (;;) {
                if (big > 5)
                    a = big;
                else
                    a -= 1;
                if (a < 0) break;
                show(shape(1 + a * z * 0.005, int(std::trunc((200 - a) * 0.2 + 10))), frame, frame);
                ++frame;
                big *= 0.75;
                if (big < 1) break;
            }
        }
        const int pulseStart = frame;
        std::map<int, swf::SwfShape*> byAlpha;
        for (int c = 8200, rise = 0;; rise += 205, c -= 205) {
            const int alpha = (c < 4100 ? c : rise) / 20 + 50;
            swf::SwfShape*& s = byAlpha[alpha];
            if (!s) s = &shape(1, alpha);
            show(*s, frame, frame);
            ++frame;
            if (c < 206) break;
        }
        loopBack(frame - 1, pulseStart);
    }

    // "阴影": after an empty frame, four frames of a growing shade, then the shade itself, which stays.
    void shade() {
        const Box b = innerBox();
        const int opacity = opacityPercent(r_.transparency);
        for (int k = 1; k <= 4; ++k) show(filled(b, k * opacity * 50 / 100), k, k);
        show(filled(b, opacity * 255 / 100), 5, 5);
        step(5, swf::StopStep());
    }

    // "高亮": the rest of the movie covered by four rectangles that fade in over 3/4 s and stay.
    void highlight() {
        const int w = r_.contentWidth, h = r_.contentHeight;
        if (w <= 0 || h <= 0) return;
        const Box s{std::clamp(hotspot_.x0, 0, w - 1), std::clamp(hotspot_.y0, 0, h - 1),
                    std::clamp(hotspot_.x1, 0, w - 1), std::clamp(hotspot_.y1, 0, h - 1)};
        const Box around[4] = {{0, 0, s.x0 - 1, h - 1},
                               {s.x1 + 1, 0, w - 1, h - 1},
                               {s.x0, 0, s.x1, s.y0 - 1},
                               {s.x0, s.y1 + 1, s.x1, h - 1}};
        const int n = std::max(1, 3 * r_.frameRate / 4);
        const int opacity = opacityPercent(r_.transparency);
        for (int k = 0; k < n; ++k) {
            const int alpha = (k + 1) * opacity * 255 / 100 / n;
            for (const Box& b : around)
                if (!b.empty()) show(filled(b, alpha), k, k);
        }
        step(n - 1, swf::StopStep());
    }

    // "图像": the picture fades in and waits; the fade-out part after it plays when the hotspot ends.
    void picture() {
        const std::optional<EncodedPicture> p =
            pictureFromFile(r_.mediaPath, hotspot_.width(), hotspot_.height());
        if (!p) {
            out_.warnings.push_back("the hotspot picture \"" + r_.mediaPath + "\" cannot be read");
            return;
        }
        swf::SwfRectangle& image = keep(std::make_unique<swf::SwfRectangle>(
            ctx_, twips(hotspot_.x0), twips(hotspot_.y0), twips(hotspot_.x1 + 1) - 1,
            twips(hotspot_.y1 + 1) - 1, p->width, p->height,
            reinterpret_cast<const std::uint8_t*>(p->data.data()), p->data.size()));
        const int full = 256 * opacityPercent(r_.mediaTransparency) / 100;
        const double ms = r_.msPerFrame > 0 ? r_.msPerFrame : 50;
        // At least one frame in, so that a picture without a fade-in still shows.
        const int in = std::max(1, int(std::trunc(std::max(0, r_.fadeIn) * 10 / ms)));
        const int fadeOut = int(std::trunc(std::max(0, r_.fadeOut) * 10 / ms));
        for (int k = 1; k <= in; ++k) show(image, k - 1, k - 1, 1, 0, 0, k * full / in);
        step(in - 1, swf::StopStep());
        for (int j = 0; j < fadeOut; ++j)
            show(image, in + j, in + j, 1, 0, 0, (fadeOut - 1 - j) * full / fadeOut);
        // The last frame stops; without a fade-out it is an empty frame after the picture.
        step(in + std::max(fadeOut, 1) - 1, swf::StopStep());
        out_.fadeOutStart = in;
        out_.fadeOutLength = fadeOut;
    }

    // "Flash 影片": the sprite sizes and places itself, then loads the outside movie into itself.
    void outsideMovie() {
        if (r_.mediaPath.empty()) return;
        step(0, swf::SetPropertyStep("", kXScale, r_.mediaScaleX));
        step(0, swf::SetPropertyStep("", kYScale, r_.mediaScaleY));
        step(0, swf::SetPropertyStep("", kAlpha, opacityPercent(r_.mediaTransparency)));
        step(0, swf::SetPropertyStep("", kX, stagePixels(hotspot_.x0, t_)));
        step(0, swf::SetPropertyStep("", kY, stagePixels(hotspot_.y0, t_)));
        out_.outsideMovies.push_back(r_.mediaPath);
        if (r_.secureLoad) {
            step(0, swf::SetVariableStep("/control:locked_movie", r_.name));
            step(0, swf::SetVariableStep("/control:locked", 1));
        }
        step(0, swf::GetUrlStep(r_.mediaPath, "", kLoadIntoTarget));
    }

    // Writes the plan frame by frame: removals first, so that a shape shown again in the next frame
    // is taken away before it is placed anew, then placements, then the frame's actions.
    void writeFrames() {
        int length = 1;
        for (const Showing& s : showings_) length = std::max(length, s.last + 1);
        if (!actions_.empty()) length = std::max(length, actions_.rbegin()->first + 1);
        std::vector<std::vector<const Showing*>> starts(std::size_t(length) + 1),
            ends(std::size_t(length) + 1);
        for (const Showing& s : showings_) {
            starts[std::size_t(s.first)].push_back(&s);
            ends[std::size_t(s.last + 1)].push_back(&s);
        }
        for (int f = 0; f < length; ++f) {
            swf::SwfFrame& frame = body_.frame(f);
            for (const Showing* s : ends[std::size_t(f)]) frame.remove(*s->shape);
            for (const Showing* s : starts[std::size_t(f)]) {
                s->shape->scale(int(std::lround(s->scale * 65536)), int(std::lround(s->scale * 65536)));
                s->shape->move(int(std::lround(s->cx * (1 - s->scale))),
                               int(std::lround(s->cy * (1 - s->scale))));
                if (s->alphaMultiplier >= 0)
                    s->shape->setColourTransform(256, 256, 256, s->alphaMultiplier, 0, 0, 0, 0);
                else
                    s->shape->colourTransform.reset();
                frame.place(*s->shape);
            }
            if (auto a = actions_.find(f); a != actions_.end()) {
                for (swf::Action& action : a->second) frame.addAction(std::move(action));
                frame.closeActions();
            }
        }
    }

    swf::SwfContext& ctx_;
    swf::SwfMovie& body_;
    const HotspotSpriteRequest& r_;
    HotspotSprite& out_;
    int t_;
    Box hotspot_;
    std::vector<Showing> showings_;
    std::map<int, std::vector<swf::Action>> actions_;
};

} // namespace

HotspotSprite buildHotspotSprite(swf::SwfContext& ctx, swf::SwfMovie& body,
                                 const HotspotSpriteRequest& request) {
    HotspotSprite sprite;
    Builder(ctx, body, request, sprite).build();
    return sprite;
}

} // namespace tavlo::movie
