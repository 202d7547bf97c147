// A sound server where nothing listens, for window tests: no window test depends on the
// machine's sound or touches it.
#pragma once

#include <QString>

namespace movra::test {

// "unix:" and the path of a socket in a folder of this program's own, where nothing listens;
// a child program given it finds no sound server either.
QString noSoundServerAddress();

// Points PULSE_SERVER at noSoundServerAddress(); call before anything looks for a server.
void useNoSoundServer();

} // namespace movra::test
