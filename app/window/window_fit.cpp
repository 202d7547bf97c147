// Initial size and fitting of the main window to the available screen area.
#include "window_fit.h"

#include <algorithm>

namespace {

const int PREFERRED_WIDTH = 1000;
const int PREFERRED_HEIGHT = 600;

// Pushes a frame's start inside [low, high] for a frame of length span; the far edge wins
// when the frame is longer than the area.
int clampFrameStart(int start, int span, int low, int high)
{
    start = std::max(start, low);
    if (start + span > high + 1)
        start = high + 1 - span;
    return start;
}

} // namespace

QSize initialWindowSize(const QRect &available)
{
    if (!available.isValid())
        return QSize(PREFERRED_WIDTH, PREFERRED_HEIGHT);
    return QSize(std::min(PREFERRED_WIDTH, available.width()),
                 std::min(PREFERRED_HEIGHT, available.height()));
}

WindowFit fitWindow(const QRect &available, const QMargins &frame, const QSize &size,
                    const QPoint &frameTopLeft)
{
    WindowFit fit;
    const int maxWidth = available.width() - frame.left() - frame.right();
    const int maxHeight = available.height() - frame.top() - frame.bottom();
    if (maxWidth > 0 && maxHeight > 0) {
        fit.limitsSet = true;
        fit.maximum = QSize(maxWidth, maxHeight);
        fit.minimum = QSize(std::min(PREFERRED_WIDTH, maxWidth),
                            std::min(PREFERRED_HEIGHT, maxHeight));
    }
    fit.size = size;
    if (maxWidth > 0 && fit.size.width() > maxWidth)
        fit.size.setWidth(maxWidth);
    if (maxHeight > 0 && fit.size.height() > maxHeight)
        fit.size.setHeight(maxHeight);
    const int frameWidth = fit.size.width() + frame.left() + frame.right();
    const int frameHeight = fit.size.height() + frame.top() + frame.bottom();
    fit.frameTopLeft = QPoint(
        clampFrameStart(frameTopLeft.x(), frameWidth, available.left(), available.right()),
        clampFrameStart(frameTopLeft.y(), frameHeight, available.top(), available.bottom()));
    return fit;
}
