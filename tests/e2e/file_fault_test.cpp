// Files that cannot be written or opened: a full disk, a size limit, a missing
// folder. A failure is reported and never taken as success; the run goes on
// where its data in memory are intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "demo_project.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// Four bilinear squares on the unit square, boundaries 1..4, drawn twice
// into the PostScript file print/plot (the second plot replaces the first);
// END of GEOMETRY writes the grid file output.grid.
const char* const kSquare =
    "GEOMETRY\n"
    "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
    "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=2,IJ=3,1,3,3\nBOUNDARY=3,IJ=1,3,3,3\n"
    "BOUNDARY=4,IJ=1,1,1,3\nEND\n"
    "MESH\nPLOT\nLASER=PLOT\nPLOT\nLASER=PLOT\nEND\n"
    "END\n";

const char* const kPrevious = "the save file of an earlier run";

struct FaultCase {
    std::string name;
    std::vector<std::string> full_files;  // linked to /dev/full
    long long size_limit;                 // RLIMIT_FSIZE of the run, -1 none
    const char* omit_dir;                 // a standard folder not made, or nullptr
    int status;
    std::vector<std::string> stderr_lines;  // lines standard error must hold
    // Further checks of what the run left.
    std::function<void(const RunResult&)> check;
};

bool stderr_has(const RunResult& r, const std::string& line) {
    return contains_line(split_lines(r.err), line);
}

// The lines of standard error that begin with head.
int stderr_count(const RunResult& r, const std::string& head) {
    int n = 0;
    for (const std::string& l : split_lines(r.err))
        if (l.rfind(head, 0) == 0) ++n;
    return n;
}

const char* const kCompleted = "   ***** RUN COMPLETED SUCCESSFULLY *****";
const char* const kEndedLost = " *** RUN ENDED WITH FILES NOT WRITTEN: ";

// The files that the last line of standard error names as not written; empty
// when that line is not the closing line of a run that lost files.
std::string lost_names(const RunResult& r) {
    const std::vector<std::string> err = split_lines(r.err);
    const std::string head = kEndedLost;
    if (err.empty() || err.back().rfind(head, 0) != 0) return "";
    return err.back().substr(head.size());
}

// A run that lost files is no success: the error file never ends with the
// success line, and, when it was written itself, it ends naming the files
// that standard error names.
void error_file_names_the_lost(const RunResult& r, const std::string& error_file) {
    const std::string names = lost_names(r);
    ASSERT_FALSE(names.empty()) << show(r);
    EXPECT_NE(r.last_line(error_file), kCompleted) << show(r);
    if (contains_text(names, error_file)) return;
    EXPECT_EQ(r.last_line(error_file),
              "   ***** RUN ENDED WITH FILES NOT WRITTEN: " + names + " *****")
        << show(r);
}

// The run went on past the failing file: SAVE wrote its file.
void saved(const RunResult& r) {
    EXPECT_TRUE(r.exists("data/job.sav"));
    EXPECT_NE(r.file("data/job.sav"), kPrevious);
    EXPECT_GT(r.file("data/job.sav").size(), 1000u);
}

std::vector<FaultCase> fault_cases() {
    std::vector<FaultCase> v;
    for (const char* f : {"decks/job.out", "decks/job.err", "for50", "output.grid", "print/plot"}) {
        std::string flat = f;
        for (char& c : flat)
            if (c == '/' || c == '.') c = '_';
        v.push_back({"full_" + flat,
                     {f},
                     -1,
                     nullptr,
                     1,
                     {" *** RUN ENDED WITH FILES NOT WRITTEN: " + std::string(f)},
                     [f](const RunResult& r) {
                         // Said once, however often the file was written.
                         const std::string said = " *** UNABLE TO WRITE FILE " + std::string(f);
                         EXPECT_EQ(stderr_count(r, said + ": "), 1) << show(r);
                         saved(r);
                     }});
    }
    // The solver's file of the project is rewound by SOLVE but never
    // written: nothing of it is lost, so a full disk there fails nothing,
    // and SOLVE works.
    v.push_back({"full_data_front", {"data/front"}, -1, nullptr, 0, {}, [](const RunResult& r) {
                     // The second SOLVE finds the first one's solution.
                     EXPECT_TRUE(contains_line(r.lines("decks/job.err"),
                                               "  NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!"))
                         << show(r);
                     EXPECT_FALSE(contains_text(r.err, "UNABLE TO WRITE")) << r.err;
                     saved(r);
                 }});
    // A save file larger than the files may grow: nothing saved, the earlier
    // file kept, no temporary file left; the run goes on to its end, and
    // fails for the save it did not make.
    v.push_back(
        {"save_past_the_size_limit",
         {},
         200000,
         nullptr,
         1,
         {" *** RUN ENDED WITH FILES NOT WRITTEN: data/job.sav"},
         [](const RunResult& r) {
             EXPECT_TRUE(
                 contains_text(r.file("decks/job.err"), " *** NOTHING SAVED TO data/job.sav: "));
             EXPECT_EQ(r.file("data/job.sav"), kPrevious);
             EXPECT_FALSE(r.exists("data/job.sav.tmp"));
             EXPECT_EQ(stderr_count(r, " *** UNABLE TO WRITE FILE data/job.sav: File too large"), 1)
                 << show(r);
         }});
    v.push_back({"no_data_folder", {}, -1, "data", 1, {" ** UNABLE TO OPEN FILE data/front"},
                 nullptr});
    v.push_back({"no_decks_folder", {}, -1, "decks", 1, {" ** UNABLE TO OPEN FILE decks/deck.out"},
                 nullptr});
    v.push_back({"no_include_folder", {}, -1, "DECKS", 0, {}, [](const RunResult& r) {
                     EXPECT_TRUE(contains_line(r.lines("decks/job.err"),
                                               " UNABLE TO OPEN INCLUDE FILE: DECKS/PART.INC"));
                     saved(r);
                 }});
    return v;
}

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FileFault, IsReportedAndTheRunGoesOn) {
    const FaultCase& c = GetParam();
    Project p;
    // A faulty record first, so that the error file is written.
    p.files["decks/job.com"] = "1.2.3\nINCLUDE,PART\nSTANDARD\nHEAT\n" + std::string(kSquare) +
                               "SOLVE\nFRONTAL\nSOLVE\nFRONTAL\nSTORAGE\nSAVE\nEND\nEND\nEND\nEND\n";
    p.files["data/job.sav"] = kPrevious;
    p.files["DECKS/PART.INC"] = "# part\n";
    p.input = "job\n" + std::string(20, '\n');
    p.full_files = c.full_files;
    p.file_size_limit = c.size_limit;
    if (c.omit_dir != nullptr) {
        p.omit_dirs.push_back(c.omit_dir);
        for (auto it = p.files.begin(); it != p.files.end();)
            it = it->first.rfind(std::string(c.omit_dir) + "/", 0) == 0 ? p.files.erase(it)
                                                                       : std::next(it);
    }
    auto r = run_kavren(p);
    EXPECT_EQ(r.status, c.status) << show(r);
    for (const std::string& line : c.stderr_lines) EXPECT_TRUE(stderr_has(r, line)) << show(r);
    if (c.status == 1 && c.omit_dir == nullptr) error_file_names_the_lost(r, "decks/job.err");
    if (c.check) c.check(r);
}

INSTANTIATE_TEST_SUITE_P(Files, FileFault, ::testing::ValuesIn(fault_cases()),
                         [](const auto& info) { return info.param.name; });

// A project file that cannot be opened (a directory in its place) ends the
// run at once with status 1, naming the file on standard error. The closing
// lines go to the error file once it is open (the files are opened in this
// order), else to standard error: so too when the error file is the one.
TEST(ProjectFile, ThatCannotBeOpenedEndsTheRunNamingIt) {
    const std::string closing = "       TERMINATION OCCURED IN ROUTINE--OPFIL";
    for (const char* f : {"decks/job.out", "for50", "decks/job.err", "data/front"}) {
        Project p;
        p.files["decks/job.com"] = "END\n";
        p.files[std::string(f) + "/in-the-way"] = "";
        p.input = "job\n";
        auto r = run_kavren(p);
        EXPECT_EQ(r.status, 1) << f << "\n" << show(r);
        EXPECT_TRUE(stderr_has(r, " ** UNABLE TO OPEN FILE " + std::string(f))) << show(r);
        if (std::string(f) == "data/front")
            EXPECT_EQ(r.last_line("decks/job.err"), closing) << show(r);
        else
            EXPECT_TRUE(stderr_has(r, closing)) << show(r);
    }
}

// A file named to be read that is a link to /dev/zero, a stream without end
// or line ends, is not read: its message names it, and the run goes on, or
// ends, as for a file that cannot be read. Every case would otherwise run
// into the time limit.
struct EndlessCase {
    std::string name;
    std::string link;  // linked to /dev/zero
    std::string deck;  // the project deck (unless it is the link)
    int status;
    std::vector<std::string> messages;  // lines of the error file, or of standard error
    bool on_stderr;                     // given before the error file is open
    const char* written;                // a file the run went on to write, or nullptr
};

std::vector<EndlessCase> endless_cases() {
    return {
        // Said before the error file is open. The commands then come from
        // the keyboard, where END ends the run, and the project keeps its
        // name.
        {"deck",
         "decks/job.com",
         "",
         0,
         {" *** decks/job.com IS NOT A REGULAR FILE: NO DECK READ"},
         true,
         "decks/job.out"},
        {"include_file",
         "DECKS/PART.INC",
         "INCLUDE,PART\nEND\n",
         0,
         {" *** DECKS/PART.INC IS NOT A REGULAR FILE: NOTHING INCLUDED"},
         false,
         nullptr},
        {"evaluator_file",
         "decks/z.eva",
         "EVAL,Z\nEND\n",
         0,
         {" UNABLE TO OPEN INCLUDE FILE:decks/z.eva",
          " *** decks/z.eva IS NOT A REGULAR FILE: NOTHING EVALUATED"},
         false,
         nullptr},
        // As a missing config.sys, it ends the run at once.
        {"config_sys",
         "config.sys",
         "END\n",
         1,
         {" *** config.sys IS NOT A REGULAR FILE: NO CONFIGURATION"},
         true,
         nullptr},
        // The GEOMETRY level goes on and writes its grid file at END.
        {"mesh_file_of_file",
         "data/m",
         "STANDARD\nHEAT\nGEOMETRY\nFILE=M\nEND\nEND\nEND\n",
         0,
         {" *** data/m IS NOT A REGULAR FILE: NO MESH READ"},
         false,
         "output.grid"},
    };
}

void PrintTo(const EndlessCase& c, std::ostream* os) {
    *os << c.name;
}

class EndlessInput : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessInput, IsNotReadAndTheRunEnds) {
    const EndlessCase& c = GetParam();
    Project p;
    if (c.link != "decks/job.com") p.files["decks/job.com"] = c.deck;
    p.links[c.link] = "/dev/zero";
    p.write_config = c.link != "config.sys";
    p.input = "job\nEND\n";
    // Each ends at once; the time limit is only there to end the endless read.
    auto r = run_kavren(p, 30);
    ASSERT_FALSE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, c.status) << show(r);
    const std::vector<std::string> lines = c.on_stderr ? split_lines(r.err) : errors(r);
    for (const std::string& m : c.messages) EXPECT_TRUE(contains_line(lines, m)) << m << show(r);
    if (c.written != nullptr) {
        EXPECT_TRUE(r.exists(c.written)) << c.written << show(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, EndlessInput, ::testing::ValuesIn(endless_cases()),
                         [](const auto& info) { return info.param.name; });

// The demo under a shell's file-size limit of two blocks (ulimit -f 2): the
// program starts as a shell starts it, and a write past the limit must not
// kill it. Its logs hold what fit, the failures are named on standard error,
// the run goes on to its end and ends with status 1.
TEST(SizeLimit, DemoDeckGoesOnAndKeepsWhatFit) {
    const Project demo = demo_project();
    auto whole = run_kavren(demo);
    ASSERT_EQ(whole.status, 0) << show(whole);
    constexpr long long kLimit = 1024;
    const std::string log = whole.file("decks/lshape.out");
    ASSERT_GT(log.size(), static_cast<std::size_t>(kLimit)) << show(whole);

    Project limited = demo;
    limited.file_size_limit = kLimit;
    auto r = run_kavren(limited);
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_EQ(r.file("decks/lshape.out"), log.substr(0, kLimit)) << show(r);
    EXPECT_EQ(stderr_count(r, " *** UNABLE TO WRITE FILE decks/lshape.out: "), 1) << show(r);
    const std::string names = lost_names(r);
    EXPECT_TRUE(contains_text(names, "decks/lshape.out")) << show(r);
    // The error file as in the whole run, but for its last line, which names
    // the files not written where the whole run says it completed.
    std::vector<std::string> whole_err = whole.lines("decks/lshape.err");
    ASSERT_FALSE(whole_err.empty()) << show(whole);
    ASSERT_EQ(whole_err.back(), kCompleted) << show(whole);
    whole_err.back() = "   ***** RUN ENDED WITH FILES NOT WRITTEN: " + names + " *****";
    EXPECT_EQ(r.lines("decks/lshape.err"), whole_err) << show(r);
    // The run went to the deck's end: the same listing.
    EXPECT_EQ(r.out, whole.out) << show(r);
}

//// results lost with the run ended as a success ////

// The unit square in n x n elements of order 8, Dirichlet all round, up to
// the problem menu.
std::string order8_square(int n) {
    const std::string m = std::to_string(n + 1), k = std::to_string(n);
    return "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1," + m + "," + m +
           "\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=" + k + "\nJLOOP=" + k +
           "\nLINEAR,1,1\nENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1," + m + ",1\nIJ=" + m + ",1," +
           m + "," + m + "\nIJ=1," + m + "," + m + "," + m + "\nIJ=1,1,1," + m +
           "\nEND\nMESH\nENRICH,GLOBAL,ORDER=8\nEND\nEND\n";
}

// The pattern under which the solver's scratch files are named.
std::string scratch_name() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/kavren-scratch-XXXXXX";
}

struct LostCase {
    std::string name;
    Project project;
    std::string shell;     // redirections before the program starts ("" none)
    long long size_limit;  // RLIMIT_FSIZE of the run, -1 none
    std::string lost;      // the one file the run cannot write
    std::string reason;    // the system's reason for it
    std::string error_file;
    std::function<void(const RunResult&)> check;
    const char* action = "WRITE";  // what standard error says could not be done
};

void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LostCase> lost_cases() {
    std::vector<LostCase> v;
    // The demo's listing goes to a file, or a full disk: its ERREST lines are
    // written nowhere else.
    v.push_back({"listing_past_the_size_limit", demo_project(), "exec \"$0\" > out.txt", 30 * 1024,
                 "standard output", "File too large", "decks/lshape.err", [](const RunResult& r) {
                     // The listing keeps what fit of the whole run's.
                     auto whole = run_kavren(demo_project());
                     ASSERT_EQ(whole.status, 0) << show(whole);
                     EXPECT_EQ(r.file("out.txt"), whole.out.substr(0, 30 * 1024)) << show(r);
                 }});
    v.push_back({"listing_on_a_full_disk", demo_project(), "exec \"$0\" > /dev/full", -1,
                 "standard output", "No space left on device", "decks/lshape.err", nullptr});
    // Faulty records before the project is open: each error goes to standard
    // error after what the listing holds, so the listing's first failed write
    // comes in that flush; its reason is still the system's.
    {
        Project p;
        p.files["decks/job.com"] = "END\n";
        for (int i = 0; i < 400; ++i) p.input += "1.2.3\n";
        p.input += "job\n";
        v.push_back({"listing_past_the_size_limit_among_errors", p, "exec \"$0\" > out.txt", 4096,
                     "standard output", "File too large", "decks/job.err",
                     [](const RunResult& r) {
                         // What fit is kept.
                         EXPECT_EQ(r.file("out.txt").size(), 4096u) << show(r);
                     }});
    }
    // A directory where the run must make a file, as a new user may leave
    // one: the plot file of LASER= and the grid file. The run goes on, and
    // writes the other files.
    {
        Project p;
        p.files["decks/job.com"] = "STANDARD\nHEAT\n" + std::string(kSquare) + "QUIT\n";
        p.input = "job\n";
        Project plot = p, grid = p;
        plot.files["print/plot/keep"] = "";
        grid.files["output.grid/keep"] = "";
        v.push_back({"plot_file_is_a_directory", plot, "exec \"$0\"", -1, "print/plot",
                     "Is a directory", "decks/job.err",
                     [](const RunResult& r) {
                         // Said on the error file for each plot, once on standard error.
                         const std::vector<std::string> err = r.lines("decks/job.err");
                         EXPECT_EQ(std::count(err.begin(), err.end(),
                                              " UNABLE TO OPEN POSTSCRIPT FILE: print/plot"),
                                   2)
                             << show(r);
                         EXPECT_FALSE(r.file("output.grid").empty()) << show(r);
                     },
                     "OPEN"});
        v.push_back({"grid_file_is_a_directory", grid, "exec \"$0\"", -1, "output.grid",
                     "Is a directory", "decks/job.err",
                     [](const RunResult& r) {
                         EXPECT_TRUE(contains_line(r.lines("decks/job.err"),
                                                   "  UNABLE TO OPEN GRID FILE output.grid"))
                             << show(r);
                         EXPECT_TRUE(contains_text(r.file("print/plot"), "showpage")) << show(r);
                     },
                     "OPEN"});
    }
    // A save file larger than a file may grow: the earlier save is kept and
    // no temporary file is left.
    {
        Project p;
        p.files["decks/job.com"] = order8_square(2) + "STORAGE\nSAVE,FILE=BIG\nEND\nQUIT\n";
        p.files["data/BIG"] = kPrevious;
        p.input = "job\n";
        v.push_back({"save_past_the_size_limit", p, "", 1000 * 1024, "data/BIG", "File too large",
                     "decks/job.err", [](const RunResult& r) {
                         EXPECT_TRUE(contains_line(r.lines("decks/job.err"),
                                                   " *** NOTHING SAVED TO data/BIG: ITS TEMPORARY "
                                                   "FILE data/BIG.tmp CANNOT BE WRITTEN"))
                             << show(r);
                         EXPECT_EQ(r.file("data/BIG"), kPrevious);
                         EXPECT_FALSE(r.exists("data/BIG.tmp"));
                     }});
    }
    // 6561 unknowns: the frontal solver moves eliminated equations to its
    // scratch file, whose first record is larger than a file may grow.
    {
        Project p;
        p.files["decks/job.com"] =
            order8_square(10) +
            "%\nOMEGA=X\nOMEGAX=1\nOMEGAY=0\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n%\n"
            "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nQUIT\n";
        p.input = "job\n";
        v.push_back(
            {"scratch_past_the_size_limit", p, "", 100 * 1024, scratch_name(), "File too large",
             "decks/job.err", [p](const RunResult& r) {
                 const std::vector<std::string> err = r.lines("decks/job.err");
                 EXPECT_TRUE(contains_line(err, " ERROR IN WRITING TO DIRECT ACCESS FILE"))
                     << show(r);
                 // The message names the error file it sends the user to.
                 EXPECT_TRUE(contains_line(
                     err, "  ERROR DETECTED IN SURFSS:  SEE decks/job.err FILE FOR MESSAGE"))
                     << show(r);
                 EXPECT_TRUE(contains_line(err, " *** THE LAST SOLVE FAILED: NO CURRENT SOLUTION"))
                     << show(r);
                 // Without the limit the same deck solves, and the run succeeds.
                 auto whole = run_kavren(p);
                 EXPECT_EQ(whole.status, 0) << show(whole);
                 EXPECT_EQ(whole.last_line("decks/job.err"), kCompleted) << show(whole);
             }});
    }
    // The solver's scratch file cannot be made where TMPDIR points: the solve
    // fails, and the run with it.
    {
        Project p;
        p.files["decks/job.com"] = order8_square(2) + "SOLVE\nFRONTAL\nQUIT\n";
        p.input = "job\n";
        p.environment["TMPDIR"] = "/nonexistent";
        v.push_back({"scratch_folder_missing", p, "", -1, "/nonexistent/kavren-scratch-XXXXXX",
                     "No such file or directory", "decks/job.err",
                     [](const RunResult& r) {
                         EXPECT_TRUE(contains_line(r.lines("decks/job.err"),
                                                   " ERROR IN OPENING DIRECT ACCESS FILE"))
                             << show(r);
                     },
                     "OPEN"});
    }
    return v;
}

class LostFile : public ::testing::TestWithParam<LostCase> {};

// A file the run could not write or open, its only copy of results: standard
// error names it at once and at the end, the error file ends naming it, and the run
// ends with status 1.
TEST_P(LostFile, FailsTheRunAndIsNamed) {
    const LostCase& c = GetParam();
    Project p = c.project;
    p.file_size_limit = c.size_limit;
    auto r = c.shell.empty() ? run_kavren(p)
                             : run_program("/bin/sh", p, 60, {"-c", c.shell, KAVREN_BINARY});
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_EQ(stderr_count(r, " *** UNABLE TO " + std::string(c.action) + " FILE " + c.lost +
                                  ": " + c.reason),
              1)
        << show(r);
    EXPECT_EQ(lost_names(r), c.lost) << show(r);
    error_file_names_the_lost(r, c.error_file);
    if (c.check) c.check(r);
}

INSTANTIATE_TEST_SUITE_P(Files, LostFile, ::testing::ValuesIn(lost_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kavren::e2e
