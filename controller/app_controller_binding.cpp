// Station binding: which station of the account this installation publishes for, when that
// counts as confirmed, the publication window and the station choice.
#include "app_controller.h"

#include "app_settings.h"
#include "message_store.h"
#include "publication_window.h"
#include "srv_client.h"

#include <QTimer>

namespace movra {

qint64 AppController::publicationWindowStart() const
{
    return movra::publicationWindowStart(srvSessionSince_, srvStationSince_);
}

bool AppController::hasStoredStation() const
{
    return !settings_.srvStationId().isEmpty();
}

bool AppController::isMyStation(const QString& stationId) const
{
    if (stationId.isEmpty())
        return false;
    for (const QJsonValue& station : myStations_) {
        if (station.toObject().value(QStringLiteral("station_id")).toString() == stationId)
            return true;
    }
    return false;
}

// Every confirmation starts the binding now, so nothing heard before it is published for the
// station, even when the same station was bound before.
void AppController::confirmStationBinding(const QString& stationId)
{
    if (!srvClient_ || stationId.isEmpty())
        return;
    const qint64 boundAt = nowSecs();
    if (srvSessionSince_ <= 0) {
        srvSessionSince_ = settings_.srvSessionSince() > 0 ? settings_.srvSessionSince() : boundAt;
        settings_.setSrvSessionSince(srvSessionSince_);
    }
    settings_.setSrvStationId(stationId);
    settings_.setSrvStationSince(boundAt);
    saveSettings();
    srvStationSince_ = boundAt;
    srvStationBound_ = true;
    srvStationId_ = stationId;
    if (stationPickTimer_)
        stationPickTimer_->stop();
    srvClient_->setStationId(stationId);
    emit srvPublishStateChanged();
}

void AppController::resetPublicationWindow()
{
    settings_.setSrvSessionSince(0);
    settings_.setSrvStationSince(0);
    settings_.setSrvStationId(QString());
    settings_.setSrvReauthPending(false);
    saveSettings();
    srvSessionSince_ = srvStationSince_ = 0;
    srvStationBound_ = srvReauthPending_ = reauthPrompted_ = false;
    srvStationId_.clear();
    publishInFlight_.clear();
    forgetOwnStations();
    if (stationPickTimer_)
        stationPickTimer_->stop();
    if (srvClient_)
        srvClient_->setStationId(QString());
    emit srvPublishStateChanged();
}

void AppController::onMyStationsUpdated(const QJsonArray& stations)
{
    myStations_ = stations;
    myStationsKnown_ = true;
    checkStationBinding();
}

void AppController::checkStationBinding()
{
    // An answer asked for before a logout may arrive while the logout is on its way.
    if (!srvLoggedIn() || srvLoggingOut_ || !myStationsKnown_)
        return;
    const QString id = settings_.srvStationId();
    if (id.isEmpty()) {
        if (srvReauthPending_) {
            srvReauthPending_ = reauthPrompted_ = false;
            settings_.setSrvReauthPending(false);
            saveSettings();
            emit srvReauthFinished(false, 0);
        }
        if (appBindingKnown_ && !appBoundStationId_.isEmpty())
            srvStationId_ = appBoundStationId_;
        offerStationPickSoon();
    } else if (isMyStation(id)) {
        confirmStoredStation(id);
    } else if (srvReauthPending_) {
        leaveStationAfterRelogin();
    } else if (srvStationBound_) {
        // The station vanished from the account: publishing stops until a new login.
        srvStationBound_ = false;
        srvClient_->setStationId(QString());
        emit srvStationBindingLost();
        emit srvLog(tr("Server: station is unavailable — log out and log in again"));
        emit srvPublishStateChanged();
    }
}

// The stored station is one of the account's: bound, and a pending re-login ends with the
// publication window kept.
void AppController::confirmStoredStation(const QString& id)
{
    srvClient_->setStationId(id);
    if (srvSessionSince_ <= 0)
        srvSessionSince_ = repairedSessionSince();
    if (srvStationSince_ <= 0) {
        srvStationSince_ = settings_.srvStationSince();
        if (srvStationSince_ <= 0) {
            srvStationSince_ = nowSecs();
            settings_.setSrvStationSince(srvStationSince_);
            saveSettings();
        }
    }
    srvStationBound_ = true;
    if (srvReauthPending_) {
        srvReauthPending_ = reauthPrompted_ = false;
        settings_.setSrvReauthPending(false);
        saveSettings();
        emit srvLog(tr("Server: session restored — publication window preserved"));
        emit srvReauthFinished(true, 0);
    }
    if (srvStationId_.isEmpty())
        srvStationId_ = id;
    if (appBindingKnown_ && !appBoundStationId_.isEmpty() && appBoundStationId_ != id)
        emit srvLog(tr("Server: application binding points to another station — log out to change"));
    startBoundActivity();
    emit srvPublishStateChanged();
}

// A re-login for an account without the stored station: a new window, and a new choice.
void AppController::leaveStationAfterRelogin()
{
    const qint64 windowStart = publicationWindowStart();
    const int unsentBefore = messageStore_ && windowStart > 0
                                 ? messageStore_->countUnpublishedSince(windowStart)
                                 : 0;
    const qint64 now = nowSecs();
    settings_.setSrvSessionSince(now);
    settings_.setSrvStationSince(0);
    settings_.setSrvStationId(QString());
    settings_.setSrvReauthPending(false);
    saveSettings();
    srvSessionSince_ = now;
    srvStationSince_ = 0;
    srvStationBound_ = srvReauthPending_ = reauthPrompted_ = false;
    srvStationId_.clear();
    publishInFlight_.clear();
    srvClient_->setStationId(QString());
    emit srvLog(tr("Server: re-login is for another station — publication window reset"));
    emit srvPublishStateChanged();
    emit srvReauthFinished(false, unsentBefore);
    emit srvStationBindingLost();
    offerStationPickSoon();
}

void AppController::applyApplicationInfo(const QJsonObject& application)
{
    appBindingKnown_ = true;
    appBoundStationId_ = application.value(QStringLiteral("station_id")).toString();
    if (!appBoundStationId_.isEmpty())
        srvStationId_ = appBoundStationId_;
    if (!srvClient_)
        return;
    if (settings_.srvStationId().isEmpty()) {
        if (stationPickTimer_)
            stationPickTimer_->stop();
        offerStationPick();
    } else {
        checkStationBinding();
    }
}

void AppController::offerStationPickSoon()
{
    QTimer::singleShot(options_.timings.stationPickSoonMs, this, &AppController::offerStationPick);
}

void AppController::offerStationPick()
{
    if (!srvLoggedIn() || srvLoggingOut_ || srvStationBound_ || hasStoredStation()
        || !myStationsKnown_)
        return;
    if (appBindingKnown_) {
        if (!appBoundStationId_.isEmpty())
            srvStationId_ = appBoundStationId_;
        emit srvMyStations(myStations_);
        return;
    }
    // The service's own binding of this installation may still be on its way.
    if (!stationPickTimer_) {
        stationPickTimer_ = makeTimer(options_.timings.stationPickWaitMs, true);
        connect(stationPickTimer_, &QTimer::timeout, this, [this] {
            if (appBindingKnown_)
                return;
            appBindingKnown_ = true;
            offerStationPick();
        });
    }
    if (!stationPickTimer_->isActive())
        stationPickTimer_->start();
}

void AppController::onMeUpdated(const QString& /*nickname*/, const QString& stationId)
{
    if (!stationId.isEmpty() && !hasStoredStation()) {
        appBoundStationId_ = stationId;
        appBindingKnown_ = true;
        confirmStationBinding(stationId);
    }
    if (srvStationBound_)
        startBoundActivity();
}

// The station counts as bound only once the service accepted the binding; a refusal is shown
// and, while no station is bound, the choice is offered again.
void AppController::onStationBound(const QString& stationId, bool ok)
{
    if (!ok) {
        emit srvLog(tr("Server: station bind failed"));
        emit statusMessage(tr("Station was not bound: %1").arg(stationId));
        if (!srvStationBound_) {
            emit srvStationBindingLost();
            offerStationPick();
        }
        return;
    }
    if (!srvLoggedIn() || stationId.isEmpty())
        return;
    settings_.setSrvStationId(stationId);
    saveSettings();
    appBoundStationId_ = stationId;
    appBindingKnown_ = true;
    if (!srvStationBound_ || srvStationId_ != stationId)
        confirmStationBinding(stationId);
    startBoundActivity();
}

void AppController::onStationCreateFailed(const QString& code)
{
    emit srvLog(tr("Server: station create failed (%1)").arg(code));
    emit statusMessage(tr("Station was not created: %1").arg(code));
    emit srvStationBindingLost();
    offerStationPick();
}

void AppController::srvBindStation(const QString& stationId)
{
    if (!srvClient_ || stationId.isEmpty())
        return;
    appBindingKnown_ = true;
    srvClient_->bindStation(stationId);
}

void AppController::srvCreateStation(const QString& name, const QString& callsign,
                                     const QString& qthloc)
{
    if (srvClient_)
        srvClient_->createStation(name, callsign, qthloc);
}

// Presence, task claims and the backlog of a station that has just become bound.
void AppController::startBoundActivity()
{
    sendPresence(true);
    srvClient_->claimOutbox();
    publishPendingMessages();
}

} // namespace movra
