// Opening handshake of the WebSocket client: request text and strict response checks.
#include "tci/websocket_handshake.h"

#include <QCryptographicHash>
#include <QList>

namespace movra::tci {
namespace {

// The blank line that ends the response head; whatever follows it in the buffer is already frame
// data.
const QByteArray kHeadEnd("\r\n\r\n");

// Value of the last header whose name matches (letter case ignored), trimmed; null if absent.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& lowerName)
{
    QByteArray value;
    const QByteArray prefix = lowerName + ':';
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith(prefix)) {
            value = trimmed.mid(prefix.size()).trimmed();
            // mid() of an empty remainder can give a null array, and null means absent here, so a
            // header present with an empty value becomes an empty but non-null array.
            if (value.isNull())
                value = QByteArray("");
        }
    }
    return value;
}

bool isSwitchingProtocolsLine(const QByteArray& line)
{
    const QByteArray code("HTTP/1.1 101");
    // Only "HTTP/1.1 101" alone or followed by a space passes, so "HTTP/1.1 1010" and "HTTP/1.0
    // 101" are both rejected.
    return line == code || line.startsWith(code + ' ');
}

// Connection is a comma-separated token list; one token must be "upgrade".
bool connectionHasUpgrade(const QByteArray& value)
{
    // "keep-alive, Upgrade" splits into "keep-alive" and " Upgrade", and the second matches after
    // trimming and lowering. An absent header gives one empty token and so false.
    const QList<QByteArray> tokens = value.split(',');
    for (const QByteArray& token : tokens) {
        if (token.trimmed().toLower() == "upgrade")
            return true;
    }
    return false;
}

} // namespace

QByteArray handshakeKeyText(const QByteArray& rawKey)
{
    return rawKey.toBase64();
}

QByteArray acceptValueFor(const QByteArray& keyText)
{
    const QByteArray guid("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    // The key is hashed as the base64 text that was sent, not as its decoded raw bytes.
    return QCryptographicHash::hash(keyText + guid, QCryptographicHash::Sha1).toBase64();
}

QByteArray buildHandshakeRequest(const QString& path, const QString& host, quint16 port,
                                 const QString& origin, const QByteArray& keyText)
{
    QByteArray request;
    request += "GET " + path.toUtf8() + " HTTP/1.1\r\n";
    request += "Host: " + host.toUtf8() + ':' + QByteArray::number(port) + "\r\n";
    request += "Upgrade: websocket\r\n";
    request += "Connection: Upgrade\r\n";
    request += "Sec-WebSocket-Key: " + keyText + "\r\n";
    request += "Sec-WebSocket-Version: 13\r\n";
    if (!origin.isEmpty())
        request += "Origin: " + origin.toUtf8() + "\r\n";
    // This empty line ends the request head, the same CR LF CR LF that handshakeHeadLength looks
    // for in the reply.
    request += "\r\n";
    return request;
}

qsizetype handshakeHeadLength(const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf(kHeadEnd);
    // If the terminator starts at index 10, the head is 14 bytes long, and bytes from 14 on belong
    // to the frames.
    return end < 0 ? 0 : end + kHeadEnd.size();
}

bool handshakeHeadTooLarge(const QByteArray& buffer)
{
    const qsizetype length = handshakeHeadLength(buffer);
    // Once the head is complete, only its own length counts, so frame bytes that arrived right
    // after it never push a good response over the limit.
    if (length > 0)
        return length > kWsMaxHandshakeHead;
    return buffer.size() > kWsMaxHandshakeHead;
}

HandshakeCheck checkHandshakeResponse(const QByteArray& head, const QByteArray& expectedAccept)
{
    HandshakeCheck check;
    // Splitting on LF leaves each CR in place, and trimmed() removes it. The verdict names the
    // first check that fails, in the order status, upgrade headers, accept.
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    check.statusLine = QString::fromLatin1(statusLine);
    if (!isSwitchingProtocolsLine(statusLine)) {
        check.verdict = HandshakeVerdict::Rejected;
        return check;
    }
    const QList<QByteArray> headers = lines.mid(1);
    if (headerValue(headers, "upgrade").toLower() != "websocket"
        || !connectionHasUpgrade(headerValue(headers, "connection"))) {
        check.verdict = HandshakeVerdict::NotUpgraded;
        return check;
    }
    const QByteArray accept = headerValue(headers, "sec-websocket-accept");
    // The emptiness test keeps a missing or empty header from matching an empty expected value.
    if (accept.isEmpty() || accept != expectedAccept) {
        check.verdict = HandshakeVerdict::AcceptMismatch;
        return check;
    }
    check.verdict = HandshakeVerdict::Accepted;
    return check;
}

QString targetForLog(const QString& path)
{
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    if (query < 0)
        return path;
    // "/tci?token=abc" becomes "/tci?..."; a path with no '?' is returned unchanged.
    return path.left(query) + QStringLiteral("?...");
}

} // namespace movra::tci
