// Runs the modem on its own thread: pulls captured 12000 Hz samples from the active audio
// transport, feeds the modem, hands every event on as a signal, reports level and squelch
// at most every 100 ms, builds transmissions on request and can keep a WAV recording of
// exactly what the modem was fed. It never keys the transceiver and never plays audio.
#pragma once

#include "audio_transport.h"
#include "log_entry.h"
#include "modem_event.h"
#include "modem_handle.h"
#include "movra_modem.h"
#include "wav_recorder.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class QTimer;

Q_DECLARE_METATYPE(movra_modem_rx_debug_t)

class ModemWorker : public QObject {
    Q_OBJECT
public:
    // Interval of the status throttle in ms.
    static constexpr int kStatusIntervalMs = 100;

    // The latest modem status between two ticks; all zero at first.
    struct PendingStatus {
        double snrDb = 0.0;
        int squelchOpen = 0;
        double level = 0.0;
        double carrierMarginDb = 0.0;
        double floorDb = 0.0;
        int floorValid = 0;
        int calibrated = 0;
        // A status arrived since the last emission.
        bool dirty = false;
    };
    // One built transmission (samples at the modem's rate and the byte frame).
    using TxResult = ModemTxResult;

    // Creates the modem at sampleRate (the station uses 12000) and registers the metatypes
    // "ModemEvent", "std::vector<float>" and "movra_modem_rx_debug_t".
    explicit ModemWorker(unsigned sampleRate, QObject* parent = nullptr);
    // Closes the receive recording, completing its header.
    ~ModemWorker() override;

    // Builds one transmission in the given mode (an invalid fec, speed or band keeps the whole
    // previous mode) and answers exactly once: txBuilt or txBuildFailed with reqId.
    void buildTx(quint64 reqId, const movra::MessageId& id, uint8_t msgClass, uint8_t dlg,
        uint8_t textFormat, uint8_t toKind, uint8_t fec, uint8_t speed, uint8_t band,
        const QString& from, const QString& to, const std::vector<uint8_t>& binary,
        const QString& text);

signals:
    // One modem event (header, frame, failure, preamble, signal without header).
    void eventReady(ModemEvent ev);
    // The latest level and squelch status, at most every 100 ms and only after a change.
    void statusChanged(double snrDb, int squelchOpen, double level, double carrierMarginDb,
        double floorDb, int floorValid, int calibrated);
    // Frame progress in percent (0..100), -1 when idle; unthrottled.
    void rxProgress(int percent);
    // Answer to requestSquelchState.
    void squelchStateReply(int haveFloor, double floorDb, int locked);
    // Answer to requestRxDebug.
    void rxDebugReply(movra_modem_rx_debug_t dbg);
    // Result of openRxDump.
    void rxDumpOpened(bool ok, QString path);
    // Answer to requestRxDumpStats while the recording holds samples.
    void rxDumpStats(double peak, double rms, double clipPct, quint64 samples);
    // A transmission was built for reqId.
    void txBuilt(quint64 reqId, std::vector<float> samples, QByteArray frame);
    // The transmission for reqId could not be built.
    void txBuildFailed(quint64 reqId);

public slots:
    // The transport whose samples are pulled; the old one is left alone.
    void setTransport(QPointer<AudioTransport> transport);
    // While muted (transmitting), captured batches are taken and dropped.
    void setRxMuted(bool muted);
    // While warming up (just after a receive start), captured batches are taken and dropped.
    void setRxWarmup(bool warmup);
    // Pulls everything buffered and feeds it to the modem (unless muted or warming up).
    void wake();
    // Restarts the receiver.
    void resetRx();
    // Transmit mode for later builds.
    void setTxMode(uint8_t fec, uint8_t speed, uint8_t band);
    // Squelch trim in dB.
    void setSquelchTrimDb(double trimDb);
    // Sets and calibrates the squelch floor.
    void setSquelchFloor(double floorDb);
    // Makes the current level the calibrated floor.
    void calibrateSquelch();
    // Lets the floor track again.
    void resetSquelchCalibration();
    // Answers with squelchStateReply.
    void requestSquelchState();
    // Emits the pending status if one arrived since the last tick.
    void onStatusTick();
    // Answers with rxDebugReply.
    void requestRxDebug();
    // Starts recording what the modem is fed into a WAV file at path; answers rxDumpOpened.
    void openRxDump(QString path);
    // Ends the recording.
    void closeRxDump();
    // Answers with rxDumpStats when the recording is open and not empty.
    void requestRxDumpStats();

private:
    void storeStatus(double snrDb, int squelchOpen, double level, double marginDb);
    void startStatusTimer();

    ModemHandle modem_;
    QPointer<AudioTransport> transport_;
    std::vector<float> rxBuffer_;
    WavRecorder rxDump_;
    bool rxMuted_ = false;
    bool rxWarmup_ = false;
    QTimer* statusTimer_ = nullptr;
    PendingStatus pendingStatus_;
};
