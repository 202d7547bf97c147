/* Modulation and submode codes: SSB (USB, LSB), AM (AM, DSB, SSB-AM), FM (FM, NFM, WFM). */
#include "metadata_codes.h"

#include <algorithm>

namespace {

const int MODE_SSB = 0;
const int MODE_AM = 1;
const int MODE_FM = 2;

} // namespace

uint8_t modulationCode(int modePosition)
{
    if (modePosition >= MODE_SSB && modePosition <= MODE_FM)
        return static_cast<uint8_t>(modePosition + 1);
    return 0;
}

uint8_t submodeCode(int modePosition, int submodePosition)
{
    if (submodePosition <= 0)
        return 0;
    if (modePosition == MODE_SSB)
        return static_cast<uint8_t>(std::min(submodePosition, 2));
    if (modePosition == MODE_AM || modePosition == MODE_FM)
        return static_cast<uint8_t>(std::min(submodePosition, 3));
    return 0;
}
