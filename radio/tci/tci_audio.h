// The audio transport over a TCI connection: receive audio from the client's stream into the
// shared capture buffer, transmit audio handed out as the server's TX chrono requests ask.
#pragma once

#include "audio_transport.h"
#include "capture_buffer.h"
#include "tci/tx_chrono_player.h"

#include <QPointer>

namespace movra::tci {

class TciClient;

class TciAudio : public AudioTransport {
    Q_OBJECT
public:
    // Works through client (not owned; may be null); clock is the capture buffer's wall
    // clock for drop reports (the system clock when empty).
    explicit TciAudio(TciClient* client, QObject* parent = nullptr, CaptureBuffer::Clock clock = {});
    ~TciAudio() override;

    // Asks the client for receive audio of receiver 0; fails without a client.
    bool startCapture() override;
    // Stops the receive audio stream; buffered samples stay.
    void stopCapture() override;
    // Plays a copy of the samples as the server asks for them, looping from loopFrom when it
    // is below count; playbackActive(true) at once. False without a client or samples.
    bool startPlayback(const float* samples, size_t count, size_t loopFrom) override;
    // Plays the samples once.
    bool startPlayback(const float* samples, size_t count) override;
    // Ends playback silently; later requests go unanswered.
    void stopPlayback() override;
    // Capture is on.
    bool isCapturing() const override;
    // Always 12000: the rate the client asks the server for.
    int sampleRate() const override;
    // "TCI <device>, 12000 Hz, 1 ch, float32"; the device is "(audio)" while unknown.
    QString inputDescription() const override;
    // The same text as inputDescription.
    QString outputDescription() const override;
    // Moves every buffered capture sample out; safe from the modem thread.
    std::vector<float> takeCaptured() override;
    // Capture gain in dB.
    void setGainDb(double dB) override;
    // Switches the rawRx and rawTx taps on or off.
    void setDebug(bool on) override;

public slots:
    // A block of receive audio (12000 Hz mono) from the client.
    void onRxAudio(std::vector<float> mono);
    // The server asks for samples of transmit audio; requests above one second are ignored.
    void onTxChrono(int samples);

signals:
    // A TX chrono request was answered with that many samples.
    void txBlockSent(int samples);
    // Debug only: a received block as it came.
    void rawRx(std::vector<float> mono);
    // Debug only: a transmit block as sent; zeros when it ends in padding.
    void rawTx(std::vector<float> block, bool zeros);

private:
    QPointer<TciClient> client_;
    CaptureBuffer capture_;
    bool capturing_ = false;
    bool debug_ = false;
    TxChronoPlayer player_;
};

} // namespace movra::tci
