// The Correspondents page's rules.
#include "correspondent_rules.h"

#include "callsign_rules.h"

#include <algorithm>

QStringList correspondentsForDisplay(const QStringList &stored)
{
    QStringList sorted = stored;
    // Stable sorting keeps the stored order among callsigns that differ only in case.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

QString knownLinkState(const QString &providerAnswer)
{
    static const QStringList known = {QStringLiteral("active"), QStringLiteral("completed"),
                                      QStringLiteral("incomplete")};
    // The comparison is exact, so "Active" or " active" becomes empty.
    return known.contains(providerAnswer) ? providerAnswer : QString();
}

QString correspondentToAdd(const QString &fieldText)
{
    // Surrounding whitespace is trimmed before normalizeCallsign sees the text.
    return normalizeCallsign(fieldText.trimmed());
}
