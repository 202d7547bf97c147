// Encoding of client frames and bounded decoding of server frames.
#include "tci/websocket_frame.h"

namespace movra::tci {
namespace {

// Reads the most significant byte first, so bytes 0x01 0x2C give 300; the caller makes sure that
// offset plus bytes lies within the buffer.
quint64 readBigEndian(QByteArrayView buffer, qsizetype offset, int bytes)
{
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<quint8>(buffer.at(offset + i));
    return value;
}

// Writes the low bytes of value, most significant first, so 1000 in two bytes gives 0x03 0xE8.
void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray encodeClientFrame(quint8 opcode, const QByteArray& payload,
                             const std::array<quint8, 4>& maskKey)
{
    const quint64 length = static_cast<quint64>(payload.size());
    QByteArray frame;
    // 14 is the largest header: two fixed bytes, an eight-byte length and the four-byte key.
    frame.reserve(payload.size() + 14);
    // FIN is always set, so each message goes out as one frame; only the low four bits of opcode
    // are kept.
    frame.append(static_cast<char>(0x80 | (opcode & 0x0F)));
    if (length <= 125) {
        // The mask bit 0x80 is set in every length byte; 0xFE and 0xFF are that bit with 126 and
        // 127, announcing a 2- or 8-byte length, so a 300-byte payload gives 0xFE 0x01 0x2C.
        frame.append(static_cast<char>(0x80 | length));
    } else if (length <= 65535) {
        frame.append(static_cast<char>(0xFE));
        appendBigEndian(frame, length, 2);
    } else {
        frame.append(static_cast<char>(0xFF));
        appendBigEndian(frame, length, 8);
    }
    for (quint8 k : maskKey)
        frame.append(static_cast<char>(k));
    const qsizetype start = frame.size();
    frame.append(payload);
    // Each payload byte is XORed with the key byte at its index modulo 4, after the payload is
    // appended behind the header.
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame[start + i] = static_cast<char>(frame.at(start + i) ^ maskKey[i % 4]);
    return frame;
}

QByteArray closePayload(quint16 code)
{
    QByteArray payload;
    appendBigEndian(payload, code, 2);
    return payload;
}

WsParseResult parseServerFrame(QByteArrayView buffer)
{
    WsParseResult result;
    const qsizetype available = buffer.size();
    // With too few bytes the result comes back unfilled and nothing is consumed, so the caller
    // waits for more.
    if (available < 2)
        return result;
    const quint8 first = static_cast<quint8>(buffer.at(0));
    const quint8 second = static_cast<quint8>(buffer.at(1));
    const bool fin = (first & 0x80) != 0;
    const quint8 opcode = first & 0x0F;
    const bool masked = (second & 0x80) != 0;
    quint64 length = second & 0x7F;
    qsizetype header = 2;
    if (length == 126) {
        if (available < 4)
            return result;
        length = readBigEndian(buffer, 2, 2);
        header = 4;
    } else if (length == 127) {
        if (available < 10)
            return result;
        length = readBigEndian(buffer, 2, 8);
        header = 10;
    }
    // Control frames may not be fragmented and have a bounded payload; this runs before the size
    // limit, so an oversized control frame counts as a protocol error.
    if (isControlOpcode(opcode) && (!fin || length > kWsMaxControlPayload)) {
        result.status = WsParseStatus::ProtocolError;
        return result;
    }
    // Rejected from the announced length alone, before the payload arrives, so an oversized frame
    // is never buffered.
    if (length > kWsMaxFramePayload) {
        result.status = WsParseStatus::TooBig;
        return result;
    }
    std::array<quint8, 4> key{};
    // A masked server frame is still accepted; its key is read here and the payload is unmasked
    // below.
    if (masked) {
        if (available < header + 4)
            return result;
        for (int i = 0; i < 4; ++i)
            key[i] = static_cast<quint8>(buffer.at(header + i));
        header += 4;
    }
    // Subtract instead of adding header and length, so no length can wrap the comparison.
    if (static_cast<quint64>(available - header) < length)
        return result;
    const qsizetype size = static_cast<qsizetype>(length);
    result.frame.fin = fin;
    result.frame.opcode = opcode;
    result.frame.payload = buffer.sliced(header, size).toByteArray();
    if (masked) {
        for (qsizetype i = 0; i < size; ++i)
            result.frame.payload[i] = static_cast<char>(result.frame.payload.at(i) ^ key[i % 4]);
    }
    // A 300-byte unmasked payload has a 4-byte header, so the frame consumes 304 bytes.
    result.consumed = header + size;
    result.status = WsParseStatus::Frame;
    return result;
}

} // namespace movra::tci
