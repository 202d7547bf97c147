/* Speed codes 1..5 and their selector positions and labels. */
#ifndef MOVRA_STORAGE_SPEED_CODES_H
#define MOVRA_STORAGE_SPEED_CODES_H

#include <QString>

int speedCodeFromIndex(int index);
int speedIndexFromCode(int code);
/* "×n" with n bounded to 1..5. */
QString speedMultiplierLabel(int n);
/* The symbol time in milliseconds a mode text names for a speed code bounded to 1..5:
 * "200", "150", "100", "50", "40". */
QString speedSymbolTimeText(int code);
/* The speed code whose symbol-time text equals the text exactly; -1 when none. */
int speedCodeOfSymbolTimeText(const QString &text);

#endif
