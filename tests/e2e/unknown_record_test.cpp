// End-to-end runs of a record that a level does not know. Read from the deck
// or an include file, where no option list shows, it is named in one error
// line with its level, on the terminal and in the error file, and the run goes
// on; at the keyboard the level answers with its option list as before. A
// level that already refuses such a record with an error of its own keeps
// that error alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "as_nobody.hpp"
#include "runner.hpp"
#include "xserver.hpp"

namespace kavren::e2e {
namespace {

// The unit square in 2 x 2 bilinear elements under problem, ending at the
// GEOMETRY level.
std::string square(const char* problem) {
    return std::string("STANDARD\n") + problem +
           "\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
           "END\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
           "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\n";
}

// One customised problem.
const char* const kCustomConfig =
    "MODE=COMMAND\nDISPLAY=MONO\nCUSTOM=1\n"
    "POISSON Scalar Poisson problem\n"
    "EQUATION=1,SYMMETRIC=1,COUPLE=1\n"
    "END\n";

const char* const kNamed = " ** UNKNOWN RECORD AT ";

int named_lines(const std::vector<std::string>& err) {
    return static_cast<int>(std::count_if(err.begin(), err.end(), [](const std::string& l) {
        return l.rfind(kNamed, 0) == 0;
    }));
}

struct LevelCase {
    const char* name;
    bool custom;           // the configuration of kCustomConfig
    std::string deck;      // reaches the level, gives it FOO (or another record), then QUIT
    const char* expected;  // a line of the error file
    bool named;            // the line is the new one: no other record is named
};

const LevelCase kLevels[] = {
    {"main_menu", false, "FOO\n", " ** UNKNOWN RECORD AT MAIN MENU: FOO", true},
    {"standard", false, "STANDARD\nFOO\n", " ** UNKNOWN RECORD AT STANDARD: FOO", true},
    {"custom", true, "CUSTOM\nFOO\n", " ** UNKNOWN RECORD AT CUSTOM: FOO", true},
    {"problem_module", false, "STANDARD\nHEAT\nFOO\n", " ** UNKNOWN RECORD AT HEAT: FOO", true},
    // PARAMS belongs to the standard problems only.
    {"custom_problem_module", true, "CUSTOM\nPOISSON\nPARAMS\n",
     " ** UNKNOWN RECORD AT POISSON: PARAMS", true},
    {"geometry", false, "STANDARD\nHEAT\nGEOMETRY\nFOO\n", " ** UNKNOWN RECORD AT GEOMETRY: FOO",
     true},
    {"nodes", false, "STANDARD\nHEAT\nGEOMETRY\nNODES\nFOO\n", " ** UNKNOWN RECORD AT NODES: FOO",
     true},
    {"solve", false, square("HEAT") + "END\nSOLVE\nFOO\n", " ** UNKNOWN RECORD AT SOLVE: FOO",
     true},
    {"iterative", false, square("HEAT") + "END\nSOLVE\nITERATIVE\nFOO\n",
     " ** UNKNOWN RECORD AT ITERATIVE: FOO", true},
    {"storage", false, "STANDARD\nHEAT\nSTORAGE\nFOO\n", " ** UNKNOWN RECORD AT STORAGE: FOO",
     true},
    {"post", false, "STANDARD\nHEAT\nPOST\nFOO\n", " ** UNKNOWN RECORD AT POST: FOO", true},
    {"post_solution", false, square("HEAT") + "END\nPOST\nSOLUTION\nFOO\n",
     " ** UNKNOWN RECORD AT SOLUTION: FOO", true},
    {"post_stresses", false, square("ELASTICITY") + "END\nPOST\nSTRESSES\nFOO\n",
     " ** UNKNOWN RECORD AT STRESSES: FOO", true},
    // Levels that refuse the record with an error of their own keep it alone.
    {"mesh", false, square("HEAT") + "MESH\nFOO\n", " ** UNKNOWN OPTION ***", false},
    {"boundary_kinds", true, "CUSTOM\nPOISSON\nBCONDS\nFOO\n", " UNABLE TO FIND KEYWORD KIND",
     false},
    {"point", false, "STANDARD\nHEAT\nGEOMETRY\nNODES\nPOINT\nFOO\n",
     " *** OPTION \"IJ\" MISSING ***", false},
    {"element", false,
     "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
     "END\nEND\nELEMENT\nFOO\n",
     " *** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC", false},
    {"execute", false, "STANDARD\nHEAT\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nFOO\n",
     " ** UNKNOWN ACTION: FOO", false},
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class UnknownRecord : public ::testing::TestWithParam<LevelCase> {};

TEST_P(UnknownRecord, FromTheDeckIsNamedWithItsLevel) {
    const LevelCase& c = GetParam();
    Project p;
    if (c.custom) p.config = kCustomConfig;
    p.files["decks/job.com"] = c.deck + "QUIT\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    EXPECT_TRUE(contains_line(err, c.expected)) << show(r);
    EXPECT_EQ(named_lines(err), c.named ? 1 : 0) << show(r);
    // An error line goes to the terminal too, and the run ends as it did.
    EXPECT_TRUE(contains_line(r.out_lines(), c.expected)) << show(r);
    EXPECT_EQ(r.last_line("decks/job.err"), "   ***** RUN COMPLETED SUCCESSFULLY *****") << show(r);
}

INSTANTIATE_TEST_SUITE_P(Levels, UnknownRecord, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// SOLVE takes its solver on a record of its own: FRONTAL on the SOLVE record is
// not read, and the solver menu reads the deck's later records, each of which
// is named. Nothing is solved, and the run ends as before.
TEST(UnknownRecordDeck, SolveWithItsSolverOnOneRecordNamesTheRecordsAfterIt) {
    Project p;
    p.files["decks/job.com"] =
        "%\nOMEGA=X*X+X*Y-Y\nOMEGAX=2*X+Y\nOMEGAY=X-1\nOMEGAXX=2\nOMEGAXY=1\nOMEGAYY=0\n%\n" +
        square("ELASTICITY") +
        "END\nSOLVE,FRONTAL\nPOST\nDISPLAC\nEND\nEND\nEXECUTE\nERREST\nQUIT\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    const auto first = std::find_if(err.begin(), err.end(),
                                    [](const std::string& l) { return l.rfind(kNamed, 0) == 0; });
    ASSERT_NE(first, err.end()) << show(r);
    EXPECT_EQ(*first, " ** UNKNOWN RECORD AT SOLVE: POST") << show(r);
    EXPECT_EQ(named_lines(err), 6) << show(r);
    EXPECT_TRUE(contains_line(err, " ** UNKNOWN RECORD AT SOLVE: ERREST")) << show(r);
    EXPECT_FALSE(contains_line(r.out_lines(), "  CALCULATIONS COMPLETE!")) << show(r);
    EXPECT_EQ(r.last_line("decks/job.err"), "   ***** RUN COMPLETED SUCCESSFULLY *****") << show(r);
}

// Typed at the keyboard the record gets the option list; read from an include
// file it is named.
TEST(UnknownRecordDeck, KeyboardListsTheOptionsAndAnIncludeFileNames) {
    Project p;
    p.files["decks/job.com"] = "";
    p.files["DECKS/SUB.INC"] = "BAR\n";
    p.input = "job\nFOO\nINCLUDE,SUB\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    auto err = errors(r);
    EXPECT_EQ(err, std::vector<std::string>{" ** UNKNOWN RECORD AT MAIN MENU: BAR"}) << show(r);
    // Once at the keyboard's start, once after FOO.
    const auto out = r.out_lines();
    EXPECT_EQ(std::count(out.begin(), out.end(), " CURRENT OPTIONS ARE:"), 2) << show(r);
}

// SOLUTION takes a record without a plot for its settings: it is logged, and
// not named.
TEST(UnknownRecordDeck, SolutionRecordThatSetsTheComponentIsNotNamed) {
    Project p;
    p.files["decks/job.com"] =
        square("HEAT") + "END\nPOST\nSOLUTION\nCOMPONENT=1\nFOO\nQUIT\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    EXPECT_EQ(named_lines(err), 1) << show(r);
    EXPECT_TRUE(contains_line(err, " ** UNKNOWN RECORD AT SOLUTION: FOO")) << show(r);
    EXPECT_TRUE(contains_line(r.lines("decks/job.out"), "         COMPONENT=1")) << show(r);
}

// An INCLUDE or EVAL that is refused has its own message alone, at every
// level, read from the deck, the keyboard, an include file or an include file
// of an include file: the run differs from one without the record only by
// that message (and, from a file, the help line that follows an error). The
// next record of the same file is read, no record is named unknown, the
// keyboard shows no option list for it, and no file is made.
struct Refusal {
    const char* name;
    const char* record;
    std::vector<std::string> messages;  // the lines the refusal adds to the error file
    // Read from depth 0 (the deck or the keyboard), 1 (the include file SUB) or 2 (SUB2, which
    // SUB includes): from least_depth to deepest.
    int least_depth;
    int deepest = 2;
    bool unreadable = false;  // DECKS/LOCKED.INC cannot be read: the runs are made as nobody
};

const Refusal kRefusals[] = {
    {"include_missing", "INCLUDE,GONE", {" UNABLE TO OPEN INCLUDE FILE: DECKS/GONE.INC"}, 0},
    {"include_directory",
     "INCLUDE,DIR",
     {" *** DECKS/DIR.INC IS NOT A REGULAR FILE: NOTHING INCLUDED"},
     0},
    {"include_dangling_link",
     "INCLUDE,DANGLING",
     {" UNABLE TO OPEN INCLUDE FILE: DECKS/DANGLING.INC"},
     0},
    {"include_unreadable",
     "INCLUDE,LOCKED",
     {" UNABLE TO OPEN INCLUDE FILE: DECKS/LOCKED.INC"},
     0,
     2,
     true},
    {"include_long_name",
     "INCLUDE,LONGNAME1",
     {" ** NAME LONGER THAN 8 CHARACTERS: LONGNAME1 **"},
     0},
    {"include_chain",
     "INCLUDE,SUB",
     {" INCLUDE FILE ALREADY READ IN THIS CHAIN: DECKS/SUB.INC"},
     1},
    // In a file, EVAL with a name is the case below.
    {"eval_not_regular",
     "EVAL,Z",
     {" UNABLE TO OPEN INCLUDE FILE:decks/z.eva",
      " *** decks/z.eva IS NOT A REGULAR FILE: NOTHING EVALUATED"},
     0,
     0},
    {"eval_in_include_file", "EVAL,Y", {"  UNABLE TO OPEN FILE IN INCLUDE FILE"}, 1},
};

// Levels reached by the records before the refused one, and left by those after.
struct Place {
    const char* name;
    const char* before;
    const char* after;
};
const Place kPlaces[] = {
    {"main_menu", "", ""},
    {"problem_module", "STANDARD\nHEAT\n", "END\n"},
    {"geometry", "STANDARD\nHEAT\nGEOMETRY\n", "END\nEND\n"},
    {"post_solution", "STANDARD\nHEAT\nPOST\nSOLUTION\n", "END\nEND\nEND\n"},
};

// Lines of have with one of each of the lines of extra taken out, and every
// help line (the one that follows an error on the terminal); the extra lines
// not found are added to missing.
std::vector<std::string> without(std::vector<std::string> have,
                                 const std::vector<std::string>& extra,
                                 std::vector<std::string>& missing) {
    for (const std::string& e : extra) {
        auto at = std::find(have.begin(), have.end(), e);
        if (at == have.end())
            missing.push_back(e);
        else
            have.erase(at);
    }
    std::erase(have, " RETYPE COMMAND");
    return have;
}

// A refusal read at one depth.
struct RefusalAt {
    Refusal refusal;
    int depth;
};

std::vector<RefusalAt> refusals_at_depths() {
    std::vector<RefusalAt> v;
    for (const Refusal& r : kRefusals)
        for (int depth = r.least_depth; depth <= r.deepest; ++depth) v.push_back({r, depth});
    return v;
}

void PrintTo(const RefusalAt& c, std::ostream* os) {
    *os << c.refusal.name << " at depth " << c.depth;
}

class RefusedRecord : public ::testing::TestWithParam<RefusalAt> {};

TEST_P(RefusedRecord, GivesItsOwnMessageAloneAtEveryLevel) {
    const Refusal& c = GetParam().refusal;
    const int depth = GetParam().depth;
    std::string shell;
    if (c.unreadable) {
        shell = as_nobody("chmod 000 DECKS/LOCKED.INC");
        if (shell.empty()) GTEST_SKIP() << "cannot run the program as a user who is not root";
    }
    for (const Place& at : kPlaces)
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(at.name) + (typed ? " typed" : " from the deck"));
            // The same run with and without the refused record.
            auto project = [&](bool with) {
                Project p;
                const std::string record = with ? std::string(c.record) + "\n" : "";
                std::string records = record;
                if (depth >= 1) {
                    records = "INCLUDE,SUB\n";
                    p.files["DECKS/SUB.INC"] =
                        (depth == 1 ? record : "INCLUDE,SUB2\n") + "# AFTER IN SUB\n";
                }
                if (depth == 2) p.files["DECKS/SUB2.INC"] = record + "# AFTER IN SUB2\n";
                p.links["decks/z.eva"] = "/dev/zero";
                p.files["DECKS/DIR.INC/FILE"] = "STANDARD\n";
                p.links["DECKS/DANGLING.INC"] = "/nonexistent/DANGLING.INC";
                p.files["DECKS/LOCKED.INC"] = "STANDARD\n";
                const std::string run = at.before + records + at.after + "QUIT\n";
                p.files["decks/job.com"] = typed ? "" : run;
                p.input = "job\n" + (typed ? run : "");
                return p;
            };
            auto run = [&](bool with) {
                return shell.empty() ? run_kavren(project(with), 30)
                                     : run_through_shell(project(with), shell);
            };
            const RunResult with = run(true);
            const RunResult plain = run(false);
            ASSERT_EQ(with.status, 0) << show(with);
            ASSERT_EQ(plain.status, 0) << show(plain);
            EXPECT_EQ(named_lines(errors(with)), 0) << show(with);
            std::vector<std::string> missing;
            EXPECT_EQ(without(with.out_lines(), c.messages, missing),
                      without(plain.out_lines(), {}, missing));
            EXPECT_EQ(without(errors(with), c.messages, missing),
                      without(errors(plain), {}, missing));
            EXPECT_TRUE(missing.empty()) << missing.front() << show(with);
            const auto log = with.lines("decks/job.out");
            EXPECT_EQ(log, plain.lines("decks/job.out"));
            for (int d = 1; d <= depth; ++d) {
                const std::string after = d == 1 ? "# AFTER IN SUB" : "# AFTER IN SUB2";
                EXPECT_TRUE(contains_line(log, after)) << after << show(with);
            }
            EXPECT_FALSE(with.exists("DECKS/GONE.INC"));
        }
}

INSTANTIATE_TEST_SUITE_P(IncludeOrEval, RefusedRecord, ::testing::ValuesIn(refusals_at_depths()),
                         [](const auto& info) {
                             return std::string(info.param.refusal.name) + "_at_depth_" +
                                    std::to_string(info.param.depth);
                         });

// Menu mode: a level that answers an unknown word from the deck with
// "*** UNKNOWN OPTION ***" keeps that error; the MESH levels, which pass over
// the record, and CUSTOM, whose list does not show from the deck, name it.
TEST(UnknownRecordMenuMode, LevelsWithoutAnErrorNameTheRecord) {
    testing::XServer server;
    KAVREN_START_X(server);
    Project p;
    p.config = "MODE=MENU\nDISPLAY=COLOR\nCUSTOM=0\nEND\n";
    p.files["decks/job.com"] = square("HEAT") +
                               "MESH\nFOO\nCOMPONENT=1\nEND\nEND\nEND\nEND\n"
                               "STANDARD\nBAZ\nEND\nCUSTOM\nBAR\nEND\n";
    p.environment["DISPLAY"] = server.display();
    Session s(p, 120);
    const std::string id = testing::wait_for_window(server.display(), "Tessark");
    ASSERT_FALSE(id.empty()) << show(s.run());
    auto xdo = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        const testing::ToolRun t = testing::run_tool(argv, server.display());
        EXPECT_EQ(t.status, 0) << t.err;
    };
    auto type = [&](const std::string& text) {
        xdo({"mousemove", "--window", id, "300", "300"});
        xdo({"type", "--delay", "20", text});
        xdo({"key", "Return"});
    };
    type("job");
    ASSERT_TRUE(s.wait_for_output("END OF INPUT FILE", 60)) << show(s.run());
    type("quit");
    auto r = s.finish();
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    EXPECT_TRUE(contains_line(err, " ** UNKNOWN RECORD AT MESH: FOO")) << show(r);
    EXPECT_TRUE(contains_line(err, " ** UNKNOWN RECORD AT CUSTOM: BAR")) << show(r);
    EXPECT_TRUE(contains_line(err, " *** UNKNOWN OPTION ***")) << show(r);
    // COMPONENT=1 set the component; BAZ had its error at STANDARD.
    EXPECT_EQ(named_lines(err), 2) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
