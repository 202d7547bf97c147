// A station controller logged in to the local fake web service over TLS, with its station
// bound, a stand-in sound card and a fixed wall clock; tasks are queued at the service and
// claimed by the controller's own client.
#pragma once

#include "app_controller.h"
#include "app_settings.h"
#include "fake_service.h"
#include "support_fed_transport.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace movra::test {

// The wall clock of the station: a fixed moment, so report times are known.
constexpr qint64 kStationWallMs = 1790000000000;

class ServiceStation {
public:
    // The callsign and locator the station sends with.
    static constexpr const char* kCallsign = "R1ABC";
    static constexpr const char* kLocator = "KO85";

    // Starts the service and logs in with a stored session and station; adjust changes the
    // settings (loopback defaults, the session and the locator already set) before the
    // controller is made. settings must outlive the station. Check ready() before use.
    explicit ServiceStation(AppSettings& settings,
                            const std::function<void(AppSettings&)>& adjust = {});
    ~ServiceStation();

    // Why the station is not ready; empty when it is.
    QString error() const { return error_; }
    bool ready() const { return error_.isEmpty(); }

    // Queues a task at the service with this payload and makes the controller claim it;
    // returns the task id.
    QString claimTask(const QString& taskId, const QJsonObject& payload);
    // Waits until the service has received count task results in all.
    bool waitForResults(int count, int timeoutMs = 20000) const;
    // The claim token the service handed out with the task (empty before the claim).
    QString claimTokenOf(const QString& taskId) const { return claimTokens_.value(taskId); }

    FakeService service;
    FedTransport transport;
    std::unique_ptr<AppController> controller;
    QString stationId;

private:
    QTemporaryDir dumps_;
    QString error_;
    QHash<QString, QString> claimTokens_;
};

} // namespace movra::test
