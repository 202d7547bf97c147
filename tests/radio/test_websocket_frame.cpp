// Frame coding of the WebSocket client: length forms, masking, and the bounded parser that
// refuses hostile lengths and malformed control frames before their payload arrives.
#include "tci/websocket_frame.h"

#include <QtTest>

using namespace movra::tci;

namespace {

// Builds raw bytes from int literals, keeping only the low eight bits of each value through the
// char cast, so header bytes and shifted lengths can be written inline.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// A fixed, non-zero masking key keeps encoded frames byte-for-byte predictable, so the mask can be
// checked by XOR.
const std::array<quint8, 4> kKey{0x11, 0x22, 0x33, 0x44};

} // namespace

class TestWebSocketFrame : public QObject {
    Q_OBJECT
private slots:
    void lengthForms_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("lengthBytes");
        // The rows sit on both sides of each length-form boundary: 125 is the largest one-byte
        // length, 126 and 65535 take a 126 marker plus 16 bits, and 65536 takes a 127 marker plus
        // 64 bits; 0x80 is the mask bit, so the markers read 0xFE and 0xFF.
        QTest::newRow("0 one byte") << 0 << bytes({0x80});
        QTest::newRow("125 one byte") << 125 << bytes({0x80 | 125});
        QTest::newRow("126 sixteen bits") << 126 << bytes({0xFE, 0x00, 0x7E});
        QTest::newRow("65535 sixteen bits") << 65535 << bytes({0xFE, 0xFF, 0xFF});
        // 65536 is 0x10000, so the eight big-endian length bytes are 0,0,0,0,0,1,0,0.
        QTest::newRow("65536 sixty-four bits")
            << 65536 << bytes({0xFF, 0, 0, 0, 0, 0, 1, 0, 0});
    }
    void lengthForms()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, lengthBytes);
        const QByteArray frame = encodeClientFrame(WsBinary, QByteArray(size, 'x'), kKey);
        // 0x82 is the FIN bit with the binary opcode, expected whatever the size.
        QCOMPARE(static_cast<quint8>(frame.at(0)), quint8(0x82));
        QCOMPARE(frame.mid(1, lengthBytes.size()), lengthBytes);
        // One opcode byte, the length bytes, four key bytes and the payload; for 126 that is 1 + 3
        // + 4 + 126 = 134.
        QCOMPARE(frame.size(), 1 + lengthBytes.size() + 4 + size);
    }

    void payloadIsMaskedWithTheKey()
    {
        // "abcde" fits the one-byte length form, so the key starts at offset 2 and the payload at
        // offset 6.
        const QByteArray frame = encodeClientFrame(WsText, "abcde", kKey);
        QCOMPARE(frame.mid(2, 4), bytes({0x11, 0x22, 0x33, 0x44}));
        // The key repeats every four bytes, so the fifth byte 'e' is XORed with the first key byte
        // again.
        QCOMPARE(frame.mid(6), bytes({'a' ^ 0x11, 'b' ^ 0x22, 'c' ^ 0x33, 'd' ^ 0x44, 'e' ^ 0x11}));
    }

    void closePayloadIsBigEndian()
    {
        // 1009 is 0x03F1, so the high byte 0x03 comes first.
        QCOMPARE(closePayload(1009), bytes({0x03, 0xF1}));
    }

    void parsesServerFramesOfEachLengthForm_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("125") << 125;
        QTest::newRow("126") << 126;
        QTest::newRow("65536") << 65536;
    }
    void parsesServerFramesOfEachLengthForm()
    {
        QFETCH(int, size);
        // Server frames are built unmasked, with no 0x80 in the length byte; for 65536 only the
        // three low length bytes are non-zero: 0x01, 0x00, 0x00.
        QByteArray frame = bytes({0x82});
        if (size <= 125)
            frame += bytes({size});
        else if (size <= 65535)
            frame += bytes({126, size >> 8, size & 0xFF});
        else
            frame += bytes({127, 0, 0, 0, 0, 0, size >> 16, (size >> 8) & 0xFF, size & 0xFF});
        const QByteArray payload(size, 'p');
        // The trailing "tail" stands for the start of a following frame, which the parser must
        // leave in place.
        const QByteArray stream = frame + payload + "tail";
        // Every prefix short of the whole frame waits for more.
        for (qsizetype cut : {qsizetype(1), frame.size() - 1, frame.size(), stream.size() - 5})
            QCOMPARE(parseServerFrame(stream.left(cut)).status, WsParseStatus::NeedMore);
        const WsParseResult result = parseServerFrame(stream);
        QCOMPARE(result.status, WsParseStatus::Frame);
        // The consumed count excludes the tail, so a caller can drop exactly one frame from its
        // buffer.
        QCOMPARE(result.consumed, stream.size() - 4);
        QVERIFY(result.frame.fin);
        QCOMPARE(result.frame.opcode, quint8(WsBinary));
        QCOMPARE(result.frame.payload, payload);
    }

    void maskedServerFrameIsUnmasked()
    {
        // A masked frame from the client encoder shows that the parser removes the mask whenever
        // the mask bit is set.
        const QByteArray frame = encodeClientFrame(WsText, "hello", kKey);
        const WsParseResult result = parseServerFrame(frame);
        QCOMPARE(result.status, WsParseStatus::Frame);
        QCOMPARE(result.frame.payload, QByteArray("hello"));
    }

    void hostileLengths_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        const int tooBig = int(WsParseStatus::TooBig);
        const int protocol = int(WsParseStatus::ProtocolError);
        // An all-ones length is far above any cap.
        QTest::newRow("64-bit length with every bit set")
            << bytes({0x82, 127, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) << tooBig;
        // This length is 2^64 - 10; adding the 10-byte header (2 + 8) would wrap to zero in 64-bit
        // unsigned arithmetic, so the length has to be judged on its own.
        QTest::newRow("64-bit length that wraps when the header is added")
            << bytes({0x82, 127, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF6}) << tooBig;
        // With the mask bit set, the header is 14 bytes (2 + 8 + 4); 0x7FFF...F2 is 2^63 - 14, and
        // adding the header reaches 2^63, which overflows a signed 64-bit size.
        QTest::newRow("masked 64-bit length near the top")
            << bytes({0x82, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF2}) << tooBig;
        // 0x100001 is 1048577, one byte above the cap that the exact-cap test accepts at 0x100000.
        QTest::newRow("one byte above a mebibyte")
            << bytes({0x82, 127, 0, 0, 0, 0, 0, 0x10, 0x00, 0x01}) << tooBig;
        // A ping (0x89) with the 126 marker is refused from these four bytes alone, since control
        // payloads stop at 125.
        QTest::newRow("ping of 126 bytes") << bytes({0x89, 126, 0x00, 0x7E}) << protocol;
        // 0x09 and 0x08 lack the FIN bit 0x80: an unfinished ping and an unfinished close.
        QTest::newRow("fragmented ping") << bytes({0x09, 0x03}) << protocol;
        QTest::newRow("fragmented close") << bytes({0x08, 0x00}) << protocol;
        // The length has its top bit set, yet the verdict is ProtocolError, not TooBig, so the
        // control-frame rule decides ahead of the size cap.
        QTest::newRow("close claiming 2^63 bytes")
            << bytes({0x88, 127, 0x80, 0, 0, 0, 0, 0, 0, 0}) << protocol;
    }
    void hostileLengths()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        // Refused from the header alone: no payload byte is waited for.
        QCOMPARE(int(parseServerFrame(head).status), status);
    }

    void frameOfExactlyTheCapIsAccepted()
    {
        // The 64-bit length 0x100000 equals kWsMaxFramePayload, followed by that many payload
        // bytes.
        const QByteArray frame = bytes({0x82, 127, 0, 0, 0, 0, 0, 0x10, 0x00, 0x00})
            + QByteArray(int(kWsMaxFramePayload), 'a');
        const WsParseResult result = parseServerFrame(frame);
        QCOMPARE(result.status, WsParseStatus::Frame);
        QCOMPARE(result.frame.payload.size(), qsizetype(kWsMaxFramePayload));
    }

    void controlFrameOf125BytesIsAccepted()
    {
        // 125 is the largest payload a control frame may carry, written in the one-byte form.
        const QByteArray frame = bytes({0x89, 125}) + QByteArray(125, 'c');
        QCOMPARE(parseServerFrame(frame).status, WsParseStatus::Frame);
    }
};

QTEST_MAIN(TestWebSocketFrame)
#include "test_websocket_frame.moc"
