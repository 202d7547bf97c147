// The protocol buttons turned into controller calls: the plan of each command, the mode-change
// and wait dialogs, the correspondent's mode recommendation and the commands tab's send.
#include "main_window.h"

#include "air_log.h"
#include "app_controller.h"
#include "app_settings.h"
#include "band_options.h"
#include "command_plan.h"
#include "compose_bar.h"
#include "fec_table.h"
#include "movra_modem.h"
#include "speed_codes.h"
#include "status_tab.h"
#include "ui_prompts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace movra;

namespace {

// The five speed codes, fastest last, as the dialog offers them.
constexpr int SPEED_CODE_COUNT = 5;

// Points into the plan, so it stays valid only while the plan does; each caller in onCommand
// passes it straight into a controller call. It is null when the plan carries no message id, and
// the send then refers to no message.
const MessageId *idOf(const CommandPlan &plan)
{
    return plan.hasId ? &plan.id : nullptr;
}

// Narrows a controller frame count for the modem call without wrapping: a negative count gives 0,
// and 5000000000 gives 4294967295.
quint32 clampedCount(qint64 value)
{
    return quint32(std::clamp<qint64>(value, 0, std::numeric_limits<quint32>::max()));
}

// The starting index is clamped into the list: a current of 7 with five items selects item 4. An
// empty list gives the range 0..0, so the index is 0.
QComboBox *addChoiceRow(QFormLayout *form, const QString &label, const QString &objectName,
                        const QStringList &items, int current)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    combo->addItems(items);
    combo->setCurrentIndex(std::clamp(current, 0, std::max(0, int(items.size()) - 1)));
    form->addRow(label, combo);
    return combo;
}

} // namespace

// A request counts as answerable only when a message is selected, its sender is known and the
// controller still holds a pending request from that sender. planCommand then picks the action,
// the recipient and any id or text.
void MainWindow::onCommand(const QString &cmd)
{
    const QString target = currentTarget();
    const bool pending = !selection.from.isEmpty() && controller->hasPendingRequest(selection.from);
    const CommandPlan plan = planCommand(cmd, target, selection,
                                         isAnswerableRequest(selection, pending));
    // Returns before the compose parameters are applied, so an ignored command leaves the
    // controller's transmit mode as it was.
    if (plan.action == CommandPlan::Nothing)
        return;
    // Plans that send with the compose bar's mode first set the controller's speed, band and FEC
    // from the bar.
    if (plan.compose)
        applyComposeParams();
    switch (plan.action) {
    case CommandPlan::Nothing:
        break;
    // Connect both starts pairing and sends the auto-query fields with the flag set to true. A
    // plain Query sends the same fields with the flag false.
    case CommandPlan::Connect:
        controller->startPairing(plan.to);
        controller->sendQuery(plan.to, settings.autoQueryFieldKeys(), true);
        break;
    case CommandPlan::AutoQso:
        controller->startAutoQso(plan.to);
        break;
    case CommandPlan::Query:
        controller->sendQuery(plan.to, settings.autoQueryFieldKeys(), false);
        break;
    case CommandPlan::Report:
        controller->sendReport(plan.to, false, idOf(plan), plan.text, plan.answer);
        break;
    case CommandPlan::Ack:
        controller->sendAck(plan.to, plan.positive, idOf(plan));
        break;
    case CommandPlan::Command:
        controller->sendCommand(plan.to, plan.text, QString(), quint8(plan.dlg), true, idOf(plan));
        break;
    case CommandPlan::Poll:
        // A poll goes out with the stored window and count settings and ignores the plan's
        // recipient.
        controller->sendPoll(settings.autoQueryFieldKeys(), settings.pollWS(), settings.pollN());
        break;
    case CommandPlan::ModeChange:
        suggestModeChange();
        break;
    case CommandPlan::WaitDialog:
        askWaitTime(plan.to);
        break;
    }
}

// The bar's FEC and band indexes are turned into codes before the call, while its speed code is
// passed as it is. The arguments go in the order FEC, speed, band.
void MainWindow::applyComposeParams()
{
    controller->setTxMode(quint8(fecCodeAt(composeBar->fecIndex())),
                          quint8(composeBar->speedCode()),
                          quint8(bandCodeAt(composeBar->bandIndex())));
}

// The band index is bounded so the dialog's band row opens on an existing item.
ModeChoice MainWindow::composeModeChoice() const
{
    ModeChoice choice;
    choice.speedCode = composeBar->speedCode();
    choice.bandPosition = boundedBandPosition(composeBar->bandIndex());
    choice.fecIndex = composeBar->fecIndex();
    return choice;
}

// choice is both input and output. Its values pick the rows' starting items, and it is written
// back only when the dialog is accepted. A rejected dialog returns false and leaves choice as it
// was.
bool MainWindow::modeChangeDialog(const QString &title, const QString &info,
                                  const QString &acceptText, bool withCancel, ModeChoice &choice)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("modeChangeDialog"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    if (!info.isEmpty()) {
        auto *infoLabel = new QLabel(info);
        infoLabel->setObjectName(QStringLiteral("modeInfo"));
        infoLabel->setWordWrap(true);
        layout->addWidget(infoLabel);
    }
    auto *form = new QFormLayout;
    QStringList speeds;
    // The speed row lists codes 1 to SPEED_CODE_COUNT, so a row index and a speed code differ by
    // the conversions below.
    for (int code = 1; code <= SPEED_CODE_COUNT; ++code)
        speeds << speedMultiplierLabel(code);
    QComboBox *speed = addChoiceRow(form, tr("Speed (S)"), QStringLiteral("modeSpeed"), speeds,
                                    speedIndexFromCode(choice.speedCode));
    QComboBox *band = addChoiceRow(form, tr("Band (B)"), QStringLiteral("modeBand"),
                                   bandOptionLabels(), choice.bandPosition);
    QComboBox *fec = addChoiceRow(form, tr("FEC (F)"), QStringLiteral("modeFec"),
                                  fecSelectableNames(), fecListPosOfIndex(choice.fecIndex));
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    if (withCancel)
        buttons->addButton(QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(acceptText);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (ui_prompts::runDialog(&dialog) != QDialog::Accepted)
        return false;
    // The list positions are converted back: the speed row gives a code and the FEC row gives an
    // FEC index. The band stays a position, as composeModeChoice gives it.
    choice.speedCode = speedCodeFromIndex(speed->currentIndex());
    choice.bandPosition = band->currentIndex();
    choice.fecIndex = fecIndexOfListPos(fec->currentIndex());
    return true;
}

// Works only on a selected message's sender. While that sender's own mode change still waits for
// an answer, only an event log line is added.
void MainWindow::suggestModeChange()
{
    const QString peer = selection.from;
    if (peer.isEmpty())
        return;
    if (controller->hasPendingModeChange(peer)) {
        statusTab->appendEvent(tr("Unanswered incoming B — answer via the reply badge"));
        return;
    }
    ModeChoice choice = composeModeChoice();
    QString info = tr("No correspondent SNR data — choose the mode manually.");
    const double snr = selection.snrDb;
    // An SNR above -999 counts as known. Only the speed comes from the modem's recommendation,
    // clamped to 1..5 (a recommended 7 becomes 5). Band and FEC keep the compose bar's values.
    if (snr > -999.0) {
        movra_modem_mode_t mode{};
        movra_modem_recommend_mode_from_errors(&mode, snr,
                                               clampedCount(controller->rxFailedFrames()),
                                               clampedCount(controller->rxTotalFrames()), 0);
        choice.speedCode = std::clamp(int(mode.speed), 1, SPEED_CODE_COUNT);
        info = tr("Signal quality: SNR %1 dB.").arg(snr, 0, 'f', 1);
    }
    if (!modeChangeDialog(tr("Suggest mode change (Command B)"), info, tr("Send B"), false,
                          choice))
        return;
    // The compose bar's mode is set first and then overwritten by the chosen mode. Own and peer
    // transmit modes both change before the B command is sent.
    applyComposeParams();
    const quint8 fecCode = quint8(fecCodeAt(choice.fecIndex));
    const quint8 bandCode = quint8(bandCodeAt(choice.bandPosition));
    controller->setTxMode(fecCode, quint8(choice.speedCode), bandCode);
    controller->changePeerTxMode(peer, fecCode, quint8(choice.speedCode), bandCode);
    controller->sendCommand(peer, modeChangeText(choice), QString(), 1, true, nullptr);
}

// Nothing is sent when the prompt is cancelled, left empty, or answered with something that is not
// a positive whole number.
void MainWindow::askWaitTime(const QString &target)
{
    ui_prompts::Input input;
    input.kind = ui_prompts::Input::Item;
    input.title = tr("Wait (W)");
    input.label = tr("Wait time, min:");
    input.items = waitMinuteChoices();
    input.current = 0;
    if (!ui_prompts::askInput(this, input) || input.text.isEmpty())
        return;
    bool ok = false;
    const int minutes = input.text.toInt(&ok);
    if (!ok || minutes <= 0)
        return;
    controller->sendCommand(target, waitCommandText(minutes), QString(), 1, true, nullptr);
}

// The entry's text is read as a recommendation laid over the compose bar's current mode. Declining
// sends a negative ack that refers to the entry's message id when it has one.
void MainWindow::showModeRecommendation(const QString &callsign, const LogEntry &entry)
{
    ModeChoice choice = recommendedMode(entry.text.trimmed(), composeModeChoice());
    const MessageId *id = entry.has_message_id ? &entry.message_id : nullptr;
    if (!modeChangeDialog(tr("Apply recommended mode"),
                          tr("The correspondent recommends a mode — review and apply."),
                          tr("Apply mode"), true, choice)) {
        controller->sendAck(callsign, false, id);
        return;
    }
    // On accept the peer's mode changes first. The compose bar follows only when this callsign is
    // the current recipient, and then the positive ack goes out.
    controller->changePeerTxMode(callsign, quint8(fecCodeAt(choice.fecIndex)),
                                 quint8(choice.speedCode), quint8(bandCodeAt(choice.bandPosition)));
    if (callsign == currentTarget())
        composeBar->setProfile(choice.speedCode, choice.bandPosition, choice.fecIndex);
    controller->sendAck(callsign, true, id);
}

// Resets the selection to its defaults and turns off the bar's answer buttons and the air log's
// highlight together, so no reply refers to a stale message.
void MainWindow::clearMessageSelection()
{
    selection = MessageSelection{};
    composeBar->setCorrespondentMessageSelected(false);
    composeBar->setAckNakAvailable(false);
    airLog->clearSelection();
}

void MainWindow::onCommandsTabSendRequested(const QString &to, const QString &text,
                                            const QString &type, const QString &command)
{
    // Applied before every branch, so even an ordinary message or a refused long command leaves
    // the compose bar's mode on the controller.
    applyComposeParams();
    const CommandsTabSend send = planCommandsTabSend(to, text, type, command, composeBar->to());
    // An ordinary message returns before the length check, so kMaxCommandBody applies only to
    // commands.
    if (send.ordinaryMessage) {
        controller->sendMessage(send.to, send.body, QString());
        return;
    }
    if (send.tooLong) {
        statusTab->appendEvent(tr("Command is too long (max %1 characters)").arg(kMaxCommandBody));
        return;
    }
    // External commands take no dialog value or id, while the station's own commands carry the
    // plan's dlg value.
    if (send.external)
        controller->sendExtCommand(send.to, send.body);
    else
        controller->sendCommand(send.to, send.body, QString(), quint8(send.dlg), true, nullptr);
}
