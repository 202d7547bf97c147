// ButtonCellDelegate: draws the cells of a table column as push buttons showing the cell's text
// and reports a click on one, so a table of tens of thousands of rows needs no widget per row.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QPushButton;
class QStyleOptionButton;

class ButtonCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /* Draws for `view` once the view takes it for a column (setItemDelegateForColumn); the
     * buttons look as a push button under the view would, its style sheet included. */
    explicit ButtonCellDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    /* The size of a push button with the cell's text. */
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    /* A button was clicked (pressed and released on its cell with the left button) or Space was
     * pressed while its cell is the current one. The model may change in the handler. */
    void clicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool drawsCell(const QModelIndex &index) const;

    QAbstractItemView *m_view;
    QPushButton *m_look; // never shown; lends the buttons its style and size
};
