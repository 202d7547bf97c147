// The end the toolkit forces when the display connection breaks (an ssh session dropped, the X
// server gone): it prints a line and calls exit(1) on the GUI thread, and the event loop never
// returns. An exit handler runs the program's own end first, as far as it goes without a
// display (the key released, the transmission and the audio threads stopped, the saves
// written), so nothing of the station runs while the process's statics are destroyed.
#pragma once

#include <functional>

/* From now until disarmLostDisplayEnd, an exit() called on the GUI thread runs `end` once
 * before the static objects go; the exit status stays the caller's. Call once the
 * application object and everything `end` touches exist: statics made after the call are
 * destroyed before `end` runs. `end` must not draw or run an event loop. */
void armLostDisplayEnd(std::function<void()> end);

/* The orderly end has run (or runs now): an exit from here on does nothing more. */
void disarmLostDisplayEnd();
