// Where and how large the main window may be on a screen: the plain arithmetic behind fitting
// the window to the available area.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

/* The window's first size: 1000 x 600, or less on a smaller available area; 1000 x 600 without
 * a screen (an invalid area). */
QSize initialWindowSize(const QRect &available);

/* The outcome of fitting a normal window into an available area. */
struct WindowFit
{
    bool limitsSet = false; // maximum and minimum below are to be applied
    QSize maximum;
    QSize minimum;
    QSize size;             // the window's new size (without frame)
    QPoint frameTopLeft;    // the frame's new top-left corner
};

/* Fits a window of the given size, frame margins and frame top-left into the available area:
 * limits of the area less the margins, the size reduced to them, and the frame moved inside
 * the area (a frame wider than the area ends at its right edge). */
WindowFit fitWindow(const QRect &available, const QMargins &frame, const QSize &size,
                    const QPoint &frameTopLeft);
