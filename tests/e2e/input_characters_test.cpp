// End-to-end runs of characters that would change what was typed: a tab is
// a blank in every line the reader reads (configuration, deck, include and
// evaluator files, the keyboard, calculator lines); a line that holds any
// other control character is refused whole, with a message that names it;
// a "%" field whose expression is longer than 7 characters is refused
// rather than evaluated cut. Each case is compared with the run of the same
// project written without the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "grid_file.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The project's text files by path, with standard input under "input". Every
// tab in them stands where a blank would do: the clean project has blanks.
// The calculator holds YTOPVAL and YTOPVALUE, whose names agree in their first
// 7 characters; the grid's top edge is at y = %YTOPVAL.
const std::map<std::string, std::string> kTabbed = {
    {"config.sys", "MODE=\tCOMMAND\nDISPLAY\t=MONO\nCUSTOM=0\t\nEND\n"},
    {"decks/job.com",
     "STANDARD\nHEAT\t\n"
     "%\nA=2\nB=A\t+1\nD=\tA+1\nG=A\t*3\nYTOPVAL=\t0.5\nYTOPVALUE=0.75\n%\n"
     "EVAL,\tTABS\nINCLUDE,PART\t\n"
     "NODES\nGRID\nPOINT=4,IJ=1,1,3,\t3\nXY,0,0,XY,1,0,XY,1,%YTOP\tVAL,XY,0,%YTOPVAL\nEND\nEND\n"
     "ELEMENT\nILOOP=\t2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
     "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=5,IJ=3,1,3,3\nBOUNDARY=6,IJ=1,3,3,3\n"
     "BOUNDARY=4,IJ=1,1,1,3\nEND\n"
     "SETS\nPROFILE=BOT\nADD,1,SIDE=1,LOOP=2\nEND\nEND\n"
     "%\nOMEGA=(X+0.05)\n%\n"
     "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\n"
     "TWODIM,MIN=0,MAX=1,LASER=T1\nPROFILE=BOT,MIN=0,LASER=P1\n"},
    // An evaluator file, and an include file whose bare EVAL compiles the
    // rest of it as calculator lines.
    {"decks/tabs.eva", "H=A\t*4\n"},
    {"DECKS/PART.INC", "# part\nGEOMETRY\t\nEVAL\nK=A\t-1\n"},
    // At the EXECUTE prompt, once the deck has ended.
    {"input", "job\n%\n?B\n?\tD\n?G\t\n?H\n?K\n%\nQUIT\n"},
};

using Files = std::map<std::string, std::string>;

Files clean_files() {
    Files f = kTabbed;
    for (auto& [path, text] : f) std::replace(text.begin(), text.end(), '\t', ' ');
    return f;
}

// Every line of every file ended by a carriage return and a newline.
Files crlf(Files f) {
    for (auto& [path, text] : f) {
        std::string t;
        for (char c : text) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
        text = t;
    }
    return f;
}

std::vector<std::string> print_files(const RunResult& r) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(r.dir / "print"))
        v.push_back(e.path().filename().string() + ":" +
                    r.file("print/" + e.path().filename().string()));
    std::sort(v.begin(), v.end());
    return v;
}

// What a run leaves that a line of its input could change.
struct Outcome {
    int status = -1;
    Lines errors, out, log, history;
    std::string grid, err;
    std::vector<std::string> prints;
};

Outcome outcome_of(const Files& files) {
    Project p;
    for (const auto& [path, text] : files) {
        if (path == "config.sys")
            p.config = text;
        else if (path == "input")
            p.input = text;
        else
            p.files[path] = text;
    }
    auto r = run_kavren(p);
    return {r.status,      errors(r),
            r.out_lines(), r.lines("decks/job.out"),
            r.history(),   r.file("output.grid"),
            r.err,         print_files(r)};
}

const Outcome& clean_run() {
    static const Outcome o = outcome_of(clean_files());
    return o;
}

std::string shown(const Outcome& o) {
    std::string s = "status " + std::to_string(o.status) + "\n--- errors\n";
    for (const std::string& l : o.errors) s += l + "\n";
    s += "--- standard error\n" + o.err + "--- listing\n";
    for (const std::string& l : o.out) s += l + "\n";
    s += "--- log\n";
    for (const std::string& l : o.log) s += l + "\n";
    return s;
}

TEST(InputCharacters, CleanProjectSolvesDrawsAndAnswers) {
    const Outcome& o = clean_run();
    ASSERT_EQ(o.status, 0) << shown(o);
    for (const char* q : {" B =     3.00000", " D =     3.00000", " G =     6.00000",
                          " H =     8.00000", " K =     1.00000"})
        EXPECT_TRUE(contains_line(o.out, q)) << q << "\n" << shown(o);
    // The seven characters of %YTOPVAL are taken whole: the top edge is at 0.5.
    const GridFile g = read_grid(split_lines(o.grid));
    ASSERT_TRUE(g.ok) << g.problem;
    double top = 0.0;
    for (const auto& [n, xy] : g.nodes) top = std::max(top, xy.second);
    EXPECT_EQ(top, 0.5);
    EXPECT_EQ(o.prints.size(), 2u) << shown(o);
    EXPECT_EQ(o.errors, Lines{"   ***** RUN COMPLETED SUCCESSFULLY *****"}) << shown(o);
}

// The same project with tabs for blanks, or with carriage returns before
// every line end, runs as the clean one: the same listing (B = 3, D = 3,
// G = 6), log, history, grid file and plots.
struct Variant {
    const char* name;
    Files (*files)();
};

const Variant kVariants[] = {
    {"tabs_for_blanks", [] { return Files(kTabbed); }},
    {"carriage_returns_before_line_ends", [] { return crlf(Files(kTabbed)); }},
};

void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.name;
}

class SameAsClean : public ::testing::TestWithParam<Variant> {};

TEST_P(SameAsClean, EveryOutputIsTheCleanRunsOutput) {
    const Outcome& c = clean_run();
    ASSERT_EQ(c.status, 0) << shown(c);
    const Outcome o = outcome_of(GetParam().files());
    EXPECT_EQ(o.status, 0) << shown(o);
    for (const char* q : {" B =     3.00000", " D =     3.00000", " G =     6.00000"})
        EXPECT_TRUE(contains_line(o.out, q)) << q << "\n" << shown(o);
    EXPECT_EQ(o.errors, c.errors) << shown(o);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, c.out) << shown(o);
    EXPECT_EQ(o.log, c.log) << shown(o);
    EXPECT_EQ(o.history, c.history);
    EXPECT_EQ(o.grid, c.grid);
    EXPECT_EQ(o.prints, c.prints);
}

INSTANTIATE_TEST_SUITE_P(Reader, SameAsClean, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// The clean project with one more line, put into file before its line
// before.
Files with_line(const std::string& file, const std::string& before, const std::string& line) {
    Files f = clean_files();
    std::string& text = f.at(file);
    const std::size_t at = ("\n" + text).find("\n" + before + "\n");
    if (at == std::string::npos) return f;
    text.insert(at, line + "\n");
    return f;
}

struct Refused {
    const char* name;
    const char* file;    // where the line goes
    const char* before;  // the line of that file it goes before
    std::string line;    // the line
    const char* message;
};

using namespace std::string_literals;

const Refused kRefusedLines[] = {
    {"nul_after_a_command", "decks/job.com", "HEAT ", "HEAT\0\0\0"s,
     " *** decks/job.com LINE 2 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 5 OF HEAT^@^@^@"},
    {"escape_in_a_calculator_line", "decks/job.com", "YTOPVAL= 0.5", "YTOPVAL=\0339"s,
     " *** decks/job.com LINE 8 NOT READ: CONTROL CHARACTER ^[ IN COLUMN 9 OF YTOPVAL=^[9"},
    {"carriage_return_inside_a_record", "decks/job.com", "ILOOP= 2", "ILOOP=3\r,4"s,
     " *** decks/job.com LINE 20 NOT READ: CONTROL CHARACTER ^M IN COLUMN 8 OF ILOOP=3^M,4"},
    {"control_character_in_a_comment", "decks/job.com", "NODES", "# the grid\x01"s,
     " *** decks/job.com LINE 13 NOT READ: CONTROL CHARACTER ^A IN COLUMN 11 OF # the grid^A"},
    // Refused, the line does not turn calculator mode on, so EXECUTE is a
    // command.
    {"control_character_after_a_percent", "decks/job.com", "EXECUTE", "%\x02"s,
     " *** decks/job.com LINE 39 NOT READ: CONTROL CHARACTER ^B IN COLUMN 2 OF %^B"},
    {"delete_in_an_include_file", "DECKS/PART.INC", "EVAL", "NO\177DES"s,
     " *** DECKS/PART.INC LINE 3 NOT READ: CONTROL CHARACTER ^? IN COLUMN 3 OF NO^?DES"},
    {"nul_in_a_bare_eval_line", "DECKS/PART.INC", "K=A -1", "K=A\0-2"s,
     " *** DECKS/PART.INC LINE 4 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 4 OF K=A^@-2"},
    {"nul_in_an_evaluator_file", "decks/tabs.eva", "H=A *4", "H=A\0*5"s,
     " *** decks/tabs.eva LINE 1 NOT READ: CONTROL CHARACTER ^@ IN COLUMN 4 OF H=A^@*5"},
    {"escape_typed_at_the_keyboard", "input", "?B", "?B\x1b"s,
     " *** STANDARD INPUT LINE 3 NOT READ: CONTROL CHARACTER ^[ IN COLUMN 3 OF ?B^["},
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

// The listing of o without the refusal of message and the request to
// retype before it.
Lines without_refusal(Lines out, const std::string& message) {
    const auto m = std::find(out.begin(), out.end(), message);
    if (m == out.end()) return out;
    const auto from = m != out.begin() && *(m - 1) == " RETYPE COMMAND" ? m - 1 : m;
    out.erase(from, m + 1);
    return out;
}

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, NamedInAMessageAndNothingOfItIsUsed) {
    const Refused& c = GetParam();
    const Outcome& clean = clean_run();
    ASSERT_EQ(clean.status, 0) << shown(clean);
    const Files files = with_line(c.file, c.before, c.line);
    ASSERT_NE(files, clean_files()) << c.before;
    const Outcome o = outcome_of(files);
    EXPECT_EQ(o.status, 0) << shown(o);
    // The message is filed, and the line is not.
    Lines want = {c.message};
    want.insert(want.end(), clean.errors.begin(), clean.errors.end());
    EXPECT_EQ(o.errors, want) << shown(o);
    // The listing is the clean run's but for the refusal; the log, the
    // history, the grid file and the plots are the clean run's.
    ASSERT_TRUE(contains_line(o.out, c.message)) << shown(o);
    EXPECT_EQ(without_refusal(o.out, c.message), clean.out) << shown(o);
    EXPECT_EQ(o.log, clean.log) << shown(o);
    EXPECT_EQ(o.history, clean.history);
    EXPECT_EQ(o.grid, clean.grid);
    EXPECT_EQ(o.prints, clean.prints);
}

INSTANTIATE_TEST_SUITE_P(Reader, RefusedLine, ::testing::ValuesIn(kRefusedLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A "%" field whose expression is longer than 7 characters refuses its
// record, as a faulty field does: it is never evaluated cut (%YTOPVALUE as
// YTOPVAL, 1E300*1E300 as 1E300*1).
struct LongField {
    const char* name;
    const char* before;  // the line of the deck the record goes before
    const char* record;
    const char* message;
};

const LongField kLongFields[] = {
    {"name_cut_to_another_name", "XY,0,0,XY,1,0,XY,1,%YTOP VAL,XY,0,%YTOPVAL",
     "XY,0,0,XY,1,0,XY,1,%YTOPVALUE,XY,0,%YTOPVAL",
     " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   9: %YTOPVALUE"},
    {"blank_inside_the_name", "ILOOP= 2", "ILOOP=%YTOP VALUE",
     " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   2: %YTOPVALUE"},
    {"product_cut_to_a_finite_one", "TWODIM,MIN=0,MAX=1,LASER=T1",
     "TWODIM,MIN=0,MAX=%1E300*1E300,LASER=BAD",
     " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   5: %1E300*1E300"},
    {"negated_field", "PROFILE=BOT,MIN=0,LASER=P1", "PROFILE=BOT,MIN=-%YTOPVALUE,LASER=BAD",
     " EXPRESSION OF MORE THAN 7 CHARACTERS IN FIELD   4: -%YTOPVALUE"},
};

void PrintTo(const LongField& c, std::ostream* os) {
    *os << c.name;
}

class LongPercentField : public ::testing::TestWithParam<LongField> {};

TEST_P(LongPercentField, RecordRefusedNamingTheFieldAndNothingElseChanges) {
    const LongField& c = GetParam();
    const Outcome& clean = clean_run();
    ASSERT_EQ(clean.status, 0) << shown(clean);
    const Files files = with_line("decks/job.com", c.before, c.record);
    ASSERT_NE(files, clean_files()) << c.before;
    const Outcome o = outcome_of(files);
    EXPECT_EQ(o.status, 0) << shown(o);
    Lines want = {c.message, std::string(" ") + c.record};
    want.insert(want.end(), clean.errors.begin(), clean.errors.end());
    EXPECT_EQ(o.errors, want) << shown(o);
    ASSERT_TRUE(contains_line(o.out, c.message)) << shown(o);
    EXPECT_EQ(without_refusal(o.out, c.message), clean.out) << shown(o);
    EXPECT_EQ(o.log, clean.log) << shown(o);
    EXPECT_EQ(o.history, clean.history);
    EXPECT_EQ(o.grid, clean.grid);
    EXPECT_EQ(o.prints, clean.prints);
}

INSTANTIATE_TEST_SUITE_P(Reader, LongPercentField, ::testing::ValuesIn(kLongFields),
                         [](const auto& info) { return std::string(info.param.name); });

// The name line of a customised problem in config.sys is read by columns:
// a control character in it makes the configuration faulty, and the
// message names the line.
TEST(InputCharacters, ControlCharacterInACustomProblemNameEndsTheConfiguration) {
    Project p;
    p.config =
        "MODE=COMMAND\nDISPLAY=MONO\nCUSTOM=1\nPLATE\x01   a plate\n"
        "EQUATION=1,SYMMETRIC=1,COUPLE=1\nEND\n";
    p.files["decks/job.com"] = "END\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    EXPECT_EQ(r.status, 1) << show(r);
    const Lines err = split_lines(r.err);
    EXPECT_TRUE(contains_line(
        err,
        " *** config.sys LINE 4 NOT READ: CONTROL CHARACTER ^A IN COLUMN 6 OF PLATE^A   a plate"))
        << show(r);
    EXPECT_TRUE(contains_line(err, " ** WRONG FORMAT FOR CUSTOMIZED PROBLEM NAMES")) << show(r);
    // With a blank in its place the problem is offered.
    p.config[p.config.find('\x01')] = ' ';
    auto good = run_kavren(p);
    EXPECT_EQ(good.status, 0) << show(good);
    EXPECT_EQ(good.err, "") << show(good);
}

}  // namespace
}  // namespace kavren::e2e
