// Squelch calibration: what is stored and announced is the floor the modem uses after
// calibrating.
#include "support_controller_fixture.h"

#include "modem_worker.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

struct SquelchState {
    int haveFloor = -1;
    double floorDb = 0.0;
    int locked = -1;
};

// Asks the worker for its squelch state and waits for the answer.
SquelchState askWorker(AppController& controller)
{
    SquelchState state;
    QObject context;
    QObject::connect(controller.modemWorker(), &ModemWorker::squelchStateReply, &context,
                     [&](int have, double floorDb, int locked) { state = {have, floorDb, locked}; });
    QMetaObject::invokeMethod(controller.modemWorker(), &ModemWorker::requestSquelchState, Qt::QueuedConnection);
    QDeadlineTimer deadline(5000);
    while (state.haveFloor < 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return state;
}

} // namespace

class TestControllerSquelch : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    // Calibrating freezes the modem's current level, not the floor it reported just before.
    // With no audio that level is the lowest floor: the stored 7.0 dB must not be announced as
    // the new calibration; the operator hears what the modem really has, and the modem goes
    // back to the stored calibration.
    void announcesTheFloorTheModemUsesAfterCalibrating()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setSquelchCalibrated(true);
        settings.setSquelchFloorDb(7.0);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        controller.applyAudioSettings();
        const SquelchState stored = askWorker(controller);
        QCOMPARE(stored.haveFloor, 1);
        QCOMPARE(stored.floorDb, 7.0);

        QSignalSpy calibrated(&controller, &AppController::squelchCalibrated);
        QSignalSpy messages(&controller, &AppController::statusMessage);
        controller.calibrateSquelch();
        QVERIFY(messages.wait(5000));
        QCOMPARE(messages.last().first().toString(),
                 QString::fromUtf8("Calibration warning: input nearly silent (2.0 dB) — check mic mute/gate/gain"));
        QTest::qWait(200);
        QCOMPARE(calibrated.count(), 0);
        QVERIFY(settings.squelchCalibrated());
        QCOMPARE(settings.squelchFloorDb(), 7.0);
        const SquelchState after = askWorker(controller);
        QCOMPARE(after.floorDb, 7.0);
        QCOMPARE(after.locked, 1);
    }

    void nothingMeasuredOrSilentIsNotStored()
    {
        // No audio at all: the modem knows no floor yet.
        AppSettings settings;
        useLoopbackDefaults(settings);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QSignalSpy calibrated(&controller, &AppController::squelchCalibrated);
        controller.calibrateSquelch();
        QVERIFY(messages.wait(5000));
        QCOMPARE(messages.last().first().toString(), QStringLiteral("Squelch calibration: no floor measured yet"));
        QCOMPARE(calibrated.count(), 0);
        QVERIFY(!settings.squelchCalibrated());
    }
};

QTEST_MAIN(TestControllerSquelch)
#include "test_controller_squelch.moc"
