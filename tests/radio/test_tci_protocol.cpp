// TCI vocabulary: record parsing, command builders, stream headers, sample conversion and
// the modulation mapping, as tables of cases.
#include "tci/tci_commands.h"
#include "tci/tci_message.h"
#include "tci/tci_modulation.h"
#include "tci/tci_samples.h"
#include "tci/tci_stream.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace movra::tci;

namespace {

// Each value is cast to char, so only its low byte survives; this lets byte literals above 0x7F
// such as 0xD4 be written as plain ints.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Splits the value into four bytes, least significant first: le32(12000), with 12000 = 0x2EE0,
// gives E0 2E 00 00.
QByteArray le32(quint32 v)
{
    return bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// The value is promoted to int and each byte is masked after shifting, so negatives encode as
// two's complement: le16(-16384) gives 00 C0.
QByteArray le16(qint16 v)
{
    return bytes({v & 0xFF, (v >> 8) & 0xFF});
}

// A stream frame with the given sample type and channel count and raw sample bytes.
QByteArray rxFrame(quint32 sampleType, quint32 channels, const QByteArray& samples)
{
    // Only the rate, sample type, stream type and channel count are set; every other header field
    // keeps the value StreamHeader starts with.
    StreamHeader header;
    header.sampleRate = 12000;
    header.sampleType = sampleType;
    header.streamType = StreamRxAudio;
    header.channels = channels;
    return buildStreamFrame(header, samples);
}

// A refused header also yields an empty list, so cases expecting no samples cannot tell a rejected
// header from a rejected body.
std::vector<float> decode(const QByteArray& frame)
{
    StreamHeader header;
    if (!parseStreamHeader(frame, &header))
        return {};
    return decodeRxAudio(frame, header);
}

} // namespace

class TestTciProtocol : public QObject {
    Q_OBJECT
private slots:
    // Each expected record is the name and then its arguments, joined with '|', so "TRX|0||true"
    // stands for an empty middle argument. The rows expect names to be upper-cased and name and
    // arguments trimmed. A final record without ';' is still read, records with an empty name are
    // dropped and blank pieces between ';' are skipped.
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");  // name|arg|arg... per record
        QTest::newRow("blanks everywhere, READY without ';'")
            << " vfo : 0 , 0 , 14100000 ; READY" << QStringList{"VFO|0|0|14100000", "READY"};
        QTest::newRow("empty middle argument") << "TRX:0,,true;" << QStringList{"TRX|0||true"};
        QTest::newRow("nothing after the colon") << "DEVICE:;" << QStringList{"DEVICE|"};
        QTest::newRow("record starting with its colon") << ":0,1;" << QStringList{};
        QTest::newRow("two ';' alone") << ";;" << QStringList{};
        QTest::newRow("blank pieces") << "  ;\t; start ;" << QStringList{"START"};
        QTest::newRow("several records") << "PROTOCOL:ExpertSDR3,1.9;DEVICE:SunSDR2;READY;"
                                         << QStringList{"PROTOCOL|ExpertSDR3|1.9", "DEVICE|SunSDR2", "READY"};
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        QStringList got;
        // Prepending the name before joining makes a record with no arguments compare as the bare
        // name, as with "READY".
        for (const Message& m : parseMessages(text))
            got << QStringList(QStringList{m.name} + m.args).join(QLatin1Char('|'));
        QCOMPARE(got, records);
    }

    // raw keeps the inner blanks and the original case, and only the ends are trimmed; name and
    // args are normalised separately.
    void rawIsTheTrimmedRecord()
    {
        const QList<Message> messages = parseMessages(" vfo : 0 , 0 , 14100000 ;");
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().raw, QStringLiteral("vfo : 0 , 0 , 14100000"));
    }

    // Every built command ends with ';' and has no colon when there are no arguments. buildTrx
    // appends "tci" only when switching on. The 10000000000 VFO row shows the frequency is not cut
    // to 32 bits. buildSwitch and buildCommand upper-case the name, and an empty trailing argument
    // still gets its comma.
    void builders_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("wire");
        QTest::newRow("start") << buildStart() << "START;";
        QTest::newRow("stop") << buildStop() << "STOP;";
        QTest::newRow("trx on tci") << buildTrx(0, true, true) << "TRX:0,true,tci;";
        QTest::newRow("trx on own input") << buildTrx(0, true, false) << "TRX:0,true;";
        QTest::newRow("trx off ignores tci") << buildTrx(0, false, true) << "TRX:0,false;";
        QTest::newRow("vfo") << buildVfo(0, 0, 14100000) << "VFO:0,0,14100000;";
        QTest::newRow("vfo above 32 bits") << buildVfo(1, 1, 10000000000ULL) << "VFO:1,1,10000000000;";
        QTest::newRow("modulation") << buildModulation(0, "USB") << "MODULATION:0,USB;";
        QTest::newRow("sample rate") << buildAudioSampleRate(12000) << "AUDIO_SAMPLERATE:12000;";
        QTest::newRow("sample type") << buildAudioSampleType("float32") << "AUDIO_STREAM_SAMPLE_TYPE:float32;";
        QTest::newRow("channels") << buildAudioChannels(1) << "AUDIO_STREAM_CHANNELS:1;";
        QTest::newRow("samples") << buildAudioSamples(512) << "AUDIO_STREAM_SAMPLES:512;";
        QTest::newRow("audio start") << buildAudioStart(0) << "AUDIO_START:0;";
        QTest::newRow("audio stop") << buildAudioStop(0) << "AUDIO_STOP:0;";
        QTest::newRow("buffering") << buildTxBuffering(100) << "TX_STREAM_AUDIO_BUFFERING:100;";
        QTest::newRow("drive") << buildDrive(0, 50) << "DRIVE:0,50;";
        QTest::newRow("negative number") << buildDrive(-1, -5) << "DRIVE:-1,-5;";
        QTest::newRow("switch on") << buildSwitch("RX_NB_ENABLE", 0, true) << "RX_NB_ENABLE:0,true;";
        QTest::newRow("switch off, name upper-cased") << buildSwitch("sql_enable", 0, false) << "SQL_ENABLE:0,false;";
        QTest::newRow("command without arguments") << buildCommand("start", {}) << "START;";
        QTest::newRow("command with empty argument") << buildCommand("start", {"0", ""}) << "START:0,;";
    }
    void builders()
    {
        QFETCH(QString, built);
        QFETCH(QString, wire);
        QCOMPARE(built, wire);
    }

    // German formatting puts group separators into large numbers, so a locale-aware conversion
    // would break the wire text. The default locale is restored before QCOMPARE, so a failing
    // compare cannot leave German set for later slots.
    void numbersIgnoreTheLocale()
    {
        // A default-constructed QLocale copies the current default, which is what gets put back.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString vfo = buildVfo(0, 0, 14100000);
        QLocale::setDefault(saved);
        QCOMPARE(vfo, QStringLiteral("VFO:0,0,14100000;"));
    }

    // The asserted offsets pin the header layout as 32-bit little-endian words: the sample rate is
    // at byte 4, the length at byte 20 and reserved[7] at byte 60, the last word of a 64-byte
    // header.
    void headerRoundTrip()
    {
        StreamHeader header;
        header.receiver = 1;
        header.sampleRate = 12000;
        header.sampleType = SampleFloat32;
        header.length = 1024;
        header.streamType = StreamTxAudio;
        header.channels = 2;
        header.reserved[7] = 0xA1B2C3D4;
        const QByteArray frame = buildStreamFrame(header, "xyz");
        // The 64-byte header plus the 3 payload bytes gives 67.
        QCOMPARE(frame.size(), 67);
        QCOMPARE(frame.mid(4, 4), le32(12000));
        QCOMPARE(frame.mid(20, 4), le32(1024));
        QCOMPARE(frame.mid(60, 4), bytes({0xD4, 0xC3, 0xB2, 0xA1}));
        QCOMPARE(frame.right(3), QByteArray("xyz"));
        StreamHeader read;
        QVERIFY(parseStreamHeader(frame, &read));
        QCOMPARE(read.sampleRate, 12000u);
        QCOMPARE(read.streamType, quint32(StreamTxAudio));
        QCOMPARE(read.channels, 2u);
        QCOMPARE(read.reserved[7], 0xA1B2C3D4u);
    }

    // Fewer than 64 bytes is refused, and the output header is left untouched, so length keeps 77.
    // A null output pointer is refused even at full size. A valid 64-byte frame overwrites the
    // length with the zero read from it.
    void shortFramesAreRefused()
    {
        StreamHeader header;
        header.length = 77;
        QVERIFY(!parseStreamHeader(QByteArray(63, '\xFF'), &header));
        QCOMPARE(header.length, 77u);
        QVERIFY(!parseStreamHeader(QByteArray(64, 0), nullptr));
        QVERIFY(parseStreamHeader(QByteArray(64, 0), &header));
        QCOMPARE(header.length, 0u);
    }

    // Types 0 to 3 take 2, 3, 4 and 4 bytes per sample; any other value, negative ones included,
    // gives 0.
    void sampleTypeSizes()
    {
        QCOMPARE(sampleTypeBytes(0), 2);
        QCOMPARE(sampleTypeBytes(1), 3);
        QCOMPARE(sampleTypeBytes(2), 4);
        QCOMPARE(sampleTypeBytes(3), 4);
        QCOMPARE(sampleTypeBytes(4), 0);
        QCOMPARE(sampleTypeBytes(-1), 0);
    }

    // The rows show channels averaged into one mono sample per frame. Integer types are scaled by
    // 2^(bits-1), so the most negative code is exactly -1: int16 -32768/32768 = -1. Trailing bytes
    // shorter than one full frame are dropped, as with the 3 spare bytes after one 4-byte stereo
    // frame.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QList<float>>("samples");
        QTest::newRow("stereo int16 averages to 0")
            << rxFrame(SampleInt16, 2, le16(16384) + le16(-16384)) << QList<float>{0.0f};
        QTest::newRow("int16 -32768 is -1") << rxFrame(SampleInt16, 1, le16(-32768)) << QList<float>{-1.0f};
        QTest::newRow("int16 stereo with 3 spare bytes")
            << rxFrame(SampleInt16, 2, le16(8192) + le16(8192) + bytes({1, 2, 3})) << QList<float>{0.25f};
        // 00 00 80 is 0x800000 = -8388608, which gives -1; 00 00 40 is 0x400000 = 4194304, which
        // gives 0.5.
        QTest::newRow("int24 -1 and half")
            << rxFrame(SampleInt24, 1, bytes({0x00, 0x00, 0x80, 0x00, 0x00, 0x40}))
            << QList<float>{-1.0f, 0.5f};
        QTest::newRow("int32 min") << rxFrame(SampleInt32, 1, le32(0x80000000u)) << QList<float>{-1.0f};
        // 0x3F000000 and 0xBE800000 are the IEEE-754 encodings of 0.5 and -0.25.
        QTest::newRow("float32 as is")
            << rxFrame(SampleFloat32, 1, le32(0x3F000000u) + le32(0xBE800000u)) << QList<float>{0.5f, -0.25f};
        QTest::newRow("float32 NaN and infinity read as 0")
            << rxFrame(SampleFloat32, 1, le32(0x7FC00000u) + le32(0x7F800000u)) << QList<float>{0.0f, 0.0f};
        // 3e38 = 0x7F61B1E6: huge but finite; two channels of it must not sum to infinity.
        QTest::newRow("float32 3e38 stereo is bounded")
            << rxFrame(SampleFloat32, 2, le32(0x7F61B1E6u) + le32(0x7F61B1E6u)) << QList<float>{kFloatSampleLimit};
        // 0xFF61B1E6 is the same magnitude with the sign bit set, clamped to the negative limit.
        QTest::newRow("float32 -3e38 is bounded")
            << rxFrame(SampleFloat32, 1, le32(0xFF61B1E6u)) << QList<float>{-kFloatSampleLimit};
        // 0x7F7FFFFF is the largest finite float; summing eight of them overflows, yet the result
        // still comes out as the limit.
        QTest::newRow("float32 largest finite, eight channels")
            << rxFrame(SampleFloat32, 8, le32(0x7F7FFFFFu).repeated(8)) << QList<float>{kFloatSampleLimit};
        // 1.5 passes unchanged, so the clamp sits well above full scale and only catches outsized
        // values.
        QTest::newRow("float32 just above full scale kept")
            << rxFrame(SampleFloat32, 1, le32(0x3FC00000u)) << QList<float>{1.5f};
        // The zero channel count is read as 1: 16384/32768 = 0.5.
        QTest::newRow("channel count 0 reads as 1") << rxFrame(SampleInt16, 0, le16(16384)) << QList<float>{0.5f};
        // Eight int16 channels take 16 bytes, exactly one frame.
        QTest::newRow("eight channels") << rxFrame(SampleInt16, 8, QByteArray(16, 0)) << QList<float>{0.0f};
        QTest::newRow("header only") << rxFrame(SampleInt16, 1, {}) << QList<float>{};
        QTest::newRow("unsupported type 7") << rxFrame(7, 1, QByteArray(16, 1)) << QList<float>{};
        // Nine channels gives nothing, so eight is the highest count accepted.
        QTest::newRow("nine channels") << rxFrame(SampleInt16, 9, QByteArray(18, 0)) << QList<float>{};
        // 4 bytes x 2^30 channels is 2^32, zero in 32 bits: must not divide by zero.
        QTest::newRow("channel count wrapping 32 bits")
            << rxFrame(SampleFloat32, 0x40000000u, QByteArray(64, 0)) << QList<float>{};
        // Far beyond eight channels; 2 bytes times 2^32 - 1 also wraps in 32 bits, to 2^32 - 2.
        QTest::newRow("channel count 2^32 - 1")
            << rxFrame(SampleInt16, 0xFFFFFFFFu, QByteArray(64, 0)) << QList<float>{};
        // The type value is outside 0 to 3, so no samples come out.
        QTest::newRow("type far out of range")
            << rxFrame(0xFFFFFFFFu, 1, QByteArray(64, 0)) << QList<float>{};
    }
    void decoding()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QList<float>, samples);
        const std::vector<float> got = decode(frame);
        QCOMPARE(QList<float>(got.begin(), got.end()), samples);
    }

    // Each input sample is written once per channel. Scaling is by 2^(bits-1) - 1, so 1.0 and -1.0
    // give 32767 and -32767, while the clamp uses the full integer range: -2.0 gives -32768.
    void encoding_data()
    {
        QTest::addColumn<QList<float>>("samples");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("int16 full scale") << QList<float>{1.0f, -1.0f} << int(SampleInt16) << 1
                                          << le16(32767) + le16(-32767);
        QTest::newRow("int16 clamped") << QList<float>{1.5f, -2.0f} << int(SampleInt16) << 1
                                       << le16(32767) + le16(-32768);
        // The sample scales to 1.5, which rounds away from zero to 2.
        QTest::newRow("int16 half rounds away from zero")
            << QList<float>{0.5f / 32767.0f * 3.0f} << int(SampleInt16) << 1 << le16(2);
        // -1 times 8388607 is -8388607 = 0x800001, which is 01 00 80 in little-endian order.
        QTest::newRow("int24 -1") << QList<float>{-1.0f} << int(SampleInt24) << 1 << bytes({0x01, 0x00, 0x80});
        QTest::newRow("int32 1") << QList<float>{1.0f} << int(SampleInt32) << 1 << le32(0x7FFFFFFFu);
        // -3 is clamped to the int32 minimum, 0x80000000.
        QTest::newRow("int32 clamped low") << QList<float>{-3.0f} << int(SampleInt32) << 1 << le32(0x80000000u);
        QTest::newRow("float32 stereo repeats")
            << QList<float>{0.5f} << int(SampleFloat32) << 2 << le32(0x3F000000u) + le32(0x3F000000u);
        QTest::newRow("channels 0 reads as 1") << QList<float>{0.0f} << int(SampleInt16) << 0 << le16(0);
        QTest::newRow("NaN writes 0") << QList<float>{std::numeric_limits<float>::quiet_NaN()}
                                      << int(SampleInt16) << 1 << le16(0);
        // An unsupported type or more than eight channels gives an empty array rather than partial
        // output.
        QTest::newRow("unsupported type") << QList<float>{0.5f} << 9 << 1 << QByteArray();
        QTest::newRow("too many channels") << QList<float>{0.5f} << int(SampleInt16) << 9 << QByteArray();
    }
    void encoding()
    {
        QFETCH(QList<float>, samples);
        QFETCH(int, type);
        QFETCH(int, channels);
        QFETCH(QByteArray, wire);
        QCOMPARE(encodeTxAudio(std::vector<float>(samples.begin(), samples.end()), type, channels), wire);
    }

    // FF FF FF must read as -1 rather than 16777215, so bit 23 is sign-extended; the 24-bit
    // minimum also survives a write and read.
    void int24SignExtension()
    {
        const uchar minusOne[3] = {0xFF, 0xFF, 0xFF};
        QCOMPARE(readInt24Le(minusOne), -1);
        uchar out[3] = {};
        writeInt24Le(out, -8388608);
        QCOMPARE(readInt24Le(out), -8388608);
    }

    // Mode and submode are trimmed and compared without case. SSB with an empty submode gives USB.
    // AM maps DSB, SSB-AM and SSBAM and otherwise stays AM, and FM maps NFM and WFM and otherwise
    // stays FM. Other modes such as CW and DIGU come out upper-cased, with the submode ignored.
    void toModulation_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("submode");
        QTest::addColumn<QString>("modulation");
        QTest::newRow("ssb empty") << "SSB" << "" << "USB";
        QTest::newRow("ssb lsb lower case") << " ssb " << "lsb" << "LSB";
        QTest::newRow("am dsb") << "AM" << "DSB" << "DSB";
        QTest::newRow("am ssb-am") << "AM" << "SSB-AM" << "SAM";
        QTest::newRow("am ssbam") << "am" << "ssbam" << "SAM";
        QTest::newRow("am other") << "AM" << "X" << "AM";
        QTest::newRow("fm nfm") << "FM" << "nfm" << "NFM";
        QTest::newRow("fm wfm") << "FM" << "WFM" << "WFM";
        QTest::newRow("fm other") << "FM" << "" << "FM";
        QTest::newRow("cw lower case") << "cw" << "whatever" << "CW";
        QTest::newRow("digu") << " digu " << "" << "DIGU";
    }
    void toModulation()
    {
        QFETCH(QString, mode);
        QFETCH(QString, submode);
        QFETCH(QString, modulation);
        QCOMPARE(toTciModulation(mode, submode), modulation);
    }

    // Only some modulations map back. CW returns false, and both outputs keep their previous text.
    void fromModulation_data()
    {
        QTest::addColumn<QString>("modulation");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("submode");
        QTest::newRow("usb") << "usb" << true << "SSB" << "USB";
        QTest::newRow("lsb") << "LSB" << true << "SSB" << "LSB";
        QTest::newRow("dsb") << "DSB" << true << "AM" << "DSB";
        QTest::newRow("sam") << " SAM " << true << "AM" << "SSB-AM";
        QTest::newRow("nfm") << "nfm" << true << "FM" << "NFM";
        QTest::newRow("cw unknown") << "CW" << false << "keep" << "keep";
    }
    void fromModulation()
    {
        QFETCH(QString, modulation);
        QFETCH(bool, known);
        QFETCH(QString, mode);
        QFETCH(QString, submode);
        // Seeding with "keep" reveals whether an unknown modulation writes to the outputs.
        QString gotMode = QStringLiteral("keep");
        QString gotSubmode = QStringLiteral("keep");
        QCOMPARE(fromTciModulation(modulation, &gotMode, &gotSubmode), known);
        QCOMPARE(gotMode, mode);
        QCOMPARE(gotSubmode, submode);
        // Null output pointers are accepted and the returned flag is unchanged.
        QCOMPARE(fromTciModulation(modulation, nullptr, nullptr), known);
    }
};

QTEST_MAIN(TestTciProtocol)
#include "test_tci_protocol.moc"
