// The status bar of the main window: lights, progress, AUTO spinner, push-to-talk, carrier
// bars, the rig controls, and at the right end the server light and the clock.
#include "main_window.h"

#include "app_controller.h"
#include "app_settings.h"
#include "auto_spinner.h"
#include "frequency_text.h"
#include "main_window_parts.h"
#include "plain_text.h"
#include "rig_control_rules.h"
#include "status_tab.h"
#include "warning_text.h"
#include "window_texts.h"

#include "menu_combo_box.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

namespace {

// Fixed size of the progress bar in pixels.
const int PROGRESS_WIDTH = 120;
const int PROGRESS_HEIGHT = 12;
// After this many milliseconds, the single-shot reset timer calls onProgressResetTimeout.
const int PROGRESS_RESET_MS = 5000;
// Interval of the repeating blink timer.
const int PROGRESS_BLINK_MS = 500;
const int CLOCK_MS = 1000;
const int CARRIER_BAR_COUNT = 5;
// Narrower than the usual push button: the bar must hold every item at the window's 1000 px.
const int STEP_BUTTON_WIDTH = 32;
const int FREQ_EDIT_PADDING = 16;
// Unicode white circle (U+25CB), used for an unlit light; FULL_DOT below is the black circle
// (U+25CF).
const QString OPEN_DOT = QString(QChar(0x25CB));
const QString FULL_DOT = QString(QChar(0x25CF));

// A plain widget with a horizontal layout of the given margins and spacing.
QWidget *group(QWidget *parent, int rightMargin, int spacing, int leftMargin = 0)
{
    // The layout is installed on the widget, so callers add children through widget->layout().
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(leftMargin, 0, rightMargin, 0);
    layout->setSpacing(spacing);
    return widget;
}

QLabel *namedLabel(QWidget *parent, const QString &text, const char *objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

} // namespace

// Order matters: buildLights must run before its labels are grouped. Permanent items go to the
// right end whatever their place in this sequence. The rig group is added after the PTT group, so
// it comes last among the normal items. refreshRigState needs pttDot from buildLights.
// syncBandFromFrequency needs both freqEdit and bandCombo.
void MainWindow::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    // The window is maximised or full screen as a rule; the grip's width is better spent on
    // the items, which must all fit the smallest window.
    statusBar()->setSizeGripEnabled(false);
    // First in the row, where the eye starts; shown only while sound is lost.
    soundWarning = namedLabel(this, QString(), "soundWarning");
    soundWarning->setTextFormat(Qt::PlainText);
    soundWarning->setContentsMargins(4, 0, 4, 0);
    soundWarning->hide();
    statusBar()->addWidget(soundWarning);
    buildLights();
    QWidget *carrier = buildCarrierGroup();
    statusBar()->addWidget(carrier);
    // Closer together than separate status-bar items, for the same reason.
    QWidget *lightsGroup = group(this, 0, 3);
    lightsGroup->setObjectName(QStringLiteral("lightsGroup"));
    // Adding them to the group's layout reparents the four light widgets into it.
    for (QWidget *w : {rxLabel, rxDot, txLabel, txDot})
        lightsGroup->layout()->addWidget(w);
    statusBar()->addWidget(lightsGroup);

    QWidget *progressGroup = group(this, 2, 0, 2);
    progressGroup->setObjectName(QStringLiteral("progressGroup"));
    progressGroup->layout()->addWidget(progressBar);
    progressGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    statusBar()->addWidget(progressGroup);
    QWidget *autoGroup = group(this, 2, 4);
    autoGroup->setObjectName(QStringLiteral("autoGroup"));
    autoGroup->layout()->addWidget(autoLabel);
    autoGroup->layout()->addWidget(autoSpinner);
    statusBar()->addWidget(autoGroup);
    QWidget *pttGroup = group(this, 2, 2);
    pttGroup->setObjectName(QStringLiteral("pttGroup"));
    pttGroup->layout()->addWidget(pttLabel);
    pttGroup->layout()->addWidget(pttDot);
    statusBar()->addWidget(pttGroup);

    buildPermanentItems();
    refreshRigState();
    buildRigControls();
    syncBandFromFrequency();
}

// The two timers are only created and connected here; nothing starts them.
void MainWindow::buildLights()
{
    rxLabel = namedLabel(this, tr("RX"), "rxLabel");
    rxDot = namedLabel(this, OPEN_DOT, "rxDot");
    txLabel = namedLabel(this, tr("TX"), "txLabel");
    txDot = namedLabel(this, OPEN_DOT, "txDot");

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setFixedWidth(PROGRESS_WIDTH);
    progressBar->setMaximumHeight(PROGRESS_HEIGHT);
    progressBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    progressBar->setToolTip(tr("Progress of the current transmission/reception"));
    progressResetTimer = new QTimer(this);
    progressResetTimer->setSingleShot(true);
    progressResetTimer->setInterval(PROGRESS_RESET_MS);
    connect(progressResetTimer, &QTimer::timeout, this, &MainWindow::onProgressResetTimeout);
    progressBlinkTimer = new QTimer(this);
    progressBlinkTimer->setInterval(PROGRESS_BLINK_MS);
    connect(progressBlinkTimer, &QTimer::timeout, this, &MainWindow::onProgressBlink);

    autoLabel = namedLabel(this, tr("AUTO"), "autoLabel");
    autoSpinner = new AutoSpinner(this);
    autoSpinner->setObjectName(QStringLiteral("autoSpinner"));
    pttLabel = namedLabel(this, QString(), "pttLabel");
    pttDot = namedLabel(this, FULL_DOT, "pttDot");
    refreshPttLabel();
}

// Five 4×12 px bars start in the palette's Mid colour and are kept in carrierBars in left-to-right
// order. An "L" label sits in front of them.
QWidget *MainWindow::buildCarrierGroup()
{
    QWidget *carrier = group(this, 4, 2);
    carrier->setObjectName(QStringLiteral("carrierGroup"));
    carrier->layout()->addWidget(new QLabel(QStringLiteral("L"), carrier));
    const QString unlit = palette().color(QPalette::Mid).name(QColor::HexRgb);
    for (int i = 0; i < CARRIER_BAR_COUNT; ++i) {
        auto *bar = new QLabel(carrier);
        bar->setObjectName(QStringLiteral("carrierBar%1").arg(i));
        bar->setFixedSize(4, 12);
        bar->setStyleSheet(
            QStringLiteral("background-color:%1;border-radius:0;").arg(unlit));
        carrier->layout()->addWidget(bar);
        carrierBars.append(bar);
    }
    return carrier;
}

void MainWindow::buildPermanentItems()
{
    // Created without a parent; addPermanentWidget reparents it into the status bar. It stays
    // hidden after being built.
    serverGroup = group(nullptr, 4, 4);
    serverGroup->setObjectName(QStringLiteral("serverGroup"));
    serverLabel = namedLabel(serverGroup, tr("Srv"), "serverLabel");
    srvDot = namedLabel(serverGroup, FULL_DOT, "srvDot");
    srvDot->setToolTip(tr("Connection to the server"));
    serverGroup->layout()->addWidget(serverLabel);
    serverGroup->layout()->addWidget(srvDot);
    statusBar()->addPermanentWidget(serverGroup);
    serverGroup->hide();

    clockLabel = namedLabel(this, QString(), "clockLabel");
    // One tick before the timer starts, so the clock is not blank for the first second.
    onClockTick();
    statusBar()->addPermanentWidget(clockLabel);
    auto *clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("clockTimer"));
    // The clock label is the connection's context, so ticks stop if the label is destroyed.
    connect(clockTimer, &QTimer::timeout, clockLabel, [this] { onClockTick(); });
    clockTimer->start(CLOCK_MS);
}

void MainWindow::buildRigControls()
{
    freqEdit = new QLineEdit(formatFrequencyHz(settings.opFreqHz()), this);
    freqEdit->setObjectName(QStringLiteral("freqEdit"));
    freqEdit->ensurePolished(); // measured in the theme's font
    freqEdit->setFixedWidth(freqEdit->fontMetrics().horizontalAdvance(
                                QStringLiteral("10.145.000.000")) + FREQ_EDIT_PADDING);
    freqEdit->setToolTip(tr("Frequency, Hz"));
    connect(freqEdit, &QLineEdit::textEdited, this, &MainWindow::onFrequencyEdited);
    connect(freqEdit, &QLineEdit::editingFinished, this, &MainWindow::onFrequencyEditingFinished);

    auto *down = new QPushButton(QStringLiteral("-"), this);
    down->setObjectName(QStringLiteral("freqDownButton"));
    down->setFixedWidth(STEP_BUTTON_WIDTH);
    connect(down, &QPushButton::clicked, this, [this] { stepFrequency(-1); });
    auto *up = new QPushButton(QStringLiteral("+"), this);
    up->setObjectName(QStringLiteral("freqUpButton"));
    up->setFixedWidth(STEP_BUTTON_WIDTH);
    connect(up, &QPushButton::clicked, this, [this] { stepFrequency(+1); });

    // Mode and submode are filled and restored from settings before their signals are connected,
    // so restoring the saved choice sends nothing to the rig.
    bandCombo = main_window_parts::makeSelector(this);
    bandCombo->setObjectName(QStringLiteral("bandCombo"));
    fillBandCombo();
    connect(bandCombo, &MenuComboBox::currentIndexChanged, this, &MainWindow::onBandSelected);
    modeCombo = main_window_parts::makeSelector(this);
    modeCombo->setObjectName(QStringLiteral("modeCombo"));
    modeCombo->addItems(rigModeItems());
    submodeCombo = main_window_parts::makeSelector(this);
    submodeCombo->setObjectName(QStringLiteral("submodeCombo"));
    selectItemByText(modeCombo, settings.opMode());
    fillSubmodeCombo();
    selectItemByText(submodeCombo, settings.opSubmode());
    // The width is fixed from the list just filled, so a later, shorter list does not shrink the
    // combo.
    submodeCombo->setMinimumWidth(submodeCombo->sizeHint().width());
    connect(modeCombo, &MenuComboBox::currentIndexChanged, this, &MainWindow::onModeSelected);
    connect(submodeCombo, &MenuComboBox::currentIndexChanged, this, &MainWindow::onSubmodeSelected);

    powerSpin = new QSpinBox(this);
    powerSpin->setObjectName(QStringLiteral("powerSpin"));
    powerSpin->setSuffix(tr(" W"));
    // Connected before refreshPowerSpin, which blocks signals while setting range and value, so
    // the first fill does not save or apply.
    connect(powerSpin, &QSpinBox::valueChanged, this, &MainWindow::onPowerChanged);
    refreshPowerSpin();

    QWidget *rigGroup = group(this, 0, 3);
    rigGroup->setObjectName(QStringLiteral("rigControlsGroup"));
    for (QWidget *w : {static_cast<QWidget *>(freqEdit), static_cast<QWidget *>(down),
                       static_cast<QWidget *>(up), static_cast<QWidget *>(bandCombo),
                       static_cast<QWidget *>(modeCombo), static_cast<QWidget *>(submodeCombo),
                       static_cast<QWidget *>(powerSpin)})
        rigGroup->layout()->addWidget(w);
    statusBar()->addWidget(rigGroup);
}

void MainWindow::refreshPttLabel()
{
    // Shows the PTT mode string from settings as it is.
    pttLabel->setText(tr("PTT: %1").arg(settings.pttMode()));
}

// Requires a controller. The label text comes from which of the two sound paths report trouble.
// The tooltip lists each non-empty trouble on its own line. An empty text hides the label and
// skips the refit.
void MainWindow::refreshSoundWarning()
{
    const QString input = controller->audioInputTrouble();
    const QString output = controller->audioOutputTrouble();
    const QString text = soundWarningText(!input.isEmpty(), !output.isEmpty());
    QStringList details;
    for (const QString &trouble : {input, output}) {
        if (!trouble.isEmpty())
            details << trouble;
    }
    soundWarning->setText(text);
    soundWarning->setToolTip(plainToolTip(details.join(QLatin1Char('\n'))));
    if (text.isEmpty()) {
        soundWarning->hide();
        return;
    }
    styleAsWarning(soundWarning);
    soundWarning->show();
    // The bar is one item longer now: the window widens for it where the screen allows.
    queueFitToScreen();
}

void MainWindow::logSoundWarning()
{
    // A hidden warning counts as the empty string. A visible one is logged as "text (tooltip)".
    const QString shown = soundWarning->isHidden()
        ? QString()
        : QStringLiteral("%1 (%2)").arg(soundWarning->text(), soundWarning->toolTip());
    // Only a change from the last logged string is logged. For example, a warning shown twice is
    // logged once, and hiding it afterwards logs the cleared line once.
    if (shown == loggedSoundWarning)
        return;
    loggedSoundWarning = shown;
    statusTab->appendEvent(shown.isEmpty() ? tr("Status bar: sound warning cleared")
                                           : tr("Status bar: %1").arg(shown));
}
