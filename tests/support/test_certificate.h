// TLS material for tests: a private CA and a server certificate for 127.0.0.1, made by openssl
// at test time in a temporary folder (nothing of it is ever committed).
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

namespace movra::test {

// One CA and the server certificate and key it signed (subject alternative names
// IP 127.0.0.1 and DNS localhost).
struct TestCertificate {
    QSslCertificate ca;       // the issuing CA; clients trust it only when a test adds it
    QSslCertificate server;   // the server's certificate
    QSslKey key;              // the server's private key
    QString error;            // why making it failed; empty on success
    bool isValid() const { return error.isEmpty(); }
};

// Makes a fresh CA and server certificate with openssl inside dir. Each call gives a new,
// unrelated CA, so a second call makes the "untrusted" certificate of negative tests.
TestCertificate makeTestCertificate(const QTemporaryDir& dir, const QString& name = QStringLiteral("test"));

// A server-side TLS configuration presenting the certificate (HTTP/1.1 only).
QSslConfiguration serverTlsConfiguration(const TestCertificate& cert);

// Adds the CA to the process's default TLS configuration, the only way test code lets clients
// trust it; the clients themselves never ignore certificate errors.
void trustTestCa(const QSslCertificate& ca);

} // namespace movra::test
