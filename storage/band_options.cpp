/* Modem band options: the bands the modem's tone plan marks selectable, in ascending order. */
#include "band_options.h"

#include "movra_modem.h"

#include <algorithm>

namespace {

// Band codes run from 0 to 4 inclusive. availableBands asks the modem about each code in that
// range, and bandOptionLabel and bandWidthTextOf clamp their argument into it before calling the
// modem.
const int LOWEST_BAND = 0;
const int HIGHEST_BAND = 4;

} // namespace

QList<int> availableBands()
{
    QList<int> bands;
    for (int band = LOWEST_BAND; band <= HIGHEST_BAND; ++band) {
        if (movra_modem_band_selectable(static_cast<unsigned>(band)))
            bands.append(band);
    }
    return bands;
}

QString bandOptionLabel(int band)
{
    // An out-of-range band is clamped to the nearest end, so -3 reads band 0 and 9 reads band 4;
    // the modem is never asked about a code outside 0 to 4.
    const unsigned bounded = static_cast<unsigned>(std::clamp(band, LOWEST_BAND, HIGHEST_BAND));
    return formatBandOptionLabel(static_cast<int>(movra_modem_band_width_hz(bounded)),
                                 static_cast<int>(movra_modem_band_bits_per_symbol(bounded)));
}

QString formatBandOptionLabel(int width, int bits)
{
    return QStringLiteral("%1 / %2").arg(width).arg(bits);
}

QStringList bandOptionLabels()
{
    QStringList labels;
    for (int band : availableBands())
        labels.append(bandOptionLabel(band));
    return labels;
}

// Maps a position in the selectable list to its band code. An empty list gives 0, and a position
// outside the list gives the first selectable band.
int bandCodeAt(int position)
{
    const QList<int> bands = availableBands();
    if (bands.isEmpty())
        return 0;
    if (position < 0 || position >= bands.size())
        return bands.first();
    return bands.at(position);
}

QString bandWidthText(int position)
{
    return QString::number(movra_modem_band_width_hz(static_cast<unsigned>(bandCodeAt(position))));
}

QString bandWidthTextOf(int band)
{
    const unsigned bounded = static_cast<unsigned>(std::clamp(band, LOWEST_BAND, HIGHEST_BAND));
    return QString::number(movra_modem_band_width_hz(bounded));
}

int listIndexOfBand(int band)
{
    // indexOf gives -1 for a band that is not selectable, and max turns that into 0, so such a
    // band maps to the first list entry.
    return std::max(0, static_cast<int>(availableBands().indexOf(band)));
}

// Inverse of bandWidthText: returns the position whose width text equals the trimmed text, or -1
// when none does, with no fallback as in bandCodeAt. If two bands share a width, the earlier
// position wins.
int bandListPosFromText(const QString &text)
{
    const QString wanted = text.trimmed();
    const QList<int> bands = availableBands();
    for (int i = 0; i < bands.size(); ++i) {
        if (QString::number(movra_modem_band_width_hz(static_cast<unsigned>(bands.at(i)))) == wanted)
            return i;
    }
    return -1;
}
