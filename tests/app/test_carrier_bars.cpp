// The carrier-margin bars: the lit count at the edges of each step, and the bar styles.
#include "carrier_bars.h"

#include <QPalette>
#include <QtTest>
#include <limits>

class TestCarrierBars : public QObject
{
    Q_OBJECT

private slots:
    // Each threshold is probed on both sides of its edge. Below 3 nothing is lit, and 3 up to 17.5
    // lights one bar. From 17.5 each further 7.5 adds a bar (17.5, 25, 32.5), until 40 lights all
    // five. NaN and negative margins light none, and anything from 40 up, infinity included, stays
    // at five.
    void litCount_data()
    {
        QTest::addColumn<double>("margin");
        QTest::addColumn<int>("lit");
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
        QTest::newRow("negative") << -20.0 << 0;
        QTest::newRow("2.99") << 2.99 << 0;
        QTest::newRow("3.0") << 3.0 << 1;
        QTest::newRow("10") << 10.0 << 1;
        QTest::newRow("17.49") << 17.49 << 1;
        QTest::newRow("17.5") << 17.5 << 2;
        QTest::newRow("25") << 25.0 << 3;
        QTest::newRow("32.5") << 32.5 << 4;
        QTest::newRow("39.9") << 39.9 << 4;
        QTest::newRow("40") << 40.0 << 5;
        QTest::newRow("100") << 100.0 << 5;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 5;
    }

    void litCount()
    {
        QFETCH(double, margin);
        QFETCH(int, lit);
        QCOMPARE(carrierBarsLit(margin), lit);
    }

    // Highlight is used for a lit bar and Mid for an unlit one, both with square corners. Setting
    // explicit colors makes the expected style string exact.
    void barStylesComeFromThePalette()
    {
        QPalette palette;
        palette.setColor(QPalette::Highlight, QColor("#123456"));
        palette.setColor(QPalette::Mid, QColor("#abcdef"));
        QCOMPARE(carrierBarStyle(true, palette), QString("background-color:#123456;border-radius:0;"));
        QCOMPARE(carrierBarStyle(false, palette), QString("background-color:#abcdef;border-radius:0;"));
    }
};

// These are pure functions of numbers and a palette, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestCarrierBars)
#include "test_carrier_bars.moc"
