// Labels held at their size: a new text of the same size asks the parent for no new layout, a
// wider one resizes the label once.
#include "held_label_size.h"
#include "widget_counters.h"
#include "widget_test_main.h"

#include <QHBoxLayout>
#include <QLabel>

class TestHeldLabelSize : public QObject
{
    Q_OBJECT

private slots:
    // The first holdLabelSize fixes the label's size; a new text of the same size keeps it without
    // a LayoutRequest on the parent, while a longer text makes the next holdLabelSize grow the
    // label to its new size hint.
    void sameSizeTextLaysOutNothing()
    {
        QWidget parent;
        auto *layout = new QHBoxLayout(&parent);
        auto *label = new QLabel(QStringLiteral("00:00:00"), &parent);
        layout->addWidget(label);
        layout->addStretch();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        holdLabelSize(label);
        // Lets posted layout requests arrive before the size is read.
        QCoreApplication::processEvents();
        const QSize held = label->size();
        // Counting starts only after the first hold, so the requests of showing and the first hold
        // are not counted.
        widget_test::EventCount requests(&parent, QEvent::LayoutRequest);

        label->setText(QStringLiteral("00:00:01"));
        holdLabelSize(label);
        QCoreApplication::processEvents();
        QCOMPARE(requests.count, 0);
        QCOMPARE(label->size(), held);

        label->setText(QStringLiteral("00:00:00 and more"));
        holdLabelSize(label);
        QCoreApplication::processEvents();
        QVERIFY(requests.count > 0);
        QCOMPARE(label->size(), label->sizeHint());
    }

    // With a width given, the width is fixed at exactly that value and the height at the size
    // hint's height, as both minimum and maximum.
    void atLeastTheGivenWidth()
    {
        QLabel label(QStringLiteral("x"));
        holdLabelSize(&label, 200);
        QCOMPARE(label.minimumWidth(), 200);
        QCOMPARE(label.maximumWidth(), 200);
        QCOMPARE(label.minimumHeight(), label.sizeHint().height());
        QCOMPARE(label.maximumHeight(), label.sizeHint().height());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestHeldLabelSize)
#include "test_held_label_size.moc"
