// The decisions of an outbox transmission: its own transmit mode for one build, the temporary
// frequency, mode and power of the transceiver, the text in its requested format, and the
// answer given to the file automation.
#pragma once

#include "outbox_message.h"
#include "transmit_texts.h"
#include "tx_mode_bytes.h"

#include <QString>

#include <cstdint>

namespace movra {

// ---- Transmit mode for one build ----

// True when the request names a speed, band or FEC of its own.
bool outboxOverridesTxMode(const OutboxMessage& message);

// The request's mode: each value it does not name stays the current one.
TxModeBytes outboxTxMode(const OutboxMessage& message, const TxModeBytes& current);

// ---- Transceiver override ----

// True when the request names a frequency, mode, submode or power.
bool outboxOverridesRig(const OutboxMessage& message);

// Frequency, mode and submode the transceiver is set to (the station's own where the request
// names none). The station's values are the ones put back afterwards.
struct OutboxRigTarget {
    qint64 freqHz = 0;
    QString mode;
    QString submode;
};
OutboxRigTarget outboxRigTarget(const OutboxMessage& message, qint64 opFreqHz,
                                const QString& opMode, const QString& opSubmode);

// What an outbox override changed and is put back when the transmission ends: the station's
// frequency, mode, submode and power settings, the control path, and the transceiver snapshot
// the metadata is written from.
struct RigOverrideBackup {
    qint64 freqHz = 0;
    QString mode;
    QString submode;
    int powerW = 0;
    bool viaCat = false; // false: through TCI
    int rigBandId = 0;
    double rigFreqMhz = 0.0;
    QString rigMode;
    uint8_t rigModeCode = 0;
    uint8_t rigSubmodeCode = 0;
    QString rigSubmode;
};

// The frequency, mode and power reach the transceiver only with CAT or TCI push-to-talk.
bool outboxRigPathUsable(const QString& pttMode);

// What happens with a requested power.
enum class OutboxPowerAction {
    None,              // no power asked for
    Apply,             // set for the transmission
    IcomUnsupported,   // warned: the Icom profile has no power control
    NotManaged,        // warned: power management is off
};
OutboxPowerAction outboxPowerAction(int requestedW, bool powerManaged, bool viaCat,
                                    bool catPowerPossible);

// A requested power bounded to the configured maximum of the control path in use (limit 0 or
// less: no limit known).
int outboxPowerW(int requestedW, int limitW);

// ---- Text and answer ----

// The text of a request in its format, or why it cannot go.
struct OutboxText {
    bool ok = false;
    PreparedTxText prepared;
    const char* refusal = nullptr; // source status text when not ok
};

// Sanitised; automatic format (negative) as prepareTxText; UTF-8 up to 512 bytes; the packed
// formats upper-cased and only when they carry the text.
OutboxText prepareOutboxText(const QString& text, int textFormat);

// Accepted when the transmission was posted; rejected when the text cannot go as asked (the
// file is set aside); otherwise refused for now (the file is tried again later).
OutboxSendResult outboxSendResult(bool textRejected, bool transmitted);

} // namespace movra
