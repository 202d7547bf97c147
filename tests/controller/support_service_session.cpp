// A controller against a local fake web service.
#include "support_service_session.h"

#include "srv_client.h"
#include "support_controller_fixture.h"
#include "test_certificate.h"

#include <QTemporaryDir>

namespace movra::test {

namespace {

const TestCertificate& serviceCertificate()
{
    // The function-local static is built once per test program, so every fixture shares one
    // certificate and its CA is trusted at most once, and only when it is valid.
    static const TestCertificate cert = [] {
        QTemporaryDir dir;
        TestCertificate made = makeTestCertificate(dir, QStringLiteral("service"));
        if (made.isValid())
            trustTestCa(made.ca);
        return made;
    }();
    return cert;
}

} // namespace

ServiceSessionFixture::ServiceSessionFixture()
{
    const TestCertificate& cert = serviceCertificate();
    // error_ records either the certificate's error or the listen failure; ready() is true only
    // when neither happened.
    if (!cert.isValid())
        error_ = cert.error;
    else if (!service.startTls(serverTlsConfiguration(cert)))
        error_ = QStringLiteral("the fake service cannot listen on 127.0.0.1");
}

ControllerOptions ServiceSessionFixture::options(const QString& dumpsDir) const
{
    ControllerOptions options = testOptions(dumpsDir);
    const QString url = service.baseUrl();
    // The URL is captured by value, so the callback keeps working when the fixture's FakeService
    // object is not in scope.
    options.serviceBaseUrl = [url] { return url; };
    options.timings.presenceDebounceMs = 20;
    options.timings.startupGateMs = 300;
    options.timings.stationPickSoonMs = 5;
    options.timings.stationPickWaitMs = 150;
    options.timings.offlinePresenceWaitMs = 2000;
    return options;
}

std::unique_ptr<AppController> ServiceSessionFixture::makeController(AppSettings& settings,
                                                                     const QString& dumpsDir) const
{
    return makeController(settings, options(dumpsDir));
}

std::unique_ptr<AppController> ServiceSessionFixture::makeController(
    AppSettings& settings, const ControllerOptions& options) const
{
    // The shortened service-client timings are applied only when the controller made a service
    // client.
    auto controller = std::make_unique<AppController>(settings, nullptr, options);
    SrvClientTimings timings;
    timings.retryDelayMs = 100;
    timings.transferTimeoutMs = 60000;  // a give-up for a busy machine, not a measured time
    if (controller->srvClient())
        controller->srvClient()->setTimings(timings);
    return controller;
}

QString ServiceSessionFixture::addAccountWithStation(const QString& nickname)
{
    service.addUser(nickname, QStringLiteral("secret"));
    // The account takes the given nickname with password "secret"; the station's name, callsign
    // and locator are fixed.
    return service.addStation(nickname, QStringLiteral("Home"), QStringLiteral("UA3XYZ"),
                              QStringLiteral("KO85"));
}

QString ServiceSessionFixture::addSignedInStation(AppSettings& settings, qint64 since)
{
    const QString station = addAccountWithStation();
    // The token is always issued for "op1", which matches the account addAccountWithStation makes
    // with its default nickname.
    useServiceStation(settings, service.issueToken(QStringLiteral("op1")), station, since);
    return station;
}

void useServiceStation(AppSettings& settings, const QString& token, const QString& stationId,
                       qint64 since)
{
    // Loopback defaults are applied first, so the callsign, locator and service fields set after
    // them are not overwritten.
    useLoopbackDefaults(settings);
    settings.setCallsign(QStringLiteral("UA3XYZ"));
    settings.setProfileFieldValue(QStringLiteral("QTHLOC"), QStringLiteral("ko85ts"));
    settings.setSrvToken(token);
    settings.setSrvStationId(stationId);
    settings.setSrvSessionSince(since);
    // The same since is stored as both the session and the station binding time.
    settings.setSrvStationSince(since);
}

} // namespace movra::test
