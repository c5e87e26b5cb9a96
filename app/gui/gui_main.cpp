/*
 * Starts the graphical recorder. It refuses to run without an X11 or Wayland display and forces
 * the xcb platform whenever X11 is available. It then creates the Qt application, the prompts and
 * the Application, installs the crash handler, loads the settings and runs the recorder window's
 * event loop.
 */
#include "app/gui/gui_main.h"

#include "app/application.h"
#include "app/gui/qt_prompts.h"
#include "app/gui/recorder_window.h"
#include "app/gui/tavlo_application.h"
#include "platform/crash_handler.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace tavlo::gui {

int runWindows(const std::vector<std::string>& args, const CommandLine& commandLine) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "tavlo: the windows need a display, and none is set (DISPLAY). "
                             "See \"tavlo --help\" for the commands that run without one.\n");
        return 1;
    }
    // Capture goes through X11, so the windows do too (XWayland on a Wayland desktop).
    if (display && *display) qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt keeps references to argc and argv for the application's whole life, so they are static;
    // only the program name is passed, not args.
    static std::string name = "tavlo";
    static std::vector<char*> argv = {name.data(), nullptr};
    static int argc = 1;
    (void)args;
    TavloApplication qt(argc, argv.data());
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QtPrompts prompts;
    Application app(Paths(Environment::fromProcess()), prompts);
    installCrashHandler({app.paths().userFolder(), app.paths().userFolder(), app.paths().installLocation()});
    app.loadSettings();
    return runRecorderGui(app, commandLine, prompts);
}

} // namespace tavlo::gui
