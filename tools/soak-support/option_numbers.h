// Numbers in command-line options, checked whole: no trailing characters, within limits.
#pragma once

namespace soak {

// A decimal number; false when the text is not one.
bool parseNumber(const char* text, double& out);
// A whole number within min..max; false otherwise.
bool parseWhole(const char* text, long long min, long long max, long long& out);

} // namespace soak
