/*
 * Exercises editor::applyMouseCommand on one recorded frame through the click and pointer fields
 * of project::Frame that stateOf gathers. The first command that edits the frame saves the
 * recorded click pair in capturedClickDown/Up and sets clickEdited. Restore puts the saved pair
 * and the captured pointer back, clears the hidden and edited flags, and keeps the saved pair.
 * mouseMenuState reads the same fields for the menu. Each case starts from a fresh recorded()
 * frame, applies its commands in order, and checks the final fields and whether the last command
 * reported a change.
 */
#include "editor/mouse_commands.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using editor::MouseCommand;

namespace {

// A frame recorded with a down click at (10, 20). Its captured clicks hold stale values that
// only an edit makes true.
project::FrameNode recorded() {
    project::FrameNode n;
    n.frame.clickDown = 1;
    n.frame.pointerX = n.frame.capturedPointerX = 10;
    n.frame.pointerY = n.frame.capturedPointerY = 20;
    n.frame.capturedClickDown = 0;
    n.frame.capturedClickUp = 1;
    return n;
}

struct State {
    // The fields follow the order of stateOf and of each case's wanted list: down, up, hidden,
    // edited, saved down, saved up, x, y.
    int down, up, hidden, edited, savedDown, savedUp, x, y;
    bool operator==(const State&) const = default;
};

State stateOf(const project::Frame& f) {
    return {f.clickDown,         f.clickUp,         f.pointerHidden, f.clickEdited,
            f.capturedClickDown, f.capturedClickUp, f.pointerX,      f.pointerY};
}

std::ostream& operator<<(std::ostream& o, const State& s) {
    return o << "down " << s.down << " up " << s.up << " hidden " << s.hidden << " edited " << s.edited
             << " saved " << s.savedDown << "/" << s.savedUp << " at " << s.x << "," << s.y;
}

} // namespace

TEST(MouseCommands, ClicksVisibilityAndRestore) {
    using C = MouseCommand;
    struct Case {
        const char* name;
        bool movedTo50; // the pointer was dragged to (50, 60) first
        std::vector<C> commands;
        State want;
        bool lastChanged;
    };
    // Down on a frame that is already down changes nothing, so the stale saved pair 0/1 stays and
    // no change is reported. Hide toggles, so two Hides leave the pointer shown but the frame
    // still edited. Restore on a frame that is neither edited nor moved reports no change.
    for (const Case& c : std::vector<Case>{
             {"down on a down click", false, {C::Down}, {1, 0, 0, 0, 0, 1, 10, 20}, false},
             {"none", false, {C::None}, {0, 0, 0, 1, 1, 0, 10, 20}, true},
             {"up", false, {C::Up}, {0, 1, 0, 1, 1, 0, 10, 20}, true},
             {"originals saved once", false, {C::None, C::Up}, {0, 1, 0, 1, 1, 0, 10, 20}, true},
             {"hide", false, {C::Hide}, {1, 0, 1, 1, 1, 0, 10, 20}, true},
             {"hide twice", false, {C::Hide, C::Hide}, {1, 0, 0, 1, 1, 0, 10, 20}, true},
             {"restore clicks", false, {C::Up, C::Hide, C::Restore}, {1, 0, 0, 0, 1, 0, 10, 20}, true},
             {"restore a moved pointer", true, {C::Restore}, {1, 0, 0, 0, 0, 1, 10, 20}, true},
             {"restore an unedited frame", false, {C::Restore}, {1, 0, 0, 0, 0, 1, 10, 20}, false},
         }) {
        project::FrameNode n = recorded();
        // Moving the pointer alone, with clickEdited still 0, is enough for Restore to act and
        // report a change.
        if (c.movedTo50) {
            n.frame.pointerX = 50;
            n.frame.pointerY = 60;
        }
        editor::FrameEditUndo last;
        // Only the undo from the final command is kept and checked.
        for (C command : c.commands) last = editor::applyMouseCommand(n, command);
        EXPECT_EQ(stateOf(n.frame), c.want) << c.name;
        EXPECT_EQ(last.changed, c.lastChanged) << c.name;
    }
}

TEST(MouseCommands, UndoPutsTheFrameBack) {
    project::FrameNode n = recorded();
    const project::Frame before = n.frame;
    editor::FrameEditUndo u = editor::applyMouseCommand(n, MouseCommand::Up);
    ASSERT_TRUE(u.changed);
    editor::restore(u);
    // memcmp compares every byte of the frame, so the undo must put back all of it, not only the
    // fields stateOf reads.
    EXPECT_EQ(std::memcmp(&n.frame, &before, sizeof before), 0);
}

TEST(MouseCommands, MenuState) {
    struct Case {
        const char* name;
        std::vector<MouseCommand> commands;
        bool moved;
        editor::MouseMenuState want;
    };
    auto same = [](const editor::MouseMenuState& a, const editor::MouseMenuState& b) {
        return a.noneChecked == b.noneChecked && a.downChecked == b.downChecked &&
               a.upChecked == b.upChecked && a.hiddenChecked == b.hiddenChecked &&
               a.restoreEnabled == b.restoreEnabled;
    };
    // Each wanted state lists noneChecked, downChecked, upChecked, hiddenChecked and
    // restoreEnabled, in that order. Restore is offered once a command edits the frame or the
    // pointer leaves its captured spot, and Restore turns it off again.
    for (const Case& c : std::vector<Case>{
             {"as recorded", {}, false, {false, true, false, false, false}},
             {"no click", {MouseCommand::None}, false, {true, false, false, false, true}},
             {"up click", {MouseCommand::Up}, false, {false, false, true, false, true}},
             {"hidden", {MouseCommand::Hide}, false, {false, true, false, true, true}},
             {"moved", {}, true, {false, true, false, false, true}},
             {"restored",
              {MouseCommand::None, MouseCommand::Restore},
              false,
              {false, true, false, false, false}},
         }) {
        project::FrameNode n = recorded();
        // One pixel off the captured x already counts as moved.
        if (c.moved) n.frame.pointerX = 11;
        for (MouseCommand command : c.commands) editor::applyMouseCommand(n, command);
        EXPECT_TRUE(same(editor::mouseMenuState(n.frame), c.want)) << c.name;
    }
}
