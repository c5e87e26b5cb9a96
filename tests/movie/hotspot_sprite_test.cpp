// Hotspot sprites as a player reads them back from a saved movie: every style's frames, alphas,
// scales and scripts, the invisible button, and hotspots too small to divide by.
#include "movie/hotspot_sprite.h"
#include "swf/clip.h"
#include "swf/context.h"
#include "swf/read.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <QImage>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace tavlo::movie {
namespace {

// The test movie measures 20 twips to each of these pixels, so pixel coordinates appear ×20 in the
// bounds checked below.
constexpr int kW = 320, kH = 240; // content pixels

// One placement in the sprite, with the placed shape's own colour alpha (its outline's when it
// has one, else its fill's) and the placement's alpha multiplier and scale.
struct Placed {
    // The character id of the placed shape.
    std::uint16_t id = 0;
    // Stays -1 when the shape isn't a DefineShape3 or has neither an outline nor a solid fill.
    int alpha = -1;
    // The colour transform's alpha multiplier; it stays -1 when the placement has no colour
    // transform.
    int multiplier = -1;
    // The first scale entry as a plain factor, 1 when the matrix has no scale.
    double scale = 1;
    // Translation in twips.
    double tx = 0, ty = 0;
};

// What happens in one sprite frame: the tags read before that frame's ShowFrame.
struct SpriteFrame {
    std::vector<Placed> placed;
    std::vector<std::uint16_t> removed;
    std::vector<swf::Action> actions;
};

// The built sprite together with what was read back from its saved movie. Each publish holds one
// sprite, so `frames` describes that sprite alone.
struct Published {
    HotspotSprite sprite;
    swf::SwfFile file;
    std::vector<SpriteFrame> frames;
    std::map<std::uint16_t, swf::DefineShape3> shapes;

    // Uses at(), so an id with no DefineShape3 throws instead of reading a default shape.
    const swf::DefineShape3& shape(std::uint16_t id) const { return shapes.at(id); }
    // The alpha of the one shape each frame shows.
    std::vector<int> alphas(int from = 0, int to = -1) const {
        std::vector<int> out;
        for (int f = from; f < (to < 0 ? int(frames.size()) : to); ++f) {
            EXPECT_EQ(frames[std::size_t(f)].placed.size(), 1u) << "frame " << f;
            if (!frames[std::size_t(f)].placed.empty()) out.push_back(frames[std::size_t(f)].placed[0].alpha);
        }
        return out;
    }
};

// Actions as short text: 'string', float, Stop, goto N, ...
std::string describe(const std::vector<swf::Action>& actions) {
    std::string out;
    for (const swf::Action& a : actions) {
        if (!out.empty()) out += ' ';
        if (const auto* p = std::get_if<swf::ActionPush>(&a)) {
            for (const swf::PushValue& v : p->values) {
                if (const auto* s = std::get_if<swf::PushString>(&v)) out += "'" + s->value + "'";
                if (const auto* f = std::get_if<swf::PushFloat>(&v)) {
                    // Push floats are kept as raw bits. The copy turns them back into a float,
                    // which is cut to an int, so 2.0 prints as "2f".
                    float x;
                    std::memcpy(&x, &f->bits, 4);
                    out += std::to_string(int(x)) + "f";
                }
            }
        } else if (const auto* g = std::get_if<swf::ActionGotoFrame>(&a)) {
            out += "goto " + std::to_string(g->frame);
        } else if (const auto* u = std::get_if<swf::ActionGetUrl2>(&a)) {
            // GetURL2 prints its flags as a plain number, so the tests compare the whole byte.
            out += "geturl2 " + std::to_string(u->flags);
        } else if (const auto* c = std::get_if<swf::ActionCode>(&a)) {
            switch (c->code) {
            case swf::op::Stop:
                out += "Stop";
                break;
            case swf::op::Play:
                out += "Play";
                break;
            case swf::op::SetVariable:
                out += "SetVariable";
                break;
            case swf::op::SetProperty:
                out += "SetProperty";
                break;
            default:
                // Any other action code prints as "op" followed by its number.
                out += "op" + std::to_string(c->code);
            }
        } else {
            out += "?";
        }
    }
    return out;
}

// The outline's colour comes first and a solid fill's second. Bitmap fills or no style at all give
// -1.
int shapeAlpha(const swf::DefineShape3& s) {
    if (!s.shape.lines.empty()) return s.shape.lines[0].color.a;
    if (!s.shape.fills.empty() && s.shape.fills[0].type == swf::FillType::Solid)
        return s.shape.fills[0].color.a;
    return -1;
}

class HotspotSpriteTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::RecordingPrompts prompts;
    swf::SwfContext ctx{prompts};
    project::PixelBuffer pixels{kW, kH};

    // For example, pixel (111, 129) holds 0x6F815A. The picture test later reads back exactly
    // these bytes.
    void SetUp() override {
        // Every pixel different, so a picture taken from the wrong place shows.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels.row(y)[x] = std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x5A;
    }

    // The default rectangle is inclusive: pixels 100…139 by 100…129, 40 × 30, which is twips
    // 2000…2799 by 2000…2599.
    static HotspotSpriteRequest request(int style, int x0 = 100, int y0 = 100, int x1 = 139, int y1 = 129) {
        HotspotSpriteRequest r;
        r.style = style;
        r.x0 = x0;
        r.y0 = y0;
        r.x1 = x1;
        r.y1 = y1;
        // The glow fill reads back as red 255 and blue 0, so the build takes this word's low byte
        // as red.
        r.colour = 0x0000FF; // red
        r.contentWidth = kW;
        r.contentHeight = kH;
        r.name = "hot3";
        return r;
    }

    // Builds the sprite, places it and its button in a movie of its own, saves and reads it back.
    Published publish(HotspotSpriteRequest r, bool outsideCheck = false) {
        // Frame pixels default to the fixture's picture.
        if (r.framePixels == nullptr) r.framePixels = &pixels;
        swf::SwfMovie movie(ctx);
        movie.width = kW * 20;
        movie.height = kH * 20;
        // The sprite is built into its own body movie. The clip then places that body under the
        // request's name, next to the button.
        swf::SwfMovie body(ctx);
        Published p;
        p.sprite = buildHotspotSprite(ctx, body, r);
        swf::SwfClip clip(ctx, body, r.name);
        movie.frame(0).place(clip);
        EXPECT_NE(p.sprite.button, nullptr);
        if (p.sprite.button) movie.frame(0).place(*p.sprite.button);
        const std::string path = home.path("hotspot.swf");
        EXPECT_EQ(movie.save(path), swf::SaveResult::Written);
        // The outside parser runs only when a test asks for it.
        if (outsideCheck) {
            EXPECT_EQ(test::yaswfpProblems(path), "");
        }
        p.file = test::parsedFile(path);
        for (const swf::Tag& t : p.file.tags) {
            if (const auto* s = t.as<swf::DefineShape3>()) p.shapes[s->id] = *s;
            if (const auto* sprite = t.as<swf::DefineSprite>()) {
                // Sized by the sprite's own frame count. Tags after its last ShowFrame would fall
                // at index frameCount and are skipped below.
                p.frames.assign(sprite->frameCount, {});
                std::size_t f = 0;
                for (const swf::Tag& inner : sprite->tags) {
                    if (inner.is<swf::ShowFrame>()) ++f;
                    if (f >= p.frames.size()) continue;
                    if (const auto* d = inner.as<swf::DoAction>())
                        p.frames[f].actions.insert(p.frames[f].actions.end(), d->actions.begin(),
                                                   d->actions.end());
                    if (const auto* rm = inner.as<swf::RemoveObject>())
                        p.frames[f].removed.push_back(rm->characterId);
                    if (const auto* po = inner.as<swf::PlaceObject2>(); po && po->characterId) {
                        Placed pl;
                        pl.id = *po->characterId;
                        // Index 3 is the alpha multiplier. The fade cases below read 256 for a
                        // fully shown picture and 0 for a gone one.
                        if (po->colorTransform) pl.multiplier = po->colorTransform->mult[3];
                        if (po->matrix && po->matrix->scale)
                            pl.scale = po->matrix->scale->at(0).raw / 65536.0;
                        if (po->matrix) {
                            pl.tx = po->matrix->translateX.value;
                            pl.ty = po->matrix->translateY.value;
                        }
                        p.frames[f].placed.push_back(pl);
                    }
                }
            }
        }
        // Alphas are filled in once every shape of the file is in the map.
        for (SpriteFrame& f : p.frames)
            for (Placed& pl : f.placed)
                if (auto s = p.shapes.find(pl.id); s != p.shapes.end()) pl.alpha = shapeAlpha(s->second);
        return p;
    }
};

// Builds all thirteen styles into one movie with the same picture and fades. Each button must be
// invisible: one shape for all four states, a fully transparent fill, no outline, and exactly the
// hotspot's bounds.
TEST_F(HotspotSpriteTest, EveryStyleGivesAnInvisibleButtonOverTheHotspotAndAWellFormedMovie) {
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 255, 128));
    const std::string path = home.path("picture.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    // All thirteen styles in one movie, for the outside parser.
    swf::SwfMovie movie(ctx);
    movie.width = kW * 20;
    movie.height = kH * 20;
    std::vector<std::unique_ptr<swf::SwfMovie>> bodies;
    std::vector<std::unique_ptr<swf::SwfClip>> clips;
    std::vector<HotspotSprite> sprites;
    for (int style = 0; style <= 12; ++style) {
        HotspotSpriteRequest r = request(style);
        r.framePixels = &pixels;
        // Style 12 loads an outside movie; the other styles get the half-transparent PNG.
        r.mediaPath = style == 12 ? "file:///tmp/outside.swf" : path;
        r.fadeIn = r.fadeOut = 25;
        r.name = "hot" + std::to_string(style);
        bodies.push_back(std::make_unique<swf::SwfMovie>(ctx));
        sprites.push_back(buildHotspotSprite(ctx, *bodies.back(), r));
        EXPECT_TRUE(sprites.back().warnings.empty()) << style;
        clips.push_back(std::make_unique<swf::SwfClip>(ctx, *bodies.back(), r.name));
        // Each clip gets its own depth, so no placement replaces another.
        clips.back()->depth = std::uint16_t(60005 + style);
        movie.frame(0).place(*clips.back());
        ASSERT_NE(sprites.back().button, nullptr) << style;
        movie.frame(0).place(*sprites.back().button);
    }
    const std::string out = home.path("all.swf");
    ASSERT_EQ(movie.save(out), swf::SaveResult::Written);
    EXPECT_EQ(test::yaswfpProblems(out), "");
    const swf::SwfFile f = test::parsedFile(out);
    EXPECT_EQ(test::tagsOf<swf::DefineSprite>(f.tags).size(), 13u);
    std::map<std::uint16_t, swf::DefineShape3> shapes;
    for (const auto& s : test::tagsOf<swf::DefineShape3>(f.tags)) shapes[s.id] = s;
    const auto buttons = test::tagsOf<swf::DefineButton2>(f.tags);
    ASSERT_EQ(buttons.size(), 13u);
    for (const swf::DefineButton2& b : buttons) {
        // All four records share one shape, so every state of the button looks the same and the
        // hit area matches it.
        ASSERT_EQ(b.records.size(), 4u);
        for (const swf::ButtonRecord& rec : b.records) EXPECT_EQ(rec.characterId, b.records[0].characterId);
        const swf::DefineShape3& state = shapes.at(b.records[0].characterId);
        ASSERT_EQ(state.shape.fills.size(), 1u);
        EXPECT_EQ(state.shape.fills[0].color.a, 0);
        EXPECT_TRUE(state.shape.lines.empty());
        EXPECT_EQ(state.bounds,
                  (swf::Rect{swf::Twips(2000), swf::Twips(2799), swf::Twips(2000), swf::Twips(2599)}));
        EXPECT_TRUE(b.conditions.empty() || b.conditions[0].actions.empty()); // the caller adds them
    }
}

// A style-1 glow: one filled shape per frame whose alpha goes up and down.
TEST_F(HotspotSpriteTest, GlowRisesOverTwentyFramesFallsOverEighteenAndLoops) {
    const Published p = publish(request(1));
    ASSERT_EQ(p.frames.size(), 38u);
    // Alpha climbs by about 6.4 a frame, from 0 at frame 0 to 121 at frame 19. It then mirrors
    // back down from 115 to 6 over 18 frames, so the loop to frame 0 repeats neither the peak nor
    // zero: 20 + 18 = 38 frames.
    EXPECT_EQ(p.alphas(), (std::vector<int>{0,  6,  12, 19,  25,  32,  38,  44,  51,  57,  64, 70, 76,
                                            83, 89, 96, 102, 108, 115, 121, 115, 108, 102, 96, 89, 83,
                                            76, 70, 64, 57,  51,  44,  38,  32,  25,  19,  12, 6}));
    // Shrunk by 2 pixels, widened by 1 at the right and bottom: pixels 102 … 138 and 102 … 128.
    const swf::DefineShape3& s = p.shape(p.frames[5].placed[0].id);
    // 102 × 20 = 2040 and 138 × 20 + 19 = 2779; the same holds vertically with 102 and 128.
    EXPECT_EQ(s.bounds, (swf::Rect{swf::Twips(2040), swf::Twips(2779), swf::Twips(2040), swf::Twips(2579)}));
    EXPECT_EQ(s.shape.fills[0].color, (swf::Rgba{255, 0, 0, 32}));
    // The last frame jumps back to frame 0 and plays, which makes the glow loop.
    EXPECT_EQ(describe(p.frames.back().actions), "goto 0 Play");
}

struct OutlineCase {
    int style;
    bool zooms;
};

class OutlineSchedule : public HotspotSpriteTest, public ::testing::WithParamInterface<OutlineCase> {};

// Styles 4 to 7 draw an outline. The zooming ones first spend 19 frames shrinking onto the
// hotspot, then all spend 40 frames pulsing.
TEST_P(OutlineSchedule, ZoomKindsShrinkOntoTheHotspotThenAllPulseAndLoopToThePulse) {
    const OutlineCase c = GetParam();
    HotspotSpriteRequest r = request(c.style);
    r.thickness = 5; // made even: 4 pixels
    const Published p = publish(r);
    // Pulse frames start after the zoom frames, at index 19 for zooming styles and at 0 otherwise.
    const int zoom = c.zooms ? 19 : 0;
    ASSERT_EQ(int(p.frames.size()), zoom + 40);
    if (c.zooms) {
        // Zoom alphas climb from 10 to 49, just under the 50 the pulse starts at.
        EXPECT_EQ(p.alphas(0, zoom), (std::vector<int>{10, 20, 27, 33, 37, 40, 42, 44, 45, 46, 47, 48, 48, 48,
                                                       49, 49, 49, 49, 49}));
    }
    const std::vector<int> pulse = p.alphas(zoom);
    ASSERT_EQ(pulse.size(), 40u);
    // The pulse rises strictly for 20 frames to 255 at index 20, then mirrors back down. It ends
    // at 60, equal to pulse[1], so jumping back to its 50 repeats no value.
    EXPECT_EQ(std::vector<int>(pulse.begin(), pulse.begin() + 5), (std::vector<int>{50, 60, 70, 80, 91}));
    EXPECT_EQ(pulse[20], 255);
    EXPECT_EQ(pulse[39], 60);
    for (int j = 1; j < 20; ++j) {
        EXPECT_LT(pulse[std::size_t(j - 1)], pulse[std::size_t(j)]);
        EXPECT_EQ(pulse[std::size_t(20 + j)], pulse[std::size_t(20 - j)]) << j;
    }
    // The loop goes to the first pulse frame, so the zoom plays only once.
    EXPECT_EQ(describe(p.frames.back().actions), "goto " + std::to_string(zoom) + " Play");

    // At rest the outline lies inside the hotspot shrunk by 2 pixels, in the hotspot colour.
    const swf::DefineShape3& rest = p.shape(p.frames[std::size_t(zoom)].placed[0].id);
    ASSERT_EQ(rest.shape.lines.size(), 1u);
    EXPECT_EQ(rest.shape.lines[0].width, 80);
    EXPECT_TRUE(rest.shape.fills.empty());
    EXPECT_EQ(rest.shape.lines[0].color.r, 255);
    // Half the 80-twip line. Bounds are widened by it, so the stroke's outer edge must fit within
    // pixels 102…138 by 102…128.
    const int half = 40;
    EXPECT_GE(rest.bounds.xMin.value - half, 102 * 20);
    EXPECT_LE(rest.bounds.xMax.value + half, 138 * 20);
    EXPECT_GE(rest.bounds.yMin.value - half, 102 * 20);
    EXPECT_LE(rest.bounds.yMax.value + half, 128 * 20);
    const double cx = (rest.bounds.xMin.value + rest.bounds.xMax.value) / 2.0;
    const double cy = (rest.bounds.yMin.value + rest.bounds.yMax.value) / 2.0;
    // The hotspot's centre in twips: x 2000…2800 gives 2400, y 2000…2600 gives 2300.
    EXPECT_NEAR(cx, 2400, 20);
    EXPECT_NEAR(cy, 2300, 20);
    const double restWidth = rest.bounds.xMax.value - rest.bounds.xMin.value;
    // Style 7 rests as a square: its width equals its height.
    if (c.style == 7) {
        EXPECT_EQ(restWidth, rest.bounds.yMax.value - rest.bounds.yMin.value);
    }
    if (!c.zooms) return;
    // The first zoom frame: scaled about the centre by 1 + 200 × z × 0.005, z = 1.3 × 8.
    const swf::DefineShape3& first = p.shape(p.frames[0].placed[0].id);
    // z = 1.3 × 8 = 10.4, so the scale is 1 + 200 × 10.4 × 0.005 = 11.4 times the rest width.
    EXPECT_NEAR((first.bounds.xMax.value - first.bounds.xMin.value) / restWidth, 11.4, 0.05);
    EXPECT_NEAR((first.bounds.xMin.value + first.bounds.xMax.value) / 2.0, cx, 20);
    EXPECT_NEAR((first.bounds.yMin.value + first.bounds.yMax.value) / 2.0, cy, 20);
    EXPECT_EQ(first.shape.lines[0].width, 80); // the outline keeps its width while it shrinks
}

// Styles 4 and 5 only pulse; styles 6 and 7 zoom first.
INSTANTIATE_TEST_SUITE_P(Hotspot, OutlineSchedule,
                         ::testing::Values(OutlineCase{4, false}, OutlineCase{5, false}, OutlineCase{6, true},
                                           OutlineCase{7, true}));

// Styles 2 and 3 place one bitmap copied from the frame's own pixels and scale it about the
// hotspot's centre. Style 3 holds at its peak; both loop from the last frame.
TEST_F(HotspotSpriteTest, PulseAndMagnifyScaleTheFramesOwnEvenWidthPixelsAboutTheirCentre) {
    for (int style : {2, 3}) {
        SCOPED_TRACE(style);
        const Published p = publish(request(style, 100, 100, 110, 129)); // 11 wide: 12 taken
        ASSERT_EQ(p.frames.size(), 38u);
        const auto bitmaps = test::tagsOf<swf::DefineBitsLossless>(p.file.tags);
        ASSERT_EQ(bitmaps.size(), 1u);
        // Format 5 is the 32-bit ARGB form, which is why the buffer below takes 4 bytes a pixel.
        EXPECT_EQ(bitmaps[0].format, 5);
        EXPECT_EQ(bitmaps[0].width, 12);
        EXPECT_EQ(bitmaps[0].height, 30);
        std::vector<std::uint8_t> argb(12 * 30 * 4);
        uLongf length = uLongf(argb.size());
        // The bitmap data is zlib-compressed, so it is inflated into the ARGB buffer before its
        // bytes are checked.
        ASSERT_EQ(uncompress(argb.data(), &length, bitmaps[0].data.bytes.data(),
                             uLong(bitmaps[0].data.bytes.size())),
                  Z_OK);
        // The pixel at (111, 129), the last one: x 111, y 129.
        EXPECT_EQ(std::vector<std::uint8_t>(argb.end() - 4, argb.end()),
                  (std::vector<std::uint8_t>{255, 111, 129, 0x5A}));
        std::vector<double> scales;
        for (const SpriteFrame& f : p.frames) {
            ASSERT_EQ(f.placed.size(), 1u);
            scales.push_back(f.placed[0].scale);
            // Scaled about the centre: the centre (2120, 2300) stays where it is.
            EXPECT_NEAR(2120 * f.placed[0].scale + f.placed[0].tx, 2120, 1);
            EXPECT_NEAR(2300 * f.placed[0].scale + f.placed[0].ty, 2300, 1);
        }
        // Scale rises by 0.015 a frame, 1 + 19 × 0.015 = 1.285 at frame 19, then falls back to
        // 1.015 at frame 37, leaving frame 0's 1.0 unrepeated.
        EXPECT_NEAR(scales[0], 1.0, 1e-4);
        EXPECT_NEAR(scales[19], 1.285, 1e-4);
        EXPECT_NEAR(scales[20], 1.27, 1e-4);
        EXPECT_NEAR(scales[37], 1.015, 1e-4);
        for (int f = 0; f < 37; ++f) {
            const std::string a = describe(p.frames[std::size_t(f)].actions);
            // Only style 3 has an action before the last frame: a Stop at its peak, frame 19.
            EXPECT_EQ(a, style == 3 && f == 19 ? "Stop" : "") << f;
        }
        EXPECT_EQ(describe(p.frames[37].actions), "goto 0 Play");
    }
}

// Style 0 ripples. Each frame places rings centred on the hotspot, whose alpha falls as their
// radius grows; they are removed after a hold.
TEST_F(HotspotSpriteTest, RippleRingsFadeOutwardsAndTwoShowAtOnceAfterTheFirstQuarter) {
    // 40 × 20 widened to 80 × 40: rings hold 2 frames, a quarter of the width is 20.
    const Published p = publish(request(0, 100, 100, 139, 119));
    ASSERT_EQ(p.frames.size(), 40u);
    EXPECT_EQ(describe(p.frames.back().actions), "goto 0 Play");
    // Frame 0: radius 1 (too small for a white ring inside it) and radius 21 with its white ring.
    std::multiset<int> alphas;
    std::vector<double> widths;
    for (const Placed& pl : p.frames[0].placed) {
        alphas.insert(pl.alpha);
        const swf::DefineShape3& s = p.shape(pl.id);
        EXPECT_EQ(s.shape.lines.at(0).width, 20);
        EXPECT_NEAR((s.bounds.xMin.value + s.bounds.xMax.value) / 2.0, 2400, 1);
        EXPECT_NEAR((s.bounds.yMin.value + s.bounds.yMax.value) / 2.0, 2200, 1);
        widths.push_back(s.bounds.xMax.value - s.bounds.xMin.value);
    }
    // r = 1 gives 146.25, so 146; r = 21 gives 71.25, so 71; the white ring gives 0.475 × 255 =
    // 121.1, so 121.
    EXPECT_EQ(alphas, (std::multiset<int>{146, 71, 121})); // (1 − 2r / 80) × 150, the white one × 255
    std::sort(widths.begin(), widths.end());
    // Widths in twips: 40 is the radius-1 ring, 840 the radius-21 ring (42 pixels across), 800 its
    // white ring.
    EXPECT_EQ(widths, (std::vector<double>{40, 800, 840})); // the white ring 1 pixel inside
    // Each ring shows for two frames.
    EXPECT_TRUE(p.frames[1].placed.empty());
    EXPECT_EQ(p.frames[2].removed.size(), 3u);

    struct Case {
        bool fixed;
        int x1, y1;
        std::size_t frames;
        std::size_t hold;
    };
    // A 40 × 20 hotspot holds rings 2 frames and an 80 × 64 one holds them 1. rippleFixed gives 20
    // frames, against 40 without it.
    for (const Case c :
         {Case{true, 139, 119, 20, 2}, Case{true, 179, 163, 20, 1}, Case{false, 179, 163, 40, 1}}) {
        HotspotSpriteRequest r = request(0, 100, 100, c.x1, c.y1);
        r.rippleFixed = c.fixed;
        const Published q = publish(r);
        EXPECT_EQ(q.frames.size(), c.frames) << c.x1;
        EXPECT_FALSE(q.frames[0].placed.empty());
        // The frame at index `hold` removes exactly the rings frame 0 placed.
        EXPECT_EQ(q.frames[c.hold].removed.size(), q.frames[0].placed.size()) << c.x1;
    }
}

// Style 9 shades and style 10 highlights. Transparency scales both sets of alphas: at 40, 255 ×
// 0.6 = 153 and 50 × 0.6 = 30, and at 100 nothing shows.
TEST_F(HotspotSpriteTest, ShadeAndHighlightAlphasFollowTheTransparency) {
    struct Case {
        int transparency;
        std::vector<int> shade; // frames 1 … 5
        int highlightFirst, highlightLast;
    };
    for (const Case& c : {Case{0, {50, 100, 150, 200, 255}, 17, 255},
                          Case{40, {30, 60, 90, 120, 153}, 10, 153}, Case{100, {0, 0, 0, 0, 0}, 0, 0}}) {
        SCOPED_TRACE(c.transparency);
        HotspotSpriteRequest r = request(9);
        r.transparency = c.transparency;
        const Published shade = publish(r);
        // Frame 0 is empty; frames 1 to 5 fade the shade in, and the last of them stops.
        ASSERT_EQ(shade.frames.size(), 6u);
        EXPECT_TRUE(shade.frames[0].placed.empty());
        EXPECT_EQ(shade.alphas(1), c.shade);
        EXPECT_EQ(describe(shade.frames[5].actions), "Stop");
        // The last frame both places the final shade and removes the one before it.
        EXPECT_TRUE(shade.frames[5].placed.size() == 1 && shade.frames.back().removed.size() == 1);

        r.style = 10;
        r.frameRate = 20; // 15 frames
        const Published lit = publish(r);
        ASSERT_EQ(lit.frames.size(), 15u);
        EXPECT_EQ(describe(lit.frames[14].actions), "Stop");
        for (int f : {0, 14}) {
            const SpriteFrame& frame = lit.frames[std::size_t(f)];
            // Four rectangles surround the hotspot, with the same alpha in the first and last
            // frames of the highlight.
            ASSERT_EQ(frame.placed.size(), 4u);
            long long area = 0;
            for (const Placed& pl : frame.placed) {
                EXPECT_EQ(pl.alpha, f == 0 ? c.highlightFirst : c.highlightLast);
                const swf::Rect b = lit.shape(pl.id).bounds;
                // Bounds are inclusive, hence the +1s. One pixel is 400 square twips, so the four
                // must cover the whole movie less the 40 × 30 hotspot.
                area += (long long)(b.xMax.value - b.xMin.value + 1) * (b.yMax.value - b.yMin.value + 1);
            }
            // Everything but the hotspot is covered.
            EXPECT_EQ(area, (long long)(kW * kH - 40 * 30) * 400);
        }
    }
    // A hotspot at the movie's left edge leaves nothing to its left.
    HotspotSpriteRequest r = request(10, 0, 50, 39, 79);
    // At frame rate 1 the highlight takes a single frame, which also stops.
    r.frameRate = 1;
    const Published edge = publish(r);
    ASSERT_EQ(edge.frames.size(), 1u);
    EXPECT_EQ(edge.frames[0].placed.size(), 3u);
    EXPECT_EQ(describe(edge.frames[0].actions), "Stop");
}

// Style 11 shows a picture that fades in, stops, then holds a separate fade-out part that ends in
// a second stop.
TEST_F(HotspotSpriteTest, PictureFadesInStopsThenHasItsFadeOutPartAfterIt) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(20, 200, 90));
    const std::string path = home.path("opaque.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    struct Case {
        int fadeIn, fadeOut, transparency;
        double msPerFrame;
        std::vector<int> multipliers; // per frame
        int fadeOutStart, fadeOutLength;
        std::vector<int> stops;
    };
    for (const Case& c : {
             // At 50 ms a frame, a fade of 25 takes 5 frames, with multipliers 51…256 and then
             // back to 0. A fade of 12 at 40 ms takes 3 frames and 16 takes 4; transparency 25
             // tops out at 192, 256 × 0.75. With no fades, only the transparency-50 value 128 is
             // placed.
             Case{25, 25, 0, 50, {51, 102, 153, 204, 256, 204, 153, 102, 51, 0}, 5, 5, {4, 9}},
             Case{0, 0, 50, 50, {128}, 1, 0, {0, 1}},
             Case{12, 16, 25, 40, {64, 128, 192, 144, 96, 48, 0}, 3, 4, {2, 6}},
         }) {
        SCOPED_TRACE(c.fadeIn);
        HotspotSpriteRequest r = request(11);
        r.mediaPath = path;
        r.fadeIn = c.fadeIn;
        r.fadeOut = c.fadeOut;
        r.mediaTransparency = c.transparency;
        r.msPerFrame = c.msPerFrame;
        const Published p = publish(r);
        EXPECT_EQ(p.sprite.fadeOutStart, c.fadeOutStart);
        EXPECT_EQ(p.sprite.fadeOutLength, c.fadeOutLength);
        std::vector<int> multipliers, stops;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            for (const Placed& pl : p.frames[f].placed) multipliers.push_back(pl.multiplier);
            if (describe(p.frames[f].actions) == "Stop") stops.push_back(int(f));
        }
        EXPECT_EQ(multipliers, c.multipliers);
        EXPECT_EQ(stops, c.stops);
        // The sprite ends right at its second stop.
        EXPECT_EQ(int(p.frames.size()), c.stops.back() + 1);
        // The picture is a JPEG fill over the hotspot.
        const auto jpegs = test::tagsOf<swf::DefineBitsJpeg2>(p.file.tags);
        ASSERT_EQ(jpegs.size(), 1u);
        const swf::DefineShape3& s = p.shape(p.frames[0].placed[0].id);
        EXPECT_EQ(s.shape.fills.at(0).bitmapId, jpegs[0].id);
        EXPECT_EQ(s.bounds,
                  (swf::Rect{swf::Twips(2000), swf::Twips(2799), swf::Twips(2000), swf::Twips(2599)}));
    }
}

// A missing picture leaves a one-frame sprite and still a button. The warning names the path, and
// fadeOutStart is -1 since there is no fade-out part.
TEST_F(HotspotSpriteTest, AnUnreadablePictureStillGivesTheButtonAndNamesTheFile) {
    HotspotSpriteRequest r = request(11);
    r.mediaPath = home.path("missing.png");
    const Published p = publish(r);
    ASSERT_EQ(p.sprite.warnings.size(), 1u);
    EXPECT_NE(p.sprite.warnings[0].find(r.mediaPath), std::string::npos);
    EXPECT_EQ(p.sprite.fadeOutStart, -1);
    EXPECT_EQ(test::tagsOf<swf::DefineButton2>(p.file.tags).size(), 1u);
    EXPECT_EQ(p.frames.size(), 1u);
}

TEST_F(HotspotSpriteTest, OutsideMovieSetsItsOwnPropertiesLocksWhenAskedAndLoadsIntoItself) {
    struct Case {
        bool secure;
        int twipsPerPixel;
        std::string x, y;
    };
    for (const Case& c : {Case{false, 20, "100", "100"}, Case{true, 20, "100", "100"},
                          Case{false, 10, "50", "50"}, Case{false, 5, "25", "25"}}) {
        HotspotSpriteRequest r = request(12);
        r.mediaPath = "file:///home/a/intro.swf";
        r.mediaScaleX = 150;
        r.mediaScaleY = 80;
        r.mediaTransparency = 30;
        r.secureLoad = c.secure;
        r.twipsPerPixel = c.twipsPerPixel;
        r.name = "hot7";
        const Published p = publish(r);
        ASSERT_EQ(p.frames.size(), 1u);
        // The pushes set properties 2, 3, 6, 0 and 1 in turn. Alpha becomes 100 − 30 = 70. The
        // position is the pixel times twipsPerPixel over 20, so 100 becomes 50 at 10 and 25 at 5.
        std::string expected =
            "'' 2f '150' SetProperty '' 3f '80' SetProperty '' 6f '70' SetProperty '' 0f '" + c.x +
            "' SetProperty '' 1f '" + c.y + "' SetProperty";
        if (c.secure)
            expected += " '/control:locked_movie' 'hot7' SetVariable '/control:locked' '1' SetVariable";
        // The outside movie is then loaded with an empty target.
        expected += " 'file:///home/a/intro.swf' '' geturl2 64";
        EXPECT_EQ(describe(p.frames[0].actions), expected);
        EXPECT_EQ(p.sprite.outsideMovies, std::vector<std::string>{r.mediaPath});
    }
    // A position between two player pixels keeps its fraction.
    HotspotSpriteRequest r = request(12, 33, 7, 60, 40);
    r.mediaPath = "m.swf";
    r.twipsPerPixel = 5;
    const std::string a = describe(publish(r).frames[0].actions);
    // 33 × 5 / 20 = 8.25 and 7 × 5 / 20 = 1.75.
    EXPECT_NE(a.find("0f '8.25' SetProperty '' 1f '1.75' SetProperty"), std::string::npos) << a;
}

TEST_F(HotspotSpriteTest, AnimateOnHoverStopsInFrameZeroAndLoopsResumeAfterIt) {
    struct Case {
        int style;
        std::string lastActions;
    };
    // Looping styles jump back to frame 1 rather than frame 0, which holds the hover Stop; style 6
    // jumps to 19, its first pulse frame. Styles 8 and 9 end in a Stop.
    for (const Case& c : {Case{0, "goto 1 Play"}, Case{1, "goto 1 Play"}, Case{2, "goto 1 Play"},
                          Case{6, "goto 19 Play"}, Case{9, "Stop"}, Case{8, "Stop"}}) {
        SCOPED_TRACE(c.style);
        HotspotSpriteRequest r = request(c.style);
        r.animateOnHover = true;
        const Published p = publish(r);
        ASSERT_FALSE(p.frames.empty());
        const std::string first = describe(p.frames[0].actions);
        EXPECT_EQ(first.substr(0, 4), "Stop");
        EXPECT_EQ(describe(p.frames.back().actions), c.lastActions);
    }
    HotspotSpriteRequest r = request(12);
    r.mediaPath = "m.swf";
    r.animateOnHover = true;
    // The outside movie's Stop comes before its first property push.
    EXPECT_EQ(describe(publish(r).frames[0].actions).substr(0, 7), "Stop ''");
}

TEST_F(HotspotSpriteTest, HotspotsOfNoSizeBuildEveryStyleWithoutFailing) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string path = home.path("p.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    struct Case {
        int x0, y0, x1, y1;
    };
    // One pixel at either corner; an inverted pair of corners.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{kW - 1, kH - 1, kW - 1, kH - 1}, Case{50, 60, 49, 59}})
        for (int style = 0; style <= 12; ++style) {
            SCOPED_TRACE(std::to_string(style) + " at " + std::to_string(c.x0));
            HotspotSpriteRequest r = request(style, c.x0, c.y0, c.x1, c.y1);
            r.mediaPath = style == 12 ? "m.swf" : path;
            // An outline far thicker than the hotspot itself.
            r.thickness = 100;
            const Published p = publish(r);
            EXPECT_FALSE(p.frames.empty());
            EXPECT_EQ(test::tagsOf<swf::DefineButton2>(p.file.tags).size(), 1u);
        }
    // A thin zoom hotspot starts 417 times its size (z = 1.3 × 320 / 1), far beyond what one edge of
    // a shape can span: the outline still reads back whole, and as tall as asked.
    const Published zoom = publish(request(6, 100, 20, 100, 219), true);
    // 19 zoom frames plus 40 pulse frames.
    ASSERT_EQ(zoom.frames.size(), 59u);
    const swf::Rect first = zoom.shape(zoom.frames[0].placed.at(0).id).bounds;
    EXPECT_NEAR(first.yMax.value - first.yMin.value, 2 * 1980 * 417.0, 2);
    // The hotspot covers y 20…219, twips 400…4400, whose centre is 2400.
    EXPECT_NEAR((first.yMax.value + first.yMin.value) / 2.0, 2400, 2);
}

} // namespace
} // namespace tavlo::movie
