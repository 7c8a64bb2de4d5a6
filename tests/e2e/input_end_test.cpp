// The command log stays a deck of the session wherever an input ends and
// whatever record acts: a record refused after part of it took effect is
// logged, a record whose next record is read at once takes that record from
// the input that follows, and a record that the end of its input cuts is not
// read, with a word. The invariant: sessions of several levels, cut by the end
// of their deck at every line and by H,n at every n, then continued by typing
// the rest of the session, log what the whole session logs and leave its
// files, and a log that differs (a calculator block cut) replays as the
// session ran (replay_oracle).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menu_mode.hpp"
#include "postscript_checks.hpp"
#include "replay_oracle.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The unit square in 2 x 2 four-node elements under HEAT, boundaries 1 to 4,
// ending at the GEOMETRY level (its log: 25 lines).
const char* const kFourSides =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
    "END\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
    "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=2,IJ=3,1,3,3\nBOUNDARY=3,IJ=1,3,3,3\n"
    "BOUNDARY=4,IJ=1,1,1,3\nEND\n";

const char* const kOmega = "%\nOMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n%\n";

Project job(const std::string& deck, const std::string& typed,
            std::map<std::string, std::string> files = {}) {
    Project p;
    p.files = std::move(files);
    p.files["decks/job.com"] = deck;
    p.input = "job\n" + typed;
    return p;
}

std::string text_of(const Lines& lines, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    std::string text;
    for (std::size_t i = from; i < lines.size() && i < to; ++i) text += lines[i] + "\n";
    return text;
}

bool has_line(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines) {
        const std::size_t first = l.find_first_not_of(' ');
        if (first != std::string::npos && l.substr(first) == line) return true;
    }
    return false;
}

//// a record that acts is logged ////

struct ActedCase {
    const char* name;
    std::string config;
    std::string deck;
    std::string logged;  // the line the session logs for the record that acted
    std::vector<std::string> writes;
};

const std::string kPoisson =
    "MODE=COMMAND\nDISPLAY=MONO\nCUSTOM=1\nPOISSON Poisson equation, one unknown\n"
    "EQUATION=1,SYMMETRIC=1,COUPLE=1\nEND\n";

// Boundary 1 on the bottom and top of the unit square, 2 on its sides, then
// the boundary kinds of a customised problem given by kinds, a solve, a map
// and the errors.
std::string custom_kinds(const std::string& kinds) {
    return "CUSTOM\nPOISSON\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n"
           "XY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\n"
           "ENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nIJ=1,3,3,3\nBOUNDARY=2,IJ=3,1,3,3\n"
           "IJ=1,1,1,3\nEND\nEND\n" +
           std::string(kOmega) + "BCONDS\n" + kinds +
           "KIND=1,BOUNDARY=1\nEND\nSOLVE\nFRONTAL\nPOST\nSOLUTION\nTWODIM\nLASER=U\nEND\nEND\n"
           "END\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nQUIT\n";
}

// Regions A and B side by side, the elements given by elements at the
// ELEMENT level, the boundary around both, the grid file two.grid.
std::string two_regions(const std::string& elements) {
    return "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3,REGION=A\n"
           "XY,0,0,XY,1,0,XY,1,1,XY,0,1\nPOINT=4,IJ=1,1,3,3,REGION=B\n"
           "XY,1,0,XY,2,0,XY,2,1,XY,1,1\nEND\nEND\nELEMENT\n" +
           elements +
           "END\nBOUNDARY\nREGION=A\nBOUNDARY=1,IJ=1,1,3,1\nIJ=1,3,3,3\nIJ=1,1,1,3\nREGION=B\n"
           "IJ=1,1,3,1\nIJ=1,3,3,3\nIJ=3,1,3,3\nEND\nEND,GRID=TWO\nEND\nQUIT\n";
}

std::vector<ActedCase> acted_cases() {
    const std::string standard = Project().config;
    const std::string block = "ILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\n";
    return {
        // The blocks of two regions chosen by REGION= alone.
        {"region_alone_at_element", standard,
         two_regions("REGION=A\n" + block + "REGION=B\n" + block), "REGION=A", {"two.grid"}},
        // A block refused for its origin has chosen its region all the same.
        {"region_chosen_by_a_refused_block", standard,
         two_regions("REGION=A\n" + block + "LINEAR,0,1,REGION=B\n" + block),
         "LINEAR,0,1,REGION=B", {"two.grid"}},
        // Boundary 2 has kind 3 before 51 is refused.
        {"kind_refused_after_a_kind_was_set", kPoisson, custom_kinds("KIND=3,BOUNDARY=2,51\n"),
         "KIND=3,BOUNDARY=2,51", {"print/u"}},
        {"kind_refused_at_an_unknown_name", kPoisson, custom_kinds("KIND=3,BOUNDARY=2,NONE\n"),
         "KIND=3,BOUNDARY=2,NONE", {"print/u"}},
    };
}

void PrintTo(const ActedCase& c, std::ostream* os) {
    *os << c.name;
}

class Acted : public ::testing::TestWithParam<ActedCase> {};

// The session logs the record and its log, run as its deck, gives the
// session again: the same files, errors and log, and no error of its own
// (" *** MESH NOT HANDED OVER", " WARNING: BOUNDARY#   2 NOT DEFINED").
TEST_P(Acted, TheRecordIsLoggedAndTheLogReplays) {
    const ActedCase& c = GetParam();
    Project p = job(c.deck, "");
    p.config = c.config;
    const ReplayCheck check = check_replay(p);
    ASSERT_TRUE(check.skipped.empty()) << check.skipped;
    EXPECT_EQ(check.session.status, 0) << show(check.session);
    EXPECT_TRUE(has_line(check.session.lines("decks/job.out"), c.logged))
        << check.session.file("decks/job.out");
    for (const std::string& f : c.writes) EXPECT_TRUE(check.session.exists(f)) << f;
    EXPECT_TRUE(check.faults.empty()) << describe(check);
}

INSTANTIATE_TEST_SUITE_P(InputEnd, Acted, ::testing::ValuesIn(acted_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The ERREST numbers of a run: TOTAL NDOF, L2, H1, MAX.
std::vector<std::vector<double>> numbers(const RunResult& r) {
    return {listed_values(r, " TOTAL NDOF="), listed_values(r, " L2:"), listed_values(r, " H1:"),
            listed_values(r, " MAX:")};
}

// A refused KIND record has set kind 3 on boundary 2 in the session: its
// replay solves to the same numbers.
TEST(InputEnd, KindsSetBeforeARefusalAreSolvedWith) {
    Project p = job(custom_kinds("KIND=3,BOUNDARY=2,51\n"), "");
    p.config = kPoisson;
    const RunResult r = run_kavren(p);
    Project q = p;
    q.files["decks/job.com"] = r.file("decks/job.out");
    const RunResult again = run_kavren(q);
    EXPECT_FALSE(listed_values(r, " L2:").empty()) << show(r);
    EXPECT_EQ(numbers(again), numbers(r)) << show(again);
}

//// where an input ends ////

const char* const kCutReplay = " *** RECORD NOT READ, CUT BY THE END OF THE REPLAY: ZOOM/ 0.2,0.2/";

// H,n ends inside a zoom's record, after its first corner: the record is
// not read, and says so; PLOT takes its label record from the keyboard,
// where the session takes it, and the next typed line is refused with a
// word. The log, run as the deck, gives the session again.
TEST(InputEnd, ReplayEndingInsideARecordSaysSoAndTheKeyboardGoesOn) {
    const std::string deck =
        std::string(kFourSides) + "MESH\nPLOT\nZOOM/\n0.2,0.2/\n0.7,0.7/\nLASER=K2\n";
    // The log's lines: the square's 25, MESH, PLOT, ZOOM/ and the first corner.
    const ReplayCheck c = check_replay(
        job(deck, "H,29\nLASER=K3\nELEMENT\nEND\nEND,GRID=G\nEND\nEND\nQUIT\n"));
    ASSERT_TRUE(c.skipped.empty()) << c.skipped;
    const RunResult& r = c.session;
    EXPECT_EQ(r.status, 0) << show(r);
    const Lines log = r.lines("decks/job.out");
    EXPECT_EQ(Lines(log.end() - 8, log.end()),
              (Lines{"      MESH", "         PLOT", "            LASER=K3", "      END",
                     "   END,GRID=G", "END", "END", "QUIT"}))
        << r.file("decks/job.out");
    EXPECT_TRUE(contains_line(errors(r), kCutReplay)) << show(r);
    EXPECT_TRUE(contains_line(errors(r), " ** UNKNOWN OPTION ***")) << show(r);
    EXPECT_TRUE(r.exists("print/k3") && r.exists("g.grid")) << show(r);
    EXPECT_TRUE(c.faults.empty()) << describe(c);
}

// A deck that ends on GEOMETRY's PLOT: the option record is the first typed
// line, as the log holds it, and the typed lines after it go on at GEOMETRY.
// The same through H,n ending on PLOT.
TEST(InputEnd, PlotAtTheEndOfADeckOrAReplayTakesTheTypedOptionRecord) {
    const std::string typed = "LASER=P9\nEND,GRID=G\nEND\nEND\nQUIT\n";
    const std::string plotted = std::string(kFourSides) + "PLOT\n";
    for (const Project& p : {job(plotted, typed), job(plotted + "ELEMENT\n", "H,26\n" + typed)}) {
        SCOPED_TRACE(p.input);
        const ReplayCheck c = check_replay(p);
        ASSERT_TRUE(c.skipped.empty()) << c.skipped;
        const RunResult& r = c.session;
        EXPECT_EQ(r.status, 0) << show(r);
        const Lines log = r.lines("decks/job.out");
        EXPECT_EQ(Lines(log.end() - 6, log.end()),
                  (Lines{"      PLOT", "         LASER=P9", "   END,GRID=G", "END", "END", "QUIT"}))
            << r.file("decks/job.out");
        EXPECT_TRUE(r.exists("print/p9") && r.exists("g.grid")) << show(r);
        EXPECT_FALSE(r.exists("output.grid")) << show(r);
        EXPECT_TRUE(c.faults.empty()) << describe(c);
    }
}

// An include file whose last line is ZOOM/: the record is not read, with a
// word naming the file; PLOT's label record is the deck's next record.
TEST(InputEnd, IncludeFileEndingInsideARecordSaysSo) {
    const ReplayCheck c = check_replay(job(
        std::string(kFourSides) + "MESH\nINCLUDE,Z\nLASER=K5\nEND\nEND\nEND\nQUIT\n", "",
        {{"DECKS/Z.INC", "PLOT\nZOOM/\n"}}));
    ASSERT_TRUE(c.skipped.empty()) << c.skipped;
    const RunResult& r = c.session;
    EXPECT_TRUE(contains_line(errors(r), " *** RECORD NOT READ, CUT BY THE END OF DECKS/Z.INC: ZOOM/"))
        << show(r);
    EXPECT_TRUE(r.exists("print/k5")) << show(r);
    EXPECT_TRUE(c.faults.empty()) << describe(c);
}

//// the invariant ////

// Where a text (a deck, or a log as a history) stands after its first lines:
// in calculator mode, and the line at which the record still open began.
struct Place {
    bool calculator = false;
    std::size_t record = 0;
};

// A line that asks for the next: its last significant character is "/"
// (a comment line, and a calculator line, never continues).
bool continues(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#' || line[first] == '$') return false;
    std::string s = line.substr(0, line.find('#'));
    s.erase(s.find_last_not_of(' ') + 1);
    return !s.empty() && s.back() == '/';
}

Place place_after(const Lines& lines, std::size_t n) {
    Place p;
    bool open = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& l = lines[i];
        const std::size_t first = l.find_first_not_of(' ');
        if (first != std::string::npos && l[first] == '%' && first == 0) {
            p.calculator = !p.calculator;
            continue;
        }
        if (p.calculator) continue;
        if (!open) p.record = i;
        open = continues(l);
    }
    if (!open) p.record = n;
    return p;
}

// The files a run left, by path, but the project's own and the history.
std::map<std::string, std::string> files_left(const RunResult& r) {
    static const std::set<std::string> apart = {"decks/job.com", "decks/job.out", "decks/job.err",
                                                "for50", "TAPE10"};
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(r.dir)) {
        const std::string rel = fs::relative(e.path(), r.dir).generic_string();
        if (e.is_regular_file() && apart.count(rel) == 0) files[rel] = r.file(rel);
    }
    return files;
}

// One session: its deck (which ends the run), and the files it reads.
struct Whole {
    const char* name;
    std::string deck;
    std::map<std::string, std::string> files;
    // The tests of its H,n cuts, kCutsATest each, the last to the log's end:
    // 0 when H cannot be typed before its last record, QUIT.
    std::size_t history_tests;
};

// A one-element mesh of region ONE, chosen by REGION= alone at ELEMENT.
const char* const kOneElement =
    "NODES\nGRID\nPOINT=4,IJ=1,1,2,2\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nREGION=ONE\nLINEAR,1,1\nEND\n";

// The unit square as one element read from a file, boundary 1 all round.
const std::map<std::string, std::string> kOneFile = {
    {"data/one",
     "4 1 0 0.0\n1 0.0 0.0\n2 1.0 0.0\n3 1.0 1.0\n4 0.0 1.0\n1 1 2 3 4\n1 -1 -1 -1 -1 0 0 0 0\n"}};

std::vector<Whole> sessions() {
    return {
        // The generator's drawings: GEOMETRY's PLOT and its option record, a
        // zoomed BOUNDARY PLOT whose corner is a "%" field; an include file.
        {"generator",
         "%\nC=0.5\n%\nSTANDARD\nHEAT\nGEOMETRY\nINCLUDE,ONE\nPLOT\nELEMENT,LASER=G1\nBOUNDARY\n"
         "BOUNDARY=1,IJ=1,1,2,1\nPLOT\nZOOM/\n0,0/\n0.5,%C/\nLASER=B1\nIJ=2,1,2,2\nIJ=1,2,2,2\n"
         "IJ=1,1,1,2\nEND\nEND,GRID=G\nEND\nQUIT\n",
         {{"DECKS/ONE.INC", kOneElement}},
         3},
        // A MESH level's zoomed PLOT and its label record, POST's MESH PLOT.
        {"mesh",
         "%\nA=0.2\n%\nSTANDARD\nHEAT\nGEOMETRY\nFILE=ONE\nMESH\nPLOT\nZOOM/\n0.2,%A/\n0.7,0.7/\n"
         "LASER=K1\nREFINE,1\nEND\nEND\nPOST\nMESH\nPLOT\nELEMENT,LASER=P1\nEND\nEND\nEND\nEND\n"
         "QUIT\n",
         kOneFile, 2},
        // The driver, which never returns, H or not: its numbers.
        {"driver",
         std::string(kOmega) +
             "STANDARD\nHEAT\nGEOMETRY\nFILE=ONE\nEND\nSOLVE\nFRONTAL\nEXECUTE\nNDIMEN=2\n"
             "NRBREAKS=0\nERREST\nADAPTH\nSOLVE\nERREST\nTWODIM,LASER=E1\nQUIT\n",
         kOneFile, 0},
    };
}

// How a session is cut.
enum class CutBy { deck, history };

// The cuts of a session by one kind, from the first to the last, a test
// each, so that each keeps its time.
constexpr std::size_t kCutsATest = 12;

struct Invariant {
    Whole session;
    CutBy by;
    std::size_t first, last;
};

std::string name_of(const Invariant& c) {
    return std::string(c.session.name) + (c.by == CutBy::deck ? "_deck_" : "_history_") +
           std::to_string(c.first) + "_to_" + (c.last == SIZE_MAX ? "end" : std::to_string(c.last));
}

void PrintTo(const Invariant& c, std::ostream* os) {
    *os << name_of(c);
}

// The whole session; its log once checked as a fixed point by the replay
// oracle.
struct WholeRun {
    RunResult run;
    Lines log;
};
WholeRun whole_run(const Whole& s, bool oracle) {
    const Project p = job(s.deck, "", s.files);
    if (!oracle) {
        WholeRun w{run_kavren(p), {}};
        w.log = w.run.lines("decks/job.out");
        return w;
    }
    const ReplayCheck check = check_replay(p);
    EXPECT_TRUE(check.skipped.empty()) << check.skipped;
    EXPECT_TRUE(check.faults.empty()) << describe(check);
    return {check.session, check.session.lines("decks/job.out")};
}

std::vector<Invariant> invariants() {
    std::vector<Invariant> v;
    for (const Whole& s : sessions()) {
        const std::size_t deck_cuts = split_lines(s.deck).size() - 1;
        for (std::size_t first = 1; first <= deck_cuts; first += kCutsATest)
            v.push_back({s, CutBy::deck, first, std::min(deck_cuts, first + kCutsATest - 1)});
        for (std::size_t t = 0; t < s.history_tests; ++t) {
            const std::size_t first = 1 + t * kCutsATest;
            const bool last = t + 1 == s.history_tests;
            v.push_back({s, CutBy::history, first, last ? SIZE_MAX : first + kCutsATest - 1});
        }
    }
    return v;
}

class CutSessions : public ::testing::TestWithParam<Invariant> {};

// Every cut of the session, continued by typing the rest of it (a record cut
// again whole; a calculator block cut reopened by a "%"): the log is the
// whole session's (a calculator block cut: with the empty block that closed
// and reopened it, and then the log replays as the session ran), the files
// and numbers are the whole session's, the status is 0, and a record cut
// says so. So no typed line is lost, and each is taken where the whole
// session takes it. The whole session's log is a fixed point, which the
// replay oracle checks in the first test of each session.
TEST_P(CutSessions, LogAndFilesAreTheWholeSessions) {
    const Invariant& c = GetParam();
    const Whole& s = c.session;
    const WholeRun whole = whole_run(s, c.first == 1 && c.by == CutBy::deck);
    ASSERT_EQ(whole.run.status, 0) << show(whole.run);
    const Lines& log = whole.log;
    const Lines deck = split_lines(s.deck);
    const auto expected_files = files_left(whole.run);

    // Deck cuts: the first n lines of the deck. History cuts: the deck but
    // its QUIT, then H,n typed.
    const Lines& text = c.by == CutBy::deck ? deck : log;
    // H,n replays when n is below the lines of the history, which holds the
    // log but its last record, QUIT.
    const std::size_t last = c.by == CutBy::deck ? c.last : std::min(c.last, log.size() - 2);
    ASSERT_LE(c.first, last) << "the session's log is shorter than its tests:\n" << text_of(log);
    if (c.last == SIZE_MAX) {
        EXPECT_GT(c.first + kCutsATest, last) << "a test more for its cuts";
    }
    for (std::size_t n = c.first; n <= last; ++n) {
        const Place at = place_after(text, n);
        SCOPED_TRACE((c.by == CutBy::deck ? "deck of " : "H,") + std::to_string(n) +
                     (at.record < n ? ", inside a record" : "") +
                     (at.calculator ? ", inside a calculator block" : ""));
        std::string typed = at.calculator ? "%\n" : "";
        typed += text_of(text, at.record);
        const Project p = c.by == CutBy::deck
                              ? job(text_of(deck, 0, n), typed, s.files)
                              : job(text_of(deck, 0, deck.size() - 1),
                                    "H," + std::to_string(n) + "\n" + typed, s.files);
        Lines expected = log;
        if (at.calculator) expected.insert(expected.begin() + static_cast<long>(n), {"%", "%"});
        ReplayCheck check;
        if (at.calculator) {
            check = check_replay(p);
            EXPECT_TRUE(check.faults.empty()) << describe(check);
        } else {
            check.session = run_kavren(p);
        }
        const RunResult& r = check.session;
        EXPECT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(r.lines("decks/job.out"), expected) << show(r);
        EXPECT_EQ(files_left(r), expected_files) << show(r);
        EXPECT_EQ(numbers(r), numbers(whole.run)) << show(r);
        if (at.record < n) {
            const std::string where = c.by == CutBy::deck ? "decks/job.com" : "THE REPLAY";
            EXPECT_TRUE(contains_text(r.file("decks/job.err"),
                                      " *** RECORD NOT READ, CUT BY THE END OF " + where + ": "))
                << show(r);
        }
        if (::testing::Test::HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(InputEnd, CutSessions, ::testing::ValuesIn(invariants()),
                         [](const auto& info) { return name_of(info.param); });

//// the invariant in a window ////

// A window session zoomed by two clicks at a MESH level's PLOT, cut by H,n
// after PLOT, inside the zoom's record (after its ZOOM/, after its first
// corner) and after it, then continued by typing and clicking the rest of it
// in the window. A record cut says so; the label record is read in the
// window; a word the MESH level does not know is answered there; and the
// log, run as a deck, gives the same plot files and log.
class CutWindowSession : public MenuMode {};

TEST_F(CutWindowSession, LogReplaysWhereverTheReplayEnds) {
    // H,n after the log's line of PLOT and k lines more: the label record's
    // ZOOM/ line, its first corner, its second.
    for (int k = 0; k <= 3; ++k) {
        SCOPED_TRACE("H after PLOT and " + std::to_string(k) + " lines");
        ASSERT_TRUE(start(std::string(kSquare) + "MESH\n")) << show(s->run());
        const auto zoom = [this](const std::string& mark) {
            type("element,laser=k1,zoom");
            click(155, 254);
            click(295, 114);
            type("# " + mark);
            return logged("# " + mark);
        };
        type("plot");
        ASSERT_TRUE(zoom("PICKED")) << show(s->run());
        const Lines before = s->run().lines("decks/job.out");
        // PLOT, the label record's three lines and the mark.
        ASSERT_GE(before.size(), 6u) << s->run().file("decks/job.out");
        const std::size_t plot = before.size() - 4;
        ASSERT_EQ(before[plot - 1], "         PLOT") << s->run().file("decks/job.out");
        type("h," + std::to_string(plot + static_cast<std::size_t>(k)));
        // Before its whole label record, PLOT takes it in the window again.
        if (k < 3) {
            ASSERT_TRUE(zoom("AGAIN")) << show(s->run());
        }
        type("foo");
        type("end");
        type("end");
        ASSERT_TRUE(s->wait_for_file("output.grid", "INITIAL NUMBER OF ELEMENTS")) << show(s->run());
        const auto r = quit();
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(contains_text(r.file("decks/job.err"),
                                " *** RECORD NOT READ, CUT BY THE END OF THE REPLAY: ELEMENT,LASER=K1,ZOOM/"),
                  k == 1 || k == 2)
            << show(r);
        EXPECT_TRUE(contains_line(errors(r), " ** UNKNOWN OPTION ***")) << show(r);
        const Lines log = r.lines("decks/job.out");
        ASSERT_GE(log.size(), plot + 3) << r.file("decks/job.out");
        EXPECT_EQ(Lines(log.begin(), log.begin() + static_cast<long>(plot)),
                  Lines(before.begin(), before.begin() + static_cast<long>(plot)));
        EXPECT_EQ(log[plot], "            ELEMENT,LASER=K1,ZOOM/") << r.file("decks/job.out");
        // The log as the deck of a run without a window.
        const auto replay = run_kavren(colour_job(r.file("decks/job.out")));
        EXPECT_EQ(replay.status, 0) << show(replay);
        EXPECT_EQ(replay.file("decks/job.out"), r.file("decks/job.out"));
        EXPECT_EQ(differing(plot_files(replay), plot_files(r), false), Lines{});
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace kavren::e2e
