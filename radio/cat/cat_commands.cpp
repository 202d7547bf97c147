// CAT command builders for Yaesu (new and old), Kenwood, wolf and Icom CI-V.
#include "cat_commands.h"

#include "cat_frames.h"
#include "cat_settings_words.h"
#include "icom_profile.h"

#include <algorithm>

namespace movra::cat {
namespace {

// True for the ";"-terminated text command sets: new-dialect Yaesu, Kenwood and wolf. Old Yaesu
// and Icom use binary frames.
bool isTextProtocol(int protocol, int dialect)
{
    return (protocol == ProtocolYaesu && dialect != YaesuOld) || protocol == ProtocolKenwood
        || protocol == ProtocolWolf;
}

bool isOldYaesu(int protocol, int dialect)
{
    return protocol == ProtocolYaesu && dialect == YaesuOld;
}

QByteArray zeroPadded(quint64 value, int width)
{
    // Left-pads with '0' to width. rightJustified does not truncate, so a longer number is written
    // whole: 7074000 at width 8 gives "07074000".
    return QByteArray::number(value).rightJustified(width, '0');
}

// Two decimal digits in one byte, the tens digit in the high nibble.
char bcdPair(quint64 twoDigits)
{
    // twoDigits must be 0..99; 47 gives 0x47.
    return char(((twoDigits / 10) << 4) | (twoDigits % 10));
}

QByteArray civFrequencyBcd(quint64 hz)
{
    QByteArray bytes;
    // Only the lowest ten decimal digits are encoded, as five BCD bytes with the least significant
    // pair first: 14074000 Hz gives 00 40 07 14 00.
    for (int i = 0; i < 5; ++i, hz /= 100)
        bytes.append(bcdPair(hz % 100));
    return bytes;
}

QByteArray oldYaesuFrequencyBcd(quint64 hz)
{
    // Works in tens of hertz as eight BCD digits with the most significant byte first, and the
    // units digit of hz is discarded: 14074000 Hz gives 1407400, written 01 40 74 00.
    quint64 tens = (hz / 10) % 100000000ULL;
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, tens /= 100)
        bytes[i] = bcdPair(tens % 100);
    return bytes;
}

bool isLowerSideband(const QString& submode)
{
    // Only this submode selects the lower sideband; anything else, including an empty submode,
    // counts as upper sideband for SSB.
    return submode.trimmed().toUpper() == QLatin1String("LSB");
}

// Old Yaesu mode byte, or -1 for no command.
int oldYaesuModeCode(const QString& mode, bool lsb, bool dataMode)
{
    if (mode == QLatin1String("SSB"))
        return dataMode ? 0x0A : (lsb ? 0x00 : 0x01);
    if (mode == QLatin1String("FM"))
        return dataMode ? 0x0C : 0x08;
    // NFM sets the high bit of the FM code. In data mode FM and NFM share 0x0C.
    if (mode == QLatin1String("NFM"))
        return dataMode ? 0x0C : 0x88;
    // AM has no data variant, so data AM sends no command.
    if (mode == QLatin1String("AM"))
        return dataMode ? -1 : 0x04;
    // CW, RTTY and unknown names get no code, so the old dialect sends no mode command for them.
    return -1;
}

// Kenwood-style mode digit (new Yaesu, Kenwood, wolf), or -1 for no command.
int textModeCode(int protocol, const QString& mode, bool lsb, bool dataMode)
{
    // mode arrives already trimmed and upper-cased by buildModeCommand.
    const bool ssb = mode == QLatin1String("SSB");
    const bool fm = mode == QLatin1String("FM") || mode == QLatin1String("NFM");
    int code = -1;
    if (ssb)
        code = lsb ? 1 : 2;
    else if (mode == QLatin1String("CW"))
        code = 3;
    else if (fm)
        code = 4;
    else if (mode == QLatin1String("AM"))
        code = 5;
    else if (mode == QLatin1String("RTTY"))
        code = 6;
    // The plain codes are shared by all three text protocols and are used unless data mode asks
    // for a variant.
    if (code < 0 || !dataMode)
        return code;
    // Yaesu and wolf fold data mode into the mode digit. Kenwood keeps the plain code and switches
    // data with the DA command from buildDataModeCommand.
    if (protocol == ProtocolYaesu && ssb)
        return lsb ? 8 : 12;
    if (protocol == ProtocolYaesu && fm)
        return 10;
    if (protocol == ProtocolWolf && ssb)
        return lsb ? 6 : 9;
    return code;
}

// The CI-V mode byte. Data mode is not carried here but by the 1A 06 command in
// buildDataModeCommand.
int civModeCode(const QString& mode, bool lsb)
{
    if (mode == QLatin1String("SSB"))
        return lsb ? 0x00 : 0x01;
    if (mode == QLatin1String("AM"))
        return 0x02;
    if (mode == QLatin1String("CW"))
        return 0x03;
    if (mode == QLatin1String("RTTY"))
        return 0x04;
    if (mode == QLatin1String("FM") || mode == QLatin1String("NFM"))
        return 0x05;
    return -1;
}

QByteArray civ(quint8 address, std::initializer_list<int> payload)
{
    QByteArray bytes;
    // Each int is truncated to one byte before framing, so {0x1C, 0x00, 0x01} becomes FE FE addr
    // E0 1C 00 01 FD.
    for (int byte : payload)
        bytes.append(char(byte));
    return buildCivFrame(address, bytes);
}

} // namespace

bool isFrequencyInRange(quint64 hz)
{
    // Both bounds are inclusive; 0 Hz is out of range.
    return hz >= 1 && hz <= 300000000000ULL;
}

QByteArray buildPttCommand(int protocol, quint8 civAddress, bool on, int dialect, int icomProfile)
{
    // The old-dialect check must come first because old Yaesu also has protocol ProtocolYaesu.
    if (isOldYaesu(protocol, dialect))
        return buildOldYaesuFrame(on ? 0x08 : 0x88);
    if (protocol == ProtocolYaesu)
        return on ? "TX1;" : "TX0;";
    if (protocol == ProtocolKenwood || protocol == ProtocolWolf)
        return on ? "TX;" : "RX;";
    // Icom profiles without CAT push-to-talk fall through to an empty result.
    if (protocol == ProtocolIcom && icomCapabilities(icomProfile).catPtt)
        return civ(civAddress, {0x1C, 0x00, on ? 0x01 : 0x00});
    return {};
}

QByteArray buildFreqCommand(int protocol, quint8 civAddress, quint64 hz, int dialect, int digits)
{
    if (isOldYaesu(protocol, dialect))
        return buildOldYaesuFrame(0x01, oldYaesuFrequencyBcd(hz));
    // The width is clamped to 8 or 9 digits: 14074000 Hz with digits 8 gives "FA14074000;".
    if (protocol == ProtocolYaesu)
        return "FA" + zeroPadded(hz, std::clamp(digits, 8, 9)) + ';';
    // Always eleven digits: 14074000 Hz gives "FA00014074000;".
    if (protocol == ProtocolKenwood || protocol == ProtocolWolf)
        return "FA" + zeroPadded(hz, 11) + ';';
    if (protocol == ProtocolIcom)
        return buildCivFrame(civAddress, char(0x05) + civFrequencyBcd(hz));
    return {};
}

QByteArray buildModeCommand(int protocol, quint8 civAddress, const QString& mode,
                            const QString& submode, bool dataMode, int dialect, int filter,
                            int icomProfile)
{
    // Trimmed and upper-cased, so " ssb " matches SSB in every mode table.
    const QString name = mode.trimmed().toUpper();
    const bool lsb = isLowerSideband(submode);
    if (isOldYaesu(protocol, dialect)) {
        const int code = oldYaesuModeCode(name, lsb, dataMode);
        return code < 0 ? QByteArray() : buildOldYaesuFrame(0x07, QByteArray(1, char(code)));
    }
    if (isTextProtocol(protocol, dialect)) {
        const int code = textModeCode(protocol, name, lsb, dataMode);
        if (code < 0)
            return {};
        // The code is written as one upper-case hex digit, so Yaesu data USB (12) becomes "MD0C;"
        // and data FM (10) becomes "MD0A;".
        const QByteArray digit = QByteArray::number(code, 16).toUpper();
        // Yaesu puts a 0 before the digit; Kenwood and wolf use "MD" alone.
        return (protocol == ProtocolYaesu ? "MD0" : "MD") + digit + ';';
    }
    if (protocol == ProtocolIcom) {
        const int code = civModeCode(name, lsb);
        if (code < 0)
            return {};
        QByteArray payload;
        payload.append(char(0x06)).append(char(code));
        // The filter is clamped to 1..3 and is only appended for profiles whose mode command takes
        // it.
        if (icomCapabilities(icomProfile).modeFilter)
            payload.append(char(std::clamp(filter, 1, 3)));
        return buildCivFrame(civAddress, payload);
    }
    return {};
}

QByteArray buildDataModeCommand(int protocol, quint8 civAddress, bool on, int filter,
                                int icomProfile)
{
    if (protocol == ProtocolKenwood)
        return on ? "DA1;" : "DA0;";
    if (protocol == ProtocolIcom && icomCapabilities(icomProfile).dataMode) {
        // On sends 1A 06 01 followed by the filter clamped to 1..3; off sends 1A 06 00 00.
        if (on)
            return civ(civAddress, {0x1A, 0x06, 0x01, std::clamp(filter, 1, 3)});
        return civ(civAddress, {0x1A, 0x06, 0x00, 0x00});
    }
    return {};
}

QByteArray buildPowerCommand(int protocol, quint8 civAddress, int watts, int maxWatts, int dialect,
                             int icomProfile)
{
    // Negative watts become 0 for every protocol.
    const int power = std::max(0, watts);
    if (isTextProtocol(protocol, dialect))
        return "PC" + zeroPadded(quint64(power), 3) + ';';
    if (protocol == ProtocolIcom && icomCapabilities(icomProfile).powerControl) {
        // A maxWatts below 1 is treated as 1, so the division below never divides by zero.
        const double full = std::max(1, maxWatts);
        // The rounded share of 255: 50 W of 100 gives 127.5 + 0.5, which truncates to 128 and is
        // sent as 14 0A 01 28.
        const int level = int(std::clamp(power * 255.0 / full + 0.5, 0.0, 255.0));
        return buildCivFrame(civAddress, QByteArray("\x14\x0A", 2) + civPowerLevelBcd(level));
    }
    return {};
}

} // namespace movra::cat
