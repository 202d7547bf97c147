// Screenshot scenes of the whole window on each tab as the program opens after the end-to-end
// run: a private copy of the data folder that run kept (MOVRA_AFTER_RUN_DATA names it; see
// tools/after-run-screenshots.sh) with its settings, messages and sessions. The web service and
// the rig control are pointed at a closed loopback port, so nothing outside is reached.
#include "scene_registry.h"

#include "app_settings.h"
#include "data_paths.h"
#include "main_window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char kKeptDataVariable[] = "MOVRA_AFTER_RUN_DATA";
// Port 1 on loopback: nothing listens there, so the window shows its link states as it does
// when a peer is away.
const QString kNowhereHost = QStringLiteral("127.0.0.1");
const int kNowherePort = 1;

// The tabs in the window's order.
enum Tab { Chat, Commands, Settings, Messages, Status };

// Past the first refresh of the status tab (each second), so it shows the station's figures.
constexpr int kSettleMs = 1500;

// Copies the files of the kept folder (sub-folders too, symbolic links left out) into to.
bool copyKeptFiles(const QString &kept, const QString &to)
{
    const QDir source(kept);
    bool copied = true;
    QDirIterator it(kept, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        QFile::remove(target);
        copied = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target)
                 && copied;
    }
    return copied;
}

// Puts a copy of the kept data folder where the program's data folder is looked up, and loads
// its settings; false (said on the standard error) when there is none to show.
bool openKeptData()
{
    const QString kept = qEnvironmentVariable(kKeptDataVariable);
    const QString keptSettings = QDir(kept).filePath(QFileInfo(settingsFilePath()).fileName());
    if (kept.isEmpty() || !QFileInfo::exists(keptSettings)) {
        std::fprintf(stderr, "%s must name a data folder kept after the end-to-end run\n",
                     kKeptDataVariable);
        return false;
    }
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    if (!home.isValid() || !ensureAppLocalDataDir() || !copyKeptFiles(kept, appLocalDataDir())) {
        std::fprintf(stderr, "cannot copy %s into a private folder\n", qPrintable(kept));
        return false;
    }
    AppSettings &settings = AppSettings::instance();
    // The tool has set the theme and the language it shows; the settings page is to show them.
    const QString theme = settings.theme();
    const QString language = settings.language();
    settings.load();
    if (settings.callsign().isEmpty()) {
        std::fprintf(stderr, "the kept settings in %s do not open here\n", qPrintable(kept));
        return false;
    }
    settings.setTheme(theme);
    settings.setLanguage(language);
    settings.setRigctldEndpoint(kNowhereHost, kNowherePort);
    return settings.save();
}

QWidget *afterRunWindowOn(Tab tab)
{
    if (!openKeptData())
        return nullptr;
    movra::ControllerOptions options;
    options.serviceBaseUrl = [] {
        return QStringLiteral("https://%1:%2").arg(kNowhereHost).arg(kNowherePort);
    };
    options.dumpsDir = QDir(appLocalDataDir()).absoluteFilePath(QStringLiteral("dumps"));
    auto *window = new MainWindow(AppSettings::instance(), options);
    if (auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabs")))
        tabs->setCurrentIndex(tab);
    // The message heard in the run, picked, so its card shows.
    if (auto *list = window->findChild<QListView *>(QStringLiteral("messageList")))
        list->setCurrentIndex(list->model()->index(0, 0));
    return window;
}

} // namespace

MOVRA_SCREENSHOT_SCENE_SETTLED("after-run-chat", 1000, 600, kSettleMs)
{
    return afterRunWindowOn(Chat);
}

MOVRA_SCREENSHOT_SCENE_SETTLED("after-run-commands", 1000, 600, kSettleMs)
{
    return afterRunWindowOn(Commands);
}

MOVRA_SCREENSHOT_SCENE_SETTLED("after-run-settings", 1000, 600, kSettleMs)
{
    return afterRunWindowOn(Settings);
}

MOVRA_SCREENSHOT_SCENE_SETTLED("after-run-messages", 1000, 600, kSettleMs)
{
    return afterRunWindowOn(Messages);
}

MOVRA_SCREENSHOT_SCENE_SETTLED("after-run-status", 1000, 600, kSettleMs)
{
    return afterRunWindowOn(Status);
}
