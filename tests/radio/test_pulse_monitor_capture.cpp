// System-audio capture over the sound server: a server that accepts the connection but never
// answers ends the open after its time limit instead of blocking the capture thread.
#include "pulse_monitor_capture.h"

#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

class PulseMonitorCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void silentServerEndsTheOpenAfterItsLimit()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("native"));
        // A listening socket that never reads or writes: the kernel accepts the connection,
        // nobody answers the client's greeting.
        QLocalServer silent;
        QVERIFY(silent.listen(path));
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(path));

        PulseMonitorCapture capture(300);
        // The server never answers: returning at all means the open gave up on its own bound.
        QVERIFY(!capture.open());
        QVERIFY(capture.read().isEmpty());
        capture.close();
    }
};

QTEST_MAIN(PulseMonitorCaptureTest)
#include "test_pulse_monitor_capture.moc"
