// The controller's texts in Russian.
#include "support_controller_fixture.h"

#include "translation_catalogue.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace movra;
using namespace movra::test;

class TestControllerTranslation : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    // Loads the Russian catalogue and sets up two refusals. applyAudioSettings rejects a squelch
    // calibration with a 1.5 dB floor. applyRigParams then fails because push-to-talk is set to
    // TCI and no TCI connection exists. Both status texts must arrive translated, in that order.
    void refusalAndCalibrationTextsInRussian()
    {
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        QCoreApplication::installTranslator(&translator);
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("tci"));
        settings.setSquelchCalibrated(true);
        settings.setSquelchFloorDb(1.5);
        AppController controller(settings, nullptr, testOptions(data_.path() + "/dumps"));
        QSignalSpy messages(&controller, &AppController::statusMessage);
        controller.applyAudioSettings();
        QVERIFY(!controller.applyRigParams(14074000, QStringLiteral("ssb"), QStringLiteral("usb")));
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.at(0).first().toString(),
                 QString::fromUtf8("Калибровка шумоподавителя не принята (тишина 1.5 дБ — слишком низко)"));
        QCOMPARE(messages.at(1).first().toString(),
                 QString::fromUtf8("TCI не подключён — параметры не отправлены"));
        // QCoreApplication keeps only a pointer to an installed translator, so this local
        // translator is removed before it goes out of scope.
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TestControllerTranslation)
#include "test_controller_translation.moc"
