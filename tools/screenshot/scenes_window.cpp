// Screenshot scenes of the main window: the whole window on each of its five tabs.
#include "scene_registry.h"

#include "app_settings.h"
#include "main_window.h"

#include <QDir>
#include <QTabWidget>

namespace {

QWidget *windowOnTab(int tab)
{
    movra::ControllerOptions options;
    options.serviceBaseUrl = [] { return QString(); };
    options.dumpsDir = QDir::temp().absoluteFilePath(QStringLiteral("movra-screenshot-dumps"));
    auto *window = new MainWindow(AppSettings::instance(), options);
    if (auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabs")))
        tabs->setCurrentIndex(tab);
    return window;
}

} // namespace

MOVRA_SCREENSHOT_SCENE("window-chat", 1000, 600)
{
    return windowOnTab(0);
}

MOVRA_SCREENSHOT_SCENE("window-commands", 1000, 600)
{
    return windowOnTab(1);
}

MOVRA_SCREENSHOT_SCENE("window-settings", 1000, 600)
{
    return windowOnTab(2);
}

MOVRA_SCREENSHOT_SCENE("window-messages", 1000, 600)
{
    return windowOnTab(3);
}

MOVRA_SCREENSHOT_SCENE("window-status", 1000, 600)
{
    return windowOnTab(4);
}
