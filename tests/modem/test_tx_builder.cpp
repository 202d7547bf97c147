// Transmit builder: frame layouts and contents, an ideal demodulator that reads the air
// symbols back from whole builds, transmit gains and the argument checks.
#include "air/air_stream.h"
#include "air/tone_plan.h"
#include "fec/fec_frame.h"
#include "frame/byte_frame.h"
#include "receive/modem_state.h"
#include "support_ideal_demod.h"
#include "transmit/tx_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Message id passed to every build; FrameCarriesTheFixedRouteAndTheGivenMessage reads it back from
// route.id.
const uint8_t ID[8] = {1, 2, 3, 4, 5, 6, 7, 8};
// Sample rate given to every state. At this rate the tests count 36000 samples before the header
// and 2400 samples per header symbol.
const uint32_t RATE = 12000;

// Lets unique_ptr release a state through movra_modem_destroy, so an ASSERT that leaves a test
// early still destroys it.
struct state_deleter {
    void operator()(movra_modem_t *st) const { movra_modem_destroy(st); }
};
using state_ptr = std::unique_ptr<movra_modem_t, state_deleter>;

// The config fields follow the argument order: fec, speed, band, text format, rate. Creation can
// give null, so each test checks the result with ASSERT_TRUE before using it.
state_ptr make_state(uint8_t fec, uint8_t speed, uint8_t band, uint8_t text_format = 0)
{
    movra_modem_config_t cfg = {fec, speed, band, text_format, RATE};
    return state_ptr(movra_modem_create(&cfg));
}

/* One build's results, with the sample buffer released on destruction. */
struct built {
    // 0 on success; the refusal tests compare it with the specific codes they expect.
    int rc = 0;
    // Stays null unless a build stores a buffer; SpeedFiveInBandZeroFailsAfterTheFrameCopy checks
    // that it is still null after a refusal.
    float *samples = nullptr;
    size_t count = 0;
    // Holds as many frame bytes as the builder reports, which can be non-zero even when rc is not
    // 0.
    std::vector<uint8_t> frame;
    ~built() { movra_modem_free_samples(samples); }
};

// The defaults form the smallest message: "A" to "B" with no text and no binary. The layout tests
// count on this building a 30-byte frame.
struct message {
    uint8_t msg_class = 0, dlg = 0, text_format = 0, to_kind = 0;
    std::string from = "A", to = "B", text;
    std::vector<uint8_t> binary;
};

// The frame copy is always requested, into a buffer of the maximum frame size so that space can
// never cause a refusal. An empty binary is passed as a null pointer with length 0.
void build(movra_modem_t *st, const message &m, built &out)
{
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frame_len = 0;
    out.rc = movra_modem_build_tx(st, ID, m.msg_class, m.dlg, m.text_format, m.to_kind,
                                  m.from.c_str(), m.to.c_str(),
                                  m.binary.empty() ? nullptr : m.binary.data(), m.binary.size(),
                                  m.text.c_str(), &out.samples, &out.count, frame, sizeof frame,
                                  &frame_len);
    // Runs whatever rc is, so a refused build still keeps the frame bytes the builder reported.
    out.frame.assign(frame, frame + frame_len);
}

/* The air symbols the builder should have sent for this frame in this mode. */
std::vector<uint8_t> expected_air_symbols(const std::vector<uint8_t> &frame, const uint8_t mode[4],
                                          size_t *payload_count)
{
    // Rebuilds the expected stream without the builder: FEC encoding with mode[1] and mode[3],
    // then build_air_symbols. The tests fill mode as {1, fec, speed, band}. EXPECT is used instead
    // of ASSERT because gtest ASSERT macros only compile in functions that return void.
    std::vector<uint8_t> payload(TX_PAYLOAD_CAPACITY), air(TX_AIR_CAPACITY);
    size_t n = 0, air_count = 0;
    EXPECT_EQ(fec_encode_payload(mode[1], mode[3], frame.data(), frame.size(), payload.data(),
                                 payload.size(), &n),
              0);
    EXPECT_EQ(build_air_symbols(payload.data(), n, frame.size(), mode, air.data(), air.size(),
                                &air_count),
              0);
    // The payload count is optional; only the layout test asks for it.
    if (payload_count)
        *payload_count = n;
    // Trimmed to the count actually written, so whole-vector equality with the demodulator output
    // is meaningful.
    air.resize(air_count);
    return air;
}

float peak(const float *samples, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::fmax(p, std::fabs(samples[i]));
    return p;
}

} // namespace

// Sample counts fit 36000 + 43 × 2400 + (air − 43) × N. First row: 139200 + 144 × 2400 = 484800.
// Second row: 139200 + 96 × 480 = 185280. So each payload air symbol lasts 2400 samples at speed 1
// and 480 at speed 5.
TEST(TxBuilder, ThirtyByteFrameLayouts)
{
    struct Case {
        uint8_t fec, speed, band;
        size_t payload, air;
        size_t samples;
    } cases[] = {
        {1, 1, 0, 128, 187, 484800}, // RS_4_2: 128 payload, 144 with pilots
        {4, 5, 4, 86, 139, 185280},  // LDPC_1_2
    };
    for (const Case &c : cases) {
        state_ptr st = make_state(c.fec, c.speed, c.band);
        ASSERT_TRUE(st);
        built b;
        build(st.get(), message{}, b); // "A" to "B", empty text: a 30-byte frame
        ASSERT_EQ(b.rc, 0);
        ASSERT_EQ(b.frame.size(), 30u);
        // mode[0] is 1 here and in every other test.
        const uint8_t mode[4] = {1, c.fec, c.speed, c.band};
        size_t payload = 0;
        std::vector<uint8_t> air = expected_air_symbols(b.frame, mode, &payload);
        EXPECT_EQ(payload, c.payload);
        EXPECT_EQ(air.size(), c.air);
        EXPECT_EQ(b.count, c.samples);
        // 0.95 is the ceiling; GainsShapePayloadTonesOnly shows that preamble and header reach it
        // exactly.
        EXPECT_LE(peak(b.samples, 0, b.count), 0.95f);
    }
}

// The route half of the frame is filled in by the builder itself: hop count 0, hop limit 8, relay
// 1 and an empty path. It copies the sender and recipient into transmitter and destination, and
// to_kind into dest_kind.
TEST(TxBuilder, FrameCarriesTheFixedRouteAndTheGivenMessage)
{
    state_ptr st = make_state(2, 2, 3);
    ASSERT_TRUE(st);
    message m;
    m.msg_class = 1;
    m.dlg = 2;
    m.text_format = 3;
    m.to_kind = 1;
    m.from = "AB1CD";
    // A recipient containing a star is accepted with to_kind 1. A bare "*" with kind 0 is refused
    // in RefusalsFromTheFrameSteps.
    m.to = "EF*";
    m.binary = {0xDE, 0xAD, 0xBE, 0xEF};
    // Non-ASCII text in format 3 must survive the packed text encoding unchanged.
    m.text = "ПРИВЕТ 73";
    built b;
    build(st.get(), m, b);
    ASSERT_EQ(b.rc, 0);

    movra_modem_route_t route;
    movra_modem_message_t msg;
    ASSERT_EQ(frame_unpack(b.frame.data(), b.frame.size(), &route, &msg, nullptr), 0);
    EXPECT_EQ(route.version, 1);
    EXPECT_EQ(route.hop_count, 0);
    EXPECT_EQ(route.hop_limit, 8);
    EXPECT_EQ(route.relay, 1);
    EXPECT_EQ(route.dest_kind, 1);
    EXPECT_EQ(route.path_count, 0);
    EXPECT_EQ(std::memcmp(route.id, ID, 8), 0);
    EXPECT_STREQ(route.transmitter, "AB1CD");
    EXPECT_STREQ(route.destination, "EF*");
    EXPECT_EQ(msg.version, 1);
    EXPECT_EQ(msg.msg_class, 1);
    EXPECT_EQ(msg.dlg, 2);
    EXPECT_EQ(msg.text_format, 3);
    EXPECT_EQ(msg.to_kind, 1);
    EXPECT_EQ(msg.spare, 0);
    EXPECT_EQ(msg.flags, 0);
    EXPECT_STREQ(msg.from, "AB1CD");
    EXPECT_STREQ(msg.to, "EF*");
    ASSERT_EQ(msg.binary_len, 4u);
    EXPECT_EQ(std::vector<uint8_t>(msg.binary, msg.binary + 4), m.binary);
    char text[64];
    // The frame carries packed text, so it is decoded with the same format 3 before the
    // comparison.
    ASSERT_GT(movra_modem_text_decode(3, msg.text, msg.text_len, text, sizeof text), 0);
    EXPECT_STREQ(text, "ПРИВЕТ 73");
}

TEST(TxBuilder, HeaderTimingAtTheStationRate)
{
    state_ptr st = make_state(0, 4, 1);
    ASSERT_TRUE(st);
    built b;
    build(st.get(), message{}, b);
    ASSERT_EQ(b.rc, 0);
    const uint8_t mode[4] = {1, 0, 4, 1};
    std::vector<uint8_t> air = expected_air_symbols(b.frame, mode, nullptr);
    // 36000 samples before the header, 43 header symbols of 2400 samples each, then 600 samples
    // for each later air symbol at speed 4 (50 ms at 12000 Hz).
    EXPECT_EQ(b.count, 36000u + 43u * 2400u + (air.size() - 43u) * 600u);
}

TEST(TxBuilder, SpeedFiveInBandZeroFailsAfterTheFrameCopy)
{
    state_ptr st = make_state(1, 1, 0);
    ASSERT_TRUE(st);
    // The setter accepts speed 5 with band 0, so the refusal can only come from the build. By then
    // the build has already written the 30-byte frame copy.
    ASSERT_EQ(movra_modem_set_tx_mode(st.get(), 1, 5, 0), 0);
    built b;
    build(st.get(), message{}, b);
    EXPECT_EQ(b.rc, MOVRA_MODEM_ENOTALLOWED);
    EXPECT_EQ(b.samples, nullptr);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(b.frame.size(), 30u);
}

TEST(TxBuilder, IdealDemodulatorRecoversTheAirSymbolsInEveryBand)
{
    // Each row is {fec, speed, band}. Together the rows cover bands 0 to 4 and several FEC kinds
    // and speeds.
    const uint8_t modes[][3] = {{1, 3, 0}, {2, 4, 1}, {4, 5, 2}, {0, 2, 3}, {6, 5, 4}};
    for (const auto &m : modes) {
        state_ptr st = make_state(m[0], m[1], m[2]);
        ASSERT_TRUE(st);
        message msg;
        msg.from = "AB1CD";
        msg.to = "EF2GH";
        msg.text = "CQ CQ 73";
        msg.text_format = 2;
        built b;
        build(st.get(), msg, b);
        ASSERT_EQ(b.rc, 0) << "band " << +m[2];
        const uint8_t mode[4] = {1, m[0], m[1], m[2]};
        std::vector<uint8_t> air = expected_air_symbols(b.frame, mode, nullptr);
        uint64_t total = 0;
        // The build's sample count must equal the count derived from the air symbols alone, so no
        // samples are added or dropped.
        ASSERT_EQ(signal_sample_count(air.size(), mode, RATE, &total), 0);
        ASSERT_EQ(b.count, total);
        EXPECT_EQ(ideal_demodulate(b.samples, b.count, air.size(), mode, RATE), air)
            << "band " << +m[2];
    }
}



TEST(TxBuilder, GainsShapePayloadTonesOnly)
{
    state_ptr st = make_state(1, 3, 2);
    ASSERT_TRUE(st);
    // Half gain on every tone.
    std::vector<double> gains(MAX_TONES, 0.5);
    ASSERT_EQ(movra_modem_set_tone_gains(st.get(), gains.data(), gains.size()), 0);
    built b;
    build(st.get(), message{}, b);
    ASSERT_EQ(b.rc, 0);
    // The payload starts after the 36000-sample preamble and 43 header symbols of 2400 samples
    // each. Only samples from this point on are scaled.
    size_t payload_start = 36000 + 43 * 2400;
    EXPECT_NEAR(peak(b.samples, 0, 36000), 0.95f, 1e-3);
    EXPECT_NEAR(peak(b.samples, 36000, payload_start), 0.95f, 1e-3);
    // 0.95 × 0.5 = 0.475; preamble and header stay at 0.95.
    EXPECT_NEAR(peak(b.samples, payload_start, b.count), 0.475f, 1e-3);

    // Gains above one are allowed and clamped to the documented maximum.
    gains.assign(MAX_TONES, 100.0);
    ASSERT_EQ(movra_modem_set_tone_gains(st.get(), gains.data(), gains.size()), 0);
    built loud;
    build(st.get(), message{}, loud);
    ASSERT_EQ(loud.rc, 0);
    EXPECT_NEAR(peak(loud.samples, payload_start, loud.count), 0.95f * MOVRA_MODEM_MAX_TONE_GAIN,
                1e-2);
}

TEST(TxBuilder, ArgumentChecks)
{
    state_ptr st = make_state(1, 1, 0);
    ASSERT_TRUE(st);
    // Sentinels: a pointer no build would return, plus counts of 99 and 77, so any write made by a
    // refused call shows up.
    float *samples = reinterpret_cast<float *>(0x1);
    size_t count = 99;
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frame_len = 77;
    const uint8_t bin[4] = {1, 2, 3, 4};

    // Missing pointers.
    EXPECT_EQ(movra_modem_build_tx(nullptr, ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "", &samples,
                                   &count, nullptr, 0, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), nullptr, 0, 0, 0, 0, "A", "B", nullptr, 0, "",
                                   &samples, &count, nullptr, 0, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, nullptr, "B", nullptr, 0, "",
                                   &samples, &count, nullptr, 0, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", nullptr, nullptr, 0, "",
                                   &samples, &count, nullptr, 0, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, nullptr,
                                   &samples, &count, nullptr, 0, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "", nullptr,
                                   &count, nullptr, 0, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "",
                                   &samples, nullptr, nullptr, 0, nullptr),
              -1);
    // The frame copy is asked for with both pointers or neither.
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "",
                                   &samples, &count, frame, sizeof frame, nullptr),
              -1);
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "",
                                   &samples, &count, nullptr, 0, &frame_len),
              -1);
    EXPECT_EQ(frame_len, 77u); // refused before anything is written
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(samples, reinterpret_cast<float *>(0x1));

    // 65 characters. It is refused with -2, the same code as a frame buffer that is too short or
    // an over-long text, not the -1 of the range checks.
    std::string long_call(65, 'A');
    struct Case {
        uint8_t msg_class, dlg, text_format, to_kind;
        const char *from;
        const uint8_t *binary;
        size_t binary_len;
        int rc;
    } cases[] = {
        {4, 0, 0, 0, "A", nullptr, 0, -1},     {0, 4, 0, 0, "A", nullptr, 0, -1},
        {0, 0, 4, 0, "A", nullptr, 0, -1},     {0, 0, 0, 3, "A", nullptr, 0, -1},
        {1, 0, 0, 0, "A", bin, 257, -1},       {1, 0, 0, 0, "A", nullptr, 4, -1},
        {0, 0, 0, 0, long_call.c_str(), nullptr, 0, -2},
    };
    // Values past their ranges are refused with -1: 4 for class, dialogue and text format, and 3
    // for to_kind. So are a binary length of 257 and a null binary with a non-zero length.
    for (const Case &c : cases) {
        // Reset on every pass: when the frame copy is requested, a refused call writes 0 to
        // frame_len. The missing-pointer calls above leave it untouched instead.
        frame_len = 77;
        EXPECT_EQ(movra_modem_build_tx(st.get(), ID, c.msg_class, c.dlg, c.text_format, c.to_kind,
                                       c.from, "B", c.binary, c.binary_len, "", &samples, &count,
                                       frame, sizeof frame, &frame_len),
                  c.rc);
        EXPECT_EQ(frame_len, 0u);
    }
    // The recipient gets the same length check as the sender, giving -2 without a frame copy as
    // well.
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", long_call.c_str(), nullptr, 0,
                                   "", &samples, &count, nullptr, 0, nullptr),
              -2);
}

TEST(TxBuilder, RefusalsFromTheFrameSteps)
{
    state_ptr st = make_state(1, 1, 1);
    ASSERT_TRUE(st);
    float *samples = nullptr;
    size_t count = 0;
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frame_len = 0;

    // A frame copy one byte short.
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "", &samples,
                                   &count, frame, 29, &frame_len),
              -2);
    // A refused frame copy leaves the sample outputs as they were.
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(count, 0u);
    // Thirty bytes is exactly the frame size, so the same call succeeds and frame_len reports the
    // whole frame.
    EXPECT_EQ(movra_modem_build_tx(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0, "", &samples,
                                   &count, frame, 30, &frame_len),
              0);
    EXPECT_EQ(frame_len, 30u);
    // After a successful build the caller owns the buffer and releases it.
    movra_modem_free_samples(samples);
    samples = nullptr;

    // UTF-8 text beyond the 512-byte packed-text limit, and a packed text with too many characters.
    std::string long_text(513, 'X');
    EXPECT_EQ(movra_modem_build_tx_no_frame(st.get(), ID, 0, 0, 0, 0, "A", "B", nullptr, 0,
                                            long_text.c_str(), &samples, &count),
              -2);
    std::string too_many(683, 'X');
    EXPECT_EQ(movra_modem_build_tx_no_frame(st.get(), ID, 0, 0, 2, 0, "A", "B", nullptr, 0,
                                            too_many.c_str(), &samples, &count),
              -2);
    // None of the text refusals writes the sample outputs.
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(count, 0u);
    // An address that is not valid for its kind comes back from the frame packer.
    EXPECT_LT(movra_modem_build_tx_no_frame(st.get(), ID, 0, 0, 0, 0, "A", "*", nullptr, 0, "",
                                            &samples, &count),
              0);
    // The packer's refusal is passed through without touching the sample pointer.
    EXPECT_EQ(samples, nullptr);
}

TEST(TxBuilder, TextEntryUsesTheStatesTextFormat)
{
    // The last argument sets the state's text format to 2; build_tx_text takes its format from the
    // state.
    state_ptr st = make_state(1, 3, 1, 2);
    ASSERT_TRUE(st);
    built via_text, via_full;
    // build_tx_text takes no class, dialogue, to_kind or binary. Its samples match a full build
    // with all of those at 0 and no binary.
    via_text.rc = movra_modem_build_tx_text(st.get(), ID, "AB1CD", "EF2GH", "CQ 73",
                                            &via_text.samples, &via_text.count);
    message m;
    m.from = "AB1CD";
    m.to = "EF2GH";
    m.text = "CQ 73";
    m.text_format = 2;
    build(st.get(), m, via_full);
    ASSERT_EQ(via_text.rc, 0);
    ASSERT_EQ(via_full.rc, 0);
    ASSERT_EQ(via_text.count, via_full.count);
    // Byte-for-byte equality of the float buffers, so both paths must produce the same values, not
    // merely similar audio.
    EXPECT_EQ(std::memcmp(via_text.samples, via_full.samples, via_text.count * sizeof(float)), 0);
}


