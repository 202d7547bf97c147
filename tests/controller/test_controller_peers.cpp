// The controller's accessors of a correspondent's session: rig and times of the contact, the
// per-correspondent transmit mode, and the session note of a mode change.
#include "support_controller_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

// Checks how AppController reads and writes a correspondent's record in its peer sessions: the rig
// and contact times, and the chosen transmit mode. Each test gets a new controller from init,
// which works on loopback defaults and writes dumps inside a temporary folder. The tests fill a
// record through peerSessions() or the setters, then read it back through the accessors, which
// report absence by returning false. A mode change made through changePeerTxMode is the only path
// shown to emit a sessionEvent.
class TestControllerPeers : public QObject {
    Q_OBJECT
private:
    // Temporary folder that holds this test's dumps directory.
    TestDataFolder data_;
    AppSettings settings_;
    // Created in init and reset in cleanup, so no record carries over from one test to the next.
    std::unique_ptr<AppController> c_;

private slots:
    void init()
    {
        useLoopbackDefaults(settings_);
        c_ = std::make_unique<AppController>(settings_, nullptr, testOptions(data_.path() + "/dumps"));
    }
    void cleanup() { c_.reset(); }

    // Every out value starts as a sentinel, so the test shows that a false return leaves each
    // target unwritten.
    void unknownCallsignWritesNothing()
    {
        int band = 7;
        double freq = 7.5;
        QString mode = QStringLiteral("keep");
        int power = 7;
        qint64 start = 7, end = 7;
        QVERIFY(!c_->peerSessionInfo(QStringLiteral("R2AB"), &band, &freq, &mode, &power, &start, &end));
        QCOMPARE(band, 7);
        QCOMPARE(freq, 7.5);
        QCOMPARE(mode, QStringLiteral("keep"));
        QCOMPARE(power, 7);
        QCOMPARE(start, qint64(7));
        QCOMPARE(end, qint64(7));
        // Sentinel 9 is checked only on fec; speed and txBand just need valid targets.
        quint8 fec = 9, speed = 9, txBand = 9;
        QVERIFY(!c_->peerTxMode(QStringLiteral("R2AB"), &fec, &speed, &txBand));
        QCOMPARE(int(fec), 9);
        // Reading never creates a record.
        QVERIFY(!c_->peerSessions().hasPeer(QStringLiteral("R2AB")));
    }

    void sessionInfoOfAKnownCallsign()
    {
        // peer() creates the record if it is missing, and the fields are then set straight on it.
        PeerState& p = c_->peerSessions().peer(QStringLiteral("R2AB"));
        p.rigBandId = 5;
        p.rigFreqMhz = 14.078;
        p.rigMode = QStringLiteral("USB");
        p.rigPowerW = 50;
        p.startEpoch = 1700000000;
        p.endEpoch = 1700000300;
        int band = 0, power = 0;
        double freq = 0.0;
        QString mode;
        qint64 start = 0, end = 0;
        QVERIFY(c_->peerSessionInfo(QStringLiteral("R2AB"), &band, &freq, &mode, &power, &start, &end));
        QCOMPARE(band, 5);
        QCOMPARE(freq, 14.078);
        QCOMPARE(mode, QStringLiteral("USB"));
        QCOMPARE(power, 50);
        QCOMPARE(start, qint64(1700000000));
        QCOMPARE(end, qint64(1700000300));
        // Every out-pointer may be left out.
        QVERIFY(c_->peerSessionInfo(QStringLiteral("R2AB"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        QVERIFY(c_->peerSessionInfo(QStringLiteral("R2AB"), nullptr, &freq, nullptr, nullptr, nullptr, &end));
    }

    // Even when a record exists, peerTxMode stays false until a mode has been set for that
    // correspondent.
    void txModeOnlyOnceChosen()
    {
        c_->peerSessions().peer(QStringLiteral("R2AB"));
        quint8 fec = 0;
        QVERIFY(!c_->peerTxMode(QStringLiteral("R2AB"), &fec, nullptr, nullptr));
    }

    // Setting a peer's mode both stores it and makes it the controller's current transmit mode,
    // yet it emits no sessionEvent.
    void setPeerTxModeStoresAndApplies()
    {
        QSignalSpy events(c_.get(), &AppController::sessionEvent);
        c_->setPeerTxMode(QStringLiteral("R2AB"), 3, 4, 2);
        quint8 fec = 0, speed = 0, band = 0;
        QVERIFY(c_->peerTxMode(QStringLiteral("R2AB"), &fec, &speed, &band));
        QCOMPARE(int(fec), 3);
        QCOMPARE(int(speed), 4);
        QCOMPARE(int(band), 2);
        QVERIFY(c_->peerTxMode(QStringLiteral("R2AB"), nullptr, nullptr, nullptr));
        QCOMPARE(int(c_->txFec()), 3);
        QCOMPARE(int(c_->txSpeed()), 4);
        QCOMPARE(int(c_->txBand()), 2);
        QCOMPARE(events.count(), 0);
    }

    // The same store-and-apply as setPeerTxMode, plus exactly one sessionEvent carrying the
    // callsign, the word "mode" and an empty third argument.
    void changePeerTxModeNotesTheSessionOnce()
    {
        QSignalSpy events(c_.get(), &AppController::sessionEvent);
        c_->changePeerTxMode(QStringLiteral("R2AB"), 1, 2, 3);
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("R2AB"));
        QCOMPARE(events.at(0).at(1).toString(), QStringLiteral("mode"));
        QVERIFY(events.at(0).at(2).toString().isEmpty());
        quint8 speed = 0;
        QVERIFY(c_->peerTxMode(QStringLiteral("R2AB"), nullptr, &speed, nullptr));
        QCOMPARE(int(speed), 2);
        QCOMPARE(int(c_->txBand()), 3);
    }
};

QTEST_MAIN(TestControllerPeers)
#include "test_controller_peers.moc"
