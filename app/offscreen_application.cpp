/*
 * Returns null when an application object already exists; otherwise selects Qt's offscreen
 * platform and makes one, with static argc and argv, since QGuiApplication keeps references to
 * them.
 */
#include "app/offscreen_application.h"

namespace tavlo {

std::unique_ptr<QGuiApplication> offscreenApplication() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 1;
    static char name[] = "tavlo";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace tavlo
