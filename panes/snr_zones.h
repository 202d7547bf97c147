// SNR zones of the correspondent's report line (0 worst .. 7 best) and the hysteresis that keeps
// the shown zone steady while the SNR hovers around a zone edge.
#pragma once

#include "zone_hysteresis.h"

#include <QtGlobal>

/* How far (dB) beyond the edge next to the shown zone a value must lie to count for a change. */
constexpr double kZoneMarginDb = 2.0;
/* How long (ms) such values must keep coming before the shown zone moves. */
constexpr qint64 kZoneHoldMs = 2000;

/* The lower SNR edge (dB) of a zone; the zone is clamped to 0..7. */
double snrZoneThreshold(int zone);

/* The highest zone whose lower edge the SNR reaches; 0 for anything lower and for NaN. */
int snrZoneOf(double snrDb);

/* Advances the shown zone with a new SNR seen at nowMs and returns the zone to show. The first
 * value is shown at once; later a different zone is taken only after values at least marginDb
 * beyond the edge next to the shown zone kept coming for holdMs, and then the zone jumps straight
 * to the latest value's zone. */
int updateZoneHysteresis(ZoneHysteresis &state, double snrDb, qint64 nowMs, double marginDb,
                         qint64 holdMs);

/* Forgets the shown zone, so the next value is shown at once. */
void resetZoneHysteresis(ZoneHysteresis &state);
