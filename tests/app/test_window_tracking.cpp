// The session log the window keeps from the controller's signals: which entries it records,
// the session statuses of a contact, and that everything tracked is on disk once the window
// has closed, although each change is saved in the background.
#include "app_controller.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "qso_info.h"
#include "session_log.h"
#include "support_window_fixture.h"
#include "widget_test_main.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

using movra::LogEntry;
using movra::PairStatus;
using movra::test::WindowFixture;

namespace {

// kPeer is the correspondent in every case here, and kOwn is the own side, so that entry() can
// swap from and to by direction alone.
const QString kPeer = QStringLiteral("OK2XY");
const QString kOwn = QStringLiteral("DL1AAA");

// Builds an entry as the controller emits it: raw type 2 is labelled "command" and any other raw
// type "text". The timestamp and dialogue number are fixed because no check here reads them. Only
// withId sets the eight-byte id that the id test expects back.
LogEntry entry(bool outgoing, const QString &peer, quint8 rawType, const QString &text, bool withId)
{
    LogEntry e;
    e.ts = 1700000000;
    e.outgoing = outgoing;
    e.from = outgoing ? kOwn : peer;
    e.to = outgoing ? peer : kOwn;
    e.raw_type = rawType;
    e.text = text;
    e.type = rawType == 2 ? QStringLiteral("command") : QStringLiteral("text");
    e.dlg = 1;
    e.has_message_id = withId;
    if (withId)
        e.message_id = {0xAB, 0xCD, 0, 1, 2, 3, 4, 5};
    return e;
}

// The sessions file as the closed window left it.
std::unique_ptr<SessionLog> reread()
{
    // A new SessionLog on the same path, so the checks see what reached the file and not the
    // window's copy in memory.
    auto log = std::make_unique<SessionLog>(sessionsFilePath());
    log->load();
    return log;
}

} // namespace

class WindowTrackingTest : public QObject
{
    Q_OBJECT

private slots:
    void trackedEntries_data();
    void trackedEntries();
    void idOfAnUntrackedEntryJoinsTheActiveSession();
    void completedContactAndALaterPairing();
    void contactLogsTheAppliedFrequencyNotARefusedOne();
    void sessionEventsGoToTheHistory();
    void composeBarMarksFollowTheContact();
};

// Each row gives an entry and the sessions and messages it must leave on disk. Queries and reports
// to a callsign open a session, even with a leading space before the R. A report to "*", a
// lower-case "r" and plain text with an id open none.
void WindowTrackingTest::trackedEntries_data()
{
    QTest::addColumn<LogEntry>("e");
    QTest::addColumn<int>("sessions");
    QTest::addColumn<int>("messages");
    QTest::newRow("query to a callsign") << entry(true, kPeer, 2, "? SNR", true) << 1 << 1;
    QTest::newRow("report from a callsign") << entry(false, kPeer, 2, " R SNR=+12", true) << 1 << 1;
    QTest::newRow("report to everybody") << entry(true, "*", 2, "R SNR=+12", true) << 0 << 0;
    QTest::newRow("lower-case r") << entry(false, kPeer, 2, "r SNR=+12", true) << 0 << 0;
    QTest::newRow("text with an id") << entry(false, kPeer, 0, "HELLO", true) << 0 << 0;
    // The mode-change command opens a session even though it carries no message id.
    QTest::newRow("mode change") << entry(true, kPeer, 2, "B S=40 B=2400 F=LDPC_1_2", false) << 1
                                 << 1;
}

void WindowTrackingTest::trackedEntries()
{
    QFETCH(LogEntry, e);
    QFETCH(int, sessions);
    QFETCH(int, messages);
    WindowFixture f;
    emit f.window().stationController()->logEntryReady(e);
    // The file is read back only after closeWindow(), because each change is saved in the
    // background and only a closed window guarantees it is complete.
    f.closeWindow();
    const std::unique_ptr<SessionLog> stored = reread();
    const SessionLog &log = *stored;
    QCOMPARE(log.sessionCount(), sessions);
    // When no session is expected there is no sessionAt(0) to inspect.
    if (sessions > 0) {
        const Session &s = log.sessionAt(0);
        QCOMPARE(s.call, kPeer);
        QCOMPARE(s.messages.size(), messages);
        // The stored text must equal the entry's exactly, including the leading space of the
        // report row.
        QCOMPARE(s.messages.at(0).text, e.text);
    }
}

// Plain text never opens a session. Once Establishing has made one active, though, a text entry's
// id is added to it. The entry without an id adds nothing, so exactly one id is stored.
void WindowTrackingTest::idOfAnUntrackedEntryJoinsTheActiveSession()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    emit controller->pairStatusChanged(kPeer, PairStatus::Establishing);
    emit controller->logEntryReady(entry(false, kPeer, 0, "HELLO", true));
    emit controller->logEntryReady(entry(false, kPeer, 0, "NO ID", false));
    f.closeWindow();
    const std::unique_ptr<SessionLog> stored = reread();
    const SessionLog &log = *stored;
    QCOMPARE(log.sessionCount(), 1);
    // The expected string is the eight bytes set in entry(), each as two lower-case hex digits
    // with no separators.
    QCOMPARE(log.sessionAt(0).message_ids, QStringList{QStringLiteral("abcd000102030405")});
}

// Establishing shows "active". Report and then End without a logged QSO give "incomplete".
// qsoCompleted turns the session "completed", and a later Establishing starts a second session
// rather than reopening the first.
void WindowTrackingTest::completedContactAndALaterPairing()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    emit controller->pairStatusChanged(kPeer, PairStatus::Establishing);
    QCOMPARE(f.window().linkStateOf(kPeer), QStringLiteral("active"));
    emit controller->pairStatusChanged(kPeer, PairStatus::Report);
    emit controller->pairStatusChanged(kPeer, PairStatus::End);
    QCOMPARE(f.window().linkStateOf(kPeer), QStringLiteral("incomplete"));
    movra::QsoInfo info;
    info.callsign = kPeer;
    info.snrSentDb = 12.0;
    // With this received SNR the stored rst_rcvd must stay empty, while the 12 dB sent gives a
    // non-empty rst_sent.
    info.snrRcvdDb = -999.0;
    // A zero distance is still written, as the text "0.0".
    info.distanceKm = 0.0;
    emit controller->qsoCompleted(info);
    QCOMPARE(f.window().linkStateOf(kPeer), QStringLiteral("completed"));
    emit controller->pairStatusChanged(kPeer, PairStatus::Establishing);
    QCOMPARE(f.window().linkStateOf(kPeer), QStringLiteral("active"));
    f.closeWindow();
    const std::unique_ptr<SessionLog> stored = reread();
    const SessionLog &log = *stored;
    // Two sessions: the completed one first, with its end time and QSO fields, then the new
    // pairing, still active.
    QCOMPARE(log.sessionCount(), 2);
    const Session &done = log.sessionAt(0);
    QCOMPARE(done.status, QStringLiteral("completed"));
    QVERIFY(done.ended.isValid());
    QCOMPARE(done.qso.distance, QStringLiteral("0.0"));
    QVERIFY(!done.qso.rst_sent.isEmpty());
    QVERIFY(done.qso.rst_rcvd.isEmpty());
    QCOMPARE(log.sessionAt(1).status, QStringLiteral("active"));
}

// A frequency outside the amateur bands, typed and refused, never becomes the contact's.
void WindowTrackingTest::contactLogsTheAppliedFrequencyNotARefusedOne()
{
    // The applied frequency starts at 7074000 Hz so that the logged value is known. The typed
    // "140740000" is refused, and the contact must still log 7.074000 MHz.
    WindowFixture f([](AppSettings &s) { s.setOpFreqHz(7074000); });
    auto *controller = f.window().stationController();
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    // Select-all and then Backspace empty the field, so the typed digits replace the old text
    // instead of adding to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("140740000"));
    QTest::keyClick(edit, Qt::Key_Return);
    emit controller->pairStatusChanged(kPeer, PairStatus::Establishing);
    movra::QsoInfo info;
    info.callsign = kPeer;
    // info carries only the callsign, yet freq_mhz must come out as the applied 7074000 Hz, in MHz
    // with six decimals.
    emit controller->qsoCompleted(info);
    f.closeWindow();
    const std::unique_ptr<SessionLog> stored = reread();
    QCOMPARE(stored->sessionCount(), 1);
    QCOMPARE(stored->sessionAt(0).qso.freq_mhz, QStringLiteral("7.074000"));
}

// A session event with no pairing open still adds one history row, keeping its call and detail.
void WindowTrackingTest::sessionEventsGoToTheHistory()
{
    WindowFixture f;
    emit f.window().stationController()->sessionEvent(kPeer, QStringLiteral("report"),
                                                      QStringLiteral("SNR +12"));
    f.closeWindow();
    const std::unique_ptr<SessionLog> stored = reread();
    const SessionLog &log = *stored;
    QCOMPARE(log.history().size(), 1);
    QCOMPARE(log.history().at(0).call, kPeer);
    QCOMPARE(log.history().at(0).detail, QStringLiteral("SNR +12"));
}

void WindowTrackingTest::composeBarMarksFollowTheContact()
{
    WindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    auto *controller = f.window().stationController();
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    // Only the marks are looked at here: the buttons' requests go nowhere.
    QObject::disconnect(bar, &ComposeBar::commandRequested, nullptr, nullptr);
    // Finds a compose command button by its object name, which is "cmd_" followed by the id.
    const auto button = [&](const char *id) {
        return f.find<QPushButton>(QStringLiteral("cmd_") + QLatin1String(id));
    };
    bar->setTo(kPeer);
    // The tooltip is the failure message, so a disabled connect button reports why it is disabled.
    QVERIFY2(button("connect")->isEnabled(), qPrintable(button("connect")->toolTip()));
    // Connect is marked with "✓ " straight away, even before any contact exists.
    QTest::mouseClick(button("connect"), Qt::LeftButton);
    QCOMPARE(button("connect")->text(), QStringLiteral("✓ QSO"));
    QTest::mouseClick(button("query"), Qt::LeftButton); // no contact yet: not marked
    QCOMPARE(button("query")->text(), QStringLiteral("RST?"));

    // Once a pairing has started, pressing query marks the button and also sets its alreadyPressed
    // property.
    controller->startPairing(kPeer);
    QTest::mouseClick(button("query"), Qt::LeftButton);
    QCOMPARE(button("query")->text(), QStringLiteral("✓ RST?"));
    QVERIFY(button("query")->property("alreadyPressed").toBool());

    controller->endPairing(kPeer); // the contact is over: its marks go
    QCOMPARE(button("connect")->text(), QStringLiteral("QSO"));
    QCOMPARE(button("query")->text(), QStringLiteral("RST?"));
}

MOVRA_WIDGET_TEST_MAIN(WindowTrackingTest)
#include "test_window_tracking.moc"
