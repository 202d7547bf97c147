// Sound-card transport: device choice, capture block path, playback handed to the sound
// library's loop thread.
#include "audio_io.h"

#include "app_settings.h"
#include "pcm_format.h"
#include "pulse_capture.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {

// The modem's sample rate: capture is resampled to it, and playback is resampled from it.
constexpr int kModemRate = 12000;

// Both formats hold 48 kHz mono 16-bit until openSource, openLoopback or openSink replaces them
// with the device's own format.
QAudioFormat initialFormat()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// 32-bit float at the device's own rate and channels, so that the resamplers, not the
// server, convert the rate.
pa_sample_spec floatFormatOf(const PulseConnection::Device& device)
{
    // The channel count is clamped to 1..PA_CHANNELS_MAX so that the uint8_t cast keeps it. A
    // device reporting 0 channels gets 1.
    const int channels = std::clamp<int>(device.sampleFormat.channels, 1, PA_CHANNELS_MAX);
    return {PA_SAMPLE_FLOAT32NE, device.sampleFormat.rate, static_cast<uint8_t>(channels)};
}

} // namespace

AudioIo::AudioIo(AppSettings& settings, QObject* parent)
    : AudioTransport(parent)
    , settings_(settings)
    , inputFormat_(initialFormat())
    , outputFormat_(initialFormat())
    , loopbackFactory_(&createSystemAudioCapture)
{
}

AudioIo::~AudioIo()
{
    // Both closes bump their run counters, so callbacks already queued for this object no longer
    // act.
    closeCapture();
    closePlayback();
}

void AudioIo::setSystemCaptureFactory(SystemAudioCaptureFactory factory)
{
    // An empty factory brings back the default.
    loopbackFactory_ = factory ? std::move(factory) : SystemAudioCaptureFactory(&createSystemAudioCapture);
}

void AudioIo::setStartTimeoutMs(int ms)
{
    // Zero or a negative value restores the connection's default start timeout.
    startTimeoutMs_ = ms > 0 ? ms : PulseConnection::kStartTimeoutMs;
}

void AudioIo::setOutputWatchMs(int ms)
{
    outputWatchMs_ = ms > 0 ? ms : kOutputWatchMs;
    // A running watch timer takes the new interval at once; otherwise the interval is used when
    // the timer is created.
    if (outputWatchTimer_ != nullptr)
        outputWatchTimer_->setInterval(outputWatchMs_);
}

bool AudioIo::startCapture()
{
    const QString savedId = settings_.audioInput();
    // The saved input id chooses between system loopback and a named sound-card source.
    if (savedId == kSystemLoopbackId)
        return openLoopback();
    return openSource(savedId.toUtf8());
}

void AudioIo::stopCapture()
{
    closeCapture();
}

bool AudioIo::startPlayback(const float* samples, size_t count, size_t loopFrom)
{
    return openSink(samples, count, loopFrom);
}

bool AudioIo::startPlayback(const float* samples, size_t count)
{
    // Passes the largest size_t as the loop start, which is beyond any sample count.
    return startPlayback(samples, count, static_cast<size_t>(-1));
}

void AudioIo::stopPlayback()
{
    closePlayback();
}

bool AudioIo::isCapturing() const
{
    return capturing_;
}

int AudioIo::sampleRate() const
{
    return inputFormat_.sampleRate();
}

QString AudioIo::inputDescription() const
{
    return inputDescription_;
}

QString AudioIo::outputDescription() const
{
    return outputDescription_;
}

std::vector<float> AudioIo::takeCaptured()
{
    return capture_.take();
}

void AudioIo::setGainDb(double dB)
{
    capture_.setGainDb(dB);
}

void AudioIo::setDebug(bool on)
{
    debug_ = on;
    if (playback_)
        playback_->setDebug(on);
}

QString AudioIo::formatDescription(const QAudioFormat& format)
{
    return pcmFormatDescription(format);
}

QString AudioIo::sinkErrorName(QAudio::Error error)
{
    return pcmSinkErrorName(error);
}

QString AudioIo::missingDeviceText(const QByteArray& name)
{
    return tr("the chosen device \"%1\" is not connected").arg(QString::fromUtf8(name));
}

PulseCapture& AudioIo::soundCardCapture()
{
    // The card capture is created on first use and kept across opens. Its two callbacks post
    // onSoundCardReady and onSoundCardLost to this object's thread.
    if (!soundCard_) {
        // Both run on the sound library's thread: they only post to this object's thread,
        // and a close makes sure that neither runs any more.
        soundCard_ = std::make_unique<PulseCapture>(
            [this] {
                // The run is read on the library thread when the event happens, so a post made
                // before a close carries the old run and the handler drops it.
                const quint64 run = captureRun_.load();
                QMetaObject::invokeMethod(this, [this, run] { onSoundCardReady(run); }, Qt::QueuedConnection);
            },
            [this] {
                const quint64 run = captureRun_.load();
                QMetaObject::invokeMethod(this, [this, run] { onSoundCardLost(run); }, Qt::QueuedConnection);
            });
    }
    return *soundCard_;
}

bool AudioIo::openSource(const QByteArray& name)
{
    // Any earlier capture, loopback or card, is closed first, which also bumps captureRun_.
    closeCapture();
    PulseCapture& source = soundCardCapture();
    // The open waits at most startTimeoutMs_. On failure the reason names the device when the
    // source is reported missing.
    if (!source.open(name, QDeadlineTimer(startTimeoutMs_))) {
        source.close();
        emit captureFailed(source.sourceMissing() ? missingDeviceText(name) : tr("Audio input device unavailable"));
        return false;
    }
    captureName_ = name;
    // The device's own format becomes the input format, and the resampler converts from its rate
    // to the modem rate, for example 48000 to 12000, one sample kept in four.
    inputFormat_ = source.format();
    inputDescription_ = source.description() + QStringLiteral(", ") + formatDescription(inputFormat_);
    captureResampler_.setRates(inputFormat_.sampleRate(), kModemRate);
    capture_.restartStream();
    capturing_ = true;
    return true;
}

bool AudioIo::openLoopback()
{
    closeCapture();
    std::unique_ptr<SystemAudioCapture> capture = loopbackFactory_();
    // The same bound as a sound card's start, so a silent server fails the start before the
    // caller gives up waiting for it.
    const bool opened = capture && capture->open(QDeadlineTimer(startTimeoutMs_));
    // A format with no known bytes per sample or a non-positive rate is refused as well, since the
    // conversion and the resampler need both.
    if (!opened || pcmBytesPerSample(capture->format()) == 0 || capture->format().sampleRate() <= 0) {
        capture.reset();
        emit captureFailed(tr("System audio loopback unavailable"));
        return false;
    }
    loopback_ = std::move(capture);
    inputFormat_ = loopback_->format();
    inputDescription_ = QStringLiteral("System audio (loopback), ") + formatDescription(inputFormat_);
    captureResampler_.setRates(inputFormat_.sampleRate(), kModemRate);
    capture_.restartStream();
    // The poll timer is created once and reused; loopback input is pulled every kLoopbackPollMs
    // rather than pushed.
    if (loopbackTimer_ == nullptr) {
        loopbackTimer_ = new QTimer(this);
        connect(loopbackTimer_, &QTimer::timeout, this, &AudioIo::onLoopbackTick);
    }
    loopbackActive_ = true;
    loopbackTimer_->start(kLoopbackPollMs);
    return true;
}

void AudioIo::closeCapture()
{
    if (loopbackTimer_ != nullptr)
        loopbackTimer_->stop();
    loopback_.reset();
    loopbackActive_ = false;
    if (soundCard_)
        soundCard_->close();
    capturing_ = false;
    // Whatever the closed capture still has on its way here is stale from now on.
    ++captureRun_;
}

void AudioIo::onSoundCardReady(quint64 run)
{
    // Drops events from a closed capture (an older run) and any that arrive after capture stopped.
    if (run != captureRun_.load() || !capturing_)
        return;
    // An empty batch is ignored.
    const QByteArray bytes = soundCard_->take();
    if (!bytes.isEmpty())
        onCaptured(bytes.constData(), bytes.size(), inputFormat_);
}

void AudioIo::onSoundCardLost(quint64 run)
{
    if (run != captureRun_.load() || !capturing_)
        return;
    // A card switched off takes its source with it: say which, rather than how it ended.
    const QString reason = soundCard_->lacksSource(captureName_, QDeadlineTimer(startTimeoutMs_))
        ? missingDeviceText(captureName_)
        : tr("the sound server stopped it (error: %1)").arg(pcmSinkErrorName(QAudio::IOError));
    // The close comes before the signal, so listeners of captureLost already see isCapturing() as
    // false.
    closeCapture();
    emit captureLost(reason);
}

void AudioIo::onLoopbackTick()
{
    // A tick that arrives after a close finds loopbackActive_ false and does nothing.
    if (!loopbackActive_ || !loopback_)
        return;
    // A lost loopback ends capture, and the close stops the timer, so the loss is reported only
    // once.
    if (loopback_->lost()) {
        closeCapture();
        emit captureLost(tr("the sound server stopped the system audio capture"));
        return;
    }
    const QByteArray bytes = loopback_->read();
    if (!bytes.isEmpty())
        onCaptured(bytes.constData(), bytes.size(), inputFormat_);
}

void AudioIo::onCaptured(const char* bytes, qint64 length, const QAudioFormat& format)
{
    // Our own transmission played through the sound card must not come back as reception.
    if (length <= 0 || (loopbackActive_ && (playing_ || !ownEchoEnds_.hasExpired())))
        return;
    // The bytes become mono floats at the device rate before resampling to the modem rate; either
    // step may produce nothing, and then nothing is delivered.
    const std::vector<float> mono = pcmToMonoFloat(bytes, length, format);
    if (mono.empty())
        return;
    const std::vector<float> resampled = captureResampler_.process(mono.data(), mono.size());
    if (!resampled.empty())
        deliverCaptured(capture_, resampled.data(), resampled.size());
}

PulsePlayback& AudioIo::soundCardPlayback()
{
    // The player is created once. Its events post to this object's thread and carry the run number
    // of the frame they belong to.
    if (!playback_) {
        // Each runs on the sound library's thread and only posts to this object's thread; a
        // stop makes sure that none runs any more.
        PulsePlayback::Events events;
        events.started = [this](quint64 run) {
            QMetaObject::invokeMethod(this, [this, run] { onPlaybackActive(run, true); }, Qt::QueuedConnection);
        };
        // Played out ends the frame: onPlaybackActive(run, false) clears playing_ and starts the
        // echo window.
        events.playedOut = [this](quint64 run, qint64, qint64) {
            QMetaObject::invokeMethod(this, [this, run] { onPlaybackActive(run, false); }, Qt::QueuedConnection);
        };
        events.failed = [this](quint64 run, PulsePlayback::Failure failure) {
            QMetaObject::invokeMethod(this, [this, run, failure] { onPlaybackFailed(run, failure); },
                                      Qt::QueuedConnection);
        };
        events.debug = [this](const QString& line) {
            QMetaObject::invokeMethod(this, [this, line] { emitDebug(line); }, Qt::QueuedConnection);
        };
        playback_ = std::make_unique<PulsePlayback>(std::move(events), kPlaybackThreadName.toUtf8().constData());
        playback_->setDebug(debug_);
    }
    return *playback_;
}

bool AudioIo::openSink(const float* samples, size_t count, size_t loopFrom)
{
    // A new frame first stops any running one, which bumps playbackRun_.
    closePlayback();
    if (count == 0 || samples == nullptr)
        return false;
    // The restarted clock goes into the request, so the frame's timing counts from this start,
    // shown as t=0 in the debug line.
    playbackClock_.restart();
    emitDebug(QStringLiteral("audio: tx start t=0"));
    // One deadline bounds the connection, the device lookup and the stream start together.
    const QDeadlineTimer deadline(startTimeoutMs_);
    PulsePlayback& player = soundCardPlayback();
    PulseConnection* link = player.connect(deadline);
    const QByteArray chosen = settings_.audioOutput().toUtf8();
    PulseConnection::Device device;
    PulseConnection::Lookup found = PulseConnection::Lookup::NoAnswer;
    if (link != nullptr) {
        // The connection stays locked for the lookup only.
        PulseLock hold(*link);
        found = link->findChosenDevice(PulseConnection::Direction::Playback, chosen, deadline, &device);
    }
    // Another card in place of the chosen one would put the frame on the computer's speakers
    // while the rig sends a dead carrier: the frame fails instead.
    if (found == PulseConnection::Lookup::Missing && !chosen.isEmpty()) {
        // When the missing output is also the watched one, the watch's trouble state is updated at
        // once.
        if (chosen == watchedOutput_)
            noteOutputMissing(true);
        emit playbackFailed(missingDeviceText(chosen));
        return false;
    }
    // The spec is built even when the lookup failed, but it is used only together with a Found
    // answer.
    const pa_sample_spec sampleFormat = floatFormatOf(device);
    if (found != PulseConnection::Lookup::Found || !pa_sample_spec_valid(&sampleFormat)) {
        emit playbackFailed(pcmSinkErrorName(QAudio::OpenError));
        return false;
    }
    // Finding the device clears an earlier missing report for the watched output.
    if (chosen == watchedOutput_)
        noteOutputMissing(false);
    outputFormat_.setSampleRate(static_cast<int>(sampleFormat.rate));
    outputFormat_.setChannelCount(sampleFormat.channels);
    outputFormat_.setSampleFormat(QAudioFormat::Float);
    outputDescription_ = device.description + QStringLiteral(", ") + formatDescription(outputFormat_);
    // Playback is resampled from the modem rate to the device rate, for example 12000 to 48000,
    // four output samples for each input sample.
    playbackResampler_.setRates(kModemRate, outputFormat_.sampleRate());
    const std::vector<float> resampled = playbackResampler_.process(samples, count);
    PulsePlayback::Request request;
    // Each frame gets a new run number; onPlaybackActive and onPlaybackFailed ignore events
    // carrying an older one.
    request.run = ++playbackRun_;
    request.sinkName = device.name;
    // With no chosen output the server may move the stream; a chosen output pins it to its sink.
    request.move = chosen.isEmpty() ? PulseStreamMove::Allowed : PulseStreamMove::Pinned;
    request.sampleFormat = sampleFormat;
    request.channels = device.channels;
    // The device's channel map is used when it fits the sample spec; otherwise a default map for
    // that channel count takes its place.
    if (!pa_channel_map_compatible(&request.channels, &sampleFormat))
        pa_channel_map_init_extend(&request.channels, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    request.pcm = monoFloatToPcm(resampled, outputFormat_);
    request.loopOffset = pcmLoopOffset(loopFrom, count, outputFormat_);
    request.bufferBytes = sinkBufferBytes(request.pcm.size(), outputFormat_.sampleRate(), outputFormat_.bytesPerFrame());
    request.clock = playbackClock_;
    if (!player.start(request, deadline)) {
        emit playbackFailed(pcmSinkErrorName(QAudio::OpenError));
        // playing_ is still false here, so this close only bumps the run again and discards no
        // echo.
        closePlayback();
        return false;
    }
    // playing_ is set only after a successful start, and from now on it mutes loopback capture in
    // onCaptured.
    playing_ = true;
    return true;
}

void AudioIo::closePlayback()
{
    // Whatever the closed playback still has on its way here is stale from now on.
    ++playbackRun_;
    // The own-echo discard runs only when a frame was actually playing.
    const bool wasPlaying = playing_;
    playing_ = false;
    if (playback_)
        playback_->stop();
    if (wasPlaying)
        discardOwnTransmission();
}

void AudioIo::onPlaybackActive(quint64 run, bool on)
{
    // Stale runs and events that arrive after the frame ended are dropped.
    if (run != playbackRun_ || !playing_)
        return;
    // Started leaves playing_ set. Played out ends the frame before listeners receive
    // playbackActive(false).
    if (!on)
        endPlayback();
    emit playbackActive(on);
}

void AudioIo::onPlaybackFailed(quint64 run, PulsePlayback::Failure failure)
{
    if (run != playbackRun_ || !playing_)
        return;
    endPlayback();
    // EndLate gets its own text; every other failure is reported as an I/O error.
    emit playbackFailed(failure == PulsePlayback::Failure::EndLate ? tr("the end was not played in time")
                                                                   : pcmSinkErrorName(QAudio::IOError));
    emit playbackActive(false);
}

void AudioIo::endPlayback()
{
    playing_ = false;
    discardOwnTransmission();
}

void AudioIo::discardOwnTransmission()
{
    if (!loopbackActive_ || !loopback_)
        return;
    // The loopback's buffered input, which holds our own signal, is read and thrown away, and
    // onCaptured then mutes a further kOwnEchoMs of input.
    loopback_->read();
    ownEchoEnds_ = QDeadlineTimer(kOwnEchoMs);
}

void AudioIo::setWatchedOutput(const QString& name)
{
    const QByteArray watched = name.toUtf8();
    // A new name first clears any missing report made about the old one.
    if (watched != watchedOutput_)
        noteOutputMissing(false);
    watchedOutput_ = watched;
    if (watchedOutput_.isEmpty()) {
        if (outputWatchTimer_ != nullptr)
            outputWatchTimer_->stop();
        // An empty name stops the watch and drops its connection.
        watchLink_.reset();
        return;
    }
    if (outputWatchTimer_ == nullptr) {
        outputWatchTimer_ = new QTimer(this);
        connect(outputWatchTimer_, &QTimer::timeout, this, &AudioIo::checkWatchedOutput);
    }
    outputWatchTimer_->start(outputWatchMs_);
    // Checked at once, so a missing output is reported without waiting one interval.
    checkWatchedOutput();
}

void AudioIo::checkWatchedOutput()
{
    if (watchedOutput_.isEmpty())
        return;
    if (!watchLink_)
        watchLink_ = std::make_unique<PulseConnection>("movra-app output watch", "movra-watch");
    const QDeadlineTimer deadline(startTimeoutMs_);
    // No server, no answer: the transmit path tells that when it matters; the watch only
    // tells a chosen output that the server says is not there.
    if (!watchLink_->connect(deadline))
        return;
    PulseConnection::Device device;
    PulseConnection::Lookup found;
    {
        PulseLock hold(*watchLink_);
        found = watchLink_->lookUpDevice(PulseConnection::Direction::Playback, watchedOutput_, deadline, &device);
    }
    // Only a definite answer changes the state; NoAnswer keeps the last report.
    if (found != PulseConnection::Lookup::NoAnswer)
        noteOutputMissing(found == PulseConnection::Lookup::Missing);
}

void AudioIo::noteOutputMissing(bool missing)
{
    // outputTroubleChanged fires only on a change, with the device text when the output goes
    // missing and an empty text when it is back.
    if (missing == outputMissing_)
        return;
    outputMissing_ = missing;
    emit outputTroubleChanged(missing ? missingDeviceText(watchedOutput_) : QString());
}

void AudioIo::emitDebug(const QString& text)
{
    // Debug lines are dropped unless setDebug turned them on.
    if (debug_)
        emit debugMessage(text);
}
