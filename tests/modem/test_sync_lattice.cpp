// The streaming direct sync search over cached window powers gives bit for bit what the
// plain search gives, whether it runs over the whole buffer at once or continues as samples
// arrive; the kept sync quality is the measured one.
#include "support_signal.h"
#include "demod/sync_lattice.h"
#include "demod/sync_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Symbol length in samples at the 12000 Hz rate the searches below are given.
const size_t L = 2400;

struct search_result {
    // Score starts at -1 so the first search result replaces it; a search keeps an earlier result
    // only when that result is better.
    double score = -1.0;
    size_t pos = 0;
    double offset = 0.0;
};

// Lead silence, the sync pattern at the given frequency offset, then twelve silent symbols. Noise
// is added for the given SNR against a signal power of 0.45.
std::vector<float> noisy_sync(double snr_db, double offset_hz, size_t lead, uint32_t seed)
{
    test_signal sig;
    sig.silence(lead);
    sig.sync(L, offset_hz);
    sig.silence(12 * L);
    add_noise_for_snr(sig.samples, 0.45, snr_db, seed);
    return sig.samples;
}

TEST(SyncLattice, CachedSearchEqualsThePlainSearchWhileSamplesArrive)
{
    auto lattice = std::make_unique<sync_lattice_t>();
    const double snrs[] = {-30.0, -22.0, -15.0, 0.0};
    for (double snr : snrs) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(::testing::Message() << snr << " dB, seed " << seed);
            // Offsets are -8, 1 and 10 Hz. Leads are 3L plus 777, 1554 or 2331 samples, so the
            // pattern starts off the symbol grid.
            std::vector<float> audio = noisy_sync(snr, -17.0 + 9.0 * seed, 3 * L + 777 * seed,
                                                  seed);
            search_result plain, cached;
            sync_lattice_clear(lattice.get());
            size_t resume_plain = 0, resume_cached = 0;
            // Grown in uneven steps, each search continuing where the last one stopped.
            for (size_t fill = 16 * L; fill <= audio.size(); fill += 1000 + 517 * seed) {
                coarse_sync_search(audio.data(), fill, 12000, L, resume_plain, &plain.score,
                                   &plain.pos, &plain.offset);
                coarse_sync_search_cached(audio.data(), fill, 12000, L, resume_cached,
                                          &cached.score, &cached.pos, &cached.offset,
                                          lattice.get());
                // Doubles are compared exactly: the cache must reproduce the plain search's
                // arithmetic, not approximate it.
                ASSERT_EQ(cached.score, plain.score);
                ASSERT_EQ(cached.pos, plain.pos);
                ASSERT_EQ(cached.offset, plain.offset);
                // Both searches continue from the same whole-symbol point. With seed 1, fills of
                // 38400 and 39917 both give 0 times L plus L, which is 2400. A fill of 40917 gives
                // 1 times L plus L, which is 4800.
                resume_plain = resume_cached = ((fill - 16 * L) / L) * L + L;
            }
            // All at once from the start: the whole buffer's best.
            search_result whole, whole_cached;
            // Cleared again, so this pass starts without windows cached by the streaming pass.
            sync_lattice_clear(lattice.get());
            coarse_sync_search(audio.data(), audio.size(), 12000, L, 0, &whole.score,
                               &whole.pos, &whole.offset);
            coarse_sync_search_cached(audio.data(), audio.size(), 12000, L, 0,
                                      &whole_cached.score, &whole_cached.pos,
                                      &whole_cached.offset, lattice.get());
            EXPECT_EQ(whole_cached.score, whole.score);
            EXPECT_EQ(whole_cached.pos, whole.pos);
            EXPECT_EQ(whole_cached.offset, whole.offset);
        }
    }
}

TEST(SyncLattice, OffLatticeStartsAndLongBuffersFallBackToThePlainSearch)
{
    auto lattice = std::make_unique<sync_lattice_t>();
    sync_lattice_clear(lattice.get());
    std::vector<float> audio = noisy_sync(-10.0, 5.0, 5 * L + 100, 4);
    search_result plain, cached;
    coarse_sync_search(audio.data(), audio.size(), 12000, L, 123, &plain.score, &plain.pos,
                       &plain.offset);
    // Resume 123 is not on the whole-symbol grid, so the cached search must still return the plain
    // search's result.
    coarse_sync_search_cached(audio.data(), audio.size(), 12000, L, 123, &cached.score,
                              &cached.pos, &cached.offset, lattice.get());
    EXPECT_EQ(cached.score, plain.score);
    EXPECT_EQ(cached.pos, plain.pos);
    // More windows than the cache holds (tiny symbols): still the plain result.
    const size_t tiny = 20;
    // 20-sample symbols over SYNC_LATTICE_WINDOWS plus 40 windows give more windows than the cache
    // holds.
    std::vector<float> many(tiny * (SYNC_LATTICE_WINDOWS + 40), 0.0f);
    add_noise_for_snr(many, 0.45, 0.0, 9);
    search_result p2, c2;
    coarse_sync_search(many.data(), many.size(), 100, tiny, 0, &p2.score, &p2.pos, &p2.offset);
    coarse_sync_search_cached(many.data(), many.size(), 100, tiny, 0, &c2.score, &c2.pos,
                              &c2.offset, lattice.get());
    EXPECT_EQ(c2.score, p2.score);
    EXPECT_EQ(c2.pos, p2.pos);
    EXPECT_EQ(c2.offset, p2.offset);
}

TEST(SyncLattice, KeptQualityIsTheMeasuredOneForTheSameArguments)
{
    auto lattice = std::make_unique<sync_lattice_t>();
    sync_lattice_clear(lattice.get());
    std::vector<float> audio = noisy_sync(-5.0, 10.0, 2 * L, 2);
    double want = sync_quality(audio.data(), audio.size(), 12000, 2 * L, L, 10.0, 1.0);
    // The first cached call measures the quality and keeps it.
    EXPECT_EQ(sync_quality_cached(audio.data(), audio.size(), 12000, 2 * L, L, 10.0, 1.0,
                                  lattice.get()),
              want);
    // A second call with the same arguments must return the kept value, equal to the measured one.
    EXPECT_EQ(sync_quality_cached(audio.data(), audio.size(), 12000, 2 * L, L, 10.0, 1.0,
                                  lattice.get()),
              want);
    double other = sync_quality(audio.data(), audio.size(), 12000, 2 * L, L, 15.0, 1.0);
    // A different offset must not reuse the value kept for 10 Hz.
    EXPECT_EQ(sync_quality_cached(audio.data(), audio.size(), 12000, 2 * L, L, 15.0, 1.0,
                                  lattice.get()),
              other);
    // Not all sixteen symbols in the buffer: measured each time, never kept.
    EXPECT_EQ(sync_quality_cached(audio.data(), 17 * L, 12000, 2 * L, L, 10.0, 1.0,
                                  lattice.get()),
              -1.0);
}

} // namespace
