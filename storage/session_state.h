/* The kind of a correspondent's session line, from its pair status and newest session status. */
#ifndef MOVRA_STORAGE_SESSION_STATE_H
#define MOVRA_STORAGE_SESSION_STATE_H

#include <QString>

/* 0 no session, 1 establishing, 2 established, 3 completed, 4 incomplete. */
int sessionStateKind(int pairStatus, const QString &sessionStatus);
/* The same rule under the name the web-service and automation side use. */
int mapOutboxState(int pairStatus, const QString &sessionStatus);

#endif
