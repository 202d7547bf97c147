// The centred check box of table cells.
#include "centred_check_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CentredCheckBox::CentredCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

void CentredCheckBox::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator keeps the style's size but is moved to the widget's centre. No label text is
    // drawn.
    QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    box.moveCenter(rect().center());
    option.rect = box;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
}

bool CentredCheckBox::hitButton(const QPoint &pos) const
{
    // The whole widget area toggles the box, not just the small indicator, so a click anywhere in
    // the cell counts.
    return rect().contains(pos);
}
