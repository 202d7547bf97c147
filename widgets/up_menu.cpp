// The popup menu of the selector.
#include "up_menu.h"

#include "menu_combo_box.h"

#include <QApplication>
#include <QMouseEvent>

UpMenu::UpMenu(QWidget *parent) : QMenu(parent) {}

MenuComboBox *UpMenu::takeReopenTarget()
{
    MenuComboBox *target = m_reopenTarget.data();
    m_reopenTarget.clear();
    return target;
}

void UpMenu::mousePressEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint())) {
        QMenu::mousePressEvent(event);
        return;
    }
    // The press lands outside: whatever selector it hit opens once this menu is gone.
    QWidget *pressed = QApplication::widgetAt(event->globalPosition().toPoint());
    if (pressed)
        m_reopenTarget = qobject_cast<MenuComboBox *>(pressed);
    hide();
}
