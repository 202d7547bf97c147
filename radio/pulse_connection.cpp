// Sound-server connection: connect with a deadline, bounded waits, device look-ups. Callbacks
// run on the loop thread with its lock held; every other call here expects the lock held too,
// except connect and close, which take it themselves.
#include "pulse_connection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {

// What one bounded wait needs in its timer callback.
struct WaitState {
    // Lives on waitUntil's stack; its timer is freed before that function returns.
    PulseConnection* connection = nullptr;
    bool expired = false;
};

// Marks the wait expired and wakes the waiting thread so it re-checks its loop condition.
void onDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user)
{
    auto* state = static_cast<WaitState*>(user);
    state->expired = true;
    state->connection->signal();
}

// What one device look-up collects in its callback.
struct DeviceQuery {
    PulseConnection* connection = nullptr;
    PulseConnection::Device* device = nullptr;
    bool done = false;
    bool found = false;
};

// Only the first entry is copied. Any nonzero eol ends the query, so a reply with no entry
// finishes the wait with found false, which lookUpDevice turns into Missing.
template <typename Info>
void takeDevice(const Info* info, int eol, void* user)
{
    auto* lookup = static_cast<DeviceQuery*>(user);
    if (eol == 0 && info != nullptr && !lookup->found) {
        lookup->found = true;
        // A null name or description is stored as empty.
        lookup->device->name = QByteArray(info->name != nullptr ? info->name : "");
        lookup->device->description = QString::fromUtf8(info->description != nullptr ? info->description : "");
        lookup->device->sampleFormat = info->sample_spec;
        lookup->device->channels = info->channel_map;
    }
    if (eol != 0) {
        lookup->done = true;
        lookup->connection->signal();
    }
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user)
{
    takeDevice(info, eol, user);
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* user)
{
    takeDevice(info, eol, user);
}

} // namespace

// Both names are copied, so the caller's strings need not outlive the connection.
PulseConnection::PulseConnection(const char* clientName, const char* threadName)
    : clientName_(clientName)
    , threadName_(threadName)
{
}

PulseConnection::~PulseConnection()
{
    close();
}

// A ready context is kept. Anything else, including what an earlier failed attempt left, is torn
// down and built anew.
bool PulseConnection::connect(const QDeadlineTimer& deadline)
{
    if (loop_ != nullptr) {
        PulseLock hold(*this);
        if (ready())
            return true;
    }
    close();
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr)
        return false;
    pa_threaded_mainloop_set_name(loop_, threadName_.constData());
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName_.constData());
    if (context_ == nullptr)
        return false;
    // The callback is set before connecting, so each context state change wakes waitUntil.
    pa_context_set_state_callback(context_, &PulseConnection::onContextState, this);
    // Never start a server of our own: the session starts its own one, perhaps after us (a
    // spawned one would stand in its place), and the capture and playback try again every few
    // seconds until it answers. Tests name their own server and must never spawn one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(loop_) < 0)
        return false;
    PulseLock hold(*this);
    return waitUntil([this] { return ready(); }, deadline);
}

// The lock is held only while the context is taken down. The loop is stopped and freed after
// unlocking, as the loop thread must be able to run to end.
void PulseConnection::close()
{
    if (loop_ == nullptr)
        return;
    lock();
    if (context_ != nullptr) {
        // Clearing the callback first keeps the disconnect from calling back into this object.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    unlock();
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

bool PulseConnection::ready() const
{
    return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseConnection::lock()
{
    if (loop_ != nullptr)
        pa_threaded_mainloop_lock(loop_);
}

void PulseConnection::unlock()
{
    if (loop_ != nullptr)
        pa_threaded_mainloop_unlock(loop_);
}

void PulseConnection::signal()
{
    if (loop_ != nullptr)
        pa_threaded_mainloop_signal(loop_, 0);
}

// A timer event on the loop wakes the wait at the deadline even when the server sends nothing. An
// already expired deadline gives a zero delay. A forever deadline arms no timer, so the wait ends
// only when done holds or the context breaks.
bool PulseConnection::waitUntil(const std::function<bool()>& done, const QDeadlineTimer& deadline)
{
    if (loop_ == nullptr || context_ == nullptr)
        return false;
    WaitState state{this, false};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    pa_time_event* timer = nullptr;
    if (!deadline.isForever()) {
        struct timeval when;
        const qint64 remainingMs = std::max<qint64>(0, deadline.remainingTime());
        pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(remainingMs) * PA_USEC_PER_MSEC);
        timer = api->time_new(api, &when, &onDeadline, &state);
    }
    bool result = false;
    for (;;) {
        // done is tested before the expiry checks, so a condition that already holds returns true
        // even after the deadline.
        if (done()) {
            result = true;
            break;
        }
        if (state.expired || deadline.hasExpired() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
            break;
        // The wait gives up the loop lock while asleep and holds it again on waking.
        pa_threaded_mainloop_wait(loop_);
    }
    if (timer != nullptr)
        api->time_free(timer);
    return result;
}

bool PulseConnection::waitForStream(pa_stream* stream, const QDeadlineTimer& deadline)
{
    return waitUntil(
        [stream] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        deadline)
        && pa_stream_get_state(stream) == PA_STREAM_READY;
}

PulseConnection::Lookup PulseConnection::lookUpDevice(Direction direction, const QByteArray& name,
                                                     const QDeadlineTimer& deadline, Device* device)
{
    if (!ready())
        return Lookup::NoAnswer;
    // An empty name is answered as Missing without asking the server.
    if (name.isEmpty())
        return Lookup::Missing;
    DeviceQuery lookup{this, device, false, false};
    pa_operation* operation = direction == Direction::Playback
        ? pa_context_get_sink_info_by_name(context_, name.constData(), &onSinkInfo, &lookup)
        : pa_context_get_source_info_by_name(context_, name.constData(), &onSourceInfo, &lookup);
    if (operation == nullptr)
        return Lookup::NoAnswer;
    // lookup is on this stack frame, and its callback writes into it.
    const bool answered = waitUntil([&lookup] { return lookup.done; }, deadline);
    // An unanswered look-up must never call back into this finished frame.
    if (!answered)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    if (!answered)
        return Lookup::NoAnswer;
    return lookup.found ? Lookup::Found : Lookup::Missing;
}

bool PulseConnection::findNamedDevice(Direction direction, const QByteArray& name, const QDeadlineTimer& deadline,
                                      Device* device)
{
    // Missing and NoAnswer both become false here.
    return lookUpDevice(direction, name, deadline, device) == Lookup::Found;
}

PulseConnection::Lookup PulseConnection::findChosenDevice(Direction direction, const QByteArray& name,
                                                         const QDeadlineTimer& deadline, Device* device)
{
    if (!name.isEmpty())
        return lookUpDevice(direction, name, deadline, device);
    // These names are the server's aliases for its default sink and source.
    const QByteArray defaultName(direction == Direction::Playback ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@");
    return lookUpDevice(direction, defaultName, deadline, device);
}

void PulseConnection::onContextState(pa_context*, void* user)
{
    // Only wakes waiters; they read the state themselves, through ready() or the context checks in
    // waitUntil.
    static_cast<PulseConnection*>(user)->signal();
}
