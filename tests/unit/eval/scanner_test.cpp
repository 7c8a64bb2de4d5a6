// The compiler's text steps: the separator search of the scanner, read
// through a whole text, and the removal of blanks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "eval/compiler_detail.hpp"
#include "records/eval.hpp"

namespace kavren::testing {
namespace {

using compiler_detail::nextsep;
using compiler_detail::rmblnks;

// A name and the separator that ends it.
struct Piece {
    std::string name;
    int code;
    friend bool operator==(const Piece& a, const Piece& b) {
        return a.name == b.name && a.code == b.code;
    }
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{\"" << p.name << "\", " << p.code << "}";
}

constexpr int op(int o) {
    return TK_BINOP + o;
}

struct ScanCase {
    const char* text;
    std::vector<Piece> pieces;  // up to and with the end of the text
};

const ScanCase kScans[] = {
    {"A+B", {{"A", op(OP_PLUS)}, {"B", TK_END}}},
    // A sign after the E of a number belongs to the number, in either case.
    {"1.5E-3*X", {{"1.5E-3", op(OP_MULT)}, {"X", TK_END}}},
    {"2e+5", {{"2e+5", TK_END}}},
    {"1.E+", {{"1.E+", TK_END}}},
    // ... and only there: the text before the E must be a number.
    {"X1E-3", {{"X1E", op(OP_MINUS)}, {"3", TK_END}}},
    {"E-1", {{"E", op(OP_MINUS)}, {"1", TK_END}}},
    {"B+E-1", {{"B", op(OP_PLUS)}, {"E", op(OP_MINUS)}, {"1", TK_END}}},
    // A D exponent is not one.
    {"1.5D-3", {{"1.5D", op(OP_MINUS)}, {"3", TK_END}}},
    // Pairs are one operator; a single "!", "&" or "|" stands for its pair.
    {"A<=B>=C<D", {{"A", op(OP_LE)}, {"B", op(OP_GE)}, {"C", op(OP_LT)}, {"D", TK_END}}},
    {"A!=B!C", {{"A", op(OP_NE)}, {"B", op(OP_NE)}, {"C", TK_END}}},
    {"A&&B&C||D|E",
     {{"A", op(OP_AND)}, {"B", op(OP_AND)}, {"C", op(OP_OR)}, {"D", op(OP_OR)}, {"E", TK_END}}},
    {"A==B=C", {{"A", op(OP_EQ)}, {"B", op(OP_ASIGN)}, {"C", TK_END}}},
    {"K?A:B", {{"K", op(OP_QUEST)}, {"A", op(OP_COLON)}, {"B", TK_END}}},
    // A separator last in the text looks at nothing beyond it.
    {"A<", {{"A", op(OP_LT)}, {"", TK_END}}},
    // "**" is two separators: the compiler writes it as "^" before scanning.
    {"X**2", {{"X", op(OP_MULT)}, {"", op(OP_MULT)}, {"2", TK_END}}},
    {"X^2/Y", {{"X", op(OP_POWER)}, {"2", op(OP_DIV)}, {"Y", TK_END}}},
    {"MAX(A,-B)",
     {{"MAX", TK_LPAREN}, {"A", TK_COMMA}, {"", op(OP_MINUS)}, {"B", TK_RPAREN}, {"", TK_END}}},
    {"", {{"", TK_END}}},
};

TEST(Scanner, NextsepSplitsATextIntoNamesAndSeparators) {
    for (const ScanCase& c : kScans) {
        SCOPED_TRACE(c.text);
        const std::string_view text(c.text);
        std::vector<Piece> got;
        std::size_t pos = 0;
        for (int guard = 0; guard <= static_cast<int>(text.size()); ++guard) {
            std::string_view name;
            const int code = nextsep(text, pos, name);
            got.push_back({std::string(name), code});
            if (code == TK_END) break;
        }
        EXPECT_EQ(got, c.pieces);
        EXPECT_EQ(pos, text.size());
    }
}

TEST(Scanner, NextsepStartsWhereItIsTold) {
    // From the middle of a text: the sign rule looks only at the name begun
    // there, so "5E" read from position 2 of "A+5E-1" is a number.
    std::string_view name;
    std::size_t pos = 2;
    EXPECT_EQ(nextsep("A+5E-1", pos, name), TK_END);
    EXPECT_EQ(name, "5E-1");
    pos = 1;
    EXPECT_EQ(nextsep("A+5E-1", pos, name), op(OP_PLUS));
    EXPECT_EQ(name, "");
    EXPECT_EQ(pos, 2u);
}

struct BlankCase {
    std::string text;
    std::string kept;
};

TEST(Scanner, RmblnksRemovesEveryBlankInPlace) {
    std::string full(EXPR_TEXT, 'A');
    full[49] = ' ';
    const BlankCase cases[] = {
        {" A B+1 ", "AB+1"},
        {"E N D", "END"},
        {std::string("X\0+\0Y", 5), "X+Y"},
        {"   ", ""},
        // A full line: the last column is freed.
        {full, std::string(EXPR_TEXT - 1, 'A')},
    };
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(c.text);
        Chars<EXPR_TEXT> line(c.text);
        EXPECT_EQ(rmblnks(line), c.kept);
        // The line itself holds what remains, blank-padded.
        EXPECT_EQ(line, Chars<EXPR_TEXT>(c.kept));
    }
}

}  // namespace
}  // namespace kavren::testing
