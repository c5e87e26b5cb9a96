#pragma once
// Bubble text needs fonts, which need an application object: the command line's commands that lay
// text out make one offscreen, so no display is needed and every run lays text out alike. None is
// made when the process already has one.
#include <QGuiApplication>

#include <memory>

namespace tavlo {

std::unique_ptr<QGuiApplication> offscreenApplication();

} // namespace tavlo
