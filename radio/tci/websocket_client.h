// The program's own WebSocket client (RFC 6455) over TCP or TLS: opening handshake with a
// time-out, single masked frames out, pings and closes answered, fragments joined, every
// received size and the bytes waiting to go out bounded, and a bounded share of the event
// loop per pass over the received frames.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class QSslSocket;
class QTimer;

namespace movra::tci {

class WebSocketClient : public QObject {
    Q_OBJECT
public:
    // Time allowed from open until the server's 101 response, unless set otherwise.
    static constexpr int kDefaultHandshakeTimeoutMs = 10000;
    // Bytes that may wait to go out: a peer that leaves more unread is given up on.
    static constexpr qint64 kMaxPendingOutput = 1024 * 1024;
    // Frames handled in one pass; the rest wait for a later pass of the event loop.
    static constexpr int kFramesPerPass = 64;
    // Received bytes handled in one pass (a single larger frame is still handled whole).
    static constexpr qsizetype kBytesPerPass = 1024 * 1024;
    // Received bytes held before parsing; room for the largest frame and its header.
    static constexpr qsizetype kMaxReceiveBuffer = 2 * 1024 * 1024;
    // Bytes the socket itself may hold unread, so a flood waits in the peer's TCP window.
    static constexpr qint64 kSocketReadBuffer = 256 * 1024;

    // Creates the client and its socket as a child.
    explicit WebSocketClient(QObject* parent = nullptr);
    ~WebSocketClient() override;

    // Chooses TLS for the next open (the peer is verified against the host name; certificate
    // errors end the connection). Kept across connections.
    void setUseTls(bool on);
    // Time from open until the handshake must have succeeded; at most 0 means no limit.
    void setHandshakeTimeoutMs(int ms);

    // Starts a new connection, aborting any current one; an empty path becomes "/", an empty
    // origin sends no Origin header.
    void open(const QString& host, quint16 port, const QString& path, const QString& origin);
    // Ends the connection: a close frame when open, then a graceful disconnect.
    void close();
    // Ends the connection before returning, for an owner about to go: a close frame when
    // open, then up to waitMs for the bytes written so far to leave and the peer to close
    // (received data is dropped meanwhile), then an abort. Emits closed like any end.
    void closeBlocking(int waitMs);
    // The handshake has succeeded and the socket is still connected.
    bool isOpen() const;

    // Sends text as one UTF-8 text frame; nothing while not open.
    void sendText(const QString& text);
    // Sends data as one binary frame; nothing while not open.
    void sendBinary(const QByteArray& data);

signals:
    // The handshake succeeded.
    void opened();
    // The TCP connection ended (also one whose handshake never completed).
    void closed();
    // A complete text message arrived.
    void textMessage(QString text);
    // A complete binary message arrived.
    void binaryMessage(QByteArray data);
    // The first failure since the last open; at most one per open.
    void errorOccurred(QString reason);

private:
    // Writes the opening request with a fresh key once the connection (or TLS) is up.
    void sendHandshake();
    // One pass over the input: takes the socket's bytes, checks the response head, then
    // handles a bounded number of frames and asks for another pass when work is left.
    void processInput();
    // Moves the socket's bytes into the receive buffer, up to its limit.
    void takeSocketBytes();
    // Queues one more pass of processInput (once, however often asked).
    void scheduleMoreInput();
    // Ends the connection state and emits closed.
    void onSocketDisconnected();
    // Reports the socket's error (a peer's close after our close frame is no error).
    void onSocketError();
    // Reports the first TLS error; the session then fails, never ignored.
    void onSslErrors(const QList<QSslError>& errors);
    // Aborts a connection whose handshake has not succeeded in time.
    void onHandshakeTimeout();
    // Checks the response head once complete (bounded in size).
    void checkHandshake();
    // Handles the whole frames in the receive buffer, at most one pass worth; true when
    // frames are left for a later pass.
    bool parseFrames();
    // Acts on one frame; false when parsing must stop (close or fault).
    bool handleFrame(bool fin, quint8 opcode, const QByteArray& payload);
    // Delivers or joins a text, binary or continuation frame.
    void handleDataFrame(bool fin, quint8 opcode, const QByteArray& payload);
    // Emits a complete message by its opcode.
    void deliverMessage(quint8 opcode, const QByteArray& payload);
    // Sends one masked frame while open.
    void sendFrame(quint8 opcode, const QByteArray& payload);
    // Sends a close frame with code, reports reason and disconnects.
    void failWithClose(quint16 code, const QString& reason);
    // Gives up a peer that does not read: reported and aborted from the event loop, since
    // the sender may be deep in its own work.
    void failOutputFull();
    // Emits errorOccurred once per open.
    void fail(const QString& reason);

    QSslSocket* socket_;
    QTimer* handshakeTimer_;
    QString host_;
    quint16 port_ = 0;
    QString path_;
    QString origin_;
    QByteArray rxBuffer_;
    QByteArray expectedAccept_;
    bool handshakeDone_ = false;
    bool closeSent_ = false;
    bool errorReported_ = false;
    bool broken_ = false;  // the connection is being ended for a fault; input is dropped
    bool moreInputQueued_ = false;  // a later pass of processInput is queued
    quint64 connection_ = 0;        // counts opens, so a pass notices a reopen by an owner
    bool useTls_ = false;
    quint8 fragmentOpcode_ = 0;
    QByteArray fragmentBuffer_;
};

} // namespace movra::tci
