#pragma once
// A `tavlo` program run by an x11 test on a project, as a user starts it, and the wait that every
// such test needs for windows to come and go.
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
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

} // namespace tavlo::test
