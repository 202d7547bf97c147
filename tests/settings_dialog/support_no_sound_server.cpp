// The settings pages list the sound devices through Qt's sound backend, which with no server
// named looks for the machine's own: unless the test run names its private server, every
// settings test program gets a dead private socket before main.
#include "no_sound_server.h"

namespace {

[[maybe_unused]] const bool kServerNamed = [] {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        movra::test::useNoSoundServer();
    return true;
}();

} // namespace
