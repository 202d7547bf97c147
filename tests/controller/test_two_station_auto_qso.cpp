// The automatic contact between two stations on the simulated air link: one that answers
// completes it on both sides, one that only listens lets it time out, and a call that never
// gets on the air (its step dropped from the queue) ends in the time-out as well.
#include "support_controller_fixture.h"
#include "support_two_stations.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace movra;
using namespace movra::test;

namespace {

const QString kA = QStringLiteral("DL1AAA");
const QString kB = QStringLiteral("DL2BBB");

// Ten seconds of air per second keeps a contact of six frames within seconds; the time-outs
// are shortened to match.
// Give-ups in seconds of air: a frame takes about 20, a whole contact about ten frames.
constexpr double kFrameGiveUpS = 600.0;
constexpr double kContactGiveUpS = 6000.0;

TwoStationOptions fastStations(int firstStepsMs)
{
    TwoStationOptions options;
    options.link.speed = 10.0;
    options.adjustOptions = [firstStepsMs](ControllerOptions& o) {
        o.timings.autoQsoFirstStepsMs = firstStepsMs;
        o.timings.autoQsoModeChangeMs = firstStepsMs;
    };
    return options;
}

// Entries the station logged from the other one.
QStringList textsFrom(const QSignalSpy& entries, const QString& from)
{
    QStringList texts;
    for (const QList<QVariant>& args : entries) {
        const LogEntry e = args.at(0).value<LogEntry>();
        if (e.from == from)
            texts << e.text;
    }
    return texts;
}

} // namespace

class TestTwoStationAutoQso : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

    QString dumps() const { return data_.path() + QStringLiteral("/dumps"); }

private slots:
    void answeringPeerCompletesTheContact_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("message");
        QTest::newRow("reports and end") << false << QString();
        QTest::newRow("with a message") << false << QStringLiteral("TNX FER QSO");
        QTest::newRow("mode change and a message") << true << QStringLiteral("TNX FER QSO");
    }

    void answeringPeerCompletesTheContact()
    {
        QFETCH(bool, full);
        QFETCH(QString, message);
        // No step may time out here, however slowly a busy machine decodes the frames.
        TwoStationOptions options = fastStations(600000);
        options.link.snrDb = 20.0;
        TwoStations stations(dumps(), options);
        stations.settingsA().setAutoQsoFull(full);
        stations.settingsA().setAutoQsoMessage(!message.isEmpty());
        stations.settingsA().setAutoQsoText(message);
        stations.settingsB().setAutoAnswer(true);
        stations.start();
        QSignalSpy doneA(&stations.a(), &AppController::qsoCompleted);
        QSignalSpy doneB(&stations.b(), &AppController::qsoCompleted);
        QSignalSpy atB(&stations.b(), &AppController::logEntryReady);
        QSignalSpy status(&stations.a(), &AppController::statusMessage);

        stations.a().startAutoQso(kB);
        QVERIFY(stations.waitOnAir([&] { return !stations.a().autoQsoActive(); }, kContactGiveUpS));
        QVERIFY2(!status.contains(QVariantList{QStringLiteral("AUTO QSO: timeout")}), "timed out");
        QVERIFY(stations.waitOnAir([&] { return doneA.count() == 1 && doneB.count() == 1; },
                                   kFrameGiveUpS));
        QCOMPARE(doneA.count(), 1);
        QCOMPARE(doneB.count(), 1);
        QCOMPARE(doneA.at(0).at(0).value<QsoInfo>().callsign, kB);
        QCOMPARE(doneB.at(0).at(0).value<QsoInfo>().callsign, kA);
        const QStringList heardByB = textsFrom(atB, kA);
        QCOMPARE(heardByB.contains(message), !message.isEmpty());
        QCOMPARE(std::any_of(heardByB.begin(), heardByB.end(),
                             [](const QString& t) { return t.startsWith(QLatin1String("B ")); }),
                 full);
    }

    void listenOnlyPeerLetsTheContactTimeOut()
    {
        TwoStations stations(dumps(), fastStations(6000));
        stations.b().setListenOnly(true);
        stations.start();
        QSignalSpy atA(&stations.a(), &AppController::logEntryReady);
        QSignalSpy atB(&stations.b(), &AppController::logEntryReady);
        QSignalSpy active(&stations.a(), &AppController::autoQsoActiveChanged);
        QSignalSpy status(&stations.a(), &AppController::statusMessage);

        stations.a().startAutoQso(kB);
        QVERIFY(stations.a().autoQsoActive());
        QCOMPARE(stations.a().pairStatus(kB), PairStatus::Establishing);
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 30000);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        QVERIFY(status.contains(QVariantList{QStringLiteral("AUTO QSO: timeout")}));
        // The call went out and was heard (on a slow machine, maybe after the time-out, which
        // runs on the wall clock); nothing came back; the session was dropped.
        QVERIFY(stations.waitOnAir([&] { return !textsFrom(atB, kA).isEmpty(); }, kFrameGiveUpS));
        QCOMPARE(textsFrom(atB, kA).size(), 1);
        QVERIFY(textsFrom(atB, kA).at(0).startsWith(QStringLiteral("? ")));
        QVERIFY(textsFrom(atA, kB).isEmpty());
        QCOMPARE(stations.a().pairStatus(kB), PairStatus::None);
    }

    // A call queued behind a long transmission and dropped after the longest wait must not
    // leave the contact running for ever.
    void droppedCallEndsInTheTimeout()
    {
        TwoStations stations(dumps(), fastStations(4000));
        stations.settingsA().setAutoSendMaxWaitSec(1);
        stations.start();
        QSignalSpy active(&stations.a(), &AppController::autoQsoActiveChanged);
        QSignalSpy status(&stations.a(), &AppController::statusMessage);
        QSignalSpy finished(&stations.a(), &AppController::txFinished);

        // About twenty seconds of air: two seconds here, longer than the longest wait.
        QVERIFY(stations.a().sendMessage(kB, QStringLiteral("a message before the call")));
        stations.a().startAutoQso(kB);
        QCOMPARE(stations.a().deferredActionCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(stations.a().deferredActionCount(), 0, 10000);
        QVERIFY(stations.a().autoQsoActive());

        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 20000);
        QVERIFY(status.contains(QVariantList{QStringLiteral("AUTO QSO: timeout")}));
        QVERIFY(!stations.a().autoQsoActive());
        // Only the message went on the air; the dropped call never did.
        QVERIFY(stations.waitOnAir([&] { return finished.count() >= 1; }, kFrameGiveUpS));
        QTest::qWait(500);
        QCOMPARE(finished.count(), 1);
    }

    void operatorStopEndsTheContactAndTheTransmission()
    {
        TwoStations stations(dumps(), fastStations(60000));
        stations.start();
        QVERIFY(!stations.a().stopActivity());
        stations.a().startAutoQso(kB);
        QVERIFY(stations.a().isTransmitting());
        QSignalSpy finished(&stations.a(), &AppController::txFinished);
        QVERIFY(stations.a().stopActivity());
        QVERIFY(!stations.a().autoQsoActive());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // The session being established is dropped with it.
        QCOMPARE(stations.a().pairStatus(kB), PairStatus::None);
        QVERIFY(!stations.a().stopActivity());
    }
};

QTEST_MAIN(TestTwoStationAutoQso)
#include "test_two_station_auto_qso.moc"
