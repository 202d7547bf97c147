// A TCI server on 127.0.0.1 for tests and manual runs, built on the toolkit's WebSocket
// server (plain, or TLS with a certificate made at test time). On connect it greets with
// PROTOCOL, DEVICE, TRX_COUNT and READY; it records every command, echoes VFO, MODULATION,
// DRIVE and TRX, streams receive audio while AUDIO_START is on, and asks for transmit audio
// with TX chrono frames while TRX is on, collecting what the station sends. Like real control
// software it keeps TRX on when a client goes; only a release unkeys it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

class QWebSocket;
class QWebSocketServer;

namespace movra::test {

class TciTestServer : public QObject {
    Q_OBJECT
public:
    // Samples per receive frame, as the station asks for.
    static constexpr int kRxBlockSamples = 512;
    // Interval between receive frames in real time: 512 samples at 12000 Hz.
    static constexpr int kRealTimeIntervalMs = 43;

    explicit TciTestServer(QObject* parent = nullptr);
    ~TciTestServer() override;

    // Listens on 127.0.0.1 at port (0: a free one); false when that fails.
    bool listen(quint16 port = 0);
    // Listens with TLS, presenting the configuration's certificate.
    bool listenTls(const QSslConfiguration& tls, quint16 port = 0);
    // The port listened on.
    quint16 port() const;

    // Records sent one text frame each on connect; by default PROTOCOL, DEVICE, TRX_COUNT,
    // READY.
    void setGreeting(const QStringList& records);
    // Sample rate written into receive frame headers (12000 unless set).
    void setRxSampleRate(quint32 rate);
    // Channel count of receive frames (1 unless set); every channel carries the tone.
    void setRxChannels(quint32 channels);
    // Interval between receive frames in ms; 0 streams as fast as the event loop allows.
    void setRxIntervalMs(int ms);
    // Frequency and amplitude of the receive tone.
    void setRxTone(double hz, float amplitude);
    // Adds uniform noise of this peak amplitude to every receive block (0: none).
    void setRxNoise(float amplitude);
    // Adds these samples (mono, at the receive rate) to the next receive blocks, in order.
    void queueRxSamples(const std::vector<float>& samples);
    // Samples queued and not yet sent.
    size_t queuedRxSamples() const { return rxQueue_.size() - rxQueuePos_; }
    // Samples asked for by each TX chrono frame, and their interval in ms.
    void setChrono(quint32 samples, int intervalMs);

    // Every command record received, trimmed, without ';', in order (across connections).
    QStringList commands() const;
    // Forgets the recorded commands.
    void clearCommands();
    // Transmit audio received so far, as mono float.
    std::vector<float> txAudio() const;
    // Transmit audio frames received so far.
    int txFrames() const;
    // Receive frames sent so far.
    int rxFramesSent() const;
    // TX chrono frames sent so far.
    int chronoFramesSent() const;
    // Connected clients.
    int clientCount() const;
    // The transmitter is on (TRX true received last, on any connection).
    bool transmitting() const;

    // Sends text to every client as one text frame.
    void sendText(const QString& text);
    // Sends bytes to every client as one binary frame.
    void sendBinary(const QByteArray& data);
    // Closes every client connection.
    void dropClients();

    // A stream frame: the 64-byte header then float32 samples, each repeated per channel
    // (written once when channels is outside 1..8, so a hostile header can be made).
    static QByteArray streamFrame(quint32 streamType, quint32 sampleRate, quint32 channels,
                                  quint32 length, const std::vector<float>& mono);

signals:
    // A client connected (after the greeting was sent).
    void clientConnected();
    // A client disconnected.
    void clientDisconnected();
    // A command record arrived.
    void commandReceived(QString record);
    // A transmit audio frame arrived.
    void txAudioReceived(int samples);

private:
    bool startListening(quint16 port);
    void onNewConnection();
    void onText(const QString& text);
    void onBinary(const QByteArray& frame);
    void handleCommand(const QString& record);
    void sendRxFrame();
    void sendChrono();

    QWebSocketServer* server_ = nullptr;
    QList<QWebSocket*> clients_;
    QStringList greeting_;
    QStringList commands_;
    std::vector<float> txAudio_;
    int txFrames_ = 0;
    quint32 rxRate_ = 12000;
    quint32 rxChannels_ = 1;
    double toneHz_ = 1000.0;
    float toneAmplitude_ = 0.5f;
    float noiseAmplitude_ = 0.0f;
    quint32 noiseState_ = 12345;
    std::vector<float> rxQueue_;
    size_t rxQueuePos_ = 0;
    quint64 tonePhase_ = 0;
    quint32 chronoSamples_ = kRxBlockSamples;
    int rxFramesSent_ = 0;
    int chronoFramesSent_ = 0;
    bool transmitting_ = false;
    QTimer rxTimer_;
    QTimer chronoTimer_;
};

} // namespace movra::test
