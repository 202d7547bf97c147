// The WebSocket opening handshake: request text, accept value and the strict response checks.
#include "tci/websocket_handshake.h"

#include <QtTest>

using namespace movra::tci;

class TestWebSocketHandshake : public QObject {
    Q_OBJECT
private slots:
    void acceptValueOfTheRfcExample()
    {
        // A fixed key with its expected accept value checks the digest and its encoding end to
        // end.
        QCOMPARE(acceptValueFor("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    }

    void keyTextIs24Characters()
    {
        // 16 bytes base64-encode to 24 characters: five full 3-byte groups give 20, and the
        // leftover byte pads to 4 with "==".
        QCOMPARE(handshakeKeyText(QByteArray(16, '\xAB')).size(), 24);
    }

    void requestLines()
    {
        const QByteArray key = "dGhlIHNhbXBsZSBub25jZQ==";
        // Host always carries the port, every line ends in CRLF, a blank line ends the head, and
        // an empty origin writes no Origin line.
        QCOMPARE(buildHandshakeRequest("/", "127.0.0.1", 50001, QString(), key),
                 QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:50001\r\nUpgrade: websocket\r\n"
                            "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                            "Sec-WebSocket-Version: 13\r\n\r\n"));
        const QByteArray withOrigin =
            buildHandshakeRequest("/ws", "localhost", 443, "https://example.test", key);
        // Port 443 is still written in Host.
        QVERIFY(withOrigin.startsWith("GET /ws HTTP/1.1\r\nHost: localhost:443\r\n"));
        // A given origin comes as the last header, just before the blank line.
        QVERIFY(withOrigin.endsWith("Origin: https://example.test\r\n\r\n"));
    }

    void headEnd()
    {
        // Without the blank line the head is not complete, which reads as 0.
        QCOMPARE(handshakeHeadLength("HTTP/1.1 101 OK\r\n"), qsizetype(0));
        // The 17-byte status line plus the closing CRLF gives 19; the two frame bytes after it are
        // not counted, so they stay for the frame parser.
        QCOMPARE(handshakeHeadLength("HTTP/1.1 101 OK\r\n\r\n\x81\x00"), qsizetype(19));
    }

    void headBound()
    {
        // Exactly kWsMaxHandshakeHead bytes with no end yet are still tolerated; one more byte is
        // too much.
        QVERIFY(!handshakeHeadTooLarge(QByteArray(kWsMaxHandshakeHead, 'h')));
        QVERIFY(handshakeHeadTooLarge(QByteArray(kWsMaxHandshakeHead + 1, 'h')));
        // A terminator found only after that many bytes does not help, because the head itself is
        // over the bound.
        QVERIFY(handshakeHeadTooLarge(QByteArray(kWsMaxHandshakeHead, 'h') + "\r\n\r\n"));
        // Once a short head is complete, any amount of following frame data (70000 bytes here) is
        // not held against it.
        QVERIFY(!handshakeHeadTooLarge(QByteArray("HTTP/1.1 101 x\r\n\r\n") + QByteArray(70000, 'f')));
    }

    void responseChecks_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("verdict");
        const QByteArray accept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
        const QByteArray good = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
        const int ok = int(HandshakeVerdict::Accepted);
        const int rejected = int(HandshakeVerdict::Rejected);
        const int notUpgraded = int(HandshakeVerdict::NotUpgraded);
        const int mismatch = int(HandshakeVerdict::AcceptMismatch);
        // Joins the status line, the header lines and the blank line that ends the head.
        auto head = [&](const QByteArray& status, const QByteArray& headers) {
            return status + "\r\n" + headers + "\r\n";
        };
        QTest::newRow("correct") << head("HTTP/1.1 101 Switching Protocols",
                                         good + "Sec-WebSocket-Accept: " + accept + "\r\n") << ok;
        QTest::newRow("no reason phrase") << head("HTTP/1.1 101", good + "Sec-WebSocket-Accept: " + accept + "\r\n") << ok;
        // Header names match in any case, values are trimmed, and Connection passes when "upgrade"
        // is one of its comma-separated tokens, in any case.
        QTest::newRow("header names in other case, values padded")
            << head("HTTP/1.1 101 Switching Protocols",
                    "UPGRADE:  WebSocket \r\nconnection: keep-alive, upgrade\r\nSEC-WEBSOCKET-ACCEPT:  " + accept + " \r\n")
            << ok;
        QTest::newRow("403") << head("HTTP/1.1 403 Forbidden", good) << rejected;
        // 101 counts only as the status code field, not when it appears in the reason phrase.
        QTest::newRow("101 not in the status code") << head("HTTP/1.1 200 OK 101", good + "Sec-WebSocket-Accept: " + accept + "\r\n") << rejected;
        // 1010 begins with 101 but is rejected, so the code is compared whole, not as a prefix.
        QTest::newRow("1010 status") << head("HTTP/1.1 1010 x", good + "Sec-WebSocket-Accept: " + accept + "\r\n") << rejected;
        // Any version other than HTTP/1.1 is rejected even with a 101.
        QTest::newRow("HTTP/1.0") << head("HTTP/1.0 101 Switching Protocols", good + "Sec-WebSocket-Accept: " + accept + "\r\n") << rejected;
        // A 101 whose Upgrade or Connection header is missing or names something else gives
        // NotUpgraded, not Rejected.
        QTest::newRow("no Upgrade") << head("HTTP/1.1 101 Switching Protocols",
                                            "Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + "\r\n") << notUpgraded;
        QTest::newRow("Upgrade to something else") << head("HTTP/1.1 101 Switching Protocols",
                                            "Upgrade: h2c\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + accept + "\r\n") << notUpgraded;
        QTest::newRow("Connection without upgrade") << head("HTTP/1.1 101 Switching Protocols",
                                            "Upgrade: websocket\r\nConnection: keep-alive\r\nSec-WebSocket-Accept: " + accept + "\r\n") << notUpgraded;
        // A missing accept header gets the same verdict as a wrong one.
        QTest::newRow("accept missing") << head("HTTP/1.1 101 Switching Protocols", good) << mismatch;
        // The accept value is compared with case, unlike header names; base64 is case-sensitive.
        QTest::newRow("accept differs in letter case")
            << head("HTTP/1.1 101 Switching Protocols", good + "Sec-WebSocket-Accept: " + accept.toLower() + "\r\n") << mismatch;
        // With two accept lines the later one is used, so a correct value followed by a wrong one
        // fails.
        QTest::newRow("last accept line wins")
            << head("HTTP/1.1 101 Switching Protocols",
                    good + "Sec-WebSocket-Accept: " + accept + "\r\nSec-WebSocket-Accept: other\r\n") << mismatch;
    }
    void responseChecks()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, verdict);
        // Every row is checked against the accept value of the sample key.
        QCOMPARE(int(checkHandshakeResponse(head, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=").verdict), verdict);
    }

    void statusLineIsTrimmed()
    {
        // The space before the CRLF is dropped from the reported status line.
        const HandshakeCheck check = checkHandshakeResponse("HTTP/1.1 403 Forbidden \r\n\r\n", "x");
        QCOMPARE(check.statusLine, QStringLiteral("HTTP/1.1 403 Forbidden"));
    }

    void targetForLogHidesTheQuery_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // Everything after '?' becomes "..." while the path before it is kept; a target without a
        // query is unchanged.
        QTest::newRow("plain") << "/" << "/";
        QTest::newRow("ticket") << "/api/v1/events?ticket=SECRET123" << "/api/v1/events?...";
        QTest::newRow("only a query") << "?token=abc&x=1" << "?...";
    }
    void targetForLogHidesTheQuery()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(targetForLog(path), shown);
    }
};

QTEST_MAIN(TestWebSocketHandshake)
#include "test_websocket_handshake.moc"
