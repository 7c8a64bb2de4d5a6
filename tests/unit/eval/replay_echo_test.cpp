// What the reader echoes reads back as the same input: the log of a deck, run
// as a deck, gives the same log; a history replay reads its lines past one
// that is now refused, and closes a calculator block it ends in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "control/echo.hpp"
#include "eval_fixture.hpp"

namespace kavren::testing {
namespace {

struct LogCase {
    const char* name;
    std::string eva;  // decks/e.eva
    std::string deck;
    std::string log;
};

void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

const LogCase kLogCases[] = {
    // A comment in a calculator block is logged as typed, not as a "#>"
    // line, which a run of the log would pass by.
    {"comment_in_a_calculator_block", "", "%\n# the load\nA=1\n%\nNEXT\n",
     "%\n# THE LOAD\nA=1\n%\nNEXT\n"},
    // What an evaluator file echoes is passed by in silence, however it
    // comes; any other comment is logged.
    {"echoes_of_an_evaluator_file", "", "# END OF EVAL\n#>B=3\n$>C=1\n# KEPT\nNEXT\n",
     "# KEPT\nNEXT\n"},
    // The deck ends in calculator mode: the log closes the block.
    {"deck_ending_in_a_calculator_block", "", "NEXT\n%\nA=1\n", "NEXT\n%\nA=1\n%\n"},
    // Every line echoed while the evaluator file is read is a "#>" line:
    // calculator lines, comments, "%" and the record the file gives.
    {"evaluator_file", "B=2\n# a note\n%\nCMD , 1\n", "EVAL,E\nNEXT\n",
     "EVAL,E\n#>B=2\n#>A NOTE\n#>%\n#>CMD,1\n# END OF EVAL\nNEXT\n"},
};

class LogReadsBack : public EvalTest, public ::testing::WithParamInterface<LogCase> {
  protected:
    // Reads the deck text to its end, echoing every record as a level does,
    // and returns the log.
    std::string log_of(const std::string& text) {
        units::rewind(cinout.LUECHO);
        units::truncate(cinout.LUECHO);
        deck(text);
        while (read() == 0) echo();
        return file("decks/t.out");
    }
};

TEST_P(LogReadsBack, AsTheSameLog) {
    const LogCase& c = GetParam();
    if (!c.eva.empty()) std::ofstream(dir / "decks/e.eva") << c.eva;
    const std::string log = log_of(c.deck);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(log_of(log), log);
    EXPECT_EQ(file("decks/t.err"), "");
}

INSTANTIATE_TEST_SUITE_P(Reader, LogReadsBack, ::testing::ValuesIn(kLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A replayed line that its level refuses now is not echoed, and the replay
// goes on with the next one.
TEST_F(EvalTest, ReplayGoesOnPastALineItRefuses) {
    replay.lines = {"1.2.3", "NEXT"};
    cinout.LUIN = cinout.LUHIST;
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_NE(file("decks/t.err").find(" EXTRA DECIMAL POINT IN FIELD   1"), std::string::npos);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(cinout.LUIN, cinout.LUKBD);
}

// A replay that ends inside a calculator block closes it, so that what is
// typed next is read as commands by the next replay too.
TEST_F(EvalTest, ReplayEndingInACalculatorBlockClosesIt) {
    replay.lines = {"%", "A=1"};
    cinout.LUIN = cinout.LUHIST;
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(clac1c.ICALC, 0);
    EXPECT_EQ(file("decks/t.out"), "%\nA=1\n%\n");
    EXPECT_EQ(cbinrec.NXTREC, 4);
}

}  // namespace
}  // namespace kavren::testing
