// ComboItemIndex: the item texts of a combo box as a set, so that "is this text an item" costs
// a hash look-up instead of a walk through every item. It follows the box's model, so items the
// box adds by itself (an editable box keeps a typed entry) are known too.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QComboBox;
class QModelIndex;

class ComboItemIndex : public QObject
{
    Q_OBJECT

public:
    /* Indexes the box's items now and follows its model from then on; the box must keep
     * its model. The index is a child of the box. */
    explicit ComboItemIndex(QComboBox *box);

    /* Whether an item has exactly this text (letter case counts). */
    bool contains(const QString &text) const { return m_counts.contains(text); }

private:
    void addRows(int first, int last);
    void removeRows(int first, int last);
    void reindex();
    QString textAt(int row) const;

    QComboBox *m_box;
    QHash<QString, int> m_counts; // text -> items with it
};
