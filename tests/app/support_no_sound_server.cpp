// Points PULSE_SERVER at a dead private socket before main, in every app test program. Besides
// the controller's sound card (the window tests give it the stand-in), the window lists the
// sound devices through Qt's sound backend, which with no server named looks for the machine's.
#include "no_sound_server.h"

namespace {

[[maybe_unused]] const bool kServerNamed = [] {
    movra::test::useNoSoundServer();
    return true;
}();

} // namespace
