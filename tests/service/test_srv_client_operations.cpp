// Every service operation against the local fake service: method, path, headers, body bytes,
// the signal it ends in, and that nothing is sent when a precondition fails.
#include "support_service_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using movra::SrvClient;
using movra::test::RecordedRequest;
using movra::test::ScriptedReply;
using movra::test::ServiceFixture;

namespace {

// One operation: how to call it, what must reach the service, and what must come back.
struct OperationCase {
    const char* name;
    // May be nullptr; it runs after the fixture has logged in with a station, so it can use
    // fixture.stationId.
    std::function<void(ServiceFixture&)> prepare;  // model set-up before the call
    std::function<void(SrvClient&)> call;
    QByteArray method;
    // Compared after the client's "/api/v1" prefix, which the test adds itself, so targets here
    // start below it; the query string belongs to the target too, as in the claim case.
    QString target;          // below the base URL; "{station}" stands for the station id
    // Every expected body lists its keys in alphabetical order, and comparison is byte for byte,
    // so a change in key order or spacing fails the case.
    QByteArray body;         // exact body bytes
    // A SIGNAL() string, used with the string-based QSignalSpy constructor; nullptr means no spy
    // is made and no signal is awaited.
    const char* signal;      // the signal the operation ends in, or nullptr
    // An invalid QVariant ({}) skips the argument check; logout passes QString(), which is valid,
    // so the token it emits must compare equal to an empty string.
    QVariant firstArgument;  // its expected first argument, when valid
    QString logLine;         // a log line it must write, when not empty
};

// Works on a copy, because QString::replace edits in place and would otherwise change the case's
// stored target; for example, "/stations/{station}/bind" with a station id X becomes
// "/stations/X/bind".
QString stationOf(ServiceFixture& fixture, const QString& text)
{
    return QString(text).replace(QStringLiteral("{station}"), fixture.stationId);
}

// The list is a function-local static, so it is built once and the same reference serves both
// operation_data() and operation(), which look cases up by index; reordering entries only renames
// nothing, but indexes are taken from this order.
const QList<OperationCase>& operationCases()
{
    static const QList<OperationCase> cases = {
        {"login", [](ServiceFixture& f) { f.service.addUser("op2", "pw2"); },
         [](SrvClient& c) { c.login("op2", "pw2"); }, "POST", "/auth/login",
         R"({"nickname":"op2","password":"pw2"})", SIGNAL(tokenChanged(QString)), {},
         "login: ok"},
        {"register", nullptr, [](SrvClient& c) { c.registerUser("new1", "n@ex.org", "pw"); },
         "POST", "/auth/register", R"({"email":"n@ex.org","nickname":"new1","password":"pw"})",
         SIGNAL(tokenChanged(QString)), {}, "register: ok"},
        {"logout", nullptr, [](SrvClient& c) { c.logout(); }, "DELETE", "/auth/session", "",
         SIGNAL(tokenChanged(QString)), QString(), "logout: ok"},
        {"me", nullptr, [](SrvClient& c) { c.fetchMe(); }, "GET", "/me", "",
         SIGNAL(meUpdated(QString,QString)), QStringLiteral("op1"), {}},
        {"patch_me", nullptr, [](SrvClient& c) { c.changeNickname("op9"); }, "PATCH", "/me",
         R"({"nickname":"op9"})", nullptr, {}, "nickname: ok"},
        {"stations", nullptr, [](SrvClient& c) { c.fetchStations(); }, "GET", "/stations", "",
         SIGNAL(stationsUpdated(QJsonArray)), {}, {}},
        {"app_version",
         [](ServiceFixture& f) { f.service.setAppVersion({{"version", "9.9.9"}}); },
         [](SrvClient& c) { c.fetchAppVersion("desktop"); }, "GET", "/app-versions/desktop", "",
         SIGNAL(appVersionInfo(QJsonObject)), {}, {}},
        {"create_station", nullptr,
         [](SrvClient& c) { c.createStation("Field", "R1ABC/P", "KO85TS"); }, "POST",
         "/stations", R"({"callsign":"R1ABC/P","name":"Field","qthloc":"KO85TS"})",
         SIGNAL(meUpdated(QString,QString)), QString(), "station: created"},
        {"bind_station", nullptr, [](SrvClient& c) { c.bindStation(c.stationId()); }, "POST",
         "/stations/{station}/bind", "", SIGNAL(stationBound(QString,bool)), {}, {}},
        {"ws_ticket", nullptr, [](SrvClient& c) { c.openWebSocket(); }, "POST", "/ws/ticket", "",
         nullptr, {}, {}},
        {"publish", nullptr,
         [](SrvClient& c) {
             // The expected publishResult first argument is this same protocol_message_id, so the
             // id in the request and in the signal must match.
             c.publishMessage({{"protocol_message_id", "00112233aabbccdd"}, {"text", "CQ"}});
         },
         "POST", "/messages", R"({"protocol_message_id":"00112233aabbccdd","text":"CQ"})",
         SIGNAL(publishResult(QString,bool,QString)), QStringLiteral("00112233aabbccdd"), {}},
        {"presence", nullptr,
         [](SrvClient& c) {
             // Only the callsign is set; the expected body shows what every other field of a
             // default snapshot serialises to, including is_online true and an empty profile
             // object.
             movra::PresenceSnapshot snapshot;
             snapshot.callsign = "R1ABC";
             c.sendPresence(snapshot);
         },
         "POST", "/stations/{station}/presence",
         R"({"callsign":"R1ABC","err_count":0,"freq_hz":0,"is_control_ready":false,)"
         R"("is_online":true,"is_power_managed":false,"modulation":"","profile":{},)"
         R"("rx_count":0,"submode":"","tx_count":0})",
         SIGNAL(presenceSent(bool)), true, {}},
        {"claim",
         [](ServiceFixture& f) { f.service.queueOutboxTask(f.stationId, {{"text", "hi"}}); },
         [](SrvClient& c) { c.claimOutbox(); }, "GET", "/outbox?station_id={station}", "",
         SIGNAL(outboxTask(QJsonObject)), {}, {}},
        {"report",
         [](ServiceFixture& f) { f.service.scriptReply("/outbox/t7/result", ScriptedReply()); },
         [](SrvClient& c) {
             // "t7" goes into the path, true becomes status "sent", the integer timestamp is sent
             // as a formatted UTC string in "ts", "ct1" becomes claim_token and the empty fifth
             // argument adds no member to the result object.
             c.reportOutbox("t7", true, "00112233aabbccdd", 1715000000, "", "ct1", "KO85");
         },
         "POST", "/outbox/t7/result",
         R"({"claim_token":"ct1","result":{"protocol_message_id":"00112233aabbccdd",)"
         R"("src_qthloc":"KO85","ts":"2024-05-06 12:53:20+00:00"},"status":"sent"})",
         nullptr, {}, "Server: outbox result sent"},
    };
    return cases;
}

// One precondition that fails: how to break it and which operation then sends nothing.
struct RefusalCase {
    // Also drives expectations: a name starting with "presence" makes the test expect one
    // presenceSent(false).
    const char* name;
    // May be nullptr when the call's own argument, such as an empty id or kind, is what breaks the
    // precondition.
    std::function<void(SrvClient&)> breakIt;
    std::function<void(SrvClient&)> call;
};


const QList<RefusalCase>& refusalCases()
{
    // These lambdas are copied into the static list on the first call only; later calls build them
    // again but the list is not rebuilt.
    auto noUrl = [](SrvClient& c) { c.setBaseUrl(QString()); };
    auto noToken = [](SrvClient& c) { c.setToken(QString()); };
    auto noStation = [](SrvClient& c) { c.setStationId(QString()); };
    static const QList<RefusalCase> cases = {
        {"login without base URL", noUrl, [](SrvClient& c) { c.login("a", "b"); }},
        {"register without base URL", noUrl, [](SrvClient& c) { c.registerUser("a", "e", "b"); }},
        {"stations without base URL", noUrl, [](SrvClient& c) { c.fetchStations(); }},
        {"logout without token", noToken, [](SrvClient& c) { c.logout(); }},
        {"me without token", noToken, [](SrvClient& c) { c.fetchMe(); }},
        {"patch_me without token", noToken, [](SrvClient& c) { c.changeNickname("x"); }},
        {"create_station without token", noToken,
         [](SrvClient& c) { c.createStation("n", "R1ABC", "KO85"); }},
        {"bind_station without token", noToken, [](SrvClient& c) { c.bindStation("st1"); }},
        {"bind_station with empty id", nullptr, [](SrvClient& c) { c.bindStation(QString()); }},
        {"app_version with empty kind", nullptr,
         [](SrvClient& c) { c.fetchAppVersion(QString()); }},
        {"ws_ticket without token", noToken, [](SrvClient& c) { c.openWebSocket(); }},
        {"publish without token", noToken,
         [](SrvClient& c) { c.publishMessage({{"protocol_message_id", "00"}}); }},
        {"presence without token", noToken,
         [](SrvClient& c) { c.sendPresence(movra::PresenceSnapshot()); }},
        {"presence without station", noStation,
         [](SrvClient& c) { c.sendPresence(movra::PresenceSnapshot()); }},
        {"presence without base URL", noUrl,
         [](SrvClient& c) { c.sendPresence(movra::PresenceSnapshot()); }},
        {"claim without token", noToken, [](SrvClient& c) { c.claimOutbox(); }},
        {"claim without station", noStation, [](SrvClient& c) { c.claimOutbox(); }},
        {"report without token", noToken,
         [](SrvClient& c) { c.reportOutbox("t", true, "", 0, "", "", ""); }},
    };
    return cases;
}

} // namespace

class SrvClientOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void operation_data();
    void operation();
    void refusedOperationSendsNothing_data();
    void refusedOperationSendsNothing();
    void headersOfALoggedInRequest();
    void headersOfALoggedOutRequest();
    void lastMessageIdOnlyOnTheAppVersionRequest();
    void reportWithNothingToSayPostsTheBareBody();
    void loginWithoutTokenIsAnAuthError();
    void registerWithoutTokenOnlyLogs();
    void createStationWithoutStationStillRefreshesTheAccount();
    void failedBindKeepsTheStation();
    void claimWithoutTaskEmitsNothing_data();
    void claimWithoutTaskEmitsNothing();
    void publishWithoutMessageIdReportsAnEmptyId();
};

// Rows carry only an index into operationCases(), since the case itself, with its std::function
// members, is fetched again in operation().
void SrvClientOperationsTest::operation_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < operationCases().size(); ++i)
        QTest::newRow(operationCases()[i].name) << i;
}

void SrvClientOperationsTest::operation()
{
    QFETCH(int, index);
    const OperationCase& op = operationCases()[index];
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    // Logging in comes before prepare, so a prepare step sees the station id and the logged-in
    // client.
    fixture.logInWithStation();
    if (op.prepare)
        op.prepare(fixture);
    // The spy exists before the call, so a signal emitted as soon as the reply is processed is
    // still recorded.
    std::unique_ptr<QSignalSpy> spy;
    if (op.signal)
        spy = std::make_unique<QSignalSpy>(&fixture.client, op.signal);

    op.call(fixture.client);
    // Only the first recorded request is checked; any follow-up a reply triggers, such as an
    // account refresh, arrives later and is ignored here.
    QVERIFY(fixture.waitForRequests(1));
    const RecordedRequest request = fixture.service.requests().first();
    QCOMPARE(request.method, op.method);
    QCOMPARE(QString::fromUtf8(request.target),
             QStringLiteral("/api/v1") + stationOf(fixture, op.target));
    QCOMPARE(request.body, op.body);
    // Expected on every operation, including GET and DELETE with an empty body.
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    if (spy) {
        // QTRY_VERIFY_WITH_TIMEOUT keeps running the event loop and rechecking for up to 10000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(spy->size() >= 1, 10000);
        if (op.firstArgument.isValid())
            QCOMPARE(spy->first().first(), op.firstArgument);
    }
    if (!op.logLine.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(fixture.logLines.contains(op.logLine), 10000);
    // Fails on any log line containing "error" anywhere, and prints all lines so the failure shows
    // them.
    QVERIFY2(!fixture.logLines.join('\n').contains("error"), qPrintable(fixture.logLines.join('\n')));
}

void SrvClientOperationsTest::refusedOperationSendsNothing_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < refusalCases().size(); ++i)
        QTest::newRow(refusalCases()[i].name) << i;
}

void SrvClientOperationsTest::refusedOperationSendsNothing()
{
    QFETCH(int, index);
    const RefusalCase& refusal = refusalCases()[index];
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    if (refusal.breakIt)
        refusal.breakIt(fixture.client);
    // Both spies are attached before the refused call, because presence refusals emit
    // synchronously or without a request.
    QSignalSpy presence(&fixture.client, &SrvClient::presenceSent);
    QSignalSpy publish(&fixture.client, &SrvClient::publishResult);
    refusal.call(fixture.client);
    // A marker request proves that anything sent before it would have arrived first.
    fixture.client.setBaseUrl(fixture.service.baseUrl());
    fixture.client.fetchStations();
    QVERIFY(fixture.waitForRequests(1));
    // The extra 50 ms gives a late stray request time to arrive, so the count of exactly one means
    // the refused call sent nothing.
    QTest::qWait(50);
    QCOMPARE(fixture.service.requests().size(), 1);
    QCOMPARE(fixture.service.requests().first().apiPath(), QStringLiteral("/stations"));
    // A refused operation writes no log line at all.
    QVERIFY(fixture.logLines.isEmpty());
    QCOMPARE(publish.size(), 0);
    // For example, "presence without station" must emit presenceSent exactly once with false,
    // while "claim without station" must emit nothing.
    const bool isPresence = QByteArray(refusal.name).startsWith("presence");
    QCOMPARE(presence.size(), isPresence ? 1 : 0);
    if (isPresence)
        QCOMPARE(presence.first().first().toBool(), false);
}

void SrvClientOperationsTest::headersOfALoggedInRequest()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    const QString token = fixture.logInWithStation();
    // App id and version are set after login, so the login request itself is not the one checked;
    // only the /me and logout requests are recorded here.
    fixture.client.setAppId("6f1c2a9e-0000-4000-8000-000000000001");
    fixture.client.setAppVersion("0.6.67");
    // Set on purpose: the header must still be absent from /me and logout, since only the
    // app-version request carries it.
    fixture.client.setLastMessageId("00112233aabbccdd");
    fixture.client.fetchMe();
    fixture.client.logout();
    QVERIFY(fixture.waitForRequests(2));
    for (const RecordedRequest& request : fixture.service.requests()) {
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(request.header("X-App-Id"), QByteArray("6f1c2a9e-0000-4000-8000-000000000001"));
        QCOMPARE(request.header("X-App-Version"), QByteArray("0.6.67"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("X-App-Last-Message-Id"));
        // Both /me (GET) and logout (DELETE) send no body, yet still carry the JSON Content-Type.
        QVERIFY(request.body.isEmpty());
    }
}

// Without login no token exists and app id and version are never set, so none of those headers may
// appear.
void SrvClientOperationsTest::headersOfALoggedOutRequest()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.client.fetchStations();
    // Refused for lack of a token, so the single awaited request must be the stations one.
    fixture.client.bindStation("st1");  // needs a token: refused
    QVERIFY(fixture.waitForRequests(1));
    const RecordedRequest request = fixture.service.requests().first();
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("X-App-Id"));
    QVERIFY(!request.hasHeader("X-App-Version"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
}

void SrvClientOperationsTest::lastMessageIdOnlyOnTheAppVersionRequest()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    // The first fetch is queued before the last message id is set, so it must go out without the
    // header.
    fixture.client.fetchAppVersion("desktop");
    fixture.client.setLastMessageId("00112233aabbccdd");
    // Waiting here makes sure the first request has left before the second fetch, so the two
    // version requests stay in this order.
    QVERIFY(fixture.waitForRequests(1));
    fixture.client.fetchAppVersion("desktop");
    fixture.client.fetchStations();
    QVERIFY(fixture.waitForRequests(3));
    const QList<RecordedRequest> versions = fixture.service.requestsTo("/app-versions/desktop");
    QCOMPARE(versions.size(), 2);
    QVERIFY(!versions[0].hasHeader("X-App-Last-Message-Id"));
    QCOMPARE(versions[1].header("X-App-Last-Message-Id"), QByteArray("00112233aabbccdd"));
    // Even with the last message id set, other requests such as /stations never carry it.
    QVERIFY(!fixture.service.requestsTo("/stations").first().hasHeader("X-App-Last-Message-Id"));
}

void SrvClientOperationsTest::reportWithNothingToSayPostsTheBareBody()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // false gives status "failed", the empty strings add nothing to "result" and the empty claim
    // token is still sent as "".
    fixture.client.reportOutbox("t1", false, QString(), 0, QString(), QString(), QString());
    QVERIFY(fixture.waitForRequests(1));
    QCOMPARE(fixture.service.requests().first().body,
             QByteArray(R"({"claim_token":"","result":{},"status":"failed"})"));
}

void SrvClientOperationsTest::loginWithoutTokenIsAnAuthError()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    // A 200 reply whose token is empty must count as an authentication failure.
    fixture.service.scriptReply("/auth/login", {200, R"({"token":""})"});
    QSignalSpy auth(&fixture.client, &SrvClient::authError);
    QSignalSpy token(&fixture.client, &SrvClient::tokenChanged);
    fixture.client.login("a", "b");
    QVERIFY(auth.wait(10000));
    // The error code is "no_token"; no token is stored, tokenChanged is not emitted and nothing is
    // logged.
    QCOMPARE(auth.first().first().toString(), QStringLiteral("no_token"));
    QCOMPARE(token.size(), 0);
    QVERIFY(!fixture.client.hasToken());
    QVERIFY(fixture.logLines.isEmpty());
}

void SrvClientOperationsTest::registerWithoutTokenOnlyLogs()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    // A 201 reply without a token is treated as success for registration: the client logs
    // "register: ok" and raises no auth error.
    fixture.service.scriptReply("/auth/register", {201, "{}"});
    QSignalSpy auth(&fixture.client, &SrvClient::authError);
    QSignalSpy token(&fixture.client, &SrvClient::tokenChanged);
    fixture.client.registerUser("a", "e", "b");
    QTRY_COMPARE_WITH_TIMEOUT(fixture.logLines, QStringList{"register: ok"}, 10000);
    QCOMPARE(auth.size(), 0);
    QCOMPARE(token.size(), 0);
    QVERIFY(!fixture.client.hasToken());
}

void SrvClientOperationsTest::createStationWithoutStationStillRefreshesTheAccount()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    const QString before = fixture.client.stationId();
    // The reply carries no station, so the client must keep its current one and still refresh the
    // account.
    fixture.service.scriptReply("/stations", {201, "{}"});
    QSignalSpy me(&fixture.client, &SrvClient::meUpdated);
    fixture.client.createStation("n", "R1ABC", "KO85");
    QVERIFY(me.wait(10000));
    // The only meUpdated is the one of the account refresh, with the unchanged station.
    QCOMPARE(me.first().at(0).toString(), QStringLiteral("op1"));
    QCOMPARE(me.first().at(1).toString(), before);
    QCOMPARE(fixture.client.stationId(), before);
    QVERIFY(fixture.logLines.contains("station: created"));
    // Exactly one /me request shows the refresh happened once and no other meUpdated source was
    // involved.
    QCOMPARE(fixture.service.requestsTo("/me").size(), 1);
}

void SrvClientOperationsTest::failedBindKeepsTheStation()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    const QString before = fixture.client.stationId();
    QSignalSpy bound(&fixture.client, &SrvClient::stationBound);
    fixture.client.bindStation("st-unknown");
    QVERIFY(bound.wait(10000));
    // The signal reports the requested id with false, and the client keeps its previous station.
    QCOMPARE(bound.first(), (QVariantList{"st-unknown", false}));
    QCOMPARE(fixture.client.stationId(), before);
    // The log line carries the error code from the fake service's reply, and it is the only line
    // written.
    QCOMPARE(fixture.logLines, QStringList{"bind_station: error station_not_found"});
}

void SrvClientOperationsTest::claimWithoutTaskEmitsNothing_data()
{
    // Each reply shape lacks a usable outbox object, so none may produce an outboxTask.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("empty outbox") << QByteArray(R"({"outbox":{}})");
    QTest::newRow("no outbox member") << QByteArray("{}");
    QTest::newRow("outbox not an object") << QByteArray(R"({"outbox":[1]})");
}

void SrvClientOperationsTest::claimWithoutTaskEmitsNothing()
{
    QFETCH(QByteArray, reply);
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // Scripted by path; the client's request adds the station_id query, which the recorded target
    // keeps.
    fixture.service.scriptReply("/outbox", {200, reply});
    QSignalSpy task(&fixture.client, &SrvClient::outboxTask);
    fixture.client.claimOutbox();
    fixture.client.fetchStations();
    // Created after the calls but before the event loop runs, so the stations reply cannot be
    // missed.
    QSignalSpy stations(&fixture.client, &SrvClient::stationsUpdated);
    QVERIFY(stations.wait(10000));
    // The stations reply marks that the earlier claim reply has been handled; the short wait
    // covers any late emission.
    QTest::qWait(50);
    QCOMPARE(task.size(), 0);
}

void SrvClientOperationsTest::publishWithoutMessageIdReportsAnEmptyId()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    // A numeric protocol_message_id is not a string, so the client reports an empty id while the
    // publish itself still succeeds.
    fixture.client.publishMessage({{"protocol_message_id", 12}, {"text", "x"}});
    QVERIFY(result.wait(10000));
    QCOMPARE(result.first(), (QVariantList{QString(), true, QString()}));
    // The fake service still records exactly one published message.
    QCOMPARE(fixture.service.publishedMessages().size(), 1);
}

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(SrvClientOperationsTest)
#include "test_srv_client_operations.moc"
