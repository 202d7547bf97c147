// Runs the loopback TCI test server for manual trials: prints "port N" and serves until
// stopped. Options: --port N (default: a free port), --fast (receive audio faster than real
// time), --tls (a certificate made now by openssl; the CA's path is printed).
#include "tci_test_server.h"
#include "test_certificate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TCI test server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption fastOption(QStringLiteral("fast"), QStringLiteral("Stream faster than real time."));
    const QCommandLineOption tlsOption(QStringLiteral("tls"), QStringLiteral("Serve over TLS."));
    parser.addOptions({portOption, fastOption, tlsOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "bad port\n");
        return 2;
    }
    movra::test::TciTestServer server;
    if (parser.isSet(fastOption))
        server.setRxIntervalMs(1);
    QTemporaryDir dir;
    bool listening = false;
    if (parser.isSet(tlsOption)) {
        const movra::test::TestCertificate cert = movra::test::makeTestCertificate(dir);
        if (!cert.isValid()) {
            std::fprintf(stderr, "%s\n", qPrintable(cert.error));
            return 1;
        }
        std::printf("ca %s/test-ca.pem\n", qPrintable(dir.path()));
        listening = server.listenTls(movra::test::serverTlsConfiguration(cert), quint16(port));
    } else {
        listening = server.listen(quint16(port));
    }
    if (!listening) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    QObject::connect(&server, &movra::test::TciTestServer::commandReceived, [](const QString& record) {
        std::printf("< %s\n", qPrintable(record));
        std::fflush(stdout);
    });
    return app.exec();
}
