// The frequency text of the rig controls: live grouping, completion, rendering and reading.
#include "frequency_text.h"
#include "widget_test_main.h"

// Each "_data" slot fills a table that QtTest runs its namesake slot once per row of. The checks
// cover the functions behind the frequency edit: live grouping while typing, where the cursor
// lands, padding of a short last group, hertz to text, and text to hertz.
class FrequencyTextTest : public QObject
{
    Q_OBJECT

private slots:
    void liveGrouping_data();
    void liveGrouping();
    void typingKeyByKeyGroupsFromTheRight();
    void cursorAfterGrouping_data();
    void cursorAfterGrouping();
    void completion_data();
    void completion();
    void rendering_data();
    void rendering();
    void reading_data();
    void reading();
};

// "typed" is the raw edit content and "shown" is what formatFrequencyInput must turn it into. Dots
// group the digits in threes from the right, but a separator the operator typed survives as long
// as the groups stay well formed.
void FrequencyTextTest::liveGrouping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain digits are hertz") << "14074000" << "14.074.000";
    QTest::newRow("a few digits") << "7074" << "7.074";
    QTest::newRow("three digits") << "999" << "999";
    // Only the first twelve digits are kept: 1407400012345 loses its final 5 and the remaining
    // 140740001234 is regrouped.
    QTest::newRow("thirteen digits keep twelve") << "1407400012345" << "140.740.001.234";
    QTest::newRow("own separator kept") << "14.074" << "14.074";
    QTest::newRow("double separator") << "14..074" << "14.074";
    QTest::newRow("leading separator dropped") << ".14" << "14";
    QTest::newRow("short group typed after separator") << "7.1" << "7.1";
    QTest::newRow("trailing separator kept") << "14.074." << "14.074.";
    // A last group grown to four digits makes the whole text regroup from the right: the digits
    // 140740001 become 140.740.001.
    QTest::newRow("digit added to a grouped text") << "14.074.0001" << "140.740.001";
    QTest::newRow("letters and blanks dropped") << "14 07a4 000" << "14.074.000";
    QTest::newRow("pasted with commas") << "14,074,000" << "14.074.000";
    // At most four groups are allowed. The fourth typed separator is dropped, so the 5 joins the
    // group before it.
    QTest::newRow("fifth group refused") << "1.2.3.4.5" << "1.2.3.45";
    QTest::newRow("empty") << "" << "";
}

void FrequencyTextTest::liveGrouping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(formatFrequencyInput(typed), shown);
}

// The edit regroups after every key: the digits of 14 074 000 typed one by one end grouped
// from the right, never as 140.740.00.
void FrequencyTextTest::typingKeyByKeyGroupsFromTheRight()
{
    // Each pass feeds the previous output plus one new digit back in, as the edit does on every
    // key. Intermediate results therefore have to regroup correctly for the final text to be
    // right.
    QString text;
    for (const QChar digit : QStringLiteral("14074000"))
        text = formatFrequencyInput(text + digit);
    QCOMPARE(text, QStringLiteral("14.074.000"));
    // Full groups pass through padding unchanged, and reading drops the dots, so the result is
    // 14074000 Hz.
    QCOMPARE(parseFrequencyHz(padFrequencyGroups(text)), qint64(14074000));
}

// "cursor" is the position in the typed text and "position" is where it must land in the grouped
// text. The trailing comments mark the expected spot with a bar.
void FrequencyTextTest::cursorAfterGrouping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("position");
    // The new dot in 7.074 is inserted before the cursor, so the end position moves from 4 to 5.
    QTest::newRow("at the end after a new group") << "7074" << 4 << 5;     // 7.074|
    QTest::newRow("regrouped end") << "7.0740" << 6 << 6;                 // 70.740|
    // Position 3 in 7.0740 has two digits to its left. In 70.740 the point after two digits is
    // position 2, so the cursor keeps its count of digits rather than its raw index.
    QTest::newRow("inside the digits") << "7.0740" << 3 << 2;             // 70|.740
    QTest::newRow("after an own separator") << "14." << 3 << 3;           // 14.|
    QTest::newRow("at the start") << "14074" << 0 << 0;
    // A cursor past the end is clamped to the length of the shown text, here 2.
    QTest::newRow("cursor beyond the text") << "14" << 9 << 2;
}

void FrequencyTextTest::cursorAfterGrouping()
{
    QFETCH(QString, typed);
    QFETCH(int, cursor);
    QFETCH(int, position);
    QCOMPARE(groupedCursorPosition(typed, cursor, formatFrequencyInput(typed)), position);
}

// padFrequencyGroups fills a short or empty last group with trailing zeros up to three digits.
// Text without any separator is left as it is.
void FrequencyTextTest::completion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("completed");
    QTest::newRow("short group") << "14.74" << "14.740";
    QTest::newRow("trailing separator") << "14." << "14.000";
    QTest::newRow("skipped last group") << "14.074." << "14.074.000";
    QTest::newRow("7.1") << "7.1" << "7.100";
    QTest::newRow("no separator unchanged") << "14074000" << "14074000";
    QTest::newRow("full groups unchanged") << "14.074.000" << "14.074.000";
    QTest::newRow("empty") << "" << "";
}

void FrequencyTextTest::completion()
{
    QFETCH(QString, text);
    QFETCH(QString, completed);
    QCOMPARE(padFrequencyGroups(text), completed);
}

// formatFrequencyHz groups hertz in threes from the right. Zero and negative values give an empty
// text rather than "0".
void FrequencyTextTest::rendering_data()
{
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<QString>("text");
    QTest::newRow("999") << qint64(999) << "999";
    QTest::newRow("1000") << qint64(1000) << "1.000";
    QTest::newRow("20 m") << qint64(14074000) << "14.074.000";
    QTest::newRow("widest") << qint64(10145000000) << "10.145.000.000";
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-5) << "";
}

void FrequencyTextTest::rendering()
{
    QFETCH(qint64, hz);
    QFETCH(QString, text);
    QCOMPARE(formatFrequencyHz(hz), text);
}

// parseFrequencyHz ignores the dots and reads what is left as hertz. Every rejected input gives 0:
// empty text, letters, a minus sign, or a value too large for 64 bits. Callers can therefore treat
// 0 as "no frequency".
void FrequencyTextTest::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hz");
    QTest::newRow("grouped") << "14.074.000" << qint64(14074000);
    QTest::newRow("plain") << "7074000" << qint64(7074000);
    // The dot is only a group separator and never a decimal point, so "7.100" reads as 7100 Hz.
    QTest::newRow("7.100 is hertz") << "7.100" << qint64(7100);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("not a number") << "14a" << qint64(0);
    QTest::newRow("negative") << "-14" << qint64(0);
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(0);
}

void FrequencyTextTest::reading()
{
    QFETCH(QString, text);
    QFETCH(qint64, hz);
    QCOMPARE(parseFrequencyHz(text), hz);
}

MOVRA_WIDGET_TEST_MAIN(FrequencyTextTest)
#include "test_frequency_text.moc"
