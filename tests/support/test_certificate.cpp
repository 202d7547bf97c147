// Makes test TLS certificates with the openssl command-line program.
#include "test_certificate.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

namespace movra::test {
namespace {

// Runs openssl with arguments in dir; returns an error text, or empty on success.
QString runOpenssl(const QString& dir, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // Merging standard error into standard output lets the error text below carry openssl's own
    // diagnostics, which it writes to standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(5000))
        return QStringLiteral("openssl could not be started");
    // Waiting up to 30 s covers RSA key generation on a slow machine; a timeout, a crash or a
    // non-zero exit all fail, and the message names the subcommand (the first argument, such as
    // "req" or "x509") with everything openssl printed.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.value(0), QString::fromLocal8Bit(process.readAll()));
    return {};
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so the matching certificate or key comes out null
    // and the check at the end reports it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificate makeTestCertificate(const QTemporaryDir& dir, const QString& name)
{
    TestCertificate result;
    const QString d = dir.path();
    const QString ca = name + QStringLiteral("-ca");
    const QString srv = name + QStringLiteral("-server");
    QFile ext(d + QLatin1Char('/') + srv + QStringLiteral(".ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("cannot write the extension file");
        return result;
    }
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
              "basicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n");
    ext.close();

    // The steps must run in this order, each reading files the one before wrote: a self-signed CA,
    // then a server key with a signing request, then the request signed by the CA with the
    // extension file; "-nodes" leaves both keys unencrypted so QSslKey can load them without a
    // passphrase.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2",
         "-keyout", ca + ".key", "-out", ca + ".pem", "-subj", "/CN=" + ca},
        {"req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-keyout", srv + ".key",
         "-out", srv + ".csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", srv + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
         "-CAcreateserial", "-days", "2", "-sha256", "-extfile", srv + ".ext",
         "-out", srv + ".pem"},
    };
    // The first failing step ends the loop with its error set, leaving every certificate and the
    // key null.
    for (const QStringList& step : steps) {
        result.error = runOpenssl(d, step);
        if (!result.error.isEmpty())
            return result;
    }
    result.ca = QSslCertificate(readFile(d + "/" + ca + ".pem"), QSsl::Pem);
    result.server = QSslCertificate(readFile(d + "/" + srv + ".pem"), QSsl::Pem);
    result.key = QSslKey(readFile(d + "/" + srv + ".key"), QSsl::Rsa, QSsl::Pem);
    // openssl can exit 0 yet leave a file missing or malformed; a null result catches that.
    if (result.ca.isNull() || result.server.isNull() || result.key.isNull())
        result.error = QStringLiteral("openssl output could not be read");
    return result;
}

QSslConfiguration serverTlsConfiguration(const TestCertificate& cert)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(cert.server);
    config.setPrivateKey(cert.key);
    // The server never asks clients for a certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    return config;
}

void trustTestCa(const QSslCertificate& ca)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Other tests may have added CAs already; appending only an absent one keeps repeated calls
    // from adding duplicates.
    QList<QSslCertificate> cas = config.caCertificates();
    if (!cas.contains(ca))
        cas.append(ca);
    config.setCaCertificates(cas);
    // Only sockets that take the default configuration after this call trust the CA.
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace movra::test
