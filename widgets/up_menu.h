// The popup menu of the selector: a press outside it closes it and remembers which selector
// (if any) was pressed, so one click moves straight from one open selector to the next.
#pragma once

#include <QMenu>
#include <QPointer>

class MenuComboBox;

/* A menu that notes the selector pressed while it was open. */
class UpMenu : public QMenu
{
    Q_OBJECT

public:
    /* Builds an empty menu. */
    explicit UpMenu(QWidget *parent = nullptr);

    /* The selector pressed while the menu was open (or nullptr); clears it. */
    MenuComboBox *takeReopenTarget();

protected:
    /* Normal handling inside the menu; outside, notes the pressed selector and hides. */
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<MenuComboBox> m_reopenTarget;
};
