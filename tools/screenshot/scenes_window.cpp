// Screenshot scenes of the main window: the whole window on each of its five tabs, and the chat
// tab with a refused message's notice under the message line and the sound warning in the bar.
#include "scene_registry.h"

#include "app_settings.h"
#include "compose_bar.h"
#include "main_window.h"
#include "transmit_status_texts.h"
#include "unsent_message.h"
#include "warning_text.h"
#include "window_texts.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>

namespace {

QWidget *windowOnTab(int tab, AppSettings &settings = AppSettings::instance())
{
    movra::ControllerOptions options;
    options.serviceBaseUrl = [] { return QString(); };
    options.dumpsDir = QDir::temp().absoluteFilePath(QStringLiteral("movra-screenshot-dumps"));
    auto *window = new MainWindow(settings, options);
    if (auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabs")))
        tabs->setCurrentIndex(tab);
    return window;
}

// The chat tab as it is when both sound devices are lost and a Return on a busy channel was
// refused: the message stays in the line with the reason under it, the buttons wait.
QWidget *chatWithWarnings()
{
    static AppSettings settings;
    settings.setCallsign(QStringLiteral("UA3ABC"));
    settings.setPttMode(QStringLiteral("vox"));
    QWidget *window = windowOnTab(0, settings);
    if (auto *bar = window->findChild<ComposeBar *>(QStringLiteral("composeBar"))) {
        bar->setTo(QStringLiteral("R1ABC/P"));
        bar->setText(QStringLiteral("TNX FER QSO 73"));
        bar->setBusy(true);
        bar->showNotice(refusalNotice(
            {movra::translatedStatus(movra::TxStatusText::kChannelBusy)}));
    }
    if (auto *sound = window->findChild<QLabel *>(QStringLiteral("soundWarning"))) {
        sound->setText(soundWarningText(true, true));
        styleAsWarning(sound);
        sound->show();
    }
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

MOVRA_SCREENSHOT_SCENE("window-chat-warnings", 1000, 600)
{
    return chatWithWarnings();
}
