// End-to-end runs of include files: files that nest, a missing file, the
// limit of a chain, the log of a bare EVAL run again as a deck, and CUSTOM in
// a file that config.sys includes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

Project job(const std::string& deck, const std::string& typed = "") {
    Project p;
    p.files["decks/job.com"] = deck;
    p.input = "job\n" + typed;
    return p;
}

// The first lines of the command log; what the run typed at its end (END)
// is not looked at.
std::vector<std::string> log_head(const Run& r, std::size_t n) {
    auto log = r.lines("decks/job.out");
    if (log.size() > n) log.resize(n);
    return log;
}

TEST(NestedInclude, OuterFileGoesOnAfterTheFileItIncludes) {
    Project p = job("INCLUDE,OUTER\n", "%\n?B\n?C\n%\nEND\n");
    p.files["DECKS/OUTER.INC"] = "INCLUDE,INNER\n%\nC=3\n%\n";
    p.files["DECKS/INNER.INC"] = "%\nB=2\n%\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " B =     2.00000")) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " C =     3.00000")) << show(r);
    const std::vector<std::string> log = {
        "$INCLUDE,OUTER",  "$INCLUDE,INNER", "%", "B=2", "%", "# END OF INCLUDE", "%", "C=3", "%",
        "# END OF INCLUDE"};
    EXPECT_EQ(log_head(r, log.size()), log) << show(r);
    EXPECT_EQ(r.file("decks/job.err"), "") << show(r);
}

// A chain of 17 files: the 17th is refused naming the limit, and each file
// before it goes on after its INCLUDE.
TEST(NestedInclude, SeventeenthFileOfAChainIsRefused) {
    Project p = job("INCLUDE,F1\n", "END\n");
    for (int k = 1; k <= 16; ++k)
        p.files["DECKS/F" + std::to_string(k) + ".INC"] =
            "INCLUDE,F" + std::to_string(k + 1) + "\n# AFTER F" + std::to_string(k) + "\n";
    p.files["DECKS/F17.INC"] = "# IN F17\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(errors(r),
              std::vector<std::string>{
                  " UNABLE TO OPEN MORE THAN 16 INCLUDE FILES IN ONE CHAIN: DECKS/F17.INC"})
        << show(r);
    std::vector<std::string> log;
    for (int k = 1; k <= 16; ++k) log.push_back("$INCLUDE,F" + std::to_string(k));
    for (int k = 16; k >= 1; --k)
        log.insert(log.end(), {"# AFTER F" + std::to_string(k), "# END OF INCLUDE"});
    EXPECT_EQ(log_head(r, log.size()), log) << show(r);
}

// A mistyped name is said, and no file is left behind; a file that exists
// and is empty is read as empty.
TEST(Include, MissingFileIsSaidAndNotMadeAnEmptyFileIsRead) {
    Project p = job("INCLUDE,GONE\n# AFTER GONE\nINCLUDE,EMPTY\n", "END\n");
    p.files["DECKS/EMPTY.INC"] = "";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " UNABLE TO OPEN INCLUDE FILE: DECKS/GONE.INC"))
        << show(r);
    EXPECT_EQ(errors(r), std::vector<std::string>{" UNABLE TO OPEN INCLUDE FILE: DECKS/GONE.INC"})
        << show(r);
    EXPECT_FALSE(r.exists("DECKS/GONE.INC"));
    const std::vector<std::string> log = {"# AFTER GONE", "$INCLUDE,EMPTY", "# END OF INCLUDE"};
    EXPECT_EQ(log_head(r, log.size()), log) << show(r);
}

// A bare EVAL in an include file, its lines in lower case: the log, run as a
// deck without the include file, defines the same variables with the same
// values, and the log of that run is the same log.
TEST(BareEval, LogReplaysItsDefinitionsAndLogsItselfAgain) {
    const std::string queries = "%\n?A\n?B\n%\nEND\n";
    Project first = job("INCLUDE,DEF\n", queries);
    first.files["DECKS/DEF.INC"] = "EVAL\na=5\nb=a+1\n";
    const RunResult run = run_kavren(first);
    ASSERT_EQ(run.status, 0) << show(run);
    const std::string log = run.file("decks/job.out");
    const std::vector<std::string> head = {"$INCLUDE,DEF", "%", "A=5",
                                           "B=A+1",        "%", "# END OF INCLUDE"};
    EXPECT_EQ(log_head(run, head.size()), head) << show(run);

    const RunResult replay = run_kavren(job(without_its_ending(log), queries));
    ASSERT_EQ(replay.status, 0) << show(replay);
    for (const RunResult* r : {&run, &replay}) {
        EXPECT_TRUE(contains_line(r->out_lines(), " A =     5.00000")) << show(*r);
        EXPECT_TRUE(contains_line(r->out_lines(), " B =     6.00000")) << show(*r);
        EXPECT_EQ(r->file("decks/job.err"), "") << show(*r);
    }
    const RunResult again = run_kavren(job(log, "END\n"));
    EXPECT_EQ(again.file("decks/job.out"), log) << show(again);
}

// The name line and the record of a customised problem are read from the
// file that holds its CUSTOM record, at any depth.
TEST(ConfigInclude, CustomProblemOfAnIncludedFileIsListed) {
    const std::string custom =
        "CUSTOM=1\nPOISSON Poisson from include\nEQUATION=1,SYMMETRIC=1,COUPLE=1\n";
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "in a file that an included file includes" : "in an included file");
        Project p = job("", "CUSTOM\nFOO\nEND\nEND\n");
        p.config = "MODE=COMMAND\nDISPLAY=MONO\nINCLUDE,CFG\nEND\n";
        p.files["DECKS/CFG.INC"] = nested ? "INCLUDE,CFG2\n# AFTER CFG2\n" : custom;
        if (nested) p.files["DECKS/CFG2.INC"] = custom;
        auto r = run_kavren(p);
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_TRUE(contains_line(r.out_lines(), " POISSON    Poisson from include")) << show(r);
    }
}

}  // namespace
}  // namespace kavren::e2e
