// The controller's construction, connections, timers, debug outputs and orderly shutdown.
#include "app_controller.h"

#include "app_settings.h"
#include "background_saver.h"
#include "audio_io.h"
#include "auto_io.h"
#include "cat/cat_client.h"
#include "debug_files.h"
#include "display_time_zone.h"
#include "modem_worker.h"
#include "service_base_url.h"
#include "srv_client.h"
#include "tci/tci_audio.h"
#include "tci/tci_client.h"
#include "thread_bridge.h"
#include "wav_recorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>

namespace movra {

// The modem side is built first because connectTransport, the RX dump and the warm-up all use
// worker_. debug_ is fixed before createAudioSide so both transports start with it.
AppController::AppController(AppSettings& settings, QObject* parent, ControllerOptions options)
    : QObject(parent), settings_(settings), options_(std::move(options))
{
    // The type is registered by name so PairStatus values can travel through queued connections
    // between threads.
    qRegisterMetaType<movra::PairStatus>("movra::PairStatus");
    createModemSide();
    setTxMode(quint8(settings_.phyFec()), quint8(settings_.phySpeed()), quint8(settings_.phyBand()));
    debug_ = debugPurpose();
    // An empty dumpsDir option falls back to defaultDumpsDir.
    dumpsDir_ = options_.dumpsDir.isEmpty() ? defaultDumpsDir() : options_.dumpsDir;
    createAudioSide(debug_);
    createCatClient();
    createAutomation();
    activeTransport_ = soundCardSide();
    deviceStatus_.version = appIdentityText();
    elapsed_.start();
    // The start time is taken in whole seconds from the options' clock, not from the system time
    // directly.
    startTimeSecs_ = options_.clock.wallMs() / 1000;
    createServiceTimers();
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppController::sendOfflinePresenceAndWait);
    initServerClient();
    // Both timers are single-shot and only created here.
    squelchReleaseTimer_ = makeTimer(options_.timings.squelchReleaseMs, true);
    noFrameTimer_ = makeTimer(options_.timings.noFrameMs, true);
    // Debug outputs exist only when debug_ is set. The RX dump is opened on the worker's thread,
    // dump statistics repeat, and a single-shot limit timer ends debugging through onDebugLimit.
    if (debug_) {
        const QString rxDump = dumpsFilePathIn(dumpsDir_, QStringLiteral("rx_dump.wav"));
        postToWorker([rxDump](ModemWorker* w) { w->openRxDump(rxDump); });
        dumpStatsTimer_ = makeTimer(options_.timings.dumpStatsMs, false);
        dumpStatsTimer_->start();
        debugLimitTimer_ = makeTimer(options_.timings.debugLimitMs, true);
        connect(debugLimitTimer_, &QTimer::timeout, this, &AppController::onDebugLimit);
        debugLimitTimer_->start();
    }
    connectTransport(audioIo_);
    connectTransport(tciAudio_);
    // options_.soundCardStandIn, when given, gets the same connections as audioIo_ and tciAudio_.
    if (options_.soundCardStandIn)
        connectTransport(options_.soundCardStandIn);
    supervisionTimer_ = makeTimer(options_.timings.supervisionMs, false);
    supervisionTimer_->start();
    captureRestartTimer_ = makeTimer(options_.timings.captureRestartMs, false);
    connect(captureRestartTimer_, &QTimer::timeout, this, &AppController::retryCapture);
    connectReceivePath();
    connectTransmitPath();
    connectTciClient();
    // The TCI and CAT timers are created and connected but not started here.
    tciSuperviseTimer_ = makeTimer(options_.timings.tciSuperviseMs, false);
    connect(tciSuperviseTimer_, &QTimer::timeout, this, &AppController::superviseTci);
    catReconnectTimer_ = makeTimer(options_.timings.catReconnectMs, false);
    connect(catReconnectTimer_, &QTimer::timeout, this, &AppController::reconnectCat);
    catPollTimer_ = makeTimer(options_.timings.catPollMs, false);
    connect(catPollTimer_, &QTimer::timeout, this, &AppController::pollCat);
    connectCatReadback();
    // The files are opened before the commandLogged connections below exist. When they are not
    // open, appendProtocolLine simply returns.
    openDebugOutputs();
    connect(tci_, &tci::TciClient::commandLogged, this, [this](bool sent, const QString& line) {
        appendProtocolLine(tciLog_, tciLogFlushMs_, sent, line);
    });
    connect(cat_, &cat::CatClient::commandLogged, this, [this](bool sent, const QString& line) {
        appendProtocolLine(catLog_, catLogFlushMs_, sent, line);
    });
    // Settings are applied last, after every timer and connection exists, so any change they cause
    // reaches connected slots.
    applyTciSettings();
    applyCatSettings();
    applyAutomationSettings();
}

AppController::~AppController()
{
    // Capture is stopped only on the active transport, and only if receiving had started. Its
    // thread must still be running for that.
    if (captureThread_ && captureThread_->isRunning() && receiveStarted_) {
        stopCaptureOn(activeTransport_);
        receiveStarted_ = false;
    }
    // The worker pulls samples from the transports: it stops before any transport goes.
    stopThreadBounded(modemThread_, options_.timings.threadStopWaitMs);
    stopThreadBounded(captureThread_, options_.timings.threadStopWaitMs);
    // The debug files close only after both threads have been stopped.
    closeDebugOutputs();
    // Settings saved in the background (message ids, correspondents) reach the disk first.
    BackgroundSaver::shared().waitUntilIdle();
}

int AppController::automationActionCode(const QString& word)
{
    return movra::automationActionCode(word);
}

KindText AppController::commandTextForKind(const QString& kind, const QString& text, int dlg)
{
    return movra::commandTextForKind(kind, text, dlg);
}

void AppController::createModemSide()
{
    // The thread has the controller as parent. The worker is created without a parent, since Qt
    // cannot move a parented object to another thread, and is deleted by deleteLater when the
    // thread finishes.
    modemThread_ = new QThread(this);
    modemThread_->setObjectName(QStringLiteral("movra-modem"));
    worker_ = new ModemWorker(12000);
    worker_->moveToThread(modemThread_);
    connect(modemThread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &ModemWorker::squelchStateReply, this, &AppController::onSquelchStateReply);
    connect(worker_, &ModemWorker::rxDebugReply, this,
            [this](movra_modem_rx_debug_t dbg) { deviceStatus_.rxDebug = dbg; });
    modemThread_->start();
    // Each warm-up change is posted to the worker rather than called on it from this thread.
    warmup_ = new ReceiveWarmup(options_.timings.rxWarmupMs, [this](bool on) {
        postToWorker([on](ModemWorker* w) { w->setRxWarmup(on); });
    }, this);
}

void AppController::createAudioSide(bool debug)
{
    // AudioIo has no parent so that it can move to the capture thread, where deleteLater removes
    // it once the thread finishes. The TCI objects stay on the controller's thread.
    audioIo_ = new AudioIo(settings_);
    audioIo_->setStartTimeoutMs(options_.timings.soundStartWaitMs);
    audioIo_->setDebug(debug);
    tci_ = new tci::TciClient(this);
    tciAudio_ = new tci::TciAudio(tci_, this);
    tciAudio_->setDebug(debug);
    captureThread_ = new QThread(this);
    captureThread_->setObjectName(QStringLiteral("movra-capture"));
    audioIo_->moveToThread(captureThread_);
    connect(captureThread_, &QThread::finished, audioIo_, &QObject::deleteLater);
    captureThread_->start();
}

void AppController::createCatClient()
{
    cat_ = new cat::CatClient(this);
    connect(cat_, &cat::CatClient::stateChanged, this,
            [this](cat::CatClient::State st) { onCatStateChanged(int(st)); });
    connect(cat_, &cat::CatClient::statusMessage, this, &AppController::statusMessage);
}

void AppController::createAutomation()
{
    autoIo_ = new AutoIo(settings_, this);
    // The hooks let AutoIo submit messages and ask whether the channel is busy without knowing the
    // controller.
    autoIo_->setSubmitHook([this](const OutboxMessage& message) { return sendOutboxMessage(message); });
    autoIo_->setBusyHook([this] { return isChannelBusy(); });
    connect(autoIo_, &AutoIo::statusMessage, this, &AppController::statusMessage);
    // Every transmission outcome the controller emits also reaches AutoIo.
    connect(this, &AppController::txOutcome, autoIo_, &AutoIo::onTxFinished);
}

QTimer* AppController::makeTimer(int intervalMs, bool singleShot)
{
    // The timer is parented to the controller, so it belongs to the controller's thread and is
    // deleted with it.
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}

void AppController::connectTransport(AudioTransport* transport)
{
    // captureReady wakes the worker on its own thread. For audioIo_ this connection crosses from
    // the capture thread.
    connect(transport, &AudioTransport::captureReady, worker_, &ModemWorker::wake);
    connect(transport, &AudioTransport::dropCounterChanged, this, [this](quint64 drops) {
        deviceStatus_.audioDrops = drops;
        emit audioDrops(drops);
    });
    connect(transport, &AudioTransport::playbackActive, this, &AppController::onPlaybackActive);
    connect(transport, &AudioTransport::playbackFailed, this, &AppController::onPlaybackFailed);
    connect(transport, &AudioTransport::captureFailed, this, &AppController::onCaptureFailed);
    // The lambda captures the transport, so onCaptureLost knows which of several connected
    // transports lost capture.
    connect(transport, &AudioTransport::captureLost, this,
            [this, transport](const QString& reason) { onCaptureLost(transport, reason); });
    connect(transport, &AudioTransport::outputTroubleChanged, this, &AppController::onOutputTrouble);
    connect(transport, &AudioTransport::debugMessage, this, &AppController::statusMessage);
}

void AppController::connectTciClient()
{
    connect(tci_, &tci::TciClient::statusMessage, this, &AppController::statusMessage);
    connect(tci_, &tci::TciClient::stateChanged, this, [this](tci::TciClient::State st) {
        if (st == tci::TciClient::Disconnected)
            onTciLinkDown();
        emit tciStateChanged(int(st));
        // Presence is sent again on every TCI state change and again when TCI becomes ready.
        sendPresence(true);
    });
    connect(tci_, &tci::TciClient::ready, this, [this] {
        onTciReadyForAudio();
        sendPresence(true);
    });
    connect(tci_, &tci::TciClient::vfoChanged, this, &AppController::onTciVfoChanged);
    connect(tci_, &tci::TciClient::modulationChanged, this, &AppController::onTciModulationChanged);
    connect(tci_, &tci::TciClient::driveChanged, this, &AppController::onTciDriveChanged);
}

void AppController::connectCatReadback()
{
    connect(cat_, &cat::CatClient::rigFreqRead, this, &AppController::onRigFrequencyRead);
    connect(cat_, &cat::CatClient::rigModeRead, this, &AppController::onCatModeRead);
    connect(cat_, &cat::CatClient::rigPowerRead, this, &AppController::onCatPowerRead);
}

bool AppController::isChannelBusy() const
{
    // The channel counts as busy while any one of the four conditions holds. AutoIo's busy hook
    // asks exactly this.
    return acquisitionSeen_ || frameInProgress_ || transmitting_ || toneTestActive_;
}

// --- Debug outputs ---

namespace {

bool openLog(QFile& file, const QString& path, const QString& title, const QStringList& markers)
{
    file.setFileName(path);
    // Truncate starts each run's log afresh. If opening fails, the file stays closed and
    // appendProtocolLine skips it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString head = logFileHeader(title);
    for (const QString& marker : markers)
        head += marker + QLatin1Char('\n');
    // The header is followed by one line per marker and flushed at once, so it reaches the disk
    // before any protocol line.
    file.write(head.toUtf8());
    file.flush();
    return true;
}

} // namespace

void AppController::openDebugOutputs()
{
    if (!debug_)
        return;
    // Every debug file is placed in dumpsDir_.
    const auto path = [this](const char* name) { return dumpsFilePathIn(dumpsDir_, QLatin1String(name)); };
    openLog(tciLog_, path("tci_dump.log"), QStringLiteral("tci_dump.log"),
            {QString::fromUtf8("## >> отправлено"), QString::fromUtf8("## << принято")});
    tciAudioRxDump_ = std::make_unique<WavRecorder>();
    tciAudioTxDump_ = std::make_unique<WavRecorder>();
    tciAudioRxDump_->open(path("tci_audio_dump_rx.wav"));
    tciAudioTxDump_->open(path("tci_audio_dump_tx.wav"));
    openLog(tciAudioRxLog_, path("tci_audio_dump_rx.log"),
            QStringLiteral("tci_audio_dump RX (raw, 12kHz, float32)"), {});
    openLog(tciAudioTxLog_, path("tci_audio_dump_tx.log"),
            QStringLiteral("tci_audio_dump TX (12kHz, float32)"), {});
    openLog(catLog_, path("cat_dump.log"), QStringLiteral("cat_dump.log"),
            {QString::fromUtf8("## >> действия/команды"), QString::fromUtf8("## << события/ответы")});
}

void AppController::appendProtocolLine(QFile& log, qint64& lastFlushMs, bool sent, const QString& line)
{
    if (!log.isOpen())
        return;
    const QString time = nowInDisplayZone().toString(QStringLiteral("HH:mm:ss"));
    // A line looks like "[14:05:09]>>" with the text right after the arrow. ">>" marks sent lines
    // and "<<" received ones.
    const QString text = QStringLiteral("[%1]%2%3\n")
                             .arg(time, sent ? QStringLiteral(">>") : QStringLiteral("<<"), line);
    log.write(text.toUtf8());
    const qint64 now = options_.clock.wallMs();
    // Each log is flushed at most once a second, and its first line always is, since lastFlushMs
    // starts at 0. For example, lines at 1000, 1400 and 2000 ms flush at 1000 and 2000.
    if (lastFlushMs == 0 || now - lastFlushMs >= 1000) {
        log.flush();
        lastFlushMs = now;
    }
}

void AppController::closeDebugOutputs()
{
    // QFile::close does nothing on a file that is not open, so this runs the same with or without
    // debug.
    tciLog_.close();
    // The WAV recorders exist only in debug mode, hence the null checks.
    if (tciAudioRxDump_)
        tciAudioRxDump_->close();
    if (tciAudioTxDump_)
        tciAudioTxDump_->close();
    tciAudioRxLog_.close();
    tciAudioTxLog_.close();
    catLog_.close();
}

void AppController::onDebugLimit()
{
    // dumpStatsTimer_ is created only in debug mode.
    if (dumpStatsTimer_)
        dumpStatsTimer_->stop();
    postToWorker([](ModemWorker* w) { w->closeRxDump(); });
    closeDebugOutputs();
    tciAudio_->setDebug(false);
    // AudioIo lives on the capture thread, so its setDebug is queued there. tciAudio_ lives on
    // this thread and is called directly.
    QMetaObject::invokeMethod(audioIo_, [io = audioIo_] { io->setDebug(false); }, Qt::QueuedConnection);
    // The signal is emitted only after every debug output has been closed or queued to close.
    emit debugLimitReached();
}

} // namespace movra
