// The station controller: owns the modem and capture threads, both audio transports, the TCI
// and CAT clients, the file automation, the web-service client and its timers, and brings the
// settings to the devices.
#pragma once

#include "auto_qso_machine.h"
#include "auto_responder.h"
#include "broadcast_answers.h"
#include "controller_timings.h"
#include "deferred_actions.h"
#include "device_status.h"
#include "json_object_sharer.h"
#include "log_entry.h"
#include "outbox_override.h"
#include "pair_status.h"
#include "publish_policy.h"
#include "peer_sessions.h"
#include "protocol_words.h"
#include "qso_info.h"
#include "receive_warmup.h"
#include "server_task.h"
#include "server_task_ledger.h"
#include "server_task_queue.h"
#include "station_list.h"
#include "transmission_end.h"
#include "transmit_requests.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>
#include <functional>
#include <memory>

class AppSettings;
class AudioIo;
class AudioTransport;
class MessageStore;
class ModemWorker;
class QThread;
class QTimer;
class WavRecorder;

namespace movra {

class AutoIo;

class SrvClient;
namespace cat {
class CatClient;
}
namespace tci {
class TciAudio;
class TciClient;
} // namespace tci

class AppController : public QObject {
    Q_OBJECT
public:
    // Builds the threads, workers, clients and timers and applies the TCI, CAT and automation
    // settings; captures nothing until startReceive. settings must outlive the controller.
    explicit AppController(AppSettings& settings, QObject* parent = nullptr,
                           ControllerOptions options = {});
    // Stops capture, stops the modem thread and then the capture thread (each wait bounded),
    // and closes the debug outputs.
    ~AppController() override;

    // --- Request words (stateless) ---

    // Action code of a request word (see automationActionCode).
    static int automationActionCode(const QString& word);
    // Text, reply flag and class for a message kind (see commandTextForKind).
    static KindText commandTextForKind(const QString& kind, const QString& text, int dlg);

    // --- Settings and receiving ---

    // Applies the audio settings, then starts capture on the active transport with a warm-up;
    // true when it runs. From then on the station means to listen: while capture does not run
    // it is tried again every captureRestartMs (TCI audio: at the link's READY) and the reason
    // stays in audioInputTrouble until it runs.
    bool startReceive();
    // Stops capture on the active transport; no more attempts and no trouble told.
    void stopReceive();
    // Capture runs on the active transport (over TCI: and the link is ready).
    bool isReceiving() const { return captureState_ == CaptureState::Running; }
    // Why the station does not hear while it means to listen, from the first failed attempt
    // until capture runs; empty while it works or does not listen.
    QString audioInputTrouble() const { return audioInputTrouble_; }
    // Why the last playback failed, until a playback starts again, or that the output chosen
    // by name is missing, until it is back; empty while playback works.
    QString audioOutputTrouble() const { return audioOutputTrouble_; }
    // Gain and squelch to the transports and the worker; reopens a changed sound-card input,
    // and tries a capture that does not run again at once.
    void applyAudioSettings();
    // Connects or disconnects TCI, chooses the transport and sends the receiver switches.
    void applyTciSettings();
    // Reopens the CAT links the settings ask for and starts or stops their timers.
    void applyCatSettings();
    // Inbox writing and outbox polling of the file automation.
    void applyAutomationSettings();

    // --- Rig control ---

    // Stores the transmit mode and hands it to the worker.
    void setTxMode(quint8 fec, quint8 speed, quint8 band);
    // The transmit mode last given to the worker.
    quint8 txFec() const { return txFec_; }
    quint8 txSpeed() const { return txSpeed_; }
    quint8 txBand() const { return txBand_; }
    // Sends frequency, mode (and power where managed) over TCI or CAT; false (with a message)
    // when the link cannot take them.
    bool applyRigParams(quint64 hz, const QString& mode, const QString& submode);
    // Remembers the transceiver snapshot (band id, frequency in MHz, mode and submode with their
    // metadata codes) that transmit metadata, QSO data and presence carry. Fed by CAT and TCI
    // read-back, and by the window's rig controls, which are the only source with VOX or manual
    // push-to-talk.
    void setRigState(int bandId, double freqMhz, const QString& mode, quint8 modeCode,
                     quint8 submodeCode, const QString& submode);
    // The TCI drive in percent for the configured power.
    int rigPowerPercent() const;
    // Asks the worker for the squelch state; the answer calibrates.
    void calibrateSquelch();
    // Lets the squelch floor track again and forgets the stored calibration.
    void resetSquelchCalibration();
    // The transmit path marks a transmission; CAT and TCI settings applied meanwhile (or during
    // a tone test) wait for its end, so no link is closed under a keyed transmitter.
    void setTransmitting(bool on);
    // The CAT client's state (0 disconnected, 1 connecting, 2 connected).
    int catState() const;
    // The TCI client's state (0 disconnected, 1 connecting, 2 connected).
    int tciState() const;

    // --- Read-back of the transceiver ---

    // Frequency read back in Hz; 0 unknown.
    quint64 rigFrequencyHz() const { return rigFreqHz_; }
    // Mode and submode read back; empty unknown.
    QString rigModeText() const { return rigModeText_; }
    QString rigSubmodeText() const { return rigSubmodeText_; }
    // Band id of the read-back frequency; 0 none.
    int rigBandId() const { return rigBandId_; }
    // Transmit power in watts.
    int rigPowerWatts() const { return rigPowerW_; }

    // --- Small accessors ---

    // An acquisition tone, a frame, a transmission or a tone test occupies the channel.
    bool isChannelBusy() const;
    bool listenOnly() const { return listenOnly_; }
    // Receive-only operation; switching it on stops a running tone test, so the transmitter
    // is released (app_controller_tone_test.cpp).
    void setListenOnly(bool on);
    bool toneTestActive() const { return toneTestActive_; }
    int lastFrameDataTones() const { return lastDataTones_; }
    int lastFrameWeakTones() const { return lastWeakTones_; }
    QString myCallsign() const { return myCallsign_; }
    void setMyCallsign(const QString& callsign) { myCallsign_ = callsign; }
    void setMessageStore(MessageStore* store) { messageStore_ = store; }
    const DeviceStatus& statusStats() const { return deviceStatus_; }
    // Frames received since start, decoded or not; and those that failed to decode.
    qint64 rxTotalFrames() const { return deviceStatus_.framesOk + deviceStatus_.framesError; }
    qint64 rxFailedFrames() const { return deviceStatus_.framesError; }
    bool hasSrvClient() const { return srvClient_ != nullptr; }
    QString srvStationId() const { return srvStationId_; }
    bool srvReauthPending() const { return srvReauthPending_; }
    qint64 srvSessionSince() const { return srvSessionSince_; }
    bool srvStationBound() const { return srvStationBound_; }
    qint64 srvStationSince() const { return srvStationSince_; }

    // --- Web-service session (app_controller_service.cpp) ---

    // (Re)creates the service client for a base URL and applies the stored session; an empty
    // URL releases the client. A start stored as blocked waits for the service's version answer.
    void setupServerClient(const QString& baseUrl);
    // Pushes the stored token, identity and publish filter into the client and resumes the
    // stored session and binding.
    void applyServerSettings();
    // Stores the nickname and logs in.
    void srvLogin(const QString& nickname, const QString& password);
    // Stores the nickname and registers an account (a token in the answer logs in).
    void srvRegister(const QString& nickname, const QString& email, const QString& password);
    // Changes the account's nickname; nothing while logged out.
    void srvChangeNickname(const QString& nickname);
    // Sends an offline presence, resets the publication window and ends the session.
    void srvLogout();
    // The client holds a token.
    bool srvLoggedIn() const;
    // The service client; null when the service is off.
    SrvClient* srvClient() const { return srvClient_; }
    // The service's full station list as last received, with the stations notices added since.
    QJsonArray srvAllStations() const { return allStations_.stations(); }

    // --- Station binding (app_controller_binding.cpp) ---

    // Asks the service to bind this installation to a station of the account; the station
    // counts as bound once the service accepted it.
    void srvBindStation(const QString& stationId);
    // Asks the service to create a station; it is bound when the service reports it.
    void srvCreateStation(const QString& name, const QString& callsign, const QString& qthloc);
    // The later of the session start and the binding start; 0 when either is unset.
    qint64 publicationWindowStart() const;
    // A station is stored in the settings.
    bool hasStoredStation() const;
    // The id is one of the account's own stations (false for an empty id).
    bool isMyStation(const QString& stationId) const;
    // The account's own stations as last received.
    QJsonArray ownStations() const { return myStations_; }

    // --- Publishing and presence (app_controller_publish.cpp) ---

    // Sends the station's presence (online or offline) while logged in with a bound station.
    void sendPresence(bool online);
    // Publishes the stored messages not yet published, when the service state allows it.
    void publishPendingMessages();
    // The offline presence at quit: sent, and its answer awaited for a bounded time.
    void sendOfflinePresenceAndWait();
    // The station snapshot of an entry: callsign, rig (the operating settings where a figure
    // is missing), push-to-talk kind, version and the shared profile fields.
    QJsonObject buildSourceMeta(qint64 freqHz, const QString& mode, const QString& submode) const;
    // The profile field "QTHLOC", trimmed and upper-cased; empty when absent.
    QString ownQthloc() const;

    // --- Service tasks (app_controller_tasks.cpp) ---

    // Slot of the client's outboxTask: checks the task and sends it (a text, a command or an
    // automation action), keeps it while the channel is busy, or reports it refused at once.
    // A sent task is reported when its own transmission ends.
    void handleServerTask(const QJsonObject& task);
    // Turns an automation action (code 1..9) into its protocol commands; true when a
    // transmission was queued (or the automatic contact started). refId may be null.
    bool queueServerTaskCommands(int action, const QString& dst, int waitS, const MessageId* refId);
    // Service tasks waiting for a free channel.
    int waitingServerTasks() const;

    // --- Remote station settings (app_controller_remote_settings.cpp) ---

    // Slot of the client's stationSettings: checks that the message is for the bound station
    // and the transceiver can take it, sends frequency, mode and power to the transceiver and
    // stores them once it accepted; every outcome is one srvLog line.
    void applyServerStationSettings(const QJsonObject& data);

    // --- Inspection for tests and the status view ---

    QThread* modemThread() const { return modemThread_; }
    // The modem worker; it lives on the modem thread, so call it only through queued calls.
    ModemWorker* modemWorker() const { return worker_; }
    QThread* captureThread() const { return captureThread_; }
    AudioTransport* activeTransport() const { return activeTransport_; }
    AudioIo* soundCardTransport() const { return audioIo_; }
    tci::TciAudio* tciTransport() const { return tciAudio_; }
    tci::TciClient* tciClient() const { return tci_; }
    cat::CatClient* catClient() const { return cat_; }
    AutoIo* autoIo() const { return autoIo_; }
    // Current interval of the service reconnect timer in ms.
    int srvReconnectIntervalMs() const;
    // Runs one step of the service reconnect back-off (the timer's handler).
    void retryServerConnection();

    // --- Receive path, correspondents and sessions ---

    // The correspondents' sessions, pending requests and last-heard times.
    PeerSessions& peerSessions() { return *peers_; }
    // Our rig and the session times of call's contact; false (nothing written) for an unknown
    // callsign. Any out-pointer may be null.
    bool peerSessionInfo(const QString& call, int* bandId, double* freqMhz, QString* mode, int* powerW,
                         qint64* startEpoch, qint64* endEpoch) const;
    // The transmit mode chosen for call; false when unknown or none was chosen. Any out-pointer
    // may be null.
    bool peerTxMode(const QString& call, quint8* fec, quint8* speed, quint8* band) const;
    // Chooses call's transmit mode and makes it the current one.
    void setPeerTxMode(const QString& call, quint8 fec, quint8 speed, quint8 band);
    // As setPeerTxMode, and notes the change in call's session.
    void changePeerTxMode(const QString& call, quint8 fec, quint8 speed, quint8 band);
    // The id of the last message sent as 16 hex digits; empty before the first.
    QString lastMessageIdHex() const;

    // --- Transmission (app_controller_transmit.cpp) ---

    // The one door of every transmission: refuses what cannot be sent (with a status text),
    // writes the metadata block after the caller's payload records, takes a new message id and
    // posts the build to the worker. True when the build was posted. An empty from sends as the
    // own callsign.
    bool transmit(const QString& to, quint8 msgClass, quint8 dlg, quint8 textFormat,
                  const QByteArray& payload, const QString& text, const QString& from = QString());
    // A text message: refused when too long for its format, else transmitted as class text with
    // a reference to refId when given.
    bool sendTextChecked(const QString& to, const QString& text, quint8 textFormat,
                         const QString& from, quint8 dlg, const MessageId* refId);
    // Aborts the running transmission (operator's stop or the watchdog); nothing when idle.
    void stopTransmission();
    // A transmission runs, from the posted build until its end.
    bool isTransmitting() const { return transmitting_; }
    // The message id most recently taken by a transmission.
    MessageId lastSentId() const { return lastSentId_; }

    // --- Deferred automatic steps (app_controller_deferred.cpp) ---

    // Runs step at once when the channel is free, else queues it for at most
    // auto_send_max_wait_sec; onDrop runs instead when it is dropped unrun (waited too long,
    // or the queue was emptied), so its owner can clear what it keeps pending.
    void scheduleAction(std::function<void()> step, std::function<void()> onDrop = {});
    // Drops every waiting step (their onDrop runs) and stops the tick.
    void clearDeferredActions();
    // Steps waiting for a free channel.
    int deferredActionCount() const { return deferred_ ? deferred_->size() : 0; }

    // --- Outbox transmission (app_controller_outbox.cpp) ---

    // The file automation's submit hook: sends a request with its own transmit mode for this
    // one build and its own frequency, mode and power for the length of the transmission (put
    // back when it ends). Accepted when the build was posted, Rejected when the text cannot go
    // as asked, TryLater when the transmission was refused for now.
    OutboxSendResult sendOutboxMessage(const OutboxMessage& message);

    // --- Tone test (app_controller_tone_test.cpp) ---

    // Keys the transmitter and loops test tones (mode 0 the lowest, 1 the highest, any other
    // value every tone), after a VOX lead-in when useVox asks for one; usePower sets powerW for
    // the test and puts the previous power back after it. Refusals go out as status texts.
    void startToneTest(int mode, bool useVox, bool usePower, int powerW);
    // Stops the looping tones and plays the closing part (VOX tail, CAT silence) before the key
    // is released; ends the test at once when there is none.
    void stopToneTest();

    // --- Pairing and the automatic contact (app_controller_auto_qso.cpp) ---

    // Opens a session with call as its initiator, unless one is being established or in the
    // report state.
    void startPairing(const QString& call);
    // Drops call's session while it is still being established; any other state stays.
    void cancelPairing(const QString& call);
    // Moves call's session to its end.
    void endPairing(const QString& call);
    // Calls call and completes the contact automatically; nothing (and no message) without
    // a callsign of either side or in listen-only mode. A running one is stopped first.
    void startAutoQso(const QString& call);
    // Ends the running automatic contact (operator, refusal, time-out); nothing when idle.
    void stopAutoQso();
    // Ends the running automatic contact after its last step; nothing when idle.
    void finishAutoQso();
    // The operator's stop: the automatic contact, then the transmission; true when either ran.
    bool stopActivity();
    // The automatic contact runs; the station it calls, and its step (0..5).
    bool autoQsoActive() const;
    QString autoQsoCall() const;
    int autoQsoStep() const;
    // Its options, read from the settings each time.
    bool autoQsoFull() const;
    bool autoQsoWithMessage() const;
    QString autoQsoMessageText() const;

    // --- Requests (app_controller_requests.cpp) ---
    // Each builds its frame, transmits it and, only when the build was posted, updates the
    // correspondent's session and unanswered requests. False after a refusal.

    // A free text in the most compact format that carries it.
    bool sendMessage(const QString& to, const QString& text, const QString& from = QString());
    // A query for report fields (SNR and SER always), asking for a connection when connect.
    bool sendQuery(const QString& to, const QStringList& fields, bool connect);
    // A poll of every station: fields, answer window in seconds (1..3600), answers (1..100).
    bool sendPoll(const QStringList& fields, int windowS, int count);
    // The answer to a query (queryId, else the newest unanswered query of to) when answer,
    // else an unsolicited report; autoOnly keeps the fields marked for automatic answers.
    bool sendReport(const QString& to, bool autoOnly, const MessageId* queryId,
                    const QString& queryText, bool answer);
    // A protocol command; a version, wait or end request (refId, or an unanswered one when
    // answerPending) is answered by its acknowledgement instead.
    bool sendCommand(const QString& to, const QString& command, const QString& from, quint8 dlg,
                     bool answerPending, const MessageId* refId);
    // An extension command: "X " and the text.
    bool sendExtCommand(const QString& to, const QString& text);
    // A bare acknowledgement of id, else of the newest unanswered request of to.
    bool sendAck(const QString& to, bool positive, const MessageId* id);
    // The profile keys an answer to the query text (else the newest unanswered query) carries.
    QStringList requestedReportFields(const QString& call, const QString& queryText);
    // An unanswered request of the callsign exists.
    bool hasPendingRequest(const QString& call);
    // An unanswered mode-change request of the callsign exists.
    bool hasPendingModeChange(const QString& call);
    // The pairing state of the callsign; none when it has no record (none is created).
    PairStatus pairStatus(const QString& call) const;

signals:
    void logEntryReady(movra::LogEntry e);
    void correspondentHeard(QString call);
    void peerUpdated(QString call, double snrDb, double ser);
    void peerReportUpdated(QString call, QMap<QString, QString> fields);
    void squelchOpen(bool open);
    void carrierMarginChanged(double marginDb);
    void squelchCalibrated(double floorDb);
    void txActive(bool on);
    void txBusyChanged(bool busy);
    void toneTestActiveChanged(bool active);
    void txAborted(QByteArray messageId);
    void linkProgress(int percent, int dir);
    void linkError();
    void audioDrops(quint64 drops);
    void pairStatusChanged(QString call, movra::PairStatus st);
    void autoQsoActiveChanged(bool active);
    void extCommandReceived(QString call, QString text);
    void qsoCompleted(movra::QsoInfo info);
    void sessionEvent(QString call, QString kind, QString detail);
    void statusMessage(QString text);
    void debugLimitReached();
    void tciStateChanged(int state);
    void catStateChanged(int state);
    void catParamsApplied();
    void rigFreqChanged(quint64 hz);
    void rigModeChanged(QString mode, QString submode);
    void rigPowerChanged(int watts);
    void remoteSettingsApplied(quint64 hz, QString mode, QString submode, int powerW);
    void txFinished(bool aborted);
    // The sound input's or output's trouble began, changed or ended (audioInputTrouble,
    // audioOutputTrouble).
    void audioTroubleChanged();
    // How a transmission ended (sent, aborted or failed) and the result word of a failure; the
    // file automation keeps or removes its request by it.
    void txOutcome(movra::TransmissionOutcome outcome, QString reason);
    void srvAuthResult(bool ok, QString code);
    void srvLoggedInChanged(bool loggedIn);
    void srvConnectionChanged(bool online);
    void srvStationsUpdated(QJsonArray stations);
    void srvAppUpdateAvailable(QString version, QString downloadUrl, QString notes);
    void srvMyStations(QJsonArray stations);
    void srvLog(QString text);
    void srvStartupReady();
    void srvApplicationBlocked();
    void srvStationBindingLost();
    void srvReauthRequired();
    void srvReauthFinished(bool sameStation, int unsentBefore);
    void srvPublishStateChanged();

private:
    // Construction steps.
    void createModemSide();
    void createAudioSide(bool debug);
    void createCatClient();
    void createAutomation();
    QTimer* makeTimer(int intervalMs, bool singleShot);
    void createServiceTimers();
    void initServerClient();
    // Service session (app_controller_service.cpp).
    void connectServerClient();
    void pushClientIdentity();
    void resumeStoredSession();
    PublishPolicy publishPolicyFromSettings() const;
    void startSessionActivity();
    void onStartupGateTimeout();
    void onAppVersionInfo(const QJsonObject& info);
    void onTokenChanged(const QString& token);
    void onAuthError(const QString& code);
    void onSessionExpired(const QString& code);
    void requestReauth();
    void onSrvConnectionChanged(bool online);
    void onApplicationBlocked();
    void onStationUpdated(const QJsonObject& station);
    void stopSessionTimers();
    void forgetOwnStations();
    qint64 nowSecs() const;
    qint64 repairedSessionSince();
    void saveSettings();
    // Station binding (app_controller_binding.cpp).
    void confirmStationBinding(const QString& stationId);
    void resetPublicationWindow();
    void checkStationBinding();
    void confirmStoredStation(const QString& id);
    void leaveStationAfterRelogin();
    void applyApplicationInfo(const QJsonObject& application);
    void offerStationPick();
    void offerStationPickSoon();
    void onMyStationsUpdated(const QJsonArray& stations);
    void onMeUpdated(const QString& nickname, const QString& stationId);
    void onStationBound(const QString& stationId, bool ok);
    void onStationCreateFailed(const QString& code);
    void startBoundActivity();
    // Publishing (app_controller_publish.cpp).
    bool shouldPublish(const LogEntry& entry) const;
    bool postPresence(bool online);
    void afterPresencesAnswered(const std::function<void()>& then);
    void onPublishResult(const QString& messageId, bool ok, const QString& code);
    bool debugPurpose() const;
    QJsonObject sharedProfile() const;
    void connectTransport(AudioTransport* transport);
    void connectTciClient();
    void connectCatReadback();
    void openDebugOutputs();
    // Trim and stored calibration to the worker; a calibration too low to stand is dropped.
    void applySquelchSettings();
    void applyTciLink();
    void applyCatLinks();
    // Runs link settings that waited for a transmission to end.
    void applyDeferredLinkSettings();

    // Transport choice and control (on the transport's thread).
    void selectTransport();
    // The sound card, or the transport that stands in for it.
    AudioTransport* soundCardSide() const;
    // Runs startCapture on the transport's thread; on failure, the reason the transport gave
    // (if it did) goes to failure.
    bool transportStartReceive(QString* failure);
    void transportStopReceive();
    bool transportStartTransmit(const float* samples, size_t count);
    bool transportStartTransmit(const float* samples, size_t count, size_t loopFrom);
    void transportStopTransmit();
    void stopCaptureOn(AudioTransport* transport);
    // Has the sound card watch the output chosen by name (nothing over TCI).
    void watchChosenOutput();
    // The chosen output went missing (reason) or came back (empty): shown as output trouble.
    void onOutputTrouble(const QString& reason);

    // Keeping receive running (app_controller_capture.cpp).
    // One attempt to get capture running on the active transport, recorded by
    // noteCaptureRunning or noteCaptureDown; told is what the event log gets if it fails first.
    bool tryCapture();
    // Capture runs: the trouble cleared, no more attempts, the input noted and the warm-up.
    void noteCaptureRunning();
    // Capture does not run while the station means to listen: the first failure of an outage
    // is told (event log and trouble); attempts go on until it runs.
    void noteCaptureDown(const QString& told, const QString& trouble);
    // The next attempt, on the restart timer or at once when the audio settings are saved.
    void retryCapture();
    // The TCI transport has started and waits for its link's READY, which finishes the start.
    bool awaitingTciLink() const;
    // The input of a running capture went away (its sound server died, its TCI link dropped).
    void onCaptureLost(AudioTransport* transport, const QString& reason);
    // A transport's own reason for a failed start: in the event log once per outage.
    void onCaptureFailed(const QString& reason);
    // READY or loss of the TCI link, as far as receive audio over it goes.
    void onTciReadyForAudio();
    void onTciLinkDown();
    // What the operator is told of a TCI link that receive audio waits for.
    QString tciLinkDownText() const;
    // Sets one of the two sound troubles and announces a change.
    void setAudioTrouble(QString& trouble, const QString& text);
    void postToWorker(std::function<void(ModemWorker*)> call);

    // Squelch calibration.
    enum class SquelchReplyUse { Measure, Confirm };
    void onSquelchStateReply(int haveFloor, double floorDb, int locked);
    void startSquelchCalibration(int haveFloor, double floorDb);
    void confirmSquelchCalibration(int haveFloor, double floorDb);
    void warnSilentCalibration(double floorDb);

    // Rig read-back.
    void onRigFrequencyRead(quint64 hz);
    void onCatModeRead(int code);
    void onCatPowerRead(int watts);
    void onTciVfoChanged(int receiver, int channel, quint64 hz);
    void onTciModulationChanged(int receiver, const QString& mode);
    void onTciDriveChanged(int receiver, int percent);
    void announceMode(bool known, const QString& mode, const QString& submode);
    void syncRigState();
    void clearRigReadback();
    void setRigPowerWatts(int watts);
    void onCatStateChanged(int state);

    // Supervision.
    void superviseTci();
    void reconnectCat();
    void pollCat();
    bool tciInUse() const;
    bool pttModeIs(const char* word) const;

    // Receive path (app_controller_receive.cpp).
    void connectReceivePath();
    void onModemEvent(const ModemEvent& event);
    void onModemStatus(double snrDb, int squelchOpen, double level, double carrierMarginDb,
                       double floorDb, int floorValid, int calibrated);
    void onRxProgress(int percent);
    void onRxDumpOpened(bool ok, const QString& path);
    void onRxDumpStats(double peak, double rms, double clipPct, quint64 samples);
    void onRxDumpTimer();
    void releaseChannelNoFrame();
    void releaseHoldAfterSquelch();
    void onSupervisionTick();
    void handleFrame(const ModemEvent& event);
    bool dispatchIncoming(const ModemEvent& event, const std::function<void(bool)>& callback);
    void runFrameCallback(LogEntry& entry, const ModemEvent& event, bool awaitsReply);
    void updateTxBusy();
    void resetModemRx();
    // Requests (app_controller_requests.cpp).
    bool sendRequestFrame(const TxRequestFrame& frame, const QString& from = QString());
    bool acknowledgeRequest(const QString& to, const QString& text, const MessageId& id,
                            const QString& from);
    bool answerRequest(const QString& to, QChar letter, const MessageId& id, const QString& from);
    ReportFigures reportFiguresFor(const QString& call) const;

    // Transmit path (app_controller_transmit.cpp).
    void connectTransmitPath();
    QByteArray buildTxMetadataBlock(const QByteArray& payload) const;
    void onTxBuilt(quint64 reqId, std::vector<float> samples, QByteArray frame);
    void onTxBuildFailed(quint64 reqId);
    void onPlaybackActive(bool active);
    void onPlaybackFailed(const QString& reason);
    void onTxProgressTick();
    void armTxWatchdog();
    void onTxWatchdog();
    void startTxPlayback(const std::vector<float>& audio);
    void onCatKeyed();
    LogEntry sentEntryFor(const std::vector<float>& samples, const QByteArray& frame) const;
    void endBeforeAir(TxEnd end, const char* statusText);
    void finishTransmission(bool completed);
    void endOnAir(TxEnd end);
    void onPttLinkLost(bool viaTci);
    void releasePtt();
    void reportTxOutcome(TxEnd end);
    // Service tasks (app_controller_tasks.cpp).
    // Hands the client's tasks and station settings to their slots.
    void connectServerTasks();
    void deferServerTask(const ServerTask& task);
    void runWaitingServerTasks();
    void sendServerTask(const ServerTask& task);
    void refuseServerTask(const ServerTask& task, const QString& code);
    // The session-opening actions: an automatic contact (2) or a connection request (3) to one
    // station; true when started (app_controller_task_sessions.cpp).
    bool startServerTaskSession(int action, const QString& dst, const QStringList& fields);
    // The task of the transmission messageId, reported as failed before the air with error.
    void reportServerTaskResult(const MessageId& messageId, const QString& error);
    // The task of the transmission messageId, reported at its end on the air.
    void reportServerTaskEnd(const MessageId& messageId, bool sent, qint64 sentAt,
                             const QString& error);
    // The task id and claim token a sent entry is published with; empty for none.
    void taskClaimFor(const LogEntry& entry, QString* taskId, QString* claimToken) const;
    // Outbox override (app_controller_outbox.cpp).
    void applyOutboxRigOverride(const OutboxMessage& message);
    bool outboxPowerControlled(bool viaCat) const;
    int powerSettingW(bool viaCat) const;
    void setPowerSettingW(bool viaCat, int watts);
    void restoreRigAfterTx();
    // Tone test (app_controller_tone_test.cpp).
    void setToneTestPower(int powerW);
    void onToneTestPlayback(bool active);
    void onToneTestTimeLimit();
    void finishToneTest();
    void writeTciAudioDump(bool rx, const std::vector<float>& samples, bool zeros);
    PeerSessionHooks peerSessionHooks();
    // Hooks the service side, the auto-responder and the auto-QSO machine complete.
    void schedulePresenceUpdate();
    void publishMessage(const LogEntry& entry);
    void handleAutoResponder(const ModemEvent& event);
    void handleAutoQso(const ModemEvent& event);
    // The automatic contact's step timer ran out.
    void onAutoQsoTimeout();
    AutoQsoMachine& autoQso();
    // The tick of the deferred steps.
    void runDeferredActions();
    DeferredActions& deferredActions();
    // Auto-responder (app_controller_responder.cpp).
    AutoResponder& autoResponder();
    void scheduleBroadcastAnswer(const ModemEvent& event);
    void tryBroadcastAnswer(const QString& key, const QString& sender, QTimer* timer);
    void forgetBroadcastAnswer(const QString& key, QTimer* timer);
    void applyModeChange(const QString& call, const QString& text, const MessageId& id);
    bool recommendPeerMode(const QString& call, QString* text);
    // (Re)starts call's own revert guard; the guards of other correspondents run on.
    void armModeRevert(const QString& call);
    void revertPeerMode(const QString& call);
    // A frame of call confirmed its mode change: its guard stops.
    void cancelModeRevert(const QString& call);

    // Debug outputs.
    void appendProtocolLine(QFile& log, qint64& lastFlushMs, bool sent, const QString& line);
    void closeDebugOutputs();
    void onDebugLimit();

    AppSettings& settings_;
    ControllerOptions options_;

    QThread* modemThread_ = nullptr;
    ModemWorker* worker_ = nullptr;
    AudioIo* audioIo_ = nullptr;
    tci::TciClient* tci_ = nullptr;
    tci::TciAudio* tciAudio_ = nullptr;
    QThread* captureThread_ = nullptr;
    cat::CatClient* cat_ = nullptr;
    AutoIo* autoIo_ = nullptr;
    SrvClient* srvClient_ = nullptr;

    // Timers.
    QTimer* presenceDebounceTimer_ = nullptr;
    QTimer* presenceTimer_ = nullptr;
    QTimer* stationRefreshTimer_ = nullptr;
    QTimer* srvReconnectTimer_ = nullptr;
    QTimer* squelchReleaseTimer_ = nullptr;
    QTimer* noFrameTimer_ = nullptr;
    QTimer* dumpStatsTimer_ = nullptr;
    QTimer* debugLimitTimer_ = nullptr;
    QTimer* supervisionTimer_ = nullptr;
    QTimer* tciSuperviseTimer_ = nullptr;
    QTimer* catReconnectTimer_ = nullptr;
    QTimer* catPollTimer_ = nullptr;
    QTimer* captureRestartTimer_ = nullptr;
    // Automatic steps waiting for a free channel; both made at the first step.
    std::unique_ptr<DeferredActions> deferred_;
    QTimer* deferredTimer_ = nullptr;
    // Auto-responder: made at the first frame.
    std::unique_ptr<AutoResponder> responder_;
    bool autoQsoRunning_ = false; // follows autoQsoActiveChanged
    // Answers to queries sent to everybody, by broadcast key.
    AnsweredBroadcasts answeredBroadcasts_;
    QMap<QString, QTimer*> broadcastAnswerTimers_;
    QMap<QString, qint64> broadcastAnswerDeadlines_;
    std::unique_ptr<QRandomGenerator> slotRandom_;
    // One revert guard per correspondent whose mode change waits for confirmation.
    QMap<QString, QTimer*> modeRevertTimers_;
    // The automatic contact and its step timer; both made at the first start.
    std::unique_ptr<AutoQsoMachine> autoQso_;
    QTimer* autoQsoTimer_ = nullptr;

    // Station state.
    QString myCallsign_;
    bool listenOnly_ = false;
    MessageStore* messageStore_ = nullptr;
    QElapsedTimer elapsed_;
    qint64 startTimeSecs_ = 0;
    DeviceStatus deviceStatus_;
    // Log entries of one station setting share one snapshot instead of a copy each; heard
    // and sent entries snapshot different frequencies, so each kind keeps its own.
    JsonObjectSharer heardStationSnapshots_;
    mutable JsonObjectSharer sentStationSnapshots_;
    bool toneTestActive_ = false;
    bool transmitting_ = false;
    bool acquisitionSeen_ = false;
    bool frameInProgress_ = false;
    int lastDataTones_ = 0;
    int lastWeakTones_ = 0;

    // Channel state of the receive path.
    bool holdAfterFrame_ = false;
    bool progressSeen_ = false;
    qint64 lastProgressMs_ = 0;
    qint64 frameStartMs_ = 0;
    qint64 expectedFrameMs_ = 0;
    quint32 unitMs_ = 200;
    bool squelchIsOpen_ = false;
    qint64 lastStatusMs_ = 0;
    qint64 lastMarginEmitMs_ = 0;
    bool busy_ = false;
    double lastSnrDb_ = -999.0;
    double lastSer_ = -1.0;
    std::unique_ptr<PeerSessions> peers_;

    // Transport and receive state.
    AudioTransport* activeTransport_ = nullptr;
    // startCapture succeeded on the active transport, and it was neither stopped nor lost since.
    bool receiveStarted_ = false;
    // Off: the station does not mean to listen. Running: capture runs. Retrying: it means to
    // listen and capture does not run; the trouble is told and attempts go on.
    enum class CaptureState { Off, Running, Retrying };
    CaptureState captureState_ = CaptureState::Off;
    // The event log has a transport's reason for this outage (a loss is its own reason).
    bool captureFailureTold_ = false;
    // What the operator is told of a deaf input and a failed output until they work again.
    QString audioInputTrouble_;
    QString audioOutputTrouble_;
    // The output trouble that the chosen output's absence set; cleared when it comes back.
    QString outputMissingTrouble_;
    int captureRate_ = 0;
    QString lastCaptureInput_;
    QString lastTciHost_;
    quint16 lastTciPort_ = 0;
    ReceiveWarmup* warmup_ = nullptr;
    bool startingReceive_ = false;
    // Link settings applied while transmitting wait for the end of the transmission.
    bool tciApplyDeferred_ = false;
    bool catApplyDeferred_ = false;
    // What each awaited squelch state reply is for, oldest first.
    std::deque<SquelchReplyUse> squelchReplyUses_;

    // The transmission between transmit and the build result.
    struct PendingTx {
        bool valid = false;
        quint64 reqId = 0;
        QString from;
        QString to;
        QString text;
        quint8 msgClass = 0;
        quint8 dlg = 0;
        quint8 textFormat = 0;
        quint8 toKind = 0;
        quint8 fec = 0;
        quint8 speed = 0;
        quint8 band = 0;
        MessageId id{};
        QByteArray meta;
        QString visibility;
        QString rigMode;
        QString rigSubmode;
        bool audioOverTci = false;
        bool pttTci = false;
        bool pttCat = false;
    };

    // Transmit path state.
    PendingTx pendingTx_;
    quint64 txRequestSeq_ = 0;
    MessageId lastSentId_{};
    LogEntry sentEntry_;
    bool sentEntryValid_ = false;
    QString nextTxVisibility_;
    qint64 txStartMs_ = 0;
    int txExpectedMs_ = 50;
    QTimer* txProgressTimer_ = nullptr;
    QTimer* txWatchdog_ = nullptr;
    bool txPttTci_ = false;
    bool txPttCat_ = false;
    bool abortRequested_ = false;
    bool playbackFailed_ = false;
    // The link that keyed the transmitter dropped: the end is a failure, not a stop.
    bool pttLinkLost_ = false;
    // With CAT push-to-talk the audio waits for the key's answer (or the bounded wait).
    std::vector<float> heldTxAudio_;
    QTimer* catKeyWait_ = nullptr;
    // Service tasks waiting for a free channel, and those on the air by message id.
    ServerTaskQueue waitingTasks_;
    ServerTaskLedger tasksOnAir_;
    QTimer* taskWaitTimer_ = nullptr;

    // An outbox request's transceiver override, put back when its transmission ends.
    bool rigOverrideActive_ = false;
    RigOverrideBackup rigBackup_;

    // The running tone test (toneTestActive_ says whether one runs).
    struct ToneTest {
        int phase = 0;               // a ToneTestPhase
        std::vector<float> signal;   // the looping signal at the transmit level
        bool vox = false;            // push-to-talk was VOX at the start
        bool useVox = false;         // VOX tones were asked for
        bool pttTci = false;         // TCI push-to-talk is keyed
        bool pttCat = false;         // CAT push-to-talk is keyed
        bool tciAudio = false;       // the audio goes over TCI
        bool powerViaCat = false;    // the test power went through CAT (else TCI)
        bool powerRestore = false;   // a test power was set; the previous one goes back
        int powerRestoreW = 0;       // the power put back
    };
    ToneTest toneTest_;
    QTimer* toneTestLimit_ = nullptr;

    // Transmit mode.
    quint8 txFec_ = 5;
    quint8 txSpeed_ = 1;
    quint8 txBand_ = 1;

    // Rig read-back and snapshot.
    quint64 rigFreqHz_ = 0;
    QString rigModeText_;
    QString rigSubmodeText_;
    int rigBandId_ = 0;
    double rigFreqMhz_ = 0.0;
    int rigPowerW_ = 0;
    QString rigMode_;
    QString rigSubmode_;
    quint8 rigModeCode_ = 0;
    quint8 rigSubmodeCode_ = 0;

    // Web-service state.
    QString srvBaseUrl_;
    int srvReconnectAttempts_ = 0;
    QString srvStationId_;
    bool srvReauthPending_ = false;
    // A logout was asked for: a refusal of the session until the next login is its own end,
    // not an expiry to log in again after.
    bool srvLoggingOut_ = false;
    bool reauthPrompted_ = false;
    qint64 srvSessionSince_ = 0;
    bool srvStationBound_ = false;
    qint64 srvStationSince_ = 0;
    // Traffic counters of the last presence (low 32 bits).
    quint32 lastPresenceRx_ = 0;
    quint32 lastPresenceTx_ = 0;
    quint32 lastPresenceErr_ = 0;
    // Presence requests handed to the client and not yet answered.
    int presenceOutstanding_ = 0;
    StationList allStations_;
    // Ids (16 hex digits) whose publish request is outstanding.
    QSet<QString> publishInFlight_;
    bool startupGateActive_ = false;
    bool blockedSignalled_ = false;
    QTimer* startupGateTimer_ = nullptr;
    // The station the service binds this installation to, and whether that is known.
    bool appBindingKnown_ = false;
    QString appBoundStationId_;
    // The account's own stations, and whether they have arrived.
    bool myStationsKnown_ = false;
    QJsonArray myStations_;
    QTimer* stationPickTimer_ = nullptr;

    // Debug outputs.
    bool debug_ = false;
    QString dumpsDir_;
    QFile tciLog_;
    QFile catLog_;
    QFile tciAudioRxLog_;
    QFile tciAudioTxLog_;
    std::unique_ptr<WavRecorder> tciAudioRxDump_;
    std::unique_ptr<WavRecorder> tciAudioTxDump_;
    qint64 tciLogFlushMs_ = 0;
    qint64 catLogFlushMs_ = 0;
    qint64 tciAudioLogFlushMs_ = 0;
};

} // namespace movra
