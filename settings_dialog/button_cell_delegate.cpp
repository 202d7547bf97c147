// Push buttons drawn in the cells of a table column.
#include "button_cell_delegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

ButtonCellDelegate::ButtonCellDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_look(new QPushButton(view))
{
    m_look->hide();
    // The view decides what a click is (press and release on the same cell); the cells of
    // other columns are not buttons.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (drawsCell(index))
            emit clicked(index);
    });
}

bool ButtonCellDelegate::drawsCell(const QModelIndex &index) const
{
    return index.isValid() && m_view->itemDelegateForIndex(index) == this;
}

void ButtonCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The row's background (selection, alternating colour) first, as under a cell widget.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *viewStyle = widget ? widget->style() : m_view->style();
    viewStyle->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionButton button;
    button.initFrom(m_look);
    button.rect = option.rect;
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (option.state & QStyle::State_MouseOver)
        button.state |= QStyle::State_MouseOver;
    m_look->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_look);
}

QSize ButtonCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    m_look->setText(index.data(Qt::DisplayRole).toString());
    return m_look->sizeHint();
}

bool ButtonCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select)
            && key->modifiers() == Qt::NoModifier) {
            emit clicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
