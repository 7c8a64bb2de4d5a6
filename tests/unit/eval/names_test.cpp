// Names of the symbol tables are kept whole: names that differ anywhere are
// different variables (and constants), and every line that shows a name
// shows it as written.
#include <gtest/gtest.h>

#include <string>

#include "control/reader.hpp"
#include "eval/ifcompo.hpp"
#include "eval_fixture.hpp"

namespace kavren::testing {
namespace {

// Two names that the calculator must tell apart.
struct NamePair {
    const char* what;
    std::string first;
    std::string second;
};

const NamePair kPairs[] = {
    {"ten_characters", "ALPHABETAG", "ALPHABETAH"},
    {"eleven_characters", "ALPHABETAGA", "ALPHABETAGB"},
    {"thirty_characters_differing_past_the_tenth", "ALPHABETAGAMMADELTAEPSILONZETA",
     "ALPHABETAGAMMADELTBEPSILONZETA"},
    // NAME=1 fills the 80 columns of a calculator line.
    {"longest_on_a_line", std::string(77, 'L') + "A", std::string(77, 'L') + "B"},
    {"function_letters_first", "LOG10LOG10A", "LOG10LOG10B"},
    {"function_name_and_more", "SQRTALPHABETA1", "SQRTALPHABETA2"},
};

void PrintTo(const NamePair& c, std::ostream* os) {
    *os << c.what;
}

class NamePairTable : public EvalTest, public ::testing::WithParamInterface<NamePair> {};

TEST_P(NamePairTable, TwoDefinitionsAreTwoVariablesShownWhole) {
    const NamePair& c = GetParam();
    cinout.LUIN = cinout.LUKBD;  // messages of kind 6 show at the keyboard
    evpack(c.first + "=1");
    evpack(c.second + "=2");
    evpack("?" + c.first);
    evpack("?" + c.second);
    EXPECT_TRUE(terminal_has(" " + c.first + " =     1.00000")) << terminal();
    EXPECT_TRUE(terminal_has(" " + c.second + " =     2.00000")) << terminal();
    EXPECT_NE(ifcompo(c.first), 0);
    EXPECT_NE(ifcompo(c.second), 0);
    EXPECT_NE(ifcompo(c.first), ifcompo(c.second));
    EXPECT_EQ(value_of(c.first), 1.0);
    EXPECT_EQ(value_of(c.second), 2.0);
    EXPECT_EQ(file("decks/t.out"), c.first + "=1\n" + c.second + "=2\n");
    // The function names are still functions.
    EXPECT_EQ(run("SQRT(16)+LOG10(100)"), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Evaluator, NamePairTable, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.what); });

// A text of EXPR_TEXT characters that is one name: the longest name there is.
TEST_F(EvalTest, LongestNameFillsAWholeText) {
    const std::string first = std::string(EXPR_TEXT - 1, 'N') + "A";
    const std::string second = std::string(EXPR_TEXT - 1, 'N') + "B";
    const int before = b4.NUMVAR;
    run(first);
    run(second);
    ASSERT_EQ(b4.NUMVAR, before + 2);
    EXPECT_EQ(ifcompo(first), before + 1);
    EXPECT_EQ(ifcompo(second), before + 2);
    b1.VARVAL(before + 1) = 7.0;
    EXPECT_EQ(run(first), 7.0);
    EXPECT_EQ(run(second), 0.0);
}

// Constants are found by their text too: two numbers that agree in their
// first ten characters are two constants with their own values.
TEST_F(EvalTest, LongNumbersAreDifferentConstants) {
    const int before = b4.NUMCNST;
    EXPECT_EQ(run("3.14159265358"), 3.14159265358);
    EXPECT_EQ(run("3.14159265359"), 3.14159265359);
    EXPECT_EQ(run("0.000000000011+0.000000000012"), 0.000000000011 + 0.000000000012);
    EXPECT_EQ(b4.NUMCNST, before + 4);
}

TEST_F(EvalTest, SyntaxDumpShowsLongNamesWhole) {
    run("ALPHABETAGAMMA1*-ALPHABETAGAMMA2+SQRTALPHABETA(X");
    const std::string expected =
        " *** SYNTAX ERROR: TOO MANY (\n"
        " :: DUMP OF LINE ::\n"
        " ALPHABETAGAMMA1\n"
        " *\n"
        " -\n"
        " ALPHABETAGAMMA2\n"
        " +\n"
        " {SQRTALPHABETA}\n"
        " (\n"
        " X\n"
        " ^^^^^^^^^^\n"
        " ||||||||||\n"
        " ERROR HERE\n";
    EXPECT_EQ(terminal(), expected);
}

TEST_F(EvalTest, UnassignedLongNameIsNamedWhole) {
    evpack("ALPHABETAGAMMA1=1");
    evpack("OMEGA=ALPHABETAGAMMA2*X");
    EXPECT_EQ(value_of("ALPHABETAGAMMA2"), 0.0);
    EXPECT_TRUE(terminal_has(
        " *** WARNING: NO EXPRESSION ASSIGNS THE VARIABLE ALPHABETAGAMMA2: ITS VALUE IS 0"))
        << terminal();
}

//// a name in a command field ////

// The record's word field after COMPONENT names a variable by its whole
// text, wherever the field stands in the record: its first 8 characters may
// name another variable, or none.
TEST_F(EvalTest, ComponentFieldFindsAVariableByItsWholeName) {
    evpack("ALPHABETAGAMMA1=1");
    evpack("ALPHABETAGAMMA2=2");
    evpack("OMEGAXYZ=3");
    evpack("OMEGAXYZW=4");
    const int g1 = ifcompo("ALPHABETAGAMMA1"), g2 = ifcompo("ALPHABETAGAMMA2");
    const int o8 = ifcompo("OMEGAXYZ"), o9 = ifcompo("OMEGAXYZW");
    ASSERT_NE(g1, g2);
    ASSERT_NE(o8, o9);
    struct Case {
        const char* record;
        int field;  // the field after COMPONENT
        int slot;
    };
    const Case cases[] = {
        {"COMPONENT=ALPHABETAGAMMA2", 2, g2},
        {"TWODIM,COMPONENT=ALPHABETAGAMMA2", 3, g2},
        {"TITLE=ALPHABETAGAMMA1,COMPONENT=ALPHABETAGAMMA2", 4, g2},
        {"COMPONENT=ALPHABETAGAMMA2,3", 2, g2},
        {"COMPONENT=X,TWODIM", 2, 2},
        // Other words follow, long or not.
        {"COMPONENT=ALPHABETAGAMMA2,TWODIM", 2, g2},
        {"COMPONENT=ALPHABETAGAMMA2,TITLE=ALPHABETAGAMMA1", 2, g2},
        // The first 8 characters name another variable.
        {"COMPONENT=OMEGAXYZW,TWODIM", 2, o9},
        {"COMPONENT=OMEGAXYZ,TWODIM", 2, o8},
        {"COMPONENT=\"OMEGAXYZW\",TWODIM", 2, o9},
        // ... or a variable whose name only begins the same.
        {"COMPONENT=OMEGAXYZWV,TWODIM", 2, 0},
        {"COMPONENT=3", 2, 0},
    };
    std::string text;
    for (const Case& c : cases) text.append(c.record).append("\n");
    deck(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(ifcompo_field(c.field), c.slot);
    }
}

}  // namespace
}  // namespace kavren::testing
