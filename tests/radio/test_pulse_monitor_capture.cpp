// System-audio capture over the sound server: a server that accepts the connection but never
// answers ends the open at its deadline instead of blocking the capture thread, and the
// sound-card transport gives it its own start wait.
#include "app_settings.h"
#include "audio_io.h"
#include "pulse_monitor_capture.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

class PulseMonitorCaptureTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // A listening socket that never reads or writes: the kernel accepts the connection, nobody
    // answers the client's greeting.
    QLocalServer silent_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("native"));
        QVERIFY(silent_.listen(path));
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(path));
    }

    void silentServerEndsTheOpenAtItsDeadline()
    {
        PulseMonitorCapture capture;
        // The server never answers: returning at all means the open gave up on its deadline.
        QVERIFY(!capture.open(QDeadlineTimer(300)));
        QVERIFY(!capture.lost());
        QVERIFY(capture.read().isEmpty());
        capture.close();
    }

    // The start wait set on the transport, longer here than the capture's old fixed five
    // seconds, is the one the open waits for: it gives up no sooner.
    void transportStartWaitBoundsTheOpen()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        io.setStartTimeoutMs(8000);
        QSignalSpy failed(&io, &AudioTransport::captureFailed);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!io.startCapture());
        QVERIFY2(clock.elapsed() >= 7000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("System audio loopback unavailable"));
    }
};

QTEST_MAIN(PulseMonitorCaptureTest)
#include "test_pulse_monitor_capture.moc"
