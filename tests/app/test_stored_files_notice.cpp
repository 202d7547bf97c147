// The notice about stored data: which files the loads set aside and where they lie, one event
// log line each and one warning box for all; nothing when everything was read. A journal limit
// lowered in the settings is told the same way, with the file the cut messages went to.
#include "app_settings.h"
#include "background_saver.h"
#include "data_paths.h"
#include "log_entry.h"
#include "main_window.h"
#include "message_store.h"
#include "scripted_prompts.h"
#include "settings_dialog.h"
#include "support_window_fixture.h"
#include "widget_test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

using movra::test::WindowFixture;

namespace {

// These are fixed bytes that every load is expected to fail on and set aside. The set-aside copy
// must keep exactly these bytes.
const QByteArray kDamaged = QByteArray("MOVRAENC1") + QByteArray(80, '\x33');

// Creates the parent folders first. A failed open, or a write that stores fewer bytes than given,
// ends the whole test process through qFatal.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns the event-log lines in order, or an empty list when no list named eventList is found.
QStringList eventTexts(WindowFixture &f)
{
    QStringList texts;
    auto *list = f.find<QListWidget>(QStringLiteral("eventList"));
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList filesBeside(const QString &path, const QString &tag)
{
    const QFileInfo info(path);
    QStringList found;
    const QStringList names =
        info.dir().entryList({info.fileName() + QLatin1Char('.') + tag + QStringLiteral("-*")},
                             QDir::Files);
    for (const QString &name : names)
        found << QDir::toNativeSeparators(info.dir().filePath(name));
    return found;
}

// Counts the lines that contain the text anywhere; the count is narrowed to int.
int linesContaining(const QStringList &lines, const QString &text)
{
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [&text](const QString &line) { return line.contains(text); }));
}

} // namespace

class StoredFilesNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFileSetAsideIsToldOnce();
    void surplusMessagesAreToldWithTheirFile();
    void nothingSetAsideSaysNothing();
    void loweredJournalLimitIsToldWithTheSurplusFile();
};

// Each ignoreMessage absorbs one matching warning, and the test fails if a registered one never
// arrives, so the three calls expect one warning per damaged file.
void StoredFilesNoticeTest::everyFileSetAsideIsToldOnce()
{
    QList<StoredFileNote> settingsNotes;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
    // The setup damages all three stored files before the window loads them. It also runs the
    // settings load itself to capture that load's notes. The other two notes must come from the
    // window's own loads, since only the settings notes are passed on.
    WindowFixture f([&settingsNotes](AppSettings &) {
        writeBytes(settingsFilePath(), kDamaged);
        writeBytes(sessionsFilePath(), kDamaged);
        writeBytes(messagesFilePath(), kDamaged);
        settingsNotes = AppSettings().load();
    });
    // Only the lines added after this count are checked, so lines from start-up do not interfere.
    const int eventsBefore = int(eventTexts(f).size());
    // The prompts object records the box instead of showing it; it must exist before the report is
    // made.
    ScriptedPrompts prompts;
    f.window().reportStoredFiles(settingsNotes);

    const QStringList asides = filesBeside(settingsFilePath(), QStringLiteral("unreadable"))
                               + filesBeside(sessionsFilePath(), QStringLiteral("unreadable"))
                               + filesBeside(messagesFilePath(), QStringLiteral("unreadable"));
    QCOMPARE(asides.size(), 3);
    QCOMPARE(prompts.boxes.size(), 1);
    const ui_prompts::Box box = prompts.boxes.at(0);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Stored data set aside"));
    const QStringList events = eventTexts(f).mid(eventsBefore);
    QCOMPARE(events.size(), 3);
    for (const QString &path : {settingsFilePath(), sessionsFilePath(), messagesFilePath()}) {
        // The trailing space matches the original path on its own. Without it, the set-aside name,
        // which begins with the same path, would also match.
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(path) + QLatin1Char(' ')),
                 qPrintable(box.text));
        QCOMPARE(linesContaining(events, QDir::toNativeSeparators(path) + QLatin1Char(' ')), 1);
    }
    for (const QString &aside : asides) {
        QVERIFY2(box.text.contains(aside), qPrintable(box.text));
        QCOMPARE(linesContaining(events, aside), 1);
        // The set-aside copy must hold the damaged bytes unchanged.
        QFile kept(QDir::fromNativeSeparators(aside));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), kDamaged);
    }
}

// With a limit of 2 and five stored messages, 5 − 2 = 3 of the oldest are cut. The notice must
// name the file holding them and say "the 3 older ones", even though no notes are passed in.
void StoredFilesNoticeTest::surplusMessagesAreToldWithTheirFile()
{
    WindowFixture f([](AppSettings &s) {
        s.setJournalLimit(2);
        MessageStore writer(messagesFilePath());
        for (qint64 ts = 1; ts <= 5; ++ts) {
            movra::LogEntry entry;
            entry.ts = ts;
            entry.text = QStringLiteral("message %1").arg(ts);
            writer.append(entry);
        }
        // Waits until the messages are fully on disk before the window reads them.
        writer.waitUntilSaved();
    });
    ScriptedPrompts prompts;
    f.window().reportStoredFiles({});

    const QStringList kept = filesBeside(messagesFilePath(), QStringLiteral("surplus"));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(prompts.boxes.size(), 1);
    const QString text = prompts.boxes.at(0).text;
    QVERIFY2(text.contains(kept.at(0)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the 3 older ones")), qPrintable(text));
    QCOMPARE(linesContaining(eventTexts(f), kept.at(0)), 1);
    MessageStore surplus(QDir::fromNativeSeparators(kept.at(0)));
    QVERIFY(surplus.load());
    QCOMPARE(surplus.entries().size(), 3);
}

// With nothing set aside and no cut, the report must show no box and add no event line.
void StoredFilesNoticeTest::nothingSetAsideSaysNothing()
{
    WindowFixture f;
    const QStringList eventsBefore = eventTexts(f);
    ScriptedPrompts prompts;
    f.window().reportStoredFiles({});
    QVERIFY(prompts.boxes.isEmpty());
    QCOMPARE(eventTexts(f), eventsBefore);
}

// 105 messages fit under a limit of 1000. Lowering the limit to 100 in the settings dialog cuts
// 105 − 100 = 5 of the oldest, timestamps 1 to 5, into a surplus file, and the journal keeps
// timestamps 6 to 105.
void StoredFilesNoticeTest::loweredJournalLimitIsToldWithTheSurplusFile()
{
    WindowFixture f([](AppSettings &s) {
        s.setJournalLimit(1000);
        MessageStore writer(messagesFilePath());
        for (qint64 ts = 1; ts <= 105; ++ts) {
            movra::LogEntry entry;
            entry.ts = ts;
            entry.text = QStringLiteral("message %1").arg(ts);
            writer.append(entry);
        }
        writer.waitUntilSaved();
    });
    const int eventsBefore = int(eventTexts(f).size());
    ScriptedPrompts prompts;
    // Answers the expected warning box with Ok in advance.
    prompts.nextBox(QMessageBox::Ok);
    auto *dialog = f.find<SettingsDialog>(QStringLiteral("settingsDialog"));
    QVERIFY(dialog);
    dialog->findChild<QSpinBox *>(QStringLiteral("journalLimitSpin"))->setValue(100);
    dialog->findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
    QCOMPARE(f.settings().journalLimit(), 100);

    // The box can appear after Apply returns, so the test polls for up to a minute. It then waits
    // for background saving to finish before it looks for the surplus file.
    QTRY_COMPARE_WITH_TIMEOUT(prompts.boxes.size(), 1, 60000);
    BackgroundSaver::shared().waitUntilIdle();
    const QStringList kept = filesBeside(messagesFilePath(), QStringLiteral("surplus"));
    QCOMPARE(kept.size(), 1);
    const ui_prompts::Box box = prompts.boxes.at(0);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Stored data set aside"));
    QVERIFY2(box.text.contains(kept.at(0)), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("the 5 older ones")), qPrintable(box.text));
    QCOMPARE(linesContaining(eventTexts(f).mid(eventsBefore), kept.at(0)), 1);
    // No prompt appeared beyond the one that was scripted.
    QVERIFY(prompts.unexpected.isEmpty());

    MessageStore surplus(QDir::fromNativeSeparators(kept.at(0)));
    QVERIFY(surplus.load());
    QCOMPARE(surplus.entries().size(), 5);
    QCOMPARE(surplus.entries().constFirst().ts, 1);
    QCOMPARE(surplus.entries().constLast().ts, 5);
    MessageStore journal(messagesFilePath());
    QVERIFY(journal.load());
    QCOMPARE(journal.entries().size(), 100);
    QCOMPARE(journal.entries().constFirst().ts, 6);
}

MOVRA_WIDGET_TEST_MAIN(StoredFilesNoticeTest)
#include "test_stored_files_notice.moc"
