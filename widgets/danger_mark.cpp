// The "danger" mark of an input whose text cannot be used.
#include "danger_mark.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

void setDangerMark(QWidget *widget, bool danger)
{
    if (widget->property("danger").toBool() == danger)
        return;
    widget->setProperty("danger", danger);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
