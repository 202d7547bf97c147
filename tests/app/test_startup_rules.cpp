// Start-up rules: the platform decision, whether the platform shows windows, the interface
// language and the dumps folder.
#include "startup/dumps_dir.h"
#include "startup/interface_translation.h"
#include "startup/startup_rules.h"
#include "widget_test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Creates or truncates the file and writes one byte. A failed open records a failure and returns
// from this helper only, so the calling test keeps running.
void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies rows to the slot of the
// same name, which then runs once per row.
class StartupRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void platform_data();
    void platform();
    void platformShowsWindows_data();
    void platformShowsWindows();
    void language_data();
    void language();
    void dumpsPathIsStableAndRecreated();
    void wipeKeepsHiddenEntriesAndRemovesFoldersWhole();
    void wipeRemovesLinksWithoutFollowingThem();
    void wipeRefusesAFolderThatIsALink();
    void russianReachesTheProgramTextsAndTheBoxButtons();
    void unknownLanguageLeavesTheTextsAsWritten();
};

// The rows expect X11 to be chosen only when the platform value is null or empty and the display
// is non-empty. Any platform that is set wins, even wayland. A null display and an empty display
// both count as no display.
void StartupRulesTest::platform_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("chooseX11");
    QTest::newRow("unset, display") << QByteArray() << QByteArray(":0") << true;
    QTest::newRow("empty, display") << QByteArray("") << QByteArray(":1") << true;
    QTest::newRow("set, display") << QByteArray("offscreen") << QByteArray(":0") << false;
    QTest::newRow("set to wayland") << QByteArray("wayland") << QByteArray(":0") << false;
    QTest::newRow("unset, no display") << QByteArray() << QByteArray() << false;
    QTest::newRow("unset, empty display") << QByteArray() << QByteArray("") << false;
}

void StartupRulesTest::platform()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(bool, chooseX11);
    QCOMPARE(shouldChooseX11Platform(platform, display), chooseX11);
}

// A platform that shows windows (xcb, wayland) is kept apart from one that does not (offscreen,
// minimal).
void StartupRulesTest::platformShowsWindows_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("shows");
    QTest::newRow("X11") << QStringLiteral("xcb") << true;
    QTest::newRow("Wayland") << QStringLiteral("wayland") << true;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << false;
    QTest::newRow("minimal") << QStringLiteral("minimal") << false;
}

void StartupRulesTest::platformShowsWindows()
{
    QFETCH(QString, platform);
    QFETCH(bool, shows);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide inside the class.
    QCOMPARE(::platformShowsWindows(platform), shows);
}

// The rows expect matching to be case-sensitive. Only the exact codes "ru" and "en" are taken as
// given. "RU", "EN", "auto", empty and unknown codes all follow the system language: Russian gives
// "ru", and any other language gives "en". For example, "EN" on a Russian system gives "ru", and
// "de" on German gives "en".
void StartupRulesTest::language_data()
{
    QTest::addColumn<QString>("setting");
    // The system language is stored as an int and converted back to QLocale::Language when it is
    // fetched.
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("language");
    QTest::newRow("ru on English") << "ru" << int(QLocale::English) << "ru";
    QTest::newRow("en on Russian") << "en" << int(QLocale::Russian) << "en";
    QTest::newRow("auto on Russian") << "auto" << int(QLocale::Russian) << "ru";
    QTest::newRow("auto on German") << "auto" << int(QLocale::German) << "en";
    QTest::newRow("upper case RU follows system") << "RU" << int(QLocale::English) << "en";
    QTest::newRow("upper case EN on Russian") << "EN" << int(QLocale::Russian) << "ru";
    QTest::newRow("empty on Russian") << "" << int(QLocale::Russian) << "ru";
    QTest::newRow("unknown code") << "de" << int(QLocale::German) << "en";
}

void StartupRulesTest::language()
{
    QFETCH(QString, setting);
    QFETCH(int, system);
    QFETCH(QString, language);
    QCOMPARE(interfaceLanguage(setting, QLocale::Language(system)), language);
}

// The folder is expected to be created on demand. After it is deleted, a second call must return
// the same absolute path ending in "dumps" and must make the folder exist again.
void StartupRulesTest::dumpsPathIsStableAndRecreated()
{
    const QString first = dumpsDirPath();
    QVERIFY(QFileInfo(first).isAbsolute());
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("dumps"));
    QVERIFY(QFileInfo(first).isDir());
    // Deleting the folder first is what shows that the second call recreates it rather than just
    // finding it.
    QVERIFY(QDir(first).removeRecursively());
    QCOMPARE(dumpsDirPath(), first);
    QVERIFY(QFileInfo(first).isDir());
    // Cleanup after the test; the result is not checked.
    QDir(first).removeRecursively();
}

// The rows expect three things: a top-level name starting with a dot survives, plain files go, and
// a subfolder goes as a whole, including the hidden file inside it. QTemporaryDir deletes the rest
// on scope exit.
void StartupRulesTest::wipeKeepsHiddenEntriesAndRemovesFoldersWhole()
{
    QTemporaryDir dumps;
    writeFile(dumps.filePath(QStringLiteral(".keep")));
    writeFile(dumps.filePath(QStringLiteral("events.log")));
    QVERIFY(QDir(dumps.path()).mkpath(QStringLiteral("audio/deeper")));
    writeFile(dumps.filePath(QStringLiteral("audio/deeper/rx.wav")));
    writeFile(dumps.filePath(QStringLiteral("audio/.hidden-inside")));

    QVERIFY(wipeDumpsFolder(dumps.path()));
    QVERIFY(QFile::exists(dumps.filePath(QStringLiteral(".keep"))));
    QVERIFY(!QFile::exists(dumps.filePath(QStringLiteral("events.log"))));
    QVERIFY(!QFileInfo::exists(dumps.filePath(QStringLiteral("audio"))));
}

// Four links are made: one to a folder outside, one to a file outside, one nested in a subfolder,
// and one dangling. The wipe must remove the links themselves and leave everything in the other
// folder untouched.
void StartupRulesTest::wipeRemovesLinksWithoutFollowingThem()
{
    QTemporaryDir dumps;
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("precious.txt")));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("inner")));
    writeFile(elsewhere.filePath(QStringLiteral("inner/also.txt")));
    QVERIFY(QFile::link(elsewhere.path(), dumps.filePath(QStringLiteral("to-folder"))));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("precious.txt")),
                        dumps.filePath(QStringLiteral("to-file"))));
    QVERIFY(QDir(dumps.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(QFile::link(elsewhere.path(), dumps.filePath(QStringLiteral("sub/nested-link"))));
    // This link points at a name that does not exist, so only a listing that includes system
    // entries can still see it after the wipe.
    QVERIFY(QFile::link(dumps.filePath(QStringLiteral("missing")),
                        dumps.filePath(QStringLiteral("broken"))));

    QVERIFY(wipeDumpsFolder(dumps.path()));
    // System and Hidden make the listing include dangling links and dot files, so an empty list
    // means nothing at all is left.
    const QStringList left = QDir(dumps.path()).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList());
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("precious.txt"))));
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("inner/also.txt"))));
}

// When the folder path is itself a symbolic link, the wipe is expected to return false and leave
// the linked folder's contents in place.
void StartupRulesTest::wipeRefusesAFolderThatIsALink()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("real")));
    writeFile(root.filePath(QStringLiteral("real/keep.txt")));
    const QString link = root.filePath(QStringLiteral("dumps"));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("real")), link));

    QVERIFY(!wipeDumpsFolder(link));
    QVERIFY(QFile::exists(root.filePath(QStringLiteral("real/keep.txt"))));
}

// The translation object lives only in the inner block. While it exists, both the program's own
// strings and Qt's standard button texts must come out in Russian. Once it is destroyed, the
// strings return to their source form.
void StartupRulesTest::russianReachesTheProgramTextsAndTheBoxButtons()
{
    {
        InterfaceTranslation russian(QStringLiteral("ru"));
        QVERIFY(russian.programTextsInstalled());
        // The failure message names the missing Qt catalogue, so a missing system package shows up
        // directly as the cause.
        QVERIFY2(russian.qtTextsInstalled(), "Qt's Russian catalogue is not installed");
        QCOMPARE(QCoreApplication::translate("MainWindow", "Close application"),
                 QStringLiteral("Закрытие программы"));
        // Standard button texts come from Qt's own catalogue, so these checks prove that the Qt
        // texts were actually installed, not just reported as installed.
        QMessageBox box(QMessageBox::Information, QString(), QString(),
                        QMessageBox::Close | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Close)->text(), QStringLiteral("Закрыть"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    }
    // Gone with the holder: the texts are as written again.
    QCOMPARE(QCoreApplication::translate("MainWindow", "Close application"),
             QStringLiteral("Close application"));
}

// An unknown code must install neither catalogue and must leave the strings exactly as written.
void StartupRulesTest::unknownLanguageLeavesTheTextsAsWritten()
{
    InterfaceTranslation none(QStringLiteral("xx"));
    QVERIFY(!none.programTextsInstalled());
    QVERIFY(!none.qtTextsInstalled());
    QCOMPARE(QCoreApplication::translate("MainWindow", "Close application"),
             QStringLiteral("Close application"));
}

MOVRA_WIDGET_TEST_MAIN(StartupRulesTest)
#include "test_startup_rules.moc"
