// TCI audio transport: capture through the shared buffer, playback by TX chrono requests.
#include "tci/tci_audio.h"

#include "tci/tci_client.h"
#include "tci/tci_stream.h"

namespace movra::tci {

TciAudio::TciAudio(TciClient* client, QObject* parent, CaptureBuffer::Clock clock)
    : AudioTransport(parent)
    , client_(client)
    , capture_(std::move(clock))
{
    // Without a client no signal is connected; startCapture then fails and playback is refused.
    if (client) {
        connect(client, &TciClient::rxAudio, this, &TciAudio::onRxAudio);
        connect(client, &TciClient::txChrono, this, &TciAudio::onTxChrono);
    }
}

TciAudio::~TciAudio() = default;

bool TciAudio::startCapture()
{
    if (!client_) {
        emit captureFailed(tr("TCI audio client unavailable"));
        return false;
    }
    capture_.restartStream();
    // capturing_ gates onRxAudio, so blocks that arrive while it is false are dropped.
    capturing_ = true;
    // Receiver 0 only; the client sends the request only once its server is ready, and otherwise
    // sends it with its READY commands.
    client_->audioStart(0);
    return true;
}

void TciAudio::stopCapture()
{
    if (client_)
        client_->audioStop(0);
    capturing_ = false;
}

bool TciAudio::startPlayback(const float* samples, size_t count, size_t loopFrom)
{
    if (!client_ || !samples || count == 0)
        return false;
    player_.start(samples, count, loopFrom);
    emit playbackActive(true);
    return true;
}

bool TciAudio::startPlayback(const float* samples, size_t count)
{
    // A loopFrom equal to count means the samples are never looped.
    return startPlayback(samples, count, count);
}

void TciAudio::stopPlayback()
{
    // No playbackActive(false) is emitted here.
    player_.stop();
}

bool TciAudio::isCapturing() const
{
    return capturing_;
}

int TciAudio::sampleRate() const
{
    // Fixed at the client's rate; the client resamples receive audio that arrives at any other
    // usable rate.
    return TciClient::kAudioRate;
}

QString TciAudio::inputDescription() const
{
    QString device = client_ ? client_->deviceName() : QString();
    if (device.isEmpty())
        device = QStringLiteral("(audio)");
    return QStringLiteral("TCI %1, %2 Hz, 1 ch, float32").arg(device).arg(TciClient::kAudioRate);
}

QString TciAudio::outputDescription() const
{
    return inputDescription();
}

std::vector<float> TciAudio::takeCaptured()
{
    return capture_.take();
}

void TciAudio::setGainDb(double dB)
{
    capture_.setGainDb(dB);
}

void TciAudio::setDebug(bool on)
{
    debug_ = on;
}

void TciAudio::onRxAudio(std::vector<float> mono)
{
    if (!capturing_ || mono.empty())
        return;
    if (debug_)
        emit rawRx(mono);
    deliverCaptured(capture_, mono.data(), mono.size());
}

void TciAudio::onTxChrono(int samples)
{
    // A request that is ignored here gets no answer at all, so the server's buffer is left
    // unfilled.
    if (!player_.isPlaying() || samples <= 0 || static_cast<quint32>(samples) > kMaxTxChronoSamples)
        return;
    // Once the samples run out, the block is filled with padding; finished marks the last block.
    TxChronoPlayer::Block block = player_.next(static_cast<size_t>(samples));
    if (debug_)
        emit rawTx(block.samples, block.padding > 0);
    if (client_)
        client_->sendTxAudio(block.samples);
    // Reported even when the client is gone and nothing was sent.
    emit txBlockSent(samples);
    // playbackActive(false) comes only here, after the last block has been handed out.
    if (block.finished)
        emit playbackActive(false);
}

} // namespace movra::tci
