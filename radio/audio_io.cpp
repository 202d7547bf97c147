// Sound-card transport: device choice, capture block path, playback handed to its own thread.
#include "audio_io.h"

#include "app_settings.h"
#include "pcm_format.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kModemRate = 12000;

QAudioFormat initialFormat()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The first device whose id, read as UTF-8, equals savedId; else a null device.
QAudioDevice deviceWithId(const QList<QAudioDevice>& devices, const QString& savedId)
{
    for (const QAudioDevice& device : devices) {
        if (QString::fromUtf8(device.id()) == savedId)
            return device;
    }
    return {};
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
    // Nothing of ours is inside a device signal now: release the devices at once.
    closeCapture(Release::Now);
    closePlayback();
    endPlaybackThread();
}

void AudioIo::setSystemCaptureFactory(SystemAudioCaptureFactory factory)
{
    loopbackFactory_ = factory ? std::move(factory) : SystemAudioCaptureFactory(&createSystemAudioCapture);
}

bool AudioIo::startCapture()
{
    const QString savedId = settings_.audioInput();
    if (savedId == kSystemLoopbackId)
        return openLoopback();
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (!savedId.isEmpty()) {
        const QAudioDevice saved = deviceWithId(QMediaDevices::audioInputs(), savedId);
        if (!saved.isNull())
            device = saved;
    }
    if (device.isNull()) {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        if (!inputs.isEmpty())
            device = inputs.first();
    }
    if (device.isNull()) {
        emit captureFailed(tr("Audio input device unavailable"));
        return false;
    }
    return openSource(device);
}

void AudioIo::stopCapture()
{
    closeCapture();
}

bool AudioIo::startPlayback(const float* samples, size_t count, size_t loopFrom)
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QString savedId = settings_.audioOutput();
    if (!savedId.isEmpty())
        device = deviceWithId(QMediaDevices::audioOutputs(), savedId);
    if (device.isNull()) {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        if (!outputs.isEmpty())
            device = outputs.first();
    }
    return openSink(device, samples, count, loopFrom);
}

bool AudioIo::startPlayback(const float* samples, size_t count)
{
    return startPlayback(samples, count, static_cast<size_t>(-1));
}

void AudioIo::stopPlayback()
{
    closePlayback();
}

bool AudioIo::isCapturing() const
{
    return source_ != nullptr;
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
    if (playbackSink_ != nullptr)
        playbackSink_->setDebug(on);
}

QString AudioIo::formatDescription(const QAudioFormat& format)
{
    return pcmFormatDescription(format);
}

QString AudioIo::sinkErrorName(QAudio::Error error)
{
    return pcmSinkErrorName(error);
}

bool AudioIo::openSource(const QAudioDevice& device)
{
    closeCapture();
    inputFormat_ = usableFormat(device.preferredFormat());
    inputDescription_ = device.description() + QStringLiteral(", ") + formatDescription(inputFormat_);
    captureResampler_.setRates(inputFormat_.sampleRate(), kModemRate);
    capture_.restartStream();
    source_ = new QAudioSource(device, inputFormat_);
    captureDevice_ = source_->start();
    if (captureDevice_ == nullptr) {
        emit captureFailed(tr("QAudioSource start error %1").arg(static_cast<int>(source_->error())));
        return false;
    }
    connect(captureDevice_, &QIODevice::readyRead, this, &AudioIo::onReadyRead);
    connect(source_, &QAudioSource::stateChanged, this, &AudioIo::onSourceStateChanged);
    return true;
}

bool AudioIo::openLoopback()
{
    closeCapture();
    std::unique_ptr<SystemAudioCapture> capture = loopbackFactory_();
    const bool opened = capture && capture->open();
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
    if (loopbackTimer_ == nullptr) {
        loopbackTimer_ = new QTimer(this);
        connect(loopbackTimer_, &QTimer::timeout, this, &AudioIo::onLoopbackTick);
    }
    loopbackActive_ = true;
    loopbackTimer_->start(kLoopbackPollMs);
    return true;
}

void AudioIo::closeCapture(Release release)
{
    if (loopbackTimer_ != nullptr)
        loopbackTimer_->stop();
    loopback_.reset();
    loopbackActive_ = false;
    if (captureDevice_ != nullptr)
        disconnect(captureDevice_, nullptr, this, nullptr);
    captureDevice_ = nullptr;
    if (source_ != nullptr) {
        disconnect(source_, nullptr, this, nullptr);
        source_->stop();
        releaseObject(source_, release);
        source_ = nullptr;
    }
}

void AudioIo::onReadyRead()
{
    if (captureDevice_ == nullptr)
        return;
    const QByteArray bytes = captureDevice_->readAll();
    if (!bytes.isEmpty())
        onCaptured(bytes.constData(), bytes.size(), inputFormat_);
}

void AudioIo::onSourceStateChanged(QAudio::State state)
{
    if (source_ == nullptr || state != QAudio::StoppedState || source_->error() == QAudio::NoError)
        return;
    // The source has closed (and deleted) its device: nothing more will arrive from it.
    const QString reason = tr("the sound server stopped it (error: %1)").arg(pcmSinkErrorName(source_->error()));
    closeCapture();
    emit captureLost(reason);
}

void AudioIo::onLoopbackTick()
{
    if (!loopbackActive_ || !loopback_)
        return;
    const QByteArray bytes = loopback_->read();
    if (!bytes.isEmpty())
        onCaptured(bytes.constData(), bytes.size(), inputFormat_);
}

void AudioIo::onCaptured(const char* bytes, qint64 length, const QAudioFormat& format)
{
    // Our own transmission played through the sound card must not come back as reception.
    if (length <= 0 || (loopbackActive_ && playing_))
        return;
    const std::vector<float> mono = pcmToMonoFloat(bytes, length, format);
    if (mono.empty())
        return;
    const std::vector<float> resampled = captureResampler_.process(mono.data(), mono.size());
    if (!resampled.empty())
        deliverCaptured(capture_, resampled.data(), resampled.size());
}

bool AudioIo::openSink(const QAudioDevice& device, const float* samples, size_t count, size_t loopFrom)
{
    closePlayback();
    if (count == 0 || samples == nullptr)
        return false;
    playbackClock_.restart();
    emitDebug(QStringLiteral("audio: tx start t=0"));
    outputFormat_ = usableFormat(device.preferredFormat());
    outputDescription_ = device.description() + QStringLiteral(", ") + formatDescription(outputFormat_);
    playbackResampler_.setRates(kModemRate, outputFormat_.sampleRate());
    const std::vector<float> resampled = playbackResampler_.process(samples, count);
    PlaybackSink::Request request;
    request.run = ++playbackRun_;
    request.device = device;
    request.format = outputFormat_;
    request.pcm = monoFloatToPcm(resampled, outputFormat_);
    request.loopOffset = pcmLoopOffset(loopFrom, count, outputFormat_);
    request.bufferBytes = sinkBufferBytes(request.pcm.size(), outputFormat_.sampleRate(),
                                          outputFormat_.bytesPerFrame());
    request.clock = playbackClock_;
    PlaybackSink* sink = playbackSink();
    int error = 0;
    callOnPlaybackThread([sink, &request, &error] { error = sink->start(request); });
    if (error != static_cast<int>(QAudio::NoError)) {
        emit playbackFailed(QStringLiteral("QAudioSink start error %1").arg(error));
        closePlayback();
        return false;
    }
    playing_ = true;
    return true;
}

void AudioIo::closePlayback()
{
    // Whatever the closed playback still has on its way here is stale from now on.
    ++playbackRun_;
    playing_ = false;
    if (playbackSink_ != nullptr) {
        PlaybackSink* sink = playbackSink_;
        callOnPlaybackThread([sink] { sink->stop(); });
    }
}

PlaybackSink* AudioIo::playbackSink()
{
    if (playbackSink_ != nullptr)
        return playbackSink_;
    playbackThread_ = new QThread;
    playbackThread_->setObjectName(kPlaybackThreadName);
    playbackSink_ = new PlaybackSink;
    playbackSink_->setDebug(debug_);
    playbackSink_->moveToThread(playbackThread_);
    connect(playbackThread_, &QThread::finished, playbackSink_, &QObject::deleteLater);
    connect(playbackSink_, &PlaybackSink::active, this, &AudioIo::onPlaybackActive);
    connect(playbackSink_, &PlaybackSink::failed, this, &AudioIo::onPlaybackFailed);
    connect(playbackSink_, &PlaybackSink::debugLine, this, &AudioIo::emitDebug);
    playbackThread_->start();
    return playbackSink_;
}

void AudioIo::callOnPlaybackThread(const std::function<void()>& call)
{
    QMetaObject::invokeMethod(playbackSink_, call, Qt::BlockingQueuedConnection);
}

void AudioIo::endPlaybackThread()
{
    if (playbackThread_ == nullptr)
        return;
    disconnect(playbackSink_, nullptr, this, nullptr);
    // The thread deletes the sink as it finishes; it waits on nothing, so this wait ends.
    playbackThread_->quit();
    playbackThread_->wait();
    delete playbackThread_;
    playbackThread_ = nullptr;
    playbackSink_ = nullptr;
}

void AudioIo::releaseObject(QObject* object, Release release)
{
    // A device may be closed from inside one of its own signals: delete it only later then.
    if (release == Release::Now)
        delete object;
    else
        object->deleteLater();
}

void AudioIo::onPlaybackActive(quint64 run, bool on)
{
    if (run == playbackRun_ && playing_)
        emit playbackActive(on);
}

void AudioIo::onPlaybackFailed(quint64 run, const QString& reason)
{
    if (run == playbackRun_ && playing_)
        emit playbackFailed(reason);
}

void AudioIo::emitDebug(const QString& text)
{
    if (debug_)
        emit debugMessage(text);
}
