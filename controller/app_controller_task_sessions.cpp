// The service task actions that open a session with one station: an automatic contact, or a
// pairing start with a connection request.
#include "app_controller.h"

namespace movra {

bool AppController::startServerTaskSession(int action, const QString& dst, const QStringList& fields)
{
    if (action == 2) {
        // Its first query goes out at once on the free channel; a contact that does not
        // start puts nothing on the air, which the caller reports as not sent.
        startAutoQso(dst);
        return true;
    }
    startPairing(dst);
    return sendQuery(dst, fields, true);
}

} // namespace movra
