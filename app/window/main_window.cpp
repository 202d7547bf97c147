// Construction of the main window: the five tabs in their order, the chat tab's layout, the
// shortcuts, the first size, the session log and the station controller.
#include "main_window.h"

#include "air_log.h"
#include "air_panel.h"
#include "app_controller.h"
#include "app_settings.h"
#include "commands_tab.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "debug_files.h"
#include "menu_combo_box.h"
#include "messages_tab.h"
#include "peer_panel.h"
#include "profile_panel.h"
#include "qso_dialog.h"
#include "settings_dialog.h"
#include "stations_dialog.h"
#include "stations_view.h"
#include "status_tab.h"
#include "ui_prompts.h"
#include "main_window_parts.h"
#include "message_store.h"
#include "session_log.h"
#include "window_fit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

using namespace movra;

// The order of steps matters: the collapse button is parented to tabs, which buildTabs makes, and
// the controller is created only after every widget and the session log exist, because the connect
// calls below wire its signals into them.
MainWindow::MainWindow(AppSettings &settings, ControllerOptions options, QWidget *parent)
    : QMainWindow(parent), settings(settings), controllerOptions(std::move(options))
{
    setWindowTitle(tr("MOVRA App"));
    buildTabs();
    buildCollapseButton();
    auto *fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    fullScreen->setContext(Qt::WindowShortcut);
    connect(fullScreen, &QShortcut::activated, this, &MainWindow::toggleFullScreen);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &MainWindow::onEscape);
    buildStatusBar();

    // A window not yet shown may have no screen, so the primary screen is used; with neither,
    // initialWindowSize gets an empty rectangle.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize first = initialWindowSize(screen ? screen->availableGeometry() : QRect());
    // The first size is also the minimum, so the operator cannot shrink the window below it until
    // fitToScreen sets other limits.
    setMinimumSize(first);
    resize(first);
    // A zero-timer shot runs the fit from the event loop after construction, when a native window
    // and its frame margins may already exist.
    queueFitToScreen();
    uptimeTimer.start();

    // The session log is loaded before the settings page can ask for a callsign's link state
    // through the provider set below.
    sessionLog = std::make_unique<SessionLog>(sessionsFilePath());
    sessionLog->load();
    main_window_parts::setLinkStateProvider(
        settingsDialog, [this](const QString &callsign) { return linkStateOf(callsign); });

    controller = new AppController(settings, this, controllerOptions);
    controller->setMyCallsign(settings.callsign());
    controller->setListenOnly(settings.listenOnly() == 1);
    // The compose bar follows the listen-only state as the controller holds it, not the raw
    // setting.
    composeBar->setReceiveOnly(controller->listenOnly());
    connectController();
    connectChatTab();
    // Receiving starts only after all connections are made, so the controller's signals from the
    // start reach their handlers.
    controller->startReceive();
    // The server group and the service connections exist only with a service client; srvLoggedIn
    // is true when a token is stored.
    if (controller->hasSrvClient()) {
        serverGroup->setVisible(true);
        srvLoggedIn = !settings.srvToken().isEmpty();
        connectService();
    }
}

MainWindow::~MainWindow()
{
    // Connections are cut first, so no slot of this window runs while the stores are being waited
    // on.
    detachFromSenders();
    // What the background saves still hold reaches the disk before the stores go.
    if (messageStore)
        messageStore->waitUntilSaved();
    // sessionLog is always made in the constructor, so unlike messageStore it needs no null check.
    sessionLog->waitUntilSaved();
}

void MainWindow::detachFromSenders()
{
    // Hiding the window on its way out moves the focus, and a focused edit would report its
    // end of editing to handlers of a window that is half gone.
    const QObject *senders[] = {freqEdit, bandCombo, modeCombo, submodeCombo, powerSpin,
                                controller, composeBar};
    // Removes every connection from each listed sender to this window, whatever the signal.
    for (const QObject *sender : senders)
        QObject::disconnect(sender, nullptr, this, nullptr);
    // The controller is detached from the message store before the store's pending saves are
    // awaited.
    if (controller)
        controller->setMessageStore(nullptr);
}

void MainWindow::endWithoutDisplay()
{
    // main runs this when the display is lost; it cuts the same connections as the destructor,
    // then deletes the controller at once instead of with the window.
    detachFromSenders();
    // The controller's own end unkeys the transceiver on the spot and stops the playback,
    // capture and modem threads, so nothing of them runs while the process's statics go.
    delete controller;
    // Null from here on, so detachFromSenders skips the controller's store detachment when the
    // destructor runs later.
    controller = nullptr;
    if (messageStore)
        messageStore->waitUntilSaved();
    sessionLog->waitUntilSaved();
}

void MainWindow::buildTabs()
{
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(buildChatTab(), tr("Chat"));
    commandsTab = main_window_parts::makeCommandsTab(this);
    tabs->addTab(commandsTab, tr("Commands"));
    // A listen-only station still gets the commands tab, only hidden, so the connections to
    // commandsTab stay valid.
    if (settings.listenOnly() == 1)
        tabs->setTabVisible(tabs->indexOf(commandsTab), false);
    settingsDialog = main_window_parts::makeSettingsTab(settings, this);
    // Qt::Widget drops the dialog's window flags so it lives as a page inside the tab widget.
    settingsDialog->setWindowFlags(Qt::Widget);
    tabs->addTab(settingsDialog, tr("Settings"));
    messagesTab = main_window_parts::makeMessagesTab(this);
    tabs->addTab(messagesTab, tr("Messages"));
    // An empty dumpsDir option falls back to the default folder.
    const QString dumpsDir = controllerOptions.dumpsDir.isEmpty() ? movra::defaultDumpsDir()
                                                                  : controllerOptions.dumpsDir;
    statusTab = main_window_parts::makeStatusTab(dumpsDir, this);
    tabs->addTab(statusTab, tr("Status"));
    setCentralWidget(tabs);
    composeBar->focusMessageLine();
}

QWidget *MainWindow::buildChatTab()
{
    profilePanel = main_window_parts::makeProfilePanel(settings, this);
    peerPanel = main_window_parts::makePeerPanel(settings, this);
    auto *topRow = new QWidget;
    auto *topLayout = new QHBoxLayout(topRow);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(profilePanel, 1);
    // The profile and peer panels share the top row equally.
    topLayout->addWidget(peerPanel, 1);

    airPanel = main_window_parts::makeAirPanel(this);
    airLog = airPanel->airLog();
    airLog->setMyCallsign(settings.callsign());
    stationsView = new StationsView;
    airPanel->setStationsWidget(stationsView);
    composeBar = main_window_parts::makeComposeBar(settings, this);
    const QString defaultAddr = settings.defaultAddr().trimmed();
    if (!defaultAddr.isEmpty())
        main_window_parts::setComposeTarget(composeBar, defaultAddr);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("chatSplitter"));
    splitter->addWidget(topRow);
    splitter->addWidget(airPanel);
    splitter->addWidget(composeBar);
    // Only the air panel grows with the splitter; the top row and the compose bar keep their size.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    return splitter;
}

void MainWindow::connectChatTab()
{
    connect(composeBar, &ComposeBar::sendRequested, this, &MainWindow::onComposeSendRequested);
    connectComposeOutcomes();
    connect(composeBar, &ComposeBar::profileChanged, this, &MainWindow::onComposeProfileChanged);
    connect(composeBar, &ComposeBar::commandRequested, this, &MainWindow::onCommand);
    // Two handlers share toChanged and run in connection order: the commands tab's default
    // recipient is updated before onComposeToProfile.
    connect(composeBar, &ComposeBar::toChanged, this, [this](const QString &) {
        commandsTab->setDefaultRecipient(currentTarget());
    });
    connect(composeBar, &ComposeBar::toChanged, this, &MainWindow::onComposeToProfile);
    connect(composeBar, &ComposeBar::toEditedByUser, this, &MainWindow::clearMessageSelection);
    connectIndicators();
    connect(profilePanel, &ProfilePanel::callsignChanged, this, &MainWindow::onCallsignChanged);
    connect(profilePanel, &ProfilePanel::profileSaved, this,
            [this] { controller->sendPresence(true); });
    connect(commandsTab, &CommandsTab::sendRequested, this,
            &MainWindow::onCommandsTabSendRequested);
    connectPages();
    connectStations();
    // The handlers above react only to later changes, so the correspondents, the stored transmit
    // profile and the commands tab's recipient are filled once here.
    refreshCorrespondents();
    showStoredTransmitProfile();
    commandsTab->setDefaultRecipient(currentTarget());
}

void MainWindow::connectPages()
{
    connect(settingsDialog, &SettingsDialog::settingsApplied, this, &MainWindow::onSettingsApplied);
    connect(settingsDialog, &SettingsDialog::correspondentsChanged, this, [this] {
        refreshCorrespondents();
        // Every listed correspondent loses its new marker in the air log.
        for (const QString &call : settings.correspondents())
            airLog->setCorrespondentNew(call, false);
    });
    connect(settingsDialog, &SettingsDialog::calibrateSquelchRequested, this,
            [this] { controller->calibrateSquelch(); });
    connect(settingsDialog, &SettingsDialog::resetSquelchCalibrationRequested, this,
            [this] { controller->resetSquelchCalibration(); });
    connect(statusTab, &StatusTab::debugLayoutChanged, this, &MainWindow::onDebugLayoutChanged);
    connect(statusTab, &StatusTab::sessionHistoryRequested, this,
            &MainWindow::onSessionHistoryRequested);
    connect(statusTab, &StatusTab::qsoLogRequested, this, [this] {
        // A local dialog: it lives only for this call, reads the session log without owning it,
        // and sends its status lines to the status tab's event log.
        QsoDialog dialog(sessionLog.get(), this);
        connect(&dialog, &QsoDialog::statusMessage, statusTab, &StatusTab::appendEvent);
        ui_prompts::runDialog(&dialog);
    });
    connect(messagesTab, &MessagesTab::statusMessage, statusTab, &StatusTab::appendEvent);
    connect(airLog, &AirLog::statusMessage, statusTab, &StatusTab::appendEvent);
}

void MainWindow::connectStations()
{
    // The stations view in the air panel is wired even without a service client; the separate
    // dialog below exists only with one.
    connect(controller, &AppController::srvStationsUpdated, stationsView,
            &StationsView::setStations);
    connect(controller, &AppController::srvConnectionChanged, stationsView,
            &StationsView::setOnline);
    connect(airPanel, &AirPanel::stationActivated, this, &MainWindow::onStationActivated);
    if (!controller->hasSrvClient())
        return;
    stationsDialog = new StationsDialog(this);
    connect(controller, &AppController::srvStationsUpdated, stationsDialog,
            &StationsDialog::setStations);
    connect(controller, &AppController::srvConnectionChanged, stationsDialog,
            &StationsDialog::setOnline);
    connect(stationsDialog, &StationsDialog::stationActivated, this,
            &MainWindow::onStationActivated);
    // Closing the stations window returns the air panel to Air mode only if it was in
    // StationsWindow mode.
    connect(stationsDialog, &StationsDialog::closed, this, [this] {
        if (airPanel->mode() == int(AirPanelMode::StationsWindow))
            airPanel->setMode(int(AirPanelMode::Air));
    });
    connect(airPanel, &AirPanel::stationsWindowVisible, this, [this](bool on) {
        if (!on) {
            stationsDialog->hide();
            return;
        }
        // Showing also raises and activates it, so a window hidden behind others comes to the
        // front.
        stationsDialog->show();
        stationsDialog->raise();
        stationsDialog->activateWindow();
    });
    connect(settingsDialog, &SettingsDialog::stationsWindowRequested, this,
            [this] { airPanel->setMode(int(AirPanelMode::StationsWindow)); });
}

void MainWindow::buildCollapseButton()
{
    collapseButton = new QToolButton(tabs);
    collapseButton->setObjectName(QStringLiteral("collapseButton"));
    collapseButton->setAutoRaise(true);
    collapseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    collapseButton->setToolTip(tr("Collapse (F11)"));
    // Hidden at first; its click returns the window to normal size.
    collapseButton->hide();
    connect(collapseButton, &QToolButton::clicked, this, &QWidget::showNormal);
    tabs->setCornerWidget(collapseButton, Qt::TopRightCorner);
}

void MainWindow::queueFitToScreen()
{
    QTimer::singleShot(0, this, &MainWindow::fitToScreen);
}

void MainWindow::fitToScreen()
{
    // Full screen or maximised: the upper limit is lifted so the window can take the whole screen,
    // and nothing else is fitted.
    if (isFullScreen() || isMaximized()) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without a screen or a valid available area the window is left as it is.
    if (!screen || !screen->availableGeometry().isValid())
        return;
    QMargins frame;
    // Frame margins are read only when a native window exists; otherwise they stay zero.
    if (QWindow *native = windowHandle())
        frame = native->frameMargins();
    // Wide enough for every status-bar item where the screen allows: the theme's font and a
    // longer language may want more than the first size.
    const QSize wanted(std::max(width(), statusBar()->minimumSizeHint().width()), height());
    // fitWindow takes the available area, the frame margins, the wanted size and the current frame
    // position, and returns the size, the frame position and, when limitsSet, new limits.
    const WindowFit fit = fitWindow(screen->availableGeometry(), frame, wanted,
                                    frameGeometry().topLeft());
    // The limits are replaced only when fitWindow sets them; otherwise those from the constructor
    // stay.
    if (fit.limitsSet) {
        setMaximumSize(fit.maximum);
        setMinimumSize(fit.minimum);
    }
    // The window is resized or moved only where the fit differs, so a window that already fits is
    // left alone.
    if (fit.size != size())
        resize(fit.size);
    if (QWindow *native = windowHandle()) {
        if (fit.frameTopLeft != frameGeometry().topLeft())
            native->setFramePosition(fit.frameTopLeft);
    }
}
