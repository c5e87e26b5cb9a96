// `tavlo frame` run as a user runs it: its PNG is the frame picture with its edits, and with
// --canvas the composition the editor's canvas shows.
#include "platform/pointer_source.h"
#include "render/composition.h"
#include "render/frame_picture.h"
#include "render/hotspot_draw.h"
#include "tests/render/render_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

namespace tavlo::render {
namespace {

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int runFrame(const test::TempHome& home, const std::string& args) {
    const std::string line =
        shellQuoted(TAVLO_BINARY) + " frame " + args + " 2>" + shellQuoted(home.path("frame.err"));
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QImage written(const std::string& path) {
    QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull()) << path;
    return image.convertToFormat(QImage::Format_RGB32);
}

// Frame 2 carries everything the canvas draws: a pointer with a click, a hotspot, a bubble with a
// tail, its own edit, and an edit of frame 1 applied onward; saved, so the program reads it all.
void giveEverything(test::RecordedProject& r) {
    auto& t = r.project.pointerShapes;
    t.present = true;
    t.width = t.height = 8;
    project::PointerShape s;
    s.handle = 3;
    s.pixels.assign(64, platform::kPointerTransparent);
    for (int i = 0; i < 8; ++i) s.pixels[std::size_t(i) * 9] = 0x000000;
    t.shapes.push_back(s);
    project::Frame& f = r.frame(2).frame;
    f.pointerHandle = 3;
    f.pointerX = 30;
    f.pointerY = 20;
    f.clickDown = 1;
    f.hotspotOn = 1;
    f.hotspotRect[0] = 4, f.hotspotRect[1] = 4, f.hotspotRect[2] = 24, f.hotspotRect[3] = 18;
    f.hotspotStyle = kZoomCircleHotspot;
    f.hotspotColour = 0x00FF00; // 0x00BBGGRR
    f.hotspotThickness = 1;
    r.frame(2).data.bubblePlainText = u"Save";
    f.bubbleStyle = 1;
    f.bubbleX = 40;
    f.bubbleY = 30;
    f.bubblePointX = 60;
    f.bubblePointY = 4;
    r.frame(2).data.editedImage =
        test::editBlock(test::kPictureWidth, test::kPictureHeight, {0, 40, 10, 47}, 0xFF00FFFF);
    project::FrameNode& onward = r.frame(1);
    onward.data.editedImage =
        test::editBlock(test::kPictureWidth, test::kPictureHeight, {50, 0, 63, 10}, 0xFFFFFF00);
    onward.frame.editScope = onward.frame.editPropagate = 1;
    onward.frame.editLastFrame = 3;
    r.save();
}

TEST(FrameCommand, WritesThePictureWithItsEditsOrTheCanvas) {
    test::RecordedProject r(5);
    giveEverything(r);
    ASSERT_NE(r.frame(2).frame.pointerHandle, 0) << "the save kept the pointer";

    const std::string plain = r.home.path("plain.png");
    ASSERT_EQ(runFrame(r.home, shellQuoted(r.path) + " 3 -o " + shellQuoted(plain)), 0);
    project::PixelBuffer picture;
    ASSERT_TRUE(framePicture(r.project, *r.store, 2, picture));
    const QImage png = written(plain);
    ASSERT_EQ(png.size(), QSize(picture.width, picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(png.pixel(x, y) & 0xFFFFFF, picture.row(y)[x] & 0xFFFFFF) << x << "," << y;

    const std::string canvas = r.home.path("canvas.png");
    ASSERT_EQ(runFrame(r.home, "--canvas " + shellQuoted(r.path) + " 3 -o " + shellQuoted(canvas)), 0);
    QImage composed;
    ASSERT_TRUE(composeFrame(r.project, *r.store, 2, CompositionOptions{}, composed));
    EXPECT_EQ(written(canvas), composed);
    EXPECT_NE(written(canvas), png) << "the canvas adds the pointer and the outlines";
    // The hotspot at rest: its zoom-in over, the outline on the rectangle at alpha 220, no
    // selection frame round it.
    const QColor outline(written(canvas).pixel(4, 10));
    EXPECT_GE(outline.green(), 220);
    EXPECT_LT(outline.red(), 40);
    const QColor beside(written(canvas).pixel(3, 10));
    EXPECT_EQ(beside.rgb() & 0xFFFFFF, png.pixel(3, 10) & 0xFFFFFF);
}

TEST(FrameCommand, RefusesFramesTheProjectDoesNotHave) {
    test::RecordedProject r(2);
    EXPECT_NE(
        runFrame(r.home, shellQuoted(r.path) + " 3 -o " + shellQuoted(r.home.path("x.png")) + " --canvas"),
        0);
    EXPECT_NE(runFrame(r.home, shellQuoted(r.path) + " 0 -o " + shellQuoted(r.home.path("x.png"))), 0);
}

} // namespace
} // namespace tavlo::render
