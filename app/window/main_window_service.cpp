// What the main window shows and asks about the web-service session: the server dot, the server
// page's status and publishing rows, the log-out question, the station choice, the re-login
// dialog, the update offer and the block message. The controller runs the session itself.
#include "main_window.h"

#include "app_controller.h"
#include "air_panel.h"
#include "app_settings.h"
#include "display_time_zone.h"
#include "logout_question.h"
#include "message_store.h"
#include "publish_state.h"
#include "settings_dialog.h"
#include "srv_reauth_dialog.h"
#include "station_pick_dialog.h"
#include "status_tab.h"
#include "style_property.h"
#include "ui_prompts.h"
#include "update_offer_dialog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QStatusBar>

using namespace movra;

namespace {

// How long, in milliseconds, the status bar shows the other-station warning (10 s).
const int OTHER_STATION_MESSAGE_MS = 10000;

} // namespace

// settingsDialog and airPanel are held as plain pointers. A failed qobject_cast skips that part of
// the wiring. Log-out from the settings tab goes through confirmLogout, not straight to the
// controller. Indicator and publish rows are drawn once from the current state before the
// controller's signals are connected.
void MainWindow::connectService()
{
    auto *dialog = qobject_cast<SettingsDialog *>(settingsDialog);
    if (dialog) {
        dialog->setServerTabVisible(true);
        dialog->setServerLoggedIn(srvLoggedIn);
        connect(dialog, &SettingsDialog::srvLoginRequested, controller, &AppController::srvLogin);
        connect(dialog, &SettingsDialog::srvRegisterRequested, controller,
                &AppController::srvRegister);
        connect(dialog, &SettingsDialog::srvChangeNicknameRequested, controller,
                &AppController::srvChangeNickname);
        connect(dialog, &SettingsDialog::srvLogoutRequested, this, &MainWindow::confirmLogout);
    }
    if (auto *panel = qobject_cast<AirPanel *>(airPanel))
        panel->setBarVisible(true);
    refreshServerIndicator();
    updatePublishState();

    connect(controller, &AppController::srvConnectionChanged, this,
            &MainWindow::onSrvConnectionChanged);
    connect(controller, &AppController::srvLoggedInChanged, this,
            &MainWindow::onSrvLoggedInChanged);
    connect(controller, &AppController::srvMyStations, this, &MainWindow::onSrvMyStations);
    connect(controller, &AppController::srvStationBindingLost, this,
            &MainWindow::onSrvStationBindingLost);
    connect(controller, &AppController::srvStartupReady, this, &MainWindow::onSrvStartupReady);
    connect(controller, &AppController::srvApplicationBlocked, this,
            &MainWindow::showApplicationBlocked);
    connect(controller, &AppController::srvAuthResult, this, &MainWindow::onSrvAuthResult);
    connect(controller, &AppController::srvPublishStateChanged, this,
            &MainWindow::updatePublishState);
    connect(controller, &AppController::srvReauthRequired, this,
            &MainWindow::onSrvReauthRequired);
    connect(controller, &AppController::srvReauthFinished, this,
            &MainWindow::onSrvReauthFinished);
    connect(controller, &AppController::srvAppUpdateAvailable, this,
            &MainWindow::onSrvAppUpdateAvailable);
}

void MainWindow::refreshServerIndicator()
{
    // srvDot is created in buildPermanentItems; before that the call does nothing.
    if (!srvDot)
        return;
    setStyleProperty(srvDot, "srv", serverIndicatorState(srvLoggedIn, srvOnline));
}

int MainWindow::unsentSince(qint64 windowStart) const
{
    // Without a message store, or with a window start of 0 or less, it reports no unsent contacts.
    if (!messageStore || windowStart <= 0)
        return 0;
    return messageStore->countUnpublishedSince(windowStart);
}

// Gathers the session facts and lets publishRowsOf turn them into the three rows of the server
// page. Unsent contacts are counted only while logged in or awaiting re-login; otherwise
// facts.unsent keeps its default.
void MainWindow::updatePublishState()
{
    auto *dialog = qobject_cast<SettingsDialog *>(settingsDialog);
    if (!dialog || !controller)
        return;
    PublishFacts facts;
    facts.loggedIn = srvLoggedIn;
    facts.reauthPending = controller->srvReauthPending();
    facts.stationBound = controller->srvStationBound();
    facts.stationIdStored = !settings.srvStationId().isEmpty();
    facts.sessionSince = controller->srvSessionSince();
    facts.stationSince = controller->srvStationSince();
    facts.windowStart = controller->publicationWindowStart();
    if (facts.loggedIn || facts.reauthPending)
        facts.unsent = unsentSince(facts.windowStart);
    const PublishRows rows = publishRowsOf(facts);
    dialog->setLoggedInSinceText(rows.loggedInSince);
    dialog->setStationBoundSinceText(rows.stationBoundSince);
    dialog->setPublishStateText(rows.publishing);
}

void MainWindow::confirmLogout()
{
    if (!controller)
        return;
    const qint64 windowStart = controller->publicationWindowStart();
    const int unsent = unsentSince(windowStart);
    // The question appears only when something in the publication window is still unsent.
    // Declining it keeps the session.
    if (unsent > 0) {
        LogoutQuestion question(unsent, formatWithZone(windowStart), this);
        ui_prompts::runDialog(&question);
        if (!question.logoutChosen())
            return;
    }
    // The logged-out look comes with srvLoggedInChanged(false), once the service has had the
    // offline presence.
    controller->srvLogout();
}

void MainWindow::onSrvConnectionChanged(bool online)
{
    srvOnline = online;
    // Station lookups in the air panel follow the connection: offline turns them off.
    if (auto *panel = qobject_cast<AirPanel *>(airPanel))
        panel->setStationsAvailable(online);
    refreshServerIndicator();
    if (auto *dialog = qobject_cast<SettingsDialog *>(settingsDialog))
        dialog->setServerStatusText(online ? tr("Server: connected") : tr("Server: offline"));
}

void MainWindow::onSrvLoggedInChanged(bool loggedIn)
{
    srvLoggedIn = loggedIn;
    // On log-out, a station pick still open is closed as Rejected. That makes runDialog in
    // onSrvMyStations return and clear stationPickBusy there as well.
    if (!loggedIn) {
        stationPickBusy = false;
        if (openStationPick)
            openStationPick->done(QDialog::Rejected);
    }
    if (auto *dialog = qobject_cast<SettingsDialog *>(settingsDialog))
        dialog->setServerLoggedIn(loggedIn);
    refreshServerIndicator();
    updatePublishState();
}

void MainWindow::onSrvAuthResult(bool ok, const QString &code)
{
    if (auto *dialog = qobject_cast<SettingsDialog *>(settingsDialog))
        dialog->setServerStatusText(ok ? tr("Server: connected") : tr("Server: error (%1)").arg(code));
    updatePublishState();
}

void MainWindow::onSrvStationBindingLost()
{
    // Clearing the busy flag lets the next station list open the pick dialog again.
    stationPickBusy = false;
    updatePublishState();
}

void MainWindow::onSrvStartupReady()
{
    // Brings the window up and to the front once the controller signals that startup is ready.
    show();
    raise();
    activateWindow();
}

void MainWindow::onSrvMyStations(const QJsonArray &stations)
{
    // No dialog appears while logged out, while a pick is already open or in progress, or when a
    // station id is already stored.
    if (!srvLoggedIn || stationPickBusy || !settings.srvStationId().isEmpty())
        return;
    // After a create or bind the flag stays set, so repeated station lists open no second dialog.
    // It is cleared by log-out, by a lost binding or by closing the dialog.
    stationPickBusy = true;
    StationPickDialog pick(stations, controller->srvStationId(), this);
    // Points at a stack object, so it is reset as soon as runDialog returns, before the dialog is
    // destroyed.
    openStationPick = &pick;
    const int result = ui_prompts::runDialog(&pick);
    openStationPick = nullptr;
    if (result != QDialog::Accepted) {
        stationPickBusy = false; // closed by a logout
        return;
    }
    if (pick.isLogout()) {
        stationPickBusy = false;
        controller->srvLogout();
    } else if (pick.isNewStation()) {
        controller->srvCreateStation(pick.stationName(), pick.stationCallsign(),
                                     pick.stationLocator());
    } else {
        controller->srvBindStation(pick.stationId());
    }
}

void MainWindow::onSrvReauthRequired()
{
    // Only one re-login dialog exists at a time; a second request brings the open one to the
    // front.
    if (openReauthDialog) {
        openReauthDialog->raise();
        openReauthDialog->activateWindow();
        return;
    }
    SrvReauthDialog dialog(settings.srvNickname(), this);
    openReauthDialog = &dialog;
    connect(&dialog, &SrvReauthDialog::loginRequested, controller, &AppController::srvLogin);
    // Made after the window's own handler, so the status line is set first.
    connect(controller, &AppController::srvAuthResult, &dialog,
            [&dialog](bool ok, const QString &code) {
                dialog.setBusy(ok); // a good login waits for the station step to finish
                if (!ok)
                    dialog.setError(SrvReauthDialog::loginErrorText(code));
            });
    // The service's re-login finish closes the dialog as accepted.
    connect(controller, &AppController::srvReauthFinished, &dialog, &QDialog::accept);
    ui_prompts::runDialog(&dialog);
    openReauthDialog = nullptr;
    // The log-out choice is handled after the dialog has closed, and still asks about unsent
    // contacts.
    if (dialog.isLogout())
        confirmLogout();
}

void MainWindow::onSrvReauthFinished(bool sameStation, int unsentBefore)
{
    // Nothing is shown when re-login kept the same station or nothing was waiting. For example, a
    // different station with 3 unsent contacts shows the warning for 10 s.
    if (sameStation || unsentBefore <= 0)
        return;
    statusBar()->showMessage(
        tr("Server: another station — %1 unsent contacts will not be published.").arg(unsentBefore),
        OTHER_STATION_MESSAGE_MS);
}

void MainWindow::onSrvAppUpdateAvailable(const QString &version, const QString &downloadUrl,
                                         const QString &notes)
{
    UpdateOfferDialog offer(version, notes, this);
    ui_prompts::runDialog(&offer);
    // Any choice other than Update or CloseProgram leaves the program running without opening the
    // link.
    if (offer.choice() == UpdateOfferDialog::Update)
        openUpdateUrl(downloadUrl);
    else if (offer.choice() == UpdateOfferDialog::CloseProgram)
        close();
}

void MainWindow::openUpdateUrl(const QString &url)
{
    // An empty result means the link was opened. Any other text is a refusal, recorded in the
    // status tab's event log.
    const QString refusal = openUpdateLink(url);
    if (refusal.isEmpty())
        return;
    if (auto *events = qobject_cast<StatusTab *>(statusTab))
        events->appendEvent(refusal);
}

void MainWindow::showApplicationBlocked()
{
    // The block dialog is shown once; later signals are ignored.
    if (blockedShown)
        return;
    blockedShown = true;
    BlockedDialog blocked(this);
    ui_prompts::runDialog(&blocked);
    // A quitAction set on the window takes precedence over quitting the application directly.
    if (quitAction)
        quitAction();
    else
        QCoreApplication::quit();
}
