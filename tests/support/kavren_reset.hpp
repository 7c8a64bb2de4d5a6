// kavren's own process-wide state back to its start, between the tests of a
// test program.
#pragma once

namespace kavren::testing {

// Returns all that kavren keeps for the process to its state at program
// start: the records (reset_run), the unit table with its open files, its
// list of files not written and its standard-stream state (units::reset), the
// seams and hooks that start-up or a test installs (the reader's evaluator,
// the command window, the problem routines, the solver's call-backs, the
// mesh and plot seams, the shell of the user stamp, the stop hook), the
// screen backend and the screen driver's, the drawing's and the PostScript
// writer's state, and the work counters. The first call takes the seams as
// they are then, as the program starts; every later call puts them back.
void reset_kavren();

}  // namespace kavren::testing
