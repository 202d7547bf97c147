// Counters for widget tests that check what an update costs: the events of one kind a widget
// receives (style changes, layout requests) and the polishes a style makes.
#pragma once

#include <QEvent>
#include <QProxyStyle>
#include <QWidget>

namespace widget_test {

/* Counts the events of one type that reach a widget, from construction on. */
class EventCount : public QObject
{
public:
    EventCount(QWidget *widget, QEvent::Type type) : type_(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

/* A style that counts the polishes of the widgets that use it. */
class PolishCounter : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    void polish(QWidget *widget) override
    {
        ++polishes;
        QProxyStyle::polish(widget);
    }
    int polishes = 0;
};

} // namespace widget_test
