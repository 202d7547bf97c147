// Mix-format mapping: the extensible sub-format decides when present, else the tag.
#include "loopback_format.h"

QAudioFormat::SampleFormat loopbackSampleFormat(const MixFormatInfo& mix)
{
    bool isFloat = false;
    bool isPcm = false;
    // The sub-format decides only for the extensible tag with an extension of at least 22 bytes.
    // An extensible tag with a shorter extension falls to the else branch.
    if (mix.formatTag == static_cast<uint16_t>(WaveFormatTag::Extensible) && mix.extensionSize >= 22) {
        isFloat = mix.subFormat == WaveSubFormat::IeeeFloat;
        isPcm = mix.subFormat == WaveSubFormat::Pcm;
    } else {
        // An extensible tag matches neither the float tag nor the PCM tag here, so it ends as
        // Float.
        isFloat = mix.formatTag == static_cast<uint16_t>(WaveFormatTag::IeeeFloat);
        isPcm = mix.formatTag == static_cast<uint16_t>(WaveFormatTag::Pcm);
    }
    if (isFloat && mix.bitsPerSample == 32)
        return QAudioFormat::Float;
    if (isPcm && mix.bitsPerSample == 16)
        return QAudioFormat::Int16;
    if (isPcm && mix.bitsPerSample == 32)
        return QAudioFormat::Int32;
    return QAudioFormat::Float;
}
