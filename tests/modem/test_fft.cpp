// Radix-2 FFT against a direct DFT, plus its size checks.
#include "dsp/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace movra_modem_internal;

TEST(Fft, MatchesDirectTransform)
{
    // Sizes 1 through 1024 are all powers of two, including the one-point case.
    for (size_t n : {1u, 2u, 8u, 64u, 1024u}) {
        SCOPED_TRACE(n);
        std::mt19937 gen(7 + (unsigned)n);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> re(n), im(n);
        for (size_t i = 0; i < n; ++i) {
            re[i] = u(gen);
            im[i] = u(gen);
        }
        std::vector<double> fre = re, fim = im;
        // The transform works in place and returns n on success.
        ASSERT_EQ(fft_radix2(fre.data(), fim.data(), n), n);
        for (size_t k = 0; k < n; ++k) {
            double sr = 0.0, si = 0.0;
            for (size_t j = 0; j < n; ++j) {
                // Reducing j·k mod n keeps the angle small so cos and sin stay accurate. The
                // negative sign makes this the forward transform.
                double a = -2.0 * M_PI * (double)(j * k % n) / (double)n;
                sr += re[j] * std::cos(a) - im[j] * std::sin(a);
                si += re[j] * std::sin(a) + im[j] * std::cos(a);
            }
            // The tolerance grows with n because rounding error builds up over n terms.
            EXPECT_NEAR(fre[k], sr, 1e-9 * (double)n);
            EXPECT_NEAR(fim[k], si, 1e-9 * (double)n);
        }
    }
}

TEST(Fft, ToneLandsInItsBinUnscaled)
{
    const size_t n = 65536;
    std::vector<double> re(n), im(n, 0.0);
    for (size_t j = 0; j < n; ++j)
        re[j] = std::cos(2.0 * M_PI * 1234.0 * (double)j / (double)n);
    ASSERT_EQ(fft_radix2(re.data(), im.data(), n), n);
    // There is no 1/n scaling: a unit cosine puts n/2 in bin 1234 and n/2 in its mirror, n - 1234.
    EXPECT_NEAR(re[1234], n / 2.0, 1e-6 * n);
    EXPECT_NEAR(re[n - 1234], n / 2.0, 1e-6 * n);
    // The tone completes a whole number of cycles, so it does not leak into the neighbouring bin.
    EXPECT_NEAR(std::hypot(re[1235], im[1235]), 0.0, 1e-6 * n);
}

TEST(Fft, RejectsOtherSizes)
{
    std::vector<double> re = {1, 2, 3, 4, 5, 6}, im(6, 0.0);
    const std::vector<double> before = re;
    // Size 6 (not a power of two), size 0 and a null pointer all return 0 and leave the input
    // untouched.
    EXPECT_EQ(fft_radix2(re.data(), im.data(), 6), 0u);
    EXPECT_EQ(fft_radix2(re.data(), im.data(), 0), 0u);
    EXPECT_EQ(fft_radix2(nullptr, im.data(), 4), 0u);
    EXPECT_EQ(re, before);
}
