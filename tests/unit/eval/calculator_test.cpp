// The store of expressions: calculator lines, "%" fields, evaluator files,
// userf, and the lookup of variables by name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "control/echo.hpp"
#include "control/reader.hpp"
#include "eval/ifcompo.hpp"
#include "eval_fixture.hpp"

namespace kavren::testing {
namespace {

//// calculator lines ////

TEST_F(EvalTest, CalculatorLinesAtThePromptAreStoredAndEchoed) {
    deck("%\nOMEGA=SIN(X)\n%\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(clac1c.NEXPR, 16);
    EXPECT_EQ(clac1c.ICALC, 0);
    EXPECT_EQ(ifcompo("OMEGA"), 16);
    // Input from the deck: the definition is logged as typed.
    EXPECT_EQ(file("decks/t.out"), "%\nOMEGA=SIN(X)\n%\n");
    EXPECT_NEAR(at(1.5707963, 0, 16), std::sin(1.5707963), 1e-15);
}

TEST_F(EvalTest, QueryWritesItsValueAndTakesASlot) {
    cinout.LUIN = cinout.LUKBD;  // messages of kind 6 show at the keyboard
    evpack("?2*3");
    evpack("?5-2+1");
    EXPECT_TRUE(terminal_has(" 2*3 =     6.00000")) << terminal();
    EXPECT_TRUE(terminal_has(" 5-2+1 =     2.00000")) << terminal();
    EXPECT_EQ(clac1c.NEXPR, 17);
    EXPECT_EQ(file("decks/t.out"), "");  // queries are not logged
}

TEST_F(EvalTest, EveryRequestRunsTheDefinitionsInEntryOrder) {
    evpack("A=1");
    evpack("B=A+1");
    evpack("A=5");
    EXPECT_EQ(value_of("A"), 5.0);
    EXPECT_EQ(value_of("B"), 2.0);
}

// Every road by which a definition enters the store makes the solution held
// and the errors measured out of date (ISOLVD cleared, the generation of the
// definitions advanced); one that only reads a value leaves both.
struct DefinitionRoad {
    const char* name;
    const char* deck;     // read up to its NEXT record
    const char* eva;      // decks/test.eva, when given
    const char* include;  // DECKS/PART.INC, when given
    bool changes;
};

const DefinitionRoad kDefinitionRoads[] = {
    {"query", "%\n?1+1\n%\nNEXT\n", nullptr, nullptr, false},
    {"query_that_assigns", "%\n?OMEGA=X*Y\n%\nNEXT\n", nullptr, nullptr, true},
    {"definition", "%\nOMEGA=X*Y\n%\nNEXT\n", nullptr, nullptr, true},
    {"field_that_reads", "NEXT,%Q\n", nullptr, nullptr, false},
    {"eval_file", "EVAL,TEST\nNEXT\n", "OMEGA=X*Y\n", nullptr, true},
    {"eval_file_of_queries", "EVAL,TEST\nNEXT\n", "?2*3\n", nullptr, false},
    {"eval_file_query_that_assigns", "EVAL,TEST\nNEXT\n", "?OMEGA=X*Y\n", nullptr, true},
    {"include_file", "INCLUDE,PART\nNEXT\n", nullptr, "%\nOMEGA=X*Y\n%\n", true},
    {"bare_eval_block", "INCLUDE,PART\nNEXT\n", nullptr, "EVAL\n?OMEGA=X*Y\n", true},
};

TEST_F(EvalTest, EveryRoadThatStoresADefinitionIsAChange) {
    for (const DefinitionRoad& c : kDefinitionRoads) {
        SCOPED_TRACE(c.name);
        initeval();
        if (c.eva != nullptr) std::ofstream(dir / "decks/test.eva") << c.eva;
        if (c.include != nullptr) std::ofstream(dir / "DECKS/PART.INC") << c.include;
        deck(c.deck);
        cflags.ISOLVD = 1;
        const long before = csolst.NCALC;
        ASSERT_EQ(read(), 0);
        EXPECT_TRUE(chkfld("NEXT", 1));
        EXPECT_EQ(cflags.ISOLVD, c.changes ? 0 : 1);
        EXPECT_EQ(csolst.NCALC != before, c.changes);
        if (c.changes) {
            EXPECT_EQ(at(2, 3, ifcompo("OMEGA")), 6.0);
        }
    }
    // A field that assigns (the reader splits its fields at "=", so only a
    // caller of evfield gives one).
    initeval();
    cflags.ISOLVD = 1;
    const long before = csolst.NCALC;
    const int slot = ++clac1c.NEXPR;
    calc1a.CALTXT(slot) = Chars<EXPR_TEXT>("A=3");
    double v = 0.0;
    ASSERT_TRUE(evfield(slot, v));
    EXPECT_EQ(v, 3.0);
    EXPECT_EQ(cflags.ISOLVD, 0);
    EXPECT_NE(csolst.NCALC, before);
}

// A query that assigns writes its value and is then a definition like any
// other: logged, so that a replay of the log defines it too.
TEST_F(EvalTest, QueryThatAssignsIsLoggedAsADefinition) {
    cinout.LUIN = cinout.LUKBD;
    evpack("?OMEGA=2*3");
    evpack("?OMEGA+1");
    EXPECT_TRUE(terminal_has(" OMEGA=2*3 =     6.00000")) << terminal();
    EXPECT_TRUE(terminal_has(" OMEGA+1 =     7.00000")) << terminal();
    EXPECT_EQ(file("decks/t.out"), "?OMEGA=2*3\n");
    EXPECT_EQ(value_of("OMEGA"), 6.0);
}

// A history replay starts the store again from the session's start: the
// definitions it forgets are replaced, a change; a store that had none to
// forget is not changed.
TEST_F(EvalTest, RestartingTheStoreForgetsDefinitionsAsAChange) {
    const StoreMark start = mark_store();
    cflags.ISOLVD = 1;
    long before = csolst.NCALC;
    restart_store(start);
    EXPECT_EQ(cflags.ISOLVD, 1);
    EXPECT_EQ(csolst.NCALC, before);
    evpack("OMEGA=X");
    cflags.ISOLVD = 1;
    before = csolst.NCALC;
    restart_store(start);
    EXPECT_EQ(cflags.ISOLVD, 0);
    EXPECT_NE(csolst.NCALC, before);
    EXPECT_EQ(ifcompo("OMEGA"), 0);
}

TEST_F(EvalTest, RefusedLineLeavesTheStoreAndTheRunGoing) {
    evpack("A*-B");
    evpack("END");
    evpack(" ");
    EXPECT_EQ(clac1c.NEXPR, NPREDF);
    const std::string err = file("decks/t.err");
    EXPECT_NE(err.find(" ** EXPRESSION REFUSED (SYNTAX ERROR): A*-B"), std::string::npos) << err;
    EXPECT_NE(err.find(" ** EXPRESSION REFUSED (BLANK OR BEGINS WITH END): END"),
              std::string::npos);
    // The slot is free for the next line.
    evpack("C=3");
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 1);
    EXPECT_EQ(calc1a.CALTXT(NPREDF + 1).trimmed(), "C=3");
}

TEST_F(EvalTest, LineWithTextPastColumnEightyIsRefusedWhole) {
    // A sum of 80 columns (its last "1" in column 80); the same with blanks
    // after it; and with one more "+1" after those blanks, or right after it.
    std::string sum = "SS=1";
    while (sum.size() < 80) sum += "+1";
    ASSERT_EQ(sum.size(), 80u);
    const std::string padded = sum + std::string(20, ' ');
    deck("%\n" + sum + "\n" + padded + "\n" + padded + "+1\n" + sum + "+1\n%\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    // The two lines that fit are stored, the others are not.
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 2);
    EXPECT_EQ(calc1a.CALTXT(NPREDF + 2).trimmed(), sum);
    EXPECT_EQ(value_of("SS"), 39.0);
    EXPECT_EQ(file("decks/t.out"), "%\n" + sum + "\n" + sum + "\n%\n");
    const std::string refusal =
        " ** TOO MANY CHARACTERS ON THE CALCULATOR LINE\n"
        " ** LIMIT=80   THE LINE IS NOT STORED\n";
    EXPECT_EQ(file("decks/t.err"), refusal + refusal);
}

// A tab counts as a blank on a calculator line, also past column 80: blanks
// and tabs there do not refuse the line; text after them does.
TEST_F(EvalTest, TabsPastColumnEightyCountAsBlanks) {
    struct Case {
        std::string line;
        bool stored;
    };
    const std::string to80(76, ' ');  // after "Tn=n", up to column 80
    const Case cases[] = {
        {"T1=1" + to80 + "\t", true},
        {"T2=2" + to80 + " \t \t\t ", true},
        {"T3=3" + to80.substr(1) + "\t\t", true},  // the first tab in column 80
        {"T4=\t4\t" + to80 + "\t", true},
        {"T5=5" + to80 + "\t+1", false},
        {"T6=6" + to80 + " \t \t+1", false},
    };
    std::string text = "%\n";
    for (const Case& c : cases) text += c.line + "\n";
    deck(text + "%\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string name = c.line.substr(0, 2);
        EXPECT_EQ(ifcompo(name) != 0, c.stored);
        if (c.stored) {
            EXPECT_EQ(value_of(name), c.line[3] == '\t' ? 4.0 : c.line[3] - '0');
        }
        stored += c.stored;
    }
    EXPECT_EQ(clac1c.NEXPR, NPREDF + stored);
    const std::string refusal =
        " ** TOO MANY CHARACTERS ON THE CALCULATOR LINE\n"
        " ** LIMIT=80   THE LINE IS NOT STORED\n";
    EXPECT_EQ(file("decks/t.err"), refusal + refusal);
}

// A tab inside a calculator line, typed or in an evaluator file, is a blank:
// it joins no name and parts no operator from its operand.
TEST_F(EvalTest, TabsInsideCalculatorLinesAreBlanks) {
    std::ofstream(dir / "decks/tabs.eva") << "H=A\t*4\n\tK =\tH\t-\t1\n";
    deck("%\nA=2\nB=A\t+1\nD=\tA+1\nG=A\t*3\n%\nEVAL,TABS\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    for (const auto& [name, value] :
         {std::pair{"B", 3.0}, {"D", 3.0}, {"G", 6.0}, {"H", 8.0}, {"K", 7.0}})
        EXPECT_EQ(value_of(name), value) << name;
    EXPECT_EQ(file("decks/t.err"), "");
    EXPECT_EQ(file("decks/t.out"),
              "%\nA=2\nB=A+1\nD=A+1\nG=A*3\n%\nEVAL,TABS\n#>H=A *4\n#> K = H - 1\n# END OF EVAL\n");
}

TEST_F(EvalTest, HundredAndFirstExpressionIsRefused) {
    for (int i = clac1c.NEXPR + 1; i <= MAX_EXPR; ++i) {
        std::string n = std::to_string(i);
        evpack(std::string("V").append(n).append("=").append(n));
    }
    ASSERT_EQ(clac1c.NEXPR, 100);
    evpack("W=1");
    EXPECT_EQ(clac1c.NEXPR, 100);
    EXPECT_NE(file("decks/t.err").find(" UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS"),
              std::string::npos);
    EXPECT_EQ(ifcompo("W"), 0);
    EXPECT_EQ(value_of("V100"), 100.0);  // userf runs the 85 user expressions
}

//// "%" fields ////

TEST_F(EvalTest, PercentFieldsTakeValuesAndSlots) {
    deck("%\nQ=4\n%\nK,%Q,-%Q,%NEVER,%2*3\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NFIELD, 5);
    const double expected[] = {4, -4, 0, 6};
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(iodati.ITYPE(k), FT_NUMBER);
        EXPECT_EQ(iodata.FVALUE(k), expected[k - 2]);
    }
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 5);
}

TEST_F(EvalTest, RefusedPercentFieldMakesTheRecordFaultyAndFreesItsSlot) {
    deck("K,%A*-B\nNEXT,%1+1\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(iodata.FVALUE(2), 2.0);
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 1);  // only the accepted field keeps a slot
    const std::string err = file("decks/t.err");
    EXPECT_NE(err.find(" ** EXPRESSION REFUSED (SYNTAX ERROR): A*-B"), std::string::npos) << err;
    EXPECT_NE(err.find(" K,%A*-B"), std::string::npos) << err;  // the faulty record is filed
}

TEST_F(EvalTest, PercentFieldThatIsNotFiniteMakesTheRecordFaultyAndFreesItsSlot) {
    // BIG takes one slot; of the faulty records none keeps one, and a field
    // after the refused one is not evaluated.
    deck("%\nBIG=1E300*1E300\n%\nK,%BIG\nK,1,-%INF\nK,%NAN,%1\nK,X=-%BIG\nNEXT,%2\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(iodati.ITYPE(2), FT_NUMBER);
    EXPECT_EQ(iodata.FVALUE(2), 2.0);
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 2);
    EXPECT_EQ(calc1a.CALTXT(NPREDF + 2).trimmed(), "2");
    const std::string err = file("decks/t.err");
    for (const char* line :
         {" VALUE NOT FINITE IN FIELD   2: %BIG", " K,%BIG", " VALUE NOT FINITE IN FIELD   3: -%INF",
          " K,1,-%INF", " VALUE NOT FINITE IN FIELD   2: %NAN", " K,%NAN,%1",
          " VALUE NOT FINITE IN FIELD   3: -%BIG", " K,X=-%BIG"})
        EXPECT_NE(err.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << err;
}

// The expression of a "%" field has at most 7 characters: a longer one
// refuses the record, naming the field, and is never evaluated cut (not as
// the shorter name it begins with, not as the product 1E300*1), so it takes
// no slot and enters nothing into the symbol tables.
TEST_F(EvalTest, PercentFieldLongerThanSevenCharactersIsRefusedUncut) {
    evpack("YTOPVAL=0.5");
    evpack("YTOPVALUE=0.75");
    const int nexpr = clac1c.NEXPR;
    const B4 counts = b4;
    deck("XY,1,%YTOPVALUE\nK,-%1E300*1E300\nK,%YTOP VALUE\nXY,1,%YTOPVAL,-%YTOPVAL,%1E300*1\n");
    ASSERT_EQ(read(), 0);
    ASSERT_EQ(iodati.NFIELD, 5);
    const double expected[] = {1.0, 0.5, -0.5, 1e300};
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(iodati.ITYPE(k), FT_NUMBER) << k;
        EXPECT_EQ(iodata.FVALUE(k), expected[k - 2]) << k;
    }
    // Only the accepted record's fields took slots and symbols: two
    // expressions and the constants 1E300 and 1.
    EXPECT_EQ(clac1c.NEXPR, nexpr + 3);
    EXPECT_EQ(b4.NUMVAR, counts.NUMVAR);
    EXPECT_EQ(b4.NUMCNST, counts.NUMCNST + 2);
    EXPECT_EQ(file("decks/t.err"),
              " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   3: %YTOPVALUE\n"
              " XY,1,%YTOPVALUE\n"
              " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   2: -%1E300*1E300\n"
              " K,-%1E300*1E300\n"
              " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   2: %YTOPVALUE\n"
              " K,%YTOP VALUE\n");
}

TEST_F(EvalTest, PercentFieldWithAFullStoreIsRefused) {
    clac1c.NEXPR = MAX_EXPR;
    deck("K,%1\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(clac1c.NEXPR, MAX_EXPR);
}

//// evaluator files ////

TEST_F(EvalTest, EvalFileLinesAreStoredAndLoggedAsComments) {
    std::ofstream(dir / "decks/test.eva") << "omega=x*x+y\nOMEGAX=2*X\n";
    deck("EVAL,TEST\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(cinout.LUIN, LUDECK);
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 2);
    EXPECT_EQ(file("decks/t.out"), "EVAL,TEST\n#>OMEGA=X*X+Y\n#>OMEGAX=2*X\n# END OF EVAL\n");
    EXPECT_EQ(at(2.0, 3.0, ifcompo("OMEGA")), 7.0);
}

TEST_F(EvalTest, MissingEvalFileIsCreatedEmpty) {
    deck("EVAL,NOFILE\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_TRUE(std::filesystem::exists(dir / "decks/nofile.eva"));
    EXPECT_EQ(file("decks/t.out"), "EVAL,NOFILE\n# END OF EVAL\n");
}

TEST_F(EvalTest, EvalInsideAnIncludeFile) {
    std::ofstream(dir / "DECKS/PART.INC") << "EVAL,TEST\nEVAL\nA=1\nfoo(2)\nb=A+1\n";
    deck("INCLUDE,PART\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    const std::string err = file("decks/t.err");
    // EVAL with a name cannot open a second file there.
    EXPECT_NE(err.find(" UNABLE TO OPEN FILE IN INCLUDE FILE"), std::string::npos) << err;
    // A bare EVAL takes the rest of the include file as calculator lines,
    // upper-cased as the reader upper-cases them, each run as it is entered;
    // a refused line is skipped.
    EXPECT_NE(err.find(" ** EXPRESSION REFUSED (UNKNOWN FUNCTION): FOO(2)"), std::string::npos);
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 2);
    EXPECT_EQ(calc1a.CALTXT(NPREDF + 2).trimmed(), "B=A+1");
    EXPECT_EQ(b1.VARVAL(ifcompo("A")), 1.0);
    EXPECT_EQ(b1.VARVAL(ifcompo("B")), 2.0);
    EXPECT_EQ(file("decks/t.out"), "$INCLUDE,PART\n%\nA=1\nB=A+1\n%\n# END OF INCLUDE\n");
}

// The lines a bare EVAL compiles are calculator lines: text past column 80
// refuses the line, so that no number is cut; blanks and tabs there do not.
TEST_F(EvalTest, BareEvalRefusesLinesWithTextPastColumnEighty) {
    std::string cut = "C=";
    for (int i = 0; i < 8; ++i) cut += "1111111111+";
    cut += "1234567890123";  // its last digits in columns 91-103
    const std::string padded = "P=7" + std::string(77, ' ') + "\t \t";
    std::ofstream(dir / "DECKS/PART.INC")
        << "EVAL\n" << cut << "\n" << padded << "\nQ=" + std::string(79, ' ') + "5\n";
    deck("INCLUDE,PART\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(ifcompo("C"), 0);
    EXPECT_EQ(ifcompo("Q"), 0);
    EXPECT_EQ(value_of("P"), 7.0);
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 1);
    const std::string refusal =
        " ** TOO MANY CHARACTERS ON THE CALCULATOR LINE\n"
        " ** LIMIT=80   THE LINE IS NOT STORED\n";
    EXPECT_EQ(file("decks/t.err"), refusal + refusal);
}

// A line a bare EVAL reads that holds a control character is refused with a
// message naming it, and the lines after it are compiled; a tab is a blank.
TEST_F(EvalTest, BareEvalRefusesLinesWithAControlCharacter) {
    using namespace std::string_literals;
    std::ofstream(dir / "DECKS/PART.INC") << "EVAL\nP=1\nQ=\0 2\n"s << "R=P\t+2\n";
    deck("INCLUDE,PART\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(ifcompo("Q"), 0);
    EXPECT_EQ(value_of("R"), 3.0);
    EXPECT_EQ(clac1c.NEXPR, NPREDF + 2);
    EXPECT_EQ(file("decks/t.err"),
              " *** DECKS/PART.INC LINE 3 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 3 OF Q=^@ 2\n");
}

TEST_F(EvalTest, BareEvalWithoutAnOpenFileIsRefused) {
    deck("EVAL\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_NE(file("decks/t.err").find("** EVAL WITHOUT A NAME: NO EVALUATOR FILE IS OPEN **"),
              std::string::npos);
}

//// include files that nest ////

// DECKS/<name>.INC holds text.
void include_file(const std::filesystem::path& dir, const std::string& name,
                  const std::string& text) {
    std::ofstream(dir / ("DECKS/" + name + ".INC")) << text;
}

TEST_F(EvalTest, CalculatorBlocksOfNestedFilesAreAllRead) {
    include_file(dir, "OUTER", "INCLUDE,INNER\n%\nC=3\n%\nINCLUDE,OPEN\nNEXT\n");
    include_file(dir, "INNER", "%\nB=2\n%\n");
    // A file that ends in calculator mode leaves it: the file that named it
    // goes on with commands.
    include_file(dir, "OPEN", "%\nD=4\n");
    deck("INCLUDE,OUTER\nLAST\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("LAST", 1));
    for (const auto& [name, value] : {std::pair{"B", 2.0}, {"C", 3.0}, {"D", 4.0}})
        EXPECT_EQ(value_of(name), value) << name;
    EXPECT_EQ(file("decks/t.out"),
              "$INCLUDE,OUTER\n$INCLUDE,INNER\n%\nB=2\n%\n# END OF INCLUDE\n"
              "%\nC=3\n%\n$INCLUDE,OPEN\n%\nD=4\n%\n# END OF INCLUDE\n# END OF INCLUDE\n");
    EXPECT_EQ(file("decks/t.err"), "");
}

// What a replay must give again: the text of every stored expression and the
// value of every variable.
struct Store {
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, double>> values;
    bool operator==(const Store&) const = default;
};

Store stored() {
    Store st;
    for (int e = 1; e <= clac1c.NEXPR; ++e) st.texts.push_back(calc1a.CALTXT(e).trimmed());
    for (int k = 1; k <= b4.NUMVAR; ++k) st.values.emplace_back(symbol_name(k), b1.VARVAL(k));
    return st;
}

// A bare EVAL takes the rest of the file it stands in, at any depth; EVAL with
// a name is refused there, and the line after it read. The log holds the bare
// EVAL's lines as a calculator block, so that the log, run as a deck, gives
// the same store, and logs itself again.
TEST_F(EvalTest, BareEvalAtEveryDepthIsLoggedSoThatTheLogReplaysIt) {
    for (int depth = 1; depth <= 4; ++depth) {
        SCOPED_TRACE("bare EVAL at depth " + std::to_string(depth));
        for (int k = 1; k <= depth; ++k) {
            const std::string c = "C" + std::to_string(k);
            std::string text = "%\n" + c + "=" + std::to_string(k) + "\n%\n";
            if (k < depth)
                text += "INCLUDE,F" + std::to_string(k + 1) + "\n%\nE=" + c + "\n%\n";
            else
                text += "EVAL,TEST\nEVAL\na=5*" + c + "\nb=a+1\n";
            include_file(dir, "F" + std::to_string(k), text);
        }
        const std::size_t filed = file("decks/t.err").size();
        initeval();
        units::open_text(cinout.LUECHO, "decks/run.out", units::Open::create);
        deck("INCLUDE,F1\n%\nZ=A+B\n%\nNEXT\n");
        ASSERT_EQ(read(), 0);
        EXPECT_TRUE(chkfld("NEXT", 1));
        echo();
        const Store session = stored();
        EXPECT_EQ(value_of("A"), 5.0 * depth);
        EXPECT_EQ(value_of("B"), 5.0 * depth + 1);
        // The outer files' lines after their INCLUDE, F1's last.
        if (depth > 1) {
            EXPECT_EQ(value_of("E"), 1.0);
        }
        EXPECT_EQ(file("decks/t.err").substr(filed), "  UNABLE TO OPEN FILE IN INCLUDE FILE\n");
        const std::string log = file("decks/run.out");
        const std::string block = "%\nA=5*C" + std::to_string(depth) + "\nB=A+1\n%\n";
        EXPECT_NE(log.find(block + "# END OF INCLUDE\n"), std::string::npos) << log;

        initeval();
        units::open_text(cinout.LUECHO, "decks/replay.out", units::Open::create);
        std::ofstream(dir / "decks/t.com") << log;
        units::open_text(LUDECK, "decks/t.com", units::Open::existing);
        cinout.LUIN = LUDECK;
        ASSERT_EQ(read(), 0);
        EXPECT_TRUE(chkfld("NEXT", 1));
        echo();
        EXPECT_EQ(stored(), session);
        EXPECT_EQ(file("decks/replay.out"), log);
    }
}

// In an evaluator file, and in a file it includes, the lines of a bare EVAL
// are logged as comments, as the file's own lines are: a replay reads them
// again at the EVAL record.
TEST_F(EvalTest, BareEvalUnderAnEvaluatorFileIsLoggedAsComments) {
    std::ofstream(dir / "decks/test.eva") << "A=1\n%\nINCLUDE,PART\n";
    include_file(dir, "PART", "EVAL\nb=a+1\n");
    deck("EVAL,TEST\nNEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(value_of("B"), 2.0);
    EXPECT_EQ(file("decks/t.out"),
              "EVAL,TEST\n#>A=1\n#>%\n#>$INCLUDE,PART\n#>B=A+1\n#>END OF INCLUDE\n# END OF EVAL\n");
    EXPECT_EQ(file("decks/t.err"), "");

    // The log run as a deck reads the file again, passes its echoes by, and
    // logs itself.
    const std::string log = file("decks/t.out");
    initeval();
    units::open_text(cinout.LUECHO, "decks/replay.out", units::Open::create);
    std::ofstream(dir / "decks/t.com") << log << "NEXT\n";
    units::open_text(LUDECK, "decks/t.com", units::Open::existing);
    cinout.LUIN = LUDECK;
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(value_of("B"), 2.0);
    EXPECT_EQ(file("decks/replay.out"), log);
}

//// userf ////

TEST_F(EvalTest, UserfLoadsThePointIntoThePredefinedVariables) {
    ceqsys.NREQNS = 2;
    evpack("R=NEL+10*X+100*Y+1000*U2+10000*DU2DX+100000*DU2DY");
    const double u[2] = {0, 1}, ux[2] = {0, 2}, uy[2] = {0, 3};
    EXPECT_EQ(userf(4, 5, 6, u, ux, uy, ifcompo("R")), 4 + 50 + 600 + 1000 + 20000 + 300000);
    // Components above NREQNS are zeros, whatever they held, and what an
    // expression assigns them lasts one run.
    ceqsys.NREQNS = 1;
    const double v[1] = {9};
    for (const char* name : {"U2", "DU2DX", "DU2DY", "U4", "DU4DY"})
        EXPECT_EQ(userf(0, 0, 0, v, v, v, ifcompo(name)), 0.0) << name;
    EXPECT_EQ(userf(0, 0, 0, v, v, v, ifcompo("U1")), 9.0);
    evpack("U3=U3+1");
    EXPECT_EQ(userf(0, 0, 0, v, v, v, ifcompo("U3")), 1.0);
    EXPECT_EQ(userf(0, 0, 0, v, v, v, ifcompo("U3")), 1.0);
}

TEST_F(EvalTest, UnassignedVariableGivesZeroWithOneWarning) {
    evpack("OMEGA=K*X");
    const int k = ifcompo("K");
    ASSERT_EQ(k, NPREDF + 2);  // K came after the expression's own slot
    EXPECT_EQ(at(1, 1, k), 0.0);
    EXPECT_EQ(at(1, 1, k), 0.0);
    const std::string warning =
        " *** WARNING: NO EXPRESSION ASSIGNS THE VARIABLE K: ITS VALUE IS 0";
    const std::string t = terminal();
    EXPECT_NE(t.find(warning), std::string::npos) << t;
    EXPECT_EQ(t.find(warning), t.rfind(warning));  // once only
    // Slot 0 (a name that is no variable) stays silent.
    EXPECT_EQ(at(1, 1, 0), 0.0);
    EXPECT_EQ(terminal(), t);
    // Once assigned, the variable has its value.
    evpack("K=3");
    EXPECT_EQ(at(2, 0, ifcompo("OMEGA")), 6.0);
}

//// ifcompo ////

TEST_F(EvalTest, IfcompoFindsVariablesByTheirWholeName) {
    evpack("LONGNAME1=1");
    struct {
        const char* name;
        int slot;
    } cases[] = {
        {"X", 2},          {"X   ", 2},         {"x", 0},        {"DU4DY", 15},     {"NOSUCH", 0},
        {"LONGNAME1", 16}, {"LONGNAME1  ", 16}, {"LONGNAME", 0}, {"LONGNAME12", 0}, {"", 0},
        {"   ", 0}};
    for (const auto& c : cases) EXPECT_EQ(ifcompo(c.name), c.slot) << "'" << c.name << "'";
}

}  // namespace
}  // namespace kavren::testing
