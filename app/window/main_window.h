// The station's only top-level window: five tabs (Chat, Commands, Settings, Messages, Status),
// the status bar with its lights and rig controls, and the station controller it owns.
#pragma once

#include "controller_timings.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>

#include <memory>

class AppSettings;
class AutoSpinner;
class MessageStore;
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
    void connectController();

    // Status bar (main_window_status_bar.cpp).
    void buildStatusBar();
    void buildLights();
    QWidget *buildCarrierGroup();
    void buildPermanentItems();
    void buildRigControls();
    void refreshPttLabel();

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
    void setFrequencyEditPending(bool pending);
    void setFrequencyDanger(bool on);
    void refreshRigState();
    bool selectItemByText(QComboBox *combo, const QString &text);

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
    QWidget *profilePanel = nullptr;
    QWidget *peerPanel = nullptr;
    QWidget *airPanel = nullptr;
    QWidget *composeBar = nullptr;
    QWidget *commandsTab = nullptr;
    QWidget *settingsDialog = nullptr;
    QWidget *messagesTab = nullptr;
    QWidget *statusTab = nullptr;
    movra::AppController *controller = nullptr;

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
    QLineEdit *freqEdit = nullptr;
    QComboBox *bandCombo = nullptr;
    QComboBox *modeCombo = nullptr;
    QComboBox *submodeCombo = nullptr;
    QSpinBox *powerSpin = nullptr;

    int tciState = 0;
    int catState = 0;
    int carrierLit = -1;
    bool progressBlinking = false;
    bool srvLoggedIn = false;
    bool freqEditPending = false;
    bool rigSyncGuard = false;
    bool fullScreenGuard = false;
    QElapsedTimer uptimeTimer;
    std::unique_ptr<SessionLog> sessionLog;
    std::unique_ptr<MessageStore> messageStore;
};
