// Command-line view of the modem: builds one text frame and writes it as a 12000 Hz WAV file.
// Usage: movra-frame-wav [out.wav] [text] [from] [to]
#include "movra_modem.h"
#include "wav_writer.h"

#include <cstdio>
#include <string>

namespace {

const char *const DEFAULT_PATH = "movra-frame.wav";
const char *const DEFAULT_TEXT = "CQ CQ DE N0CALL";
const char *const DEFAULT_FROM = "N0CALL";
const char *const DEFAULT_TO = "CQ";

const char *arg_or(int argc, char **argv, int index, const char *fallback)
{
    return argc > index ? argv[index] : fallback;
}

/* Samples in `ms` milliseconds at `rate`, rounded down as the modem does. */
uint64_t samples_for_ms(uint32_t rate, uint64_t ms)
{
    return (uint64_t)rate * ms / 1000u;
}

/* Air symbols of a built signal, recovered from its length and the mode's symbol lengths. */
uint64_t air_symbols_in(size_t samples, const movra_modem_config_t &cfg)
{
    uint64_t chirp = samples_for_ms(cfg.sample_rate, MOVRA_MODEM_PREAMBLE_MS);
    uint64_t header =
        samples_for_ms(cfg.sample_rate, movra_modem_speed_symbol_ms(MOVRA_MODEM_HEADER_SPEED));
    uint64_t payload = samples_for_ms(cfg.sample_rate, movra_modem_speed_symbol_ms(cfg.speed));
    uint64_t before_payload = chirp + MOVRA_MODEM_HEADER_SYMBOLS * header;
    if (payload == 0 || samples < before_payload)
        return 0;
    return MOVRA_MODEM_HEADER_SYMBOLS + (samples - before_payload) / payload;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string path = arg_or(argc, argv, 1, DEFAULT_PATH);
    const char *text = arg_or(argc, argv, 2, DEFAULT_TEXT);
    const char *from = arg_or(argc, argv, 3, DEFAULT_FROM);
    const char *to = arg_or(argc, argv, 4, DEFAULT_TO);

    movra_modem_config_t cfg = {1, 1, 0, 0, 12000}; // RS_4_2, 200 ms symbols, band 0, UTF-8
    movra_modem_t *modem = movra_modem_create(&cfg);
    if (!modem) {
        std::fprintf(stderr, "cannot create the modem\n");
        return 1;
    }
    const uint8_t id[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    float *samples = nullptr;
    size_t count = 0;
    int rc = movra_modem_build_tx_text(modem, id, from, to, text, &samples, &count);
    movra_modem_destroy(modem);
    if (rc != 0) {
        std::fprintf(stderr, "cannot build the frame (error %d): check the callsigns and text\n",
                     rc);
        return 1;
    }

    movra_modem_mode_t mode = {1, cfg.fec, cfg.speed, cfg.band, 0};
    char mode_text[64] = "?";
    movra_modem_mode_format(&mode, mode_text, sizeof mode_text, nullptr);
    bool written = write_wav_mono16(path, samples, count, cfg.sample_rate);
    movra_modem_free_samples(samples);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s: mode %s, %llu air symbols, %zu samples at %u Hz (%.2f s)\n",
                path.c_str(), mode_text, (unsigned long long)air_symbols_in(count, cfg), count,
                cfg.sample_rate, (double)count / cfg.sample_rate);
    return 0;
}
