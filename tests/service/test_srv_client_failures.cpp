// Failures against the local fake service: repetitions, blocking, the 401 rules, login and
// logout failures, TLS refusals, the transfer time-out and secrets kept out of log lines.
#include "support_service_fixture.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using movra::SrvClient;
using movra::test::ScriptedReply;
using movra::test::ServiceFixture;

namespace {

using Call = std::function<void(SrvClient&)>;

// The operations the repetition table uses, by operation name.
Call callFor(const QString& op)
{
    // Any name not matched here, such as ws_ticket in the table, falls through to openWebSocket at
    // the end.
    if (op == "publish")
        return [](SrvClient& c) { c.publishMessage({{"protocol_message_id", "0011223344556677"}}); };
    if (op == "presence")
        return [](SrvClient& c) { c.sendPresence(movra::PresenceSnapshot()); };
    if (op == "claim")
        return [](SrvClient& c) { c.claimOutbox(); };
    // The report names task t1, which pathFor maps to /outbox/t1/result.
    if (op == "report")
        return [](SrvClient& c) { c.reportOutbox("t1", true, "", 0, "", "ct", ""); };
    if (op == "stations")
        return [](SrvClient& c) { c.fetchStations(); };
    if (op == "me")
        return [](SrvClient& c) { c.fetchMe(); };
    return [](SrvClient& c) { c.openWebSocket(); };
}

// Gives the path, relative to the service's base URL, on which replies are scripted for each
// operation; the presence path includes the fixture's station id.
QString pathFor(const ServiceFixture& f, const QString& op)
{
    if (op == "publish")
        return "/messages";
    if (op == "presence")
        return "/stations/" + f.stationId + "/presence";
    if (op == "claim")
        return "/outbox";
    if (op == "report")
        return "/outbox/t1/result";
    if (op == "stations")
        return "/stations";
    if (op == "me")
        return "/me";
    return "/ws/ticket";
}

// Builds the code that the client reports when a failure carries no service code: http_ followed
// by QNetworkReply's error number.
QString httpCode(QNetworkReply::NetworkError error)
{
    return QStringLiteral("http_%1").arg(int(error));
}

} // namespace

class SrvClientFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void defaultTimings();
    void repetition_data();
    void repetition();
    void publishFailingFourTimesEndsOnceWithTheCode();
    void presenceFailingFourTimesReportsFalseOnce();
    void blockingAnswerBlocksOnce();
    void blockingStopsAPendingRepetition();
    void otherForbiddenAnswerIsAnOrdinaryError();
    void unauthorizedWithTheCurrentToken();
    void unauthorizedWithAStaleToken();
    void loginFailures_data();
    void loginFailures();
    void logoutFailures_data();
    void logoutFailures();
    void untrustedCertificateIsRefused();
    void replyThatNeverComesEndsAfterTheTimeout();
    void repeatedOperationGivesUpAfterTimeouts();
    void defaultDeadlineOutlastsTheTransferTimeout();
    void tricklingReplyEndsAtTheDeadline_data();
    void tricklingReplyEndsAtTheDeadline();
    void redirectIsAFailure_data();
    void redirectIsAFailure();
    void oversizedReplyIsRefused_data();
    void oversizedReplyIsRefused();
    void presenceEndsOnceWhateverTheAnswer_data();
    void presenceEndsOnceWhateverTheAnswer();
    void secretsNeverReachALogLine();
};

// These are the library's defaults; the fixture's tests run with fastTimings instead.
void SrvClientFailuresTest::defaultTimings()
{
    const movra::SrvClientTimings timings;
    QCOMPARE(timings.retryDelayMs, 2000);
    QCOMPARE(timings.transferTimeoutMs, 30000);
}

// Columns: the operation, the statuses scripted in order, the expected request count and the
// expected log. Publish, presence, claim and report repeat a busy answer three times and give up
// on the fourth; stations, me and ws_ticket never repeat, and a 400 is final.
void SrvClientFailuresTest::repetition_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("log");
    // Three repetition lines and one error line, matching four requests for four failing answers.
    const QStringList retries3 = {"%1: retry in 2 s (busy)", "%1: retry in 2 s (busy)",
                                  "%1: retry in 2 s (busy)", "%1: error busy"};
    auto lines = [](const QStringList& pattern, const QString& op) {
        QStringList out;
        for (const QString& line : pattern)
            out << line.arg(op);
        return out;
    };
    QTest::newRow("publish 503 x4") << "publish" << QList<int>{503, 503, 503, 503} << 4
                                    << lines(retries3, "publish");
    QTest::newRow("presence 500 x4") << "presence" << QList<int>{500, 500, 500, 500} << 4
                                     << lines(retries3, "presence");
    QTest::newRow("claim 429 x4") << "claim" << QList<int>{429, 429, 429, 429} << 4
                                  << lines(retries3, "claim");
    QTest::newRow("report 502 x4") << "report" << QList<int>{502, 502, 502, 502} << 4
                                   << lines(retries3, "report");
    // A success after one repetition adds no line of its own.
    QTest::newRow("publish 503 then success")
        << "publish" << QList<int>{503, 200} << 2 << QStringList{"publish: retry in 2 s (busy)"};
    QTest::newRow("publish 400 is final") << "publish" << QList<int>{400} << 1
                                          << QStringList{"publish: error busy"};
    QTest::newRow("stations 429 not repeated") << "stations" << QList<int>{429} << 1
                                               << QStringList{"stations: error busy"};
    QTest::newRow("me 503 not repeated") << "me" << QList<int>{503} << 1
                                         << QStringList{"me: error busy"};
    QTest::newRow("ws_ticket 500 not repeated") << "ws_ticket" << QList<int>{500} << 1
                                                << QStringList{"ws_ticket: error busy"};
}

void SrvClientFailuresTest::repetition()
{
    QFETCH(QString, op);
    QFETCH(QList<int>, statuses);
    QFETCH(int, requests);
    QFETCH(QStringList, log);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // One scripted reply per status, in table order; a 200 answers with an empty object, and
    // anything else answers with the code busy.
    for (int status : statuses)
        fixture.service.scriptReply(pathFor(fixture, op),
                                    {status, status == 200 ? "{}" : R"({"code":"busy"})"});
    // Arrival times let the loop at the end check that repetitions keep the configured gap, with 5
    // ms of slack for timer coarseness.
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&fixture.service, &movra::test::FakeService::requestReceived,
                     [&](int) { arrivals.append(clock.elapsed()); });

    callFor(op)(fixture.client);
    // Waits up to 60 s until the log has as many lines as expected, then checks their content and
    // the request count.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.logLines.size(), log.size(), 60000);
    QTest::qWait(400);  // longer than a repetition gap: no further request may follow
    QCOMPARE(fixture.logLines, log);
    QCOMPARE(fixture.service.requests().size(), requests);
    for (int i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals[i] - arrivals[i - 1] >= movra::test::fastTimings().retryDelayMs - 5,
                 qPrintable(QString::number(arrivals[i] - arrivals[i - 1])));
}

void SrvClientFailuresTest::publishFailingFourTimesEndsOnceWithTheCode()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    for (int i = 0; i < 4; ++i)
        fixture.service.scriptReply("/messages", {503, "<html>busy</html>"});
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    callFor("publish")(fixture.client);
    QVERIFY(result.wait(60000));
    QCOMPARE(fixture.service.requests().size(), 4);
    // A 503 with an HTML body has no service code, so the code falls back to the network error
    // that QNetworkReply gives for a 503.
    const QString code = httpCode(QNetworkReply::ServiceUnavailableError);
    QCOMPARE(result.first(), (QVariantList{"0011223344556677", false, code}));
    // The pause lets a duplicate result arrive, if there is one, before the count is checked.
    QTest::qWait(300);
    QCOMPARE(result.size(), 1);
    // Every repetition carries the same body.
    for (const auto& request : fixture.service.requests())
        QCOMPARE(request.body, QByteArray(R"({"protocol_message_id":"0011223344556677"})"));
}

// A presence that fails after all its repetitions ends with exactly one presenceSent carrying
// false.
void SrvClientFailuresTest::presenceFailingFourTimesReportsFalseOnce()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    const QString path = pathFor(fixture, "presence");
    for (int i = 0; i < 4; ++i)
        fixture.service.scriptReply(path, {500, "{}"});
    QSignalSpy sent(&fixture.client, &SrvClient::presenceSent);
    callFor("presence")(fixture.client);
    QVERIFY(sent.wait(60000));
    QTest::qWait(300);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toBool(), false);
    QCOMPARE(fixture.service.requests().size(), 4);
}

void SrvClientFailuresTest::blockingAnswerBlocksOnce()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    const ScriptedReply blocked{403, R"({"code":"application_blocked"})", 0, false};
    fixture.service.scriptReply("/me", blocked);
    fixture.service.scriptReply("/stations", blocked);
    // Both requests meet a blocking answer, yet applicationBlocked and its log line must each come
    // only once.
    QSignalSpy spy(&fixture.client, &SrvClient::applicationBlocked);
    QSignalSpy presence(&fixture.client, &SrvClient::presenceSent);
    // Every reply passes the manager's finished before the client's handler returns, so two of
    // them mean both blocking answers have been handled, in whichever order they came.
    auto* network = fixture.client.findChild<QNetworkAccessManager*>();
    QVERIFY(network);
    QSignalSpy handled(network, &QNetworkAccessManager::finished);
    fixture.client.fetchMe();
    fixture.client.fetchStations();
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 2, 60000);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(fixture.logLines.size(), 1);
    QVERIFY2(fixture.logLines.first() == "me: application blocked"
                 || fixture.logLines.first() == "stations: application blocked",
             qPrintable(fixture.logLines.first()));
    QVERIFY(!fixture.client.canCall());

    // Once blocked, fetchStations sends nothing and sendPresence reports false before it returns,
    // since the count is checked without waiting.
    fixture.client.fetchStations();
    fixture.client.sendPresence(movra::PresenceSnapshot());
    QCOMPARE(presence.size(), 1);
    QCOMPARE(presence.first().first().toBool(), false);
    QTest::qWait(100);
    // Only the first two requests ever reached the service, and the manager finished no further
    // reply.
    QCOMPARE(fixture.service.requests().size(), 2);
    QCOMPARE(handled.size(), 2);
}

void SrvClientFailuresTest::blockingStopsAPendingRepetition()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // The blocking answer must come while the repetition waits, whatever the machine's load.
    movra::SrvClientTimings timings = movra::test::fastTimings();
    timings.retryDelayMs = 3000;
    fixture.client.setTimings(timings);
    fixture.service.scriptReply("/messages", {503, R"({"code":"busy"})"});
    fixture.service.scriptReply("/me", {403, R"({"code":"application_blocked"})"});
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    QSignalSpy blocked(&fixture.client, &SrvClient::applicationBlocked);
    callFor("publish")(fixture.client);
    // One busy answer leaves the publish waiting to repeat.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.logLines, QStringList{"publish: retry in 2 s (busy)"}, 60000);
    QElapsedTimer pending;
    pending.start();
    // fetchMe meets the blocking answer while the publish repetition is still waiting.
    fixture.client.fetchMe();
    QVERIFY(blocked.wait(60000));
    // By the time blocking is reported, only the first publish request has reached the service.
    QCOMPARE(fixture.service.requestsTo("/messages").size(), 1);
    // Past the moment the repetition was due: it sent nothing.
    QTest::qWait(int(qMax<qint64>(0, timings.retryDelayMs + 500 - pending.elapsed())));
    QCOMPARE(fixture.service.requestsTo("/messages").size(), 1);
    // The stopped publish emits no publishResult at all, unlike a publish that fails after its
    // repetitions.
    QCOMPARE(result.size(), 0);
}

void SrvClientFailuresTest::otherForbiddenAnswerIsAnOrdinaryError()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // The blocking code is matched case-sensitively, so this code is logged as an ordinary error,
    // no block is signalled and the client can still call.
    fixture.service.scriptReply("/stations", {403, R"({"code":"Application_Blocked"})"});
    QSignalSpy blocked(&fixture.client, &SrvClient::applicationBlocked);
    fixture.client.fetchStations();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.logLines,
                              QStringList{"stations: error Application_Blocked"}, 60000);
    QCOMPARE(blocked.size(), 0);
    QVERIFY(fixture.client.canCall());
}

// When the request carried the current token, a 401 clears the token with an empty tokenChanged,
// clears the station id and emits sessionExpired with the service's code.
void SrvClientFailuresTest::unauthorizedWithTheCurrentToken()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    const QString token = fixture.logInWithStation();
    fixture.service.revokeToken(token);
    QSignalSpy tokenSpy(&fixture.client, &SrvClient::tokenChanged);
    QSignalSpy expired(&fixture.client, &SrvClient::sessionExpired);
    QSignalSpy presence(&fixture.client, &SrvClient::presenceSent);
    callFor("presence")(fixture.client);
    QVERIFY(expired.wait(60000));
    QCOMPARE(expired.first().first().toString(), QStringLiteral("invalid_token"));
    QCOMPARE(tokenSpy.size(), 1);
    QCOMPARE(tokenSpy.first().first().toString(), QString());
    QVERIFY(!fixture.client.hasToken());
    QVERIFY(fixture.client.stationId().isEmpty());
    QCOMPARE(fixture.logLines, QStringList{"presence: error invalid_token"});
    QTest::qWait(300);
    QCOMPARE(presence.size(), 1);  // the request has ended, so waiters for it can go on
    QCOMPARE(presence.first().first().toBool(), false);
    QCOMPARE(fixture.service.requests().size(), 1);  // a 401 is not repeated
}

void SrvClientFailuresTest::unauthorizedWithAStaleToken()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // The token is replaced once the request has reached the service, so the 401 answers a token
    // that is no longer current.
    fixture.service.scriptReply("/me", {401, R"({"code":"invalid_token"})", 300});
    QSignalSpy tokenSpy(&fixture.client, &SrvClient::tokenChanged);
    QSignalSpy expired(&fixture.client, &SrvClient::sessionExpired);
    QSignalSpy me(&fixture.client, &SrvClient::meUpdated);
    fixture.client.fetchMe();
    QVERIFY(fixture.waitForRequests(1));
    const QString newer = fixture.service.issueToken("op1");
    fixture.client.setToken(newer);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.logLines.size(), 2, 60000);
    // The error is logged and then recognised as stale; nothing is cleared and no expiry is
    // signalled.
    QCOMPARE(fixture.logLines, (QStringList{"me: error invalid_token",
                                            "me: stale 401 (token already refreshed)"}));
    QCOMPARE(tokenSpy.size(), 0);
    QCOMPARE(expired.size(), 0);
    QVERIFY(fixture.client.hasToken());
    fixture.client.fetchMe();
    QVERIFY(me.wait(60000));
    // The next request carries the newer token as its bearer header.
    QCOMPARE(fixture.service.requests().last().header("Authorization"), "Bearer " + newer.toUtf8());
}

void SrvClientFailuresTest::loginFailures_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("code");
    // A status of -1 leaves /auth/login unscripted, as the check below shows, so the service's own
    // handling refuses the wrong password.
    QTest::newRow("wrong password (401)") << "wrong" << ScriptedReply{-1, {}, 0, false}
                                          << "invalid_credentials";
    QTest::newRow("server error (500)") << "secret" << ScriptedReply{500, R"({"code":"db"})"}
                                        << "db";
    // A non-string code falls back to http_ plus the network error that QNetworkReply gives for a
    // 400.
    QTest::newRow("numeric code") << "secret" << ScriptedReply{400, R"({"code":7})"}
                                  << httpCode(QNetworkReply::ProtocolInvalidOperationError);
}

void SrvClientFailuresTest::loginFailures()
{
    QFETCH(QString, password);
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, code);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    // A failed login over an existing session leaves that session alone: no token change, no
    // expiry and the same station id.
    const QString token = fixture.logInWithStation();  // a login over an existing session
    if (reply.status > 0)
        fixture.service.scriptReply("/auth/login", reply);
    QSignalSpy auth(&fixture.client, &SrvClient::authError);
    QSignalSpy tokenSpy(&fixture.client, &SrvClient::tokenChanged);
    QSignalSpy expired(&fixture.client, &SrvClient::sessionExpired);
    fixture.client.login("op1", password);
    QVERIFY(auth.wait(60000));
    QCOMPARE(auth.size(), 1);
    QCOMPARE(auth.first().first().toString(), code);
    QCOMPARE(fixture.logLines, QStringList{"login: error " + code});
    QCOMPARE(tokenSpy.size(), 0);
    QCOMPARE(expired.size(), 0);
    QVERIFY(fixture.client.hasToken());
    QCOMPARE(fixture.client.stationId(), fixture.stationId);
}

void SrvClientFailuresTest::logoutFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("log");
    // Logout clears the token locally in every row; a 401 logs only the error, while other errors
    // add "logout: token cleared".
    QTest::newRow("success") << 200 << QStringList{"logout: ok"};
    QTest::newRow("401") << 401 << QStringList{"logout: error expired"};
    QTest::newRow("500") << 500 << QStringList{"logout: error expired", "logout: token cleared"};
    QTest::newRow("404") << 404 << QStringList{"logout: error expired", "logout: token cleared"};
}

void SrvClientFailuresTest::logoutFailures()
{
    QFETCH(int, status);
    QFETCH(QStringList, log);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    if (status != 200)
        fixture.service.scriptReply("/auth/session", {status, R"({"code":"expired"})"});
    QSignalSpy tokenSpy(&fixture.client, &SrvClient::tokenChanged);
    QSignalSpy expired(&fixture.client, &SrvClient::sessionExpired);
    fixture.client.logout();
    QVERIFY(tokenSpy.wait(60000));
    QTest::qWait(100);
    QCOMPARE(tokenSpy.size(), 1);
    QCOMPARE(tokenSpy.first().first().toString(), QString());
    QCOMPARE(expired.size(), 0);
    QCOMPARE(fixture.logLines, log);
    QVERIFY(!fixture.client.hasToken());
    QVERIFY(fixture.client.stationId().isEmpty());
    // Whatever the answer, logout sends exactly one request and never repeats it.
    QCOMPARE(fixture.service.requests().size(), 1);
}

// The service presents the untrusted certificate, so every request fails its handshake: publish
// repeats three times as for a busy answer, then fails once, and stations fails once.
void SrvClientFailuresTest::untrustedCertificateIsRefused()
{
    const movra::test::TestCertificate& trusted = movra::test::trustedCertificate();
    const movra::test::TestCertificate& untrusted = movra::test::untrustedCertificate();
    MOVRA_REQUIRE_PEER(trusted.isValid() && untrusted.isValid(), trusted.error + untrusted.error);
    movra::test::FakeService service;
    QVERIFY(service.startTls(movra::test::serverTlsConfiguration(untrusted)));
    SrvClient client;
    // The client is built by hand rather than through the fixture, so its timings, base URL, token
    // and log capture are set up here.
    client.setTimings(movra::test::fastTimings());
    client.setBaseUrl(service.baseUrl());
    client.setToken(service.issueToken("op1"));
    QStringList log;
    connect(&client, &SrvClient::logMessage, [&](const QString& line) { log << line; });
    QSignalSpy result(&client, &SrvClient::publishResult);
    QSignalSpy stations(&client, &SrvClient::stationsUpdated);

    client.fetchStations();
    client.publishMessage({{"protocol_message_id", "0011223344556677"}});
    QVERIFY(result.wait(60000));
    const QString code = httpCode(QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(result.first(), (QVariantList{"0011223344556677", false, code}));
    QCOMPARE(log.count("publish: retry in 2 s (" + code + ")"), 3);
    QCOMPARE(log.count("publish: error " + code), 1);
    QCOMPARE(log.count("stations: error " + code), 1);
    QCOMPARE(stations.size(), 0);
    QCOMPARE(service.requests().size(), 0);  // nothing got past the handshake
}

void SrvClientFailuresTest::replyThatNeverComesEndsAfterTheTimeout()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    movra::SrvClientTimings timings = movra::test::fastTimings();
    // A 300 ms transfer time-out, with a login reply that never comes, must end the login with the
    // cancelled-operation code.
    timings.transferTimeoutMs = 300;
    fixture.client.setTimings(timings);
    fixture.service.scriptReply("/auth/login", {200, "{}", 0, true});
    QSignalSpy auth(&fixture.client, &SrvClient::authError);
    QElapsedTimer clock;
    clock.start();
    fixture.client.login("op1", "secret");
    QVERIFY(auth.wait(60000));
    // Allows 50 ms of slack below the 300 ms time-out.
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(auth.first().first().toString(), httpCode(QNetworkReply::OperationCanceledError));
    QCOMPARE(fixture.logLines, QStringList{"login: error " + auth.first().first().toString()});
}

void SrvClientFailuresTest::repeatedOperationGivesUpAfterTimeouts()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // Long enough for a busy machine's handshake, so each silent request reaches the service.
    movra::SrvClientTimings timings = movra::test::fastTimings();
    timings.transferTimeoutMs = 1500;
    fixture.client.setTimings(timings);
    // The first three publish requests get no answer; the fourth is unscripted, so the service's
    // own handling answers and publishes it.
    for (int i = 0; i < 3; ++i)
        fixture.service.scriptReply("/messages", {200, "{}", 0, true});
    // The repetition that will be answered must not time out on a busy machine either.
    QObject::connect(&fixture.service, &movra::test::FakeService::requestReceived, [&](int) {
        if (fixture.service.requestsTo("/messages").size() == 3)
            fixture.client.setTimings(movra::test::fastTimings());
    });
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    callFor("publish")(fixture.client);
    QVERIFY(result.wait(60000));
    // Three requests timed out and were repeated; the fourth got the service's answer.
    QCOMPARE(result.first(), (QVariantList{"0011223344556677", true, QString()}));
    QCOMPARE(fixture.service.requestsTo("/messages").size(), 4);
    // Four requests reached the service, but only one message was published.
    QCOMPARE(fixture.service.publishedMessages().size(), 1);
}

void SrvClientFailuresTest::secretsNeverReachALogLine()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    const QString token = fixture.logInWithStation();
    // A service that echoes the token in its error code.
    fixture.service.scriptReply("/stations", {500, R"({"code":"bad token )" + token.toUtf8() + "\"}"});
    fixture.service.scriptReply("/messages", {500, R"({"code":")" + token.toUtf8() + "\"}"});
    fixture.service.scriptReply("/messages", {500, R"({"code":")" + token.toUtf8() + "\"}"});
    fixture.service.scriptReply("/messages", {500, R"({"code":")" + token.toUtf8() + "\"}"});
    fixture.service.scriptReply("/messages", {500, R"({"code":")" + token.toUtf8() + "\"}"});
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    fixture.client.fetchStations();
    callFor("publish")(fixture.client);
    QVERIFY(result.wait(60000));
    // The error code in publishResult's third argument must not carry the token either.
    QVERIFY(!result.first().at(2).toString().contains(token));
    QVERIFY(fixture.logLines.contains("stations: error bad token ***"));
    QVERIFY(!fixture.logLines.join('\n').contains(token));
}

// The overall deadline outlasts the silence time-out, so the deadline is what ends a reply that
// keeps trickling.
void SrvClientFailuresTest::defaultDeadlineOutlastsTheTransferTimeout()
{
    const movra::SrvClientTimings timings;
    QVERIFY(timings.requestDeadlineMs > timings.transferTimeoutMs);
}

// After its deadline, login is not repeated; publish is repeated once, and the repetition is
// answered in time.
void SrvClientFailuresTest::tricklingReplyEndsAtTheDeadline_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("log");
    const QString cancelled = httpCode(QNetworkReply::OperationCanceledError);
    QTest::newRow("login, not repeated") << "login" << 1 << QStringList{"login: error " + cancelled};
    QTest::newRow("publish, repeated") << "publish" << 2
                                       << QStringList{"publish: retry in 2 s (" + cancelled + ")"};
}

// One byte now and then never trips the transfer time-out, which measures only silence.
void SrvClientFailuresTest::tricklingReplyEndsAtTheDeadline()
{
    QFETCH(QString, op);
    QFETCH(int, requests);
    QFETCH(QStringList, log);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // Long enough for a busy machine's handshake, far below the body's 40 s.
    movra::SrvClientTimings timings = movra::test::fastTimings();
    timings.requestDeadlineMs = 2000;
    fixture.client.setTimings(timings);
    // 2000 blanks followed by an empty object, which is still valid JSON once the body is
    // complete.
    ScriptedReply trickle{200, QByteArray(2000, ' ') + "{}"};
    trickle.trickleMs = 20;  // far below the transfer time-out; 40 s for the whole body
    const QString path = op == "login" ? "/auth/login" : "/messages";
    fixture.service.scriptReply(path, trickle);
    // The repetition, answered at once, must not meet the deadline on a busy machine either;
    // the first request's deadline was set when it was sent.
    QObject::connect(&fixture.service, &movra::test::FakeService::requestReceived,
                     [&](int) { fixture.client.setTimings(movra::test::fastTimings()); });
    QSignalSpy auth(&fixture.client, &SrvClient::authError);
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    if (op == "login")
        fixture.client.login("op1", "secret");
    else
        callFor(op)(fixture.client);
    // Exactly one of the two signals fires, whichever operation ran.
    QTRY_VERIFY_WITH_TIMEOUT(auth.size() + result.size() == 1, 60000);
    QCOMPARE(fixture.logLines, log);
    QCOMPARE(fixture.service.requestsTo(path).size(), requests);
    if (op == "login") {
        QCOMPARE(auth.first().first().toString(),
                 httpCode(QNetworkReply::OperationCanceledError));
    } else {
        // The repetition got the service's own answer in time.
        QCOMPARE(result.first(), (QVariantList{"0011223344556677", true, QString()}));
        QCOMPARE(fixture.service.publishedMessages().size(), 1);
    }
}

void SrvClientFailuresTest::redirectIsAFailure_data()
{
    QTest::addColumn<int>("status");
    // Each of the five redirect statuses gets a row, and all must behave alike.
    for (int status : {301, 302, 303, 307, 308})
        QTest::newRow(qPrintable(QString::number(status))) << status;
}

// A redirect would turn a publish into a GET whose answer reads as published, or carry the
// bearer token to whatever host the reply names.
void SrvClientFailuresTest::redirectIsAFailure()
{
    QFETCH(int, status);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    movra::test::FakeService elsewhere;
    QVERIFY(elsewhere.startTls(
        movra::test::serverTlsConfiguration(movra::test::trustedCertificate())));
    ScriptedReply redirect{status, "{}"};
    // The other service answers a GET of its station list with 200 and records a POST with
    // its headers, so a followed redirect of either kind shows.
    redirect.headers.append({"Location", (elsewhere.baseUrl() + "/stations").toUtf8()});
    fixture.service.scriptReply("/messages", redirect);
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    callFor("publish")(fixture.client);
    QVERIFY(result.wait(60000));
    // Any redirect ends with the insecure-redirect code, with no repetition, the other service
    // untouched and the token kept.
    const QString code = httpCode(QNetworkReply::InsecureRedirectError);
    QCOMPARE(result.first(), (QVariantList{"0011223344556677", false, code}));
    QCOMPARE(fixture.logLines, QStringList{"publish: error " + code});
    QTest::qWait(300);
    QCOMPARE(result.size(), 1);
    QCOMPARE(fixture.service.requests().size(), 1);
    QCOMPARE(elsewhere.requests().size(), 0);
    QVERIFY(fixture.client.hasToken());
}

// Exactly 8 MiB is accepted; anything larger is refused, whether its length is announced, its body
// comes slowly or no length is given.
void SrvClientFailuresTest::oversizedReplyIsRefused_data()
{
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<bool>("accepted");
    constexpr int MiB = 1024 * 1024;
    QTest::newRow("8 MiB, at the cap") << 8 * MiB << true << 0 << true;
    QTest::newRow("8 MiB + 1, announced") << 8 * MiB + 1 << true << 0 << false;
    QTest::newRow("9 MiB, announced") << 9 * MiB << true << 0 << false;
    QTest::newRow("16 MiB, announced") << 16 * MiB << true << 0 << false;
    QTest::newRow("9 MiB, announced, body slow to come") << 9 * MiB << true << 1 << false;
    QTest::newRow("9 MiB, length not announced") << 9 * MiB << false << 0 << false;
    QTest::newRow("16 MiB, length not announced") << 16 * MiB << false << 0 << false;
}

void SrvClientFailuresTest::oversizedReplyIsRefused()
{
    QFETCH(int, bodyBytes);
    QFETCH(bool, announced);
    QFETCH(int, trickleMs);
    QFETCH(bool, accepted);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // A valid station list padded to the size wanted.
    QByteArray body = R"({"items":[{"station_id":"big"}],"pad":")";
    // The prefix is 39 bytes and the closing quote and brace are 2, so for 8 MiB the padding is
    // 8388608 - 39 - 2 = 8388567 bytes and the total is exactly bodyBytes.
    body += QByteArray(bodyBytes - body.size() - 2, 'a') + "\"}";
    QCOMPARE(body.size(), bodyBytes);
    ScriptedReply big{200, body};
    big.announceLength = announced;
    big.trickleMs = trickleMs;
    fixture.service.scriptReply("/stations", big);
    QSignalSpy stations(&fixture.client, &SrvClient::stationsUpdated);
    fixture.client.fetchStations();
    // The wait ends at either outcome: a station list or a log line.
    QTRY_VERIFY_WITH_TIMEOUT(stations.size() + fixture.logLines.size() > 0, 60000);
    if (accepted) {
        QCOMPARE(stations.size(), 1);
        QCOMPARE(stations.first().first().toJsonArray().size(), 1);
        QVERIFY(fixture.logLines.isEmpty());
    } else {
        QCOMPARE(stations.size(), 0);
        // A refused reply is logged with the cancelled-operation code and emits no station list.
        QCOMPARE(fixture.logLines, QStringList{"stations: error "
                                               + httpCode(QNetworkReply::OperationCanceledError)});
    }
}

// Only the 200 row ends true. Each row scripts as many replies as it expects requests, so a block
// after one repetition means two requests.
void SrvClientFailuresTest::presenceEndsOnceWhateverTheAnswer_data()
{
    QTest::addColumn<QList<ScriptedReply>>("replies");
    QTest::addColumn<bool>("staleToken");
    QTest::addColumn<bool>("ok");
    const ScriptedReply blocked{403, R"({"code":"application_blocked"})"};
    QTest::newRow("200") << QList<ScriptedReply>{{200, "{}"}} << false << true;
    QTest::newRow("404") << QList<ScriptedReply>{{404, R"({"code":"x"})"}} << false << false;
    QTest::newRow("401, current token") << QList<ScriptedReply>{{401, R"({"code":"x"})"}}
                                        << false << false;
    QTest::newRow("401, stale token") << QList<ScriptedReply>{{401, R"({"code":"x"})", 300}}
                                      << true << false;
    QTest::newRow("blocked") << QList<ScriptedReply>{blocked} << false << false;
    QTest::newRow("blocked after a repetition")
        << QList<ScriptedReply>{{503, "{}"}, blocked} << false << false;
}

// Whoever waits for the answer to a presence (logout, quit) must hear that it ended.
void SrvClientFailuresTest::presenceEndsOnceWhateverTheAnswer()
{
    QFETCH(QList<ScriptedReply>, replies);
    QFETCH(bool, staleToken);
    QFETCH(bool, ok);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    const QString path = pathFor(fixture, "presence");
    for (const ScriptedReply& reply : replies)
        fixture.service.scriptReply(path, reply);
    QSignalSpy sent(&fixture.client, &SrvClient::presenceSent);
    callFor("presence")(fixture.client);
    // For the stale row, the token is replaced once the request has reached the service, so the
    // 401 answers an outdated token.
    if (staleToken) {
        QVERIFY(fixture.waitForRequests(1));
        fixture.client.setToken(fixture.service.issueToken("op1"));
    }
    QVERIFY(sent.wait(60000));
    QTest::qWait(300);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toBool(), ok);
    // No request beyond the scripted replies followed, so nothing was repeated after the blocking
    // or 401 answers.
    QCOMPARE(fixture.service.requests().size(), replies.size());
}

QTEST_GUILESS_MAIN(SrvClientFailuresTest)
#include "test_srv_client_failures.moc"
