// The benchmark's receive side: one modem state per run, timed call by call.
#include "receiver_feed.h"

#include "frame_source.h"
#include "movra_modem.h"

#include <time.h>

namespace bench {

namespace {

// Per-call context handed to the modem as the callback's user pointer. feed() builds a fresh one
// for each receive call, so frame_ended starts false every call and reports only on that call.
struct Collector {
    const movra_modem_t *modem;
    std::vector<EventRecord> *events;
    bool frame_ended = false;
};

// Copies each event the modem raises during one receive call into an EventRecord and appends it to
// the session's log, in the order the events are raised.
void on_event(void *user, const movra_modem_event_t *event)
{
    Collector *collector = static_cast<Collector *>(user);
    EventRecord record;
    record.kind = event->kind;
    for (int i = 0; i < 4; ++i)
        record.mode[i] = event->mode[i];
    record.snr_db = event->snr_db;
    record.symbol_error_ratio = event->symbol_error_ratio;
    record.freq_offset_hz = event->freq_offset_hz;
    record.sample_pos = event->sample_pos;
    if (event->kind == MOVRA_MODEM_EVENT_FRAME && event->frame)
        record.frame.assign(event->frame, event->frame + event->frame_len);
    if (event->kind == MOVRA_MODEM_EVENT_FAILED) {
        // Read-only look at the counters of the frame being given up.
        movra_modem_rx_debug_t debug;
        movra_modem_get_rx_debug(collector->modem, &debug);
        // A failure counts as abandoned when no payload length was known or fewer payload symbols
        // arrived than expected. For example, 80 of 120 is abandoned, while 120 of 120 is a failed
        // decode.
        record.abandoned =
            debug.expected_symbols == 0 || debug.payload_symbols < debug.expected_symbols;
    }
    // Calls that end a frame, by success or failure, are excluded from worst_search_call_s in
    // CallTiming::add_call.
    if (event->kind == MOVRA_MODEM_EVENT_FRAME || event->kind == MOVRA_MODEM_EVENT_FAILED)
        collector->frame_ended = true;
    collector->events->push_back(std::move(record));
}

} // namespace

namespace {

movra_modem_t *create_receiver(uint32_t rate)
{
    movra_modem_config_t config = {MOVRA_MODEM_FEC_RAW, 1, 0, 0, rate};
    return movra_modem_create(&config);
}

} // namespace

// modem_ stays null if creation fails; feed() then does nothing and ok() reports false.
ReceiverSession::ReceiverSession(uint32_t rate) : modem_(create_receiver(rate)), rate_(rate) {}

ReceiverSession::~ReceiverSession()
{
    movra_modem_destroy(modem_);
}

void ReceiverSession::feed(const float *samples, size_t count)
{
    if (!modem_)
        return;
    Collector collector{modem_, &log_.events};
    // Marks where this call's events start, so trace_call lists only the kinds raised in this
    // call.
    const size_t events_before = log_.events.size();
    // The timed span includes the event callbacks and their copying, not only the modem's own
    // work.
    double start = thread_cpu_seconds();
    movra_modem_feed_rx(modem_, samples, count, on_event, &collector);
    double cpu = thread_cpu_seconds() - start;
    log_.timing.add_call(cpu, collector.frame_ended);
    // Audio time grows by the samples fed. For example, 1200 samples at 12000 Hz add 0.1 s.
    log_.timing.audio_s += (double)count / (double)rate_;
    if (tracing_)
        log_.traces.push_back(trace_call(cpu, events_before));
}

CallTrace ReceiverSession::trace_call(double cpu, size_t events_before) const
{
    movra_modem_rx_debug_t debug;
    movra_modem_get_rx_debug(modem_, &debug);
    CallTrace trace;
    trace.audio_end_s = log_.timing.audio_s;
    trace.cpu_s = cpu;
    trace.locked = debug.locked;
    trace.chirp_scans = debug.chirp_scans;
    trace.raw_symbols = debug.raw_symbols;
    trace.ring_fill = debug.ring_fill;
    for (size_t i = events_before; i < log_.events.size(); ++i)
        trace.events += (trace.events.empty() ? "" : " ") + std::to_string(log_.events[i].kind);
    return trace;
}

double thread_cpu_seconds()
{
    timespec now{};
    // Thread CPU time counts only the calling thread, so trials running on other worker threads do
    // not add to this receiver's timings.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

size_t block_samples(double block_ms, uint32_t rate)
{
    // Rounds to the nearest sample. For example, 100 ms at 12000 Hz gives 1200; 0.01 ms at 8000 Hz
    // rounds to 0 and is raised to 1.
    size_t block = (size_t)(block_ms * (double)rate / 1000.0 + 0.5);
    return block ? block : 1;
}

ReceiveLog feed_receiver(const float *samples, size_t count, uint32_t rate, double block_ms,
                         bool trace)
{
    ReceiverSession session(rate);
    session.set_tracing(trace);
    const size_t block = block_samples(block_ms, rate);
    // The last block may be short. For example, 2500 samples in blocks of 1200 go in as 1200, 1200
    // and 100.
    for (size_t at = 0; at < count; at += block)
        session.feed(samples + at, count - at < block ? count - at : block);
    return session.log();
}

} // namespace bench
