// The calling side of an automatic contact, run against a scripted correspondent: every path
// of the step table, frames that must be ignored, refusals, time-outs, and steps dropped from
// the queue, which must end in the time-out rather than leave the contact hanging.
#include "auto_qso_machine.h"

#include "transmit_metadata.h"

#include <QtTest>

#include <deque>
#include <utility>

using namespace movra;

namespace {

const QString kPeer = QStringLiteral("DL2BBB");

// A station around the machine: peer records, a deferred queue with a channel-busy switch,
// senders that record what went out and mark the ids, and a step timer that only remembers.
class FakeStation {
public:
    // The timings passed here are what the rows see: 120000 ms while the query and our first
    // report wait, and 60000 ms while a mode change waits for its acknowledgement. Later steps
    // instead use the options' session timeout in milliseconds.
    FakeStation() : machine_(hooks(), AutoQsoTimings{120000, 60000}) {}

    AutoQsoMachine& machine() { return machine_; }
    // The options hook returns a copy of this on every call, so a test can set it after
    // construction, as long as it does so before start().
    AutoQsoOptions options;
    // While true, the schedule hook queues each step with its drop callback instead of running it
    // at once.
    bool channelBusy = false;
    // While true, every sender records nothing, takes no id and returns false.
    bool refuse = false;
    // Decides both the return value and the text of the recommendPeerMode hook.
    bool recommends = true;
    QStringList sent;
    QStringList status;
    QStringList pairing;
    QList<bool> activeChanges;
    int timerMs = -1; // -1: stopped
    // Counts calls of the stopped hook; a refused send must end in exactly one.
    int stoppedCalls = 0;
    // findPeer hands out a pointer into this map only for calls already present, and the keys are
    // compared exactly, letter case included.
    QMap<QString, PeerState> peers;
    // Each entry pairs a step with its drop callback, oldest first.
    std::deque<std::pair<std::function<void()>, std::function<void()>>> queue;

    // Runs the oldest queued step as the tick would once the channel is free.
    void runQueued()
    {
        // The drop callback of a step that runs is thrown away; callers must have a step queued.
        auto entry = std::move(queue.front());
        queue.pop_front();
        entry.first();
    }
    // Drops every queued step as a wait that ran out would.
    void dropQueued()
    {
        // Each entry is popped before its drop callback runs, and an entry without one is simply
        // discarded.
        while (!queue.empty()) {
            auto entry = std::move(queue.front());
            queue.pop_front();
            if (entry.second)
                entry.second();
        }
    }
    // Builds the id from the counter in the first byte, with 9 in the last; the counter holds the
    // number of frames sent so far. AckLast frames reference this id, so they acknowledge whatever
    // went out most recently.
    MessageId lastId() const { return MessageId{quint8(idSeq_), 0, 0, 0, 0, 0, 0, 9}; }

private:
    // Increments first, so the first frame sent gets 1 and lastId() before any send has 0 in its
    // first byte.
    MessageId nextId() { ++idSeq_; return lastId(); }

    AutoQsoHooks hooks()
    {
        AutoQsoHooks h;
        // Returns nullptr for an unknown call; framesOfOthersAreIgnoredAndLetterCaseIsNot has to
        // copy the lower-case entry because of this.
        h.findPeer = [this](const QString& call) { return peers.contains(call) ? &peers[call] : nullptr; };
        h.resetPeer = [this](const QString& call) { peers[call] = PeerState{}; };
        // On a free channel the step runs inside the very call that scheduled it, so its sends are
        // visible as soon as handleFrame returns.
        h.schedule = [this](std::function<void()> step, std::function<void()> onDrop) {
            if (!channelBusy)
                step();
            else
                queue.emplace_back(std::move(step), std::move(onDrop));
        };
        // Clearing goes through dropQueued, so each queued step's drop callback fires, as it would
        // for a wait that ran out.
        h.clearQueue = [this] { dropQueued(); };
        // The query's id is stored as queryId, so the next AckLast frame acknowledges the query.
        h.sendConnectQuery = [this](const QString& call) {
            return record(call, QStringLiteral("? P=T"), &PeerState::queryId);
        };
        h.sendReport = [this](const QString& call) { return record(call, QStringLiteral("R"), nullptr); };
        h.sendMessage = [this](const QString& call, const QString& text) { return record(call, text, nullptr); };
        // An id is stored only for commands starting with Q (as endId) or B (as modeChangeId). An
        // AckLast after "Q 73" or after the mode proposal therefore refers to the stored id, and
        // any other command stores none.
        h.sendCommand = [this](const QString& call, const QString& command) {
            return record(call, command,
                          command.startsWith(QLatin1Char('Q')) ? &PeerState::endId
                          : command.startsWith(QLatin1Char('B')) ? &PeerState::modeChangeId
                                                                 : nullptr);
        };
        // Fills the text with a fixed mode command, or empties it, and returns the same flag.
        h.recommendPeerMode = [this](const QString&, QString* text) {
            *text = recommends ? QStringLiteral("B S=40 B=4 F=LDPC_1_2") : QString();
            return recommends;
        };
        h.startPairing = [this](const QString& call) { pairing << QStringLiteral("start ") + call; };
        h.cancelPairing = [this](const QString& call) { pairing << QStringLiteral("cancel ") + call; };
        // The timer is never run; timerMs only shows the last interval started, or -1 after a
        // stop, and time-outs are driven by calling onTimeout() by hand.
        h.startTimer = [this](int ms) { timerMs = ms; };
        h.stopTimer = [this] { timerMs = -1; };
        h.options = [this] { return options; };
        h.statusMessage = [this](const QString& text) { status << text; };
        h.activeChanged = [this](bool on) { activeChanges << on; };
        h.stopped = [this] { ++stoppedCalls; };
        return h;
    }

    // Takes a pointer to the PeerState field that should hold the new id, or nullptr. A refusal
    // returns before anything is logged or numbered, so lastId() keeps pointing at the last frame
    // that actually went out.
    bool record(const QString& call, const QString& text, FrameIdRef PeerState::*id)
    {
        if (refuse)
            return false;
        sent << text;
        const MessageId sentId = nextId();
        if (id)
            peers[call].*id = FrameIdRef{sentId, true};
        return true;
    }

    int idSeq_ = 0;
    // Declared last, so every member the hooks capture is initialised before the machine is built
    // with them.
    AutoQsoMachine machine_;
};

// Every scripted frame is addressed to DL1AAA, with kind 1. peerFrame uses class 2 with dlg 0 for
// reports, dlg 1 for commands and dlg 2 for acknowledgements, and class 0 for text.
ModemEvent frameFrom(const QString& from, quint8 msgClass, quint8 dlg, const QString& text)
{
    ModemEvent e;
    e.kind = 1;
    e.from = from.toStdString();
    e.to = "DL1AAA";
    e.msgClass = msgClass;
    e.dlg = dlg;
    e.text = text.toStdString();
    return e;
}

// The acknowledgement carries the referenced id as a record in its binary part; its text is an
// ordinary report.
ModemEvent ackFrom(const QString& from, const MessageId& ref)
{
    ModemEvent e = frameFrom(from, 2, 2, QStringLiteral("R SNR=+05"));
    const QByteArray record = referenceIdRecord(ref);
    e.binary.assign(record.begin(), record.end());
    return e;
}

// One frame of the correspondent in a scripted exchange.
enum class Peer { AckLast, Report, Text, ModeRequest, End };

// AckLast reads station.lastId() at the moment the frame is built, so it answers the frame sent
// just before.
ModemEvent peerFrame(Peer kind, const FakeStation& station, const QString& from = kPeer)
{
    switch (kind) {
    case Peer::AckLast: return ackFrom(from, station.lastId());
    case Peer::Report: return frameFrom(from, 2, 0, QStringLiteral("R SNR=-05"));
    case Peer::Text: return frameFrom(from, 0, 0, QStringLiteral("HELLO"));
    case Peer::ModeRequest: return frameFrom(from, 2, 1, QStringLiteral("B S=100"));
    case Peer::End: return frameFrom(from, 2, 1, QStringLiteral("Q 73"));
    }
    // Reached only for a value outside the enum.
    return {};
}

struct ScriptStep {
    Peer frame;
    QString expectSent; // what goes out in answer; empty: nothing
    int expectStep;     // -1: the contact has ended
    // The value timerMs must hold after the frame is handled, -1 meaning the timer is stopped.
    int expectTimerMs;
};
using Script = QList<ScriptStep>;

} // namespace

// Both declarations are needed so QFETCH can carry these types through the data table.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(AutoQsoOptions)

class TestAutoQsoMachine : public QObject {
    Q_OBJECT

private slots:
    void exchanges_data()
    {
        QTest::addColumn<AutoQsoOptions>("options");
        QTest::addColumn<Script>("script");
        // Both flags are off, there is no text, and the session timeout is 600 s, which later
        // steps see as a 600000 ms timer.
        const AutoQsoOptions plain{false, false, QString(), 600};
        AutoQsoOptions message = plain;
        message.withMessage = true;
        message.messageText = QStringLiteral(" TNX QSO ");
        AutoQsoOptions full = message;
        full.full = true;
        AutoQsoOptions blank = plain;
        blank.withMessage = true;
        blank.messageText = QStringLiteral("   ");
        AutoQsoOptions shortSession = plain;
        // A zero session timeout still yields 1000 ms, as the "later steps wait at least a second"
        // row expects.
        shortSession.sessionTimeoutSec = 0;

        // The ack of the query draws "R" (step 1); the peer's report draws "Q 73" (step 4, 600000
        // ms); the ack of our end, which is what lastId() refers to then, ends the contact and
        // stops the timer.
        QTest::newRow("reports then end") << plain << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::Report, "Q 73", 4, 600000},
            {Peer::AckLast, "", -1, -1}};
        // The peer's report can stand in for the acknowledgement of the query and move the contact
        // to step 1 just as well.
        QTest::newRow("a report answers the call") << plain << Script{
            {Peer::Report, "R", 1, 120000},
            {Peer::Report, "Q 73", 4, 600000},
            {Peer::End, "", -1, -1}};
        // The message goes out untrimmed at step 3, the peer's text is answered with "R" at step
        // 5, a further report sends nothing, and the peer's end closes the contact.
        QTest::newRow("message, the peer's text, the peer closes") << message << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::Report, " TNX QSO ", 3, 600000},
            {Peer::Text, "R", 5, 600000},
            {Peer::Report, "", 5, 600000},
            {Peer::End, "", -1, -1}};
        QTest::newRow("message, the peer's report brings the end") << message << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::Report, " TNX QSO ", 3, 600000},
            {Peer::Report, "Q 73", 4, 600000},
            {Peer::AckLast, "", -1, -1}};
        // With full set, the report draws the recommended mode command (step 2, 60000 ms). Another
        // report sends nothing while the command waits, and only the ack of the command, the last
        // frame sent, releases the message.
        QTest::newRow("mode change before the message") << full << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::Report, "B S=40 B=4 F=LDPC_1_2", 2, 60000},
            {Peer::Report, "", 2, 60000},
            {Peer::AckLast, " TNX QSO ", 3, 600000},
            {Peer::Text, "R", 5, 600000}};
        // After the peer's own mode request no proposal is made, and the next report goes straight
        // to the message.
        QTest::newRow("the peer's own mode request: no proposal") << full << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::ModeRequest, "", 1, 120000},
            {Peer::Report, " TNX QSO ", 3, 600000}};
        // Message text of spaces only counts as no message, so the end follows the report.
        QTest::newRow("blank message text: end") << blank << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::Report, "Q 73", 4, 600000}};
        QTest::newRow("later steps wait at least a second") << shortSession << Script{
            {Peer::AckLast, "R", 1, 120000},
            {Peer::Report, "Q 73", 4, 1000}};
        // Text arriving before any report or ack neither answers nor moves the step, and the timer
        // is unchanged.
        QTest::newRow("text before the reports moves nothing") << plain << Script{
            {Peer::Text, "", 0, 120000},
            {Peer::AckLast, "R", 1, 120000}};
    }

    void exchanges()
    {
        QFETCH(AutoQsoOptions, options);
        QFETCH(Script, script);
        FakeStation station;
        station.options = options;
        station.machine().start(kPeer);
        // The channel is free, so the query goes out inside start().
        QCOMPARE(station.sent, QStringList{QStringLiteral("? P=T")});
        QCOMPARE(station.timerMs, 120000);
        QVERIFY(station.peers[kPeer].autoAwaiting);
        for (int i = 0; i < script.size(); ++i) {
            const ScriptStep& s = script.at(i);
            const int before = station.sent.size();
            // The frame is built right now, so an AckLast acknowledges the frame sent just before
            // it.
            station.machine().handleFrame(peerFrame(s.frame, station));
            const QString what = QStringLiteral("script line %1").arg(i);
            QVERIFY2(station.sent.size() == before + (s.expectSent.isEmpty() ? 0 : 1), qPrintable(what));
            if (!s.expectSent.isEmpty())
                QCOMPARE(station.sent.last(), s.expectSent);
            QVERIFY2(station.machine().isActive() == (s.expectStep >= 0), qPrintable(what));
            if (s.expectStep >= 0)
                QCOMPARE(station.machine().step(), s.expectStep);
            QCOMPARE(station.timerMs, s.expectTimerMs);
        }
        // These checks apply only to rows whose script ends the contact.
        if (!station.machine().isActive()) {
            QCOMPARE(station.activeChanges, (QList<bool>{true, false}));
            QVERIFY(!station.peers[kPeer].autoAwaiting);
            // A finished contact keeps its session.
            QCOMPARE(station.pairing, QStringList{QStringLiteral("start DL2BBB")});
            QVERIFY(station.status.isEmpty());
        }
    }

    void framesOfOthersAreIgnoredAndLetterCaseIsNot()
    {
        FakeStation station;
        station.machine().start(QStringLiteral("dl2bbb"));
        // The fake's map is keyed by exact case, while the frames come from the upper-case call;
        // this copy lets findPeer find the entry that start() made.
        station.peers[kPeer] = station.peers[QStringLiteral("dl2bbb")];
        station.machine().handleFrame(peerFrame(Peer::Report, station, QStringLiteral("DL3CCC")));
        QCOMPARE(station.machine().step(), 0);
        // The same call in upper case is accepted, moving the contact from 0 to 1.
        station.machine().handleFrame(peerFrame(Peer::Report, station, kPeer));
        QCOMPARE(station.machine().step(), 1);
    }

    void framesWhileAStepWaitsAreIgnoredButTheEndIsNot()
    {
        FakeStation station;
        station.machine().start(kPeer);
        // From here the answer to each frame is queued, so actionPending() shows a step that has
        // been decided but not yet sent.
        station.channelBusy = true;
        station.machine().handleFrame(peerFrame(Peer::AckLast, station));
        QVERIFY(station.machine().actionPending());
        QCOMPARE(station.queue.size(), size_t(1));
        // A further frame is ignored while a step waits, so no second step is queued.
        station.machine().handleFrame(peerFrame(Peer::Report, station));
        QCOMPARE(station.queue.size(), size_t(1));
        station.channelBusy = false;
        station.runQueued();
        QVERIFY(!station.machine().actionPending());
        QCOMPARE(station.sent.last(), QStringLiteral("R"));
        QCOMPARE(station.machine().step(), 1);

        station.channelBusy = true;
        station.machine().handleFrame(peerFrame(Peer::Report, station));
        QVERIFY(station.machine().actionPending());
        // An end frame is acted on even while a step waits.
        station.machine().handleFrame(peerFrame(Peer::End, station));
        QVERIFY(!station.machine().isActive());
        // The step left behind does nothing when it finally runs.
        station.runQueued();
        QCOMPARE(station.sent.last(), QStringLiteral("R"));
    }

    // A step dropped unrun must not leave the contact waiting for ever: the pending mark goes
    // and the step timer, still running, ends the contact.
    void droppedStepsEndInTheTimeout_data()
    {
        // Frames answered on a free channel before the one whose step waits (-1: the query).
        QTest::addColumn<int>("freeFrames");
        // -1 keeps the channel busy from the start, so the query itself waits. 0 queues the answer
        // to the first ack. 2 lets the ack and the report through, which sends "R" and then the
        // mode command; the message that the mode command's ack releases is the one that waits.
        QTest::newRow("the query") << -1;
        QTest::newRow("our first report") << 0;
        QTest::newRow("the message after the mode change") << 2;
    }

    void droppedStepsEndInTheTimeout()
    {
        QFETCH(int, freeFrames);
        FakeStation station;
        station.options.full = true;
        station.options.withMessage = true;
        station.options.messageText = QStringLiteral("TNX");
        const QList<Peer> frames = {Peer::AckLast, Peer::Report, Peer::AckLast};
        // Makes start()'s query wait in the "the query" row only.
        station.channelBusy = freeFrames < 0;
        station.machine().start(kPeer);
        if (freeFrames >= 0) {
            for (int i = 0; i < freeFrames; ++i)
                station.machine().handleFrame(peerFrame(frames.at(i), station));
            station.channelBusy = true;
            station.machine().handleFrame(peerFrame(frames.at(freeFrames), station));
            QVERIFY(station.machine().actionPending());
        }
        // Whatever the row, exactly one step waits when the queue is dropped.
        QCOMPARE(station.queue.size(), size_t(1));
        station.dropQueued();
        QVERIFY(!station.machine().actionPending());
        QVERIFY(station.machine().isActive());
        QVERIFY2(station.timerMs > 0, "the step timer must still run");

        // Called by hand, as the fake timer never fires.
        station.machine().onTimeout();
        QVERIFY(!station.machine().isActive());
        QCOMPARE(station.status, QStringList{QStringLiteral("AUTO QSO: timeout")});
        QCOMPARE(station.activeChanges, (QList<bool>{true, false}));
        // A time-out cancels the pairing, whereas a finished contact keeps it.
        QCOMPARE(station.pairing.last(), QStringLiteral("cancel DL2BBB"));
    }

    void refusalsStopTheContact_data()
    {
        QTest::addColumn<int>("refuseAfterFrames");
        QTest::addColumn<bool>("recommends");
        // 0 refuses the query inside start(). 1 refuses the "R" answering the ack. 2 with a
        // recommendation refuses the mode command.
        QTest::newRow("the query") << 0 << true;
        QTest::newRow("our report") << 1 << true;
        QTest::newRow("the mode change") << 2 << true;
        // No sender refuses here, since refuse stays false. The recommendation hook returns false
        // with an empty text, and the test still expects the same "transmission failed" stop.
        QTest::newRow("no mode to recommend") << 2 << false;
    }

    void refusalsStopTheContact()
    {
        QFETCH(int, refuseAfterFrames);
        QFETCH(bool, recommends);
        FakeStation station;
        station.options.full = true;
        station.recommends = recommends;
        station.refuse = refuseAfterFrames == 0;
        station.machine().start(kPeer);
        const QList<Peer> frames = {Peer::AckLast, Peer::Report};
        for (int i = 0; i < refuseAfterFrames; ++i) {
            // Only the last frame's answer is refused, and only when a recommendation exists; the
            // frames before it are answered normally.
            station.refuse = i == refuseAfterFrames - 1 && recommends;
            station.machine().handleFrame(peerFrame(frames.at(i), station));
        }
        QVERIFY(!station.machine().isActive());
        QCOMPARE(station.status, QStringList{QStringLiteral("AUTO QSO: transmission failed")});
        // A stopped contact leaves no timer running.
        QCOMPARE(station.timerMs, -1);
        QCOMPARE(station.stoppedCalls, 1);
    }

    void stopAndRestart()
    {
        FakeStation station;
        station.machine().start(kPeer);
        station.channelBusy = true;
        station.machine().handleFrame(peerFrame(Peer::AckLast, station));
        QCOMPARE(station.queue.size(), size_t(1));
        // A new start stops the old contact and empties the queue.
        station.machine().start(QStringLiteral("DL3CCC"));
        // The old contact's queued step was dropped, and the channel is still busy, so the new
        // query is queued in its place.
        QVERIFY(station.queue.size() == 1); // the new query waits for the channel
        QCOMPARE(station.pairing, (QStringList{QStringLiteral("start DL2BBB"), QStringLiteral("cancel DL2BBB"),
                                               QStringLiteral("start DL3CCC")}));
        QCOMPARE(station.activeChanges, (QList<bool>{true, false, true}));
        QCOMPARE(station.machine().call(), QStringLiteral("DL3CCC"));
        // Stopping the old contact clears its peer's waiting mark.
        QVERIFY(!station.peers[kPeer].autoAwaiting);

        // Finishing leaves the queue alone; stopping empties it.
        station.machine().finish();
        QCOMPARE(station.queue.size(), size_t(1));
        station.machine().start(kPeer);
        station.machine().stop();
        QVERIFY(station.queue.empty());
        station.machine().stop(); // idle: nothing more
        // Six changes in all: on; off and on from the restart; off from finish(); on from the last
        // start; off from the first stop. The second stop adds none.
        QCOMPARE(station.activeChanges.size(), 6);
    }

    void completedContactFinishesOnlyItsOwnCall()
    {
        FakeStation station;
        station.machine().start(kPeer);
        station.machine().contactCompleted(QStringLiteral("DL3CCC"));
        QVERIFY(station.machine().isActive());
        // The own call matches regardless of letter case, and completing it stops the timer.
        station.machine().contactCompleted(QStringLiteral("dl2bbb"));
        QVERIFY(!station.machine().isActive());
        QCOMPARE(station.timerMs, -1);
    }
};

// Generates main(), which creates the application object before running every slot.
QTEST_MAIN(TestAutoQsoMachine)
#include "test_auto_qso_machine.moc"
