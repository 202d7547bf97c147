// Mode strings, the mode recommendation and the negotiation record.
#include "modes/modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace movra_modem_internal;

namespace {

// Every test mode carries version 1, and the remaining fields follow in the order fec, speed,
// band, policy.
movra_modem_mode_t mode_of(uint8_t fec, uint8_t speed, uint8_t band, uint8_t policy)
{
    return movra_modem_mode_t{1, fec, speed, band, policy};
}

void expect_mode(const movra_modem_mode_t &m, uint8_t fec, uint8_t speed, uint8_t band,
                 uint8_t policy, const std::string &what)
{
    EXPECT_EQ(m.version, 1) << what;
    EXPECT_EQ(m.fec, fec) << what;
    EXPECT_EQ(m.speed, speed) << what;
    EXPECT_EQ(m.band, band) << what;
    EXPECT_EQ(m.policy, policy) << what;
}

std::string format(const movra_modem_mode_t &m)
{
    char buf[64];
    size_t len = 0;
    // The returned length must equal strlen, so it excludes the terminator.
    EXPECT_EQ(movra_modem_mode_format(&m, buf, sizeof buf, &len), 0);
    EXPECT_EQ(len, std::strlen(buf));
    return buf;
}

} // namespace

TEST(Modes, ParseTable)
{
    struct Case {
        const char *text;
        int rc;
        uint8_t fec, speed, band, policy; // what the record holds afterwards
    } cases[] = {
        {"S=100 B=1080 F=LDPC_1_3 E=W", 0, 5, 3, 2, 2},
        {"", 0, 1, 1, 0, 0},
        {"S=40", -2, 1, 5, 0, 0}, // speed 5 needs 30 Hz spacing; band 0 has 20
        {"S=40 B=1360", 0, 1, 5, 3, 0},
        {"B=1980 S=40 F=RAW E=D", 0, 0, 5, 4, 3},
        {"S=60", -2, 1, 1, 0, 0},
        {"F=ldpc_1_3", -2, 1, 1, 0, 0},
        {"F=LDPC_1_3x", -2, 1, 1, 0, 0},
        {"E=X", -2, 1, 1, 0, 0},
        {"E=", -2, 1, 1, 0, 0},
        {"S=200x", -2, 1, 1, 0, 0},
        {"B=", -2, 1, 1, 0, 0},
        {"S=4294967296", -2, 1, 1, 0, 0},
        {"X=1 B", 0, 1, 1, 0, 0},
        {"  B=720   S=150  ", 0, 1, 2, 1, 0},
        {"S=100 S=50", 0, 1, 4, 0, 0}, // a later word overrides
        {"SX=100", 0, 1, 1, 0, 0},     // second character is not '='
        {"B=720 S=60 F=RAW", -2, 1, 1, 1, 0}, // stops at the bad word
    };
    // In these cases S=200, 150, 100, 50 and 40 give speeds 1 to 5, and B=360, 720, 1080, 1360 and
    // 1980 give bands 0 to 4. E=N, W and D give policies 0, 2 and 3. Values must match exactly and
    // are case-sensitive, while unknown keys and words without '=' are skipped. A bad word returns
    // -2 and keeps whatever earlier words set.
    for (const Case &c : cases) {
        movra_modem_mode_t m;
        // Filling the record with 0xAA first shows that parse writes every field, even on failure,
        // starting from the defaults 1, 1, 0, 0.
        std::memset(&m, 0xAA, sizeof m);
        EXPECT_EQ(movra_modem_mode_parse(c.text, &m), c.rc) << c.text;
        expect_mode(m, c.fec, c.speed, c.band, c.policy, c.text);
    }
    movra_modem_mode_t m;
    // A null text yields the defaults and success, while a null record gives -1.
    EXPECT_EQ(movra_modem_mode_parse(nullptr, &m), 0);
    expect_mode(m, 1, 1, 0, 0, "null text");
    EXPECT_EQ(movra_modem_mode_parse("S=200", nullptr), -1);
}

TEST(Modes, FormatRoundTripsEveryValidMode)
{
    movra_modem_mode_t defaults;
    mode_set_defaults(&defaults);
    EXPECT_EQ(format(defaults), "S=200 B=360 F=RS_4_2 E=N");
    EXPECT_EQ(format(mode_of(5, 3, 2, 2)), "S=100 B=1080 F=LDPC_1_3 E=W");

    int valid = 0;
    for (uint8_t fec = 0; fec < 7; ++fec)
        for (uint8_t speed = 1; speed <= 5; ++speed)
            for (uint8_t band = 0; band < 5; ++band)
                for (uint8_t policy = 0; policy < 4; ++policy) {
                    movra_modem_mode_t m = mode_of(fec, speed, band, policy);
                    // Only combinations that pass mode_valid_with_policy are round-tripped.
                    if (!mode_valid_with_policy(&m))
                        continue;
                    ++valid;
                    std::string text = format(m);
                    movra_modem_mode_t back;
                    ASSERT_EQ(movra_modem_mode_parse(text.c_str(), &back), 0) << text;
                    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0) << text;
                }
    // 7 fec kinds times 4 policies times 24 of the 25 speed and band pairs gives 672 modes; speed
    // 5 on band 0 is the one pair excluded.
    EXPECT_EQ(valid, 7 * 4 * (5 * 5 - 1));
}

TEST(Modes, FormatRefusals)
{
    char buf[64];
    movra_modem_mode_t bad_policy = mode_of(1, 1, 0, 4);
    movra_modem_mode_t speed5_band0 = mode_of(1, 5, 0, 0);
    movra_modem_mode_t version2 = {2, 1, 1, 0, 0};
    movra_modem_mode_t ok = mode_of(1, 1, 0, 0);
    // Invalid modes give -2, while null pointers and a zero-size buffer give -1.
    EXPECT_EQ(movra_modem_mode_format(&bad_policy, buf, sizeof buf, nullptr), -2);
    EXPECT_EQ(movra_modem_mode_format(&speed5_band0, buf, sizeof buf, nullptr), -2);
    EXPECT_EQ(movra_modem_mode_format(&version2, buf, sizeof buf, nullptr), -2);
    EXPECT_EQ(movra_modem_mode_format(nullptr, buf, sizeof buf, nullptr), -1);
    EXPECT_EQ(movra_modem_mode_format(&ok, nullptr, sizeof buf, nullptr), -1);
    EXPECT_EQ(movra_modem_mode_format(&ok, buf, 0, nullptr), -1);

    const size_t len = std::strlen("S=200 B=360 F=RS_4_2 E=N");
    size_t got = 0;
    // A buffer exactly strlen long leaves no room for the terminator and yields -7, while one byte
    // more succeeds.
    EXPECT_EQ(movra_modem_mode_format(&ok, buf, len, &got), -7);
    EXPECT_EQ(movra_modem_mode_format(&ok, buf, len + 1, &got), 0);
    EXPECT_EQ(got, len);
}

TEST(Modes, RecommendationFromSnr)
{
    const double nan = std::nan("");
    struct Case {
        double snr, margin;
        unsigned flags;
        uint8_t fec, speed;
    } cases[] = {
        {10.0, 0.0, 0, 1, 5}, {0.0, 0.0, 0, 1, 1},  {1.0, 0.0, 0, 1, 2},
        {3.5, 0.0, 0, 1, 5},  {4.4, 0.0, 0, 1, 5},  {-20.0, 0.0, 0, 1, 1},
        {nan, 0.0, 0, 1, 1},  {2.0, 1.0, 0, 1, 5},  // a positive margin is used as given
        {2.0, -1.0, 0, 1, 2}, // a negative one becomes 3 dB
        {2.0, nan, 0, 1, 2},
        {6.0, 1.0, 2, 6, 2},  // robust: 6 dB margin whatever was given, LDPC_1_4
        {10.0, 0.0, 1, 1, 5}, // other flag bits have no effect
        {10.0, 0.0, 3, 6, 5},
    };
    // Every case picks band 2 and policy 0. A margin that is zero, negative or NaN becomes 3 dB:
    // snr 0 then leaves -3, which meets speed 1's -4 threshold but not speed 2's -2.5. Speed 5
    // needs only 0.5 against speed 4's 1.5, so snr 3.5 with a 3 dB margin lands exactly on speed
    // 5.
    for (const Case &c : cases) {
        movra_modem_mode_t m;
        EXPECT_EQ(movra_modem_recommend_mode(&m, c.snr, c.margin, c.flags), &m);
        expect_mode(m, c.fec, c.speed, 2, 0,
                    "snr " + std::to_string(c.snr) + " margin " + std::to_string(c.margin));
    }
    movra_modem_mode_t m;
    movra_modem_recommend_mode(&m, 10.0, 0.0, 0);
    EXPECT_EQ(format(m), "S=40 B=1080 F=RS_4_2 E=N");
    // A null record returns null.
    EXPECT_EQ(movra_modem_recommend_mode(nullptr, 10.0, 0.0, 0), nullptr);
}

TEST(Modes, RecommendationFromErrors)
{
    struct Case {
        double snr;
        uint32_t errors, total;
        uint8_t fec, speed;
    } cases[] = {
        {10.0, 30, 100, 6, 5}, // x = 4
        {10.0, 0, 0, 1, 5},    {10.0, 24, 100, 1, 5}, {10.0, 25, 100, 6, 5},
        {6.0, 30, 100, 6, 2},  // x = 0
        {0.0, 100, 100, 6, 1}, {10.0, 0xFFFFFFFFu, 1, 6, 5},
    };
    // An error ratio of 25% or more switches to fec 6 with a 6 dB margin, as flag 2 does: snr 10
    // leaves 4 and still reaches speed 5, while snr 6 leaves 0 and reaches only speed 2. 24 of 100
    // keeps fec 1, and 0 of 0 counts as no errors.
    for (const Case &c : cases) {
        movra_modem_mode_t m;
        EXPECT_EQ(movra_modem_recommend_mode_from_errors(&m, c.snr, c.errors, c.total, 0), &m);
        expect_mode(m, c.fec, c.speed, 2, 0,
                    std::to_string(c.errors) + "/" + std::to_string(c.total));
    }
    EXPECT_EQ(movra_modem_recommend_mode_from_errors(nullptr, 10.0, 1, 2, 0), nullptr);
}

TEST(Modes, Tables)
{
    // Indexed by speed. From index 5 up, including 1000, every index gives 0.5.
    const double thresholds[] = {-99.0, -4.0, -2.5, 0.5, 1.5, 0.5, 0.5, 0.5};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(speed_snr_threshold(i), thresholds[i]) << i;
    EXPECT_EQ(speed_snr_threshold(1000), 0.5);
    EXPECT_STREQ(fec_kind_name(0), "RAW");
    EXPECT_STREQ(fec_kind_name(3), "CONV_K9_1_2");
    EXPECT_STREQ(fec_kind_name(6), "LDPC_1_4");
    // An out-of-range kind gives "?", and an out-of-range policy gives '\0'.
    EXPECT_STREQ(fec_kind_name(7), "?");
    EXPECT_EQ(policy_letter(0), 'N');
    EXPECT_EQ(policy_letter(3), 'D');
    EXPECT_EQ(policy_letter(4), '\0');
}

TEST(Modes, CopyIfValid)
{
    movra_modem_mode_t out;
    int valid = -1;
    movra_modem_mode_t good = mode_of(4, 5, 3, 1);
    EXPECT_EQ(movra_modem_mode_copy_if_valid(&good, &out, &valid), 0);
    EXPECT_EQ(valid, 1);
    expect_mode(out, 4, 5, 3, 1, "good");
    const movra_modem_mode_t bad[] = {mode_of(4, 5, 0, 1), mode_of(4, 1, 0, 4),
                                      mode_of(7, 1, 0, 0), {2, 1, 1, 0, 0}};
    for (const movra_modem_mode_t &m : bad) {
        // An invalid mode still returns 0, but it reports valid 0 and writes the defaults to out.
        EXPECT_EQ(movra_modem_mode_copy_if_valid(&m, &out, &valid), 0);
        EXPECT_EQ(valid, 0);
        expect_mode(out, 1, 1, 0, 0, "bad");
    }
    // Any null pointer gives -1.
    EXPECT_EQ(movra_modem_mode_copy_if_valid(nullptr, &out, &valid), -1);
    EXPECT_EQ(movra_modem_mode_copy_if_valid(&good, nullptr, &valid), -1);
    EXPECT_EQ(movra_modem_mode_copy_if_valid(&good, &out, nullptr), -1);
}

TEST(Modes, NegotiationRunsProposalAnswerAndReset)
{
    movra_modem_negotiation_t n;
    std::memset(&n, 0x55, sizeof n);
    // The 0x55 fill shows that init writes state, awaiting and the active mode.
    movra_modem_negotiation_init(&n);
    EXPECT_EQ(n.state, 0);
    EXPECT_EQ(n.awaiting, 0);
    expect_mode(n.active, 1, 1, 0, 0, "init");
    movra_modem_negotiation_init(nullptr);

    const movra_modem_mode_t a = mode_of(5, 3, 2, 2);
    const movra_modem_mode_t b = mode_of(0, 4, 1, 0);
    // Confirming with nothing proposed returns -5.
    EXPECT_EQ(movra_modem_negotiation_confirm(&n, &a, 1), -5); // nothing proposed
    EXPECT_EQ(movra_modem_negotiation_propose(&n, &a), 0);
    EXPECT_EQ(n.state, 1);
    EXPECT_EQ(n.awaiting, 1);
    expect_mode(n.pending, 5, 3, 2, 2, "pending");
    expect_mode(n.proposed, 5, 3, 2, 2, "proposed");
    expect_mode(n.active, 1, 1, 0, 0, "active unchanged");
    // A second proposal while one is still awaiting an answer is refused with -5.
    EXPECT_EQ(movra_modem_negotiation_propose(&n, &b), -5);

    uint32_t value = 0;
    movra_modem_negotiation_pending_mode(&n, &value);
    // Version, fec, speed and band take one byte each, from the lowest byte up. The policy, 2
    // here, is not part of the value.
    EXPECT_EQ(value, 1u | 5u << 8 | 3u << 16 | 2u << 24);

    // An accepting confirm moves the state to 2, clears awaiting and makes the proposal active.
    EXPECT_EQ(movra_modem_negotiation_confirm(&n, &a, 1), 0);
    EXPECT_EQ(n.state, 2);
    EXPECT_EQ(n.awaiting, 0);
    movra_modem_negotiation_active_mode(&n, &value);
    EXPECT_EQ(value, 1u | 5u << 8 | 3u << 16 | 2u << 24);

    // An answer is taken in any state; a rejection returns everything to the default.
    EXPECT_EQ(movra_modem_negotiation_answer(&n, &b, 1), 0);
    expect_mode(n.active, 0, 4, 1, 0, "answered");
    EXPECT_EQ(n.state, 2);
    EXPECT_EQ(movra_modem_negotiation_answer(&n, &a, 0), 0);
    EXPECT_EQ(n.state, 0);
    expect_mode(n.active, 1, 1, 0, 0, "rejected");
    expect_mode(n.proposed, 1, 1, 0, 0, "rejected");

    EXPECT_EQ(movra_modem_negotiation_propose(&n, &b), 0);
    // A refusing confirm returns to state 0 with nothing awaited.
    EXPECT_EQ(movra_modem_negotiation_confirm(&n, &b, 0), 0);
    EXPECT_EQ(n.state, 0);
    EXPECT_EQ(n.awaiting, 0);

    EXPECT_EQ(movra_modem_negotiation_propose(nullptr, &a), -1);
    EXPECT_EQ(movra_modem_negotiation_answer(&n, nullptr, 1), -1);
    EXPECT_EQ(movra_modem_negotiation_confirm(nullptr, &a, 1), -1);
    value = 7;
    movra_modem_negotiation_active_mode(nullptr, &value);
    // With a null record the output value is left untouched.
    EXPECT_EQ(value, 7u);
}
