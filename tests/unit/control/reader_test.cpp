#include "control/reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../eval/eval_fixture.hpp"
#include "control/echo.hpp"
#include "reader_fixture.hpp"

namespace kavren::testing {
namespace {

struct Field {
    int type;
    double value;
    const char* word;
};

struct RecordCase {
    const char* name;
    const char* deck;
    std::vector<Field> fields;
};

const RecordCase kRecords[] = {
    {"blanks_around_commas", "A, B ,C\n", {{2, 0, "A"}, {2, 0, "B"}, {2, 0, "C"}}},
    {"blank_joins_words", "A B\n", {{2, 0, "AB"}}},
    {"empty_field_is_default", "A,,B\n", {{2, 0, "A"}, {3, 0, ""}, {2, 0, "B"}}},
    {"trailing_comma", "A,\n", {{2, 0, "A"}}},
    {"sign_starts_exponent", "X=1.5-3\n", {{2, 0, "X"}, {1, 0.0015, ""}}},
    {"bare_exponent", "E3\n", {{1, 1000.0, ""}}},
    {"integer_forms", "15\n15.\n+15\n", {{1, 15.0, ""}}},
    {"lower_case_and_long_word", "geometry,elasticity\n", {{2, 0, "GEOMETRY"}, {2, 0, "ELASTICI"}}},
    {"quoted_word_keeps_blank", "TITLE=\"MY PLOT\"\n", {{2, 0, "TITLE"}, {2, 0, "MY PLOT"}}},
    {"quoted_keeps_separators", "\"A,B=C\",D\n", {{2, 0, "A,B=C"}, {2, 0, "D"}}},
    {"empty_quote_is_default", "\"\",X\n", {{3, 0, ""}, {2, 0, "X"}}},
    {"quoted_number_is_word", "\"123\"\n", {{2, 0, "123"}}},
    {"hash_ends_line", "A,B # C,D\n", {{2, 0, "A"}, {2, 0, "B"}}},
    {"continuation", "MESH/\nREFINE\n", {{2, 0, "MESH"}, {2, 0, "REFINE"}}},
    {"continuation_after_comma",
     "MESH,/\nREFINE\n",
     {{2, 0, "MESH"}, {3, 0, ""}, {2, 0, "REFINE"}}},
    {"blank_line_abandons_continuation", "MESH/\n\nREFINE\n", {{2, 0, "REFINE"}}},
    {"comment_lines_skipped", "# comment\n$ another\nA\n", {{2, 0, "A"}}},
    {"echo_words_dropped", "ECHO-ON\nECHO-OFF,X\nB\n", {{2, 0, "B"}}},
    {"negative_and_point", "-2.5,.5,1E+2\n", {{1, -2.5, ""}, {1, 0.5, ""}, {1, 100.0, ""}}},
    {"faulty_record_read_again", "1.2.3\nOK\n", {{2, 0, "OK"}}},
    {"underflow_reads_zero", "1E-400,-1.7E308\n", {{1, 0.0, ""}, {1, -1.7e308, ""}}},
    // A tab is a blank, wherever it stands.
    {"tab_after_a_word", "HEAT\t\n", {{2, 0, "HEAT"}}},
    {"tab_joins_words", "GEO\tMETRY\n", {{2, 0, "GEOMETRY"}}},
    {"tab_inside_numbers", "XY,1\t.5,\t2\t\n", {{2, 0, "XY"}, {1, 1.5, ""}, {1, 2.0, ""}}},
    {"tabs_around_separators", "\tA\t=\tB\t,\tC\n", {{2, 0, "A"}, {2, 0, "B"}, {2, 0, "C"}}},
    {"tab_line_is_blank", "\t \t\nA\n", {{2, 0, "A"}}},
    {"tab_before_continuation", "MESH\t/\nREFINE\n", {{2, 0, "MESH"}, {2, 0, "REFINE"}}},
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordTable : public ReaderTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTable, FieldsAsExpected) {
    const RecordCase& c = GetParam();
    deck(c.deck);
    ASSERT_EQ(read(), 0);
    ASSERT_EQ(iodati.NFIELD, static_cast<int>(c.fields.size()));
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        int k = static_cast<int>(i) + 1;
        EXPECT_EQ(iodati.ITYPE(k), c.fields[i].type) << "field " << k;
        if (c.fields[i].type == FT_NUMBER) {
            EXPECT_DOUBLE_EQ(iodata.FVALUE(k), c.fields[i].value);
        }
        EXPECT_EQ(iodatc.FWORD(k).trimmed(), c.fields[i].word) << "field " << k;
    }
    // Fields past the record read as none.
    EXPECT_EQ(iodati.ITYPE(static_cast<int>(c.fields.size()) + 1), FT_NONE);
}

INSTANTIATE_TEST_SUITE_P(Reader, RecordTable, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, ThreeIntegerFormsAreThreeRecords) {
    deck("15\n15.\n+15\n");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(iodati.ITYPE(1), FT_NUMBER);
        EXPECT_DOUBLE_EQ(iodata.FVALUE(1), 15.0);
    }
    EXPECT_EQ(read(), 1);
}

struct ErrorCase {
    const char* line;
    const char* message;
};

const ErrorCase kErrors[] = {
    {"1.2.3", " EXTRA DECIMAL POINT IN FIELD   1"},
    {"A,1-.5", " DECIMAL POINT IN EXPONENT IN FIELD   2"},
    {"1E5.2", " EXTRA DECIMAL POINT IN FIELD   1"},
    {"1E5E2", " DOUBLE OCCURANCE OF E IN NUMERIC FIELD   1"},
    {"1E5-3", " EXTRA SIGN IN EXPONENT IN FIELD   1"},
    {"1E--3", " EXTRA SIGN IN EXPONENT IN FIELD   1"},
    {"12X", " INVALID CHARACTER IN NUMERIC FIELD   1"},
    {"15-3", " INTERNAL WRITE ERROR"},
    {"1E309", " NUMBER OUT OF RANGE IN FIELD   1: 1E309"},
    {"A,E400", " NUMBER OUT OF RANGE IN FIELD   2: E400"},
    {"A,B,-1.5E+99999999999", " NUMBER OUT OF RANGE IN FIELD   3: -1.5E+99999999999"},
    {"A,\"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF\"",
     " NO DOUBLE-TIC MARK AT END OF EXPLICIT WORD IN FIELD   2"},
    // Nothing of a field follows its closing quote but blanks.
    {"\"E1\"X", " TEXT AFTER THE CLOSING DOUBLE-TIC MARK IN FIELD   1: X"},
    {"T,\"MY PLOT\" 2 B,C", " TEXT AFTER THE CLOSING DOUBLE-TIC MARK IN FIELD   2: 2B"},
    {"LASER=\"P\"\"Q\"", " TEXT AFTER THE CLOSING DOUBLE-TIC MARK IN FIELD   2: \"Q\""},
};

TEST_F(ReaderTest, FieldErrorsAreFiledAndTheRecordIsReadAgain) {
    std::string text;
    for (const auto& e : kErrors) text += std::string(e.line) + "\n";
    text += "GOOD\n";
    deck(text);
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("GOOD", 1));
    std::string err = file("decks/t.err");
    for (const auto& e : kErrors) {
        EXPECT_NE(err.find(std::string(e.message) + "\n"), std::string::npos) << e.message;
        // The faulty line itself follows its message.
        std::string upper_line = e.line;
        EXPECT_NE(err.find(" " + upper_line + "\n"), std::string::npos) << e.line;
    }
}

TEST_F(ReaderTest, QuotedWordsSetTheLongTitle) {
    deck("TITLE=\"MY PLOT\"  \nT,\"ABCDEFGHIJKL\" ,\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(ctitle.LTITLE, 0);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(ctitle.LTITLE, 12);
    EXPECT_EQ(ctitle.CTITLE.trimmed(), "ABCDEFGHIJKL");
    EXPECT_EQ(iodatc.FWORD(2).str(), "ABCDEFGH");
}

// Every word field keeps its whole text beside its 8-character word, not
// only the last long word of the record, which the title record holds.
TEST_F(ReaderTest, EveryWordFieldKeepsItsWholeText) {
    struct Case {
        const char* line;
        std::vector<std::string> texts;  // field by field; "" for no word
        int ltitle;                      // the last word field's length when long
    };
    const Case cases[] = {
        {"TITLE=MINE,COMPONENT=ALPHABETAGAMMA1",
         {"TITLE", "MINE", "COMPONENT", "ALPHABETAGAMMA1"},
         15},
        {"COMPONENT=OMEGAXYZW,TWODIM", {"COMPONENT", "OMEGAXYZW", "TWODIM"}, 0},
        {"omegaxyzw,longwordtwo", {"OMEGAXYZW", "LONGWORDTWO"}, 11},
        {"ALPHA BETA GAMMA,X", {"ALPHABETAGAMMA", "X"}, 0},
        {"T,\"MY LONG TITLE\",X", {"T", "MY LONG TITLE", "X"}, 0},
        {"LONGWORDONE/", {"LONGWORDONE", "LONGWORDTWO"}, 11},
        // Numbers, defaults and expressions have no text.
        {"LONGWORDONE,1.5,,E3,%2", {"LONGWORDONE", "", "", "", ""}, 11},
        {"A", {"A"}, 0},
    };
    std::string text;
    for (const Case& c : cases) {
        text.append(c.line).append("\n");
        // The continued line.
        if (std::string(c.line).back() == '/') text.append("LONGWORDTWO\n");
    }
    deck(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(read(), 0);
        ASSERT_EQ(iodati.NFIELD, static_cast<int>(c.texts.size()));
        for (int k = 1; k <= iodati.NFIELD; ++k) {
            const std::string& want = c.texts[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(field_text(k), want) << "field " << k;
            // The word keeps the first 8 characters of the text.
            EXPECT_EQ(iodatc.FWORD(k).str(), (want + "        ").substr(0, 8)) << "field " << k;
        }
        // The fields of a longer record before are cleared.
        EXPECT_EQ(field_text(iodati.NFIELD + 1), "");
        EXPECT_EQ(ctitle.LTITLE, c.ltitle);
    }
}

// A name kept to 8 characters is refused when its field is longer, with the
// whole text in the message.
TEST_F(ReaderTest, LongNameIsRefusedNamingItsWholeText) {
    deck("SET=LONGSETNAME1,SHORTSET,\"EIGHT CH\",\"NINE CHAR\",5\n");
    ASSERT_EQ(read(), 0);
    struct Case {
        int field;
        bool refused;
    };
    const Case cases[] = {{2, true}, {3, false}, {4, false}, {5, true}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(long_name_refused(c.field), c.refused);
    }
    const std::string err = file("decks/t.err");
    EXPECT_NE(err.find("** NAME LONGER THAN 8 CHARACTERS: LONGSETNAME1 **"), std::string::npos)
        << err;
    EXPECT_NE(err.find("** NAME LONGER THAN 8 CHARACTERS: NINE CHAR **"), std::string::npos) << err;
    EXPECT_EQ(err.find("SHORTSET"), std::string::npos) << err;
}

TEST_F(ReaderTest, WordValueHoldsItsPackedCharacters) {
    deck("SOLVE\n");
    ASSERT_EQ(read(), 0);
    char bytes[8];
    std::memcpy(bytes, &iodata.FVALUE(1), 8);
    EXPECT_EQ(std::string(bytes, 8), "SOLVE   ");
}

TEST_F(ReaderTest, ContinuedRecordKeepsItsLines) {
    deck("MESH/\nREFINE\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NLINE, 2);
    EXPECT_EQ(iodati.LINE(1).trimmed(), "MESH/");
    EXPECT_EQ(iodati.LINE(2).trimmed(), "REFINE");
}

std::string fields(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) s += ',';
        s += std::to_string(i % 10);
    }
    return s;
}

TEST_F(ReaderTest, ThirtyFieldsAcceptedThirtyOneRefused) {
    deck(fields(31) + "\n" + fields(30) + "\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NFIELD, 30);
    EXPECT_DOUBLE_EQ(iodata.FVALUE(29), 9.0);
    EXPECT_NE(file("decks/t.err").find(" ** ERROR - NUMBER OF INPUT FIELDS EXCEEDS  30\n"),
              std::string::npos);
}

TEST_F(ReaderTest, FieldsSpreadOverLinesCountTogether) {
    deck(fields(20) + "/\n" + fields(11) + "\nX\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("X", 1));
}

TEST_F(ReaderTest, ColumnEightyRule) {
    std::string bad = std::string(79, ' ') + "A";
    std::string good = "B";
    good.append(78, ' ').append(",");
    deck(bad + "\n" + good + "\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("B", 1));
    EXPECT_EQ(iodati.NFIELD, 1);
    std::string err = file("decks/t.err");
    EXPECT_NE(err.find(" ** TOO MANY CHARACTERS ON THE LINE\n"), std::string::npos);
    EXPECT_NE(err.find(" ** LIMIT=79   CURRENT NUMBER= 81\n"), std::string::npos);
}

// Blanks and tabs past column 80 of a command record are dropped with the
// rest of the line: the record is read from its 80 columns.
TEST_F(ReaderTest, TabsPastColumnEightyDoNotRefuseARecord) {
    const std::string to80(77, ' ');  // after "A,B", up to column 80
    const std::string lines[] = {
        "A,B" + to80 + "\t",
        "A,B" + to80 + " \t\t \t",
        "A,B" + to80 + std::string(5000, '\t'),
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    deck(text + "NEXT\n");
    for (const std::string& l : lines) {
        SCOPED_TRACE(l.size());
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(iodati.NFIELD, 2);
        EXPECT_TRUE(chkfld("A", 1));
        EXPECT_TRUE(chkfld("B", 2));
    }
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(file("decks/t.err"), "");
}

// A line of a million characters is read as its 80 columns: what stands
// beyond them is dropped as it is read, and the next line is read as usual.
TEST_F(ReaderTest, MillionCharacterLinesAreCutToTheirColumns) {
    const std::string far = "A,B" + std::string(1000000, ' ') + "Z";
    const std::string full(1000000, 'W');
    const std::string blank_tail = "C" + std::string(1000000, ' ');
    deck(far + "\nNEXT\n" + full + "\n" + blank_tail + "\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NFIELD, 2);
    EXPECT_TRUE(chkfld("A", 1));
    EXPECT_TRUE(chkfld("B", 2));
    EXPECT_EQ(iodati.LINE(1).trimmed(), "A,B");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    // Column 80 holds a character of a word: the line is refused, and the
    // one after it read.
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("C", 1));
    EXPECT_EQ(iodati.NFIELD, 1);
    EXPECT_NE(file("decks/t.err").find(" ** TOO MANY CHARACTERS ON THE LINE\n"), std::string::npos);
}

TEST_F(ReaderTest, EveryRecordStartsWithClearedFields) {
    // The first record fails after field 3 was set; the re-read has one field.
    deck("A,B,C,1.2.3\nX\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NFIELD, 1);
    EXPECT_EQ(iodati.ITYPE(2), FT_NONE);
    EXPECT_TRUE(iodatc.FWORD(3).blank());
}

TEST_F(ReaderTest, EndOfDeckReturnsEmptyRecordAndSwitchesToKeyboard) {
    deck("A\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(iodati.NFIELD, 0);
    EXPECT_EQ(cinout.LUIN, cinout.LUKBD);
}

// A record is read from one input: one whose lines the end of the input
// cuts is not read, says so, naming the input and its lines, and leaves
// nothing in the log; the end of the input is then reported as it is.
struct CutCase {
    const char* name;
    const char* input;  // deck, include, replay
    const char* message;
};

const CutCase kCuts[] = {
    {"deck", "deck", " *** RECORD NOT READ, CUT BY THE END OF decks/t.com: ZOOM/ 0.2,0.2/"},
    {"include_file", "include",
     " *** RECORD NOT READ, CUT BY THE END OF DECKS/Z.INC: ZOOM/ 0.2,0.2/"},
    {"replay", "replay", " *** RECORD NOT READ, CUT BY THE END OF THE REPLAY: ZOOM/ 0.2,0.2/"},
};

class CutRecords : public ReaderTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutRecords, AreNotReadAndSaySo) {
    const CutCase& c = GetParam();
    const std::string input(c.input);
    const std::string cut = "A\nZOOM/\n0.2,0.2/\n";
    if (input == "deck") deck(cut);
    if (input == "include") {
        std::ofstream(dir / "DECKS/Z.INC") << cut;
        deck("INCLUDE,Z\nNEXT\n");
    }
    if (input == "replay") {
        replay.lines = {"A", "ZOOM/", "0.2,0.2/"};
        cinout.LUIN = cinout.LUHIST;
    }
    std::freopen("/dev/null", "r", stdin);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("A", 1));
    echo();
    // The include file's end goes on in the deck, the others' at the keyboard.
    const int ierr = read();
    const std::string terminal = ::testing::internal::GetCapturedStdout();
    if (input == "include") {
        EXPECT_EQ(ierr, 0);
        EXPECT_TRUE(chkfld("NEXT", 1));
    } else {
        EXPECT_EQ(ierr, 1);
        EXPECT_EQ(iodati.NFIELD, 0);
        EXPECT_EQ(cinout.LUIN, cinout.LUKBD);
    }
    EXPECT_EQ(file("decks/t.err"), std::string(c.message) + "\n");
    EXPECT_NE(terminal.find(c.message), std::string::npos) << terminal;
    EXPECT_EQ(file("decks/t.out").find("ZOOM"), std::string::npos) << file("decks/t.out");
}

INSTANTIATE_TEST_SUITE_P(Reader, CutRecords, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, MoreThanTenLinesRefused) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "A/\n";
    text += "B\nC\n";
    deck(text);
    ASSERT_EQ(read(), 0);
    // The eleventh line could not join its record and is dropped with it.
    EXPECT_TRUE(chkfld("C", 1));
    EXPECT_NE(file("decks/t.err").find(" ** TOO MANY LINES IN ONE RECORD\n"), std::string::npos);
}

// A line holding a control character other than the tab (and the carriage
// return of its line end) is refused whole, with a message that names the
// file, the line, the character and its column: nothing of it is used, it
// is not logged, and a record it would have continued is abandoned.
TEST_F(ReaderTest, LineWithAControlCharacterIsRefusedWhole) {
    using namespace std::string_literals;
    deck("HEAT\0\0\0\n"s + "MESH/\nRE\x01" "FINE\n" + "A\rB\n" + "# note\x1b\n" +
         "%\x7f\n" + "\0\n"s + "OK\r\n" + "NEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NFIELD, 1);
    EXPECT_TRUE(chkfld("OK", 1));
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(iodati.NFIELD, 1);
    EXPECT_EQ(iodati.NLINE, 1);
    EXPECT_EQ(clac1c.ICALC, 0);
    EXPECT_EQ(file("decks/t.err"),
              " *** decks/t.com LINE 1 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 5 OF HEAT^@^@^@\n"
              " *** decks/t.com LINE 3 NOT READ: CONTROL CHARACTER ^A IN COLUMN 3 OF RE^AFINE\n"
              " *** decks/t.com LINE 4 NOT READ: CONTROL CHARACTER ^M IN COLUMN 2 OF A^MB\n"
              " *** decks/t.com LINE 5 NOT READ: CONTROL CHARACTER ^[ IN COLUMN 7 OF # note^[\n"
              " *** decks/t.com LINE 6 NOT READ: CONTROL CHARACTER ^? IN COLUMN 2 OF %^?\n"
              " *** decks/t.com LINE 7 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 1 OF ^@\n");
    EXPECT_EQ(file("decks/t.out"), "");
}

// Of a line longer than its 80 columns the reader looks at what follows them
// too: a control character there refuses the line, and the message gives the
// column it has in the line (a tab counts as one). (The message, cut to 128
// characters, shows the line up to its blanks.)
TEST_F(ReaderTest, ControlCharacterPastColumnEightyRefusesTheLine) {
    using namespace std::string_literals;
    deck("A,B" + std::string(100, ' ') + "Z\0\n"s +                 // NUL in column 105
         "STANDARD" + std::string(91, ' ') + "\x1bX\n" +            // ESC in column 100
         "A" + std::string(89, '\t') + "\rB\n" +                  // CR in column 91
         std::string(80, 'X') + "\x7f\n" +                         // DEL in column 81
         "NEXT\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    const std::string err = file("decks/t.err");
    const char* const expected[] = {
        " *** decks/t.com LINE 1 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 105 OF A,B\n",
        " *** decks/t.com LINE 2 NOT READ: CONTROL CHARACTER ^[ IN COLUMN 100 OF STANDARD\n",
        " *** decks/t.com LINE 3 NOT READ: CONTROL CHARACTER ^M IN COLUMN 91 OF A\n",
        " *** decks/t.com LINE 4 NOT READ: CONTROL CHARACTER ^? IN COLUMN 81 OF XXXX",
    };
    std::size_t at = 0;
    for (const char* line : expected) {
        SCOPED_TRACE(line);
        ASSERT_EQ(err.compare(at, std::string(line).size(), line), 0) << err;
        at = err.find('\n', at) + 1;
    }
}

TEST_F(ReaderTest, FindopFindsOccurrencesAndValue) {
    deck("PLOT,ZOOM,1,2,ZOOM,3\n");
    ASSERT_EQ(read(), 0);
    int nocc = 0, ipos = -7;
    findop("ZOOM", nocc, ipos);
    EXPECT_EQ(nocc, 2);
    EXPECT_EQ(iodati.IOCCUR(1), 2);
    EXPECT_EQ(iodati.IOCCUR(2), 5);
    EXPECT_EQ(ipos, 3);
    findop("NONE", nocc, ipos);
    EXPECT_EQ(nocc, 0);
    EXPECT_EQ(ipos, 3);  // left as the caller had it
    EXPECT_EQ(iodati.IOCCUR(1), 0);
}

TEST_F(ReaderTest, FindopOverElevenOccurrencesReports) {
    deck("A,A,A,A,A,A,A,A,A,A,A\n");
    ASSERT_EQ(read(), 0);
    int nocc = 0, ipos = 99;
    findop("A", nocc, ipos);
    EXPECT_EQ(nocc, 11);
    EXPECT_EQ(ipos, 99);
    std::string err = file("decks/t.err");
    EXPECT_NE(
        err.find("THE REPEATED WORD IS  A         INCREASE THE DIMENSION OF IOCCUR IN SUB. GETOP"),
        std::string::npos);
    EXPECT_NE(err.find("AN ITEM APPEARS MORE THAN 10 TIMES ON ONE DATA CARD"), std::string::npos);
}

TEST_F(ReaderTest, ChkfldComparesEightCharacters) {
    deck("ELASTICITY\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("ELASTICITY", 1));
    EXPECT_TRUE(chkfld("ELASTICI", 1));
    EXPECT_FALSE(chkfld("ELASTIC", 1));
}

TEST_F(ReaderTest, PromptedReadersTakeTheNamedValue) {
    deck("NDIMEN=2\nEPS,1.5E-3\nNAME=ABC\n");
    int i = 0;
    double r = 0;
    std::string c(8, ' ');
    readi("NDIMEN", i);
    readr("EPS", r);
    readc("NAME", c);
    EXPECT_EQ(i, 2);
    EXPECT_DOUBLE_EQ(r, 1.5e-3);
    EXPECT_EQ(c, "ABC     ");
    // Each accepted value record is echoed.
    EXPECT_NE(file("decks/t.out").find("NDIMEN=2\n"), std::string::npos);
}

struct EchoCase {
    const char* name;
    int indent;
    std::string deck;               // the record's lines as read
    std::vector<std::string> echo;  // its log lines
};

std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// The 71 characters of a GRID record with four corners.
const std::string kCorners =
    "XY,0.000000,0.000000,XY,1.000000,0.000000,XY,1.000000,1.000000,XY,0,1.0";

const EchoCase kEchoes[] = {
    {"blanks_and_closing_comma_dropped", 7, "A , B ,\n", {"      A,B"}},
    {"fits_at_its_indentation", 9, kCorners + "\n", {repeat(' ', 8) + kCorners}},
    {"moves_left_to_end_in_column_79", 13, kCorners + "\n", {repeat(' ', 8) + kCorners}},
    {"full_line_starts_in_column_1", 13, repeat('A', 79) + ",\n", {repeat('A', 79)}},
    {"continued_line_keeps_column_80",
     4,
     repeat('B', 79) + "/\nC\n",
     {repeat('B', 79) + "/", "   C"}},
    // A quoted word keeps its blanks; those around it go.
    {"quoted_word_keeps_its_blanks", 4, "ELSET = \"LE FT\" , ADD\n", {"   ELSET=\"LE FT\",ADD"}},
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

class EchoTable : public ReaderTest, public ::testing::WithParamInterface<EchoCase> {};

// The log and the history keep the whole record, and the reader takes the
// echoed lines back as the same record.
TEST_P(EchoTable, LogLinesReadBackAsTheRecord) {
    const EchoCase& c = GetParam();
    deck(c.deck);
    ASSERT_EQ(read(), 0);
    const int nfield = iodati.NFIELD;
    std::vector<std::string> texts;
    for (int k = 1; k <= nfield; ++k) texts.push_back(field_text(k));
    iodati.INDENT = c.indent;
    outcom(cinout.LUECHO);
    std::string log;
    for (const auto& l : c.echo) log += l + "\n";
    EXPECT_EQ(file("decks/t.out"), log);
    for (std::size_t r = 0; r < c.echo.size(); ++r) {
        char rec[80];
        ASSERT_EQ(units::read_record(cinout.LUHIST, static_cast<int>(r) + 1, rec, 80),
                  units::Status::ok);
        std::string hist(rec, 80);
        hist.erase(hist.find_last_not_of(' ') + 1);
        EXPECT_EQ(hist, c.echo[r]);
    }
    deck(log);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(iodati.NFIELD, nfield);
    for (int k = 1; k <= std::min(nfield, iodati.NFIELD); ++k)
        EXPECT_EQ(field_text(k), texts[static_cast<std::size_t>(k) - 1]) << "field " << k;
    EXPECT_EQ(file("decks/t.err"), "");
}

INSTANTIATE_TEST_SUITE_P(Reader, EchoTable, ::testing::ValuesIn(kEchoes),
                         [](const auto& info) { return std::string(info.param.name); });

// Which lines, echoed, the reader takes back whole: the echo drops the blanks
// outside quotes and a final ",", and only "/" may stand in column 80.
TEST(EchoesWhole, LinesEndingBeforeColumn80OrContinuedThere) {
    const struct {
        std::string line;
        bool whole;
    } cases[] = {
        {repeat('A', 79), true},
        {repeat('A', 80), false},
        {repeat('A', 79) + "/", true},
        {repeat('A', 79) + ",", true},
        {"A " + repeat('B', 78), true},          // 79 characters once echoed
        {"A " + repeat('B', 79), false},         // more than a line holds
        {"\"" + repeat(' ', 78) + "\"", false},  // quoted blanks are kept
    };
    for (const auto& c : cases) EXPECT_EQ(echoes_whole(c.line), c.whole) << "[" << c.line << "]";
}

TEST_F(ReaderTest, CommentLinesAreEchoedAsTyped) {
    iodati.INDENT = 10;
    for (const char* text : {"$ A NOTE", "#  SPACED", "%"}) {
        iodati.LINE(1) = Line80(text);
        iodati.NLINE = 1;
        outcom(cinout.LUECHO);
    }
    EXPECT_EQ(file("decks/t.out"), "$ A NOTE\n#  SPACED\n%\n");
}

TEST_F(ReaderTest, EchoedRecordsEnterTheHistory) {
    deck("NODES , POINT = 1 ,\n");
    ASSERT_EQ(read(), 0);
    iodati.INDENT = 4;
    outcom(cinout.LUECHO);
    EXPECT_EQ(file("decks/t.out"), "   NODES,POINT=1\n");
    char rec[80];
    ASSERT_EQ(units::read_record(cinout.LUHIST, 1, rec, 80), units::Status::ok);
    EXPECT_EQ(std::string(rec, 16), "   NODES,POINT=1");
    EXPECT_EQ(cbinrec.NXTREC, 2);
}

TEST(Lenstr, Cases) {
    EXPECT_EQ(lenstr("        ", 8), 1);
    EXPECT_EQ(lenstr("AB  ", 4), 2);
    EXPECT_EQ(lenstr(std::string("AB\0\0", 4), 4), 2);
    EXPECT_EQ(lenstr("AB", 0), 0);
    std::string s = "Mixed Case 1";
    upper(s);
    EXPECT_EQ(s, "MIXED CASE 1");
    lower(s);
    EXPECT_EQ(s, "mixed case 1");
    EXPECT_EQ(ifnum('7'), 1);
    EXPECT_EQ(ifnum('A'), 0);
}

//// "%" fields ////

struct PercentCase {
    const char* name;
    const char* record;
    const char* refusal;  // the error message; empty when the record is returned
    const char* word;     // the first word of the record returned
    int slots;            // expression slots the record takes
};

void PrintTo(const PercentCase& c, std::ostream* os) {
    *os << c.name;
}

// INCLUDE, EVAL and "?" take no "%" field: such a record is refused before
// anything of it is evaluated or opened. Other records take the fields'
// values. Either way the next record is read as a command, not as a
// calculator line.
const PercentCase kPercentCases[] = {
    {"include_of_a_missing_file", "INCLUDE,GONE,%A",
     " ** INCLUDE TAKES NO % FIELD: FIELD   3 IS %A, THE RECORD IS NOT READ", "", 0},
    {"include_of_a_file", "INCLUDE,I,-%A",
     " ** INCLUDE TAKES NO % FIELD: FIELD   3 IS -%A, THE RECORD IS NOT READ", "", 0},
    {"include_of_no_name", "INCLUDE,%A",
     " ** INCLUDE TAKES NO % FIELD: FIELD   2 IS %A, THE RECORD IS NOT READ", "", 0},
    {"eval_without_a_name", "EVAL,%S",
     " ** EVAL TAKES NO % FIELD: FIELD   2 IS %S, THE RECORD IS NOT READ", "", 0},
    {"eval_of_a_file", "EVAL,E,2,%A",
     " ** EVAL TAKES NO % FIELD: FIELD   4 IS %A, THE RECORD IS NOT READ", "", 0},
    {"help", "?,GRID,%A", " ** ? TAKES NO % FIELD: FIELD   3 IS %A, THE RECORD IS NOT READ", "", 0},
    {"history", "H,%A", "", "H", 1},
    {"level_record", "ILOOP=%N,-%N", "", "ILOOP", 2},
};

class PercentFieldTable : public EvalTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentFieldTable, NextRecordIsReadAsACommand) {
    const PercentCase& c = GetParam();
    std::ofstream(dir / "DECKS/I.INC") << "INSIDE\n";
    std::ofstream(dir / "decks/e.eva") << "INSIDE=1\n";
    deck(std::string(c.record) + "\nNEXT\n");
    const int nexpr = clac1c.NEXPR;
    const bool refused = c.refusal[0] != '\0';
    if (!refused) {
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(iodatc.FWORD(1).trimmed(), c.word);
        EXPECT_EQ(iodati.ITYPE(2), FT_NUMBER);
        EXPECT_EQ(clac1c.ICALC, 0);
    }
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("NEXT", 1));
    EXPECT_EQ(iodati.NFIELD, 1);
    EXPECT_EQ(clac1c.ICALC, 0);
    EXPECT_EQ(clac1c.NEXPR, nexpr + c.slots);
    // Nothing was opened: the input is the deck.
    EXPECT_EQ(cinout.LUIN, LUDECK);
    EXPECT_EQ(file("decks/t.err"), refused ? std::string(c.refusal) + "\n " + c.record + "\n" : "");
    EXPECT_EQ(file("decks/t.out"), "");
}

INSTANTIATE_TEST_SUITE_P(Reader, PercentFieldTable, ::testing::ValuesIn(kPercentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record that the reader refuses for one of its "%" fields takes no slot:
// the fields evaluated before that one give theirs back too, so that a record
// not read leaves the store as it found it. A record read tells how many
// slots its fields took.
TEST_F(EvalTest, RecordRefusedForOneFieldGivesBackEverySlot) {
    deck("%\nBIG=1E300*1E300\n%\nILOOP=%N,-%N,%BIG\nJLOOP=%N,-%N\n");
    const int nexpr = clac1c.NEXPR;
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("JLOOP", 1));
    // The definition of BIG, then the two fields of JLOOP.
    EXPECT_EQ(clac1c.NEXPR, nexpr + 3);
    EXPECT_EQ(creadst.NSLOTS, 2);
    EXPECT_TRUE(calc1a.CALTXT(nexpr + 2).view().starts_with("N"));
    EXPECT_NE(file("decks/t.err").find("VALUE NOT FINITE IN FIELD   4: %BIG"), std::string::npos)
        << file("decks/t.err");
}

//// include files ////

class IncludeTest : public ReaderTest {
  protected:
    void include_file(const std::string& name, const std::string& text) {
        std::ofstream(dir / ("DECKS/" + name + ".INC")) << text;
    }
    // The chain F1 .. Fn: file k holds the record INk, the INCLUDE of file
    // k+1 (none in the last), the record the extra lines of file k, then the
    // record OUTk. The deck includes F1, holds the extra lines 0 and ends with
    // NEXT.
    void chain(int n, const std::map<int, std::string>& extra = {}) {
        for (int k = 1; k <= n; ++k) {
            std::string text = "IN" + std::to_string(k) + "\n";
            if (k < n) text += "INCLUDE,F" + std::to_string(k + 1) + "\n";
            if (auto at = extra.find(k); at != extra.end()) text += at->second;
            text += "OUT" + std::to_string(k) + "\n";
            include_file("F" + std::to_string(k), text);
        }
        const auto at = extra.find(0);
        deck((n > 0 ? "INCLUDE,F1\n" : "") + (at != extra.end() ? at->second : "") + "NEXT\n");
    }
    // What the file rel holds past its first from characters.
    std::string since(const std::string& rel, std::size_t from) { return file(rel).substr(from); }
    // Reads to the end of the input, echoing every record as a level does;
    // the first words of the records.
    std::vector<std::string> records() {
        std::vector<std::string> words;
        while (read() == 0) {
            words.push_back(iodatc.FWORD(1).trimmed());
            echo();
        }
        return words;
    }
    // What records() gives over chain(n): the records in the order of the
    // files, each file read to its end before the file that named it goes on.
    static std::vector<std::string> chain_records(int n) {
        std::vector<std::string> words;
        for (int k = 1; k <= n; ++k) words.push_back("IN" + std::to_string(k));
        for (int k = n; k >= 1; --k) words.push_back("OUT" + std::to_string(k));
        words.push_back("NEXT");
        return words;
    }
    // The log of chain(n) read by records(): each file's INCLUDE and end
    // noted where they were read.
    static std::string chain_log(int n) {
        std::string log;
        for (int k = 1; k <= n; ++k)
            log += "$INCLUDE,F" + std::to_string(k) + "\nIN" + std::to_string(k) + "\n";
        for (int k = n; k >= 1; --k) log += "OUT" + std::to_string(k) + "\n# END OF INCLUDE\n";
        return log + "NEXT\n";
    }
    // No include file is left open.
    static bool chain_closed() {
        if (!creadst.CHAIN.empty() || units::is_open(cinout.LUAUX)) return false;
        for (int u = LUNEST; u < LUNEST + MAX_INCLUDE_DEPTH - 1; ++u)
            if (units::is_open(u)) return false;
        return true;
    }
};

TEST_F(IncludeTest, NestedFilesAreReadToTheirEndsAndTheirNamersGoOn) {
    for (int n = 1; n <= MAX_INCLUDE_DEPTH; ++n) {
        SCOPED_TRACE("chain of " + std::to_string(n));
        const std::size_t logged = file("decks/t.out").size();
        chain(n);
        EXPECT_EQ(records(), chain_records(n));
        EXPECT_EQ(since("decks/t.out", logged), chain_log(n));
        EXPECT_TRUE(chain_closed());
    }
    EXPECT_EQ(file("decks/t.err"), "");
}

TEST_F(IncludeTest, FileBeyondTheDepthLimitIsRefusedAndItsNamerGoesOn) {
    const int n = MAX_INCLUDE_DEPTH + 1;
    chain(n);
    std::vector<std::string> expected = chain_records(n);
    std::erase(expected, "IN" + std::to_string(n));
    std::erase(expected, "OUT" + std::to_string(n));
    EXPECT_EQ(records(), expected);
    EXPECT_EQ(file("decks/t.err"),
              " UNABLE TO OPEN MORE THAN 16 INCLUDE FILES IN ONE CHAIN: DECKS/F17.INC\n");
    EXPECT_TRUE(chain_closed());
}

// A refused INCLUDE gives its message alone, at every depth, and the next
// record of the same file is read; no file is made for a missing one.
TEST_F(IncludeTest, RefusedIncludeReadsTheNextRecordOfItsFile) {
    struct Case {
        const char* name;
        const char* record;
        const char* message;
        int least_depth;  // the record refused from files this deep and deeper
    };
    const Case cases[] = {
        {"missing", "INCLUDE,GONE", " UNABLE TO OPEN INCLUDE FILE: DECKS/GONE.INC", 0},
        {"directory", "INCLUDE,DIR", " *** DECKS/DIR.INC IS NOT A REGULAR FILE: NOTHING INCLUDED",
         0},
        {"dangling_link", "INCLUDE,DANGLING", " UNABLE TO OPEN INCLUDE FILE: DECKS/DANGLING.INC",
         0},
        {"not_a_word", "INCLUDE,7", " UNABLE TO OPEN INCLUDE FILE: DECKS/.INC", 0},
        {"long_name", "INCLUDE,LONGNAME1", " ** NAME LONGER THAN 8 CHARACTERS: LONGNAME1 **", 0},
        {"open_in_the_chain", "INCLUDE,F1",
         " INCLUDE FILE ALREADY READ IN THIS CHAIN: DECKS/F1.INC", 1},
    };
    std::filesystem::create_directory(dir / "DECKS/DIR.INC");
    std::filesystem::create_symlink(dir / "none/none", dir / "DECKS/DANGLING.INC");
    for (const Case& c : cases)
        for (int depth = c.least_depth; depth <= 3; ++depth) {
            SCOPED_TRACE(std::string(c.name) + " at depth " + std::to_string(depth));
            const std::size_t filed = file("decks/t.err").size();
            chain(depth, {{depth, std::string(c.record) + "\n"}});
            EXPECT_EQ(records(), chain_records(depth));
            EXPECT_EQ(since("decks/t.err", filed), std::string(c.message) + "\n");
            EXPECT_TRUE(chain_closed());
            EXPECT_FALSE(std::filesystem::exists(dir / "DECKS/GONE.INC"));
        }
}

TEST_F(IncludeTest, FileReadAgainAfterItsEndIsNoLoop) {
    include_file("F1", "INCLUDE,P\nINCLUDE,P\nOUT1\n");
    include_file("P", "INP\n");
    deck("INCLUDE,F1\nNEXT\n");
    EXPECT_EQ(records(), (std::vector<std::string>{"INP", "INP", "OUT1", "NEXT"}));
    EXPECT_EQ(file("decks/t.err"), "");
}

TEST_F(IncludeTest, ExistingEmptyFileIsReadAsEmpty) {
    include_file("EMPTY", "");
    chain(2, {{1, "INCLUDE,EMPTY\n"}, {2, "INCLUDE,EMPTY\n"}});
    EXPECT_EQ(records(), chain_records(2));
    EXPECT_EQ(file("decks/t.err"), "");
    EXPECT_TRUE(chain_closed());
}

// Input that leaves a chain other than at a file's end (a history replay, a
// project deck opened by DATABASE) does not come back to it: the next
// INCLUDE starts a chain of its own, and its end returns where it was read.
TEST_F(IncludeTest, InputThatLeftAChainDoesNotComeBackToIt) {
    chain(2);
    ASSERT_EQ(read(), 0);
    ASSERT_EQ(read(), 0);
    ASSERT_TRUE(chkfld("IN2", 1));
    include_file("P", "INP\n");
    deck("INCLUDE,P\nAFTER\n");
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(chkfld("INP", 1));
    EXPECT_EQ(cinout.LUIN, cinout.LUAUX);
    EXPECT_FALSE(units::is_open(LUNEST));
    EXPECT_EQ(records(), std::vector<std::string>{"AFTER"});
    EXPECT_TRUE(chain_closed());
}

}  // namespace
}  // namespace kavren::testing

namespace kavren::testing {
namespace {

// The keyboard is unit 5; a test connects it to a file.
class PromptedReaderTest : public ReaderTest {
  protected:
    void keyboard(const std::string& text) {
        std::ofstream(dir / "kbd.txt") << text;
        units::open_text(units::STDIN_UNIT, "kbd.txt", units::Open::existing);
        cinout.LUIN = cinout.LUKBD;
    }
};

TEST_F(PromptedReaderTest, AtSwitchesFromKeyboardToDeckAndBack) {
    std::ofstream(dir / "decks/t.com") << "@\nNDIMEN=3\n";
    units::open_text(LUDECK, "decks/t.com", units::Open::existing);
    keyboard("@\nNDIMEN,7\n");
    int n = 0;
    readi("NDIMEN", n);  // keyboard "@" -> deck "@" -> keyboard NDIMEN,7
    EXPECT_EQ(n, 7);
    EXPECT_EQ(cinout.LUIN, cinout.LUKBD);
}

TEST_F(PromptedReaderTest, PromptedReaderSwitchesInputOnAt) {
    // "@" read from the deck switches to the keyboard, which gives the value.
    deck("@\nNDIMEN=9\n");
    keyboard("NDIMEN=3\n");
    int n = 0;
    readi("NDIMEN", n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(cinout.LUIN, cinout.LUKBD);
}

TEST_F(PromptedReaderTest, MissingNameFromTheKeyboardAsksAgain) {
    keyboard("OTHER=1\nNDIMEN=4\n");
    int n = 0;
    readi("NDIMEN", n);
    EXPECT_EQ(n, 4);
}

TEST_F(PromptedReaderTest, MissingNameFromTheDeckEndsTheRun) {
    deck("OTHER=1\n");
    int n = 0;
    EXPECT_EXIT(readi("NDIMEN", n), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(file("decks/t.err").find("TERMINATION OCCURED IN ROUTINE--READI"), std::string::npos);
}

TEST_F(PromptedReaderTest, AtInAnIncludeFileIsAnOrdinaryWord) {
    std::ofstream(dir / "DECKS/P.INC") << "@,5\nNDIMEN=2\n";
    units::open_text(cinout.LUAUX, "DECKS/P.INC", units::Open::existing);
    cinout.LUIN = cinout.LUAUX;
    int n = 0;
    readi("NDIMEN", n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(cinout.LUIN, cinout.LUAUX);
}

}  // namespace
}  // namespace kavren::testing
