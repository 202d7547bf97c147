// The station program: prepares the windowing platform, takes the data folder for this copy
// alone, prepares the settings, the debug dumps folder, the receive sound and the interface
// language, shows the main window and runs until it closes or a quit signal arrives.
#include "app_settings.h"
#include "background_saver.h"
#include "data_paths.h"
#include "startup/data_folder_lock.h"
#include "startup/dumps_dir.h"
#include "startup/folder_in_use_notice.h"
#include "startup/heap_release.h"
#include "startup/interface_translation.h"
#include "startup/lost_display_end.h"
#include "main_window.h"
#include "notify_sound.h"
#include "startup/quit_signals.h"
#include "startup/startup_rules.h"
#include "themes.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <memory>

namespace {

const int DEBUG_PURPOSE = 1;
// The exit status of a copy that did not start because another one runs on its data folder.
const int FOLDER_IN_USE_STATUS = 3;

void nameTheApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("movra-app"));
    QApplication::setOrganizationName(QStringLiteral("MOVRA"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // Popup menus appear at once.
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

// Tells the operator, in the stored language, that this copy does not start.
int refuseSecondCopy(const DataFolderLock &lock)
{
    const QString language =
        interfaceLanguage(languageSettingOnDisk(), QLocale::system().language());
    const InterfaceTranslation translation(language);
    reportFolderInUse(lock.folder(), platformShowsWindows(QGuiApplication::platformName()));
    return FOLDER_IN_USE_STATUS;
}

} // namespace

int main(int argc, char **argv)
{
    // A quit signal during the start is kept for the main loop instead of killing the
    // program half made.
    QuitSignals::catchEarly();
    returnLargeBlocksToSystem();
    choosePlatformPlugin();
    auto app = std::make_unique<QApplication>(argc, argv);
    nameTheApplication(*app);
    // A shutdown, a logout or kill ends the program by the same orderly road as closing the
    // window: the event loop ends and everything below it runs.
    auto quitSignals = std::make_unique<QuitSignals>();

    // Before any data file is read or written.
    ensureAppLocalDataDir();
    DataFolderLock folderLock(appLocalDataDir());
    if (!folderLock.tryLock())
        return refuseSecondCopy(folderLock);

    AppSettings &settings = AppSettings::instance();
    const QList<StoredFileNote> setAside = settings.load();
    if (settings.purpose() == DEBUG_PURPOSE)
        wipeDumpsDir();
    loadNotifySound(notifySound(), settings.soundPath());
    applyCurrentTheme();

    const QString language = interfaceLanguage(settings.language(), QLocale::system().language());
    auto translation = std::make_unique<InterfaceTranslation>(language);

    auto window = std::make_unique<MainWindow>(settings);
    // Armed once the window and the audio backend exist: statics made after this are
    // destroyed by the toolkit's exit before the end runs.
    armLostDisplayEnd([&window] {
        window->endWithoutDisplay();
        BackgroundSaver::shared().waitUntilIdle();
    });
    window->showUnlessBlocked();
    window->reportStoredFiles(setAside);
    // A quit asked for during the start (a notice open) ends the loop as soon as it runs.
    const int result = quitSignals->runMainLoop();
    disarmLostDisplayEnd();

    // The sound goes while the window and the controller still exist; then the window with its
    // controller, the catalogues, the quit signals (a second signal does not cut the closing
    // short) and last the application object.
    releaseNotifySound(notifySound());
    window.reset();
    translation.reset();
    quitSignals.reset();
    app.reset();
    // Whatever the closing still queued reaches the disk while the data folder is this copy's.
    BackgroundSaver::shared().waitUntilIdle();
    return result;
}
