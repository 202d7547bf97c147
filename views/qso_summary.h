// The texts of the QSO log: a contact's list line, its ADIF-style summary, and the operator's
// own ADIF fields of a contact, kept apart from the dialog so they are testable alone.
#pragma once

#include "session_records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace movra {

/* One operator field: its ADIF row label ("SIG:") and the QsoData member it edits. */
struct QsoOperatorField
{
    const char *label;
    QString QsoData::*member;
};

/* The nine operator fields in screen order; NOTES is the last one. */
const QList<QsoOperatorField> &qsoOperatorFields();

/* The operator fields' values of the contact, in screen order. */
QStringList qsoOperatorValues(const QsoData &qso);
/* The contact with the operator fields set from values in screen order, exactly as given;
 * missing values leave their fields as they were. */
QsoData withQsoOperatorValues(QsoData qso, const QStringList &values);

/* True for a session the QSO log lists: status exactly "completed". */
bool isListedQso(const Session &session);
/* "CALL  yyyy-MM-dd HH:mm  BAND", the start given in the zone. */
QString qsoListText(const Session &session, const QTimeZone &zone);
/* Five lines ending in line feeds: call; date and times (UTC, as in the ADIF file, and
 * marked so); band, frequency and mode; reports; grid, power, operators and distance. */
QString qsoSummaryText(const Session &session);

} // namespace movra
