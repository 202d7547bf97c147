// The station's only top-level window: five tabs (Chat, Commands, Settings, Messages, Status),
// the status bar with its lights and rig controls, and the station controller it owns.
#pragma once

#include "controller_timings.h"
#include "log_entry.h"
#include "message_selection.h"
#include "mode_choice.h"
#include "pair_status.h"
#include "qso_info.h"
#include "stored_file_note.h"
#include "transmission_outcome.h"

#include <QHash>
#include <QMap>

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class AirLog;
class AirPanel;
class AppSettings;
class AutoSpinner;
class CommandsTab;
class ComposeBar;
class MessagesTab;
class PeerPanel;
class ProfilePanel;
class SettingsDialog;
class StationsDialog;
class StationsView;
class StatusTab;
class MessageStore;
class MenuComboBox;
class QDialog;
class QJsonArray;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class SessionLog;

namespace movra {
class AppController;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    /* Builds the tabs, the status bar and the controller (with options, for tests) and starts
     * receiving. settings must outlive the window. */
    explicit MainWindow(AppSettings &settings, movra::ControllerOptions options = {},
                        QWidget *parent = nullptr);
    /* Releases the value members; children and the controller go with the window. */
    ~MainWindow() override;

    /* Shows the window unless a blocked start waits for the web service's answer. */
    void showUnlessBlocked();
    /* Ends the station work with no display left to draw on (the toolkit ends the program
     * when the display connection breaks): the controller goes (the key released, the
     * transmission stopped, its threads stopped) and the stores' pending saves are written.
     * No widget is touched; only the window's destruction may follow. */
    void endWithoutDisplay();
    /* Tells the operator which stored files the loads set aside and where (the settings
     * load's notes, then the sessions and messages files'): an event log line each and one
     * warning box for all. Called once the window is shown; nothing when nothing was set aside.
     * The messages a lowered journal limit cuts are told the same way once they are written. */
    void reportStoredFiles(const QList<StoredFileNote> &settingsNotes);
    /* Fits size limits, size and position to the available screen area. */
    void fitToScreen();
    /* The station controller. */
    movra::AppController *stationController() const { return controller; }

    /* The compose bar's recipient, trimmed. */
    QString currentTarget() const;
    /* The correspondent's session line for a callsign. */
    QString sessionLabelFor(const QString &callsign) const;
    /* Refreshes the correspondent panel's session line for the current recipient. */
    void refreshSessionState();
    /* The status text of the callsign's newest session; empty without one. */
    QString linkStateOf(const QString &callsign) const;
    /* Turns the progress bar's link-error look on or off. */
    void setProgressDanger(bool on);

public slots:
    /* Brings every setting to the controller and the window after the settings tab saved. */
    void onSettingsApplied();

protected:
    /* Shows the corner button in full screen and turns a maximise into full screen when
     * borderless windows are set. */
    void changeEvent(QEvent *event) override;
    /* Asks before closing while contacts are not yet published. */
    void closeEvent(QCloseEvent *event) override;

private slots:
    /* Tunes the rig controls to a station picked in a station list. */
    void onStationActivated(const QString &callsign, qint64 freqHz, const QString &modulation,
                            const QString &submode);

private:
    // Construction (main_window.cpp).
    QWidget *buildChatTab();
    void buildTabs();
    void buildCollapseButton();
    void queueFitToScreen();
    void connectChatTab();
    void connectPages();
    void connectStations();

    // The controller's signals and the message flow (main_window_wiring.cpp).
    void connectController();
    void connectRigSignals();
    void replayStoredMessages();
    void connectMessageFlow();
    void startStatusTimer();
    void connectEventLog();
    void connectCorrespondents();
    void connectIndicators();
    void onDebugLimitReached();
    void onLogEntryReady(const movra::LogEntry &entry);
    void onTxAborted(const QByteArray &messageId);

    // Telling the operator of stored data set aside (main_window_stored_files.cpp).
    /* Has the store tell, on this thread, where the messages a lowered limit cut went. */
    void listenToJournalTrims();
    /* An event log line for each note and one warning box for all. */
    void tellStoredFiles(const QList<StoredFileNote> &notes);
    void onMessagesClearRequested(bool outgoing);
    void onAirLogClearRequested();
    void onAdifExportRequested();
    void onQueryAnswerRequested(const movra::LogEntry &entry);
    void onStatusTimer();
    void onLogEntryRememberPhy(const movra::LogEntry &entry);
    void onPeerUpdated(const QString &call, double snrDb, double ser);
    void onPeerReportUpdated(const QString &call, const QMap<QString, QString> &fields);
    void onCorrespondentHeard(const QString &call);
    void onCorrespondentSelected(const QString &call);
    void onEntrySelected(const movra::LogEntry &entry);
    void onRigFreqChanged(quint64 hz);
    void onRigModeChanged(const QString &mode, const QString &submode);
    void onRigPowerChanged(int watts);
    void onRemoteSettingsApplied(quint64 hz, const QString &mode, const QString &submode,
                                 int powerW);
    void onSquelchOpen(bool open);
    void onTxActive(bool on);
    // Holds a status light at the size of the wider light, in its present font.
    void holdLightSize(QLabel *light);
    void onCarrierMarginChanged(double marginDb);
    void onLinkProgress(int percent, int dir);
    void onLinkError();
    void onComposeProfileChanged(int speedCode, int bandIndex, int fecIndex);
    void onComposeToProfile(const QString &to);
    void onCallsignChanged(const QString &call);
    void refreshCorrespondents();
    /* The compose bar's speed, band and FEC follow the stored transmit profile, silently. */
    void showStoredTransmitProfile();

    // The compose bar's sends and what becomes of them (main_window_compose.cpp).
    void connectComposeOutcomes();
    /* Sends the message; a refusal's reasons go to the compose bar's notice. */
    void onComposeSendRequested(const QString &to, const QString &text);
    /* A failed transmission is not shown as sent, and a message of the compose bar that did
     * not go out comes back to the operator. */
    void onTxOutcome(movra::TransmissionOutcome outcome, const QString &reason);

    // Session and QSO tracking (main_window_tracking.cpp).
    void onLogEntryTrack(const movra::LogEntry &entry);
    void onPairStatusChanged(const QString &call, movra::PairStatus status);
    void onQsoCompleted(const movra::QsoInfo &info);
    void onSessionEvent(const QString &call, const QString &kind, const QString &detail);

    // Command dispatch (main_window_dispatch.cpp).
    void onCommand(const QString &cmd);
    void applyComposeParams();
    bool modeChangeDialog(const QString &title, const QString &info, const QString &acceptText,
                          bool withCancel, ModeChoice &choice);
    void suggestModeChange();
    void askWaitTime(const QString &target);
    void showModeRecommendation(const QString &callsign, const movra::LogEntry &entry);
    void clearMessageSelection();
    void onCommandsTabSendRequested(const QString &to, const QString &text, const QString &type,
                                    const QString &command);
    ModeChoice composeModeChoice() const;

    // Status bar (main_window_status_bar.cpp).
    void buildStatusBar();
    void buildLights();
    QWidget *buildCarrierGroup();
    void buildPermanentItems();
    void buildRigControls();
    void refreshPttLabel();
    /* The status bar's sound warning follows the controller's sound troubles. */
    void refreshSoundWarning();
    /* Debug purpose: an event log line whenever the status bar's sound warning (its text and
     * tooltip) changes, so a run can be checked from its log. */
    void logSoundWarning();

    // Rig controls (main_window_rig_controls.cpp).
    void onFrequencyEdited(const QString &text);
    void onFrequencyEditingFinished();
    void stepFrequency(int direction);
    void syncBandFromFrequency();
    void fillBandCombo();
    void onBandSelected();
    void onModeSelected();
    void onSubmodeSelected();
    void fillSubmodeCombo();
    void refreshPowerSpin();
    void onPowerChanged(int watts);
    void saveRigControls();
    void applyRigControls();
    // A frequency that was not sent: stop waiting for the rig and show the given hertz instead
    // (0 keeps the text).
    void refuseFrequencyEdit(qint64 shownHz);
    void setFrequencyEditPending(bool pending);
    void setFrequencyDanger(bool on);
    void refreshRigState();
    bool selectItemByText(MenuComboBox *combo, const QString &text);

    // Behaviour (main_window_behaviour.cpp).
    void toggleFullScreen();
    void onEscape();
    void onProgressResetTimeout();
    void onProgressBlink();
    void onClockTick();
    void onDebugLayoutChanged();
    void onSessionHistoryRequested();

    AppSettings &settings;
    movra::ControllerOptions controllerOptions;

    QTabWidget *tabs = nullptr;
    QToolButton *collapseButton = nullptr;
    ProfilePanel *profilePanel = nullptr;
    PeerPanel *peerPanel = nullptr;
    AirPanel *airPanel = nullptr;
    AirLog *airLog = nullptr;
    StationsView *stationsView = nullptr;
    StationsDialog *stationsDialog = nullptr;
    ComposeBar *composeBar = nullptr;
    CommandsTab *commandsTab = nullptr;
    SettingsDialog *settingsDialog = nullptr;
    MessagesTab *messagesTab = nullptr;
    StatusTab *statusTab = nullptr;
    movra::AppController *controller = nullptr;
    // Stops the controller and the edits reporting to a window on its way out.
    void detachFromSenders();

    QLabel *rxLabel = nullptr;
    QLabel *rxDot = nullptr;
    QLabel *txLabel = nullptr;
    QLabel *txDot = nullptr;
    QProgressBar *progressBar = nullptr;
    QTimer *progressResetTimer = nullptr;
    QTimer *progressBlinkTimer = nullptr;
    QLabel *autoLabel = nullptr;
    AutoSpinner *autoSpinner = nullptr;
    QLabel *pttLabel = nullptr;
    QLabel *pttDot = nullptr;
    QList<QLabel *> carrierBars;
    QWidget *serverGroup = nullptr;
    QLabel *serverLabel = nullptr;
    QLabel *srvDot = nullptr;
    QLabel *clockLabel = nullptr;
    QLabel *soundWarning = nullptr;
    QString loggedSoundWarning;
    QLineEdit *freqEdit = nullptr;
    MenuComboBox *bandCombo = nullptr;
    MenuComboBox *modeCombo = nullptr;
    MenuComboBox *submodeCombo = nullptr;
    QSpinBox *powerSpin = nullptr;

    int tciState = 0;
    int catState = 0;
    int carrierLit = -1;
    bool progressBlinking = false;
    bool srvLoggedIn = false;
    bool freqEditPending = false;
    bool rigSyncGuard = false;
    bool fullScreenGuard = false;
    bool squelchIsOpen = false;
    QElapsedTimer uptimeTimer;
    QTimer *statusTimer = nullptr;
    // The physical parameters (band, bits, speed) of the last entry from each sender.
    struct PhyParams
    {
        int band = 0;
        int bits = 0;
        int speed = 0;
    };
    QHash<QString, PhyParams> phyMemory;
    MessageSelection selection;
    // The compose bar's message whose transmission has not ended yet; empty when none.
    QString composeInFlight;
    std::unique_ptr<SessionLog> sessionLog;
    std::unique_ptr<MessageStore> messageStore;

    // --- Web service (main_window_service.cpp) ---
public:
    /* Replaces how the program ends after the block message (tests keep running). */
    void setQuitAction(std::function<void()> quit) { quitAction = std::move(quit); }

private:
    /* Shows the server widgets and connects the service signals; only with a service. */
    void connectService();
    /* Sets the server dot's "srv" state from the login and connection. */
    void refreshServerIndicator();
    /* Refreshes the server page's since-rows and publishing line. */
    void updatePublishState();
    /* Logs out, asking first when contacts of the publication window are still unsent. */
    void confirmLogout();
    /* The block message, once; the program ends when it closes. */
    void showApplicationBlocked();
    /* Opens an update's download link, or says in the event log why not. */
    void openUpdateUrl(const QString &url);
    /* Entries of the publication window not yet published; 0 without a window. */
    int unsentSince(qint64 windowStart) const;
    void onSrvConnectionChanged(bool online);
    void onSrvLoggedInChanged(bool loggedIn);
    void onSrvAuthResult(bool ok, const QString &code);
    void onSrvStationBindingLost();
    void onSrvStartupReady();
    void onSrvMyStations(const QJsonArray &stations);
    void onSrvReauthRequired();
    void onSrvReauthFinished(bool sameStation, int unsentBefore);
    void onSrvAppUpdateAvailable(const QString &version, const QString &downloadUrl,
                                 const QString &notes);

    bool srvOnline = false;
    bool stationPickBusy = false;
    bool blockedShown = false;
    QPointer<QDialog> openStationPick;
    QPointer<QDialog> openReauthDialog;
    std::function<void()> quitAction;
};
