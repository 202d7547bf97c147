// Where a selector's menu goes.
#include "menu_placement.h"

QPoint menuTopLeftAbove(QPoint buttonTopLeft, int menuHeight, const QRect &available)
{
    // Example: a button top at y 700 and a menu 300 high give y 400; with the usable top at 500, y
    // becomes 500.
    QPoint topLeft(buttonTopLeft.x(), buttonTopLeft.y() - menuHeight);
    if (available.isValid() && topLeft.y() < available.top())
        topLeft.setY(available.top());
    return topLeft;
}
