// Plain rules of the service client: base URL choice, URL splitting, origin, update links,
// error codes, reply bodies and the hiding of secrets.
#include "reply_rules.h"
#include "secret_redaction.h"
#include "service_base_url.h"
#include "service_url.h"
#include "srv_client.h"
#include "update_link.h"

#include <QHostAddress>
#include <QUrl>
#include <QtTest>

class ServiceRulesTest : public QObject {
    Q_OBJECT
private slots:
    void builtInUrlIsOffOrLoopback();
    void environmentOverridesTheBuiltInUrl_data();
    void environmentOverridesTheBuiltInUrl();
    void baseUrlLosesTrailingSlashes();
    void splitServiceUrl_data();
    void splitServiceUrl();
    void splitRefusesUrlsWithoutHost();
    void idStaysOneSegment_data();
    void idStaysOneSegment();
    void dotOnlyIdsAreRefused();
    void updateLink_data();
    void updateLink();
    void errorCode_data();
    void errorCode();
    void replyBody_data();
    void replyBody();
    void repeatableStatus();
    void secretsAreHidden();
};

// The test passes when no address is built in; otherwise the host must parse as a loopback IP
// address, so a host name instead of an address fails.
void ServiceRulesTest::builtInUrlIsOffOrLoopback()
{
    // A test build never carries a real service address.
    const QString url = movra::builtInServiceBaseUrl();
    if (url.isEmpty())
        return;
    QVERIFY2(QHostAddress(QUrl(url).host()).isLoopback(), qPrintable(url));
}

// The arguments are the built-in URL, whether the environment variable is set, and its value. A
// set variable wins even over a built-in URL, and a set but empty value switches the service off.
void ServiceRulesTest::environmentOverridesTheBuiltInUrl_data()
{
    QTest::addColumn<QString>("builtIn");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("expected");
    const QString local = QStringLiteral("https://127.0.0.1:8443/api/v1");
    QTest::newRow("nothing: off") << QString() << false << QString() << QString();
    QTest::newRow("built-in only") << local << false << QString() << local;
    // The leading blank shows that the environment value is trimmed before use.
    QTest::newRow("environment wins") << QString() << true << QStringLiteral(" ") + local << local;
    QTest::newRow("empty environment switches off") << local << true << QString() << QString();
}

void ServiceRulesTest::environmentOverridesTheBuiltInUrl()
{
    QFETCH(QString, builtIn);
    QFETCH(bool, set);
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QCOMPARE(movra::resolveServiceBaseUrl(builtIn, set, environment), expected);
}

// setBaseUrl strips every trailing slash, not just one; clearing the base URL leaves the client
// unable to call.
void ServiceRulesTest::baseUrlLosesTrailingSlashes()
{
    movra::SrvClient client;
    client.setBaseUrl(QStringLiteral("https://127.0.0.1/api/v1///"));
    QCOMPARE(client.baseUrl(), QStringLiteral("https://127.0.0.1/api/v1"));
    QVERIFY(client.hasBaseUrl());
    QVERIFY(client.canCall());
    client.setBaseUrl(QString());
    QVERIFY(!client.canCall());
}

// Each row gives the expected host, port, decoded path and origin. The origin keeps the scheme and
// host, plus the port only when it is not the scheme's default.
void ServiceRulesTest::splitServiceUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("origin");
    QTest::newRow("https without port")
        << "https://svc.example/api/v1" << "svc.example" << 443 << "/api/v1"
        << "https://svc.example";
    QTest::newRow("https with port 443")
        << "https://svc.example:443/api/v1" << "svc.example" << 443 << "/api/v1"
        << "https://svc.example";
    QTest::newRow("https with other port")
        << "https://127.0.0.1:8443/api/v1" << "127.0.0.1" << 8443 << "/api/v1"
        << "https://127.0.0.1:8443";
    QTest::newRow("http with port 8080")
        << "http://127.0.0.1:8080/api/v1" << "127.0.0.1" << 8080 << "/api/v1"
        << "http://127.0.0.1:8080";
    // Without a port, http gets 80, and the path is percent-decoded, so %20 becomes a space.
    QTest::newRow("http without port") << "http://h/x%20y" << "h" << 80 << "/x y" << "http://h";
}

void ServiceRulesTest::splitServiceUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, path);
    QFETCH(QString, origin);
    movra::ServiceUrlParts parts;
    QVERIFY(movra::splitServiceUrl(url, &parts));
    QCOMPARE(parts.host, host);
    QCOMPARE(parts.port, port);
    QCOMPARE(parts.path, path);
    QCOMPARE(movra::serviceOrigin(parts), origin);
}

// The sentinel host proves that a refused URL leaves parts untouched: an empty string, a bare path
// and a scheme with nothing after it are all refused.
void ServiceRulesTest::splitRefusesUrlsWithoutHost()
{
    movra::ServiceUrlParts parts;
    parts.host = QStringLiteral("untouched");
    QVERIFY(!movra::splitServiceUrl(QString(), &parts));
    QVERIFY(!movra::splitServiceUrl(QStringLiteral("/api/v1"), &parts));
    QVERIFY(!movra::splitServiceUrl(QStringLiteral("https://"), &parts));
    QCOMPARE(parts.host, QStringLiteral("untouched"));
}

// Each row holds text that, pasted raw into a path, would climb, add a query or fragment, or carry
// blanks and non-ASCII letters; urlSegment must encode each one so that it stays a single segment.
void ServiceRulesTest::idStaysOneSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("plain") << QStringLiteral("task-42_a~b");
    QTest::newRow("climbs to another path") << QStringLiteral("../../stations/x/bind");
    QTest::newRow("dots inside") << QStringLiteral("a..b");
    QTest::newRow("query") << QStringLiteral("1?station_id=other");
    QTest::newRow("fragment") << QStringLiteral("1#x");
    QTest::newRow("spaces and letters") << QStringLiteral("a b\u00e9");
}

// An id from the service goes into the request path as exactly one segment.
void ServiceRulesTest::idStaysOneSegment()
{
    QFETCH(QString, id);
    QVERIFY(movra::isUsableUrlId(id));
    // The id sits between two fixed segments, so any slash, ? or # in it must already be
    // percent-encoded by urlSegment for the checks below to hold.
    const QUrl url(QStringLiteral("https://127.0.0.1/api/outbox/") + movra::urlSegment(id)
                       + QStringLiteral("/result"),
                   QUrl::TolerantMode);
    QVERIFY(url.isValid());
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
    // "/api/outbox/<id>/result" splits into an empty first item and four segments, five in all;
    // segment 3, once decoded, must give back the id exactly.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    QCOMPARE(segments.size(), 5);
    QCOMPARE(segments.at(2), QStringLiteral("outbox"));
    QCOMPARE(segments.at(4), QStringLiteral("result"));
    QCOMPARE(QUrl::fromPercentEncoding(segments.at(3).toLatin1()), id);
    // Normalising the path segments must change nothing, which shows that no "." or ".." segment
    // got through.
    QCOMPARE(url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded), url.path(QUrl::FullyEncoded));
}

// "." and ".." stay as they are in a URL and climb; such ids are refused.
void ServiceRulesTest::dotOnlyIdsAreRefused()
{
    // The empty id and ids made only of dots, three dots included, are all refused.
    for (const char* id : {"", ".", "..", "..."})
        QVERIFY2(!movra::isUsableUrlId(QString::fromLatin1(id)), id);
}

// Only https links with a host pass, after surrounding blanks are trimmed; the scheme is compared
// without regard to case.
void ServiceRulesTest::updateLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://downloads.example/movra-1.2.zip" << true;
    QTest::newRow("https with blanks around") << "  https://downloads.example/a  " << true;
    QTest::newRow("http") << "http://downloads.example/movra-1.2.zip" << false;
    QTest::newRow("upper-case scheme is normalised") << "HTTPS://downloads.example/a" << true;
    QTest::newRow("file") << "file:///tmp/movra.exe" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no scheme") << "downloads.example/a" << false;
    QTest::newRow("https without host") << "https:///a" << false;
    QTest::newRow("empty") << "" << false;
}

void ServiceRulesTest::updateLink()
{
    QFETCH(QString, link);
    QFETCH(bool, accepted);
    QCOMPARE(movra::isAcceptedUpdateLink(link), accepted);
}

// A non-empty string code is used as is, with a line break escaped as backslash-n. Otherwise a
// reply with a non-zero error gives http_ plus the error number, and no reply or no error gives
// "unknown".
void ServiceRulesTest::errorCode_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hasReply");
    QTest::addColumn<int>("networkError");
    QTest::addColumn<QString>("code");
    QTest::newRow("service code") << QByteArray(R"({"code":"nickname_taken"})") << true << 204
                                  << "nickname_taken";
    QTest::newRow("numeric code falls back") << QByteArray(R"({"code":42})") << true << 203
                                             << "http_203";
    QTest::newRow("empty code falls back") << QByteArray(R"({"code":""})") << true << 1
                                           << "http_1";
    QTest::newRow("line break cannot forge a log line")
        << QByteArray(R"({"code":"bad\nServer: message published"})") << true << 0
        << "bad\\nServer: message published";
    QTest::newRow("no reply") << QByteArray() << false << 0 << "unknown";
    QTest::newRow("no error") << QByteArray("{}") << true << 0 << "unknown";
}

void ServiceRulesTest::errorCode()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, hasReply);
    QFETCH(int, networkError);
    QFETCH(QString, code);
    QCOMPARE(movra::errorCodeFrom(movra::replyBodyObject(body), hasReply, networkError), code);
}

// Anything but a complete JSON object gives an empty object: an empty body, an array, non-JSON
// text or a truncated object.
void ServiceRulesTest::replyBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("members");
    QTest::newRow("object") << QByteArray(R"({"a":1,"b":2})") << 2;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("array") << QByteArray("[1,2]") << 0;
    QTest::newRow("not JSON") << QByteArray("<html>") << 0;
    QTest::newRow("truncated") << QByteArray(R"({"a":)") << 0;
}

void ServiceRulesTest::replyBody()
{
    QFETCH(QByteArray, body);
    QFETCH(int, members);
    QCOMPARE(movra::replyBodyObject(body).size(), members);
}

// Status 0, 429 and the 5xx range are repeatable; 2xx and other 4xx are not, including 428 and 430
// on either side of 429.
void ServiceRulesTest::repeatableStatus()
{
    for (int status : {0, 429, 500, 502, 503, 599})
        QVERIFY2(movra::isRepeatableStatus(status), qPrintable(QString::number(status)));
    for (int status : {200, 400, 401, 403, 404, 409, 428, 430})
        QVERIFY2(!movra::isRepeatableStatus(status), qPrintable(QString::number(status)));
}

// Every listed secret is replaced by *** wherever it appears, in the ticket and in the free text
// alike; an empty entry in the list changes nothing.
void ServiceRulesTest::secretsAreHidden()
{
    QCOMPARE(movra::redactSecrets(QStringLiteral("ws: bad /ws?ticket=T123 for T123"),
                                  {QStringLiteral("T123"), QString()}),
             QStringLiteral("ws: bad /ws?ticket=*** for ***"));
    QCOMPARE(movra::redactSecrets(QStringLiteral("plain"), {QString()}), QStringLiteral("plain"));
}

QTEST_GUILESS_MAIN(ServiceRulesTest)
#include "test_service_rules.moc"
