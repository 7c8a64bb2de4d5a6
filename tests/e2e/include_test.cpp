// End-to-end runs of include files: CUSTOM in a file that config.sys
// includes.
#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

Project job(const std::string& deck, const std::string& typed = "") {
    Project p;
    p.files["decks/job.com"] = deck;
    p.input = "job\n" + typed;
    return p;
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
