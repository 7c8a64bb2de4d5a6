// End-to-end runs of the history and its replays: H,n over an evaluator file,
// an exact solution replayed again and again, H,-n that replays nothing, a
// replay that starts from the state the run started with, the log of an
// evaluator file run as a deck, and random sessions replayed at random places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "replay_oracle.hpp"
#include "runner.hpp"
#include "square_deck.hpp"

namespace kavren::e2e {
namespace {

Project at_keyboard(const std::string& typed) {
    Project p;
    p.files["decks/job.com"] = "";
    p.files["decks/def2.eva"] = "B=3\n";
    p.input = "job\n" + typed;
    return p;
}

// The listings that H wrote on the terminal, in order, each line without its
// record number and trailing blanks. An empty history lists nothing, so it
// gives no listing here; two listings in a row are told apart by their
// numbers, which start at 1 again.
std::vector<std::vector<std::string>> listings(const Run& r) {
    std::vector<std::vector<std::string>> all;
    for (const std::string& l : r.out_lines()) {
        if (l.size() < 9 || l.compare(0, 3, " * ") != 0 || l.compare(6, 3, " * ") != 0) continue;
        const std::string number = l.substr(3, 3);
        if (number.find_first_not_of(' ') == std::string::npos ||
            !std::all_of(number.begin() + static_cast<long>(number.find_first_not_of(' ')),
                         number.end(), [](char c) { return std::isdigit(c); }))
            continue;
        if (std::stoi(number) == 1) all.emplace_back();
        if (all.empty()) continue;
        std::string text = l.substr(9);
        text.erase(text.find_last_not_of(' ') + 1);
        all.back().push_back(text);
    }
    return all;
}

// The first n lines of lines.
std::vector<std::string> first(const std::vector<std::string>& lines, std::size_t n) {
    return {lines.begin(), lines.begin() + static_cast<long>(std::min(n, lines.size()))};
}

const std::vector<std::string> kSixLines = {"EVAL,DEF2", "#>B=3", "# END OF EVAL",
                                            "STANDARD",  "HEAT",  "END"};

// The same H,5 lands in the problem module every time, and the history keeps
// its six lines.
TEST(History, ReplayOverAnEvaluatorFileKeepsTheHistory) {
    auto r = run_kavren(at_keyboard(
        "EVAL,DEF2\nSTANDARD\nHEAT\nEND\nH\nH,5\nEND\nH\nH,5\nEND\nH\n%\n?B\n%\nEND\nEND\n"));
    ASSERT_EQ(r.status, 0) << show(r);
    const auto lists = listings(r);
    ASSERT_EQ(lists.size(), 3u) << show(r);
    for (const auto& list : lists) EXPECT_EQ(list, kSixLines) << show(r);
    EXPECT_EQ(first(r.lines("decks/job.out"), 6), kSixLines) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " B =     3.00000")) << show(r);
    EXPECT_EQ(errors(r), std::vector<std::string>{}) << show(r);
}

// Each replay enters the exact solution again in the slots it had: after 18
// of them it is still defined, listed and logged.
TEST(History, ExactSolutionSurvivesEighteenReplays) {
    std::string typed =
        "STANDARD\nHEAT\n%\nOMEGA=X*X+Y*Y+1\nOMEGAX=2*X\nOMEGAY=2*Y\nOMEGAXX=2\nOMEGAXY=0\n"
        "OMEGAYY=2\n%\nH\n";
    for (int i = 0; i < 18; ++i) typed += "# M\nH,-1\n";
    typed += "H\n%\n?OMEGAXX+OMEGAYY\n%\nEND\nEND\nEND\n";
    auto r = run_kavren(at_keyboard(typed));
    ASSERT_EQ(r.status, 0) << show(r);
    const auto lists = listings(r);
    ASSERT_EQ(lists.size(), 2u) << show(r);
    const std::vector<std::string> solution = {
        "STANDARD",     "HEAT",         "%",         "   OMEGA=X*X+Y*Y+1", "   OMEGAX=2*X",
        "   OMEGAY=2*Y", "   OMEGAXX=2", "   OMEGAXY=0", "   OMEGAYY=2",       "%"};
    EXPECT_EQ(lists[0], solution) << show(r);
    EXPECT_EQ(lists[1], solution) << show(r);
    EXPECT_EQ(first(r.lines("decks/job.out"), solution.size()), solution) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " OMEGAXX+OMEGAYY =     4.00000")) << show(r);
    EXPECT_FALSE(contains_text(r.out, "UNABLE TO EVALUATE")) << show(r);
    EXPECT_EQ(errors(r), std::vector<std::string>{}) << show(r);
}

// A variable that only a discarded line assigned has no value after the
// replay: the query that follows it shows 0.
TEST(History, ReplayForgetsTheValuesOfDiscardedLines) {
    auto r = run_kavren(at_keyboard("%\nA=B+1\n%\n%\nB=5\n%\nH,3\n%\n?A\n?B\n%\nEND\n"));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " A =     1.00000")) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " B =    0.000000E+00")) << show(r);
}

// A replay of nothing leaves nothing of the discarded commands in the log,
// though nothing is written after it (the keyboard's end ends the run).
TEST(History, ReplayOfNothingEmptiesTheLog) {
    for (const char* h : {"H,-3", "H,-7"}) {
        SCOPED_TRACE(h);
        auto r = run_kavren(at_keyboard(std::string("STANDARD\nHEAT\nGEOMETRY\n") + h + "\nH\n"));
        EXPECT_EQ(r.status, 1) << show(r);
        EXPECT_TRUE(listings(r).empty()) << show(r);
        EXPECT_EQ(r.file("decks/job.out"), "") << show(r);
    }
}

//// a replay starts from the state the run started with ////

const std::string kSolved =
    std::string(kNineNodeSquare) + "END\n%\nOMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n%\nSOLVE\nFRONTAL\n";

// H,2 after a deck that built a mesh, defined the exact solution and solved
// replays STANDARD and HEAT only: SOLVE finds no mesh, and the exact solution
// is gone, as in a run of those two records.
TEST(History, ReplayKeepsNothingOfTheDiscardedRecords) {
    Project p;
    p.files["decks/job.com"] = kSolved;
    p.input = "job\nH,2\nSOLVE\nFRONTAL\n%\n?OMEGA\n%\nEND\nEND\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const auto out = r.out_lines();
    EXPECT_TRUE(contains_line(out, " *** NO MESH HAS BEEN DEFINED: USE GEOMETRY FIRST ***"))
        << show(r);
    EXPECT_FALSE(contains_text(r.out, "NOTHING HAS BEEN CHANGED")) << show(r);
    EXPECT_TRUE(contains_line(out, " OMEGA =    0.000000E+00")) << show(r);
    const std::vector<std::string> log = {"STANDARD", "HEAT", "   SOLVE", "      FRONTAL", "%",
                                          "%",        "END",  "END",      "END"};
    EXPECT_EQ(r.lines("decks/job.out"), log) << show(r);
    const ReplayCheck c = check_replay(p);
    EXPECT_TRUE(c.skipped.empty()) << c.skipped;
    EXPECT_TRUE(c.faults.empty()) << describe(c);
}

struct RedrawCase {
    const char* name;
    std::string deck;  // draws print/p1, then print/p2 with other settings, and ends in a comment
};

void PrintTo(const RedrawCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayRedraws : public ::testing::TestWithParam<RedrawCase> {};

// H,-1 drops the comment and draws both plots again, each as the session
// drew it first: the settings of the second are not those of the first.
TEST_P(ReplayRedraws, EachPlotAsItWasDrawn) {
    Project p;
    p.files["decks/job.com"] = GetParam().deck;
    p.input = "job\nEND\n";
    auto first = run_kavren(p);
    ASSERT_EQ(first.status, 0) << show(first);
    ASSERT_TRUE(first.exists("print/p1") && first.exists("print/p2")) << show(first);
    p.input = "job\nH,-1\nEND\n";
    auto again = run_kavren(p);
    ASSERT_EQ(again.status, 0) << show(again);
    EXPECT_EQ(again.file("print/p1"), first.file("print/p1")) << show(again);
    EXPECT_EQ(again.file("print/p2"), first.file("print/p2")) << show(again);
    auto log = first.lines("decks/job.out");
    log.erase(log.end() - 2);  // the comment
    EXPECT_EQ(again.lines("decks/job.out"), log) << show(again);
}

INSTANTIATE_TEST_SUITE_P(
    History, ReplayRedraws,
    ::testing::Values(
        RedrawCase{"mesh_zoomed",
                   std::string(kNineNodeSquare) +
                       "MESH\nPLOT\nELEMENT,LASER=P1\nPLOT\nELEMENT,ZOOM,0,0,0.5,0.5,LASER=P2\n"
                       "END\nEND\nEND\nEND\n# NOTE\n"},
        RedrawCase{"contour_divided", kSolved + "POST\nSOLUTION\nTWODIM\nLASER=P1\n"
                                                "DIVISION=1,LASER=P2\nEND\nEND\nEND\nEND\nEND\n"
                                                "# NOTE\n"}),
    [](const auto& info) { return std::string(info.param.name); });

//// the log of an evaluator file replays to itself ////

struct LogCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string deck;
    // A query typed after the last log run as a deck, and its answer.
    std::string query, answer;
};

void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LogCase> log_cases() {
    return {
        {"evaluator_file",
         {{"decks/def2.eva", "B=3\n"}},
         "EVAL,DEF2\nSTANDARD\nHEAT\nEND\nEND\n",
         "?B",
         " B =     3.00000"},
        {"evaluator_file_with_a_comment_at_a_level",
         {{"decks/sol.eva", "# the exact solution\nOMEGA=X*Y\nOMEGAX=Y+1\n"}},
         "STANDARD\nHEAT\nEVAL,SOL\nEND\nEND\n",
         "?OMEGAX",
         " OMEGAX =     1.00000"},
        // The file leaves calculator mode and enters a level: what it echoes
        // is passed by when the log is read, as its EVAL gives it again.
        {"evaluator_file_with_a_toggle",
         {{"decks/e.eva", "B=2\n%\nSTANDARD\n"}},
         "EVAL,E\nHEAT\nEND\nEND\n",
         "?B",
         " B =     2.00000"},
        {"comment_in_a_calculator_block",
         {},
         "%\n# the load\nA=1\n%\nSTANDARD\nEND\n",
         "?A",
         " A =     1.00000"},
    };
}

class LogOfEval : public ::testing::TestWithParam<LogCase> {};

// The log run as a deck gives the same log, and so does the log of that run;
// the last log, run as a deck, defines what the first deck defined.
TEST_P(LogOfEval, ReplaysToItself) {
    const LogCase& c = GetParam();
    auto run_deck = [&](const std::string& deck, const std::string& typed) {
        Project p;
        p.files = c.files;
        p.files["decks/job.com"] = deck;
        p.input = "job\n" + typed;
        return run_kavren(p);
    };
    std::string deck = c.deck;
    std::vector<std::string> log;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        auto r = run_deck(deck, "END\n");
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(errors(r), std::vector<std::string>{}) << show(r);
        if (run > 0) {
            EXPECT_EQ(r.lines("decks/job.out"), log) << show(r);
        }
        log = r.lines("decks/job.out");
        deck = r.file("decks/job.out");
    }
    auto r = run_deck(without_its_ending(deck), "%\n" + c.query + "\n%\nEND\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), c.answer)) << show(r);
}

INSTANTIATE_TEST_SUITE_P(History, LogOfEval, ::testing::ValuesIn(log_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

//// random sessions ////

// The levels a session walks through, and the records that enter and leave
// them.
enum Level { MAIN, STANDARD_MENU, PROBLEM, POST_LEVEL, SOLUTION, GEOMETRY, NODES };

struct Move {
    const char* record;
    Level to;
};

std::vector<Move> moves(Level l) {
    switch (l) {
        case MAIN:
            return {{"STANDARD", STANDARD_MENU}};
        case STANDARD_MENU:
            return {{"HEAT", PROBLEM}, {"ELASTICITY", PROBLEM}, {"END", MAIN}};
        case PROBLEM:
            return {{"POST", POST_LEVEL}, {"GEOMETRY", GEOMETRY}, {"END", STANDARD_MENU}};
        case POST_LEVEL:
            return {{"SOLUTION", SOLUTION}, {"END", PROBLEM}};
        case SOLUTION:
            return {{"END", POST_LEVEL}};
        case GEOMETRY:
            return {{"NODES", NODES}, {"END", PROBLEM}};
        case NODES:
            return {{"END", GEOMETRY}};
    }
    return {};
}

// One line of the history as the session model knows it: the level it leaves
// the session at; whether an evaluator file echoed it (a "#>" line or the
// file's end), which a replay that reaches the EVAL record gives again; and
// whether calculator mode is on after it (a "%" that opens a block and the
// definitions in it), so that a replay that ends there closes the block.
struct Echo {
    Level level;
    bool from_file = false;
    bool calc_open = false;
};

enum class Lines { commands, evaluator_file, calculator_block };

// The evaluator files of the sessions and what each echoes after its EVAL.
const std::map<std::string, std::string> kEvaluatorFiles = {
    {"decks/def2.eva", "B=3\n"}, {"decks/def3.eva", "# solution\nC=B+1\nOMEGA=X*C\n"}};

// A random session typed at the keyboard: records that walk the levels,
// comments, calculator blocks with definitions and queries, EVAL,DEF2 and
// EVAL,DEF3, and replays H,n and H,-n at random places, each between two
// listings. The model follows the history line by line.
struct Session {
    std::string typed;
    // For each H typed, in order: the number of lines the model expects.
    std::vector<std::size_t> listed;
    // For each replay: the index in `listed` of the listing before it, the
    // lines it keeps of that listing, and whether it ended in a calculator
    // block, which the log then closes with a "%".
    struct Replay {
        std::size_t before;
        std::size_t keep;
        bool closed;
    };
    std::vector<Replay> replays;
};

Session random_session(unsigned seed) {
    std::mt19937 rng(seed);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    Session s;
    std::vector<Echo> history;
    Level level = MAIN;
    int calc_lines = 0;
    std::string last_replay;
    auto list = [&] {
        s.typed += "H\n";
        s.listed.push_back(history.size());
    };
    auto add = [&](const std::string& record, std::size_t echoes,
                   Lines lines = Lines::commands) {
        s.typed += record;
        for (std::size_t i = 0; i < echoes; ++i)
            history.push_back({level, lines == Lines::evaluator_file && i > 0,
                               lines == Lines::calculator_block && i + 1 < echoes});
    };
    auto replay = [&](const std::string& h) {
        list();
        const std::size_t before = s.listed.size() - 1;
        const std::size_t n = history.size();
        std::size_t keep = n;
        const long x = std::stol(h.substr(2));
        if (x > 0 && static_cast<std::size_t>(x) < n) keep = static_cast<std::size_t>(x);
        if (x < 0) keep = static_cast<std::size_t>(std::max(0L, static_cast<long>(n) + x));
        // A replay that reaches an EVAL record gives all that its file echoes.
        while (keep < n && keep > 0 && history[keep].from_file) ++keep;
        s.typed += h + "\n";
        if ((x > 0 && static_cast<std::size_t>(x) < n) || x < 0) {
            history.resize(keep);
            level = keep == 0 ? MAIN : history.back().level;
            const bool closed = keep > 0 && history.back().calc_open;
            if (closed) history.push_back({level});
            s.replays.push_back({before, keep, closed});
        } else {
            s.listed.push_back(n);  // H,0 and H,n past the end list the history
        }
        last_replay = h;
        list();
    };
    for (int step = 0; step < 70; ++step) {
        const std::size_t kind = below(10);
        if (kind < 4) {
            const auto options = moves(level);
            const Move m = options[below(options.size())];
            level = m.to;
            add(std::string(m.record) + "\n", 1);
        } else if (kind == 4) {
            add("# NOTE " + std::to_string(step) + "\n", 1);
        } else if (kind == 5 && calc_lines < 60) {
            static const char* const lines[] = {"A=1",   "B=A+2", "OMEGA=X*Y+B", "C=B*2",
                                                "?A",    "?B+1",  "A=C-1",       "?OMEGA"};
            std::string block = "%\n";
            std::size_t definitions = 0;
            for (std::size_t i = 0, n = 1 + below(3); i < n; ++i, ++calc_lines) {
                const std::string line = lines[below(8)];
                block += line + "\n";
                definitions += line[0] != '?';
            }
            add(block + "%\n", definitions + 2, Lines::calculator_block);
        } else if (kind == 6 && calc_lines < 60) {
            const bool three = below(2) == 1;
            add(three ? "EVAL,DEF3\n" : "EVAL,DEF2\n", three ? 5 : 3, Lines::evaluator_file);
            calc_lines += three ? 2 : 1;
        } else if (kind >= 7) {
            const std::size_t n = history.size();
            std::string h;
            if (!last_replay.empty() && below(4) == 0)
                h = last_replay;  // the same replay again lands at the same place
            else if (below(2) == 0)
                h = "H," + std::to_string(below(n + 3));
            else
                h = "H,-" + std::to_string(1 + below(n + 2));
            replay(h);
        }
    }
    // Half the sessions end in a replay of nothing, after which nothing is
    // written: the log is then empty.
    if (seed % 2 == 0) replay("H,-" + std::to_string(history.size() + 1));
    list();
    return s;
}

// Ten sessions a test, so that each stays well within its time limit.
class RandomSessions : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomSessions, ReplayToTheSameHistoryAndLog) {
    for (unsigned seed = 10 * GetParam() + 1; seed <= 10 * GetParam() + 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Session s = random_session(seed);
        Project p = at_keyboard(s.typed);
        for (const auto& [rel, text] : kEvaluatorFiles) p.files[rel] = text;
        auto r = run_kavren(p);
        // The keyboard's end ends the run at whatever level it stands.
        EXPECT_EQ(r.status, 1) << show(r);
        // Nothing was refused: the error file holds POST's warnings and the
        // end of the run.
        std::vector<std::string> err;
        for (const auto& l : errors(r))
            if (l != "  *** WARNING: SOLUTION IS NOT CURRENT ***") err.push_back(l);
        ASSERT_EQ(err.size(), 2u) << show(r) << "typed:\n" << s.typed;
        EXPECT_EQ(err.back(), "       TERMINATION OCCURED IN ROUTINE--FFLDIN") << show(r);
        // Empty histories list nothing: the listings are those of the others.
        const auto lists = listings(r);
        std::vector<std::size_t> shown;  // index in lists of each H, SIZE_MAX for none
        for (std::size_t n : s.listed) shown.push_back(n == 0 ? SIZE_MAX : 0);
        std::size_t next = 0;
        for (std::size_t& i : shown)
            if (i != SIZE_MAX) i = next++;
        std::ostringstream sizes;
        for (std::size_t n : s.listed) sizes << ' ' << n;
        sizes << " listed:";
        for (const auto& l : lists) sizes << ' ' << l.size();
        ASSERT_EQ(lists.size(), next) << "expected:" << sizes.str() << "\n"
                                      << show(r) << "typed:\n"
                                      << s.typed;
        auto listing = [&](std::size_t h) {
            return shown[h] == SIZE_MAX ? std::vector<std::string>{} : lists[shown[h]];
        };
        for (std::size_t h = 0; h < s.listed.size(); ++h)
            ASSERT_EQ(listing(h).size(), s.listed[h]) << "H number " << h << "\n"
                                                      << show(r) << "typed:\n"
                                                      << s.typed;
        // A replay keeps the lines it replays, as they were, and nothing else.
        for (const Session::Replay& replay : s.replays) {
            auto kept = first(listing(replay.before), replay.keep);
            if (replay.closed) kept.push_back("%");
            EXPECT_EQ(listing(replay.before + 1), kept)
                << "replay after H number " << replay.before << "\n"
                << show(r);
        }
        // The log holds what the history holds.
        EXPECT_EQ(r.lines("decks/job.out"), listing(s.listed.size() - 1)) << show(r);
        if (::testing::Test::HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(History, RandomSessions, ::testing::Range(0u, 3u));

}  // namespace
}  // namespace kavren::e2e
