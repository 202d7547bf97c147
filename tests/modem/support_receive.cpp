// Receive-side test helpers: build, put on the air, feed in blocks, record events.
#include "support_receive.h"

#include "support_signal.h"

#include <cstring>
#include <memory>

std::vector<int> rx_log::kinds() const
{
    // Kinds are listed in arrival order, so a test can compare the whole sequence, for example {3,
    // 0, 1}.
    std::vector<int> out;
    for (const received_event &e : events)
        out.push_back(e.event.kind);
    return out;
}

size_t rx_log::count(int kind) const
{
    size_t n = 0;
    for (const received_event &e : events)
        n += e.event.kind == kind ? 1 : 0;
    return n;
}

// The frame and binary bytes are copied into vectors owned by the log. The event's pointers,
// including packed_text, which is not copied, are then cleared, so a stored event points into no
// modem memory.
void record_event(void *user, const movra_modem_event_t *event)
{
    received_event copy;
    copy.event = *event;
    if (event->frame)
        copy.frame.assign(event->frame, event->frame + event->frame_len);
    if (event->binary)
        copy.binary.assign(event->binary, event->binary + event->binary_len);
    copy.event.frame = nullptr;
    copy.event.binary = nullptr;
    copy.event.packed_text = nullptr;
    static_cast<rx_log *>(user)->events.push_back(copy);
}

void record_progress(void *user, int percent)
{
    static_cast<rx_log *>(user)->progress.push_back(percent);
}

built_frame build_text_frame(uint8_t fec, uint8_t speed, uint8_t band, const std::string &text,
                             const char *from, const char *to, uint32_t rate)
{
    built_frame out;
    // The fields are given by position: fec, speed, band, 0, then the sample rate.
    movra_modem_config_t config = {fec, speed, band, 0, rate};
    // The unique_ptr destroys the modem on every return path, including both early failures.
    std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)> tx(movra_modem_create(&config),
                                                                  movra_modem_destroy);
    if (!tx)
        return out;
    const uint8_t id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float *samples = nullptr;
    size_t count = 0, frame_len = 0;
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    // No binary payload is passed (nullptr, 0), so the text is the only content.
    if (movra_modem_build_tx(tx.get(), id, 0, 0, 0, 0, from, to, nullptr, 0, text.c_str(),
                             &samples, &count, frame, sizeof frame, &frame_len) != 0)
        return out;
    out.samples.assign(samples, samples + count);
    out.frame.assign(frame, frame + frame_len);
    // The modem's sample buffer is freed only after its samples have been copied into the result.
    movra_modem_free_samples(samples);
    return out;
}

std::vector<float> stretch_time(const std::vector<float> &samples, double factor)
{
    std::vector<float> out;
    // Fewer than two samples, or a factor that is not positive (including NaN), gives an empty
    // result.
    if (samples.size() < 2 || !(factor > 0.0))
        return out;
    for (size_t k = 0;; ++k) {
        // Output sample k reads the input at k / factor. With factor 2 and k = 3, t = 1.5 and i =
        // 1, so a = 0.5 and the output is the mean of samples 1 and 2. The loop ends when i + 1
        // reaches the end of the input.
        double t = (double)k / factor;
        size_t i = (size_t)t;
        if (i + 1 >= samples.size())
            break;
        double a = t - (double)i;
        out.push_back((float)((1.0 - a) * samples[i] + a * samples[i + 1]));
    }
    return out;
}

std::vector<float> on_air(const built_frame &frame, double snr_db, double pad_s, uint32_t seed)
{
    // The padding is counted at 12000 Hz whatever rate the frame was built at: pad_s = 4 gives
    // 48000 zero samples on each side.
    size_t pad = (size_t)(pad_s * 12000.0);
    std::vector<float> audio(pad, 0.0f);
    audio.insert(audio.end(), frame.samples.begin(), frame.samples.end());
    audio.resize(audio.size() + pad, 0.0f);
    // Power is measured over the frame alone, so the silent padding does not lower it and the
    // noise level is set by the frame.
    double power = mean_square(frame.samples, 0, frame.samples.size());
    add_noise_for_snr(audio, power, snr_db, seed);
    return audio;
}

void feed_blocks(movra_modem_t *modem, const std::vector<float> &audio, size_t block, rx_log *log)
{
    movra_modem_set_progress_callback(modem, record_progress, log);
    // A block of 0 sends the whole audio in a single call.
    size_t step = block == 0 ? audio.size() : block;
    for (size_t at = 0; at < audio.size(); at += step) {
        // The last block takes whatever remains, so it can be shorter than `block`.
        size_t n = audio.size() - at < step ? audio.size() - at : step;
        movra_modem_feed_rx(modem, audio.data() + at, n, record_event, log);
    }
}

rx_log receive(const std::vector<float> &audio, size_t block)
{
    rx_log log;
    // A null config gives the default receiver. If creation fails, the log comes back empty.
    movra_modem_t *rx = movra_modem_create(nullptr);
    if (rx) {
        feed_blocks(rx, audio, block, &log);
        movra_modem_destroy(rx);
    }
    return log;
}
