// The window on the controller's signals: the stored messages replayed and cleared by
// direction, the carrier bars, the link progress and error display, the correspondent card's
// refresh, the debug-only audio-drop line, the compose bar's send, the QSO log's export report,
// the rig read-back that spares what the operator types, the questions asked before answering a
// query or exporting the QSO log, and the per-correspondent transmit mode.
#include "air_log.h"
#include "app_controller.h"
#include "carrier_bars.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "list_rows.h"
#include "menu_combo_box.h"
#include "message_store.h"
#include "messages_tab.h"
#include "profile_panel.h"
#include "scripted_prompts.h"
#include "speed_codes.h"
#include "support_window_fixture.h"
#include "widget_counters.h"
#include "widget_test_main.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using movra::LogEntry;
using movra::test::WindowFixture;
using widget_test::listTexts;

namespace {

// Direction decides which callsign is own and which is the peer. The id's first byte is the
// timestamp truncated to 8 bits, so 1000, 1001 and 1002 give 232, 233 and 234. That keeps ids
// distinct, and lets a test rebuild an entry's id from its timestamp.
LogEntry storedEntry(qint64 ts, bool outgoing, const QString &text)
{
    LogEntry e;
    e.ts = ts;
    e.outgoing = outgoing;
    e.from = outgoing ? QStringLiteral("DL1AAA") : QStringLiteral("OK2XY");
    e.to = outgoing ? QStringLiteral("OK2XY") : QStringLiteral("DL1AAA");
    e.text = text;
    e.type = QStringLiteral("text");
    e.has_message_id = true;
    e.message_id = {quint8(ts), 1, 2, 3, 4, 5, 6, 7};
    return e;
}

// Writes a messages file with three entries, oldest first: in, out, in.
void storeThreeMessages(AppSettings &)
{
    // Used as the fixture's settings hook, which ignores the settings and writes the file under
    // messagesFilePath(). The replay test shows the window reads this file.
    MessageStore store(messagesFilePath());
    store.append(storedEntry(1000, false, QStringLiteral("first in")));
    store.append(storedEntry(1001, true, QStringLiteral("second out")));
    store.append(storedEntry(1002, false, QStringLiteral("third in")));
    // On failure QVERIFY returns only from this helper, not from the test that called the fixture.
    QVERIFY(store.save());
}

// Keeps the order of the entries, so comparisons check both the texts and their sequence.
QStringList textsOf(const QList<LogEntry> &entries)
{
    QStringList texts;
    for (const LogEntry &e : entries)
        texts << e.text;
    return texts;
}

// Matches substrings, because event-log lines carry more text than the part each test checks.
bool anyContains(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

// The style sheets of carrierBar0 to carrierBar4, in index order.
QStringList barStyles(WindowFixture &f)
{
    QStringList styles;
    for (int i = 0; i < 5; ++i)
        styles << f.find<QLabel>(QStringLiteral("carrierBar%1").arg(i))->styleSheet();
    return styles;
}

// Switches the squelch and transmit lights on and then off, processing events after each step.
// Every call therefore ends with both lights off.
void switchLights(movra::AppController *controller)
{
    for (const bool on : {true, false}) {
        emit controller->squelchOpen(on);
        emit controller->txActive(on);
        QCoreApplication::processEvents();
    }
}

} // namespace

class WindowWiringTest : public QObject
{
    Q_OBJECT

private slots:
    void replayShowsStoredEntriesInOrder();
    void clearingOutgoingKeepsIncoming();
    void carrierBarsAtTheEdges_data();
    void carrierBarsAtTheEdges();
    void sameBarCountDoesNotRestyle();
    void onlyTheBarsThatChangeAreRestyled();
    void lightsAndClockLeaveTheStatusBarAsLaidOut();
    void linkErrorStaysUntilANewTransfer();
    void peerUpdateOnlyForTheTarget();
    void audioDropsOnlyInDebug_data();
    void audioDropsOnlyInDebug();
    void refusedSendKeepsTheText();
    void qsoLogExportIsReportedInTheEventLog();
    void rigFrequencyReadBackSparesTypedText();
    void rigModeReadBack();
    void rigPowerReadBackBoundedToTheRange();
    void refusedFrequencyLetsTheReadBackThrough_data();
    void refusedFrequencyLetsTheReadBackThrough();
    void queryAnswerAsksFirst();
    void adifExportAsksForAFile();
    void debugLimitClosesTheEventLogAndSays();
    void transmitModeRememberedPerCorrespondent();
    void selectedIncomingRequestEnablesAckNak();
    void abortedTransmissionMarkedInTheStore();
    void ownCallsignFromTheProfileReachesTheController();
};

// The air log replays all three entries oldest first, while the inbox list shows only the two
// incoming ones, in the same order.
void WindowWiringTest::replayShowsStoredEntriesInOrder()
{
    WindowFixture f(storeThreeMessages);
    auto *air = f.window().findChild<AirLog *>();
    QVERIFY(air);
    QCOMPARE(textsOf(air->entries()),
             (QStringList{"first in", "second out", "third in"}));
    auto *inbox = f.find<QListView>(QStringLiteral("messageList"));
    const QStringList shown = listTexts(inbox);
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(0).contains(QStringLiteral("first in")), qPrintable(shown.join('|')));
    QVERIFY2(shown.at(1).contains(QStringLiteral("third in")), qPrintable(shown.join('|')));
}

void WindowWiringTest::clearingOutgoingKeepsIncoming()
{
    WindowFixture f(storeThreeMessages);
    auto *tab = f.find<MessagesTab>(QStringLiteral("messagesTab"));
    // The argument true clears outgoing entries. The air log and inbox keep the two incoming ones,
    // and the file holds the same two after closing.
    emit tab->clearRequested(true);
    auto *air = f.window().findChild<AirLog *>();
    QCOMPARE(textsOf(air->entries()), (QStringList{"first in", "third in"}));
    QCOMPARE(f.find<QListView>(QStringLiteral("messageList"))->model()->rowCount(), 2);
    f.closeWindow();
    // A fresh store reads the file written when the window closed, not the window's copy in
    // memory.
    MessageStore reread(messagesFilePath());
    QVERIFY(reread.load());
    QCOMPARE(textsOf(reread.entries()), (QStringList{"first in", "third in"}));
}

// Rows sit on both sides of the first and last steps. Below 3 dB nothing lights, from 40 dB all
// five do, and values in between give one to four.
void WindowWiringTest::carrierBarsAtTheEdges_data()
{
    QTest::addColumn<double>("marginDb");
    QTest::addColumn<int>("lit");
    QTest::newRow("2.99 dB") << 2.99 << 0;
    QTest::newRow("3.0 dB") << 3.0 << 1;
    QTest::newRow("10 dB") << 10.0 << 1;
    QTest::newRow("17.5 dB") << 17.5 << 2;
    QTest::newRow("39.9 dB") << 39.9 << 4;
    QTest::newRow("40.0 dB") << 40.0 << 5;
    QTest::newRow("100 dB") << 100.0 << 5;
    // A margin that is not a number lights no bar.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void WindowWiringTest::carrierBarsAtTheEdges()
{
    QFETCH(double, marginDb);
    QFETCH(int, lit);
    WindowFixture f;
    // Bars with index below lit must have the lit style, and the rest the unlit one, both built
    // from the window's palette.
    emit f.window().stationController()->carrierMarginChanged(marginDb);
    const QStringList styles = barStyles(f);
    const QPalette palette = f.window().palette();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(styles.at(i), carrierBarStyle(i < lit, palette));
}

// A margin giving the same bar count (20 then 24.9) must leave the style sheets alone, and one
// with fewer bars (2.0) restyles them.
void WindowWiringTest::sameBarCountDoesNotRestyle()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    emit controller->carrierMarginChanged(20.0);
    auto *first = f.find<QLabel>(QStringLiteral("carrierBar0"));
    // A style no code sets, so any restyle of bar 0 would overwrite it.
    first->setStyleSheet(QStringLiteral("marker"));
    emit controller->carrierMarginChanged(24.9); // still two bars
    QCOMPARE(first->styleSheet(), QStringLiteral("marker"));
    emit controller->carrierMarginChanged(2.0);
    QCOMPARE(first->styleSheet(), carrierBarStyle(false, f.window().palette()));
}

void WindowWiringTest::onlyTheBarsThatChangeAreRestyled()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    emit controller->carrierMarginChanged(20.0); // two bars
    // The counters start after the 20 dB state, so only the change to 27.5 dB is counted.
    std::vector<std::unique_ptr<widget_test::EventCount>> counts;
    for (int i = 0; i < 5; ++i) {
        counts.push_back(std::make_unique<widget_test::EventCount>(
            f.find<QLabel>(QStringLiteral("carrierBar%1").arg(i)), QEvent::StyleChange));
    }
    emit controller->carrierMarginChanged(27.5); // three bars: only the third changes
    QCOMPARE(counts.at(0)->count, 0);
    QCOMPARE(counts.at(1)->count, 0);
    QVERIFY(counts.at(2)->count > 0);
    QCOMPARE(counts.at(3)->count, 0);
    QCOMPARE(counts.at(4)->count, 0);
    QCOMPARE(barStyles(f).at(2), carrierBarStyle(true, f.window().palette()));
}

void WindowWiringTest::lightsAndClockLeaveTheStatusBarAsLaidOut()
{
    // A status bar repaints every widget on it at each new layout.
    qint64 stationMs = QDateTime::currentMSecsSinceEpoch();
    // The controller's wall clock reads stationMs, so each tick moves the time by exactly one
    // second under the test's control.
    WindowFixture f({}, [&stationMs](movra::ControllerOptions &options) {
        options.clock.wallMs = [&stationMs] { return stationMs; };
    });
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    auto *controller = f.window().stationController();
    auto *clock = f.find<QLabel>(QStringLiteral("clockLabel"));
    auto *clockTimer = f.window().findChild<QTimer *>(QStringLiteral("clockTimer"));
    QVERIFY(clockTimer);
    clockTimer->stop(); // the test turns the seconds itself
    const auto nextSecond = [&] {
        const QString before = clock->text();
        stationMs += 1000;
        // Emits the timer's timeout by name, just as a real tick would.
        QVERIFY(QMetaObject::invokeMethod(clockTimer, "timeout"));
        // The label must change, so the zero-layout check below cannot pass simply because nothing
        // was redrawn.
        QCOMPARE_NE(clock->text(), before);
    };
    switchLights(controller);
    // A first round of lights and a tick lets any initial layout settle, and the layout requests
    // are counted only after it.
    nextSecond();
    QCoreApplication::processEvents();
    widget_test::EventCount requests(f.window().statusBar(), QEvent::LayoutRequest);

    switchLights(controller);
    switchLights(controller);
    nextSecond();
    QCoreApplication::processEvents();
    QCOMPARE(requests.count, 0);
    // Every switchLights() ends with the lights off, so the receive dot must show its off symbol.
    QCOMPARE(f.find<QLabel>(QStringLiteral("rxDot"))->text(), QStringLiteral("\u25CB"));
}

// An error fills the bar to 100 and sets danger, and linkProgress(0, 0) leaves that as it is. A
// new transfer, (-1, 2), clears danger and sets the range to 0..0, the busy display. Only after
// that does (0, 0) reset the bar to 0 of 100.
void WindowWiringTest::linkErrorStaysUntilANewTransfer()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    auto *bar = f.find<QProgressBar>(QStringLiteral("progressBar"));
    emit controller->linkProgress(40, 2);
    QCOMPARE(bar->value(), 40);
    emit controller->linkError();
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->property("danger").toBool());
    emit controller->linkProgress(0, 0);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(bar->property("danger").toBool());
    emit controller->linkProgress(-1, 2);
    QVERIFY(!bar->property("danger").toBool());
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 0);
    emit controller->linkProgress(0, 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
}

// Only updates for the compose bar's recipient change the link label; an update for another
// callsign leaves it as it was.
void WindowWiringTest::peerUpdateOnlyForTheTarget()
{
    WindowFixture f;
    f.find<ComposeBar>(QStringLiteral("composeBar"))->setTo(QStringLiteral("OK2XY"));
    auto *link = f.find<QLabel>(QStringLiteral("linkLabel"));
    const QString before = link->text();
    emit f.window().stationController()->peerUpdated(QStringLiteral("DL9ZZ"), 12.0, 0.01);
    QCOMPARE(link->text(), before);
    emit f.window().stationController()->peerUpdated(QStringLiteral("OK2XY"), 12.0, 0.01);
    QVERIFY(link->text() != before);
}

void WindowWiringTest::audioDropsOnlyInDebug_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<bool>("written");
    // Purpose 0 is the normal row and 1 the debug row; only debug writes the audio-drop line.
    QTest::newRow("normal") << 0 << false;
    QTest::newRow("debug") << 1 << true;
}

void WindowWiringTest::audioDropsOnlyInDebug()
{
    QFETCH(int, purpose);
    QFETCH(bool, written);
    WindowFixture f([purpose](AppSettings &s) { s.setPurpose(purpose); });
    emit f.window().stationController()->audioDrops(17);
    const QStringList events = listTexts(f.find<QListWidget>(QStringLiteral("eventList")));
    QCOMPARE(anyContains(events, QStringLiteral("Audio drops: 17")), written);
}

void WindowWiringTest::refusedSendKeepsTheText()
{
    // No own callsign: the controller refuses the message, and the typed text stays.
    WindowFixture f([](AppSettings &s) { s.setCallsign(QString()); });
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    bar->setTo(QStringLiteral("OK2XY"));
    auto *text = f.find<QLineEdit>(QStringLiteral("composeText"));
    QTest::keyClicks(text, QStringLiteral("HELLO"));
    // Emitting sendRequested directly skips the button. The controller refuses the message because
    // no own callsign is set, so the typed text must stay.
    emit bar->sendRequested(QStringLiteral("OK2XY"), QStringLiteral("HELLO"));
    QCOMPARE(text->text(), QStringLiteral("HELLO"));
}

void WindowWiringTest::qsoLogExportIsReportedInTheEventLog()
{
    WindowFixture f;
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString path = out.filePath(QStringLiteral("log.adi"));
    // The file prompt returns path. The dialog script clicks export and accepts, and if the button
    // is missing it rejects, which leaves no file and fails the check below.
    ScriptedPrompts prompts;
    prompts.nextFile(path);
    prompts.nextDialog([](QDialog *dialog) {
        auto *exportButton = dialog->findChild<QPushButton *>(QStringLiteral("qsoExportButton"));
        if (!exportButton)
            return int(QDialog::Rejected);
        exportButton->click();
        return int(QDialog::Accepted);
    });
    f.find<QPushButton>(QStringLiteral("qsoLogButton"))->click();
    // Exactly one dialog was opened, the one named qsoDialog.
    QCOMPARE(prompts.dialogs, QStringList{QStringLiteral("qsoDialog")});
    QVERIFY(QFile::exists(path));
    auto *events = f.find<QListWidget>(QStringLiteral("eventList"));
    // The report line is polled for up to 10 s because it is expected only some time after the
    // click.
    QTRY_VERIFY_WITH_TIMEOUT(anyContains(listTexts(events), QStringLiteral("QSO log exported to")),
                             10000);
}

// The transceiver's frequency never overwrites what the operator is typing; settings applied
// from the web service always do, and end the wait for the rig.
void WindowWiringTest::rigFrequencyReadBackSparesTypedText()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    emit controller->rigFreqChanged(7074000);
    // The frequency is shown with a dot every three digits, so 7074000 becomes "7.074.000", and
    // the band follows as 40m.
    QCOMPARE(edit->text(), QStringLiteral("7.074.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("bandCombo"))->currentText(), QStringLiteral("40m"));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("1407"));
    // While "1407" is being typed, the rig's 3573000 is ignored and the typed text stays.
    emit controller->rigFreqChanged(3573000);
    QCOMPARE(edit->text(), QStringLiteral("1.407"));
    // Remote settings always overwrite: 10136000 becomes "10.136.000". After that the rig's
    // read-back is accepted again, giving "3.573.000" and 80m.
    emit controller->remoteSettingsApplied(10136000, QStringLiteral("SSB"), QStringLiteral("LSB"), 0);
    QCOMPARE(edit->text(), QStringLiteral("10.136.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("submodeCombo"))->currentText(), QStringLiteral("LSB"));
    emit controller->rigFreqChanged(3573000);
    QCOMPARE(edit->text(), QStringLiteral("3.573.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("bandCombo"))->currentText(), QStringLiteral("80m"));
}

// The selectors follow the rig without sending anything back (the stored mode stays).
void WindowWiringTest::rigModeReadBack()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    auto *mode = f.find<MenuComboBox>(QStringLiteral("modeCombo"));
    auto *submode = f.find<MenuComboBox>(QStringLiteral("submodeCombo"));
    const QString storedMode = f.settings().opMode();
    emit controller->rigModeChanged(QStringLiteral("FM"), QStringLiteral("NFM"));
    QCOMPARE(mode->currentText(), QStringLiteral("FM"));
    QCOMPARE(submode->currentText(), QStringLiteral("NFM"));
    // An unknown submode such as XYZ shows the dash placeholder instead of the unknown name.
    emit controller->rigModeChanged(QStringLiteral("AM"), QStringLiteral("XYZ"));
    QCOMPARE(mode->currentText(), QStringLiteral("AM"));
    QCOMPARE(submode->currentText(), QString::fromUtf8("\u2014"));
    // Remote settings with an unknown submode select the first entry, index 0.
    emit controller->remoteSettingsApplied(14074000, QStringLiteral("FM"), QStringLiteral("XYZ"), 0);
    QCOMPARE(submode->currentIndex(), 0);
    // An empty mode clears the selection, index -1, and empties the submode list.
    emit controller->rigModeChanged(QString(), QString());
    QCOMPARE(mode->currentIndex(), -1);
    QCOMPARE(submode->count(), 0);
    // None of the read-backs changed the stored mode.
    QCOMPARE(f.settings().opMode(), storedMode);
}

void WindowWiringTest::rigPowerReadBackBoundedToTheRange()
{
    // CAT transmit control with a 50 W ceiling and 10 W stored, so the power spin box is active
    // and bounded.
    WindowFixture f([](AppSettings &s) {
        s.setPttMode(QStringLiteral("cat"));
        s.setCatPowerMaxW(50);
        s.setCatPowerW(10);
    });
    auto *spin = f.find<QSpinBox>(QStringLiteral("powerSpin"));
    auto *controller = f.window().stationController();
    // 500 W read back from the rig is clamped to the 50 W maximum.
    emit controller->rigPowerChanged(500);
    QCOMPARE(spin->value(), 50);
    QCOMPARE(f.settings().catPowerW(), 10); // read back, not chosen: nothing stored
    // A remote power of 0 leaves the spin box as it is, while 25 sets it.
    emit controller->remoteSettingsApplied(14074000, QStringLiteral("SSB"), QStringLiteral("USB"), 0);
    QCOMPARE(spin->value(), 50);
    emit controller->remoteSettingsApplied(14074000, QStringLiteral("SSB"), QStringLiteral("USB"), 25);
    QCOMPARE(spin->value(), 25);
}

void WindowWiringTest::refusedFrequencyLetsTheReadBackThrough_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("marked");
    QTest::newRow("out of band, Return") << "140740000" << "return" << true;
    // An emptied field sent with Return reverts just the same, but it is not marked as an error.
    QTest::newRow("emptied, Return") << "" << "return" << false;
    QTest::newRow("out of band, then a mode") << "140740000" << "mode" << true;
    QTest::newRow("out of band, then a power") << "140740000" << "power" << true;
}

// A frequency that is not sent gives way to the one last applied, and no longer holds back the
// rig's read-back of frequency, mode and power; the same when a mode or power change runs into
// the text being typed.
void WindowWiringTest::refusedFrequencyLetsTheReadBackThrough()
{
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(bool, marked);
    WindowFixture f([](AppSettings &s) {
        s.setPttMode(QStringLiteral("cat"));
        s.setCatPowerMaxW(50);
        s.setCatPowerW(10);
        s.setOpFreqHz(7074000);
    });
    auto *controller = f.window().stationController();
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    auto *mode = f.find<MenuComboBox>(QStringLiteral("modeCombo"));
    auto *spin = f.find<QSpinBox>(QStringLiteral("powerSpin"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Select-all and then Backspace empty the field before typing; the emptied row types nothing.
    QTest::keyClicks(edit, typed);
    if (then == QLatin1String("return"))
        QTest::keyClick(edit, Qt::Key_Return);
    else if (then == QLatin1String("mode"))
        mode->setCurrentIndex(mode->findText(QStringLiteral("AM")));
    else
        spin->setValue(30);

    // Every row reverts to the applied 7.074.000 on 40m, and the stored frequency stays 7074000.
    QCOMPARE(edit->text(), QStringLiteral("7.074.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("bandCombo"))->currentText(), QStringLiteral("40m"));
    QCOMPARE(edit->property("danger").toBool(), marked);
    QCOMPARE(f.settings().opFreqHz(), qint64(7074000));
    // After the revert, the rig's read-back of frequency, mode and power all pass through.
    emit controller->rigFreqChanged(3573000);
    QCOMPARE(edit->text(), QStringLiteral("3.573.000"));
    emit controller->rigModeChanged(QStringLiteral("FM"), QStringLiteral("NFM"));
    QCOMPARE(mode->currentText(), QStringLiteral("FM"));
    emit controller->rigPowerChanged(25);
    QCOMPARE(spin->value(), 25);
}

// Only OK sends the answer. Without an own callsign the controller refuses the report with an
// event-log line, which shows that it was asked to send.
void WindowWiringTest::queryAnswerAsksFirst()
{
    WindowFixture f([](AppSettings &s) { s.setCallsign(QString()); });
    auto *events = f.find<QListWidget>(QStringLiteral("eventList"));
    ScriptedPrompts prompts;
    // The first question is answered with Cancel and the second with Ok.
    prompts.nextBox(QMessageBox::Cancel);
    prompts.nextBox(QMessageBox::Ok);
    LogEntry query = storedEntry(1000, false, QStringLiteral("? QTH LOC"));
    query.raw_type = 2;
    auto *air = f.window().findChild<AirLog *>();
    const int before = events->count();
    emit air->queryAnswerRequested(query);
    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(prompts.boxes.first().title, QStringLiteral("Answer to «?»"));
    QVERIFY2(prompts.boxes.first().text.startsWith(QStringLiteral("Send report to OK2XY?")),
             qPrintable(prompts.boxes.first().text));
    QVERIFY(prompts.boxes.first().text.contains(QStringLiteral("Fields: ")));
    // Cancel sends nothing, so no event line is added.
    QCOMPARE(events->count(), before);
    emit air->queryAnswerRequested(query);
    QCOMPARE(prompts.boxes.size(), 2);
    // Ok reaches the controller, which refuses the report with an event line because no own
    // callsign is set.
    QVERIFY(events->count() > before);
}

void WindowWiringTest::adifExportAsksForAFile()
{
    WindowFixture f;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("log.adi"));
    ScriptedPrompts prompts;
    // An empty answer to the first file prompt cancels the export, so no file is written; the
    // second prompt returns path.
    prompts.nextFile(QString());
    prompts.nextFile(path);
    auto *button = f.window().findChild<AirLog *>()->findChild<QPushButton *>(QStringLiteral("airAdif"));
    QVERIFY(button);
    button->click();
    QVERIFY(!QFileInfo::exists(path));
    button->click();
    QCOMPARE(prompts.files.size(), 2);
    QCOMPARE(prompts.files.first().caption, QStringLiteral("Export QSO log"));
    QCOMPARE(prompts.files.first().filter, QStringLiteral("ADIF (*.adi)"));
    // The file is polled for up to 10 s, since it is expected to appear only some time after the
    // click.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
    // Exporting asks no message-box questions, only for the file.
    QVERIFY(prompts.boxes.isEmpty());
}

void WindowWiringTest::debugLimitClosesTheEventLogAndSays()
{
    WindowFixture f;
    ScriptedPrompts prompts;
    prompts.nextBox(QMessageBox::Ok);
    // The limit raises one box with the exact title and text checked below.
    emit f.window().stationController()->debugLimitReached();
    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(prompts.boxes.first().title, QStringLiteral("Debug"));
    QCOMPARE(prompts.boxes.first().text,
             QStringLiteral("Debug time expired, debug disabled. Restart the application to continue debugging."));
}

// A mode chosen in the compose bar belongs to the recipient: switching away and back shows it
// again.
void WindowWiringTest::transmitModeRememberedPerCorrespondent()
{
    WindowFixture f;
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    auto *speed = f.find<MenuComboBox>(QStringLiteral("composeSpeed"));
    bar->setTo(QStringLiteral("OK2XY"));
    const int start = speed->currentIndex();
    // Picks an index that differs from the start: 2 if the start is 0, otherwise 0.
    const int chosen = start == 0 ? 2 : 0;
    speed->setCurrentIndex(chosen);
    quint8 fec = 0, code = 0, band = 0;
    // Reading back OK2XY's mode shows the choice reached the controller. Its fec and band are
    // reused to give DL2BBB the starting speed code.
    QVERIFY(f.window().stationController()->peerTxMode(QStringLiteral("OK2XY"), &fec, &code, &band));
    bar->setTo(QStringLiteral("DL2BBB"));
    f.window().stationController()->setPeerTxMode(QStringLiteral("DL2BBB"), fec, quint8(speedCodeFromIndex(start)), band);
    // Setting the recipient again after setPeerTxMode makes the bar load the mode just stored for
    // DL2BBB.
    bar->setTo(QStringLiteral("DL2BBB"));
    QCOMPARE(speed->currentIndex(), start);
    bar->setTo(QStringLiteral("OK2XY"));
    QCOMPARE(speed->currentIndex(), chosen);
}

// An incoming entry that awaits a reply and has an id sets the recipient and enables ACK.
// Selecting another correspondent disables it, and so does the same entry without an id.
void WindowWiringTest::selectedIncomingRequestEnablesAckNak()
{
    WindowFixture f;
    auto *air = f.window().findChild<AirLog *>();
    auto *ack = f.find<QPushButton>(QStringLiteral("btnAck"));
    LogEntry request = storedEntry(1000, false, QStringLiteral("hello?"));
    request.awaits_reply = true;
    emit air->entrySelected(request);
    QCOMPARE(f.find<ComposeBar>(QStringLiteral("composeBar"))->to(), QStringLiteral("OK2XY"));
    QVERIFY(ack->isEnabled());
    emit air->correspondentSelected(QStringLiteral("DL2BBB"));
    QVERIFY(!ack->isEnabled());
    request.has_message_id = false;
    emit air->entrySelected(request);
    QVERIFY(!ack->isEnabled());
}

void WindowWiringTest::abortedTransmissionMarkedInTheStore()
{
    WindowFixture f(storeThreeMessages);
    const LogEntry out = storedEntry(1001, true, QStringLiteral("second out"));
    // The id is rebuilt from the same timestamp, so its eight bytes match the stored "second out".
    emit f.window().stationController()->txAborted(
        QByteArray(reinterpret_cast<const char *>(out.message_id.data()), 8));
    f.closeWindow();
    MessageStore reread(messagesFilePath());
    QVERIFY(reread.load());
    // Only the aborted outgoing entry is marked in the file; the first entry is not.
    QVERIFY(reread.entries().at(1).aborted);
    QVERIFY(!reread.entries().at(0).aborted);
}

void WindowWiringTest::ownCallsignFromTheProfileReachesTheController()
{
    WindowFixture f;
    // A callsign change in the profile panel must reach the controller's own callsign.
    emit f.window().findChild<ProfilePanel *>()->callsignChanged(QStringLiteral("DL7QQ"));
    QCOMPARE(f.window().stationController()->myCallsign(), QStringLiteral("DL7QQ"));
}

MOVRA_WIDGET_TEST_MAIN(WindowWiringTest)
#include "test_window_wiring.moc"
