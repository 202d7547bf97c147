// The service task actions that open a session with one station: a connection request, and
// the automatic contact once the station has its automatic-contact machine.
#include "app_controller.h"

namespace movra {

bool AppController::startServerTaskSession(int action, const QString& dst, const QStringList& fields)
{
    if (action == 3)
        return sendQuery(dst, fields, true);
    // No automatic contact can be started here yet: the task is reported as not sent.
    return false;
}

} // namespace movra
