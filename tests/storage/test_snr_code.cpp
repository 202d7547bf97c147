// SNR code and SER percentage: the report examples, the bounds, and NaN or huge inputs.
#include "snr_code.h"

#include <QtTest>

#include <limits>

class TestSnrCode : public QObject {
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void formatNeedsRoom();
    void serPercent_data();
    void serPercent();
};

// In these rows, values below 10 dB come out as sign, units and tenths (5.3 gives 53 tenths, then
// "+53"). From 10 dB up, they come out as sign, a letter for the tens (A for 10, F for 60) and the
// units (12.3 gives 123, then "+A2"; -25.0 gives -250, then "-B5").
void TestSnrCode::codes_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("db");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<QString>("code");
    QTest::newRow("9.96") << 9.96 << 100 << "+A0";
    QTest::newRow("-0.04") << -0.04 << 0 << "+00";
    QTest::newRow("12.3") << 12.3 << 123 << "+A2";
    QTest::newRow("-25.0") << -25.0 << -250 << "-B5";
    QTest::newRow("75") << 75.0 << 690 << "+F9";
    QTest::newRow("-80") << -80.0 << -690 << "-F9";
    QTest::newRow("5.3") << 5.3 << 53 << "+53";
    QTest::newRow("-0.5") << -0.5 << -5 << "-05";
    QTest::newRow("0") << 0.0 << 0 << "+00";
    QTest::newRow("9.9") << 9.9 << 99 << "+99";
    // Tenths round half away from zero, so -0.05 gives -1, while -0.04 gives 0 and prints as
    // "+00".
    QTest::newRow("-0.05 away from zero") << -0.05 << -1 << "-01";
    QTest::newRow("14.5 halves up") << 14.5 << 145 << "+A5";
    QTest::newRow("69") << 69.0 << 690 << "+F9";
    // NaN maps to 0 tenths, and infinities or huge values clamp to ±690, the same as ±69 dB.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0 << "+00";
    QTest::newRow("+inf") << inf << 690 << "+F9";
    QTest::newRow("-inf") << -inf << -690 << "-F9";
    QTest::newRow("1e300") << 1e300 << 690 << "+F9";
    QTest::newRow("-1e300") << -1e300 << -690 << "-F9";
}

void TestSnrCode::codes()
{
    QFETCH(double, db);
    QFETCH(int, tenths);
    QFETCH(QString, code);
    QCOMPARE(snrToTenths(db), tenths);
    QCOMPARE(snrCodeText(snrToTenths(db)), code);
}

// A 3-byte buffer cannot hold "+53" plus its NUL, so the call leaves the buffer untouched. A null
// buffer must not be written to, and 4 bytes is the minimum that works.
void TestSnrCode::formatNeedsRoom()
{
    char buffer[8] = "xxxxxxx";
    formatSnrCode(53, buffer, 3);
    QCOMPARE(QByteArray(buffer), QByteArray("xxxxxxx"));
    formatSnrCode(53, nullptr, 8);
    formatSnrCode(53, buffer, 4);
    QCOMPARE(QByteArray(buffer), QByteArray("+53"));
    formatSnrCode(100000, buffer, sizeof buffer);    // beyond the bound: same as 69 dB
    QCOMPARE(QByteArray(buffer), QByteArray("+F9"));
    QCOMPARE(snrCodeText(-100000), QStringLiteral("-F9"));
}

// The ratio becomes a percentage rounded half up (0.005 gives 1, 0.125 gives 13). It is clamped to
// 0 through 100, and NaN or negative input gives 0.
void TestSnrCode::serPercent_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("percent");
    QTest::newRow("0.004") << 0.004 << 0;
    QTest::newRow("0.005") << 0.005 << 1;
    QTest::newRow("0.125") << 0.125 << 13;
    QTest::newRow("1.7") << 1.7 << 100;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -0.3 << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << 100;
    QTest::newRow("1e300") << 1e300 << 100;
}

void TestSnrCode::serPercent()
{
    QFETCH(double, ratio);
    QFETCH(int, percent);
    QCOMPARE(::serPercent(ratio), percent);
}

QTEST_GUILESS_MAIN(TestSnrCode)
#include "test_snr_code.moc"
