// WAV recorder: one converted write per block, header sizes refreshed every second.
#include "wav_recorder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

void putLe16(QByteArray& out, uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void putLe32(QByteArray& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

int16_t toPcm16(double x)
{
    const double clamped = std::clamp(x, -1.0, 1.0);
    // Scaling by 32767 maps +1 to 32767 and -1 to -32767, so -32768 is never produced.
    return static_cast<int16_t>(std::round(clamped * 32767.0));
}

} // namespace

WavRecorder::~WavRecorder()
{
    close();
}

bool WavRecorder::open(const QString& path)
{
    close();
    // The folder is created first, so a path into a new subfolder still opens.
    QDir().mkpath(QFileInfo(path).absolutePath());
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    samples_ = 0;
    clipped_ = 0;
    peak_ = 0.0;
    sumOfSquares_ = 0.0;
    sinceHeader_ = 0;
    // Until the first rewrite, the sizes read zero, which still makes a valid empty WAV file.
    writeHeader(0);
    file_.flush();
    return true;
}

void WavRecorder::write(const float* samples, size_t count)
{
    if (!file_.isOpen() || samples == nullptr || count == 0)
        return;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(count * 2));
    for (size_t i = 0; i < count; ++i) {
        const double x = samples[i];
        const double magnitude = std::fabs(x);
        // The statistics use the unclamped value: 1.5 counts as clipped and sets the peak to 1.5,
        // but is stored as 32767.
        if (magnitude >= kClipLevel)
            ++clipped_;
        if (magnitude > peak_)
            peak_ = magnitude;
        sumOfSquares_ += x * x;
        ++samples_;
        putLe16(bytes, static_cast<uint16_t>(toPcm16(x)));
    }
    file_.write(bytes);
    sinceHeader_ += count;
    // With 4096-sample blocks, the first rewrite comes after the third block (12288 samples). The
    // counter then restarts at zero, dropping the 288-sample excess.
    if (sinceHeader_ >= kHeaderRewriteSamples) {
        sinceHeader_ = 0;
        // Buffered samples reach the file before the size fields are sought and patched.
        file_.flush();
        rewriteSizes();
    }
}

void WavRecorder::close()
{
    if (!file_.isOpen())
        return;
    file_.flush();
    rewriteSizes();
    file_.close();
}

double WavRecorder::rms() const
{
    // Samples 0.5 and -0.5 give sqrt(0.25) = 0.5.
    return samples_ == 0 ? 0.0 : std::sqrt(sumOfSquares_ / static_cast<double>(samples_));
}

double WavRecorder::clipRatio() const
{
    return samples_ == 0 ? 0.0 : static_cast<double>(clipped_) / static_cast<double>(samples_);
}

void WavRecorder::writeHeader(uint32_t dataBytes)
{
    QByteArray header;
    header.reserve(kHeaderBytes);
    header.append("RIFF", 4);
    // The RIFF size counts everything after its own field: the 44-byte header less 8, plus the
    // data.
    putLe32(header, dataBytes + 36);
    header.append("WAVE", 4);
    header.append("fmt ", 4);
    putLe32(header, 16);
    putLe16(header, 1);
    putLe16(header, 1);
    putLe32(header, kSampleRate);
    // Byte rate is rate times 2 for mono 16-bit, which is 24000, and the block align written next
    // is 2.
    putLe32(header, kSampleRate * 2);
    putLe16(header, 2);
    putLe16(header, 16);
    header.append("data", 4);
    putLe32(header, dataBytes);
    file_.write(header);
}

void WavRecorder::rewriteSizes()
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples_ * 2);
    QByteArray riffSize;
    putLe32(riffSize, dataBytes + 36);
    QByteArray dataSize;
    putLe32(dataSize, dataBytes);
    if (file_.seek(4))
        file_.write(riffSize);
    // Offsets 4 and 40 are the RIFF size field and the data size field in the layout writeHeader
    // builds.
    if (file_.seek(40))
        file_.write(dataSize);
    // Returning to the end makes the next write append after the samples instead of overwriting
    // the header.
    file_.seek(file_.size());
}
