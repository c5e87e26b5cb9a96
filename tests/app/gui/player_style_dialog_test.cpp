// "播放器样式" on the offscreen platform over a project opened from its file: the dialog shows the
// project's bar and the program's switches, "确定" stores them (the user's schemes into the state)
// and "取消" nothing; opened from "创建选项" its "确定" marks the project changed even when the
// creation options are then cancelled. Pictures of the dialog go to the test artifacts.
#include "app/gui/editor/creation_options_dialog.h"
#include "app/gui/editor/player_style_dialog.h"
#include "movie/project_options.h"
#include "tests/app/gui/editor_widgets.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>

#include <deque>
#include <functional>

namespace tavlo::gui {
namespace {

using editor::Command;

// Answers the modal windows that show, in order, each with the first of `steps` (which must close
// it); an answer runs after the timer's turn, so one that opens another modal window does not
// stop the script.
class ModalScript {
public:
    using Step = std::function<void(QWidget&)>;
    // The script owns its 5 ms polling timer, so destroying the script stops the answers.
    explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Marked rather than remembered: a later box may take an earlier one's address.
            if (!modal || modal->property("scriptAnswered").toBool() || steps_.empty()) return;
            modal->setProperty("scriptAnswered", true);
            Step step = std::move(steps_.front());
            steps_.pop_front();
            // With the modal window as the context object, Qt drops the zero-delay call if the
            // window is destroyed before it runs.
            QTimer::singleShot(0, modal, [step, modal] { step(*modal); });
        });
        timer_.start(5);
    }
    // True once every step has been handed out, which can be before the last one has finished
    // running.
    bool done() const { return steps_.empty(); }

private:
    QTimer timer_;
    std::deque<Step> steps_;
};

// A message box's title and text, answered with `button`.
struct Box {
    std::string title, text;
    // The step writes into this Box, so the Box must outlive the script's run; the tests keep it
    // on the stack across runUntil.
    ModalScript::Step answer(QMessageBox::StandardButton button) {
        return [this, button](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_NE(box, nullptr) << "a message box";
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            box->button(button)->click();
        };
    }
};

// Types the name and accepts it in one step; an empty name is accepted the same way, so refusing
// it is up to the player style dialog.
ModalScript::Step typeName(const char* name) {
    return [name](QWidget& w) {
        auto* ask = qobject_cast<QInputDialog*>(&w);
        ASSERT_NE(ask, nullptr) << "the name box";
        ask->setTextValue(QString::fromUtf8(name));
        ask->accept();
    };
}

std::vector<std::string> rows(QListWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    return names;
}

std::string current(QListWidget* list) {
    // Empty when no row is current.
    return list->currentItem() ? list->currentItem()->text().toStdString() : std::string();
}

// Shows the widget and processes events once so it is laid out before the grab; the picture goes
// under the TAVLO_ARTIFACTS directory.
void saveGrab(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    w.grab().save(QString::fromUtf8(TAVLO_ARTIFACTS) + "/" + name);
}

class PlayerStyle : public EditorWidgets {
protected:
    project::Project& project() { return session().project(); }
    // The dialog gets the project, the program's config and the state's schemes by reference; the
    // chooser stands for the colour picker and returns the colour to use, or none.
    std::unique_ptr<PlayerStyleDialog> dialog(PlayerStyleDialog::ColourChooser chooser = {}) {
        return std::make_unique<PlayerStyleDialog>(project(), app->config(), app->state().barSchemes,
                                                   std::move(chooser));
    }
    // Waits until the script has run, the nested windows closed.
    static void runUntil(const ModalScript& script, const std::function<void()>& act) {
        // act usually blocks inside the modal windows' own loops, so the script often finishes
        // before act returns; the loop covers any steps still pending, for up to five seconds.
        act();
        QElapsedTimer clock;
        clock.start();
        while (!script.done() && clock.elapsed() < 5000) QApplication::processEvents();
        EXPECT_TRUE(script.done());
    }
};

TEST_F(PlayerStyle, ShowsTheProjectsBarAndTheProgramsSwitches) {
    open();
    {
        SCOPED_TRACE("a new project");
        auto d = dialog();
        // Each switch of a fresh project is checked, and a failure names it by its check box's
        // text.
        for (auto [s, on] : {std::pair{PlayerStyleDialog::ShowControlBar, true}, {PlayerStyleDialog::ShowInfoButton, false},
                             {PlayerStyleDialog::ShowTime, true}, {PlayerStyleDialog::ShowVolume, false},
                             {PlayerStyleDialog::ShowStopEnd, true}, {PlayerStyleDialog::ShowFullScreen, false},
                             {PlayerStyleDialog::ShowTotalTime, false}, {PlayerStyleDialog::LargeControls, false},
                             {PlayerStyleDialog::BarAbove, false}})
            EXPECT_EQ(d->check(s)->isChecked(), on) << d->check(s)->text().toStdString();
        EXPECT_EQ(rows(d->styles()), (std::vector<std::string>{"经典", "经典 Square", "经典 Round", "Vista Square",
                                                                "Vista Round", "Vista Bordered", "Vista Plain",
                                                                "Vista Glass"}));
        EXPECT_EQ(d->styles()->currentRow(), 0);
        // 15 built-in schemes and no user ones; "Tavlo" is current because the new project's
        // colours match it.
        EXPECT_EQ(rows(d->schemes()).size(), 15u);
        EXPECT_EQ(current(d->schemes()), "Tavlo");
        // Add is offered only for colours no scheme has, and delete only for a user's scheme.
        EXPECT_FALSE(d->addButton()->isEnabled());
        EXPECT_FALSE(d->deleteButton()->isEnabled()) << "built-in schemes stay";
        for (int part = 0; part < 6; ++part)
            EXPECT_FALSE(d->colourButton(part)->icon().isNull()) << "a swatch";
        saveGrab(*d, "player_style_new_project.png");
    }
    movie::BarOptions o = movie::barOptionsOf(project());
    o.barStyle = 6;
    o.showVolume = o.showFullScreen = true;
    o.showTime = false;
    o.panelColour = 0x123456; // no scheme has it
    movie::storeBarOptions(o, project());
    // These two switches are kept in the program's config, not in the project.
    app->config().largeControls = app->config().barAbove = true;
    app->state().barSchemes = {{"Mine", {1, 2, 3, 4, 5, 6}}};
    {
        SCOPED_TRACE("stored options");
        auto d = dialog();
        EXPECT_TRUE(d->check(PlayerStyleDialog::ShowVolume)->isChecked());
        EXPECT_TRUE(d->check(PlayerStyleDialog::ShowFullScreen)->isChecked());
        EXPECT_FALSE(d->check(PlayerStyleDialog::ShowTime)->isChecked());
        EXPECT_TRUE(d->check(PlayerStyleDialog::LargeControls)->isChecked());
        EXPECT_TRUE(d->check(PlayerStyleDialog::BarAbove)->isChecked());
        EXPECT_EQ(d->styles()->currentRow(), 6);
        const auto names = rows(d->schemes());
        // The 15 built-in schemes, then the user's "Mine", then "?" for the unmatched panel
        // colour, so "Mine" is at index 15.
        ASSERT_EQ(names.size(), 17u);
        EXPECT_EQ(names[15], "Mine");
        EXPECT_EQ(current(d->schemes()), "?");
        EXPECT_TRUE(d->addButton()->isEnabled());
        saveGrab(*d, "player_style_unmatched.png");
        // Without a bar its parts are not offered.
        d->check(PlayerStyleDialog::ShowControlBar)->setChecked(false);
        EXPECT_FALSE(d->check(PlayerStyleDialog::ShowVolume)->isEnabled());
        EXPECT_FALSE(d->styles()->isEnabled());
        d->check(PlayerStyleDialog::ShowControlBar)->setChecked(true);
        EXPECT_TRUE(d->check(PlayerStyleDialog::ShowVolume)->isEnabled());
    }
}

TEST_F(PlayerStyle, OkStoresEverythingAndCancelNothing) {
    open();
    const project::PublishSettings before = project().settings;
    const AppConfig config = app->config();
    // The same edits run twice, cancelled and then accepted, so the first pass shows that nothing
    // is stored before OK.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "确定" : "取消");
        // Every colour button click takes 0xABCDEF from this chooser.
        auto d = dialog([](QWidget*, std::uint32_t) { return std::optional<std::uint32_t>(0xABCDEF); });
        d->styles()->setCurrentRow(4);
        d->check(PlayerStyleDialog::ShowInfoButton)->setChecked(true);
        d->check(PlayerStyleDialog::ShowStopEnd)->setChecked(false);
        d->check(PlayerStyleDialog::ShowTotalTime)->setChecked(true);
        d->check(PlayerStyleDialog::BarAbove)->setChecked(true);
        d->schemes()->setCurrentRow(11); // "Burnt orange"
        d->colourButton(1)->click();     // border: now no scheme's
        EXPECT_EQ(current(d->schemes()), "?");
        // Add opens a name box, which the script answers; the new scheme is current at once but
        // reaches the state only on OK.
        ModalScript script({typeName("Orange edge")});
        runUntil(script, [&] { d->addButton()->click(); });
        EXPECT_EQ(current(d->schemes()), "Orange edge");
        if (!ok) {
            d->reject();
            EXPECT_TRUE(project().settings == before);
            EXPECT_FALSE(app->config().showAllTime || app->config().barAbove);
            EXPECT_TRUE(app->state().barSchemes.empty());
            continue;
        }
        d->accept();
        EXPECT_TRUE(d->changedProject());
        const movie::BarOptions o = movie::barOptionsOf(project());
        EXPECT_EQ(o.barStyle, 4);
        EXPECT_TRUE(o.showInfoButton);
        EXPECT_FALSE(o.showStopEnd);
        // Only the border went through the chooser; the other colours are those of the scheme
        // chosen at row 11.
        EXPECT_EQ(o.symbolColour, 0xFFFFFFu);
        EXPECT_EQ(o.borderColour, 0xABCDEFu);
        EXPECT_EQ(o.buttonColour, 0xFF8040u);
        EXPECT_EQ(o.panelColour, 0x000000u);
        EXPECT_TRUE(app->config().showAllTime);
        EXPECT_TRUE(app->config().barAbove);
        // largeControls was never touched, so it keeps the value copied before the loop.
        EXPECT_EQ(app->config().largeControls, config.largeControls);
        ASSERT_EQ(app->state().barSchemes.size(), 1u);
        EXPECT_EQ(app->state().barSchemes[0].name, "Orange edge");
        EXPECT_EQ(app->state().barSchemes[0].colours, movie::barColoursOf(o));
    }
    // "确定" with nothing changed leaves the project as it was.
    auto d = dialog();
    const project::PublishSettings stored = project().settings;
    d->accept();
    // Accepting without a change reports no project change, and the settings compare equal.
    EXPECT_FALSE(d->changedProject());
    EXPECT_TRUE(project().settings == stored);
}

TEST_F(PlayerStyle, AddRefusesTakenAndEmptyNamesAndDeleteAsksFirst) {
    open();
    app->state().barSchemes = {{"Mine", {1, 2, 3, 4, 5, 6}}};
    auto d = dialog([](QWidget*, std::uint32_t) { return std::optional<std::uint32_t>(0x010101); });
    // Changing colour 5 leaves every scheme's colours, so "?" is current and add is enabled.
    d->colourButton(5)->click();
    ASSERT_TRUE(d->addButton()->isEnabled());
    {
        SCOPED_TRACE("taken names");
        // A built-in name and a user's name are refused with the same box, and "?" stays current.
        for (const char* name : {"Tavlo", "Mine"}) {
            Box box;
            ModalScript script({typeName(name), box.answer(QMessageBox::Ok)});
            runUntil(script, [&] { d->addButton()->click(); });
            EXPECT_EQ(box.title, "Duplicate scheme name");
            EXPECT_EQ(box.text, std::string("The color scheme ") + name +
                                    " already exists.    \nPlease use another name.    ");
            EXPECT_EQ(current(d->schemes()), "?");
        }
    }
    {
        SCOPED_TRACE("an empty name, and the name box cancelled");
        // Two clicks: an empty name is refused without a message box, since the script has no step
        // for one, and the second name box is cancelled.
        ModalScript script({typeName(""), [](QWidget& w) { qobject_cast<QDialog*>(&w)->reject(); }});
        runUntil(script, [&] {
            d->addButton()->click();
            d->addButton()->click();
        });
        // Still the 15 built-ins, "Mine" and "?": neither click added a scheme.
        EXPECT_EQ(rows(d->schemes()).size(), 17u);
        EXPECT_EQ(current(d->schemes()), "?");
    }
    ModalScript script({typeName("深色")});
    runUntil(script, [&] { d->addButton()->click(); });
    EXPECT_EQ(current(d->schemes()), "深色");
    EXPECT_TRUE(d->deleteButton()->isEnabled());
    saveGrab(*d, "player_style_added.png");
    {
        SCOPED_TRACE("No keeps it");
        Box box;
        // Delete asks first, and No keeps the scheme current.
        ModalScript no({box.answer(QMessageBox::No)});
        runUntil(no, [&] { d->deleteButton()->click(); });
        EXPECT_EQ(box.title, "Delete color scheme");
        EXPECT_EQ(box.text, "Are you sure you want to delete the 深色 color scheme ?     ");
        EXPECT_EQ(current(d->schemes()), "深色");
    }
    Box box;
    ModalScript yes({box.answer(QMessageBox::Yes)});
    runUntil(yes, [&] { d->deleteButton()->click(); });
    // After the delete "?" is current again, because the colours now match no scheme.
    EXPECT_EQ(rows(d->schemes()).size(), 17u) << "Mine and ?";
    EXPECT_EQ(current(d->schemes()), "?");
    d->schemes()->setCurrentRow(0);
    EXPECT_EQ(current(d->schemes()), "Tavlo");
    EXPECT_FALSE(d->deleteButton()->isEnabled());
    // "?" is listed only while the colours match no scheme, so choosing "Tavlo" removes it.
    EXPECT_EQ(rows(d->schemes()).size(), 16u) << "? has gone";
}

TEST_F(PlayerStyle, FromTheCreationOptionsItsOkCountsEvenWhenTheyAreCancelled) {
    open();
    // The session starts unchanged, so the check below shows that the style dialog's OK alone
    // marks it, even though the creation options are rejected.
    ASSERT_FALSE(session().changed());
    ModalScript script({
        [](QWidget& w) {
            auto* options = dynamic_cast<CreationOptionsDialog*>(&w);
            ASSERT_NE(options, nullptr);
            // The click enters the style dialog's own loop; the script's deferred steps let the
            // timer answer that dialog from inside it, and reject runs only once it has closed.
            options->playerStyle()->click(); // the style dialog runs inside; the script goes on
            options->reject();
        },
        [](QWidget& w) {
            auto* style = dynamic_cast<PlayerStyleDialog*>(&w);
            ASSERT_NE(style, nullptr);
            style->schemes()->setCurrentRow(1); // "Midnight"
            style->check(PlayerStyleDialog::LargeControls)->setChecked(true);
            saveGrab(*style, "player_style_from_creation_options.png");
            style->accept();
        },
    });
    // CreateOptions opens the creation options modally, and both steps run in nested loops inside
    // this call.
    runUntil(script, [&] { window->runCommand(Command::CreateOptions); });
    EXPECT_TRUE(session().changed());
    EXPECT_EQ(movie::barOptionsOf(project()).panelColour, 0x000000u);
    EXPECT_EQ(movie::barOptionsOf(project()).buttonColour, 0x000000u);
    EXPECT_TRUE(app->config().largeControls);

    // "确定" in the creation options keeps the button colour the style dialog chose.
    ModalScript again({
        [](QWidget& w) {
            auto* options = dynamic_cast<CreationOptionsDialog*>(&w);
            ASSERT_NE(options, nullptr);
            options->playerStyle()->click();
            options->accept();
        },
        [](QWidget& w) {
            auto* style = dynamic_cast<PlayerStyleDialog*>(&w);
            ASSERT_NE(style, nullptr);
            style->schemes()->setCurrentRow(13); // "Gold"
            style->accept();
        },
    });
    runUntil(again, [&] { window->runCommand(Command::CreateOptions); });
    // After the creation options are accepted, the bar options and the movie options hold the same
    // button colour the style dialog chose.
    EXPECT_EQ(movie::barOptionsOf(project()).buttonColour, 0xC9CD25u);
    EXPECT_EQ(movie::movieOptionsOf(project()).buttonColour, 0xC9CD25u);
}

} // namespace
} // namespace tavlo::gui
