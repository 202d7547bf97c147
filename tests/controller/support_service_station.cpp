// A controller logged in to the local fake service, for the service task and remote settings
// tests.
#include "support_service_station.h"

#include "srv_client.h"
#include "support_controller_fixture.h"
#include "test_certificate.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace movra::test {

namespace {

// The CA of this test program, trusted through the default TLS configuration; made once.
const TestCertificate& stationServiceCertificate()
{
    static const TestCertificate cert = [] {
        QTemporaryDir dir;
        TestCertificate made = makeTestCertificate(dir, QStringLiteral("station"));
        if (made.isValid())
            trustTestCa(made.ca);
        return made;
    }();
    return cert;
}

} // namespace

ServiceStation::ServiceStation(AppSettings& settings,
                               const std::function<void(AppSettings&)>& adjust)
{
    const TestCertificate& cert = stationServiceCertificate();
    if (!cert.isValid()) {
        error_ = cert.error;
        return;
    }
    if (!service.startTls(serverTlsConfiguration(cert))) {
        error_ = QStringLiteral("the fake service cannot listen on 127.0.0.1");
        return;
    }
    const QString nickname = QStringLiteral("op1");
    service.addUser(nickname, QStringLiteral("secret"));
    stationId = service.addStation(nickname, QStringLiteral("Home"), QLatin1String(kCallsign),
                                   QLatin1String(kLocator));
    useLoopbackDefaults(settings);
    settings.setSrvToken(service.issueToken(nickname));
    settings.setSrvStationId(stationId);
    settings.setSrvSessionSince(kStationWallMs / 1000 - 3600);
    settings.setSrvStationSince(kStationWallMs / 1000 - 3600);
    settings.setProfileFieldValue(QStringLiteral("QTHLOC"), QStringLiteral("ko85"));
    if (adjust)
        adjust(settings);

    ControllerOptions options = testOptions(dumps_.path());
    const QString url = service.baseUrl();
    options.serviceBaseUrl = [url] { return url; };
    options.soundCardStandIn = &transport;
    options.clock.wallMs = [] { return kStationWallMs; };
    options.timings.serverTaskPollMs = 20;
    // A TLS handshake to the service takes longer than the shortened reconnect steps; a
    // reconnect in the middle of one would replace the channel being opened, and a busy machine
    // can take seconds over it.
    options.timings.srvReconnectMs = 30000;
    options.timings.srvReconnectMaxMs = 30000;
    options.timings.txProgressMs = 5;
    controller = std::make_unique<AppController>(settings, nullptr, options);
    controller->setMyCallsign(QLatin1String(kCallsign));
    if (!controller->srvClient() || !controller->srvStationBound()) {
        error_ = QStringLiteral("the controller did not resume its service session");
        return;
    }
    QObject::connect(controller->srvClient(), &SrvClient::outboxTask, controller.get(),
                     [this](const QJsonObject& task) {
                         claimTokens_.insert(task.value(QStringLiteral("id")).toString(),
                                             task.value(QStringLiteral("claim_token")).toString());
                     });
}

ServiceStation::~ServiceStation()
{
    controller.reset();
}

QString ServiceStation::claimTask(const QString& taskId, const QJsonObject& payload)
{
    service.queueOutboxTask(stationId, QJsonObject{{QStringLiteral("id"), taskId},
                                                   {QStringLiteral("task_id"), taskId},
                                                   {QStringLiteral("payload"), payload}});
    controller->srvClient()->claimOutbox();
    return taskId;
}

bool ServiceStation::waitForResults(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return service.outboxResults().size() >= count; }, timeoutMs);
}

} // namespace movra::test
