// Numbers in command-line options.
#include "option_numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace soak {

bool parseNumber(const char* text, double& out)
{
    char* end = nullptr;
    // strtod sets errno only on failure, so a stale value would otherwise reject good input.
    errno = 0;
    out = std::strtod(text, &end);
    // end != text rejects empty or non-numeric text, *end == '\0' rejects "4x", and isfinite
    // rejects "inf" and "nan", which strtod accepts.
    return end && end != text && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool parseWhole(const char* text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    // Base 10, so "0x10" stops at 'x' and fails; out is written even when false is returned.
    return end && end != text && *end == '\0' && errno == 0 && out >= min && out <= max;
}

} // namespace soak
