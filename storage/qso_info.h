/* QsoInfo: the summary of a completed contact, from the station controller to the QSO log. */
#ifndef MOVRA_STORAGE_QSO_INFO_H
#define MOVRA_STORAGE_QSO_INFO_H

#include <QMetaType>
#include <QString>

namespace movra {

struct QsoInfo {
    QString callsign;
    qint64 startedMs = 0;        // controller clock when the session reached the report state
    qint64 endedMs = 0;
    double snrSentDb = -999.0;   // our measurement of the correspondent; -999 when none
    double snrRcvdDb = -999.0;   // what the correspondent reported for us; -999 when none
    double ser = 0.0;            // symbol-error ratio 0..1; -1 when not measured
    QString qthLoc;
    QString pwr;
    QString op;
    QString coord;
    double distanceKm = -1.0;    // -1 when either side's coordinates are unknown
};

} // namespace movra

Q_DECLARE_METATYPE(movra::QsoInfo)

#endif
