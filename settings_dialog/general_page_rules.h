// The General page's rules: the time-zone offsets it offers and the word each box position stores.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/* "UTC" for 0, else "UTC+hh:mm" / "UTC-hh:mm". */
QString formatUtcOffset(int minutes);
/* The offered offsets in minutes, ascending: every whole hour from -12 to +14 and the half hours in use. */
QList<int> timeZoneOffsets();
/* Language box position of a stored language ("ru" 1, "en" 2, else 0) and back. */
int languageIndex(const QString &language);
QString languageAt(int index);
/* Theme box position of a theme name among the offered ones (0 is the native look). */
int themeIndex(const QStringList &themes, const QString &name);
/* The callsign to store for the field's text: trimmed and normalised. */
QString callsignToStore(const QString &fieldText);
/* Whether the callsign field's text cannot be used as it stands (empty or invalid). */
bool callsignInDanger(const QString &fieldText);
/* Whether a Save must stop for that text: not empty and invalid. */
bool callsignRefusesSave(const QString &fieldText);
