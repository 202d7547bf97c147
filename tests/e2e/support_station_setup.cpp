// The real program's settings and leak suppressions for the end-to-end tests.
#include "support_station_setup.h"

#include "support_controller_fixture.h"
#include "support_sound_paths.h"

#include "app_settings.h"

#include <QDir>
#include <QFile>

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

QString writeLeakSuppressions(const QString& folder)
{
    // The system's message-bus library, which the X11 platform loads, keeps a buffer to the
    // end; that is not the program's leak.
    const QString path = QDir(folder).filePath(QStringLiteral("leaks.supp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("leak:libdbus-1.so\n") < 0)
        return QString();
    return path;
}

} // namespace movra::test
