// Outside text in event-log lines: control characters and separators are escaped, so a file
// name or a server's code cannot break a line or forge another; ordinary text is untouched.
#include "shown_text.h"

#include <QtTest>

class ShownText : public QObject
{
    Q_OBJECT

private slots:
    void controlCharactersAreEscaped_data();
    void controlCharactersAreEscaped();
    void rawFileNamesShowTheirBadBytes_data();
    void rawFileNamesShowTheirBadBytes();
};

void ShownText::controlCharactersAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "req.json" << "req.json";
    const QString ordinary = QStringLiteral("отчёт C:\\out\\ä ✓.json");
    QTest::newRow("letters, signs and backslashes stay") << ordinary << ordinary;
    QTest::newRow("line break forging a line")
        << "a\nAutomation: outbox file processed: b" << "a\\nAutomation: outbox file processed: b";
    QTest::newRow("carriage return and tab") << "a\r\tb" << "a\\r\\tb";
    // ESC becomes the text \x1B, so the colour sequence after it cannot act on a terminal.
    QTest::newRow("terminal escape") << "\x1b[31mred" << "\\x1B[31mred";
    QTest::newRow("nul and delete") << QString(QChar(0)) + QChar(0x7f) << "\\x00\\x7F";
    QTest::newRow("next line (C1)") << QString(QChar(0x85)) << "\\x85";
    QTest::newRow("line and paragraph separators")
        << QStringLiteral("a\u2028b\u2029c") << "a\\u2028b\\u2029c";
    QTest::newRow("empty") << "" << "";
}

void ShownText::controlCharactersAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(movra::escapeControlCharacters(text), shown);
}

// Valid UTF-8 is decoded, and each byte that is not part of a valid sequence is shown as \x with
// two upper-case hex digits; control characters are then escaped as in the test above, as the last
// row shows.
void ShownText::rawFileNamesShowTheirBadBytes_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("valid UTF-8")
        << QByteArray("\xd0\xbe\xd1\x82.json") << QStringLiteral("от.json");
    QTest::newRow("stray byte") << QByteArray("a\xff.json") << "a\\xFF.json";
    QTest::newRow("cut sequence") << QByteArray("\xd0.json") << "\\xD0.json";
    // An overlong two-byte form counts as invalid, so both of its bytes are shown rather than
    // decoded.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf.json") << "\\xC0\\xAF.json";
    QTest::newRow("Latin-1 name") << QByteArray("caf\xe9.json") << "caf\\xE9.json";
    QTest::newRow("bad byte beside a line break")
        << QByteArray("\xfe\nx.json") << "\\xFE\\nx.json";
}

void ShownText::rawFileNamesShowTheirBadBytes()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, shown);
    QCOMPARE(movra::shownRawFileName(raw), shown);
}

QTEST_MAIN(ShownText)
#include "test_shown_text.moc"
