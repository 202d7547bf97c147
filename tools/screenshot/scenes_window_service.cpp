// Screenshot scenes of the web service in the main window: the server dot in its three states,
// the Server page with its status and publishing rows, and the log-out question.
#include "scene_registry.h"

#include "app_settings.h"
#include "display_time_zone.h"
#include "logout_question.h"
#include "main_window.h"
#include "publish_state.h"
#include "settings_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>

namespace {

const qint64 SESSION_START = 1765700000; // a fixed moment, so the rows read the same each time

// A window that contacts no service, with its server widgets shown as a logged-in one has them.
MainWindow *windowWithServerWidgets(int tab)
{
    movra::ControllerOptions options;
    options.serviceBaseUrl = [] { return QString(); };
    options.dumpsDir = QDir::temp().absoluteFilePath(QStringLiteral("movra-screenshot-dumps"));
    auto *window = new MainWindow(AppSettings::instance(), options);
    if (auto *group = window->findChild<QWidget *>(QStringLiteral("serverGroup")))
        group->setVisible(true);
    if (auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabs")))
        tabs->setCurrentIndex(tab);
    return window;
}

QWidget *windowWithDot(const char *state)
{
    MainWindow *window = windowWithServerWidgets(0);
    if (auto *dot = window->findChild<QLabel *>(QStringLiteral("srvDot"))) {
        dot->setProperty("srv", QString::fromLatin1(state));
        dot->style()->unpolish(dot);
        dot->style()->polish(dot);
    }
    return window;
}

void showServerPage(SettingsDialog *dialog)
{
    auto *pages = dialog->findChild<QTabWidget *>();
    for (int i = 0; pages && i < pages->count(); ++i) {
        if (pages->tabText(i) == SettingsDialog::tr("Server")
            || pages->widget(i)->findChild<QWidget *>(QStringLiteral("srvLoginBtn")))
            pages->setCurrentIndex(i);
    }
}

} // namespace

MOVRA_SCREENSHOT_SCENE("server-dot-off", 1000, 600)
{
    return windowWithDot("off");
}

MOVRA_SCREENSHOT_SCENE("server-dot-try", 1000, 600)
{
    return windowWithDot("try");
}

MOVRA_SCREENSHOT_SCENE("server-dot-ok", 1000, 600)
{
    return windowWithDot("ok");
}

MOVRA_SCREENSHOT_SCENE("window-server-page", 1000, 700)
{
    MainWindow *window = windowWithServerWidgets(2);
    auto *dialog = window->findChild<SettingsDialog *>();
    if (!dialog)
        return window;
    PublishFacts facts;
    facts.loggedIn = true;
    facts.stationBound = true;
    facts.stationIdStored = true;
    facts.sessionSince = SESSION_START;
    facts.stationSince = SESSION_START + 60;
    facts.windowStart = SESSION_START + 60;
    facts.unsent = 2;
    const PublishRows rows = publishRowsOf(facts);
    dialog->setServerTabVisible(true);
    dialog->setServerLoggedIn(true);
    dialog->setServerStatusText(QCoreApplication::translate("MainWindow", "Server: connected"));
    dialog->setLoggedInSinceText(rows.loggedInSince);
    dialog->setStationBoundSinceText(rows.stationBoundSince);
    dialog->setPublishStateText(rows.publishing);
    showServerPage(dialog);
    return window;
}

MOVRA_SCREENSHOT_SCENE("logout-question", 520, 200)
{
    return new LogoutQuestion(3, formatWithZone(SESSION_START + 60));
}
