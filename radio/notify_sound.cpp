// The shared receive sound. The effect has no parent, so it is released before the
// application object goes: by the program's end, or at the latest by a post routine.
#include "notify_sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {

void releaseAtApplicationEnd()
{
    releaseNotifySound(notifySound());
}

QSoundEffect* createEffect()
{
    // A sound effect must not outlive the application object and its audio backend.
    if (QCoreApplication::instance())
        qAddPostRoutine(releaseAtApplicationEnd);
    return new QSoundEffect;
}

} // namespace

QSoundEffect*& notifySound()
{
    static QSoundEffect* holder = createEffect();
    return holder;
}

void loadNotifySound(QSoundEffect*& holder, const QString& path)
{
    if (!holder)
        return;
    if (!path.isEmpty() && QFileInfo::exists(path))
        holder->setSource(QUrl::fromLocalFile(path));
    else
        holder->setSource(QUrl(QStringLiteral("qrc:/sounds/recv.wav")));
    holder->setVolume(0.8f);
}

void playNotifySound(QSoundEffect*& holder)
{
    if (holder && holder->isLoaded())
        holder->play();
}

void releaseNotifySound(QSoundEffect*& holder)
{
    delete holder;
    holder = nullptr;
}
