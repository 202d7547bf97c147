/* ZoneHysteresis: the remembered SNR zone of a signal-quality display; the panes advance it. */
#ifndef MOVRA_STORAGE_ZONE_HYSTERESIS_H
#define MOVRA_STORAGE_ZONE_HYSTERESIS_H

#include <QtGlobal>

struct ZoneHysteresis {
    qint32 zone = -1;            // -1 until the first value
    qint64 pendingSinceMs = 0;   // 0 when no zone change is pending
};

#endif
