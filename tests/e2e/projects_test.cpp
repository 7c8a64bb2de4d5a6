// End-to-end runs of the project prompt and of DATABASE: a project name that
// reads as a number, another project that starts from the state the run
// started with, a project taken up again as it was left, and decks that would
// open themselves again.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <map>
#include <string>
#include <vector>

#include "replay_oracle.hpp"
#include "runner.hpp"
#include "square_deck.hpp"

namespace kavren::e2e {
namespace {

// The square, the exact solution, back to the main menu.
const std::string kBuilt =
    std::string(kNineNodeSquare) + "END\n%\nOMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n%\nEND\nEND\n";

// Every project's log, run as that project's deck, gives its files again.
void expect_logs_replay(const Project& p) {
    for (const ReplayCheck& c : check_projects(p)) {
        EXPECT_TRUE(c.skipped.empty()) << c.skipped;
        EXPECT_TRUE(c.faults.empty()) << "project " << c.stem << "\n" << describe(c);
    }
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

//// names that read as numbers ////

struct NameCase {
    const char* name;
    std::string typed;  // the project prompt's answer
    std::string shown;  // as the refusal shows it
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberAsName : public ::testing::TestWithParam<NameCase> {};

// A name that reads as a number names no deck: it is refused and asked for
// again, at start-up and at DATABASE; quoted, the same name opens its deck.
TEST_P(NumberAsName, IsRefusedAndAskedAgain) {
    const NameCase& c = GetParam();
    Project p;
    p.files["decks/e1.com"] = "# E ONE\n";
    p.files["decks/job.com"] = "# JOB\n";
    p.input = c.typed + "\njob\nDATABASE\n" + c.typed + "\n\"e1\"\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string refusal = " ** A PROJECT NAME MUST BEGIN WITH A LETTER: " + c.shown + " **";
    EXPECT_EQ(count_of(r.out_lines(), refusal), 2) << show(r);
    // The prompt asks again at once: no "RETYPE COMMAND" comes before it.
    EXPECT_EQ(count_of(r.out_lines(), " RETYPE COMMAND"), 0) << show(r);
    // The first refusal came before any project: on standard error; the
    // second is job's.
    EXPECT_TRUE(contains_text(r.err, refusal)) << show(r);
    EXPECT_TRUE(contains_line(r.lines("decks/job.err"), refusal)) << show(r);
    EXPECT_EQ(r.lines("decks/job.out"), std::vector<std::string>{"# JOB"}) << show(r);
    EXPECT_EQ(r.lines("decks/e1.out"), (std::vector<std::string>{"# E ONE", "END"})) << show(r);
    EXPECT_FALSE(r.exists("decks/deck.out")) << show(r);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, NumberAsName,
    ::testing::Values(NameCase{"exponent", "e1", "E1"}, NameCase{"whole", "12", "12"},
                      NameCase{"signed", "-3", "-3"}, NameCase{"fraction", ".5", ".5"},
                      NameCase{"quoted_digits", "\"12A\"", "\"12A\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A quoted name followed by more of its field is refused by the reader, which
// reads the next line as the answer; DATABASE to the open project names it by
// its name, whichever way it was typed.
TEST(Projects, NamesAreRefusedWithWhatTheyAre) {
    Project p;
    p.files["decks/e1.com"] = "# E ONE\n";
    p.files["decks/pa.com"] = "# PA\n";
    p.input = "\"e1\"x\npa\nDATABASE\npa.com\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string quote = " TEXT AFTER THE CLOSING DOUBLE-TIC MARK IN FIELD   1: X";
    EXPECT_EQ(count_of(r.out_lines(), quote), 1) << show(r);
    EXPECT_TRUE(contains_text(r.err, quote)) << show(r);
    EXPECT_FALSE(r.exists("decks/e1.out")) << show(r);
    const std::string open = " ** PROJECT pa IS OPEN: ITS DECK IS NOT READ AGAIN **";
    EXPECT_EQ(count_of(r.out_lines(), open), 1) << show(r);
    // The refused name is not answered by " RETYPE COMMAND": the next record is read at once.
    const std::vector<std::string> out = r.out_lines();
    const auto at = std::find(out.begin(), out.end(), open);
    ASSERT_NE(at, out.end()) << show(r);
    EXPECT_NE(*std::prev(at), " RETYPE COMMAND") << show(r);
    EXPECT_EQ(r.lines("decks/pa.err"), std::vector<std::string>{open}) << show(r);
    EXPECT_EQ(r.lines("decks/pa.out"), (std::vector<std::string>{"# PA", "END"})) << show(r);
}

// A grid file or a mesh file named by a number names no file either: GRID=12
// refuses the END and FILE=E1 (10) reads nothing, each with its message,
// where they took output.grid and passed over without a word; quoted, "12"
// names the grid file.
TEST(Projects, FileNamesThatReadAsNumbersAreRefused) {
    std::string deck = kNineNodeSquare;
    deck.insert(deck.find("GEOMETRY\n") + 9, "FILE=E1\n");
    Project p;
    p.files["decks/job.com"] = deck + "END,GRID=12\nEND,GRID=\"12\"\nEND\nEND\nEND\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(errors(r), (std::vector<std::string>{
                             " ** FILE NAME READS AS A NUMBER IN FIELD  2: QUOTE IT **",
                             " ** GRID NAME READS AS A NUMBER IN FIELD  3: QUOTE IT **"}))
        << show(r);
    EXPECT_TRUE(r.exists("12.grid")) << show(r);
    EXPECT_FALSE(r.exists("output.grid")) << show(r);
    expect_logs_replay(p);
}

// The end of the input at the project prompt ends the run at the next read:
// at once at start-up, before any project file is made.
TEST(Projects, EndOfInputAtThePromptEndsTheRun) {
    for (const std::string typed : {"", "12\n"}) {
        SCOPED_TRACE(typed);
        Project p;
        p.input = typed;
        auto r = run_kavren(p, 20);
        EXPECT_FALSE(r.timed_out) << show(r);
        EXPECT_EQ(r.status, 1) << show(r);
        EXPECT_TRUE(contains_text(r.err, "TERMINATION OCCURED IN ROUTINE--FFLDIN")) << show(r);
        EXPECT_FALSE(r.exists("decks/deck.out")) << show(r);
    }
}

//// DATABASE ////

// Another project starts from the state the run started with: pb has no mesh
// of pa's and no exact solution, and pb's log gives that again.
TEST(Projects, AnotherProjectStartsFromTheRunsStart) {
    Project p;
    p.files["decks/pa.com"] = kBuilt;
    p.input =
        "pa\nDATABASE\npb\nSTANDARD\nHEAT\nSOLVE\nFRONTAL\n%\n?OMEGA\n%\nEXECUTE\nNDIMEN=2\n"
        "NRBREAKS=0\nERREST\nTWODIM,LASER=U\nQUIT\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(count_of(r.lines("decks/pb.err"),
                       " *** NO MESH HAS BEEN DEFINED: USE GEOMETRY FIRST ***"),
              3)
        << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " OMEGA =    0.000000E+00")) << show(r);
    EXPECT_FALSE(r.exists("print/u")) << show(r);
    expect_logs_replay(p);
}

// A project taken up again in the run is as it was left: its log goes on after
// what it held, and SOLVE solves its mesh against its exact solution. Each
// log, run as its project's deck, gives that project's files again.
TEST(Projects, ProjectTakenUpAgainGoesOnAsItWasLeft) {
    Project p;
    p.files["decks/two.com"] = "STANDARD\nHEAT\nEND\nEND\n";
    p.input = "job\n" + kBuilt +
              "DATABASE\ntwo\nDATABASE\njob\nSTANDARD\nHEAT\nSOLVE\nFRONTAL\nPOST\nSOLUTION\n"
              "TWODIM\nLASER=U\nEND\nEND\nEND\nEND\nEND\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const std::vector<std::string> log = r.lines("decks/job.out");
    ASSERT_GT(log.size(), 30u) << show(r);
    EXPECT_EQ(log.front(), "STANDARD") << show(r);
    EXPECT_TRUE(contains_line(log, "   OMEGA=X*Y")) << show(r);
    EXPECT_EQ(log.back(), "END") << show(r);
    EXPECT_TRUE(contains_line(log, "            LASER=U")) << show(r);
    EXPECT_TRUE(r.exists("print/u")) << show(r);
    EXPECT_EQ(r.lines("decks/two.out"),
              (std::vector<std::string>{"STANDARD", "HEAT", "END", "END"}))
        << show(r);
    EXPECT_FALSE(contains_text(r.file("decks/job.err"), "NO MESH")) << show(r);
    expect_logs_replay(p);
}

//// decks that would be read again ////

struct LoopCase {
    const char* name;
    Project project;
    std::string refusal;  // in the error file of the project named
    std::string project_name;
    std::vector<std::string> log;  // that project's log
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

Project decks(std::map<std::string, std::string> files, const std::string& typed) {
    Project p;
    p.files = std::move(files);
    p.input = typed;
    return p;
}

std::vector<LoopCase> loop_cases() {
    const std::string self = " ** PROJECT t IS OPEN: ITS DECK IS NOT READ AGAIN **";
    Project linked = decks({{"decks/t.com", "# T\nDATABASE\nu\n# AFTER\n"}}, "t\nEND\n");
    linked.links["decks/u.com"] = "t.com";
    return {
        {"deck_opens_itself",
         decks({{"decks/t.com", "STANDARD\nEND\nDATABASE\nt\n# AFTER\n"}}, "t\nEND\n"),
         self,
         "t",
         {"STANDARD", "END", "# AFTER", "END"}},
        {"include_file_opens_the_deck",
         decks({{"decks/t.com", "INCLUDE,X\n# AFTER\n"}, {"DECKS/X.INC", "DATABASE\nt\n"}},
               "t\nEND\n"),
         self,
         "t",
         {"$INCLUDE,X", "# END OF INCLUDE", "# AFTER", "END"}},
        {"deck_under_another_name",
         linked,
         " ** DECK decks/u.com IS BEING READ: PROJECT u NOT OPENED **",
         "t",
         {"# T", "# AFTER", "END"}},
        // a leaves its deck for b's; b's DATABASE takes a up again as it was
        // left, and reads no deck again.
        {"two_decks_name_each_other",
         decks({{"decks/a.com", "# A\nDATABASE\nb\n# A AFTER\n"},
                {"decks/b.com", "# B\nDATABASE\na\n# B AFTER\n"}},
               "a\nEND\n"),
         "",
         "a",
         {"# A", "END"}},
    };
}

class DeckReadAgain : public ::testing::TestWithParam<LoopCase> {};

// A DATABASE that would read again a deck that is being read is refused, and
// the deck goes on; a chain of decks that comes back to a project reads no
// deck twice. The run ends, and the log replays it.
TEST_P(DeckReadAgain, IsNotReadAgain) {
    const LoopCase& c = GetParam();
    Project p = c.project;
    p.file_size_limit = 1 << 20;
    auto r = run_kavren(p, 20);
    ASSERT_FALSE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, 0) << show(r);
    const std::string name = c.project_name;
    if (!c.refusal.empty()) {
        EXPECT_TRUE(contains_line(r.lines("decks/" + name + ".err"), c.refusal)) << show(r);
        EXPECT_TRUE(contains_line(r.out_lines(), c.refusal)) << show(r);
    }
    EXPECT_EQ(r.lines("decks/" + name + ".out"), c.log) << show(r);
    if (c.project.links.empty()) expect_logs_replay(c.project);
}

INSTANTIATE_TEST_SUITE_P(Projects, DeckReadAgain, ::testing::ValuesIn(loop_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavren::e2e
