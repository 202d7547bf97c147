// Recommended speed from a report text: the SNR decides with a 3 dB margin; no SNR keeps the fallback.
#include "recommended_speed.h"

#include <QtTest>

class TestRecommendedSpeed : public QObject {
    Q_OBJECT
private slots:
    void speeds_data();
    void speeds();
};

// Each row gives a report text, the fallback speed and the expected speed; rows without a readable
// SNR expect the fallback back unchanged.
void TestRecommendedSpeed::speeds_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("speed");
    QTest::newRow("SNR=10") << "SNR=10" << 3 << 5;
    QTest::newRow("SNR=1") << "SNR=1" << 3 << 2;
    QTest::newRow("SNR=-5") << "SNR=-5" << 3 << 1;
    QTest::newRow("SNR=0.5") << "SNR=0.5" << 3 << 2;       // headroom -2.5: speed 2 begins
    QTest::newRow("SNR=3.4") << "SNR=3.4" << 3 << 2;
    QTest::newRow("SNR=3.5") << "SNR=3.5" << 3 << 5;       // headroom 0.5: straight to speed 5
    // Leading spaces, a leading "R", a decimal SNR and a SER field after a semicolon do not stop
    // the value from being read.
    QTest::newRow("with prefix and SER") << "  R SNR=1.0;SER=0.0100 " << 3 << 2;
    QTest::newRow("query prefix") << "?SNR=12.0" << 1 << 5;
    // The fallback comes back exactly as given, even when it lies outside the speeds the SNR rows
    // produce, as 9 and -2 show.
    QTest::newRow("no SNR, fallback outside range") << "SER=0.1000" << 9 << 9;
    QTest::newRow("no report") << "hello" << -2 << -2;
    QTest::newRow("empty") << "" << 4 << 4;
    // A value that is not a number counts the same as no SNR at all.
    QTest::newRow("bad number") << "SNR=abc" << 4 << 4;
    QTest::newRow("R alone") << "R" << 0 << 0;
}

void TestRecommendedSpeed::speeds()
{
    QFETCH(QString, report);
    QFETCH(int, fallback);
    QFETCH(int, speed);
    QCOMPARE(recommendedSpeedFromReport(report, fallback), speed);
    // Both functions are held to the same answer for every row.
    QCOMPARE(callsignModemCode(report, fallback), speed);
}

QTEST_GUILESS_MAIN(TestRecommendedSpeed)
#include "test_recommended_speed.moc"
