// The status tab's widgets; the value texts come from status_values, the lines and their file
// from event_log.
#include "status_tab.h"

#include "app_relative_path.h"
#include "app_settings.h"
#include "background_file_write.h"
#include "debug_files.h"
#include "free_memory.h"
#include "plain_text.h"
#include "status_values.h"
#include "ui_prompts.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace status_values;

namespace {

// Each list item keeps its raw event text and its epoch seconds, so rerenderEventTimes can rebuild
// the line for a new time zone without parsing the shown text.
constexpr int kTextRole = Qt::UserRole;
constexpr int kSecsRole = Qt::UserRole + 1;
// This caps the width of the audio device values so long device names do not widen the panel.
// showDebugValues puts the full text in a tooltip.
constexpr int kAudioValueWidth = 340;

} // namespace

// This delegates to the second constructor with the default dumps folder.
StatusTab::StatusTab(QWidget *parent)
    : StatusTab(movra::defaultDumpsDir(), parent)
{
}

StatusTab::StatusTab(const QString &dumpsDir, QWidget *parent)
    : QWidget(parent)
    , m_dumpsDir(dumpsDir)
{
    buildUi();
    // The file is opened only if debug purpose is set at construction. A later switch to debug
    // purpose only shows the panel, and the lines then go to the list alone.
    if (debugPurpose())
        openEventLog();
}

StatusTab::~StatusTab() = default;

bool StatusTab::debugPurpose()
{
    // The setting is read on every call, so updateStatus follows a change of purpose without a
    // restart.
    return AppSettings::instance().purpose() == 1;
}

void StatusTab::openEventLog()
{
    // The file is kept only if open succeeds. Otherwise the unique_ptr is destroyed here and
    // eventLogFile stays null.
    auto file = std::make_unique<EventLogFile>();
    const QString path = movra::dumpsFilePathIn(m_dumpsDir, QStringLiteral("event_log.log"));
    // Without its file the tab still works; the list keeps the lines.
    if (file->open(path, movra::logFileHeader(QStringLiteral("event log")).toUtf8()))
        eventLogFile = std::move(file);
}

void StatusTab::buildUi()
{
    auto *statusBox = new QGroupBox(tr("Device status"), this);
    auto *statusLayout = new QVBoxLayout(statusBox);
    // The basic grid holds two label and value pairs per row, in columns 0 to 3. Only the value
    // columns 1 and 3 stretch.
    basicGrid = new QGridLayout;
    // Values stand next to their labels; the spare width goes after them.
    basicGrid->setColumnStretch(1, 1);
    basicGrid->setColumnStretch(3, 1);
    statusLayout->addLayout(basicGrid);
    // QT_TR_NOOP only marks the texts for translation. tr() in the call then yields the translated
    // label, which also becomes the valueLabels key that showBasicValues looks up with tr() of the
    // same text.
    for (const char *label : {QT_TR_NOOP("Frames ok"), QT_TR_NOOP("Frames error"), QT_TR_NOOP("Detects"),
                              QT_TR_NOOP("Transmissions"), QT_TR_NOOP("Inbox"), QT_TR_NOOP("Outbox"),
                              QT_TR_NOOP("Last SNR"), QT_TR_NOOP("Last SER"), QT_TR_NOOP("Free memory"),
                              QT_TR_NOOP("Uptime"), QT_TR_NOOP("Version")})
        addBasicRow(tr(label));

    debugPanel = new QWidget(statusBox);
    debugPanel->setObjectName(QStringLiteral("debugPanel"));
    auto *debugLayout = new QVBoxLayout(debugPanel);
    debugLayout->setContentsMargins(0, 0, 0, 0);
    debugGrid = new QGridLayout;
    // Columns 1, 3, 5 and 7 are the value columns of the four label and value pairs in each debug
    // row.
    for (int column = 1; column < 8; column += 2)
        debugGrid->setColumnStretch(column, 1);
    debugLayout->addLayout(debugGrid);
    for (const char *label :
         {QT_TR_NOOP("Noise floor, dB"), QT_TR_NOOP("SNR est., dB"), QT_TR_NOOP("Carrier, dB"),
          QT_TR_NOOP("Level (RMS)"), QT_TR_NOOP("Peak / clips"), QT_TR_NOOP("Audio drops"),
          QT_TR_NOOP("Squelch"), QT_TR_NOOP("Busy reason"), QT_TR_NOOP("Last detect"),
          QT_TR_NOOP("Freq offset, Hz"), QT_TR_NOOP("RX lock"), QT_TR_NOOP("RX carrier"),
          QT_TR_NOOP("RX gap, ms"), QT_TR_NOOP("RX decode")})
        addDebugRow(tr(label));
    auto *audioGrid = new QGridLayout;
    audioGrid->setColumnStretch(1, 1);
    debugLayout->addLayout(audioGrid);
    addAudioRow(audioGrid, 0, tr("Audio input"));
    addAudioRow(audioGrid, 1, tr("Audio output"));
    statusLayout->addWidget(debugPanel);
    // This sets the starting visibility. After that, only setDebugVisible changes it, so that
    // debugLayoutChanged fires.
    debugVisible = debugPurpose();
    debugPanel->setVisible(debugVisible);

    auto *qsoButton = new QPushButton(tr("QSO log..."), this);
    qsoButton->setObjectName(QStringLiteral("qsoLogButton"));
    connect(qsoButton, &QPushButton::clicked, this, &StatusTab::qsoLogRequested);
    auto *historyButton = new QPushButton(tr("Session history..."), this);
    historyButton->setObjectName(QStringLiteral("sessionHistoryButton"));
    connect(historyButton, &QPushButton::clicked, this, &StatusTab::sessionHistoryRequested);
    // The button is kept as a member so exportEventLog can disable it while a write is under way.
    exportButton = new QPushButton(tr("Export event log (TXT)"), this);
    exportButton->setObjectName(QStringLiteral("exportEventLogButton"));
    connect(exportButton, &QPushButton::clicked, this, &StatusTab::exportEventLog);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(qsoButton);
    buttonRow->addWidget(historyButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(exportButton);

    auto *logBox = new QGroupBox(tr("Event log"), this);
    auto *logLayout = new QVBoxLayout(logBox);
    eventList = new QListWidget(logBox);
    eventList->setObjectName(QStringLiteral("eventList"));
    logLayout->addWidget(eventList);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusBox, 0);
    layout->addLayout(buttonRow);
    // The event log takes all spare height, and the status box keeps its natural size.
    layout->addWidget(logBox, 1);
}

void StatusTab::addBasicRow(const QString &label)
{
    // Row n goes to grid row n/2 and column 2*(n%2). For example, n=3 gives grid row 1 with the
    // label in column 2 and the value in column 3. The eleven labels fill six grid rows, and the
    // last row holds one pair.
    const int n = basicRowCount++;
    // Values quote the modem's version and the sound devices' names: shown as they are.
    auto *value = newPlainLabel(emptyValue(), this);
    // Values are keyed by their translated label, so two rows with the same label would leave only
    // the later one reachable through setRowValue.
    valueLabels.insert(label, value);
    basicGrid->addWidget(new QLabel(label, this), n / 2, 2 * (n % 2));
    basicGrid->addWidget(value, n / 2, 2 * (n % 2) + 1);
}

void StatusTab::addDebugRow(const QString &label)
{
    const int n = debugRowCount++;
    auto *value = newPlainLabel(emptyValue(), debugPanel);
    // The receiver figures are long; they wrap rather than widen the window past the screen.
    value->setWordWrap(true);
    auto *name = new QLabel(label, debugPanel);
    name->setWordWrap(true);
    valueLabels.insert(label, value);
    // There are four pairs per grid row. For example, n=5 goes to row 1, with the label in column
    // 2 and the value in column 3. The fourteen debug labels fill four rows, and the last row
    // holds two pairs.
    debugGrid->addWidget(name, n / 4, 2 * (n % 4));
    debugGrid->addWidget(value, n / 4, 2 * (n % 4) + 1);
}

void StatusTab::addAudioRow(QGridLayout *grid, int row, const QString &label)
{
    // The audio labels are children of debugPanel, so they show and hide with it.
    auto *value = newPlainLabel(emptyValue(), debugPanel);
    value->setMaximumWidth(kAudioValueWidth);
    valueLabels.insert(label, value);
    grid->addWidget(new QLabel(label, debugPanel), row, 0);
    grid->addWidget(value, row, 1, Qt::AlignLeft);
}

void StatusTab::setRowValue(const QString &label, const QString &value)
{
    // An unknown label finds no entry, because QHash::value returns nullptr, so nothing changes.
    if (QLabel *valueLabel = valueLabels.value(label))
        valueLabel->setText(value);
}

void StatusTab::setDebugVisible(bool visible)
{
    // Returning early here means debugLayoutChanged is emitted only on a real change, not on every
    // status snapshot.
    if (visible == debugVisible)
        return;
    debugVisible = visible;
    debugPanel->setVisible(visible);
    emit debugLayoutChanged();
}

void StatusTab::updateStatus(const DeviceStatus &st)
{
    showBasicValues(st);
    // When debug purpose turns on, the panel becomes visible and is filled by the same call. While
    // it is hidden, its values are not updated.
    setDebugVisible(debugPurpose());
    if (debugVisible)
        showDebugValues(st);
}

void StatusTab::showBasicValues(const DeviceStatus &st)
{
    setRowValue(tr("Frames ok"), QString::number(st.framesOk));
    setRowValue(tr("Frames error"), QString::number(st.framesError));
    setRowValue(tr("Detects"), QString::number(st.detects));
    setRowValue(tr("Transmissions"), QString::number(st.transmissions));
    setRowValue(tr("Inbox"), QString::number(st.inboxCount));
    setRowValue(tr("Outbox"), QString::number(st.outboxCount));
    setRowValue(tr("Last SNR"), lastSnrText(st));
    setRowValue(tr("Last SER"), lastSerText(st));
    // Free memory comes from freeMemoryText, which takes no argument from the snapshot.
    setRowValue(tr("Free memory"), freeMemoryText());
    setRowValue(tr("Uptime"), uptimeText(st.uptimeMs));
    setRowValue(tr("Version"), st.version);
}

void StatusTab::showDebugValues(const DeviceStatus &st)
{
    setRowValue(tr("Noise floor, dB"), fixed(st.noiseFloorDb, 1));
    setRowValue(tr("SNR est., dB"), fixed(st.snrEstimateDb, 1));
    setRowValue(tr("Carrier, dB"), fixed(st.carrierMarginDb, 1));
    setRowValue(tr("Level (RMS)"), fixed(st.levelRms, 3));
    setRowValue(tr("Peak / clips"), peakText(st));
    setRowValue(tr("Audio drops"), QString::number(st.audioDrops));
    setRowValue(tr("Squelch"), squelchText(st));
    setRowValue(tr("Busy reason"), busyReasonText(st.busyReason));
    setRowValue(tr("Last detect"), lastDetectText(st));
    setRowValue(tr("Freq offset, Hz"), fixed(st.freqOffsetHz, 1));
    setRowValue(tr("RX lock"), rxLockText(st.rxDebug));
    setRowValue(tr("RX carrier"), rxCarrierText(st.rxDebug));
    setRowValue(tr("RX gap, ms"), rxGapText(st.rxDebug));
    setRowValue(tr("RX decode"), rxDecodeText(st.rxDebug));
    for (const QString &label : {tr("Audio input"), tr("Audio output")}) {
        // An empty device name shows the em dash. The tooltip carries the whole text, because the
        // value label's width is capped at kAudioValueWidth.
        const QString text = orEmptyValue(label == tr("Audio input") ? st.audioInput : st.audioOutput);
        setRowValue(label, text);
        if (QLabel *value = valueLabels.value(label))
            value->setToolTip(plainToolTip(text));
    }
}

void StatusTab::appendEvent(const QString &text)
{
    // The seconds are stored with the item so the time can be shown again in another zone.
    const qint64 secs = QDateTime::currentSecsSinceEpoch();
    const QString line = formatEventLine(secs, text);
    auto *item = new QListWidgetItem(line);
    item->setData(kTextRole, text);
    item->setData(kSecsRole, secs);
    eventList->addItem(item);
    // The oldest lines are dropped from the front until at most kMaxEvents remain. takeItem gives
    // up ownership, so each removed item must be deleted here.
    while (eventList->count() > kMaxEvents)
        delete eventList->takeItem(0);
    // The line goes to the file only while the event-log file exists and is open. Otherwise it
    // lives only in the list.
    if (eventLogFile && eventLogFile->isOpen())
        eventLogFile->append((line + QLatin1Char('\n')).toUtf8());
}

void StatusTab::rerenderEventTimes()
{
    for (int i = 0; i < eventList->count(); ++i) {
        QListWidgetItem *item = eventList->item(i);
        // Each line is rebuilt from the stored seconds and raw text through formatEventLine, so
        // the text matches what appendEvent would produce in the current zone.
        item->setText(formatEventLine(item->data(kSecsRole).toLongLong(), item->data(kTextRole).toString()));
    }
}

void StatusTab::closeEventLog()
{
    // The writer finishes on its own thread; the tab waits for it only when destroyed.
    if (eventLogFile)
        eventLogFile->close();
}

void StatusTab::exportEventLog()
{
    // The suggested name is "event_log.txt" in the tab's dumps folder.
    const QString path = ui_prompts::saveFileName(
        this, tr("Export event log"), movra::dumpsFilePathIn(m_dumpsDir, QStringLiteral("event_log.txt")),
        QStringLiteral("Text (*.txt)"));
    // An empty path ends the export without writing anything.
    if (path.isEmpty())
        return;
    QByteArray content;
    for (int i = 0; i < eventList->count(); ++i)
        content += (eventList->item(i)->text() + QLatin1Char('\n')).toUtf8();
    // The shortened path is computed once and captured for the messages in reportExport.
    const QString shown = appRelativePath(path);
    // One export at a time: two writers of one file would race for it.
    exportButton->setEnabled(false);
    // The callback turns the button back on before reporting, so a failed write does not leave
    // export disabled.
    replaceFileInBackground(this, path, content, [this, shown](bool ok, const QString &error) {
        exportButton->setEnabled(true);
        reportExport(ok, shown, error);
    });
}

void StatusTab::reportExport(bool ok, const QString &shown, const QString &error)
{
    if (!ok) {
        // A failure both warns and adds a line to the list. The list line leaves out the error
        // text that the warning shows.
        ui_prompts::warning(this, tr("Export event log"),
                            tr("Event log export failed: %1").arg(shown) + QLatin1Char('\n') + error);
        appendEvent(tr("Event log export failed: %1").arg(shown));
        return;
    }
    // The success line is added after the content was built, so it is not part of the exported
    // file.
    appendEvent(tr("Event log exported: %1").arg(shown));
}
