// The seam between the window and the station controller: the message store and its replay, the
// controller's signals connected in their order (several signals have more than one handler, and
// their order matters), the message flow, indicators, correspondents and rig read-back.
#include "main_window.h"

#include "air_log.h"
#include "app_controller.h"
#include "app_settings.h"
#include "auto_spinner.h"
#include "band_options.h"
#include "carrier_bars.h"
#include "commands_tab.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "detail_dialog.h"
#include "fec_table.h"
#include "frequency_text.h"
#include "held_label_size.h"
#include "menu_combo_box.h"
#include "message_selection.h"
#include "message_store.h"
#include "messages_tab.h"
#include "peer_panel.h"
#include "profile_panel.h"
#include "session_log.h"
#include "settings_dialog.h"
#include "status_tab.h"
#include "ui_prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSet>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace movra;

namespace {

// The status tab and the squelch figures in the settings dialog are refreshed once a second.
constexpr int STATUS_REFRESH_MS = 1000;
// A filled circle for a lit indicator light and a hollow one for an unlit one.
const QString LIGHT_ON = QStringLiteral("\u25CF");
const QString LIGHT_OFF = QStringLiteral("\u25CB");

} // namespace

// The store is made and handed to the controller before anything reads it, and the replay fills
// the views before logEntryReady is connected in connectMessageFlow, so new entries come after the
// replayed ones; updatePublishState runs after the replay and again once every connection is made.
void MainWindow::connectController()
{
    connectRigSignals();
    messageStore = std::make_unique<MessageStore>(messagesFilePath());
    controller->setMessageStore(messageStore.get());
    messageStore->setLimit(settings.journalLimit());
    listenToJournalTrims();
    replayStoredMessages();
    updatePublishState();
    connectMessageFlow();
    startStatusTimer();
    connectEventLog();
    connectCorrespondents();
    updatePublishState();
}

void MainWindow::connectRigSignals()
{
    // Each link state is kept in a field because refreshRigState reads both together.
    connect(controller, &AppController::tciStateChanged, this, [this](int state) {
        tciState = state;
        refreshRigState();
    });
    connect(controller, &AppController::catStateChanged, this, [this](int state) {
        catState = state;
        refreshRigState();
    });
    // Shows the rig state once before either link signal has arrived.
    refreshRigState();
    connect(controller, &AppController::autoQsoActiveChanged, this, [this](bool active) {
        autoSpinner->setActive(active);
        autoLabel->setEnabled(active);
    });
    // While freqEditPending is set, onRigFreqChanged, onRigModeChanged and onRigPowerChanged all
    // ignore read-back; applied CAT parameters clear it so the controls follow the rig again.
    connect(controller, &AppController::catParamsApplied, this, [this] { freqEditPending = false; });
    connect(settingsDialog, &SettingsDialog::toneTestStartRequested, this,
            [this](int mode, bool useVox, bool usePower, int powerW) {
                controller->startToneTest(mode, useVox, usePower, powerW);
            });
    connect(settingsDialog, &SettingsDialog::toneTestStopRequested, this,
            [this] { controller->stopToneTest(); });
    // Connected straight to the dialog's slot, so the dialog follows the controller's tone-test
    // state.
    connect(controller, &AppController::toneTestActiveChanged, settingsDialog,
            &SettingsDialog::setToneTestActive);
    connect(controller, &AppController::debugLimitReached, this, &MainWindow::onDebugLimitReached);
}

void MainWindow::replayStoredMessages()
{
    // When loading fails nothing is replayed and the views keep what they show.
    if (!messageStore->load())
        return;
    // The whole journal in one go: a model reset and one list insertion, not a row at a time.
    airLog->setEntries(messageStore->entries());
    messagesTab->setMessages(messageStore->entries());
}

void MainWindow::connectMessageFlow()
{
    // The same signal also reaches onLogEntryRememberPhy and onLogEntryTrack, connected later in
    // connectCorrespondents, so this handler runs first for each entry.
    connect(controller, &AppController::logEntryReady, this, &MainWindow::onLogEntryReady);
    connect(controller, &AppController::txAborted, this, &MainWindow::onTxAborted);
    connect(messagesTab, &MessagesTab::clearRequested, this, &MainWindow::onMessagesClearRequested);
    connect(airLog, &AirLog::clearRequested, this, &MainWindow::onAirLogClearRequested);
    // The recommendation is for the entry's sender.
    connect(airLog, &AirLog::modeRecommendRequested, this,
            [this](const LogEntry &entry) { showModeRecommendation(entry.from, entry); });
    connect(airLog, &AirLog::adifExportRequested, this, &MainWindow::onAdifExportRequested);
    connect(airLog, &AirLog::queryAnswerRequested, this, &MainWindow::onQueryAnswerRequested);
}

void MainWindow::startStatusTimer()
{
    statusTimer = new QTimer(this);
    // statusTab is the context object, so the connection ends if the tab is destroyed before the
    // window.
    connect(statusTimer, &QTimer::timeout, statusTab, [this] { onStatusTimer(); });
    statusTimer->start(STATUS_REFRESH_MS);
}

void MainWindow::connectEventLog()
{
    // Controller status messages and server log lines both land in the event log.
    connect(controller, &AppController::statusMessage, statusTab, &StatusTab::appendEvent);
    connect(controller, &AppController::srvLog, statusTab, &StatusTab::appendEvent);
    connect(controller, &AppController::squelchOpen, this, [this](bool open) {
        statusTab->appendEvent(open ? tr("Squelch: open") : tr("Squelch: closed"));
    });
    connect(controller, &AppController::txActive, this, [this](bool on) {
        statusTab->appendEvent(on ? tr("TX started") : tr("TX finished"));
    });
    connect(controller, &AppController::txBusyChanged, this, [this](bool busy) {
        statusTab->appendEvent(busy ? tr("Channel busy") : tr("Channel free"));
    });
    // The audio lines are logged only when settings.purpose() is 1.
    if (settings.purpose() == 1) {
        connect(controller, &AppController::audioDrops, this, [this](quint64 drops) {
            statusTab->appendEvent(tr("Audio drops: %1").arg(drops));
        });
        // Queued, so the line tells what the status bar shows once it has followed the change.
        connect(controller, &AppController::audioTroubleChanged, this,
                &MainWindow::logSoundWarning, Qt::QueuedConnection);
        // And what it shows once the window is built.
        QMetaObject::invokeMethod(this, &MainWindow::logSoundWarning, Qt::QueuedConnection);
    }
}

void MainWindow::connectCorrespondents()
{
    // The link parameters of each sender are remembered here for onPeerUpdated, which reads them
    // back from phyMemory.
    connect(controller, &AppController::logEntryReady, this, &MainWindow::onLogEntryRememberPhy);
    connect(controller, &AppController::peerUpdated, this, &MainWindow::onPeerUpdated);
    connect(controller, &AppController::peerReportUpdated, this, &MainWindow::onPeerReportUpdated);
    connect(controller, &AppController::logEntryReady, this, &MainWindow::onLogEntryTrack);
    connect(controller, &AppController::correspondentHeard, this,
            &MainWindow::onCorrespondentHeard);
    connect(controller, &AppController::pairStatusChanged, this, &MainWindow::onPairStatusChanged);
    connect(controller, &AppController::rigFreqChanged, this, &MainWindow::onRigFreqChanged);
    connect(controller, &AppController::rigModeChanged, this, &MainWindow::onRigModeChanged);
    connect(controller, &AppController::rigPowerChanged, this, &MainWindow::onRigPowerChanged);
    connect(controller, &AppController::remoteSettingsApplied, this,
            &MainWindow::onRemoteSettingsApplied);
    connect(controller, &AppController::qsoCompleted, this, &MainWindow::onQsoCompleted);
    connect(controller, &AppController::sessionEvent, this, &MainWindow::onSessionEvent);
    connect(airLog, &AirLog::correspondentSelected, this, &MainWindow::onCorrespondentSelected);
    connect(airLog, &AirLog::entrySelected, this, &MainWindow::onEntrySelected);
    connect(airLog, &AirLog::messageSelected, this, [this](const LogEntry &entry) {
        DetailDialog dialog(entry, this);
        ui_prompts::runDialog(&dialog);
    });
}

void MainWindow::connectIndicators()
{
    // A calibration reports the floor as both valid and calibrated, with the floor in dB.
    connect(controller, &AppController::squelchCalibrated, settingsDialog, [this](double floorDb) {
        settingsDialog->setSquelchInfo(true, true, floorDb);
    });
    connect(controller, &AppController::squelchOpen, this, &MainWindow::onSquelchOpen);
    // The flag shown comes from isChannelBusy when the signal arrives, not from the signal's
    // argument.
    connect(controller, &AppController::txBusyChanged, this,
            [this](bool) { composeBar->setBusy(controller->isChannelBusy()); });
    connect(controller, &AppController::carrierMarginChanged, this,
            &MainWindow::onCarrierMarginChanged);
    connect(controller, &AppController::txActive, this, &MainWindow::onTxActive);
    connect(controller, &AppController::audioTroubleChanged, this,
            &MainWindow::refreshSoundWarning);
    // Trouble the controller met while it was being built (audio over a TCI link not up yet).
    refreshSoundWarning();
    connect(controller, &AppController::linkProgress, this, &MainWindow::onLinkProgress);
    connect(controller, &AppController::linkError, this, &MainWindow::onLinkError);
}

void MainWindow::onDebugLimitReached()
{
    statusTab->closeEventLog();
    ui_prompts::information(
        this, tr("Debug"),
        tr("Debug time expired, debug disabled. Restart the application to continue debugging."));
}

// Each new entry goes to the store, the air log and the messages tab, and then the publish state
// is recomputed.
void MainWindow::onLogEntryReady(const LogEntry &entry)
{
    messageStore->append(entry);
    airLog->addEntry(entry);
    messagesTab->addMessage(entry, entry.outgoing);
    updatePublishState();
}

void MainWindow::onTxAborted(const QByteArray &messageId)
{
    messageStore->markAborted(messageId);
    airLog->markAborted(messageId);
    messagesTab->markAborted(messageId);
    updatePublishState();
}

// After one direction is removed, both views are rebuilt from what the store still holds, rather
// than edited row by row.
void MainWindow::onMessagesClearRequested(bool outgoing)
{
    messageStore->removeDirection(outgoing);
    airLog->setEntries(messageStore->entries());
    messagesTab->setMessages(messageStore->entries());
    updatePublishState();
}

// The message selection is cleared too, since the entry it points at is gone.
void MainWindow::onAirLogClearRequested()
{
    messageStore->clear();
    airLog->clear();
    messagesTab->clearAll();
    clearMessageSelection();
    updatePublishState();
}

void MainWindow::onAdifExportRequested()
{
    const QString path = ui_prompts::saveFileName(this, tr("Export QSO log"), QString(),
                                                  QStringLiteral("ADIF (*.adi)"));
    // A cancelled file dialog gives an empty path, and nothing is exported.
    if (!path.isEmpty())
        sessionLog->exportAdif(path);
}

void MainWindow::onQueryAnswerRequested(const LogEntry &entry)
{
    const QStringList fields = controller->requestedReportFields(entry.from, entry.text);
    ui_prompts::Box box;
    box.icon = QMessageBox::Question;
    box.title = tr("Answer to «?»");
    // With no requested fields the box shows a dash in place of the list.
    box.text = tr("Send report to %1?").arg(entry.from) + QLatin1Char('\n')
               + tr("Fields: %1").arg(fields.isEmpty() ? QStringLiteral("—")
                                                       : fields.join(QStringLiteral(", ")));
    box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if (ui_prompts::showBox(this, box) != QMessageBox::Ok)
        return;
    // The report goes out only after Ok; an entry without a message id passes a null pointer.
    controller->sendReport(entry.from, false,
                           entry.has_message_id ? &entry.message_id : nullptr, entry.text, true);
}

void MainWindow::onStatusTimer()
{
    DeviceStatus status = controller->statusStats();
    // Uptime is taken from the window's uptimeTimer, replacing whatever statusStats returned in
    // that field.
    status.uptimeMs = uptimeTimer.elapsed();
    statusTab->updateStatus(status);
    settingsDialog->setSquelchInfo(status.floorValid, status.squelchCalibrated != 0,
                                   status.noiseFloorDb);
}

void MainWindow::onLogEntryRememberPhy(const LogEntry &entry)
{
    // Keyed by sender, so the latest entry from a callsign decides its band, bits and speed.
    phyMemory.insert(entry.from, PhyParams{entry.band, entry.bits, entry.speed});
}

void MainWindow::onPeerUpdated(const QString &call, double snrDb, double ser)
{
    // Only the correspondent on show updates the peer panel.
    if (call != currentTarget())
        return;
    peerPanel->setPeerFields(controller->peerSessions().peerReportFields(call));
    // A call with nothing remembered gives a default-constructed PhyParams.
    const PhyParams phy = phyMemory.value(call);
    // An SNR above -999 counts as a measured quality; -999 or below is shown as none.
    peerPanel->setLinkParams(phy.band, phy.bits, phy.speed, snrDb, ser, snrDb > -999.0);
}

void MainWindow::onPeerReportUpdated(const QString &call, const QMap<QString, QString> &fields)
{
    if (call == currentTarget())
        peerPanel->setPeerFields(fields);
}

void MainWindow::onCorrespondentHeard(const QString &call)
{
    // A call missing from the stored correspondents is marked new and goes no further.
    airLog->setCorrespondentNew(call, !settings.hasCorrespondent(call));
    if (!settings.hasCorrespondent(call))
        return;
    // One insertion each: rebuilding from a list of tens of thousands would stall the window.
    composeBar->addToCandidate(call);
    airLog->addSelectedCorrespondent(call);
}

void MainWindow::onCorrespondentSelected(const QString &call)
{
    clearMessageSelection();
    peerPanel->setCorrespondent(call);
    peerPanel->setPeerFields(controller->peerSessions().peerReportFields(call));
    composeBar->setTo(call);
    refreshSessionState();
}

void MainWindow::onEntrySelected(const LogEntry &entry)
{
    // The peer is the sender of an incoming entry and the recipient of an outgoing one.
    const bool incoming = !entry.outgoing;
    const QString peer = incoming ? entry.from : entry.to;
    peerPanel->setCorrespondent(peer);
    // The report fields are resolved with the entry's text as well as the peer.
    peerPanel->setPeerFields(controller->peerSessions().resolveReportFields(peer, entry.text));
    peerPanel->setReplyStatus(airLog->replyStatusSymbol(entry));
    peerPanel->setLinkParams(entry.band, entry.bits, entry.speed, entry.snr_db, entry.ser,
                             entry.has_quality);
    composeBar->setTo(peer);
    refreshSessionState();
    // The selection is recorded before the compose bar is told what the selected entry allows.
    selection = selectionOf(entry);
    composeBar->setCorrespondentMessageSelected(incoming);
    composeBar->setAckNakAvailable(ackNakAvailable(entry));
}

void MainWindow::onRigFreqChanged(quint64 hz)
{
    // Read-back is ignored without a frequency edit, while an edit is pending, while the controls
    // are being set from the rig, and while the user has the field focused.
    if (!freqEdit || freqEditPending || rigSyncGuard || freqEdit->hasFocus())
        return;
    freqEdit->setText(formatFrequencyHz(qint64(hz)));
    syncBandFromFrequency();
}

void MainWindow::onRigModeChanged(const QString &mode, const QString &submode)
{
    if (!modeCombo || !submodeCombo || freqEditPending)
        return;
    // Set while the controls are filled from the rig; onRigFreqChanged returns as long as it is
    // set.
    rigSyncGuard = true;
    if (mode.isEmpty()) {
        // An empty mode clears the mode selection and empties the submode list.
        modeCombo->setCurrentIndex(-1);
        submodeCombo->clear();
    } else {
        selectItemByText(modeCombo, mode);
        // The submode list is refilled for the new mode before a submode is picked from it.
        fillSubmodeCombo();
        selectItemByText(submodeCombo, submode);
    }
    rigSyncGuard = false;
}

void MainWindow::onRigPowerChanged(int watts)
{
    if (!powerSpin || freqEditPending || powerSpin->hasFocus())
        return;
    // Setting the value raises no valueChanged, and the earlier blocking state is restored rather
    // than simply cleared; with a range of 1 to 100, 150 W read back shows as 100.
    const bool blocked = powerSpin->blockSignals(true);
    powerSpin->setValue(std::clamp(watts, powerSpin->minimum(), powerSpin->maximum()));
    powerSpin->blockSignals(blocked);
    if (profilePanel)
        profilePanel->setFieldValue(QStringLiteral("PWR"), QString::number(powerSpin->value()));
}

void MainWindow::onRemoteSettingsApplied(quint64 hz, const QString &mode, const QString &submode,
                                         int powerW)
{
    rigSyncGuard = true;
    // Remote settings override a pending edit of the controls.
    freqEditPending = false;
    if (freqEdit) {
        freqEdit->setText(formatFrequencyHz(qint64(hz)));
        syncBandFromFrequency();
    }
    if (modeCombo) {
        selectItemByText(modeCombo, mode);
        fillSubmodeCombo();
        // A submode that is not in the list falls back to the first item.
        if (submodeCombo && !selectItemByText(submodeCombo, submode) && submodeCombo->count() > 0)
            submodeCombo->setCurrentIndex(0);
    }
    // A power of 0 or less leaves the spin box as it is.
    if (powerSpin && powerW > 0) {
        const bool blocked = powerSpin->blockSignals(true);
        powerSpin->setValue(std::clamp(powerW, powerSpin->minimum(), powerSpin->maximum()));
        powerSpin->blockSignals(blocked);
    }
    rigSyncGuard = false;
}

void MainWindow::onSquelchOpen(bool open)
{
    squelchIsOpen = open;
    rxDot->setText(open ? LIGHT_ON : LIGHT_OFF);
    holdLightSize(rxDot);
}

void MainWindow::onTxActive(bool on)
{
    txDot->setText(on ? LIGHT_ON : LIGHT_OFF);
    holdLightSize(txDot);
}

void MainWindow::holdLightSize(QLabel *light)
{
    if (!light)
        return;
    // Wide enough for either light, so that switching between them lays out nothing.
    light->ensurePolished();
    const QFontMetrics metrics = light->fontMetrics();
    holdLabelSize(light, std::max(metrics.horizontalAdvance(LIGHT_ON),
                                  metrics.horizontalAdvance(LIGHT_OFF)));
}

void MainWindow::onCarrierMarginChanged(double marginDb)
{
    const int lit = carrierBarsLit(marginDb);
    // The bars are left untouched when the number lit is unchanged.
    if (lit == carrierLit)
        return;
    carrierLit = lit;
    // Only the bars that change: a new sheet re-polishes the bar and gives it a fresh palette.
    for (int i = 0; i < carrierBars.size(); ++i) {
        // Bars with an index below lit are lit: with lit 3, bars 0, 1 and 2 are on.
        const QString style = carrierBarStyle(i < lit, palette());
        if (carrierBars.at(i)->styleSheet() != style)
            carrierBars.at(i)->setStyleSheet(style);
    }
}

void MainWindow::onLinkProgress(int percent, int dir)
{
    // While the error blink runs, an idle report (dir 0) is ignored; any other progress stops the
    // blink and the danger colour first.
    if (progressBlinking) {
        if (dir == 0)
            return;
        progressBlinking = false;
        progressResetTimer->stop();
        progressBlinkTimer->stop();
        setProgressDanger(false);
    }
    // Idle empties the bar, a negative percent gives a busy bar with no end (range 0 to 0), and
    // any other percent is capped at 100.
    if (dir == 0) {
        progressBar->setRange(0, 100);
        progressBar->setValue(0);
    } else if (percent < 0) {
        progressBar->setRange(0, 0);
    } else {
        progressBar->setRange(0, 100);
        progressBar->setValue(std::min(percent, 100));
    }
}

void MainWindow::onLinkError()
{
    // After a link error the bar is full and in the danger colour, with the reset and blink timers
    // started.
    progressBlinking = true;
    progressBar->setRange(0, 100);
    progressBar->setValue(100);
    setProgressDanger(true);
    progressResetTimer->start();
    progressBlinkTimer->start();
}

void MainWindow::onComposeProfileChanged(int speedCode, int bandIndex, int fecIndex)
{
    const QString target = currentTarget();
    // With no target there is no peer whose transmit mode could be set.
    if (target.isEmpty())
        return;
    // The selector indices are turned into protocol codes by fecCodeAt and bandCodeAt before being
    // narrowed to bytes.
    controller->setPeerTxMode(target, quint8(fecCodeAt(fecIndex)), quint8(speedCode),
                              quint8(bandCodeAt(bandIndex)));
}

void MainWindow::onComposeToProfile(const QString &to)
{
    refreshSessionState();
    quint8 fec = 0;
    quint8 speed = 0;
    quint8 band = 0;
    // Without a stored transmit mode for the peer, the compose bar keeps its current profile.
    if (to.isEmpty() || !controller->peerTxMode(to, &fec, &speed, &band))
        return;
    composeBar->setProfile(speed, listIndexOfBand(band), fecIndexOfCode(fec));
}

void MainWindow::onCallsignChanged(const QString &call)
{
    controller->setMyCallsign(call);
    airLog->setMyCallsign(call);
    composeBar->refresh();
    commandsTab->refreshSendState();
}

void MainWindow::showStoredTransmitProfile()
{
    composeBar->setProfile(settings.phySpeed(), listIndexOfBand(settings.phyBand()),
                           fecIndexOfCode(settings.phyFec()));
}

void MainWindow::refreshCorrespondents()
{
    const QStringList &calls = settings.correspondents();
    composeBar->setToList(calls);
    QSet<QString> upper;
    // The air log gets upper-cased calls; the compose bar gets the list as stored.
    for (const QString &call : calls)
        upper.insert(call.toUpper());
    airLog->setSelectedCorrespondents(upper);
}

