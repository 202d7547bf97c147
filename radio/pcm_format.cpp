// Device PCM conversions; multi-byte samples are in the machine's native byte order.
#include "pcm_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Copying through memcpy reads a sample from any byte offset without alignment or aliasing
// trouble, keeping the machine's byte order.
template <typename T>
T readNative(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Appends the value's raw bytes in native order, so readNative on the same bytes gives the value
// back.
template <typename T>
void appendNative(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Integers are divided by the size of their most negative value, so the lowest code gives exactly
// -1.0. For example, UInt8 0 gives -1.0, 128 gives 0 and 255 gives about 0.992, while Int16 -32768
// gives -1.0. An unknown format reads as silence.
float sampleAt(const char* at, QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return (static_cast<float>(readNative<uint8_t>(at)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16:
        return static_cast<float>(readNative<int16_t>(at)) / 32768.0f;
    case QAudioFormat::Int32:
        // The division runs in double so the 32-bit integer is not rounded to float precision
        // before it is scaled.
        return static_cast<float>(static_cast<double>(readNative<int32_t>(at)) / 2147483648.0);
    case QAudioFormat::Float:
        return readNative<float>(at);
    default:
        return 0.0f;
    }
}

// Scales by the largest positive code, rounds, then clamps, so out-of-range floats saturate. For
// example, Int16 0.5 gives round(16383.5) = 16384, 1.2 gives 39320 clamped to 32767, and UInt8
// -1.0 gives round(-127) + 128 = 1.
void appendSample(QByteArray& out, float x, QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: {
        const float v = std::round(x * 127.0f) + 128.0f;
        appendNative<uint8_t>(out, static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
        break;
    }
    case QAudioFormat::Int16: {
        const float v = std::round(x * 32767.0f);
        appendNative<int16_t>(out, static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f)));
        break;
    }
    case QAudioFormat::Int32: {
        // Rounding and clamping stay in double, where both bounds are exact, so the value cast to
        // int32_t is always within its range.
        const double v = std::round(static_cast<double>(x) * 2147483647.0);
        appendNative<int32_t>(out, static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
        break;
    }
    case QAudioFormat::Float:
        appendNative<float>(out, x);
        break;
    // An unknown format appends nothing; monoFloatToPcm already returns before this for such a
    // format.
    default:
        break;
    }
}

} // namespace

int pcmBytesPerSample(const QAudioFormat& format)
{
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        return 1;
    case QAudioFormat::Int16:
        return 2;
    case QAudioFormat::Int32:
    case QAudioFormat::Float:
        return 4;
    // Zero marks an unsupported format; usableFormat and both conversions test for it.
    default:
        return 0;
    }
}

QAudioFormat usableFormat(QAudioFormat format)
{
    if (format.sampleRate() <= 0)
        format.setSampleRate(48000);
    if (format.channelCount() <= 0)
        format.setChannelCount(1);
    if (pcmBytesPerSample(format) == 0)
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

std::vector<float> pcmToMonoFloat(const char* bytes, qint64 length, const QAudioFormat& format)
{
    std::vector<float> out;
    const int sampleBytes = pcmBytesPerSample(format);
    const int channels = std::max(1, format.channelCount());
    const qint64 frameBytes = static_cast<qint64>(sampleBytes) * channels;
    // Less than one whole frame gives an empty result. For example, stereo Int16 has 4-byte
    // frames, so 10 bytes give 2 frames and the last 2 bytes are ignored.
    if (bytes == nullptr || sampleBytes == 0 || length < frameBytes)
        return out;
    const qint64 frames = length / frameBytes;
    out.resize(static_cast<size_t>(frames));
    for (qint64 f = 0; f < frames; ++f) {
        const char* frame = bytes + f * frameBytes;
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += sampleAt(frame + c * sampleBytes, format.sampleFormat());
        // A plain mean keeps in-phase channels at their level, (0.5 + 0.5) / 2 = 0.5, while
        // opposite channels cancel to 0.
        out[static_cast<size_t>(f)] = sum / static_cast<float>(channels);
    }
    return out;
}

QByteArray monoFloatToPcm(const std::vector<float>& samples, const QAudioFormat& format)
{
    QByteArray out;
    const int sampleBytes = pcmBytesPerSample(format);
    const int channels = std::max(1, format.channelCount());
    if (sampleBytes == 0)
        return out;
    // Reserves the exact final size: for example, 480 samples to stereo Int16 is 480 * 2 * 2 =
    // 1920 bytes.
    out.reserve(static_cast<qsizetype>(samples.size()) * sampleBytes * channels);
    for (const float x : samples) {
        for (int c = 0; c < channels; ++c)
            appendSample(out, x, format.sampleFormat());
    }
    return out;
}

qint64 pcmLoopOffset(size_t loopFrom, size_t count, const QAudioFormat& format)
{
    if (loopFrom >= count)
        return -1;
    // Multiplying before the division keeps precision, and the unsigned 64-bit product cannot
    // overflow for realistic counts. For example, loopFrom 6000 at 48000 Hz gives 6000 * 48000 /
    // 12000 = 24000 frames.
    const qint64 frame = static_cast<qint64>(
        static_cast<unsigned long long>(loopFrom) * static_cast<unsigned long long>(format.sampleRate()) / 12000ULL);
    // A frame index times the frame size keeps the offset frame-aligned: 24000 frames of stereo
    // Int16 give 96000 bytes.
    return frame * pcmBytesPerSample(format) * std::max(1, format.channelCount());
}

qint64 sinkBufferBytes(qint64 pcmBytes, int outputRate, int bytesPerFrame)
{
    // Half a second of what the device plays: a stereo device needs twice the bytes of a mono
    // one for the same time, or a stall of the feeding thread empties it twice as fast.
    const qint64 halfSecond = static_cast<qint64>(outputRate) * std::max(1, bytesPerFrame) * 500 / 1000;
    // For example, at 48000 Hz with 4-byte frames the half second is 96000 bytes. 100000 PCM bytes
    // give min(108192, 96000) = 96000, and 1000 bytes give 9192.
    return std::max<qint64>(4096, std::min<qint64>(pcmBytes + 8192, halfSecond));
}

QString pcmFormatDescription(const QAudioFormat& format)
{
    // fmt is the sample-format enumerator as an integer, not a name.
    return QStringLiteral("%1 Hz, %2 ch, fmt=%3")
        .arg(format.sampleRate())
        .arg(format.channelCount())
        .arg(static_cast<int>(format.sampleFormat()));
}

QString pcmSinkErrorName(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("open");
    case QAudio::IOError:
        return QStringLiteral("io");
    case QAudio::UnderrunError:
        return QStringLiteral("underrun");
    case QAudio::FatalError:
        return QStringLiteral("fatal");
    // NoError also falls here and reads as "unknown".
    default:
        return QStringLiteral("unknown");
    }
}
