// TCI stream frame header and sample block conversion.
#include "tci/tci_stream.h"

#include "tci/tci_samples.h"

#include <algorithm>

namespace movra::tci {

// Every field is filled from the first 64 bytes in the same order as StreamHeader declares them;
// bytes past the header are not read, so a frame with a header and no samples still parses.
bool parseStreamHeader(const QByteArray& frame, StreamHeader* header)
{
    if (!header || frame.size() < kStreamHeaderBytes)
        return false;
    // The successive readUint32Le calls on this one cursor take the words in wire order, so the
    // assignments below must keep the order of the fields on the wire.
    const uchar* cursor = reinterpret_cast<const uchar*>(frame.constData());
    header->receiver = readUint32Le(cursor);
    header->sampleRate = readUint32Le(cursor);
    header->sampleType = readUint32Le(cursor);
    header->codec = readUint32Le(cursor);
    header->crc = readUint32Le(cursor);
    header->length = readUint32Le(cursor);
    header->streamType = readUint32Le(cursor);
    header->channels = readUint32Le(cursor);
    for (quint32& word : header->reserved)
        word = readUint32Le(cursor);
    return true;
}

QByteArray buildStreamFrame(const StreamHeader& header, const QByteArray& samples)
{
    QByteArray frame(kStreamHeaderBytes, Qt::Uninitialized);
    uchar* cursor = reinterpret_cast<uchar*>(frame.data());
    for (quint32 word : {header.receiver, header.sampleRate, header.sampleType, header.codec,
                         header.crc, header.length, header.streamType, header.channels})
        writeUint32Le(cursor, word);
    for (quint32 word : header.reserved)
        writeUint32Le(cursor, word);
    return frame + samples;
}

std::vector<float> decodeRxAudio(const QByteArray& frame, const StreamHeader& header)
{
    // The type word is capped at 255 before the cast to int, so a huge value from the wire cannot
    // turn negative; sampleTypeBytes gives 0 for a type it does not handle, which the check below
    // turns into an empty result.
    const qint64 bytesPerSample = sampleTypeBytes(static_cast<int>(std::min<quint32>(header.sampleType, 255)));
    // In 64 bits: a 32-bit product of a hostile count could wrap to 0 and divide by zero.
    const quint64 channels = std::max<quint64>(1, header.channels);
    if (bytesPerSample == 0 || channels > kMaxStreamChannels || frame.size() <= kStreamHeaderBytes)
        return {};
    const qint64 frameBytes = bytesPerSample * static_cast<qint64>(channels);
    // Only whole sample frames count: with a 164-byte frame, 4-byte samples and 2 channels,
    // frameBytes is 8 and 100 / 8 gives 12 frames, and the last 4 bytes are dropped.
    const qint64 frames = (frame.size() - kStreamHeaderBytes) / frameBytes;
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(frames));
    const uchar* data = reinterpret_cast<const uchar*>(frame.constData()) + kStreamHeaderBytes;
    const int type = static_cast<int>(header.sampleType);
    for (qint64 f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (quint64 c = 0; c < channels; ++c)
            sum += sampleToFloat(data + f * frameBytes + static_cast<qint64>(c) * bytesPerSample, type);
        // Dividing the sum by the channel count gives the mean, so two channels at 0.5 and -0.5
        // give 0.
        mono.push_back(sum / static_cast<float>(channels));
    }
    return mono;
}

QByteArray encodeTxAudio(const std::vector<float>& mono, int sampleType, int channels)
{
    const int bytesPerSample = sampleTypeBytes(sampleType);
    const qint64 count = std::max(1, channels);
    if (bytesPerSample == 0 || static_cast<quint64>(count) > kMaxStreamChannels)
        return {};
    // Each mono sample is repeated once per channel, so 100 samples of 4 bytes in 2 channels need
    // 800 bytes; the buffer is left uninitialized because the loop writes every byte of it.
    QByteArray out(static_cast<qsizetype>(mono.size() * bytesPerSample * count), Qt::Uninitialized);
    uchar* cursor = reinterpret_cast<uchar*>(out.data());
    for (float sample : mono) {
        for (qint64 c = 0; c < count; ++c) {
            floatToSample(sample, sampleType, cursor);
            cursor += bytesPerSample;
        }
    }
    return out;
}

} // namespace movra::tci
