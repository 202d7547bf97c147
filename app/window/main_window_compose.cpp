// The compose bar's messages on their way out: a refused send says why by the message line and
// keeps its text; a transmission that failed is not shown as sent, and the compose bar's message
// it carried comes back to the operator with the reason.
#include "main_window.h"

#include "air_log.h"
#include "app_controller.h"
#include "compose_bar.h"
#include "status_tab.h"
#include "unsent_message.h"

using namespace movra;

void MainWindow::connectComposeOutcomes()
{
    connect(controller, &AppController::txOutcome, this, &MainWindow::onTxOutcome);
}

void MainWindow::onComposeSendRequested(const QString &to, const QString &text)
{
    if (to.isEmpty() || text.isEmpty())
        return;
    applyComposeParams();
    // The controller tells a refusal's reason only as a status line, while it refuses.
    QStringList refusals;
    const QMetaObject::Connection listening = connect(
        controller, &AppController::statusMessage, this,
        [&refusals](const QString &line) { refusals.append(line); });
    const bool accepted = controller->sendMessage(to, text, QString());
    disconnect(listening);
    if (!accepted) {
        if (!refusals.isEmpty())
            composeBar->showNotice(refusalNotice(refusals));
        return;
    }
    composeInFlight = text;
    composeBar->clearText();
    composeBar->showNotice(QString());
}

void MainWindow::onTxOutcome(TransmissionOutcome outcome, const QString &reason)
{
    const QString message = composeInFlight;
    composeInFlight.clear();
    if (outcome != TransmissionOutcome::Failed)
        return;
    statusTab->appendEvent(tr("TX failed — not sent"));
    // A frame that broke off was already listed as sent when its playback started.
    const MessageId id = controller->lastSentId();
    onTxAborted(QByteArray(reinterpret_cast<const char *>(id.data()), int(id.size())));
    if (message.isEmpty())
        return;
    const UnsentMessage unsent = unsentMessage(composeBar->text(), message, txFailureText(reason));
    if (unsent.putBack)
        composeBar->setText(message);
    composeBar->showNotice(unsent.notice);
}
