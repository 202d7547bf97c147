// A controller logged in (or not) to a local fake web service over TLS on 127.0.0.1, with the
// service timers shortened to milliseconds.
#pragma once

#include "app_controller.h"
#include "app_settings.h"
#include "fake_service.h"

#include <QString>

#include <memory>

namespace movra::test {

// One fake service, trusted through a test CA made at test time.
class ServiceSessionFixture {
public:
    ServiceSessionFixture();

    // The service listens; else see error().
    bool ready() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // Options of a controller that talks to this service: fast device and service timings.
    ControllerOptions options(const QString& dumpsDir) const;
    // A controller on these options; the client's repetitions are 100 ms apart.
    std::unique_ptr<AppController> makeController(AppSettings& settings,
                                                  const QString& dumpsDir) const;
    // The same on options of the caller's, made from options().
    std::unique_ptr<AppController> makeController(AppSettings& settings,
                                                  const ControllerOptions& options) const;
    // Adds an account "op1" (password "secret") with one station "Home"; returns its id.
    QString addAccountWithStation(const QString& nickname = QStringLiteral("op1"));
    // Adds the account "op1" with its station and stores in settings (as useServiceStation
    // does) a fresh token of it and that station, bound and logged in since `since`; returns
    // the station's id.
    QString addSignedInStation(AppSettings& settings, qint64 since);

    FakeService service;

private:
    QString error_;
};

// Settings of a station with a locator and a token of the service stored.
void useServiceStation(AppSettings& settings, const QString& token, const QString& stationId,
                       qint64 since);

} // namespace movra::test
