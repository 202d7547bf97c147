// A check box without a label that draws its box in the middle of its area, for table cells
// where a box pinned to the cell's left edge would not line up under its column's heading.
#pragma once

#include <QCheckBox>

class CentredCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    /* A check box with no label. */
    explicit CentredCheckBox(QWidget *parent = nullptr);

protected:
    /* Draws the box (with focus and hover looks) centred in the widget. */
    void paintEvent(QPaintEvent *event) override;
    /* A click anywhere in the cell toggles the box. */
    bool hitButton(const QPoint &pos) const override;
};
