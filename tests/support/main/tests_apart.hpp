// Every test of a test program from the same start. CTest runs one test a
// process; a program run whole (or in shuffled order) runs them all in one,
// and what one test leaves must not reach the next.
#pragma once

namespace kavren::testing {

// Runs the program's tests as RUN_ALL_TESTS does, each from the state the
// process had at its start: before each test the working directory, the
// environment and standard input (its descriptor, and the stream with its
// end and error marks and nothing read ahead) are put back, and then
// `reset`, when given, returns the program's own state. `reset` is also
// called once as the program starts, before any test. The main() of every
// test program.
int run_tests_apart(int argc, char** argv, void (*reset)());

}  // namespace kavren::testing
