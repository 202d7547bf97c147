// The station against the local fake service from end to end: logged in with its station
// bound, it decodes a frame from the audio of its stand-in sound card and publishes it; a task
// announced over the WebSocket is claimed, transmitted and reported as sent with the message
// id of that transmission, whose publication alone carries the task's claim.
#include "support_controller_fixture.h"
#include "support_service_station.h"

#include "movra_modem.h"
#include "receive_words.h"
#include "srv_client.h"

#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// A frame from R2AB to the station built by the modem, with a second of silence around it.
std::vector<float> frameAudio(const char* text)
{
    movra_modem_config_t config{4, 5, 1, 0, 12000};
    movra_modem_t* modem = movra_modem_create(&config);
    if (!modem)
        return {};
    const uint8_t id[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    float* samples = nullptr;
    size_t count = 0;
    std::vector<float> audio(12000, 0.0f);
    if (movra_modem_build_tx_text(modem, id, "R2AB", ServiceStation::kCallsign, text, &samples,
                                  &count)
        == MOVRA_MODEM_OK) {
        audio.insert(audio.end(), samples, samples + count);
        movra_modem_free_samples(samples);
    }
    movra_modem_destroy(modem);
    audio.resize(audio.size() + 12000, 0.0f);
    for (float& s : audio)
        s *= 0.5f;
    return audio;
}

} // namespace

class TestServiceStationEndToEnd : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    void receivedFramePublishedAndTaskSentWithItsMessageId()
    {
        AppSettings settings;
        ServiceStation station(settings);
        QVERIFY2(station.ready(), qPrintable(station.error()));
        AppController& controller = *station.controller;
        QSignalSpy entries(&controller, &AppController::logEntryReady);
        // The session opens the service's WebSocket by itself.
        QTRY_VERIFY_WITH_TIMEOUT(station.service.openWebSocketCount() == 1
                                     && controller.srvClient()->isWebSocketOpen(),
                                 10000);
        QVERIFY(controller.startReceive());

        // A frame on the air: decoded, logged and published as received.
        station.transport.feedCapture(frameAudio("HELLO FROM THE AIR"));
        QTRY_VERIFY_WITH_TIMEOUT(!entries.isEmpty(), 30000);
        const LogEntry heard = entries.first().first().value<LogEntry>();
        QCOMPARE(heard.text, QStringLiteral("HELLO FROM THE AIR"));
        QVERIFY(!heard.outgoing);
        QTRY_COMPARE_WITH_TIMEOUT(station.service.publishedMessages().size(), 1, 60000);
        const QJsonObject received = station.service.publishedMessages().first();
        QCOMPARE(received.value("text").toString(), QStringLiteral("HELLO FROM THE AIR"));
        QCOMPARE(received.value("src").toString(), QStringLiteral("R2AB"));
        QCOMPARE(received.value("origin").toString(), QStringLiteral("rx"));
        QCOMPARE(received.value("protocol_message_id").toString(),
                 QStringLiteral("0908070605040302"));
        QVERIFY(!received.contains("outbox_id"));

        // The service announces a task over the WebSocket; the station claims and sends it.
        const QString taskId = QStringLiteral("e2e-task");
        station.service.queueOutboxTask(
            station.stationId,
            QJsonObject{{"id", taskId},
                        {"task_id", taskId},
                        {"payload", QJsonObject{{"dst", "R2AB"}, {"text", "TNX FOR THE CALL"}}}});
        station.service.pushMessage(QStringLiteral("outbox"));
        QVERIFY(station.waitForResults(1));
        QCOMPARE(entries.size(), 2);
        const LogEntry sent = entries.at(1).first().value<LogEntry>();
        QVERIFY(sent.outgoing);
        QCOMPARE(sent.text, QStringLiteral("TNX FOR THE CALL"));
        QCOMPARE(sent.to, QStringLiteral("R2AB"));
        const QString messageId = messageIdHex(sent.message_id);
        const QString token = station.claimTokenOf(taskId);
        const QJsonObject result = station.service.outboxResults().first();
        QCOMPARE(result.value("status").toString(), QStringLiteral("sent"));
        QCOMPARE(result.value("claim_token").toString(), token);
        QCOMPARE(result.value("result").toObject().value("protocol_message_id").toString(),
                 messageId);

        // The sent message is published with the task it carried out.
        QTRY_COMPARE_WITH_TIMEOUT(station.service.publishedMessages().size(), 2, 60000);
        const QJsonObject published = station.service.publishedMessages().at(1);
        QCOMPARE(published.value("origin").toString(), QStringLiteral("tx"));
        QCOMPARE(published.value("protocol_message_id").toString(), messageId);
        QCOMPARE(published.value("outbox_id").toString(), taskId);
        QCOMPARE(published.value("claim_token").toString(), token);

        // The operator's own next message carries no claim.
        QVERIFY(controller.sendMessage(QStringLiteral("R2AB"), QStringLiteral("73")));
        QTRY_COMPARE_WITH_TIMEOUT(station.service.publishedMessages().size(), 3, 60000);
        QVERIFY(!station.service.publishedMessages().at(2).contains("outbox_id"));
        QVERIFY(!station.service.publishedMessages().at(2).contains("claim_token"));
        QCOMPARE(station.service.outboxResults().size(), 1);
    }
};

QTEST_MAIN(TestServiceStationEndToEnd)
#include "test_service_station_end_to_end.moc"
