// Sound-card transport: device choice, capture block path, playback through a PCM device.
#include "audio_io.h"

#include "app_settings.h"
#include "pcm_device.h"
#include "pcm_format.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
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
    closePlayback(Release::Now);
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
    if (length <= 0 || (loopbackActive_ && sink_ != nullptr))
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
    const QByteArray bytes = monoFloatToPcm(resampled, outputFormat_);
    playbackUs_ = outputFormat_.durationForBytes(static_cast<qint32>(bytes.size()));
    activeReported_ = false;
    pcm_ = new PcmDevice(bytes, pcmLoopOffset(loopFrom, count, outputFormat_));
    sink_ = new QAudioSink(device, outputFormat_);
    sink_->setBufferSize(static_cast<qsizetype>(sinkBufferBytes(bytes.size(), outputFormat_.sampleRate())));
    emitDebug(QStringLiteral("audio: sink buffer %1 rate %2 pcm %3 t %4")
                  .arg(sink_->bufferSize())
                  .arg(outputFormat_.sampleRate())
                  .arg(bytes.size())
                  .arg(playbackClock_.elapsed()));
    connect(sink_, &QAudioSink::stateChanged, this, &AudioIo::onSinkStateChanged);
    sink_->start(pcm_);
    emitDebug(QStringLiteral("audio: sink started t %1").arg(playbackClock_.elapsed()));
    if (sink_->error() != QAudio::NoError) {
        emit playbackFailed(QStringLiteral("QAudioSink start error %1").arg(static_cast<int>(sink_->error())));
        closePlayback();
        return false;
    }
    return true;
}

void AudioIo::closePlayback(Release release)
{
    if (drainTimer_ != nullptr)
        drainTimer_->stop();
    drainClock_.invalidate();
    if (sink_ != nullptr) {
        disconnect(sink_, nullptr, this, nullptr);
        sink_->stop();
        releaseObject(sink_, release);
        sink_ = nullptr;
    }
    if (pcm_ != nullptr) {
        releaseObject(pcm_, release);
        pcm_ = nullptr;
    }
}

void AudioIo::releaseObject(QObject* object, Release release)
{
    // A device may be closed from inside one of its own signals: delete it only later then.
    if (release == Release::Now)
        delete object;
    else
        object->deleteLater();
}

void AudioIo::onSinkStateChanged(QAudio::State state)
{
    emitDebug(QStringLiteral("audio: sink state %1 error %2 remaining %3 t %4 consumed %5")
                  .arg(static_cast<int>(state))
                  .arg(sink_ != nullptr ? static_cast<int>(sink_->error()) : -1)
                  .arg(pcm_ != nullptr && !pcm_->atEnd() ? 1 : 0)
                  .arg(playbackClock_.elapsed())
                  .arg(pcm_ != nullptr ? pcm_->readPosition() : -1));
    switch (state) {
    case QAudio::ActiveState:
        if (!activeReported_) {
            activeReported_ = true;
            emit playbackActive(true);
        }
        break;
    case QAudio::IdleState:
        if (pcm_ == nullptr || pcm_->atEnd()) {
            checkPlayedOut();
        } else {
            emitDebug(QStringLiteral("audio: sink underrun, resume"));
            QTimer::singleShot(0, sink_, [this] {
                if (sink_ != nullptr)
                    sink_->resume();
            });
        }
        break;
    case QAudio::StoppedState:
        if (sink_ != nullptr && sink_->error() != QAudio::NoError) {
            emit playbackFailed(sinkErrorName(sink_->error()));
            emit playbackActive(false);
        }
        break;
    case QAudio::SuspendedState:
        break;
    }
}

void AudioIo::checkPlayedOut()
{
    const qint64 processedUs = sink_ != nullptr ? sink_->processedUSecs() : playbackUs_;
    emitDebug(QStringLiteral("audio: idle processed %1 us of %2 us t %3")
                  .arg(processedUs)
                  .arg(playbackUs_)
                  .arg(playbackClock_.elapsed()));
    // The sink goes idle once it has taken the last byte, while the sound server may still
    // hold the end of the frame: wait until that has played, or push-to-talk would cut it.
    if (processedUs >= playbackUs_ || (drainClock_.isValid() && drainClock_.elapsed() > kDrainLimitMs)) {
        drainClock_.invalidate();
        finishPlayback();
        return;
    }
    if (!drainClock_.isValid())
        drainClock_.start();
    if (drainTimer_ == nullptr) {
        drainTimer_ = new QTimer(this);
        drainTimer_->setSingleShot(true);
        connect(drainTimer_, &QTimer::timeout, this, &AudioIo::checkPlayedOut);
    }
    drainTimer_->start(kDrainPollMs);
}

void AudioIo::finishPlayback()
{
    emit playbackActive(false);
}

void AudioIo::emitDebug(const QString& text)
{
    if (debug_)
        emit debugMessage(text);
}
