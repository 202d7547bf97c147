// Modem worker: receive gating, event and status forwarding, transmit builds, receive dump.
#include "modem_worker.h"

#include <QTimer>

#include <new>

namespace {

movra_modem_config_t workerConfig(unsigned sampleRate)
{
    // Value-initialised, so any field not set below is zero too. The explicit zeros give the first
    // fec, speed, band and text format until setTxMode changes them.
    movra_modem_config_t config{};
    config.fec = 0;
    config.speed = 0;
    config.band = 0;
    config.text_format = 0;
    config.sample_rate = sampleRate;
    return config;
}

} // namespace

ModemWorker::ModemWorker(unsigned sampleRate, QObject* parent)
    : QObject(parent)
    , modem_(workerConfig(sampleRate))
{
    // Registered by name so these types can travel through queued signal connections to other
    // threads.
    qRegisterMetaType<ModemEvent>("ModemEvent");
    qRegisterMetaType<std::vector<float>>("std::vector<float>");
    qRegisterMetaType<movra_modem_rx_debug_t>("movra_modem_rx_debug_t");
    // The status hook only stores the values; statusChanged is emitted later by onStatusTick,
    // which throttles the reports.
    modem_.setStatusHook([this](double snrDb, int squelchOpen, double level, double marginDb) {
        storeStatus(snrDb, squelchOpen, level, marginDb);
    });
    // Progress is emitted directly from inside the modem call, with no throttle.
    modem_.setProgressHook([this](int percent) { emit rxProgress(percent); });
}

ModemWorker::~ModemWorker()
{
    rxDump_.close();
}

void ModemWorker::buildTx(quint64 reqId, const movra::MessageId& id, uint8_t msgClass,
    uint8_t dlg, uint8_t textFormat, uint8_t toKind, uint8_t fec, uint8_t speed, uint8_t band,
    const QString& from, const QString& to, const std::vector<uint8_t>& binary, const QString& text)
{
    bool built = false;
    TxResult result;
    QByteArray frame;
    // setTxMode, the build and the QByteArray copy all sit in one try. Any failure, including an
    // allocation failure in the copy, ends as txBuildFailed, so exactly one signal follows.
    try {
        modem_.setTxMode(fec, speed, band);
        built = modem_.buildTx(id, msgClass, dlg, textFormat, toKind, from, to, binary, text, result);
        if (built)
            frame = QByteArray(reinterpret_cast<const char*>(result.frame.data()),
                static_cast<qsizetype>(result.frame.size()));
    } catch (const std::bad_alloc&) {
        built = false;
    }
    if (built)
        emit txBuilt(reqId, std::move(result.samples), frame);
    else
        emit txBuildFailed(reqId);
}

void ModemWorker::setTransport(QPointer<AudioTransport> transport)
{
    transport_ = transport;
}

void ModemWorker::setRxMuted(bool muted)
{
    rxMuted_ = muted;
}

void ModemWorker::setRxWarmup(bool warmup)
{
    rxWarmup_ = warmup;
}

void ModemWorker::wake()
{
    // Without a transport nothing happens; the status timer is not started either.
    if (transport_.isNull())
        return;
    // Created lazily here, the timer takes the thread affinity of the thread that runs wake.
    if (statusTimer_ == nullptr)
        startStatusTimer();
    rxBuffer_ = transport_->takeCaptured();
    // The batch is taken from the transport even while muted or warming up. It is dropped, not
    // kept for later, so stale audio never reaches the modem.
    if (rxBuffer_.empty() || rxMuted_ || rxWarmup_)
        return;
    // The recording gets exactly the batches that are fed; dropped ones are not written.
    if (rxDump_.isOpen())
        rxDump_.write(rxBuffer_.data(), rxBuffer_.size());
    // Events arrive synchronously inside feed and are emitted one by one as eventReady.
    modem_.feed(rxBuffer_.data(), rxBuffer_.size(), [this](const ModemEvent& ev) { emit eventReady(ev); });
}

void ModemWorker::resetRx()
{
    modem_.resetRx();
}

void ModemWorker::setTxMode(uint8_t fec, uint8_t speed, uint8_t band)
{
    modem_.setTxMode(fec, speed, band);
}

void ModemWorker::setSquelchTrimDb(double trimDb)
{
    modem_.setSquelchTrimDb(trimDb);
}

void ModemWorker::setSquelchFloor(double floorDb)
{
    modem_.setSquelchFloor(floorDb);
}

void ModemWorker::calibrateSquelch()
{
    modem_.calibrateSquelch();
}

void ModemWorker::resetSquelchCalibration()
{
    modem_.resetSquelchCalibration();
}

void ModemWorker::requestSquelchState()
{
    double floorDb = 0.0;
    int locked = 0;
    // Only the floor and lock are wanted, so the level pointer is null.
    const int haveFloor = modem_.squelchState(&floorDb, nullptr, &locked);
    emit squelchStateReply(haveFloor, floorDb, locked);
}

void ModemWorker::onStatusTick()
{
    if (!pendingStatus_.dirty)
        return;
    // dirty is cleared before emitting, and only the latest values survive between ticks. For
    // example, three status calls within 100 ms give one statusChanged with the third call's
    // values.
    pendingStatus_.dirty = false;
    const PendingStatus& s = pendingStatus_;
    emit statusChanged(s.snrDb, s.squelchOpen, s.level, s.carrierMarginDb, s.floorDb, s.floorValid,
        s.calibrated);
}

void ModemWorker::requestRxDebug()
{
    movra_modem_rx_debug_t snapshot{};
    modem_.rxDebug(&snapshot);
    emit rxDebugReply(snapshot);
}

void ModemWorker::openRxDump(QString path)
{
    const bool ok = rxDump_.open(path);
    emit rxDumpOpened(ok, path);
}

void ModemWorker::closeRxDump()
{
    rxDump_.close();
}

void ModemWorker::requestRxDumpStats()
{
    // No answer while closed or empty, so no statistics over zero samples are sent.
    if (!rxDump_.isOpen() || rxDump_.sampleCount() == 0)
        return;
    // clipRatio is a fraction; times 100 gives percent, e.g. 0.015 becomes 1.5.
    emit rxDumpStats(rxDump_.peak(), rxDump_.rms(), rxDump_.clipRatio() * 100.0, rxDump_.sampleCount());
}

void ModemWorker::storeStatus(double snrDb, int squelchOpen, double level, double marginDb)
{
    double floorDb = 0.0;
    int locked = 0;
    // The floor is read at each status call, so the stored floor and lock match that status's
    // moment.
    const int floorValid = modem_.squelchState(&floorDb, nullptr, &locked);
    pendingStatus_.snrDb = snrDb;
    pendingStatus_.squelchOpen = squelchOpen;
    pendingStatus_.level = level;
    pendingStatus_.carrierMarginDb = marginDb;
    pendingStatus_.floorDb = floorDb;
    pendingStatus_.floorValid = floorValid;
    pendingStatus_.calibrated = locked;
    pendingStatus_.dirty = true;
}

void ModemWorker::startStatusTimer()
{
    // Parented to the worker, so the timer is deleted with it. It runs until then, ticking every
    // kStatusIntervalMs.
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(kStatusIntervalMs);
    connect(statusTimer_, &QTimer::timeout, this, &ModemWorker::onStatusTick);
    statusTimer_->start();
}
