// The Correspondents page's rules: the shown order, the link-state word and the text to add.
#pragma once

#include <QString>
#include <QStringList>

/* The stored list sorted case-insensitively for showing; the stored order is kept as it is. */
QStringList correspondentsForDisplay(const QStringList &stored);
/* The link-state word to show: "active", "completed" or "incomplete" exactly, else empty (shown as "—"). */
QString knownLinkState(const QString &providerAnswer);
/* The callsign an add stores for the field's text; empty when nothing usable is left. */
QString correspondentToAdd(const QString &fieldText);
