// The real program's settings for the end-to-end tests.
#include "support_station_setup.h"

#include "support_controller_fixture.h"
#include "support_sound_paths.h"

#include "app_settings.h"
#include "fake_service.h"

#include <QDateTime>

namespace movra::test {

void useKeyedStation(AppSettings& settings, quint16 rigPort, const SoundPaths& sound)
{
    // This runs first, so any of the settings below that it also sets are overwritten.
    useLoopbackDefaults(settings);
    useRigctldPtt(settings, rigPort);
    settings.setCallsign(kStationCallsign);
    settings.setLanguage(QStringLiteral("en"));
    // The capture device is the remapped source, because the program cannot pick the air sink's
    // monitor itself.
    settings.setAudioInput(sound.captureDevice());
    settings.setAudioOutput(sound.playbackDevice());
    settings.setPhySpeed(5);
    settings.setPhyBand(1);
    settings.setPhyFec(5);
    settings.setDefaultAddr(kStationCorrespondent);
}

QString addServiceStation(FakeService& service)
{
    service.addUser(QStringLiteral("op1"), QStringLiteral("secret"));
    // The station uses the same callsign as useKeyedStation, so the service's station matches the
    // program's own.
    return service.addStation(QStringLiteral("op1"), QStringLiteral("Home"), kStationCallsign,
                              QStringLiteral("KO85"));
}

void useKeptServiceSession(AppSettings& settings, FakeService& service, const QString& stationId)
{
    // The session and the station both count from an hour back.
    const qint64 anHourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    settings.setProfileFieldValue(QStringLiteral("QTHLOC"), QStringLiteral("ko85"));
    settings.setSrvNickname(QStringLiteral("op1"));
    // The token comes from the same fake service that will check it.
    settings.setSrvToken(service.issueToken(QStringLiteral("op1")));
    settings.setSrvStationId(stationId);
    settings.setSrvSessionSince(anHourAgo);
    settings.setSrvStationSince(anHourAgo);
}

} // namespace movra::test
