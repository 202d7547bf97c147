// The auto-responder on its own: which frames it answers and how, the called side of an
// automatic contact step by step, its steps through a real deferred-step queue (a dropped step
// leaves a session that times out), mode changes and the recommended mode.
#include "auto_responder.h"
#include "deferred_actions.h"
#include "support_controller_fixture.h"

#include "app_settings.h"
#include "movra_modem.h"

#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// Our call. Frames addressed to it, or to a pattern such as "R#ME" in the data rows, count as
// meant for us.
const char* const kMe = "R1ME";

// Fills every byte of the message id with idByte, so frames can be told apart; sendAck logs the
// first byte, so 0x21 shows as 33.
ModemEvent frame(const char* from, const char* to, quint8 msgClass, quint8 dlg, const char* text,
                 quint8 idByte = 1)
{
    ModemEvent e;
    e.kind = 1;
    e.from = from;
    e.to = to;
    e.msgClass = msgClass;
    e.dlg = dlg;
    e.text = text;
    e.messageId.fill(idByte);
    return e;
}

// The acknowledgement's own id is 0x77 and its binary part holds a reference-id record; used
// returns how many bytes were written, and only those go into binary.
ModemEvent ackOf(const char* from, const MessageId& ref)
{
    ModemEvent e = frame(from, kMe, 2, 2, "", 0x77);
    uint8_t block[16] = {};
    size_t used = 0;
    movra_modem_tlv_put_ref_id(block, &used, sizeof block, ref.data());
    e.binary.assign(block, block + used);
    return e;
}

// A station around the responder: sessions, a deferred-step queue on a hand-driven clock and
// channel, and senders that write what they send into a log.
struct Station {
    AppSettings settings;
    // Starts above zero, so a deadline computed from it is never 0, the value the time-out test
    // reads as "no deadline".
    qint64 now = 10000;
    // Read by the queue's channelBusy hook; while true, scheduled steps stay queued until tick()
    // or clear().
    bool busy = false;
    bool listenOnly = false;
    bool autoQsoRunning = false;
    // When false, every sender logs its line with a "refused " prefix and returns false.
    bool accept = true;
    // FEC 5, speed 1, band 1. txMode reads this and changePeerTxMode overwrites it, so tests can
    // see the mode the responder switched to.
    TxModeBytes mode{5, 1, 1};
    QStringList sent;
    QStringList status;
    QStringList reverts;
    QList<ModemEvent> broadcasts;
    quint8 nextId = 0x40;
    // The responder gets settings and *peers, so these pointers are declared in this order and the
    // responder is destroyed before what it uses.
    std::unique_ptr<PeerSessions> peers;
    std::unique_ptr<DeferredActions> queue;
    std::unique_ptr<AutoResponder> responder;

    Station()
    {
        settings.setAutoAnswer(true);
        settings.setAutoSendMaxWaitSec(60);
        settings.setSessionTimeoutSec(600);
        PeerSessionHooks ph;
        ph.nowMs = [this] { return now; };
        ph.statusMessage = [this](const QString& text) { status << text; };
        peers = std::make_unique<PeerSessions>(settings, ph);
        DeferredActions::Hooks qh;
        qh.nowMs = [this] { return now; };
        qh.channelBusy = [this] { return busy; };
        // Converts seconds to milliseconds on every call, so a later change to the setting, such
        // as the 5 s in the drop test, takes effect at once.
        qh.maxWaitMs = [this] { return qint64(settings.autoSendMaxWaitSec()) * 1000; };
        queue = std::make_unique<DeferredActions>(qh);
        responder = std::make_unique<AutoResponder>(settings, *peers, hooks());
    }

    AutoResponderHooks hooks()
    {
        AutoResponderHooks h;
        h.nowMs = [this] { return now; };
        h.listenOnly = [this] { return listenOnly; };
        h.myCallsign = [] { return QString::fromLatin1(kMe); };
        h.autoQsoRunning = [this] { return autoQsoRunning; };
        // The rows that expect an answer straight after hear() show that the real queue runs a
        // step at once on a free channel.
        h.schedule = [this](std::function<void()> step, std::function<void()> onDrop) {
            queue->schedule(std::move(step), std::move(onDrop));
        };
        // Broadcast answers are only collected here; the tests see them as the word "broadcast".
        h.scheduleBroadcastAnswer = [this](const ModemEvent& e) { broadcasts << e; };
        h.sendQueryAnswer = [this](const QString& call) { return note("answer " + call); };
        h.sendReport = [this](const QString& call) { return note("report " + call); };
        h.sendCommand = [this](const QString& call, const QString& command) {
            const bool ok = note("command " + call + " " + command);
            // The controller remembers the id of a mode change that went out.
            if (ok && command.startsWith(QLatin1Char('B')))
                peers->peer(call).modeChangeId = FrameIdRef{modeChangeId(), true};
            return ok;
        };
        h.sendMessage = [this](const QString& call, const QString& text) { return note("message " + call + " " + text); };
        h.sendAck = [this](const QString& call, const MessageId& id) {
            return note(QStringLiteral("ack %1 %2").arg(call).arg(id[0]));
        };
        // Not routed through note, so a mode switch is logged and applied even when accept is
        // false.
        h.changePeerTxMode = [this](const QString& call, TxModeBytes m) {
            mode = m;
            sent << QStringLiteral("mode %1 %2/%3/%4").arg(call).arg(m.fec).arg(m.speed).arg(m.band);
        };
        h.txMode = [this] { return mode; };
        // Fixed tone counts, so the recommendation depends only on the peer's reported SNR.
        h.lastWeakTones = [] { return 0; };
        h.lastDataTones = [] { return 100; };
        h.armModeRevert = [this](const QString& call) { reverts << call; };
        h.statusMessage = [this](const QString& text) { status << text; };
        return h;
    }

    // The id every mode command of ours is taken to have had; an ack referencing it confirms the
    // proposal.
    static MessageId modeChangeId()
    {
        MessageId id;
        id.fill(0x5B);
        return id;
    }

    bool note(const QString& line)
    {
        sent << (accept ? line : "refused " + line);
        return accept;
    }

    // What the controller does with a decoded frame before the responder sees it.
    void hear(const ModemEvent& e)
    {
        // Session state is updated in the same order as in the controller, before the responder
        // decides on the frame.
        const QString from = QString::fromStdString(e.from);
        peers->noteHeard(from);
        peers->notePeerFrame(e);
        peers->processPeerProtocol(e);
        responder->handleFrame(e);
    }

    PeerState& peer(const char* call) { return peers->peer(QString::fromLatin1(call)); }
};

} // namespace

class TestAutoResponder : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    void answersOnlyWhatIsAddressedAndAllowed_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("msgClass");
        QTest::addColumn<int>("dlg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // setup words: "off" auto_answer off, "all" auto_answer_all on, "listen" listen-only,
        // "paired" the sender is establishing, "qso" our own automatic contact runs.
        QTest::newRow("query answered") << "" << kMe << 2 << 1 << "? SNR" << "answer DL1AB";
        QTest::newRow("query, answering off") << "off" << kMe << 2 << 1 << "? SNR" << "";
        QTest::newRow("listen-only") << "listen" << kMe << 2 << 1 << "? SNR" << "";
        QTest::newRow("other recipient") << "" << "R2XX" << 2 << 1 << "? SNR" << "";
        // The recipient pattern is expected to match kMe and to be answered like a direct address.
        QTest::newRow("matching pattern") << "" << "R#ME" << 2 << 1 << "? SNR" << "answer DL1AB";
        // An end command is echoed back even with answering off, but only while a session exists.
        QTest::newRow("end acked, answering off") << "off paired" << kMe << 2 << 1 << "Q" << "command DL1AB Q";
        QTest::newRow("end without session") << "off" << kMe << 2 << 1 << "Q" << "";
        QTest::newRow("version in session") << "paired" << kMe << 2 << 1 << "V" << "command DL1AB V";
        QTest::newRow("version without session") << "" << kMe << 2 << 1 << "V" << "";
        QTest::newRow("wait in session") << "paired" << kMe << 2 << 1 << "W T=30" << "command DL1AB W";
        QTest::newRow("text in session") << "paired" << kMe << 0 << 0 << "HELLO" << "report DL1AB";
        // Text inside a session is answered with a report, except while our own automatic contact
        // runs.
        QTest::newRow("text during own contact") << "paired qso" << kMe << 0 << 0 << "HELLO" << "";
        QTest::newRow("text without session") << "" << kMe << 0 << 0 << "HELLO" << "";
        QTest::newRow("extension command") << "paired" << kMe << 2 << 0 << "X PING" << "";
        // A broadcast query is handed to scheduleBroadcastAnswer, and only when answer-all is on.
        QTest::newRow("broadcast query") << "all" << "*" << 2 << 1 << "? SNR W=30" << "broadcast";
        QTest::newRow("broadcast, all off") << "" << "*" << 2 << 1 << "? SNR W=30" << "";
        QTest::newRow("broadcast text") << "all" << "*" << 0 << 0 << "CQ" << "";
    }

    void answersOnlyWhatIsAddressedAndAllowed()
    {
        QFETCH(QString, setup);
        QFETCH(QString, to);
        QFETCH(int, msgClass);
        QFETCH(int, dlg);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Station s;
        const QStringList words = setup.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Auto answer stays on unless the row says "off".
        s.settings.setAutoAnswer(!words.contains("off"));
        s.settings.setAutoAnswerAll(words.contains("all"));
        s.listenOnly = words.contains("listen");
        s.autoQsoRunning = words.contains("qso");
        if (words.contains("paired"))
            s.peers->setPairStatus("DL1AB", PairStatus::Establishing);
        const QByteArray toBytes = to.toLatin1();
        const QByteArray textBytes = text.toLatin1();
        s.hear(frame("DL1AB", toBytes.constData(), quint8(msgClass), quint8(dlg), textBytes.constData()));
        QStringList got = s.sent;
        // Broadcast answers are never sent directly, so one marker word stands for them in the
        // compared line.
        if (!s.broadcasts.isEmpty())
            got << "broadcast";
        QCOMPARE(got.join(", "), expected);
    }

    void reportForAReportOnlyOnceAndNeverToOurOwnCall()
    {
        Station s;
        s.peers->setPairStatus("DL1AB", PairStatus::Report);
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-5", 1));
        // A second report in the same session, even with a new frame id, draws nothing more.
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-6", 2));
        QCOMPARE(s.sent, QStringList({"report DL1AB"}));

        // A peer marked as initiator in Report state gets no report from us either.
        s.peer("DL2CD").initiator = true;
        s.peers->setPairStatus("DL2CD", PairStatus::Report);
        s.hear(frame("DL2CD", kMe, 2, 0, "R SNR=-5"));
        QCOMPARE(s.sent.size(), 1);
    }

    void calledSideWithMessageRunsTheWholeContact()
    {
        Station s;
        s.settings.setAutoQsoMessage(true);
        s.settings.setAutoQsoText(QStringLiteral("TNX FOR QSO "));
        s.hear(frame("DL1AB", kMe, 2, 1, "? SNR SER P=T", 1));
        QCOMPARE(s.sent, QStringList({"answer DL1AB"}));
        // The P=T word in the query marks this peer as an automatic contact we answer.
        QVERIFY(s.peer("DL1AB").autoAnswer);
        // Moves the pairing on by hand to the state where reports are exchanged.
        s.peers->setPairStatus("DL1AB", PairStatus::Report);

        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-10", 2));
        QCOMPARE(s.sent.last(), QStringLiteral("report DL1AB"));
        s.hear(frame("DL1AB", kMe, 0, 0, "HELLO", 3));
        QCOMPARE(s.sent.last(), QStringLiteral("message DL1AB TNX FOR QSO ")); // untrimmed
        QVERIFY(s.peer("DL1AB").autoAwaitReport);
        // The next step must come within the session timeout: now plus 600 s.
        QCOMPARE(s.peer("DL1AB").autoDeadlineMs, s.now + 600000);

        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-9", 4));
        QCOMPARE(s.sent.last(), QStringLiteral("command DL1AB Q 73"));
        QVERIFY(s.peer("DL1AB").autoEndSent);
        // Sending the end renews the deadline; now is unchanged, so the value is the same.
        QCOMPARE(s.peer("DL1AB").autoDeadlineMs, s.now + 600000);
        const int count = s.sent.size();
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-9", 5));
        QCOMPARE(s.sent.size(), count); // after our end nothing more
    }

    void calledSideProposesTheRecommendedModeBeforeItsReport()
    {
        Station s;
        s.settings.setAutoQsoFull(true);
        s.hear(frame("DL1AB", kMe, 2, 1, "? SNR P=T", 1));
        s.peers->setPairStatus("DL1AB", PairStatus::Report);
        s.sent.clear();
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=+20", 2));
        // The local mode switch is logged first, then the mode command.
        QCOMPARE(s.sent.size(), 2);
        QVERIFY(s.sent[0].startsWith("mode DL1AB"));
        QVERIFY(s.sent[1].startsWith("command DL1AB B S="));
        QCOMPARE(s.reverts, QStringList({"DL1AB"}));
        PeerState& p = s.peer("DL1AB");
        QVERIFY(p.modeSaved);
        // The mode in use before the switch, FEC 5, is saved so it can be reverted.
        QCOMPARE(int(p.savedFec), 5);
        QVERIFY(p.autoAwaitModeAck);
        // The wait for the mode acknowledgement uses the responder's own shorter deadline, not the
        // session timeout.
        QCOMPARE(p.autoDeadlineMs, s.now + AutoResponder::kModeAckWaitMs);

        // An acknowledgement of something else is not ours to take.
        MessageId other;
        other.fill(0x11);
        s.hear(ackOf("DL1AB", other));
        QVERIFY(s.peer("DL1AB").autoAwaitModeAck);
        // Only an ack that references the mode command's id releases the report.
        s.hear(ackOf("DL1AB", Station::modeChangeId()));
        QCOMPARE(s.sent.last(), QStringLiteral("report DL1AB"));
        QVERIFY(!s.peer("DL1AB").autoAwaitModeAck);
        QVERIFY(s.peer("DL1AB").autoReportSent);
    }

    void refusedModeProposalFallsBackToTheReport()
    {
        Station s;
        s.settings.setAutoQsoFull(true);
        s.hear(frame("DL1AB", kMe, 2, 1, "? SNR P=T", 1));
        s.peers->setPairStatus("DL1AB", PairStatus::Report);
        s.sent.clear();
        s.accept = false;
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=+20", 2));
        // The local mode switch bypasses note, so only the command and the fallback report carry
        // "refused".
        QCOMPARE(s.sent.size(), 3);
        QVERIFY(s.sent[1].startsWith("refused command DL1AB B "));
        QCOMPARE(s.sent[2], QStringLiteral("refused report DL1AB"));
        QVERIFY(!s.peer("DL1AB").autoAwaitModeAck);
        QVERIFY(!s.peer("DL1AB").autoAwaiting);
        QVERIFY(s.status.isEmpty()); // the fallback is no failure of the contact
    }

    void refusedMessageClearsTheStepAndSaysSo()
    {
        Station s;
        s.settings.setAutoQsoMessage(true);
        s.settings.setAutoQsoText(QStringLiteral("TNX"));
        s.hear(frame("DL1AB", kMe, 2, 1, "? SNR P=T", 1));
        s.accept = false;
        s.hear(frame("DL1AB", kMe, 0, 0, "HELLO", 2));
        const PeerState& p = s.peer("DL1AB");
        // A refused message clears every flag of the step, so the contact is no longer waiting on
        // it.
        QVERIFY(!p.autoMessageSent && !p.autoAwaitReport && !p.autoAwaiting);
        QCOMPARE(s.status, QStringList({"AUTO QSO: transmission failed"}));
    }

    void droppedStepLeavesASessionThatTimesOut()
    {
        Station s;
        s.settings.setAutoQsoMessage(true);
        s.settings.setAutoQsoText(QStringLiteral("TNX"));
        s.settings.setAutoSendMaxWaitSec(5);
        s.settings.setSessionTimeoutSec(20);
        s.hear(frame("DL1AB", kMe, 2, 1, "? SNR P=T", 1));
        s.sent.clear();
        s.busy = true; // a long transmission holds the channel
        s.hear(frame("DL1AB", kMe, 0, 0, "HELLO", 2));
        // The busy channel keeps the message step queued.
        QCOMPARE(s.queue->size(), 1);
        // The deadline is set as the step is queued: its wait plus the step's own.
        QCOMPARE(s.peer("DL1AB").autoDeadlineMs, s.now + 5000 + 20000);

        // One millisecond past the 5000 ms maximum wait, so tick() drops the step unrun.
        s.now += 5001;
        s.queue->tick();
        QVERIFY(s.sent.isEmpty());
        const PeerState& p = s.peer("DL1AB");
        QVERIFY(p.autoAnswer);
        QVERIFY(!p.autoAwaiting && !p.autoMessageSent && !p.autoAwaitReport);
        QVERIFY(s.status.isEmpty()); // dropped silently

        // The deadline was the start time plus 25000 ms, and 5001 + 20000 ms have now passed, so
        // supervision ends the session and reports the time-out.
        s.now += 20000;
        s.peers->superviseSessions();
        QVERIFY(!s.peer("DL1AB").autoAnswer);
        QCOMPARE(s.peer("DL1AB").autoDeadlineMs, 0);
        QCOMPARE(s.status, QStringList({"AUTO QSO: timeout"}));
    }

    void emptiedQueueClearsTheWaitingFlags()
    {
        Station s;
        s.hear(frame("DL1AB", kMe, 2, 1, "? SNR P=T", 1));
        // Set after the query; it only has to hold when the report arrives.
        s.settings.setAutoQsoFull(true);
        s.busy = true;
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=+3", 2));
        // The waiting flag is set as soon as the proposal step is queued, not when it is sent.
        QVERIFY(s.peer("DL1AB").autoAwaitModeAck);
        s.queue->clear();
        QVERIFY(!s.peer("DL1AB").autoAwaitModeAck);
        QVERIFY(!s.peer("DL1AB").autoAwaiting);
        // Clearing the queue leaves the deadline, so supervision can still end the session.
        QVERIFY(s.peer("DL1AB").autoDeadlineMs > 0);
    }

    void droppedReportMayBeAskedForAgain()
    {
        Station s;
        s.peers->setPairStatus("DL1AB", PairStatus::Report);
        s.busy = true;
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-5", 1));
        // Dropping the queued report frees the once-only guard.
        s.queue->clear();
        s.busy = false;
        s.hear(frame("DL1AB", kMe, 2, 0, "R SNR=-5", 2));
        QCOMPARE(s.sent, QStringList({"report DL1AB"}));
    }

    void modeChangeCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fec");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("band");
        // The current mode is FEC 5, speed 1, band 1.
        QTest::newRow("speed") << "B S=40" << 5 << 5 << 1;
        QTest::newRow("unknown speed kept") << "B S=75" << 5 << 1 << 1;
        // Field values are read regardless of letter case; ldpc_1_4 maps to FEC 6.
        QTest::newRow("fec in small letters") << "B F=ldpc_1_4" << 6 << 1 << 1;
        QTest::newRow("unknown fec kept") << "B F=TURBO" << 5 << 1 << 1;
        // Several fields change at once, and an unknown key is skipped.
        QTest::newRow("several words") << "B S=100 F=RAW X=1" << 0 << 3 << 1;
        QTest::newRow("nothing asked") << "B" << 5 << 1 << 1;
    }

    void modeChangeCommands()
    {
        QFETCH(QString, text);
        QFETCH(int, fec);
        QFETCH(int, speed);
        QFETCH(int, band);
        // The current mode is the base; every field the text does not set, or sets to an unknown
        // value, keeps its base value.
        const TxModeBytes got = modeFromChangeCommand(text, TxModeBytes{5, 1, 1});
        QCOMPARE(int(got.fec), fec);
        QCOMPARE(int(got.speed), speed);
        QCOMPARE(int(got.band), band);
    }

    void peersModeChangeIsAppliedAcknowledgedAndGuarded()
    {
        Station s;
        s.peers->setPairStatus("DL1AB", PairStatus::Report);
        // The peer's request switches our mode to 5/5/1 and is acknowledged with its own id, 0x21,
        // logged as 33; a revert is armed as well.
        s.hear(frame("DL1AB", kMe, 2, 1, "B S=40", 0x21));
        QCOMPARE(s.sent, QStringList({"mode DL1AB 5/5/1", "ack DL1AB 33"}));
        QCOMPARE(s.reverts, QStringList({"DL1AB"}));
        QVERIFY(s.peer("DL1AB").modeSaved);
        QCOMPARE(int(s.peer("DL1AB").savedSpeed), 1);

        // A second change before the first was confirmed keeps the mode saved first.
        s.peer("DL1AB").modeSaved = true;
        // Speed 100 maps to code 3. Because modeSaved is already set, the saved speed stays at 1
        // rather than taking the speed in use.
        s.responder->applyModeChange("DL1AB", "B S=100", MessageId{});
        QCOMPARE(int(s.peer("DL1AB").savedSpeed), 1);
        QCOMPARE(int(s.mode.speed), 3);
    }

    void recommendedModeTextNamesTheModeSwitchedTo()
    {
        Station s;
        QString text = "old";
        // A call with no reported SNR gets no recommendation.
        QVERIFY(!s.responder->recommendPeerMode("NOBODY", &text));
        for (double snr : {-20.0, -5.0, 0.0, 10.0, 30.0}) {
            s.peer("DL1AB").reportedSnr = snr;
            // Reset before each call, so the read-back starts from the same all-zero base for
            // every field the text leaves out.
            s.mode = TxModeBytes{0, 0, 0};
            QVERIFY(s.responder->recommendPeerMode("DL1AB", &text));
            QVERIFY2(text.startsWith("B S="), qPrintable(text));
            // Read back, the command asks for exactly the mode the correspondent got.
            QCOMPARE(modeFromChangeCommand(text, TxModeBytes{0, 0, 0}), s.mode);
        }
    }
};

// Generates a main() without a GUI application object, which is all these tests need.
QTEST_GUILESS_MAIN(TestAutoResponder)
#include "test_auto_responder.moc"
