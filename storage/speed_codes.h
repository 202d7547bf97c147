/* Speed codes 1..5 and their selector positions and labels. */
#ifndef MOVRA_STORAGE_SPEED_CODES_H
#define MOVRA_STORAGE_SPEED_CODES_H

#include <QString>

int speedCodeFromIndex(int index);
int speedIndexFromCode(int code);
/* "×n" with n bounded to 1..5. */
QString speedMultiplierLabel(int n);

#endif
