// Feeds noise, and frames followed by noise, to receivers and counts what they declare that
// is not there.
#include "false_acquisition.h"

#include "capture_path.h"
#include "noise.h"
#include "receiver_feed.h"

#include "movra_modem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace bench {

namespace {

const double kSessionS = 60.0;     // one listening stretch after a receive start
const double kWatchS = 15.0;       // watched after each decoded frame
const double kExtraGapS = 5.0;     // the next frame follows after kWatchS plus up to this
const double kLeadS = 5.0;         // noise before the first frame of a chain
// The share of the server's 0 to 24000 Hz band that kSnrBandwidthHz covers; white noise power
// scaled by it gives the in-band noise power.
const double kSnrBandwidthShare = kSnrBandwidthHz / (kServerRate / 2.0);

struct TimedEvent {
    int kind = -1;
    // Because fed_ is advanced before the call, an event carries the end of the block that raised
    // it, up to one block after the audio that caused it.
    double at_s = 0.0; // audio fed up to the end of the call that raised it
    std::vector<uint8_t> frame;
};

// One receiver fed block by block, its events stamped with the audio time.
class TimedReceiver {
public:
    explicit TimedReceiver(double block_ms)
        : block_(block_samples(block_ms, kModemRate)), modem_(create(), movra_modem_destroy)
    {
    }

    bool ok() const { return modem_ != nullptr; }

    void feed(const std::vector<float> &audio)
    {
        // If the modem could not be created nothing is fed and fed_ stays 0; the last block may be
        // shorter than block_.
        for (size_t at = 0; at < audio.size() && modem_; at += block_) {
            size_t n = std::min(block_, audio.size() - at);
            fed_ += n;
            movra_modem_feed_rx(modem_.get(), audio.data() + at, n, on_event, this);
        }
    }

    double fed_s() const { return (double)fed_ / kModemRate; }
    const std::vector<TimedEvent> &events() const { return events_; }

private:
    static movra_modem_t *create()
    {
        movra_modem_config_t config = {MOVRA_MODEM_FEC_RAW, 1, 0, 0, kModemRate};
        return movra_modem_create(&config);
    }

    static void on_event(void *user, const movra_modem_event_t *event)
    {
        TimedReceiver *self = static_cast<TimedReceiver *>(user);
        TimedEvent record;
        record.kind = event->kind;
        record.at_s = self->fed_s();
        // The frame bytes are copied into the record so that tally_chain can compare them with the
        // frame that was sent.
        if (event->kind == MOVRA_MODEM_EVENT_FRAME && event->frame)
            record.frame.assign(event->frame, event->frame + event->frame_len);
        self->events_.push_back(std::move(record));
    }

    size_t block_;
    std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)> modem_;
    uint64_t fed_ = 0;
    std::vector<TimedEvent> events_;
};

// Takes its argument by value so sorting leaves the caller's list alone; an empty list gives -1,
// the rows' mark for none. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

std::vector<float> session_noise(const ListenCondition &condition, GaussianNoise &noise)
{
    // A capture session is 60 s of noise at 48000 Hz (2,880,000 samples) through a fresh capture
    // path, which returns the 720,000 samples the receiver meets.
    if (condition.capture)
        return captured_noise(kSessionS, condition.dbfs, condition.gain_db, noise);
    std::vector<float> audio((size_t)(kSessionS * kModemRate), 0.0f);
    // White noise straight at the modem's rate, 720,000 samples, with the amplitude
    // add_server_noise gives the same dbfs: -20 dBFS gives 0.1.
    add_noise(audio.data(), audio.size(), std::pow(10.0, condition.dbfs / 20.0), noise);
    return audio;
}

std::vector<TimedEvent> listen_once(const ListenCondition &condition, double block_ms,
                                    uint64_t seed)
{
    // A fresh generator and receiver per session make each job depend only on its seed, not on the
    // thread that runs it.
    GaussianNoise noise(seed);
    TimedReceiver receiver(block_ms);
    receiver.feed(session_noise(condition, noise));
    return receiver.events();
}

void tally_session(const std::vector<TimedEvent> &events, ListenRow &row,
                   std::vector<double> &first_preambles)
{
    // Only the first preamble of a session gives its first-preamble time; events other than kinds
    // 3 and 4 all count as other.
    bool seen = false;
    for (const TimedEvent &event : events) {
        if (event.kind == MOVRA_MODEM_EVENT_PREAMBLE) {
            ++row.preambles;
            if (!seen)
                first_preambles.push_back(event.at_s);
            seen = true;
        } else if (event.kind == MOVRA_MODEM_EVENT_NO_HEADER) {
            ++row.no_headers;
        } else {
            ++row.other;
        }
    }
    row.sessions_with_preamble += seen ? 1 : 0;
}

// The frame at `snr_db` against server noise of `dbfs`: the scale of its samples.
double frame_scale(const BuiltFrame &frame, double snr_db, double dbfs)
{
    double power = mean_square(frame.samples.data(), frame.samples.size());
    // Server noise power 10^(dbfs/10) over the whole band, cut to its in-band part; -30 dBFS gives
    // 0.001 times the share.
    double noise_power = std::pow(10.0, dbfs / 10.0) * kSnrBandwidthShare;
    double wanted = noise_power * std::pow(10.0, snr_db / 10.0);
    // Amplitude scale that makes the frame's power equal in-band noise times 10^(snr_db/10); a
    // silent frame gets scale 0.
    return power > 0.0 ? std::sqrt(wanted / power) : 0.0;
}

struct ChainFrame {
    double start_s = 0.0; // where the frame begins in the chain's audio
};

// One receiver hears `count` frames, each followed by noise, as a station listening for
// hours; returns the frames' starts and the receiver's events.
std::vector<TimedEvent> run_chain(const std::vector<float> &scaled_frame, unsigned count,
                                  const Options &options, uint64_t seed,
                                  std::vector<ChainFrame> &frames)
{
    // One generator, receiver and capture path serve the whole chain, so the filter history and
    // decimation phase run on across segments as in one long capture.
    GaussianNoise noise(seed);
    TimedReceiver receiver(options.block_ms);
    CapturePath capture(0.0);
    auto hear = [&](const std::vector<float> &modem_audio) {
        std::vector<float> server = play_on_server(modem_audio);
        add_server_noise(server, options.after_level_dbfs, noise);
        receiver.feed(capture.process(server));
    };
    // Five seconds of silence (60000 modem samples), heard as server noise alone, before the first
    // frame.
    hear(std::vector<float>((size_t)(kLeadS * kModemRate), 0.0f));
    // Stops at once if the receiver could not be created, leaving frames empty.
    for (unsigned i = 0; i < count && receiver.ok(); ++i) {
        // A frame's start is the receiver time fed so far, which is where its segment begins in
        // the receiver's samples.
        frames.push_back({receiver.fed_s()});
        std::vector<float> segment = scaled_frame;
        // Each gap is between 15 and 20 s, so consecutive frames are never spaced alike.
        double gap_s = kWatchS + kExtraGapS * noise.uniform();
        segment.resize(segment.size() + (size_t)(gap_s * kModemRate), 0.0f);
        hear(segment);
    }
    return receiver.events();
}

void tally_chain(const std::vector<TimedEvent> &events, const std::vector<ChainFrame> &frames,
                 const std::vector<uint8_t> &sent, AfterFramesResult &result,
                 std::vector<double> &delays)
{
    for (const TimedEvent &event : events)
        result.no_headers += event.kind == MOVRA_MODEM_EVENT_NO_HEADER ? 1 : 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        double from = frames[f].start_s;
        // Events belong to frame f when at_s lies in (start of f, start of f + 1]; the last
        // frame's window has no end.
        double to = f + 1 < frames.size() ? frames[f + 1].start_s : 1e300;
        bool header = false, early_no_header = false, decoded = false;
        double decoded_at = 0.0;
        for (const TimedEvent &event : events) {
            if (event.at_s <= from || event.at_s > to)
                continue;
            if (event.kind == MOVRA_MODEM_EVENT_HEADER)
                header = true;
            // A kind 4 counts as early only while no header has been seen in this frame's window.
            if (event.kind == MOVRA_MODEM_EVENT_NO_HEADER && !header)
                early_no_header = true;
            // Only the first event whose bytes equal the sent frame counts; its time is the
            // reference for later preambles.
            if (event.kind == MOVRA_MODEM_EVENT_FRAME && !decoded && event.frame == sent) {
                decoded = true;
                decoded_at = event.at_s;
            }
        }
        ++result.frames;
        result.no_header_before_header += early_no_header ? 1 : 0;
        if (!decoded)
            continue;
        ++result.decoded;
        unsigned after = 0;
        // Preambles in (decoded_at, decoded_at + 15 s] are counted from all events, not only this
        // frame's window; only the first gives a delay.
        for (const TimedEvent &event : events) {
            if (event.kind != MOVRA_MODEM_EVENT_PREAMBLE || event.at_s <= decoded_at ||
                event.at_s > decoded_at + kWatchS)
                continue;
            if (after++ == 0)
                delays.push_back(event.at_s - decoded_at);
        }
        result.preambles_after += after;
        result.frames_with_preamble_after += after > 0 ? 1 : 0;
    }
}

} // namespace

std::vector<ListenCondition> listen_conditions(const Options &options)
{
    std::vector<ListenCondition> conditions;
    // White conditions come first, then capture ones by level and gain within it: levels {-40,
    // -30} and gains {0, 6} give white -40, white -30, then capture -40/0, -40/6, -30/0, -30/6.
    for (double level : options.noise_levels_dbfs)
        conditions.push_back({false, level, 0.0});
    for (double level : options.noise_levels_dbfs) {
        for (double gain : options.input_gains_db)
            conditions.push_back({true, level, gain});
    }
    return conditions;
}

std::vector<ListenRow> run_listening(const Options &options)
{
    const std::vector<ListenCondition> conditions = listen_conditions(options);
    // Sessions per condition round up, at least one: 30 minutes gives 30 sessions, 0.5 minute
    // gives 1.
    const unsigned sessions =
        std::max(1u, (unsigned)std::ceil(options.false_acq_minutes * 60.0 / kSessionS));
    const size_t jobs = conditions.size() * sessions;
    std::vector<std::vector<TimedEvent>> logs(jobs);
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        // The atomic counter hands out job numbers; each job writes only its own slot of logs, so
        // no lock is needed, and job / sessions picks its condition.
        for (size_t job = next++; job < jobs; job = next++)
            logs[job] = listen_once(conditions[job / sessions], options.block_ms,
                                    derive_seed(options.seed, 0xFA, job));
    };
    std::vector<std::thread> pool;
    // Starts threads - 1 extra workers and the caller works too; 0 or 1 thread leaves the caller
    // alone.
    for (unsigned t = 1; t < options.threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &thread : pool)
        thread.join();

    std::vector<ListenRow> rows;
    for (size_t c = 0; c < conditions.size(); ++c) {
        ListenRow row;
        row.condition = conditions[c];
        row.sessions = sessions;
        // Hours of noise heard: 30 sessions of 60 s give 0.5.
        row.hours = sessions * kSessionS / 3600.0;
        std::vector<double> first;
        for (unsigned s = 0; s < sessions; ++s)
            tally_session(logs[c * sessions + s], row, first);
        row.median_first_preamble_s = median(first);
        rows.push_back(row);
    }
    return rows;
}

bool run_after_frames(const Options &options, AfterFramesResult &result, std::string &error)
{
    result.mode = options.modes.empty() ? Mode{1, 5, MOVRA_MODEM_FEC_LDPC_1_3} : options.modes[0];
    result.snr_db = options.after_snr_db;
    result.dbfs = options.after_level_dbfs;
    result.watch_s = kWatchS;
    FrameRequest request;
    request.frame_length = options.frame_length;
    request.has_text = options.has_text;
    request.text = options.text;
    request.metadata = options.metadata;
    BuiltFrame frame;
    if (build_frame(result.mode, request, kModemRate, frame, error) != 0)
        return false;
    std::vector<float> scaled = frame.samples;
    // The scale is computed once, so every chain sends the same scaled samples.
    double scale = frame_scale(frame, options.after_snr_db, options.after_level_dbfs);
    for (float &x : scaled)
        x = (float)(x * scale);

    // With no threads or no frames there are no chains: result.frames stays 0 and the median delay
    // is -1.
    const unsigned chains = std::min(options.threads, options.after_frames);
    std::vector<std::vector<TimedEvent>> logs(chains);
    std::vector<std::vector<ChainFrame>> starts(chains);
    std::vector<std::thread> pool;
    for (unsigned c = 0; c < chains; ++c) {
        // Frames are spread as evenly as possible: 10 frames over 4 chains give 3, 3, 2, 2.
        unsigned count = options.after_frames / chains + (c < options.after_frames % chains);
        // Each thread writes only logs[c] and starts[c] and reads the shared scaled frame.
        pool.emplace_back([&, c, count]() {
            logs[c] = run_chain(scaled, count, options, derive_seed(options.seed, 0xFB, c),
                                starts[c]);
        });
    }
    for (std::thread &thread : pool)
        thread.join();
    std::vector<double> delays;
    for (unsigned c = 0; c < chains; ++c)
        tally_chain(logs[c], starts[c], frame.frame, result, delays);
    result.median_preamble_delay_s = median(delays);
    return true;
}

} // namespace bench
