// The frames of this station's requests, and each one read back by a receiver after the air.
#include "support_frame_roundtrip.h"
#include "transmit_metadata.h"
#include "transmit_requests.h"

#include "callsign_rules.h"
#include "movra_modem_blocks.h"
#include "protocol_words.h"

#include <QtTest>

using namespace movra;

// Registers TxRequestFrame with Qt's meta-type system, so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(movra::TxRequestFrame)

namespace {

// A fixed counter gives one id. Every row with a reference points at it, and both tests check for
// it.
const MessageId kAnswered = messageIdFromCounter(0x0102030405060708ull);

// Returns true only when the modem's TLV lookup finds a reference id in the received bytes and
// that id matches; any nonzero return from the lookup counts as "no reference".
bool refersTo(const QByteArray& binary, const MessageId& id)
{
    uint8_t ref[8] = {};
    if (movra_modem_tlv_get_ref_id(reinterpret_cast<const uint8_t*>(binary.constData()),
                                   size_t(binary.size()), ref)
        != 0)
        return false;
    // Compares id byte by byte against the start of the eight-byte buffer that the lookup filled.
    return std::equal(id.begin(), id.end(), ref);
}

} // namespace

// Both tests share one table: frames checks the fields the builders set, and framesSurviveTheAir
// sends the same frames through transmit and decode.
class TransmitRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void framesSurviveTheAir_data();
    void framesSurviveTheAir();
};

// The columns give the expected recipient, class, dlg and text format as plain ints, the text
// after normalisation, and whether the payload should hold the reference record; the message row,
// for instance, turns "hello  there\t" into "HELLO THERE" in format 2.
void TransmitRequestsTest::frames_data()
{
    QTest::addColumn<TxRequestFrame>("frame");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("msgClass");
    QTest::addColumn<int>("dlg");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withRef");
    // Read once, so the row builder and the expected "VER=" text use the same string.
    const QString identity = appIdentityText();
    QTest::newRow("message") << messageFrame("R2ABC", "hello  there\t") << "R2ABC" << 0 << 0 << 2
                             << "HELLO THERE" << false;
    QTest::newRow("query") << queryFrame("R2ABC", {"QTHLOC"}, true) << "R2ABC" << 2 << 1 << 2
                           << "? SNR SER QTHLOC P=T" << false;
    // A poll goes to "*", and its bounds are clamped: 0 becomes W=1 and 500 becomes N=100.
    QTest::newRow("poll") << pollFrame({}, 0, 500) << "*" << 2 << 1 << 2 << "? SNR SER W=1 N=100"
                          << false;
    QTest::newRow("answer") << reportFrame("R2ABC", {"SNR=5.3", "QTHLOC=KO85"}, &kAnswered)
                            << "R2ABC" << 2 << 2 << 2 << "? SNR=5.3;QTHLOC=KO85" << true;
    QTest::newRow("bare answer") << reportFrame("R2ABC", {}, &kAnswered) << "R2ABC" << 2 << 2
                                 << 2 << "?" << true;
    QTest::newRow("report") << reportFrame("R2ABC", {"SNR=-12.5"}, nullptr) << "R2ABC" << 2 << 0
                            << 2 << "R SNR=-12.5" << false;
    QTest::newRow("command") << commandFrame("R2ABC", " W T=30 ", 0, nullptr) << "R2ABC" << 2
                             << 0 << 2 << "W T=30" << false;
    QTest::newRow("command with reference") << commandFrame("R2ABC", "Q", 1, &kAnswered)
                                            << "R2ABC" << 2 << 1 << 2 << "Q" << true;
    // Small letters: only UTF-8 carries the identity text unchanged.
    QTest::newRow("version answer") << versionAnswerFrame("R2ABC", identity, kAnswered) << "R2ABC"
                                    << 2 << 2 << 0 << "VER=" + identity << true;
    // The wait-or-end answer carries no text, only the reference.
    QTest::newRow("wait or end answer") << requestAnswerFrame("R2ABC", kAnswered) << "R2ABC" << 2
                                        << 2 << 2 << "" << true;
    QTest::newRow("extension") << extCommandFrame("R2ABC", " QSY 7074 ") << "R2ABC" << 2 << 0 << 2
                               << "X QSY 7074" << false;
    QTest::newRow("ack") << ackFrame("R2ABC", true, &kAnswered) << "R2ABC" << 2 << 2 << 2 << ""
                         << true;
    // Ack and nak differ only in dlg, 2 against 3.
    QTest::newRow("nak") << ackFrame("R2ABC", false, &kAnswered) << "R2ABC" << 2 << 3 << 2 << ""
                         << true;
    QTest::newRow("ack without reference") << ackFrame("R2ABC", true, nullptr) << "R2ABC" << 2
                                           << 2 << 2 << "" << false;
}

// The enum fields are cast to int to match the int columns.
void TransmitRequestsTest::frames()
{
    QFETCH(TxRequestFrame, frame);
    QFETCH(QString, to);
    QFETCH(int, msgClass);
    QFETCH(int, dlg);
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(bool, withRef);
    QCOMPARE(frame.to, to);
    QCOMPARE(int(frame.msgClass), msgClass);
    QCOMPARE(int(frame.dlg), dlg);
    QCOMPARE(int(frame.textFormat), format);
    QCOMPARE(frame.text, text);
    // With a reference, the payload must be exactly the reference record for kAnswered; without
    // one, it must be empty.
    if (withRef)
        QCOMPARE(frame.payload, referenceIdRecord(kAnswered));
    else
        QVERIFY(frame.payload.isEmpty());
}

void TransmitRequestsTest::framesSurviveTheAir_data()
{
    // Reuses the same rows, so every frame checked above also crosses the air.
    frames_data();
}

void TransmitRequestsTest::framesSurviveTheAir()
{
    QFETCH(TxRequestFrame, frame);
    QFETCH(bool, withRef);
    // The sender is fixed as UA1AAA. The recipient's callsign pattern kind goes in as a byte,
    // alongside the frame's own fields.
    const DecodedRequest got =
        transmitAndDecode("UA1AAA", frame.to, frame.msgClass, frame.dlg, frame.textFormat,
                          uint8_t(callsignPatternKind(frame.to)), frame.payload, frame.text);
    QVERIFY(got.decoded);
    QCOMPARE(got.text, frame.text);
    QCOMPARE(int(got.msgClass), int(frame.msgClass));
    QCOMPARE(int(got.dlg), int(frame.dlg));
    QCOMPARE(int(got.textFormat), int(frame.textFormat));
    QCOMPARE(got.from, QString("UA1AAA"));
    QCOMPARE(got.to, frame.to);
    // The reference must survive the air exactly when the row has one, and must not appear
    // otherwise.
    QCOMPARE(refersTo(got.binary, kAnswered), withRef);
}

QTEST_GUILESS_MAIN(TransmitRequestsTest)
#include "test_transmit_requests.moc"
