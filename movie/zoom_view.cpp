#include "movie/zoom_view.h"

#include <algorithm>

namespace tavlo::movie {

using swf::SetPropertyStep;

ContentView contentViewOf(const Rect& view, const ZoomGeometry& g) {
    ContentView v;
    if (view.width() <= 0 || view.height() <= 0 || g.frameWidth <= 0 || g.frameHeight <= 0) return v;
    const double kx = double(g.frameWidth) / view.width(), ky = double(g.frameHeight) / view.height();
    const double pixel = g.twipsPerPixel / 20.0; // an output pixel in player pixels
    v.x = -view.left * g.outputScaleX * kx * pixel;
    v.y = -view.top * g.outputScaleY * ky * pixel;
    v.xScale = 100 * kx;
    v.yScale = 100 * ky;
    return v;
}

void writeContentView(swf::SwfFrame& frame, const ContentView& v, bool mainTimeline, const ControlScale& control) {
    // The main timeline's view is taken from its resting place; a segment's clip rests at its
    // origin inside it.
    const double baseX = mainTimeline ? control.offsetX : 0, baseY = mainTimeline ? control.offsetY : 0;
    frame.addStep(SetPropertyStep("", kX, formatFloat(baseX + v.x)));
    frame.addStep(SetPropertyStep("", kY, formatFloat(baseY + v.y)));
    frame.addStep(SetPropertyStep("", kXScale, formatFloat(v.xScale)));
    frame.addStep(SetPropertyStep("", kYScale, formatFloat(v.yScale)));
    frame.closeActions();
    if (!mainTimeline) return;
    // The control clip sits at the stage's corner at its own scale whatever the content does.
    const double kx = v.xScale / 100, ky = v.yScale / 100;
    frame.addStep(SetPropertyStep("control", kX, formatFloat(-v.x / kx)));
    frame.addStep(SetPropertyStep("control", kY, formatFloat(-(baseY + v.y) / ky)));
    frame.addStep(SetPropertyStep("control", kXScale, formatFloat(control.x / kx)));
    frame.addStep(SetPropertyStep("control", kYScale, formatFloat(control.y / ky)));
}

} // namespace tavlo::movie
