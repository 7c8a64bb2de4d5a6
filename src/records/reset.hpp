// One reset of the state of a run, and the copy of a run's state that a
// project left for another keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <typeinfo>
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
// It holds each record as the stretches of its 8-byte words that are not
// zero, a stretch that repeats a few words, each grown by a step of its own
// (one word repeated, a list of free slots), as those words and steps once,
// so that it costs what the run holds: a table the run leaves unused costs
// nothing, whatever its capacity, and a record or member added later is held
// the same way.
// What it does not hold stays the session's: the command language, the
// configuration, the project's names, and the window with its plot scale,
// which go with what the screen shows.
class RunStateCopy {
  public:
    // True for a copy that holds nothing: one made empty or moved from.
    bool empty() const { return stream_.empty(); }
    // The bytes it takes on the heap.
    std::size_t bytes() const { return stream_.capacity() * sizeof(std::uint64_t); }

  private:
    friend RunStateCopy copy_run_state();
    friend void put_back_run_state(const RunStateCopy& copy);
    std::vector<std::uint64_t> stream_;  // each record's stretches, in the order of the records
};

// The state of the run as it stands. Its memory is asked for in one piece,
// the size measured first; when it cannot be had, std::bad_alloc reaches the
// caller with nothing changed, and the caller that keeps the copy refuses
// what needed it.
RunStateCopy copy_run_state();
// Puts a copied state back in place of the run's, as a run of its own (a new
// run_number), so that every debug switch registers again with the
// breakpoint names of the state put back. A copy that holds nothing (one
// moved from) leaves the state as it is. It asks for no memory.
void put_back_run_state(const RunStateCopy& copy);

// One record of the run state as a copy holds it: its bytes and its type.
struct RunStateRecord {
    std::span<std::byte> bytes;
    const std::type_info* type;
};
// Every record a copy holds, in the order it holds them, for checks that must
// reach each of them.
std::vector<RunStateRecord> run_state_records();

}  // namespace kavren
