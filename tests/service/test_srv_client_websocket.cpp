// The service WebSocket channel against the local fake service: ticket, upgrade, every pushed
// message type, the errors that lead to the account request, reconnection and TLS refusal.
#include "support_service_fixture.h"
#include "tci/websocket_client.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using movra::SrvClient;
using movra::test::FakeService;
using movra::test::RecordedRequest;
using movra::test::ScriptedReply;
using movra::test::ServiceFixture;

// Each slot builds its own ServiceFixture, a fake service paired with a client, and gates on
// fixture.ready() with fixture.error() as the reason; spies are attached before the call that
// could emit, so no signal is missed.
class SrvClientWebSocketTest : public QObject {
    Q_OBJECT
private slots:
    void ticketThenUpgrade_data();
    void ticketThenUpgrade();
    void pushedMessage_data();
    void pushedMessage();
    void outboxMessageClaimsATask();
    void outboxMessageWithoutStationSendsNothing();
    void noticeFloodKeepsOneRequestInFlight_data();
    void noticeFloodKeepsOneRequestInFlight();
    void invalidTicketAsksForTheAccount();
    void revokedSessionEndsTheLogin();
    void secondTicketReplacesTheConnection();
    void emptyingTheTokenClosesTheChannel();
    void blockingClosesTheChannel();
    void serviceClosingIsReported();
    void replyWithoutTicketDoesNothing();
    void untrustedCertificateIsRefused();
    void ticketNeverReachesALogLine();

private:
    // Logs the fixture's client in and opens the channel; false when it did not open.
    static bool openChannel(ServiceFixture& fixture);
};

// Returns true only when the first connectionChanged carries true and the "ws ready" line appears
// within 10 s; a false first signal short-circuits, so the wait for the ready line is skipped.
bool SrvClientWebSocketTest::openChannel(ServiceFixture& fixture)
{
    fixture.logInWithStation();
    // Created before openWebSocket so that an emission during the call is still recorded.
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    fixture.client.openWebSocket();
    return connected.wait(10000) && connected.first().first().toBool()
        && QTest::qWaitFor([&]() { return fixture.logLines.contains("ws ready"); }, 10000);
}

// The same ticket and upgrade flow runs once over TLS and once over plain HTTP; plain is passed
// straight to the fixture constructor.
void SrvClientWebSocketTest::ticketThenUpgrade_data()
{
    QTest::addColumn<bool>("plain");
    QTest::newRow("https") << false;
    QTest::newRow("http") << true;
}

void SrvClientWebSocketTest::ticketThenUpgrade()
{
    QFETCH(bool, plain);
    ServiceFixture fixture(plain);
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    const QString token = fixture.logInWithStation();
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    QVERIFY(!fixture.client.isWebSocketOpen());
    fixture.client.openWebSocket();
    QVERIFY(connected.wait(10000));
    QCOMPARE(connected.first().first().toBool(), true);
    QVERIFY(fixture.client.isWebSocketOpen());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.logLines.contains("ws ready"), 10000);

    // Exactly two requests are recorded: the ticket POST first, then the WebSocket upgrade GET.
    const QList<RecordedRequest> requests = fixture.service.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].target, QByteArray("/api/v1/ws/ticket"));
    QCOMPARE(requests[0].body, QByteArray());
    // The ticket request has an empty body and carries the bearer token that logInWithStation
    // returned.
    QCOMPARE(requests[0].header("Authorization"), "Bearer " + token.toUtf8());
    const RecordedRequest& upgrade = requests[1];
    const QByteArray hostPort = "127.0.0.1:" + QByteArray::number(fixture.service.port());
    QCOMPARE(upgrade.method, QByteArray("GET"));
    // The ticket travels only in the upgrade's query string, and no Authorization header is sent,
    // so the token never goes over the WebSocket request.
    QCOMPARE(upgrade.target, "/ws?ticket=" + fixture.service.lastTicket().toUtf8());
    QCOMPARE(upgrade.header("Host"), hostPort);
    QCOMPARE(upgrade.header("Origin"), (plain ? "http://" : "https://") + hostPort);
    QVERIFY(!upgrade.hasHeader("Authorization"));
    QCOMPARE(fixture.service.openWebSocketCount(), 1);
}

// Each row gives a raw text frame, the SIGNAL signature expected from it or an empty array for
// none, that signal's first argument and the exact log lines the frame must produce.
void SrvClientWebSocketTest::pushedMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QStringList>("log");
    const QJsonObject station{{"station_id", "st9"}, {"callsign", "UA3XYZ"}};
    const QJsonArray stations{station};
    const QJsonObject message{{"from", "UA3XYZ"}, {"text", "CQ"}};
    const QJsonObject settings{{"freq_hz", 14074000}};
    QTest::newRow("station") << R"({"type":"station","data":{"station_id":"st9","callsign":"UA3XYZ"}})"
                             << QByteArray(SIGNAL(stationUpdated(QJsonObject)))
                             << QVariant(station) << QStringList();
    QTest::newRow("stations") << R"({"type":"stations","data":[{"station_id":"st9","callsign":"UA3XYZ"}]})"
                              << QByteArray(SIGNAL(stationsUpdated(QJsonArray)))
                              << QVariant(stations) << QStringList();
    QTest::newRow("message") << R"({"type":"message","data":{"from":"UA3XYZ","text":"CQ"}})"
                             << QByteArray(SIGNAL(messageReceived(QJsonObject)))
                             << QVariant(message) << QStringList();
    QTest::newRow("station_settings") << R"({"type":"station_settings","data":{"freq_hz":14074000}})"
                                      << QByteArray(SIGNAL(stationSettings(QJsonObject)))
                                      << QVariant(settings) << QStringList();
    // Wrong or missing data still emits the signal, with an empty object or array in place of the
    // payload.
    QTest::newRow("station with array data") << R"({"type":"station","data":[1]})"
                                             << QByteArray(SIGNAL(stationUpdated(QJsonObject)))
                                             << QVariant(QJsonObject()) << QStringList();
    QTest::newRow("stations without data") << R"({"type":"stations"})"
                                           << QByteArray(SIGNAL(stationsUpdated(QJsonArray)))
                                           << QVariant(QJsonArray()) << QStringList();
    QTest::newRow("error with code") << R"({"type":"error","data":{"code":"rate_limited"}})"
                                     << QByteArray() << QVariant()
                                     << QStringList{"ws error: rate_limited"};
    // The line break inside the code is logged as a backslash and n, so a pushed code cannot add a
    // separate "ws ready" line.
    QTest::newRow("error code with a line break") << R"({"type":"error","data":{"code":"a\nws ready"}})"
                                                  << QByteArray() << QVariant()
                                                  << QStringList{"ws error: a\\nws ready"};
    QTest::newRow("error without code") << R"({"type":"error","data":{}})" << QByteArray()
                                        << QVariant() << QStringList{"ws error: "};
    QTest::newRow("ready") << R"({"type":"ready"})" << QByteArray() << QVariant()
                           << QStringList{"ws ready"};
    // Type matching is case-sensitive: "Station" emits nothing and logs nothing.
    QTest::newRow("unknown type") << R"({"type":"Station","data":{}})" << QByteArray()
                                  << QVariant() << QStringList();
    // Text that is not JSON, or JSON whose top level is an array, is dropped without a log line.
    QTest::newRow("not JSON") << "type=station" << QByteArray() << QVariant() << QStringList();
    QTest::newRow("JSON array") << R"([{"type":"station"}])" << QByteArray() << QVariant()
                                << QStringList();
}

void SrvClientWebSocketTest::pushedMessage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, signal);
    QFETCH(QVariant, argument);
    QFETCH(QStringList, log);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    // Cleared so that the "ws ready" line from openChannel does not count against the row's
    // expected log.
    fixture.logLines.clear();
    std::unique_ptr<QSignalSpy> spy;
    // The spy is built from the string signature, and only when the row names a signal.
    if (!signal.isEmpty())
        spy = std::make_unique<QSignalSpy>(&fixture.client, signal.constData());
    // No pushed frame may start an HTTP request; the count is compared at the end.
    const int requestsBefore = fixture.service.requests().size();

    fixture.service.pushText(text);
    // A second, known message marks the end of the first one's handling.
    QSignalSpy marker(&fixture.client, &SrvClient::messageReceived);
    fixture.service.pushText(R"({"type":"message","data":{"marker":true}})");
    // Checking last() for the marker flag matters for the message row, where the row's own frame
    // is the first messageReceived and the marker comes second.
    QTRY_VERIFY_WITH_TIMEOUT(!marker.isEmpty() && marker.last().first().toJsonObject()
                                 .value("marker").toBool(), 10000);
    if (spy) {
        QVERIFY(!spy->isEmpty());
        QCOMPARE(spy->first().first(), argument);
    }
    QCOMPARE(fixture.logLines, log);
    QCOMPARE(fixture.service.requests().size(), requestsBefore);
}

void SrvClientWebSocketTest::outboxMessageClaimsATask()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    // The task is queued on the service beforehand, so the client can claim it only by asking for
    // it.
    const QString taskId = fixture.service.queueOutboxTask(fixture.stationId, {{"text", "hello"}});
    QSignalSpy task(&fixture.client, &SrvClient::outboxTask);
    // The notice's payload is ignored: the claimed task comes from the follow-up outbox request,
    // not from this data.
    fixture.service.pushMessage("outbox", QJsonObject{{"ignored", true}});
    QVERIFY(task.wait(10000));
    const QJsonObject claimed = task.first().first().toJsonObject();
    QCOMPARE(claimed.value("task_id").toString(), taskId);
    // A claim must hand back a non-empty claim_token along with the queued task_id.
    QVERIFY(!claimed.value("claim_token").toString().isEmpty());
    QCOMPARE(fixture.service.requests().last().target,
             "/api/v1/outbox?station_id=" + fixture.stationId.toUtf8());
}

void SrvClientWebSocketTest::outboxMessageWithoutStationSendsNothing()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    // With the station id empty, an outbox notice must not produce a request.
    fixture.client.setStationId(QString());
    const int before = fixture.service.requests().size();
    QSignalSpy marker(&fixture.client, &SrvClient::stationUpdated);
    fixture.service.pushMessage("outbox");
    // Pushed frames are handled in order, so the station notice arriving proves the outbox notice
    // before it was already handled.
    fixture.service.pushMessage("station", QJsonObject());
    QVERIFY(marker.wait(10000));
    QCOMPARE(fixture.service.requests().size(), before);
}

void SrvClientWebSocketTest::noticeFloodKeepsOneRequestInFlight_data()
{
    // Each row pairs a notice type and its data with the path its follow-up request goes to and a
    // 200 body for that request.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("outbox: claims") << "outbox" << QJsonValue() << "/outbox"
                                    << QByteArray(R"({"outbox":{}})");
    QTest::newRow("invalid_ticket: account") << "error"
                                             << QJsonValue(QJsonObject{{"code", "invalid_ticket"}})
                                             << "/me" << QByteArray(R"({"nickname":"op1"})");
    QTest::newRow("session_revoked: account") << "error"
                                              << QJsonValue(QJsonObject{{"code", "session_revoked"}})
                                              << "/me" << QByteArray(R"({"nickname":"op1"})");
}

// Notices that arrive while their request is out are folded into one request after it.
void SrvClientWebSocketTest::noticeFloodKeepsOneRequestInFlight()
{
    QFETCH(QString, type);
    QFETCH(QJsonValue, data);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    // Two replies are scripted, each held back by 300, so the flood arrives while the first
    // request is still out.
    fixture.service.scriptReply(path, {200, answer, 300});
    fixture.service.scriptReply(path, {200, answer, 300});
    QSignalSpy marker(&fixture.client, &SrvClient::stationUpdated);
    // Expected count: the first notice sends request 1, and the other 1999 fold into one pending
    // request sent after reply 1, giving 2.
    for (int i = 0; i < 2000; ++i)
        fixture.service.pushMessage(type, data);
    fixture.service.pushMessage("station", QJsonObject());
    QVERIFY(marker.wait(20000));  // every notice before it has been handled
    QTRY_COMPARE_WITH_TIMEOUT(fixture.service.requestsTo(path).size(), 2, 10000);
    QTest::qWait(800);  // both answers have come; nothing further may follow
    QCOMPARE(fixture.service.requestsTo(path).size(), 2);

    // Once nothing is out, the next notice asks again.
    fixture.service.pushMessage(type, data);
    // A single new notice, with nothing out, raises the count from 2 to 3.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.service.requestsTo(path).size(), 3, 10000);
}

void SrvClientWebSocketTest::invalidTicketAsksForTheAccount()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // The service does not accept this scripted ticket on the upgrade, so the channel reports an
    // invalid_ticket error.
    fixture.service.scriptReply("/ws/ticket", {200, R"({"ticket":"forged"})"});
    QSignalSpy me(&fixture.client, &SrvClient::meUpdated);
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    fixture.client.openWebSocket();
    QVERIFY(me.wait(10000));
    QCOMPARE(me.first().at(0).toString(), QStringLiteral("op1"));
    // The second connectionChanged is false: the channel closes after the error.
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 10000);
    QCOMPARE(connected.at(1).first().toBool(), false);
    QVERIFY(fixture.logLines.contains("ws error: invalid_ticket"));
    QVERIFY(fixture.logLines.contains("ws: closed"));
    // An invalid ticket keeps the login: the token stays, and the account is fetched exactly once.
    QVERIFY(fixture.client.hasToken());
    QCOMPARE(fixture.service.requestsTo("/me").size(), 1);
}

void SrvClientWebSocketTest::revokedSessionEndsTheLogin()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    QSignalSpy expired(&fixture.client, &SrvClient::sessionExpired);
    QSignalSpy tokenSpy(&fixture.client, &SrvClient::tokenChanged);
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    // mid(7) strips the 7-character "Bearer " prefix from the first recorded Authorization header,
    // leaving the bare token to revoke.
    fixture.service.revokeToken(fixture.service.requests().first().header("Authorization").mid(7));
    QVERIFY(expired.wait(10000));
    // The token changes exactly once, to an empty string, which ends the login and emits
    // sessionExpired.
    QCOMPARE(tokenSpy.size(), 1);
    QCOMPARE(tokenSpy.first().first().toString(), QString());
    QVERIFY(fixture.logLines.contains("ws error: session_revoked"));
    QCOMPARE(fixture.service.requestsTo("/me").size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 10000);
    QCOMPARE(connected.last().first().toBool(), false);
    QVERIFY(!fixture.client.isWebSocketOpen());
    // The service side also sees the socket closed, not just the client flag.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.service.openWebSocketCount(), 0, 10000);
}

void SrvClientWebSocketTest::secondTicketReplacesTheConnection()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    QSignalSpy serviceClosed(&fixture.service, &FakeService::webSocketClosed);
    QSignalSpy serviceOpened(&fixture.service, &FakeService::webSocketOpened);
    // Opening again while a channel is open makes the service see the old socket close and one new
    // one open, with a second ticket request.
    fixture.client.openWebSocket();
    QVERIFY(serviceClosed.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(serviceOpened.size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.client.isWebSocketOpen(), 10000);
    QCOMPARE(fixture.service.openWebSocketCount(), 1);
    QCOMPARE(fixture.service.requestsTo("/ws/ticket").size(), 2);
    // Only one WebSocketClient child remains, so the old connection object does not linger beside
    // the new one.
    QCOMPARE(fixture.client.findChildren<movra::tci::WebSocketClient*>().size(), 1);
    // The new connection carries messages.
    QSignalSpy station(&fixture.client, &SrvClient::stationUpdated);
    fixture.service.pushMessage("station", QJsonObject{{"n", 2}});
    QVERIFY(station.wait(10000));
    // Exactly one emission shows the message reached the client once, through the new connection
    // only.
    QCOMPARE(station.size(), 1);
}

void SrvClientWebSocketTest::emptyingTheTokenClosesTheChannel()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    // Emptying the token is enough to close the channel, logged as "ws: closed".
    fixture.client.setToken(QString());
    QVERIFY(connected.wait(10000));
    QCOMPARE(connected.first().first().toBool(), false);
    QVERIFY(fixture.logLines.contains("ws: closed"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.service.openWebSocketCount(), 0, 10000);
}

void SrvClientWebSocketTest::blockingClosesTheChannel()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    // A 403 with code application_blocked on an ordinary request also closes the WebSocket.
    fixture.service.scriptReply("/stations", {403, R"({"code":"application_blocked"})"});
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    QSignalSpy blocked(&fixture.client, &SrvClient::applicationBlocked);
    fixture.client.fetchStations();
    QVERIFY(blocked.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 10000);
    QCOMPARE(connected.first().first().toBool(), false);
    const int before = fixture.service.requests().size();
    // Once blocked, openWebSocket sends nothing, not even a ticket request, within 100 ms.
    fixture.client.openWebSocket();
    QTest::qWait(100);
    QCOMPARE(fixture.service.requests().size(), before);
}

void SrvClientWebSocketTest::serviceClosingIsReported()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    fixture.service.closeWebSockets();
    QVERIFY(connected.wait(10000));
    QCOMPARE(connected.first().first().toBool(), false);
    QVERIFY(fixture.logLines.contains("ws: closed"));
    QVERIFY(!fixture.client.isWebSocketOpen());
    // The client does not reconnect by itself.
    QTest::qWait(200);
    // Only the original ticket request exists, so no reconnection attempt was made.
    QCOMPARE(fixture.service.requestsTo("/ws/ticket").size(), 1);
}

void SrvClientWebSocketTest::replyWithoutTicketDoesNothing()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // An empty ticket in a 200 reply must neither start an upgrade nor log a line.
    fixture.service.scriptReply("/ws/ticket", {200, R"({"ticket":""})"});
    fixture.client.openWebSocket();
    // fetchStations serves as an end marker: once stationsUpdated arrives, the ticket reply has
    // surely been handled.
    fixture.client.fetchStations();
    QSignalSpy stations(&fixture.client, &SrvClient::stationsUpdated);
    QVERIFY(stations.wait(10000));
    QTest::qWait(100);
    // Two requests: the ticket POST and the stations GET, with no upgrade between them.
    QCOMPARE(fixture.service.requests().size(), 2);
    QVERIFY(fixture.logLines.isEmpty());
    QVERIFY(fixture.client.findChildren<movra::tci::WebSocketClient*>().isEmpty());
}

void SrvClientWebSocketTest::untrustedCertificateIsRefused()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    const movra::test::TestCertificate& untrusted = movra::test::untrustedCertificate();
    MOVRA_REQUIRE_PEER(untrusted.isValid(), untrusted.error);
    FakeService impostor;
    QVERIFY(impostor.startTls(movra::test::serverTlsConfiguration(untrusted)));
    fixture.logInWithStation();
    // The ticket arrives after the base URL was moved to a service with an untrusted
    // certificate, so the WebSocket meets that certificate.
    fixture.service.scriptReply("/ws/ticket", {200, R"({"ticket":"t-secret-1"})", 300});
    QSignalSpy connected(&fixture.client, &SrvClient::connectionChanged);
    fixture.client.openWebSocket();
    // Waiting until the ticket request is recorded keeps it on the real service before the base
    // URL moves.
    QVERIFY(fixture.waitForRequests(1));
    fixture.client.setBaseUrl(impostor.baseUrl());
    QVERIFY(connected.wait(10000));
    QCOMPARE(connected.first().first().toBool(), false);
    QVERIFY(!fixture.client.isWebSocketOpen());
    // The impostor records no request at all, since the refused certificate stops the upgrade
    // before any request is read.
    QCOMPARE(impostor.requests().size(), 0);
    bool errorLine = false;
    for (const QString& line : fixture.logLines)
        errorLine = errorLine || (line.startsWith("ws: ") && line != "ws: closed");
    QVERIFY2(errorLine, qPrintable(fixture.logLines.join('\n')));
    // The ticket must not appear in any log line, even when the connection fails.
    QVERIFY(!fixture.logLines.join('\n').contains("t-secret-1"));
}

void SrvClientWebSocketTest::ticketNeverReachesALogLine()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    QVERIFY(openChannel(fixture));
    const QString ticket = fixture.service.lastTicket();
    QVERIFY(!ticket.isEmpty());
    QSignalSpy marker(&fixture.client, &SrvClient::stationUpdated);
    // Builds an error frame whose code is "bad ticket " followed by the current ticket, such as
    // "bad ticket t-1" for a ticket t-1.
    fixture.service.pushText(R"({"type":"error","data":{"code":"bad ticket )" + ticket + "\"}}");
    fixture.service.pushMessage("station", QJsonObject());
    QVERIFY(marker.wait(10000));
    // The ticket inside the code is replaced by ***, so the line reads "ws error: bad ticket ***".
    QVERIFY(fixture.logLines.contains("ws error: bad ticket ***"));
    QVERIFY(!fixture.logLines.join('\n').contains(ticket));
}

QTEST_GUILESS_MAIN(SrvClientWebSocketTest)
#include "test_srv_client_websocket.moc"
