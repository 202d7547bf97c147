// The sample format of a system mix format as the sound system describes it (a format tag,
// optionally an extensible sub-format, and bits per sample), mapped to the toolkit's formats.
#pragma once

#include <QAudioFormat>

#include <cstdint>

// Format tags of the wave-format description.
enum class WaveFormatTag : uint16_t {
    Pcm = 1,
    IeeeFloat = 3,
    Extensible = 0xFFFE,
};

// Sub-format of an extensible description.
enum class WaveSubFormat {
    Pcm,
    IeeeFloat,
    Other,
};

// One mix format, reduced to what decides its sample format.
struct MixFormatInfo {
    // The raw format tag.
    uint16_t formatTag = 0;
    // Size of the extension in bytes; the sub-format counts only from 22 bytes on.
    uint16_t extensionSize = 0;
    // The extensible sub-format.
    WaveSubFormat subFormat = WaveSubFormat::Other;
    // Bits of one sample.
    uint16_t bitsPerSample = 0;
};

// Float of 32 bits gives Float, PCM of 16 bits Int16, PCM of 32 bits Int32; anything else is
// reported as Float (no conversion of its own exists for it).
QAudioFormat::SampleFormat loopbackSampleFormat(const MixFormatInfo& mix);
