// Reading the operator's receive sound: every kind of WAV file it accepts decodes to the right
// samples, and damaged or hostile files are refused or read only as far as they really go.
#include "wav_clip.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// Little-endian 16-bit field as WAV stores it, e.g. 0x4000 gives the bytes 00 40.
QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Builds one RIFF chunk: four-byte id, 32-bit size, then the body. The sentinel 0xFFFFFFFF for
// claimed means the real body size is used. Any other value is written as it is, so a test can
// make the size lie.
QByteArray chunk(const char* id, const QByteArray& body, quint32 claimed = 0xFFFFFFFFu)
{
    const quint32 size = claimed == 0xFFFFFFFFu ? quint32(body.size()) : claimed;
    QByteArray out = QByteArray(id, 4) + u32(size) + body;
    // RIFF chunks are word-aligned, so an odd body gets a pad byte that its size does not count. A
    // lying size gets no pad, so the bytes after it stay exactly where the test put them.
    if (body.size() % 2 == 1 && claimed == 0xFFFFFFFFu)
        out.append('\0');
    return out;
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    // Block align defaults to one frame's bytes; for example, 2 channels of 24 bits give 6. A
    // caller passes another value to build an inconsistent header. The byte rate is derived from
    // whichever align is used.
    const quint16 align = blockAlign < 0 ? quint16(channels * bits / 8) : quint16(blockAlign);
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}

QByteArray wav(const QByteArray& chunks)
{
    // The RIFF size counts the "WAVE" tag plus every chunk, which is the file length minus the
    // 8-byte RIFF header.
    return QByteArray("RIFF") + u32(quint32(4 + chunks.size())) + QByteArray("WAVE") + chunks;
}

// Copies the float's in-memory bytes, which match WAV's little-endian float layout only on a
// little-endian host.
QByteArray floatBytes(float v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

} // namespace

class TestWavClip : public QObject {
    Q_OBJECT
private slots:
    void acceptedFormatsDecode_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<float>>("samples");
        // As signed 16-bit values, 0x4000 is 16384 and 0xC000 is -16384, which is ±0.5 of the
        // 32768 full scale.
        const QByteArray pcm16 = u16(0x4000) + u16(0xC000);
        QTest::newRow("16-bit mono") << wav(chunk("fmt ", fmtBody(1, 1, 12000, 16)) + chunk("data", pcm16))
                                     << 12000 << 1 << QList<float>{0.5f, -0.5f};
        // 8-bit WAV samples are unsigned with 128 as zero. 0xC0 is 192, which is 64 above zero and
        // gives 0.5; 0x40 gives -0.5.
        QTest::newRow("8-bit") << wav(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("data", QByteArray("\xC0\x40", 2)))
                               << 8000 << 1 << QList<float>{0.5f, -0.5f};
        // One stereo frame of two 3-byte little-endian samples. 0x400000 is half of 2^23, giving
        // 0.5, and 0xC00000 gives -0.5. The values stay interleaved in samples.
        QTest::newRow("24-bit stereo")
            << wav(chunk("fmt ", fmtBody(1, 2, 48000, 24)) + chunk("data", QByteArray("\x00\x00\x40\x00\x00\xC0", 6)))
            << 48000 << 2 << QList<float>{0.5f, -0.5f};
        // 0x40000000 is half of 2^31, giving 0.5.
        QTest::newRow("32-bit") << wav(chunk("fmt ", fmtBody(1, 1, 44100, 32)) + chunk("data", u32(0x40000000)))
                                << 44100 << 1 << QList<float>{0.5f};
        // Format tag 3 is IEEE float. 7.0 lies outside [-1, 1] and is expected back as 1.0.
        QTest::newRow("float, out of range clamped")
            << wav(chunk("fmt ", fmtBody(3, 1, 22050, 32)) + chunk("data", floatBytes(0.25f) + floatBytes(7.0f)))
            << 22050 << 1 << QList<float>{0.25f, 1.0f};
        // Tag 0xFFFE with a 22-byte extension: 16 valid bits, channel mask 4, then a 16-byte
        // sub-format whose first two bytes carry tag 1. The expected samples show that it decodes
        // as plain PCM.
        QByteArray extensible = fmtBody(0xFFFE, 1, 16000, 16) + u16(22) + u16(16) + u32(4) + u16(1)
            + QByteArray(14, '\0');
        QTest::newRow("extensible PCM") << wav(chunk("fmt ", extensible) + chunk("data", pcm16)) << 16000 << 1
                                        << QList<float>{0.5f, -0.5f};
        // "abc" has odd length, so chunk() adds a pad byte; the reader must step over it to find
        // the format chunk at the right offset.
        QTest::newRow("other chunks skipped, odd one padded")
            << wav(chunk("LIST", QByteArray("abc")) + chunk("fmt ", fmtBody(1, 1, 12000, 16)) + chunk("data", pcm16))
            << 12000 << 1 << QList<float>{0.5f, -0.5f};
        // The data chunk claims 1000000 bytes but holds 5: two whole 2-byte frames and one stray
        // byte, which is dropped.
        QTest::newRow("data claims more than the file holds: read to the last whole frame")
            << wav(chunk("fmt ", fmtBody(1, 1, 12000, 16)) + chunk("data", pcm16 + QByteArray(1, '\x01'), 1000000))
            << 12000 << 1 << QList<float>{0.5f, -0.5f};
    }

    void acceptedFormatsDecode()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QList<float>, samples);
        WavClip clip;
        QVERIFY(parseWavClip(file, 1.0f, &clip));
        QCOMPARE(clip.sampleRate, rate);
        QCOMPARE(clip.channels, channels);
        QCOMPARE(clip.samples.size(), size_t(samples.size()));
        // Exact float comparison holds because every expected value is a power-of-two fraction or
        // the clamp limit.
        for (int i = 0; i < samples.size(); ++i)
            QCOMPARE(clip.samples[size_t(i)], samples[i]);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray fmt = chunk("fmt ", fmtBody(1, 1, 12000, 16));
        // A valid 2-sample data chunk, so rows that reuse it fail on the format or layout they
        // change, not on the data.
        const QByteArray data = chunk("data", u16(1) + u16(2));
        QTest::newRow("empty") << QByteArray();
        // The marker reads "RIFX" instead of "RIFF", and the size field holds ASCII digits.
        QTest::newRow("not RIFF") << QByteArray("RIFX0000WAVE") + fmt + data;
        QTest::newRow("header only") << wav(QByteArray());
        // Keeps the 12-byte RIFF header, the format chunk's 8-byte header and only 2 of its 16
        // body bytes.
        QTest::newRow("header cut inside a chunk header") << wav(fmt).left(22);
        QTest::newRow("no format chunk") << wav(data);
        QTest::newRow("data before format") << wav(data + fmt);
        // The format chunk claims 4000 bytes, but only 16 follow.
        QTest::newRow("format chunk larger than the file") << wav(chunk("fmt ", fmtBody(1, 1, 12000, 16), 4000) );
        // 12 bytes is shorter than the 16 that hold the tag, channels, rates, align and bit depth.
        QTest::newRow("format chunk too short") << wav(chunk("fmt ", QByteArray(12, '\0')) + data);
        QTest::newRow("no channels") << wav(chunk("fmt ", fmtBody(1, 0, 12000, 16)) + data);
        QTest::newRow("too many channels") << wav(chunk("fmt ", fmtBody(1, 200, 12000, 16)) + data);
        QTest::newRow("rate zero") << wav(chunk("fmt ", fmtBody(1, 1, 0, 16)) + data);
        QTest::newRow("rate absurd") << wav(chunk("fmt ", fmtBody(1, 1, 0xFFFFFFFFu, 16)) + data);
        // 12 bits is not a whole number of bytes; fmtBody gives a block align of 12/8 truncated,
        // which is 1.
        QTest::newRow("12-bit") << wav(chunk("fmt ", fmtBody(1, 1, 12000, 12)) + data);
        // Tag 2 is neither PCM, float nor extensible.
        QTest::newRow("compressed") << wav(chunk("fmt ", fmtBody(2, 1, 12000, 16)) + data);
        // Block align 1 for 16-bit mono, where a frame takes 2 bytes.
        QTest::newRow("block size lies") << wav(chunk("fmt ", fmtBody(1, 1, 12000, 16, 1)) + data);
        // Tag 0xFFFE with no extension after the 16 basic bytes.
        QTest::newRow("extensible cut short") << wav(chunk("fmt ", fmtBody(0xFFFE, 1, 12000, 16)) + data);
        // Stereo 16-bit needs 4 bytes per frame, but the data holds only 2.
        QTest::newRow("less than one frame") << wav(chunk("fmt ", fmtBody(1, 2, 12000, 16)) + chunk("data", u16(1)));
        // The LIST chunk claims 0xFFFFFFF0 bytes but has 2, so the valid data chunk behind it lies
        // inside that claimed span.
        QTest::newRow("chunk size runs past the end")
            << wav(fmt + chunk("LIST", QByteArray("ab"), 0xFFFFFFF0u) + data);
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, file);
        WavClip clip;
        // A sentinel rate: a refused file must leave the clip as it was, not half-filled.
        clip.sampleRate = 7;
        QVERIFY(!parseWavClip(file, 1.0f, &clip));
        QCOMPARE(clip.sampleRate, 7);
    }

    void gainScalesAndLengthIsCapped()
    {
        const quint32 rate = 1000;
        // Five seconds beyond the cap, at 1000 frames per second.
        const int frames = (kWavMaxSeconds + 5) * int(rate);
        QByteArray pcm;
        for (int i = 0; i < frames; ++i)
            pcm += u16(0x4000);
        WavClip clip;
        QVERIFY(parseWavClip(wav(chunk("fmt ", fmtBody(1, 1, rate, 16)) + chunk("data", pcm)), 0.8f, &clip));
        // Frames past kWavMaxSeconds are dropped, leaving the cap times 1000 frames.
        QCOMPARE(clip.frames(), size_t(kWavMaxSeconds) * rate);
        // 0x4000 decodes to 0.5, and times gain 0.8 that gives 0.4.
        QCOMPARE(clip.samples.front(), 0.4f);
    }

    void builtInToneReads()
    {
        // Read from the Qt resource system, so the sound must be built into the test binary.
        QFile file(QStringLiteral(":/sounds/recv.wav"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        WavClip clip;
        QVERIFY(parseWavClip(file.readAll(), 1.0f, &clip));
        QCOMPARE(clip.sampleRate, 12000);
        QCOMPARE(clip.channels, 1);
        // 2160 frames at 12000 Hz is 0.18 seconds of mono sound.
        QCOMPARE(clip.frames(), size_t(2160));
    }
};

QTEST_GUILESS_MAIN(TestWavClip)
#include "test_wav_clip.moc"
