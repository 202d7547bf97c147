// The metadata block of a transmitted frame and the message id of a transmission.
#include "transmit_metadata.h"

#include "app_settings.h"
#include "movra_modem_blocks.h"

#include <QtMath>

#include <array>

namespace movra {

namespace {

// One row of the submode table: the code is only meaningful together with its mode, since
// numbering restarts at 1 within each mode.
struct SubmodeCode {
    const char* mode;
    const char* submode;
    uint8_t code;
};

// Rows are matched on both mode and submode, so "USB" under "AM" finds no row and gives 0.
const SubmodeCode kSubmodeCodes[] = {
    {"SSB", "USB", 1}, {"SSB", "LSB", 2},
    {"AM", "AM", 1},   {"AM", "DSB", 2},  {"AM", "SSB-AM", 3},
    {"FM", "FM", 1},   {"FM", "NFM", 2},  {"FM", "WFM", 3},
};

QString normalizedName(const QString& name)
{
    return name.trimmed().toUpper();
}

} // namespace

// Names are trimmed and upper-cased first, so " ssb " and "Ssb" both give 1.
uint8_t modeMetaCode(const QString& mode)
{
    const QString m = normalizedName(mode);
    if (m == QLatin1String("SSB"))
        return 1;
    if (m == QLatin1String("AM"))
        return 2;
    if (m == QLatin1String("FM"))
        return 3;
    return 0;
}

uint8_t submodeMetaCode(const QString& mode, const QString& submode)
{
    const QString m = normalizedName(mode);
    const QString s = normalizedName(submode);
    for (const SubmodeCode& row : kSubmodeCodes) {
        if (m == QLatin1String(row.mode) && s == QLatin1String(row.submode))
            return row.code;
    }
    return 0;
}

// Compared exactly as stored, unlike the mode names: "CAT" or " cat" gives 0.
uint8_t pttKindCode(const QString& pttMode)
{
    if (pttMode == QLatin1String("man"))
        return 1;
    if (pttMode == QLatin1String("vox"))
        return 2;
    if (pttMode == QLatin1String("cat"))
        return 3;
    if (pttMode == QLatin1String("tci"))
        return 4;
    return 0;
}

// Refused in two cases: an Icom profile without power control, or the old Yaesu dialect. A
// non-Icom rig is limited only by the dialect flag.
bool catPowerControlPossible(bool icomProtocol, bool icomHasPowerControl, bool yaesuOldDialect)
{
    return !(icomProtocol && !icomHasPowerControl) && !yaesuOldDialect;
}

// Only "cat" and "tci" can manage power; "man", "vox" and unknown modes always give false.
bool txPowerManaged(const QString& pttMode, bool catManagePower, bool catPowerPossible,
                    bool tciManagePower)
{
    if (pttMode == QLatin1String("cat"))
        return catManagePower && catPowerPossible;
    if (pttMode == QLatin1String("tci"))
        return tciManagePower;
    return false;
}

// On false, *seconds is left untouched. Example: kMetadataEpochSeconds + 90 gives 90.
bool metadataTimeSeconds(qint64 epochSeconds, uint64_t* seconds)
{
    if (epochSeconds < kMetadataEpochSeconds)
        return false;
    *seconds = uint64_t(epochSeconds - kMetadataEpochSeconds);
    return true;
}

// Records are appended in a fixed order after the caller's bytes. Each writer advances used and is
// bounded by cap.
QByteArray buildTxMetadata(const TxMetadataInput& input)
{
    std::array<uint8_t, kTxMetadataCapacity> buf{};
    size_t used = 0;
    const size_t cap = buf.size();
    const int payloadLen = input.callerPayload.size();
    // An empty payload, or one longer than the buffer, is dropped whole rather than cut.
    if (payloadLen >= 1 && payloadLen <= kTxMetadataCapacity) {
        std::copy(input.callerPayload.begin(), input.callerPayload.end(), buf.begin());
        used = size_t(payloadLen);
    }
    // A writer that finds no room refuses its record; the block simply goes without it.
    uint64_t seconds = 0;
    if (metadataTimeSeconds(input.nowEpochSeconds, &seconds))
        movra_modem_tlv_put_time(buf.data(), &used, cap, seconds);
    // Only the low byte of the band id is written.
    if (input.rigBandId > 0)
        movra_modem_tlv_put_range(buf.data(), &used, cap, uint8_t(input.rigBandId & 0xff));
    // Megahertz become tenths of a hertz: 14.074 MHz gives 140740000.
    if (input.rigFreqMhz > 0.0)
        movra_modem_tlv_put_freq(buf.data(), &used, cap,
                                 uint64_t(qRound64(input.rigFreqMhz * 10000000.0)));
    if (input.rigModeCode != 0)
        movra_modem_tlv_put_mode(buf.data(), &used, cap, input.rigModeCode, input.rigSubmodeCode);
    // The push-to-talk record is written even for kind 0. Example: "cat" (3) with managed power
    // gives 0x83.
    const uint8_t ptt = uint8_t(input.pttKind | (input.powerManaged ? kPttPowerManagedFlag : 0));
    movra_modem_tlv_put_ptt(buf.data(), &used, cap, ptt);
    // Watts become milliwatts: 100 W gives 100000.
    if (input.powerManaged && input.powerW > 0)
        movra_modem_tlv_put_power(buf.data(), &used, cap, uint64_t(input.powerW) * 1000u);
    return QByteArray(reinterpret_cast<const char*>(buf.data()), int(used));
}

QByteArray referenceIdRecord(const MessageId& answeredId)
{
    std::array<uint8_t, kTxMetadataCapacity> buf{};
    size_t used = 0;
    movra_modem_tlv_put_ref_id(buf.data(), &used, buf.size(), answeredId.data());
    return QByteArray(reinterpret_cast<const char*>(buf.data()), int(used));
}

MessageId messageIdFromCounter(quint64 counter)
{
    MessageId id{};
    // Byte 0 takes bits 56..63. Example: counter 0x0102 gives six zero bytes, then 0x01, then
    // 0x02.
    for (int i = 0; i < 8; ++i)
        id[size_t(i)] = quint8(counter >> (56 - 8 * i));
    return id;
}

MessageId takeMessageId(AppSettings& settings)
{
    return messageIdFromCounter(settings.nextMessageId());
}

} // namespace movra
