// Modem state owner: C callbacks forwarded to function hooks, library buffers never leaked.
#include "modem_handle.h"

#include <QByteArray>

#include <new>

namespace {

// Frees a sample buffer of the modem library when it goes out of scope.
struct LibrarySamples {
    float* data = nullptr;
    size_t count = 0;
    // Frees on every return path of buildTx and buildTxSimple. This includes a non-zero result
    // code and a caught allocation failure, whenever the library left a buffer behind.
    ~LibrarySamples()
    {
        if (data != nullptr)
            movra_modem_free_samples(data);
    }
};

} // namespace

ModemHandle::ModemHandle(const movra_modem_config_t& config)
    : state_(movra_modem_create(&config))
{
}

ModemHandle::~ModemHandle()
{
    movra_modem_destroy(state_);
    state_ = nullptr;
}

bool ModemHandle::feed(const float* samples, size_t count, EventHook onEventHook)
{
    if (state_ == nullptr)
        return false;
    // The hook is kept on the object because the C callback receives only this as its user
    // pointer. It is replaced on every feed and stays stored afterwards.
    eventHook_ = std::move(onEventHook);
    // A library result of 0 means the samples were taken; any other value reads as false.
    return movra_modem_feed_rx(state_, samples, count, &ModemHandle::onEvent, this) == 0;
}

void ModemHandle::setStatusHook(StatusHook hook)
{
    statusHook_ = std::move(hook);
    if (state_ != nullptr)
        movra_modem_set_status_callback(state_, statusHook_ ? &ModemHandle::onStatus : nullptr, this);
}

void ModemHandle::setProgressHook(ProgressHook hook)
{
    progressHook_ = std::move(hook);
    if (state_ != nullptr)
        movra_modem_set_progress_callback(
            state_, progressHook_ ? &ModemHandle::onProgress : nullptr, this);
}

void ModemHandle::resetRx()
{
    if (state_ != nullptr)
        movra_modem_reset_rx(state_);
}

void ModemHandle::setTxMode(uint8_t fec, uint8_t speed, uint8_t band)
{
    if (state_ != nullptr)
        movra_modem_set_tx_mode(state_, fec, speed, band);
}

void ModemHandle::setSquelchTrimDb(double trimDb)
{
    if (state_ != nullptr)
        movra_modem_set_squelch_trim_db(state_, trimDb);
}

int ModemHandle::squelchState(double* floorDb, double* levelDb, int* locked) const
{
    if (state_ == nullptr)
        return 0;
    return movra_modem_get_squelch_state(state_, floorDb, levelDb, locked);
}

void ModemHandle::setSquelchFloor(double floorDb)
{
    if (state_ != nullptr)
        movra_modem_set_squelch_floor(state_, floorDb);
}

void ModemHandle::calibrateSquelch()
{
    if (state_ != nullptr)
        movra_modem_calibrate_squelch(state_);
}

void ModemHandle::resetSquelchCalibration()
{
    if (state_ != nullptr)
        movra_modem_reset_squelch_calibration(state_);
}

void ModemHandle::rxDebug(movra_modem_rx_debug_t* out) const
{
    // Unlike the other wrappers, the state is handed over even when null; only a null out is
    // refused here.
    if (out != nullptr)
        movra_modem_get_rx_debug(state_, out);
}

bool ModemHandle::buildTx(const movra::MessageId& id, uint8_t msgClass, uint8_t dlg,
    uint8_t textFormat, uint8_t toKind, const QString& from, const QString& to,
    const std::vector<uint8_t>& binary, const QString& text, ModemTxResult& out)
{
    if (state_ == nullptr)
        return false;
    // The UTF-8 copies live in named locals, so the pointers given to the library stay valid for
    // the whole call.
    const QByteArray fromUtf8 = from.toUtf8();
    const QByteArray toUtf8 = to.toUtf8();
    const QByteArray textUtf8 = text.toUtf8();
    // Stack buffer of the largest frame. frameLength is checked against it below before any byte
    // is copied out.
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frameLength = 0;
    LibrarySamples built;
    const int rc = movra_modem_build_tx(state_, id.data(), msgClass, dlg, textFormat, toKind,
        fromUtf8.constData(), toUtf8.constData(), binary.empty() ? nullptr : binary.data(),
        binary.size(), textUtf8.constData(), &built.data, &built.count, frame, sizeof frame,
        &frameLength);
    // A reported length beyond the buffer is treated as failure rather than read past the end.
    if (rc != 0 || built.data == nullptr || frameLength > sizeof frame)
        return false;
    try {
        out.samples.assign(built.data, built.data + built.count);
        out.frame.assign(frame, frame + frameLength);
    } catch (const std::bad_alloc&) {
        // If frame assignment fails after samples were assigned, out is emptied, so a caller never
        // sees a half-filled result.
        out = ModemTxResult();
        return false;
    }
    return true;
}

bool ModemHandle::buildTxSimple(const movra::MessageId& id, const QString& from, const QString& to,
    const QString& text, std::vector<float>& samples)
{
    if (state_ == nullptr)
        return false;
    LibrarySamples built;
    // The temporary QByteArrays from toUtf8 live until the end of this full expression, so their
    // constData pointers stay valid during the call.
    const int rc = movra_modem_build_tx_text(state_, id.data(), from.toUtf8().constData(),
        to.toUtf8().constData(), text.toUtf8().constData(), &built.data, &built.count);
    if (rc != 0 || built.data == nullptr)
        return false;
    try {
        samples.assign(built.data, built.data + built.count);
    } catch (const std::bad_alloc&) {
        // A failed copy leaves samples empty rather than partly filled.
        samples.clear();
        return false;
    }
    return true;
}

void ModemHandle::onEvent(void* user, const movra_modem_event_t* event)
{
    // user is the this pointer that feed passed to the library.
    auto* self = static_cast<ModemHandle*>(user);
    if (self == nullptr || event == nullptr || !self->eventHook_)
        return;
    // No exception may unwind through the C library: an event that cannot be copied is lost.
    try {
        self->eventHook_(modemEventFromRecord(*event));
    } catch (const std::bad_alloc&) {
    }
}

void ModemHandle::onStatus(void* user, double snrDb, int squelchOpen, double level, double marginDb)
{
    auto* self = static_cast<ModemHandle*>(user);
    if (self == nullptr || !self->statusHook_)
        return;
    // As in onEvent, an allocation failure inside the hook drops this one report instead of
    // unwinding into the library.
    try {
        self->statusHook_(snrDb, squelchOpen, level, marginDb);
    } catch (const std::bad_alloc&) {
    }
}

void ModemHandle::onProgress(void* user, int percent)
{
    auto* self = static_cast<ModemHandle*>(user);
    if (self == nullptr || !self->progressHook_)
        return;
    try {
        // Same guard as onStatus: a percent lost to an allocation failure is simply not reported.
        self->progressHook_(percent);
    } catch (const std::bad_alloc&) {
    }
}
