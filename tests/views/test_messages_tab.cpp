// The messages tab: its search, list cap, card and both export forms, with the exports'
// outcome reported and texts holding ";", quotes or line breaks kept as one record.
#include "app_settings.h"
#include "background_file_write.h"
#include "list_rows.h"
#include "message_card.h"
#include "messages_export.h"
#include "messages_tab.h"
#include "movra_modem_blocks.h"
#include "scripted_prompts.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

using movra::LogEntry;

namespace {

// Every test message shares this timestamp, band 720, bits 4 and speed 1, so the card header reads
// W=720 B=4 Spd=×1 unless a test changes it.
LogEntry entry(const QString &from, const QString &to, const QString &text, bool outgoing = false)
{
    LogEntry e;
    e.ts = 1714564800; // 2024-05-01 12:00:00 UTC
    e.from = from;
    e.to = to;
    e.text = text;
    e.type = QStringLiteral("text");
    e.outgoing = outgoing;
    e.band = 720;
    e.bits = 4;
    e.speed = 1;
    return e;
}

// A file that cannot be opened gives a marker that equals no expected content, so a missing export
// fails the comparison instead of matching an empty expectation.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Lets the modem library's TLV writers fill a 256-byte buffer, each call advancing used, and
// returns just the bytes written.
QByteArray metadata(const std::function<void(uint8_t *, size_t *)> &put)
{
    uint8_t buffer[256];
    size_t used = 0;
    put(buffer, &used);
    return QByteArray(reinterpret_cast<const char *>(buffer), int(used));
}

} // namespace

class TestMessagesTab : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each helper finds its widget inside the tab by object name; the card helpers read the header
    // and body labels.
    static QListView *list(MessagesTab &tab) { return widget_test::find<QListView>(&tab, "messageList"); }
    static QString cardHeader(MessagesTab &tab) { return widget_test::find<QLabel>(&tab, "cardHeader")->text(); }
    static QString cardText(MessagesTab &tab) { return widget_test::find<QLabel>(&tab, "cardText")->text(); }

    static QStringList rows(MessagesTab &tab) { return widget_test::listTexts(list(tab)); }
    static QModelIndex row(MessagesTab &tab, int r) { return list(tab)->model()->index(r, 0); }
    // Making a row current is what selects it, and the card follows the list's current index.
    static void select(MessagesTab &tab, int r) { list(tab)->setCurrentIndex(row(tab, r)); }
    static int currentRow(MessagesTab &tab) { return list(tab)->currentIndex().row(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }

    // The shared settings are reset before each test: a journal limit of 5000 keeps the cap out of
    // the way, and command view 0 translates reports.
    void init()
    {
        AppSettings::instance().setJournalLimit(5000);
        AppSettings::instance().setCommandView(0);
    }

    // Every export's writer is gone before the next test (and before the leak check at exit).
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(backgroundFileWritesInFlight(), 0, 20000); }

    void searchMatchesTextSenderAndAddresseeIgnoringCase()
    {
        MessagesTab tab;
        // addMessage's second argument sets the direction. The two incoming messages fill the
        // first tab, and the outgoing one appears only on the second.
        tab.addMessage(entry("R1ABC", "UA3XYZ", "hello there"), false);
        tab.addMessage(entry("DL2QQ", "R1ABC", "73 and good luck"), false);
        tab.addMessage(entry("ME", "DL2QQ", "sent one", true), true);
        QCOMPARE(rows(tab), QStringList({"R1ABC \u2192 UA3XYZ : hello there", "DL2QQ \u2192 R1ABC : 73 and good luck"}));

        auto *search = widget_test::find<QLineEdit>(&tab, "searchEdit");
        // keyClicks types one character at a time, so the filter runs on each edit. "dl2" matches
        // DL2QQ as sender here, and as addressee only in the outgoing message, which this tab
        // hides.
        QTest::keyClicks(search, "dl2");
        QCOMPARE(rows(tab), QStringList({"DL2QQ \u2192 R1ABC : 73 and good luck"}));
        // Matching ignores case: HELLO finds "hello there".
        search->setText("HELLO");
        QCOMPARE(rows(tab).size(), 1);
        search->setText("nothing like it");
        // A search with no match leaves only the placeholder row, which cannot be selected.
        QCOMPARE(rows(tab), QStringList({"No messages"}));
        QCOMPARE(row(tab, 0).flags(), Qt::NoItemFlags);

        search->clear();
        widget_test::find<QTabWidget>(&tab, "dirTabs")->setCurrentIndex(1);
        QCOMPARE(rows(tab), QStringList({"ME \u2192 DL2QQ : sent one"}));
        select(tab, 0);
        // An entry left with its default dlg shows dlg=— in the card.
        QVERIFY(cardText(tab).contains("  outgoing  text  dlg=\u2014\n"));
    }

    // A stored journal goes in at once: one reset of the list rather than an insertion per row,
    // the rows a search lets through, the newest up to the cap, as one message at a time gives.
    void storedMessagesGoInAtOnce()
    {
        // 120 is above the floor of 100 seen in listKeepsTheNewestUpToTheCap, so the cap is 120
        // itself.
        AppSettings::instance().setJournalLimit(120);
        QList<LogEntry> all;
        for (int i = 0; i < 300; ++i)
            all << entry(i % 7 == 0 ? "DL2QQ" : "R1ABC", "ALL", QString("message %1").arg(i), i % 3 == 0);
        MessagesTab oneByOne;
        MessagesTab bulk;
        // The search is set before any message arrives, so both tabs filter while they fill.
        for (MessagesTab *tab : {&oneByOne, &bulk})
            widget_test::find<QLineEdit>(tab, "searchEdit")->setText("dl2");
        for (const LogEntry &e : all)
            oneByOne.addMessage(e, e.outgoing);

        QSignalSpy inserted(list(bulk)->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(list(bulk)->model(), &QAbstractItemModel::modelReset);
        // setMessages resets the model once, with no insertions, and must give the same rows as
        // adding the messages one at a time.
        bulk.setMessages(all);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(rows(bulk), rows(oneByOne));
        // More than one row proves that real rows were compared, not two placeholder lists.
        QVERIFY(rows(bulk).size() > 1);
        QVERIFY(rows(bulk).first().startsWith("DL2QQ"));
        for (MessagesTab *tab : {&oneByOne, &bulk})
            widget_test::find<QTabWidget>(tab, "dirTabs")->setCurrentIndex(1);
        QCOMPARE(rows(bulk), rows(oneByOne));
        // The rows lead to their own entries.
        select(bulk, rows(bulk).size() - 1);
        // The last outgoing row's card ends with that row's own line, so the bulk rows map to
        // their entries.
        QVERIFY(cardText(bulk).endsWith(rows(bulk).last()));
    }

    void listKeepsTheNewestUpToTheCap_data()
    {
        QTest::addColumn<int>("journalLimit");
        QTest::addColumn<int>("cap");
        // A journal limit below 100 is raised to 100, while 150 is used as it is.
        QTest::newRow("below the floor") << 50 << 100;
        QTest::newRow("setting") << 150 << 150;
    }

    void listKeepsTheNewestUpToTheCap()
    {
        QFETCH(int, journalLimit);
        QFETCH(int, cap);
        AppSettings::instance().setJournalLimit(journalLimit);
        MessagesTab tab;
        for (int i = 0; i < cap; ++i)
            tab.addMessage(entry("R1ABC", "ALL", QString("message %1").arg(i)), false);
        // Row 0, the oldest, is selected before the one message over the cap pushes it out.
        select(tab, 0);
        tab.addMessage(entry("R1ABC", "ALL", QString("message %1").arg(cap)), false);
        // The selected oldest entry went; the card follows the row that took its place.
        QCOMPARE(currentRow(tab), 0);
        QVERIFY(cardText(tab).endsWith("R1ABC \u2192 ALL : message 1"));
        QCOMPARE(list(tab)->model()->rowCount(), cap);
        QCOMPARE(row(tab, 0).data().toString(), QString("R1ABC \u2192 ALL : message 1"));
        QCOMPARE(row(tab, cap - 1).data().toString(), QString("R1ABC \u2192 ALL : message %1").arg(cap));
        // The rows still point at their entries after the oldest went.
        select(tab, 0);
        QVERIFY(cardText(tab).endsWith("R1ABC \u2192 ALL : message 1"));
    }

    // A message at the cap removes only the rows of the dropped entries and adds its own: the
    // list is not rebuilt, and the selected entry stays selected with its card.
    void cappedAppendKeepsTheSelectedEntry_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("selectedEntry");
        QTest::addColumn<int>("removedRows");
        QTest::addColumn<int>("insertedRows");
        // Even entries come from R1ABC, odd ones from DL2QQ; the new one (100) from R1ABC.
        QTest::newRow("every entry shown") << "" << 5 << 1 << 1;
        // With no search, entry 5 is row 5. Adding entry 100 drops entry 0's row and appends one,
        // so the selection moves to row 4. With "dl2" only odd entries show, so entry 5 is row 2.
        // The dropped entry 0 and the new entry 100 both come from R1ABC, so no row goes or comes
        // and the selection stays at row 2.
        QTest::newRow("the dropped entry not shown") << "dl2" << 5 << 0 << 0;
    }

    void cappedAppendKeepsTheSelectedEntry()
    {
        QFETCH(QString, search);
        QFETCH(int, selectedEntry);
        QFETCH(int, removedRows);
        QFETCH(int, insertedRows);
        // A limit of 100 makes the 100 messages fill the cap exactly, so the next one drops entry
        // 0.
        AppSettings::instance().setJournalLimit(100);
        const auto line = [](int i) {
            return QString("%1 → ALL : message %2").arg(i % 2 ? "DL2QQ" : "R1ABC").arg(i);
        };
        MessagesTab tab;
        widget_test::find<QLineEdit>(&tab, "searchEdit")->setText(search);
        for (int i = 0; i < 100; ++i)
            tab.addMessage(entry(i % 2 ? "DL2QQ" : "R1ABC", "ALL", QString("message %1").arg(i)), false);
        const int selectedRow = int(rows(tab).indexOf(line(selectedEntry)));
        // A selected row above 0 makes any shift of the current row visible.
        QVERIFY(selectedRow > 0);
        select(tab, selectedRow);
        const QStringList before = rows(tab);

        QAbstractItemModel *model = list(tab)->model();
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        tab.addMessage(entry("R1ABC", "ALL", "message 100"), false);

        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), removedRows);
        QCOMPARE(inserted.size(), insertedRows);
        // The expected list is the earlier rows minus those removed from the top, plus the new
        // line when one was inserted.
        QStringList expected = before.mid(removedRows);
        if (insertedRows)
            expected << line(100);
        QCOMPARE(rows(tab), expected);
        QCOMPARE(currentRow(tab), selectedRow - removedRows);
        QVERIFY(cardText(tab).endsWith(line(selectedEntry)));
        // The rows after it still lead to their own entries.
        select(tab, currentRow(tab) + 1);
        QVERIFY(cardText(tab).endsWith(rows(tab).at(currentRow(tab))));
    }

    // The rows are rendered when read, so a changed command view shows in the list and the
    // card once the tab redraws, on the row that was selected.
    void refreshKeepRowShowsTheChangedCommandView()
    {
        MessagesTab tab;
        // With command view 0, this report entry is shown as REPORT: -75, ERRORS: 2%.
        LogEntry report = entry("R1ABC", "UA3XYZ", "R SNR=-7.5;SER=0.02");
        report.type = QStringLiteral("report");
        report.dlg = 1;
        tab.addMessage(entry("R1ABC", "UA3XYZ", "hello"), false);
        tab.addMessage(report, false);
        select(tab, 1);
        QCOMPARE(rows(tab).at(1), QString("R1ABC → UA3XYZ : REPORT: -75, ERRORS: 2%"));
        QVERIFY(cardText(tab).endsWith("REPORT: -75, ERRORS: 2%"));

        AppSettings::instance().setCommandView(1);
        // refreshKeepRow redraws with the new view and keeps row 1 current, so the card shows the
        // raw text as well.
        tab.refreshKeepRow();
        QCOMPARE(currentRow(tab), 1);
        QCOMPARE(rows(tab).at(1), QString("R1ABC → UA3XYZ : R SNR=-7.5;SER=0.02"));
        QVERIFY(cardText(tab).endsWith("R1ABC → UA3XYZ : R SNR=-7.5;SER=0.02"));
    }

    void listLineShowsSixtyCharactersAndTheCardAll()
    {
        MessagesTab tab;
        // The text is 70 x's then END. The list keeps the first 60 characters and drops the rest
        // without any mark, while the card keeps all 73.
        const QString longText = QString(70, QLatin1Char('x')) + "END";
        tab.addMessage(entry("R1ABC", "ALL", longText), false);
        QCOMPARE(row(tab, 0).data().toString(), "R1ABC \u2192 ALL : " + QString(60, QLatin1Char('x')));
        select(tab, 0);
        QVERIFY(cardText(tab).endsWith(longText));
    }

    void cardShowsHeaderAndDetailLines_data()
    {
        QTest::addColumn<LogEntry>("message");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("lines");

        LogEntry plain = entry("R1ABC", "UA3XYZ", "hi");
        plain.text_format = 7;
        // text_format 7 shows as a number; an unset format shows as UTF8 in the next row.
        QTest::newRow("no quality") << plain << "W=720 B=4 Spd=×1 RPT=\u2014 SER=\u2014%"
                                    << QStringList{"incoming  text  dlg=\u2014", "text_format: 7",
                                                   "R1ABC \u2192 UA3XYZ : hi"};

        LogEntry measured = entry("R1ABC", "UA3XYZ", "hi");
        measured.has_quality = true;
        measured.snr_db = -7.5;
        // SER 0.125 is 12.5%, shown as 13%, and SNR -7.5 shows as RPT=-75.
        measured.ser = 0.125;
        measured.dlg = 2;
        measured.has_message_id = true;
        measured.message_id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
        QTest::newRow("quality and id") << measured << "W=720 B=4 Spd=×1 RPT=-75 SER=13%"
                                        << QStringList{"incoming  text  dlg=ACK", "message_id: 0123456789abcdef",
                                                       "text_format: UTF8"};

        LogEntry unmeasured = measured;
        unmeasured.ser = -1.0;
        // A negative SER shows the dash but keeps the % sign. The empty line list means only the
        // header is checked.
        QTest::newRow("SER not measured") << unmeasured << "W=720 B=4 Spd=×1 RPT=-75 SER=\u2014%" << QStringList{};

        LogEntry withMeta = entry("R1ABC", "UA3XYZ", "hi");
        withMeta.meta_raw = metadata([](uint8_t *b, size_t *used) {
            const uint8_t ref[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            movra_modem_tlv_put_ref_id(b, used, 256, ref);
            // The frequency 140740000 comes out as 14.074000 MHz, and the altitude -15 below comes
            // out as -1.5 m.
            movra_modem_tlv_put_freq(b, used, 256, 140740000);
            movra_modem_tlv_put_coord(b, used, 256, 55751244, -37618423);
            movra_modem_tlv_put_alt(b, used, 256, -15);
            const uint8_t address[2] = {0x01, 0xab};
            // The card prints the two-byte address as spaced lower-case bytes, "01 ab", where
            // metadataRows gives "0x01AB". No origin line is expected.
            movra_modem_service_t service{7, address, 2, nullptr, 0};
            movra_modem_tlv_put_service(b, used, 256, &service);
        });
        QTest::newRow("metadata") << withMeta << "W=720 B=4 Spd=×1 RPT=\u2014 SER=\u2014%"
                                  << QStringList{"R1ABC \u2192 UA3XYZ : hi", "ref_message_id: 0102030405060708",
                                                 "FREQ: 14.074000 MHz", "COORD: 55.751244 N, 37.618423 W",
                                                 "ALT: -1.5 m", "service_id: 7", "service_addr: 01 ab"};
    }

    void cardShowsHeaderAndDetailLines()
    {
        QFETCH(LogEntry, message);
        QFETCH(QString, header);
        QFETCH(QStringList, lines);
        MessagesTab tab;
        tab.addMessage(message, false);
        select(tab, 0);
        QCOMPARE(cardHeader(tab), header);
        const QStringList shown = cardText(tab).split('\n');
        for (const QString &line : lines)
            QVERIFY2(shown.contains(line) || shown.first().endsWith(line), qPrintable(line + " in\n" + cardText(tab)));
    }

    void metadataLinesSkipDamagedRecords_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("lines");
        // metadataLines returns each line with a leading newline, ready to append to the card, and
        // damaged records give nothing.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("coordinates of 7 bytes") << QByteArray::fromHex("0a0700000001000000") << QString();
        QTest::newRow("altitude of 3 bytes") << QByteArray::fromHex("0b03000001") << QString();
        QTest::newRow("length past the end") << QByteArray::fromHex("0a20") << QString();
        QTest::newRow("truncated varint") << QByteArray::fromHex("03ff") << QString();
        QTest::newRow("altitude of 4 bytes") << QByteArray::fromHex("0b04000004d2") << QString("\nALT: 123.4 m");
    }

    void metadataLinesSkipDamagedRecords()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, lines);
        QCOMPARE(message_card::metadataLines(raw), lines);
    }

    void markAbortedChangesTheFirstEntryWithTheId()
    {
        MessagesTab tab;
        LogEntry sent = entry("ME", "R1ABC", "long one", true);
        sent.has_message_id = true;
        sent.message_id = {1, 2, 3, 4, 5, 6, 7, 8};
        LogEntry again = sent;
        again.text = "again";
        tab.addMessage(sent, true);
        tab.addMessage(again, true);
        widget_test::find<QTabWidget>(&tab, "dirTabs")->setCurrentIndex(1);
        select(tab, 0);
        QVERIFY(!cardText(tab).contains("Status: aborted"));

        // An id of 7 bytes changes nothing. An 8-byte id marks only the first entry with that id,
        // adding Status: aborted as the card's second line, while the later entry with the same id
        // stays unmarked.
        tab.markAborted(QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7)); // wrong length: nothing
        QVERIFY(!cardText(tab).contains("Status: aborted"));
        tab.markAborted(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        QCOMPARE(currentRow(tab), 0);
        QCOMPARE(cardText(tab).split('\n').value(1), QString("Status: aborted"));
        select(tab, 1);
        QVERIFY(!cardText(tab).contains("Status: aborted"));
    }

    void clearAsksAndEmptiesOnlyOnYes()
    {
        // ScriptedPrompts answers the dialogs in the order queued and records each message box it
        // showed.
        ScriptedPrompts prompts;
        MessagesTab tab;
        QSignalSpy cleared(&tab, &MessagesTab::clearRequested);
        tab.addMessage(entry("R1ABC", "ALL", "one"), false);
        auto *clear = widget_test::find<QPushButton>(&tab, "clearButton");

        // No leaves the list as it is and emits nothing. Yes emits clearRequested with false while
        // the first tab is current, and leaves only the placeholder.
        prompts.nextBox(QMessageBox::No);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(cleared.count(), 0);
        QCOMPARE(rows(tab).size(), 1);

        prompts.nextBox(QMessageBox::Yes);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(cleared.at(0).at(0).toBool(), false);
        QCOMPARE(rows(tab), QStringList({"No messages"}));
        QCOMPARE(prompts.boxes.at(0).text, QString("Clear all messages in this direction?"));
    }

    void quoteFieldQuotesOnlyWhatWouldBreakTheRecord_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        // Only a semicolon, a double quote or a line break wraps the field in quotes, and quotes
        // inside are doubled. Plain and empty fields pass unchanged.
        QTest::newRow("plain") << "hello 73" << "hello 73";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("semicolon") << "a;b" << "\"a;b\"";
        QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "one\ntwo" << "\"one\ntwo\"";
        QTest::newRow("carriage return") << "one\rtwo" << "\"one\rtwo\"";
    }

    void quoteFieldQuotesOnlyWhatWouldBreakTheRecord()
    {
        QFETCH(QString, field);
        QFETCH(QString, written);
        QCOMPARE(messages_export::quoteField(field), written);
    }

    void exportWritesTheShownRowsInTheChosenForm_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("expected");
        // The text form writes from;to;type;text for each shown row, quoting as quoteField does,
        // so the quoted line break stays inside one record.
        QTest::newRow("text") << "out.txt"
                              << QByteArray("R1ABC;ALL;text;\"QTH; Moscow\"\n"
                                            "UA3XYZ;R1ABC;text;\"line one\nline \"\"two\"\"\"\n");
        // An upper-case .JSON extension still chooses JSON. The keys come out in alphabetical
        // order with four-space indents, as QJsonDocument's indented form gives.
        QTest::newRow("JSON in capitals") << "out.JSON"
                                          << QByteArray("{\n"
                                                        "    \"messages\": [\n"
                                                        "        {\n"
                                                        "            \"from\": \"R1ABC\",\n"
                                                        "            \"text\": \"QTH; Moscow\",\n"
                                                        "            \"to\": \"ALL\",\n"
                                                        "            \"type\": \"text\"\n"
                                                        "        },\n"
                                                        "        {\n"
                                                        "            \"from\": \"UA3XYZ\",\n"
                                                        "            \"text\": \"line one\\nline \\\"two\\\"\",\n"
                                                        "            \"to\": \"R1ABC\",\n"
                                                        "            \"type\": \"text\"\n"
                                                        "        }\n"
                                                        "    ]\n"
                                                        "}\n");
    }

    void exportWritesTheShownRowsInTheChosenForm()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, expected);
        ScriptedPrompts prompts;
        MessagesTab tab;
        QSignalSpy status(&tab, &MessagesTab::statusMessage);
        tab.addMessage(entry("R1ABC", "ALL", "QTH; Moscow"), false);
        tab.addMessage(entry("UA3XYZ", "R1ABC", "line one\nline \"two\""), false);
        tab.addMessage(entry("DL2QQ", "UA3XYZ", "not shown"), false);
        // The search lets through only the two rows with R1ABC as sender or addressee, so the
        // DL2QQ row is not exported.
        widget_test::find<QLineEdit>(&tab, "searchEdit")->setText("r1abc");

        const QString path = m_dir.filePath(fileName);
        // The next file dialog returns this path as the chosen target.
        prompts.nextFile(path);
        QTest::mouseClick(widget_test::find<QPushButton>(&tab, "exportButton"), Qt::LeftButton);
        // The file is written in the background, so the test waits for the status message before
        // reading it.
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 20000);
        QCOMPARE(readAll(path), expected);
        // Success is reported only through the status signal, with no message box.
        QVERIFY(status.at(0).at(0).toString().startsWith("Messages exported: "));
        QVERIFY(prompts.boxes.isEmpty());
    }

    void exportOutlivesAClosedTab()
    {
        ScriptedPrompts prompts;
        const QString path = m_dir.filePath("closed.txt");
        {
            MessagesTab tab;
            tab.addMessage(entry("R1ABC", "ALL", "one"), false);
            prompts.nextFile(path);
            QTest::mouseClick(widget_test::find<QPushButton>(&tab, "exportButton"), Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(readAll(path), QByteArray("R1ABC;ALL;text;one\n"), 20000);
        // The background writer itself must also finish, not just the file.
        QTRY_COMPARE_WITH_TIMEOUT(backgroundFileWritesInFlight(), 0, 20000);
        QVERIFY(prompts.boxes.isEmpty());
    }

    void exportToARefusedTargetIsReported()
    {
        ScriptedPrompts prompts;
        MessagesTab tab;
        QSignalSpy status(&tab, &MessagesTab::statusMessage);
        tab.addMessage(entry("R1ABC", "ALL", "one"), false);
        // A path in a folder that does not exist cannot be opened for writing.
        prompts.nextFile(m_dir.filePath("no-such-folder/out.txt"));
        QTest::mouseClick(widget_test::find<QPushButton>(&tab, "exportButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 20000);
        // Failure shows one warning box naming the file and sends one status message, and it
        // leaves no file behind.
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        QVERIFY(prompts.boxes.at(0).text.contains("out.txt"));
        QCOMPARE(status.count(), 1);
        QVERIFY(status.at(0).at(0).toString().startsWith("Messages export failed: "));
        QVERIFY(!QFile::exists(m_dir.filePath("no-such-folder/out.txt")));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestMessagesTab)
#include "test_messages_tab.moc"
