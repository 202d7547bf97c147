// The receive sound: one sound effect for the whole process, played when a received message
// is addressed to the station; its source is the operator's WAV file or the built-in tone.
#pragma once

#include <QString>

class QSoundEffect;

// The holder of the shared effect, created on the first call; null after release.
QSoundEffect*& notifySound();

// Sets the source (the file at path when one exists there, else the built-in
// "qrc:/sounds/recv.wav") and the volume 0.8; nothing for an empty holder.
void loadNotifySound(QSoundEffect*& holder, const QString& path);

// Plays the effect when it exists and its source has loaded; otherwise nothing.
void playNotifySound(QSoundEffect*& holder);

// Deletes the effect and empties the holder.
void releaseNotifySound(QSoundEffect*& holder);
