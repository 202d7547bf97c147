// WebSocket client: socket events, the handshake exchange and the frame loop.
#include "tci/websocket_client.h"

#include "tci/websocket_frame.h"
#include "tci/websocket_handshake.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <array>

namespace movra::tci {
namespace {

// Each byte is drawn separately from the global generator in the range 0..255; this serves the
// handshake key and every frame's mask.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A fresh four-byte key for every outgoing frame, since client frames are always masked.
std::array<quint8, 4> randomMaskKey()
{
    const QByteArray bytes = randomBytes(4);
    return {static_cast<quint8>(bytes[0]), static_cast<quint8>(bytes[1]),
            static_cast<quint8>(bytes[2]), static_cast<quint8>(bytes[3])};
}

} // namespace

WebSocketClient::WebSocketClient(QObject* parent)
    : QObject(parent)
    , socket_(new QSslSocket(this))
    , handshakeTimer_(new QTimer(this))
{
    // Caps what the socket holds unread, so bytes beyond what takeSocketBytes can store stay in
    // the peer's TCP window instead of in memory.
    socket_->setReadBufferSize(kSocketReadBuffer);
    handshakeTimer_->setSingleShot(true);
    handshakeTimer_->setInterval(kDefaultHandshakeTimeoutMs);
    connect(handshakeTimer_, &QTimer::timeout, this, &WebSocketClient::onHandshakeTimeout);
    // Plain TCP is ready for the request on connect; with TLS the request waits for the encrypted
    // signal so that it goes inside the session.
    connect(socket_, &QSslSocket::connected, this, [this] {
        if (!useTls_)
            sendHandshake();
    });
    connect(socket_, &QSslSocket::encrypted, this, &WebSocketClient::sendHandshake);
    connect(socket_, &QSslSocket::disconnected, this, &WebSocketClient::onSocketDisconnected);
    connect(socket_, &QSslSocket::readyRead, this, &WebSocketClient::processInput);
    connect(socket_, &QSslSocket::errorOccurred, this, &WebSocketClient::onSocketError);
    connect(socket_, &QSslSocket::sslErrors, this, &WebSocketClient::onSslErrors);
}

WebSocketClient::~WebSocketClient()
{
    // Nothing may reach the owner while the socket goes down with us.
    socket_->disconnect(this);
}

void WebSocketClient::setUseTls(bool on)
{
    useTls_ = on;
}

void WebSocketClient::setHandshakeTimeoutMs(int ms)
{
    // A negative time becomes 0, and the timer is stopped so that a running one cannot fire at
    // once; open starts it only for a positive interval.
    handshakeTimer_->setInterval(ms > 0 ? ms : 0);
    if (ms <= 0)
        handshakeTimer_->stop();
}

void WebSocketClient::open(const QString& host, quint16 port, const QString& path,
                           const QString& origin)
{
    // Aborting first ends any earlier connection before the state below is reset for the new one.
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    host_ = host;
    port_ = port;
    path_ = path.isEmpty() ? QStringLiteral("/") : path;
    origin_ = origin;
    // The counter changes on each open, so a parseFrames pass or a queued failOutputFull from the
    // old connection can tell that its state is gone.
    ++connection_;
    rxBuffer_.clear();
    expectedAccept_.clear();
    handshakeDone_ = false;
    closeSent_ = false;
    errorReported_ = false;
    broken_ = false;
    fragmentOpcode_ = 0;
    fragmentBuffer_.clear();
    // Started before connecting, the time-out covers name lookup, TCP, TLS and the server's
    // response alike.
    if (handshakeTimer_->interval() > 0)
        handshakeTimer_->start();
    if (useTls_) {
        // The default configuration of the moment, so CAs added since construction count.
        socket_->setSslConfiguration(QSslConfiguration::defaultConfiguration());
        socket_->connectToHostEncrypted(host_, port_, QIODevice::ReadWrite,
                                        QAbstractSocket::AnyIPProtocol);
    } else {
        socket_->connectToHost(host_, port_, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    }
}

void WebSocketClient::close()
{
    // A close frame is sent only after the handshake; disconnectFromHost then lets bytes already
    // written go out before the socket closes.
    if (socket_->state() == QAbstractSocket::ConnectedState && handshakeDone_ && !closeSent_) {
        closeSent_ = true;
        sendFrame(WsClose, QByteArray());
    }
    handshakeTimer_->stop();
    socket_->disconnectFromHost();
}

void WebSocketClient::closeBlocking(int waitMs)
{
    // The close frame goes out before broken_ is set, because sendFrame refuses to write once
    // broken_ is true.
    if (isOpen() && !closeSent_ && !broken_) {
        closeSent_ = true;
        sendFrame(WsClose, QByteArray());
    }
    // From here on, processInput drops all input and no further frame can be sent.
    broken_ = true;
    rxBuffer_.clear();
    handshakeTimer_->stop();
    socket_->flush();
    // Reading on keeps our receive queue empty, so the end is a FIN that lets the bytes
    // written so far arrive, not a reset that may throw them away.
    const QDeadlineTimer deadline(waitMs > 0 ? waitMs : 0);
    while (socket_->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket_->readAll();
        // The wait returns false on time-out or when the socket ends, which ends the loop; the
        // remaining time shrinks each pass, so the whole wait stays within waitMs.
        if (!socket_->waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    socket_->abort();
}

bool WebSocketClient::isOpen() const
{
    return handshakeDone_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void WebSocketClient::sendText(const QString& text)
{
    sendFrame(WsText, text.toUtf8());
}

void WebSocketClient::sendBinary(const QByteArray& data)
{
    sendFrame(WsBinary, data);
}

void WebSocketClient::sendHandshake()
{
    // A new 16-byte key per connection; the expected accept value is stored before writing so that
    // checkHandshake can compare the server's answer with it.
    const QByteArray keyText = handshakeKeyText(randomBytes(16));
    expectedAccept_ = acceptValueFor(keyText);
    socket_->write(buildHandshakeRequest(path_, host_, port_, origin_, keyText));
}

void WebSocketClient::processInput()
{
    // A connection being ended still has its bytes read and thrown away, so they do not pile up
    // behind readyRead.
    if (broken_) {
        socket_->readAll();
        return;
    }
    takeSocketBytes();
    // The response head comes first in the buffer; frames that arrived with it stay behind and are
    // parsed in this same pass once the handshake is accepted.
    if (!handshakeDone_)
        checkHandshake();
    if (!handshakeDone_ || broken_)
        return;
    const bool framesLeft = parseFrames();
    // Another pass is queued when the per-pass limits stopped this one, or when the socket still
    // holds bytes that did not fit the receive buffer.
    if (framesLeft || (!broken_ && socket_->bytesAvailable() > 0))
        scheduleMoreInput();
}

void WebSocketClient::takeSocketBytes()
{
    // rxBuffer_ never exceeds kMaxReceiveBuffer, since at most the room left is read: with 1.5 MiB
    // held and 1 MiB waiting, 0.5 MiB is taken and the rest stays in the socket.
    const qint64 room = kMaxReceiveBuffer - rxBuffer_.size();
    const qint64 count = std::min(room, socket_->bytesAvailable());
    if (count > 0)
        rxBuffer_.append(socket_->read(count));
}

void WebSocketClient::scheduleMoreInput()
{
    if (moreInputQueued_)
        return;
    moreInputQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // The flag is cleared before the pass runs, so that pass may queue the next one.
        moreInputQueued_ = false;
        processInput();
    }, Qt::QueuedConnection);
}

void WebSocketClient::checkHandshake()
{
    // Checked before looking for the end of the head, so a server that never finishes its head
    // cannot fill the buffer.
    if (handshakeHeadTooLarge(rxBuffer_)) {
        rxBuffer_.clear();
        broken_ = true;
        fail(tr("WebSocket handshake response too large"));
        socket_->abort();
        return;
    }
    const qsizetype headLength = handshakeHeadLength(rxBuffer_);
    // Zero means the head is not complete yet; the next readyRead tries again.
    if (headLength == 0)
        return;
    const QByteArray head = rxBuffer_.left(headLength);
    rxBuffer_.remove(0, headLength);
    const HandshakeCheck check = checkHandshakeResponse(head, expectedAccept_);
    QString reason;
    switch (check.verdict) {
    case HandshakeVerdict::Accepted:
        handshakeTimer_->stop();
        handshakeDone_ = true;
        // Emitted after handshakeDone_ is set, so an owner that sends from its slot gets through
        // sendFrame.
        emit opened();
        return;
    case HandshakeVerdict::Rejected:
        reason = tr("WebSocket handshake rejected: %1").arg(check.statusLine);
        break;
    case HandshakeVerdict::NotUpgraded:
        reason = tr("WebSocket handshake without upgrade to websocket");
        break;
    case HandshakeVerdict::AcceptMismatch:
        reason = tr("WebSocket handshake accept mismatch");
        break;
    }
    // Every rejection sets broken_ so that later input is dropped, and reports one reason before
    // the disconnect.
    broken_ = true;
    rxBuffer_.clear();
    handshakeTimer_->stop();
    fail(reason);
    socket_->disconnectFromHost();
}

bool WebSocketClient::parseFrames()
{
    // A snapshot of the open counter, compared after each frame, because handleFrame's signals run
    // the owner's slots.
    const quint64 connection = connection_;
    qsizetype offset = 0;
    int frames = 0;
    bool framesLeft = false;
    while (!broken_ && rxBuffer_.size() - offset >= 2) {
        // At frames 0 and offset 0 this test cannot stop the loop, so each pass tries at least one
        // frame.
        if (frames >= kFramesPerPass || offset >= kBytesPerPass) {
            framesLeft = true;
            break;
        }
        const WsParseResult result = parseServerFrame(QByteArrayView(rxBuffer_).sliced(offset));
        if (result.status == WsParseStatus::NeedMore)
            break;
        // failWithClose has already cleared the buffer, so there is nothing left to trim before
        // returning.
        if (result.status == WsParseStatus::TooBig) {
            failWithClose(kWsCloseTooBig, tr("WebSocket message too large"));
            return false;
        }
        if (result.status == WsParseStatus::ProtocolError) {
            failWithClose(kWsCloseProtocolError, tr("WebSocket protocol error"));
            return false;
        }
        offset += result.consumed;
        ++frames;
        const bool goOn = handleFrame(result.frame.fin, result.frame.opcode, result.frame.payload);
        // An owner's slot may have reopened the connection: the buffer is no longer ours.
        if (connection != connection_)
            return false;
        // Or closed it, or the frame ended it.
        if (!goOn || !handshakeDone_)
            break;
    }
    // Trimmed once per pass, not once per frame, so a burst costs linear time.
    rxBuffer_.remove(0, offset);
    return framesLeft;
}

bool WebSocketClient::handleFrame(bool fin, quint8 opcode, const QByteArray& payload)
{
    switch (opcode) {
    case WsClose:
        // The peer's payload, its status code, is echoed back unless a close was already sent;
        // either way input stops and the socket closes.
        if (!closeSent_) {
            closeSent_ = true;
            sendFrame(WsClose, payload);
        }
        broken_ = true;
        socket_->disconnectFromHost();
        return false;
    case WsPing:
        // The pong carries the ping's payload back unchanged; pongs and any other opcode fall to
        // default and are ignored.
        sendFrame(WsPong, payload);
        return true;
    case WsContinuation:
    case WsText:
    case WsBinary:
        handleDataFrame(fin, opcode, payload);
        // A data frame can end the connection through the message size check, and then parsing
        // stops.
        return !broken_;
    default:
        return true;
    }
}

void WebSocketClient::handleDataFrame(bool fin, quint8 opcode, const QByteArray& payload)
{
    if (opcode == WsContinuation) {
        // Written as a subtraction so that the sum of the two sizes cannot overflow; once the
        // buffer holds kWsMaxMessage bytes, any non-empty continuation fails.
        if (fragmentBuffer_.size() > kWsMaxMessage - payload.size()) {
            failWithClose(kWsCloseTooBig, tr("WebSocket message too large"));
            return;
        }
        fragmentBuffer_.append(payload);
        if (fin) {
            const quint8 joinedOpcode = fragmentOpcode_;
            // The message and its opcode are taken out before delivery, so a slot that reacts to
            // the message finds no fragment state left over.
            const QByteArray joined = fragmentBuffer_;
            fragmentOpcode_ = 0;
            fragmentBuffer_.clear();
            deliverMessage(joinedOpcode, joined);
        }
        return;
    }
    if (fin) {
        deliverMessage(opcode, payload);
        return;
    }
    // A text or binary frame without FIN starts a message; its opcode is kept because the
    // continuations carry opcode 0.
    fragmentOpcode_ = opcode;
    fragmentBuffer_ = payload;
}

void WebSocketClient::deliverMessage(quint8 opcode, const QByteArray& payload)
{
    // Delivery goes on for invalid UTF-8, since fromUtf8 substitutes replacement characters.
    if (opcode == WsText)
        emit textMessage(QString::fromUtf8(payload));
    else if (opcode == WsBinary)
        emit binaryMessage(payload);
}

void WebSocketClient::sendFrame(quint8 opcode, const QByteArray& payload)
{
    if (socket_->state() != QAbstractSocket::ConnectedState || !handshakeDone_ || broken_)
        return;
    const QByteArray frame = encodeClientFrame(opcode, payload, randomMaskKey());
    // One frame always fits an empty buffer; beyond that the peer must keep reading.
    const qint64 pending = socket_->bytesToWrite();
    // With 1,000,000 bytes pending, a 100,000-byte frame would pass the 1,048,576 limit and fails;
    // the pending > 0 test lets a frame larger than the limit go out when nothing is waiting.
    if (pending > 0 && pending > kMaxPendingOutput - frame.size()) {
        failOutputFull();
        return;
    }
    socket_->write(frame);
}

void WebSocketClient::failWithClose(quint16 code, const QString& reason)
{
    // Sent before broken_ is set, or sendFrame would refuse it.
    if (!closeSent_) {
        closeSent_ = true;
        sendFrame(WsClose, closePayload(code));
    }
    broken_ = true;
    rxBuffer_.clear();
    // Fragment state is dropped so that no half message survives the fault.
    fragmentOpcode_ = 0;
    fragmentBuffer_.clear();
    fail(reason);
    socket_->disconnectFromHost();
}

void WebSocketClient::failOutputFull()
{
    broken_ = true;
    rxBuffer_.clear();
    fragmentOpcode_ = 0;
    fragmentBuffer_.clear();
    // The report and abort wait for the event loop; the captured counter keeps them from touching
    // a connection opened in between.
    const quint64 connection = connection_;
    QMetaObject::invokeMethod(this, [this, connection] {
        if (connection != connection_)
            return;
        fail(tr("WebSocket peer does not read: more than %1 bytes waiting to be sent")
                 .arg(kMaxPendingOutput));
        socket_->abort();
    }, Qt::QueuedConnection);
}

void WebSocketClient::onSocketDisconnected()
{
    handshakeTimer_->stop();
    // Clearing this makes isOpen false and makes sendFrame refuse until the next handshake
    // succeeds.
    handshakeDone_ = false;
    emit closed();
}

void WebSocketClient::onSocketError()
{
    // The peer ending TCP after a close frame is the normal end of a closing exchange.
    if (closeSent_ && socket_->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    fail(socket_->errorString());
}

void WebSocketClient::onSslErrors(const QList<QSslError>& errors)
{
    // Never ignored: the TLS session fails and the socket's own error and disconnect follow.
    fail(errors.isEmpty() ? tr("TLS error") : errors.first().errorString());
}

void WebSocketClient::onHandshakeTimeout()
{
    // The time-out may already be queued when the handshake succeeds, so success is checked again
    // here.
    if (handshakeDone_)
        return;
    broken_ = true;
    rxBuffer_.clear();
    fail(tr("WebSocket handshake timed out"));
    socket_->abort();
}

void WebSocketClient::fail(const QString& reason)
{
    if (errorReported_)
        return;
    // Only open resets the flag, so later faults of the same connection are not reported again.
    errorReported_ = true;
    emit errorOccurred(reason);
}

} // namespace movra::tci
