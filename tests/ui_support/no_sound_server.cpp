// A private socket path where nothing listens, named as the sound server of window tests.
#include "no_sound_server.h"

#include <QDir>
#include <QTemporaryDir>

namespace movra::test {

namespace {

// The folder stays empty: nothing can listen in it but this program.
QTemporaryDir& privateFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/movra-no-sound-XXXXXX"));
    return folder;
}

} // namespace

QString noSoundServerAddress()
{
    // Without a folder of its own, a path no one makes.
    if (!privateFolder().isValid())
        return QStringLiteral("unix:/nonexistent/movra-no-sound/native");
    return QStringLiteral("unix:") + privateFolder().filePath(QStringLiteral("native"));
}

void useNoSoundServer()
{
    qputenv("PULSE_SERVER", noSoundServerAddress().toLocal8Bit());
}

} // namespace movra::test
