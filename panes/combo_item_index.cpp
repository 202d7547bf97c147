// The item texts of a combo box as a set, kept in step with the box's model.
#include "combo_item_index.h"

#include <QAbstractItemModel>
#include <QComboBox>

ComboItemIndex::ComboItemIndex(QComboBox *box)
    : QObject(box)
    , m_box(box)
{
    // The connections go to the model, not the box, so model changes still arrive while the box's
    // own signals are blocked.
    QAbstractItemModel *model = box->model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { addRows(first, last); });
    // About to be removed: the texts of the leaving rows can still be read.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { removeRows(first, last); });
    // Changed texts, moved rows and resets are rare: they index everything again.
    connect(model, &QAbstractItemModel::dataChanged, this, &ComboItemIndex::reindex);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ComboItemIndex::reindex);
    connect(model, &QAbstractItemModel::modelReset, this, &ComboItemIndex::reindex);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ComboItemIndex::reindex);
    reindex();
}

QString ComboItemIndex::textAt(int row) const
{
    return m_box->itemText(row);
}

void ComboItemIndex::addRows(int first, int last)
{
    // A count, not a flag: two items with the same text keep it known until both are gone.
    for (int row = first; row <= last; ++row)
        ++m_counts[textAt(row)];
}

void ComboItemIndex::removeRows(int first, int last)
{
    // When every row goes, the counts are dropped at once instead of one text at a time.
    if (first == 0 && last + 1 >= m_box->count()) {
        m_counts.clear();
        return;
    }
    for (int row = first; row <= last; ++row) {
        const auto found = m_counts.find(textAt(row));
        if (found != m_counts.end() && --found.value() <= 0)
            m_counts.erase(found);
    }
}

void ComboItemIndex::reindex()
{
    m_counts.clear();
    // With an empty box this is addRows(0, -1), which adds nothing.
    addRows(0, m_box->count() - 1);
}
