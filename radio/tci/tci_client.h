// The station's connection to transceiver control software over TCI: text commands through
// a one-at-a-time queue, the READY set-up burst, the server's records as signals, the binary
// audio streams in and out, and a transmitter never left keyed by a lost link or by going
// away: a release that could not be sent goes out once the server is ready again.
#pragma once

#include "command_queue.h"
#include "resampler.h"
#include "tci/status_throttle.h"
#include "tci/tx_chrono_pacer.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

namespace movra::tci {

class WebSocketClient;

class TciClient : public QObject {
    Q_OBJECT
public:
    // Connection state, emitted only on change.
    enum State { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(State)

    // One receiver switch as the controller last set it.
    struct SwitchEntry {
        QString name;   // command name, such as RX_NB_ENABLE
        int state = 0;  // 0 off, 1 on, 2 skip (never sent)
    };

    // Gap after each text command, in ms.
    static constexpr int kCommandGapMs = 10;
    // Rate of every audio stream the station asks for and sends.
    static constexpr int kAudioRate = 12000;
    // Receive rates other than kAudioRate that are resampled; others are dropped.
    static constexpr quint32 kMinResampledRate = 8000;
    static constexpr quint32 kMaxResampledRate = 384000;
    // Records of one text message that are handled; the rest of the message is ignored.
    static constexpr int kMaxRecordsPerMessage = 1024;
    // A READY repeated sooner than this on one connection is ignored.
    static constexpr qint64 kReadyRepeatMs = 1000;
    // An identical status line is shown at most once in this time; copies are counted.
    static constexpr qint64 kStatusRepeatMs = 1000;
    // Time the client waits, when it goes while keyed, for its release to leave.
    static constexpr int kReleaseWaitMs = 300;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    // Creates the WebSocket and the queue timer as children.
    explicit TciClient(QObject* parent = nullptr);
    // Releases a transmitter it keyed (waiting briefly for the release to leave), then
    // closes without reporting anything.
    ~TciClient() override;

    // Replaces the clock that paces transmit requests, repeated READY and status lines
    // (by default the time since construction).
    void setClock(Clock clock);

    // Opens the WebSocket to host:port at path "/"; READY is awaited afresh.
    void connectTo(const QString& host, quint16 port, bool useTls);
    // Drops every waiting command and closes the WebSocket, releasing a transmitter it
    // keyed first.
    void disconnectFrom();
    // Time allowed for the WebSocket handshake (10 s unless set).
    void setHandshakeTimeoutMs(int ms);
    // The WebSocket is open.
    bool isConnected() const;
    // The server has sent READY on this connection.
    bool isReady() const;
    // The connection state.
    State state() const;
    // The last DEVICE name received.
    QString deviceName() const;

    // Keys (on) or releases the transmitter; with tciAudio the audio comes from the stream.
    // A release that cannot reach the server now is sent after its next READY.
    void setPtt(bool on, bool tciAudio);
    // Tunes receiver 0, channel 0.
    void setVfo(quint64 hz);
    // Sets the modulation (a TCI modulation name) of receiver 0.
    void setModulation(const QString& mode);
    // Sends DRIVE with percent clamped to 0..100 and keeps it for the READY burst.
    void setDrive(int percent);
    // Wants the receive audio stream of receiver; sent only when ready, else at READY.
    void audioStart(int receiver);
    // Stops the receive audio stream; sent only when ready.
    void audioStop(int receiver);
    // Stores a receiver switch (0 off, 1 on, 2 skip) and sends it when ready and not skip.
    void setSwitch(const QString& name, int state);
    // Whether the READY burst ends with DRIVE; sends nothing.
    void setManagePower(bool on);
    // Drive percent for the READY burst; sends nothing.
    void setDrivePercent(int percent);

    // Sends mono 12000 Hz samples as one TX audio frame, outside the command queue.
    void sendTxAudio(const std::vector<float>& mono);

signals:
    // The WebSocket opened (true), or that open link went down by a close or an error
    // (false, once per link).
    void connectedChanged(bool on);
    // The connection state changed.
    void stateChanged(movra::tci::TciClient::State st);
    // READY arrived; the set-up burst is already queued.
    void ready();
    // PROTOCOL arrived.
    void protocolInfo(QString name, QString version);
    // DEVICE arrived with a name.
    void deviceNameChanged(QString name);
    // TRX_COUNT arrived.
    void trxCountChanged(int count);
    // TRX arrived: the transceiver is transmitting (on) or not.
    void pttChanged(bool on);
    // VFO arrived.
    void vfoChanged(int receiver, int channel, quint64 hz);
    // MODULATION arrived.
    void modulationChanged(int receiver, QString mode);
    // DRIVE arrived.
    void driveChanged(int receiver, int percent);
    // TX_ENABLE arrived.
    void txEnableChanged(int trx, bool enabled);
    // Receive audio arrived, as mono samples at 12000 Hz.
    void rxAudio(std::vector<float> mono12k);
    // The server asks for that many samples of transmit audio.
    void txChrono(int samples);
    // A user-visible state text.
    void statusMessage(QString text);
    // A protocol line went out (sent) or came in.
    void commandLogged(bool sent, QString line);

private:
    // The WebSocket opened: state 2.
    void onOpened();
    // The WebSocket closed: the link dropped.
    void onClosed();
    // The WebSocket failed: the reason as a status line, and the link dropped.
    void onSocketError(const QString& reason);
    // The link is down: queue emptied, not ready, key forgotten, state 0, and the close
    // signalled if the link had opened.
    void dropLink();
    // Logs a text frame and handles its records in order.
    void onTextMessage(const QString& text);
    // Handles a receive audio, TX chrono or other stream frame.
    void onBinaryMessage(const QByteArray& frame);
    // Acts on one record by its name.
    void handleRecord(const QString& name, const QStringList& args);
    // READY: the set-up burst and the ready signal, unless READY came just before.
    void handleReady();
    // Emits a TX chrono request while the answers stay within real time.
    void handleTxChrono(quint32 samples);
    // Emits receive audio at 12000 Hz, resampling another rate (reported once).
    void handleRxAudio(std::vector<float> mono, quint32 sampleRate);
    // Queues the set-up burst that follows READY.
    void sendInitialCommands();
    // Queues one command keyed by its name.
    void enqueueCommand(const QString& text, bool priority);
    // The queue's send hook: logs the command and sends it as a text frame.
    void sendQueued(const QByteArray& bytes);
    // Stores st and emits stateChanged when it differs.
    void setState(State st);
    // Sends the release at once, outside the queue, and logs it.
    void sendReleaseNow();
    // A keying or a release has not reached the server yet.
    bool releaseOwed() const;
    // Emits a status line unless an identical one was shown within kStatusRepeatMs.
    void report(const QString& text);
    // Emits the counts of held-back lines that are due (all of them with everything).
    void reportHeld(bool everything);
    // Starts the timer for the next held-back count.
    void armStatusTimer();
    // The clock's reading.
    qint64 now() const;

    WebSocketClient* ws_;
    CommandQueue queue_;
    QTimer* queueTimer_;
    State state_ = Disconnected;
    bool serverReady_ = false;
    bool linkOpen_ = false;       // connectedChanged(true) has no matching false yet
    int trxCount_ = 0;
    QString deviceName_;
    QString protocolName_;
    QString protocolVersion_;
    int audioSampleRate_ = kAudioRate;
    int audioChannels_ = 1;
    int audioSampleType_ = 3;
    int audioSamples_ = 512;
    bool audioOn_ = false;
    int audioReceiver_ = 0;
    bool managePower_ = false;
    int drivePercent_ = 0;
    QList<SwitchEntry> switches_;
    Resampler rxResampler_;       // brings receive audio at another rate to 12000 Hz
    quint32 resamplerRate_ = 0;   // input rate rxResampler_ is set up for; 0 for none
    quint32 reportedRxRate_ = 0;  // the other receive rate last reported on this connection
    Clock clock_;
    QElapsedTimer uptime_;        // the clock when none is set
    StatusThrottle statusThrottle_{kStatusRepeatMs};
    QTimer* statusTimer_;         // reports held-back status counts when due
    TxChronoPacer chronoPacer_;
    bool chronoPacingReported_ = false;  // on this connection
    qint64 lastReadyMs_ = 0;      // clock reading of the last READY handled
    bool pttOn_ = false;          // the last push-to-talk command keyed
    bool pttUsed_ = false;        // the client has keyed the transmitter at some time
    bool releaseUnsent_ = false;  // the last release has not gone out on an open link
};

} // namespace movra::tci
