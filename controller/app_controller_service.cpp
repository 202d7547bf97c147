// The controller's web-service session: the client's set-up, the gate of a blocked start, the
// stored token and session times, expiry and re-login, reconnection, account operations and
// the service timers.
#include "app_controller.h"

#include "app_settings.h"
#include "app_version.h"
#include "protocol_words.h"
#include "reconnect_backoff.h"
#include "service_base_url.h"
#include "srv_client.h"

#include <QTimer>

#include <algorithm>

namespace movra {

namespace {

// The application kind sent with every version request.
const QString kDesktopKind = QStringLiteral("desktop");

// A comma-separated list setting: empty pieces dropped, the rest trimmed.
QStringList listSetting(const QString& text)
{
    // Example: ",,a, b" gives "a" and "b".
    QStringList items;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items.append(piece.trimmed());
    return items;
}

} // namespace

// --- Construction ---

void AppController::createServiceTimers()
{
    const ControllerTimings& t = options_.timings;
    // Presence is debounced by a single-shot timer; the periodic presence timer also publishes
    // pending messages.
    presenceDebounceTimer_ = makeTimer(t.presenceDebounceMs, true);
    connect(presenceDebounceTimer_, &QTimer::timeout, this, [this] { sendPresence(true); });
    presenceTimer_ = makeTimer(t.presenceMs, false);
    connect(presenceTimer_, &QTimer::timeout, this, [this] {
        sendPresence(true);
        publishPendingMessages();
    });
    stationRefreshTimer_ = makeTimer(t.stationRefreshMs, false);
    // The station refresh only acts while a token is held.
    connect(stationRefreshTimer_, &QTimer::timeout, this, [this] {
        if (srvLoggedIn()) {
            srvClient_->fetchStations();
            srvClient_->claimOutbox();
        }
    });
    srvReconnectTimer_ = makeTimer(t.srvReconnectMs, false);
    connect(srvReconnectTimer_, &QTimer::timeout, this, &AppController::retryServerConnection);
}

void AppController::initServerClient()
{
    setupServerClient(options_.serviceBaseUrl ? options_.serviceBaseUrl() : serviceBaseUrl());
}

void AppController::setupServerClient(const QString& baseUrl)
{
    // An empty address tears down any existing client; a non-empty one reuses the client, creating
    // and connecting it only once.
    srvBaseUrl_ = baseUrl.trimmed();
    if (srvBaseUrl_.isEmpty()) {
        if (srvClient_) {
            srvClient_->closeWebSocket();
            srvClient_->deleteLater();
            srvClient_ = nullptr;
        }
        return;
    }
    if (!srvClient_) {
        srvClient_ = new SrvClient(this);
        connectServerClient();
    }
    srvClient_->setBaseUrl(srvBaseUrl_);
    pushClientIdentity();
    // While blocked, the stored token is not applied; the gate ends when the version answer
    // arrives (onAppVersionInfo) or when the gate timer fires first.
    if (settings_.appBlocked()) {
        // The stored token waits until the service lets this installation start.
        startupGateActive_ = true;
        appBindingKnown_ = false;
        if (!startupGateTimer_) {
            startupGateTimer_ = makeTimer(options_.timings.startupGateMs, true);
            connect(startupGateTimer_, &QTimer::timeout, this, &AppController::onStartupGateTimeout);
        }
        startupGateTimer_->start(options_.timings.startupGateMs);
    } else {
        if (startupGateTimer_)
            startupGateTimer_->stop();
        applyServerSettings();
    }
    // The version request is sent in every case; its answer is what lifts the gate.
    srvClient_->fetchAppVersion(kDesktopKind);
}

void AppController::connectServerClient()
{
    // Connections are made once per client object, right after it is created.
    SrvClient* c = srvClient_;
    connect(c, &SrvClient::tokenChanged, this, &AppController::onTokenChanged);
    connect(c, &SrvClient::authError, this, &AppController::onAuthError);
    connect(c, &SrvClient::sessionExpired, this, &AppController::onSessionExpired);
    connect(c, &SrvClient::connectionChanged, this, &AppController::onSrvConnectionChanged);
    connect(c, &SrvClient::meUpdated, this, &AppController::onMeUpdated);
    connect(c, &SrvClient::myStationsUpdated, this, &AppController::onMyStationsUpdated);
    connect(c, &SrvClient::applicationBlocked, this, &AppController::onApplicationBlocked);
    connect(c, &SrvClient::stationCreateFailed, this, &AppController::onStationCreateFailed);
    connect(c, &SrvClient::stationBound, this, &AppController::onStationBound);
    connect(c, &SrvClient::stationsUpdated, this, [this](const QJsonArray& stations) {
        allStations_.replaceAll(stations);
        emit srvStationsUpdated(stations);
    });
    connect(c, &SrvClient::appVersionInfo, this, &AppController::onAppVersionInfo);
    connect(c, &SrvClient::stationUpdated, this, &AppController::onStationUpdated);
    connect(c, &SrvClient::messageReceived, this, [this](const QJsonObject& message) {
        emit srvLog(tr("Server: message %1").arg(message.value(QStringLiteral("src")).toString()));
    });
    connect(c, &SrvClient::logMessage, this, &AppController::srvLog);
    connect(c, &SrvClient::presenceSent, this, [this](bool ok) {
        // Stray answers cannot push the outstanding count below zero.
        presenceOutstanding_ = std::max(0, presenceOutstanding_ - 1);
        if (!ok)
            emit srvLog(tr("Server: presence not delivered"));
    });
    connect(c, &SrvClient::publishResult, this, &AppController::onPublishResult);
    connectServerTasks();
}

void AppController::pushClientIdentity()
{
    srvClient_->setAppId(settings_.appId());
    srvClient_->setAppVersion(appVersion());
    srvClient_->setLastMessageId(lastMessageIdHex());
}

// --- Settings ---

void AppController::applyServerSettings()
{
    if (!srvClient_)
        return;
    // The token is set before resumeStoredSession, so hasToken there reflects the stored token.
    srvClient_->setToken(settings_.srvToken());
    pushClientIdentity();
    srvReauthPending_ = settings_.srvReauthPending();
    srvSessionSince_ = settings_.srvSessionSince();
    resumeStoredSession();
    srvClient_->setPublishPolicy(publishPolicyFromSettings());
    if (srvClient_->hasToken()) {
        startSessionActivity();
        // Outbox, pending publications and presence are sent only for a station taken as bound.
        if (srvStationBound_) {
            srvClient_->claimOutbox();
            publishPendingMessages();
            sendPresence(true);
        }
    }
    if (srvReauthPending_ && !srvClient_->hasToken())
        QTimer::singleShot(0, this, &AppController::requestReauth);
    emit srvPublishStateChanged();
}

// The stored session and binding, by whether a token is held and a re-login is pending.
void AppController::resumeStoredSession()
{
    // Three outcomes: a pending re-login keeps the stored station id and time in memory but leaves
    // the client unbound; no token and no stored station clears everything; a stored station with
    // a token is restored.
    const bool token = srvClient_->hasToken();
    if (token)
        srvSessionSince_ = repairedSessionSince();
    if (srvReauthPending_) {
        srvStationSince_ = settings_.srvStationSince();
        srvStationBound_ = false;
        srvClient_->setStationId(QString());
        srvStationId_ = settings_.srvStationId();
        return;
    }
    const QString stored = token ? settings_.srvStationId() : QString();
    if (!token) {
        srvSessionSince_ = 0;
    }
    if (stored.isEmpty()) {
        srvClient_->setStationId(QString());
        srvStationSince_ = 0;
        srvStationBound_ = false;
        if (!token)
            srvStationId_.clear();
        return;
    }
    srvClient_->setStationId(stored);
    srvStationSince_ = settings_.srvStationSince();
    if (srvStationSince_ <= 0) {
        // A stored station without a start time gets now, saved at once.
        srvStationSince_ = nowSecs();
        settings_.setSrvStationSince(srvStationSince_);
        saveSettings();
    }
    // Assumed bound until the account's own stations arrive and confirm or drop it.
    srvStationBound_ = !myStationsKnown_ || isMyStation(stored);
    srvStationId_ = stored;
}

// The session start in memory, else the stored one, else now (stored).
qint64 AppController::repairedSessionSince()
{
    // Example: 0 in memory and 0 stored gives now, which is also saved; a stored value is used
    // only when memory holds none.
    qint64 since = srvSessionSince_ > 0 ? srvSessionSince_ : settings_.srvSessionSince();
    if (since <= 0) {
        since = nowSecs();
        settings_.setSrvSessionSince(since);
        saveSettings();
    }
    return since;
}

PublishPolicy AppController::publishPolicyFromSettings() const
{
    PublishPolicy policy;
    policy.incoming = settings_.srvPublishIncoming();
    policy.outgoing = settings_.srvPublishOutgoing();
    policy.minSnrDb = settings_.srvPublishMinSnr();
    policy.addressMode = settings_.srvPublishAddr();
    policy.types = listSetting(settings_.srvPublishTypes());
    policy.allow = listSetting(settings_.srvPublishAllow());
    policy.deny = listSetting(settings_.srvPublishDeny());
    policy.ownCallsign = myCallsign_;
    return policy;
}

// Channel, station list, account and the refresh timer of a session that holds a token.
void AppController::startSessionActivity()
{
    if (!srvClient_->isWebSocketOpen())
        srvClient_->openWebSocket();
    srvClient_->fetchStations();
    // The account is fetched on the next turn of the event loop, and only if the token is still
    // held then.
    QTimer::singleShot(0, this, [this] {
        if (srvLoggedIn())
            srvClient_->fetchMe();
    });
    stationRefreshTimer_->start();
    // If the socket is not open right after the attempt, reconnection is retried by the timer.
    if (!srvClient_->isWebSocketOpen())
        srvReconnectTimer_->start();
}

// --- The start-up gate and the version answer ---

void AppController::onStartupGateTimeout()
{
    if (!startupGateActive_)
        return;
    startupGateActive_ = false;
    // blockedSignalled_ keeps srvApplicationBlocked to one emission across this timeout and
    // onApplicationBlocked.
    if (!blockedSignalled_) {
        blockedSignalled_ = true;
        emit srvApplicationBlocked();
    }
}

void AppController::onAppVersionInfo(const QJsonObject& info)
{
    if (startupGateTimer_)
        startupGateTimer_->stop();
    const bool gated = startupGateActive_;
    startupGateActive_ = false;
    const QJsonValue application = info.value(QStringLiteral("application"));
    if (application.isObject())
        applyApplicationInfo(application.toObject());
    // An answer arriving while gated clears the stored block and applies the held-back settings;
    // otherwise a known binding is re-checked.
    if (gated) {
        if (settings_.appBlocked()) {
            settings_.setAppBlocked(false);
            saveSettings();
        }
        applyServerSettings();
        emit srvStartupReady();
    } else if (appBindingKnown_) {
        checkStationBinding();
    }
    const QString version = info.value(QStringLiteral("version")).toString();
    if (isNewerVersion(version, appVersion()))
        emit srvAppUpdateAvailable(version, info.value(QStringLiteral("download_url")).toString(),
                                   info.value(QStringLiteral("notes")).toString());
}

void AppController::onApplicationBlocked()
{
    // The block is persisted, so the next start is gated again.
    settings_.setAppBlocked(true);
    saveSettings();
    startupGateActive_ = false;
    if (startupGateTimer_)
        startupGateTimer_->stop();
    presenceDebounceTimer_->stop();
    stopSessionTimers();
    if (srvClient_)
        srvClient_->closeWebSocket();
    if (!blockedSignalled_) {
        blockedSignalled_ = true;
        emit srvApplicationBlocked();
    }
}

// --- Token, refusals and expiry ---

void AppController::onTokenChanged(const QString& token)
{
    settings_.setSrvToken(token);
    publishInFlight_.clear();
    forgetOwnStations();
    // An empty token ends the session: the client is unbound, the socket closed and the session
    // timers stopped.
    if (token.isEmpty()) {
        srvClient_->setStationId(QString());
        srvStationBound_ = false;
        saveSettings();
        emit srvLoggedInChanged(false);
        emit srvPublishStateChanged();
        srvClient_->closeWebSocket();
        stopSessionTimers();
        return;
    }
    srvLoggingOut_ = false;
    // A re-login is recognised from memory or from storage, and keeps the stored station and times
    // until the account's own stations decide the binding; a fresh login starts a new session now
    // without a station.
    const bool relogin = srvReauthPending_ || settings_.srvReauthPending();
    emit srvLoggedInChanged(true);
    srvStationBound_ = false;
    srvClient_->setStationId(QString());
    if (relogin) {
        // The binding is decided when the account's own stations arrive.
        srvReauthPending_ = true;
        settings_.setSrvReauthPending(true);
        srvSessionSince_ = settings_.srvSessionSince();
        srvSessionSince_ = repairedSessionSince();
        srvStationSince_ = settings_.srvStationSince();
        srvStationId_ = settings_.srvStationId();
    } else {
        srvSessionSince_ = nowSecs();
        srvStationSince_ = 0;
        settings_.setSrvStationId(QString());
        settings_.setSrvSessionSince(srvSessionSince_);
        settings_.setSrvStationSince(0);
        settings_.setSrvReauthPending(false);
        srvReauthPending_ = false;
        reauthPrompted_ = false;
    }
    saveSettings();
    emit srvPublishStateChanged();
    emit srvAuthResult(true, QString());
    srvClient_->fetchMe();
    srvClient_->openWebSocket();
    srvClient_->fetchStations();
    stationRefreshTimer_->start();
}

void AppController::onAuthError(const QString& code)
{
    // During a pending re-login only the token is dropped and the prompt is asked for again;
    // otherwise every stored session value is wiped.
    if (srvReauthPending_) {
        // A refused re-login keeps the stored station and publication window.
        srvClient_->setToken(QString());
        settings_.setSrvToken(QString());
        saveSettings();
        emit srvAuthResult(false, code);
        emit srvLog(tr("Server: auth error (%1)").arg(code));
        requestReauth();
        return;
    }
    settings_.setSrvToken(QString());
    settings_.setSrvStationId(QString());
    settings_.setSrvSessionSince(0);
    settings_.setSrvStationSince(0);
    settings_.setSrvReauthPending(false);
    saveSettings();
    srvClient_->setToken(QString());
    srvClient_->setStationId(QString());
    srvSessionSince_ = srvStationSince_ = 0;
    srvStationBound_ = srvReauthPending_ = reauthPrompted_ = false;
    srvStationId_.clear();
    publishInFlight_.clear();
    forgetOwnStations();
    stopSessionTimers();
    emit srvPublishStateChanged();
    emit srvAuthResult(false, code);
    emit srvLoggedInChanged(false);
    emit srvLog(tr("Server: auth error (%1)").arg(code));
}

void AppController::onSessionExpired(const QString& code)
{
    if (srvLoggingOut_)
        return; // the client has dropped the token already; that is the logout's end
    if (srvReauthPending_) {
        srvClient_->setToken(QString());
        srvClient_->setStationId(QString());
        srvStationBound_ = false;
        stopSessionTimers();
        emit srvPublishStateChanged();
        emit srvAuthResult(false, code);
    } else {
        // The stored station and both times stay: a re-login to it keeps the window.
        settings_.setSrvToken(QString());
        settings_.setSrvReauthPending(true);
        saveSettings();
        srvReauthPending_ = true;
        srvStationBound_ = false;
        publishInFlight_.clear();
        forgetOwnStations();
        srvClient_->setToken(QString());
        srvClient_->setStationId(QString());
        stopSessionTimers();
        reauthPrompted_ = false;
        emit srvPublishStateChanged();
        emit srvAuthResult(false, code);
        emit srvLoggedInChanged(false);
        emit srvLog(tr("Server: session expired (%1)").arg(code));
    }
    requestReauth();
}

void AppController::requestReauth()
{
    // reauthPrompted_ limits the prompt to one until a fresh login, an auth error outside
    // re-login, or a new expiry resets it.
    if (!srvReauthPending_ || reauthPrompted_)
        return;
    reauthPrompted_ = true;
    emit srvReauthRequired();
}

// --- Channel ---

void AppController::onSrvConnectionChanged(bool online)
{
    emit srvConnectionChanged(online);
    if (!srvReconnectTimer_)
        return;
    // Going offline starts reconnection only while logged in.
    if (!online) {
        if (srvLoggedIn())
            srvReconnectTimer_->start();
        return;
    }
    // Coming back online resets the backoff to the base interval.
    srvReconnectTimer_->stop();
    srvReconnectAttempts_ = 0;
    srvReconnectTimer_->setInterval(options_.timings.srvReconnectMs);
    // A bound station publishes at once; an unbound logged-in one fetches its account, and the
    // version information too while the binding is unknown.
    if (srvStationBound_) {
        publishPendingMessages();
    } else if (srvLoggedIn()) {
        if (!appBindingKnown_)
            srvClient_->fetchAppVersion(kDesktopKind);
        srvClient_->fetchMe();
    }
}

int AppController::srvReconnectIntervalMs() const
{
    return srvReconnectTimer_->interval();
}

void AppController::retryServerConnection()
{
    // The timer stops itself once logged out or once the socket is open.
    if (!srvLoggedIn() || srvClient_->isWebSocketOpen()) {
        srvReconnectTimer_->stop();
        return;
    }
    srvClient_->openWebSocket();
    srvClient_->fetchStations();
    ++srvReconnectAttempts_;
    // Each failed attempt grows the wait through reconnectWaitMs, starting from the base interval
    // and bounded by the maximum.
    srvReconnectTimer_->setInterval(reconnectWaitMs(srvReconnectAttempts_, options_.timings.srvReconnectMs,
                                                    options_.timings.srvReconnectMaxMs));
}

// --- Lists ---

void AppController::onStationUpdated(const QJsonObject& station)
{
    allStations_.applyNotice(station);
    emit srvStationsUpdated(allStations_.stations());
}

// --- Account operations ---

void AppController::srvLogin(const QString& nickname, const QString& password)
{
    settings_.setSrvNickname(nickname);
    saveSettings();
    if (srvClient_)
        srvClient_->login(nickname, password);
}

void AppController::srvRegister(const QString& nickname, const QString& email,
                                const QString& password)
{
    settings_.setSrvNickname(nickname);
    saveSettings();
    if (srvClient_)
        srvClient_->registerUser(nickname, email, password);
}

void AppController::srvChangeNickname(const QString& nickname)
{
    if (!srvLoggedIn())
        return;
    settings_.setSrvNickname(nickname);
    saveSettings();
    srvClient_->changeNickname(nickname);
}

void AppController::srvLogout()
{
    if (!srvClient_)
        return;
    // The flag makes the session expiry that the logout causes end silently in onSessionExpired.
    srvLoggingOut_ = true;
    presenceTimer_->stop();
    sendPresence(false);
    resetPublicationWindow();
    // The session ends only after the offline presence was answered: ended first, the service
    // would refuse the presence, and that refusal would read as an expired session. The token
    // goes when the logout answer arrives, whatever it says (tokenChanged).
    afterPresencesAnswered([this] {
        if (srvClient_)
            srvClient_->logout();
    });
    srvClient_->closeWebSocket();
    stationRefreshTimer_->stop();
    srvReconnectTimer_->stop();
    srvReconnectTimer_->setInterval(options_.timings.srvReconnectMs);
    srvReconnectAttempts_ = 0;
}

bool AppController::srvLoggedIn() const
{
    return srvClient_ && srvClient_->hasToken();
}

// --- Small helpers ---

void AppController::stopSessionTimers()
{
    // The presence debounce timer is not among these; onApplicationBlocked stops it separately.
    stationRefreshTimer_->stop();
    srvReconnectTimer_->stop();
    presenceTimer_->stop();
}

void AppController::forgetOwnStations()
{
    myStationsKnown_ = false;
    myStations_ = QJsonArray();
}

qint64 AppController::nowSecs() const
{
    // Wall-clock seconds, the unit of the stored session and station times.
    return options_.clock.wallMs() / 1000;
}

void AppController::saveSettings()
{
    settings_.save();
}

} // namespace movra
