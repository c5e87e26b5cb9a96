/*
 * Turns SIGTERM and SIGHUP into a clean event-loop exit through a self-pipe. The signal handler
 * only writes one byte to a socket pair, and a QSocketNotifier on the read end, set up in the
 * constructor, reads it and exits the loop on the main thread. The destructor restores default
 * handling for both signals. notify wraps every event delivery, so a std::bad_alloc from any
 * handler runs the low-memory handler once and then ends the process with status 255.
 */
#include "app/gui/tavlo_application.h"

#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlo::gui {

namespace {

int quitPipe[2] = {-1, -1};

// Only writes a byte: the event loop does the rest.
void onQuitSignal(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = write(quitPipe[1], &b, 1);
}

} // namespace

TavloApplication::TavloApplication(int& argc, char** argv) : QApplication(argc, argv) {
    watchQuitSignals();
}

TavloApplication::~TavloApplication() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

TavloApplication* TavloApplication::instance() {
    return dynamic_cast<TavloApplication*>(QCoreApplication::instance());
}

void TavloApplication::watchQuitSignals() {
    // The pair is static and made only once per process; if socketpair fails, nothing is installed
    // and the default signal actions stay.
    if (quitPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitPipe) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char b;
        [[maybe_unused]] const ssize_t n = read(quitPipe[0], &b, 1);
        // exit, not quit: quit asks every window first, and the editor's windows only hide.
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

bool TavloApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        if (!handlingLowMemory_ && lowMemory_) {
            handlingLowMemory_ = true;
            lowMemory_();
        }
        std::fputs("tavlo: out of memory\n", stderr);
        std::_Exit(255);
    }
}

} // namespace tavlo::gui
