/* Session line kind: the pair status decides, and an ended session counts as completed only
 * when the session log says exactly "completed". */
#include "session_state.h"

int sessionStateKind(int pairStatus, const QString &sessionStatus)
{
    switch (pairStatus) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return sessionStatus == QLatin1String("completed") ? 3 : 4;
    default:
        return 0;
    }
}

int mapOutboxState(int pairStatus, const QString &sessionStatus)
{
    return sessionStateKind(pairStatus, sessionStatus);
}
