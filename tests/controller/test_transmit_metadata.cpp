// The metadata block of a transmission read back with the modem's own readers; mode codes,
// push-to-talk kinds and message ids.
#include "transmit_metadata.h"

#include "app_settings.h"
#include "message_id_text.h"
#include "movra_modem_blocks.h"

#include <QtTest>

using namespace movra;

namespace {

// This views the block's bytes as uint8_t for the modem's C readers; the pointer is valid only
// while the block lives.
const uint8_t* bytes(const QByteArray& block)
{
    return reinterpret_cast<const uint8_t*>(block.constData());
}

// This input is 86400 + 17 seconds past the metadata epoch, on band 7 at 7.0741234 MHz, SSB usb,
// with CAT push-to-talk and 50 W of managed power, so every station record is written.
TxMetadataInput fullInput()
{
    TxMetadataInput in;
    in.nowEpochSeconds = kMetadataEpochSeconds + 86400 + 17;
    in.rigBandId = 7; // 40 m
    in.rigFreqMhz = 7.0741234;
    in.rigModeCode = modeMetaCode("SSB");
    in.rigSubmodeCode = submodeMetaCode("SSB", "usb");
    in.pttKind = pttKindCode("cat");
    in.powerManaged = true;
    in.powerW = 50;
    return in;
}

} // namespace

class TransmitMetadataTest : public QObject {
    Q_OBJECT

private slots:
    void recordsReadBack();
    void recordsAppearOnlyWhenKnown();
    void timeStartsAtTheMetadataEpoch();
    void callerPayloadComesFirstAndIsBounded();
    void modeCodes_data();
    void modeCodes();
    void pttKindsAndPowerManagement();
    void messageIdIsTheCounterMostSignificantByteFirst();
};

void TransmitMetadataTest::recordsReadBack()
{
    const MessageId answered = messageIdFromCounter(99);
    TxMetadataInput in = fullInput();
    // The reference-id record of message 99 is the caller payload, so the ref-id reader must find
    // exactly that id.
    in.callerPayload = referenceIdRecord(answered);
    const QByteArray block = buildTxMetadata(in);
    const size_t n = size_t(block.size());

    uint8_t ref[8] = {};
    // A reader returns 0 when the record is present and a negative value when it is absent.
    QCOMPARE(movra_modem_tlv_get_ref_id(bytes(block), n, ref), 0);
    QVERIFY(std::equal(answered.begin(), answered.end(), ref));
    uint64_t seconds = 0;
    QCOMPARE(movra_modem_tlv_get_time(bytes(block), n, &seconds), 0);
    // Time is stored in seconds relative to kMetadataEpochSeconds, so the 86400 + 17 offset reads
    // back unchanged.
    QCOMPARE(seconds, uint64_t(86400 + 17));
    uint8_t band = 0;
    QCOMPARE(movra_modem_tlv_get_range(bytes(block), n, &band), 0);
    QCOMPARE(int(band), 7);
    uint64_t decihertz = 0;
    QCOMPARE(movra_modem_tlv_get_freq(bytes(block), n, &decihertz), 0);
    // Frequency is stored in decihertz, so 7.0741234 MHz reads back as 70741234.
    QCOMPARE(decihertz, uint64_t(70741234));
    uint8_t mode = 0, submode = 0;
    QCOMPARE(movra_modem_tlv_get_mode(bytes(block), n, &mode, &submode), 0);
    QCOMPARE(int(mode), 1);
    QCOMPARE(int(submode), 1);
    uint8_t ptt = 0;
    QCOMPARE(movra_modem_tlv_get_ptt(bytes(block), n, &ptt), 0);
    // The low bits carry the kind code (cat is 3), and 0x80 marks managed power.
    QCOMPARE(int(ptt), 3 | 0x80);
    uint64_t milliwatts = 0;
    QCOMPARE(movra_modem_tlv_get_power(bytes(block), n, &milliwatts), 0);
    // Power is stored in milliwatts, so 50 W reads back as 50000.
    QCOMPARE(milliwatts, uint64_t(50000));
}

void TransmitMetadataTest::recordsAppearOnlyWhenKnown()
{
    TxMetadataInput in;
    in.nowEpochSeconds = kMetadataEpochSeconds + 5;
    in.pttKind = pttKindCode("vox");
    in.powerW = 100; // not managed: no power record
    const QByteArray block = buildTxMetadata(in);
    const size_t n = size_t(block.size());
    uint8_t byte = 0, other = 0;
    uint64_t value = 0;
    // With the rig fields left at their defaults, no band, frequency or mode record is written.
    QVERIFY(movra_modem_tlv_get_range(bytes(block), n, &byte) < 0);
    QVERIFY(movra_modem_tlv_get_freq(bytes(block), n, &value) < 0);
    QVERIFY(movra_modem_tlv_get_mode(bytes(block), n, &byte, &other) < 0);
    QVERIFY(movra_modem_tlv_get_power(bytes(block), n, &value) < 0);
    QCOMPARE(movra_modem_tlv_get_ptt(bytes(block), n, &byte), 0);
    // Unmanaged vox leaves the 0x80 flag clear, so only its kind code 2 remains.
    QCOMPARE(int(byte), 2);

    // Managed power of 0 W writes the flag but no power.
    in.powerManaged = true;
    in.powerW = 0;
    const QByteArray zero = buildTxMetadata(in);
    QCOMPARE(movra_modem_tlv_get_ptt(bytes(zero), size_t(zero.size()), &byte), 0);
    QCOMPARE(int(byte), 2 | 0x80);
    QVERIFY(movra_modem_tlv_get_power(bytes(zero), size_t(zero.size()), &value) < 0);
}

void TransmitMetadataTest::timeStartsAtTheMetadataEpoch()
{
    TxMetadataInput in;
    // Seconds starts at 1 so that the later read of 0 shows the reader really wrote it.
    uint64_t seconds = 1;
    // One second before the epoch writes no time record at all, while the epoch itself reads back
    // as 0.
    in.nowEpochSeconds = kMetadataEpochSeconds - 1;
    QByteArray block = buildTxMetadata(in);
    QVERIFY(movra_modem_tlv_get_time(bytes(block), size_t(block.size()), &seconds) < 0);
    in.nowEpochSeconds = kMetadataEpochSeconds;
    block = buildTxMetadata(in);
    QCOMPARE(movra_modem_tlv_get_time(bytes(block), size_t(block.size()), &seconds), 0);
    QCOMPARE(seconds, uint64_t(0));
}

void TransmitMetadataTest::callerPayloadComesFirstAndIsBounded()
{
    // A payload that fills the block leaves no room for anything else.
    TxMetadataInput in = fullInput();
    in.callerPayload = QByteArray(256, '\0');
    in.callerPayload[0] = char(19); // one record of 253 value bytes: 256 in all
    in.callerPayload[1] = char(0xFD);
    in.callerPayload[2] = char(0x01);
    QByteArray block = buildTxMetadata(in);
    // A payload that exactly fills the block is the whole block.
    QCOMPARE(block, in.callerPayload);

    // One byte more and the payload is not attached; the station's records still are.
    in.callerPayload.append('\0');
    block = buildTxMetadata(in);
    // A 257-byte payload is dropped whole, and the block then matches one built with no payload.
    QCOMPARE(block, buildTxMetadata(fullInput()));
}

void TransmitMetadataTest::modeCodes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("submode");
    QTest::addColumn<int>("modeCode");
    QTest::addColumn<int>("submodeCode");
    // Mode and submode names are trimmed and matched without regard to case; a submode that does
    // not belong to its mode gives 0, and CW or DIGU give mode 0.
    QTest::newRow("ssb usb") << " ssb " << "usb" << 1 << 1;
    QTest::newRow("ssb lsb") << "SSB" << "LSB" << 1 << 2;
    QTest::newRow("ssb no submode") << "SSB" << "" << 1 << 0;
    QTest::newRow("am dsb") << "AM" << "DSB" << 2 << 2;
    QTest::newRow("am ssb-am") << "am" << "ssb-am" << 2 << 3;
    QTest::newRow("fm wfm") << "FM" << " WFM " << 3 << 3;
    QTest::newRow("fm with ssb submode") << "FM" << "USB" << 3 << 0;
    QTest::newRow("cw") << "CW" << "" << 0 << 0;
    QTest::newRow("digital") << "DIGU" << "USB" << 0 << 0;
}

void TransmitMetadataTest::modeCodes()
{
    QFETCH(QString, mode);
    QFETCH(QString, submode);
    QFETCH(int, modeCode);
    QFETCH(int, submodeCode);
    QCOMPARE(int(modeMetaCode(mode)), modeCode);
    QCOMPARE(int(submodeMetaCode(mode, submode)), submodeCode);
}

void TransmitMetadataTest::pttKindsAndPowerManagement()
{
    // Any unknown push-to-talk name maps to 0.
    QCOMPARE(int(pttKindCode("man")), 1);
    QCOMPARE(int(pttKindCode("vox")), 2);
    QCOMPARE(int(pttKindCode("cat")), 3);
    QCOMPARE(int(pttKindCode("tci")), 4);
    QCOMPARE(int(pttKindCode("other")), 0);

    // In these rows a true first argument needs a true second one, and a true third argument with
    // a false first one is refused.
    QVERIFY(catPowerControlPossible(false, false, false));
    QVERIFY(!catPowerControlPossible(true, false, false));
    QVERIFY(catPowerControlPossible(true, true, false));
    QVERIFY(!catPowerControlPossible(false, true, true));

    // Vox is never managed, tci is managed even with both CAT flags false, and cat needs its
    // second and third arguments true.
    QVERIFY(txPowerManaged("cat", true, true, false));
    QVERIFY(!txPowerManaged("cat", true, false, true));
    QVERIFY(!txPowerManaged("cat", false, true, true));
    QVERIFY(txPowerManaged("tci", false, false, true));
    QVERIFY(!txPowerManaged("vox", true, true, true));
}

void TransmitMetadataTest::messageIdIsTheCounterMostSignificantByteFirst()
{
    // The counter is stored most significant byte first, so the hex text reads like the number,
    // zero-padded to 16 digits.
    const MessageId id = messageIdFromCounter(0x0123456789abcdefull);
    QCOMPARE(int(id[0]), 0x01);
    QCOMPARE(int(id[7]), 0xef);
    QCOMPARE(messageIdToHex(id), QString("0123456789abcdef"));
    QCOMPARE(messageIdToHex(messageIdFromCounter(10)), QString("000000000000000a"));

    AppSettings settings;
    // Reading the counter first keeps the test valid for any stored starting value; each
    // takeMessageId returns the current counter and advances it by one.
    const quint64 before = settings.messageIdCounter();
    const MessageId first = takeMessageId(settings);
    const MessageId second = takeMessageId(settings);
    QCOMPARE(first, messageIdFromCounter(before));
    QCOMPARE(second, messageIdFromCounter(before + 1));
    QCOMPARE(settings.messageIdCounter(), before + 2);
}

QTEST_GUILESS_MAIN(TransmitMetadataTest)
#include "test_transmit_metadata.moc"
