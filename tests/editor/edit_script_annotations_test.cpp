// Hotspots, frame actions, effects, zoom areas, chapters, the chapter style and the export size in
// edit scripts, applied to projects in memory.
#include "editor/edit_script.h"
#include "editor/frame_commands.h"
#include "editor/hotspot_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "project/project_section.h"
#include "tests/editor/script_cases.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::Change;
using editor::EditScript;
using editor::ScriptError;

namespace {

// 64 x 48, frames starting at 0, 1.2, 2, 3, 3.6 and 5.1 s (as the shared cases expect).
project::Project recording() {
    project::Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    // The project defaults are given the same frame size as the project itself.
    p.defaults.setFrameSize(64, 48);
    // The six times add up to 600 cs, the 6.00 s end that the refusal messages quote.
    for (int t : {120, 80, 100, 60, 150, 90}) {
        project::FrameNode& f = p.appendCapturedFrame(test::captureContext(64, 48));
        f.frame.recordedTime = f.frame.displayTime = t;
    }
    return p;
}

// Parses a script that must be valid; on failure the test fails with the text and the error, and
// goes on with a default EditScript.
EditScript read(const std::string& text) {
    ScriptError e;
    std::optional<EditScript> s = editor::readEditScript(text, e);
    EXPECT_TRUE(s) << text << "\n" << e.text();
    return s.value_or(EditScript{});
}

// Reads and applies in one step and returns "" on success. Reading errors get a "read: " prefix,
// so the cases can tell a parse refusal from an apply refusal.
std::string run(project::Project& p, const std::string& text, editor::ApplyResult& r) {
    ScriptError e;
    std::optional<EditScript> s = editor::readEditScript(text, e);
    if (!s) return "read: " + e.text();
    if (!editor::applyEditScript(p, *s, r, e)) return e.text();
    return "";
}

std::string run(project::Project& p, const std::string& text) {
    editor::ApplyResult r;
    return run(p, text, r);
}

// Everything a save writes, the project-wide values included.
std::string section(const project::Project& p) {
    return project::writeProjectSection(p);
}

// Wraps frame entries, plus any project-wide keys given in top together with their trailing comma,
// into a script object with the tavloEdits key and a frames array.
std::string script(const std::string& entries, const std::string& top = "") {
    return R"({"tavloEdits": 1, )" + top + R"("frames": [)" + entries + "]}";
}

// Addresses frame 2 by its 1.2 s start and frame 5 by 3.6 s, and combines the shared every-key
// annotation and movie-hotspot values with a chapter style and an export size.
std::string everyKeyScript() {
    return script(std::string(R"({"at": 1.2, )") + test::kEveryAnnotationKey + R"(},
                  {"at": 3.6, "hotspot": )" + test::kEveryMovieHotspotKey + "}",
                  std::string(R"("chapterStyle": )") + test::kEveryChapterStyleKey + R"(, "exportSize": )" +
                      test::kExportSize + ", ");
}

} // namespace

TEST(EditScriptAnnotations, EveryKeyAppliesToTheRecordAndExportsBackEqual) {
    project::Project p = recording();
    const std::string before = section(p);
    editor::ApplyResult r;
    ASSERT_EQ(run(p, everyKeyScript(), r), "");

    // Frame 2 is the frame at 1.2 s; each field below is the stored form of a key from the shared
    // script.
    const project::FrameNode& f = *p.frameAt(2);
    const project::Frame& rec = f.frame;
    EXPECT_EQ(rec.hotspotOn, 1);
    EXPECT_EQ(rec.hotspotStyle, project::kImageHotspot);
    EXPECT_EQ(rec.hotspotRect[2], 40);
    EXPECT_EQ(rec.hotspotColour, 0x0080FFu); // COLORREF
    EXPECT_EQ(rec.hotspotThickness, 7);
    EXPECT_EQ(rec.hotspotTransparency, 60);
    EXPECT_EQ(rec.hotspotOverText, 0);
    EXPECT_EQ(rec.pointerVisible, 1);
    EXPECT_EQ(rec.hotspotGoTo, 1);
    EXPECT_EQ(rec.hotspotGoToFrame, 5);
    EXPECT_EQ(rec.hotspotShowUntil, 1);
    EXPECT_EQ(rec.hotspotShowUntilFrame, 4);
    EXPECT_EQ(f.data.hotspotUrl, "https://example.org/help?a=1");
    EXPECT_EQ(f.data.hotspotTarget, "_blank");
    EXPECT_EQ(f.data.hotspotMedia, "/tmp/指针.png");
    EXPECT_EQ(rec.hotspotMediaMode, 10);
    EXPECT_EQ(rec.hotspotRect[3] - rec.hotspotRect[1], 22) << "the custom size is the rectangle's";
    EXPECT_EQ(rec.hotspotFadeIn, 50);
    EXPECT_EQ(rec.hotspotMediaTransparency, 20);
    EXPECT_EQ(rec.actionGoTo, 1);
    EXPECT_EQ(rec.actionGoToFrame, 0); // "stop"
    EXPECT_EQ(f.data.actionUrl, "mailto:help@example.org");
    EXPECT_EQ(rec.actionLinearPlay, 1);
    EXPECT_EQ(rec.frameEffect, project::kZoomToAreaEffect);
    EXPECT_EQ(rec.frameEffectTime, 125);
    EXPECT_EQ(rec.zoomRect[3], 24);
    EXPECT_TRUE(project::zoomFollowsMouse(rec));
    EXPECT_TRUE(project::zoomClipsToArea(rec));
    EXPECT_EQ(f.data.chapterTitle, u"Opening the file 打开文件");
    EXPECT_EQ(rec.chapterMark, 1);
    EXPECT_NE(rec.chapterFlag, 0);
    // Frame 5, at 3.6 s, carries the movie hotspot from the second entry.
    const project::Frame& movie = p.frameAt(5)->frame;
    EXPECT_EQ(movie.hotspotStyle, project::kFlashMovieHotspot);
    EXPECT_EQ(movie.hotspotMediaScale[1], 200);
    EXPECT_EQ(movie.hotspotGoToFrame, 2);
    const project::ChapterHeadingStyle style = project::chapterHeadingStyle(p);
    EXPECT_EQ(style.bubbleColour, 0x403020u);
    EXPECT_TRUE(style.startMinimised);
    ASSERT_TRUE(style.font);
    EXPECT_EQ(style.font->height, -14);
    EXPECT_EQ(editor::exportSizeOf(p), (editor::ExportSize{640, 480}));

    // The project-wide changes come first, the chapter style and then the export size, ahead of
    // the frame changes.
    ASSERT_GE(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[0].kind, Change::ChapterStyle);
    EXPECT_EQ(r.changes[1].kind, Change::ExportSize);
    // The export size change packs both numbers into one as width x 10000 + height: 640 and 480
    // give 6400480.
    EXPECT_EQ(r.changes[1].after, 640 * 10000 + 480);
    int hotspotsAdded = 0;
    // A hotspot change counts as an addition when before is zero and after is non-zero; the bool
    // arithmetic adds 1 for each, and both frames must have one.
    for (const Change& c : r.changes) hotspotsAdded += c.kind == Change::Hotspot && !c.before && c.after;
    EXPECT_EQ(hotspotsAdded, 2);

    // The export says what the script said, part for part.
    const EditScript want = read(everyKeyScript());
    // exportEdits turns the project back into a script, with each frame given by its start time as
    // the script gave them.
    const EditScript out = editor::exportEdits(p);
    EXPECT_EQ(out.chapterStyle, want.chapterStyle);
    EXPECT_EQ(out.exportSize, want.exportSize);
    // Only the two annotated frames are exported; the written script goes into the failure message
    // so it can be inspected.
    ASSERT_EQ(out.frames.size(), 2u) << editor::writeEditScript(out);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(out.frames[i].annotations, want.frames[i].annotations) << editor::writeEditScript(out);
    // Writing the export and reading it back must give an equal script, so writeEditScript loses
    // nothing that readEditScript keeps.
    EXPECT_EQ(read(editor::writeEditScript(out)), out);

    // Applied again it changes nothing; undo takes everything back, the project's values too.
    const std::string edited = section(p);
    // Applying the exported script again must record no changes and leave the saved section
    // exactly as it was.
    editor::ApplyResult again;
    ASSERT_EQ(run(p, editor::writeEditScript(out), again), "");
    EXPECT_TRUE(again.changes.empty());
    EXPECT_TRUE(section(p) == edited);
    // r.undo comes from the first application and must also take back the project-wide chapter
    // style and export size.
    editor::undoEdits(p, r.undo);
    EXPECT_TRUE(section(p) == before);
}

// An image hotspot's size as "图像热点设置" sets it: the picture's own size (read by the caller) is
// kept, a step of the list shows it at that many tenths, a custom size resizes the rectangle; the
// top-left stays, and a size the hotspot already has changes nothing.
TEST(EditScriptAnnotations, ImageSizesResizeTheHotspotFromItsTopLeft) {
    project::Project p = recording();
    // Each call sets the rectangle [10, 8, 40, 30] on frame 2 with the given image keys. It then
    // puts the picture's own size on the parsed script, since that size does not come from the
    // script text, and returns "" or the error text.
    auto apply = [&](const std::string& image, std::optional<std::array<int, 2>> picture) {
        ScriptError e;
        std::optional<EditScript> s = editor::readEditScript(
            script(R"({"frame": 2, "hotspot": {"kind": "图像", "rect": [10, 8, 40, 30], "image": )" + image + "}}"), e);
        EXPECT_TRUE(s) << e.text();
        if (!s) return std::string("unread");
        s->frames[0].annotations.hotspot->value().image->pictureSize = picture;
        editor::ApplyResult r;
        return editor::applyEditScript(p, *s, r, e) ? std::string() : e.text();
    };
    const project::Frame& rec = p.frameAt(2)->frame;
    auto rect = [&] { return std::array<int, 4>{rec.hotspotRect[0], rec.hotspotRect[1], rec.hotspotRect[2], rec.hotspotRect[3]}; };

    // 50% of a 41 x 21 picture is 20.5 x 10.5, kept as 20 x 10, so the rectangle becomes [10, 8,
    // 30, 18]; the picture size itself is stored as given.
    ASSERT_EQ(apply(R"({"path": "a.png", "size": "50%"})", std::array<int, 2>{41, 21}), "");
    EXPECT_EQ(rec.hotspotMediaSize[0], 41);
    EXPECT_EQ(rec.hotspotMediaSize[1], 21);
    EXPECT_EQ(rec.hotspotMediaMode, 4);
    EXPECT_EQ(rect(), (std::array<int, 4>{10, 8, 30, 18})) << "half the picture, rounded down";

    // A custom 25 x 12 size replaces the step: the rectangle grows from its top-left to [10, 8,
    // 35, 20], and the mode changes from 4 to 10.
    ASSERT_EQ(apply(R"({"size": [25, 12]})", std::nullopt), "");
    EXPECT_EQ(rec.hotspotMediaMode, 10);
    EXPECT_EQ(rect(), (std::array<int, 4>{10, 8, 35, 20}));
    EXPECT_EQ(rec.hotspotMediaSize[0], 41) << "the picture's own size stays";

    // A new picture at 100% puts its own 20 x 10 on the script's rectangle, which gives [10, 8,
    // 30, 18].
    ASSERT_EQ(apply(R"({"path": "b.png", "size": "100%"})", std::array<int, 2>{20, 10}), "");
    EXPECT_EQ(rect(), (std::array<int, 4>{10, 8, 30, 18}));

    // The rectangle given with the step wins only until the step's size is put on it: the same
    // step and picture again leave a dragged rectangle alone.
    ASSERT_EQ(apply(R"({"path": "b.png", "size": "100%"})", std::array<int, 2>{20, 10}), "");
    EXPECT_EQ(rect(), (std::array<int, 4>{10, 8, 40, 30}));

    // No picture size is passed with the new path, so the stored size goes back to 0.
    ASSERT_EQ(apply(R"({"path": "gone.png"})", std::nullopt), "");
    EXPECT_EQ(rec.hotspotMediaSize[0], 0) << "another picture nobody could read has no known size";
}

TEST(EditScriptAnnotations, NullTakesEachPartAway) {
    project::Project p = recording();
    ASSERT_EQ(run(p, everyKeyScript()), "");
    editor::ApplyResult r;
    // Frame 2 first has every key. Here null removes its hotspot, go-to, link, zoom and chapter,
    // false turns off the two action flags, and frame 5's effect is cleared.
    ASSERT_EQ(run(p, script(R"({"frame": 2, "hotspot": null, "actions": {"goTo": null, "link": null,
        "linearPlay": false, "resync": false}, "zoom": null, "chapter": null}, {"frame": 5, "effect": null})"),
                    r),
              "");
    const project::FrameNode& f = *p.frameAt(2);
    EXPECT_EQ(f.frame.hotspotOn, 0);
    EXPECT_EQ(f.frame.actionGoTo, 0);
    EXPECT_EQ(f.frame.actionLink, 0);
    // Without its zoom the frame has no zoom effect left.
    EXPECT_EQ(f.frame.frameEffect, project::kNoEffect);
    EXPECT_FALSE(f.data.chapterTitle);
    EXPECT_EQ(f.frame.chapterMark, 0);
    // Frame 2's changes in the expected order, each ending in a zero after value. The effect
    // change is among them even though the script gave frame 2 no effect key.
    const std::vector<std::pair<Change::Kind, bool>> want = {
        {Change::Hotspot, false}, {Change::Actions, false}, {Change::Effect, false}, {Change::Zoom, false},
        {Change::Chapter, false}};
    std::vector<std::pair<Change::Kind, bool>> got;
    for (const Change& c : r.changes)
        if (c.frame == 2) got.push_back({c.kind, c.after != 0});
    EXPECT_EQ(got, want);
    const EditScript out = editor::exportEdits(p);
    ASSERT_EQ(out.frames.size(), 1u); // the movie hotspot of frame 5
    // 360 cs is frame 5's start: 120 + 80 + 100 + 60.
    EXPECT_EQ(out.frames[0].at, 360);
}

TEST(EditScriptAnnotations, HotspotsSettleTheDisplayTimeAsTheirCommandsDo) {
    project::Project p = recording();
    // Frame 4's 500 is marked as typed, so the test can see that a removed hotspot brings back the
    // typed time and not the recorded 60.
    editor::setDisplayTime(*p.frameAt(4), 500, true); // typed
    ASSERT_EQ(run(p, script(R"({"frame": 2, "hotspot": {"kind": "矩形", "rect": [0, 0, 20, 20]}},
        {"frame": 3, "hotspot": {"ignoreClick": true}}, {"frame": 4, "hotspot": {}},
        {"frame": 5, "hotspot": {"showUntil": 6}})")),
              "");
    // A hotspot that holds the movie stops it there; one that ignores clicks or stays on does not.
    EXPECT_EQ(p.frameAt(2)->frame.displayTime, 0);
    // Frame 3 keeps its recorded 100 because its hotspot ignores clicks, and frame 5 keeps its 150
    // because its hotspot shows until frame 6. Frame 4's empty hotspot stops the frame even though
    // its time was typed.
    EXPECT_EQ(p.frameAt(3)->frame.displayTime, 100);
    EXPECT_EQ(p.frameAt(4)->frame.displayTime, 0);
    EXPECT_EQ(p.frameAt(5)->frame.displayTime, 150);
    // A new hotspot without values takes the project's defaults.
    const project::Frame& three = p.frameAt(3)->frame;
    EXPECT_EQ(three.hotspotStyle, editor::defaultHotspotKind(p));
    EXPECT_EQ(three.hotspotThickness, p.defaults.hotspotThickness);
    // The kind chosen last is the project's default kind now.
    EXPECT_EQ(editor::defaultHotspotKind(p), project::kRectangleHotspot);

    // Once it no longer holds the movie, the time comes back: the typed one, or the recorded one.
    ASSERT_EQ(run(p, script(R"({"frame": 2, "hotspot": {"ignoreClick": true}}, {"frame": 4, "hotspot": null})")),
              "");
    // Frame 2 goes back to its recorded 80, and frame 4 to the typed 500 it held before the stop.
    EXPECT_EQ(p.frameAt(2)->frame.displayTime, 80);
    EXPECT_EQ(p.frameAt(4)->frame.displayTime, 500);
}

TEST(EditScriptAnnotations, EffectsAndZoomAreasMoveTogether) {
    project::Project p = recording();
    // The current zoom rectangle is read before the script runs, so it can be compared with what
    // the named zoom effect takes.
    const Rect current = p.defaults.zoomRect;
    // A kind may be given as the menu text with its accelerator or as a number; a duration of 0.4
    // s is stored as 40 cs.
    ASSERT_EQ(run(p, script(R"({"frame": 1, "effect": {"kind": "缩放到区域   Alt+X"}},
        {"frame": 2, "effect": {"kind": 8}}, {"frame": 3, "zoom": {"rect": [8, 8, 40, 32]}},
        {"frame": 4, "effect": {"kind": "淡入", "duration": 0.4}})")),
              "");
    const auto rectOf = [&](int n) {
        const std::int32_t* z = p.frameAt(n)->frame.zoomRect;
        return Rect{z[0], z[1], z[2], z[3]};
    };
    // "缩放到区域" takes the current zoom rectangle, "缩小" the whole movie; a zoom area alone zooms.
    EXPECT_EQ(rectOf(1), current);
    EXPECT_EQ(rectOf(2), (Rect{0, 0, 64, 48}));
    // Frame 3 gave only a zoom rectangle and still gets the zoom-to-area effect.
    EXPECT_EQ(p.frameAt(3)->frame.frameEffect, project::kZoomToAreaEffect);
    EXPECT_EQ(rectOf(3), (Rect{8, 8, 40, 32}));
    EXPECT_EQ(p.frameAt(4)->frame.frameEffectTime, 40);

    const EditScript out = editor::exportEdits(p);
    ASSERT_EQ(out.frames.size(), 4u);
    // Of the four exported frames, the second (frame 2) carries a non-null zoom, and the fourth
    // (frame 4, a fade) has no zoom key at all.
    EXPECT_TRUE(out.frames[1].annotations.zoom && *out.frames[1].annotations.zoom);
    EXPECT_FALSE(out.frames[3].annotations.zoom);
    // The accelerator suffix that the input accepted does not appear in the written script.
    EXPECT_EQ(editor::writeEditScript(out).find("Alt+X"), std::string::npos);
}

// The action goes to frame 5, and the hotspot goes to the frame starting at 5.1 s, which is frame
// 6. The copy of frame 2 lands before both, so they must shift to 6 and 7.
TEST(EditScriptAnnotations, GoToFramesFollowCopiesTheScriptAdds) {
    project::Project p = recording();
    // Frame 5 gets a copy after frame 2 in the same script: the go-to still names the same frame.
    ASSERT_EQ(run(p, script(R"({"frame": 1, "actions": {"goTo": 5}, "hotspot": {"goTo": {"at": 5.1}}},
        {"frame": 2, "duplicates": [{}]})")),
              "");
    // Six frames plus the one copy.
    ASSERT_EQ(p.frameCount(), 7);
    EXPECT_EQ(p.frameAt(1)->frame.actionGoToFrame, 6);
    EXPECT_EQ(p.frameAt(1)->frame.hotspotGoToFrame, 7);
    // Exported by number, the action's go-to reads 6, the frame's new position.
    const EditScript out = editor::exportEdits(p, editor::AddressBy::Number);
    ASSERT_TRUE(out.frames[0].annotations.actions);
    EXPECT_EQ(out.frames[0].annotations.actions->goTo,
              (editor::Nullable<editor::GoToEdit>(editor::GoToEdit{false, {6, {}}})));
}

TEST(EditScriptAnnotations, RefusedWhereTheyDoNotFitTheProject) {
    struct Case {
        std::string entry; // an entry for frame 3 after one for frame 1
        std::string error;
    };
    const std::string refused = "javascript:alert(1)";
    // Hotspot rectangles must lie within 0..64 by 0..48, with right after left and bottom after
    // top, and be at least 9 x 9. An image hotspot's message says "lies outside". Go-to and
    // show-until targets must fall before the last frame or the 6.00 s end, and 6.00 s itself is
    // refused.
    const Case cases[] = {
        {R"("hotspot": {"rect": [40, 10, 20, 30]})",
         "frames[1].hotspot.rect: [40, 10, 20, 30] is inverted: right and bottom come after left and top"},
        {R"("hotspot": {"rect": [0, 0, 65, 30]})", "frames[1].hotspot.rect: [0, 0, 65, 30] is outside the movie (64x48)"},
        {R"("hotspot": {"rect": [-1, 0, 20, 30]})",
         "frames[1].hotspot.rect: [-1, 0, 20, 30] is outside the movie (64x48)"},
        {R"("hotspot": {"rect": [0, 0, 8, 30]})", "frames[1].hotspot.rect: [0, 0, 8, 30] is smaller than 9 x 9 pixels"},
        {R"("hotspot": {"kind": "图像", "rect": [64, 0, 90, 20]})",
         "frames[1].hotspot.rect: [64, 0, 90, 20] lies outside the movie (64x48)"},
        {R"("zoom": {"rect": [0, 40, 20, 49]})", "frames[1].zoom.rect: [0, 40, 20, 49] is outside the movie (64x48)"},
        {R"("hotspot": {"link": {"url": ")" + refused + R"("}})",
         "frames[1].hotspot.link.url: " + project::refusedLinkText(refused)},
        {R"("actions": {"link": {"url": "file:///etc/passwd"}})",
         "frames[1].actions.link.url: " + project::refusedLinkText("file:///etc/passwd")},
        {R"("hotspot": {"kind": "Flash 影片", "movie": {"url": ")" + refused + R"("}})",
         "frames[1].hotspot.movie.url: " + project::refusedLinkText(refused)},
        {R"("hotspot": {"kind": "矩形", "image": {"fadeIn": 1}})",
         "frames[1].hotspot.image: only an image hotspot (\"图像\") has an image"},
        {R"("hotspot": {"movie": {"scale": [100, 100]}})",
         "frames[1].hotspot.movie: only a movie hotspot (\"Flash 影片\") has a movie"},
        {R"("hotspot": {"goTo": 7})", "frames[1].hotspot.goTo: frame 7 is past the last frame (6)"},
        {R"("hotspot": {"showUntil": {"at": 6}})",
         "frames[1].hotspot.showUntil: 6.00 s is past the end of the recording (6.00 s)"},
        {R"("actions": {"goTo": {"at": 9}})",
         "frames[1].actions.goTo: 9.00 s is past the end of the recording (6.00 s)"},
        {R"("chapter": {"maximiseList": true})", "frames[1].chapter: gives no title to a frame without a chapter"},
    };
    // Each case runs on a fresh project. The valid chapter entry for frame 1 comes first, so
    // errors name frames[1], and a refusal must leave everything as it was, frame 1's chapter
    // included.
    for (const Case& c : cases) {
        project::Project p = recording();
        const std::string before = section(p);
        EXPECT_EQ(run(p, script(R"({"frame": 1, "chapter": {"title": "first"}}, {"frame": 3, )" + c.entry + "}")),
                  c.error);
        EXPECT_TRUE(section(p) == before) << c.error;
    }

    // "开始时最小化" changes only while "显示外部展示" is off before and after, as in the dialog.
    project::Project p = recording();
    // showOutside is switched on first, so both scripts below meet it on; one of them turns it off
    // in the same script and is refused too.
    ASSERT_EQ(run(p, R"({"tavloEdits": 1, "chapterStyle": {"showOutside": true}})"), "");
    const std::string before = section(p);
    for (const char* refused : {R"({"tavloEdits": 1, "chapterStyle": {"startMinimised": true}})",
                                R"({"tavloEdits": 1, "chapterStyle": {"showOutside": false, "startMinimised": true}})"}) {
        EXPECT_EQ(run(p, refused), "chapterStyle.startMinimised: can change only while showOutside is off");
        EXPECT_TRUE(section(p) == before);
    }
    // Only after a separate script has turned showOutside off can startMinimised change.
    ASSERT_EQ(run(p, R"({"tavloEdits": 1, "chapterStyle": {"showOutside": false}})"), "");
    EXPECT_EQ(run(p, R"({"tavloEdits": 1, "chapterStyle": {"startMinimised": true}})"), "");
    EXPECT_TRUE(project::chapterHeadingStyle(p).startMinimised);
}

TEST(EditScriptAnnotations, ValuesTheFrameHoldsAreNeverRefused) {
    // A file made before these rules: a 5 x 5 hotspot linking to a script address.
    project::Project p = recording();
    ASSERT_EQ(run(p, script(R"({"frame": 2, "hotspot": {"kind": "矩形"}})")), "");
    project::FrameNode& f = *p.frameAt(2);
    // The rectangle is shrunk to 5 x 5 and a script address is put on the link by writing the
    // record directly, so no script check is involved.
    f.frame.hotspotRect[2] = f.frame.hotspotRect[0] + 5;
    f.frame.hotspotRect[3] = f.frame.hotspotRect[1] + 5;
    f.frame.hotspotLink = 1;
    f.data.hotspotUrl = "javascript:go()";
    // The frame's own values are exported and applied back; values the frame already holds pass,
    // so nothing changes.
    const std::string own = editor::writeEditScript(editor::exportEdits(p));
    const std::string before = section(p);
    editor::ApplyResult r;
    ASSERT_EQ(run(p, own, r), "");
    EXPECT_TRUE(r.changes.empty());
    EXPECT_TRUE(section(p) == before);
    // On a frame that does not hold them they are refused.
    project::Project other = recording();
    // rfind with position 0 tests for a prefix: on a fresh project the same script is refused with
    // a rectangle error.
    EXPECT_EQ(run(other, own).rfind("frames[0].hotspot.rect: ", 0), 0u) << run(other, own);
}

TEST(EditScriptAnnotations, TextsAndSizesAreBoundedByTheirFields) {
    struct Case {
        std::string entry;
        bool ok;
        std::string error;
    };
    // 20 bytes of prefix plus 65515 letters make exactly 65535 bytes, the longest link accepted;
    // one more letter is refused.
    const std::string longUrl = "https://example.org/" + std::string(65535 - 20, 'a');
    // One slash plus 32766 letters reach the 32767-byte limit for an image path.
    const std::string longPath = "/" + std::string(32766, 'p');
    // 32767 UTF-16 units: a character outside the BMP counts two.
    const std::string title = std::string(32765, 't') + "😀";
    // The title's 32765 letters plus one character of two UTF-16 units reach 32767 units exactly,
    // and one more letter is over.
    const Case cases[] = {
        {R"("hotspot": {"link": {"url": ")" + longUrl + R"("}})", true, ""},
        {R"("hotspot": {"link": {"url": ")" + longUrl + R"(a"}})", false,
         "frames[0].hotspot.link.url: longer than 65535 bytes"},
        {R"("hotspot": {"kind": 11, "image": {"path": ")" + longPath + R"("}})", true, ""},
        {R"("hotspot": {"kind": 11, "image": {"path": ")" + longPath + R"(p"}})", false,
         "frames[0].hotspot.image.path: longer than 32767 bytes"},
        {R"("chapter": {"title": ")" + title + R"("})", true, ""},
        {R"("chapter": {"title": ")" + title + R"(t"})", false,
         "frames[0].chapter.title: longer than 32767 UTF-16 units"},
    };
    for (const Case& c : cases) {
        project::Project p = recording();
        const std::string result = run(p, script(R"({"frame": 1, )" + c.entry + "}"));
        // These limits are checked while reading, so the refusals carry the "read: " prefix that
        // run adds.
        EXPECT_EQ(result, c.ok ? "" : "read: " + c.error) << c.entry.substr(0, 60);
    }

    // Export sizes below 32 become 32; above 8000 they are refused.
    project::Project p = recording();
    // The width of 20 is raised to 32, and the height of 8000, the largest allowed, is kept.
    ASSERT_EQ(run(p, R"({"tavloEdits": 1, "exportSize": [20, 8000]})"), "");
    EXPECT_EQ(editor::exportSizeOf(p), (editor::ExportSize{32, 8000}));
    // 8001 is refused while reading, with a message that names the range the reader checks.
    EXPECT_EQ(run(p, R"({"tavloEdits": 1, "exportSize": [640, 8001]})"),
              "read: exportSize[1]: must be a whole number from 1 to 8000");
}
