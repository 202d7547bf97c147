// The controller's transmit path with a stand-in sound card: the played layout, the watchdog
// over a playback that never ends, failed playbacks, and TCI push-to-talk around the audio
// (also with the audio itself over TCI).
#include "support_controller_fixture.h"
#include "support_playback_transport.h"
#include "support_tci_ptt.h"

#include "cat/cat_client.h"
#include "modem_worker.h"
#include "peer_process.h"
#include "tci/tci_client.h"
#include "tci_test_server.h"
#include "transmission_outcome.h"
#include "transmit_layout.h"
#include "vox_tones.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

using Ending = PlaybackTransport::Ending;
// Generous: a loaded machine builds a frame slowly under the sanitizers.
constexpr int kGiveUpMs = 120000;

// A controller whose sound card is the given stand-in, sending as DK0XX.
std::unique_ptr<AppController> makeController(AppSettings& settings, PlaybackTransport& transport,
                                              const QString& dumps, int watchdogMs = 0)
{
    // Progress is reported every 5 ms. The watchdog time is fixed by the caller: tests of the
    // watchdog pass 150 ms, tests that must never reach it pass 600000 ms, and the rest leave 0.
    // DK0XX is the sender checked in the log entries.
    ControllerOptions options = testOptions(dumps);
    options.soundCardStandIn = &transport;
    options.timings.txProgressMs = 5;
    options.timings.txWatchdogFixedMs = watchdogMs;
    auto controller = std::make_unique<AppController>(settings, nullptr, options);
    controller->setMyCallsign(QStringLiteral("DK0XX"));
    return controller;
}

bool sendHello(AppController& controller)
{
    // Sends HELLO to DL1ABC. The return value tells whether the controller accepted the
    // transmission; it does not mean the frame was played.
    return controller.transmit(QStringLiteral("DL1ABC"), 0, 0, 2, QByteArray(),
                               QStringLiteral("HELLO"));
}

} // namespace

class TestControllerTransmit : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    QString dumps() const { return data_.path() + QStringLiteral("/dumps"); }

private slots:
    void playedLayoutWithVoxTones()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setTxLevelPct(50);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        std::vector<float> frame;
        QObject context;
        // The built frame is captured from the modem worker's own signal, so the played audio can
        // be compared with it sample by sample.
        connect(controller->modemWorker(), &ModemWorker::txBuilt, &context,
                [&frame](quint64, std::vector<float> samples, QByteArray) { frame = samples; });
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);
        QSignalSpy logged(controller.get(), &AppController::logEntryReady);

        // Capture never started: the VOX tones go out all the same.
        QVERIFY(sendHello(*controller));
        QVERIFY(controller->isTransmitting());
        QVERIFY(finished.wait(kGiveUpMs));
        // The built frame reaches this test by its own queued signal, which on a loaded machine
        // can come after the end of the transmission.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.empty(), kGiveUpMs);

        const VoxToneParams vox = voxToneParamsFrom(settings);
        const std::vector<float> lead = makeToneThenGap(vox, 12000);
        const std::vector<float> tail = makeGapThenTone(vox, 12000);
        QVERIFY(!lead.empty() && !tail.empty());
        // The expected layout is 2400 zero samples, the lead-in, the frame scaled to 50%, one
        // extra sample and then the tail.
        const std::vector<float>& played = transport.played();
        QCOMPARE(played.size(), 2400 + lead.size() + frame.size() + 1 + tail.size());
        size_t at = 0;
        for (; at < 2400; ++at)
            QCOMPARE(played[at], 0.0f);
        for (float s : lead)
            QCOMPARE(played[at++], s);
        for (float s : frame)
            QCOMPARE(played[at++], float(double(s) * 0.5));
        // The single sample after the frame repeats the frame's last played sample.
        QCOMPARE(played[at], played[at - 1]);
        ++at;
        for (float s : tail)
            QCOMPARE(played[at++], s);

        QCOMPARE(finished.count(), 1);
        // txFinished carries false for a frame that played out. The outcome is Sent, and one
        // outgoing log entry from DK0XX carries the id the controller reports as last sent.
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Sent);
        QCOMPARE(logged.count(), 1);
        const LogEntry entry = logged.at(0).at(0).value<LogEntry>();
        QVERIFY(entry.outgoing);
        QCOMPARE(entry.from, QStringLiteral("DK0XX"));
        QCOMPARE(entry.message_id, controller->lastSentId());
        QVERIFY(!controller->isTransmitting());
        QCOMPARE(controller->statusStats().transmissions, qint64(1));
    }

    // An output that never reports the end of the frame (a sound server that hangs after the
    // last byte): the watchdog ends it as a failed playback, so the operator gets the message
    // back and sees the output in trouble, instead of a stop as if asked for.
    void watchdogFailsAPlaybackThatNeverEnds()
    {
        TciTestServer server;
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        PlaybackTransport transport;
        transport.setEnding(Ending::Never);
        auto controller = makeController(settings, transport, dumps(), 150);
        // The key must not wait behind the opening commands, or the watchdog's release would
        // replace it in the queue before it goes out.
        QVERIFY(waitForSettledTci(*controller, server));
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy aborted(controller.get(), &AppController::txAborted);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);
        // A start the stand-in reports after the watchdog (a busy machine) clears the trouble
        // again, so every trouble shown is kept.
        QStringList outputTroubles;
        connect(controller.get(), &AppController::audioTroubleChanged, this,
                [&] { outputTroubles << controller->audioOutputTrouble(); });

        QVERIFY(sendHello(*controller));
        QVERIFY(finished.wait(kGiveUpMs));
        // The extra wait gives a second finish or outcome time to appear, so the counts below
        // prove there was only one.
        QTest::qWait(300);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(aborted.count(), 0);
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Failed);
        // The second outcome argument is the failure reason, the same one a playback that fails
        // outright reports.
        QCOMPARE(outcome.at(0).at(1).toString(), QStringLiteral("audio_unavailable"));
        QVERIFY2(outputTroubles.contains(
                     QStringLiteral("Audio output error: the end of the frame was not played in time")),
                 qPrintable(outputTroubles.join(QStringLiteral(" | "))));
        QVERIFY(transport.stops() >= 1);
        QVERIFY(!controller->isTransmitting());
        // Keyed before the audio, released after it.
        QTRY_VERIFY_WITH_TIMEOUT(server.commands().filter(QStringLiteral("trx:"), Qt::CaseInsensitive).size() >= 2, 5000);
        const QStringList trx = server.commands().filter(QStringLiteral("trx:"), Qt::CaseInsensitive);
        QCOMPARE(trx.size(), 2);
        QVERIFY(trx.at(0).contains(QStringLiteral("true"), Qt::CaseInsensitive));
        QVERIFY(trx.at(1).contains(QStringLiteral("false"), Qt::CaseInsensitive));
    }

    void tciKeyAroundTheAudioOverTci()
    {
        TciTestServer server;
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        // Faster than real time, so the frame plays out in moments.
        server.setChrono(6000, 10);
        settings.setAudioOverTci(true);
        PlaybackTransport soundCard;
        // The client answers no faster than its clock lets audio play: this one runs fast.
        QElapsedTimer elapsed;
        elapsed.start();
        auto controller = makeController(settings, soundCard, dumps());
        // The client's clock runs 50 times faster than real time, so the TCI audio is paced
        // quickly enough for the test.
        controller->tciClient()->setClock([&elapsed] { return elapsed.elapsed() * 50; });
        QVERIFY(waitForSettledTci(*controller, server));
        QStringList events;
        QObject context;
        // Only key commands and audio are recorded from the server. Together they show whether the
        // key went on before the audio and off after it.
        connect(&server, &TciTestServer::commandReceived, &context, [&events](const QString& record) {
            if (record.startsWith(QStringLiteral("TRX:")))
                events << record;
        });
        connect(&server, &TciTestServer::txAudioReceived, &context, [&events](int) {
            // One entry per run of audio frames, so the order reads at a glance.
            if (events.isEmpty() || events.last() != QStringLiteral("audio"))
                events << QStringLiteral("audio");
        });
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);

        QVERIFY(sendHello(*controller));
        QVERIFY(finished.wait(kGiveUpMs));
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 5000);
        QTest::qWait(200);
        QCOMPARE(events, QStringList({"TRX:0,true,tci", "audio", "TRX:0,false"}));
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Sent);
        QCOMPARE(soundCard.starts(), 0);
        // The frame went over TCI, followed by its closing silence.
        const std::vector<float> sent = server.txAudio();
        // The sent audio must be longer than its two 2400-sample stretches, must contain some
        // non-zero samples, and must end on 2400 zero samples.
        QVERIFY(sent.size() > 2400 + 2400);
        QVERIFY(std::any_of(sent.begin(), sent.end(), [](float s) { return s != 0.0f; }));
        for (size_t i = sent.size() - 2400; i < sent.size(); ++i)
            QCOMPARE(sent[i], 0.0f);
    }

    void catKeyGoesOutBeforeTheAudio()
    {
        MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
        const quint16 port = freeLoopbackPort();
        PeerProcess rig;
        QVERIFY(startDummyRigctld(rig, port));
        AppSettings settings;
        useLoopbackDefaults(settings);
        useRigctldPtt(settings, port);
        PlaybackTransport transport;
        QStringList events;
        transport.setEventLog([&events](const QString& event) { events << event; });
        auto controller = makeController(settings, transport, dumps());
        QObject context;
        recordPttCommands(*controller, &context, &events);
        QVERIFY(waitForAnsweringRigctld(*controller->catClient()));
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);

        QVERIFY(sendHello(*controller));
        QVERIFY(finished.wait(kGiveUpMs));
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, 5000);
        // With CAT push-to-talk the key goes out before the audio starts and is released only
        // after the audio ends.
        QCOMPARE(events, QStringList({"\\set_ptt 1", "audio start", "audio end", "\\set_ptt 0"}));
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Sent);
        // The audio ends on 200 ms of silence, so the key is released after the frame.
        const std::vector<float>& played = transport.played();
        // The played audio is longer than 4800 samples and ends on 2400 zero samples.
        QVERIFY(played.size() > 4800);
        for (size_t i = played.size() - 2400; i < played.size(); ++i)
            QCOMPARE(played[i], 0.0f);
    }

    // rigctld dies while the transmitter is keyed: the transmission ends at once rather than at
    // the watchdog, and once a rigctld is back on the port the release reaches the rig, which
    // here was left keyed as a transceiver would stay keyed through the crash.
    void catLinkLostEndsTheTransmissionAndReleasesOnReconnect()
    {
        MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
        const quint16 port = freeLoopbackPort();
        PeerProcess rig;
        QVERIFY(startDummyRigctld(rig, port));
        AppSettings settings;
        useLoopbackDefaults(settings);
        useRigctldPtt(settings, port);
        PlaybackTransport transport;
        transport.setEnding(Ending::Never);
        auto controller = makeController(settings, transport, dumps(), 600000);
        QStringList events;
        QObject context;
        recordPttCommands(*controller, &context, &events);
        QVERIFY(waitForAnsweringRigctld(*controller->catClient()));
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);
        QSignalSpy status(controller.get(), &AppController::statusMessage);

        QVERIFY(sendHello(*controller));
        QTRY_COMPARE_WITH_TIMEOUT(transport.starts(), 1, kGiveUpMs);
        // The test asks rigctld directly for the push-to-talk state and waits for 1, so the rig is
        // really keyed before its process is killed.
        QTRY_COMPARE_WITH_TIMEOUT(askRigctld(port, "t"), QStringLiteral("1"), 10000);
        rig.kill();
        QVERIFY(finished.wait(kGiveUpMs));
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Failed);
        QCOMPARE(outcome.at(0).at(1).toString(), QStringLiteral("ptt_link_lost"));
        QVERIFY(std::any_of(status.begin(), status.end(), [](const QList<QVariant>& a) {
            return a.at(0).toString()
                   == QStringLiteral("Transmission ended: the push-to-talk link was lost");
        }));
        QVERIFY(!controller->isTransmitting());
        QVERIFY(transport.stops() >= 1);

        PeerProcess again;
        // A new rigctld on the same port is keyed by hand, like a transceiver still keyed after
        // the crash.
        QVERIFY(startDummyRigctld(again, port));
        QCOMPARE(askRigctld(port, "T 1"), QStringLiteral("RPRT 0"));
        // Earlier events are cleared, so the check below sees only what follows the reconnect: a
        // release, and no new key.
        events.clear();
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("\\set_ptt 0")), kGiveUpMs);
        QTRY_COMPARE_WITH_TIMEOUT(askRigctld(port, "t"), QStringLiteral("0"), 10000);
        QVERIFY(!events.contains(QStringLiteral("\\set_ptt 1")));
    }

    // The TCI server drops the connection while the transmitter is keyed through it.
    void tciLinkLostEndsTheTransmission()
    {
        TciTestServer server;
        AppSettings settings;
        QVERIFY(listenForTciPtt(server, settings));
        PlaybackTransport transport;
        // As in the CAT case, the playback never ends and the watchdog is far off, so only the
        // dropped TCI connection can end the transmission.
        transport.setEnding(Ending::Never);
        auto controller = makeController(settings, transport, dumps(), 600000);
        QVERIFY(waitForSettledTci(*controller, server));
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);

        QVERIFY(sendHello(*controller));
        QTRY_COMPARE_WITH_TIMEOUT(transport.starts(), 1, kGiveUpMs);
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), 10000);
        // The server drops its clients only after it reports transmitting, so the loss happens
        // while the key is down.
        server.dropClients();
        QVERIFY(finished.wait(kGiveUpMs));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Failed);
        QCOMPARE(outcome.at(0).at(1).toString(), QStringLiteral("ptt_link_lost"));
        QVERIFY(!controller->isTransmitting());
        QVERIFY(transport.stops() >= 1);
    }

    void failedPlaybackIsNotSent_data()
    {
        // The ending is stored as an int because the column holds a plain number. A playback that
        // fails while playing had already started and is logged; one refused at the start is not
        // logged.
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<QString>("trouble"); // told until a playback starts again
        QTest::newRow("fails while playing") << int(Ending::FailsWhilePlaying) << true
                                             << "Audio output error: device removed";
        QTest::newRow("refuses to start") << int(Ending::RefusesStart) << false
                                          << "Audio output unavailable";
    }

    void failedPlaybackIsNotSent()
    {
        QFETCH(int, ending);
        QFETCH(bool, logged);
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        transport.setEnding(Ending(ending));
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy aborted(controller.get(), &AppController::txAborted);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);
        QSignalSpy entries(controller.get(), &AppController::logEntryReady);
        QSignalSpy status(controller.get(), &AppController::statusMessage);

        QVERIFY(sendHello(*controller));
        QVERIFY(finished.wait(kGiveUpMs));
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(aborted.count(), 0);
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Failed);
        // Both failure kinds report the same reason and the same status text. The output trouble
        // text that remains differs between them.
        QCOMPARE(outcome.at(0).at(1).toString(), QStringLiteral("audio_unavailable"));
        QCOMPARE(entries.count(), logged ? 1 : 0);
        bool told = false;
        for (const auto& args : status)
            told = told || args.at(0).toString() == QStringLiteral("Audio output unavailable");
        QVERIFY(told);
        QVERIFY(!controller->isTransmitting());
        QVERIFY(!controller->isChannelBusy());
        QTEST(controller->audioOutputTrouble(), "trouble");

        // The next frame plays out normally: its outcome is Sent and the output trouble is
        // cleared.
        transport.setEnding(Ending::PlaysOut);
        QVERIFY(sendHello(*controller));
        QVERIFY(finished.wait(60000));
        QCOMPARE(outcome.last().at(0).value<TransmissionOutcome>(), TransmissionOutcome::Sent);
        QVERIFY(controller->audioOutputTrouble().isEmpty());
    }

    void recipientIsNormalisedAndChecked_data()
    {
        // An empty sentTo marks a refused recipient. Accepted recipients are trimmed and
        // upper-cased, and a portable suffix, a pattern with * and * on its own all pass. Inner
        // blanks, a semicolon, blanks only and 65 characters are refused.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("sentTo"); // empty: refused
        QTest::newRow("lower case") << "dl2bbb" << "DL2BBB";
        QTest::newRow("blanks around") << " DL1ABC\t" << "DL1ABC";
        QTest::newRow("portable") << "dl1abc/p" << "DL1ABC/P";
        QTest::newRow("pattern") << "dl*" << "DL*";
        QTest::newRow("everyone") << "*" << "*";
        QTest::newRow("inner blank") << "DL1 ABC" << "";
        QTest::newRow("semicolon") << "DL1ABC;" << "";
        QTest::newRow("only blanks") << "   " << "";
        QTest::newRow("too long") << QString(65, QLatin1Char('A')) << "";
    }

    void recipientIsNormalisedAndChecked()
    {
        QFETCH(QString, given);
        QFETCH(QString, sentTo);
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy logged(controller.get(), &AppController::logEntryReady);
        QSignalSpy status(controller.get(), &AppController::statusMessage);
        const quint64 before = settings.messageIdCounter();

        const bool accepted = controller->sendMessage(given, QStringLiteral("HELLO"));
        QCOMPARE(accepted, !sentTo.isEmpty());
        if (sentTo.isEmpty()) {
            // A refused recipient uses no message id, starts no transmission and asks for the
            // callsign and recipient.
            QCOMPARE(settings.messageIdCounter(), before);
            QVERIFY(!controller->isTransmitting());
            QCOMPARE(status.last().at(0).toString(), QStringLiteral("Set callsign and recipient"));
            return;
        }
        QVERIFY(logged.wait(kGiveUpMs));
        QCOMPARE(logged.at(0).at(0).value<LogEntry>().to, sentTo);
    }

    void autoQsoTargetIsNormalisedAndChecked()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        transport.setEnding(Ending::Never);
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy status(controller.get(), &AppController::statusMessage);
        const quint64 before = settings.messageIdCounter();

        // Unlike sendMessage, auto QSO refuses the pattern DL* as well as inner blanks and a
        // semicolon. Each refusal names the rejected text, and none uses a message id.
        for (const QString& bad : {QStringLiteral("DL1 ABC"), QStringLiteral("DL*"), QStringLiteral("D;")}) {
            controller->startAutoQso(bad);
            QVERIFY(!controller->autoQsoActive());
            QCOMPARE(status.last().at(0).toString(), QStringLiteral("AUTO QSO: invalid callsign ") + bad);
        }
        QCOMPARE(settings.messageIdCounter(), before);

        controller->startAutoQso(QStringLiteral(" dl2bbb "));
        QVERIFY(controller->autoQsoActive());
        QCOMPARE(controller->autoQsoCall(), QStringLiteral("DL2BBB"));
        // The call goes on the air: its query is accepted and built.
        QTRY_COMPARE_WITH_TIMEOUT(transport.starts(), 1, kGiveUpMs);
        QCOMPARE(settings.messageIdCounter(), before + 1);
    }

    void spentMessageIdReachesTheFile()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        // Correspondents are not kept, so no save of theirs carries the counter along.
        settings.setCorrPolicy(1);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QSignalSpy logged(controller.get(), &AppController::logEntryReady);
        QVERIFY(sendHello(*controller));
        // The entry of the sent frame comes once its playback has started.
        QVERIFY(logged.wait(kGiveUpMs));
        // The counter has advanced by the time the log entry arrives. Loading a fresh AppSettings
        // must find the same value in the file.
        const quint64 spent = settings.messageIdCounter();
        // Loading waits for saves still under way, as a restart would find the file.
        AppSettings reloaded;
        reloaded.load();
        QCOMPARE(reloaded.messageIdCounter(), spent);
    }

    void refusalSpendsNoMessageId()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        // With TCI push-to-talk and no TCI connection, the transmission is refused before any
        // message id is used.
        settings.setPttMode(QStringLiteral("tci"));
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        const quint64 before = settings.messageIdCounter();
        QSignalSpy status(controller.get(), &AppController::statusMessage);
        QVERIFY(!sendHello(*controller));
        QCOMPARE(settings.messageIdCounter(), before);
        QVERIFY(!controller->isTransmitting());
        QCOMPARE(status.last().at(0).toString(),
                 QStringLiteral("TCI not ready — check connection/init"));
    }

    void secondTransmissionWhileBusyIsRefused()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        PlaybackTransport transport;
        // The first frame never finishes playing, so the channel stays busy for the second send.
        transport.setEnding(Ending::Never);
        auto controller = makeController(settings, transport, dumps());
        int built = 0;
        QObject context;
        connect(controller->modemWorker(), &ModemWorker::txBuilt, &context,
                [&built](quint64, std::vector<float>, QByteArray) { ++built; });
        QVERIFY(sendHello(*controller));
        const quint64 after = settings.messageIdCounter();
        // The second send is refused and leaves the message id counter where the first send put
        // it.
        QVERIFY(!sendHello(*controller));
        QCOMPARE(settings.messageIdCounter(), after);
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        // The stop emits txFinished before it returns.
        controller->stopTransmission();
        QCOMPARE(finished.count(), 1);
        // A stop while nothing is sent does nothing.
        controller->stopTransmission();
        QCOMPARE(finished.count(), 1);
        // The build that arrives after the stop is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(built, 1, kGiveUpMs);
        QTest::qWait(50);
        QCOMPARE(transport.starts(), 0);
        QVERIFY(!controller->isTransmitting());
    }
};

QTEST_MAIN(TestControllerTransmit)
#include "test_controller_transmit.moc"
