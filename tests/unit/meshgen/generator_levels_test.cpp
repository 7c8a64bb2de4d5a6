// The older PROFILE level and the data-constant level of the generator:
// what they add to the profile table, what they echo, and where they stop
// reading.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry_fixture.hpp"
#include "meshgen/boundary.hpp"
#include "meshgen/geometry.hpp"
#include "support/units.hpp"

namespace kavren::testing {
namespace {

// The (element, side) entries of profile p's list, up to its empty end entry.
std::vector<std::pair<int, int>> profile_entries(int p) {
    std::vector<std::pair<int, int>> v;
    for (int e = cprofi.IPFRST(p); e != 0 && cprofi.IPNEXT(e) != 0; e = cprofi.IPNEXT(e))
        v.emplace_back(cprofi.IPELEM(e), cprofi.IPSIDE(e));
    return v;
}

class GeneratorLevelsTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        cprofs();
        ccon.NELG = 4;
    }
    // The record after the level's END.
    std::string next_word() {
        read();
        return iodatc.FWORD(1).trimmed();
    }
    std::vector<std::string> log_lines() {
        std::vector<std::string> v;
        for (const std::string& l : lines_of("decks/t.out")) {
            std::size_t b = l.find_first_not_of(' ');
            v.push_back(b == std::string::npos ? "" : l.substr(b));
        }
        return v;
    }
};

TEST_F(GeneratorLevelsTest, ProfileLevelAppendsSidesAndEndsWithNoneCurrent) {
    record(
        "PROFILE=EDGE\n"
        "ADD,1,SIDE=1,LOOP=2,STEP=2\n"
        "ADD,9,SIDE=1\n"
        "ADD,2\n"
        "ADD,4,SIDE=-3\n"
        "END\n"
        "NEXT");
    genprof();
    ASSERT_EQ(cprofi.NPROF, 1);
    EXPECT_EQ(cprofi.PRFNAM(1).trimmed(), "EDGE");
    EXPECT_EQ(profile_entries(1), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {4, -3}}));
    EXPECT_EQ(cprofi.IPCUR, 0);
    const std::string err = errors();
    EXPECT_NE(err.find(" *** STARTING ELEMENT NON EXISTENT\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" ** SIDE OPTION MISSING\n"), std::string::npos) << err;
    // The accepted records are echoed, the refused ones are not.
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"PROFILE=EDGE", "ADD,1,SIDE=1,LOOP=2,STEP=2",
                                                     "ADD,4,SIDE=-3", "END"}));
    EXPECT_EQ(next_word(), "NEXT");
}

TEST_F(GeneratorLevelsTest, ProfileLevelIsNotEnteredWhenTheProfileIsRefused) {
    record("PROFILE=99\nADD,1,SIDE=1\nEND");
    genprof();
    EXPECT_EQ(cprofi.NPROF, 0);
    EXPECT_NE(errors().find(" ** INVALID PROFILE  NUMBER **\n"), std::string::npos) << errors();
    EXPECT_EQ(file("decks/t.out"), "");
    // The level read nothing further.
    EXPECT_EQ(next_word(), "ADD");
}

TEST_F(GeneratorLevelsTest, ConstantLevelTakesOnlyItsLevelWordsAndShowsTheForm) {
    // Typed at the keyboard, where the answers of kind 5 are shown.
    std::ofstream(dir / "kbd.txt") << "CONST\nA=1\nB\n?\nEND\nNEXT\n";
    units::open_text(units::STDIN_UNIT, "kbd.txt", units::Open::existing);
    cinout.LUIN = cinout.LUKBD;
    ASSERT_EQ(read(), 0);
    ::testing::internal::CaptureStdout();
    rconst();
    units::flush_all();
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::istringstream in(out);
    int form = 0, format = 0, retype = 0;
    for (std::string l; std::getline(in, l);) {
        form += l == " ENTER DATA CONSTANT";
        format += l == " FORMAT:  *DATA=VALUE,...";
        retype += l == " RETYPE COMMAND";
    }
    EXPECT_EQ(form, 2) << out;
    EXPECT_EQ(format, 2) << out;
    EXPECT_GE(retype, 1) << out;  // "?" has its help, not the form
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"CONST", "END"}));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(next_word(), "NEXT");
}

}  // namespace
}  // namespace kavren::testing
