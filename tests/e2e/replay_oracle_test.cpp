// The command log replays the session: the replay oracle (replay_oracle.hpp) over a table of
// decks of every level, and, on demand, over every project the end-to-end runs hand over.
#include "replay_oracle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

namespace fs = std::filesystem;

//// the table ////

// The unit square in 2 x 2 four-node elements under HEAT, boundaries 1 to 4,
// at the GEOMETRY level.
const char* const kSquare =
    "STANDARD\nHEAT\nGEOMETRY\n"
    "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
    "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=2,IJ=3,1,3,3\nBOUNDARY=3,IJ=1,3,3,3\n"
    "BOUNDARY=4,IJ=1,1,1,3\nEND\n";

// OMEGA = X*Y with its derivatives.
const char* const kOmega = "%\nOMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n%\n";

// A deck, named for the test, with the further files of its working directory; the status
// its session ends with, and files it must write (so that a plot or a file that neither run
// wrote does not pass unseen).
struct Deck {
    const char* name;
    Project project;
    int status = 0;
    std::vector<std::string> writes = {};
};

Project deck(const std::string& commands, const std::string& typed = "",
             std::map<std::string, std::string> files = {}) {
    Project p;
    p.files = std::move(files);
    p.files["decks/job.com"] = commands;
    p.input = "job\n" + typed;
    return p;
}

// An example of examples/ as it stands, its deck name on standard input.
Project example(const std::string& dir, const std::string& name) {
    Project p = load_project(source_path("examples/" + dir));
    p.files.erase("input.txt");
    p.omit_dirs.clear();
    p.input = name + "\n";
    return p;
}

// At a level of NODES (GRID, POINT, ...) REGION=X alone is refused, but makes region X
// current: POINT then puts four nodes into it, and ELEMENT chooses it. The
// deck ends without QUIT, so that only the region tells the runs apart.
Project region_refused(const std::string& level) {
    return deck(
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n"
        "XY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\n" +
        level +
        "\nREGION=X\nEND\nPOINT\nIJ=1,1,XY,2,0\nIJ=2,1,XY,3,0\nIJ=2,2,XY,3,1\n"
        "IJ=1,2,XY,2,1\nEND\nEND\nELEMENT\nLINEAR,1,1,REGION=X\nEND\nEND\n");
}

std::vector<Deck> decks() {
    const std::string square(kSquare), omega(kOmega);
    const std::string solved = square + "END\n" + omega + "SOLVE\nFRONTAL\n";
    return {
        {"lshape_example", example("lshape", "lshape"), 0, {"lshape.grid"}},
        {"ring_example", example("ring", "ring"), 0, {"print/u", "print/h1err", "print/mesh"}},
        {"annulus_example", example("ring", "annulus"), 0, {"print/annulus", "print/rim"}},
        {"plate_example",
         example("ring", "plate"),
         0,
         {"print/nodes", "print/bnd", "print/gen", "print/plate", "print/xy"}},
        {"quit_at_the_problem_menu", deck(square + "END\nQUIT\n"), 0, {"output.grid"}},
        {"end_at_the_main_menu", deck(square + "END\nEND\nEND\nEND\n"), 0, {"output.grid"}},
        {"end_of_the_deck_then_of_the_keyboard", deck(square), 1},
        {"typed_at_the_keyboard",
         deck("", square + "MESH\nREFINE,1\nEND\nEND\nEND\nEND\nEND\n"),
         0,
         {"output.grid"}},
        {"generator_plots",
         deck("STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n"
              "XY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nPLOT,IJ,LASER=N1\nPLOT,ZOOM,0,0,0.5,0.5,LASER=N2\n"
              "END\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
              "PLOT\nNODE,LASER=G1\nPLOT\nZOOM,0,0,0.5,0.5,ELEMENT,LASER=G2\n"
              "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nPLOT\nREGION,LASER=B1\nBOUNDARY=2,IJ=3,1,3,3\n"
              "BOUNDARY=3,IJ=1,3,3,3\nBOUNDARY=4,IJ=1,1,1,3\nEND\nEND\nEND\nQUIT\n"),
         0,
         {"print/n1", "print/n2", "print/g1", "print/g2", "print/b1"}},
        {"mesh_level",
         deck(square + "MESH\nREFINE,1\nENRICH,2,ORDER=3\nREFINE,GLOBAL,COMPONENT=Y\nPLOT\n"
                       "ELEMENT,LASER=M1\nCOMPONENT=X\nPLOT\nZOOM,0,0,0.5,0.5,LASER=M2\nUNREFINE,5\n"
                       "REFINE,3,COMPONENT=Y\nPLOT\nNO-LABEL,LASER=M3\nEND\nEND\nEND\nQUIT\n"),
         0,
         {"print/m1", "print/m2", "print/m3"}},
        {"post_plots",
         deck(solved + "POST\nSOLUTION\nTWODIM\nLASER=P1\nZOOM,0,0,0.5,0.5,DIVISION=1,LASER=P2\nEND\n"
                       "TRIDIM\nLASER=P3\nEND\nCOMPONENT=1\nVECTOR\nLASER=P4\nEND\nEND\n"
                       "MESH\nPLOT\nELEMENT,LASER=P5\nEND\nEND\nEND\nQUIT\n"),
         0,
         {"print/p1", "print/p2", "print/p3", "print/p4", "print/p5"}},
        {"execute_with_breakpoints",
         deck(square + "END\n" + omega +
              "EXECUTE\nNDIMEN=2\nNRBREAKS=1\nLPRNAME=FOO\nMELEM1=-1,G\nSOLVE\nERREST\n"
              "TWODIM,LASER=EA\nMESH\nREFINE,1\nPLOT,LASER=EB\nEND\nQUIT\n"),
         0,
         {"print/ea", "print/eb"}},
        {"execute_adapts",
         deck(solved + "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nADAPTH\nSOLVE\nERREST\n"
                       "DISERR=2,LASER=D\nQUIT\n"),
         0,
         {"print/d"}},
        {"execute_typed_with_refusals",
         deck(square + "END\n" + omega + "EXECUTE\n",
              "NDIMEN=3\nNDIMEN=2\nNRBREAKS=-1\nNRBREAKS=0\nSOLVE\nERREST\nQUIT\n")},
        {"storage",
         deck(solved + "STORAGE\nSAVE\nRECOVER\nSAVE,FILE=C,UNFORM\nEND\nQUIT\n"),
         0,
         {"data/job.sav", "data/C"}},
        {"calculator_blocks", deck("%\nA=2\nB=A*3\n%\n" + solved + "%\nC=B+1\n%\nEND\nQUIT\n")},
        {"include_files", deck("INCLUDE,PART\nEND\n" + omega + "SOLVE\nFRONTAL\nEND\nQUIT\n", "",
                               {{"DECKS/PART.INC", square}})},
        {"eval_file",
         deck("EVAL,DEF\n" + solved + "END\nQUIT\n", "", {{"decks/def.eva", "B=3\n"}})},
        {"bare_eval_in_an_include_file",
         deck("INCLUDE,DEF\n" + solved + "END\nQUIT\n", "", {{"DECKS/DEF.INC", "EVAL\nA=5\n"}})},
        {"history_replay",
         deck("STANDARD\nHEAT\nGEOMETRY\nEND\nEND\n", "H,2\n" + square.substr(14) + "END\nQUIT\n"),
         0,
         {"output.grid"}},
        {"database_back_to_the_same_project",
         deck("", square + "END\nEND\nEND\nDATABASE\njob\nSTANDARD\nHEAT\n" + omega +
                      "SOLVE\nFRONTAL\nSTORAGE\nSAVE\nEND\nEND\nQUIT\n"),
         0,
         {"data/job.sav"}},
        {"refused_records", deck("STANDARD\nHEAT\nFOO\nGEOMETRY\nNODES\nGRID\nPOINT=5\n"
                                 "POINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
                                 "END\nBAR\nEND\nELEMENT\nLINEAR,1,1\nEND\nEND\nEND\nQUIT\n")},
        {"region_refused_at_grid", region_refused("GRID"), 1},
        {"region_refused_at_point", region_refused("POINT"), 1},
        {"region_refused_at_arc", region_refused("ARC"), 1},
        {"region_refused_at_ellipse", region_refused("ELLIPSE"), 1},
        {"region_refused_at_connect", region_refused("CONNECT"), 1},
        {"region_refused_at_reflect", region_refused("REFLECT"), 1},
        {"region_refused_at_tie", region_refused("TIE"), 1},
        {"unknown_region_at_boundary",
         deck("STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,2\n"
              "XY,0,0,XY,2,0,XY,2,1,XY,0,1\nPOINT=4,IJ=1,1,2,2,REGION=TOP\n"
              "XY,0,1,XY,1,1,XY,1,2,XY,0,2\nEND\nEND\nELEMENT\nILOOP=2\nLINEAR,1,1,REGION=ONE\n"
              "ENDLOOPS\nLINEAR,1,1,REGION=TOP\nEND\nBOUNDARY\nREGION=TOP\nBOUNDARY=1,IJ=2,1,2,2\n"
              "IJ=1,2,2,2\nIJ=1,1,1,2\nREGION=NONE\nIJ=1,1,3,1\nIJ=3,1,3,2\nIJ=2,2,3,2\n"
              "IJ=1,1,1,2\nEND\nEND\n"),
         1,
         {"output.grid"}},
    };
}

void PrintTo(const Deck& d, std::ostream* os) {
    *os << d.name;
}

class LogReplay : public ::testing::TestWithParam<Deck> {};

TEST_P(LogReplay, GivesTheSessionAgain) {
    const Deck& d = GetParam();
    const ReplayCheck c = check_replay(d.project);
    ASSERT_TRUE(c.skipped.empty()) << c.skipped;
    EXPECT_EQ(c.session.status, d.status) << show(c.session);
    for (const std::string& f : d.writes) EXPECT_TRUE(c.session.exists(f)) << f;
    EXPECT_TRUE(c.faults.empty()) << describe(c);
}

INSTANTIATE_TEST_SUITE_P(CommandLog, LogReplay, ::testing::ValuesIn(decks()),
                         [](const ::testing::TestParamInfo<Deck>& i) { return i.param.name; });

//// a history replay starts the run again ////

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

// The project's name: the first line of its standard input.
std::string stem_of(const Project& p) {
    std::string stem = p.input.substr(0, p.input.find('\n'));
    for (char& ch : stem) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return stem;
}

// The lines of the log after which H can still be typed: up to the record that ended the
// session, and before EXECUTE, which never returns and replays nothing.
std::size_t lines_before_h(const std::vector<std::string>& log) {
    std::size_t j = log.size();
    if (j > 0 && (log.back() == "END" || trimmed(log.back()) == "QUIT")) --j;
    for (std::size_t i = 0; i < j; ++i)
        if (trimmed(log[i]) == "EXECUTE") j = i;
    return j;
}

// The error lines of a run's error file.
std::vector<std::string> error_lines(const Run& r, const std::string& stem) {
    std::vector<std::string> lines;
    for (const std::string& l : r.lines("decks/" + stem + ".err"))
        if (trimmed(l) != "") lines.push_back(l);
    return lines;
}

bool ends_with(const std::vector<std::string>& all, const std::vector<std::string>& tail) {
    return tail.size() <= all.size() &&
           std::equal(tail.begin(), tail.end(), all.end() - static_cast<long>(tail.size()));
}

// The listing of a fresh run after its banner and project prompt: what its deck and the typed
// lines gave, with the end of the deck left out.
std::vector<std::string> after_prompt(const Run& r) {
    std::vector<std::string> lines = r.out_lines();
    const auto prompt = std::find(lines.begin(), lines.end(), "  ENTER:     PROJECT_NAME");
    std::vector<std::string> kept;
    bool deck_ended = false;
    for (auto it = prompt == lines.end() ? lines.begin() : prompt + 1; it != lines.end(); ++it) {
        if (!deck_ended && *it == " +++++++++++++ END OF INPUT FILE ++++++++++++++") {
            deck_ended = true;
            continue;
        }
        kept.push_back(*it);
    }
    return kept;
}

// The files a run left, by their paths, but the project's deck, log and error file, the
// history and the stamp's answers.
std::map<std::string, std::string> files_left(const Run& r, const std::string& stem) {
    const std::set<std::string> apart = {"decks/" + stem + ".com", "decks/" + stem + ".out",
                                         "decks/" + stem + ".err", "for50", "TAPE10"};
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(r.dir)) {
        const std::string rel = fs::relative(e.path(), r.dir).generic_string();
        if (e.is_regular_file() && apart.count(rel) == 0) files[rel] = r.file(rel);
    }
    return files;
}

// H,n typed after the log's first lines, then the log's lines from a later line k+1: the
// replay and what follows it.
struct Cut {
    std::size_t n, k;
};

// The cuts of a log of which H can be typed after the first j lines: the choice of the problem
// alone (the first two lines), then the log's lines from its first SOLVE, where the discarded
// lines had built a mesh and solved; half the log, then its other half, or its last line; and
// all but the last line, then that line.
std::vector<Cut> cuts_of(const std::vector<std::string>& log, std::size_t j) {
    std::size_t solve = j / 2;
    for (std::size_t i = 2; i < j; ++i)
        if (trimmed(log[i]) == "SOLVE") {
            solve = i;
            break;
        }
    return {{2, solve}, {j / 2, j / 2}, {j / 2, j - 1}, {j - 1, j - 1}};
}

class HistoryRestart : public ::testing::TestWithParam<Deck> {};

// The session: the log's first j lines as the deck, then typed H,n and the log's lines from
// line k+1. The fresh run: the files that the session had at its H, the log's first n lines as
// the deck, then the same lines typed. The two give the same listing after the replay, the
// same errors, files and log: the replay
// started from the state that the run started with. A replay that kept the mesh, the
// solution, the problem or a plot's settings of the lines it discarded shows in what the
// typed lines make of them (SOLVE answering that nothing changed, a plot drawn zoomed).
TEST_P(HistoryRestart, GivesTheRunOfItsLines) {
    const Deck& d = GetParam();
    const std::string stem = stem_of(d.project);
    const std::string deck = "decks/" + stem + ".com", log_file = "decks/" + stem + ".out";
    const RunResult base = run_kavren(d.project);
    const std::vector<std::string> log = base.lines(log_file);
    const std::size_t j = lines_before_h(log);
    ASSERT_GE(j, 4u) << show(base);
    // A user hook of SAVE and RECOVER holds the run for a line of the keyboard: blank lines,
    // which the levels pass by, give it one wherever it comes.
    const std::string hooks(8, '\n');
    // The files that the session's first j lines leave, which its H finds: the fresh run
    // starts with them.
    Project before_h = d.project;
    before_h.files[deck] = joined(log, 0, j);
    before_h.input = stem + "\n" + hooks;
    const RunResult prefix = run_kavren(before_h);
    for (const Cut& cut : cuts_of(log, j)) {
        SCOPED_TRACE("H," + std::to_string(cut.n) + " after " + std::to_string(j) +
                     " lines, then the lines from " + std::to_string(cut.k + 1));
        std::string typed;
        for (std::size_t i = cut.k; i < log.size(); ++i) typed += "\n" + log[i] + "\n";
        Project with_h = d.project, fresh = d.project;
        with_h.files[deck] = joined(log, 0, j);
        with_h.input = stem + "\n" + hooks + "H," + std::to_string(cut.n) + "\n" + hooks + typed;
        for (const auto& [rel, text] : files_left(prefix, stem)) fresh.files[rel] = text;
        fresh.files[deck] = joined(log, 0, cut.n);
        fresh.input = stem + "\n" + hooks + typed;
        const RunResult s = run_kavren(with_h), f = run_kavren(fresh);
        EXPECT_EQ(s.status, f.status) << show(s) << show(f);
        EXPECT_EQ(s.lines(log_file), f.lines(log_file)) << show(s) << show(f);
        EXPECT_TRUE(ends_with(s.out_lines(), after_prompt(f))) << show(s) << show(f);
        EXPECT_TRUE(ends_with(error_lines(s, stem), error_lines(f, stem))) << show(s) << show(f);
        EXPECT_EQ(files_left(s, stem), files_left(f, stem)) << show(s) << show(f);
        if (::testing::Test::HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLog, HistoryRestart, ::testing::ValuesIn(decks()),
                         [](const ::testing::TestParamInfo<Deck>& i) { return i.param.name; });

//// the projects kept by a sweep capture ////

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A project as the runner keeps it under KAVREN_SWEEP_PROJECTS: work/, stdin and manifest.
Project kept_project(const fs::path& dir) {
    Project p = load_project(dir / "work");
    p.input = read_text(dir / "stdin");
    p.environment.clear();
    std::istringstream manifest(read_text(dir / "manifest"));
    std::string line;
    while (std::getline(manifest, line)) {
        const std::size_t blank = line.find(' ');
        const std::string what = line.substr(0, blank), rest = line.substr(blank + 1);
        if (what == "env") {
            const std::size_t eq = rest.find('=');
            p.environment[rest.substr(0, eq)] = rest.substr(eq + 1);
        } else if (what == "unset") {
            p.environment[rest] = std::nullopt;
        } else if (what == "full") {
            p.full_files.push_back(rest);
        } else if (what == "link") {
            const std::size_t b = rest.find(' ');
            p.links[rest.substr(0, b)] = rest.substr(b + 1);
        } else if (what == "limit") {
            p.file_size_limit = std::stoll(rest);
        }
    }
    return p;
}

// A project in menu mode waits for clicks, and one with a display draws in a window of a
// test's own X server.
bool needs_window(const Project& p) {
    const auto display = p.environment.find("DISPLAY");
    return p.config.find("MENU") != std::string::npos ||
           (display != p.environment.end() && display->second.has_value());
}

// The oracle over every project under KAVREN_REPLAY_PROJECTS (a directory that
// KAVREN_SWEEP_PROJECTS filled), KAVREN_REPLAY_SHARD=i/n taking every n-th from the i-th.
// A tool, not a check that CI runs: --gtest_also_run_disabled_tests runs it.
TEST(ReplayOracle, DISABLED_KeptProjects) {
    const char* root = std::getenv("KAVREN_REPLAY_PROJECTS");
    if (root == nullptr) GTEST_SKIP() << "KAVREN_REPLAY_PROJECTS is not set";
    int shard = 0, shards = 1;
    if (const char* s = std::getenv("KAVREN_REPLAY_SHARD"))
        std::sscanf(s, "%d/%d", &shard, &shards);
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(root))
        if (fs::is_directory(e.path() / "work")) dirs.push_back(e.path());
    std::sort(dirs.begin(), dirs.end());
    int checked = 0, skipped = 0, failed = 0;
    for (std::size_t i = static_cast<std::size_t>(shard); i < dirs.size();
         i += static_cast<std::size_t>(shards)) {
        const Project p = kept_project(dirs[i]);
        const std::string name = dirs[i].filename().string();
        if (needs_window(p)) {
            ++skipped;
            continue;
        }
        const ReplayCheck c = check_replay(p);
        if (!c.skipped.empty()) {
            ++skipped;
            std::printf("SKIP %s: %s\n", name.c_str(), c.skipped.c_str());
            continue;
        }
        ++checked;
        if (c.faults.empty()) continue;
        ++failed;
        std::printf("FAIL %s\n", name.c_str());
        for (const std::string& f : c.faults) std::printf("    %s\n", f.c_str());
        std::fflush(stdout);
        ADD_FAILURE() << name << "\n" << describe(c);
    }
    std::printf("replay oracle: %d projects checked, %d failed, %d not checked\n", checked, failed,
                skipped);
}

}  // namespace
}  // namespace kavren::e2e
