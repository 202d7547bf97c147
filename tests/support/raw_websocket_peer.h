// A scripted WebSocket server over plain TCP on 127.0.0.1 for tests of the client: it answers
// the opening handshake as a test tells it (or never), sends raw bytes such as malformed
// frames, and decodes the masked frames the client sends back.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace movra::test {

// One frame the client sent, unmasked.
struct ClientFrame {
    bool fin = false;      // FIN bit
    bool masked = false;   // the mask bit was set (a client must always set it)
    quint8 opcode = 0;     // low four bits of the first byte
    QByteArray payload;    // unmasked payload
};

class RawWebSocketPeer : public QObject {
    Q_OBJECT
public:
    // Builds the reply to a request from the accept value its key calls for.
    using ReplyBuilder = std::function<QByteArray(const QByteArray& accept)>;

    explicit RawWebSocketPeer(QObject* parent = nullptr);
    // Drops the client connection without signalling anything.
    ~RawWebSocketPeer() override;

    // Listens on 127.0.0.1 at a free port; false when that fails.
    bool listen();
    // The port listened on.
    quint16 port() const;

    // What to answer to the request head; by default a correct 101 response.
    void setReply(ReplyBuilder builder);
    // Answer nothing at all to the request (a peer that never completes the handshake).
    void setNoReply();

    // Sends bytes to the connected client as they are; false without a client.
    bool sendRaw(const QByteArray& bytes);
    // Ends the TCP connection to the client.
    void dropClient();
    // Leaves the client's bytes unread from now on, with a small receive window, so what the
    // client sends piles up on its side.
    void stopReading();

    // The request head the client sent (up to and including its empty line).
    QByteArray requestHead() const;
    // Frames the client sent after its request, in order.
    QList<ClientFrame> clientFrames() const;
    // A client is connected now.
    bool hasClient() const;
    // Clients that have connected so far.
    int connectionCount() const;

    // A correct "HTTP/1.1 101 Switching Protocols" response carrying accept.
    static QByteArray switchingProtocols(const QByteArray& accept);
    // The accept value for a request key, computed here independently of the client.
    static QByteArray acceptFor(const QByteArray& key);
    // An unmasked server frame with the shortest length form.
    static QByteArray serverFrame(quint8 opcode, const QByteArray& payload, bool fin = true);

signals:
    // The client's request head has arrived (and the reply, if any, was sent).
    void requestReceived();
    // The client sent a frame.
    void frameReceived();
    // The client's connection ended.
    void clientGone();

private:
    void onNewConnection();
    void onReadyRead();
    void parseClientFrames();

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    ReplyBuilder reply_;
    bool answer_ = true;
    bool reading_ = true;
    QByteArray buffer_;
    QByteArray requestHead_;
    QList<ClientFrame> frames_;
    int connections_ = 0;
};

} // namespace movra::test
