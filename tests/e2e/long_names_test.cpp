// End-to-end runs of names longer than 8 characters. The project's name is
// taken whole wherever it stands.
#include <gtest/gtest.h>

#include <string>

#include "grid_file.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The project's name is kept whole, also when another word follows it: its
// deck and its log are those of the whole name.
TEST(LongNames, ProjectNameIsTakenWhole) {
    Project p;
    p.files["decks/longproject1.com"] = "%\nMARK=7\n%\nQUIT\n";
    p.input = "longproject1,x\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_echo(r.lines("decks/longproject1.out"), "MARK=7"))
        << r.file("decks/longproject1.out");
    EXPECT_FALSE(r.exists("decks/longproj.com"));
}

}  // namespace
}  // namespace kavren::e2e
