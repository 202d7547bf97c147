// Shared set-up of the service client tests: certificates, fake service and client.
#include "support_service_fixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace movra::test {

const TestCertificate& trustedCertificate()
{
    static const TestCertificate cert = [] {
        QTemporaryDir dir;
        TestCertificate made = makeTestCertificate(dir, QStringLiteral("trusted"));
        if (made.isValid())
            trustTestCa(made.ca);
        return made;
    }();
    return cert;
}

const TestCertificate& untrustedCertificate()
{
    static const TestCertificate cert = [] {
        QTemporaryDir dir;
        return makeTestCertificate(dir, QStringLiteral("untrusted"));
    }();
    return cert;
}

SrvClientTimings fastTimings()
{
    SrvClientTimings timings;
    timings.retryDelayMs = 150;
    // A give-up, not a time the tests measure: an 8 MiB body through TLS on a busy machine
    // can go quiet for seconds. Tests of the time-out set their own.
    timings.transferTimeoutMs = 60000;
    return timings;
}

ServiceFixture::ServiceFixture(bool plain)
{
    bool started = false;
    if (plain) {
        started = service.startPlain();
    } else {
        const TestCertificate& cert = trustedCertificate();
        if (!cert.isValid()) {
            error_ = cert.error;
            return;
        }
        started = service.startTls(serverTlsConfiguration(cert));
    }
    if (!started) {
        error_ = QStringLiteral("the fake service cannot listen on 127.0.0.1");
        return;
    }
    client.setTimings(fastTimings());
    client.setBaseUrl(service.baseUrl());
    QObject::connect(&client, &SrvClient::logMessage,
                     [this](const QString& line) { logLines.append(line); });
}

QString ServiceFixture::logInWithStation(const QString& nickname)
{
    service.addUser(nickname, QStringLiteral("secret"));
    stationId = service.addStation(nickname, QStringLiteral("Home"), QStringLiteral("R1ABC"),
                                   QStringLiteral("KO85"));
    const QString token = service.issueToken(nickname);
    client.setToken(token);
    client.setStationId(stationId);
    return token;
}

bool ServiceFixture::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&]() { return service.requests().size() >= count; }, timeoutMs);
}

} // namespace movra::test

// OpenSSL keeps a random generator per thread and frees it when the thread's last destructors
// run; Qt's network thread can still be ending when a test program exits, so the leak checker
// sees those per-thread blocks as lost. Leaks of our own or Qt's objects are still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcrypto.so\n";
}
