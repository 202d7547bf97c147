/* The three-character SNR code of signal reports, and the symbol error ratio as a percentage. */
#ifndef MOVRA_STORAGE_SNR_CODE_H
#define MOVRA_STORAGE_SNR_CODE_H

#include <QString>

#include <cstddef>

/* dB times 10, halves away from zero, bounded to -690..690; NaN gives 0. */
int snrToTenths(double snrDb);
/* Writes the code and its terminator; nothing when the buffer is null or holds 3 bytes or fewer. */
void formatSnrCode(int tenths, char *buffer, size_t capacity);
QString snrCodeText(int tenths);

/* 0..100; 0 for a ratio of 0 or less and for NaN. */
int serPercent(double ratio);

#endif
