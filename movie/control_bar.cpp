/*
 * Builds the movie's control bar into the control clip. `BarBuilder` draws everything into frame 0
 * in a fixed order: the panel, the track with its loading strip, the thumb, the volume slider, the
 * time display, the buttons with their glyphs and the information box. It then writes the script
 * frames that follow. Each shape, field, button and clip it makes is owned by the returned
 * `ControlBar`'s `objects`, and each nested timeline by its `timelines`. Objects put straight into
 * frame 0 take rising depths from `nextDepth_`, so the call order in `build()` is also the drawing
 * order. The numbers the scripts use come from `barScriptValues`, computed once when the builder
 * is made.
 */
#include "movie/control_bar.h"

#include "movie/bar_icons.h"
#include "movie/colorref.h"
#include "movie/seek_frame.h"
#include "swf/button.h"
#include "swf/clip.h"
#include "swf/shapes.h"
#include "swf/text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavlo::movie {

namespace {

using swf::pushString;

// Condition codes handed to `SwfButton::addAction`: release over the button, press, and release
// outside it.
constexpr int kRelease = 6, kPress = 7, kReleaseOutside = 3;
// Fixed depths for the two clips placed outside the `nextDepth_` sequence, so they sit above
// everything `put` places.
constexpr std::uint16_t kStopButtonDepth = 60006, kInfoBoxDepth = 65502;
constexpr int kTimeFontPixels = 13;

// The lightened panel of the styled bars' upper band: each channel moved towards white by its own
// share.
std::uint32_t bandColour(std::uint32_t panel) {
    // Moves one channel towards 255 by k/255 of the remaining gap. For example, red 0 with k = 49
    // becomes 49, and blue 200 with k = 73 becomes 200 + 55·73/255 = 215. The shifts read the
    // colour as 0x00RRGGBB, matching `rgbRgba`.
    auto lift = [&](int shift, int k) {
        const int c = int(panel >> shift & 0xFF);
        return std::uint32_t(std::min(255, c + (255 - c) * k / 255)) << shift;
    };
    return lift(16, 49) | lift(8, 57) | lift(0, 73);
}

// Used for one `build()` call: it keeps references to the request and its geometry and options, so
// these must outlive it, and `build()` moves `out_` away.
class BarBuilder {
public:
    BarBuilder(swf::SwfContext& ctx, swf::SwfMovie& control, const ControlBarRequest& r)
        : ctx_(ctx), control_(control), r_(r), g_(r.geometry), o_(r.options), t_(r.twipsPerPixel),
          v_(barScriptValues(r)) {
        // Border, button and panel all one colour: outlines take the symbol colour instead.
        oneColour_ = o_.borderColour == o_.buttonColour && o_.buttonColour == o_.panelColour;
        // The outline colour shared by the thumb, the volume controls and the track's top outline.
        outline_ = oneColour_ ? rgbRgba(o_.symbolColour, 150) : rgbRgba(o_.borderColour, 128);
    }

    // The order of these calls fixes the depths, so later parts draw over earlier ones. `frames()`
    // comes last because it writes frames after frame 0 and records `seekFrame` and `frames` in
    // `out_`.
    ControlBar build() {
        swf::SwfFrame& f = control_.frame(0);
        panel(f);
        track(f);
        thumb(f);
        if (g_.volume.present) volume(f);
        if (g_.timeBox.present) timeDisplay(f);
        buttons(f);
        if (g_.information.present && r_.infoBox) infoBox(f);
        frames();
        return std::move(out_);
    }

private:
    // Pixels to twips, using the request's `twipsPerPixel`.
    int px(int pixels) const { return pixels * t_; }

    // Constructs the object with the context first and hands ownership to `out_.objects`. The
    // returned reference stays valid because the `unique_ptr` keeps the object at a fixed address
    // when the vector grows.
    template <class T, class... A> T& make(A&&... a) {
        auto o = std::make_unique<T>(ctx_, std::forward<A>(a)...);
        T& ref = *o;
        out_.objects.push_back(std::move(o));
        return ref;
    }
    // A new nested timeline owned by `out_`, given the control clip's size and frame rate.
    swf::SwfMovie& timeline() {
        out_.timelines.push_back(std::make_unique<swf::SwfMovie>(ctx_));
        swf::SwfMovie& m = *out_.timelines.back();
        m.width = control_.width;
        m.height = control_.height;
        m.frameRate = control_.frameRate;
        return m;
    }
    // Only for objects going straight into the control clip's frames. Objects placed in nested
    // timelines set their own small depths instead.
    void put(swf::SwfFrame& f, swf::SwfObject& o) {
        o.depth = nextDepth_++;
        f.place(o);
    }
    swf::SwfShape& rectangle(const BarBox& b, swf::Rgba fill) {
        auto& s = make<swf::SwfRectangle>(px(b.left), px(b.top), px(b.right), px(b.bottom));
        s.setFillColour(fill);
        s.setLineWidth(0);
        return s;
    }
    swf::SwfShape& rounded(const BarBox& b, int radius, swf::Rgba fill, int lineWidth, swf::Rgba line) {
        auto& s = make<swf::SwfRoundRectangle>(px(b.left), px(b.top), px(b.right), px(b.bottom), px(radius));
        s.setFillColour(fill);
        s.setLineWidth(px(lineWidth));
        s.setLineColour(line);
        return s;
    }
    // A closed polygon through points given in pixels.
    swf::SwfShape& polygon(std::initializer_list<std::pair<double, double>> points, swf::Rgba colour) {
        std::vector<int> xs, ys;
        for (const auto& [x, y] : points) {
            xs.push_back(int(x * t_));
            ys.push_back(int(y * t_));
        }
        auto& s = make<swf::SwfPath>(xs.data(), ys.data(), int(xs.size()));
        s.setFillColour(colour);
        s.setLineColour(colour);
        s.setLineWidth(t_);
        return s;
    }
    // All four states are marked define-only, so they are defined for the button but never placed
    // on their own.
    swf::SwfButton& button(swf::SwfShape& up, swf::SwfShape& over, swf::SwfShape& down, swf::SwfShape& hit) {
        for (swf::SwfShape* s : {&up, &over, &down, &hit}) s->defineOnly = true;
        return make<swf::SwfButton>(up, over, down, hit);
    }
    // Does nothing when the request has no scripts. A key of 0 leaves the actions tied to the
    // mouse condition alone.
    void addActions(swf::SwfButton& b, const std::vector<swf::Action>& actions, int condition, int key = 0) {
        if (!r_.withScripts) return;
        for (const swf::Action& a : actions) b.addAction(a, condition, key);
    }
    // Each frame's actions are closed after adding, so a frame should get one `frameScript` call.
    void frameScript(swf::SwfMovie& timeline, int frame, const std::vector<swf::Action>& actions) {
        if (!r_.withScripts) return;
        for (const swf::Action& a : actions) timeline.frame(frame).addAction(a);
        timeline.frame(frame).closeActions();
    }

    // 1. The panel across the bar, both rows; the styled bars add a lighter band over its upper half.
    void panel(swf::SwfFrame& f) {
        // Covers both rows: from `top` down through the first row's height plus `secondRow`.
        const BarBox whole{true, 0, g_.top, g_.width, g_.top + g_.height + g_.secondRow};
        auto& p = rectangle(whole, rgbRgba(o_.panelColour, 255));
        p.setLineColour(rgbRgba(o_.borderColour, 60));
        put(f, p);
        // The band covers only the upper half of the first row and is drawn over the panel.
        if (g_.style >= 3) {
            const BarBox band{true, 0, g_.top, g_.width, g_.top + g_.height / 2};
            auto& b = rectangle(band, rgbRgba(bandColour(o_.panelColour), 255));
            b.setLineWidth(t_);
            b.setLineColour(rgbRgba(o_.buttonColour, 60));
            put(f, b);
        }
    }

    // 2–5. The groove, the loading strip that slides into it, the cover left of it and the outline.
    void track(swf::SwfFrame& f) {
        const BarBox& tr = g_.track;
        // The groove, strip and outline all use half the button height as their corner radius.
        const int length = tr.right - tr.left, radius = g_.buttonHeight / 2;
        put(f, rounded(tr, radius, oneColour_ ? rgbRgba(o_.symbolColour, 150) : rgbRgba(o_.borderColour, 60), 0, {}));

        swf::SwfMovie& body = timeline();
        BarBox shifted = tr;
        // The strip sits one pixel less than the track's length to the left, so only its last
        // pixel column overlaps the groove before it slides in.
        shifted.left -= length - 1;
        shifted.right -= length - 1;
        auto& strip = rounded(shifted, radius, rgbRgba(o_.buttonColour, 255), 0, {});
        strip.depth = 1;
        body.frame(0).place(strip);
        auto& loading = make<swf::SwfClip>(body, "loading");
        put(f, loading);

        // A panel-coloured block exactly one track length to the left. It is placed above the
        // `loading` clip, so it hides the part of the strip still outside the groove. The white
        // block spans x from −width to 0, left of the bar.
        BarBox cover = tr;
        cover.left -= length;
        cover.right -= length;
        put(f, rectangle(cover, rgbRgba(o_.panelColour, 255)));
        put(f, rectangle(BarBox{true, -g_.width, tr.top, 0, tr.bottom}, {255, 255, 255, 255}));
        // Drawn last, with a fully transparent fill, so only the outline shows over the strip.
        put(f, rounded(tr, radius, rgbRgba(o_.borderColour, 0), std::max(1, g_.lineWidth), outline_));
    }

    // 6. The thumb: a sprite holding its button, dragged along the track.
    void thumb(swf::SwfFrame& f) {
        // For example, a button height of 16 gives a radius of 7. The `max` keeps heights under 2
        // from making it negative.
        const int radius = std::max(0, (g_.buttonHeight - 2) / 2);
        auto state = [&](std::uint32_t colour, int alpha) -> swf::SwfShape& {
            return rounded(g_.thumb, radius, rgbRgba(colour, alpha), 2, outline_);
        };
        // The hit state's colour never shows; only its shape counts.
        auto& b = button(state(o_.buttonColour, 255), state(o_.rolloverColour, 255), state(o_.pressedColour, 255),
                         state(o_.borderColour, 128));
        addActions(b, thumbPressScript(v_), kPress);
        // Starts a new action slot, so the release actions below stay apart from the press
        // actions.
        b.nextCondition();
        // Released over the thumb or away from it (the drag can leave it behind): one slot, both
        // conditions; the last action ORs in the second.
        const std::vector<swf::Action> release = thumbReleaseScript(v_);
        for (std::size_t i = 0; r_.withScripts && i < release.size(); ++i)
            b.addAction(release[i], i + 1 == release.size() ? kReleaseOutside : kRelease);
        // The thumb sprite's frame 0 sets `movethumb` to "0" and holds the button, and frame 1
        // stops.
        swf::SwfMovie& body = timeline();
        frameScript(body, 0, {pushString("movethumb"), pushString("0"), swf::ActionCode{swf::op::SetVariable}});
        b.depth = 1;
        body.frame(0).place(b);
        frameScript(body, 1, {swf::ActionCode{swf::op::Stop}});
        put(f, make<swf::SwfClip>(body, "thumb"));
    }

    // 7. The volume slider, opened and closed by the volume button.
    void volume(swf::SwfFrame& f) {
        // The volume thumb's own timeline has scripts in frames 0, 4 and 5 around its drag button.
        swf::SwfMovie& thumbBody = timeline();
        auto state = [&](std::uint32_t colour) -> swf::SwfShape& {
            return rounded(g_.volumeThumb, 3, rgbRgba(colour, 255), std::max(1, g_.lineWidth), outline_);
        };
        auto& b = button(state(o_.buttonColour), state(o_.rolloverColour), state(o_.pressedColour),
                         state(o_.borderColour));
        addActions(b, volumeThumbPressScript(v_), kPress);
        b.nextCondition();
        addActions(b, volumeThumbReleaseScript(), kRelease);
        b.depth = 1;
        thumbBody.frame(0).place(b);
        frameScript(thumbBody, 0, volumeThumbShowScript(v_));
        frameScript(thumbBody, 4, volumeThumbIdleScript());
        frameScript(thumbBody, 5, volumeThumbSetScript(v_));

        // `slide` stops empty in frame 0, the closed state. Frame 1 shows the slider with the
        // thumb clip above it and stops there.
        swf::SwfMovie& slide = timeline();
        frameScript(slide, 0, {swf::ActionCode{swf::op::Stop}});
        auto& slider = rounded(g_.volumeSlider, 3, rgbRgba(o_.buttonColour, 255), std::max(1, g_.lineWidth), outline_);
        slider.depth = 1;
        slide.frame(1).place(slider);
        auto& thumbClip = make<swf::SwfClip>(thumbBody, "volume_thumb");
        thumbClip.depth = 2;
        slide.frame(1).place(thumbClip);
        frameScript(slide, 1, {swf::ActionCode{swf::op::Stop}});
        put(f, make<swf::SwfClip>(slide, "volume_slide"));
    }

    // 8. The time box and its text, which the time frame rewrites.
    void timeDisplay(swf::SwfFrame& f) {
        auto& box = rectangle(g_.timeBox, rgbRgba(o_.buttonColour, 255));
        box.setLineWidth(t_);
        box.setLineColour(rgbRgba(o_.borderColour, 255));
        put(f, box);
        // The device font is placed directly, without taking a depth from `nextDepth_`.
        auto& font = make<swf::SwfFont>("arial", false, false);
        f.place(font);
        BarBox field = g_.timeBox;
        field.top -= 2; // the font's ascent reaches above the em box's top
        // A viewer's substitute for the device font may be wider than the box: the centred text
        // may spill over its edges rather than be cut off.
        field.left -= 8;
        field.right += 8;
        const std::string text = initialTimeText(g_.timeFormat, o_.showTotalTime);
        // Widens each byte into one UTF-16 unit, which keeps the text intact only while it is
        // ASCII.
        const std::u16string chars(text.begin(), text.end());
        auto& playtime = make<swf::SwfTextField>(px(field.left), px(field.top), px(field.right), px(field.bottom), chars);
        playtime.setFont(font);
        playtime.setFontHeight(px(kTimeFontPixels));
        playtime.setColour(rgbRgba(o_.symbolColour, 255));
        playtime.setVariableName("playtime");
        playtime.setAlign(2);
        // Both the variable name and the instance name are "playtime". The variable is what the
        // time frame's script rewrites.
        playtime.name = "playtime";
        put(f, playtime);
    }

    // 9. The buttons and their glyphs.
    swf::SwfButton& barButton(const BarBox& box) {
        // Unlike the thumb, the bar buttons use the button colour for their hit state.
        const int radius = g_.buttonHeight / 2;
        auto state = [&](std::uint32_t colour) -> swf::SwfShape& {
            return rounded(box, radius, rgbRgba(colour, 255), g_.lineWidth, rgbRgba(o_.borderColour, 128));
        };
        return button(state(o_.buttonColour), state(o_.rolloverColour), state(o_.pressedColour),
                      state(o_.buttonColour));
    }

    void withScript(swf::SwfButton& b, BarButton kind) {
        // The key comes from `barButtonKey` and depends on whether keyboard control is allowed.
        addActions(b, barButtonScript(kind, v_), kRelease, barButtonKey(kind, o_.allowKeyboardControl));
    }

    // The Vista styles' glyph: a tinted 24 × 24 picture centred on the button.
    swf::SwfShape* iconGlyph(const BarBox& box, BarButton kind) {
        // Centres the icon on the box. For example, a box from 10 to 34 has its centre at 22, and
        // a 24-pixel icon then starts at 10.
        const int x = (box.left + box.right) / 2 - kBarIconSize / 2, y = (box.top + box.bottom) / 2 - kBarIconSize / 2;
        const std::uint32_t colour = barIconColour(o_.symbolColour);
        auto icon = tintedIcon(ctx_, ctx_.prompts, barIconLayers(kind), colour, colour, 0, px(x), px(y), t_, false);
        // Returns null when `tintedIcon` makes nothing, and `glyph` then falls back to drawn
        // polygons.
        if (!icon) return nullptr;
        swf::SwfShape* raw = icon.get();
        out_.objects.push_back(std::move(icon));
        return raw;
    }

    // The glyph of a button, drawn into the given frame of the given timeline.
    void glyph(swf::SwfMovie& into, int frame, const BarBox& box, BarButton kind) {
        if (g_.style >= 3) {
            if (swf::SwfShape* icon = iconGlyph(box, kind)) {
                if (&into == &control_) {
                    put(into.frame(frame), *icon);
                } else {
                    // In a nested timeline the icon takes depth 20, over the button at 15 and its
                    // rings at 11 and 12.
                    icon->depth = 20;
                    into.frame(frame).place(*icon);
                }
                return;
            }
        }
        const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
        // The glyph's half size is 22% of the box's shorter side, but never below 2 pixels. For
        // example, a 24 × 20 box gives s = 4.4.
        const double s = std::max(2.0, std::min(box.right - box.left, box.bottom - box.top) * 0.22);
        const swf::Rgba c = rgbRgba(o_.symbolColour, 255);
        std::vector<swf::SwfShape*> parts;
        // `left` draws a triangle pointing left between x and x + s, and `right` draws one
        // pointing right. `bar` is a strip s/3 wide, and all three are 2s tall.
        auto left = [&](double x) { return &polygon({{x + s, cy - s}, {x + s, cy + s}, {x, cy}}, c); };
        auto right = [&](double x) { return &polygon({{x, cy - s}, {x, cy + s}, {x + s, cy}}, c); };
        auto bar = [&](double x) {
            return &polygon({{x, cy - s}, {x + s / 3, cy - s}, {x + s / 3, cy + s}, {x, cy + s}}, c);
        };
        switch (kind) {
        case BarButton::GoToStart: parts = {bar(cx - s * 0.7), left(cx - s * 0.3)}; break;
        case BarButton::Back: parts = {left(cx - s), left(cx)}; break;
        case BarButton::Play:
        case BarButton::PlayShowingPause: parts = {right(cx - s / 2)}; break;
        case BarButton::Stop:
        case BarButton::Pause:
            parts = {&polygon({{cx - s * 0.8, cy - s * 0.8}, {cx + s * 0.8, cy - s * 0.8}, {cx + s * 0.8, cy + s * 0.8},
                               {cx - s * 0.8, cy + s * 0.8}},
                              c)};
            break;
        case BarButton::Forward: parts = {right(cx - s), right(cx)}; break;
        case BarButton::GoToEnd: parts = {right(cx - s * 0.7), bar(cx + s * 0.35)}; break;
        case BarButton::Volume: {
            const double x = cx - s;
            parts = {&polygon({{x, cy - s / 3}, {x + s / 2, cy - s / 3}, {x + s, cy - s}, {x + s, cy + s},
                               {x + s / 2, cy + s / 3}, {x, cy + s / 3}},
                              c)};
            // Two sound arcs right of the speaker, with radii 0.75·s and 1.15·s. Each is a single
            // unfilled curve stroked one pixel wide.
            for (int k = 1; k <= 2; ++k) {
                const double r = s * (0.35 + 0.4 * k);
                auto& arc = make<swf::SwfPath>(int((x + s + r * 0.4) * t_), int((cy - r) * t_));
                arc.curveTo(int(r * 0.9 * t_), int(r * t_), int(-r * 0.9 * t_), int(r * t_));
                arc.setNoFill();
                arc.setLineWidth(t_);
                arc.setLineColour(c);
                parts.push_back(&arc);
            }
            break;
        }
        case BarButton::Information:
            parts = {&polygon({{cx - s / 4, cy - s}, {cx + s / 4, cy - s}, {cx + s / 4, cy - s / 2}, {cx - s / 4, cy - s / 2}},
                              c),
                     &polygon({{cx - s / 4, cy - s / 4}, {cx + s / 4, cy - s / 4}, {cx + s / 4, cy + s},
                               {cx - s / 4, cy + s}},
                              c)};
            break;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (&into == &control_) {
                put(into.frame(frame), *parts[i]);
            } else {
                parts[i]->depth = std::uint16_t(20 + i); // over the button and its rings
                into.frame(frame).place(*parts[i]);
            }
        }
    }

    // Style 2 rings the play and pause buttons.
    void rings(swf::SwfMovie& into, int frame, const BarBox& box) {
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        // An outer half-transparent ring of radius 12 and an inner opaque one of radius 11. In a
        // nested timeline the radius doubles as the depth, below the button at 15.
        for (const auto& [radius, alpha] : {std::pair{12, 128}, std::pair{11, 255}}) {
            auto& ring = make<swf::SwfEllipse>(px(cx), px(cy), px(radius));
            ring.setNoFill();
            ring.setLineWidth(px(2));
            ring.setLineColour(rgbRgba(o_.buttonColour, alpha));
            if (&into == &control_) {
                put(into.frame(frame), ring);
            } else {
                ring.depth = std::uint16_t(radius);
                into.frame(frame).place(ring);
            }
        }
    }

    void buttons(swf::SwfFrame& f) {
        struct Slot {
            const BarBox& box;
            BarButton kind;
        };
        // Without stop and end buttons, the play slot uses the variant that is covered by a pause
        // button.
        const BarButton play = o_.showStopEnd ? BarButton::Play : BarButton::PlayShowingPause;
        // The slots are placed in this order, which is also their drawing order. Slots whose box
        // is not present are skipped.
        const std::array<Slot, 8> slots = {Slot{g_.goToStart, BarButton::GoToStart}, Slot{g_.back, BarButton::Back},
                                           Slot{g_.play, play},
                                           Slot{g_.stop, BarButton::Stop},
                                           Slot{g_.forward, BarButton::Forward},
                                           Slot{g_.goToEnd, BarButton::GoToEnd},
                                           Slot{g_.volume, BarButton::Volume},
                                           Slot{g_.information, BarButton::Information}};
        for (const Slot& slot : slots) {
            if (!slot.box.present) continue;
            // The rings are drawn before the button so they lie beneath it.
            if (slot.kind == play && g_.style == 2) rings(control_, 0, slot.box);
            auto& b = barButton(slot.box);
            withScript(b, slot.kind);
            put(f, b);
            glyph(control_, 0, slot.box, slot.kind);
        }
        if (g_.pause.present && r_.withScripts) stopButton(f); // a still picture shows the play button
    }

    // Without stop/end: the pause button lies over the play button while the movie plays.
    void stopButton(swf::SwfFrame& f) {
        // The `stopbutton` sprite runs the same two scripts in frames 2–3 and 6–7. It holds the
        // pause button, its rings and its glyph in `kPauseFrame`.
        swf::SwfMovie& body = timeline();
        frameScript(body, 2, pauseHiddenCheckScript());
        frameScript(body, 3, pauseShownScript());
        frameScript(body, 6, pauseHiddenCheckScript());
        frameScript(body, 7, pauseShownScript());
        if (g_.style == 2) rings(body, kPauseFrame, g_.pause);
        auto& b = barButton(g_.pause);
        withScript(b, BarButton::Pause);
        // Depth 15 puts the button above the rings (11, 12) and below the glyph (20 and up).
        b.depth = 15;
        body.frame(kPauseFrame).place(b);
        glyph(body, kPauseFrame, g_.pause, BarButton::Pause);
        auto& clip = make<swf::SwfClip>(body, "stopbutton");
        // A fixed depth outside the `nextDepth_` sequence, so it lies over every button placed
        // with `put`.
        clip.depth = kStopButtonDepth;
        f.place(clip);
    }

    // 10. The information box, which the information button opens and closes.
    void infoBox(swf::SwfFrame& f) {
        auto& box = make<swf::SwfTransformClip>(*r_.infoBox, "infobox");
        // The scale is in 16.16 fixed point. For example, a content scale of 0.5 becomes 32768.
        box.scale(int(std::lround(65536 * r_.contentScaleX)), int(std::lround(65536 * r_.contentScaleY)));
        box.depth = kInfoBoxDepth;
        f.place(box);
    }

    // The control clip's frames after the drawing.
    void frames() {
        if (!r_.withScripts) return;
        auto script = [&](int frame, const std::vector<swf::Action>& actions) { frameScript(control_, frame, actions); };
        // Script frames follow frame 0 one after another, each optional part taking the next
        // number. For example, with a chapter start, no time box and no secure load, the frames
        // are: loading 1, chapter start 2, update 3, seek 4, and `frames` is 5, one past the last.
        int frame = 1;
        script(frame++, loadingScript(v_));
        if (r_.chapterStart) script(frame++, chapterStartScript());
        script(frame++, updateScript(v_));
        // Recorded before `writeSeekFrame` fills the frame, so it names the seek frame itself.
        out_.seekFrame = frame;
        writeSeekFrame(control_, frame++, r_.movieStarts, std::to_string(v_.frameSpan), numberText(v_.travel));
        if (g_.timeBox.present) script(frame++, timeDisplayScript(v_));
        if (o_.secureLoad) {
            // `lockScripts` is given the number of the first of its two frames.
            const auto [first, second] = lockScripts(frame);
            script(frame++, first);
            script(frame++, second);
        }
        out_.frames = frame;
    }

    swf::SwfContext& ctx_;
    swf::SwfMovie& control_;
    const ControlBarRequest& r_;
    const BarGeometry& g_;
    const BarOptions& o_;
    const int t_;
    const BarScriptValues v_;
    bool oneColour_ = false;
    swf::Rgba outline_{};
    std::uint16_t nextDepth_ = 1;
    ControlBar out_;
};

} // namespace

// Derives the script numbers from the request. Travel distances are divided by 20 / twipsPerPixel,
// kept at 1 or more. For example, at 20 twips per pixel the divisor is 1, so a thumb travel of 200
// stays 200. At 10 twips per pixel the divisor is 2, giving 100. Any value above 20 also gives a
// divisor of 1.
BarScriptValues barScriptValues(const ControlBarRequest& r) {
    const BarGeometry& g = r.geometry;
    const int divisor = std::max(1, 20 / std::max(1, r.twipsPerPixel));
    BarScriptValues v;
    // At least one frame, so the scripts never divide by zero. `frameSpan` and `seekStep` still
    // get the raw count.
    v.totalFrames = std::max(1, r.totalFrames);
    v.frameSpan = frameSpan(r.totalFrames);
    v.step = seekStep(r.totalFrames);
    v.travel = double(std::max(1, g.thumbTravel)) / divisor;
    // The loading strip travels the track's length minus 2 pixels, and at least 1.
    v.loadingTravel = double(std::max(1, g.track.right - g.track.left - 2)) / divisor;
    v.continuePlaying = r.options.continuePlaying;
    v.keyboard = r.options.allowKeyboardControl;
    // A frame rate of zero or below falls back to 20.
    v.frameRate = r.frameRate > 0 ? r.frameRate : 20;
    v.timeFormat = g.timeFormat;
    v.showTotalTime = r.options.showTotalTime;
    v.totalSeconds = g.totalSeconds;
    v.volumeTravel = 100 / divisor;
    v.movieStarts = r.movieStarts;
    v.segmentFrames = r.segmentFrames;
    return v;
}

// A fresh builder for each call, so depths restart at 1 each time. The returned bar owns
// everything placed in `control`.
ControlBar buildControlBar(swf::SwfContext& ctx, swf::SwfMovie& control, const ControlBarRequest& r) {
    return BarBuilder(ctx, control, r).build();
}

} // namespace tavlo::movie
