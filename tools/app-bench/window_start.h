// The measured side of the window benchmark: starts the station window the way the program
// does, and reports on standard output when it is first painted and how much memory the
// process holds then and once the start has settled.
#pragma once

namespace app_bench {

// Runs the window until the figures are out; returns the process exit status.
int runWindowStart(int argc, char** argv, int settleMs);

} // namespace app_bench
