// Labels held at their size.
#include "held_label_size.h"

#include <QLabel>

#include <algorithm>

void holdLabelSize(QLabel *label, int minWidth)
{
    label->ensurePolished(); // the theme's font, before the hint is measured
    const QSize hint = label->sizeHint();
    const QSize size(std::max(hint.width(), minWidth), hint.height());
    if (label->minimumSize() != size || label->maximumSize() != size)
        label->setFixedSize(size);
}
