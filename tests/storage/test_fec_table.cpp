// FEC table: lookups by index, name and code, and the selector list without RAW.
#include "fec_table.h"

#include <QtTest>

class TestFecTable : public QObject {
    Q_OBJECT
private slots:
    void table();
    void lookups();
    void listPositions_data();
    void listPositions();
};

// The table has seven entries, with each entry's code equal to its index and the default at index
// 5.
void TestFecTable::table()
{
    QCOMPARE(fecTableSize(), 7);
    QCOMPARE(defaultFecIndex(), 5);
    // The selectable list is the table in order without index 0, so list position p holds table
    // index p+1.
    QCOMPARE(fecSelectableNames(),
             QStringList({"RS_4_2", "CONV_1_2", "CONV_K9_1_2", "LDPC_1_2", "LDPC_1_3", "LDPC_1_4"}));
    for (int i = 0; i < fecTableSize(); ++i)
        QCOMPARE(int(fecTable()[i].code), i);
}

void TestFecTable::lookups()
{
    // Name lookup ignores case, and a partial name or an empty name gives -1.
    QCOMPARE(fecIndexOfName(QStringLiteral("ldpc_1_2")), 4);
    QCOMPARE(fecIndexOfName(QStringLiteral("CONV_K9_1_2")), 3);
    QCOMPARE(fecIndexOfName(QStringLiteral("LDPC")), -1);
    QCOMPARE(fecIndexOfName(QString()), -1);
    // An out-of-range index, high or negative, gives the default entry's code, 5.
    QCOMPARE(fecCodeAt(9), 5);
    QCOMPARE(fecCodeAt(-1), 5);
    QCOMPARE(fecCodeAt(0), 0);
    QCOMPARE(fecNameAt(1), QStringLiteral("RS_4_2"));
    // Index 7 is out of range and gives the name of the default index 5.
    QCOMPARE(fecNameAt(7), QStringLiteral("LDPC_1_3"));
    QCOMPARE(fecIndexOfCode(6), 6);
    QCOMPARE(fecIndexOfCode(0x102), 2);     // only the low byte counts
    // An unknown code maps to the default index 5.
    QCOMPARE(fecIndexOfCode(7), 5);
    QVERIFY(!isSelectableFec(0));
    QVERIFY(!isSelectableFec(0x100));
    QVERIFY(isSelectableFec(3));
}

void TestFecTable::listPositions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("expected");
    // Index i sits at list position i-1. Index 0, which the list leaves out, and the out-of-range
    // index 7 both map to the default's position, 4.
    QTest::newRow("pos of RAW index") << "posOfIndex" << 0 << 4;
    QTest::newRow("pos of RS index") << "posOfIndex" << 1 << 0;
    QTest::newRow("pos of LDPC_1_4 index") << "posOfIndex" << 6 << 5;
    QTest::newRow("pos of index 7") << "posOfIndex" << 7 << 4;
    QTest::newRow("index of pos 0") << "indexOfPos" << 0 << 1;
    QTest::newRow("index of pos 5") << "indexOfPos" << 5 << 6;
    // Position 6 is past the six-entry list, and negative positions are out of range too. Both
    // give the default index 5.
    QTest::newRow("index of pos 6") << "indexOfPos" << 6 << 5;
    QTest::newRow("index of pos -1") << "indexOfPos" << -1 << 5;
    QTest::newRow("code at pos 0") << "codeAtPos" << 0 << 1;
    // Position 9 is out of range and gives the default code, 5.
    QTest::newRow("code at pos 9") << "codeAtPos" << 9 << 5;
    // Code 0, whose table entry the list leaves out, and the unknown code 42 both give position 4,
    // where the default sits.
    QTest::newRow("pos of code 0") << "posOfCode" << 0 << 4;
    QTest::newRow("pos of code 2") << "posOfCode" << 2 << 1;
    QTest::newRow("pos of code 6") << "posOfCode" << 6 << 5;
    QTest::newRow("pos of code 42") << "posOfCode" << 42 << 4;
}

void TestFecTable::listPositions()
{
    QFETCH(QString, function);
    QFETCH(int, argument);
    QFETCH(int, expected);
    // -100 is not any expected value, so a misspelt function name in the data makes the comparison
    // fail.
    int got = -100;
    if (function == QLatin1String("posOfIndex"))
        got = fecListPosOfIndex(argument);
    else if (function == QLatin1String("indexOfPos"))
        got = fecIndexOfListPos(argument);
    else if (function == QLatin1String("codeAtPos"))
        got = fecCodeAtListPos(argument);
    else if (function == QLatin1String("posOfCode"))
        got = fecListPosOfCode(argument);
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestFecTable)
#include "test_fec_table.moc"
