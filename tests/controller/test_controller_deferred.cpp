// The controller's automatic steps on a real transmit path: queued behind a transmission, run
// one at a time after each transmission ends, and dropped with their owner told when the
// transmission outlasts the maximum wait.
#include "support_controller_fixture.h"
#include "support_playback_transport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

// Each test builds its own settings, playback transport and controller, so no queued step or
// transmission carries over from one test to the next.
class TestControllerDeferred : public QObject {
    Q_OBJECT
private:
    // Supplies the folder under which every controller made here writes its dumps.
    TestDataFolder data_;

    // Callers must keep settings and transport alive for as long as the returned controller lives,
    // because the controller is given references to both.
    std::unique_ptr<AppController> makeController(AppSettings& settings, PlaybackTransport& transport)
    {
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("man"));
        ControllerOptions options = testOptions(data_.path() + QStringLiteral("/dumps"));
        // Every transmission plays through this transport, so its starts() counts how many
        // transmissions actually began.
        options.soundCardStandIn = &transport;
        auto controller = std::make_unique<AppController>(settings, nullptr, options);
        // Without an own callsign the controller refuses to send, and the queued steps'
        // sendMessage calls would then do nothing.
        controller->setMyCallsign(QStringLiteral("DK0XX"));
        controller->setTxMode(2, 5, 4); // short frames
        return controller;
    }

private slots:
    // Each queued step starts a transmission of its own. A step that ran while any transmission
    // was still on would record "over a transmission" instead of its text, and the list comparison
    // would fail.
    void stepsQueuedBehindATransmissionEachWaitForThePreviousOne()
    {
        AppSettings settings;
        PlaybackTransport transport;
        auto controller = makeController(settings, transport);
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QVERIFY(controller->sendMessage(QStringLiteral("DL1ABC"), QStringLiteral("FIRST")));

        QStringList ran;
        for (const QString text : {"ONE", "TWO", "THREE"}) {
            AppController* c = controller.get();
            // The raw pointer stays valid because the controller outlives every step. The list is
            // captured by reference so the test can read what the steps recorded.
            controller->scheduleAction([c, text, &ran] {
                ran << (c->isTransmitting() ? QStringLiteral("over a transmission") : text);
                c->sendMessage(QStringLiteral("DL1ABC"), text);
            });
        }
        QCOMPARE(controller->deferredActionCount(), 3);
        QVERIFY(ran.isEmpty());
        // Four transmissions are expected: FIRST plus one for each of the three steps.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 4, 60000);
        QCOMPARE(ran, QStringList({"ONE", "TWO", "THREE"}));
        QCOMPARE(transport.starts(), 4);
        QCOMPARE(controller->deferredActionCount(), 0);

        // The channel is free again: a new step runs at once.
        bool atOnce = false;
        // With nothing on the air, scheduleAction runs the step before it returns, so the flag is
        // already set on the next line.
        controller->scheduleAction([&atOnce] { atOnce = true; });
        QVERIFY(atOnce);
    }

    // Ending::Never keeps the transmission on until it is stopped, and a zero maximum wait means
    // any queued step is outlasted.
    void stepOutlastedByATransmissionIsDroppedAndItsOwnerTold()
    {
        AppSettings settings;
        PlaybackTransport transport;
        transport.setEnding(PlaybackTransport::Ending::Never);
        auto controller = makeController(settings, transport);
        settings.setAutoSendMaxWaitSec(0);
        QSignalSpy status(controller.get(), &AppController::statusMessage);
        QVERIFY(controller->sendMessage(QStringLiteral("DL1ABC"), QStringLiteral("LONG")));
        // The test waits until playback has really begun, so the step is queued behind a running
        // transmission and not a pending one.
        QTRY_COMPARE_WITH_TIMEOUT(transport.starts(), 1, 30000);
        status.clear();

        bool ran = false;
        int dropped = 0;
        // The second callable is run in place of the first when the step is dropped.
        controller->scheduleAction([&ran] { ran = true; }, [&dropped] { ++dropped; });
        QCOMPARE(controller->deferredActionCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(dropped, 1, 5000);
        QVERIFY(!ran);
        QCOMPARE(controller->deferredActionCount(), 0);
        QVERIFY(controller->isTransmitting());
        QVERIFY(status.isEmpty()); // dropped silently
        // Stopping now must not run the step that was already dropped. The short wait gives a late
        // run the chance to show.
        controller->stopTransmission();
        QTest::qWait(100);
        QVERIFY(!ran);
    }

    // clearDeferredActions runs every drop callback before it returns, so both are counted at once
    // and neither step runs after the stop.
    void clearingTheQueueTellsEveryOwner()
    {
        AppSettings settings;
        PlaybackTransport transport;
        transport.setEnding(PlaybackTransport::Ending::Never);
        auto controller = makeController(settings, transport);
        QVERIFY(controller->sendMessage(QStringLiteral("DL1ABC"), QStringLiteral("LONG")));
        int dropped = 0;
        bool ran = false;
        controller->scheduleAction([&ran] { ran = true; }, [&dropped] { ++dropped; });
        controller->scheduleAction([&ran] { ran = true; }, [&dropped] { ++dropped; });
        controller->clearDeferredActions();
        QCOMPARE(dropped, 2);
        controller->stopTransmission();
        QTest::qWait(100);
        QVERIFY(!ran);
    }
};

QTEST_MAIN(TestControllerDeferred)
#include "test_controller_deferred.moc"
