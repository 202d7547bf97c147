// The sound-card transport when the sound server is dead: capture and system-audio capture
// fail with their sentences for the operator (in English and from the Russian catalogue).
#include "app_settings.h"
#include "audio_io.h"
#include "translation_catalogue.h"

#include <QTranslator>
#include <QtTest>

namespace {

// Set before the application object exists, so the multimedia backend never finds a server.
const bool kServerIsDead = [] {
    // Pointing PULSE_SERVER at a socket path that is never created makes every connection attempt
    // fail. The lambda runs during static initialisation, so the variable is set before QTEST_MAIN
    // builds the application object and before any multimedia code looks for a server.
    qputenv("PULSE_SERVER", "unix:/nonexistent/movra-dead-sound-server/native");
    return true;
}();

} // namespace

// Each slot builds its own AppSettings and AudioIo, so no transport state carries over between
// rows or slots.
class AudioIoNoServerTest : public QObject {
    Q_OBJECT

private slots:
    void captureFailsWithItsSentence_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reason");
        // An empty input and an unknown saved id both give the sound-card sentence; only
        // kSystemLoopbackId selects the loopback sentence.
        QTest::newRow("sound card") << QString() << QStringLiteral("Audio input device unavailable");
        QTest::newRow("saved id") << QStringLiteral("gone") << QStringLiteral("Audio input device unavailable");
        QTest::newRow("system audio") << AudioIo::kSystemLoopbackId
                                      << QStringLiteral("System audio loopback unavailable");
    }

    void captureFailsWithItsSentence()
    {
        // The flag is true once its initialiser has set the environment variable.
        QVERIFY(kServerIsDead);
        QFETCH(QString, input);
        QFETCH(QString, reason);
        AppSettings settings;
        settings.setAudioInput(input);
        AudioIo io(settings);
        QSignalSpy failed(&io, &AudioTransport::captureFailed);
        // A failed start reports through the return value and through exactly one captureFailed
        // carrying the sentence.
        QVERIFY(!io.startCapture());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), reason);
        QVERIFY(!io.isCapturing());
        // The rate stays at 48000 even though no stream was opened.
        QCOMPARE(io.sampleRate(), 48000);
    }

    void sentencesComeFromTheRussianCatalogue()
    {
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        QCoreApplication::installTranslator(&translator);
        AppSettings settings;
        AudioIo io(settings);
        QSignalSpy failed(&io, &AudioTransport::captureFailed);
        io.startCapture();
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        // The input is changed on the same settings object after the transport was built, and the
        // second failure must carry the loopback sentence, so the input setting is read at each
        // startCapture.
        io.startCapture();
        // The translator is removed before the comparisons, so a failing QCOMPARE cannot leave it
        // installed for later slots; the spied arguments already hold the translated text.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Устройство аудиовхода недоступно"));
        QCOMPARE(failed.at(1).at(0).toString(), QStringLiteral("Захват системного звука недоступен"));
    }

    void playbackWithoutSamplesEmitsNothing()
    {
        AppSettings settings;
        AudioIo io(settings);
        QSignalSpy failed(&io, &AudioTransport::playbackFailed);
        QSignalSpy active(&io, &AudioTransport::playbackActive);
        // A zero sample count is refused both with a valid pointer and with a null one, and
        // neither refusal emits playbackFailed or playbackActive.
        const float one = 0.0f;
        QVERIFY(!io.startPlayback(&one, 0));
        QVERIFY(!io.startPlayback(nullptr, 0, 0));
        QCOMPARE(failed.count() + active.count(), 0);
    }
};

QTEST_MAIN(AudioIoNoServerTest)
#include "test_audio_io_no_server.moc"
