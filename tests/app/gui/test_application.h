#pragma once
// The one QApplication of the widget tests, on the offscreen platform, made when first asked for.
#include <QApplication>

namespace tavlo::test {

inline QApplication& testApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static int argc = 1;
    static char name[] = "tavlo-test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: tearing Qt down in the exit handlers crashes, and the process ends anyway.
    return *new QApplication(argc, argv);
}

} // namespace tavlo::test
