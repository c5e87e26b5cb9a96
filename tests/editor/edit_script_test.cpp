/*
 * Tests the edit-script path from text to project and back: `readEditScript` turns text into an
 * `EditScript`, `applyEditScript` changes a project and fills an `ApplyResult` with changes,
 * warnings and undo data, and `exportEdits` with `writeEditScript` turns a project's edits back
 * into text. Each test builds a recording of captured frames and treats an unchanged written
 * project section as an unchanged project. The tests cover every key, refused scripts, the size
 * limit, addressing by moment or number, refusal before any change, export and reapply round
 * trips, copy runs, sound on copies, removal of deleted frames, and undo of single frame commands.
 */
#include "editor/edit_script.h"
#include "project/project_section.h"
#include "tests/editor/script_cases.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::AddressBy;
using editor::Change;
using editor::EditScript;
using editor::ScriptError;

namespace {

// A recording whose frames last `times` hundredths each, shown as long as they were recorded.
project::Project recording(const std::vector<int>& times) {
    project::Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    // Both the project's frame size and its defaults are set to the 64x48 used for every captured
    // frame below.
    p.defaults.setFrameSize(64, 48);
    for (int t : times) {
        project::FrameNode& f = p.appendCapturedFrame(test::captureContext(64, 48));
        // Recorded and shown times are equal, so no frame starts out edited and an export of the
        // fresh recording is empty.
        f.frame.recordedTime = f.frame.displayTime = t;
    }
    return p;
}

// A failed read is reported together with the text and error, but an empty script is still
// returned so the caller can go on.
EditScript read(const std::string& text) {
    ScriptError e;
    std::optional<EditScript> s = editor::readEditScript(text, e);
    EXPECT_TRUE(s) << text << "\n" << e.text();
    return s.value_or(EditScript{});
}

// The whole written section is compared, so any change to any frame or mark shows up as a
// difference.
std::string section(const project::Project& p) {
    return project::writeProjectSection(p);
}

// Applies the script text; the error text when it is refused.
std::string apply(project::Project& p, const std::string& text, editor::ApplyResult& r) {
    ScriptError e;
    // An empty string means the script was applied; `r` then holds its changes and undo data.
    if (!editor::applyEditScript(p, read(text), r, e)) return e.text();
    return "";
}

// Moments are the default address; `AddressBy::Number` gives frame numbers instead.
std::string exported(const project::Project& p, AddressBy by = AddressBy::Time) {
    return editor::writeEditScript(editor::exportEdits(p, by));
}

} // namespace

TEST(EditScriptReader, ReadsEveryKeyAndForm) {
    struct Case {
        std::string entry;
        editor::FrameEdit want;
    };
    // Each case is wrapped as the only entry of `frames` below, so its path is always `frames[0]`.
    auto edit = [](int frame, std::optional<int> at) {
        editor::FrameEdit e;
        e.path = "frames[0]";
        e.frame = frame;
        e.at = at;
        return e;
    };
    std::vector<Case> cases;
    cases.push_back({R"({"frame": 3})", edit(3, {})});
    cases.push_back({R"({"frame": 2.0})", edit(2, {})}); // what the schema calls an integer
    cases.push_back({R"({"at": 0})", edit(0, 0)});
    // 0.29 is 28.999999999999996 hundredths in binary; it still means 29.
    cases.push_back({R"({"at": 0.29})", edit(0, 29)});
    // 1e2 seconds is 100 s, or 10000 hundredths.
    cases.push_back({R"({"at": 1e2})", edit(0, 10000)});
    // 21474836.47 s is 2147483647 hundredths, the largest int, and is still accepted.
    cases.push_back({R"({"at": 21474836.47})", edit(0, 2147483647)});
    {
        // "stop" reads as a shown time of 0, the same as the numeric 0 in the next case.
        Case c{R"({"frame": 1, "displayTime": "stop", "deleted": false, "snapshot": true})", edit(1, {})};
        c.want.displayTime = 0;
        c.want.deleted = false;
        c.want.snapshot = true;
        cases.push_back(c);
    }
    {
        Case c{R"({"frame": 1, "displayTime": 0, "deleted": true})", edit(1, {})};
        c.want.displayTime = 0;
        c.want.deleted = true;
        cases.push_back(c);
    }
    {
        // An empty `duplicates` list reads as a present but empty list, which is not the same as a
        // missing key.
        Case c{R"({"at": 3.5, "displayTime": 12.34, "duplicates": []})", edit(0, 350)};
        c.want.displayTime = 1234;
        c.want.duplicates.emplace();
        cases.push_back(c);
    }
    {
        Case c{
            R"({"frame": 4, "duplicates": [{"displayTime": 0.5, "deleted": true, "withSound": true}, {}]})",
            edit(4, {})};
        // 0.5 s becomes 50 hundredths; an empty object reads as a default `CopyEdit`.
        c.want.duplicates = std::vector<editor::CopyEdit>{{50, true, true}, {}};
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const EditScript s = read(R"({"tavloEdits": 1, "frames": [)" + c.entry + "]}");
        ASSERT_EQ(s.frames.size(), 1u) << c.entry;
        EXPECT_EQ(s.frames[0], c.want) << c.entry;
        EXPECT_FALSE(s.removeDeletedFrames);
        // What the writer makes of it reads back the same.
        EXPECT_EQ(read(editor::writeEditScript(s)), s) << c.entry;
    }
    EXPECT_TRUE(read(R"({"tavloEdits": 1, "removeDeletedFrames": true})").removeDeletedFrames);
    EXPECT_TRUE(read("\xEF\xBB\xBF{\"tavloEdits\": 1}").frames.empty()); // a byte-order mark is allowed
}

TEST(EditScriptReader, RefusesBadScriptsNamingTheKey) {
    // The error path must match exactly, and the reason need only contain the expected words.
    for (const test::BadScript& b : test::badScripts()) {
        ScriptError e;
        EXPECT_FALSE(editor::readEditScript(b.text, e)) << b.text;
        EXPECT_EQ(e.path, b.path) << b.text << "\n" << e.text();
        EXPECT_NE(e.reason.find(b.reason), std::string::npos) << b.text << "\n" << e.text();
        EXPECT_EQ(e.reason.find('\n'), std::string::npos) << e.reason; // one line
    }
}

TEST(EditScriptReader, RefusesScriptsOver64MiB) {
    std::string big = R"({"tavloEdits": 1, "frames": [)";
    // Padding to two bytes under the limit and then appending "]}" makes the text exactly
    // `kMaxEditScriptBytes` long.
    big.resize(editor::kMaxEditScriptBytes - 2, ' ');
    big += "]}";
    ScriptError e;
    EXPECT_TRUE(editor::readEditScript(big, e)) << e.text(); // exactly the limit is still read
    big.insert(0, " ");
    EXPECT_FALSE(editor::readEditScript(big, e));
    EXPECT_EQ(e.reason, "larger than 64 MiB");
}

TEST(EditScriptAddresses, MomentsAndNumbersNameRecordedFrames) {
    // Frames 1..5 last 0.50, 0 (starts with frame 3), 0.30, 0.20 and 0 s; a copy follows frame 1.
    project::Project p = recording({50, 0, 30, 20, 0});
    // The copy follows frame 1, so recorded frames 2 to 5 are now numbered 3 to 6.
    editor::insertDuplicate(p, *p.frameAt(1), false);
    ASSERT_EQ(p.frameCount(), 6);
    struct Case {
        std::string address;
        int frame; // number now (the copy is frame 2); 0: refused
        std::string error;
    };
    const Case cases[] = {
        {R"("at": 0)", 1, ""},
        {R"("at": 0.49)", 1, ""},
        {R"("at": 0.5)", 4, ""}, // frame 3 (now 3 + 1) starts there too and lasts no time
        {R"("at": 0.79)", 4, ""},
        {R"("at": 0.8)", 5, ""},
        {R"("at": 0.99)", 5, ""},
        {R"("at": 1)", 6, ""}, // the last frame lasts no time: its start still names it
        {R"("at": 1.01)", 0, "frames[0].at: 1.01 s is past the end of the recording (1.00 s)"},
        {R"("frame": 1)", 1, ""},
        {R"("frame": 3)", 3, ""},
        {R"("frame": 6)", 6, ""},
        {R"("frame": 2)", 0, "frames[0].frame: frame 2 is a copy of frame 1"},
        {R"("frame": 7)", 0, "frames[0].frame: frame 7 is past the last frame (6)"},
    };
    // Recorded starts are 0, 0.5, 0.5, 0.8 and 1.0 s, so moments are matched against recorded
    // times, and numbers against the current row with the copy counted.
    for (const Case& c : cases) {
        const std::string before = section(p);
        editor::ApplyResult r;
        const std::string error =
            apply(p, R"({"tavloEdits": 1, "frames": [{)" + c.address + R"(, "deleted": true}]})", r);
        if (c.frame == 0) {
            // Only the start of the error is compared, so a refusal may add more text after it.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.address;
            EXPECT_EQ(section(p), before) << c.address;
            continue;
        }
        ASSERT_EQ(error, "") << c.address;
        ASSERT_EQ(r.changes.size(), 1u) << c.address;
        EXPECT_TRUE(p.frameAt(c.frame)->frame.deleted) << c.address;
        // Undoing the single change must give back the exact section, leaving the next case the
        // same project.
        editor::undoEdits(p, r.undo);
        EXPECT_EQ(section(p), before) << c.address;
    }
}

TEST(EditScriptApply, AddressesResolveBeforeAnyChange) {
    project::Project p = recording({100, 100, 100});
    const std::string before = section(p);
    editor::ApplyResult r;
    // The first entry is valid on its own, but the bad second address refuses the whole script, so
    // no delete and no copy happen.
    EXPECT_EQ(apply(p,
                    R"({"tavloEdits": 1, "frames": [{"frame": 1, "deleted": true, "duplicates": [{}]},
                                                     {"frame": 4, "deleted": true}]})",
                    r),
              "frames[1].frame: frame 4 is past the last frame (3)");
    EXPECT_EQ(section(p), before);
    // A snapshot with no pictures to paint it from fails before anything else changes.
    EXPECT_EQ(
        apply(
            p,
            R"({"tavloEdits": 1, "frames": [{"frame": 1, "deleted": true}, {"frame": 2, "snapshot": true}]})",
            r),
        "frames[1].snapshot: no frame pictures to make it from");
    EXPECT_EQ(section(p), before);
}

TEST(EditScriptApply, TheLaterOfTwoEntriesForOneFrameWins) {
    project::Project p = recording({100, 100, 100});
    editor::ApplyResult r;
    // With 1 s frames, 1.5 s falls in frame 2, so the third entry names the same frame as the
    // first one.
    ASSERT_EQ(
        apply(p,
              R"({"tavloEdits": 1, "frames": [{"frame": 2, "deleted": true}, {"frame": 3, "deleted": true},
                                                     {"at": 1.5, "displayTime": 4}]})",
              r),
        "");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].text(), "frames[2]: names frame 2 as frames[0] did; frames[2] is used");
    // The later entry carries no `deleted` key, yet frame 2 stays kept: the earlier entry is
    // dropped whole, not merged.
    EXPECT_FALSE(p.frameAt(2)->frame.deleted);
    EXPECT_EQ(p.frameAt(2)->frame.displayTime, 400);
    EXPECT_TRUE(p.frameAt(3)->frame.deleted);
}

TEST(EditScriptApply, DeleteTimeAndTwoCopiesExportAsExactlyThat) {
    project::Project p = recording({100, 100, 100, 100, 100});
    const std::string before = section(p);
    // A project with no edits exports an empty `frames` list.
    EXPECT_EQ(exported(p),
              "{\n  \"tavloEdits\": 1,\n  \"frames\": [],\n  \"removeDeletedFrames\": false\n}\n");
    const std::string script = R"({"tavloEdits": 1, "frames": [
        {"at": 1.0, "deleted": true},
        {"frame": 3, "displayTime": 2.5},
        {"at": 4.5, "duplicates": [{"displayTime": "stop"}, {"displayTime": 1, "deleted": true}]}]})";
    editor::ApplyResult r;
    ASSERT_EQ(apply(p, script, r), "");
    // Frame 5 gets two copies after it, so 5 frames become 7 and the copies are frames 6 and 7.
    ASSERT_EQ(p.frameCount(), 7);
    for (int n : {6, 7}) EXPECT_TRUE(p.frameAt(n)->frame.duplicated) << n;
    EXPECT_EQ(p.frameAt(3)->frame.typedDisplayTime, 250);
    // A shown time set from a script counts as typed.
    EXPECT_EQ(p.frameAt(3)->frame.displayTimeSet, 1);

    // Each tuple is (frame, copy, kind, before, after); copy 0 is the frame itself and copies
    // count from 1 after it.
    const std::vector<std::tuple<int, int, Change::Kind, int, int>> want = {
        {2, 0, Change::Deleted, 0, 1},   {3, 0, Change::DisplayTime, 100, 250},
        {5, 1, Change::CopyAdded, 0, 1}, {5, 1, Change::DisplayTime, 100, 0},
        {5, 2, Change::CopyAdded, 0, 1}, {5, 2, Change::Deleted, 0, 1},
    };
    std::vector<std::tuple<int, int, Change::Kind, int, int>> got;
    for (const Change& c : r.changes) got.emplace_back(c.frame, c.copy, c.kind, c.before, c.after);
    EXPECT_EQ(got, want);

    const std::string out = exported(p);
    // The moments are recorded starts (1, 2 and 4 s) and ignore the delete and the 2.5 s time;
    // copies always export `deleted`.
    EXPECT_EQ(out, "{\n  \"tavloEdits\": 1,\n  \"frames\": [\n"
                   "    {\"at\":1,\"deleted\":true},\n"
                   "    {\"at\":2,\"displayTime\":2.5},\n"
                   "    {\"at\":4,\"duplicates\":[{\"displayTime\":\"stop\",\"deleted\":false},"
                   "{\"displayTime\":1,\"deleted\":true}]}\n"
                   "  ],\n  \"removeDeletedFrames\": false\n}\n");
    EXPECT_EQ(exported(p, AddressBy::Number),
              "{\n  \"tavloEdits\": 1,\n  \"frames\": [\n"
              "    {\"frame\":2,\"deleted\":true},\n"
              "    {\"frame\":3,\"displayTime\":2.5},\n"
              "    {\"frame\":5,\"duplicates\":[{\"displayTime\":\"stop\",\"deleted\":false},"
              "{\"displayTime\":1,\"deleted\":true}]}\n"
              "  ],\n  \"removeDeletedFrames\": false\n}\n");

    // The script, and the export, are what the project now is: applying them again changes nothing.
    const std::string edited = section(p);
    // Both the script and its export describe the current state, so applying either again yields
    // no changes and no undo.
    for (const std::string& again : {script, out}) {
        editor::ApplyResult none;
        ASSERT_EQ(apply(p, again, none), "");
        EXPECT_TRUE(none.changes.empty());
        EXPECT_TRUE(none.undo.empty());
        EXPECT_EQ(section(p), edited);
    }
    // Undo takes everything back.
    editor::undoEdits(p, r.undo);
    EXPECT_EQ(p.frameCount(), 5);
    EXPECT_EQ(section(p), before);
}

TEST(EditScriptApply, DuplicatesDescribeTheWholeRun) {
    project::Project p = recording({100, 100});
    // The row is frame 1, three copies of it, then frame 2.
    for (int i = 0; i < 3; ++i) editor::insertDuplicate(p, *p.frameAt(1), false);
    ASSERT_EQ(p.frameCount(), 5);
    project::FrameNode* kept = p.frameAt(2);
    editor::ApplyResult r;
    ASSERT_EQ(
        apply(p, R"({"tavloEdits": 1, "frames": [{"frame": 1, "duplicates": [{"displayTime": 3}]}]})", r),
        "");
    EXPECT_EQ(p.frameCount(), 3);
    // Asking for one copy keeps the first copy and sets its time to 300, and copies 2 and 3 are
    // removed, giving three changes.
    EXPECT_EQ(p.frameAt(2), kept); // the run's first copy stays, the surplus at its end goes
    EXPECT_EQ(kept->frame.displayTime, 300);
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_EQ(r.changes[1].kind, Change::Removed);
    EXPECT_EQ(r.changes[1].copy, 2);
    EXPECT_EQ(r.changes[2].copy, 3);
    // An empty list removes the last remaining copy as well.
    ASSERT_EQ(apply(p, R"({"tavloEdits": 1, "frames": [{"frame": 1, "duplicates": []}]})", r), "");
    EXPECT_EQ(p.frameCount(), 2);
    EXPECT_FALSE(p.frameAt(2)->frame.duplicated);
}

TEST(EditScriptApply, NewCopiesKeepTheSoundOnlyWhenAsked) {
    project::Project p = recording({100, 100});
    p.frameAt(2)->data.soundFile = "/sounds/voice.wav";
    editor::ApplyResult r;
    ASSERT_EQ(apply(p,
                    R"({"tavloEdits": 1, "frames": [{"frame": 2, "duplicates": [{}, {"withSound": true}]}]})",
                    r),
              "");
    ASSERT_EQ(p.frameCount(), 4);
    // The first copy was not asked for sound, so it carries no sound file.
    EXPECT_FALSE(p.frameAt(3)->data.soundFile);
    EXPECT_EQ(p.frameAt(4)->data.soundFile, "/sounds/voice.wav");
    // The export writes `withSound` only for the copy that has sound.
    EXPECT_NE(exported(p).find(R"("duplicates":[{"displayTime":1,"deleted":false},)"
                               R"({"displayTime":1,"deleted":false,"withSound":true}])"),
              std::string::npos)
        << exported(p);
}

TEST(EditScriptApply, RemovesDeletedFramesOfTheRowLast) {
    project::Project p = recording({100, 100, 100, 100});
    // Frame 2 is already deleted before the script, so removal takes it along with frame 4.
    p.frameAt(2)->frame.deleted = 1;
    project::FrameNode* fourth = p.frameAt(4);
    editor::ApplyResult r;
    ASSERT_EQ(
        apply(p,
              R"({"tavloEdits": 1, "frames": [{"frame": 4, "deleted": true}], "removeDeletedFrames": true})",
              r),
        "");
    EXPECT_EQ(p.frameCount(), 2);
    for (project::FrameNode* f : p.frames()) EXPECT_NE(f, fourth);
    std::vector<int> removed;
    for (const Change& c : r.changes)
        if (c.kind == Change::Removed) removed.push_back(c.frame);
    // Removed frames are reported by their numbers before any removal, in row order.
    EXPECT_EQ(removed, (std::vector<int>{2, 4}));
}

TEST(EditScriptExport, FramesThatStartTogetherAreNamedByNumber) {
    // Frames start at 0, 0.5 and 0.5 s, so frame 2 shares its start with frame 3 and cannot be
    // named by a moment.
    project::Project p = recording({50, 0, 30});
    p.frameAt(2)->frame.deleted = 1;
    p.frameAt(3)->frame.displayTime = 70; // not typed: not an edit of its own
    EXPECT_EQ(exported(p), "{\n  \"tavloEdits\": 1,\n  \"frames\": [\n    {\"frame\":2,\"deleted\":true}\n"
                           "  ],\n  \"removeDeletedFrames\": false\n}\n");
    // A time set back to the recorded one is no edit either; a stop is one.
    editor::setDisplayTime(*p.frameAt(1), 50, true);
    editor::setDisplayTime(*p.frameAt(3), 0, true);
    const EditScript s = editor::exportEdits(p);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[1].frame, 3);
    // The stop on frame 3 is exported by number because frame 2 starts at the same moment.
    EXPECT_EQ(s.frames[1].displayTime, 0);
}

TEST(FrameCommands, UnchangedValuesChangeNothingAndUndoRestores) {
    project::Project p = recording({100});
    project::FrameNode& f = *p.frameAt(1);
    f.frame.deleted = 2; // any non-zero value is deleted, and stays as it is
    EXPECT_FALSE(editor::setDeleted(f, true).changed);
    EXPECT_EQ(f.frame.deleted, 2);
    // The same time, even typed, changes nothing, so the typed fields keep their unset values -1
    // and 0.
    EXPECT_FALSE(editor::setDisplayTime(f, 100, true).changed);
    EXPECT_EQ(f.frame.typedDisplayTime, -1);
    EXPECT_EQ(f.frame.displayTimeSet, 0);

    // An untyped change sets only the shown time and leaves the typed time unset.
    editor::FrameEditUndo u = editor::setDisplayTime(f, 0, false); // not typed: only the time
    EXPECT_EQ(f.frame.displayTime, 0);
    EXPECT_EQ(f.frame.typedDisplayTime, -1);
    // `restore` returns the opposite undo, so restoring that one applies the change again.
    editor::FrameEditUndo redo = editor::restore(std::move(u));
    EXPECT_EQ(f.frame.displayTime, 100);
    editor::restore(std::move(redo));
    EXPECT_EQ(f.frame.displayTime, 0);
}
