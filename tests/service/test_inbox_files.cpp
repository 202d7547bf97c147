// Inbox files: one JSON file per received entry, named by its time in the display zone,
// written whole, in a folder only the owner may enter.
#include "support_automation.h"
#include "file_size_limit.h"

#include "log_entry.h"
#include "log_entry_json.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <ctime>

using movra::LogEntry;
using namespace movra::test;

namespace {

// The entry time in seconds, equal to the rig's start wall clock divided by 1000.
const qint64 EntrySecs = 1710513005; // 2024-03-15 14:30:05 UTC

// Defaults make an incoming text to R2XYZ with quality data, at the rig's start second.
LogEntry received(const QString &text, qint64 ts = EntrySecs)
{
    LogEntry entry;
    entry.ts = ts;
    entry.from = QStringLiteral("R1ABC");
    entry.to = QStringLiteral("R2XYZ");
    entry.text = text;
    entry.type = QStringLiteral("text");
    entry.has_quality = true;
    entry.snr_db = -7.5;
    return entry;
}

// Hidden and system entries are included, so leftover temporary files would be counted.
QStringList inboxNames(const AutomationRig &rig)
{
    return QDir(rig.inboxDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray inboxFile(const AutomationRig &rig, const QString &name)
{
    QFile file(QDir(rig.inboxDir()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Qt reports the owner's rights twice, as "owner" and, for the running user, as "user".
const QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

} // namespace

class InboxFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesOfOneSecondGetNumberedNames();
    void onlyReceivedEntriesAreWritten();
    void switchingTakesEffectAtOnce();
    void namesUseTheDisplayZone_data();
    void namesUseTheDisplayZone();
    void removedFolderIsCreatedAgainOwnerOnly();
    void failureIsReported();
    void fullDiskIsReportedAndLeavesNoFile();
};

// Kolkata is UTC+5:30, so "auto" names the 14:30:05 UTC entry 20:00:05 rather than 14:30:05.
void InboxFiles::initTestCase()
{
    // A system zone far from UTC, so "auto" is told apart from "UTC".
    qputenv("TZ", "Asia/Kolkata");
    // tzset makes the C library reread TZ now, before any rig formats a time.
    tzset();
}

void InboxFiles::entriesOfOneSecondGetNumberedNames()
{
    AutomationRig rig;
    rig.io->setInboxEnabled(true);
    const QList<LogEntry> entries = {received("one"), received("two"), received("three")};
    // All three entries share one second, so the second gets the suffix _1 and the third _2.
    for (const LogEntry &entry : entries)
        rig.io->writeInbox(entry);

    // Nothing else is left in the folder: no temporary files.
    QCOMPARE(inboxNames(rig), (QStringList{"20240315_143005.json", "20240315_143005_1.json",
                                          "20240315_143005_2.json"}));
    // Each file holds the indented JSON of its entry.
    QCOMPARE(inboxFile(rig, "20240315_143005.json"),
             QJsonDocument(movra::logEntryToJson(entries[0])).toJson(QJsonDocument::Indented));
    QCOMPARE(inboxFile(rig, "20240315_143005_2.json"),
             QJsonDocument(movra::logEntryToJson(entries[2])).toJson(QJsonDocument::Indented));
    // Successful writes emit no status line.
    QVERIFY(rig.lines.isEmpty());
}

void InboxFiles::onlyReceivedEntriesAreWritten()
{
    AutomationRig rig;
    rig.io->setInboxEnabled(true);
    LogEntry sent = received("sent");
    sent.outgoing = true;
    // An outgoing entry is dropped, while one addressed to another station is still written.
    rig.io->writeInbox(sent);
    LogEntry forOthers = received("for another station");
    forOthers.to = QStringLiteral("R9OTHER");
    rig.io->writeInbox(forOthers);

    QCOMPARE(inboxNames(rig), QStringList{"20240315_143005.json"});
    QVERIFY(inboxFile(rig, "20240315_143005.json").contains("for another station"));
}

void InboxFiles::switchingTakesEffectAtOnce()
{
    AutomationRig rig;
    // The inbox is off by default: nothing is written and no folder is created.
    rig.io->writeInbox(received("off"));
    QVERIFY(!QFileInfo::exists(rig.inboxDir()));

    rig.io->setInboxEnabled(true);
    rig.io->writeInbox(received("on", EntrySecs + 1));
    rig.io->setInboxEnabled(false);
    // After switching off, nothing is written, so only the entry one second later (143006)
    // remains.
    rig.io->writeInbox(received("off again", EntrySecs + 2));
    QCOMPARE(inboxNames(rig), QStringList{"20240315_143006.json"});
}

void InboxFiles::namesUseTheDisplayZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("name");
    QTest::newRow("UTC") << "UTC" << "20240315_143005.json";
    // UTC-03:00 gives 11:30:05, Moscow at UTC+3 gives 17:30:05, and "auto" follows the TZ set in
    // initTestCase.
    QTest::newRow("fixed offset") << "UTC-03:00" << "20240315_113005.json";
    QTest::newRow("zone id") << "Europe/Moscow" << "20240315_173005.json";
    QTest::newRow("auto is the computer's zone") << "auto" << "20240315_200005.json";
}

void InboxFiles::namesUseTheDisplayZone()
{
    QFETCH(QString, zone);
    QFETCH(QString, name);
    AutomationRig rig;
    rig.settings.setTimezone(zone);
    rig.io->setInboxEnabled(true);
    rig.io->writeInbox(received("zone"));
    QCOMPARE(inboxNames(rig), QStringList{name});
}

void InboxFiles::removedFolderIsCreatedAgainOwnerOnly()
{
    AutomationRig rig;
    // The inbox is nested two levels deep; removing both levels makes the next write recreate each
    // of them.
    const QString nested = rig.root.filePath("station/inbox");
    rig.io->setFolders(nested, rig.outboxDir());
    rig.io->setInboxEnabled(true);
    rig.io->writeInbox(received("first"));
    QVERIFY(QDir(nested).removeRecursively());
    QVERIFY(QDir(rig.root.filePath("station")).removeRecursively());

    rig.io->writeInbox(received("second"));
    QCOMPARE(QDir(nested).entryList(QDir::Files), QStringList{"20240315_143005.json"});
    for (const QString &created : {rig.root.filePath("station"), nested}) {
        const QFileDevice::Permissions permissions = QFile::permissions(created);
        // Each recreated folder has all owner bits set.
        QCOMPARE(permissions & OwnerOnly, OwnerOnly);
        // No group or other bits are set.
        QCOMPARE(permissions & ~OwnerOnly, QFileDevice::Permissions());
    }
}

void InboxFiles::failureIsReported()
{
    AutomationRig rig;
    // A plain file where the folder should be: nothing can be created there.
    QFile blocker(rig.inboxDir());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.io->setInboxEnabled(true);
    rig.io->writeInbox(received("lost"));
    // In this case the message names the folder path, not a file name.
    QCOMPARE(rig.lines,
             QStringList{"Automation: inbox file not written: " + rig.inboxDir()
                         + " (folder cannot be created)"});

    // A folder nobody may write into makes the write itself fail.
    QVERIFY(QFile::remove(rig.inboxDir()));
    QVERIFY(QDir().mkdir(rig.inboxDir()));
    // The root is opened for others so the unprivileged user can reach the inbox, whose rights
    // allow writing to no one.
    openForOthers(rig.root.path());
    QVERIFY(QFile::setPermissions(rig.inboxDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));
    rig.lines.clear();
    // Root ignores these permission bits, so the write runs as an ordinary user.
    asUnprivilegedUser([&] { rig.io->writeInbox(received("lost too")); });
    QCOMPARE(rig.lines.size(), 1);
    // A write failure names the file that could not be written.
    QVERIFY2(rig.lines.first().startsWith("Automation: inbox file not written: 20240315_143005.json ("),
             qPrintable(rig.lines.first()));
    QVERIFY(inboxNames(rig).isEmpty());
    // Restores owner rights so the temporary folder can be removed.
    QFile::setPermissions(rig.inboxDir(), OwnerOnly);
}

void InboxFiles::fullDiskIsReportedAndLeavesNoFile()
{
    AutomationRig rig;
    rig.io->setInboxEnabled(true);
    // The write runs under underFileSizeLimit(64), so it cannot complete.
    underFileSizeLimit(64, [&] { rig.io->writeInbox(received("lost on a full disk")); });

    // No empty or cut file for other programs to pick up, and the loss is told.
    QCOMPARE(inboxNames(rig), QStringList());
    QCOMPARE(rig.lines.size(), 1);
    QVERIFY2(rig.lines.first().startsWith("Automation: inbox file not written: 20240315_143005.json ("),
             qPrintable(rig.lines.first()));

    // The same name is free again, so the failed attempt left nothing behind.
    rig.io->writeInbox(received("room again"));
    QCOMPARE(inboxNames(rig), QStringList{"20240315_143005.json"});
    QVERIFY(inboxFile(rig, "20240315_143005.json").contains("room again"));
}

QTEST_MAIN(InboxFiles)
#include "test_inbox_files.moc"
