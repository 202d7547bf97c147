// The main window as a window: first show, full screen, closing with unpublished contacts, the
// Escape chain, the session line, the progress bar's error look, the clock and settings applied.
#include "main_window.h"

#include "air_log.h"
#include "app_controller.h"
#include "app_settings.h"
#include "close_confirmation.h"
#include "commands_tab.h"
#include "held_label_size.h"
#include "compose_bar.h"
#include "main_window_parts.h"
#include "message_store.h"
#include "messages_tab.h"
#include "peer_panel.h"
#include "profile_panel.h"
#include "session_log.h"
#include "session_state.h"
#include "status_tab.h"
#include "style_property.h"
#include "ui_prompts.h"
#include "window_texts.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace movra;

namespace {

const char DANGER_STYLE[] = "QProgressBar::chunk {background-color:#B62B2B; border-radius:3px;}";
const int HISTORY_WIDTH = 700;
const int HISTORY_HEIGHT = 400;

} // namespace

void MainWindow::showUnlessBlocked()
{
    if (controller && controller->hasSrvClient() && settings.appBlocked())
        return;
    show();
}

void MainWindow::toggleFullScreen()
{
    if (isFullScreen() || isMaximized()) {
        showNormal();
        return;
    }
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (settings.windowBorderless())
        showFullScreen();
    else
        showMaximized();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    collapseButton->setVisible(isFullScreen());
    if (!fullScreenGuard && isMaximized() && !isFullScreen() && settings.windowBorderless()) {
        fullScreenGuard = true;
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
        fullScreenGuard = false;
    }
    queueFitToScreen();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const qint64 start = controller ? controller->publicationWindowStart() : 0;
    const int unsent = messageStore && start > 0 ? messageStore->countUnpublishedSince(start) : 0;
    const bool relogin = controller && controller->srvReauthPending();
    if (closeAsksFirst(srvLoggedIn, relogin, start, unsent)) {
        CloseConfirmation question(closeQuestion(unsent, relogin), this);
        ui_prompts::runDialog(&question);
        if (!question.closeChosen()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::onEscape()
{
    if (controller->toneTestActive()) {
        controller->stopToneTest();
        return;
    }
    if (controller->stopActivity())
        return;
    const QString target = currentTarget();
    if (!target.isEmpty())
        controller->cancelPairing(target);
}

QString MainWindow::currentTarget() const
{
    return main_window_parts::composeTarget(composeBar);
}

QString MainWindow::sessionLabelFor(const QString &callsign) const
{
    const int status = controller ? int(controller->pairStatus(callsign)) : 0;
    const QString newest = sessionLog ? sessionLog->sessionStatus(callsign) : QString();
    return sessionStateText(sessionStateKind(status, newest), callsign);
}

void MainWindow::refreshSessionState()
{
    const QString target = currentTarget();
    main_window_parts::setPeerSessionText(peerPanel, sessionLabelFor(target));
    // The command buttons tick what was pressed only inside a contact, and drop the ticks
    // once it ends.
    if (composeBar && controller)
        composeBar->setSessionState(int(controller->pairStatus(target)));
}

QString MainWindow::linkStateOf(const QString &callsign) const
{
    return sessionLog ? sessionLog->sessionStatus(callsign) : QString();
}

void MainWindow::setProgressDanger(bool on)
{
    // Without a theme the bar's own sheet shows the mark, with one the theme's rule for the
    // property does. Either re-polishes the bar only on a change: a fresh palette on every
    // blink would fill the pixmap cache anew.
    const QString sheet = on && settings.theme().isEmpty() ? QString::fromLatin1(DANGER_STYLE)
                                                           : QString();
    if (progressBar->styleSheet() == sheet) {
        setStyleProperty(progressBar, "danger", on);
        return;
    }
    progressBar->setProperty("danger", on);
    progressBar->setStyleSheet(sheet); // re-polishes, for the property too
}

void MainWindow::onProgressBlink()
{
    setProgressDanger(!progressBar->property("danger").toBool());
}

void MainWindow::onProgressResetTimeout()
{
    progressBlinking = false;
    progressBlinkTimer->stop();
    setProgressDanger(false);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
}

void MainWindow::onClockTick()
{
    // The station's clock, which a test may steer, as the controller's time stamps are.
    const QString text = formatClockText(controllerOptions.clock.wallMs() / 1000);
    clockLabel->setText(text);
    // As wide as the widest time in this zone, so a crowded bar never cuts the zone off and
    // the bar does not shift as the seconds turn; held at that size, so a new second repaints
    // only the clock and not the whole status bar.
    clockLabel->ensurePolished(); // the theme's font, before it is measured
    QString widest = text;
    for (QChar &c : widest) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    holdLabelSize(clockLabel, clockLabel->fontMetrics().horizontalAdvance(widest));
    // The lights follow a new theme's font within the second, too.
    holdLightSize(rxDot);
    holdLightSize(txDot);
}

void MainWindow::onSettingsApplied()
{
    controller->applyAudioSettings();
    controller->applyTciSettings();
    controller->applyCatSettings();
    controller->applyAutomationSettings();
    controller->applyServerSettings();
    if (messageStore)
        messageStore->setLimit(settings.journalLimit());
    refreshPowerSpin();
    refreshPttLabel();
    refreshRigState();
    carrierLit = -1;
    showStoredTransmitProfile();
    const bool listenOnly = settings.listenOnly() == 1;
    controller->setListenOnly(listenOnly);
    composeBar->setReceiveOnly(listenOnly);
    composeBar->setBusy(listenOnly || controller->isChannelBusy());
    controller->setMyCallsign(settings.callsign());
    airLog->setMyCallsign(settings.callsign());
    composeBar->refresh();
    commandsTab->refreshSendState();
    if (tabs && tabs->indexOf(commandsTab) >= 0)
        tabs->setTabVisible(tabs->indexOf(commandsTab), !listenOnly);
    fillBandCombo();
    syncBandFromFrequency();
    // The time zone, the field list and the own callsign may have changed.
    airLog->refresh();
    messagesTab->refreshKeepRow();
    statusTab->rerenderEventTimes();
    profilePanel->rebuild();
    peerPanel->rebuildFields();
    queueFitToScreen();
}

void MainWindow::onDebugLayoutChanged()
{
    queueFitToScreen();
}

void MainWindow::onSessionHistoryRequested()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Session history"));
    dialog.resize(HISTORY_WIDTH, HISTORY_HEIGHT);
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QPlainTextEdit(&dialog);
    view->setReadOnly(true);
    view->setPlainText(sessionLog->historyText(QString()));
    layout->addWidget(view);
    ui_prompts::runDialog(&dialog);
}
