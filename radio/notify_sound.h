// The receive sound: one player for the whole process, played when a received message is
// addressed to the station; its sound is the operator's WAV file or the built-in tone, and it
// sounds on the computer's default output, never on the output the station transmits through.
#pragma once

#include <QString>

class AppSettings;
class ReceiveSound;

// The holder of the shared player, created on the first call; null after release.
ReceiveSound*& notifySound();

// Loads the sound from the file at path, or the built-in ":/sounds/recv.wav" when path is
// empty or the file is no readable WAV sound; volume 0.8. Nothing for an empty holder.
// Returns at once: the file is read on the player's thread.
void loadNotifySound(ReceiveSound*& holder, const QString& path);

// Plays the loaded sound on the sound server's default output, unless settings say that the
// station transmits through that output; nothing for an empty holder. Returns at once.
void playNotifySound(ReceiveSound*& holder, const AppSettings& settings);

// Ends the player (a sound that plays stops within a moment) and empties the holder.
void releaseNotifySound(ReceiveSound*& holder);
