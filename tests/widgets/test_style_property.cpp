// Style-sheet properties: a widget is re-polished when the value changes and only then, and the
// theme's rule for the new value applies.
#include "style_property.h"
#include "widget_counters.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QVariant>

class TestStyleProperty : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the property's value before the call, the value passed to setStyleProperty,
    // and whether that call must report a change and repolish.
    void repolishesOnlyOnAChange_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<bool>("changes");
        QTest::newRow("unset to a value") << QVariant() << QVariant(QStringLiteral("ok")) << true;
        // An unset property and false are different values, so setting false where nothing was set
        // counts as a change.
        QTest::newRow("unset to false") << QVariant() << QVariant(false) << true;
        QTest::newRow("the same text") << QVariant(QStringLiteral("ok"))
                                       << QVariant(QStringLiteral("ok")) << false;
        QTest::newRow("another text") << QVariant(QStringLiteral("ok"))
                                      << QVariant(QStringLiteral("off")) << true;
        QTest::newRow("the same flag") << QVariant(true) << QVariant(true) << false;
        QTest::newRow("flag cleared") << QVariant(true) << QVariant(false) << true;
        QTest::newRow("value removed") << QVariant(QStringLiteral("3")) << QVariant() << true;
        // Two invalid variants compare equal, so clearing an already cleared property is no
        // change.
        QTest::newRow("still removed") << QVariant() << QVariant() << false;
    }

    void repolishesOnlyOnAChange()
    {
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        QFETCH(bool, changes);
        QLabel label;
        // The counter is installed as the label's style so its polishes field can be read around
        // the call under test.
        auto *counter = new widget_test::PolishCounter;
        label.setStyle(counter); // the label does not own its style
        // The starting value is set directly, not through setStyleProperty, so it is not part of
        // what is measured.
        label.setProperty("state", before);
        // Read after the style and the starting value are set, so any polishes they cause are
        // excluded from the count.
        const int polishesBefore = counter->polishes;

        QCOMPARE(setStyleProperty(&label, "state", after), changes);
        QCOMPARE(label.property("state"), after);
        // Exactly one repolish on a change and none when the value is equal.
        QCOMPARE(counter->polishes - polishesBefore, changes ? 1 : 0);
        // The label is detached from the counter first, so it never holds a style that has been
        // deleted.
        label.setStyle(nullptr);
        delete counter;
    }

    void theRuleForTheNewValueApplies()
    {
        QLabel label;
        label.setObjectName(QStringLiteral("dot"));
        label.setStyleSheet(QStringLiteral("QLabel#dot[state=\"ok\"] { color: #00ff00; }"
                                           "QLabel#dot[state=\"off\"] { color: #ff0000; }"));
        setStyleProperty(&label, "state", QStringLiteral("ok"));
        // Needed once so the sheet is applied at all; the later checks have no such call and rely
        // on setStyleProperty repolishing.
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 255, 0));
        setStyleProperty(&label, "state", QStringLiteral("off"));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // Setting the same value again must leave the colour of the matching rule in place.
        setStyleProperty(&label, "state", QStringLiteral("off"));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestStyleProperty)
#include "test_style_property.moc"
