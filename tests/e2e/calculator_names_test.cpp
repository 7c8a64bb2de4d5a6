// End-to-end runs of calculator names longer than ten characters: two names
// that agree in their first ten characters are two variables, at the
// calculator and as the COMPONENT of a POST SOLUTION plot, wherever the
// name stands in its record.
#include <gtest/gtest.h>

#include <string>

#include "postscript_checks.hpp"
#include "runner.hpp"
#include "square_deck.hpp"

namespace kavren::e2e {
namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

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

// COMPONENT=<long name> as the last word of its record finds the variable by
// its whole text, and the plot is titled with it.
TEST(CalculatorNames, ComponentOfALongNamePlotsThatVariable) {
    std::string deck(kNineNodeSquare);
    deck.append("END\n%\nALPHABETAGAMMA1=X\nALPHABETAGAMMA2=2*Y+3\n%\n");
    deck.append("POST\nSOLUTION\nCOMPONENT=ALPHABETAGAMMA1\nTWODIM\nLASER=A1\nEND\n");
    deck.append("TWODIM,COMPONENT=ALPHABETAGAMMA2\nLASER=A2\nEND\nEND\nEND\nQUIT\n");
    auto r = run_kavren(colour_job(deck));
    ASSERT_EQ(r.status, 0) << show(r);
    for (const std::string& line : errors(r))
        EXPECT_FALSE(has(line, "UNKNOWN COMPONENT")) << r.file("decks/job.err");
    const std::string a1 = r.file("print/a1"), a2 = r.file("print/a2");
    EXPECT_TRUE(has(a1, "(ALPHABETAGAMMA1)")) << a1;
    EXPECT_TRUE(has(a1, "(MIN= 0)")) << a1;
    EXPECT_TRUE(has(a1, "(MAX= 1)")) << a1;
    EXPECT_TRUE(has(a2, "(ALPHABETAGAMMA2)")) << a2;
    EXPECT_TRUE(has(a2, "(MIN= 3)")) << a2;
    EXPECT_TRUE(has(a2, "(MAX= 5)")) << a2;
    renders(a2);
}

// A long name is found whole wherever its field stands: OMEGAXYZW, followed
// by another word, is not taken for the variable of its first 8 characters,
// and ALPHABETAGAMMA2 is not unknown.
TEST(CalculatorNames, ComponentFollowedByAnotherWordPlotsTheVariableNamedWhole) {
    std::string deck(kNineNodeSquare);
    deck.append("END\n%\nOMEGAXYZ=X\nOMEGAXYZW=2*Y+3\nALPHABETAGAMMA2=4*X+1\n%\n");
    deck.append("POST\nSOLUTION\nCOMPONENT=OMEGAXYZW,TWODIM\nLASER=OM\nEND\n");
    deck.append("COMPONENT=ALPHABETAGAMMA2,TWODIM\nLASER=AG\nEND\nEND\nEND\nQUIT\n");
    auto r = run_kavren(colour_job(deck));
    ASSERT_EQ(r.status, 0) << show(r);
    for (const std::string& line : errors(r))
        EXPECT_FALSE(has(line, "UNKNOWN COMPONENT")) << r.file("decks/job.err");
    const std::string om = r.file("print/om"), ag = r.file("print/ag");
    EXPECT_TRUE(has(om, "(OMEGAXYZW)")) << om;
    EXPECT_TRUE(has(om, "(MIN= 3)")) << om;
    EXPECT_TRUE(has(om, "(MAX= 5)")) << om;
    EXPECT_TRUE(has(ag, "(ALPHABETAGAMMA2)")) << ag;
    EXPECT_TRUE(has(ag, "(MIN= 1)")) << ag;
    EXPECT_TRUE(has(ag, "(MAX= 5)")) << ag;
    renders(om);
}

}  // namespace
}  // namespace kavren::e2e
