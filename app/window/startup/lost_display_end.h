// The end the toolkit forces when the display connection breaks (an ssh session dropped, the X
// server gone): it prints a line and calls exit(1) on the GUI thread, and the event loop never
// returns. An exit handler runs the program's own end first, as far as it must go without a
// display (the key released, the saves written), and then leaves the process with the
// toolkit's status at once: no static object is destroyed after it, and nothing of the station
// still running (a thread that would not stop) meets a process being torn down.
#pragma once

#include <functional>

/* From now until disarmLostDisplayEnd, an exit() called on the GUI thread runs `end` once and
 * then ends the process with exit()'s status, without destroying the static objects made
 * before the call. Call once the application object and everything `end` touches exist:
 * statics made after the call are destroyed before `end` runs. `end` must not draw or run an
 * event loop. */
void armLostDisplayEnd(std::function<void()> end);

/* The orderly end has run (or runs now): an exit from here on does nothing more. */
void disarmLostDisplayEnd();
