// Background saves: the newest content lands, a synchronous save after queued ones keeps its
// newer content, a save that fails is counted, and a saver going away writes what it holds.
#include "app_settings.h"
#include "background_saver.h"
#include "data_paths.h"
#include "secure_config.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// JSON with one counter n, so a stored file shows which save landed.
QJsonObject numbered(int n)
{
    return QJsonObject{{QStringLiteral("n"), n}};
}

int storedNumber(const QString &path)
{
    // Gives -1 when the file holds no n, for example when nothing was written.
    return secure_config::readJson(path).value(QStringLiteral("n")).toInt(-1);
}

} // namespace

class TestBackgroundSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newestContentLands();
    void destructionWritesWhatIsQueued();
    void failedWriteIsCountedAndLaterWritesGoOn();
    void synchronousSaveAfterQueuedOnesWins();
    void loadSeesABackgroundSave();

private:
    QTemporaryDir m_root;
};

void TestBackgroundSaver::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Points the standard data and config locations at the temporary folder before any slot
    // computes them, so the AppSettings slots load and save there rather than in the user's own
    // settings.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
}

void TestBackgroundSaver::newestContentLands()
{
    BackgroundSaver saver;
    const QString first = m_root.filePath(QStringLiteral("first.json"));
    const QString second = m_root.filePath(QStringLiteral("second.json"));
    // Fifty interleaved saves to two files; after waitUntilIdle only the last value for each file
    // is checked.
    for (int n = 1; n <= 50; ++n) {
        saver.saveJson(first, numbered(n));
        saver.saveJson(second, numbered(1000 + n));
    }
    saver.waitUntilIdle();
    QCOMPARE(storedNumber(first), 50);
    QCOMPARE(storedNumber(second), 1050);
    QCOMPARE(saver.failedWrites(), 0);
}

void TestBackgroundSaver::destructionWritesWhatIsQueued()
{
    const QString path = m_root.filePath(QStringLiteral("at-exit.json"));
    {
        // The saver goes away right after queueing, without waitUntilIdle, so 7 can only be stored
        // if destruction writes it.
        BackgroundSaver saver;
        saver.saveJson(path, numbered(7));
    }
    QCOMPARE(storedNumber(path), 7);
}

void TestBackgroundSaver::failedWriteIsCountedAndLaterWritesGoOn()
{
    BackgroundSaver saver;
    // A folder where the file should be: the write cannot replace it.
    const QString blocked = m_root.filePath(QStringLiteral("blocked.json"));
    QVERIFY(QDir().mkpath(blocked));
    const QString fine = m_root.filePath(QStringLiteral("fine.json"));
    // The expected warning is registered before the save so it is not reported as an unexpected
    // message.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Could not save %1").arg(blocked)));
    saver.saveJson(blocked, numbered(1));
    saver.saveJson(fine, numbered(2));
    saver.waitUntilIdle();
    // One failure is counted, and the later save to fine.json still lands.
    QCOMPARE(saver.failedWrites(), 1);
    QVERIFY(QFileInfo(blocked).isDir());
    QCOMPARE(storedNumber(fine), 2);
}

void TestBackgroundSaver::synchronousSaveAfterQueuedOnesWins()
{
    AppSettings settings;
    settings.load();
    for (int i = 0; i < 20; ++i) {
        settings.setCallsign(QStringLiteral("R%1OLD").arg(i));
        // Twenty background saves with old callsigns are queued before the synchronous one.
        settings.saveInBackground();
    }
    settings.setCallsign(QStringLiteral("R1NEW"));
    QVERIFY(settings.save());
    // Nothing queued before the save may land after it.
    BackgroundSaver::shared().waitUntilIdle();
    AppSettings reloaded;
    reloaded.load();
    QCOMPARE(reloaded.callsign(), QStringLiteral("R1NEW"));
}

void TestBackgroundSaver::loadSeesABackgroundSave()
{
    AppSettings settings;
    settings.load();
    settings.setCallsign(QStringLiteral("R2BG"));
    // Only this call queues a save, and it carries the callsign set just before; the reload does
    // not wait for the saver, so load must see the queued content.
    settings.setCorrespondentsInBackground({QStringLiteral("R3ABC"), QStringLiteral("R4ABC")});
    AppSettings reloaded;
    reloaded.load();
    QCOMPARE(reloaded.callsign(), QStringLiteral("R2BG"));
    QCOMPARE(reloaded.correspondents(), (QStringList{"R3ABC", "R4ABC"}));
    QVERIFY(QFile::exists(settingsFilePath()));
}

QTEST_GUILESS_MAIN(TestBackgroundSaver)
#include "test_background_saver.moc"
