// The program's selector: items, current index, and the menu that opens above the button.
#include "menu_combo_box.h"

#include "menu_arrow_icon.h"
#include "menu_placement.h"
#include "up_menu.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

// m_menu is parented to this selector, so Qt deletes it together with the selector.
MenuComboBox::MenuComboBox(QWidget *parent) : QToolButton(parent), m_menu(new UpMenu(this))
{
    setObjectName(QStringLiteral("upSelector"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The arrow is an icon of our own: the style's arrow would fill the pixmap cache (see
    // menuArrowIcon).
    refreshArrow();
    setFocusPolicy(Qt::StrongFocus);
    // Deferred so the click finishes before the modal menu runs.
    connect(this, &QToolButton::clicked, this,
            [this] { QTimer::singleShot(0, this, &MenuComboBox::showMenuAbove); });
    // Every action in the menu carries its item index (see rebuildMenu), which onMenuTriggered
    // reads back.
    connect(m_menu, &QMenu::triggered, this, &MenuComboBox::onMenuTriggered);
    refreshText();
}

void MenuComboBox::addItem(const QString &text, const QVariant &data)
{
    m_texts.append(text);
    m_data.append(data);
    // Only -1 moves to 0, so a selector left at -1 by setCurrentIndex(-1) also takes item 0 again
    // when one more item is added.
    if (m_current == -1)
        m_current = 0;
    refreshText();
}

void MenuComboBox::addItems(const QStringList &texts)
{
    for (const QString &text : texts)
        addItem(text);
}

void MenuComboBox::clear()
{
    const int oldIndex = m_current;
    m_texts.clear();
    m_data.clear();
    m_current = -1;
    refreshText();
    // The signals come after the lists and index are emptied, so a slot that reads count or
    // currentText sees the cleared selector.
    if (oldIndex != -1 && !signalsBlocked()) {
        emit currentIndexChanged(-1);
        emit currentTextChanged(QString());
    }
}

void MenuComboBox::setCurrentIndex(int index)
{
    setIndex(index, true);
}

QString MenuComboBox::currentText() const
{
    return m_current >= 0 && m_current < count() ? m_texts.at(m_current) : QString();
}

QVariant MenuComboBox::currentData() const
{
    return m_current >= 0 && m_current < count() ? m_data.at(m_current) : QVariant();
}

int MenuComboBox::findData(const QVariant &data) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_data.at(i) == data)
            return i;
    }
    return -1;
}

int MenuComboBox::findText(const QString &text) const
{
    return int(m_texts.indexOf(text));
}

void MenuComboBox::setItemText(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    m_texts[index] = text;
    if (index == m_current)
        refreshText();
}

void MenuComboBox::setIndex(int index, bool emitSignals)
{
    // -1 stands for no item: with 3 items, indices -1 to 2 are taken and 3 or -2 are ignored
    // without a signal.
    if (index < -1 || index >= count())
        return;
    // The text is refreshed in every case, but signals go out only when the index really moves.
    const bool changed = index != m_current;
    m_current = index;
    refreshText();
    if (emitSignals && changed && !signalsBlocked()) {
        emit currentIndexChanged(index);
        emit currentTextChanged(currentText());
    }
}

void MenuComboBox::onMenuTriggered(QAction *action)
{
    // An action without integer data leaves the index as it is, but the button is released either
    // way.
    if (action) {
        bool ok = false;
        const int index = action->data().toInt(&ok);
        if (ok)
            setIndex(index, true);
    }
    releaseButton();
}

void MenuComboBox::rebuildMenu()
{
    // The menu is rebuilt at each opening, so it shows the current texts and checks the current
    // item.
    m_menu->clear();
    for (int i = 0; i < count(); ++i) {
        QAction *action = m_menu->addAction(m_texts.at(i));
        action->setData(i);
        action->setCheckable(true);
        action->setChecked(i == m_current);
    }
}

void MenuComboBox::showMenuAbove()
{
    if (!m_menu || count() == 0)
        return;
    rebuildMenu();
    // With no screen at all, the null rect is invalid and menuTopLeftAbove skips its clamp to the
    // usable area.
    QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = target ? target->availableGeometry() : QRect();
    // exec blocks in its own event loop until the menu closes, so the lines below run after the
    // menu is gone.
    m_menu->exec(menuTopLeftAbove(mapToGlobal(QPoint(0, 0)), m_menu->sizeHint().height(), available));
    releaseButton();
    update();
    // The selector pressed outside this menu opens queued, once this call has returned and its
    // menu's loop has ended.
    if (MenuComboBox *next = m_menu->takeReopenTarget())
        QMetaObject::invokeMethod(next, "showMenuAbove", Qt::QueuedConnection);
}

void MenuComboBox::refreshText()
{
    setText(currentText());
}

void MenuComboBox::releaseButton()
{
    // Clears the pressed look left by the click that opened the menu, and the focus frame with it.
    setDown(false);
    clearFocus();
}

void MenuComboBox::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // A theme's style sheet arrives as a palette or style change; refreshArrow draws nothing when
    // the colours and size stay the same.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshArrow();
}

void MenuComboBox::refreshArrow()
{
    // The theme's "color" of the button, enabled and disabled, as the style sheet set them.
    const QColor enabled = palette().color(QPalette::Active, QPalette::WindowText);
    const QColor disabled = palette().color(QPalette::Disabled, QPalette::WindowText);
    if (enabled == m_arrowEnabled && disabled == m_arrowDisabled && iconSize() == m_arrowSize)
        return;
    m_arrowEnabled = enabled;
    m_arrowDisabled = disabled;
    m_arrowSize = iconSize();
    setIcon(menuArrowIcon(enabled, disabled, m_arrowSize));
}
