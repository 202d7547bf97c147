// WAV decoding: walks the RIFF chunks with bounds checks, reads the format chunk, converts the
// data chunk's whole frames to float.
#include "wav_clip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t readU16(const unsigned char* p)
{
    // Little-endian, as RIFF stores all of its integers.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

// The format chunk's fields that decoding needs.
struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

bool readFormat(const unsigned char* body, size_t size, WavFormat* format)
{
    if (size < 16)
        return false;
    // Fields are read at offsets 0 (tag), 2 (channels), 4 (rate), 12 (block align) and 14 (bits);
    // bytes 8 to 11 are not used.
    format->tag = readU16(body);
    format->channels = readU16(body + 2);
    const uint32_t rate = readU32(body + 4);
    format->blockAlign = readU16(body + 12);
    format->bits = readU16(body + 14);
    // The extensible header names the real format in the first two bytes of its sub-format.
    if (format->tag == kFormatExtensible) {
        // The sub-format's first two bytes lie at body offset 24, so the chunk must hold at least
        // 26 bytes.
        if (size < 26)
            return false;
        format->tag = readU16(body + 24);
    }
    // The rate is checked while it is still unsigned, so a huge value cannot become a negative
    // int.
    if (rate < static_cast<uint32_t>(kWavMinRate) || rate > static_cast<uint32_t>(kWavMaxRate))
        return false;
    format->rate = static_cast<int>(rate);
    if (format->channels < 1 || format->channels > kWavMaxChannels)
        return false;
    const bool pcm = format->tag == kFormatPcm
        && (format->bits == 8 || format->bits == 16 || format->bits == 24 || format->bits == 32);
    const bool floating = format->tag == kFormatFloat && format->bits == 32;
    // Because channels is at least 1 and bits at least 8, a matching blockAlign is never zero. For
    // example, stereo 16-bit must give 4.
    return (pcm || floating) && format->blockAlign == format->channels * format->bits / 8;
}

float sampleAt(const unsigned char* p, const WavFormat& format)
{
    switch (format.bits) {
    case 8:
        // 8-bit samples are unsigned with 128 as silence: 0 maps to -1.0 and 255 maps to about
        // 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
        return static_cast<int16_t>(readU16(p)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of a 32-bit word, so the sign comes from p[2]. Bytes 00 00
        // 80 give 0x80000000, which maps to -1.0.
        const int32_t value = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16)
                                                   | (static_cast<uint32_t>(p[2]) << 24));
        return static_cast<float>(value / 2147483648.0);
    }
    default:
        break;
    }
    // Only 32-bit samples reach this point, read either as float bits or as signed PCM.
    const uint32_t bits = readU32(p);
    if (format.tag == kFormatFloat) {
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        // A file may hold anything here: keep the output in range and free of NaN.
        return value == value ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    return static_cast<float>(static_cast<int32_t>(bits) / 2147483648.0);
}

} // namespace

bool parseWavClip(const QByteArray& bytes, float gain, WavClip* clip)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    // The RIFF size at bytes 4 to 7 is ignored, and the walk below trusts only the real byte
    // count.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    WavFormat format;
    bool haveFormat = false;
    size_t offset = 12;
    // Each advance checks the padded size against what is available, so offset never passes size
    // and this unsigned subtraction cannot wrap.
    while (size - offset >= 8) {
        const unsigned char* header = data + offset;
        const size_t chunkSize = readU32(header + 4);
        const size_t bodyOffset = offset + 8;
        const size_t available = size - bodyOffset;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // The whole format chunk must fit in the bytes. A later "fmt " chunk replaces an
            // earlier one.
            if (chunkSize > available || !readFormat(data + bodyOffset, chunkSize, &format))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            const size_t frameBytes = static_cast<size_t>(format.blockAlign);
            const size_t maxFrames = static_cast<size_t>(format.rate) * kWavMaxSeconds;
            // At 8000 Hz stereo 16-bit, a chunk that claims 100000 bytes with only 40002 present
            // gives 10000 frames (under the 240000 cap), and the odd 2 bytes are dropped.
            const size_t frames = std::min(std::min(chunkSize, available) / frameBytes, maxFrames);
            if (frames == 0)
                return false;
            const size_t sampleBytes = static_cast<size_t>(format.bits / 8);
            WavClip out;
            out.sampleRate = format.rate;
            out.channels = format.channels;
            out.samples.resize(frames * static_cast<size_t>(format.channels));
            const unsigned char* p = data + bodyOffset;
            // Each sample takes bits/8 bytes, so the loop reads exactly frames times blockAlign
            // bytes, all within what is available.
            for (float& sample : out.samples) {
                sample = sampleAt(p, format) * gain;
                p += sampleBytes;
            }
            *clip = std::move(out);
            return true;
        }
        // Chunks are padded to an even size; one that runs past the end ends the walk.
        const size_t padded = chunkSize + (chunkSize & 1);
        if (padded > available)
            return false;
        offset = bodyOffset + padded;
    }
    return false;
}
