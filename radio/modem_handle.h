// Owner of the process's one modem state: creates and destroys it, forwards the modem's C
// callbacks to three function hooks, and wraps the receive, squelch and transmit calls.
// Every operation does nothing (and reports failure or zero) when creation failed.
#pragma once

#include "log_entry.h"
#include "modem_event.h"
#include "movra_modem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One built transmission.
struct ModemTxResult {
    // The whole transmission's audio at the modem's sample rate.
    std::vector<float> samples;
    // The byte frame put on the air (at most MOVRA_MODEM_MAX_FRAME_BYTES).
    std::vector<uint8_t> frame;
};

class ModemHandle {
public:
    // Receives each decoded or failed frame event.
    using EventHook = std::function<void(const ModemEvent&)>;
    // Receives (level dB, squelch open, RMS level, carrier margin dB).
    using StatusHook = std::function<void(double, int, double, double)>;
    // Receives the frame progress in percent, -1 when idle.
    using ProgressHook = std::function<void(int)>;

    // Creates the modem state from config; state() is null when that fails.
    explicit ModemHandle(const movra_modem_config_t& config);
    // Destroys the state, then the hooks.
    ~ModemHandle();
    // Its address is the callbacks' user pointer, so it stays where it was made.
    ModemHandle(const ModemHandle&) = delete;
    ModemHandle& operator=(const ModemHandle&) = delete;

    // The modem state, or null when creation failed.
    movra_modem_t* state() const { return state_; }

    // Feeds received samples; events reach onEvent synchronously. True when the modem took them.
    bool feed(const float* samples, size_t count, EventHook onEvent);
    // Installs the status hook (an empty one switches status reports off).
    void setStatusHook(StatusHook hook);
    // Installs the progress hook (an empty one switches progress reports off).
    void setProgressHook(ProgressHook hook);

    // Restarts the receiver; keeps the squelch.
    void resetRx();
    // Transmit mode; the modem keeps the old one when any value is invalid.
    void setTxMode(uint8_t fec, uint8_t speed, uint8_t band);
    // Squelch trim in dB (finite values only).
    void setSquelchTrimDb(double trimDb);
    // Reads the squelch state; each pointer may be null. Non-zero when a floor is known.
    int squelchState(double* floorDb, double* levelDb, int* locked) const;
    // Sets and calibrates the squelch floor in dB.
    void setSquelchFloor(double floorDb);
    // Makes the current level the calibrated floor.
    void calibrateSquelch();
    // Lets the floor track again.
    void resetSquelchCalibration();
    // Copies the receiver's debug counters into out (zero without a state); nothing for null.
    void rxDebug(movra_modem_rx_debug_t* out) const;

    // Builds one transmission in the current transmit mode. False on any failure, including
    // running out of memory while copying the result; the modem's buffer is always freed.
    bool buildTx(const movra::MessageId& id, uint8_t msgClass, uint8_t dlg, uint8_t textFormat,
        uint8_t toKind, const QString& from, const QString& to, const std::vector<uint8_t>& binary,
        const QString& text, ModemTxResult& out);
    // Builds a plain text message in the state's text format into samples; false on failure.
    bool buildTxSimple(const movra::MessageId& id, const QString& from, const QString& to,
        const QString& text, std::vector<float>& samples);

private:
    static void onEvent(void* user, const movra_modem_event_t* event);
    static void onStatus(void* user, double snrDb, int squelchOpen, double level, double marginDb);
    static void onProgress(void* user, int percent);

    movra_modem_t* state_ = nullptr;
    EventHook eventHook_;
    StatusHook statusHook_;
    ProgressHook progressHook_;
};
