/* ADIF (ADI) export of completed contacts for import into other logging programs. */
#ifndef MOVRA_STORAGE_ADIF_EXPORT_H
#define MOVRA_STORAGE_ADIF_EXPORT_H

#include "session_records.h"

#include <QList>
#include <QString>

/* "<NAME:length>value", the length counting the value's UTF-8 bytes. */
QString adifField(const QString &name, const QString &value);

/* One record line of a completed session, closed by "<EOR>", without a line end. */
QString adifRecordLine(const Session &session);

/* Writes the header and one record per session whose status is "completed", through a
 * temporary file that replaces the old one only when everything was written. */
bool writeAdifFile(const QString &path, const QList<Session> &sessions);

#endif
