// The TCI client against the loopback TCI test server: the READY burst, command queueing and
// coalescing, records in order, audio frames both ways, hostile frames and connection ends.
#include "tci/tci_client.h"
#include "tci/tci_stream.h"

#include "peer_process.h"
#include "raw_websocket_peer.h"
#include "tci_test_server.h"
#include "test_certificate.h"

#include <QSet>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using movra::tci::TciClient;
using movra::test::TciTestServer;

namespace {

const QString kHost = QStringLiteral("127.0.0.1");
constexpr int kWaitMs = 10000;

// The commands the client sends after each handled READY, in this order. Tests compare the
// server's log against it, with any remembered settings appended after it.
const QStringList kBaseBurst{"START", "AUDIO_SAMPLERATE:12000", "AUDIO_STREAM_SAMPLE_TYPE:float32",
                             "AUDIO_STREAM_CHANNELS:1", "AUDIO_STREAM_SAMPLES:512",
                             "TX_STREAM_AUDIO_BUFFERING:100"};

// Takes the last argument of each emission as text. For statusMessage that is its only argument;
// for commandLogged it is the logged line.
QStringList stringsOf(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.last().toString();
    return out;
}

} // namespace

// Every slot creates its own server and client, so nothing carries from one test to the next.
class TestTciClient : public QObject {
    Q_OBJECT

    // Connects client to server and waits until READY has been handled and the burst of
    // burstSize commands has reached the server.
    bool connectReady(TciClient& client, TciTestServer& server, int burstSize)
    {
        // The spy exists before connectTo, so the ready signal cannot be missed.
        QSignalSpy ready(&client, &TciClient::ready);
        client.connectTo(kHost, server.port(), false);
        if (!ready.wait(kWaitMs))
            return false;
        QDeadlineTimer deadline(kWaitMs);
        // The burst is sent after ready, so the server may still be receiving it. Polling every 5
        // ms up to kWaitMs waits for burstSize commands, and any other final count makes this
        // return false.
        while (server.commands().size() < burstSize && !deadline.hasExpired())
            QTest::qWait(5);
        return server.commands().size() == burstSize;
    }

private slots:
    void readyBurstBeforeAnySetting()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy states(&client, &TciClient::stateChanged);
        QSignalSpy status(&client, &TciClient::statusMessage);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // The extra 60 ms lets any late command arrive, so the equality below also proves nothing
        // followed the burst.
        QTest::qWait(60);
        QCOMPARE(server.commands(), kBaseBurst);
        // Only Connecting and Connected: handling READY raises ready, not a further state.
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(0).first().value<TciClient::State>(), TciClient::Connecting);
        QCOMPARE(states.at(1).first().value<TciClient::State>(), TciClient::Connected);
        QCOMPARE(stringsOf(status), QStringList({"TCI: connected", "TCI: ready"}));
        QVERIFY(client.isConnected());
        QVERIFY(client.isReady());
        // The device name comes from the server's greeting.
        QCOMPARE(client.deviceName(), QStringLiteral("SunSDR2PRO"));
    }

    void readyBurstAfterTheSettings()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy logged(&client, &TciClient::commandLogged);
        const QStringList names{"RX_NB_ENABLE", "RX_NR_ENABLE", "RX_BIN_ENABLE", "RX_ANC_ENABLE",
                                "RX_ANF_ENABLE", "RX_APF_ENABLE", "SQL_ENABLE"};
        const QList<int> states{1, 0, 2, 1, 2, 0, 1};
        // Switch states 1 and 0 go out as true and false. State 2 is never sent, which is why
        // RX_BIN_ENABLE and RX_ANF_ENABLE are missing from the expected list.
        for (int i = 0; i < names.size(); ++i)
            client.setSwitch(names.at(i), states.at(i));
        // setManagePower(true) precedes setDrivePercent(40), which is sent as DRIVE:0,40.
        client.setManagePower(true);
        client.setDrivePercent(40);
        client.audioStart(0);
        QCOMPARE(logged.size(), 0);  // before READY all of it is only remembered
        // Remembered settings follow the base burst: switches in call order, then AUDIO_START,
        // then DRIVE. AUDIO_START comes before DRIVE even though audioStart was called last.
        const QStringList expected = kBaseBurst
            + QStringList{"RX_NB_ENABLE:0,true", "RX_NR_ENABLE:0,false", "RX_ANC_ENABLE:0,true",
                          "RX_APF_ENABLE:0,false", "SQL_ENABLE:0,true", "AUDIO_START:0", "DRIVE:0,40"};
        QVERIFY(connectReady(client, server, expected.size()));
        QTest::qWait(60);
        QCOMPARE(server.commands(), expected);
        // Each command is logged as sent, with its ';'.
        QStringList sentLines;
        for (const QList<QVariant>& args : logged) {
            // The first commandLogged argument is true for a line the client sent and false for
            // one it received.
            if (args.first().toBool())
                sentLines << args.last().toString();
        }
        QCOMPARE(sentLines.first(), QStringLiteral("START;"));
        QCOMPARE(sentLines.last(), QStringLiteral("DRIVE:0,40;"));
        QCOMPARE(sentLines.size(), expected.size());
    }

    void switchesAudioAndDriveWhenReady()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // clearCommands drops the burst, so only the commands below are compared.
        server.clearCommands();
        client.setSwitch("RX_NB_ENABLE", 2);  // skip: stored, not sent
        client.setSwitch("RX_NB_ENABLE", 1);
        client.audioStart(0);
        client.audioStop(0);
        // setDrive(150) goes out as DRIVE:0,100.
        client.setDrive(150);
        // QTRY waits for four commands; the 60 ms after it rules out a fifth.
        QTRY_COMPARE_WITH_TIMEOUT(server.commands().size(), 4, kWaitMs);
        QTest::qWait(60);
        QCOMPARE(server.commands(),
                 QStringList({"RX_NB_ENABLE:0,true", "AUDIO_START:0", "AUDIO_STOP:0", "DRIVE:0,100"}));
    }

    void coalescedVfo()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy vfo(&client, &TciClient::vfoChanged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        server.clearCommands();
        client.setModulation(QStringLiteral("USB"));  // holds the 10 ms gap
        client.setVfo(7074000);
        // Both setVfo calls fall inside the gap held after MODULATION, so only the last frequency,
        // 14100000, is sent.
        client.setVfo(14100000);
        QTRY_COMPARE_WITH_TIMEOUT(server.commands().size(), 2, kWaitMs);
        QTest::qWait(60);
        QCOMPARE(server.commands(), QStringList({"MODULATION:0,USB", "VFO:0,0,14100000"}));
        // The third vfoChanged argument carries the frequency echoed by the server.
        QTRY_COMPARE_WITH_TIMEOUT(vfo.size(), 1, kWaitMs);  // the server's echo
        QCOMPARE(vfo.first().at(2).value<quint64>(), quint64(14100000));
    }

    void pttWaitsBehindTheBurst()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy ptt(&client, &TciClient::pttChanged);
        // The key is requested from inside the ready handler, before the burst has gone out, yet
        // it reaches the server after the whole burst.
        connect(&client, &TciClient::ready, &client, [&client] { client.setPtt(true, true); });
        QVERIFY(connectReady(client, server, kBaseBurst.size() + 1));
        QCOMPARE(server.commands(), kBaseBurst + QStringList{"TRX:0,true,tci"});
        QTRY_COMPARE_WITH_TIMEOUT(ptt.size(), 1, kWaitMs);
        // One pttChanged(true) for the key.
        QVERIFY(ptt.first().first().toBool());
        client.setPtt(false, true);
        // The release is sent as TRX:0,false, without the ",tci" that keying adds.
        QTRY_COMPARE_WITH_TIMEOUT(server.commands().last(), QStringLiteral("TRX:0,false"), kWaitMs);
    }

    void recordsOfOneFrameInOrder()
    {
        TciTestServer server;
        // One greeting message packs three records; their signals must come in record order.
        server.setGreeting({QStringLiteral("READY;DEVICE:SDR;TRX:1,TRUE")});
        QVERIFY(server.listen());
        TciClient client;
        QStringList order;
        connect(&client, &TciClient::ready, this, [&] { order << "ready"; });
        connect(&client, &TciClient::deviceNameChanged, this, [&](const QString& n) { order << "device " + n; });
        connect(&client, &TciClient::pttChanged, this, [&](bool on) { order << (on ? "ptt on" : "ptt off"); });
        client.connectTo(kHost, server.port(), false);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, kWaitMs);
        QCOMPARE(order, QStringList({"ready", "device SDR", "ptt on"}));
        QCOMPARE(client.deviceName(), QStringLiteral("SDR"));
    }

    void recordsToSignals()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy protocol(&client, &TciClient::protocolInfo);
        QSignalSpy count(&client, &TciClient::trxCountChanged);
        QSignalSpy modulation(&client, &TciClient::modulationChanged);
        QSignalSpy drive(&client, &TciClient::driveChanged);
        QSignalSpy txEnable(&client, &TciClient::txEnableChanged);
        QSignalSpy vfo(&client, &TciClient::vfoChanged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // A single message holds a bare PROTOCOL and a lowercase record name. It also holds a
        // non-numeric drive and a mixed-case boolean. Then come a VFO with too few arguments, a
        // frequency above 32 bits and an unknown record.
        server.sendText(QStringLiteral("PROTOCOL;modulation:1,lsb;DRIVE:0,x;TX_ENABLE:0,True;"
                                       "VFO:0,0;VFO:0,1,99999999999;UNKNOWN:1;"));
        // Two protocolInfo emissions: one from the greeting, and one from the bare PROTOCOL, which
        // repeats the stored name and version.
        QTRY_COMPARE_WITH_TIMEOUT(protocol.size(), 2, kWaitMs);
        QCOMPARE(protocol.at(0), QList<QVariant>({"ExpertSDR3", "1.9"}));
        QCOMPARE(protocol.at(1), QList<QVariant>({"ExpertSDR3", "1.9"}));  // kept from before
        QCOMPARE(count.size(), 1);
        // The single trxCountChanged comes from the greeting, since the spy was set up before
        // connecting.
        QCOMPARE(count.first().first().toInt(), 1);
        QCOMPARE(modulation.size(), 1);
        // The lowercase "modulation" record is still handled.
        QCOMPARE(modulation.first(), QList<QVariant>({1, "lsb"}));
        QCOMPARE(drive.first(), QList<QVariant>({0, 0}));  // not a number reads as 0
        QCOMPARE(txEnable.first(), QList<QVariant>({0, true}));
        QCOMPARE(vfo.size(), 1);  // the record with two arguments is ignored
        QCOMPARE(vfo.first().at(2).value<quint64>(), quint64(99999999999ULL));
    }

    void audioFramesBothWays()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        server.setRxIntervalMs(1);
        TciClient client;
        QSignalSpy rx(&client, &TciClient::rxAudio);
        QSignalSpy logged(&client, &TciClient::commandLogged);
        // audioStart before connecting rides in the burst, hence burstSize + 1, and starts the
        // server's receive stream.
        client.audioStart(0);
        QVERIFY(connectReady(client, server, kBaseBurst.size() + 1));
        QTRY_VERIFY_WITH_TIMEOUT(rx.size() >= 3, kWaitMs);
        QCOMPARE(rx.first().first().value<std::vector<float>>().size(), size_t(512));

        const std::vector<float> tx{0.25f, -0.5f, 1.0f};
        client.sendTxAudio(tx);
        // The empty block is not sent: the server counts one transmit frame holding exactly the
        // three samples.
        client.sendTxAudio({});
        QTRY_COMPARE_WITH_TIMEOUT(server.txFrames(), 1, kWaitMs);
        QCOMPARE(server.txAudio(), tx);
        // Audio frames appear in the command log as a placeholder, not as their samples.
        QVERIFY(stringsOf(logged).contains(QStringLiteral("AUDIO..:(data)")));
    }

    void otherReceiveRateIsResampledAndReportedOnce()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        server.setRxIntervalMs(1);
        server.setRxSampleRate(48000);
        TciClient client;
        QSignalSpy rx(&client, &TciClient::rxAudio);
        QSignalSpy status(&client, &TciClient::statusMessage);
        client.audioStart(0);
        QVERIFY(connectReady(client, server, kBaseBurst.size() + 1));
        // Both counters must reach eight, so the status check below covers many frames at the
        // foreign rate.
        QTRY_VERIFY_WITH_TIMEOUT(server.rxFramesSent() >= 8 && rx.size() >= 8, kWaitMs);
        size_t total = 0;
        for (const QList<QVariant>& args : rx)
            total += args.first().value<std::vector<float>>().size();
        // 512 samples at 48000 Hz are 128 at 12000 Hz.
        QCOMPARE(total, size_t(rx.size()) * 128);
        // The resampling note is emitted once, however many frames arrive at 48000 Hz.
        QCOMPARE(stringsOf(status).count(QStringLiteral("TCI: receive audio at 48000 Hz is resampled to 12000 Hz")), 1);
    }

    void unusableReceiveRateIsDroppedAndReportedOnce()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        server.setRxIntervalMs(1);
        server.setRxSampleRate(100);
        TciClient client;
        QSignalSpy rx(&client, &TciClient::rxAudio);
        QSignalSpy status(&client, &TciClient::statusMessage);
        client.audioStart(0);
        QVERIFY(connectReady(client, server, kBaseBurst.size() + 1));
        QTRY_VERIFY_WITH_TIMEOUT(server.rxFramesSent() >= 5, kWaitMs);
        // The extra 50 ms lets the frames already sent be handled before checking that none was
        // delivered.
        QTest::qWait(50);
        QCOMPARE(rx.size(), 0);
        QCOMPARE(stringsOf(status).count(QStringLiteral("TCI: receive audio at 100 Hz cannot be used")), 1);
    }

    void binaryFramesOfOtherKinds()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy rx(&client, &TciClient::rxAudio);
        QSignalSpy chrono(&client, &TciClient::txChrono);
        QSignalSpy logged(&client, &TciClient::commandLogged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // A stream frame of sample type 7 and stream type 1 must produce no rxAudio.
        movra::tci::StreamHeader type7;
        type7.sampleType = 7;
        type7.streamType = 1;
        server.sendBinary(movra::tci::buildStreamFrame(type7, QByteArray(64, 1)));
        server.sendBinary(QByteArray(40, 0));  // shorter than a header: no trace
        // This type 2 frame is logged as BINARY(2), the only BINARY line expected below.
        server.sendBinary(TciTestServer::streamFrame(2, 12000, 1, 0, {}));
        // Hostile chrono sizes are ignored; 0 and the bound itself are passed on.
        for (quint32 length : {0xFFFFFFFFu, 0x80000000u, 12001u, 0u, 12000u})
            server.sendBinary(TciTestServer::streamFrame(3, 12000, 1, length, {}));
        // A hostile channel count in a receive frame yields nothing and no crash.
        server.sendBinary(TciTestServer::streamFrame(1, 12000, 0x40000000u, 512, std::vector<float>(16, 0.1f)));
        // Only the requests for 0 and 12000 samples reach txChrono, in that order.
        QTRY_COMPARE_WITH_TIMEOUT(chrono.size(), 2, kWaitMs);
        QTest::qWait(50);
        QCOMPARE(chrono.at(0).first().toInt(), 0);
        QCOMPARE(chrono.at(1).first().toInt(), 12000);
        QCOMPARE(rx.size(), 0);
        QStringList received;
        for (const QList<QVariant>& args : logged) {
            if (!args.first().toBool())
                received << args.last().toString();
        }
        // Neither the 40-byte frame nor the other frames add a BINARY line of their own.
        QCOMPARE(received.filter(QStringLiteral("BINARY")), QStringList({"BINARY(2)"}));
    }

    // A flood of READY, in one message and in many, while the first is fresh: one ready
    // signal, one burst and one status line; a READY a second later is handled again.
    void repeatedReadyWithinASecondIsIgnored()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        qint64 nowMs = 0;
        // The clock stays at 0 ms, so every READY below falls within kReadyRepeatMs of the first.
        client.setClock([&nowMs] { return nowMs; });
        QSignalSpy ready(&client, &TciClient::ready);
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy device(&client, &TciClient::deviceNameChanged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // 1000 READY records in one message, then 300 more in separate messages.
        server.sendText(QStringLiteral("READY;").repeated(1000));
        for (int i = 0; i < 300; ++i)
            server.sendText(QStringLiteral("READY;"));
        // DEVICE:mark follows the flood, and messages are handled in order, so seeing it proves
        // the whole flood has been handled.
        server.sendText(QStringLiteral("DEVICE:mark;"));
        QTRY_VERIFY_WITH_TIMEOUT(stringsOf(device).contains(QStringLiteral("mark")), kWaitMs);
        QTest::qWait(60);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(server.commands(), kBaseBurst);
        QCOMPARE(stringsOf(status).count(QStringLiteral("TCI: ready")), 1);

        // Moving the clock by exactly kReadyRepeatMs is enough for the next READY to count as new;
        // ready fires again and the whole burst is repeated.
        nowMs += TciClient::kReadyRepeatMs;
        server.sendText(QStringLiteral("READY;"));
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.commands(), kBaseBurst + kBaseBurst, kWaitMs);
    }

    // Receive audio whose rate keeps changing: each different line shows once within the
    // second, and the copies held back are counted once it has passed.
    void alternatingReceiveRatesGiveCountedLines()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        qint64 nowMs = 0;
        client.setClock([&nowMs] { return nowMs; });
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy device(&client, &TciClient::deviceNameChanged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        constexpr int kFrames = 100;
        const std::vector<float> block(512, 0.1f);
        // Even frames are at 48000 Hz and odd ones at 44100 Hz, 50 of each, so the two status
        // lines keep alternating.
        for (int i = 0; i < kFrames; ++i)
            server.sendBinary(TciTestServer::streamFrame(1, i % 2 ? 44100 : 48000, 1, 512, block));
        server.sendText(QStringLiteral("DEVICE:mark;"));
        QTRY_VERIFY_WITH_TIMEOUT(stringsOf(device).contains(QStringLiteral("mark")), kWaitMs);
        const QString at48 = QStringLiteral("TCI: receive audio at 48000 Hz is resampled to 12000 Hz");
        const QString at44 = QStringLiteral("TCI: receive audio at 44100 Hz is resampled to 12000 Hz");
        // Within the second, each distinct line appears once, in the order first met.
        QCOMPARE(stringsOf(status).filter(QStringLiteral("receive audio")), QStringList({at48, at44}));

        // Once kStatusRepeatMs has passed, each line comes again with the count of copies held
        // back: 50 − 1 = 49 for each rate.
        nowMs += TciClient::kStatusRepeatMs;
        const QString held = QStringLiteral("%1 (%2 more held back)");
        QTRY_COMPARE_WITH_TIMEOUT(stringsOf(status).filter(QStringLiteral("receive audio")).size(), 4, kWaitMs);
        const QStringList counted = stringsOf(status).filter(QStringLiteral("receive audio")).mid(2);
        // The two counted lines may arrive in either order, so they are compared as a set.
        QCOMPARE(QSet<QString>(counted.begin(), counted.end()),
                 QSet<QString>({held.arg(at48).arg(kFrames / 2 - 1), held.arg(at44).arg(kFrames / 2 - 1)}));
    }

    // One message of more records than the client handles: the first ones are handled, the
    // rest ignored with one line.
    void recordsOfOneMessageAreBounded()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy drive(&client, &TciClient::driveChanged);
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy device(&client, &TciClient::deviceNameChanged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // Five times the per-message limit of DRIVE records, all in one message.
        server.sendText(QStringLiteral("DRIVE:0,7;").repeated(5 * TciClient::kMaxRecordsPerMessage));
        server.sendText(QStringLiteral("DEVICE:mark;"));
        QTRY_VERIFY_WITH_TIMEOUT(stringsOf(device).contains(QStringLiteral("mark")), kWaitMs);
        // Exactly kMaxRecordsPerMessage records are handled. The excess gives one status line, and
        // the next message is still handled.
        QCOMPARE(drive.size(), TciClient::kMaxRecordsPerMessage);
        QCOMPARE(stringsOf(status).filter(QStringLiteral("records")),
                 QStringList({QStringLiteral("TCI: a text message of more than %1 records: the rest is ignored")
                                  .arg(TciClient::kMaxRecordsPerMessage)}));
    }

    // TX chrono requests faster than real time: one second of audio is answered at once,
    // then only as much as the clock has earned; the excess is reported once.
    void txChronoRequestsArePacedToRealTime()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        qint64 nowMs = 0;
        client.setClock([&nowMs] { return nowMs; });
        QSignalSpy chrono(&client, &TciClient::txChrono);
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy device(&client, &TciClient::deviceNameChanged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // Sends count chrono requests of 512 samples, then the mark, whose arrival shows every
        // request has been handled.
        const auto flood = [&server](int count) {
            for (int i = 0; i < count; ++i)
                server.sendBinary(TciTestServer::streamFrame(3, 12000, 1, 512, {}));
            server.sendText(QStringLiteral("DEVICE:mark;"));
        };
        flood(200);
        QTRY_COMPARE_WITH_TIMEOUT(device.size(), 2, kWaitMs);  // the greeting's and the mark
        // 12000 / 512 = 23 in integer division: the first second of audio answers 23 of the 200
        // requests.
        QCOMPARE(chrono.size(), 12000 / 512);
        // 512 × 10 × 1000 / 12000 = 426 ms in integer arithmetic, about ten blocks of real time;
        // exactly ten more requests are passed on.
        nowMs += 512 * 10 * 1000 / 12000;  // ten blocks of real time
        flood(200);
        QTRY_COMPARE_WITH_TIMEOUT(device.size(), 3, kWaitMs);
        QCOMPARE(chrono.size(), 12000 / 512 + 10);
        // The excess is reported once across both floods.
        QCOMPARE(stringsOf(status).filter(QStringLiteral("faster than real time")).size(), 1);
    }

    // The transmitter is released when the client goes or disconnects while keyed; the
    // server keeps TRX on otherwise, as real control software may.
    void releaseWhenTheClientGoesWhileKeyed_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("client destroyed") << true;
        QTest::newRow("client disconnects") << false;
    }

    void releaseWhenTheClientGoesWhileKeyed()
    {
        QFETCH(bool, destroy);
        TciTestServer server;
        QVERIFY(server.listen());
        auto client = std::make_unique<TciClient>();
        QVERIFY(connectReady(*client, server, kBaseBurst.size()));
        client->setPtt(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), kWaitMs);
        // Destroying the client and disconnecting it both send TRX:0,false before the link closes,
        // as the server's log shows.
        if (destroy)
            client.reset();
        else
            client->disconnectFrom();
        // The server must see no client left before its TRX state is checked.
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!server.transmitting(), kWaitMs);
        QCOMPARE(server.commands().mid(kBaseBurst.size()), QStringList({"TRX:0,true,tci", "TRX:0,false"}));
    }

    // A link that drops while keyed: the release (asked for while down, or never asked for)
    // goes out first after the next READY, so the rig does not stay keyed.
    void releaseAfterTheLinkComesBack_data()
    {
        QTest::addColumn<bool>("askedWhileDown");
        QTest::newRow("release asked for while down") << true;
        QTest::newRow("key lost with its link") << false;
    }

    void releaseAfterTheLinkComesBack()
    {
        QFETCH(bool, askedWhileDown);
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy logged(&client, &TciClient::commandLogged);
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        client.setPtt(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), kWaitMs);
        // dropClients cuts the link from the server side while TRX is still on.
        server.dropClients();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        if (askedWhileDown) {
            client.setPtt(false, true);
            // The release is logged with " [not sent]" while the link is down.
            QVERIFY(stringsOf(logged).contains(QStringLiteral("TRX:0,false; [not sent]")));
        }
        // The server kept TRX on across the drop.
        QVERIFY(server.transmitting());
        server.clearCommands();
        QVERIFY(connectReady(client, server, kBaseBurst.size() + 1));
        // In both rows, TRX:0,false is the first command after reconnecting, ahead of START and
        // the rest of the burst.
        QCOMPARE(server.commands(), QStringList{"TRX:0,false"} + kBaseBurst);
        QVERIFY(!server.transmitting());
        // Later reconnections with the transmitter off make sure of it again.
        client.disconnectFrom();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        server.clearCommands();
        QVERIFY(connectReady(client, server, kBaseBurst.size() + 1));
        // The count is kBaseBurst.size() + 1 again, because the release still goes in front of the
        // burst.
        QCOMPARE(server.commands().first(), QStringLiteral("TRX:0,false"));
    }

    void refusedPortGivesStateZeroAndOneLine()
    {
        // freeLoopbackPort gives a port with nothing listening, so the connection is refused.
        const quint16 port = movra::test::freeLoopbackPort();
        QVERIFY(port != 0);
        TciClient client;
        QSignalSpy states(&client, &TciClient::stateChanged);
        QSignalSpy status(&client, &TciClient::statusMessage);
        client.connectTo(kHost, port, false);
        // Two states: Connecting, then Disconnected, never Connected.
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, kWaitMs);
        QTest::qWait(50);
        QCOMPARE(client.state(), TciClient::Disconnected);
        // A refused connection gives one status line with the error, and no "TCI: disconnected".
        QCOMPARE(status.size(), 1);
        QVERIFY(status.first().first().toString().startsWith(QLatin1String("TCI: ")));
        QVERIFY(!stringsOf(status).contains(QStringLiteral("TCI: disconnected")));
    }

    void serverClosingGivesDisconnected()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // These spies are created after ready, so they see only the drop.
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy connected(&client, &TciClient::connectedChanged);
        server.dropClients();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        // A close from the server gives exactly this one line.
        QCOMPARE(stringsOf(status), QStringList({"TCI: disconnected"}));
        QCOMPARE(connected.size(), 1);
        QVERIFY(!client.isReady());
        // Commands while disconnected are logged as not sent and lost.
        QSignalSpy logged(&client, &TciClient::commandLogged);
        client.setVfo(3573000);
        // The line keeps its ';' and gains the " [not sent]" suffix.
        QCOMPARE(stringsOf(logged), QStringList({"VFO:0,0,3573000; [not sent]"}));
    }

    void connectionLostWithoutCloseGivesOnlyTheError()
    {
        // The raw peer lets the client reach Connected without ever sending READY.
        movra::test::RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        TciClient client;
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy states(&client, &TciClient::stateChanged);
        client.connectTo(kHost, peer.port(), false);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Connected, kWaitMs);
        // dropClient ends TCP without a WebSocket close.
        peer.dropClient();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        QTest::qWait(50);
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.at(0).first().toString(), QStringLiteral("TCI: connected"));
        QVERIFY(status.at(1).first().toString().startsWith(QLatin1String("TCI: ")));
        QVERIFY(!stringsOf(status).contains(QStringLiteral("TCI: disconnected")));
        // Three states: Connecting, Connected, Disconnected.
        QCOMPARE(states.size(), 3);
    }

    // A link that ends in a socket error is down as fully as a closed one: by the time its end
    // is signalled READY no longer holds, and the close is signalled once.
    void socketErrorEndsTheReadyState_data()
    {
        QTest::addColumn<bool>("malformedFrame");
        QTest::newRow("peer ends TCP without a close") << false;
        QTest::newRow("peer sends a fragmented ping") << true;
    }

    void socketErrorEndsTheReadyState()
    {
        QFETCH(bool, malformedFrame);
        movra::test::RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        TciClient client;
        QSignalSpy ready(&client, &TciClient::ready);
        client.connectTo(kHost, peer.port(), false);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Connected, kWaitMs);
        // Opcode 1 is a text frame, here carrying READY, which makes the client ready.
        QVERIFY(peer.sendRaw(movra::test::RawWebSocketPeer::serverFrame(1, "READY;")));
        QVERIFY(ready.wait(kWaitMs));
        QVERIFY(client.isReady());

        QStringList seenAtDown;  // each down signal, with the ready state it met
        // Both handlers record isReady when a down signal arrives. The expected list needs
        // stateChanged(Disconnected) before connectedChanged(false), each already seeing ready
        // false.
        connect(&client, &TciClient::stateChanged, &client, [&](TciClient::State st) {
            if (st == TciClient::Disconnected)
                seenAtDown << QStringLiteral("state 0, ready %1").arg(int(client.isReady()));
        });
        connect(&client, &TciClient::connectedChanged, &client, [&](bool on) {
            seenAtDown << QStringLiteral("connected %1, ready %2").arg(int(on)).arg(int(client.isReady()));
        });
        QSignalSpy status(&client, &TciClient::statusMessage);
        // Opcode 9 is a ping; with the final flag false it becomes a fragmented control frame,
        // which WebSocket forbids.
        if (malformedFrame)
            QVERIFY(peer.sendRaw(movra::test::RawWebSocketPeer::serverFrame(9, "x", false)));
        else
            peer.dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!peer.hasClient(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        QTest::qWait(50);
        QCOMPARE(seenAtDown, QStringList({"state 0, ready 0", "connected 0, ready 0"}));
        // In either row there is only one status line: the error.
        QCOMPARE(status.size(), 1);
        QVERIFY(status.first().first().toString().startsWith(QLatin1String("TCI: ")));
        QVERIFY(!client.isReady());
    }

    void ownDisconnectAndReconnect()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        client.disconnectFrom();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        server.clearCommands();
        QVERIFY(connectReady(client, server, kBaseBurst.size()));
        // After a session that was never keyed, reconnecting sends the plain burst with no release
        // in front.
        QCOMPARE(server.commands(), kBaseBurst);
    }

    void serverThatNeverAnswersTimesOut()
    {
        // A bare TCP server accepts the connection but never answers the WebSocket handshake.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        TciClient client;
        // A 200 ms handshake timeout keeps the test short.
        client.setHandshakeTimeoutMs(200);
        QSignalSpy status(&client, &TciClient::statusMessage);
        client.connectTo(kHost, silent.serverPort(), false);
        // connectTo enters Connecting before returning.
        QCOMPARE(client.state(), TciClient::Connecting);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        QCOMPARE(stringsOf(status), QStringList({"TCI: WebSocket handshake timed out"}));
    }

    void connectsOverTlsWithTheTestCa()
    {
        // openssl is needed to make the test certificate.
        MOVRA_REQUIRE_PEER(!movra::test::findProgram(QStringLiteral("openssl")).isEmpty(), "openssl");
        QTemporaryDir dir;
        const movra::test::TestCertificate cert = movra::test::makeTestCertificate(dir);
        QVERIFY2(cert.isValid(), qPrintable(cert.error));
        TciTestServer server;
        QVERIFY(server.listenTls(movra::test::serverTlsConfiguration(cert)));
        TciClient client;
        QSignalSpy status(&client, &TciClient::statusMessage);
        // The test CA is not trusted yet, so the TLS connection fails: one status line, and never
        // ready.
        client.connectTo(kHost, server.port(), true);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, kWaitMs);
        QCOMPARE(status.size(), 1);
        QVERIFY(!client.isReady());

        // After trusting the test CA, the same connectTo succeeds and the burst goes out over TLS.
        movra::test::trustTestCa(cert.ca);
        QSignalSpy ready(&client, &TciClient::ready);
        client.connectTo(kHost, server.port(), true);
        QVERIFY(ready.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(server.commands(), kBaseBurst, kWaitMs);
    }
};

QTEST_MAIN(TestTciClient)
#include "test_tci_client.moc"
