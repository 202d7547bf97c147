// Binary CAT framing, BCD levels, command keys and the log's hexadecimal form.
#include "cat_frames.h"

#include <algorithm>

namespace movra::cat {
namespace {

bool isBcdByte(quint8 byte)
{
    // Each nibble must be a decimal digit 0..9; 0x4A fails.
    return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}

int bcdValue(quint8 byte)
{
    // 0x47 gives 47. Callers check isBcdByte first.
    return (byte >> 4) * 10 + (byte & 0x0F);
}

} // namespace

QByteArray buildCivFrame(quint8 address, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 6);
    // The controller address always goes in the source position, after the transceiver's address.
    frame.append(char(0xFE)).append(char(0xFE)).append(char(address))
        .append(char(kCivControllerAddress)).append(payload).append(char(0xFD));
    return frame;
}

QByteArray buildOldYaesuFrame(quint8 opcode, const QByteArray& parameters)
{
    // Parameters beyond four bytes are dropped and fewer are padded with zero bytes, so the opcode
    // always lands in the fifth byte.
    QByteArray frame = parameters.left(4);
    frame.append(QByteArray(4 - frame.size(), '\0'));
    frame.append(char(opcode));
    return frame;
}

QByteArray oldYaesuStatusQuery()
{
    return buildOldYaesuFrame(0x03);
}

bool parseCivFrame(const QByteArray& frame, int* command, QByteArray* data, int* destination,
                   int* source)
{
    // Six bytes is the shortest frame: two preamble bytes, two addresses, the command and the end
    // marker. The addresses are not checked here.
    if (frame.size() < 6 || quint8(frame.at(0)) != 0xFE || quint8(frame.at(1)) != 0xFE
        || quint8(frame.back()) != 0xFD)
        return false;
    if (destination)
        *destination = quint8(frame.at(2));
    if (source)
        *source = quint8(frame.at(3));
    if (command)
        *command = quint8(frame.at(4));
    // The data is everything between the command byte and FD, including any sub-command byte, and
    // may be empty.
    if (data)
        *data = frame.mid(5, frame.size() - 6);
    return true;
}

bool parseOldYaesuReply(const QByteArray& reply, quint32* value, int* fifth)
{
    if (reply.size() != 5)
        return false;
    quint32 digits = 0;
    for (int i = 0; i < 4; ++i) {
        const quint8 byte = quint8(reply.at(i));
        if (!isBcdByte(byte))
            return false;
        // Big-endian BCD: 01 40 74 00 gives 1407400.
        digits = digits * 100 + quint32(bcdValue(byte));
    }
    if (value)
        *value = digits;
    if (fifth)
        *fifth = quint8(reply.at(4));
    return true;
}

QByteArray civPowerLevelBcd(int level)
{
    const int limited = std::clamp(level, 0, 255);
    const int rest = limited % 100;
    QByteArray bytes;
    // The hundreds byte is a plain 0..2, which is also valid BCD: 128 gives 01 28.
    bytes.append(char(limited / 100));
    bytes.append(char(((rest / 10) << 4) | (rest % 10)));
    return bytes;
}

bool parseCivFrequency(const QByteArray& bytes, quint64* hz)
{
    // Bytes after the fifth are ignored.
    if (bytes.size() < 5)
        return false;
    quint64 value = 0;
    // Reads from the fifth byte backwards so the most significant pair is multiplied up first: 00
    // 40 07 14 00 gives 14074000.
    for (int i = 4; i >= 0; --i) {
        const quint8 byte = quint8(bytes.at(i));
        if (!isBcdByte(byte))
            return false;
        value = value * 100 + quint64(bcdValue(byte));
    }
    if (hz)
        *hz = value;
    return true;
}

int parseCivPowerLevel(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return -1;
    const quint8 hundreds = quint8(bytes.at(0));
    const quint8 rest = quint8(bytes.at(1));
    // A hundreds byte above 2 cannot give a level of 255 or less. 02 99 passes this check and is
    // refused below as 299.
    if (hundreds > 2 || !isBcdByte(rest))
        return -1;
    const int level = hundreds * 100 + bcdValue(rest);
    return level > 255 ? -1 : level;
}

int civCommandKey(const QByteArray& frame)
{
    // Frames too short to hold a command byte all share key 0.
    if (frame.size() < 5)
        return 0;
    const int cmd = quint8(frame.at(4));
    // Only commands 0x14 and 0x1A put a sub-command byte into the key; for all others sub is 0xFF.
    const bool hasSub = (cmd == 0x14 || cmd == 0x1A) && frame.size() >= 6;
    const int sub = hasSub ? quint8(frame.at(5)) : 0xFF;
    // A frame carries data when it is longer than its header, command, optional sub-command and
    // FD. FE FE 94 E0 1A 06 FD (7 bytes) is a query with key 0x1A0600, and adding 01 02 makes a
    // set with key 0x1A0601, so a query and a set never coalesce.
    const int hasData = frame.size() > (hasSub ? 7 : 6) ? 1 : 0;
    return (cmd << 16) | (sub << 8) | hasData;
}

int textCommandKey(const QByteArray& text)
{
    if (text.size() < 3)
        return 0;
    const int letters = (quint8(text.at(0)) << 8) | quint8(text.at(1));
    // Only these four exact strings count as queries; anything else, including "TX;", is treated
    // as a set.
    const bool isQuery = text == "FA;" || text == "MD;" || text == "MD0;" || text == "PC;";
    // Shifting the two letters left makes room for the query bit, so "FA;" and "FA00014074000;"
    // differ only in the lowest bit.
    return (letters << 1) + (isQuery ? 0 : 1);
}

QString hexDump(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace movra::cat
