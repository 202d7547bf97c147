// Command lines rendered as words, in English and through the compiled Russian catalogue.
#include "command_view.h"
#include "translation_catalogue.h"

#include <QTranslator>
#include <QtTest>

using namespace movra;

class TestCommandView : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a log kind, a dlg value, the raw line and its expected Human rendering. The
    // rows show that the leading letter of the line picks the parser before the kind does, as with
    // "R SNR=3" under kind ack. With dlg 2, text that is no command becomes an acknowledgement,
    // and with dlg 3 it becomes a rejection.
    void englishLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("dlg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Kind "text" bypasses parsing, so a line that looks like a query is shown exactly as
        // typed.
        QTest::newRow("text kind") << "text" << 1 << "? QTHLOC" << "? QTHLOC";
        QTest::newRow("query with parameters") << "query" << 1 << "? QTHLOC NAME P=T W=30"
                                               << "QUERY: QTHLOC NAME (SESSION, WINDOW: 30 s)";
        QTest::newRow("bare query") << "query" << 1 << "?" << "QUERY:";
        QTest::newRow("query preferences") << "query" << 1 << "? S=m N=5"
                                           << "QUERY: (SIGNATURE: MANDATORY, ANSWERS: 5)";
        QTest::newRow("query no session, other key") << "query" << 1 << "? P=F Z=1"
                                                     << "QUERY: (NO SESSION, Z=1)";
        QTest::newRow("answer") << "query" << 2 << "? QTHLOC=KO85;NAME=OP"
                                << "ANSWER: QTHLOC: KO85, NAME: OP";
        QTest::newRow("rejected query") << "query" << 3 << "? NAME=x" << "REJECT: NAME: x";
        // SNR is shown scaled by ten and signed, so -7.5 gives -75 and 3 gives +30. SER is shown
        // as a percentage, so 0.02 gives 2% and 1 gives 100%.
        QTest::newRow("report") << "report" << 1 << "R SNR=-7.5;SER=0.02" << "REPORT: -75, ERRORS: 2%";
        // Here -12.5 yields the letter form -A3 instead of -125, and the unknown key XYZ keeps its
        // KEY=value form.
        QTest::newRow("report letter code") << "report" << 1 << "R SNR=-12.5;PWR=50;XYZ=1"
                                            << "REPORT: -A3, POWER: 50, XYZ=1";
        // An SNR that is not a number, a negative SER and an SER above 1 are all kept as written,
        // with no scaling.
        QTest::newRow("report unreadable snr") << "report" << 1 << "R SNR=abc" << "REPORT: abc";
        QTest::newRow("report unmeasured ser") << "report" << 1 << "R SER=-1" << "REPORT: ERRORS: -1";
        QTest::newRow("report ser beyond a ratio") << "report" << 1 << "R SER=5" << "REPORT: ERRORS: 5";
        QTest::newRow("report whole ser") << "report" << 1 << "R SER=1" << "REPORT: ERRORS: 100%";
        // A report with no KEY=value pair at all is returned whole, without even the REPORT
        // prefix.
        QTest::newRow("report without pairs") << "report" << 1 << "R junk" << "R junk";
        // Speed 100 becomes a multiplier (×3), while 120 is shown as plain milliseconds. Unparsed
        // leftovers such as "junk" are appended as they stand.
        QTest::newRow("mode change") << "command" << 1 << "B S=100 B=2400 F=LDPC_1_2"
                                     << "MODE: SPEED: \u00d73, BAND: 2400 Hz, CONTROL: LDPC_1_2";
        QTest::newRow("mode odd speed and encryption") << "command" << 1 << "B S=120 E=w junk"
                                                       << "MODE: SPEED: 120 ms, ENCRYPTION: WANTED, junk";
        QTest::newRow("bare mode") << "command" << 1 << "B" << "MODE";
        QTest::newRow("wait") << "wait" << 1 << "W T=120" << "WAIT: 120 s";
        QTest::newRow("wait without time") << "wait" << 1 << "W soon" << "WAIT: soon";
        QTest::newRow("end") << "end" << 1 << "Q 73" << "END: 73";
        QTest::newRow("bare end") << "end" << 1 << "Q" << "END";
        QTest::newRow("version") << "command" << 1 << "V" << "VERSION";
        QTest::newRow("list") << "command" << 1 << "H all" << "LIST: all";
        QTest::newRow("file") << "command" << 1 << "+ a.txt" << "FILE: a.txt";
        QTest::newRow("enable") << "command" << 1 << "* ALL" << "ENABLE";
        QTest::newRow("extension") << "extension" << 1 << "X tune 7074" << "EXTENSION: tune 7074";
        // Ack text carrying VER= becomes a VERSION line. Empty or all-blank text gives the bare
        // word, chosen by dlg: 2 gives an acknowledgement and 3 gives a rejection.
        QTest::newRow("version answer") << "ack" << 2 << "VER=1.4" << "VERSION: 1.4";
        QTest::newRow("empty ack") << "ack" << 2 << "" << "ACKNOWLEDGEMENT";
        QTest::newRow("empty rejection") << "ack" << 3 << "  " << "REJECT";
        QTest::newRow("rejection") << "ack" << 3 << "busy" << "REJECT: busy";
        QTest::newRow("report as ack") << "ack" << 2 << "R SNR=3" << "REPORT: +30";
        QTest::newRow("ack not a command") << "query" << 2 << "OK" << "ACKNOWLEDGEMENT: OK";
        // The command letter must be upper case and followed by a space or the end of the line.
        // Otherwise the line passes through unchanged.
        QTest::newRow("no space after letter") << "command" << 1 << "?X" << "?X";
        QTest::newRow("lower-case letter") << "command" << 1 << "q 73" << "q 73";
    }
    // These rows rely on no translator being installed, which holds because russianWords removes
    // its translator before it returns.
    void englishLines()
    {
        QFETCH(QString, kind);
        QFETCH(int, dlg);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(CommandView::render(text, kind, dlg, CommandView::Human), shown);
    }

    // The Technical view returns entry.text untouched. The Human view renders from the entry's
    // text, type and dlg, just as render does.
    void technicalViewKeepsTheText()
    {
        LogEntry entry;
        entry.text = QStringLiteral("R SNR=-7.5;SER=0.02");
        entry.type = QStringLiteral("report");
        entry.dlg = 1;
        QCOMPARE(CommandView::renderEntry(entry, CommandView::Technical), entry.text);
        QCOMPARE(CommandView::renderEntry(entry, CommandView::Human),
                 QStringLiteral("REPORT: -75, ERRORS: 2%"));
    }

    // The rows show how parseFields treats its input. It trims, upper-cases keys ("a" becomes
    // "A"), and drops empty segments, a pair with an empty key ("=x") and a piece without '='
    // ("b"). Duplicate keys are kept in their order.
    void fieldsKeepOrderAndRepeats()
    {
        const auto pairs = CommandView::parseFields(QStringLiteral(" a = 1;;=x;b;A=2 "), QLatin1Char(';'));
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(0), qMakePair(QStringLiteral("A"), QStringLiteral("1")));
        QCOMPARE(pairs.at(1), qMakePair(QStringLiteral("A"), QStringLiteral("2")));
        // preferenceWord returns an unknown word exactly as given, spaces included. fieldLabel
        // trims and upper-cases a known name, and gives a null QString for an unknown one.
        QCOMPARE(CommandView::preferenceWord(QStringLiteral(" x ")), QStringLiteral(" x "));
        QCOMPARE(CommandView::fieldLabel(QStringLiteral(" qth ")), QStringLiteral("QTH"));
        QCOMPARE(CommandView::fieldLabel(QStringLiteral("FOO")), QString());
    }

    // The translator is installed for the whole application, so it is removed at the end. Passing
    // 0 as the view yields the same word form that Human gives in the English rows.
    void russianWords()
    {
        QTranslator translator;
        // If the ru catalogue fails to load, QVERIFY ends the slot before anything is installed.
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        QCoreApplication::installTranslator(&translator);
        QCOMPARE(CommandView::render(QStringLiteral("R SNR=-7.5;SER=0.02"), QStringLiteral("report"), 1, 0),
                 QString::fromUtf8("РАПОРТ: -75, ОШИБКИ: 2%"));
        QCOMPARE(CommandView::render(QStringLiteral("? QTHLOC NAME P=T W=30"), QStringLiteral("query"), 1, 0),
                 QString::fromUtf8("ЗАПРОС: QTHLOC ИМЯ (СЕАНС, ОКНО: 30 с)"));
        QCOMPARE(CommandView::render(QStringLiteral("Q 73"), QStringLiteral("end"), 1, 0),
                 QString::fromUtf8("КОНЕЦ СВЯЗИ: 73"));
        // fieldLabel also goes through the catalogue, not only render.
        QCOMPARE(CommandView::fieldLabel(QStringLiteral("CQZ")), QString::fromUtf8("CQ-ЗОНА"));
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TestCommandView)
#include "test_command_view.moc"
