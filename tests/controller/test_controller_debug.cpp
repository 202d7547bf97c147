// The debug purpose: protocol logs with their header and direction lines, the station's own
// reconnect lines, and the debug limit closing every dump once.
#include "support_controller_fixture.h"

#include "peer_process.h"
#include "tci_test_server.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// The whole file is read as UTF-8 and split on '\n', so a trailing newline leaves a final empty
// entry. An unopenable file gives an empty list, and the callers' size checks then fail.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

} // namespace

// Setting purpose to 1 turns on the dump files. Each case reads them only after the controller has
// closed them or hit its debug limit.
class TestControllerDebug : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    // CAT uses rigctld on a port from freeLoopbackPort, where nothing here listens, so the client
    // keeps retrying and logs RECONNECT lines. The 100 ms wait after the first signal checks that
    // the limit fires only once. The scope then ends so that the dumps are closed before they are
    // read.
    void logsAndDebugLimit()
    {
        const QString dumps = data_.path() + QStringLiteral("/dumps");
        const quint16 closedPort = freeLoopbackPort();
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPurpose(1);
        settings.setPttMode(QStringLiteral("cat"));
        settings.setCatPttMethod(QStringLiteral("rigctld"));
        settings.setCatLinkMethod(QStringLiteral("rigctld"));
        settings.setRigctldEndpoint(QStringLiteral("127.0.0.1"), closedPort);
        {
            AppController controller(settings, nullptr, testOptions(dumps));
            QSignalSpy limit(&controller, &AppController::debugLimitReached);
            QVERIFY(limit.wait(10000));
            QTest::qWait(100);
            QCOMPARE(limit.count(), 1);
        }
        // Each log starts with a header line ending in the version string, followed by two lines
        // that name the >> and << directions.
        const QStringList cat = fileLines(dumps + QStringLiteral("/cat_dump.log"));
        QVERIFY(cat.size() >= 3);
        QVERIFY2(cat[0].startsWith(QString::fromUtf8("## cat_dump.log — started ")), qPrintable(cat[0]));
        QVERIFY(cat[0].endsWith(QStringLiteral("movra-app 0.6.67")));
        QCOMPARE(cat[1], QString::fromUtf8("## >> действия/команды"));
        QCOMPARE(cat[2], QString::fromUtf8("## << события/ответы"));
        const QString reconnect = QStringLiteral("]<<RECONNECT rigctld 127.0.0.1:%1").arg(closedPort);
        QVERIFY2(std::any_of(cat.begin(), cat.end(), [&](const QString& l) { return l.endsWith(reconnect); }),
                 qPrintable(cat.join('\n')));

        const QStringList tci = fileLines(dumps + QStringLiteral("/tci_dump.log"));
        QVERIFY(tci.size() >= 3);
        QVERIFY(tci[0].startsWith(QString::fromUtf8("## tci_dump.log — started ")));
        QCOMPARE(tci[1], QString::fromUtf8("## >> отправлено"));
        QCOMPARE(tci[2], QString::fromUtf8("## << принято"));

        // In the 44-byte WAV header, bytes 40 to 43 hold the data size in little-endian. It must
        // equal the file size minus 44, which shows that the header was completed when the file
        // was closed.
        QFile rx(dumps + QStringLiteral("/rx_dump.wav"));
        QVERIFY(rx.open(QIODevice::ReadOnly));
        const QByteArray wav = rx.readAll();
        QVERIFY(wav.size() >= 44);
        QCOMPARE(qint64(qFromLittleEndian<quint32>(wav.constData() + 40)), qint64(wav.size() - 44));
    }

    void receiveRecordingClosedOnceAtTheLimit()
    {
        const QString dumps = data_.path() + QStringLiteral("/tci-dumps");
        TciTestServer server;
        // The server sends at its real-time interval, and the debug limit is cut to 2500 ms, so
        // the limit is reached well inside the 15 s wait while frames keep arriving.
        server.setRxIntervalMs(TciTestServer::kRealTimeIntervalMs);
        QVERIFY(server.listen());
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPurpose(1);
        settings.setPttMode(QStringLiteral("tci"));
        settings.setAudioOverTci(true);
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), server.port());
        ControllerOptions options = testOptions(dumps);
        options.timings.debugLimitMs = 2500;
        AppController controller(settings, nullptr, options);
        QSignalSpy limit(&controller, &AppController::debugLimitReached);
        QVERIFY(limit.wait(15000));
        QVERIFY(server.rxFramesSent() > 0);
        // Closed while the program runs on: the header holds the data size, and nothing more
        // is written although audio keeps coming.
        const QString path = dumps + QStringLiteral("/rx_dump.wav");
        // The lambda returns -1 if the file will not open or is shorter than the header, so a
        // missing file cannot pass as a zero size.
        const auto dataSize = [&path] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return qint64(-1);
            const QByteArray head = file.read(44);
            return head.size() == 44 ? qint64(qFromLittleEndian<quint32>(head.constData() + 40)) : qint64(-1);
        };
        // The recorder also rewrites its header now and then while open: give the close time
        // to arrive on the modem thread before looking.
        QTest::qWait(500);
        QCOMPARE(dataSize(), QFileInfo(path).size() - 44);
        QVERIFY(dataSize() > 0);
        // The size stays the same through another 500 ms of incoming audio, so the recording was
        // closed at the limit and not merely paused.
        const qint64 closedSize = QFileInfo(path).size();
        QTest::qWait(500);
        QCOMPARE(QFileInfo(path).size(), closedSize);
        QCOMPARE(limit.count(), 1);

        // The TCI log must hold lines in both directions, and the raw RX audio log gets its own
        // header line.
        const QStringList tci = fileLines(dumps + QStringLiteral("/tci_dump.log"));
        QVERIFY(std::any_of(tci.begin(), tci.end(), [](const QString& l) { return l.contains(QStringLiteral("]>>")); }));
        QVERIFY(std::any_of(tci.begin(), tci.end(), [](const QString& l) { return l.contains(QStringLiteral("]<<")); }));
        const QStringList audioLog = fileLines(dumps + QStringLiteral("/tci_audio_dump_rx.log"));
        QVERIFY(!audioLog.isEmpty());
        QVERIFY(audioLog[0].startsWith(QStringLiteral("## tci_audio_dump RX (raw, 12kHz, float32) — started ")));
    }

    // Without setPurpose(1), no limit signal arrives within 800 ms, and the dumps folder is never
    // created.
    void noDumpsWithoutDebugPurpose()
    {
        const QString dumps = data_.path() + QStringLiteral("/plain");
        AppSettings settings;
        useLoopbackDefaults(settings);
        {
            AppController controller(settings, nullptr, testOptions(dumps));
            QSignalSpy limit(&controller, &AppController::debugLimitReached);
            QVERIFY(!limit.wait(800));
        }
        QVERIFY(!QDir(dumps).exists());
    }
};

QTEST_MAIN(TestControllerDebug)
#include "test_controller_debug.moc"
