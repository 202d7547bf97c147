/* The amateur band plan: 29 bands with their default frequencies, edges and ADIF names. */
#ifndef MOVRA_STORAGE_BAND_PLAN_H
#define MOVRA_STORAGE_BAND_PLAN_H

#include <QString>
#include <QtGlobal>

struct BandInfo {
    qint32 id;
    qint64 defaultHz;
    qint64 lowHz;
    qint64 highHz;
};

/* Display name of a band id, in the band selector's order. */
struct BandName {
    const char *name;
    qint32 id;
};

const BandInfo *bandTable();
int bandTableSize();
const BandName *bandNameTable();
int bandNameTableSize();

/* The first band whose edges (both inclusive) hold the frequency; 0 when none. */
int bandForFrequency(qint64 frequencyHz);
qint64 defaultFrequencyForBand(int bandId);
QString bandAdifName(int bandId);
bool isHfBand(int bandId);

#endif
