// Report fields, coordinate words and great-circle distance.
#include "peer_records.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace movra {

void parseReportFields(const QString& text, QMap<QString, QString>* fields, double* snr)
{
    QString t = text.trimmed();
    // A leading '?' or 'R' is cut off only as a lone command letter, when it stands alone or is
    // followed by a space. So "R SNR=-7" loses it, but "RST=5" is kept as a field.
    if (!t.isEmpty() && (t.at(0) == QLatin1Char('?') || t.at(0) == QLatin1Char('R'))
        && (t.size() == 1 || t.at(1) == QLatin1Char(' ')))
        t = t.mid(1).trimmed();
    for (const QString& part : t.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        // Parts without '=', or that start with '=', are skipped.
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toUpper();
        const QString value = part.mid(eq + 1).trimmed();
        // A repeated key overwrites its earlier value; both output pointers may be null.
        if (fields)
            fields->insert(key, value);
        bool ok = false;
        const double number = value.toDouble(&ok);
        // snr stays untouched unless an SNR field holds a finite number; with several SNR fields
        // the last valid one wins.
        if (key == QLatin1String("SNR") && ok && std::isfinite(number) && snr)
            *snr = number;
    }
}

double parseCoordValue(const QString& word)
{
    QString w = word.trimmed();
    if (w.isEmpty())
        return 0.0;
    // Only a hemisphere letter is cut off: "55.75" keeps its last digit.
    const QChar last = w.back().toUpper();
    // For example, "37.6W" gives -37.6 and "55.75" gives 55.75. A word that does not parse gives
    // 0.
    const bool hemisphere = last == QLatin1Char('N') || last == QLatin1Char('S')
                            || last == QLatin1Char('E') || last == QLatin1Char('W');
    if (hemisphere)
        w.chop(1);
    bool ok = false;
    double value = w.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0.0;
    return (last == QLatin1Char('S') || last == QLatin1Char('W')) ? -value : value;
}

bool parseCoordPair(const QString& text, double* lat, double* lon)
{
    // Only the first two space-separated words are used, and later words are ignored. Both
    // pointers are written without a null check.
    const QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    *lat = parseCoordValue(words.at(0));
    *lon = parseCoordValue(words.at(1));
    return true;
}

double greatCircleDistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = M_PI / 180.0;
    const double dPhi = (lat2 - lat1) * rad;
    const double dLambda = (lon2 - lon1) * rad;
    // This is the haversine formula with a mean Earth radius of 6371 km. std::min keeps rounding
    // from pushing the asin argument above 1. For example, (0,0) to (0,1) gives about 111.19 km.
    const double a = std::pow(std::sin(dPhi / 2), 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::pow(std::sin(dLambda / 2), 2);
    return 2.0 * 6371.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

} // namespace movra
