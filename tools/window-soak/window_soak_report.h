// The printed figures of a two-window soak run, with the goals they are held against.
#pragma once

#include "window_soak_options.h"
#include "window_soak_run.h"

namespace window_soak {

// Prints the options and the figures on standard output.
void printFigures(const Options& options, const Figures& figures);

} // namespace window_soak
