// Request frames through the modem and back.
#include "support_frame_roundtrip.h"

#include "movra_modem.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using ModemPtr = std::unique_ptr<movra_modem_t, void (*)(movra_modem_t*)>;

void keepFrame(void* user, const movra_modem_event_t* event)
{
    auto* out = static_cast<DecodedRequest*>(user);
    // Only the first frame is kept; later frames and events of other kinds leave out untouched.
    if (event->kind != MOVRA_MODEM_EVENT_FRAME || out->decoded)
        return;
    out->decoded = true;
    out->text = QString::fromUtf8(event->text);
    out->msgClass = event->msg_class;
    out->dlg = event->dlg;
    out->textFormat = event->text_format;
    out->from = QString::fromUtf8(event->from);
    out->to = QString::fromUtf8(event->to);
    // Binary data is copied only when the event carries a non-null pointer and a non-zero length;
    // otherwise out->binary stays empty.
    if (event->binary && event->binary_len > 0)
        out->binary = QByteArray(reinterpret_cast<const char*>(event->binary),
                                 int(event->binary_len));
}

// Noise about 30 dB below a full-scale tone, from a fixed sequence so runs repeat.
void addFaintNoise(std::vector<float>& audio)
{
    uint32_t state = 12345u;
    for (float& s : audio) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state give u in [-0.5, 0.5), so each sample moves by less than
        // 0.01.
        const double u = double(state >> 8) / double(1u << 24) - 0.5;
        s += float(u * 0.02);
    }
}

} // namespace

DecodedRequest transmitAndDecode(const QString& from, const QString& to, uint8_t msgClass,
                                 uint8_t dlg, uint8_t textFormat, uint8_t toKind,
                                 const QByteArray& binary, const QString& text)
{
    DecodedRequest out;
    // A fast, coded mode keeps each round trip short.
    movra_modem_config_t config = {2, 5, 4, 0, 12000};
    ModemPtr tx(movra_modem_create(&config), movra_modem_destroy);
    if (!tx)
        return out;
    const uint8_t id[8] = {0, 0, 0, 0, 0, 0, 0, 42};
    const QByteArray fromUtf8 = from.toUtf8();
    const QByteArray toUtf8 = to.toUtf8();
    const QByteArray textUtf8 = text.toUtf8();
    float* samples = nullptr;
    size_t count = 0;
    // Any nonzero result from building the frame, like a failed modem creation, returns out with
    // decoded still false.
    if (movra_modem_build_tx_no_frame(
            tx.get(), id, msgClass, dlg, textFormat, toKind, fromUtf8.constData(),
            toUtf8.constData(), reinterpret_cast<const uint8_t*>(binary.constData()),
            size_t(binary.size()), textUtf8.constData(), &samples, &count)
        != 0)
        return out;
    // The samples are copied before the modem's own free call releases them.
    std::vector<float> played(samples, samples + count);
    movra_modem_free_samples(samples);
    return decodeAudio(played);
}

DecodedRequest decodeAudio(const std::vector<float>& played)
{
    DecodedRequest out;
    // Made without a config, unlike the transmitter in transmitAndDecode.
    ModemPtr rx(movra_modem_create(nullptr), movra_modem_destroy);
    if (!rx)
        return out;
    // 12000 zero samples before and after the played audio, one second each at 12000 Hz.
    std::vector<float> audio(12000, 0.0f);
    audio.insert(audio.end(), played.begin(), played.end());
    audio.resize(audio.size() + 12000, 0.0f);
    addFaintNoise(audio);
    const size_t block = 1200;
    // Fed in 1200-sample blocks; the last block is shorter when the total is not a multiple, and
    // keepFrame writes into out during the feeds.
    for (size_t at = 0; at < audio.size(); at += block) {
        const size_t n = std::min(block, audio.size() - at);
        movra_modem_feed_rx(rx.get(), audio.data() + at, n, keepFrame, &out);
    }
    return out;
}
