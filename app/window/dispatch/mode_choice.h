// The transmit mode the mode-change dialogs start from and what they send: a speed code, a
// position among the selectable bands and a FEC table index, read from a correspondent's
// recommendation text or written as a "B" command.
#pragma once

#include <QString>

struct ModeChoice
{
    int speedCode = 1;    // 1..5
    int bandPosition = 0; // position among the selectable bands
    int fecIndex = 0;     // index of the FEC table
};

/* The band position bounded to the selectable bands (0 when there are none). */
int boundedBandPosition(int position);

/* A recommendation text read over start: every "S=", "B=" and "F=" value in order (a later one
 * wins; unknown values are skipped), then the speed the text's own SNR report recommends, if it
 * carries one. */
ModeChoice recommendedMode(const QString &text, const ModeChoice &start);

/* "B S=<symbol time> B=<band width> F=<FEC name>" for the choice. */
QString modeChangeText(const ModeChoice &choice);
