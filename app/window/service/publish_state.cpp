// The server dot's state and the publishing rows.
#include "publish_state.h"

#include "display_time_zone.h"

#include <QCoreApplication>

namespace {

// Zero or less means unset and shows an em dash; any later moment is formatted with the display
// zone.
QString sinceText(qint64 secs)
{
    return secs > 0 ? formatWithZone(secs) : QString::fromUtf8("\u2014");
}

} // namespace

QString serverIndicatorState(bool loggedIn, bool online)
{
    // Logged out gives "off" whatever online says; online only chooses between "ok" and "try".
    if (!loggedIn)
        return QStringLiteral("off");
    return online ? QStringLiteral("ok") : QStringLiteral("try");
}

PublishRows publishRowsOf(const PublishFacts &f)
{
    PublishRows rows;
    // A pending re-login counts as a session here, so its times stay shown; otherwise both rows
    // show the dash and the publishing line stays empty.
    if (!f.loggedIn && !f.reauthPending) {
        rows.loggedInSince = sinceText(0);
        rows.stationBoundSince = sinceText(0);
        return rows;
    }
    rows.loggedInSince = sinceText(f.sessionSince);
    rows.stationBoundSince = sinceText(f.stationSince);
    // Checked before the station, so an expired session wins: reauthPending with unsent 3 gives
    // the expiry text with "Unsent contacts: 3" even when a station is bound.
    if (f.reauthPending) {
        rows.publishing = f.unsent == 0
            ? QCoreApplication::translate("MainWindow", "Session expired — log in again.")
            : QCoreApplication::translate("MainWindow", "Session expired — log in again. Unsent contacts: %1").arg(f.unsent);
    } else if (f.stationBound) {
        // A bound station with windowStart 0 leaves the publishing line empty.
        if (f.windowStart > 0)
            rows.publishing = QCoreApplication::translate("MainWindow", "Only contacts after %1 will be published. Unsent contacts: %2")
                                  .arg(formatWithZone(f.windowStart))
                                  .arg(f.unsent);
    } else if (f.stationIdStored) {
        // A stored id without a binding means the station could not be bound this session.
        rows.publishing =
            QCoreApplication::translate("MainWindow", "Station is unavailable — log out and log in again. Unsent contacts: %1").arg(f.unsent);
    } else {
        rows.publishing = QCoreApplication::translate("MainWindow", "Select a station — publishing will start after confirmation.");
    }
    return rows;
}
