// Where a selector's menu goes: above the button, but never above the screen's usable area.
#pragma once

#include <QPoint>
#include <QRect>

/* Top-left of a menu of menuHeight that ends at the top edge of a button whose global top-left is
 * buttonTopLeft; its top is kept within available when that is valid (the left edge is kept). */
QPoint menuTopLeftAbove(QPoint buttonTopLeft, int menuHeight, const QRect &available);
