/* JSON objects of the sessions file: sessions, their messages, QSO data, reports and
 * history entries. Readers give every missing or mistyped member its default. */
#ifndef MOVRA_STORAGE_SESSION_JSON_H
#define MOVRA_STORAGE_SESSION_JSON_H

#include "session_records.h"

#include <QJsonObject>

QJsonObject reportToJson(const SessionReport &report);
SessionReport reportFromJson(const QJsonObject &object);

QJsonObject qsoDataToJson(const QsoData &qso);
QsoData qsoDataFromJson(const QJsonObject &object);

QJsonObject sessionMessageToJson(const SessionMessage &message);
SessionMessage sessionMessageFromJson(const QJsonObject &object);

QJsonObject sessionToJson(const Session &session);
Session sessionFromJson(const QJsonObject &object);

QJsonObject historyEntryToJson(const HistoryEntry &entry);
HistoryEntry historyEntryFromJson(const QJsonObject &object);

#endif
