// The real program's settings for the end-to-end tests.
#include "support_station_setup.h"

#include "support_controller_fixture.h"
#include "support_sound_paths.h"

#include "app_settings.h"

namespace movra::test {

void useKeyedStation(AppSettings& settings, quint16 rigPort, const SoundPaths& sound)
{
    useLoopbackDefaults(settings);
    useRigctldPtt(settings, rigPort);
    settings.setCallsign(kStationCallsign);
    settings.setLanguage(QStringLiteral("en"));
    settings.setAudioInput(sound.captureDevice());
    settings.setAudioOutput(sound.playbackDevice());
    settings.setPhySpeed(5);
    settings.setPhyBand(1);
    settings.setPhyFec(5);
    settings.setDefaultAddr(kStationCorrespondent);
}

} // namespace movra::test
