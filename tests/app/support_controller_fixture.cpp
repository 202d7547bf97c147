// The controller tests' data-folder, loopback and timing helpers, built for the window tests too.
#include "../controller/support_controller_fixture.cpp"
