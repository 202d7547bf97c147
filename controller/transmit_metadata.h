// The metadata block that rides in the binary part of every transmitted frame (time, band,
// frequency, mode, push-to-talk kind, power), the reference to an answered message, and the
// message id of a transmission. Written with the modem's own record writers.
#pragma once

#include "log_entry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class AppSettings;

namespace movra {

// Largest metadata block of a frame in bytes.
constexpr int kTxMetadataCapacity = 256;

// Seconds since the epoch of the metadata clock's zero (2026-09-14 21:00:00 UTC).
constexpr qint64 kMetadataEpochSeconds = 1789419600;

// ---- Codes written into the records ----

// Mode code of a rig mode: "SSB" 1, "AM" 2, "FM" 3, any other 0 (trimmed, any case).
uint8_t modeMetaCode(const QString& mode);

// Submode code within a mode: SSB "USB" 1 "LSB" 2; AM "AM" 1 "DSB" 2 "SSB-AM" 3; FM "FM" 1
// "NFM" 2 "WFM" 3; 0 for an empty or unlisted submode.
uint8_t submodeMetaCode(const QString& mode, const QString& submode);

// Push-to-talk kind of the setting "ptt_mode": "man" 1, "vox" 2, "cat" 3, "tci" 4; 0 otherwise.
uint8_t pttKindCode(const QString& pttMode);

// Flag added to the push-to-talk kind when the transmit power is managed.
constexpr uint8_t kPttPowerManagedFlag = 0x80;

// CAT can set the power unless an Icom profile lacks power control or a Yaesu speaks the old
// dialect.
bool catPowerControlPossible(bool icomProtocol, bool icomHasPowerControl, bool yaesuOldDialect);

// Power is managed with CAT push-to-talk when "cat_manage_power" is on and CAT can set it, and
// with TCI push-to-talk when "tci_manage_power" is on.
bool txPowerManaged(const QString& pttMode, bool catManagePower, bool catPowerPossible,
                    bool tciManagePower);

// Seconds on the metadata clock; false before its zero.
bool metadataTimeSeconds(qint64 epochSeconds, uint64_t* seconds);

// ---- The block ----

// What the metadata block of one transmission says.
struct TxMetadataInput {
    QByteArray callerPayload;  // records of the caller (a reference id); attached when 1..256 bytes
    qint64 nowEpochSeconds = 0;
    int rigBandId = 0;         // band of the band plan 1..29; 0 unknown
    double rigFreqMhz = 0.0;   // 0 unknown
    uint8_t rigModeCode = 0;   // 0 unknown (no mode record)
    uint8_t rigSubmodeCode = 0;
    uint8_t pttKind = 0;       // pttKindCode of "ptt_mode"
    bool powerManaged = false;
    int powerW = 0;            // power in watts; no power record unless managed and above 0
};

// The records in order: the caller's, time, band, frequency, mode, push-to-talk kind, power. A
// record that no longer fits in 256 bytes is left out.
QByteArray buildTxMetadata(const TxMetadataInput& input);

// One reference-id record naming the answered message.
QByteArray referenceIdRecord(const MessageId& answeredId);

// ---- Message id ----

// The 8 bytes of a counter value, most significant byte first.
MessageId messageIdFromCounter(quint64 counter);

// Takes the next value of the settings' "message_id_counter" (the settings are not saved).
MessageId takeMessageId(AppSettings& settings);

} // namespace movra
