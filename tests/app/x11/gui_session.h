#pragma once
// A `tavlo` program run by an x11 test on a project, as a user starts it, the wait that every such
// test needs for windows to come and go, and the windows of the private display as xdotool sees
// them (found by exact title; no window manager gives the focus, so keys focus first).
#include "core/file_util.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavlo::test {

inline bool waitFor(const std::function<bool()>& condition, int ms = 8000) {
    for (int waited = 0; waited < ms; waited += 100) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class GuiSession {
public:
    explicit GuiSession(const std::string& project) {
        pid_ = fork();
        if (pid_ == 0) {
            execl(TAVLO_BINARY, TAVLO_BINARY, project.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~GuiSession() { end(); }
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // Asks the program to end, as the session manager does at logout.
    void terminate() { kill(pid_, SIGTERM); }
    // Whether the program ended by itself within the time.
    bool ended(int ms = 8000) {
        return waitFor(
            [&] {
                if (!done_ && waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
                return done_;
            },
            ms);
    }
    // SIGTERM and the wait; true when the program ended in order (exit status 0).
    bool end() {
        if (pid_ <= 0) return true;
        if (!done_) {
            terminate();
            waitpid(pid_, &status_, 0);
            done_ = true;
        }
        pid_ = -1;
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    bool done_ = false;
    int status_ = 0;
};

// The program's runtime folder (its control socket) inside the test's home, and a "work" folder
// for the projects.
inline void prepareHome(const TempHome& home) {
    mkdir(home.path("run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", home.path("run").c_str(), 1);
    mkdir(home.path("work").c_str(), 0755);
}

// Records `scene` from the screen's corner (w x h, two seconds at 5 frames a second, without the
// pointer, so that the canvas and `tavlo frame` differ only by what the editor draws): a window on
// a desktop whose colour changes every 150 ms, so each recorded step is a frame of its own. The
// recorder's exit status; the desktop is black again after it.
inline int recordWindowScene(const XvfbDisplay& display, const std::string& scene, int w, int h) {
    std::thread user([&] {
        display.run("xsetroot -solid '#406080'");
        display.run("timeout 4 xmessage -geometry 200x80+40+60 -fg black -bg '#e0e0d0' 'A window' "
                    ">/dev/null 2>&1 &");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int i = 0; i < 14; ++i) {
            char colour[32];
            std::snprintf(colour, sizeof colour, "rgb:40/%02x/80", 0x60 + i * 8);
            display.run(std::string("xsetroot -solid ") + colour);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    const int recorded = display.run(std::string(TAVLO_BINARY) + " record -o " + scene + " --area 0,0," +
                                     std::to_string(w) + "," + std::to_string(h) +
                                     " --seconds 2 --rate 5 --no-pointer >/dev/null 2>&1");
    user.join();
    display.run("xsetroot -solid black");
    return recorded;
}

class GuiDesktop {
public:
    GuiDesktop(const XvfbDisplay& display, const TempHome& home) : display_(display), home_(home) {}

    // What a command run against the display prints.
    std::string output(const std::string& command) const {
        const std::string out = home_.path("xdotool.out");
        display_.run(command + " >" + out + " 2>/dev/null");
        return readWholeFile(out).value_or("");
    }
    // The visible windows whose title is exactly `title` (a pattern), by id.
    std::set<std::string> windows(const std::string& title) const {
        std::set<std::string> ids;
        std::istringstream lines(output("xdotool search --onlyvisible --name '^" + title + "$'"));
        for (std::string id; std::getline(lines, id);) ids.insert(id);
        return ids;
    }
    bool shown(const std::string& title) const { return !windows(title).empty(); }
    // A window with that title that is not one of `known`, once it shows; "" when none does.
    std::string newWindow(const std::string& title, const std::set<std::string>& known = {}) const {
        std::string found;
        waitFor([&] {
            for (const std::string& id : windows(title))
                if (!known.count(id)) found = id;
            return !found.empty();
        });
        return found;
    }
    // Keys typed one after the other into a window once it has the focus.
    void keys(const std::string& window, const std::string& keys) const {
        display_.run("xdotool windowfocus --sync " + window + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::istringstream list(keys);
        for (std::string k; list >> k;) {
            display_.run("xdotool key " + k);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }
    // A picture of the whole display kept with the test results; the exit status of the grab.
    int shot(const std::string& name) const {
        mkdir(TAVLO_ARTIFACTS, 0755);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return display_.run("ffmpeg -loglevel error -y -f x11grab -video_size 1024x700 -i " + display_.display() +
                            " -frames:v 1 " TAVLO_ARTIFACTS "/" + name + ".png");
    }

private:
    const XvfbDisplay& display_;
    const TempHome& home_;
};

} // namespace tavlo::test
