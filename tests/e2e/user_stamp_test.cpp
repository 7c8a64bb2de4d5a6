// End-to-end runs of the user stamp on a plot: the shell's answers come back
// through TAPE10, which must be a file the program can write and read back. A
// TAPE10 that is a link to a device or a directory is reported and the stamp
// left blank, and the run goes on to end with status 1; an unset UNAME still
// gets its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runner.hpp"
#include "square_deck.hpp"

namespace kavren::e2e {
namespace {

struct StampCase {
    const char* name;
    const char* tape;   // "" a plain TAPE10, "zero" a link to /dev/zero, "dir" a directory
    bool uname;         // UNAME set (to "tester")
    const char* fault;  // the error line about TAPE10, "" for none
    bool box;           // the box that asks for UNAME
};

void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kNotRegular = " *** TAPE10 IS NOT A REGULAR FILE: NO USER STAMP";

const StampCase kStamps[] = {
    {"plain_tape_with_user", "", true, "", false},
    {"plain_tape_without_user", "", false, "", true},
    {"tape_linked_to_dev_zero", "zero", true, kNotRegular, false},
    {"tape_linked_to_dev_zero_without_user", "zero", false, kNotRegular, false},
    {"tape_is_a_directory", "dir", true, kNotRegular, false},
};

class UserStamp : public ::testing::TestWithParam<StampCase> {};

// Two mesh plots to PostScript: each carries the stamp line of the title.
TEST_P(UserStamp, ComesFromTape10OrIsReportedAndLeftBlank) {
    const StampCase& c = GetParam();
    Project p = colour_job(std::string(kNineNodeSquare) +
                           "MESH\nPLOT\nLASER=FIG1\nPLOT\nLASER=FIG2\nEND\nEND\nQUIT\n");
    if (std::string(c.tape) == "zero") p.links["TAPE10"] = "/dev/zero";
    if (std::string(c.tape) == "dir") p.files["TAPE10/keep"] = "";
    if (!c.uname) p.environment["UNAME"] = std::nullopt;
    auto r = run_kavren(p);
    ASSERT_FALSE(r.timed_out) << show(r);
    const bool fault = *c.fault != '\0';
    // A TAPE10 the program cannot write fails the run at its end, named once
    // on standard error and on the error file's last line.
    ASSERT_EQ(r.status, fault ? 1 : 0) << show(r);
    const std::vector<std::string> stderr_lines = split_lines(r.err);
    EXPECT_EQ(std::count(stderr_lines.begin(), stderr_lines.end(),
                         " *** UNABLE TO OPEN FILE TAPE10: Not a regular file"),
              fault ? 1 : 0)
        << show(r);
    EXPECT_EQ(r.last_line("decks/job.err"),
              fault ? "   ***** RUN ENDED WITH FILES NOT WRITTEN: TAPE10 *****"
                    : "   ***** RUN COMPLETED SUCCESSFULLY *****")
        << show(r);

    const std::vector<std::string> err = errors(r);
    const auto faults = std::count(err.begin(), err.end(), std::string(kNotRegular));
    // Once a plot: the drawing of the mesh on entry to the MESH level, unseen
    // from a deck, and the two plots.
    EXPECT_EQ(faults, fault ? 3 : 0) << show(r);
    const std::vector<std::string> out = r.out_lines();
    EXPECT_EQ(std::count(out.begin(), out.end(), " | please, type: export UNAME=your_surname |"),
              c.box ? 1 : 0)
        << show(r);

    for (const char* plot : {"print/fig1", "print/fig2"}) {
        const std::string ps = r.file(plot);
        ASSERT_FALSE(ps.empty()) << plot << "\n" << show(r);
        // The stamp, drawn at percent point (20, 90): 36 characters, the user
        // name in columns 13-24; all blank without TAPE10.
        const std::string head = "\n   55.0 110.0 m\n  90 rotate (";
        const std::size_t at = ps.find(head);
        ASSERT_NE(at, std::string::npos) << ps;
        const std::string stamp = ps.substr(at + head.size(), 37);
        EXPECT_EQ(stamp.back(), ')') << plot << ": " << stamp;
        if (fault) {
            EXPECT_EQ(stamp, std::string(36, ' ') + ")") << plot;
        } else {
            EXPECT_EQ(stamp.substr(12, 12), c.uname ? "tester      " : std::string(12, ' '))
                << plot << ": " << stamp;
            EXPECT_NE(stamp.substr(0, 12), std::string(12, ' ')) << plot << ": the date";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tape10, UserStamp, ::testing::ValuesIn(kStamps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavren::e2e
