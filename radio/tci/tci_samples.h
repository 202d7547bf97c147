// Single-value conversions of TCI stream data: little-endian words, the four wire sample
// types, and one sample to and from the station's float form.
#pragma once

#include <QtGlobal>

namespace movra::tci {

// Wire sample types of a stream frame.
enum SampleType : int {
    SampleInt16 = 0,
    SampleInt24 = 1,
    SampleInt32 = 2,
    SampleFloat32 = 3,
};

// Bytes per sample of a wire sample type: 2, 3, 4, 4; 0 for an unsupported type.
int sampleTypeBytes(int sampleType);

// Reads a little-endian 32-bit word at cursor and moves the cursor on by 4.
quint32 readUint32Le(const uchar*& cursor);
// Writes value little-endian at cursor and moves the cursor on by 4.
void writeUint32Le(uchar*& cursor, quint32 value);
// Reads a signed 24-bit little-endian value (sign in bit 23).
qint32 readInt24Le(const uchar* bytes);
// Writes the low 24 bits of value little-endian.
void writeInt24Le(uchar* bytes, qint32 value);
// Reads an IEEE 754 single-precision value stored little-endian.
float readFloatLe(const uchar* bytes);
// Writes value as IEEE 754 single precision, little-endian.
void writeFloatLe(uchar* bytes, float value);

// Largest magnitude a float32 wire sample keeps (18 dB above full scale): beyond it a value
// is no audio, and a few of them summed over the channels would overflow to infinity.
constexpr float kFloatSampleLimit = 8.0f;

// One wire sample as float: int16 / 32768, int24 / 8388608, int32 / 2147483648, float32 as
// it is but bounded to +-kFloatSampleLimit, and 0 when it is not finite (either would poison
// every filter behind it); 0 for an unsupported type.
float sampleToFloat(const uchar* bytes, int sampleType);
// Writes one float as a wire sample: scaled by 2^(bits-1) - 1, rounded half away from zero
// and clamped for the integer types, the float's own bits for float32. Writes nothing for
// an unsupported type.
void floatToSample(float sample, int sampleType, uchar* bytes);

} // namespace movra::tci
