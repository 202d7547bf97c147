// Conversions of single TCI stream values.
#include "tci/tci_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace movra::tci {
namespace {

// Rounds half away from zero and clamps to [low, high]; NaN gives 0.
qint64 roundClamped(double value, double low, double high)
{
    // NaN fails every comparison, so it is tested first; otherwise it would reach llround. For
    // example, with a high of 32767, 40000.0 gives 32767, 1.5 rounds to 2 and -1.5 to -2.
    if (std::isnan(value))
        return 0;
    if (value <= low)
        return static_cast<qint64>(low);
    if (value >= high)
        return static_cast<qint64>(high);
    return std::llround(value);
}

void writeInt16Le(uchar* bytes, qint32 value)
{
    // Only the low 16 bits are stored; floatToSample has already clamped value to the int16 range.
    bytes[0] = static_cast<uchar>(value & 0xFF);
    bytes[1] = static_cast<uchar>((value >> 8) & 0xFF);
}

} // namespace

int sampleTypeBytes(int sampleType)
{
    switch (sampleType) {
    case SampleInt16:
        return 2;
    case SampleInt24:
        return 3;
    case SampleInt32:
    case SampleFloat32:
        return 4;
    default:
        return 0;
    }
}

quint32 readUint32Le(const uchar*& cursor)
{
    const quint32 value = quint32(cursor[0]) | (quint32(cursor[1]) << 8) | (quint32(cursor[2]) << 16)
        | (quint32(cursor[3]) << 24);
    // The cursor is passed by reference, so successive calls walk a frame header one field at a
    // time.
    cursor += 4;
    return value;
}

void writeUint32Le(uchar*& cursor, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        cursor[i] = static_cast<uchar>((value >> (8 * i)) & 0xFF);
    cursor += 4;
}

qint32 readInt24Le(const uchar* bytes)
{
    quint32 value = quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16);
    // When bit 23 is set, the value is negative, and filling the top byte with ones sign-extends
    // it, so the bytes FF FF FF read as -1.
    if (value & 0x800000)
        value |= 0xFF000000u;
    return static_cast<qint32>(value);
}

void writeInt24Le(uchar* bytes, qint32 value)
{
    const quint32 bits = static_cast<quint32>(value);
    bytes[0] = static_cast<uchar>(bits & 0xFF);
    bytes[1] = static_cast<uchar>((bits >> 8) & 0xFF);
    bytes[2] = static_cast<uchar>((bits >> 16) & 0xFF);
}

float readFloatLe(const uchar* bytes)
{
    const uchar* cursor = bytes;
    const quint32 bits = readUint32Le(cursor);
    float value;
    // memcpy reinterprets the bits without breaking aliasing rules. NaN and infinity pass through
    // unchanged here and are screened only in sampleToFloat.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeFloatLe(uchar* bytes, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    uchar* cursor = bytes;
    writeUint32Le(cursor, bits);
}

float sampleToFloat(const uchar* bytes, int sampleType)
{
    switch (sampleType) {
    case SampleInt16: {
        const qint16 value = static_cast<qint16>(quint16(bytes[0]) | (quint16(bytes[1]) << 8));
        // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
        return static_cast<float>(value) / 32768.0f;
    }
    case SampleInt24:
        return static_cast<float>(readInt24Le(bytes)) / 8388608.0f;
    case SampleInt32: {
        const uchar* cursor = bytes;
        const qint32 value = static_cast<qint32>(readUint32Le(cursor));
        // The division is done in double because a float cannot hold every int32 exactly; only the
        // quotient is narrowed to float.
        return static_cast<float>(static_cast<double>(value) / 2147483648.0);
    }
    case SampleFloat32: {
        const float value = readFloatLe(bytes);
        return std::isfinite(value) ? std::clamp(value, -kFloatSampleLimit, kFloatSampleLimit) : 0.0f;
    }
    default:
        return 0.0f;
    }
}

void floatToSample(float sample, int sampleType, uchar* bytes)
{
    switch (sampleType) {
    case SampleInt16: {
        // Writing scales by 32767 while reading divides by 32768, so +1.0 writes 32767 and -1.0
        // writes -32767, and a read-write round trip shrinks a sample very slightly.
        const float scaled = sample * 32767.0f;
        writeInt16Le(bytes, static_cast<qint32>(roundClamped(scaled, -32768.0, 32767.0)));
        break;
    }
    case SampleInt24:
        writeInt24Le(bytes, static_cast<qint32>(
                                roundClamped(double(sample) * 8388607.0, -8388608.0, 8388607.0)));
        break;
    case SampleInt32: {
        // This is computed in double, where 2147483647 is exact. Clamping before the qint32 cast
        // keeps that conversion in range.
        const qint64 value = roundClamped(double(sample) * 2147483647.0, -2147483648.0, 2147483647.0);
        uchar* cursor = bytes;
        writeUint32Le(cursor, static_cast<quint32>(static_cast<qint32>(value)));
        break;
    }
    case SampleFloat32:
        // float32 is written with no clamping or NaN check; only the read side bounds it.
        writeFloatLe(bytes, sample);
        break;
    default:
        break;
    }
}

} // namespace movra::tci
