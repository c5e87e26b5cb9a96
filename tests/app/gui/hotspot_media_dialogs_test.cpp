// "图像热点设置" and "Flash 影片热点设置" on the offscreen platform, over a small project made in
// memory and a PNG written by the test: sizes from the list, the locked aspect, the custom entry,
// "默认", cancel, unreadable and oversized pictures, the movie address and its scales.
#include "app/gui/editor/hotspot_media_dialogs.h"
#include "editor/frame_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "render/hotspot_draw.h"
#include "tests/app/gui/test_application.h"
#include "tests/project/project_fixture.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace tavlo::gui {
namespace {

constexpr int kMovieWidth = 240, kMovieHeight = 180;
constexpr int kImageWidth = 80, kImageHeight = 40;

// Runs `answer` on the next modal dialog of type D as soon as it shows.
template <class D>
void onNextDialog(std::function<void(D&)> answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*d);
        }
    });
    timer->start(5);
}

// One frame with an image hotspot at (20, 30) sized 50 × 30, no image yet; prompts from a script.
class HotspotMediaDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        test::testApplication();
        project.frameWidth = kMovieWidth;
        project.frameHeight = kMovieHeight;
        project.defaults.setFrameSize(kMovieWidth, kMovieHeight);
        node = &project.appendCapturedFrame(test::captureContext(kMovieWidth, kMovieHeight));
        project::Frame& f = node->frame;
        f.hotspotOn = 1;
        f.hotspotStyle = project::kImageHotspot;
        setArea({20, 30, 50, 30});
        picture = home.path("picture.png");
        QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
        made = std::make_unique<AnnotationContext>(
            AnnotationContext{project, *node, {}, colours, prompts, [this] { ++changes; }, {}});
    }

    void setArea(const QRect& r) {
        const std::int32_t rect[4] = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
        std::copy(rect, rect + 4, node->frame.hotspotRect);
    }
    QRect area() const {
        const std::int32_t* r = node->frame.hotspotRect;
        return {r[0], r[1], r[2] - r[0], r[3] - r[1]};
    }
    std::string media() const { return node->data.hotspotMedia.value_or(""); }
    // Picks `path` through "浏览" of the image dialog.
    void browseImage(ImageHotspotDialog& d, const std::string& path) {
        prompts.files.push_back(path);
        d.browse()->click();
    }

    test::TempHome home;
    project::Project project;
    project::FrameNode* node = nullptr;
    std::array<std::uint32_t, 16> colours{};
    test::RecordingPrompts prompts;
    int changes = 0; // calls of the context's `changed`
    std::unique_ptr<AnnotationContext> made;
    AnnotationContext& context() { return *made; }
    std::string picture;
};

TEST_F(HotspotMediaDialogs, AnImageTakesItsSizeFromTheListAndTheLockedAspect) {
    ImageHotspotDialog d(context());
    EXPECT_FALSE(d.sizes()->isEnabled()) << "no image: no sizes to choose";
    // The file chooser is the last prompt shown, so its title shows that browse went through the
    // prompts and not through a dialog of its own.
    browseImage(d, picture);
    const std::vector<test::ShownText> shown = prompts.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "选择图像");
    EXPECT_EQ(media(), picture);
    EXPECT_EQ(project.defaultFrame.data.hotspotMedia.value_or(""), picture) << "the last image path";
    EXPECT_EQ(node->frame.hotspotMediaSize[0], kImageWidth);
    EXPECT_EQ(node->frame.hotspotMediaSize[1], kImageHeight);
    EXPECT_EQ(area(), QRect(20, 30, kImageWidth, kImageHeight)) << "a first image shows at the stored 100%";
    EXPECT_EQ(d.sizes()->currentText(), "100%");
    EXPECT_GT(changes, 0) << "the canvas is told at once";

    // 30% of the 80 × 40 picture is 24 × 12; the top-left corner stays at (20, 30) and only the
    // size changes.
    d.sizes()->setCurrentIndex(2); // "30%"
    EXPECT_EQ(area(), QRect(20, 30, 24, 12));
    EXPECT_EQ(node->frame.hotspotMediaMode, 2);

    // A free resize on the canvas: the dialog opened next shows the size as its own entry.
    setArea({20, 30, 50, 31});
    // 50 × 31 is no percentage of 80 × 40, so the list gains one entry after its kImageSizeSteps
    // sizes, named by the area's size.
    ImageHotspotDialog resized(context());
    ASSERT_EQ(resized.sizes()->count(), editor::kImageSizeSteps + 1);
    EXPECT_EQ(resized.sizes()->currentText(), "50x31");
    resized.lockAspect()->setChecked(false);
    EXPECT_FALSE(project::imageLocksAspect(node->frame));
    EXPECT_EQ(area(), QRect(20, 30, 50, 31)) << "unlocking leaves the size alone";
    resized.lockAspect()->setChecked(true);
    EXPECT_TRUE(project::imageLocksAspect(node->frame));
    // With the lock the width is kept and the height follows the picture: 50 × 40 / 80 = 25.
    EXPECT_EQ(area(), QRect(20, 30, 50, 25)) << "the height follows the image's proportions";
    EXPECT_EQ(resized.sizes()->currentText(), "50x25");
    EXPECT_EQ(node->frame.hotspotMediaMode, editor::kCustomImageSize);

    // Locking into a size of the list selects it and drops the custom entry.
    setArea({20, 30, 40, 33});
    // Relocking 40 × 33 keeps the width 40 and gives the height 40 × 40 / 80 = 20; 40 × 20 is
    // exactly half of 80 × 40, so the list's entry is chosen and the custom one goes.
    ImageHotspotDialog half(context());
    half.lockAspect()->setChecked(false);
    half.lockAspect()->setChecked(true);
    EXPECT_EQ(half.sizes()->currentText(), "50%");
    EXPECT_EQ(half.sizes()->count(), editor::kImageSizeSteps);

    // A size that leaves the rectangle wholly outside the movie brings it to the top-left corner.
    setArea({kMovieWidth + 5, 10, 8, 4});
    // The area starts past the right edge of the 240-wide movie; index 9 is the full 80 × 40, and
    // the rectangle moves to (0, 0).
    ImageHotspotDialog outside(context());
    outside.sizes()->setCurrentIndex(9);
    EXPECT_EQ(area(), QRect(0, 0, kImageWidth, kImageHeight));
}

TEST_F(HotspotMediaDialogs, TheImageDialogsDefaultsAndItsOtherSettings) {
    node->data.hotspotMedia = picture;
    ImageHotspotDialog d(context());
    // Index 0 makes the area 8 × 4, a tenth of the 80 × 40 picture, as checked below.
    d.sizes()->setCurrentIndex(0);
    d.lockAspect()->setChecked(false);
    d.fadeIn()->setValue(1.5);
    d.fadeOut()->setValue(0.1);
    d.transparency()->setValue(40);
    d.above()->setChecked(false);
    d.pointer()->setChecked(true);
    const project::Frame& f = node->frame;
    // Fade times are kept in hundredths of a second: 1.5 becomes 150 and 0.1 becomes 10, and the
    // defaults' 25 reads back as 0.25.
    EXPECT_EQ(f.hotspotFadeIn, 150);
    EXPECT_EQ(f.hotspotFadeOut, 10);
    EXPECT_EQ(f.hotspotMediaTransparency, 40);
    EXPECT_EQ(d.percent()->text(), "40%");
    EXPECT_EQ(f.hotspotOverText, 0);
    EXPECT_EQ(f.pointerVisible, 1);
    EXPECT_EQ(area().size(), QSize(8, 4));

    // The defaults reset the frame's fields and also refresh the dialog's widgets, so both are
    // checked.
    d.defaults()->click();
    EXPECT_EQ(f.hotspotOverText, 1);
    EXPECT_TRUE(project::imageLocksAspect(f));
    EXPECT_EQ(f.hotspotFadeIn, 25);
    EXPECT_EQ(f.hotspotFadeOut, 25);
    EXPECT_EQ(f.hotspotMediaMode, 9);
    EXPECT_EQ(area().size(), QSize(kImageWidth, kImageHeight));
    EXPECT_EQ(f.hotspotMediaTransparency, 0);
    EXPECT_EQ(f.pointerVisible, 0);
    EXPECT_EQ(d.sizes()->currentText(), "100%");
    EXPECT_TRUE(d.lockAspect()->isChecked());
    EXPECT_DOUBLE_EQ(d.fadeIn()->value(), 0.25);
    EXPECT_EQ(d.percent()->text(), "0%");
}

TEST_F(HotspotMediaDialogs, CancelPutsTheFrameAndTheLastImageBack) {
    const std::string old = home.path("old.png");
    // A second picture stands as the frame's image and the last image, so cancel has a path and a
    // default to bring back.
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(old));
    node->data.hotspotMedia = old;
    project.defaultFrame.data.hotspotMedia = old;
    // Copies are taken before the dialog opens; the dialog writes into the frame at once, so
    // reject must undo these writes.
    const project::Frame before = node->frame;
    const editor::FrameTexts texts = editor::textsOf(*node);
    const Rect lastRect = project.defaults.hotspotRect;

    ImageHotspotDialog d(context());
    browseImage(d, picture);
    d.sizes()->setCurrentIndex(4);
    d.transparency()->setValue(70);
    d.fadeIn()->setValue(2);
    d.lockAspect()->setChecked(false);
    d.pointer()->setChecked(true);
    ASSERT_EQ(media(), picture);
    d.reject();
    // The whole record is compared byte by byte, so any field the dialog wrote and did not restore
    // shows here.
    EXPECT_EQ(std::memcmp(&node->frame, &before, sizeof before), 0) << "the record as it was";
    EXPECT_EQ(editor::textsOf(*node), texts) << "and the image path";
    EXPECT_EQ(project.defaultFrame.data.hotspotMedia.value_or(""), old);
    EXPECT_EQ(project.defaults.hotspotRect, lastRect);
}

TEST_F(HotspotMediaDialogs, APictureThatCannotBeTakenKeepsTheOldOne) {
    node->data.hotspotMedia = picture;
    home.writeFile("broken.png", "not a picture at all");
    const std::string huge = home.path("huge.png");
    // The picture is one pixel too wide and only one pixel high, so the limit is checked per side
    // and not by area.
    ASSERT_TRUE(QImage(render::kLargestHotspotImage + 1, 1, QImage::Format_RGB32).save(QString::fromStdString(huge)));
    struct Case {
        std::string path, message;
    } cases[] = {
        {home.path("broken.png"), "The picture \"" + home.path("broken.png") + "\" cannot be read."},
        {home.path("missing.png"), "The picture \"" + home.path("missing.png") + "\" cannot be read."},
        {huge, "The picture \"" + huge + "\" is larger than 16384 pixels on a side."},
    };
    ImageHotspotDialog d(context());
    const project::Frame before = node->frame;
    // One dialog takes all three refusals in a row, so after each refusal the path field must
    // still show the kept picture.
    for (const Case& c : cases) {
        browseImage(d, c.path);
        ASSERT_FALSE(prompts.messages().empty()) << c.path;
        EXPECT_EQ(prompts.messages().back(), c.message);
        EXPECT_EQ(media(), picture) << c.path;
        EXPECT_EQ(d.path()->text().toStdString(), picture);
        EXPECT_EQ(std::memcmp(&node->frame, &before, sizeof before), 0) << c.path;
    }
}

TEST_F(HotspotMediaDialogs, AMovieIsAFileAddressOrAnAllowedLinkWithScalesOfAtLeastOne) {
    node->frame.hotspotStyle = project::kFlashMovieHotspot;
    MovieHotspotDialog d(context());
    prompts.files.push_back(home.path("clip.swf"));
    d.browse()->click();
    EXPECT_EQ(prompts.shown().back().title, "选择 Flash 影片");
    EXPECT_EQ(media(), "file://" + home.path("clip.swf"));
    EXPECT_EQ(d.url()->text().toStdString(), media());

    // setText alone does not emit editingFinished, so the signal is sent by hand to make the
    // dialog read the field.
    d.url()->setText("javascript:x");
    emit d.url()->editingFinished();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().title, project::kRefusedLinkTitle);
    EXPECT_EQ(prompts.shown().back().text, project::refusedLinkText("javascript:x"));
    EXPECT_EQ(media(), "file://" + home.path("clip.swf")) << "a refused address changes nothing";
    EXPECT_EQ(d.url()->text().toStdString(), media()) << "and the field shows the stored one again";

    d.url()->setText("https://example.org/clip.swf");
    emit d.url()->editingFinished();
    EXPECT_EQ(media(), "https://example.org/clip.swf");

    // A horizontal scale of 0 is raised to 1 and the field is rewritten; 250 is kept as typed.
    d.horizontal()->setText("0");
    emit d.horizontal()->editingFinished();
    d.vertical()->setText("250");
    emit d.vertical()->editingFinished();
    EXPECT_EQ(node->frame.hotspotMediaScale[0], 1);
    EXPECT_EQ(d.horizontal()->text(), "1");
    EXPECT_EQ(node->frame.hotspotMediaScale[1], 250);

    d.transparency()->setValue(30);
    d.above()->setChecked(false);
    d.pointer()->setChecked(true);
    EXPECT_EQ(node->frame.hotspotMediaTransparency, 30);
    // The defaults also put both scales back to 100, in the frame and in the fields.
    d.defaults()->click();
    EXPECT_EQ(node->frame.hotspotOverText, 1);
    EXPECT_EQ(node->frame.pointerVisible, 0);
    EXPECT_EQ(node->frame.hotspotMediaTransparency, 0);
    EXPECT_EQ(d.horizontal()->text(), "100");
    EXPECT_EQ(d.vertical()->text(), "100");
    EXPECT_EQ(node->frame.hotspotMediaScale[0], 100);
    EXPECT_EQ(node->frame.hotspotMediaScale[1], 100);
}

TEST_F(HotspotMediaDialogs, CancelPutsTheMovieBack) {
    node->frame.hotspotStyle = project::kFlashMovieHotspot;
    node->data.hotspotMedia = "https://example.org/a.swf";
    const project::Frame before = node->frame;
    MovieHotspotDialog d(context());
    d.url()->setText("https://example.org/b.swf");
    emit d.url()->editingFinished();
    d.vertical()->setText("7");
    emit d.vertical()->editingFinished();
    // Reject undoes both the new address and the vertical scale of 7.
    d.reject();
    EXPECT_EQ(std::memcmp(&node->frame, &before, sizeof before), 0);
    EXPECT_EQ(media(), "https://example.org/a.swf");
}

// "更多.." of "热点风格" opens the dialog of the frame's kind.
TEST_F(HotspotMediaDialogs, MoreOpensTheDialogOfTheKind) {
    HotspotGroup group(context());
    QPushButton* more = nullptr;
    // The button is found by its label; if several match, the last one is kept.
    for (QPushButton* b : group.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8("更多..")) more = b;
    ASSERT_NE(more, nullptr);
    // The kind list's rows are indexed by the hotspot style constants.
    group.kinds()->setCurrentRow(project::kImageHotspot);
    ASSERT_TRUE(more->isEnabled());
    QString title;
    // The answer is armed before the click because the click blocks in the dialog's own loop until
    // the answer rejects it.
    onNextDialog<ImageHotspotDialog>([&title](ImageHotspotDialog& d) {
        title = d.windowTitle();
        d.reject();
    });
    more->click();
    EXPECT_EQ(title, QString::fromUtf8("图像热点设置"));

    group.kinds()->setCurrentRow(project::kFlashMovieHotspot);
    ASSERT_TRUE(more->isEnabled());
    onNextDialog<MovieHotspotDialog>([&title](MovieHotspotDialog& d) {
        title = d.windowTitle();
        d.reject();
    });
    more->click();
    EXPECT_EQ(title, QString::fromUtf8("Flash 影片热点设置"));

    group.kinds()->setCurrentRow(project::kMouseHotspot);
    EXPECT_FALSE(more->isEnabled()) << "\"鼠标热点\" has nothing to set";
}

} // namespace
} // namespace tavlo::gui
