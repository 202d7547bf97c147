/* The speed code to recommend to a correspondent from a signal report such as "SNR=4.5;SER=0.0100". */
#ifndef MOVRA_STORAGE_RECOMMENDED_SPEED_H
#define MOVRA_STORAGE_RECOMMENDED_SPEED_H

#include <QString>

/* Speed 1..5 for the report's SNR with a 3 dB margin; the fallback, unchanged, when the text
 * is no report or carries no SNR. */
int recommendedSpeedFromReport(const QString &text, int fallback);
/* The same rule under the name the web-service and automation side use. */
int callsignModemCode(const QString &text, int fallback);

#endif
