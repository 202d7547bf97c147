/* Reed-Solomon over GF(2^m): systematic encoding by long division, decoding by
 * syndromes, Berlekamp-Massey, Chien search and a small Gauss-Jordan solve. */
#include "fec/reed_solomon.h"

#include "movra_modem.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Accepts only n above 1, k from 1 to n - 1 and n no larger than f->order, and requires n - k to
// be even. RS(4,2) passes with nsym = 2, which lets rs_decode correct one symbol. A null f from
// gf_tables also fails here, so callers need no separate test.
bool rs_arguments_valid(const gf_field *f, unsigned n, unsigned k)
{
    if (!f || n <= 1 || k == 0 || k >= n || n > f->order)
        return false;
    return ((n - k) % 2) == 0;
}

/* Evaluates the locator C (degree up to nsym, C[0] constant term) at x. */
unsigned poly_eval_low_first(const gf_field *f, const uint8_t *poly, unsigned degree, unsigned x)
{
    // Sums poly[i] * x^i, with power carrying x^i from one term to the next. The caller passes
    // degree nsym, and coefficients above the real locator degree are zero from berlekamp_massey's
    // memset, so they add nothing.
    unsigned result = 0;
    unsigned power = 1;
    for (unsigned i = 0; i <= degree; ++i) {
        result ^= gf_mul(f, poly[i], power);
        power = gf_mul(f, power, x);
    }
    return result;
}

/* Berlekamp-Massey on S_1..S_nsym; leaves the locator in c (low degree first), returns L. */
unsigned berlekamp_massey(const gf_field *f, const uint8_t *syndromes, unsigned nsym, uint8_t *c)
{
    // b_poly is the locator from before the last length change. saved keeps c during an update
    // that will become that copy. shift is the power of x applied to b_poly, and last is the
    // discrepancy recorded when b_poly was taken.
    uint8_t b_poly[RS_MAX_SYMBOLS] = {0};
    uint8_t saved[RS_MAX_SYMBOLS];
    std::memset(c, 0, RS_MAX_SYMBOLS);
    c[0] = 1;
    b_poly[0] = 1;
    unsigned length = 0;
    unsigned shift = 1;
    unsigned last = 1;
    for (unsigned r = 1; r <= nsym; ++r) {
        // d is the discrepancy S_r + c_1 S_(r-1) + ... + c_L S_(r-L), the amount by which the
        // current locator fails to predict S_r.
        unsigned d = syndromes[r];
        for (unsigned i = 1; i <= length; ++i)
            d ^= gf_mul(f, c[i], syndromes[r - i]);
        // With no discrepancy the locator still fits, so only the x offset of b_poly grows.
        if (d == 0) {
            ++shift;
            continue;
        }
        unsigned scale = gf_div(f, d, last);
        // The length grows when 2L <= r - 1. c is copied first because the old c, not the updated
        // one, becomes the next b_poly.
        bool grow = 2 * length <= r - 1;
        if (grow)
            std::memcpy(saved, c, RS_MAX_SYMBOLS);
        // c gains (d / last) * x^shift * b_poly. Terms that would land above index nsym are
        // dropped, which keeps the writes inside the arrays.
        for (unsigned i = 0; shift + i <= nsym; ++i)
            c[shift + i] ^= (uint8_t)gf_mul(f, scale, b_poly[i]);
        if (grow) {
            length = r - length;
            std::memcpy(b_poly, saved, RS_MAX_SYMBOLS);
            last = d;
            shift = 1;
        } else {
            ++shift;
        }
    }
    return length;
}

} // namespace

void rs_generator(const gf_field *f, unsigned nsym, uint8_t *out)
{
    if (!f || !out || nsym >= RS_MAX_SYMBOLS)
        return;
    std::memset(out, 0, nsym + 1);
    out[0] = 1;
    for (unsigned j = 1; j <= nsym; ++j) {
        // Each pass multiplies by (x + exp[j]), subtraction being XOR here, and walks i downward
        // so out[i - 1] is read before it changes. For nsym = 2 with a = exp[1]: after j = 1 out
        // is [1, a], and j = 2 gives [1, a + a^2, a^3].
        unsigned root = f->exp[j % f->order];
        /* Multiply by (x - root): highest degree first, so walk from the new low end. */
        for (unsigned i = j; i >= 1; --i)
            out[i] ^= (uint8_t)gf_mul(f, out[i - 1], root);
    }
}

int rs_encode(unsigned m, unsigned n, unsigned k, const uint8_t *data, uint8_t *parity)
{
    const gf_field *f = gf_tables(m);
    if (!data || !parity || !rs_arguments_valid(f, n, k))
        return MOVRA_MODEM_EARG;
    unsigned nsym = n - k;
    uint8_t generator[RS_MAX_SYMBOLS];
    // work holds the data as the high coefficients of data * x^nsym, followed by nsym zero slots
    // where the remainder collects.
    uint8_t work[RS_MAX_SYMBOLS] = {0};
    for (unsigned i = 0; i < k; ++i) {
        if (data[i] >= f->q)
            return MOVRA_MODEM_EARG;
        work[i] = data[i];
    }
    rs_generator(f, nsym, generator);
    // This is long division by the monic generator. Adding c * g at offset i clears work[i]
    // because generator[0] is 1, and zero leading terms are skipped.
    for (unsigned i = 0; i < k; ++i) {
        unsigned c = work[i];
        if (c == 0)
            continue;
        for (unsigned j = 0; j <= nsym; ++j)
            work[i + j] ^= (uint8_t)gf_mul(f, generator[j], c);
    }
    // What remains in work[k..n-1] is the remainder, so data followed by parity is a multiple of
    // the generator and all its syndromes are zero.
    std::memcpy(parity, work + k, nsym);
    return MOVRA_MODEM_OK;
}

void rs_syndromes(const gf_field *f, const uint8_t *codeword, unsigned n, unsigned nsym,
                  uint8_t *out)
{
    // S_j is the codeword evaluated at exp[j], with codeword[0] the coefficient of x^(n-1). Zero
    // symbols are skipped, and out[0] is never written.
    for (unsigned j = 1; j <= nsym; ++j) {
        unsigned alpha_j = f->exp[j % f->order];
        unsigned s = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (codeword[i] != 0)
                s ^= gf_mul(f, codeword[i], gf_pow(f, alpha_j, (long)(n - 1 - i)));
        }
        out[j] = (uint8_t)s;
    }
}

int rs_syndromes_zero(const gf_field *f, const uint8_t *codeword, unsigned n, unsigned nsym)
{
    // There is one extra entry because the syndromes sit at indices 1..nsym.
    uint8_t s[RS_MAX_SYMBOLS + 1];
    rs_syndromes(f, codeword, n, nsym, s);
    for (unsigned j = 1; j <= nsym; ++j) {
        if (s[j] != 0)
            return 0;
    }
    return 1;
}

int gf_solve(const gf_field *f, unsigned size, uint8_t matrix[][RS_MAX_SYMBOLS], uint8_t *rhs,
             uint8_t *out)
{
    if (!f || size == 0 || size > RS_MAX_SYMBOLS)
        return MOVRA_MODEM_EARG;
    // For each column, the first row from col downward with a nonzero entry becomes the pivot. If
    // no such row exists the matrix is singular.
    for (unsigned col = 0; col < size; ++col) {
        unsigned pivot = col;
        while (pivot < size && matrix[pivot][col] == 0)
            ++pivot;
        if (pivot == size)
            return MOVRA_MODEM_EARG;
        if (pivot != col) {
            uint8_t row[RS_MAX_SYMBOLS];
            std::memcpy(row, matrix[pivot], RS_MAX_SYMBOLS);
            std::memcpy(matrix[pivot], matrix[col], RS_MAX_SYMBOLS);
            std::memcpy(matrix[col], row, RS_MAX_SYMBOLS);
            uint8_t t = rhs[pivot];
            rhs[pivot] = rhs[col];
            rhs[col] = t;
        }
        // The pivot row is scaled so the pivot becomes 1, then the column is cleared from every
        // other row. Once every column is done the matrix is the identity, and rhs holds the
        // solution.
        unsigned inv = gf_inv(f, matrix[col][col]);
        for (unsigned j = 0; j < size; ++j)
            matrix[col][j] = (uint8_t)gf_mul(f, matrix[col][j], inv);
        rhs[col] = (uint8_t)gf_mul(f, rhs[col], inv);
        for (unsigned r = 0; r < size; ++r) {
            unsigned factor = matrix[r][col];
            if (r == col || factor == 0)
                continue;
            for (unsigned j = 0; j < size; ++j)
                matrix[r][j] ^= (uint8_t)gf_mul(f, factor, matrix[col][j]);
            rhs[r] ^= (uint8_t)gf_mul(f, factor, rhs[col]);
        }
    }
    std::memcpy(out, rhs, size);
    return MOVRA_MODEM_OK;
}

int rs_decode(unsigned m, unsigned n, unsigned k, uint8_t *codeword)
{
    const gf_field *f = gf_tables(m);
    if (!codeword || !rs_arguments_valid(f, n, k))
        return MOVRA_MODEM_EARG;
    for (unsigned i = 0; i < n; ++i) {
        if (codeword[i] >= f->q)
            return MOVRA_MODEM_EARG;
    }
    unsigned nsym = n - k;
    uint8_t syndromes[RS_MAX_SYMBOLS + 1];
    rs_syndromes(f, codeword, n, nsym, syndromes);
    // All-zero syndromes mean a valid codeword, which is reported as 0 with nothing changed.
    bool clean = true;
    for (unsigned j = 1; j <= nsym; ++j)
        clean = clean && syndromes[j] == 0;
    if (clean)
        return 0;

    uint8_t locator[RS_MAX_SYMBOLS];
    unsigned errors = berlekamp_massey(f, syndromes, nsym, locator);
    // L is the locator degree. More than nsym / 2 errors exceeds what nsym parity symbols can fix,
    // and L = 0 with nonzero syndromes leaves nothing to locate. For RS(4,2) only L = 1 goes on.
    if (errors == 0 || errors > nsym / 2)
        return MOVRA_MODEM_ECORRECT;

    unsigned positions[RS_MAX_SYMBOLS];
    unsigned locators[RS_MAX_SYMBOLS];
    unsigned found = 0;
    for (unsigned p = 0; p < n; ++p) {
        // Position p is given locator x = 2^(n-1-p), and an error is taken to sit there when the
        // locator polynomial vanishes at the inverse of x.
        unsigned x = gf_pow(f, 2, (long)(n - 1 - p));
        if (poly_eval_low_first(f, locator, nsym, gf_inv(f, x)) != 0)
            continue;
        // Finding more roots than L, or fewer as checked below, means the locator does not
        // describe an error pattern this code can fix.
        if (found == errors)
            return MOVRA_MODEM_ECORRECT;
        positions[found] = p;
        locators[found] = x;
        ++found;
    }
    if (found < errors)
        return MOVRA_MODEM_ECORRECT;

    // Rows j = 1..L state S_j = sum over l of Y_l * X_l^j, so solving gives each error value Y_l
    // to XOR into its found position.
    uint8_t matrix[RS_MAX_SYMBOLS][RS_MAX_SYMBOLS] = {};
    uint8_t rhs[RS_MAX_SYMBOLS];
    uint8_t values[RS_MAX_SYMBOLS];
    for (unsigned j = 1; j <= errors; ++j) {
        for (unsigned l = 0; l < errors; ++l)
            matrix[j - 1][l] = (uint8_t)gf_pow(f, locators[l], (long)j);
        rhs[j - 1] = syndromes[j];
    }
    if (gf_solve(f, errors, matrix, rhs, values) != 0)
        return MOVRA_MODEM_ECORRECT;
    for (unsigned l = 0; l < errors; ++l)
        codeword[positions[l]] ^= values[l];
    // A final check of all nsym syndromes rejects a correction that does not yield a codeword. On
    // success the number of corrected symbols is returned.
    return rs_syndromes_zero(f, codeword, n, nsym) ? (int)errors : MOVRA_MODEM_ECORRECT;
}

// n = 4 and k = 2 give two data symbols and two parity symbols, so one symbol error is
// correctable.
int rs42_encode(unsigned m, const uint8_t data[2], uint8_t parity[2])
{
    return rs_encode(m, 4, 2, data, parity);
}

int rs42_decode(unsigned m, uint8_t codeword[4])
{
    return rs_decode(m, 4, 2, codeword);
}

// The arguments are ignored and nothing is written.
int fec_unsupported_1(unsigned, const uint8_t *, uint8_t *)
{
    return MOVRA_MODEM_EUNSUPPORTED;
}

int fec_unsupported_2(unsigned, const uint8_t *, uint8_t *)
{
    return MOVRA_MODEM_EUNSUPPORTED;
}

int fec_unsupported_3(unsigned, const uint8_t *, uint8_t *)
{
    return MOVRA_MODEM_EUNSUPPORTED;
}

} // namespace movra_modem_internal
