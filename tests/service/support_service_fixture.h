// A service client wired to a fresh local fake service over TLS, with short timer intervals.
#pragma once

#include "fake_service.h"
#include "peer_process.h"
#include "srv_client.h"
#include "test_certificate.h"

#include <QStringList>

namespace movra::test {

// The test CA and server certificate of this test program, made once; the CA is trusted
// through the default TLS configuration. Invalid (with its error) when openssl is missing.
const TestCertificate& trustedCertificate();

// A certificate from a CA that nobody trusts, for the negative TLS cases.
const TestCertificate& untrustedCertificate();

// Short intervals for tests: repetitions 150 ms apart, transfer time-out 60 s.
SrvClientTimings fastTimings();

// One fake service and one client pointed at it; log lines are collected.
class ServiceFixture {
public:
    // Starts the service with the trusted certificate (or plain TCP when plain is set).
    explicit ServiceFixture(bool plain = false);

    // The service listens and the client is set up; else see error().
    bool ready() const { return error_.isEmpty(); }
    // Why the fixture is not ready.
    QString error() const { return error_; }
    // Adds an account with a station, logs the client in and binds it; returns the token.
    QString logInWithStation(const QString& nickname = QStringLiteral("op1"));
    // Waits until the service has recorded at least count requests.
    bool waitForRequests(int count, int timeoutMs = 60000) const;

    FakeService service;
    SrvClient client;
    QStringList logLines;
    QString stationId;

private:
    QString error_;
};

} // namespace movra::test
