// Band plan: lookups by frequency and id, ADIF names, HF bands and the consistency of the table.
#include "band_plan.h"

#include <QtTest>

class TestBandPlan : public QObject {
    Q_OBJECT
private slots:
    void bandForFrequency_data();
    void bandForFrequency();
    void lookupsById();
    void tableIsConsistent();
};

void TestBandPlan::bandForFrequency_data()
{
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<int>("band");
    // Band edges are inclusive at both ends; one hertz outside, zero and negative frequencies give
    // 0, meaning no band.
    QTest::newRow("20m low edge") << qint64(14000000) << 8;
    QTest::newRow("20m high edge") << qint64(14350000) << 8;
    QTest::newRow("above 20m") << qint64(14350001) << 0;
    QTest::newRow("below 20m") << qint64(13999999) << 0;
    QTest::newRow("zero") << qint64(0) << 0;
    QTest::newRow("negative") << qint64(-14000000) << 0;
    QTest::newRow("2m low edge") << qint64(144000000) << 15;
    QTest::newRow("2200m") << qint64(136000) << 1;
    // The top edge at 250 GHz needs a 64-bit value.
    QTest::newRow("1mm high edge") << qint64(250000000000LL) << 29;
    QTest::newRow("beyond 1mm") << qint64(250000000001LL) << 0;
}

void TestBandPlan::bandForFrequency()
{
    QFETCH(qint64, hz);
    QFETCH(int, band);
    // The :: reaches the free function, which this slot of the same name would otherwise hide.
    QCOMPARE(::bandForFrequency(hz), band);
}

void TestBandPlan::lookupsById()
{
    QCOMPARE(defaultFrequencyForBand(8), qint64(14340000));
    QCOMPARE(defaultFrequencyForBand(29), qint64(245000000000LL));
    // Ids outside 1 to 29 give 0 Hz and an empty ADIF name.
    QCOMPARE(defaultFrequencyForBand(30), qint64(0));
    QCOMPARE(defaultFrequencyForBand(0), qint64(0));
    QCOMPARE(bandAdifName(0), QString());
    QCOMPARE(bandAdifName(1), QStringLiteral("2200M"));
    QCOMPARE(bandAdifName(16), QStringLiteral("1.25M"));
    QCOMPARE(bandAdifName(17), QStringLiteral("70CM"));
    QCOMPARE(bandAdifName(29), QStringLiteral("1MM"));
    QCOMPARE(bandAdifName(30), QString());
    // HF covers ids 3 through 12.
    QVERIFY(!isHfBand(2));
    QVERIFY(isHfBand(3));
    QVERIFY(isHfBand(12));
    QVERIFY(!isHfBand(13));
}

void TestBandPlan::tableIsConsistent()
{
    QCOMPARE(bandTableSize(), 29);
    QCOMPARE(bandNameTableSize(), 29);
    QCOMPARE(QString::fromLatin1(bandNameTable()[0].name), QStringLiteral("2200m"));
    QCOMPARE(QString::fromLatin1(bandNameTable()[28].name), QStringLiteral("1mm"));
    for (int i = 0; i < bandTableSize(); ++i) {
        const BandInfo &band = bandTable()[i];
        // Ids run 1 to 29 in table order, so an id indexes the table at id - 1.
        QCOMPARE(band.id, i + 1);
        QCOMPARE(bandNameTable()[i].id, band.id);
        QVERIFY(band.lowHz <= band.defaultHz && band.defaultHz <= band.highHz);
        // Each default frequency lies in its range and maps back to its own band.
        QCOMPARE(::bandForFrequency(band.defaultHz), band.id);
        // The display name and the ADIF name are the same words in different case.
        QCOMPARE(QString::fromLatin1(bandNameTable()[i].name).toUpper(), bandAdifName(band.id));
        if (i > 0)
            QVERIFY(bandTable()[i - 1].highHz < band.lowHz);
    }
}

QTEST_GUILESS_MAIN(TestBandPlan)
#include "test_band_plan.moc"
