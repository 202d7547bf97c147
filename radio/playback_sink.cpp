// Pull-mode playback of one PCM byte array, underrun resume and the wait for the played-out end.
#include "playback_sink.h"

#include "pcm_device.h"
#include "pcm_format.h"

#include <QAudioSink>
#include <QTimer>

PlaybackSink::PlaybackSink(QObject* parent)
    : QObject(parent)
{
}

// The sink is disconnected before it stops, so its final state change never reaches
// onStateChanged. The PCM device is deleted after the sink that reads from it.
PlaybackSink::~PlaybackSink()
{
    // Nothing of ours is inside a sink signal now: release the sink at once.
    if (sink_ != nullptr) {
        disconnect(sink_, nullptr, this, nullptr);
        sink_->stop();
        delete sink_;
    }
    delete pcm_;
}

void PlaybackSink::setDebug(bool on)
{
    debug_.store(on);
}

// close releases any earlier sink and device first. playbackUs_ is the play time of the whole
// array and is later compared with what the sink has processed. For example, 96000 bytes of 48000
// Hz mono Int16 give 1000000 us.
int PlaybackSink::start(const Request& request)
{
    close();
    run_ = request.run;
    clock_ = request.clock;
    activeReported_ = false;
    playbackUs_ = request.format.durationForBytes(static_cast<qint32>(request.pcm.size()));
    pcm_ = new PcmDevice(request.pcm, request.loopOffset);
    sink_ = new QAudioSink(request.device, request.format);
    sink_->setBufferSize(static_cast<qsizetype>(request.bufferBytes));
    emitDebug(QStringLiteral("audio: sink buffer %1 rate %2 pcm %3 t %4")
                  .arg(sink_->bufferSize())
                  .arg(request.format.sampleRate())
                  .arg(request.pcm.size())
                  .arg(clock_.elapsed()));
    // The connection is made before start, so the first transition to ActiveState is seen.
    connect(sink_, &QAudioSink::stateChanged, this, &PlaybackSink::onStateChanged);
    sink_->start(pcm_);
    emitDebug(QStringLiteral("audio: sink started t %1").arg(clock_.elapsed()));
    // The error is read straight after start. Because NoError is 0, the returned number is 0
    // exactly when the sink started.
    const QAudio::Error error = sink_->error();
    if (error != QAudio::NoError)
        close();
    return static_cast<int>(error);
}

void PlaybackSink::stop()
{
    close();
}

// Drain polling stops and the drain clock is cleared, so a later playback begins a fresh wait.
// Sink and device go through deleteLater, which lets close run from code reached through a sink
// signal without destroying the sender under it.
void PlaybackSink::close()
{
    if (drainTimer_ != nullptr)
        drainTimer_->stop();
    drainClock_.invalidate();
    if (sink_ != nullptr) {
        // Disconnecting first is why stop emits nothing: the StoppedState that stop causes is
        // never delivered.
        disconnect(sink_, nullptr, this, nullptr);
        sink_->stop();
        sink_->deleteLater();
        sink_ = nullptr;
    }
    if (pcm_ != nullptr) {
        pcm_->deleteLater();
        pcm_ = nullptr;
    }
}

void PlaybackSink::onStateChanged(QAudio::State state)
{
    emitDebug(QStringLiteral("audio: sink state %1 error %2 remaining %3 t %4 consumed %5")
                  .arg(static_cast<int>(state))
                  .arg(sink_ != nullptr ? static_cast<int>(sink_->error()) : -1)
                  .arg(pcm_ != nullptr && !pcm_->atEnd() ? 1 : 0)
                  .arg(clock_.elapsed())
                  .arg(pcm_ != nullptr ? pcm_->readPosition() : -1));
    switch (state) {
    case QAudio::ActiveState:
        // Reports active once per start, although the sink turns active again after each underrun
        // resume.
        if (!activeReported_) {
            activeReported_ = true;
            emit active(run_, true);
        }
        break;
    case QAudio::IdleState:
        // Idle with the device read out is the normal end. A looping device is never at its end,
        // so for it Idle always means an underrun.
        if (pcm_ == nullptr || pcm_->atEnd()) {
            checkPlayedOut();
        } else {
            emitDebug(QStringLiteral("audio: sink underrun, resume"));
            // With sink_ as the context, the call is dropped if that sink is destroyed first. The
            // null check covers close having cleared sink_ while the old sink still waits for
            // deletion.
            QTimer::singleShot(0, sink_, [this] {
                if (sink_ != nullptr)
                    sink_->resume();
            });
        }
        break;
    case QAudio::StoppedState:
        // A stop with no error is not reported here.
        if (sink_ != nullptr && sink_->error() != QAudio::NoError) {
            emit failed(run_, pcmSinkErrorName(sink_->error()));
            emit active(run_, false);
        }
        break;
    case QAudio::SuspendedState:
        break;
    }
}

void PlaybackSink::checkPlayedOut()
{
    // Without a sink the processed time counts as complete, so the playback ends at once.
    const qint64 processedUs = sink_ != nullptr ? sink_->processedUSecs() : playbackUs_;
    emitDebug(QStringLiteral("audio: idle processed %1 us of %2 us t %3")
                  .arg(processedUs)
                  .arg(playbackUs_)
                  .arg(clock_.elapsed()));
    // The sink goes idle once it has taken the last byte, while the sound server may still
    // hold the end of the frame: wait until that has played, or push-to-talk would cut it.
    if (processedUs >= playbackUs_ || (drainClock_.isValid() && drainClock_.elapsed() > kDrainLimitMs)) {
        drainClock_.invalidate();
        emit active(run_, false);
        return;
    }
    if (!drainClock_.isValid())
        drainClock_.start();
    // The timer is made once, owned by this object and reused by every later playback.
    if (drainTimer_ == nullptr) {
        drainTimer_ = new QTimer(this);
        drainTimer_->setSingleShot(true);
        connect(drainTimer_, &QTimer::timeout, this, &PlaybackSink::checkPlayedOut);
    }
    drainTimer_->start(kDrainPollMs);
}

void PlaybackSink::emitDebug(const QString& text)
{
    // An atomic read, since setDebug may run on another thread.
    if (debug_.load())
        emit debugLine(text);
}
