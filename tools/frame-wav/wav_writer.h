// Writes 16-bit mono PCM WAV files from float samples in [-1, 1].
#ifndef MOVRA_TOOLS_WAV_WRITER_H
#define MOVRA_TOOLS_WAV_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>

bool write_wav_mono16(const std::string &path, const float *samples, size_t count, uint32_t rate);

#endif
