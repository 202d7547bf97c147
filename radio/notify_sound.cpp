// The shared receive sound. The player is released before the application object goes: by the
// program's end, or at the latest by a post routine.
#include "notify_sound.h"

#include "app_settings.h"
#include "receive_sound.h"

#include <QCoreApplication>

namespace {

void releaseAtApplicationEnd()
{
    releaseNotifySound(notifySound());
}

ReceiveSound* createPlayer()
{
    // The player's thread must not outlive the application object.
    if (QCoreApplication::instance())
        qAddPostRoutine(releaseAtApplicationEnd);
    return new ReceiveSound;
}

} // namespace

ReceiveSound*& notifySound()
{
    static ReceiveSound* holder = createPlayer();
    return holder;
}

void loadNotifySound(ReceiveSound*& holder, const QString& path)
{
    if (holder)
        holder->load(path);
}

void playNotifySound(ReceiveSound*& holder, const AppSettings& settings)
{
    if (!holder)
        return;
    ReceiveSound::TransmitOutput transmit;
    transmit.soundCard = !settings.audioOverTci();
    transmit.deviceName = settings.audioOutput().toUtf8();
    holder->play(transmit);
}

void releaseNotifySound(ReceiveSound*& holder)
{
    delete holder;
    holder = nullptr;
}
