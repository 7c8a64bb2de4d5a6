// End-to-end runs of "%" fields: calculator mode lasts from a "%" line to the
// next one only. INCLUDE, EVAL and "?" records that hold a "%" field are
// refused, and the records after them, at every level, are read as commands,
// whether they come from the deck, the keyboard, an include file, an
// evaluator file or a history replay. The log of each session replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "replay_oracle.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// Records with "%" fields at the main menu, at the problem's level and at the
// mesh generator's levels, among them the words the reader handles itself;
// it leaves the run at the problem's level. The unit square in 3 x 3 nodes
// and 2 x 2 elements comes from the values of M and N.
const std::string kScript =
    "%\nM=3\nN=2\n%\n"
    "INCLUDE,GONE,%A\nEVAL,%S\n?,%A\nH,%Z\nINCLUDE,INC,-%A\nINCLUDE,INC\n"
    "EVAL,DEF,%A\nEVAL,DEF\n"
    "STANDARD\nHEAT\nFOO,%A\nGEOMETRY\nNODES\nINCLUDE,GONE,%A\nGRID\n?,-%A\n"
    "POINT=4,IJ=1,1,%M,%M\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nEVAL,%S\nILOOP=%N\nJLOOP=%N\nLINEAR,1,1\nENDLOOPS\nEND\nEND\n";

// The include file: records with "%" fields, then a comment that the log keeps.
const std::string kInclude = "INCLUDE,GONE,%A\nEVAL,%S\n?,%A\n# IN INC\n";

// The evaluator file: a definition, then records read as commands between
// its two "%" lines, then a definition again.
const std::string kEvaluator = "B=2\n%\nEVAL,%S\nINCLUDE,GONE,%A\n?,%A\n%\nC=3\n";

// Where the script is read.
enum class From { deck, keyboard, include_file, history_replay };

struct Case {
    const char* name;
    From from;
    const char* ending;  // typed at the problem's level to end the run
    int refused;         // records refused for their "%" field
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

Project project_of(const Case& c) {
    Project p;
    p.files["DECKS/INC.INC"] = kInclude;
    p.files["decks/def.eva"] = kEvaluator;
    std::string deck, typed;
    switch (c.from) {
        case From::deck:
            deck = kScript;
            break;
        case From::keyboard:
            typed = kScript;
            break;
        case From::include_file:
            deck = "INCLUDE,ALL\n";
            p.files["DECKS/ALL.INC"] = kScript;
            break;
        case From::history_replay:
            // The history replays every record but the last two, those of a
            // level entered and left: the records with "%" fields are read
            // again from the history, and the run is back at the problem's level.
            typed = kScript + "GEOMETRY\nEND\nH,-2\n";
            break;
    }
    p.files["decks/job.com"] = deck;
    p.input = "job\n" + typed + c.ending;
    return p;
}

// Every record is refused where it stands: 3 in the include file, 3 in the
// evaluator file (which an include file cannot open), 8 in the script. A
// history replay opens the evaluator file again, whose 3 are refused again.
const Case kCases[] = {
    {"deck_then_end", From::deck, "END\nEND\nEND\n", 14},
    {"deck_then_quit", From::deck, "QUIT,%M\n", 14},
    {"keyboard_then_end", From::keyboard, "END\nEND\nEND\n", 14},
    {"keyboard_then_quit", From::keyboard, "QUIT,-%N\n", 14},
    {"include_file_then_end", From::include_file, "END\nEND\nEND\n", 11},
    {"include_file_then_quit", From::include_file, "QUIT,%M\n", 11},
    {"history_replay_then_end", From::history_replay, "END\nEND\nEND\n", 17},
    {"history_replay_then_quit", From::history_replay, "QUIT,%M\n", 17},
};

class PercentFields : public ::testing::TestWithParam<Case> {};

TEST_P(PercentFields, LeaveTheReaderReadingCommandsAndTheLogReplaysTheSession) {
    const Case& c = GetParam();
    const ReplayCheck check = check_replay(project_of(c));
    ASSERT_TRUE(check.skipped.empty()) << check.skipped;
    const RunResult& r = check.session;
    EXPECT_EQ(r.status, 0) << show(r);
    const std::vector<std::string> errs = errors(r);
    const auto refusals = std::count_if(errs.begin(), errs.end(), [](const std::string& l) {
        return l.find(" TAKES NO % FIELD: FIELD ") != std::string::npos;
    });
    EXPECT_EQ(refusals, c.refused) << show(r);
    // Nothing was taken as a calculator line: no command refused as an expression.
    for (const std::string& l : errs)
        EXPECT_EQ(l.find("EXPRESSION REFUSED"), std::string::npos) << l;
    // The square's mesh was made from the fields' values: 2 x 2 elements of 4 sides.
    EXPECT_TRUE(contains_line(r.out_lines(),
                              " *** MESH NOT HANDED OVER:  16 SIDES WITHOUT NEIGHBOUR OR "
                              "BOUNDARY NUMBER"))
        << show(r);
    // The include file was read, and the lines of the evaluator file that are
    // commands were read as commands.
    const std::vector<std::string> log = r.lines("decks/job.out");
    EXPECT_TRUE(contains_line(log, "# IN INC")) << r.file("decks/job.out");
    if (c.from != From::include_file) {
        for (const char* line : {"#>B=2", "#>C=3"})
            EXPECT_TRUE(contains_line(log, line)) << r.file("decks/job.out");
    }
    EXPECT_TRUE(check.faults.empty()) << describe(check);
}

INSTANTIATE_TEST_SUITE_P(CalculatorMode, PercentFields, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
}  // namespace kavren::e2e
