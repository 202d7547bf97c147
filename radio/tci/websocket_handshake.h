// The client side of the WebSocket opening handshake: the request, the accept value, finding
// the end of the response head within a bound, and the checks a 101 response must pass.
#pragma once

#include <QByteArray>
#include <QString>

namespace movra::tci {

// Largest response head (status line and headers) the client waits for.
constexpr qsizetype kWsMaxHandshakeHead = 16 * 1024;

// The Sec-WebSocket-Key text for 16 raw key bytes: their base64 form (24 characters).
QByteArray handshakeKeyText(const QByteArray& rawKey);

// The Sec-WebSocket-Accept value a server must answer to keyText: base64 of the SHA-1 of the
// key text followed by the protocol's fixed GUID.
QByteArray acceptValueFor(const QByteArray& keyText);

// The whole request, lines ended by CR LF: GET path, Host with the port always written,
// Upgrade, Connection, the key, version 13 and Origin only when origin is not empty.
QByteArray buildHandshakeRequest(const QString& path, const QString& host, quint16 port,
                                 const QString& origin, const QByteArray& keyText);

// Length of the response head at the front of buffer, up to and including its empty line;
// 0 while the empty line has not arrived.
qsizetype handshakeHeadLength(const QByteArray& buffer);

// True when buffer holds no complete head and already more than kWsMaxHandshakeHead bytes.
bool handshakeHeadTooLarge(const QByteArray& buffer);

// Outcome of checking a response head.
enum class HandshakeVerdict {
    Accepted,        // a 101 with the upgrade headers and the exact accept value
    Rejected,        // the status line is not "HTTP/1.1 101"
    NotUpgraded,     // Upgrade is not websocket or Connection lacks upgrade
    AcceptMismatch,  // the accept value is missing or differs (letter case counts)
};

// Result of checkHandshakeResponse.
struct HandshakeCheck {
    HandshakeVerdict verdict = HandshakeVerdict::Rejected;
    QString statusLine;  // the first line, trimmed, read as Latin-1
};

// Checks a response head against the accept value expected for the key sent.
HandshakeCheck checkHandshakeResponse(const QByteArray& head, const QByteArray& expectedAccept);

// A request target fit for a log line: the query (which may carry a ticket or a token) is
// replaced by "?...".
QString targetForLog(const QString& path);

} // namespace movra::tci
