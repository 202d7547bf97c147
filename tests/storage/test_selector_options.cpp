// Selector vocabularies: speed codes and labels, modem band options, metadata modulation codes.
#include "band_options.h"
#include "metadata_codes.h"
#include "speed_codes.h"

#include <QtTest>

#include <climits>

class TestSelectorOptions : public QObject {
    Q_OBJECT
private slots:
    void speeds();
    void bandOptions();
    void metadataCodes_data();
    void metadataCodes();
};

void TestSelectorOptions::speeds()
{
    // Codes run from 1 to 5 and indices from 0 to 4, with code = index + 1. Inputs out of range
    // are clamped, so index 7 and INT_MAX both give code 5.
    QCOMPARE(speedCodeFromIndex(-3), 1);
    QCOMPARE(speedCodeFromIndex(0), 1);
    QCOMPARE(speedCodeFromIndex(2), 3);
    QCOMPARE(speedCodeFromIndex(7), 5);
    QCOMPARE(speedCodeFromIndex(INT_MAX), 5);
    // The reverse mapping clamps the same way: code 9 gives index 4, and INT_MIN gives 0 without
    // overflowing.
    QCOMPARE(speedIndexFromCode(INT_MIN), 0);
    QCOMPARE(speedIndexFromCode(1), 0);
    QCOMPARE(speedIndexFromCode(5), 4);
    QCOMPARE(speedIndexFromCode(9), 4);
    // The label also clamps its input to the five codes: 0 reads as ×1 and 8 as ×5.
    QCOMPARE(speedMultiplierLabel(0), QString::fromUtf8("×1"));
    QCOMPARE(speedMultiplierLabel(3), QString::fromUtf8("×3"));
    QCOMPARE(speedMultiplierLabel(8), QString::fromUtf8("×5"));
}

void TestSelectorOptions::bandOptions()
{
    // Only bands 1 to 4 are offered, in that order, so each band's list position is its code minus
    // one. Each label is a width and a second number.
    QCOMPARE(availableBands(), QList<int>({1, 2, 3, 4}));
    QCOMPARE(bandOptionLabels(), QStringList({"720 / 4", "1080 / 4", "1360 / 5", "1980 / 6"}));
    // A label for any band code clamps to 0..4. Band 9 reads as band 4, and -2 reads as band 0,
    // which has a label even though it is not offered.
    QCOMPARE(bandOptionLabel(0), QStringLiteral("360 / 4"));
    QCOMPARE(bandOptionLabel(9), QStringLiteral("1980 / 6"));
    QCOMPARE(bandOptionLabel(-2), QStringLiteral("360 / 4"));
    QCOMPARE(formatBandOptionLabel(12, -3), QStringLiteral("12 / -3"));
    // bandCodeAt takes a list position. A position outside 0..3 does not clamp: it falls back to
    // the first band, code 1, on either side.
    QCOMPARE(bandCodeAt(-1), 1);
    QCOMPARE(bandCodeAt(3), 4);
    QCOMPARE(bandCodeAt(4), 1);
    // bandWidthText also takes a list position, not a band code: position 1 is band 2, whose width
    // is 1080.
    QCOMPARE(bandWidthText(1), QStringLiteral("1080"));
    // listIndexOfBand maps a band code to its list position. Band 0 is not in the list, yet it
    // still gives position 0.
    QCOMPARE(listIndexOfBand(0), 0);
    // Band 0 is not selectable, yet a mode text for it names its own width.
    QCOMPARE(bandWidthTextOf(0), QStringLiteral("360"));
    QCOMPARE(bandWidthTextOf(1), QStringLiteral("720"));
    // Band codes above 4 take the widest width, so code 7 reads as 1980.
    QCOMPARE(bandWidthTextOf(7), QStringLiteral("1980"));
    QCOMPARE(listIndexOfBand(3), 2);
    // Text is trimmed before matching, and only the exact width of a listed band matches. So 360
    // (band 0 only) and a width followed by a unit both give -1.
    QCOMPARE(bandListPosFromText(QStringLiteral("  1360 ")), 2);
    QCOMPARE(bandListPosFromText(QStringLiteral("360")), -1);
    QCOMPARE(bandListPosFromText(QStringLiteral("1360 Hz")), -1);
}

void TestSelectorOptions::metadataCodes_data()
{
    // Each row gives a mode and submode index together with the modulation and submode codes they
    // must map to.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("submode");
    QTest::addColumn<int>("modulation");
    QTest::addColumn<int>("code");
    // Mode 0 gives modulation 1, mode 1 gives 2 and mode 2 gives 3. In mode 0 a submode past the
    // list clamps to that mode's last code, 2.
    QTest::newRow("USB") << 0 << 1 << 1 << 1;
    QTest::newRow("LSB") << 0 << 2 << 1 << 2;
    QTest::newRow("SSB beyond list") << 0 << 5 << 1 << 2;
    QTest::newRow("AM") << 1 << 1 << 2 << 1;
    QTest::newRow("SSB-AM") << 1 << 3 << 2 << 3;
    QTest::newRow("NFM") << 2 << 2 << 3 << 2;
    // In mode 2 a submode of 0 or below gives code 0 instead of clamping up to the first entry.
    QTest::newRow("FM no submode") << 2 << 0 << 3 << 0;
    QTest::newRow("FM negative submode") << 2 << -1 << 3 << 0;
    // Modes outside 0..2, negative ones included, give 0 for both the modulation and the submode.
    QTest::newRow("unknown mode") << 3 << 1 << 0 << 0;
    QTest::newRow("negative mode") << -1 << 1 << 0 << 0;
}

void TestSelectorOptions::metadataCodes()
{
    QFETCH(int, mode);
    QFETCH(int, submode);
    QFETCH(int, modulation);
    QFETCH(int, code);
    // The casts let QCOMPARE match the returned codes against the int columns of the table.
    QCOMPARE(int(modulationCode(mode)), modulation);
    QCOMPARE(int(submodeCode(mode, submode)), code);
}

QTEST_GUILESS_MAIN(TestSelectorOptions)
#include "test_selector_options.moc"
