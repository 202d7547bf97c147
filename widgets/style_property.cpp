// Style-sheet properties that re-polish their widget only on a real change.
#include "style_property.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

bool setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    if (widget->property(name) == value)
        return false;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    return true;
}
