// Request words, kind texts, message-id texts, version comparison and the small helpers.
#include "debug_files.h"
#include "protocol_words.h"
#include "speed_label.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using namespace movra;

class TestProtocolWords : public QObject {
    Q_OBJECT
private slots:
    // The rows expect blanks around the word and letter case to be ignored, but not extra letters.
    // So "polls" gets 0, the same code as an empty or unknown word.
    void actionCodes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("code");
        QTest::newRow("poll") << "poll" << 1;
        QTest::newRow("poll with blank") << "Poll " << 1;
        QTest::newRow("polls") << "polls" << 0;
        QTest::newRow("autoqso mixed case") << " AutoQSO " << 2;
        QTest::newRow("connect") << "connect" << 3;
        QTest::newRow("query") << "query" << 4;
        QTest::newRow("report") << "report" << 5;
        QTest::newRow("ver") << "VER" << 6;
        QTest::newRow("qsy") << "qsy" << 7;
        QTest::newRow("qrx") << "qrx" << 8;
        QTest::newRow("end") << "end" << 9;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("other") << "hello" << 0;
    }
    void actionCodes()
    {
        QFETCH(QString, word);
        QFETCH(int, code);
        QCOMPARE(automationActionCode(word), code);
        // The test ties isSessionAction to the codes of the "autoqso" and "connect" rows. Every
        // other row, including those that map to 0, must report false.
        QCOMPARE(isSessionAction(code), code == 2 || code == 3);
    }

    // A dlg of -1 means no value was given. The outDlg column shows which kinds fill in a default:
    // ack gets 2, while query and command get 0.
    void kindTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dlg");
        QTest::addColumn<QString>("outText");
        QTest::addColumn<int>("outDlg");
        QTest::addColumn<bool>("isCommand");
        // A bare "R" or text already starting with "R " is kept as it is. The check is
        // case-sensitive, so "r 5" still gets the prefix and becomes "R r 5".
        QTest::newRow("report adds prefix") << "report" << "5" << 0 << "R 5" << 0 << true;
        QTest::newRow("report bare R") << "report" << "R" << 1 << "R" << 1 << true;
        QTest::newRow("report keeps R prefix") << "report" << "R -05" << 0 << "R -05" << 0 << true;
        QTest::newRow("report lower r") << "report" << "r 5" << 0 << "R r 5" << 0 << true;
        // An empty query still gets the "? " prefix, including its trailing blank, and the -1 dlg
        // becomes 0.
        QTest::newRow("query empty") << "query" << "" << -1 << "? " << 0 << true;
        QTest::newRow("query prefixed") << "query" << "? QTH" << 1 << "? QTH" << 1 << true;
        QTest::newRow("end") << "end" << "73" << 0 << "Q 73" << 0 << true;
        QTest::newRow("wait") << "wait" << "5" << 0 << "W 5" << 0 << true;
        QTest::newRow("extension") << "extension" << "X" << 0 << "X" << 0 << true;
        QTest::newRow("ack default dlg") << "ack" << "OK" << -1 << "OK" << 2 << true;
        QTest::newRow("ack given dlg") << "ack" << "OK" << 3 << "OK" << 3 << true;
        QTest::newRow("command") << "command" << "V" << -1 << "V" << 0 << true;
        // Kind names match only in lower case. "Report" falls through to plain text, so the text
        // is unchanged and isCommand is false.
        QTest::newRow("capital kind is text") << "Report" << "5" << 0 << "5" << 0 << false;
        QTest::newRow("text") << "text" << "hello" << 0 << "hello" << 0 << false;
    }
    void kindTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, dlg);
        const KindText result = commandTextForKind(kind, text, dlg);
        QTEST(result.text, "outText");
        QTEST(int(result.dlg), "outDlg");
        QTEST(result.isCommand, "isCommand");
    }

    // parseMessageIdHex must accept exactly sixteen hex digits in either letter case. It fills the
    // eight bytes in order, two digits per byte.
    void messageIdHex()
    {
        // The buffer is prefilled with 9 so that any byte the parser skipped would show up in the
        // comparison.
        uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        QVERIFY(parseMessageIdHex(QStringLiteral("00FFaB0102030405"), out));
        const uint8_t expected[8] = {0x00, 0xFF, 0xAB, 0x01, 0x02, 0x03, 0x04, 0x05};
        QVERIFY(std::equal(out, out + 8, expected));

        const uint8_t before[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        // The bad inputs are a non-hex last digit, a leading blank, only fourteen digits, and an
        // empty string; each must return false.
        for (const QString& bad : {QStringLiteral("00FFaB010203040G"), QStringLiteral(" 00FFaB0102030405"),
                                   QStringLiteral("00FFaB01020304"), QString()}) {
            // The buffer is reset before each try, so the next check proves that a failed parse
            // leaves every byte untouched. That includes the bytes before the bad digit.
            std::copy(before, before + 8, out);
            QVERIFY2(!parseMessageIdHex(bad, out), qPrintable(bad));
            QVERIFY(std::equal(out, out + 8, before));
        }
    }

    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        // Numeric parts are compared as numbers, so 10 beats 9. A leading v in either case and
        // blanks around the text are ignored.
        QTest::newRow("v1.10 > 1.9") << "v1.10" << "1.9" << true;
        // This row fixes only that "1.2" is not newer than "1.2.0-rc". An empty or non-numeric
        // side also makes the answer false, as the last two rows show.
        QTest::newRow("1.2 vs 1.2.0-rc") << "1.2" << "1.2.0-rc" << false;
        QTest::newRow("1.2.1 > 1.2") << "1.2.1" << "1.2" << true;
        QTest::newRow("equal") << " V0.6.67 " << "0.6.67" << false;
        QTest::newRow("older") << "0.6.66" << "0.6.67" << false;
        QTest::newRow("empty left") << "" << "1.0" << false;
        QTest::newRow("non-numeric right") << "1.0" << "beta" << false;
    }
    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(isNewerVersion(a, b), "newer");
    }

    void identityAndRigHelpers()
    {
        QCOMPARE(appIdentityText(), QStringLiteral("movra-app 0.6.67"));
        // These cases show that the submode is trimmed and matched in either case. The result is
        // its position within the given mode's list. An all-blank submode gives 0. An unknown mode
        // index, or a submode not in that mode's list, gives -1.
        QCOMPARE(rigSubmodePosition(1, QStringLiteral(" ssb-am")), 3);
        QCOMPARE(rigSubmodePosition(0, QStringLiteral("usb")), 1);
        QCOMPARE(rigSubmodePosition(2, QStringLiteral("  ")), 0);
        QCOMPARE(rigSubmodePosition(5, QStringLiteral("USB")), -1);
        QCOMPARE(rigSubmodePosition(0, QStringLiteral("FM")), -1);
        // Only index 0 counts as the main transceiver, and only VFO 0 on transceiver 0 counts as
        // the main VFO.
        QVERIFY(isMainTrx(0));
        QVERIFY(!isMainTrx(1));
        QVERIFY(isMainVfo(0, 0));
        QVERIFY(!isMainVfo(0, 1));
        QVERIFY(!isMainVfo(1, 0));
        // A path inside the application directory must come back relative to it, keeping forward
        // slashes.
        const QString inside = QCoreApplication::applicationDirPath() + QStringLiteral("/dumps/rx_dump.wav");
        QCOMPARE(appDirRelativeFilePath(inside), QStringLiteral("dumps/rx_dump.wav"));
    }

    void speedLabels_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("label");
        // Five exact step intervals get multiplier labels. Any other value, zero included, falls
        // back to the plain millisecond count with " ms".
        QTest::newRow("200") << 200 << QString::fromUtf8("×1");
        QTest::newRow("150") << 150 << QString::fromUtf8("×2");
        QTest::newRow("100") << 100 << QString::fromUtf8("×3");
        QTest::newRow("50") << 50 << QString::fromUtf8("×4");
        QTest::newRow("40") << 40 << QString::fromUtf8("×5");
        QTest::newRow("other") << 75 << QStringLiteral("75 ms");
        QTest::newRow("zero") << 0 << QStringLiteral("0 ms");
    }
    void speedLabels()
    {
        QFETCH(int, ms);
        QTEST(speedLabel(ms), "label");
    }

    void dumpsFolderAndHeader()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString dumps = base.filePath(QStringLiteral("dumps"));
        // dumpsFilePathIn must create the folder as a side effect, since the folder did not exist
        // inside the fresh temporary directory. It returns an absolute path.
        const QString path = dumpsFilePathIn(dumps, QStringLiteral("cat_dump.log"));
        QCOMPARE(path, QDir(dumps).absoluteFilePath(QStringLiteral("cat_dump.log")));
        QVERIFY(QDir(dumps).exists());

        // A fixed UTC moment makes the header text exact. The expected line holds the file name,
        // the time with a space between date and clock, the identity text from appIdentityText,
        // and a final newline.
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
        QCOMPARE(logFileHeaderAt(QStringLiteral("cat_dump.log"), at),
                 QString::fromUtf8("## cat_dump.log — started 2026-03-04 05:06:07 — movra-app 0.6.67\n"));
        // logFileHeader uses the current time, so only its stable prefix can be checked.
        QVERIFY(logFileHeader(QStringLiteral("x")).startsWith(QStringLiteral("## x ")));
    }
};

QTEST_MAIN(TestProtocolWords)
#include "test_protocol_words.moc"
