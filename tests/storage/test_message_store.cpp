// MessageStore: trimming to the journal limit, the aborted and published marks, counting
// unpublished messages, the "speed_version" migration and the messages file itself, written in
// the background: a burst is one write, and a writer killed after its save leaves every message.
#include "background_saver.h"
#include "log_entry_json.h"
#include "message_store.h"
#include "secure_config.h"
#include "support_log_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using movra::LogEntry;

namespace {

LogEntry entry(qint64 ts, bool outgoing, int idByte = -1)
{
    LogEntry e;
    e.ts = ts;
    e.outgoing = outgoing;
    e.text = QStringLiteral("message %1").arg(ts);
    e.speed = 2;
    if (idByte >= 0) {
        e.message_id = {1, 2, 3, 4, 5, 6, 7, quint8(idByte)};
        e.has_message_id = true;
    }
    return e;
}

QByteArray idBytes(int last)
{
    return QByteArray::fromHex("01020304050607") + char(last);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePlainJson(const QString &path, const QByteArray &json)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
        qFatal("cannot write %s", qPrintable(path));
}

QJsonArray storedMessages(const QString &path)
{
    return secure_config::readJson(path).value(QStringLiteral("messages")).toArray();
}

QList<qint64> timesOf(const QList<LogEntry> &entries)
{
    QList<qint64> times;
    for (const LogEntry &e : entries)
        times << e.ts;
    return times;
}

QList<qint64> storedTimes(const QString &path)
{
    QList<qint64> times;
    for (const QJsonValue &message : storedMessages(path))
        times.append(message.toObject().value(QStringLiteral("ts")).toInteger());
    return times;
}

QList<LogEntry> entriesAt(const QList<qint64> &times)
{
    QList<LogEntry> entries;
    for (qint64 ts : times)
        entries << entry(ts, ts % 2 == 0);
    return entries;
}

/* The surplus files beside the messages file, oldest name first. */
QStringList surplusFilesOf(const QString &path)
{
    const QFileInfo info(path);
    QStringList found;
    const QStringList names = info.dir().entryList(
        {info.fileName() + QStringLiteral(".surplus-*")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        found << info.dir().filePath(name);
    return found;
}

const int kBurstSize = 200;

QList<LogEntry> burstEntries()
{
    QList<LogEntry> entries;
    for (int i = 1; i <= kBurstSize; ++i)
        entries << entry(1000 + i, i % 2 == 0, i % 256);
    return entries;
}

/* The child of the kill test: appends the burst, says so, then waits to be killed. */
int appendBurstThenWait(const QString &path)
{
    MessageStore store(path);
    for (const LogEntry &e : burstEntries())
        store.append(e);
    std::fputs("appended\n", stdout);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

} // namespace

class TestMessageStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_fileCounter = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("messages-%1.json").arg(++m_fileCounter)); }

    // A store file holding the entries, written by a store without a limit.
    QString fileWith(const QList<LogEntry> &entries)
    {
        const QString path = freshPath();
        MessageStore writer(path);
        for (const LogEntry &e : entries)
            writer.append(e);
        writer.waitUntilSaved();
        return path;
    }

    // A name for the file at `real` through which no surplus file can be written beside it:
    // a link whose name leaves no room for the surplus suffix. Writes to the messages file go
    // to the link's target, a new file beside the link cannot be made.
    QString linkWithoutRoomApart(const QString &real)
    {
        const QString folder = m_dir.filePath(QStringLiteral("long-name-%1").arg(++m_fileCounter));
        if (!QDir().mkpath(folder))
            qFatal("cannot make %s", qPrintable(folder));
        const QString link = folder + QLatin1Char('/') + QString(240, u'm');
        if (!QFile::link(real, link))
            qFatal("cannot link %s", qPrintable(link));
        return link;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("USERNAME", "store-tester");
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    }

    // Messages beyond the journal limit are not cut from the file unkept: the older ones go to
    // a file of their own beside it, once, and the messages file keeps the newest.
    void loadKeepsTheSurplusApartOnce()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("surplus"))));
        const QString path = m_dir.filePath(QStringLiteral("surplus/movra-messages.json"));
        QVERIFY(QFile::rename(fileWith({entry(1, false), entry(2, true), entry(3, false),
                                        entry(4, true), entry(5, false)}),
                              path));
        MessageStore store(path);
        store.setLimit(3);
        QVERIFY(store.load());
        QCOMPARE(timesOf(store.entries()), (QList<qint64>{3, 4, 5}));
        QCOMPARE(store.loadNotes().size(), 1);
        const StoredFileNote note = store.loadNotes().at(0);
        QCOMPARE(note.kind, StoredFileNote::Kind::SurplusKept);
        QCOMPARE(note.path, path);
        QCOMPARE(note.count, qsizetype(2));
        const QStringList kept = QDir(m_dir.filePath(QStringLiteral("surplus")))
                                     .entryList({QStringLiteral("movra-messages.json.surplus-*")},
                                                QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(note.asidePath, m_dir.filePath(QStringLiteral("surplus/") + kept.at(0)));
        QVERIFY(secure_config::isEncrypted(note.asidePath));
        MessageStore surplus(note.asidePath);
        QVERIFY(surplus.load());
        QCOMPARE(timesOf(surplus.entries()), (QList<qint64>{1, 2}));

        store.waitUntilSaved();
        QCOMPARE(storedMessages(path).size(), 3);
        MessageStore next(path);
        next.setLimit(3);
        QVERIFY(next.load());
        QVERIFY(next.loadNotes().isEmpty());
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("surplus")))
                     .entryList({QStringLiteral("movra-messages.json.*")}, QDir::Files),
                 kept);

        next.append(entry(6, true));
        next.waitUntilSaved();
        QCOMPARE(timesOf(next.entries()), (QList<qint64>{4, 5, 6}));
        QCOMPARE(storedMessages(path).size(), 3);
    }

    // The surplus file is a messages file of the same form: an old file's sent speeds are
    // raised when it is read, just as they would have been in the messages file.
    void surplusOfAnOldFileReadsAsItWould()
    {
        const QString path = freshPath();
        writePlainJson(path, R"({"messages": [{"text": "a", "direction": "outgoing", "speed": 2},
                                               {"text": "b", "direction": "outgoing", "speed": 2},
                                               {"text": "c", "direction": "incoming", "speed": 2}]})");
        MessageStore store(path);
        store.setLimit(1);
        QVERIFY(store.load());
        QCOMPARE(store.loadNotes().size(), 1);
        MessageStore surplus(store.loadNotes().at(0).asidePath);
        QVERIFY(surplus.load());
        QCOMPARE(surplus.entries().size(), 2);
        for (const LogEntry &e : surplus.entries())
            QCOMPARE(e.speed, 3);
        store.waitUntilSaved();
    }

    // A limit lowered while running cuts the list at once; the cut entries go to a surplus file
    // in the background, each exactly once, and the messages file loses them in that save.
    void loweredLimitPutsTheCutEntriesApartOnce()
    {
        const QString path = fileWith(entriesAt({1, 2, 3, 4, 5, 6}));
        BackgroundSaver saver;
        MessageStore store(path, &saver);
        QList<StoredFileNote> told; // read only after the saver is idle
        store.setTrimListener([&told](const StoredFileNote &note) { told.append(note); });
        QVERIFY(store.load());
        store.setSaveDelay(std::chrono::seconds(30)); // surely still waiting below
        const QByteArray before = fileBytes(path);

        store.setLimit(4);
        store.setLimit(2); // a second cut before the save: one file for both
        QCOMPARE(timesOf(store.entries()), (QList<qint64>{5, 6}));
        QCOMPARE(fileBytes(path), before);
        QVERIFY(surplusFilesOf(path).isEmpty());
        store.waitUntilSaved();

        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).kind, StoredFileNote::Kind::SurplusKept);
        QCOMPARE(told.at(0).path, path);
        QCOMPARE(told.at(0).count, qsizetype(4));
        QCOMPARE(surplusFilesOf(path), QStringList{told.at(0).asidePath});
        QVERIFY(secure_config::isEncrypted(told.at(0).asidePath));
        QCOMPARE(storedTimes(told.at(0).asidePath), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(storedTimes(path), (QList<qint64>{5, 6}));

        // Raising the limit brings nothing back; saving again writes nothing apart again.
        store.setLimit(10);
        QVERIFY(store.save());
        store.setLimit(2);
        QVERIFY(store.save());
        QCOMPARE(timesOf(store.entries()), (QList<qint64>{5, 6}));
        QCOMPARE(told.size(), 1);
        QCOMPARE(surplusFilesOf(path).size(), 1);

        // A later cut goes to a file of its own, with only what it cut.
        store.setLimit(0);
        store.append(entry(7, false));
        store.append(entry(8, true));
        store.setLimit(1);
        store.waitUntilSaved();
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(1).count, qsizetype(3));
        QCOMPARE(storedTimes(told.at(1).asidePath), (QList<qint64>{5, 6, 7}));
        QList<qint64> everything;
        for (const QString &surplus : surplusFilesOf(path))
            everything += storedTimes(surplus);
        everything += storedTimes(path);
        std::sort(everything.begin(), everything.end());
        QCOMPARE(everything, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));

        // The sent speeds read back as they were, as from the messages file itself.
        MessageStore surplus(told.at(0).asidePath);
        QVERIFY(surplus.load());
        for (const LogEntry &e : surplus.entries())
            QCOMPARE(e.speed, 2);
    }

    // When the surplus file cannot be written the cut entries stay in the messages file, which
    // every save keeps writing with them; the listener hears of it once, and the next start
    // puts them apart as it does any surplus.
    void cutEntriesThatCannotBeWrittenApartStayInTheFile()
    {
        const QString real = fileWith(entriesAt({1, 2, 3, 4, 5}));
        const QString link = linkWithoutRoomApart(real);
        BackgroundSaver saver;
        MessageStore store(link, &saver);
        QList<StoredFileNote> told;
        store.setTrimListener([&told](const StoredFileNote &note) { told.append(note); });
        QVERIFY(store.load());

        store.setLimit(2);
        store.waitUntilSaved();
        QCOMPARE(timesOf(store.entries()), (QList<qint64>{4, 5}));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).kind, StoredFileNote::Kind::SurplusLeftInFile);
        QCOMPARE(told.at(0).count, qsizetype(3));
        QCOMPARE(told.at(0).path, link);
        QCOMPARE(storedTimes(real), (QList<qint64>{1, 2, 3, 4, 5}));

        store.markAborted(idBytes(1)); // no match: no write
        store.append(entry(7, false)); // a write that keeps the cut entries in front
        store.waitUntilSaved();
        QCOMPARE(told.size(), 1);
        QCOMPARE(storedTimes(real), (QList<qint64>{1, 2, 3, 5, 7}));
        QVERIFY(surplusFilesOf(link).isEmpty());
        QVERIFY(surplusFilesOf(real).isEmpty());

        MessageStore next(real);
        next.setLimit(2);
        QVERIFY(next.load());
        QCOMPARE(next.loadNotes().size(), 1);
        QCOMPARE(storedTimes(next.loadNotes().at(0).asidePath), (QList<qint64>{1, 2, 3}));
        next.waitUntilSaved();
    }

    // Messages the operator removes leave the ones waiting for their surplus file too: the
    // messages file no longer holds them, and the next start does not bring them back.
    void removedMessagesWaitingToBePutApartDoNotComeBack_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QList<qint64>>("left"); // even times are sent messages
        QTest::newRow("clear") << "clear" << QList<qint64>{};
        QTest::newRow("sent ones") << "sent" << QList<qint64>{1, 3, 5};
        QTest::newRow("received ones") << "received" << QList<qint64>{2, 4, 6};
    }

    void removedMessagesWaitingToBePutApartDoNotComeBack()
    {
        QFETCH(QString, removal);
        QFETCH(QList<qint64>, left);
        const QString real = fileWith(entriesAt({1, 2, 3, 4, 5, 6}));
        {
            BackgroundSaver saver;
            MessageStore store(linkWithoutRoomApart(real), &saver);
            QList<StoredFileNote> told;
            store.setTrimListener([&told](const StoredFileNote &note) { told.append(note); });
            QVERIFY(store.load());
            store.setLimit(2);
            store.waitUntilSaved();
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.at(0).kind, StoredFileNote::Kind::SurplusLeftInFile);
            QCOMPARE(storedTimes(real), (QList<qint64>{1, 2, 3, 4, 5, 6}));

            if (removal == QLatin1String("clear"))
                store.clear();
            else
                store.removeDirection(removal == QLatin1String("sent"));
            store.waitUntilSaved();
            QCOMPARE(storedTimes(real), left);
        }

        MessageStore next(real);
        next.load();
        QCOMPARE(timesOf(next.entries()), left);
        QVERIFY(next.loadNotes().isEmpty());
    }

    // With no limit, appends never trim.
    void zeroLimitKeepsEverything()
    {
        MessageStore store(freshPath());
        store.setLimit(0);
        for (int i = 1; i <= 7; ++i)
            store.append(entry(i, false));
        QCOMPARE(store.entries().size(), 7);
        store.waitUntilSaved();
    }

    void markAbortedTakesNewestSentMessageOnce()
    {
        const QString path = fileWith({entry(1, true, 9), entry(2, true, 9), entry(3, false, 7)});
        MessageStore store(path);
        QVERIFY(store.load());

        QByteArray before = fileBytes(path);
        store.markAborted(idBytes(7));             // a received message
        store.markAborted(idBytes(9).left(7));     // not 8 bytes
        store.waitUntilSaved();
        QCOMPARE(fileBytes(path), before);

        store.markAborted(idBytes(9));
        QVERIFY(!store.entries().at(0).aborted);
        QVERIFY(store.entries().at(1).aborted);
        store.waitUntilSaved();
        QVERIFY(storedMessages(path).at(1).toObject().value(QStringLiteral("aborted")).toBool());

        before = fileBytes(path);
        store.markAborted(idBytes(9));
        QVERIFY(!store.entries().at(0).aborted);
        store.waitUntilSaved();
        QCOMPARE(fileBytes(path), before);
    }

    void markPublishedWalksBackThroughEqualIds()
    {
        const QString path = fileWith({entry(1, true, 5), entry(2, false, 5), entry(3, false, 6)});
        MessageStore store(path);
        QVERIFY(store.load());

        store.markPublished(QStringLiteral("0102030405060705"));
        QCOMPARE(store.entries().at(1).srv_sent, true);
        QCOMPARE(store.entries().at(0).srv_sent, false);
        store.markPublished(QStringLiteral("01:02:03:04:05:06:07:05"));
        QCOMPARE(store.entries().at(0).srv_sent, true);
        store.waitUntilSaved();
        const QByteArray before = fileBytes(path);
        store.markPublished(QStringLiteral("0102030405060705"));
        store.waitUntilSaved();
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(store.entries().at(2).srv_sent, false);

        // Ids that are not exactly 16 digits mark nothing.
        for (const char *text : {"102030405060706", "01020304050607060", "0102030405060706ff", ""})
            store.markPublished(QLatin1String(text));
        QCOMPARE(store.entries().at(2).srv_sent, false);
        store.markPublished(QStringLiteral("0102030405060706"));
        QCOMPARE(store.entries().at(2).srv_sent, true);
        store.waitUntilSaved();
        QVERIFY(storedMessages(path).at(2).toObject().value(QStringLiteral("srv_sent")).toBool());
    }

    void countUnpublishedSince()
    {
        LogEntry aborted = entry(100, true, 1);
        aborted.aborted = true;
        LogEntry published = entry(100, false, 2);
        published.srv_sent = true;
        MessageStore store(freshPath());
        for (const LogEntry &e : {entry(99, false, 3), entry(100, false, 4), entry(150, true, 5),
                                  entry(120, false), aborted, published})
            store.append(e);
        QCOMPARE(store.countUnpublishedSince(100), 2);
        QCOMPARE(store.countUnpublishedSince(99), 3);
        QCOMPARE(store.countUnpublishedSince(0), 0);
        QCOMPARE(store.countUnpublishedSince(-5), 0);
    }

    void fileWithoutSpeedVersionRaisesSentSpeedsOnce()
    {
        const QString path = freshPath();
        writePlainJson(path, R"({"messages": [
            {"direction": "outgoing", "speed": 2, "ts": 1},
            {"direction": "incoming", "speed": 2, "ts": 2},
            7]})");
        MessageStore store(path);
        QVERIFY(store.load());
        QCOMPARE(store.entries().size(), 3);
        QCOMPARE(store.entries().at(0).speed, 3);
        QCOMPARE(store.entries().at(1).speed, 2);
        // A number in the array reads as an entry with the reader's defaults.
        LogEntry defaults;
        defaults.speed = 0;
        defaults.ser = -1.0; // no ratio stored: not measured
        QVERIFY(sameLogEntry(store.entries().at(2), defaults));

        store.append(entry(3, false));
        store.waitUntilSaved();
        const QJsonObject written = secure_config::readJson(path);
        QCOMPARE(written.value(QStringLiteral("speed_version")).toInt(), 2);
        QVERIFY(secure_config::isEncrypted(path));

        MessageStore again(path);
        QVERIFY(again.load());
        QCOMPARE(again.entries().at(0).speed, 3);
    }

    void fileWithAnySpeedVersionKeepsSpeeds()
    {
        const QString path = freshPath();
        writePlainJson(path, R"({"speed_version": 1, "messages": [{"direction": "outgoing", "speed": 2}]})");
        MessageStore store(path);
        QVERIFY(store.load());
        QCOMPARE(store.entries().at(0).speed, 2);
    }

    void removeDirectionRewritesTheFile()
    {
        const QString path = fileWith({entry(1, false), entry(2, false)});
        MessageStore store(path);
        QVERIFY(store.load());
        const QByteArray before = fileBytes(path);
        store.removeDirection(true);
        store.waitUntilSaved();
        QVERIFY(fileBytes(path) != before);
        QCOMPARE(storedMessages(path).size(), 2);

        store.append(entry(3, true));
        store.removeDirection(false);
        QCOMPARE(timesOf(store.entries()), QList<qint64>{3});
        store.waitUntilSaved();
        QCOMPARE(storedMessages(path).size(), 1);

        store.clear();
        QVERIFY(store.entries().isEmpty());
        store.waitUntilSaved();
        QVERIFY(storedMessages(path).isEmpty());
    }

    // The store keeps exactly what one pass through the JSON form keeps.
    void saveAndReloadGiveEqualEntries()
    {
        LogEntry sent = fullLogEntry();
        sent.outgoing = true;
        sent.aborted = true;
        LogEntry storedMeta = fullLogEntry(); // meta fields stand in for the raw records
        storedMeta.meta_raw.clear();
        storedMeta.meta_fields = {{QStringLiteral("meta-0x05"), QStringLiteral("5000")}};
        const QList<LogEntry> original{fullLogEntry(), sent, storedMeta, entry(5, false), LogEntry()};

        const QString path = fileWith(original);
        MessageStore store(path);
        QVERIFY(store.load());
        QCOMPARE(store.entries().size(), original.size());
        for (int i = 0; i < original.size(); ++i) {
            LogEntry expected;
            movra::logEntryFromJson(movra::logEntryToJson(original.at(i)), expected);
            QVERIFY2(sameLogEntry(store.entries().at(i), expected), qPrintable(QString::number(i)));
        }
        QCOMPARE(store.entries().at(2).meta_fields, storedMeta.meta_fields);
        QCOMPARE(store.entries().at(1).speed, sent.speed); // the file's speeds are not raised
        QVERIFY(store.entries().at(1).aborted);
    }

    void unreadableFileGivesEmptyStoreAndIsKeptAside()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("aside"))));
        const QString path = m_dir.filePath(QStringLiteral("aside/movra-messages.json"));
        const QByteArray damaged = QByteArray("MOVRAENC1") + QByteArray(80, '\x11');
        writePlainJson(path, damaged);

        MessageStore store(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
        QVERIFY(!store.load());
        QVERIFY(store.entries().isEmpty());

        // Set aside by the load itself, so the operator can be told where it went.
        const QDir folder(m_dir.filePath(QStringLiteral("aside")));
        const QStringList aside =
            folder.entryList({QStringLiteral("movra-messages.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder.filePath(aside.at(0))), damaged);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(store.loadNotes().size(), 1);
        QCOMPARE(store.loadNotes().at(0).kind, StoredFileNote::Kind::SetAside);
        QCOMPARE(store.loadNotes().at(0).path, path);
        QCOMPARE(store.loadNotes().at(0).asidePath, folder.filePath(aside.at(0)));

        store.append(entry(1, false));
        store.waitUntilSaved();
        QCOMPARE(folder.entryList({QStringLiteral("movra-messages.json.unreadable-*")}, QDir::Files),
                 aside);
        QCOMPARE(storedMessages(path).size(), 1);
    }

    // Saves do not read the file; a store that never loaded it reads it once, before its first.
    void storeThatNeverLoadedKeepsUnreadableFileAside()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("unloaded"))));
        const QString path = m_dir.filePath(QStringLiteral("unloaded/movra-messages.json"));
        const QByteArray damaged = QByteArray("MOVRAENC1") + QByteArray(80, '\x22');
        writePlainJson(path, damaged);

        MessageStore store(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
        store.append(entry(1, false));
        store.append(entry(2, false));
        store.waitUntilSaved();

        const QDir folder(m_dir.filePath(QStringLiteral("unloaded")));
        const QStringList aside =
            folder.entryList({QStringLiteral("movra-messages.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder.filePath(aside.at(0))), damaged);
        QCOMPARE(storedMessages(path).size(), 2);
    }

    // A message list of another type is not an empty list: the file is kept, not replaced.
    void mistypedMessageListIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("object")
            << QByteArray(R"({"speed_version": 2, "messages": {"0": {"text": "keep me"}}})");
        QTest::newRow("text") << QByteArray(R"({"speed_version": 2, "messages": "keep me"})");
        QTest::newRow("number") << QByteArray(R"({"messages": 5})");
    }

    void mistypedMessageListIsKeptAside()
    {
        QFETCH(QByteArray, stored);
        const QString folder = m_dir.filePath(QStringLiteral("mistyped-") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/movra-messages.json");
        writePlainJson(path, stored);

        MessageStore store(path);
        QVERIFY(!store.load());
        QVERIFY(store.entries().isEmpty());
        store.append(entry(1, false));
        store.append(entry(2, false)); // kept aside once, not again
        store.waitUntilSaved();

        const QStringList aside = QDir(folder).entryList(
            {QStringLiteral("movra-messages.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.at(0)), stored);
        QCOMPARE(storedMessages(path).size(), 2);
    }

    // Appending never writes on the caller's thread: a burst becomes one background write.
    void burstOfAppendsIsOneBackgroundWrite()
    {
        BackgroundSaver saver;
        const QString path = freshPath();
        MessageStore store(path, &saver);
        store.setSaveDelay(std::chrono::seconds(30)); // the burst is surely inside it
        for (int i = 1; i <= 40; ++i)
            store.append(entry(i, false));
        QVERIFY(!QFile::exists(path));
        store.waitUntilSaved();
        QCOMPARE(saver.carriedOutWrites(), 1);
        QCOMPARE(storedMessages(path).size(), 40);
    }

    // Clearing and marking never write on the caller's thread either: the file changes only
    // when the background write runs.
    void everyChangeIsWrittenInTheBackground_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::addColumn<QString>("flag");
        QTest::newRow("clear") << 0 << QList<qint64>{} << QString();
        QTest::newRow("remove direction") << 1 << QList<qint64>{2} << QString();
        QTest::newRow("mark aborted") << 2 << QList<qint64>{1, 2} << QStringLiteral("aborted");
        QTest::newRow("mark published") << 3 << QList<qint64>{1, 2} << QStringLiteral("srv_sent");
    }

    void everyChangeIsWrittenInTheBackground()
    {
        QFETCH(int, change);
        QFETCH(QList<qint64>, kept);
        QFETCH(QString, flag);
        const QString path = fileWith({entry(1, true, 9), entry(2, false, 8)});
        BackgroundSaver saver;
        MessageStore store(path, &saver);
        QVERIFY(store.load());
        store.setSaveDelay(std::chrono::seconds(30)); // surely still waiting below
        const QByteArray before = fileBytes(path);
        switch (change) {
        case 0: store.clear(); break;
        case 1: store.removeDirection(true); break;
        case 2: store.markAborted(idBytes(9)); break;
        default: store.markPublished(QStringLiteral("0102030405060709")); break;
        }
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(saver.carriedOutWrites(), 0);
        store.waitUntilSaved();
        QCOMPARE(saver.carriedOutWrites(), 1);
        const QJsonArray stored = storedMessages(path);
        QList<qint64> times;
        for (const QJsonValue &message : stored)
            times.append(message.toObject().value(QStringLiteral("ts")).toInteger());
        QCOMPARE(times, kept);
        if (!flag.isEmpty())
            QVERIFY(stored.at(0).toObject().value(flag).toBool());
    }

    // A save still waiting when the saver goes (the program quitting) is carried out.
    void waitingSaveIsWrittenWhenTheSaverStops()
    {
        const QString path = freshPath();
        {
            BackgroundSaver saver;
            MessageStore store(path, &saver);
            store.setSaveDelay(std::chrono::seconds(30));
            store.append(entry(1, false));
            store.append(entry(2, false));
        }
        QCOMPARE(storedMessages(path).size(), 2);
    }

    // A writer killed right after its burst reached the disk, without any flush of its own:
    // the file holds every message and a store reloaded from it shows the same list.
    void killedWriterLeavesEveryMessage()
    {
        const QString path = freshPath();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--append-burst"), path});
        QVERIFY(child.waitForStarted(30000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("appended")
                                     || child.state() != QProcess::Running,
                                 60000);
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        QTRY_COMPARE_WITH_TIMEOUT(storedMessages(path).size(), kBurstSize, 60000);
        child.kill(); // SIGKILL: no exit handlers run
        QVERIFY(child.waitForFinished(30000));

        MessageStore reloaded(path);
        QVERIFY(reloaded.load());
        QCOMPARE(timesOf(reloaded.entries()), timesOf(burstEntries()));
    }

    void missingFileLoadsNothing()
    {
        MessageStore store(freshPath());
        QVERIFY(!store.load());
        QVERIFY(store.entries().isEmpty());
        QVERIFY(store.loadNotes().isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--append-burst") == 0)
        return appendBurstThenWait(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestMessageStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_message_store.moc"
