// One reset of the state of a run, and the copy of a run's state that a
// project left for another keeps.
#pragma once

#include <memory>
#include <vector>

namespace kavren {

// Returns every record a run changes to its value at program start: the
// command language and the reader, the calculator and the evaluator, the
// project and the user stamp, the window records, the mesh database and the
// generator, the element, solver, estimator, driver and save-file records,
// and the debug switches, and forgets the run states kept for the projects
// left. The start-up tables (quadrature rules, shape-function coefficients,
// the 1-D matrices), which `cnst`, `cnsti` and `cnsti1d` build once and no
// run changes, stay. Open files stay open.
void reset_run();

// Returns what the commands of a run build to its value at program start, as
// reset_run does, for a run that starts again within the session (a history
// replay, another project): the problem chosen, the state flags, the mesh
// database and the generator, the solutions, errors and estimates, what the
// plots keep, the solver's and the driver's records and the debug switches.
// What stays: the command language and the reader, the history, the
// configuration (the mode and the customised problems), the project's names,
// the user stamp's name, the window with its menus and plot scale, and the
// calculator's store and the evaluator's tables, which a replay starts again
// from its own mark. Open files stay open.
void restart_run_state();

// The run under way in the process: 0 for the first, one more after each
// reset_run, restart_run_state and put_back_run_state. What a routine keeps
// outside the records for the rest of a run, its registration with the debug
// switches (DebugSwitch), is taken afresh when this changes.
int run_number();

// A copy, on the heap, of the state of a run: every record that
// restart_run_state builds afresh (the mode excepted, which is the
// configuration's), and the calculator's store with the evaluator's tables.
// It takes about 25 MB. What it does not hold stays the session's: the
// command language, the configuration, the project's names, and the window
// with its plot scale, which go with what the screen shows.
class RunStateCopy {
  public:
    RunStateCopy();
    ~RunStateCopy();
    RunStateCopy(RunStateCopy&&) noexcept;
    RunStateCopy& operator=(RunStateCopy&&) noexcept;

    struct Record;  // the copy of one record

  private:
    friend RunStateCopy copy_run_state();
    friend void put_back_run_state(const RunStateCopy& copy);
    std::vector<std::unique_ptr<Record>> records_;
};

// The state of the run as it stands.
RunStateCopy copy_run_state();
// Puts a copied state back in place of the run's, as a run of its own (a new
// run_number), so that every debug switch registers again with the
// breakpoint names of the state put back. A copy that holds nothing (one
// moved from) leaves the state as it is.
void put_back_run_state(const RunStateCopy& copy);

}  // namespace kavren
