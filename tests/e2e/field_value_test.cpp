// End-to-end runs of "%" fields whose value is infinite or not a number: in
// every command that takes numbers the record is refused with a message that
// names the field, and the run goes on as if the record had not been typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The unit square in 2 x 2 4-node elements with the profile BOT along its
// bottom, u = x + 0.05 solved and drawn. The calculator holds a value that
// is not a number (NOTNUM) and one that overflowed to infinity (BIG); NAN
// and INF are the evaluator's own constants.
const char* const kDeck =
    "STANDARD\nHEAT\n"
    "%\nNOTNUM=SQRT(-1)\nBIG=1E300*1E300\n%\n"
    "GEOMETRY\n"
    "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
    "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=5,IJ=3,1,3,3\nBOUNDARY=6,IJ=1,3,3,3\n"
    "BOUNDARY=4,IJ=1,1,1,3\nEND\n"
    "SETS\nPROFILE=BOT\nADD,1,SIDE=1,LOOP=2\nEND\nEND\n"
    "%\nOMEGA=(X+0.05)\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\n"
    "TWODIM,MIN=0,MAX=1,LASER=T1\nPROFILE=BOT,MIN=0,LASER=P1\nQUIT\n";

// kDeck with record inserted before the first line that reads before.
std::string deck_with(const std::string& before, const std::string& record) {
    std::string deck = kDeck;
    const std::size_t at = deck.find("\n" + before + "\n");
    if (at == std::string::npos) return deck;
    return deck.insert(at + 1, record + "\n");
}

std::set<std::string> print_files(const RunResult& r) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(r.dir / "print"))
        names.insert(e.path().filename().string());
    return names;
}

struct Refusal {
    const char* name;
    const char* before;   // the record of kDeck the faulty one goes before
    const char* record;   // the faulty record
    const char* message;  // what the reader says of it
};

const Refusal kRefusals[] = {
    {"grid_corner_not_a_number", "XY,0,0,XY,1,0,XY,1,1,XY,0,1",
     "XY,%NOTNUM,0,XY,1,0,XY,1,1,XY,0,1", " VALUE NOT FINITE IN FIELD   2: %NOTNUM"},
    {"grid_corner_minus_infinity", "XY,0,0,XY,1,0,XY,1,1,XY,0,1",
     "XY,0,0,XY,1,-%INF,XY,1,1,XY,0,1", " VALUE NOT FINITE IN FIELD   6: -%INF"},
    {"grid_bound_not_a_number", "POINT=4,IJ=1,1,3,3", "POINT=4,IJ=1,1,3,%NAN",
     " VALUE NOT FINITE IN FIELD   7: %NAN"},
    {"loop_count_infinity", "ILOOP=2", "ILOOP=%BIG", " VALUE NOT FINITE IN FIELD   2: %BIG"},
    {"loop_count_minus_infinity", "JLOOP=2", "JLOOP=-%BIG",
     " VALUE NOT FINITE IN FIELD   2: -%BIG"},
    {"element_corner_not_a_number", "LINEAR,1,1", "LINEAR,1,%NAN",
     " VALUE NOT FINITE IN FIELD   3: %NAN"},
    {"prompted_value_infinity", "NDIMEN=2", "NDIMEN=%INF", " VALUE NOT FINITE IN FIELD   2: %INF"},
    {"contour_maximum_not_a_number", "QUIT", "TWODIM,MIN=0,MAX=%NAN,LASER=BAD",
     " VALUE NOT FINITE IN FIELD   5: %NAN"},
    {"contour_minimum_minus_infinity", "QUIT", "TWODIM,MIN=-%BIG,LASER=BAD",
     " VALUE NOT FINITE IN FIELD   3: -%BIG"},
    {"profile_minimum_infinity", "QUIT", "PROFILE=BOT,MIN=%BIG,LASER=BAD",
     " VALUE NOT FINITE IN FIELD   4: %BIG"},
    {"profile_maximum_not_a_number", "QUIT", "PROFILE=BOT,MIN=0,MAX=%NOTNUM,LASER=BAD",
     " VALUE NOT FINITE IN FIELD   6: %NOTNUM"},
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

// What a run leaves that a faulty record could change, read before the
// runner removes the run's directory.
struct Outcome {
    int status = -1;
    Lines errors, out, log;
    std::string grid;
    std::set<std::string> prints;
};

Outcome outcome_of(const std::string& deck) {
    Project p;
    p.files["decks/job.com"] = deck;
    p.input = "job\n";
    auto r = run_kavren(p);
    return {r.status,        errors(r),           r.out_lines(),
            r.lines("decks/job.out"), r.file("output.grid"), print_files(r)};
}

// The run without any faulty record, made once a process.
const Outcome& clean_run() {
    static const Outcome o = outcome_of(kDeck);
    return o;
}

std::string shown(const Outcome& o) {
    std::string s = "status " + std::to_string(o.status) + "\n--- errors\n";
    for (const std::string& l : o.errors) s += l + "\n";
    s += "--- listing\n";
    for (const std::string& l : o.out) s += l + "\n";
    return s;
}

TEST(NonFiniteFields, CleanDeckSolvesAndDraws) {
    const Outcome& o = clean_run();
    ASSERT_EQ(o.status, 0) << shown(o);
    EXPECT_FALSE(o.grid.empty()) << shown(o);
    EXPECT_EQ(o.prints, (std::set<std::string>{"p1", "t1"})) << shown(o);
}

TEST(NonFiniteFields, CalculatorKeepsThemOnlyFieldsRefuseThem) {
    // Definitions and queries of such values work as before; the records
    // that use them as fields are refused and not logged.
    Project p;
    p.files["decks/job.com"] = "";
    p.input =
        "job\n%\nBIG=1E300*1E300\n?BIG\n?-BIG\n?SQRT(-1)\n%\n"
        "STANDARD,%BIG\nSTANDARD,-%INF\nSTANDARD\nEND\nQUIT\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const Lines out = r.out_lines();
    EXPECT_TRUE(contains_line(out, " BIG =        Infinity")) << show(r);
    EXPECT_TRUE(contains_line(out, " -BIG =       -Infinity")) << show(r);
    EXPECT_TRUE(contains_line(out, " SQRT(-1) =             NaN")) << show(r);
    const Lines want = {" VALUE NOT FINITE IN FIELD   2: %BIG", " STANDARD,%BIG",
                        " VALUE NOT FINITE IN FIELD   2: -%INF", " STANDARD,-%INF",
                        "   ***** RUN COMPLETED SUCCESSFULLY *****"};
    EXPECT_EQ(errors(r), want) << show(r);
    EXPECT_EQ(r.lines("decks/job.out"),
              (Lines{"%", "BIG=1E300*1E300", "%", "STANDARD", "END", "QUIT"}))
        << show(r);
}

class NonFiniteFieldTable : public ::testing::TestWithParam<Refusal> {};

TEST_P(NonFiniteFieldTable, RecordRefusedNamingTheFieldAndNothingElseChanges) {
    const Refusal& c = GetParam();
    const Outcome& clean = clean_run();
    ASSERT_EQ(clean.status, 0) << shown(clean);
    const std::string deck = deck_with(c.before, c.record);
    ASSERT_NE(deck, kDeck) << c.before;
    const Outcome o = outcome_of(deck);
    EXPECT_EQ(o.status, 0) << shown(o);
    // The message and the refused record are filed, and nothing else.
    Lines want = {c.message, std::string(" ") + c.record};
    want.insert(want.end(), clean.errors.begin(), clean.errors.end());
    EXPECT_EQ(o.errors, want) << shown(o);
    // The listing is the clean run's but for the refusal; the log, the grid
    // file and the plots are the clean run's: the value was used nowhere.
    Lines out = o.out;
    const auto m = std::find(out.begin(), out.end(), std::string(c.message));
    ASSERT_NE(m, out.end()) << shown(o);
    const auto from = m != out.begin() && *(m - 1) == " RETYPE COMMAND" ? m - 1 : m;
    out.erase(from, m + 1);
    EXPECT_EQ(out, clean.out) << shown(o);
    EXPECT_EQ(o.log, clean.log);
    EXPECT_EQ(o.grid, clean.grid);
    EXPECT_EQ(o.prints, clean.prints);
}

INSTANTIATE_TEST_SUITE_P(Reader, NonFiniteFieldTable, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavren::e2e
