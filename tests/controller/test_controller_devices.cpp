// The controller's device side: settings application, rig control through a real rigctld,
// CAT supervision after the rig restarts, TCI refusal before READY, and receive audio that is
// missing told and tried again until it runs.
#include "support_controller_fixture.h"
#include "support_playback_transport.h"

#include "audio_io.h"
#include "cat/cat_client.h"
#include "peer_process.h"
#include "pty_pair.h"
#include "tci/tci_audio.h"
#include "tci_test_server.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// RECONNECT lines the CAT client logs from now on.
class ReconnectCounter {
public:
    explicit ReconnectCounter(cat::CatClient* client)
    {
        QObject::connect(client, &cat::CatClient::commandLogged, &context_, [this](bool sent, const QString& line) {
            if (!sent && line.startsWith(QStringLiteral("RECONNECT")))
                ++count_;
        });
    }
    int count() const { return count_; }
private:
    QObject context_;
    int count_ = 0;
};

// A sound-card stand-in whose input the test takes away and gives back, as a sound server
// that dies and starts again would.
class LosableInput : public PlaybackTransport {
public:
    bool available = true;
    int captureStarts = 0;

    bool startCapture() override
    {
        ++captureStarts;
        if (!available)
            emit captureFailed(QStringLiteral("Audio input device unavailable"));
        return available;
    }
    // The open input goes away.
    void lose()
    {
        available = false;
        emit captureLost(QStringLiteral("the sound server stopped it (error: fatal)"));
    }
};

// A sound-card stand-in that notes which output it is asked to watch.
class WatchingOutput : public PlaybackTransport {
public:
    QStringList watched;
    void setWatchedOutput(const QString& name) override { watched << name; }
};

// A controller whose sound card refuses capture from the start, as before its sound server
// runs; attempts come every restartMs.
struct DeafStart {
    AppSettings settings;
    LosableInput input;
    std::unique_ptr<AppController> controller;

    DeafStart(const QString& dumps, int restartMs)
    {
        useLoopbackDefaults(settings);
        input.available = false;
        ControllerOptions options = testOptions(dumps);
        options.soundCardStandIn = &input;
        options.timings.captureRestartMs = restartMs;
        controller = std::make_unique<AppController>(settings, nullptr, options);
    }
};

// Every value the controller's input trouble takes from now on, in order.
class TroubleRecord {
public:
    explicit TroubleRecord(AppController& controller)
    {
        QObject::connect(&controller, &AppController::audioTroubleChanged, &context_,
                         [this, &controller] { seen_ << controller.audioInputTrouble(); });
    }
    const QStringList& seen() const { return seen_; }
private:
    QObject context_;
    QStringList seen_;
};

} // namespace

class TestControllerDevices : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    QString dumps() const { return data_.path() + QStringLiteral("/dumps"); }

private slots:
    void voxTurnsAudioOverTciOff()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setAudioOverTci(true);
        AppController controller(settings, nullptr, testOptions(dumps()));
        QVERIFY(!settings.audioOverTci());
        QCOMPARE(controller.activeTransport(), static_cast<AudioTransport*>(controller.soundCardTransport()));
        QCOMPARE(controller.tciState(), 0);
    }

    void audioOverTciChoosesTheTciTransport()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral(" TCI "));
        settings.setAudioOverTci(true);
        AppController controller(settings, nullptr, testOptions(dumps()));
        QVERIFY(settings.audioOverTci());
        QCOMPARE(controller.activeTransport(), static_cast<AudioTransport*>(controller.tciTransport()));
    }

    void tooLowCalibrationFloorIsRefused_data()
    {
        QTest::addColumn<double>("floor");
        QTest::addColumn<bool>("stands");
        QTest::newRow("2.0 refused") << 2.0 << false;
        QTest::newRow("2.1 stands") << 2.1 << true;
    }
    void tooLowCalibrationFloorIsRefused()
    {
        QFETCH(double, floor);
        QFETCH(bool, stands);
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setSquelchCalibrated(true);
        settings.setSquelchFloorDb(floor);
        AppController controller(settings, nullptr, testOptions(dumps()));
        QSignalSpy messages(&controller, &AppController::statusMessage);
        controller.applyAudioSettings();
        QCOMPARE(settings.squelchCalibrated(), stands);
        const QString refused = QStringLiteral("Squelch calibration ignored (silence 2.0 dB too low)");
        QCOMPARE(messages.count() == 1 && messages.first().first().toString() == refused, !stands);
        if (!stands) {
            AppSettings reloaded;
            reloaded.load();
            QVERIFY(!reloaded.squelchCalibrated());
        }
    }

    void drivePercent_data()
    {
        QTest::addColumn<int>("maxW");
        QTest::addColumn<int>("watts");
        QTest::addColumn<int>("percent");
        QTest::newRow("max 0, 50 W") << 0 << 50 << 100;
        QTest::newRow("max 100, 0 W") << 100 << 0 << 1;
        QTest::newRow("max 100, 5 W") << 100 << 5 << 5;
        QTest::newRow("max 30, 5 W") << 30 << 5 << 17;
    }
    void drivePercent()
    {
        QFETCH(int, maxW);
        QFETCH(int, watts);
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setTciPowerMaxW(maxW);
        settings.setTciPowerW(watts);
        AppController controller(settings, nullptr, testOptions(dumps()));
        QTEST(controller.rigPowerPercent(), "percent");
    }

    // A lost input stops receiving and is reported once; the warning then names the reason of
    // the latest attempt, and capture starts again by itself as soon as the input is back; a
    // loss after receiving was stopped restarts nothing.
    // The output chosen by name is watched from the start; its absence is shown as output
    // trouble until it is back, and only the trouble it set goes with its return.
    void missingChosenOutputIsShownUntilItIsBack()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setAudioOutput(QStringLiteral("rig"));
        WatchingOutput output;
        ControllerOptions options = testOptions(dumps());
        options.soundCardStandIn = &output;
        AppController controller(settings, nullptr, options);
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QVERIFY(controller.startReceive());
        QTRY_VERIFY_WITH_TIMEOUT(!output.watched.isEmpty(), 5000);
        QCOMPARE(output.watched.last(), QStringLiteral("rig"));

        const QString missing = AudioIo::missingDeviceText("rig");
        emit output.outputTroubleChanged(missing);
        QCOMPARE(controller.audioOutputTrouble(), QStringLiteral("Audio output error: ") + missing);
        QVERIFY(controller.audioOutputTrouble().contains(QStringLiteral("\"rig\"")));
        emit output.outputTroubleChanged(QString());
        QVERIFY(controller.audioOutputTrouble().isEmpty());
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio output restored")).size(), 1);

        // A playback that failed for another reason stays shown until a frame plays.
        emit output.outputTroubleChanged(missing);
        emit output.playbackFailed(QStringLiteral("io"));
        emit output.outputTroubleChanged(QString());
        QCOMPARE(controller.audioOutputTrouble(), QStringLiteral("Audio output error: io"));

        // Over TCI there is no sound-card output to watch.
        settings.setPttMode(QStringLiteral("tci"));
        settings.setAudioOverTci(true);
        controller.applyTciSettings();
        QTRY_VERIFY_WITH_TIMEOUT(output.watched.last().isEmpty(), 5000);
    }

    void lostCaptureStartsAgainWhenTheInputIsBack()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        LosableInput input;
        ControllerOptions options = testOptions(dumps());
        options.soundCardStandIn = &input;
        options.timings.captureRestartMs = 20;
        AppController controller(settings, nullptr, options);
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QSignalSpy trouble(&controller, &AppController::audioTroubleChanged);
        QVERIFY(controller.startReceive());
        QCOMPARE(trouble.count(), 0);
        input.lose();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isReceiving(), 5000);
        const int startsAtLoss = input.captureStarts;
        QTRY_VERIFY_WITH_TIMEOUT(input.captureStarts >= startsAtLoss + 3, 5000);
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input lost: ")),
                 QStringList{QStringLiteral("Audio input lost: the sound server stopped it (error: fatal)")});
        QVERIFY(messagesStartingWith(messages, QStringLiteral("Audio input error")).isEmpty());
        QCOMPARE(controller.audioInputTrouble(),
                 QStringLiteral("Audio input error: Audio input device unavailable"));
        QCOMPARE(trouble.count(), 2);
        input.available = true;
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 5000);
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input restored")).size(), 1);
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QCOMPARE(trouble.count(), 3);
        QVERIFY(controller.audioOutputTrouble().isEmpty());
        const int startsWhenBack = input.captureStarts;
        controller.stopReceive();
        input.lose();
        QTest::qWait(200); // ten restart periods
        QCOMPARE(input.captureStarts, startsWhenBack);
        QVERIFY(!controller.isReceiving());
    }

    // A start that fails is told at once (event log and trouble, from the transport's reason),
    // tried again on the timer without telling it again, and once capture runs the trouble
    // goes and the input is said to be back.
    void refusedStartIsToldAndTriedAgain()
    {
        DeafStart deaf(dumps(), 20);
        AppController& controller = *deaf.controller;
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QSignalSpy trouble(&controller, &AppController::audioTroubleChanged);
        QVERIFY(!controller.startReceive());
        QVERIFY(!controller.isReceiving());
        QCOMPARE(controller.audioInputTrouble(),
                 QStringLiteral("Audio input error: Audio input device unavailable"));
        QCOMPARE(trouble.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(deaf.input.captureStarts >= 4, 10000);
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input device unavailable")).size(), 1);
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input error: ")),
                 QStringList{QStringLiteral("Audio input error: Audio input device unavailable")});
        QCOMPARE(trouble.count(), 1);

        deaf.input.available = true;
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 10000);
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QCOMPARE(trouble.count(), 2);
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input restored")).size(), 1);
        QCOMPARE(controller.statusStats().audioInput, QStringLiteral("test input"));
        // Running, nothing is tried any more.
        const int startsWhenBack = deaf.input.captureStarts;
        QTest::qWait(200); // ten restart periods
        QCOMPARE(deaf.input.captureStarts, startsWhenBack);
    }

    // Saving the Audio page tries a capture that does not run at once, not a period later.
    void savingTheAudioSettingsTriesAtOnce()
    {
        DeafStart deaf(dumps(), 600000);
        AppController& controller = *deaf.controller;
        QVERIFY(!controller.startReceive());
        QVERIFY(!controller.audioInputTrouble().isEmpty());
        deaf.input.available = true;
        QSignalSpy messages(&controller, &AppController::statusMessage);
        controller.applyAudioSettings();
        QVERIFY(controller.isReceiving());
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input restored")).size(), 1);
        // A save while it runs on an unchanged input leaves it alone.
        const int starts = deaf.input.captureStarts;
        controller.applyAudioSettings();
        QCOMPARE(deaf.input.captureStarts, starts);
    }

    // Stopping receive while attempts go on ends them, and nothing is told any more.
    void stopWhileDeafEndsTheAttempts()
    {
        DeafStart deaf(dumps(), 20);
        AppController& controller = *deaf.controller;
        QVERIFY(!controller.startReceive());
        QVERIFY(!controller.audioInputTrouble().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(deaf.input.captureStarts >= 2, 10000);
        controller.stopReceive();
        QVERIFY(controller.audioInputTrouble().isEmpty());
        const int startsAtStop = deaf.input.captureStarts;
        deaf.input.available = true;
        controller.applyAudioSettings();
        QTest::qWait(200); // ten restart periods
        QCOMPARE(deaf.input.captureStarts, startsAtStop);
        QVERIFY(!controller.isReceiving());
        QVERIFY(controller.audioInputTrouble().isEmpty());
    }

    // Audio over TCI while no TCI server answers: the warning names the link from the start,
    // and the READY of the link the supervision makes starts the audio, once; a dropped link is
    // a loss that the next READY ends.
    void tciAudioWaitsForItsLinkWithTheWarningShown()
    {
        const quint16 port = freeLoopbackPort();
        QVERIFY(port != 0);
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("tci"));
        settings.setAudioOverTci(true);
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), port);
        ControllerOptions options = testOptions(dumps());
        options.timings.captureRestartMs = 20;
        AppController controller(settings, nullptr, options);
        TroubleRecord troubles(controller);
        QSignalSpy messages(&controller, &AppController::statusMessage);
        const QString noLink = QStringLiteral("no TCI link to 127.0.0.1:%1").arg(port);
        QVERIFY(!controller.startReceive());
        QVERIFY(!controller.isReceiving());
        QCOMPARE(controller.audioInputTrouble(), QStringLiteral("Audio input error: ") + noLink);
        QTest::qWait(200); // the supervision tries the link meanwhile
        QVERIFY(messagesStartingWith(messages, QStringLiteral("TCI audio unavailable")).isEmpty());

        TciTestServer server;
        QVERIFY(server.listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 30000);
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input restored")).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(server.rxFramesSent() > 0, 30000);
        QTest::qWait(200); // ten restart periods: the stream is not asked for again
        QCOMPARE(server.commands().filter(QStringLiteral("AUDIO_START"), Qt::CaseInsensitive).size(), 1);

        server.dropClients();
        QTRY_VERIFY_WITH_TIMEOUT(troubles.seen().contains(QStringLiteral("Audio input lost: ") + noLink), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 30000);
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input restored")).size(), 2);
        // The client asks for the stream again with the new link's READY.
        QTRY_COMPARE_WITH_TIMEOUT(server.commands().filter(QStringLiteral("AUDIO_START"), Qt::CaseInsensitive).size(), 2, 30000);
    }

    void tciRefusesBeforeReady()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("tci"));
        AppController controller(settings, nullptr, testOptions(dumps()));
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QVERIFY(!controller.applyRigParams(14074000, QStringLiteral("ssb"), QStringLiteral("usb")));
        QCOMPARE(messages.last().first().toString(),
                 QString::fromUtf8("TCI not connected — parameters not sent"));
    }

    void catNotConfiguredRefuses()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("cat"));
        settings.setCatPttMethod(QStringLiteral("line"));
        settings.setCatSerial(QString(), 9600, QStringLiteral("rts"));
        AppController controller(settings, nullptr, testOptions(dumps()));
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QVERIFY(!controller.applyRigParams(14074000, QStringLiteral("ssb"), QStringLiteral("usb")));
        QCOMPARE(messages.last().first().toString(),
                 QString::fromUtf8("CAT control is not configured — frequency/mode not sent"));
    }

    void rigControlThroughRigctldAndReconnect()
    {
        MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
        const quint16 port = freeLoopbackPort();
        PeerProcess rig;
        QVERIFY(startDummyRigctld(rig, port));

        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("Cat"));
        settings.setCatPttMethod(QStringLiteral(" RIGCTLD"));
        settings.setCatLinkMethod(QStringLiteral("rigctld "));
        settings.setRigctldEndpoint(QStringLiteral(" 127.0.0.1 "), port);
        settings.setOpFreqHz(10136000);
        AppController controller(settings, nullptr, testOptions(dumps()));
        QSignalSpy applied(&controller, &AppController::catParamsApplied);
        QTRY_COMPARE_WITH_TIMEOUT(controller.catState(), 2, 10000);
        // Reaching the rig sends the operating frequency at once.
        QTRY_VERIFY_WITH_TIMEOUT(applied.count() >= 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(askRigctld(port, "f"), QStringLiteral("10136000"), 10000);

        QVERIFY(controller.applyRigParams(7074000, QStringLiteral("ssb"), QStringLiteral("usb")));
        QTRY_COMPARE_WITH_TIMEOUT(askRigctld(port, "f"), QStringLiteral("7074000"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(askRigctld(port, "m"), QStringLiteral("USB"), 10000);

        // The rig goes away and comes back on the same port: supervision reconnects alone, with
        // the first attempt made after the rig is back, and says so.
        rig.kill();
        QTRY_VERIFY_WITH_TIMEOUT(controller.catState() != 2, 10000);
        PeerProcess again;
        QSignalSpy states(&controller, &AppController::catStateChanged);
        QVERIFY(startDummyRigctld(again, port));
        ReconnectCounter attempts(controller.catClient());
        QTRY_COMPARE_WITH_TIMEOUT(controller.catState(), 2, 10000);
        QVERIFY2(attempts.count() <= 1, qPrintable(QString::number(attempts.count())));
        QVERIFY(!states.isEmpty());
        QCOMPARE(states.last().first().toInt(), 2);
    }

    void catSettingsWaitForTheTransmissionToEnd()
    {
        MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
        const quint16 port = freeLoopbackPort();
        PeerProcess rig;
        QVERIFY(startDummyRigctld(rig, port));
        AppSettings settings;
        useLoopbackDefaults(settings);
        useRigctldPtt(settings, port);
        AppController controller(settings, nullptr, testOptions(dumps()));
        QTRY_COMPARE_WITH_TIMEOUT(controller.catState(), 2, 10000);

        controller.setTransmitting(true);
        settings.setPttMode(QStringLiteral("vox"));
        controller.applyCatSettings();
        // Queries queued before the transmission began may still go out; none after that.
        QTest::qWait(300);
        QSignalSpy sent(controller.catClient(), &cat::CatClient::commandLogged);
        QTest::qWait(300);
        // The link that keys the transmitter stays, and nothing is polled meanwhile.
        QCOMPARE(controller.catState(), 2);
        QVERIFY(std::none_of(sent.begin(), sent.end(), [](const QList<QVariant>& a) { return a.first().toBool(); }));
        controller.setTransmitting(false);
        QTRY_COMPARE_WITH_TIMEOUT(controller.catState(), 0, 5000);
    }

    void blankRigctldHostIsNeverTried()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("cat"));
        settings.setCatPttMethod(QStringLiteral("rigctld"));
        settings.setCatLinkMethod(QStringLiteral("rigctld"));
        settings.setRigctldEndpoint(QStringLiteral("  "), freeLoopbackPort());
        AppController controller(settings, nullptr, testOptions(dumps()));
        ReconnectCounter attempts(controller.catClient());
        QTest::qWait(300);
        QCOMPARE(attempts.count(), 0);
        QVERIFY(controller.catClient()->isRigctldDisconnected());
    }

    void separatePttPortOpensAlone()
    {
        MOVRA_REQUIRE_PEER(PtyPair::available(), QStringLiteral("socat"));
        PtyPair pty;
        QVERIFY(pty.start());
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("cat"));
        settings.setCatPttMethod(QStringLiteral(" Separate "));
        settings.setCatLinkMethod(QStringLiteral("none"));
        settings.setCatPttPort(pty.clientEnd());
        settings.setCatPttBaud(9600);
        settings.setRigctldEndpoint(QStringLiteral("127.0.0.1"), freeLoopbackPort());
        AppController controller(settings, nullptr, testOptions(dumps()));
        QSignalSpy sent(controller.catClient(), &cat::CatClient::commandLogged);
        QVERIFY(controller.catClient()->isPttPortOpen());
        QTest::qWait(200);
        QVERIFY(!controller.catClient()->isCatOpen());
        QVERIFY(controller.catClient()->isRigctldDisconnected());
        // No rig control link: nothing is polled and no other link is retried.
        QCOMPARE(sent.count(), 0);
    }
};

QTEST_MAIN(TestControllerDevices)
#include "test_controller_devices.moc"
