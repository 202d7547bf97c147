// Scripted raw WebSocket server for client tests.
#include "raw_websocket_peer.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace movra::test {

RawWebSocketPeer::RawWebSocketPeer(QObject* parent)
    : QObject(parent)
    , reply_(&RawWebSocketPeer::switchingProtocols)
{
    connect(&server_, &QTcpServer::newConnection, this, &RawWebSocketPeer::onNewConnection);
}

RawWebSocketPeer::~RawWebSocketPeer()
{
    if (client_) {
        // Disconnecting first keeps the socket's disconnected signal from reaching this object
        // while it is being destroyed. client_ is a QPointer, so it is null if the socket was
        // already deleted.
        client_->disconnect(this);
        delete client_;
    }
    server_.close();
}

bool RawWebSocketPeer::listen()
{
    // Port 0 lets the system choose a free port; port() reports the one chosen.
    return server_.listen(QHostAddress::LocalHost, 0);
}

quint16 RawWebSocketPeer::port() const
{
    return server_.serverPort();
}

void RawWebSocketPeer::setReply(ReplyBuilder builder)
{
    reply_ = std::move(builder);
    // Setting a builder also re-enables answering after an earlier setNoReply.
    answer_ = true;
}

void RawWebSocketPeer::setNoReply()
{
    answer_ = false;
}

bool RawWebSocketPeer::sendRaw(const QByteArray& bytes)
{
    if (!client_)
        return false;
    client_->write(bytes);
    // flush pushes the bytes to the socket now instead of waiting for the event loop.
    client_->flush();
    return true;
}

void RawWebSocketPeer::dropClient()
{
    if (client_)
        client_->disconnectFromHost();
}

void RawWebSocketPeer::stopReading()
{
    // With reading_ false, onReadyRead returns before readAll. Qt then holds at most 4096 unread
    // bytes and the shrunken kernel buffer fills, so the TCP window closes and the client's writes
    // back up on its own side.
    reading_ = false;
    if (client_) {
        client_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        client_->setReadBufferSize(4096);
    }
}

QByteArray RawWebSocketPeer::requestHead() const
{
    return requestHead_;
}

QList<ClientFrame> RawWebSocketPeer::clientFrames() const
{
    return frames_;
}

bool RawWebSocketPeer::hasClient() const
{
    return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

int RawWebSocketPeer::connectionCount() const
{
    return connections_;
}

QByteArray RawWebSocketPeer::switchingProtocols(const QByteArray& accept)
{
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " + accept + "\r\n\r\n";
}

QByteArray RawWebSocketPeer::acceptFor(const QByteArray& key)
{
    // The fixed GUID is appended to the key, and the Base64 of the SHA-1 of the result is the
    // accept value the client checks.
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1).toBase64();
}

QByteArray RawWebSocketPeer::serverFrame(quint8 opcode, const QByteArray& payload, bool fin)
{
    QByteArray frame;
    frame.append(static_cast<char>((fin ? 0x80 : 0) | (opcode & 0x0F)));
    const quint64 n = static_cast<quint64>(payload.size());
    if (n <= 125) {
        frame.append(static_cast<char>(n));
    } else if (n <= 65535) {
        // Example: a 300-byte payload gets 126 followed by 0x01 0x2C (300 in big-endian), making a
        // 4-byte header.
        frame.append(static_cast<char>(126));
        frame.append(static_cast<char>(n >> 8));
        frame.append(static_cast<char>(n & 0xFF));
    } else {
        // Lengths over 65535 use the 64-bit big-endian form, with the most significant byte first.
        frame.append(static_cast<char>(127));
        for (int i = 7; i >= 0; --i)
            frame.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    return frame + payload;
}

void RawWebSocketPeer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A newer connection replaces the current one. The old socket is deleted later, and its
        // signals are ignored from then on because the handlers compare against client_.
        if (client_)
            client_->deleteLater();
        client_ = socket;
        ++connections_;
        // Per-connection state is reset, so requestHead() and clientFrames() describe only the
        // latest client, while connections_ keeps counting every client.
        buffer_.clear();
        requestHead_.clear();
        frames_.clear();
        connect(socket, &QTcpSocket::readyRead, this, &RawWebSocketPeer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // A socket that has already been replaced ends without emitting clientGone.
            if (socket == client_)
                emit clientGone();
        });
    }
}

void RawWebSocketPeer::onReadyRead()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket != client_ || !reading_)
        return;
    buffer_.append(socket->readAll());
    // The head is parsed once per connection. Bytes after its empty line stay in buffer_ and are
    // parsed as frames below.
    if (requestHead_.isEmpty()) {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        requestHead_ = buffer_.left(end + 4);
        buffer_.remove(0, end + 4);
        const QRegularExpression keyLine(QStringLiteral("Sec-WebSocket-Key:\\s*(\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
        const QByteArray key = keyLine.match(QString::fromLatin1(requestHead_)).captured(1).toLatin1();
        if (answer_)
            sendRaw(reply_(acceptFor(key)));
        // Emitted after any reply has been written, and also when setNoReply suppressed the reply.
        emit requestReceived();
    }
    parseClientFrames();
}

void RawWebSocketPeer::parseClientFrames()
{
    // Decodes as many whole frames as are buffered. An incomplete frame returns with buffer_
    // untouched, and the next readyRead completes it.
    while (buffer_.size() >= 2) {
        const quint8 b0 = static_cast<quint8>(buffer_[0]);
        const quint8 b1 = static_cast<quint8>(buffer_[1]);
        quint64 n = b1 & 0x7F;
        int header = 2;
        if (n == 126) {
            if (buffer_.size() < 4)
                return;
            n = (quint64(quint8(buffer_[2])) << 8) | quint8(buffer_[3]);
            header = 4;
        } else if (n == 127) {
            if (buffer_.size() < 10)
                return;
            n = 0;
            for (int i = 0; i < 8; ++i)
                n = (n << 8) | quint8(buffer_[2 + i]);
            header = 10;
        }
        const bool masked = (b1 & 0x80) != 0;
        const int keyAt = header;
        if (masked)
            header += 4;
        // Example: a masked frame with a 5-byte payload has a 2-byte header plus a 4-byte key, so
        // 11 bytes must be buffered before it is decoded.
        if (static_cast<quint64>(buffer_.size()) < header + n)
            return;
        ClientFrame frame;
        frame.fin = (b0 & 0x80) != 0;
        frame.masked = masked;
        frame.opcode = b0 & 0x0F;
        frame.payload = buffer_.mid(header, static_cast<qsizetype>(n));
        if (masked) {
            for (qsizetype i = 0; i < frame.payload.size(); ++i)
                frame.payload[i] = static_cast<char>(frame.payload[i] ^ buffer_[keyAt + i % 4]);
        }
        buffer_.remove(0, header + static_cast<qsizetype>(n));
        frames_.append(frame);
        emit frameReceived();
    }
}

} // namespace movra::test
