// The controller's threads, workers and default transport, and repeated construction and
// destruction.
#include "support_controller_fixture.h"

#include "audio_io.h"
#include "tci/tci_audio.h"
#include "tci/tci_client.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace movra;
using namespace movra::test;

class TestControllerConstruction : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    void threadsRunWithTheirNames()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QVERIFY(controller.modemThread()->isRunning());
        QVERIFY(controller.captureThread()->isRunning());
        QCOMPARE(controller.modemThread()->objectName(), QStringLiteral("movra-modem"));
        QCOMPARE(controller.captureThread()->objectName(), QStringLiteral("movra-capture"));
        QCOMPARE(controller.soundCardTransport()->thread(), controller.captureThread());
        QCOMPARE(controller.tciTransport()->thread(), QThread::currentThread());
        QCOMPARE(controller.activeTransport(), static_cast<AudioTransport*>(controller.soundCardTransport()));
        QCOMPARE(controller.statusStats().version, QStringLiteral("movra-app 0.6.67"));
        QVERIFY(!controller.isReceiving());
        QVERIFY(!controller.isChannelBusy());
        QVERIFY(controller.hasSrvClient());
        QCOMPARE(controller.tciState(), 0);
        QCOMPARE(controller.catState(), 0);
        // Without the debug purpose no dump file is made.
        QVERIFY(!QDir(data_.path() + "/dumps").exists());
    }

    void workersGoWithTheirThreads()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        QPointer<AudioIo> audio;
        {
            AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
            audio = controller.soundCardTransport();
            QVERIFY(audio);
        }
        QVERIFY(!audio);
    }

    void repeatedConstructionIsClean()
    {
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer clock;
            clock.start();
            AppSettings settings;
            useLoopbackDefaults(settings);
            {
                AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
                QCoreApplication::processEvents();
            }
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        }
    }

    void requestWordsThroughTheController()
    {
        QCOMPARE(AppController::automationActionCode(QStringLiteral(" AutoQSO ")), 2);
        QCOMPARE(AppController::commandTextForKind(QStringLiteral("end"), QStringLiteral("73"), 0).text,
                 QStringLiteral("Q 73"));
    }
};

QTEST_MAIN(TestControllerConstruction)
#include "test_controller_construction.moc"
