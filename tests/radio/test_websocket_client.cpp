// The WebSocket client against real sockets on loopback: a scripted raw peer for the
// handshake and frame cases, and a TLS WebSocket server with a certificate made at test time.
#include "tci/websocket_client.h"

#include "peer_process.h"
#include "raw_websocket_peer.h"
#include "test_certificate.h"

#include <QSslServer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

using movra::test::ClientFrame;
using movra::test::RawWebSocketPeer;
using movra::tci::WebSocketClient;

namespace {

// Loopback IPv4 address; it also appears in the Host header the client sends.
const QString kHost = QStringLiteral("127.0.0.1");
// Upper bound for each wait; each wait ends as soon as the awaited signal comes.
constexpr int kWaitMs = 10000;

// Signal spies of one client, so each test reads what it emitted, in order.
struct ClientSpies {
    // Spies attach at construction, so creating them before open() catches every signal.
    explicit ClientSpies(WebSocketClient& client)
        : opened(&client, &WebSocketClient::opened)
        , closed(&client, &WebSocketClient::closed)
        , text(&client, &WebSocketClient::textMessage)
        , binary(&client, &WebSocketClient::binaryMessage)
        , error(&client, &WebSocketClient::errorOccurred)
    {
    }
    QSignalSpy opened;
    QSignalSpy closed;
    QSignalSpy text;
    QSignalSpy binary;
    QSignalSpy error;
    // First argument of the first errorOccurred emission, or an empty string when none came.
    QString firstError() const { return error.isEmpty() ? QString() : error.first().first().toString(); }
};

// A frame as the server side sends it; fin false marks a fragment that continuations must follow.
QByteArray frame(quint8 opcode, const QByteArray& payload, bool fin = true)
{
    return RawWebSocketPeer::serverFrame(opcode, payload, fin);
}

// Raw bytes from integers, each truncated to one char; for example, {0x03, 0xE8} is close code
// 1000.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The close frames the client sent, with their payloads.
QList<QByteArray> closePayloads(const RawWebSocketPeer& peer)
{
    QList<QByteArray> payloads;
    for (const ClientFrame& f : peer.clientFrames()) {
        // Opcode 8 is close in RFC 6455.
        if (f.opcode == 8)
            payloads.append(f.payload);
    }
    return payloads;
}

// A client opened against a raw peer on loopback, with spies on the client.
struct OpenedClient {
    RawWebSocketPeer peer;
    WebSocketClient client;
    // spies{client} relies on client being declared, and so constructed, before it.
    ClientSpies spies{client};

    // The peer listens and the client opens to it; false unless it opened in time.
    bool open()
    {
        if (!peer.listen())
            return false;
        client.open(kHost, peer.port(), QStringLiteral("/"), QString());
        // wait() is false on timeout; the count check also accepts a signal that arrived before
        // the wait began.
        return spies.opened.wait(kWaitMs) || spies.opened.count() == 1;
    }
};

} // namespace

class TestWebSocketClient : public QObject {
    Q_OBJECT

private slots:
    void replyAndTextFrameInOnePacket()
    {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        // The handshake reply and a first text frame go out in one write, so the frame's bytes can
        // arrive in the same read as the end of the head.
        peer.setReply([](const QByteArray& accept) {
            return RawWebSocketPeer::switchingProtocols(accept) + frame(1, "READY;");
        });
        WebSocketClient client;
        ClientSpies spies(client);
        QStringList order;
        connect(&client, &WebSocketClient::opened, this, [&] { order << "opened"; });
        connect(&client, &WebSocketClient::textMessage, this, [&](const QString& t) { order << t; });
        // An empty path is sent as "/", as the request-line check below shows.
        client.open(kHost, peer.port(), QString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, kWaitMs);
        // Opened must come before the text of a frame read together with the reply.
        QCOMPARE(order, QStringList({"opened", "READY;"}));
        QVERIFY(client.isOpen());
        QVERIFY(peer.requestHead().startsWith("GET / HTTP/1.1\r\nHost: 127.0.0.1:"));
        QCOMPARE(spies.error.count(), 0);
    }

    void replyInThreePieces()
    {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        QByteArray reply;
        // The reply is kept but nothing is sent, so the test can feed it in pieces.
        peer.setReply([&](const QByteArray& accept) {
            reply = RawWebSocketPeer::switchingProtocols(accept);
            return QByteArray();
        });
        WebSocketClient client;
        ClientSpies spies(client);
        QSignalSpy request(&peer, &RawWebSocketPeer::requestReceived);
        client.open(kHost, peer.port(), QStringLiteral("/"), QString());
        QVERIFY(request.wait(kWaitMs));
        const qsizetype third = reply.size() / 3;
        peer.sendRaw(reply.left(third));
        // The pause lets the client read each piece as a separate arrival.
        QTest::qWait(50);
        // Without the final CR LF, the blank line that ends the head is missing, so the client
        // must neither open nor fail yet.
        peer.sendRaw(reply.mid(third, reply.size() - third - 2));  // all but the last CR LF
        QTest::qWait(50);
        QCOMPARE(spies.opened.count(), 0);
        QCOMPARE(spies.error.count(), 0);
        peer.sendRaw(reply.right(2));
        QVERIFY(spies.opened.wait(kWaitMs));
    }

    void forbiddenGivesTheStatusLine()
    {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        peer.setReply([](const QByteArray&) {
            return QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        });
        WebSocketClient client;
        ClientSpies spies(client);
        client.open(kHost, peer.port(), QStringLiteral("/events?ticket=SECRET-TICKET"), QString());
        QVERIFY(spies.closed.wait(kWaitMs));
        QCOMPARE(spies.error.count(), 1);
        // The error carries the status line only.
        QCOMPARE(spies.firstError(), QStringLiteral("WebSocket handshake rejected: HTTP/1.1 403 Forbidden"));
        QCOMPARE(spies.opened.count(), 0);
        // Nothing of the request path, which held the ticket query, appears in the error.
        QVERIFY(!spies.firstError().contains(QLatin1String("SECRET")));
        QVERIFY(peer.requestHead().startsWith("GET /events?ticket=SECRET-TICKET HTTP/1.1\r\n"));
    }

    void handshakeFaultsEndTheConnection_data()
    {
        // Each row gives the headers after the 101 status line; "ACCEPT" is replaced with the
        // correct accept value.
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("reason");
        QTest::newRow("accept mismatch")
            << QByteArray("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: wrong=\r\n")
            << "WebSocket handshake accept mismatch";
        // A missing accept header gives the same message as a wrong one.
        QTest::newRow("no accept")
            << QByteArray("Upgrade: websocket\r\nConnection: Upgrade\r\n")
            << "WebSocket handshake accept mismatch";
        // The accept value is correct here, so only the missing Upgrade and Connection headers
        // make it fail.
        QTest::newRow("no upgrade headers")
            << QByteArray("Sec-WebSocket-Accept: ACCEPT\r\n")
            << "WebSocket handshake without upgrade to websocket";
    }
    void handshakeFaultsEndTheConnection()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QString, reason);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        peer.setReply([headers](const QByteArray& accept) {
            QByteArray h = headers;
            h.replace("ACCEPT", accept);
            // A text frame follows the head; it must not be delivered after a failed handshake.
            return "HTTP/1.1 101 Switching Protocols\r\n" + h + "\r\n" + frame(1, "lost");
        });
        WebSocketClient client;
        ClientSpies spies(client);
        client.open(kHost, peer.port(), QStringLiteral("/"), QString());
        QVERIFY(spies.closed.wait(kWaitMs));
        QCOMPARE(spies.error.count(), 1);
        QCOMPARE(spies.firstError(), reason);
        QCOMPARE(spies.opened.count(), 0);
        QCOMPARE(spies.text.count(), 0);
    }

    void acceptHeaderNameInOtherCase()
    {
        OpenedClient link;
        // Header names and the Upgrade and Connection values in other letter cases must still
        // match.
        link.peer.setReply([](const QByteArray& accept) {
            return "HTTP/1.1 101 Switching Protocols\r\nupgrade: WebSocket\r\nCONNECTION: upgrade\r\n"
                   "sec-websocket-ACCEPT: " + accept + "\r\n\r\n";
        });
        QVERIFY(link.open());
    }

    void sendsEachLengthFormMasked_data()
    {
        QTest::addColumn<int>("size");
        // 125 is the largest 7-bit length, 126 needs the 16-bit extended length, and 65536 exceeds
        // 16 bits and needs the 64-bit form.
        QTest::newRow("125") << 125;
        QTest::newRow("126") << 126;
        QTest::newRow("65536") << 65536;
    }
    void sendsEachLengthFormMasked()
    {
        QFETCH(int, size);
        OpenedClient link;
        QVERIFY(link.open());
        QByteArray payload(size, Qt::Uninitialized);
        // A varying byte pattern, so a wrong mask or offset would change the compared payload.
        for (int i = 0; i < size; ++i)
            payload[i] = static_cast<char>(i * 7);
        link.client.sendBinary(payload);
        QTRY_COMPARE_WITH_TIMEOUT(link.peer.clientFrames().size(), 1, kWaitMs);
        const ClientFrame f = link.peer.clientFrames().first();
        QVERIFY(f.fin);
        // Client-to-server frames must be masked; the peer reports the payload unmasked, so it
        // matches the original.
        QVERIFY(f.masked);
        QCOMPARE(f.opcode, quint8(2));
        QCOMPARE(f.payload, payload);
    }

    void receivesEachLengthForm()
    {
        OpenedClient link;
        QVERIFY(link.open());
        for (int size : {125, 126, 65536})
            link.peer.sendRaw(frame(2, QByteArray(size, 'b')));
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.binary.count(), 3, kWaitMs);
        QCOMPARE(link.spies.binary.at(0).first().toByteArray().size(), 125);
        QCOMPARE(link.spies.binary.at(1).first().toByteArray().size(), 126);
        QCOMPARE(link.spies.binary.at(2).first().toByteArray().size(), 65536);
    }

    void sendTextBeforeOpenedSendsNothing()
    {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        // The peer takes the request but does not answer, so the test writes the reply itself.
        peer.setNoReply();
        WebSocketClient client;
        ClientSpies spies(client);
        QSignalSpy request(&peer, &RawWebSocketPeer::requestReceived);
        // With no connection yet, this text is dropped rather than queued.
        client.sendText(QStringLiteral("early"));
        client.open(kHost, peer.port(), QStringLiteral("/"), QString());
        QVERIFY(request.wait(kWaitMs));
        // Text sent during the handshake is dropped too.
        client.sendText(QStringLiteral("before opened"));
        // The accept value is computed from the Sec-WebSocket-Key the client sent.
        peer.sendRaw(RawWebSocketPeer::switchingProtocols(
            RawWebSocketPeer::acceptFor(QRegularExpression(QStringLiteral("Sec-WebSocket-Key: (\\S+)"))
                                            .match(QString::fromLatin1(peer.requestHead()))
                                            .captured(1).toLatin1())));
        QVERIFY(spies.opened.wait(kWaitMs));
        client.sendText(QStringLiteral("after"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.clientFrames().size(), 1, kWaitMs);
        // Only "after" arrives, so neither earlier text was held back and sent on open.
        QCOMPARE(peer.clientFrames().first().payload, QByteArray("after"));
    }

    void pingAnsweredByMaskedPong()
    {
        OpenedClient link;
        QVERIFY(link.open());
        // Opcode 9 is ping; the answer must be a masked pong (10) with the same payload.
        link.peer.sendRaw(frame(9, "abc"));
        QTRY_COMPARE_WITH_TIMEOUT(link.peer.clientFrames().size(), 1, kWaitMs);
        const ClientFrame pong = link.peer.clientFrames().first();
        QCOMPARE(pong.opcode, quint8(10));
        QVERIFY(pong.masked);
        QCOMPARE(pong.payload, QByteArray("abc"));
        QVERIFY(link.client.isOpen());
    }

    // A burst of frames that arrives at once is handled over several passes of the event
    // loop, in order: an event posted during the first frame runs after at most one pass.
    void burstOfFramesIsSpreadOverPasses()
    {
        OpenedClient link;
        QVERIFY(link.open());
        constexpr int kFrames = 5000;
        QByteArray burst;
        for (int i = 0; i < kFrames; ++i)
            burst += frame(1, QByteArray::number(i));
        // Stays -1 until the queued call runs.
        int deliveredBeforeNextEvent = -1;
        bool posted = false;
        QObject context;  // takes any event still posted with it when the test ends
        // On the first text message only, posts a call that records how many messages had been
        // delivered by the time the event loop reached it.
        connect(&link.client, &WebSocketClient::textMessage, &context, [&] {
            if (posted)
                return;
            posted = true;
            QMetaObject::invokeMethod(&context, [&] { deliveredBeforeNextEvent = int(link.spies.text.count()); },
                                      Qt::QueuedConnection);
        });
        link.peer.sendRaw(burst);
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.text.count(), kFrames, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(deliveredBeforeNextEvent >= 0, kWaitMs);
        // At least 1 (the first frame) and at most kFramesPerPass: the client returns to the event
        // loop between passes instead of handling all 5000 at once.
        QVERIFY2(deliveredBeforeNextEvent >= 1 && deliveredBeforeNextEvent <= WebSocketClient::kFramesPerPass,
                 qPrintable(QString::number(deliveredBeforeNextEvent)));
        // Checking every 997th message and the last one confirms the order held across passes.
        for (int i = 0; i < kFrames; i += 997)
            QCOMPARE(link.spies.text.at(i).first().toString(), QString::number(i));
        QCOMPARE(link.spies.text.last().first().toString(), QString::number(kFrames - 1));
        QVERIFY(link.client.isOpen());
    }

    // A peer that stops reading: what the client owes it (pongs to a flood of pings, or its
    // own messages) piles up only to a bound, then the connection ends with an error.
    void peerThatStopsReadingIsGivenUp_data()
    {
        QTest::addColumn<bool>("pings");
        QTest::newRow("pongs owed to pings") << true;
        QTest::newRow("own messages") << false;
    }

    void peerThatStopsReadingIsGivenUp()
    {
        QFETCH(bool, pings);
        OpenedClient link;
        QVERIFY(link.open());
        link.peer.stopReading();
        // Far more than the socket buffers of both ends and the client's bound together.
        constexpr int kRounds = 400;
        // 1000 pings of 125 payload bytes, the most a control frame may carry.
        const QByteArray pingBatch = frame(9, QByteArray(125, 'p')).repeated(1000);
        // Stops sending as soon as the client reports an error.
        for (int round = 0; round < kRounds && link.spies.error.isEmpty(); ++round) {
            if (pings) {
                // A text frame behind each batch shows when the client has handled it.
                link.peer.sendRaw(pingBatch + frame(1, "batch"));
                QTRY_VERIFY_WITH_TIMEOUT(link.spies.text.count() > round || !link.spies.error.isEmpty(), kWaitMs);
            } else {
                // 64 KiB per round; 400 rounds make about 25 MiB.
                link.client.sendBinary(QByteArray(64 * 1024, 'm'));
                // Lets the client try to write between sends.
                QCoreApplication::processEvents();
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.error.count(), 1, kWaitMs);
        QVERIFY2(link.spies.firstError().startsWith(QLatin1String("WebSocket peer does not read")),
                 qPrintable(link.spies.firstError()));
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.closed.count(), 1, kWaitMs);
        QVERIFY(!link.client.isOpen());
    }

    void closeEchoedThenDisconnect()
    {
        OpenedClient link;
        QVERIFY(link.open());
        // 0x03E8 is close code 1000; the text frame after the close must be ignored.
        link.peer.sendRaw(frame(8, bytes({0x03, 0xE8})) + frame(1, "after close"));
        QVERIFY(link.spies.closed.wait(kWaitMs));
        // A close() after the closing exchange must send no second close frame.
        link.client.close();
        // Gives any second close frame time to show up.
        QTest::qWait(20);
        // The client echoed the peer's close code.
        QCOMPARE(closePayloads(link.peer), QList<QByteArray>({bytes({0x03, 0xE8})}));
        QCOMPARE(link.spies.text.count(), 0);
        QCOMPARE(link.spies.error.count(), 0);
        QVERIFY(!link.client.isOpen());
    }

    void ownCloseSendsOneEmptyCloseFrame()
    {
        OpenedClient link;
        QVERIFY(link.open());
        link.client.close();
        // The second close() adds nothing.
        link.client.close();
        QTRY_COMPARE_WITH_TIMEOUT(closePayloads(link.peer).size(), 1, kWaitMs);
        // The client's own close carries no status code.
        QCOMPARE(closePayloads(link.peer).first(), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.closed.count(), 1, kWaitMs);
    }

    void fragmentsJoined()
    {
        OpenedClient link;
        QVERIFY(link.open());
        // A ping between fragments is allowed; the message is joined from the first frame and its
        // two continuations.
        link.peer.sendRaw(frame(1, "VFO:0,", false) + frame(9, "p") + frame(0, "0,", false)
                     + frame(0, "14100000;", true));
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.text.count(), 1, kWaitMs);
        QCOMPARE(link.spies.text.first().first().toString(), QStringLiteral("VFO:0,0,14100000;"));
        QTRY_COMPARE_WITH_TIMEOUT(link.peer.clientFrames().size(), 1, kWaitMs);  // the pong between
        // A continuation with no first frame delivers nothing.
        link.peer.sendRaw(frame(0, "stray", true) + frame(2, "bin"));
        QTRY_COMPARE_WITH_TIMEOUT(link.spies.binary.count(), 1, kWaitMs);
        QCOMPARE(link.spies.text.count(), 1);
    }

    void oversizedFramesCloseWith1009_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 0x82 is a final binary frame; 127 means a 64-bit length follows in the next 8 bytes.
        QTest::newRow("64-bit length with every bit set")
            << bytes({0x82, 127, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        // 2^64 − 10 plus the 10-byte header wraps to 0 in 64-bit arithmetic; the length must still
        // be refused.
        QTest::newRow("length that wraps when the header is added")
            << bytes({0x82, 127, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF6}) + QByteArray(64, 'x');
        // 0x81 is a final text frame; it announces 0x200000 = 2097152 bytes, or 2 MiB.
        QTest::newRow("two mebibytes announced") << bytes({0x81, 127, 0, 0, 0, 0, 0, 0x20, 0, 0});
        // Five unfinished 1 MiB fragments, 5 MiB in all, with no final frame.
        QByteArray fragments = frame(2, QByteArray(1024 * 1024, 'f'), false);
        for (int i = 0; i < 4; ++i)
            fragments += frame(0, QByteArray(1024 * 1024, 'f'), false);
        QTest::newRow("joined message over four mebibytes") << fragments;
    }
    void oversizedFramesCloseWith1009()
    {
        QFETCH(QByteArray, bytes);
        OpenedClient link;
        QVERIFY(link.open());
        link.peer.sendRaw(bytes);
        QVERIFY(link.spies.closed.wait(kWaitMs) || link.spies.closed.count() == 1);
        QCOMPARE(link.spies.firstError(), QStringLiteral("WebSocket message too large"));
        QCOMPARE(link.spies.error.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(closePayloads(link.peer).size(), 1, kWaitMs);
        // 0x03F1 is close code 1009, message too big.
        QCOMPARE(closePayloads(link.peer).first(), QByteArray("\x03\xF1"));
        QCOMPARE(link.spies.binary.count(), 0);
    }

    void badControlFramesCloseWith1002_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Control frames may carry at most 125 bytes and must not be fragmented.
        QTest::newRow("ping of 126 bytes") << frame(9, QByteArray(126, 'p'));
        QTest::newRow("fragmented ping") << frame(9, "abc", false);
        QTest::newRow("close of 200 bytes") << frame(8, QByteArray(200, 'c'));
    }
    void badControlFramesCloseWith1002()
    {
        QFETCH(QByteArray, bytes);
        OpenedClient link;
        QVERIFY(link.open());
        link.peer.sendRaw(bytes);
        QVERIFY(link.spies.closed.wait(kWaitMs) || link.spies.closed.count() == 1);
        QCOMPARE(link.spies.firstError(), QStringLiteral("WebSocket protocol error"));
        QTRY_COMPARE_WITH_TIMEOUT(link.peer.clientFrames().size(), 1, kWaitMs);
        const ClientFrame close = link.peer.clientFrames().first();  // no pong before it
        QCOMPARE(close.opcode, quint8(8));
        // 0x03EA is close code 1002, protocol error; the bad ping gets no pong before it.
        QCOMPARE(close.payload, QByteArray("\x03\xEA"));
    }

    void endlessHeadEndsTheConnection()
    {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        peer.setReply([](const QByteArray&) {
            // The head never reaches the blank line that ends it, and runs on for 20000 bytes.
            return "HTTP/1.1 101 Switching Protocols\r\nX-Fill: " + QByteArray(20000, 'a');
        });
        WebSocketClient client;
        ClientSpies spies(client);
        client.open(kHost, peer.port(), QStringLiteral("/"), QString());
        QVERIFY(spies.error.wait(kWaitMs));
        QCOMPARE(spies.firstError(), QStringLiteral("WebSocket handshake response too large"));
        QTRY_COMPARE_WITH_TIMEOUT(spies.closed.count(), 1, kWaitMs);
        QVERIFY(!client.isOpen());
        // Whatever the peer goes on sending is not gathered.
        peer.sendRaw(QByteArray(20000, 'b'));
        // The peer sees the client's socket closed.
        QTRY_VERIFY_WITH_TIMEOUT(!peer.hasClient(), kWaitMs);
        QCOMPARE(spies.opened.count(), 0);
    }

    void handshakeTimesOut()
    {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        peer.setNoReply();
        WebSocketClient client;
        // A 200 ms limit while the peer never replies.
        client.setHandshakeTimeoutMs(200);
        ClientSpies spies(client);
        client.open(kHost, peer.port(), QStringLiteral("/"), QString());
        QVERIFY(spies.error.wait(kWaitMs));
        QCOMPARE(spies.firstError(), QStringLiteral("WebSocket handshake timed out"));
        // The timeout also drops the connection.
        QTRY_VERIFY_WITH_TIMEOUT(!peer.hasClient(), kWaitMs);
        QCOMPARE(spies.opened.count(), 0);
    }

    void handshakeTimerStopsOnceOpen()
    {
        OpenedClient link;
        link.client.setHandshakeTimeoutMs(1000);
        QVERIFY(link.open());
        // 200 ms past the 1000 ms limit; the connection must stay open with no error.
        QTest::qWait(1200);
        QVERIFY(link.client.isOpen());
        QCOMPARE(link.spies.error.count(), 0);
    }

    void refusedPortReportsOncePerOpen()
    {
        // A loopback port expected to have no listener, so connecting is refused.
        const quint16 port = movra::test::freeLoopbackPort();
        QVERIFY(port != 0);
        WebSocketClient client;
        ClientSpies spies(client);
        client.open(kHost, port, QStringLiteral("/"), QString());
        QVERIFY(spies.error.wait(kWaitMs));
        // Time for any second error from the same failure to arrive.
        QTest::qWait(50);
        QCOMPARE(spies.error.count(), 1);
        client.open(kHost, port, QStringLiteral("/"), QString());
        QVERIFY(spies.error.wait(kWaitMs));
        // Each new open reports its own refusal once.
        QCOMPARE(spies.error.count(), 2);
    }

    // A TLS WebSocket server with a certificate made now: refused while its CA is unknown
    // (one error for the TLS failure and the socket error it brings), then opened once the
    // test has added the CA to the default configuration.
    void tlsNeedsTheTestCa()
    {
        MOVRA_REQUIRE_PEER(!movra::test::findProgram(QStringLiteral("openssl")).isEmpty(), "openssl");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const movra::test::TestCertificate cert = movra::test::makeTestCertificate(dir);
        QVERIFY2(cert.isValid(), qPrintable(cert.error));
        QWebSocketServer server(QStringLiteral("tls-test"), QWebSocketServer::SecureMode);
        server.setSslConfiguration(movra::test::serverTlsConfiguration(cert));
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QList<QWebSocket*> sockets;
        connect(&server, &QWebSocketServer::newConnection, this, [&] {
            QWebSocket* s = server.nextPendingConnection();
            sockets << s;
            s->sendTextMessage(QStringLiteral("hello over tls"));
        });

        WebSocketClient client;
        client.setUseTls(true);
        ClientSpies spies(client);
        client.open(kHost, server.serverPort(), QStringLiteral("/"), QString());
        // The CA is not trusted yet, so the TLS handshake fails.
        QVERIFY(spies.error.wait(kWaitMs));
        QTest::qWait(100);
        // Only one error, though the TLS failure also brings a socket error.
        QCOMPARE(spies.error.count(), 1);
        QCOMPARE(spies.opened.count(), 0);

        movra::test::trustTestCa(cert.ca);
        client.open(kHost, server.serverPort(), QStringLiteral("/"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(spies.text.count(), 1, kWaitMs);
        QCOMPARE(spies.opened.count(), 1);
        // Still only the one error from the first attempt.
        QCOMPARE(spies.error.count(), 1);
        QCOMPARE(spies.text.first().first().toString(), QStringLiteral("hello over tls"));
        client.sendText(QStringLiteral("hi"));
        QTRY_VERIFY_WITH_TIMEOUT(!sockets.isEmpty(), kWaitMs);
        // Deletes the server-side sockets the test collected.
        qDeleteAll(sockets);
    }
};

QTEST_MAIN(TestWebSocketClient)
#include "test_websocket_client.moc"
