// Receive-side test helpers: frames built by the transmitter, put on the air with noise,
// fed to a receiver in blocks, and the events it raised, copied out of the callback.
#ifndef MOVRA_TESTS_SUPPORT_RECEIVE_H
#define MOVRA_TESTS_SUPPORT_RECEIVE_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct received_event {
    movra_modem_event_t event;     // pointers in it are cleared
    std::vector<uint8_t> frame;    // kind 1: the decoded frame
    std::vector<uint8_t> binary;   // kind 1: the binary payload
};

struct rx_log {
    std::vector<received_event> events;
    std::vector<int> progress;
    std::vector<int> kinds() const;
    size_t count(int kind) const;
};

// Event callback that appends to the rx_log given as user pointer.
void record_event(void *user, const movra_modem_event_t *event);
// Progress callback that appends to the rx_log given as user pointer.
void record_progress(void *user, int percent);

struct built_frame {
    std::vector<float> samples;
    std::vector<uint8_t> frame;
};

// A text message (class 0, UTF-8) built by the transmitter in the given mode and sample rate.
built_frame build_text_frame(uint8_t fec, uint8_t speed, uint8_t band, const std::string &text,
                             const char *from = "DL1ABC", const char *to = "R2XYZ",
                             uint32_t rate = 12000);

// The samples as sent by a transmitter whose clock runs `factor` times slower (linear
// interpolation): every symbol lasts `factor` times longer and every tone is that much lower.
std::vector<float> stretch_time(const std::vector<float> &samples, double factor);

// The frame with pad_s seconds of silence before and after, then white noise that puts the
// frame at snr_db in 2500 Hz (signal power = the frame's mean square).
std::vector<float> on_air(const built_frame &frame, double snr_db, double pad_s, uint32_t seed);

// Feeds the audio to the modem in blocks of `block` samples (0: one block), recording events
// and progress reports.
void feed_blocks(movra_modem_t *modem, const std::vector<float> &audio, size_t block, rx_log *log);

// A fresh receiver at 12000 Hz fed the whole audio in blocks.
rx_log receive(const std::vector<float> &audio, size_t block);

#endif
