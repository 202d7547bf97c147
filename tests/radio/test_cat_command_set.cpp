// The CAT vocabulary: setting words, every command builder for every protocol and dialect,
// frames, BCD levels, decoders, command keys and the mode mappings.
#include "cat/cat_commands.h"
#include "cat/cat_frames.h"
#include "cat/cat_modes.h"
#include "cat/cat_settings_words.h"

#include <QtTest>

using namespace movra::cat;

namespace {

// The address passed to every builder; in ProtocolIcom frames it is the third byte, after the two
// FE bytes.
constexpr quint8 kIc = 0x94;
// The last argument of several builders selects a variant. The kIc78 and kIc718 rows show which
// commands each variant leaves empty or shortens.
constexpr int kModern = 0;
constexpr int kIc78 = 1;
constexpr int kIc718 = 2;

// Byte expectations are written as hex text.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestCatCommandSet : public QObject {
    Q_OBJECT

private slots:
    void settingWords_data();
    void settingWords();
    void baudAndLines();
    void commands_data();
    void commands();
    void powerLevels_data();
    void powerLevels();
    void civFrameParsing();
    void civFrequencies_data();
    void civFrequencies();
    void oldYaesuReplies();
    void commandKeys();
    void modeCodesBack_data();
    void modeCodesBack();
    void rigctldModeWords_data();
    void rigctldModeWords();
};

// Parsing ignores case and surrounding blanks ("  ICOM ", " rigctld"). Unknown or empty words give
// 0, the same code as the default words "new", "line" and "none".
void TestCatCommandSet::settingWords_data()
{
    QTest::addColumn<int>("parsed");
    QTest::addColumn<int>("expected");
    QTest::newRow("ICOM with blanks") << parseProtocol("  ICOM ") << 4;
    QTest::newRow("yaesu") << parseProtocol("yaesu") << 1;
    QTest::newRow("kenwood") << parseProtocol("Kenwood") << 2;
    QTest::newRow("wolf") << parseProtocol("wolf") << 3;
    QTest::newRow("unknown protocol") << parseProtocol("elecraft") << 0;
    QTest::newRow("empty protocol") << parseProtocol("") << 0;
    QTest::newRow("old dialect") << parseYaesuDialect("OLD") << 1;
    QTest::newRow("new dialect") << parseYaesuDialect("new") << 0;
    QTest::newRow("method cat") << parsePttMethod("cat") << 1;
    QTest::newRow("method rigctld") << parsePttMethod("rigctld") << 2;
    QTest::newRow("method separate") << parsePttMethod("separate") << 3;
    QTest::newRow("method line") << parsePttMethod("line") << 0;
    QTest::newRow("line dtr") << parsePttLine("dtr") << 1;
    QTest::newRow("line rts") << parsePttLine("rts") << 2;
    QTest::newRow("line both") << parsePttLine("both") << 3;
    // "cts" is not a line word, so it falls back to 0 like PttLineNone.
    QTest::newRow("line bogus") << parsePttLine("cts") << 0;
    QTest::newRow("control cat") << parseRigControl("cat") << 1;
    QTest::newRow("control rigctld") << parseRigControl(" rigctld") << 2;
    QTest::newRow("control none") << parseRigControl("none") << 0;
}

void TestCatCommandSet::settingWords()
{
    QFETCH(int, parsed);
    QFETCH(int, expected);
    // Parse results are computed in the data function, so a failure is reported under the row's
    // name.
    QCOMPARE(parsed, expected);
}

void TestCatCommandSet::baudAndLines()
{
    // Out-of-range codes (protocol 9, dialect 7, method -1) give the name of code 0.
    QCOMPARE(protocolName(0), QStringLiteral("none"));
    QCOMPARE(protocolName(9), QStringLiteral("none"));
    QCOMPARE(protocolName(4), QStringLiteral("icom"));
    QCOMPARE(yaesuDialectName(1), QStringLiteral("old"));
    QCOMPARE(yaesuDialectName(7), QStringLiteral("new"));
    QCOMPARE(pttMethodName(3), QStringLiteral("separate"));
    QCOMPARE(pttMethodName(-1), QStringLiteral("line"));
    QCOMPARE(pttLineName(3), QStringLiteral("both"));
    QCOMPARE(rigControlName(2), QStringLiteral("rigctld"));

    // Only YaesuOld turns 115200 into 4800, and 38400 passes unchanged, so this is not a plain cap
    // at 4800. Other protocols and the new dialect keep the rate they are given.
    QCOMPARE(effectiveBaud(ProtocolYaesu, YaesuOld, 115200), 4800);
    QCOMPARE(effectiveBaud(ProtocolYaesu, YaesuOld, 38400), 38400);
    QCOMPARE(effectiveBaud(ProtocolKenwood, YaesuOld, 115200), 115200);
    QCOMPARE(effectiveBaud(ProtocolYaesu, YaesuNew, 115200), 115200);

    // Lines are used only when the method is by line or by separate port and a line is chosen; CAT
    // and rigctld PTT ignore a configured line.
    QVERIFY(pttUsesLines(PttByLine, PttLineDtr));
    QVERIFY(pttUsesLines(PttBySeparatePort, PttLineBoth));
    QVERIFY(!pttUsesLines(PttByLine, PttLineNone));
    QVERIFY(!pttUsesLines(PttByCat, PttLineRts));
    QVERIFY(!pttUsesLines(PttByRigctld, PttLineRts));
}

void TestCatCommandSet::commands_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    // 14074000 Hz is the frequency used by most frequency rows.
    const quint64 f = 14074000;

    // Push-to-talk.
    QTest::newRow("ptt yaesu on") << buildPttCommand(ProtocolYaesu, kIc, true, YaesuNew, kModern) << QByteArray("TX1;");
    QTest::newRow("ptt yaesu off") << buildPttCommand(ProtocolYaesu, kIc, false, YaesuNew, kModern) << QByteArray("TX0;");
    // In the old dialect, the state goes into the command byte, the fifth and last byte, while the
    // four parameter bytes stay zero.
    QTest::newRow("ptt old yaesu on") << buildPttCommand(ProtocolYaesu, kIc, true, YaesuOld, kModern) << hex("0000000008");
    QTest::newRow("ptt old yaesu off") << buildPttCommand(ProtocolYaesu, kIc, false, YaesuOld, kModern) << hex("0000000088");
    QTest::newRow("ptt kenwood on") << buildPttCommand(ProtocolKenwood, kIc, true, YaesuNew, kModern) << QByteArray("TX;");
    QTest::newRow("ptt wolf off") << buildPttCommand(ProtocolWolf, kIc, false, YaesuNew, kModern) << QByteArray("RX;");
    // The frame starts FE FE, then address 0x94 as destination and E0 as source (the order
    // civFrameParsing reads), then command 1C 00, a state byte and FD.
    QTest::newRow("ptt icom on") << buildPttCommand(ProtocolIcom, kIc, true, YaesuNew, kModern) << hex("FEFE94E01C0001FD");
    QTest::newRow("ptt icom off") << buildPttCommand(ProtocolIcom, kIc, false, YaesuNew, kModern) << hex("FEFE94E01C0000FD");
    // These two variants get no PTT command at all.
    QTest::newRow("ptt ic78 none") << buildPttCommand(ProtocolIcom, kIc, true, YaesuNew, kIc78) << QByteArray();
    QTest::newRow("ptt ic718 none") << buildPttCommand(ProtocolIcom, kIc, true, YaesuNew, kIc718) << QByteArray();
    QTest::newRow("ptt none") << buildPttCommand(ProtocolNone, kIc, true, YaesuNew, kModern) << QByteArray();

    // Frequency.
    QTest::newRow("freq yaesu 9") << buildFreqCommand(ProtocolYaesu, kIc, f, YaesuNew, 9) << QByteArray("FA014074000;");
    QTest::newRow("freq yaesu 8") << buildFreqCommand(ProtocolYaesu, kIc, f, YaesuNew, 8) << QByteArray("FA14074000;");
    QTest::newRow("freq yaesu digits limited") << buildFreqCommand(ProtocolYaesu, kIc, f, YaesuNew, 12) << QByteArray("FA014074000;");
    QTest::newRow("freq yaesu long written whole") << buildFreqCommand(ProtocolYaesu, kIc, 1296200000ULL, YaesuNew, 9) << QByteArray("FA1296200000;");
    // These two text protocols write 11 digits even though 9 is passed.
    QTest::newRow("freq kenwood") << buildFreqCommand(ProtocolKenwood, kIc, f, YaesuNew, 9) << QByteArray("FA00014074000;");
    QTest::newRow("freq kenwood 7074") << buildFreqCommand(ProtocolKenwood, kIc, 7074000, YaesuNew, 9) << QByteArray("FA00007074000;");
    QTest::newRow("freq wolf") << buildFreqCommand(ProtocolWolf, kIc, f, YaesuNew, 9) << QByteArray("FA00014074000;");
    // Four BCD bytes, most significant first, hold the frequency divided by 10 (14074000 / 10 =
    // 1407400), followed by command byte 01; oldYaesuReplies reads the same layout back.
    QTest::newRow("freq old yaesu") << buildFreqCommand(ProtocolYaesu, kIc, f, YaesuOld, 9) << hex("0140740001");
    // 2404000000 / 10 = 240400000 has nine digits; only the low eight, 40400000, fit into the four
    // bytes.
    QTest::newRow("freq old yaesu drops high digits") << buildFreqCommand(ProtocolYaesu, kIc, 2404000000ULL, YaesuOld, 9) << hex("4040000001");
    // Command 05, then five BCD bytes with the least significant pair first: 00 40 07 14 00 for
    // 14074000.
    QTest::newRow("freq icom") << buildFreqCommand(ProtocolIcom, kIc, f, YaesuNew, 9) << hex("FEFE94E0050040071400FD");
    // 10368100000 has eleven digits and five bytes hold ten, so the leading 1 is lost: 0368100000
    // is written as 00 00 10 68 03.
    QTest::newRow("freq icom 10 GHz drops") << buildFreqCommand(ProtocolIcom, kIc, 10368100000ULL, YaesuNew, 9) << hex("FEFE94E0050000106803FD");
    QTest::newRow("freq none") << buildFreqCommand(ProtocolNone, kIc, f, YaesuNew, 9) << QByteArray();

    // Mode, with and without the data flag.
    QTest::newRow("mode yaesu usb") << buildModeCommand(ProtocolYaesu, kIc, "SSB", "USB", false, YaesuNew, 1, kModern) << QByteArray("MD02;");
    QTest::newRow("mode yaesu usb data") << buildModeCommand(ProtocolYaesu, kIc, "SSB", "USB", true, YaesuNew, 1, kModern) << QByteArray("MD0C;");
    QTest::newRow("mode yaesu lsb data") << buildModeCommand(ProtocolYaesu, kIc, "ssb", " lsb ", true, YaesuNew, 1, kModern) << QByteArray("MD08;");
    QTest::newRow("mode yaesu fm data") << buildModeCommand(ProtocolYaesu, kIc, "FM", "FM", true, YaesuNew, 1, kModern) << QByteArray("MD0A;");
    QTest::newRow("mode yaesu am data keeps") << buildModeCommand(ProtocolYaesu, kIc, "AM", "AM", true, YaesuNew, 1, kModern) << QByteArray("MD05;");
    // For ProtocolKenwood the data flag does not change the mode command; data mode is set by the
    // separate DA command below.
    QTest::newRow("mode kenwood usb") << buildModeCommand(ProtocolKenwood, kIc, "SSB", "USB", false, YaesuNew, 1, kModern) << QByteArray("MD2;");
    QTest::newRow("mode kenwood usb data") << buildModeCommand(ProtocolKenwood, kIc, "SSB", "USB", true, YaesuNew, 1, kModern) << QByteArray("MD2;");
    // CW, RTTY and NFM are chosen by mode alone, with an empty submode.
    QTest::newRow("mode kenwood cw") << buildModeCommand(ProtocolKenwood, kIc, "CW", "", false, YaesuNew, 1, kModern) << QByteArray("MD3;");
    QTest::newRow("mode kenwood rtty") << buildModeCommand(ProtocolKenwood, kIc, "RTTY", "", false, YaesuNew, 1, kModern) << QByteArray("MD6;");
    QTest::newRow("mode kenwood nfm") << buildModeCommand(ProtocolKenwood, kIc, "NFM", "", false, YaesuNew, 1, kModern) << QByteArray("MD4;");
    // For ProtocolWolf the data flag gives distinct USB and LSB codes.
    QTest::newRow("mode wolf usb data") << buildModeCommand(ProtocolWolf, kIc, "SSB", "USB", true, YaesuNew, 1, kModern) << QByteArray("MD9;");
    QTest::newRow("mode wolf lsb data") << buildModeCommand(ProtocolWolf, kIc, "SSB", "LSB", true, YaesuNew, 1, kModern) << QByteArray("MD6;");
    // Old-dialect mode goes out as command byte 07, with the mode code in the first parameter
    // byte.
    QTest::newRow("mode old yaesu lsb") << buildModeCommand(ProtocolYaesu, kIc, "SSB", "LSB", false, YaesuOld, 1, kModern) << hex("0000000007");
    QTest::newRow("mode old yaesu usb") << buildModeCommand(ProtocolYaesu, kIc, "SSB", "USB", false, YaesuOld, 1, kModern) << hex("0100000007");
    QTest::newRow("mode old yaesu usb data") << buildModeCommand(ProtocolYaesu, kIc, "SSB", "USB", true, YaesuOld, 1, kModern) << hex("0A00000007");
    QTest::newRow("mode old yaesu fm") << buildModeCommand(ProtocolYaesu, kIc, "FM", "FM", false, YaesuOld, 1, kModern) << hex("0800000007");
    QTest::newRow("mode old yaesu nfm") << buildModeCommand(ProtocolYaesu, kIc, "NFM", "", false, YaesuOld, 1, kModern) << hex("8800000007");
    QTest::newRow("mode old yaesu fm data") << buildModeCommand(ProtocolYaesu, kIc, "FM", "", true, YaesuOld, 1, kModern) << hex("0C00000007");
    QTest::newRow("mode old yaesu am") << buildModeCommand(ProtocolYaesu, kIc, "AM", "AM", false, YaesuOld, 1, kModern) << hex("0400000007");
    // AM has no data variant in the old dialect, so the command comes out empty instead of falling
    // back to plain AM.
    QTest::newRow("mode old yaesu am data none") << buildModeCommand(ProtocolYaesu, kIc, "AM", "AM", true, YaesuOld, 1, kModern) << QByteArray();
    // Command 06, mode byte, filter byte. The data flag leaves the mode byte alone, a filter of 7
    // is limited to 3, and kIc78 drops the filter byte.
    QTest::newRow("mode icom usb filter") << buildModeCommand(ProtocolIcom, kIc, "SSB", "USB", true, YaesuNew, 2, kModern) << hex("FEFE94E0060102FD");
    QTest::newRow("mode icom filter limited") << buildModeCommand(ProtocolIcom, kIc, "FM", "FM", false, YaesuNew, 7, kModern) << hex("FEFE94E0060503FD");
    QTest::newRow("mode icom ic78 no filter") << buildModeCommand(ProtocolIcom, kIc, "AM", "AM", false, YaesuNew, 2, kIc78) << hex("FEFE94E00602FD");
    QTest::newRow("mode icom lsb") << buildModeCommand(ProtocolIcom, kIc, "SSB", "LSB", false, YaesuNew, 1, kModern) << hex("FEFE94E0060001FD");
    // DIGU has no mapping in any protocol and always gives an empty command.
    QTest::newRow("mode DIGU kenwood") << buildModeCommand(ProtocolKenwood, kIc, "DIGU", "", false, YaesuNew, 1, kModern) << QByteArray();
    QTest::newRow("mode DIGU yaesu") << buildModeCommand(ProtocolYaesu, kIc, "DIGU", "", false, YaesuNew, 1, kModern) << QByteArray();
    QTest::newRow("mode DIGU old yaesu") << buildModeCommand(ProtocolYaesu, kIc, "DIGU", "", false, YaesuOld, 1, kModern) << QByteArray();
    QTest::newRow("mode DIGU icom") << buildModeCommand(ProtocolIcom, kIc, "DIGU", "", false, YaesuNew, 1, kModern) << QByteArray();
    QTest::newRow("mode none") << buildModeCommand(ProtocolNone, kIc, "SSB", "USB", false, YaesuNew, 1, kModern) << QByteArray();

    // Data mode.
    QTest::newRow("data kenwood on") << buildDataModeCommand(ProtocolKenwood, kIc, true, 1, kModern) << QByteArray("DA1;");
    QTest::newRow("data kenwood off") << buildDataModeCommand(ProtocolKenwood, kIc, false, 1, kModern) << QByteArray("DA0;");
    // Command 1A 06, then the on/off byte and the filter. Off sends 00 in place of the filter, and
    // a filter of 0 is raised to 01 when on.
    QTest::newRow("data icom on") << buildDataModeCommand(ProtocolIcom, kIc, true, 2, kModern) << hex("FEFE94E01A060102FD");
    QTest::newRow("data icom off") << buildDataModeCommand(ProtocolIcom, kIc, false, 2, kModern) << hex("FEFE94E01A060000FD");
    QTest::newRow("data icom filter limited") << buildDataModeCommand(ProtocolIcom, kIc, true, 0, kModern) << hex("FEFE94E01A060101FD");
    QTest::newRow("data ic78 none") << buildDataModeCommand(ProtocolIcom, kIc, true, 1, kIc78) << QByteArray();
    QTest::newRow("data ic718 none") << buildDataModeCommand(ProtocolIcom, kIc, true, 1, kIc718) << QByteArray();
    // Only ProtocolKenwood and the modern ProtocolIcom variant get a data-mode command.
    QTest::newRow("data yaesu none") << buildDataModeCommand(ProtocolYaesu, kIc, true, 1, kModern) << QByteArray();
    QTest::newRow("data wolf none") << buildDataModeCommand(ProtocolWolf, kIc, true, 1, kModern) << QByteArray();

    // Power.
    QTest::newRow("power kenwood 5") << buildPowerCommand(ProtocolKenwood, kIc, 5, 100, YaesuNew, kModern) << QByteArray("PC005;");
    QTest::newRow("power kenwood negative") << buildPowerCommand(ProtocolKenwood, kIc, -3, 100, YaesuNew, kModern) << QByteArray("PC000;");
    QTest::newRow("power yaesu 1000") << buildPowerCommand(ProtocolYaesu, kIc, 1000, 100, YaesuNew, kModern) << QByteArray("PC1000;");
    QTest::newRow("power wolf 50") << buildPowerCommand(ProtocolWolf, kIc, 50, 100, YaesuNew, kModern) << QByteArray("PC050;");
    // The old dialect has no power command.
    QTest::newRow("power old yaesu none") << buildPowerCommand(ProtocolYaesu, kIc, 5, 100, YaesuOld, kModern) << QByteArray();
    // The level is scaled to 0..255 against the maximum: 50 of 100 gives 127.5, written as 128 (01
    // 28), so the halfway value rounds up.
    QTest::newRow("power icom 50 of 100") << buildPowerCommand(ProtocolIcom, kIc, 50, 100, YaesuNew, kModern) << hex("FEFE94E0140A0128FD");
    // 500 of 100 is clamped to 255. A maximum of 0 still gives 255, and INT_MAX against a maximum
    // of 1 also ends at 255 rather than wrapping. kIc718 still gets a power command; kIc78 does
    // not.
    QTest::newRow("power icom over max") << buildPowerCommand(ProtocolIcom, kIc, 500, 100, YaesuNew, kModern) << hex("FEFE94E0140A0255FD");
    QTest::newRow("power icom max below 1") << buildPowerCommand(ProtocolIcom, kIc, 1, 0, YaesuNew, kIc718) << hex("FEFE94E0140A0255FD");
    QTest::newRow("power icom huge") << buildPowerCommand(ProtocolIcom, kIc, 2147483647, 1, YaesuNew, kModern) << hex("FEFE94E0140A0255FD");
    QTest::newRow("power ic78 none") << buildPowerCommand(ProtocolIcom, kIc, 50, 100, YaesuNew, kIc78) << QByteArray();
    QTest::newRow("power none") << buildPowerCommand(ProtocolNone, kIc, 50, 100, YaesuNew, kModern) << QByteArray();

    // Frames.
    QTest::newRow("civ frame") << buildCivFrame(0x94, hex("03")) << hex("FEFE94E003FD");
    // buildOldYaesuFrame pads the parameters to four bytes, or cuts them to four, and puts the
    // command byte last.
    QTest::newRow("old yaesu pads") << buildOldYaesuFrame(0x07, hex("0A")) << hex("0A00000007");
    QTest::newRow("old yaesu cuts to four") << buildOldYaesuFrame(0x01, hex("0102030405")) << hex("0102030401");
    QTest::newRow("old yaesu status") << oldYaesuStatusQuery() << hex("0000000003");
}

void TestCatCommandSet::commands()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Comparing hex dumps makes a failure print readable bytes.
    QCOMPARE(hexDump(built), hexDump(expected));
}

void TestCatCommandSet::powerLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("bcd");
    QTest::newRow("0") << 0 << hex("0000");
    QTest::newRow("128") << 128 << hex("0128");
    QTest::newRow("255") << 255 << hex("0255");
    QTest::newRow("99") << 99 << hex("0099");
}

void TestCatCommandSet::powerLevels()
{
    QFETCH(int, level);
    QFETCH(QByteArray, bcd);
    // The level is written as four decimal digits in two bytes, 128 as 01 28, and must parse back
    // to the same value.
    QCOMPARE(civPowerLevelBcd(level), bcd);
    QCOMPARE(parseCivPowerLevel(bcd), level);
    // Building clamps to 0..255. Parsing gives -1 for a wrong length, a value above 255, or a
    // nibble above 9.
    QCOMPARE(civPowerLevelBcd(300), hex("0255"));
    QCOMPARE(civPowerLevelBcd(-4), hex("0000"));
    QCOMPARE(parseCivPowerLevel(hex("02")), -1);
    QCOMPARE(parseCivPowerLevel(hex("0256")), -1);
    QCOMPARE(parseCivPowerLevel(hex("0300")), -1);
    QCOMPARE(parseCivPowerLevel(hex("011A")), -1);
}

void TestCatCommandSet::civFrameParsing()
{
    // Out-parameters are preset, so any value the parser fails to write would show.
    int command = -1, destination = -1, source = -1;
    // The preset "x" shows that a frame without data clears the data output.
    QByteArray data("x");
    // This is the shortest accepted frame: FE FE, destination, source, command, FD, with no data.
    QVERIFY(parseCivFrame(hex("FEFEE094FBFD"), &command, &data, &destination, &source));
    QCOMPARE(command, 0xFB);
    QVERIFY(data.isEmpty());
    QCOMPARE(destination, 0xE0);
    QCOMPARE(source, 0x94);
    QVERIFY(parseCivFrame(hex("FEFEE094030040071400FD"), &command, &data));
    QCOMPARE(data, hex("0040071400"));
    // Rejected: no FD terminator, a single FE preamble, a frame with no addresses or command, and
    // an empty array.
    QVERIFY(!parseCivFrame(hex("FEFEE094FB")));
    QVERIFY(!parseCivFrame(hex("FEE094FBFDFD")));
    QVERIFY(!parseCivFrame(hex("FEFEFD")));
    QVERIFY(!parseCivFrame(QByteArray()));
}

void TestCatCommandSet::civFrequencies_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("hz");
    // Five BCD bytes, least significant pair first. Bytes after the fifth are ignored, and fewer
    // than five are rejected.
    QTest::newRow("14074000") << hex("0040071400") << true << quint64(14074000);
    QTest::newRow("largest") << hex("9999999999") << true << quint64(9999999999);
    QTest::newRow("zero") << hex("0000000000") << true << quint64(0);
    QTest::newRow("extra bytes ignored") << hex("004007140012") << true << quint64(14074000);
    // Any nibble above 9 rejects the frequency, whether it is in a low or a high half.
    QTest::newRow("all FF") << hex("FFFFFFFFFF") << false << quint64(0);
    QTest::newRow("low nibble A") << hex("0A40071400") << false << quint64(0);
    QTest::newRow("high nibble A in top byte") << hex("00400714A0") << false << quint64(0);
    QTest::newRow("four bytes") << hex("00400714") << false << quint64(0);
}

void TestCatCommandSet::civFrequencies()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(quint64, hz);
    quint64 read = 12345;
    QCOMPARE(parseCivFrequency(data, &read), valid);
    // On failure, the output keeps its preset 12345.
    QCOMPARE(read, valid ? hz : quint64(12345));
}

void TestCatCommandSet::oldYaesuReplies()
{
    quint32 value = 0;
    int fifth = -1;
    // Four BCD bytes, most significant first, become the value, and the fifth byte is returned
    // raw. The reply must be exactly five bytes, and a nibble above 9 rejects it.
    QVERIFY(parseOldYaesuReply(hex("014074000A"), &value, &fifth));
    QCOMPARE(value, 1407400u);
    QCOMPARE(fifth, 0x0A);
    QVERIFY(!parseOldYaesuReply(hex("011A74000A")));
    QVERIFY(!parseOldYaesuReply(hex("01407400")));
    QVERIFY(!parseOldYaesuReply(hex("014074000A00")));
    // The largest reply value is eight nines, 99999999.
    QVERIFY(parseOldYaesuReply(hex("9999999988"), &value));
    QCOMPARE(value, 99999999u);
}

void TestCatCommandSet::commandKeys()
{
    // Keys ignore the value in FA and TX1/TX0 but tell TX from RX. The short "FA;" and the long FA
    // form get different keys, and the low bit differs between "MD0;" and "MD02;".
    QCOMPARE(textCommandKey("FA;") == textCommandKey("FA00014074000;"), false);
    QCOMPARE(textCommandKey("FA00014074000;"), textCommandKey("FA00007074000;"));
    QCOMPARE(textCommandKey("TX1;"), textCommandKey("TX0;"));
    QVERIFY(textCommandKey("TX;") != textCommandKey("RX;"));
    QCOMPARE(textCommandKey("MD0;") % 2, 0);
    QCOMPARE(textCommandKey("MD02;") % 2, 1);
    // For "PC;" the key is the two letters shifted as shown, with the low bit clear; text without
    // ';' gives 0.
    QCOMPARE(textCommandKey("PC;"), ('P' << 9) | ('C' << 1));
    QCOMPARE(textCommandKey("FA"), 0);

    const QByteArray pttOn = buildPttCommand(ProtocolIcom, kIc, true, YaesuNew, kModern);
    const QByteArray pttOff = buildPttCommand(ProtocolIcom, kIc, false, YaesuNew, kModern);
    QCOMPARE(civCommandKey(pttOn), civCommandKey(pttOff));
    // A key is command << 16, then a subcommand byte << 8, then a low bit. PTT frames put FF in
    // the subcommand place, so on and off share a key.
    QCOMPARE(civCommandKey(pttOn), (0x1C << 16) | (0xFF << 8) | 1);
    const QByteArray readFreq = buildCivFrame(kIc, hex("03"));
    // A read query has the low bit clear, while setting the power sets it, so reading and setting
    // 14 0A get different keys.
    QCOMPARE(civCommandKey(readFreq), (0x03 << 16) | (0xFF << 8));
    const QByteArray readPower = buildCivFrame(kIc, hex("140A"));
    const QByteArray setPower = buildPowerCommand(ProtocolIcom, kIc, 50, 100, YaesuNew, kModern);
    QCOMPARE(civCommandKey(readPower), (0x14 << 16) | (0x0A << 8));
    QCOMPARE(civCommandKey(setPower), (0x14 << 16) | (0x0A << 8) | 1);
    // A frame cut before its command gives key 0.
    QCOMPARE(civCommandKey(hex("FEFE94E0")), 0);
    // hexDump writes upper-case pairs separated by single spaces; an empty array gives an empty
    // string.
    QCOMPARE(hexDump(hex("FEFE94E003FD")), QStringLiteral("FE FE 94 E0 03 FD"));
    QCOMPARE(hexDump(QByteArray()), QString());
}

void TestCatCommandSet::modeCodesBack_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected"); // "mode/submode", or "-" for unknown
    // Protocol and dialect numbers match the parse codes in settingWords: 1 for yaesu, 2 kenwood,
    // 3 wolf, 4 icom; dialect 1 is old.
    QTest::newRow("old 0") << 1 << 1 << 0x00 << "SSB/LSB";
    QTest::newRow("old 1") << 1 << 1 << 0x01 << "SSB/USB";
    QTest::newRow("old 4") << 1 << 1 << 0x04 << "AM/AM";
    QTest::newRow("old 08") << 1 << 1 << 0x08 << "FM/FM";
    QTest::newRow("old 88") << 1 << 1 << 0x88 << "FM/NFM";
    // Old code 0A maps to SSB with an empty submode, 0C to FM/FM, and 02 is unknown.
    QTest::newRow("old 0A") << 1 << 1 << 0x0A << "SSB/";
    QTest::newRow("old 0C") << 1 << 1 << 0x0C << "FM/FM";
    QTest::newRow("old 2 cw") << 1 << 1 << 0x02 << "-";
    QTest::newRow("yaesu 8") << 1 << 0 << 8 << "SSB/LSB";
    QTest::newRow("yaesu 12") << 1 << 0 << 12 << "SSB/USB";
    QTest::newRow("kenwood 1") << 2 << 0 << 1 << "SSB/LSB";
    QTest::newRow("kenwood 2") << 2 << 0 << 2 << "SSB/USB";
    QTest::newRow("kenwood 3") << 2 << 0 << 3 << "-";
    QTest::newRow("kenwood 10") << 2 << 0 << 10 << "FM/FM";
    QTest::newRow("kenwood 11") << 2 << 0 << 11 << "FM/NFM";
    QTest::newRow("kenwood 13") << 2 << 0 << 13 << "AM/AM";
    QTest::newRow("wolf 6") << 3 << 0 << 6 << "SSB/LSB";
    QTest::newRow("wolf 9") << 3 << 0 << 9 << "SSB/USB";
    QTest::newRow("wolf 12") << 3 << 0 << 12 << "-";
    QTest::newRow("icom 0") << 4 << 0 << 0 << "SSB/LSB";
    QTest::newRow("icom 2") << 4 << 0 << 2 << "AM/AM";
    QTest::newRow("icom 5") << 4 << 0 << 5 << "FM/FM";
    QTest::newRow("icom 6") << 4 << 0 << 6 << "FM/WFM";
    QTest::newRow("icom 3") << 4 << 0 << 3 << "-";
    QTest::newRow("none") << 0 << 0 << 1 << "-";
}

void TestCatCommandSet::modeCodesBack()
{
    QFETCH(int, protocol);
    QFETCH(int, dialect);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QString mode = QStringLiteral("keep");
    QString submode = QStringLiteral("keep");
    // On an unknown code both outputs must keep "keep", so a failed lookup writes nothing.
    const bool known = rigModeToApp(protocol, code, &mode, &submode, dialect);
    QCOMPARE(known ? mode + '/' + submode : QStringLiteral("-"), expected);
    if (!known)
        QCOMPARE(mode + submode, QStringLiteral("keepkeep"));
}

void TestCatCommandSet::rigctldModeWords_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("submode");
    QTest::addColumn<QString>("word");
    // Mode words are trimmed and compared without case. SSB with an empty submode and an empty
    // mode both give USB, NFM gives FM, DSB gives AM, and unknown words pass through trimmed and
    // upper-cased.
    QTest::newRow("ssb lsb") << "ssb" << " lsb" << "LSB";
    QTest::newRow("ssb usb") << "SSB" << "USB" << "USB";
    QTest::newRow("ssb empty") << "SSB" << "" << "USB";
    QTest::newRow("cw") << "CW" << "" << "CW";
    QTest::newRow("am") << "AM" << "AM" << "AM";
    QTest::newRow("fm") << "FM" << "FM" << "FM";
    QTest::newRow("nfm") << "NFM" << "" << "FM";
    QTest::newRow("wfm") << "wfm" << "" << "WFM";
    QTest::newRow("rtty") << "RTTY" << "" << "RTTY";
    QTest::newRow("dsb") << "DSB" << "" << "AM";
    QTest::newRow("empty") << "" << "" << "USB";
    QTest::newRow("other passes") << " pktusb " << "" << "PKTUSB";
}

void TestCatCommandSet::rigctldModeWords()
{
    QFETCH(QString, mode);
    QFETCH(QString, submode);
    QFETCH(QString, word);
    QCOMPARE(appModeToRigctld(mode, submode), word);
}

QTEST_MAIN(TestCatCommandSet)
#include "test_cat_command_set.moc"
