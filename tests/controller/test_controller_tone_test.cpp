// The controller's tone test with a stand-in sound card and the TCI test server: the VOX lead-in
// and tail around the looping tones, the tones played per choice at the transmit level, the test
// power set and put back, CAT push-to-talk released after the closing silence, the time limit
// that ends a test nobody stops, and receive-only operation that ends a running test.
#include "support_controller_fixture.h"
#include "support_playback_transport.h"
#include "support_tci_ptt.h"

#include "cat/cat_client.h"
#include "peer_process.h"
#include "tci/tci_client.h"
#include "tci/tci_commands.h"
#include "tci_test_server.h"
#include "tone_test_plan.h"
#include "vox_tones.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

using Ending = PlaybackTransport::Ending;

std::unique_ptr<AppController> makeController(AppSettings& settings, PlaybackTransport& transport,
                                              const QString& dumps, int limitMs = 60000)
{
    ControllerOptions options = testOptions(dumps);
    options.soundCardStandIn = &transport;
    options.timings.toneTestMaxMs = limitMs;
    return std::make_unique<AppController>(settings, nullptr, options);
}

// A command as the TCI test server records it.
QString record(const QString& built)
{
    // At most one trailing semicolon is removed, and text without one is returned unchanged. This
    // lets a command built with the tci helpers be compared directly with server.commands().
    QString text = built;
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

// Checks every statusMessage emitted so far for an exact match on its first argument. It is used
// where other messages may follow the one being looked for, so checking only last() could miss it.
bool saw(const QSignalSpy& status, const QString& text)
{
    for (const auto& args : status) {
        if (args.at(0).toString() == text)
            return true;
    }
    return false;
}

} // namespace

class TestControllerToneTest : public QObject {
    Q_OBJECT
private:
    // Each test gets a dumps path under this folder, which is passed to testOptions.
    TestDataFolder data_;
    QString dumps() const { return data_.path() + QStringLiteral("/dumps"); }

private slots:
    // The same start, loop and stop check runs once with the VOX lead-in and tail and once without
    // them.
    void voxLeadInLoopAndTail_data()
    {
        QTest::addColumn<bool>("useVox");
        QTest::newRow("with VOX tones") << true;
        QTest::newRow("without VOX tones") << false;
    }

    void voxLeadInLoopAndTail()
    {
        QFETCH(bool, useVox);
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy active(controller.get(), &AppController::toneTestActiveChanged);
        QSignalSpy keyed(controller.get(), &AppController::txActive);

        // Starts tone choice 0 with VOX tones on or off, no test power and 0 W. The test becomes
        // active and takes the channel before the call returns.
        controller->startToneTest(0, useVox, false, 0);
        QVERIFY(controller->toneTestActive());
        QVERIFY(controller->isChannelBusy());
        // The lead-in and tail are rebuilt from the same settings at the 12000 Hz rate the
        // controller plays at. Only their lengths are compared with the played parts.
        const VoxToneParams vox = voxToneParamsFrom(settings);
        const size_t leadLen = makeToneThenGap(vox, 12000).size();
        const size_t tailLen = makeGapThenTone(vox, 12000).size();
        QVERIFY(leadLen > 0 && tailLen > 0);
        const std::vector<float> signal = buildToneTestSignal(0, 12000);

        // The lead-in plays once, then the signal loops.
        QTRY_COMPARE_WITH_TIMEOUT(int(transport.parts().size()), useVox ? 2 : 1, 5000);
        // After the expected parts have arrived, a further wait shows that no more parts are
        // queued. A part with loops set repeats inside the transport rather than being queued
        // again.
        QTest::qWait(100);
        QCOMPARE(int(transport.parts().size()), useVox ? 2 : 1);
        if (useVox) {
            QCOMPARE(transport.parts().at(0).samples.size(), leadLen);
            QVERIFY(!transport.parts().at(0).loops);
        }
        // The loop is always the last part: with VOX it follows the lead-in, and without VOX it is
        // the only part.
        const PlaybackTransport::Part& loop = transport.parts().back();
        QVERIFY(loop.loops);
        QCOMPARE(loop.samples.size(), signal.size());
        QVERIFY(controller->toneTestActive());

        // The tail plays once before the test ends; without VOX tones it ends at once.
        controller->stopToneTest();
        // With VOX the stop only queues the tail, so the test stays active until the tail has
        // played.
        if (useVox) {
            QVERIFY(controller->toneTestActive());
            // Stopping again while the tail plays changes nothing.
            controller->stopToneTest();
            QTRY_VERIFY_WITH_TIMEOUT(!controller->toneTestActive(), 5000);
            // Three parts means lead-in, loop and tail. If the second stop had queued its own
            // tail, there would be a fourth part.
            QCOMPARE(int(transport.parts().size()), 3);
            QCOMPARE(transport.parts().at(2).samples.size(), tailLen);
            QVERIFY(!transport.parts().at(2).loops);
        } else {
            // Without VOX tones there is no tail to wait for, so the stop ends the test
            // synchronously and adds no part.
            QVERIFY(!controller->toneTestActive());
            QCOMPARE(int(transport.parts().size()), 1);
        }
        QVERIFY(!controller->isChannelBusy());
        // The active signal fires exactly twice, true then false, and the transmitter is keyed
        // once and released once.
        QCOMPARE(active.count(), 2);
        QCOMPARE(active.at(0).at(0).toBool(), true);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        QCOMPARE(keyed.count(), 2);
        QCOMPARE(keyed.at(1).at(0).toBool(), false);
    }

    // The expected samples are derived from toneTestPlayList(toneTestKind(mode)), so a new row
    // needs only its mode number.
    void tonesPerChoiceAtTheTransmitLevel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("lowest") << 0;
        QTest::newRow("highest") << 1;
        QTest::newRow("every tone") << 5;
    }

    void tonesPerChoiceAtTheTransmitLevel()
    {
        QFETCH(int, mode);
        AppSettings settings;
        useLoopbackDefaults(settings);
        // A 50% transmit level halves every sample. The product is computed in double and rounded
        // to float, so the comparison below can be exact, for example 0.8 becomes 0.4f.
        settings.setTxLevelPct(50);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        controller->startToneTest(mode, false, false, 0);
        // Without VOX the looping signal is the first part, and it is queued before startToneTest
        // returns, so no wait is needed.
        QCOMPARE(int(transport.parts().size()), 1);
        const std::vector<float>& played = transport.parts().front().samples;

        // The tones of the choice (every tone of every band for "every tone"), each its whole
        // number of cycles near 200 ms.
        size_t expectedLen = 0;
        for (int f : toneTestPlayList(toneTestKind(mode)))
            expectedLen += toneTestToneLength(f, 12000).samples;
        QCOMPARE(played.size(), expectedLen);
        const std::vector<float> signal = buildToneTestSignal(mode, 12000);
        for (size_t i = 0; i < played.size(); ++i)
            QCOMPARE(played[i], float(double(signal[i]) * 0.5));

        // A second start while the test runs changes nothing.
        QSignalSpy active(controller.get(), &AppController::toneTestActiveChanged);
        // The arguments differ from the running test on purpose: a start during a test must be
        // ignored entirely, not applied on top of it.
        controller->startToneTest(0, true, true, 50);
        QCOMPARE(active.count(), 0);
        QCOMPARE(int(transport.parts().size()), 1);
        // Without VOX the stop ends the test at once, leaving the transport as it was.
        controller->stopToneTest();
        QVERIFY(!controller->toneTestActive());
    }

    void refusedStarts()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy active(controller.get(), &AppController::toneTestActiveChanged);
        QSignalSpy keyed(controller.get(), &AppController::txActive);
        QSignalSpy status(controller.get(), &AppController::statusMessage);

        // In listen-only mode the start is refused and only the status message reports it.
        controller->setListenOnly(true);
        controller->startToneTest(0, false, false, 0);
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Listen-only mode"));
        controller->setListenOnly(false);

        transport.setEnding(Ending::RefusesStart);
        controller->startToneTest(0, false, false, 0);
        QVERIFY(saw(status, QStringLiteral("Audio output unavailable")));
        QVERIFY(!controller->toneTestActive());
        QVERIFY(!controller->isChannelBusy());
        // Refused before keying: only the failed start keyed and released.
        QCOMPARE(keyed.count(), 2);
        // Three changes in all: the last two are the true and false of the start that the output
        // refused.
        QCOMPARE(active.count(), 3);
        QCOMPARE(active.at(0).at(0).toBool(), false);
        QCOMPARE(active.at(1).at(0).toBool(), true);
        QCOMPARE(active.at(2).at(0).toBool(), false);

        // An output that fails under the loop ends the test rather than leave the key down.
        transport.setEnding(Ending::FailsWhilePlaying);
        controller->startToneTest(0, false, false, 0);
        QVERIFY(controller->toneTestActive());
        QTRY_VERIFY_WITH_TIMEOUT(!controller->toneTestActive(), 5000);
        QVERIFY(!controller->isChannelBusy());
        QCOMPARE(keyed.last().at(0).toBool(), false);
    }

    void listenOnlyEndsARunningTest()
    {
        TciTestServer server;
        AppSettings settings;
        // Push-to-talk goes through the TCI test server, so the test can check that the key was
        // actually released on the server side.
        QVERIFY(listenForTciPtt(server, settings));
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QVERIFY(waitForSettledTci(*controller, server));
        QSignalSpy active(controller.get(), &AppController::toneTestActiveChanged);

        // Switching receive-only off (or on again with no test) stops nothing.
        controller->setListenOnly(false);
        // The test then waits until the server reports transmitting, so that receive-only is
        // switched on while the key is really down.
        controller->startToneTest(0, false, false, 0);
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), 5000);
        // Setting listen-only to false again while the test runs must not stop it.
        controller->setListenOnly(false);
        QVERIFY(controller->toneTestActive());

        // Receive-only operation saved while the tones play: the key is released at once, not
        // at the test's time limit.
        controller->setListenOnly(true);
        // The test ends inside setListenOnly: it is inactive, the channel is free and the playback
        // has been stopped once, all before any event loop runs.
        QVERIFY(!controller->toneTestActive());
        QVERIFY(!controller->isChannelBusy());
        QCOMPARE(transport.stops(), 1);
        QCOMPARE(active.count(), 2);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        // The release command is built with the same helper the controller uses and stripped the
        // way the server records it.
        const QString trxOff = record(tci::buildTrx(0, false, false));
        QTRY_VERIFY_WITH_TIMEOUT(server.commands().contains(trxOff), 5000);
        QVERIFY(!server.transmitting());
        // Switching receive-only on again with no test running emits no further change.
        controller->setListenOnly(true);
        QCOMPARE(active.count(), 2);
    }

    void listenOnlyPlaysTheVoxTailBeforeTheEnd()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy keyed(controller.get(), &AppController::txActive);

        controller->startToneTest(0, true, false, 0);
        // Two parts means the lead-in has played and the loop is running, so receive-only arrives
        // during the loop rather than during the lead-in.
        QTRY_COMPARE_WITH_TIMEOUT(int(transport.parts().size()), 2, 5000);
        controller->setListenOnly(true);
        // The VOX tail closes the transmission the way a stop does, then the test ends.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->toneTestActive(), 5000);
        // The third part has the tail's length, which shows that receive-only ends a VOX test
        // through the same tail as stopToneTest.
        QCOMPARE(int(transport.parts().size()), 3);
        QCOMPARE(transport.parts().at(2).samples.size(),
                 makeGapThenTone(voxToneParamsFrom(settings), 12000).size());
        QCOMPARE(keyed.last().at(0).toBool(), false);
    }

    void testPowerSetAndPutBackOverTci_data()
    {
        // The drive values behave as percentages of maxW: 25 W of 50 W is 50 and 10 W of 50 W is
        // 20. A test of 500 W on a 100 W rig is capped at 100, and a 0 W setting restores 1.
        QTest::addColumn<int>("maxW");
        QTest::addColumn<int>("settingW");
        QTest::addColumn<int>("testW");
        QTest::addColumn<int>("testDrive");
        QTest::addColumn<int>("restoreDrive");
        QTest::newRow("above the maximum; nothing known puts back 1 W") << 100 << 0 << 500 << 100 << 1;
        QTest::newRow("half of a 50 W rig") << 50 << 10 << 25 << 50 << 20;
    }

    void testPowerSetAndPutBackOverTci()
    {
        QFETCH(int, maxW);
        QFETCH(int, settingW);
        QFETCH(int, testW);
        QFETCH(int, testDrive);
        QFETCH(int, restoreDrive);
        TciTestServer server;
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        settings.setTciPowerMaxW(maxW);
        settings.setTciPowerW(settingW);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QVERIFY(waitForSettledTci(*controller, server));
        // Commands from the connection set-up are cleared, so only those caused by the tone test
        // are compared.
        server.clearCommands();

        // Starts choice 1 without VOX, with test power on at testW watts.
        controller->startToneTest(1, false, true, testW);
        QVERIFY(controller->toneTestActive());
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), 5000);
        controller->stopToneTest();
        QVERIFY(!controller->toneTestActive());
        const QString driveOn = record(tci::buildDrive(0, testDrive));
        const QString trxOn = record(tci::buildTrx(0, true, false));
        const QString trxOff = record(tci::buildTrx(0, false, false));
        const QString driveBack = record(tci::buildDrive(0, restoreDrive));
        // Only drive and key commands are kept, in the order the server received them.
        const auto keyAndPower = [&server] {
            QStringList seen;
            for (const QString& command : server.commands()) {
                if (command.startsWith(QStringLiteral("DRIVE")) || command.startsWith(QStringLiteral("TRX")))
                    seen << command;
            }
            return seen;
        };
        // After four commands arrive, a short extra wait shows that no fifth one follows. The
        // expected order is drive, key on, key off, drive back.
        QTRY_VERIFY_WITH_TIMEOUT(keyAndPower().size() >= 4, 5000);
        QTest::qWait(100);
        QCOMPARE(keyAndPower(), QStringList({driveOn, trxOn, trxOff, driveBack}));
        // The power setting itself is left alone.
        QCOMPARE(settings.tciPowerW(), settingW);
    }

    void catKeyReleasedAfterTheClosingSilence()
    {
        // The test needs a rigctld program and is guarded by this macro when none is found. A
        // dummy rig is then started on a free loopback port.
        MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
        const quint16 port = freeLoopbackPort();
        PeerProcess rig;
        QVERIFY(startDummyRigctld(rig, port));
        AppSettings settings;
        useLoopbackDefaults(settings);
        useRigctldPtt(settings, port);
        PlaybackTransport transport;
        QStringList events;
        // Playback events and push-to-talk commands go into one list, so their order relative to
        // each other can be checked.
        transport.setEventLog([&events](const QString& event) { events << event; });
        auto controller = makeController(settings, transport, dumps());
        QObject context;
        recordPttCommands(*controller, &context, &events);
        QVERIFY(waitForAnsweringRigctld(*controller->catClient()));

        controller->startToneTest(0, true, false, 0);
        // The loop is waiting here with the key down.
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 5000);
        controller->stopToneTest();
        QTRY_VERIFY_WITH_TIMEOUT(!controller->toneTestActive(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 6, 5000);
        // The loop, stopped; then 200 ms of silence before the key is released.
        QCOMPARE(events, QStringList({"audio start", "\\set_ptt 1", "audio end", "audio start",
                                      "audio end", "\\set_ptt 0"}));
        const PlaybackTransport::Part& closing = transport.parts().back();
        // The closing part holds kToneTestCatTailZeros samples, all zero. The key must not be
        // released until this silence has been played.
        QCOMPARE(closing.samples.size(), kToneTestCatTailZeros);
        for (float s : closing.samples)
            QCOMPARE(s, 0.0f);
    }

    void timeLimitEndsAStuckTest()
    {
        TciTestServer server;
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        PlaybackTransport transport;
        // A 300 ms limit replaces the default 60000 ms, so the test ends by itself almost at once.
        auto controller = makeController(settings, transport, dumps(), 300);
        QVERIFY(waitForSettledTci(*controller, server));
        QSignalSpy active(controller.get(), &AppController::toneTestActiveChanged);
        QSignalSpy status(controller.get(), &AppController::statusMessage);

        // Nobody stops the test; the limit releases the key as a stop would.
        controller->startToneTest(2, false, false, 0);
        // The start emits true synchronously. The false that follows can only come from the limit,
        // because nothing calls stopToneTest.
        QCOMPARE(active.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 5000);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        QVERIFY(!controller->toneTestActive());
        QVERIFY(!controller->isChannelBusy());
        // The limit stops the playback exactly once, as stopToneTest would. The status text
        // reports 1 s for this 300 ms limit.
        QCOMPARE(transport.stops(), 1);
        QVERIFY(saw(status, QStringLiteral("Tone test ended after 1 s")));
        const QString trxOff = record(tci::buildTrx(0, false, false));
        QTRY_VERIFY_WITH_TIMEOUT(server.commands().contains(trxOff), 5000);
        QVERIFY(!server.transmitting());

        // A test stopped in time is not ended again by the limit.
        active.clear();
        // The second test is stopped at once. Waiting well past the 300 ms limit then shows that
        // the first test's timer neither ends anything again nor stops the playback a third time.
        controller->startToneTest(0, false, false, 0);
        controller->stopToneTest();
        QTest::qWait(500);
        QCOMPARE(active.count(), 2);
        QCOMPARE(transport.stops(), 2);
    }
};

QTEST_MAIN(TestControllerToneTest)
#include "test_controller_tone_test.moc"
