// Transceiver mode and submode name tables and the mode lookup.
#include "rig_mode_names.h"

#include <QtTest>

class RigModeNames : public QObject
{
    Q_OBJECT

private slots:
    void tables();
    void modeIndex_data();
    void modeIndex();
};

// Submode tables are indexed by a mode's position in rigModeNames; indexes outside 0 to 2 give an
// empty list.
void RigModeNames::tables()
{
    QCOMPARE(movra::rigModeNames(), (QStringList{"SSB", "AM", "FM"}));
    QCOMPARE(movra::rigSubmodeNames(0), (QStringList{"USB", "LSB"}));
    QCOMPARE(movra::rigSubmodeNames(1), (QStringList{"AM", "DSB", "SSB-AM"}));
    QCOMPARE(movra::rigSubmodeNames(2), (QStringList{"FM", "NFM", "WFM"}));
    QVERIFY(movra::rigSubmodeNames(-1).isEmpty());
    QVERIFY(movra::rigSubmodeNames(3).isEmpty());
}

// The lookup trims surrounding whitespace and ignores case before matching; unknown or empty text
// gives -1.
void RigModeNames::modeIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("upper case") << "SSB" << 0;
    QTest::newRow("lower case with blanks") << " am\t" << 1;
    QTest::newRow("mixed case") << "Fm" << 2;
    QTest::newRow("unknown") << "CW" << -1;
    QTest::newRow("empty") << "" << -1;
}

void RigModeNames::modeIndex()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(movra::rigModeIndex(text), index);
}

QTEST_MAIN(RigModeNames)
#include "test_rig_mode_names.moc"
