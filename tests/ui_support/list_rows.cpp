// A list's rows read through its model.
#include "list_rows.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace widget_test {

QStringList listTexts(const QAbstractItemView *view)
{
    QStringList texts;
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

} // namespace widget_test
