// Runs the fake web service on loopback for manual runs and end-to-end tests: prints its port,
// its base URL and the path of the CA certificate a client must trust, then serves until killed.
#include "fake_service.h"
#include "test_certificate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local fake of the web service (loopback)."));
    parser.addHelpOption();
    // The option may be repeated; each value adds one account.
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Account to create, as nickname:password."),
                                  QStringLiteral("nickname:password"));
    const QCommandLineOption plain(QStringLiteral("plain"), QStringLiteral("Serve without TLS."));
    parser.addOptions({user, plain});
    parser.process(app);

    QTextStream out(stdout);
    // The folder lives until main returns, so the written CA file stays readable while the service
    // runs.
    QTemporaryDir dir;
    movra::test::FakeService service;
    bool started = false;
    if (parser.isSet(plain)) {
        started = service.startPlain();
    } else {
        const movra::test::TestCertificate cert = movra::test::makeTestCertificate(dir);
        if (!cert.isValid()) {
            QTextStream(stderr) << cert.error << '\n';
            return 1;
        }
        QFile ca(dir.filePath(QStringLiteral("service-ca.pem")));
        if (ca.open(QIODevice::WriteOnly))
            ca.write(cert.ca.toPem());
        ca.close();
        started = service.startTls(movra::test::serverTlsConfiguration(cert));
        // The "ca" line appears only in TLS mode; a client must trust that file to connect.
        out << "ca " << ca.fileName() << '\n';
    }
    if (!started) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    for (const QString& account : parser.values(user)) {
        // Only the first colon splits: "ann:pa:ss" makes nickname "ann" with password "pa:ss";
        // with no colon, or with a colon first (an empty nickname), the account is skipped.
        const int colon = account.indexOf(QLatin1Char(':'));
        if (colon > 0)
            service.addUser(account.left(colon), account.mid(colon + 1));
    }
    out << "url " << service.baseUrl() << '\n';
    // Qt::endl flushes the stream, so a parent reading standard output sees the earlier lines,
    // held in the buffer until now, before serving starts.
    out << "port " << service.port() << Qt::endl;
    return app.exec();
}
