// The replay oracle: the command log of a session, copied to the project's deck and run, must
// give the session again.
//
//     auto c = kavren::e2e::check_replay(project);
//     EXPECT_TRUE(c.skipped.empty()) << c.skipped;
//     EXPECT_TRUE(c.faults.empty()) << describe(c);
//
// 1. The session: the project as it is (its deck, and all of its standard input).
// 2. The replay: the same project with decks/<stem>.com replaced by the session's log
//    decks/<stem>.out, and only the project's name on standard input.
// 3. The two must end with the same status and leave the same files (plots, grid and data
//    files, save files; a date such as the user stamp's is not compared; after a history replay
//    the session may hold files that the commands it discarded wrote), and every error line
//    of the replay's error file (unknown records included) must be one the session gave, in
//    the same order: a record the session refused is not in its log, so the replay may show
//    fewer errors, never another one.
// 4. The replay's log must be the session's log, line for line.
// 5. When the session ran its deck alone and refused and listed nothing, the replay must print
//    the same listing, its numbers included.
//
// A session that opens several projects (DATABASE) writes a log for each: check_projects replays
// each of them, from the files the session started with, and compares it with the session as
// above, except that the session may hold files that the other projects wrote.
#pragma once

#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {

struct ReplayCheck {
    Run session;
    Run replay;
    std::string stem;                 // the project whose log was replayed
    std::string skipped;              // why the oracle does not apply to this project, or empty
    std::vector<std::string> faults;  // what the replay did not give again
};

// Runs the project, then its log as its deck, and compares the two runs.
ReplayCheck check_replay(const Project& project, int timeout_seconds = 60);

// Runs the project, then the log of every project the session opened as that project's deck,
// and compares each with the session: one check a log, in the order of the logs' names (none
// when the session wrote no log; the first check's skipped then says why).
std::vector<ReplayCheck> check_projects(const Project& project, int timeout_seconds = 60);

// The faults, and the session's and replay's logs, for a failure message.
std::string describe(const ReplayCheck& check);

// True when two files' contents are the same but for the dates of the user stamp
// (YYYY-MM-DD), so that runs made before and after midnight compare.
bool same_but_dates(const std::string& a, const std::string& b);

}  // namespace kavren::e2e
