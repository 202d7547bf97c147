// The station program: prepares the windowing platform, the settings, the debug dumps folder,
// the receive sound and the interface language, shows the main window and runs until it closes.
#include "app_settings.h"
#include "startup/dumps_dir.h"
#include "startup/interface_translation.h"
#include "main_window.h"
#include "notify_sound.h"
#include "startup/startup_rules.h"
#include "themes.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <memory>

namespace {

const int DEBUG_PURPOSE = 1;

void nameTheApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("movra-app"));
    QApplication::setOrganizationName(QStringLiteral("MOVRA"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // Popup menus appear at once.
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

} // namespace

int main(int argc, char **argv)
{
    choosePlatformPlugin();
    auto app = std::make_unique<QApplication>(argc, argv);
    nameTheApplication(*app);

    AppSettings &settings = AppSettings::instance();
    const QList<StoredFileNote> setAside = settings.load();
    if (settings.purpose() == DEBUG_PURPOSE)
        wipeDumpsDir();
    loadNotifySound(notifySound(), settings.soundPath());
    applyCurrentTheme();

    const QString language = interfaceLanguage(settings.language(), QLocale::system().language());
    auto translation = std::make_unique<InterfaceTranslation>(language);

    auto window = std::make_unique<MainWindow>(settings);
    window->showUnlessBlocked();
    window->reportStoredFiles(setAside);
    const int result = QApplication::exec();

    // The sound goes while the window and the controller still exist; then the window with its
    // controller, the catalogues and last the application object.
    releaseNotifySound(notifySound());
    window.reset();
    translation.reset();
    app.reset();
    return result;
}
