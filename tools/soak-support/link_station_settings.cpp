// Settings of a station on the simulated air link.
#include "link_station_settings.h"

#include "app_settings.h"

namespace soak {

// Every write goes to the settings object passed in, not to the shared instance, so two stations
// in one process each keep their own values; the callsign is written last.
void prepareLinkStation(AppSettings& settings, const QString& call)
{
    settings.setPttMode(QStringLiteral("man"));
    settings.setAudioOverTci(false);
    settings.setTciEndpoint(QStringLiteral("127.0.0.1"), 1);
    settings.setRigctldEndpoint(QStringLiteral("127.0.0.1"), 1);
    settings.setCatLinkMethod(QStringLiteral("none"));
    settings.setAutoSendOutbox(false);
    settings.setAutoSaveInbox(false);
    settings.setAutoAnswer(false);
    settings.setAutoAnswerAll(false);
    settings.setCallsign(call);
}

} // namespace soak
