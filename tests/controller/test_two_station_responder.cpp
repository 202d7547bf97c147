// Two stations over the simulated air link: B answers A's connection query with the reference
// to it, answers A's query to everybody once in its seeded slot, and takes the mode changes of
// two correspondents, reverting each on its own guard.
#include "support_controller_fixture.h"
#include "support_two_stations.h"

#include "transmit_metadata.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// Give-up of a wait on a frame crossing the air, in seconds of air: a frame takes about 20.
constexpr double kFrameGiveUpS = 600.0;

// The first entry of the spy's log entries that call sent with reply flag dlg; null when none.
bool findEntry(const QSignalSpy& spy, const QString& from, int dlg, LogEntry* out)
{
    for (const QList<QVariant>& args : spy) {
        const LogEntry e = args.at(0).value<LogEntry>();
        if (e.from == from && e.dlg == dlg) {
            *out = e;
            return true;
        }
    }
    return false;
}

} // namespace

class TestTwoStationResponder : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

    QString dumps() const { return data_.path() + QStringLiteral("/dumps"); }

private slots:
    void connectionQueryIsAnsweredWithTheReference()
    {
        TwoStations s(dumps());
        s.start();
        QSignalSpy atA(&s.a(), &AppController::logEntryReady);
        QSignalSpy sent(&s.a(), &AppController::txFinished);
        QSignalSpy reports(&s.a(), &AppController::peerReportUpdated);
        QVERIFY(s.a().sendQuery(QStringLiteral("DL2BBB"), {}, true));
        QVERIFY(s.waitOnAir([&] { return sent.count() >= 1; }, kFrameGiveUpS));
        const MessageId queryId = s.a().lastSentId();
        LogEntry answer;
        QVERIFY(s.waitOnAir([&] { return findEntry(atA, QStringLiteral("DL2BBB"), 2, &answer); },
                            2 * kFrameGiveUpS));
        QCOMPARE(answer.to, QStringLiteral("DL1AAA"));
        QVERIFY(answer.meta_raw.startsWith(referenceIdRecord(queryId)));
        QVERIFY(answer.text.contains(QLatin1String("SNR=")));
        // A took it as the answer to its query.
        QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), 5000);
        QCOMPARE(reports.at(0).at(0).toString(), QStringLiteral("DL2BBB"));
        QCOMPARE(s.b().pairStatus(QStringLiteral("DL1AAA")), PairStatus::Establishing);
    }

    void queryToEverybodyIsAnsweredInTheSeededSlot()
    {
        const qint64 slotMs = 600;
        const quint32 seed = seedForBroadcastSlot(6, slotMs, 2);
        TwoStationOptions options;
        options.adjustOptions = [seed, slotMs](ControllerOptions& o) {
            o.randomSeed = seed;
            o.timings.broadcastSlotMs = int(slotMs);
        };
        TwoStations s(dumps(), options);
        s.settingsB().setAutoAnswerAll(true);
        s.start();
        QSignalSpy atA(&s.a(), &AppController::logEntryReady);
        QSignalSpy sent(&s.a(), &AppController::txFinished);
        QElapsedTimer heardAt;
        qint64 slotWaitMs = -1;
        connect(&s.b(), &AppController::logEntryReady, this, [&](const LogEntry& e) {
            if (e.to != QLatin1String("*") || heardAt.isValid())
                return;
            heardAt.start();
            // Once the frame's handling is over, the answer waits on its slot's timer.
            QTimer::singleShot(0, this, [&] {
                const auto timers = s.b().findChildren<QTimer*>(QStringLiteral("broadcastAnswerTimer"));
                if (timers.size() == 1)
                    slotWaitMs = timers.first()->interval();
            });
        });
        qint64 answeredAfter = -1;
        connect(&s.b(), &AppController::txActive, this, [&heardAt, &answeredAfter](bool on) {
            if (on && heardAt.isValid() && answeredAfter < 0)
                answeredAfter = heardAt.elapsed();
        });

        QVERIFY(s.a().sendPoll({}, 30, 3));
        QVERIFY(s.waitOnAir([&] { return sent.count() >= 1; }, kFrameGiveUpS));
        const MessageId pollId = s.a().lastSentId();
        LogEntry answer;
        QVERIFY(s.waitOnAir([&] { return findEntry(atA, QStringLiteral("DL2BBB"), 2, &answer); },
                            2 * kFrameGiveUpS));
        QVERIFY(answer.meta_raw.startsWith(referenceIdRecord(pollId)));
        // B waited for the seeded slot, two slots, and did not answer before it (timers may fire
        // a little early).
        QCOMPARE(slotWaitMs, 2 * slotMs);
        QVERIFY2(answeredAfter >= 2 * slotMs * 95 / 100, qPrintable(QString::number(answeredAfter)));
    }

    void modeChangesOfTwoCorrespondentsRevertIndependently()
    {
        TwoStationOptions options;
        // Long enough that the second change (an exchange later) comes while the first waits,
        // even while a busy machine slows the air to real time; short enough that the first
        // guard ends well inside the two minutes an establishing session lasts. Both run on the
        // wall clock.
        options.adjustOptions = [](ControllerOptions& o) { o.timings.modeRevertMs = 60000; };
        TwoStations s(dumps(), options);
        s.start();
        QSignalSpy events(&s.b(), &AppController::sessionEvent);
        QSignalSpy sent(&s.a(), &AppController::txFinished);
        QSignalSpy acks(&s.a(), &AppController::logEntryReady);
        QSignalSpy answered(&s.b(), &AppController::txFinished);
        // Sends one frame from A under the callsign from and waits for B's answer to it (B does
        // not hear while it transmits).
        const auto sendAs = [&](const char* from, const char* command) {
            const int before = sent.count();
            const int answersBefore = answered.count();
            // A may still be decoding B's last answer.
            QVERIFY(s.waitOnAir([&] { return !s.a().isChannelBusy(); }, kFrameGiveUpS));
            // A station sends only under its own callsign: A takes the correspondent's.
            s.a().setMyCallsign(QString::fromLatin1(from));
            s.settingsA().setCallsign(QString::fromLatin1(from));
            QVERIFY(s.a().sendCommand(QStringLiteral("DL2BBB"), QString::fromLatin1(command), QString(), 1,
                                      false, nullptr));
            QVERIFY(s.waitOnAir([&] { return sent.count() > before; }, kFrameGiveUpS));
            QVERIFY(s.waitOnAir([&] { return answered.count() > answersBefore; }, kFrameGiveUpS));
            QCOMPARE(sent.count(), before + 1);
            QCOMPARE(answered.count(), answersBefore + 1);
        };
        const auto count = [&events](const char* call, const char* detail) {
            int n = 0;
            for (const QList<QVariant>& e : events) {
                n += e[0].toString() == QLatin1String(call) && e[1].toString() == QLatin1String("mode")
                     && e[2].toString() == QLatin1String(detail);
            }
            return n;
        };
        // Both correspondents open a session with B (one of them is A under a second callsign).
        sendAs("DL1AAA", "? SNR P=T");
        sendAs("DL3CCC", "? SNR P=T");
        QCOMPARE(s.b().pairStatus(QStringLiteral("DL1AAA")), PairStatus::Establishing);
        QCOMPARE(s.b().pairStatus(QStringLiteral("DL3CCC")), PairStatus::Establishing);

        sendAs("DL1AAA", "B S=50");
        QCOMPARE(count("DL1AAA", ""), 1);
        quint8 fec = 0, speed = 0, band = 0;
        QVERIFY(s.b().peerTxMode(QStringLiteral("DL1AAA"), &fec, &speed, &band));
        QCOMPARE(int(speed), 4);
        sendAs("DL3CCC", "B S=100");
        QCOMPARE(count("DL3CCC", ""), 1);
        QCOMPARE(count("DL1AAA", "revert"), 0); // the first guard still runs

        QTRY_COMPARE_WITH_TIMEOUT(count("DL1AAA", "revert"), 1, 300000);
        QVERIFY(s.b().peerTxMode(QStringLiteral("DL1AAA"), &fec, &speed, &band));
        QCOMPARE(int(speed), 5); // back to the mode B had before
        QTRY_COMPARE_WITH_TIMEOUT(count("DL3CCC", "revert"), 1, 300000);
        // Each change was acknowledged to its sender.
        LogEntry ack;
        QTRY_VERIFY_WITH_TIMEOUT(findEntry(acks, QStringLiteral("DL2BBB"), 2, &ack), 5000);
    }
};

QTEST_MAIN(TestTwoStationResponder)
#include "test_two_station_responder.moc"
