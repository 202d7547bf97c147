// Command-line view of the modem: synthesises the air signal and writes it as a 12000 Hz WAV file.
#include "movra_modem.h"
#include "tone_plan.h"
#include "wav_writer.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const uint32_t rate = 12000;
    std::string path = argc > 1 ? argv[1] : "movra-frame.wav";

    // Preamble chirp followed by the header's sync pattern, at one continuous phase.
    size_t chirp_len = (size_t)preamble_samples(rate);
    size_t symbol_len = (size_t)samples_for_ms(rate, movra_modem_speed_symbol_ms(HEADER_SPEED));
    std::vector<float> samples(chirp_len + SYNC_SYMBOLS * symbol_len);
    double phase = 0.0;
    synth_chirp(samples.data(), chirp_len, rate, 0.0, &phase);
    for (unsigned i = 0; i < SYNC_SYMBOLS; ++i)
        movra_modem_synth_band_tone(samples.data() + chirp_len + i * symbol_len, symbol_len,
                                    sync_tone(i), 0, rate, 0.95, &phase);

    if (!write_wav_mono16(path, samples.data(), samples.size(), rate)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s: %zu samples at %u Hz (preamble chirp and header sync)\n", path.c_str(),
                samples.size(), rate);
    return 0;
}
