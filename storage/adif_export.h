/* ADIF (ADI) export of completed contacts for import into other logging programs. */
#ifndef MOVRA_STORAGE_ADIF_EXPORT_H
#define MOVRA_STORAGE_ADIF_EXPORT_H

#include "session_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

/* "<NAME:length>value", the length counting the value's UTF-8 bytes. */
QString adifField(const QString &name, const QString &value);

/* One record line of a completed session, closed by "<EOR>", without a line end. */
QString adifRecordLine(const Session &session);

/* The whole file: the header and one record line per session whose status is "completed". */
QByteArray adifFileContent(const QList<Session> &sessions);

/* Writes adifFileContent through a temporary file that replaces the old one only when
 * everything was written; on failure *error (when given) holds the system's reason. */
bool writeAdifFile(const QString &path, const QList<Session> &sessions, QString *error = nullptr);

#endif
