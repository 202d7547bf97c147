/* Input rules for station-profile values: region, locator, coordinates, altitude, power and the rest. */
#ifndef MOVRA_STORAGE_PROFILE_RULES_H
#define MOVRA_STORAGE_PROFILE_RULES_H

#include <QString>

QString normalizeRegion(const QString &text);
bool isValidRegion(const QString &text);

QString normalizeLocator(const QString &text);
bool isValidLocator(const QString &text);

/* Digits with at most one point: integer part cut to integerDigits, fraction to 6 digits. */
QString normalizeDecimalText(const QString &text, int integerDigits);
QString normalizeCoordinates(const QString &text);
bool isValidCoordinates(const QString &text);

QString normalizeAltitude(const QString &text);
bool isValidAltitude(const QString &text);
QString normalizePower(const QString &text);
bool isValidPower(const QString &text);

QString normalizeTwoDigits(const QString &text);
QString normalizeProfileText(const QString &text);

#endif
