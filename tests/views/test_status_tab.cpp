// The status tab: the value texts of a snapshot, the event log's 1000 lines, its file in debug
// purpose (paced flushes on a writer thread), the event-log export and the free-memory row.
#include "app_relative_path.h"
#include "background_file_write.h"
#include "app_settings.h"
#include "event_log.h"
#include "free_memory.h"
#include "scripted_prompts.h"
#include "status_tab.h"
#include "status_values.h"
#include "widget_test_main.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <functional>

namespace {

// The dash shown for an unknown value, as in the stations view tests.
const QString kDash = QString(QChar(0x2014));

// Returns a marker text when the file can't be opened, so a missing file fails a comparison
// instead of matching empty content; the QTRY loops keep polling until the writer thread has
// filled the file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Builds a default DeviceStatus and applies one lambda to it, so each data row names only the
// fields it sets.
DeviceStatus snapshot(const std::function<void(DeviceStatus &)> &change)
{
    DeviceStatus st;
    change(st);
    return st;
}

using ValueText = std::function<QString(const DeviceStatus &)>;

} // namespace

// Registers both types so QTest data columns can hold a status snapshot and the function that
// formats it.
Q_DECLARE_METATYPE(DeviceStatus)
Q_DECLARE_METATYPE(ValueText)

class TestStatusTab : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QListWidget *events(StatusTab &tab) { return widget_test::find<QListWidget>(&tab, "eventList"); }

private slots:
    // Settings go to the temporary directory, and UTC makes the time prefixes of event lines
    // predictable.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        AppSettings::instance().setTimezone("UTC");
    }

    // Purpose 0 writes no event log file and hides the debug panel, as the tests below show; tests
    // that need the file set purpose 1 themselves.
    void init() { AppSettings::instance().setPurpose(0); }

    // Every export's writer is gone before the next test (and before the leak check at exit).
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(backgroundFileWritesInFlight(), 0, 20000); }

    // Each row pairs a snapshot with one formatter and its expected text; the lambdas adapt
    // formatters that take a single field to the common ValueText shape.
    void valueTexts_data()
    {
        QTest::addColumn<DeviceStatus>("st");
        QTest::addColumn<ValueText>("text");
        QTest::addColumn<QString>("expected");
        using namespace status_values;
        const ValueText snr = lastSnrText, ser = lastSerText, detect = lastDetectText, squelch = squelchText;
        const ValueText uptime = [](const DeviceStatus &s) { return uptimeText(s.uptimeMs); };
        const ValueText busy = [](const DeviceStatus &s) { return busyReasonText(s.busyReason); };
        const ValueText lock = [](const DeviceStatus &s) { return rxLockText(s.rxDebug); };

        // An SNR of -999 marks the SNR unknown, and then SER shows the dash too, although 0.2 is
        // set.
        const auto noSnr = snapshot([](DeviceStatus &s) { s.lastSnrDb = -999.0; s.lastSer = 0.2; });
        QTest::newRow("SNR unknown") << noSnr << snr << kDash;
        QTest::newRow("SER follows the SNR") << noSnr << ser << kDash;
        const auto measured = snapshot([](DeviceStatus &s) { s.lastSnrDb = -12.0; s.lastSer = 0.125; });
        QTest::newRow("SNR") << measured << snr << "-12.0";
        // 0.125 is 12.5%, which rounds up to 13%; 0.004 is 0.4% and rounds down to 0%; a negative
        // SER (-1 here) means not measured.
        QTest::newRow("SER rounds halves up") << measured << ser << "13%";
        QTest::newRow("small SER") << snapshot([](DeviceStatus &s) { s.lastSnrDb = 3; s.lastSer = 0.004; }) << ser << "0%";
        QTest::newRow("SER not measured") << snapshot([](DeviceStatus &s) { s.lastSnrDb = 3; s.lastSer = -1; }) << ser << kDash;
        // Uptime is minutes and seconds with no hour field: 59999 ms truncates to 00:59, an hour
        // is 60:00, and 6000000 ms is 100:00, so the minute field grows past two digits.
        QTest::newRow("uptime under a minute") << snapshot([](DeviceStatus &s) { s.uptimeMs = 59999; }) << uptime << "00:59";
        QTest::newRow("uptime an hour") << snapshot([](DeviceStatus &s) { s.uptimeMs = 3600000; }) << uptime << "60:00";
        QTest::newRow("uptime 100 minutes") << snapshot([](DeviceStatus &s) { s.uptimeMs = 6000000; }) << uptime << "100:00";
        // A symbol time of 0 means nothing was detected; a known time such as 200 ms is shown as
        // its speed (×1), an unknown one such as 75 ms in milliseconds.
        QTest::newRow("no detection") << snapshot([](DeviceStatus &s) { s.detectSymbolMs = 0; }) << detect << kDash;
        QTest::newRow("detection of speed 1")
            << snapshot([](DeviceStatus &s) { s.detectSymbolMs = 200; s.detectBand = 1; s.detectFec = 5; })
            << detect << "×1, 720 / 4, FEC LDPC_1_3";
        QTest::newRow("detection of an unknown speed")
            << snapshot([](DeviceStatus &s) { s.detectSymbolMs = 75; s.detectBand = 1; s.detectFec = 9; })
            << detect << "75 ms, 720 / 4, FEC LDPC_1_3";
        // Busy reasons 0, 4 and -1 all show the dash; reason 2 reads "RX frame".
        for (int reason : {0, 4, -1})
            QTest::addRow("busy %d", reason) << snapshot([reason](DeviceStatus &s) { s.busyReason = reason; }) << busy << kDash;
        QTest::newRow("busy receiving") << snapshot([](DeviceStatus &s) { s.busyReason = 2; }) << busy << "RX frame";
        // When locked, the progress goes in brackets: -2 gives the dash, -1 "unknown", and 42
        // "42%"; when not locked the progress is ignored and the text is "no".
        QTest::newRow("lock, no progress") << snapshot([](DeviceStatus &s) { s.rxDebug.locked = 1; s.rxDebug.progress = -2; }) << lock << "yes (" + kDash + ")";
        QTest::newRow("lock, unknown") << snapshot([](DeviceStatus &s) { s.rxDebug.locked = 1; s.rxDebug.progress = -1; }) << lock << "yes (unknown)";
        QTest::newRow("lock 42%") << snapshot([](DeviceStatus &s) { s.rxDebug.locked = 1; s.rxDebug.progress = 42; }) << lock << "yes (42%)";
        QTest::newRow("no lock") << snapshot([](DeviceStatus &s) { s.rxDebug.locked = 0; s.rxDebug.progress = 42; }) << lock << "no";
        // An open, calibrated squelch reads "open (fixed)"; closed and uncalibrated reads
        // "closed".
        QTest::newRow("squelch open, fixed") << snapshot([](DeviceStatus &s) { s.squelchOpen = 1; s.squelchCalibrated = 1; }) << squelch << "open (fixed)";
        QTest::newRow("squelch closed") << snapshot([](DeviceStatus &s) { s.squelchOpen = 0; s.squelchCalibrated = 0; }) << squelch << "closed";
    }

    void valueTexts()
    {
        QFETCH(DeviceStatus, st);
        QFETCH(ValueText, text);
        QFETCH(QString, expected);
        QCOMPARE(text(st), expected);
    }

    // MemAvailable is in kB: 7864320 kB / 1048576 = 7.5, so the text is in GB of 1024^3 bytes. A
    // missing field, a word, a missing kB unit, a value too large for the count and empty input
    // all end as the dash.
    void freeMemoryFromMeminfo_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sample") << QByteArray("MemTotal:       16303428 kB\nMemFree:          812344 kB\n"
                                              "MemAvailable:    7864320 kB\nBuffers:          402228 kB\n")
                                << "7.5 GB";
        QTest::newRow("no MemAvailable") << QByteArray("MemTotal: 16303428 kB\nMemFree: 812344 kB\n") << kDash;
        QTest::newRow("not a number") << QByteArray("MemAvailable: lots kB\n") << kDash;
        QTest::newRow("no unit") << QByteArray("MemAvailable: 7864320\n") << kDash;
        QTest::newRow("overflowing") << QByteArray("MemAvailable: 99999999999999999999 kB\n") << kDash;
        QTest::newRow("empty") << QByteArray() << kDash;
    }

    void freeMemoryFromMeminfo()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(QString, shown);
        QCOMPARE(free_memory::memoryText(free_memory::memAvailableBytes(meminfo)), shown);
    }

    // Reads the running machine's figure, so only the unit can be checked, not a value.
    void freeMemoryOfThisMachineIsKnown()
    {
        QVERIFY(freeMemoryText().endsWith(" GB"));
    }

    // kMaxEvents + 1 lines (event 0 to event 1000) go in; the oldest is dropped, so 1000 stay with
    // event 1 first and event 1000 last.
    void eventLinesKeepTheNewestThousand()
    {
        StatusTab tab(m_dir.filePath("dumps-main"), nullptr);
        for (int i = 0; i <= StatusTab::kMaxEvents; ++i)
            tab.appendEvent(QString("event %1").arg(i));
        QCOMPARE(events(tab)->count(), 1000);
        // Each line starts with a bracketed time, so only the end of the line is compared.
        QVERIFY(events(tab)->item(0)->text().endsWith("] event 1"));
        QVERIFY(events(tab)->item(999)->text().endsWith("] event 1000"));
        // Main purpose: no file and no dumps folder.
        QVERIFY(!QDir(m_dir.filePath("dumps-main")).exists());
    }

    // The text is kept as given, so "%1" is never filled in; the time is kept apart and formatted
    // again by rerenderEventTimes after a zone change.
    void eventTextIsKeptAsGivenAndRerendered()
    {
        StatusTab tab(m_dir.filePath("dumps-main"), nullptr);
        tab.appendEvent("rate %1 of %2");
        const QString utcLine = events(tab)->item(0)->text();
        QVERIFY(utcLine.endsWith("] rate %1 of %2"));
        // 1714564800 s is 12:00:00 in UTC, the zone set in initTestCase.
        QCOMPARE(formatEventLine(1714564800, "x %1"), QString("[12:00:00] x %1"));
        AppSettings::instance().setTimezone("UTC+03:00");
        tab.rerenderEventTimes();
        // The hour sits at characters 1–2 after "["; adding 3 hours may pass midnight, hence % 24.
        const int utcHour = utcLine.mid(1, 2).toInt();
        QCOMPARE(events(tab)->item(0)->text().mid(1, 2).toInt(), (utcHour + 3) % 24);
        // Restored here because init only resets the purpose.
        AppSettings::instance().setTimezone("UTC");
    }

    // Purpose 1 writes every line to event_log.log in the dumps folder, including event 0, which
    // the list drops; a line appended after closeEventLog reaches the list but not the file.
    void debugPurposeWritesEveryLineToTheFile()
    {
        AppSettings::instance().setPurpose(1);
        const QString dumps = m_dir.filePath("dumps-debug");
        StatusTab tab(dumps, nullptr);
        for (int i = 0; i <= StatusTab::kMaxEvents; ++i)
            tab.appendEvent(QString("event %1").arg(i));
        tab.closeEventLog();
        tab.appendEvent("after closing");
        const QString path = dumps + "/event_log.log";
        // The writer runs on another thread, so the file is polled until the last line arrives.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(path).endsWith("] event 1000\n"), 20000);
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 1 + 1001 + 1); // header, the lines, the empty rest after the last
        // The header line comes first, ahead of any event line.
        QVERIFY(lines.at(0).startsWith("## event log \xe2\x80\x94 started "));
        QVERIFY(lines.at(1).endsWith("] event 0"));
        QVERIFY(lines.at(1001).endsWith("] event 1000"));
        QVERIFY(events(tab)->item(999)->text().endsWith("] after closing"));
    }

    // The clock is a lambda that reads an atomic, because the writer thread reads it while the
    // test moves it forward.
    void fileFlushesAtMostOnceASecond()
    {
        std::atomic<qint64> nowMs{50000};
        EventLogFile file([&nowMs] { return nowMs.load(); });
        const QString path = m_dir.filePath("paced.log");
        QVERIFY(file.open(path, "header\n"));
        file.append("one\n");
        // The first line is flushed at once, since no flush has happened yet in this second (see
        // eventLogFlushDue below).
        QTRY_VERIFY_WITH_TIMEOUT(readAll(path) == "header\none\n", 20000);
        const int flushes = file.flushCount();
        file.append("two\n");
        file.append("three\n");
        QTest::qWait(300);
        QCOMPARE(file.flushCount(), flushes); // within the same second: written, not flushed
        QCOMPARE(readAll(path), QByteArray("header\none\n"));
        nowMs += 1000; // the writer flushes what waits once its second is up, with no new line
        QTRY_VERIFY_WITH_TIMEOUT(readAll(path) == "header\none\ntwo\nthree\n", 20000);
        // The two waiting lines go out in exactly one more flush.
        QCOMPARE(file.flushCount(), flushes + 1);
    }

    // A flush is due when now is at least 1000 ms past last; when it is due, now is stored in
    // last, otherwise last is left alone. From 0, 5000 is due; 5999 is 999 ms later and not due;
    // 6000 is exactly 1000 ms later and due.
    void eventLogFlushDueOncePerSecond()
    {
        qint64 last = 0;
        QVERIFY(eventLogFlushDue(last, 5000));
        QCOMPARE(last, qint64(5000));
        QVERIFY(!eventLogFlushDue(last, 5999));
        QCOMPARE(last, qint64(5000));
        QVERIFY(eventLogFlushDue(last, 6000));
    }

    // The panel follows the purpose when updateStatus runs, not when the setting changes; two
    // snapshots in purpose 1 emit debugLayoutChanged once, since only a change of visibility is
    // reported.
    void debugPanelFollowsThePurpose()
    {
        StatusTab tab(m_dir.filePath("dumps-main"), nullptr);
        tab.show();
        QSignalSpy layoutChanged(&tab, &StatusTab::debugLayoutChanged);
        auto *panel = widget_test::find<QWidget>(&tab, "debugPanel");
        tab.updateStatus(DeviceStatus{});
        QVERIFY(!panel->isVisible());
        QCOMPARE(layoutChanged.count(), 0);
        AppSettings::instance().setPurpose(1);
        tab.updateStatus(DeviceStatus{});
        tab.updateStatus(DeviceStatus{});
        QVERIFY(panel->isVisible());
        QCOMPARE(layoutChanged.count(), 1);
        QVERIFY(!QDir(m_dir.filePath("dumps-main")).exists()); // switching opens no file
    }

    // ScriptedPrompts answers the file dialog with path and records every prompt; the export is
    // written in the background, so the test waits for the report line to appear.
    void exportWritesTheShownLinesAndReports()
    {
        ScriptedPrompts prompts;
        StatusTab tab(m_dir.filePath("dumps-main"), nullptr);
        tab.appendEvent("first");
        tab.appendEvent("second");
        const QString path = m_dir.filePath("events.txt");
        prompts.nextFile(path);
        QTest::mouseClick(widget_test::find<QPushButton>(&tab, "exportEventLogButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(events(tab)->count(), 3, 20000);
        // The file holds the two lines shown before the export, each followed by a newline, and
        // not the report line added after it.
        QCOMPARE(readAll(path), (events(tab)->item(0)->text() + "\n" + events(tab)->item(1)->text() + "\n").toUtf8());
        QVERIFY(events(tab)->item(2)->text().endsWith("] Event log exported: events.txt"));
        // The dialog starts at event_log.txt in the dumps folder, even in main purpose, where that
        // folder is never created.
        QVERIFY(prompts.files.at(0).directory.endsWith("dumps-main/event_log.txt"));
        // A successful export shows no message box.
        QVERIFY(prompts.boxes.isEmpty());
    }

    // A target folder that doesn't exist makes the write fail: the failure goes into the log, one
    // warning box is shown and no file is created.
    void exportToARefusedTargetIsReported()
    {
        ScriptedPrompts prompts;
        StatusTab tab(m_dir.filePath("dumps-main"), nullptr);
        tab.appendEvent("first");
        prompts.nextFile(m_dir.filePath("no-such-folder/events.txt"));
        QTest::mouseClick(widget_test::find<QPushButton>(&tab, "exportEventLogButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(events(tab)->count(), 2, 20000);
        QVERIFY(events(tab)->item(1)->text().endsWith("] Event log export failed: events.txt"));
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        QVERIFY(!QFile::exists(m_dir.filePath("no-such-folder/events.txt")));
    }

    // Inside the base folder the path relative to it is kept, subfolders included; any path
    // outside the base, even in the folder next to it, is reduced to its file name.
    void relativePathsOfReports()
    {
        const QString app = m_dir.filePath("app");
        QCOMPARE(relativePathIn(app, app + "/x.txt"), QString("x.txt"));
        QCOMPARE(relativePathIn(app, app + "/dumps/x.txt"), QString("dumps/x.txt"));
        QCOMPARE(relativePathIn(app, m_dir.filePath("y.txt")), QString("y.txt"));
        QCOMPARE(relativePathIn(app, "/elsewhere/deep/z.txt"), QString("z.txt"));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestStatusTab)
#include "test_status_tab.moc"
