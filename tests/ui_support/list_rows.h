// What a list shows, row by row, whether it is a list widget or a view over a model of ours.
#pragma once

#include <QStringList>

class QAbstractItemView;

namespace widget_test {

/* The display text of each row of the view's model, in order; empty without a view or model. */
QStringList listTexts(const QAbstractItemView *view);

} // namespace widget_test
