/* The metadata's codes for the transceiver's modulation and submode. */
#ifndef MOVRA_STORAGE_METADATA_CODES_H
#define MOVRA_STORAGE_METADATA_CODES_H

#include <cstdint>

/* Mode positions in the list "SSB", "AM", "FM" give 1, 2, 3; any other position 0. */
uint8_t modulationCode(int modePosition);
/* Submode positions count from 1; 0 or less gives 0. */
uint8_t submodeCode(int modePosition, int submodePosition);

#endif
