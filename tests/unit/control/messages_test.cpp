/*
 * Tests how errors and stops are reported: errout's full report after a record is read, ffldou's
 * filing of messages by kind, the 128-character cut of a message, and sstop's closing line and
 * exit status. Each test starts from the ReaderTest fixture: deck() supplies input, read() takes a
 * record, and file() returns what a run left in decks/t.err. The stop test runs each case in a
 * death-test child, then checks the error file's last line from the parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/messages.hpp"
#include "reader_fixture.hpp"

namespace kavren::testing {
namespace {

TEST_F(ReaderTest, ErroutLaysOutTheReport) {
    // Six fields cover each kind the report lays out: a word, an integer, a real, an empty field
    // shown as DEFAULT, a large real and a negative integer.
    deck("SOLVE,2,1.5,,10000000,-3\n");
    ASSERT_EQ(read(), 0);
    errcomc.ERRCMD = "SOLVE";
    errcomc.ERRMSG = "SOMETHING WENT WRONG";
    errout(7, "SURFSP");
    const std::string expected =
        "\n\n\n"
        " ***** ERROR NUMBER  7  FOUND IN SUBPROGRAM:  SURFSP\n"
        "\n\n"
        "   THE LAST DATA RECORD READ WAS LINE NUMBER    1\n"
        "     FIELD         ENTRY\n"
        "\n"
        "        1         SOLVE\n"
        "        2               2\n"
        "        3         1.50000E+00\n"
        "        4         DEFAULT\n"
        "        5         1.00000E+07\n"
        "        6              -3\n"
        "\n"
        "   THE COMMAND BEING PROCESSED WHEN THE ERROR OCCURRED:  SOLVE\n"
        " ===> THE ERROR MESSAGE:\n"
        "    SOMETHING WENT WRONG\n"
        "\n\n";
    EXPECT_EQ(file("decks/t.err"), expected);
    // Each errout call adds one to errcom.NERRS.
    EXPECT_EQ(errcom.NERRS, 1);
}

TEST_F(ReaderTest, ErrorMessagesAreFiledAndOthersAreNotWhileReadingAFile) {
    deck("");
    // The first argument ends up in chelp.IHELP; trailing blanks are dropped and one leading blank
    // is added.
    ffldou(3, MSG_ERROR, "** AN ERROR **   ");
    // An information message is not filed, so only the error line appears.
    ffldou(0, MSG_INFO, "AN INFORMATION");
    EXPECT_EQ(file("decks/t.err"), " ** AN ERROR **\n");
    EXPECT_EQ(chelp.IHELP, 3);
}

// An error asks for the record again; a warning that refuses nothing is
// filed and shown as an error is, and asks for nothing.
TEST_F(ReaderTest, AWarningIsFiledAndShownWithoutAskingForTheRecordAgain) {
    deck("");
    ::testing::internal::CaptureStdout();
    ffldou(0, MSG_ERROR, "*** AN ERROR");
    error_refusing_nothing("*** A WARNING");
    units::flush_all();
    // The error alone adds RETYPE COMMAND before its message on the terminal.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " RETYPE COMMAND\n *** AN ERROR\n *** A WARNING\n");
    EXPECT_EQ(file("decks/t.err"), " *** AN ERROR\n *** A WARNING\n");
}

TEST_F(ReaderTest, LongMessageIsCutTo128Characters) {
    // 200 characters are cut to 128, then written after the leading blank.
    ffldou(0, MSG_ERROR, std::string(200, 'X'));
    EXPECT_EQ(file("decks/t.err"), " " + std::string(128, 'X') + "\n");
}

struct StopCase {
    int flag;
    bool lost;  // a watched file was not written: a line to /dev/full, still buffered
    int status;
    const char* last_line;
};

TEST_F(ReaderTest, StopsWriteTheirClosingLinesAndExitStatus) {
    const char* const lost = "   ***** RUN ENDED WITH FILES NOT WRITTEN: /dev/full *****";
    const StopCase cases[] = {
        {1, false, 0, "   ***** RUN COMPLETED SUCCESSFULLY *****"},
        {0, false, 1, "       TERMINATION OCCURED IN ROUTINE--SOLVE1"},
        // An orderly end that lost a file is no success.
        {1, true, 1, lost},
        {0, true, 1, lost},
    };
    constexpr int kLostUnit = 30;
    for (const StopCase& c : cases) {
        // The block runs in a child process; a case with a lost file must also print the lost-file
        // line on stderr.
        EXPECT_EXIT(
            {
                if (c.lost && units::open_text(kLostUnit, "/dev/full", units::Open::create)) {
                    units::report_failures(kLostUnit);
                    units::write_line(kLostUnit, "A LINE");
                }
                sstop(c.flag, "SOLVE1");
            },
            ::testing::ExitedWithCode(c.status),
            c.lost ? "RUN ENDED WITH FILES NOT WRITTEN: /dev/full" : "");
        std::string err = file("decks/t.err");
        // At least one character and the final newline are needed for the cut below.
        ASSERT_GE(err.size(), 2u);
        // Drops the final newline, then keeps what follows the last newline left: "A\nB\n" gives
        // "A\nB", then "B". With no newline left, rfind gives npos, and npos+1 wraps to 0, so the
        // whole text is kept.
        std::string last = err.substr(0, err.size() - 1);
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_EQ(last, c.last_line);
        units::open_text(cinout.LUERR, "decks/t.err", units::Open::create);
    }
}

}  // namespace
}  // namespace kavren::testing
