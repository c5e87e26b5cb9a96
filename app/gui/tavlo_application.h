#pragma once
// The program's QApplication: an allocation that fails in any event handler ends in the handler
// set here (the emergency save) instead of an abort, and SIGTERM or SIGHUP (logout) quit the event
// loop so that windows close in order (a running creation is cancelled and its files removed).
#include <QApplication>
#include <functional>

namespace tavlo::gui {

class TavloApplication : public QApplication {
public:
    TavloApplication(int& argc, char** argv);
    ~TavloApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
    // Called once when memory runs out; it is expected to end the process.
    void setLowMemoryHandler(std::function<void()> handler) { lowMemory_ = std::move(handler); }
    static TavloApplication* instance();

private:
    void watchQuitSignals();
    std::function<void()> lowMemory_;
    bool handlingLowMemory_ = false;
};

} // namespace tavlo::gui
