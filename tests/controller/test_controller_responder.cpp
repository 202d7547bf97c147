// The auto-responder inside the controller: answers go out on the transmit path with the
// reference to the frame they answer, a query to everybody is answered in its seeded slot and
// only once, and each correspondent's mode change has its own revert guard.
#include "support_controller_fixture.h"
#include "support_frame_roundtrip.h"
#include "support_playback_transport.h"

#include "modem_worker.h"
#include "transmit_metadata.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

ModemEvent frameFrom(const char* from, const char* to, quint8 msgClass, quint8 dlg, const char* text,
                     quint8 idByte)
{
    ModemEvent e;
    e.kind = 1;
    e.from = from;
    e.to = to;
    e.msgClass = msgClass;
    e.dlg = dlg;
    e.text = text;
    e.messageId.fill(idByte);
    e.snrDb = 10.0;
    e.ser = 0.01;
    return e;
}

MessageId idOf(quint8 idByte)
{
    MessageId id;
    id.fill(idByte);
    return id;
}

} // namespace

class TestControllerResponder : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

    std::unique_ptr<AppController> makeController(AppSettings& settings, PlaybackTransport& transport,
                                                  ControllerOptions options)
    {
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("man"));
        settings.setAutoAnswer(true);
        options.soundCardStandIn = &transport;
        auto controller = std::make_unique<AppController>(settings, nullptr, options);
        controller->setMyCallsign(QStringLiteral("DK0XX"));
        controller->setTxMode(2, 5, 4); // short frames
        return controller;
    }

    ControllerOptions options() { return testOptions(data_.path() + QStringLiteral("/dumps")); }

    static void hear(AppController& c, const ModemEvent& e) { emit c.modemWorker()->eventReady(e); }

private slots:
    void connectionQueryIsAnsweredWithItsReference()
    {
        AppSettings settings;
        PlaybackTransport transport;
        auto c = makeController(settings, transport, options());
        QSignalSpy finished(c.get(), &AppController::txFinished);
        hear(*c, frameFrom("DL1AB", "DK0XX", 2, 1, "? SNR P=T", 0x21));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        const DecodedRequest got = decodeAudio(transport.played());
        QVERIFY(got.decoded);
        QCOMPARE(got.to, QStringLiteral("DL1AB"));
        QCOMPARE(int(got.msgClass), 2);
        QCOMPARE(int(got.dlg), 2);
        QVERIFY(got.binary.startsWith(referenceIdRecord(idOf(0x21))));
        QVERIFY(!c->hasPendingRequest(QStringLiteral("DL1AB")));
    }

    void strangersPairingRequestArmsNothingWithAnsweringOff_data()
    {
        QTest::addColumn<bool>("answering");
        QTest::addColumn<QString>("query");
        QTest::newRow("answering off, plain query") << false << "? QTH";
        QTest::newRow("answering off, pairing") << false << "? P=T";
        QTest::newRow("answering off, letters inside a word") << false << "? TEMP=TODAY";
        QTest::newRow("answering on, pairing") << true << "? P=T";
    }

    void strangersPairingRequestArmsNothingWithAnsweringOff()
    {
        QFETCH(bool, answering);
        QFETCH(QString, query);
        AppSettings settings;
        PlaybackTransport transport;
        auto c = makeController(settings, transport, options());
        settings.setAutoAnswer(answering);
        QSignalSpy finished(c.get(), &AppController::txFinished);
        QSignalSpy logged(c.get(), &AppController::logEntryReady);
        const auto sentEntries = [&logged] {
            int n = 0;
            for (const QList<QVariant>& e : logged)
                n += e.at(0).value<LogEntry>().outgoing ? 1 : 0;
            return n;
        };
        const quint64 idsBefore = settings.messageIdCounter();

        const QByteArray queryBytes = query.toLatin1();
        hear(*c, frameFrom("DL1AB", "DK0XX", 2, 1, queryBytes.constData(), 0x51));
        if (answering) {
            // Answered as ever: the automatic fields, referring to the query.
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
            const DecodedRequest answer = decodeAudio(transport.played());
            QVERIFY(answer.decoded);
            QCOMPARE(int(answer.dlg), 2);
            QVERIFY(answer.binary.startsWith(referenceIdRecord(idOf(0x51))));
        }
        // Texts flagged as replies, which no request of ours asked for.
        hear(*c, frameFrom("DL1AB", "DK0XX", 0, 2, "HELLO", 0x52));
        if (answering) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
            const DecodedRequest report = decodeAudio(transport.played());
            QVERIFY(report.decoded);
            QCOMPARE(report.to, QStringLiteral("DL1AB"));
            QVERIFY2(report.text.startsWith(QLatin1String("R SNR=")), qPrintable(report.text));
            QTRY_COMPARE_WITH_TIMEOUT(sentEntries(), 2, 30000);
            return;
        }
        hear(*c, frameFrom("DL1AB", "DK0XX", 0, 2, "HELLO AGAIN", 0x53));
        // An answer would be under way by now: it runs at once on a free channel, else waits in
        // the queue; either way it spends its message id first.
        QCOMPARE(c->deferredActionCount(), 0);
        QVERIFY(!c->isTransmitting());
        QCOMPARE(settings.messageIdCounter(), idsBefore);
        QCOMPARE(transport.starts(), 0);
        QCOMPARE(sentEntries(), 0);
        const PeerState* peer = c->peerSessions().findPeer(QStringLiteral("DL1AB"));
        QVERIFY(!peer || !peer->autoAnswer);
    }

    void queryToEverybodyIsAnsweredOnceInItsSeededSlot()
    {
        // A seed whose first slot of six is the third: the answer waits two slots.
        const qint64 slotMs = 400;
        const quint32 seed = seedForBroadcastSlot(6, slotMs, 2);
        ControllerOptions o = options();
        o.randomSeed = seed;
        o.timings.broadcastSlotMs = int(slotMs);
        AppSettings settings;
        PlaybackTransport transport;
        auto c = makeController(settings, transport, o);
        settings.setAutoAnswerAll(true);
        QSignalSpy finished(c.get(), &AppController::txFinished);

        QElapsedTimer clock;
        clock.start();
        hear(*c, frameFrom("DL1AB", "*", 2, 1, "? SNR SER W=30 N=3", 0x31));
        // The answer waits exactly for the seeded slot: two slots.
        const QList<QTimer*> waiting = c->findChildren<QTimer*>(QStringLiteral("broadcastAnswerTimer"));
        QCOMPARE(waiting.size(), 1);
        QVERIFY(waiting.first()->isSingleShot());
        QCOMPARE(qint64(waiting.first()->interval()), 2 * slotMs);
        QTRY_COMPARE_WITH_TIMEOUT(transport.starts(), 1, 10000);
        const qint64 took = clock.elapsed();
        // Not before its slot (timers may fire a little early).
        QVERIFY2(took >= 2 * slotMs * 95 / 100, qPrintable(QString::number(took)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        const DecodedRequest got = decodeAudio(transport.played());
        QVERIFY(got.decoded);
        QCOMPARE(got.to, QStringLiteral("DL1AB"));
        QCOMPARE(int(got.dlg), 2);
        QVERIFY(got.binary.startsWith(referenceIdRecord(idOf(0x31))));

        // The same query heard again is not answered again.
        hear(*c, frameFrom("DL1AB", "*", 2, 1, "? SNR SER W=30 N=3", 0x31));
        QTest::qWait(int(7 * slotMs));
        QCOMPARE(transport.starts(), 1);
    }

    void eachCorrespondentsModeChangeRevertsOnItsOwnGuard()
    {
        AppSettings settings;
        PlaybackTransport transport;
        ControllerOptions o = options();
        // The guards are fired by the test, not by the clock: a loaded machine may take any time
        // between two steps.
        o.timings.modeRevertMs = 3600 * 1000;
        auto c = makeController(settings, transport, o);
        QSignalSpy events(c.get(), &AppController::sessionEvent);
        QSignalSpy finished(c.get(), &AppController::txFinished);
        const auto reverted = [&events](const char* call) {
            for (const QList<QVariant>& e : events) {
                if (e[0].toString() == QLatin1String(call) && e[1].toString() == QLatin1String("mode")
                    && e[2].toString() == QLatin1String("revert"))
                    return true;
            }
            return false;
        };
        const auto guardOf = [&c](const char* call) {
            return c->findChild<QTimer*>(QStringLiteral("modeRevertTimer ") + QLatin1String(call));
        };
        for (const char* call : {"DL1AB", "DL2CD", "DL3EF"})
            hear(*c, frameFrom(call, "DK0XX", 2, 1, "? SNR P=T", 0x10));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 30000);
        events.clear();

        hear(*c, frameFrom("DL1AB", "DK0XX", 2, 1, "B S=200", 0x41));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 4, 30000);
        QVERIFY(c->peerSessions().findPeer("DL1AB")->modeSaved);
        QTimer* firstGuard = guardOf("DL1AB");
        QVERIFY(firstGuard && firstGuard->isActive());
        QCOMPARE(firstGuard->interval(), o.timings.modeRevertMs);
        hear(*c, frameFrom("DL2CD", "DK0XX", 2, 1, "B S=100", 0x42));
        hear(*c, frameFrom("DL3EF", "DK0XX", 2, 1, "B S=50", 0x43));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 6, 30000);
        // The second correspondent's change arms a guard of its own and leaves the first one's.
        QTimer* secondGuard = guardOf("DL2CD");
        QVERIFY(secondGuard && secondGuard->isActive());
        QVERIFY(secondGuard != firstGuard);
        QCOMPARE(guardOf("DL1AB"), firstGuard);
        QVERIFY(firstGuard->isActive());
        // DL3EF is heard again: its change is confirmed and stays.
        hear(*c, frameFrom("DL3EF", "DK0XX", 0, 0, "OK", 0x44));
        QVERIFY(!c->peerSessions().findPeer("DL3EF")->modeSaved);
        QTimer* thirdGuard = guardOf("DL3EF"); // stopped, and gone at the next turn of the loop
        QVERIFY(!thirdGuard || !thirdGuard->isActive());

        // The unconfirmed changes run out, each on its own guard.
        firstGuard->start(0);
        QTRY_VERIFY_WITH_TIMEOUT(reverted("DL1AB"), 10000);
        QVERIFY(!reverted("DL2CD"));
        secondGuard->start(0);
        QTRY_VERIFY_WITH_TIMEOUT(reverted("DL2CD"), 10000);
        QVERIFY(!reverted("DL3EF"));
        QVERIFY(!c->peerSessions().findPeer("DL1AB")->modeSaved);
        QVERIFY(!c->peerSessions().findPeer("DL2CD")->modeSaved);
        // DL1AB is back on the mode it had before its change.
        quint8 fec = 0, speed = 0, band = 0;
        QVERIFY(c->peerTxMode(QStringLiteral("DL1AB"), &fec, &speed, &band));
        QCOMPARE(int(speed), 5);
    }
};

QTEST_MAIN(TestControllerResponder)
#include "test_controller_responder.moc"
