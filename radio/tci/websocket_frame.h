// WebSocket frame coding for the client side: final masked frames out, and bounded parsing
// of the frames a server sends, so a hostile length can neither overflow nor exhaust memory.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace movra::tci {

// Frame opcodes of RFC 6455.
enum WsOpcode : quint8 {
    WsContinuation = 0,
    WsText = 1,
    WsBinary = 2,
    WsClose = 8,
    WsPing = 9,
    WsPong = 10,
};

// Close status the client sends after a frame that breaks the protocol.
constexpr quint16 kWsCloseProtocolError = 1002;
// Close status the client sends after a frame or message above its size limits.
constexpr quint16 kWsCloseTooBig = 1009;
// Largest payload of one received frame.
constexpr quint64 kWsMaxFramePayload = 1024 * 1024;
// Largest message joined from received fragments.
constexpr qsizetype kWsMaxMessage = 4 * 1024 * 1024;
// Largest payload a control frame (close, ping, pong) may carry.
constexpr quint64 kWsMaxControlPayload = 125;

// True for close, ping, pong and the reserved control opcodes.
inline bool isControlOpcode(quint8 opcode) { return (opcode & 0x08) != 0; }

// One final frame as a client sends it: FIN set, the mask bit set, the shortest length form
// (one byte up to 125, 16 bits up to 65535, else 64 bits), then maskKey and the masked payload.
QByteArray encodeClientFrame(quint8 opcode, const QByteArray& payload,
                             const std::array<quint8, 4>& maskKey);

// The payload of a close frame: the status code big-endian.
QByteArray closePayload(quint16 code);

// One frame taken from the receive buffer, unmasked.
struct WsFrame {
    bool fin = false;       // last frame of its message
    quint8 opcode = 0;      // low four bits of the first byte
    QByteArray payload;     // unmasked payload
};

// What parseServerFrame found at the front of a buffer.
enum class WsParseStatus {
    NeedMore,       // not yet a whole frame: wait for more bytes
    Frame,          // a whole frame; consumed bytes belong to it
    TooBig,         // the announced length is above kWsMaxFramePayload
    ProtocolError,  // a control frame that is fragmented or longer than 125 bytes
};

// Result of parseServerFrame.
struct WsParseResult {
    WsParseStatus status = WsParseStatus::NeedMore;
    qsizetype consumed = 0;  // bytes of the buffer the frame took (only for Frame)
    WsFrame frame;           // the frame (only for Frame)
};

// Reads the first frame of buffer. Size and control-frame faults are reported as soon as the
// header shows them, before any payload has to arrive. A masked server frame is accepted.
// A view lets the caller walk a buffer without trimming it after every frame.
WsParseResult parseServerFrame(QByteArrayView buffer);

} // namespace movra::tci
