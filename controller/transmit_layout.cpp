// The played audio of a transmission and its timing figures.
#include "transmit_layout.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

namespace movra {

bool txUsesVoxTones(const QString& pttMode, bool audioOverTci)
{
    return !audioOverTci && pttMode == QLatin1String("vox");
}

bool txAppendsCatTail(bool pttCat, bool audioOverTci)
{
    return pttCat && !audioOverTci;
}

double txLevelFactor(int levelPct)
{
    return levelPct / 100.0;
}

std::vector<float> assembleTxAudio(const std::vector<float>& frame, double level,
                                   const std::vector<float>& voxLead,
                                   const std::vector<float>& voxTail, bool catTail)
{
    const size_t frameLen = frame.empty() ? 0 : frame.size() + 1;
    std::vector<float> out;
    out.reserve(kTxLeadZeros + voxLead.size() + frameLen + voxTail.size()
                + (catTail ? kTxCatTailZeros : 0));
    out.resize(kTxLeadZeros, 0.0f);
    out.insert(out.end(), voxLead.begin(), voxLead.end());
    for (float s : frame)
        out.push_back(level == 1.0 ? s : float(double(s) * level));
    // The last sample once more, so the frame does not end on a cut.
    if (!frame.empty())
        out.push_back(out.back());
    out.insert(out.end(), voxTail.begin(), voxTail.end());
    if (catTail)
        out.resize(out.size() + kTxCatTailZeros, 0.0f);
    return out;
}

int txExpectedMs(size_t sampleCount)
{
    // Bounded well below the int range, so the watchdog's grace can still be added.
    const uint64_t ms = std::min<uint64_t>(uint64_t(sampleCount) * 1000u / kTxSampleRate,
                                           uint64_t(INT32_MAX / 2));
    return int(std::max<uint64_t>(kTxMinExpectedMs, ms));
}

int txWatchdogMs(int expectedMs)
{
    return expectedMs + kTxWatchdogGraceMs;
}

int txProgressPercent(int64_t elapsedMs, int expectedMs)
{
    const int64_t percent = elapsedMs * 100 / std::max(1, expectedMs);
    return int(std::clamp<int64_t>(percent, 0, 100));
}

} // namespace movra
