// The shared receive sound: its source, volume, release, and the built-in tone.
#include "notify_sound.h"

#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QtTest>

class TestNotifySound : public QObject {
    Q_OBJECT
private slots:
    // Qt's sound-server backend can abort at process exit while it still handles a device
    // event the server sent about the last stream; let those events settle first.
    void cleanupTestCase() { QTest::qWait(500); }

    void builtInToneIsCompiledIn()
    {
        QFile wav(QStringLiteral(":/sounds/recv.wav"));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray bytes = wav.readAll();
        QCOMPARE(bytes.size(), 44 + 2160 * 2);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    }

    void sourceVolumeAndRelease()
    {
        QSoundEffect*& holder = notifySound();
        QVERIFY(holder);
        QCOMPARE(&notifySound(), &holder);
        loadNotifySound(holder, QStringLiteral("/no/such/file.wav"));
        QCOMPARE(holder->source(), QUrl(QStringLiteral("qrc:/sounds/recv.wav")));
        QCOMPARE(holder->volume(), 0.8f);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mine.wav"));
        QVERIFY(QFile::copy(QStringLiteral(":/sounds/recv.wav"), path));
        loadNotifySound(holder, path);
        QCOMPARE(holder->source(), QUrl::fromLocalFile(path));
        // With a sound server the sample loads in the background; let it finish, and let the
        // loader's deferred deletions run after the release, so nothing is left behind.
        QTRY_VERIFY_WITH_TIMEOUT(holder->status() != QSoundEffect::Loading, 5000);
        playNotifySound(holder);
        releaseNotifySound(holder);
        QTest::qWait(100);
        QCOMPARE(holder, nullptr);
        QCOMPARE(notifySound(), nullptr);
        // Nothing happens without an effect.
        playNotifySound(holder);
        loadNotifySound(holder, path);
        QCOMPARE(holder, nullptr);
    }
};

QTEST_MAIN(TestNotifySound)
#include "test_notify_sound.moc"
