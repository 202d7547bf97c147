// Writes 16-bit mono PCM WAV files; little-endian fields are written byte by byte.
#include "wav_writer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

void put_u16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)(v >> 8));
}

void put_u32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)((v >> (8 * i)) & 0xFF));
}

void put_tag(std::vector<uint8_t> &out, const char *tag)
{
    out.insert(out.end(), tag, tag + 4);
}

int16_t to_pcm16(float s)
{
    if (!std::isfinite(s))
        return 0;
    // Clamped to [-1, 1] and scaled by 32767, so -1 gives -32767 and 0.5 rounds from 16383.5 to
    // 16384.
    double v = std::fmax(-1.0, std::fmin(1.0, (double)s)) * 32767.0;
    return (int16_t)std::lround(v);
}

} // namespace

bool write_wav_mono16(const std::string &path, const float *samples, size_t count, uint32_t rate)
{
    // The RIFF size field holds 36 plus two bytes per sample; input too long for 32 bits is
    // refused.
    if (count > (0xFFFFFFFFu - 36u) / 2u)
        return false;
    uint32_t data_bytes = (uint32_t)(count * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // Counts all that follows this field and the RIFF tag: 36 header bytes plus the data.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 1); // mono
    put_u32(out, rate);
    // Mono 16-bit: 12000 Hz gives 24000 bytes a second and 2-byte blocks.
    put_u32(out, rate * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (size_t i = 0; i < count; ++i)
        put_u16(out, (uint16_t)to_pcm16(samples[i]));

    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // A write error can surface at close, so the close result counts too.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}
