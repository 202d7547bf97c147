// TCI client: connection state, the command queue, received records and audio frames.
#include "tci/tci_client.h"

#include "tci/tci_command_key.h"
#include "tci/tci_commands.h"
#include "tci/tci_message.h"
#include "tci/tci_stream.h"
#include "tci/websocket_client.h"

#include <QTimer>

#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace movra::tci {
namespace {

// Compared against each record's name in handleRecord.
const QString kReady = QStringLiteral("READY");

// Text that does not parse reads as 0, so a garbled receiver index addresses receiver 0.
int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool isTrue(const QString& text)
{
    // Only "true", in any letter case, counts; "1" or any other text is false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

TciClient::TciClient(QObject* parent)
    : QObject(parent)
    , ws_(new WebSocketClient(this))
    , queueTimer_(new QTimer(this))
    , statusTimer_(new QTimer(this))
{
    // The default time base of now() when no clock has been set.
    uptime_.start();
    statusTimer_->setSingleShot(true);
    // On timeout, reportHeld emits the counts that are due and rearms the timer for the next one.
    connect(statusTimer_, &QTimer::timeout, this, [this] { reportHeld(false); });
    connect(ws_, &WebSocketClient::opened, this, &TciClient::onOpened);
    connect(ws_, &WebSocketClient::closed, this, &TciClient::onClosed);
    connect(ws_, &WebSocketClient::textMessage, this, &TciClient::onTextMessage);
    connect(ws_, &WebSocketClient::binaryMessage, this, &TciClient::onBinaryMessage);
    connect(ws_, &WebSocketClient::errorOccurred, this, &TciClient::onSocketError);
    queueTimer_->setSingleShot(true);
    // The queue paces itself with this single-shot timer and kCommandGapMs between sends; every
    // send goes through sendQueued, which logs it and keeps track of the release.
    connect(queueTimer_, &QTimer::timeout, this, [this] { queue_.onTimeout(); });
    queue_.setTimer(queueTimer_);
    queue_.setGapMs(kCommandGapMs);
    queue_.setSendHook([this](const QByteArray& bytes) { sendQueued(bytes); });
}

TciClient::~TciClient()
{
    // The owner may be half destroyed by now: nothing is reported, but a transmitter this
    // client keyed is released before the link goes.
    const QSignalBlocker quiet(this);
    // Stops onClosed and the other slots from running on a half-destroyed object.
    ws_->disconnect(this);
    // The release bypasses the queue, since no event-loop turn is left for the queue's timer;
    // closeBlocking gives it up to kReleaseWaitMs to leave.
    if (releaseOwed() && ws_->isOpen()) {
        sendReleaseNow();
        ws_->closeBlocking(kReleaseWaitMs);
    }
}

void TciClient::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

void TciClient::connectTo(const QString& host, quint16 port, bool useTls)
{
    // Clears the per-link state, so that a new server's odd rate, resampler and pacing are
    // reported and set up afresh.
    serverReady_ = false;
    reportedRxRate_ = 0;
    resamplerRate_ = 0;
    chronoPacer_.reset();
    chronoPacingReported_ = false;
    // A new connection's lines are news: counts held back so far are told now.
    reportHeld(true);
    // Cleared only after reportHeld(true), so the counts from the old link are emitted first.
    statusThrottle_.clear();
    setState(Connecting);
    ws_->setUseTls(useTls);
    ws_->open(host, port, QStringLiteral("/"), QString());
}

void TciClient::disconnectFrom()
{
    // Sent directly because queue_.clear would also drop a release still waiting in the queue.
    if (releaseOwed() && ws_->isOpen())
        sendReleaseNow();
    queue_.clear();
    ws_->close();
}

void TciClient::setHandshakeTimeoutMs(int ms)
{
    ws_->setHandshakeTimeoutMs(ms);
}

bool TciClient::isConnected() const
{
    return ws_->isOpen();
}

bool TciClient::isReady() const
{
    return serverReady_;
}

TciClient::State TciClient::state() const
{
    return state_;
}

QString TciClient::deviceName() const
{
    return deviceName_;
}

void TciClient::setPtt(bool on, bool tciAudio)
{
    // pttUsed_ stays set once keyed, so every later READY begins with a release; releaseUnsent_ is
    // cleared only when a release actually goes out on an open socket.
    pttOn_ = on;
    if (on)
        pttUsed_ = true;
    else
        releaseUnsent_ = true;
    // PTT goes first in the queue; TCI audio is asked for only when keying.
    enqueueCommand(buildTrx(0, on, on && tciAudio), true);
}

void TciClient::setVfo(quint64 hz)
{
    enqueueCommand(buildVfo(0, 0, hz), false);
}

void TciClient::setModulation(const QString& mode)
{
    enqueueCommand(buildModulation(0, mode), false);
}

void TciClient::setDrive(int percent)
{
    drivePercent_ = std::clamp(percent, 0, 100);
    // Clamped before sending: 150 becomes 100.
    enqueueCommand(buildDrive(0, drivePercent_), false);
}

void TciClient::audioStart(int receiver)
{
    audioOn_ = true;
    audioReceiver_ = receiver;
    // Before READY the request is only remembered; sendInitialCommands sends it.
    if (serverReady_)
        enqueueCommand(buildAudioStart(receiver), false);
}

void TciClient::audioStop(int receiver)
{
    audioOn_ = false;
    if (serverReady_)
        enqueueCommand(buildAudioStop(receiver), false);
}

void TciClient::setSwitch(const QString& name, int state)
{
    auto entry = std::find_if(switches_.begin(), switches_.end(),
                              [&](const SwitchEntry& e) { return e.name == name; });
    // One entry per name, and the latest state wins; state 2 is stored but never sent, neither now
    // nor at READY.
    if (entry != switches_.end())
        entry->state = state;
    else
        switches_.append({name, state});
    if (serverReady_ && state != 2)
        enqueueCommand(buildSwitch(name, 0, state == 1), false);
}

void TciClient::setManagePower(bool on)
{
    managePower_ = on;
}

void TciClient::setDrivePercent(int percent)
{
    // Only stored: it goes out with the next READY, and only while managePower_ is on.
    drivePercent_ = percent;
}

void TciClient::sendTxAudio(const std::vector<float>& mono)
{
    if (mono.empty())
        return;
    StreamHeader header;
    header.sampleRate = static_cast<quint32>(audioSampleRate_);
    header.sampleType = static_cast<quint32>(audioSampleType_);
    // Length counts samples across all channels: 480 mono samples sent as 2 channels give 960.
    header.length = static_cast<quint32>(mono.size() * static_cast<size_t>(audioChannels_));
    header.streamType = StreamTxAudio;
    header.channels = static_cast<quint32>(audioChannels_);
    const QByteArray samples = encodeTxAudio(mono, audioSampleType_, audioChannels_);
    emit commandLogged(true, QStringLiteral("AUDIO..:(data)"));
    ws_->sendBinary(buildStreamFrame(header, samples));
}

void TciClient::enqueueCommand(const QString& text, bool priority)
{
    if (text.isEmpty())
        return;
    CommandQueue::Item item;
    item.data = text.toUtf8();
    item.key = commandKey(commandName(text));
    item.noReply = 1;
    item.timeoutMs = 0;
    item.reportFailure = true;
    item.priority = priority;
    queue_.enqueue(item);
}

void TciClient::sendQueued(const QByteArray& bytes)
{
    const QString line = QString::fromUtf8(bytes);
    // When the socket is closed, the line is still handed to sendText, but the log marks it as not
    // sent.
    if (ws_->isOpen()) {
        // The release counts as delivered only when the exact release text leaves on an open
        // socket.
        if (line == buildTrx(0, false, false))
            releaseUnsent_ = false;
        emit commandLogged(true, line);
    } else {
        emit commandLogged(true, line + QStringLiteral(" [not sent]"));
    }
    ws_->sendText(line);
}

void TciClient::sendReleaseNow()
{
    const QString line = buildTrx(0, false, false);
    emit commandLogged(true, line);
    ws_->sendText(line);
    // A direct release settles both flags at once.
    pttOn_ = false;
    releaseUnsent_ = false;
}

bool TciClient::releaseOwed() const
{
    return pttOn_ || releaseUnsent_;
}

void TciClient::report(const QString& text)
{
    const int heldBefore = statusThrottle_.admit(text, now());
    if (heldBefore < 0) {
        // The copy is held back; arming the timer makes sure its count is reported once the
        // interval ends.
        armStatusTimer();
        return;
    }
    emit statusMessage(heldBefore > 0 ? tr("%1 (%2 more held back)").arg(text).arg(heldBefore) : text);
}

void TciClient::reportHeld(bool everything)
{
    // With everything, a time far in the future makes each held count due; half of the maximum
    // keeps nowMs − shownMs in takeDue and shownMs + interval in nextDueMs within range.
    const qint64 at = everything ? std::numeric_limits<qint64>::max() / 2 : now();
    const QList<StatusThrottle::Held> due = statusThrottle_.takeDue(at);
    for (const StatusThrottle::Held& held : due)
        emit statusMessage(tr("%1 (%2 more held back)").arg(held.text).arg(held.count));
    armStatusTimer();
}

void TciClient::armStatusTimer()
{
    const qint64 due = statusThrottle_.nextDueMs();
    // A running timer is left as it is; each timeout rearms through reportHeld, so a later due
    // time is picked up then.
    if (due < 0 || statusTimer_->isActive())
        return;
    // An overdue count fires at once (0 ms); no wait is longer than kStatusRepeatMs.
    statusTimer_->start(int(std::clamp<qint64>(due - now(), 0, kStatusRepeatMs)));
}

qint64 TciClient::now() const
{
    return clock_ ? clock_() : uptime_.elapsed();
}

void TciClient::setState(State st)
{
    if (st == state_)
        return;
    state_ = st;
    emit stateChanged(st);
}

void TciClient::onOpened()
{
    // Records that connectedChanged(true) went out, so dropLink emits false only once per link.
    linkOpen_ = true;
    setState(Connected);
    emit connectedChanged(true);
    report(tr("TCI: connected"));
}

void TciClient::onClosed()
{
    // After onSocketError has already dropped the link, the state is Disconnected, so a later
    // close is not reported a second time.
    const bool wasConnected = state_ == Connected;
    dropLink();
    if (wasConnected)
        report(tr("TCI: disconnected"));
}

void TciClient::onSocketError(const QString& reason)
{
    report(tr("TCI: %1").arg(reason));
    // The socket's own close may follow much later, or never: the link is gone now.
    dropLink();
}

void TciClient::dropLink()
{
    // Pending commands are dropped, and commands that wait for readiness are held until the next
    // READY.
    queue_.clear();
    serverReady_ = false;
    // A key does not outlive its link: the next READY makes sure the rig is released.
    pttOn_ = false;
    setState(Disconnected);
    if (linkOpen_) {
        linkOpen_ = false;
        emit connectedChanged(false);
    }
}

void TciClient::onTextMessage(const QString& text)
{
    emit commandLogged(false, text);
    // Each record is built only when its turn comes, and one message holds a bounded number.
    MessageReader reader(text);
    Message message;
    int handled = 0;
    while (reader.next(&message)) {
        // Once kMaxRecordsPerMessage records are handled, finding one more reports the overflow
        // and ends the message.
        if (handled == kMaxRecordsPerMessage) {
            report(tr("TCI: a text message of more than %1 records: the rest is ignored")
                       .arg(kMaxRecordsPerMessage));
            return;
        }
        ++handled;
        handleRecord(message.name, message.args);
    }
}

void TciClient::handleRecord(const QString& name, const QStringList& args)
{
    // Unknown names and records with too few arguments are ignored; PROTOCOL is emitted even with
    // no arguments, keeping the earlier values.
    const qsizetype n = args.size();
    if (name == kReady) {
        handleReady();
    } else if (name == QLatin1String("PROTOCOL")) {
        if (n >= 1)
            protocolName_ = args.at(0);
        if (n >= 2)
            protocolVersion_ = args.at(1);
        emit protocolInfo(protocolName_, protocolVersion_);
    } else if (name == QLatin1String("DEVICE") && n >= 1) {
        deviceName_ = args.at(0);
        emit deviceNameChanged(deviceName_);
    } else if (name == QLatin1String("TRX_COUNT") && n >= 1) {
        trxCount_ = toInt(args.at(0));
        emit trxCountChanged(trxCount_);
    } else if (name == QLatin1String("TRX") && n >= 2) {
        emit pttChanged(isTrue(args.at(1)));
    } else if (name == QLatin1String("VFO") && n >= 3) {
        bool ok = false;
        const quint64 hz = args.at(2).toULongLong(&ok, 10);
        // A frequency that does not parse is reported as 0.
        emit vfoChanged(toInt(args.at(0)), toInt(args.at(1)), ok ? hz : 0);
    } else if (name == QLatin1String("MODULATION") && n >= 2) {
        emit modulationChanged(toInt(args.at(0)), args.at(1));
    } else if (name == QLatin1String("DRIVE") && n >= 2) {
        emit driveChanged(toInt(args.at(0)), toInt(args.at(1)));
    } else if (name == QLatin1String("TX_ENABLE") && n >= 2) {
        emit txEnableChanged(toInt(args.at(0)), isTrue(args.at(1)));
    }
}

void TciClient::handleReady()
{
    const qint64 at = now();
    // The burst just queued is still on its way: a repeat adds nothing but work.
    if (serverReady_ && at - lastReadyMs_ < kReadyRepeatMs)
        return;
    // dropLink clears serverReady_, so the first READY on a new link always goes through.
    lastReadyMs_ = at;
    serverReady_ = true;
    sendInitialCommands();
    emit ready();
    report(tr("TCI: ready"));
}

void TciClient::sendInitialCommands()
{
    // A transmitter keyed over a link that is gone, or whose release was lost, is
    // released before anything else.
    if (pttUsed_ && !pttOn_)
        enqueueCommand(buildTrx(0, false, false), true);
    // Order matters: START, then the audio format the stream frames will use, then switches,
    // receive audio and drive.
    enqueueCommand(buildStart(), false);
    enqueueCommand(buildAudioSampleRate(audioSampleRate_), false);
    enqueueCommand(buildAudioSampleType(QStringLiteral("float32")), false);
    enqueueCommand(buildAudioChannels(audioChannels_), false);
    enqueueCommand(buildAudioSamples(audioSamples_), false);
    enqueueCommand(buildTxBuffering(100), false);
    for (const SwitchEntry& entry : switches_) {
        if (entry.state != 2)
            enqueueCommand(buildSwitch(entry.name, 0, entry.state == 1), false);
    }
    if (audioOn_)
        enqueueCommand(buildAudioStart(audioReceiver_), false);
    if (managePower_)
        enqueueCommand(buildDrive(0, drivePercent_), false);
}

void TciClient::onBinaryMessage(const QByteArray& frame)
{
    StreamHeader header;
    // A frame whose header does not parse is dropped without a word.
    if (!parseStreamHeader(frame, &header))
        return;
    switch (header.streamType) {
    case StreamRxAudio:
        handleRxAudio(decodeRxAudio(frame, header), header.sampleRate);
        break;
    case StreamTxChrono:
        handleTxChrono(header.length);
        break;
    default:
        // Other stream types are only logged.
        emit commandLogged(false, QStringLiteral("BINARY(%1)").arg(header.streamType));
        break;
    }
}

void TciClient::handleTxChrono(quint32 samples)
{
    // A request beyond one second of audio is no real transmit buffer: ignored.
    if (samples > kMaxTxChronoSamples)
        return;
    if (!chronoPacer_.admit(samples, now())) {
        // Reported once per connection; connectTo resets the flag.
        if (!chronoPacingReported_) {
            chronoPacingReported_ = true;
            report(tr("TCI: transmit audio asked for faster than real time; the excess requests are not answered"));
        }
        return;
    }
    emit txChrono(static_cast<int>(samples));
}

void TciClient::handleRxAudio(std::vector<float> mono, quint32 sampleRate)
{
    if (mono.empty())
        return;
    // A server that says nothing of its rate is taken at its word for the rate asked for.
    if (sampleRate == 0 || sampleRate == static_cast<quint32>(kAudioRate)) {
        emit rxAudio(std::move(mono));
        return;
    }
    // A rate outside kMinResampledRate to kMaxResampledRate is reported and its audio dropped.
    const bool usable = sampleRate >= kMinResampledRate && sampleRate <= kMaxResampledRate;
    // Reported only when the rate changes: a server moving from 48000 to 24000 Hz is reported
    // again.
    if (reportedRxRate_ != sampleRate) {
        reportedRxRate_ = sampleRate;
        report(usable ? tr("TCI: receive audio at %1 Hz is resampled to %2 Hz").arg(sampleRate).arg(kAudioRate)
                      : tr("TCI: receive audio at %1 Hz cannot be used").arg(sampleRate));
    }
    if (!usable)
        return;
    // Rates are set, and the stream reset, only when the rate changes, so the resampler's position
    // carries on across blocks.
    if (resamplerRate_ != sampleRate) {
        rxResampler_.setRates(static_cast<int32_t>(sampleRate), kAudioRate);
        resamplerRate_ = sampleRate;
    }
    std::vector<float> converted = rxResampler_.process(mono.data(), mono.size());
    // A short block can yield no output sample yet; its position carries into the next block.
    if (!converted.empty())
        emit rxAudio(std::move(converted));
}

} // namespace movra::tci
