// The controller's threads, workers and default transport, and repeated construction and
// destruction.
#include "support_controller_fixture.h"

#include "audio_io.h"
#include "peer_process.h"
#include "tci/tci_audio.h"
#include "tci/tci_client.h"
#include "tci_test_server.h"
#include "test_sound_server.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace movra;
using namespace movra::test;

// Each case builds an AppController from loopback defaults and the test options. It checks its
// threads and transports, its idle state, and teardown both when idle and while audio is coming
// in.
class TestControllerConstruction : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    // Both threads are already running when construction returns. The sound-card transport is
    // moved to the capture thread, while the TCI transport stays on the constructing thread. With
    // default settings the sound card is the active transport, and TCI and CAT report state 0.
    void threadsRunWithTheirNames()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QVERIFY(controller.modemThread()->isRunning());
        QVERIFY(controller.captureThread()->isRunning());
        QCOMPARE(controller.modemThread()->objectName(), QStringLiteral("movra-modem"));
        QCOMPARE(controller.captureThread()->objectName(), QStringLiteral("movra-capture"));
        QCOMPARE(controller.soundCardTransport()->thread(), controller.captureThread());
        QCOMPARE(controller.tciTransport()->thread(), QThread::currentThread());
        QCOMPARE(controller.activeTransport(), static_cast<AudioTransport*>(controller.soundCardTransport()));
        QCOMPARE(controller.statusStats().version, QStringLiteral("movra-app 0.6.67"));
        QVERIFY(!controller.isReceiving());
        QVERIFY(!controller.isChannelBusy());
        QVERIFY(!controller.hasSrvClient());  // no service URL: the service is off
        QCOMPARE(controller.tciState(), 0);
        QCOMPARE(controller.catState(), 0);
        // Without the debug purpose no dump file is made.
        QVERIFY(!QDir(data_.path() + "/dumps").exists());
    }

    // QPointer turns null once the AudioIo is deleted. Leaving the scope therefore shows that the
    // controller's teardown deletes the transport it moved onto the capture thread.
    void workersGoWithTheirThreads()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        QPointer<AudioIo> audio;
        {
            AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
            audio = controller.soundCardTransport();
            QVERIFY(audio);
        }
        QVERIFY(!audio);
    }

    // There are twenty rounds. processEvents delivers whatever the constructor queued before the
    // destructor runs.
    void repeatedConstructionIsClean()
    {
        for (int i = 0; i < 20; ++i) {
            AppSettings settings;
            useLoopbackDefaults(settings);
            {
                AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
                QCoreApplication::processEvents();
            }
        }
    }

    // The modem thread takes samples from the capture thread's transport until the end: tearing
    // down while audio flows must stop the modem thread before the transport goes.
    void repeatedConstructionWhileReceiving_data()
    {
        QTest::addColumn<bool>("overTci");
        QTest::newRow("sound card") << false;
        QTest::newRow("TCI") << true;
    }
    // The sound-card row needs a sound server. In the TCI row, audio over TCI starts receiving
    // without startReceive. Waiting for more than five frames beyond the count at construction
    // proves that samples are flowing when the controller is destroyed.
    void repeatedConstructionWhileReceiving()
    {
        QFETCH(bool, overTci);
        if (!overTci)
            MOVRA_REQUIRE_PEER(soundServerAvailable(), QStringLiteral("sound server"));
        TciTestServer server;
        // Interval 0 has the server send its frames with no pause between them.
        server.setRxIntervalMs(0);
        QVERIFY(server.listen());
        for (int i = 0; i < 20; ++i) {
            AppSettings settings;
            useLoopbackDefaults(settings);
            if (overTci) {
                settings.setPttMode(QStringLiteral("tci"));
                settings.setAudioOverTci(true);
                settings.setTciEndpoint(QStringLiteral("127.0.0.1"), server.port());
            }
            {
                AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
                if (overTci) {
                    const int framesBefore = server.rxFramesSent();
                    QTRY_VERIFY_WITH_TIMEOUT(server.rxFramesSent() > framesBefore + 5, 4000);
                } else {
                    QVERIFY(controller.startReceive());
                    QTest::qWait(50);
                }
                QVERIFY(controller.isReceiving());
            }
        }
    }

    // The spy is made after the first start, so it counts only what the second start reports.
    // Exactly one "Audio source" message means the device was reopened once.
    void secondStartReceivesOnce()
    {
        MOVRA_REQUIRE_PEER(soundServerAvailable(), QStringLiteral("sound server"));
        AppSettings settings;
        useLoopbackDefaults(settings);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QVERIFY(controller.startReceive());
        // A changed input while receiving: the audio settings applied inside the start reopen
        // the device, and the start itself must not open it a second time.
        settings.setAudioInput(QStringLiteral("movra_test_out.monitor"));
        QSignalSpy messages(&controller, &AppController::statusMessage);
        QVERIFY(controller.startReceive());
        QVERIFY(controller.isReceiving());
        const auto starts = std::count_if(messages.begin(), messages.end(), [](const QList<QVariant>& a) {
            return a.first().toString() == QStringLiteral("Audio source: sound card");
        });
        QCOMPARE(starts, 1);
    }

    // automationActionCode accepts surrounding spaces. commandTextForKind builds the wire line
    // from a kind and its text, so "end" with "73" gives "Q 73".
    void requestWordsThroughTheController()
    {
        QCOMPARE(AppController::automationActionCode(QStringLiteral(" AutoQSO ")), 2);
        QCOMPARE(AppController::commandTextForKind(QStringLiteral("end"), QStringLiteral("73"), 0).text,
                 QStringLiteral("Q 73"));
    }
};

QTEST_MAIN(TestControllerConstruction)
#include "test_controller_construction.moc"
