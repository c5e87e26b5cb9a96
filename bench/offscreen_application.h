#pragma once
// Fonts and painting need a Qt application. Benchmarks that paint make one here when the program
// has none yet; it lives for that benchmark only, so that one made later is then the only one.
#include <QGuiApplication>

#include <memory>

namespace tavlo::bench {

inline std::unique_ptr<QGuiApplication> applicationIfNone() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 1;
    static char name[] = "tavlo_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace tavlo::bench
