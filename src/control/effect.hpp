// What a record read at a command level left behind, for the command log. A
// record that changed the run's state is logged where it took effect, also
// one that its level refused after part of it acted (REGION= chose a region,
// a KIND record gave some boundaries their kind, a "%" field took a slot of
// the store), so that a run of the log does the same.
#pragma once

#include <memory>
#include <string>

#include "records/limits.hpp"
#include "support/array.hpp"
#include "support/word.hpp"

namespace kavren {

// The state of the run that later records read, as far as a record at a
// level can change it: the problem and its flags, the generator's tables and
// counts, the boundary kinds and the solver's settings, the counts and free
// lists of the hp mesh, what the plots and the driver keep, the count of the
// calculator's store. Not the session
// (input, history, window) and not the work areas a computation fills and
// the next one fills again. Noted before a record acts and compared after:
// a copy of the small records and of the generator nodes in use, taken at
// each record, and no more.
class RunStateMark {
  public:
    RunStateMark();
    ~RunStateMark();
    RunStateMark(const RunStateMark&) = delete;
    RunStateMark& operator=(const RunStateMark&) = delete;
    // Notes the state as it stands.
    void take();
    // True when the state differs from the one noted last.
    bool changed() const;

  private:
    struct Image;
    std::unique_ptr<Image> noted_;
};

// The record a level has just read, noted so that it can be logged when it
// acted and nothing echoed it: its lines as read, its echo column, the
// history record its echo would take, and the run's state before it acts.
class RecordEffect {
  public:
    // Notes the current record and the state of the run.
    void note();
    // After the record acted: when it changed the run's state, or level_changed
    // tells that it changed the level's own (its menu, a local system), and
    // nothing has echoed it since it was read, echoes it as it was read, so
    // that a replay of the log does the same. A record that changed nothing
    // is not logged, and gives back the slots of the store that its "%"
    // fields took. Nothing during a history replay, for the empty record of
    // the end of input, and for a record that left the project (DATABASE),
    // whose log it is no longer.
    void log_if_taken(bool level_changed = false) const;

  private:
    RunStateMark state_;
    int slots_ = 0;  // the slots of the store its "%" fields took
    int nxtrec_ = 0;
    int nline_ = 0;
    int indent_ = 1;
    Arr1<Line80, MAX_LINES> lines_;
    std::string project_;
};

}  // namespace kavren
