// Publishing of sent and received messages to the web service, the station's presence, and the
// station snapshot carried by every entry.
#include "app_controller.h"

#include "app_settings.h"
#include "app_version.h"
#include "cat/cat_client.h"
#include "icom_profile.h"
#include "message_store.h"
#include "presence_fill.h"
#include "publication_window.h"
#include "publish_body.h"
#include "publish_names.h"
#include "receive_words.h"
#include "shared_profile.h"
#include "srv_client.h"
#include "tci/tci_client.h"
#include "transmit_metadata.h"

#include <QEventLoop>
#include <QTimer>

namespace movra {

namespace {
constexpr int kPurposeDebug = 1; // the purpose setting "debug"
}

// The gates run in order. When purpose is debug, skips caused by settings, an unconfirmed station
// or the publication window are logged. The other skips are silent.
void AppController::publishMessage(const LogEntry& entry)
{
    if (!srvLoggedIn())
        return;
    if (!shouldPublish(entry)) {
        if (debugPurpose())
            emit srvLog(tr("Server: publish skipped by settings"));
        return;
    }
    if (!srvStationBound_) {
        if (debugPurpose())
            emit srvLog(tr("Server: publish skipped — station not confirmed"));
        return;
    }
    if (!insidePublicationWindow(entry.ts, srvSessionSince_, srvStationSince_)) {
        if (debugPurpose())
            emit srvLog(tr("Server: publish skipped — before publication window"));
        return;
    }
    // Entries already sent, without a message id, or aborted are never published.
    if (entry.srv_sent || !entry.has_message_id || entry.aborted)
        return;
    PublishContext context;
    context.messageIdHex = messageIdHex(entry.message_id);
    // The in-flight set stops a duplicate request while one is outstanding. onPublishResult
    // removes the id.
    if (publishInFlight_.contains(context.messageIdHex))
        return;
    context.qthloc = ownQthloc();
    if (context.qthloc.isEmpty()) {
        emit srvLog(tr("Server: QTHLOC is empty — message not published"));
        return;
    }
    context.stationId = srvClient_->stationId();
    context.coord = shareableProfileValue(settings_.profileFields(), QStringLiteral("COORD"));
    // Only outgoing entries carry a task id and claim token.
    if (entry.outgoing)
        taskClaimFor(entry, &context.taskId, &context.claimToken);
    publishInFlight_.insert(context.messageIdHex);
    srvClient_->publishMessage(buildPublishBody(entry, context));
}

void AppController::publishPendingMessages()
{
    // Both the session and station times must be positive before any backlog is offered.
    if (!messageStore_ || !srvLoggedIn() || !srvStationBound_ || srvSessionSince_ <= 0
        || srvStationSince_ <= 0)
        return;
    const QList<LogEntry> entries = messageStore_->entries();
    for (const LogEntry& entry : entries) {
        // Each unsent entry still passes every gate in publishMessage.
        if (!entry.srv_sent)
            publishMessage(entry);
    }
}

bool AppController::shouldPublish(const LogEntry& entry) const
{
    if (!srvClient_)
        return false;
    PublishPolicy policy = srvClient_->publishPolicy();
    policy.ownCallsign = myCallsign_;
    // SNR is passed only when quality was recorded, otherwise 0.0.
    return policy.allows(!entry.outgoing, publishTypeName(entry), entry.to, entry.from,
                         entry.has_quality ? entry.snr_db : 0.0);
}

void AppController::onPublishResult(const QString& messageId, bool ok, const QString& code)
{
    // Removed on every result, so an id that failed for another reason can be offered again.
    publishInFlight_.remove(messageId);
    if (ok) {
        if (messageStore_)
            messageStore_->markPublished(messageId);
        emit srvLog(tr("Server: message published"));
    } else if (code == QLatin1String("source_time_mismatch")) {
        // The service will never take it: never offer it again.
        if (messageStore_)
            messageStore_->markPublished(messageId);
        emit srvLog(tr("Server: source time mismatch (%1)").arg(messageId));
    } else {
        emit srvLog(tr("Server: publish failed (%1): %2").arg(messageId, code));
    }
    emit srvPublishStateChanged();
}

// --- Presence ---

void AppController::sendPresence(bool online)
{
    postPresence(online);
}

// True when a presence request went to the client.
bool AppController::postPresence(bool online)
{
    // Not logged in or not bound: nothing is sent, and the presence timer is left as it is.
    if (!srvLoggedIn() || !srvStationBound_)
        return false;
    // Going offline stops the periodic timer. Going online starts it only if it is not running.
    if (!online)
        presenceTimer_->stop();
    const QString qthloc = ownQthloc();
    // An empty locator blocks only online presence; the offline notice is still sent.
    if (online && qthloc.isEmpty()) {
        emit srvLog(tr("Server: QTHLOC is empty — presence not sent"));
        return false;
    }
    if (online && !presenceTimer_->isActive())
        presenceTimer_->start();
    PresenceInputs in;
    in.pttMode = settings_.pttMode().trimmed().toLower();
    in.reportedFreqHz = rigFreqHz_;
    in.reportedMode = rigModeText_;
    in.reportedSubmode = rigSubmodeText_;
    in.rigFreqMhz = rigFreqMhz_;
    in.opFreqHz = settings_.opFreqHz();
    in.opMode = settings_.opMode();
    in.opSubmode = settings_.opSubmode();
    in.rigPowerW = rigPowerW_;
    in.catPowerW = settings_.catPowerW();
    in.tciPowerW = settings_.tciPowerW();
    in.catPowerMaxW = settings_.catPowerMaxW();
    in.tciPowerMaxW = settings_.tciPowerMaxW();
    in.catControlReady = cat_->canControlRig();
    in.tciReady = tci_->isReady();
    in.catManagePower = settings_.catManagePower();
    in.catPowerPossible = catPowerControlPossible(cat_->protocol() == cat::ProtocolIcom,
                                                  icomHasPowerControl(cat_->icomProfile()),
                                                  cat_->yaesuDialect() == cat::YaesuOld);
    in.tciManagePower = settings_.tciManagePower();
    in.qthloc = qthloc;
    in.appVersion = appVersion();
    in.profile = sharedProfile();
    in.startedAt = startTimeSecs_;
    in.rxCount = quint64(deviceStatus_.framesOk);
    in.txCount = quint64(deviceStatus_.transmissions);
    in.errCount = quint64(deviceStatus_.framesError);
    in.online = online;
    // Counts requests handed to the client. Both waits below depend on this count reaching zero.
    ++presenceOutstanding_;
    srvClient_->sendPresence(presenceFromInputs(in));
    // Remembered so schedulePresenceUpdate can tell whether the counters moved since this
    // presence.
    lastPresenceRx_ = quint32(in.rxCount);
    lastPresenceTx_ = quint32(in.txCount);
    lastPresenceErr_ = quint32(in.errCount);
    return true;
}

// The offline presence must reach the service before teardown closes the client's
// connections, so the answers to it (and to any presence still out before it) are awaited
// here, for a bounded time.
void AppController::sendOfflinePresenceAndWait()
{
    // Returns at once without a client, when the offline presence was not posted, or when nothing
    // is outstanding.
    if (!srvClient_ || !postPresence(false) || presenceOutstanding_ == 0)
        return;
    QEventLoop loop;
    // Each answer rechecks the count. The loop ends only once every outstanding presence is
    // answered.
    const auto answer = connect(srvClient_, &SrvClient::presenceSent, &loop, [&] {
        if (presenceOutstanding_ == 0)
            loop.quit();
    });
    QTimer::singleShot(options_.timings.offlinePresenceWaitMs, &loop, &QEventLoop::quit);
    // User input is held back while the loop waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(answer);
}

// Runs then once every presence handed to the client has been answered, or after the bounded
// wait, without blocking.
void AppController::afterPresencesAnswered(const std::function<void()>& then)
{
    if (!srvClient_ || presenceOutstanding_ == 0) {
        then();
        return;
    }
    // A child object carries the connection and timer, so both go away when it is deleted.
    auto* waiter = new QObject(this);
    const auto finish = [waiter, then] {
        // The done flag makes then run once, even if both the last answer and the timer fire.
        if (waiter->property("done").toBool())
            return;
        waiter->setProperty("done", true);
        waiter->deleteLater();
        then();
    };
    connect(srvClient_, &SrvClient::presenceSent, waiter, [this, finish] {
        if (presenceOutstanding_ == 0)
            finish();
    });
    QTimer::singleShot(options_.timings.offlinePresenceWaitMs, waiter, finish);
}

void AppController::schedulePresenceUpdate()
{
    if (!srvLoggedIn())
        return;
    // Restarts the debounce timer only when a counter differs from the last presence, for example
    // framesOk 12 against 11.
    if (quint32(deviceStatus_.framesOk) != lastPresenceRx_
        || quint32(deviceStatus_.transmissions) != lastPresenceTx_
        || quint32(deviceStatus_.framesError) != lastPresenceErr_)
        presenceDebounceTimer_->start();
}

// --- Station snapshot ---

QJsonObject AppController::buildSourceMeta(qint64 freqHz, const QString& mode,
                                           const QString& submode) const
{
    QJsonObject meta;
    meta.insert(QStringLiteral("callsign"), settings_.callsign());
    // A frequency below 1 Hz, an empty mode or an empty submode falls back to the operating
    // setting.
    meta.insert(QStringLiteral("freq_hz"), freqHz >= 1 ? freqHz : settings_.opFreqHz());
    meta.insert(QStringLiteral("modulation"), mode.isEmpty() ? settings_.opMode() : mode);
    meta.insert(QStringLiteral("submode"), submode.isEmpty() ? settings_.opSubmode() : submode);
    meta.insert(QStringLiteral("ptt_type"), settings_.pttMode().trimmed().toLower());
    meta.insert(QStringLiteral("app_version"), appVersion());
    meta.insert(QStringLiteral("profile"), sharedProfile());
    return meta;
}

QString AppController::ownQthloc() const
{
    // Whitespace is trimmed and letters upper-cased, so " ab12cd " becomes "AB12CD".
    return settings_.profileFieldValue(QStringLiteral("QTHLOC")).trimmed().toUpper();
}

QJsonObject AppController::sharedProfile() const
{
    return sharedProfileObject(settings_.profileFields());
}

bool AppController::debugPurpose() const
{
    return settings_.purpose() == kPurposeDebug;
}

} // namespace movra
