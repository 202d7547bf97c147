// The first paint of a widget.
#include "first_paint.h"

#include <QEvent>

namespace soak {

FirstPaint::FirstPaint(std::function<void()> painted, QObject* parent)
    : QObject(parent), painted_(std::move(painted))
{
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !seen_) {
        seen_ = true;
        // Moved out first: the callback may remove this filter or end the program.
        const auto painted = std::move(painted_);
        painted_ = nullptr;
        if (painted)
            painted();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace soak
