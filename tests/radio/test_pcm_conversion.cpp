// Sound-card conversions without a device: PCM to mono float and back, the sink buffer rule,
// the looping PCM device, format texts and the system mix-format mapping.
#include "audio_io.h"
#include "loopback_format.h"
#include "pcm_device.h"
#include "pcm_format.h"
#include "resampler.h"

#include <QtTest>

#include <cstring>

namespace {

// Builds a format with only rate, channel count and sample format set, so `usableFormatFillsGaps`
// can compare a kept format with one built the same way.
QAudioFormat formatOf(int rate, int channels, QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

template <typename T>
QByteArray nativeBytes(std::initializer_list<T> values)
{
    QByteArray out;
    for (const T v : values)
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

} // namespace

class PcmConversionTest : public QObject {
    Q_OBJECT

private slots:
    // Two-byte stereo frames are 4 bytes: (16384, 0) averages to 8192/32768 = 0.25, (-32768,
    // -32768) to -1, and (100, 300) to 200/32768.
    void stereo16BitAveragesToMonoAndDropsPartialFrames()
    {
        const QAudioFormat format = formatOf(48000, 2, QAudioFormat::Int16);
        QByteArray bytes = nativeBytes<int16_t>({ 16384, 0, -32768, -32768, 100, 300 });
        // With this byte the input is 13 bytes, three whole frames and one left over, and only the
        // three frames come out.
        bytes.append('\x7f'); // a trailing odd byte
        const std::vector<float> mono = pcmToMonoFloat(bytes.constData(), bytes.size(), format);
        QCOMPARE(mono, (std::vector<float>{ 0.25f, -1.0f, 200.0f / 32768.0f }));
        // Less than one frame gives nothing.
        QVERIFY(pcmToMonoFloat(bytes.constData(), 3, format).empty());
    }

    // Five bytes of mono 16-bit hold two whole samples: 8192/32768 = 0.25 and -0.25, and the fifth
    // byte gives no sample.
    void oddByteOfMono16BitIsLost()
    {
        const QAudioFormat format = formatOf(48000, 1, QAudioFormat::Int16);
        const QByteArray bytes = nativeBytes<int16_t>({ 8192, -8192 }) + QByteArray(1, '\x40');
        QCOMPARE(pcmToMonoFloat(bytes.constData(), bytes.size(), format),
            (std::vector<float>{ 0.25f, -0.25f }));
    }

    void everySampleFormatReads()
    {
        // Unsigned bytes are centred on 128: 0 reads as -1, 128 as 0, and 192 as 64/128 = 0.5.
        const QByteArray u8 = nativeBytes<uint8_t>({ 0, 128, 192 });
        QCOMPARE(pcmToMonoFloat(u8.constData(), u8.size(), formatOf(8000, 1, QAudioFormat::UInt8)),
            (std::vector<float>{ -1.0f, 0.0f, 0.5f }));
        // 1 << 30 is half of 2^31 and reads as 0.5. The most negative 32-bit value reads as
        // exactly -1.
        const QByteArray s32 = nativeBytes<int32_t>({ 1 << 30, -2147483647 - 1 });
        QCOMPARE(pcmToMonoFloat(s32.constData(), s32.size(), formatOf(8000, 1, QAudioFormat::Int32)),
            (std::vector<float>{ 0.5f, -1.0f }));
        // Float input is not clamped when read: the frames (1.5, -0.25) and (0.5, 0.25) average to
        // 0.625 and 0.375.
        const QByteArray f32 = nativeBytes<float>({ 1.5f, -0.25f, 0.5f, 0.25f });
        QCOMPARE(pcmToMonoFloat(f32.constData(), f32.size(), formatOf(48000, 2, QAudioFormat::Float)),
            (std::vector<float>{ 0.625f, 0.375f }));
        // An unknown sample format yields no samples, even when whole frames are present.
        QVERIFY(pcmToMonoFloat(f32.constData(), f32.size(), formatOf(48000, 2, QAudioFormat::Unknown)).empty());
    }

    void monoFloatIsWrittenToEveryChannel()
    {
        const std::vector<float> samples = { 0.5f, -1.5f, 2.0f };
        // 0.5 becomes 16384, -1.5 clamps to -32768 and 2.0 to 32767. Each value is written once
        // per channel, so stereo repeats every sample.
        QCOMPARE(monoFloatToPcm(samples, formatOf(48000, 2, QAudioFormat::Int16)),
            nativeBytes<int16_t>({ 16384, 16384, -32768, -32768, 32767, 32767 }));
        // For unsigned bytes, 0.5 maps to 192, and the out-of-range values clamp to 0 and 255.
        QCOMPARE(monoFloatToPcm(samples, formatOf(48000, 1, QAudioFormat::UInt8)),
            nativeBytes<uint8_t>({ 192, 0, 255 }));
        // For 32-bit integers, 0.5 becomes 2^30, and the out-of-range values clamp to the type's
        // limits.
        QCOMPARE(monoFloatToPcm(samples, formatOf(48000, 1, QAudioFormat::Int32)),
            nativeBytes<int32_t>({ 1073741824, -2147483647 - 1, 2147483647 }));
        // A float output takes the values unclamped.
        QCOMPARE(monoFloatToPcm(samples, formatOf(48000, 1, QAudioFormat::Float)),
            nativeBytes<float>({ 0.5f, -1.5f, 2.0f }));
        // An unknown output format gives an empty byte array rather than guessing a sample size.
        QVERIFY(monoFloatToPcm(samples, formatOf(48000, 1, QAudioFormat::Unknown)).isEmpty());
    }

    // In each row, samples at 12000 Hz are resampled to 48000 Hz, written as mono 16-bit at 2
    // bytes per frame, and sized as a sink buffer. For example, 600 samples give 2396 frames, 4792
    // bytes and a 12984-byte buffer.
    void sinkBufferWorkedExamples_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("resampled");
        QTest::addColumn<qint64>("pcmBytes");
        QTest::addColumn<qint64>("buffer");
        // In these rows the buffer is the PCM size plus 8192 bytes, capped at half a second of
        // device frames: 95992 + 8192 exceeds 48000 × 2 / 2, so the result is 48000.
        QTest::newRow("one second") << 12000 << 47996 << qint64(95992) << qint64(48000);
        QTest::newRow("600 samples") << 600 << 2396 << qint64(4792) << qint64(12984);
        QTest::newRow("tiny") << 2 << 4 << qint64(8) << qint64(8200);
    }

    void sinkBufferWorkedExamples()
    {
        QFETCH(int, samples);
        QFETCH(int, resampled);
        QFETCH(qint64, pcmBytes);
        QFETCH(qint64, buffer);
        const QAudioFormat format = formatOf(48000, 1, QAudioFormat::Int16);
        Resampler resampler;
        resampler.setRates(12000, 48000);
        const std::vector<float> input(static_cast<size_t>(samples), 0.1f);
        const std::vector<float> out = resampler.process(input.data(), input.size());
        QCOMPARE(int(out.size()), resampled);
        const QByteArray bytes = monoFloatToPcm(out, format);
        QCOMPARE(qint64(bytes.size()), pcmBytes);
        QCOMPARE(sinkBufferBytes(bytes.size(), 48000, format.bytesPerFrame()), buffer);
        // With no PCM at 1000 Hz and 2 bytes per frame, half a second is only 1000 bytes, yet the
        // result is 4096, a floor under the cap.
        QCOMPARE(sinkBufferBytes(0, 1000, 2), qint64(4096));
        // A stereo device holds the same half second in twice the bytes.
        QCOMPARE(sinkBufferBytes(10 * 48000 * 4, 48000, 4), qint64(48000 * 4 / 2));
        QCOMPARE(sinkBufferBytes(10 * 48000 * 2, 48000, 2), qint64(48000 * 2 / 2));
    }

    // Each 12000 Hz sample index maps to a byte offset in the device stream. At 48000 Hz stereo
    // 16-bit, sample 3 is 12 frames of 4 bytes. At 44100 Hz mono float, sample 5 is 18 frames,
    // rounded down from 18.375.
    void loopOffsetFollowsTheDeviceFrame()
    {
        const QAudioFormat stereo = formatOf(48000, 2, QAudioFormat::Int16);
        QCOMPARE(pcmLoopOffset(0, 100, stereo), qint64(0));
        QCOMPARE(pcmLoopOffset(3, 100, stereo), qint64(3 * 4 * 4));
        // An index equal to or beyond the sample count, including the wrapped size_t(-1), means
        // there is no loop point and gives -1.
        QCOMPARE(pcmLoopOffset(100, 100, stereo), qint64(-1));
        QCOMPARE(pcmLoopOffset(size_t(-1), 100, stereo), qint64(-1));
        QCOMPARE(pcmLoopOffset(5, 100, formatOf(44100, 1, QAudioFormat::Float)), qint64(18 * 4));
    }

    // The device is built from "abcdef" with loop point 2. After "abcd", a read of 7 takes "ef"
    // and then wraps to offset 2 for "cdefc". It never reaches its end, and here it reports all 6
    // bytes as available.
    void loopingDeviceWrapsToItsLoopPoint()
    {
        PcmDevice device(QByteArray("abcdef"), 2);
        QVERIFY(device.isOpen());
        QCOMPARE(device.read(4), QByteArray("abcd"));
        QCOMPARE(device.read(7), QByteArray("efcdefc"));
        QVERIFY(!device.atEnd());
        QCOMPARE(device.bytesAvailable(), qint64(6));
        // The device is opened read-only, so QIODevice refuses the write with this warning and
        // returns -1.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QIODevice): ReadOnly device");
        QCOMPARE(device.write("x", 1), qint64(-1));
    }

    void plainDeviceEnds()
    {
        // A loop point equal to the data size leaves nothing to repeat, so the device reads once
        // and ends, and `loopPosition` reports -1.
        PcmDevice device(QByteArray("abcdef"), 6); // a loop point at the end means no loop
        QCOMPARE(device.loopPosition(), qint64(-1));
        QCOMPARE(device.bytesAvailable(), qint64(6));
        QCOMPARE(device.read(4), QByteArray("abcd"));
        QCOMPARE(device.bytesAvailable(), qint64(2));
        QCOMPARE(device.read(10), QByteArray("ef"));
        QVERIFY(device.atEnd());
        QCOMPARE(device.read(10), QByteArray());
        // Loop point 0 repeats the whole buffer, so a read of 5 from "xy" gives "xyxyx".
        PcmDevice fromStart(QByteArray("xy"), 0);
        QCOMPARE(fromStart.read(5), QByteArray("xyxyx"));
    }

    void usableFormatFillsGaps()
    {
        // A zero rate, zero channel count and unknown sample format are each replaced, by 48000
        // Hz, 1 channel and Int16. A format with all three set is returned unchanged.
        const QAudioFormat fixed = usableFormat(formatOf(0, 0, QAudioFormat::Unknown));
        QCOMPARE(fixed.sampleRate(), 48000);
        QCOMPARE(fixed.channelCount(), 1);
        QCOMPARE(fixed.sampleFormat(), QAudioFormat::Int16);
        const QAudioFormat kept = usableFormat(formatOf(44100, 2, QAudioFormat::Float));
        QCOMPARE(kept, formatOf(44100, 2, QAudioFormat::Float));
    }

    void formatTexts()
    {
        // The "fmt=" field prints the sample format's enum number, 4 for Float and 2 for Int16 in
        // Qt's enumeration.
        QCOMPARE(AudioIo::formatDescription(formatOf(48000, 2, QAudioFormat::Float)),
            QStringLiteral("48000 Hz, 2 ch, fmt=4"));
        QCOMPARE(AudioIo::formatDescription(formatOf(44100, 1, QAudioFormat::Int16)),
            QStringLiteral("44100 Hz, 1 ch, fmt=2"));
        QCOMPARE(AudioIo::sinkErrorName(QAudio::OpenError), QStringLiteral("open"));
        QCOMPARE(AudioIo::sinkErrorName(QAudio::IOError), QStringLiteral("io"));
        QCOMPARE(AudioIo::sinkErrorName(QAudio::UnderrunError), QStringLiteral("underrun"));
        QCOMPARE(AudioIo::sinkErrorName(QAudio::FatalError), QStringLiteral("fatal"));
        // Any error outside the four named ones, NoError included, is named "unknown".
        QCOMPARE(AudioIo::sinkErrorName(QAudio::NoError), QStringLiteral("unknown"));
    }

    // The tags are the WAVE format tags: 0xFFFE extensible, 1 integer PCM and 3 IEEE float. The
    // sub-format is consulted only when the extension size reaches the 22 bytes of the extensible
    // block. Every case not matched as 16-bit or 32-bit integer falls back to Float.
    void mixFormatMapping_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("extension");
        QTest::addColumn<int>("subFormat");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("expected");
        const int pcm = int(WaveSubFormat::Pcm);
        const int flt = int(WaveSubFormat::IeeeFloat);
        const int other = int(WaveSubFormat::Other);
        QTest::newRow("extensible float 32") << 0xFFFE << 22 << flt << 32 << int(QAudioFormat::Float);
        QTest::newRow("extensible pcm 16") << 0xFFFE << 22 << pcm << 16 << int(QAudioFormat::Int16);
        QTest::newRow("extensible pcm 32") << 0xFFFE << 22 << pcm << 32 << int(QAudioFormat::Int32);
        QTest::newRow("short extension ignores sub-format") << 0xFFFE << 21 << pcm << 16 << int(QAudioFormat::Float);
        QTest::newRow("pcm tag 16") << 1 << 0 << other << 16 << int(QAudioFormat::Int16);
        QTest::newRow("pcm tag 32") << 1 << 0 << other << 32 << int(QAudioFormat::Int32);
        QTest::newRow("float tag 32") << 3 << 0 << other << 32 << int(QAudioFormat::Float);
        QTest::newRow("pcm 24 reported as float") << 1 << 0 << other << 24 << int(QAudioFormat::Float);
        QTest::newRow("other tag") << 0x55 << 0 << other << 16 << int(QAudioFormat::Float);
    }

    // Each row fills a MixFormatInfo with only the four fields the mapping reads, and the returned
    // sample format is compared as an int.
    void mixFormatMapping()
    {
        QFETCH(int, tag);
        QFETCH(int, extension);
        QFETCH(int, subFormat);
        QFETCH(int, bits);
        QFETCH(int, expected);
        MixFormatInfo mix;
        mix.formatTag = uint16_t(tag);
        mix.extensionSize = uint16_t(extension);
        mix.subFormat = WaveSubFormat(subFormat);
        mix.bitsPerSample = uint16_t(bits);
        QCOMPARE(int(loopbackSampleFormat(mix)), expected);
    }
};

QTEST_MAIN(PcmConversionTest)
#include "test_pcm_conversion.moc"
