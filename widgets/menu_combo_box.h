// The program's selector: a tool button showing the current item that opens its menu of items
// above itself, for selectors that sit at the bottom of the window.
#pragma once

#include <QColor>
#include <QStringList>
#include <QToolButton>
#include <QVariant>

class QAction;
class UpMenu;

/* A combo-box-like selector whose checkable menu always opens above the button. */
class MenuComboBox : public QToolButton
{
    Q_OBJECT

public:
    /* Builds an empty selector named "upSelector" (the themes style it by that name). */
    explicit MenuComboBox(QWidget *parent = nullptr);

    /* Appends an item; the first item becomes current without any signal. */
    void addItem(const QString &text, const QVariant &data = QVariant());
    /* Appends items without data. */
    void addItems(const QStringList &texts);
    /* Removes every item; signals -1 and "" when something was current. */
    void clear();
    /* Number of items. */
    int count() const { return int(m_texts.size()); }
    /* The current index, -1 when nothing is current. */
    int currentIndex() const { return m_current; }
    /* Makes index current (-1 allowed); out-of-range indices are ignored. */
    void setCurrentIndex(int index);
    /* The current item's text, empty when nothing is current. */
    QString currentText() const;
    /* The current item's data, an invalid variant when nothing is current. */
    QVariant currentData() const;
    /* First index whose data equals data, else -1. */
    int findData(const QVariant &data) const;
    /* First index whose text equals text exactly, else -1. */
    int findText(const QString &text) const;
    /* Replaces an item's text; out-of-range indices are ignored. */
    void setItemText(int index, const QString &text);

protected:
    /* Redraws the arrow when the palette or the style (a theme) changes its colours. */
    void changeEvent(QEvent *event) override;

signals:
    /* The current index changed (by the operator or by setCurrentIndex). */
    void currentIndexChanged(int index);
    /* The current text changed together with the index. */
    void currentTextChanged(const QString &text);

private:
    // Runs the menu above the button; invoked by name so another selector's menu can queue it.
    Q_INVOKABLE void showMenuAbove();

    void setIndex(int index, bool emitSignals);
    void onMenuTriggered(QAction *action);
    void rebuildMenu();
    void refreshText();
    void releaseButton();
    void refreshArrow();

    UpMenu *m_menu = nullptr;
    // The arrow's colours and size when it was last drawn: a new icon only when they change.
    QColor m_arrowEnabled;
    QColor m_arrowDisabled;
    QSize m_arrowSize;
    QStringList m_texts;
    QList<QVariant> m_data;
    int m_current = -1;
};
