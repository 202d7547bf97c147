// The controller against the local TCI server: parameters sent after READY, a VFO change read
// back with its band, reconnection after the server comes back on the same port, the
// transmitter released when the controller goes while keyed, and receive audio over TCI that
// READY starts only while the station listens, with a warning that names the endpoint set.
#include "support_controller_fixture.h"
#include "support_playback_transport.h"
#include "support_tci_ptt.h"

#include "tci/tci_client.h"
#include "tci_test_server.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// Options of a controller that tries a capture that does not run again every 20 ms.
ControllerOptions quickRestartOptions(const QString& dumpsDir)
{
    ControllerOptions options = testOptions(dumpsDir);
    options.timings.captureRestartMs = 20;
    return options;
}

} // namespace

class TestControllerTci : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    void rigParametersAndReadBack()
    {
        TciTestServer server;
        // READY is held back so that the refusal before it can be seen.
        server.setGreeting({QStringLiteral("protocol:test,1.9;"), QStringLiteral("device:TestRig;")});
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 2, 10000);
        QVERIFY(!controller.applyRigParams(7074000, QStringLiteral("ssb"), QStringLiteral("usb")));

        QSignalSpy ready(controller.tciClient(), &tci::TciClient::ready);
        server.sendText(QStringLiteral("ready;"));
        QVERIFY(ready.wait(10000));
        QVERIFY(controller.applyRigParams(7074000, QStringLiteral("ssb"), QStringLiteral("usb")));
        QTRY_VERIFY_WITH_TIMEOUT(server.commands().join('\n').contains(QStringLiteral("vfo:0,0,7074000"), Qt::CaseInsensitive), 10000);

        QSignalSpy freq(&controller, &AppController::rigFreqChanged);
        server.sendText(QStringLiteral("vfo:0,0,14074000;"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.rigFrequencyHz(), quint64(14074000), 10000);
        QVERIFY(controller.rigBandId() > 0);
        // Another VFO is not the station's.
        server.sendText(QStringLiteral("vfo:0,1,3573000;"));
        server.sendText(QStringLiteral("vfo:1,0,3573000;"));
        QTest::qWait(200);
        QCOMPARE(controller.rigFrequencyHz(), quint64(14074000));
    }

    void portChangeReconnectsAndSameAddressDoesNot()
    {
        TciTestServer first;
        TciTestServer second;
        AppSettings settings;
        QVERIFY(listenForTciPtt(first, settings));
        QVERIFY(second.listen());
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QTRY_COMPARE_WITH_TIMEOUT(first.clientCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 2, 10000);
        QSignalSpy states(&controller, &AppController::tciStateChanged);
        controller.applyTciSettings();
        QTest::qWait(200);
        QCOMPARE(states.count(), 0);
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), second.port());
        controller.applyTciSettings();
        QTRY_COMPARE_WITH_TIMEOUT(second.clientCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(first.clientCount(), 0, 10000);
    }

    void reconnectsAfterTheServerReturns()
    {
        auto server = std::make_unique<TciTestServer>();
        QVERIFY(server->listen());
        const quint16 port = server->port();
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("tci"));
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), port);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 2, 10000);
        server.reset();
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 0, 10000);
        // Back on the same port: the first attempt after that connects, and the station says so.
        QSignalSpy states(&controller, &AppController::tciStateChanged);
        QSignalSpy messages(&controller, &AppController::statusMessage);
        server = std::make_unique<TciTestServer>();
        QVERIFY(server->listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 2, 15000);
        const auto attempts = std::count_if(states.begin(), states.end(),
                                            [](const QList<QVariant>& a) { return a.first().toInt() == 1; });
        QVERIFY2(attempts <= 1, qPrintable(QString::number(attempts)));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(messages.begin(), messages.end(), [](const QList<QVariant>& a) {
            return a.first().toString() == QStringLiteral("TCI: connected");
        }), 5000);
    }

    void linkSettingsWaitForTheTransmissionToEnd()
    {
        TciTestServer first;
        TciTestServer second;
        AppSettings settings;
        QVERIFY(listenForTciPtt(first, settings));
        QVERIFY(second.listen());
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 2, 10000);
        controller.setTransmitting(true);
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), second.port());
        controller.applyTciSettings();
        QTest::qWait(300);
        // The link that keys the transmitter stays until the transmission ends.
        QCOMPARE(first.clientCount(), 1);
        QCOMPARE(second.clientCount(), 0);
        controller.setTransmitting(false);
        QTRY_COMPARE_WITH_TIMEOUT(second.clientCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(first.clientCount(), 0, 10000);
    }

    void destroyedWhileKeyedReleasesTheTransmitter()
    {
        TciTestServer server;
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        PlaybackTransport transport;
        ControllerOptions options = testOptions(data_.path() + "/dumps");
        options.soundCardStandIn = &transport;
        auto controller = std::make_unique<AppController>(settings, nullptr, options);
        QVERIFY(waitForSettledTci(*controller, server));
        controller->startToneTest(1, false, false, 0);
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), 10000);
        controller.reset();
        // The server keeps TRX on when a client goes: only the release unkeys it.
        QTRY_VERIFY_WITH_TIMEOUT(!server.transmitting(), 10000);
        const QStringList trx = server.commands().filter(QRegularExpression(QStringLiteral("^TRX:")));
        QCOMPARE(trx, QStringList({QStringLiteral("TRX:0,true"), QStringLiteral("TRX:0,false")}));
    }

    // Once receive is stopped a READY, of the same link or of the next one, starts nothing:
    // no capture, no stream asked for, no warning, nothing told.
    void readyAfterStopStartsNoReceive_data()
    {
        QTest::addColumn<bool>("wasHearing");
        QTest::newRow("stopped while waiting for READY") << false;
        QTest::newRow("stopped while hearing, then the link comes back") << true;
    }

    void readyAfterStopStartsNoReceive()
    {
        QFETCH(bool, wasHearing);
        TciTestServer server;
        if (!wasHearing)
            server.setGreeting({QStringLiteral("protocol:test,1.9;")});
        QVERIFY(server.listen());
        AppSettings settings;
        useTciAudio(settings, server.port());
        AppController controller(settings, nullptr, quickRestartOptions(data_.path() + "/dumps"));
        controller.startReceive();
        QTRY_COMPARE_WITH_TIMEOUT(controller.tciState(), 2, 10000);
        if (wasHearing)
            QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 10000);
        controller.stopReceive();
        server.clearCommands();
        QSignalSpy ready(controller.tciClient(), &tci::TciClient::ready);
        QSignalSpy messages(&controller, &AppController::statusMessage);
        if (wasHearing)
            server.dropClients();
        else
            server.sendText(QStringLiteral("ready;"));
        QVERIFY(ready.wait(10000));
        QTest::qWait(200); // ten restart periods
        QVERIFY(!controller.isReceiving());
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QVERIFY(server.commands().filter(QStringLiteral("AUDIO_START"), Qt::CaseInsensitive).isEmpty());
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio ")), QStringList());
    }

    // While receive waits for its TCI link, a new endpoint is named by the warning at once;
    // the event log is not told again, and the new link's READY ends the wait.
    void endpointChangeWhileDeafRenamesTheWarning_data()
    {
        QTest::addColumn<bool>("linkedBefore");
        QTest::newRow("never linked") << false;
        QTest::newRow("link lost") << true;
    }

    void endpointChangeWhileDeafRenamesTheWarning()
    {
        QFETCH(bool, linkedBefore);
        auto first = std::make_unique<TciTestServer>();
        QVERIFY(!linkedBefore || first->listen());
        const quint16 firstPort = linkedBefore ? first->port() : freeLoopbackPort();
        QVERIFY(firstPort != 0);
        TciTestServer second;
        QVERIFY(second.listen());
        AppSettings settings;
        useTciAudio(settings, firstPort);
        AppController controller(settings, nullptr, quickRestartOptions(data_.path() + "/dumps"));
        controller.startReceive();
        const QString noFirstLink = QStringLiteral("no TCI link to 127.0.0.1:%1").arg(firstPort);
        if (linkedBefore) {
            QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 10000);
            first.reset();
            QTRY_COMPARE_WITH_TIMEOUT(controller.audioInputTrouble(),
                                      QStringLiteral("Audio input lost: ") + noFirstLink, 10000);
        } else {
            QCOMPARE(controller.audioInputTrouble(), QStringLiteral("Audio input error: ") + noFirstLink);
        }

        QSignalSpy messages(&controller, &AppController::statusMessage);
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), second.port());
        controller.applyTciSettings();
        QCOMPARE(controller.audioInputTrouble(),
                 QStringLiteral("Audio input error: no TCI link to 127.0.0.1:%1").arg(second.port()));
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReceiving(), 10000);
        QVERIFY(controller.audioInputTrouble().isEmpty());
        QCOMPARE(messagesStartingWith(messages, QStringLiteral("Audio input")),
                 QStringList{QStringLiteral("Audio input restored")});
        QVERIFY(messagesStartingWith(messages, QStringLiteral("TCI audio unavailable")).isEmpty());
    }
};

QTEST_MAIN(TestControllerTci)
#include "test_controller_tci.moc"
