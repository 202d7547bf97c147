// Screenshot scenes of the web-service dialogs: picking the installation's station, logging in
// again after the service ended the session, and the update offer and block messages.
#include "scene_registry.h"

#include "srv_reauth_dialog.h"
#include "station_pick_dialog.h"
#include "update_offer_dialog.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds one station object from ASCII literals, with the keys the pick dialog is handed.
QJsonObject station(const char *id, const char *name, const char *callsign, const char *locator)
{
    return QJsonObject{{QStringLiteral("station_id"), QString::fromLatin1(id)},
                       {QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("callsign"), QString::fromLatin1(callsign)},
                       {QStringLiteral("qthloc"), QString::fromLatin1(locator)}};
}

} // namespace

// Two stations are listed, and the second constructor argument matches the first station's id.
MOVRA_SCREENSHOT_SCENE("station-pick-dialog", 460, 200)
{
    const QJsonArray stations{station("st-1", "Home shack", "UA3ABC", "KO85TS"),
                              station("st-2", "Field day", "UA3ABC/P", "KO86")};
    return new movra::StationPickDialog(stations, QStringLiteral("st-1"));
}

MOVRA_SCREENSHOT_SCENE("srv-reauth-dialog", 420, 240)
{
    auto *dialog = new movra::SrvReauthDialog(QStringLiteral("ua3abc"));
    // The error line comes from the dialog's own loginErrorText for that service code, not from
    // text written here.
    dialog->setError(movra::SrvReauthDialog::loginErrorText(QStringLiteral("invalid_credentials")));
    return dialog;
}

MOVRA_SCREENSHOT_SCENE("update-offer-dialog", 460, 200)
{
    // The version and the notes are fixture text passed straight to the dialog.
    return new UpdateOfferDialog(QStringLiteral("2.4.0"),
                                 QStringLiteral("Faster decoding on weak signals.\n"
                                                "New themes and a Russian translation fix."));
}

// The blocked dialog takes no data.
MOVRA_SCREENSHOT_SCENE("blocked-dialog", 420, 140) { return new BlockedDialog; }
