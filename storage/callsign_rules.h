/* Input rules for callsigns and callsign patterns (recipients, address policies). */
#ifndef MOVRA_STORAGE_CALLSIGN_RULES_H
#define MOVRA_STORAGE_CALLSIGN_RULES_H

#include <QString>

QString normalizeCallsign(const QString &text);
bool isValidCallsign(const QString &text);

QString normalizeCallsignPattern(const QString &text);
bool isValidCallsignPattern(const QString &text);

bool hasNoWildcard(const QString &text);

/* 0 plain callsign, 1 pattern with a wildcard, 2 everyone ("*" alone). */
int callsignPatternKind(const QString &text);

/* Wildcard match of a callsign against an address pattern: '*' any run, '#' one letter or
 * digit, '$' one digit. An empty callsign or pattern never matches; "*" matches everyone. */
bool callsignMatchesPattern(const QString &pattern, const QString &callsign);
/* The same test under the name the station controller uses. */
bool matchesCallsignPattern(const QString &pattern, const QString &callsign);

#endif
