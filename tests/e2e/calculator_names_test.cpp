// End-to-end runs of calculator names longer than ten characters: two names
// that agree in their first ten characters are two variables.
#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

TEST(CalculatorNames, NamesSharingTheirFirstTenCharactersAreTwoVariables) {
    Project p;
    p.files["decks/job.com"] =
        "%\nALPHABETAGAMMA1=1\nALPHABETAGAMMA2=2\nS=ALPHABETAGAMMA1+ALPHABETAGAMMA2\n%\n";
    p.input = "job\n%\n?S\n?ALPHABETAGAMMA1\n?ALPHABETAGAMMA2\n%\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const auto out = r.out_lines();
    EXPECT_TRUE(contains_line(out, " S =     3.00000")) << r.out;
    EXPECT_TRUE(contains_line(out, " ALPHABETAGAMMA1 =     1.00000")) << r.out;
    EXPECT_TRUE(contains_line(out, " ALPHABETAGAMMA2 =     2.00000")) << r.out;
    EXPECT_TRUE(errors(r).empty()) << r.file("decks/job.err");
    // The definitions are logged whole, so that a replay gives the same.
    const auto log = r.lines("decks/job.out");
    EXPECT_TRUE(contains_line(log, "S=ALPHABETAGAMMA1+ALPHABETAGAMMA2")) << r.file("decks/job.out");
}

}  // namespace
}  // namespace kavren::e2e
