/* Where the station keeps its data files, and where older versions kept them. */
#ifndef MOVRA_STORAGE_DATA_PATHS_H
#define MOVRA_STORAGE_DATA_PATHS_H

#include <QString>
#include <QStringList>

/* The per-user application-local data folder; empty when no usable folder can be named. */
QString appLocalDataDir();
/* Creates the data folder (owner-only access) when it is missing; false when that fails. */
bool ensureAppLocalDataDir();

/* Absolute paths of the three data files; empty when the data folder is unknown. */
QString settingsFilePath();
QString sessionsFilePath();
QString messagesFilePath();

/* Older locations of a data file, in the order they are tried. */
QStringList legacyDataFileCandidates(const QString &fileName);

#endif
