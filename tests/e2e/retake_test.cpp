// End-to-end runs of DATABASE to a project opened before in the run: it is
// taken up as it was left, and nothing is replayed. Its log and error file go
// on after what they held, even when the run is interrupted at once; the
// files of other projects, and files changed or removed meanwhile, are
// neither read nor written; no typed line is waited for; and over random
// sessions of several projects each project ends as the same typed lines
// give it without the visits to the others, and each log still replays its
// project.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "replay_oracle.hpp"
#include "runner.hpp"
#include "square_deck.hpp"
#include "xserver.hpp"

namespace kavren::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kPrompt = "  ENTER:     PROJECT_NAME";

const std::string& kSolved = kSolvedNineNodeSquare;

// Another mesh: the rectangle 2 x 1 in 3 x 3 four-node elements, handed over
// and back at the main menu.
const std::string kOtherMesh =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,4,4\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\n"
    "END\nEND\nELEMENT\nILOOP=3\nJLOOP=3\nLINEAR,1,1\nENDLOOPS\nEND\nBOUNDARY\n"
    "BOUNDARY=1,IJ=1,1,4,1\nBOUNDARY=2,IJ=4,1,4,4\nBOUNDARY=3,IJ=1,4,4,4\n"
    "BOUNDARY=4,IJ=1,1,1,4\nEND\nEND\nEND\nEND\n";

// A record of the STORAGE level from the main menu and back, with the line its
// user hook waits for.
std::string storage(const std::string& record) {
    return "STANDARD\nHEAT\nSTORAGE\n" + record + "\n\nEND\nEND\nEND\n";
}

// A plot of the solution into print/<name>, from the main menu and back.
std::string solution_plot(const std::string& name) {
    return "STANDARD\nHEAT\nPOST\nSOLUTION\nTWODIM\nLASER=" + name + "\nEND\nEND\nEND\nEND\nEND\n";
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What a project taken up again in command mode shows first, as a project's
// deck does at its end: the main menu's options, then what its lines show.
std::vector<std::string> taken_up(const std::vector<std::string>& lines) {
    return joined({" CURRENT OPTIONS ARE:", "", "  DATABASE    MANAGING FILES IN DATABASE",
                   "  STANDARD    EXECUTE STANDARD PROBLEM MODULE",
                   "  CUSTOM      EXECUTE CUSTOMIZED PROBLEM MODULE", "  END         END OF VIRK"},
                  lines);
}

// The project files of the session as they stand.
std::string now(const Session& s, const std::string& rel) {
    return s.run().file(rel);
}

// The sessions of the faults below: pa's deck runs, then pb's lines are typed
// and, once pb has logged its last line, meanwhile() may change the files.
// Then pa is taken up again. The lines pa's log and error file held when it
// was left are kept in left_log and left_err.
struct Retake {
    std::unique_ptr<Session> s;
    std::vector<std::string> left_log;
    std::string left_err;
};

Retake leave_and_return(Project p, const std::string& pa_hooks, const std::string& pb_lines,
                        const std::function<void(const Session&)>& meanwhile = {}) {
    Retake r;
    p.input = "pa\n" + pa_hooks;
    r.s = std::make_unique<Session>(p);
    Session& s = *r.s;
    EXPECT_TRUE(s.wait_for_file("decks/pa.out", "# PA LEFT")) << show(s.run());
    s.write("DATABASE");
    s.write("pb");
    s.write(pb_lines + "# PB LEFT");
    EXPECT_TRUE(s.wait_for_file("decks/pb.out", "# PB LEFT")) << show(s.run());
    r.left_log = s.run().lines("decks/pa.out");
    r.left_err = now(s, "decks/pa.err");
    if (meanwhile) meanwhile(s);
    s.write("DATABASE");
    s.write("pa");
    return r;
}

//// the faults of a replay of the log ////

struct EndCase {
    const char* name;
    std::string pa_deck;
    std::map<std::string, std::string> files;
    std::string pa_hooks;  // the lines pa's user hooks wait for
    std::string pb_lines;
    std::function<void(const Session&)> meanwhile;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<EndCase> end_cases() {
    // pa recovers X and goes on: a mesh change, a solve.
    const std::string recovers = kSolved + storage("SAVE,FILE=X,UNFORM") +
                                 storage("RECOVER,FILE=X,UNFORM") +
                                 "STANDARD\nHEAT\nPOST\nMESH\nREFINE,1\nEND\nEND\nSOLVE\nFRONTAL\n"
                                 "END\nEND\n# PA LEFT\n";
    // pa reads its mesh from data/flat.
    const std::string reads_a_file =
        "STANDARD\nHEAT\nGEOMETRY\nFILE=FLAT\nMESH\nREFINE,1\nEND\nEND\nSOLVE\nFRONTAL\nEND\n"
        "END\n# PA LEFT\n";
    return {
        {"save_file_written_over_by_another_project",
         recovers,
         {},
         "\n\n",
         kOtherMesh + storage("SAVE,FILE=X,UNFORM"),
         {}},
        {"file_read_removed_meanwhile",
         reads_a_file,
         {{"data/flat",
           "4 1 0 0.0\n1 0.0 0.0\n2 1.0 0.0\n3 1.0 1.0\n4 0.0 1.0\n1 1 2 3 4\n"
           "1 -1 -2 -3 -4 0 0 0 0\n"}},
         "",
         "STANDARD\nHEAT\nEND\nEND\n",
         [](const Session& s) { fs::remove(s.run().dir / "data/flat"); }},
    };
}

class RetakeEnds : public ::testing::TestWithParam<EndCase> {};

// The project taken up reads the lines typed after its name: the run ends at
// the END that ends it, and the log holds what it held, then those lines.
// Nothing of its deck, its save file or the files it read is read again.
TEST_P(RetakeEnds, AtTheTypedEndWithTheLogWhole) {
    const EndCase& c = GetParam();
    Project p;
    p.files = c.files;
    p.files["decks/pa.com"] = c.pa_deck;
    Retake r = leave_and_return(p, c.pa_hooks, c.pb_lines, c.meanwhile);
    const std::string x_before = now(*r.s, "data/X");
    for (const char* line : {"STANDARD", "HEAT", "END", "END", "END"}) r.s->write(line);
    const auto run = r.s->finish();
    ASSERT_FALSE(run.timed_out) << show(run);
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(run.out_lines().back(), "  VIRK END OF SESSION") << show(run);
    EXPECT_EQ(run.lines("decks/pa.out"),
              joined(r.left_log, {"STANDARD", "HEAT", "END", "END", "END"}))
        << show(run);
    EXPECT_EQ(run.file("decks/pa.err"), r.left_err) << show(run);
    EXPECT_TRUE(run.file("data/X") == x_before) << "data/X changed\n" << show(run);
}

INSTANTIATE_TEST_SUITE_P(Retake, RetakeEnds, ::testing::ValuesIn(end_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// True while the program waits in a read of its standard input (Linux:
// /proc/<pid>/syscall names the call it is blocked in, and its first
// argument), so that it has read all that was written to it.
bool reads_standard_input(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string call, fd;
    in >> call >> fd;
    return call == std::to_string(SYS_read) && fd == "0x0";
}

// A run interrupted once the project is taken up and the run waits for the
// keyboard, or once it has read a line, leaves its log and error file holding
// all they held, and pb's log as pb left it: they are only added to. pa's
// deck saves, so that anything of it run again would wait for a line there.
TEST(Retake, InterruptedItLeavesTheLogWhole) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "after a line" : "waiting for the keyboard");
        Project p;
        p.files["decks/pa.com"] = kSolved + storage("SAVE") + solution_plot("U") + "# PA LEFT\n";
        Retake r = leave_and_return(p, "\n", "STANDARD\nHEAT\nEND\nEND\n");
        Session& s = *r.s;
        const std::string pb_log = now(s, "decks/pb.out");
        if (typed) {
            s.write("STANDARD");
            ASSERT_TRUE(s.wait_for([&] {
                return s.run().lines("decks/pa.out").size() == r.left_log.size() + 1;
            })) << show(s.run());
        } else {
            // After one slice of the session's loop all written is in the pipe.
            int slices = 0;
            ASSERT_TRUE(s.wait_for([&] { return ++slices > 1 && reads_standard_input(s.pid()); }))
                << show(s.run());
        }
        ASSERT_EQ(kill(s.pid(), SIGINT), 0);
        const auto run = s.finish();
        EXPECT_EQ(run.status, 128 + SIGINT) << show(run);
        const std::vector<std::string> log = run.lines("decks/pa.out");
        ASSERT_GE(log.size(), r.left_log.size()) << show(run);
        EXPECT_TRUE(std::equal(r.left_log.begin(), r.left_log.end(), log.begin())) << show(run);
        EXPECT_EQ(run.file("decks/pa.err").substr(0, r.left_err.size()), r.left_err) << show(run);
        EXPECT_EQ(run.file("decks/pb.out"), pb_log);
    }
}

// pa and pb save into the same file and plot into the same file: taking pa up
// again leaves them as pb wrote them.
TEST(Retake, OtherProjectsFilesStayTheirs) {
    const std::string shared = storage("SAVE,FILE=COMMON") + solution_plot("SHARED");
    Project p;
    p.files["decks/pa.com"] = kSolved + shared + "# PA LEFT\n";
    Retake r =
        leave_and_return(p, "\n",
                         kOtherMesh +
                             "%\nOMEGA=X+Y\nOMEGAX=1\nOMEGAY=1\n%\nSTANDARD\nHEAT\nSOLVE\nFRONTAL\n"
                             "END\nEND\n" +
                             shared);
    const std::string common = now(*r.s, "data/COMMON"), plot = now(*r.s, "print/shared");
    ASSERT_NE(common, "");
    ASSERT_NE(plot, "");
    r.s->write("END");
    const auto run = r.s->finish();
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_TRUE(run.file("data/COMMON") == common) << "data/COMMON changed";
    EXPECT_TRUE(run.file("print/shared") == plot) << "print/shared changed";
    EXPECT_EQ(run.lines("decks/pa.out"), joined(r.left_log, {"END"})) << show(run);
}

// pa's deck holds records whose user hooks wait for a line of the terminal.
// Taken up again, pa waits for none: the QUIT typed after its name ends the
// run as it should.
TEST(Retake, NoTypedLineIsTakenByAHook) {
    Project p;
    p.files["decks/pa.com"] = kSolved + storage("SAVE") + storage("RECOVER") +
                              "STANDARD\nHEAT\nPARAMS\n\nBCONDS\n\nEND\nEND\n";
    p.input = "pa\n\n\n\n\nDATABASE\npb\nDATABASE\npa\nQUIT\n";
    auto r = run_kavren(p);
    ASSERT_FALSE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.lines("decks/pa.out").back(), "QUIT") << show(r);
    EXPECT_EQ(r.last_line("decks/pa.err"), "   ***** RUN COMPLETED SUCCESSFULLY *****") << show(r);
    EXPECT_EQ(count_of(r.out, "FAKE USERDOUT"), 1) << show(r);
    EXPECT_EQ(count_of(r.out, "IN fake SETBCS2"), 1) << show(r);
}

// An evaluator file changed while pb was open is not read again: pa goes on
// with the definitions it had, so that its errors are those of the same
// lines typed without the visit to pb, its plot stays as it was drawn, and
// its log gains only the lines typed.
TEST(Retake, TheStateIsTheOneLeft) {
    const std::string deck = "EVAL,DEF\n" + std::string(kNineNodeSquare) +
                             "END\nEND\nEND\nSTANDARD\nHEAT\nSOLVE\nFRONTAL\nEND\nEND\n" +
                             solution_plot("U") + "# PA LEFT\n";
    const std::string typed = "STANDARD\nHEAT\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nQUIT\n";
    Project p;
    p.files["decks/pa.com"] = deck;
    p.files["decks/def.eva"] = "OMEGA=SIN(X)*Y\nOMEGAX=COS(X)*Y\nOMEGAY=SIN(X)\n";
    Retake r = leave_and_return(p, "", "STANDARD\nHEAT\nEND\nEND\n", [](const Session& s) {
        std::ofstream(s.run().dir / "decks/def.eva") << "OMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n";
    });
    const std::string plot = now(*r.s, "print/u");
    for (const std::string& line : split_lines(typed)) r.s->write(line);
    const auto run = r.s->finish();
    ASSERT_EQ(run.status, 0) << show(run);

    // The same lines without the visit to pb.
    Project alone = p;
    alone.input = "pa\nDATABASE\nEND\n" + typed;
    const auto a = run_kavren(alone);
    ASSERT_EQ(a.status, 0) << show(a);
    const std::vector<std::string> out = run.out_lines(), out_alone = a.out_lines();
    const auto errors_of = [](const std::vector<std::string>& lines) {
        std::vector<std::string> e;
        for (const std::string& l : lines)
            if (l.rfind(" L2:", 0) == 0 || l.rfind(" H1:", 0) == 0 || l.rfind(" MAX:", 0) == 0)
                e.push_back(l);
        return e;
    };
    EXPECT_EQ(errors_of(out), errors_of(out_alone)) << show(run) << show(a);
    EXPECT_EQ(errors_of(out).size(), 3u) << show(run);
    EXPECT_TRUE(run.file("print/u") == plot) << "print/u changed";
    const std::vector<std::string> log = run.lines("decks/pa.out");
    EXPECT_EQ(log, a.lines("decks/pa.out")) << show(run) << show(a);
    ASSERT_GE(log.size(), r.left_log.size());
    EXPECT_TRUE(std::equal(r.left_log.begin(), r.left_log.end(), log.begin())) << show(run);
}

// H,n in a project taken up again replays the first n lines of its own
// history from the state the run started with, as the same lines typed
// without the visit to pb do: here its mesh, without the definitions and the
// solution that came after.
TEST(Retake, AHistoryReplayStartsFromTheRunsStart) {
    Project p;
    p.files["decks/pa.com"] = kSolved + "# PA LEFT\n";
    Retake r = leave_and_return(p, "", kOtherMesh + "%\nOMEGA=X+Y\nOMEGAX=1\nOMEGAY=1\n%\n");
    const auto calculator = std::find(r.left_log.begin(), r.left_log.end(), "%");
    ASSERT_NE(calculator, r.left_log.end());
    const std::string typed =
        "H," + std::to_string(calculator - r.left_log.begin()) +
        "\n%\n?OMEGA\n%\nSTANDARD\nHEAT\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nQUIT\n";
    for (const std::string& line : split_lines(typed)) r.s->write(line);
    const auto run = r.s->finish();
    Project alone = p;
    alone.input = "pa\nDATABASE\nEND\n" + typed;
    const auto a = run_kavren(alone);
    EXPECT_EQ(run.status, a.status) << show(run) << show(a);
    EXPECT_EQ(run.lines("decks/pa.out"), a.lines("decks/pa.out")) << show(run) << show(a);
    EXPECT_EQ(run.file("decks/pa.err"), a.file("decks/pa.err")) << show(run) << show(a);
    const std::vector<std::string> out = run.out_lines(), out_alone = a.out_lines();
    const auto prompt = std::find(out.rbegin(), out.rend(), kPrompt).base();
    const auto prompt_alone = std::find(out_alone.rbegin(), out_alone.rend(), kPrompt).base();
    EXPECT_EQ(std::vector<std::string>(prompt, out.end()),
              taken_up(std::vector<std::string>(prompt_alone, out_alone.end())))
        << show(run) << show(a);
    // The definitions of the lines discarded are gone, and none of pb's came.
    EXPECT_TRUE(contains_line(out, " OMEGA =    0.000000E+00")) << show(run);
}

// In menu mode the window takes the next command at once: nothing waits for
// the lines that pa's hooks took from the terminal when its deck ran.
TEST(Retake, TheWindowGoesOnAtOnce) {
    testing::XServer server;
    KAVREN_START_X(server);
    Project p;
    p.config = "MODE=MENU\nDISPLAY=COLOR\nCUSTOM=0\nEND\n";
    p.files["decks/pa.com"] = kSolved + storage("SAVE") + storage("RECOVER") + "# PA LEFT\n";
    p.files["decks/pb.com"] = "# PB LEFT\n";
    p.environment["DISPLAY"] = server.display();
    p.input = "\n\n";  // the lines of pa's hooks
    Session s(p, 120);
    const std::string id = testing::wait_for_window(server.display(), "Tessark");
    ASSERT_FALSE(id.empty()) << show(s.run());
    // Text and Return typed in the window, the pointer in it.
    const auto type = [&](const std::string& text) {
        const testing::ToolRun t = testing::run_tool({"xdotool", "mousemove", "--window", id, "300",
                                                      "300", "type", "--delay", "20", text + "\r"},
                                                     server.display());
        EXPECT_EQ(t.status, 0) << t.err;
    };
    type("pa");
    ASSERT_TRUE(s.wait_for_file("decks/pa.out", "# PA LEFT")) << show(s.run());
    type("database");
    type("pb");
    ASSERT_TRUE(s.wait_for_file("decks/pb.out", "# PB LEFT")) << show(s.run());
    type("database");
    type("pa");
    type("standard");
    EXPECT_TRUE(s.wait_for_file("decks/pa.out", "# PA LEFT\nSTANDARD\n")) << show(s.run());
    type("quit");
    const auto run = s.finish();
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(count_of(run.out, "FAKE USERDOUT"), 1) << show(run);
}

//// random sessions of several projects ////

// A project of a random session: its name, the prefix of the names of the
// files it writes, and what it has done, so that most of its commands find
// what they need.
struct Proj {
    std::string stem;  // "pa"
    std::string tag;   // "PA": its plots, save files and grid file take names that begin so
    bool meshed = false;
    bool solved = false;
    int names = 0;                   // file names given so far
    std::vector<std::string> saved;  // the FILE= and UNFORM options of its saves
};

class SessionMaker {
  public:
    explicit SessionMaker(unsigned seed) : rng_(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // The lines of one visit to p, from the main menu back to it. A project
    // begins with its mesh, and plots a solution once it has solved, so that
    // every record is read at the level it was written for.
    std::string visit(Proj& p) {
        std::string lines = p.meshed ? "" : mesh(p) + definitions(p);
        for (int n = 1 + pick(4); n > 0; --n) lines += block(p);
        return lines;
    }

    // What ends the session, at the main menu.
    std::string ending() {
        switch (pick(3)) {
            case 0:
                return "END\n";
            case 1:
                return "QUIT\n";
            default:
                return "STANDARD\nHEAT\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nQUIT\n";
        }
    }

  private:
    std::string name(Proj& p) { return p.tag + std::to_string(++p.names); }

    // A square of n x n elements of one kind, stretched to sx x 1, handed over.
    std::string mesh(Proj& p) {
        p.meshed = true;
        const int n = 1 + pick(3);
        const bool quad = pick(2) == 0;
        const std::string sx = std::vector<std::string>{"1", "2", "0.5"}[pick(3)];
        const std::string m = std::to_string(quad ? 2 * n + 1 : n + 1), e = std::to_string(n);
        return "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1," + m + "," + m +
               "\nXY,0,0,XY," + sx + ",0,XY," + sx + ",1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=" + e +
               "\nJLOOP=" + e + "\n" + (quad ? "QUADR" : "LINEAR") +
               ",1,1\nENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1," + m + ",1\nBOUNDARY=2,IJ=" + m +
               ",1," + m + "," + m + "\nBOUNDARY=3,IJ=1," + m + "," + m + "," + m +
               "\nBOUNDARY=4,IJ=1,1,1," + m + "\nEND\nEND,GRID=" + p.tag + "G\nEND\nEND\n";
    }

    // The exact solution, one of three, and a variable of the project's own.
    std::string definitions(const Proj& p) {
        static const char* const omegas[] = {"OMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n",
                                             "OMEGA=SIN(X)*Y\nOMEGAX=COS(X)*Y\nOMEGAY=SIN(X)\n",
                                             "OMEGA=X*X+Y\nOMEGAX=2*X\nOMEGAY=1\n"};
        return "%\n" + std::string(omegas[pick(3)]) + p.tag + "C=" + std::to_string(pick(100)) +
               "\n%\n";
    }

    std::string problem(const std::string& inside) {
        return "STANDARD\nHEAT\n" + inside + "END\nEND\n";
    }

    std::string block(Proj& p) {
        const std::string element = std::to_string(1 + pick(4));
        switch (pick(10)) {
            case 0:
                return definitions(p);
            case 1:
                return "%\n?" + p.tag + "C\n?OMEGA\n%\n";
            case 2:
            case 3:
                p.solved = true;
                return problem("SOLVE\nFRONTAL\n");
            case 4:
                return problem(pick(2) == 0 ? "POST\nMESH\nREFINE," + element + "\nEND\nEND\n"
                                            : "POST\nMESH\nENRICH," + element + ",ORDER=" +
                                                  std::to_string(2 + pick(3)) + "\nEND\nEND\n");
            case 5:
                if (!p.solved) return "H\n";
                return problem(std::string("POST\nSOLUTION\n") +
                               (pick(2) == 0 ? "TWODIM\n" : "TRIDIM\n") +
                               (pick(2) == 0 ? "ZOOM,0,0,0.5,0.5," : "") + "LASER=" + name(p) +
                               "\nEND\nEND\nEND\n");
            case 6:
                return problem("POST\nMESH\nPLOT\nELEMENT,LASER=" + name(p) + "\nEND\nEND\n");
            case 7: {
                const std::string options = std::vector<std::string>{
                    "", ",FILE=" + name(p), ",FILE=" + name(p) + ",UNFORM"}[pick(3)];
                p.saved.push_back(options);
                return problem("STORAGE\nSAVE" + options + "\n\nEND\n");
            }
            case 8:
                if (p.saved.empty()) return "H\n";
                return problem("STORAGE\nRECOVER" +
                               p.saved[pick(static_cast<int>(p.saved.size()))] + "\n\nEND\n");
            default:
                return "H\n";
        }
    }

    std::mt19937 rng_;
};

// A session of visits to several projects, and the same lines of each
// project without the visits to the others.
struct Plan {
    std::vector<Proj> projects;
    std::vector<std::pair<std::size_t, std::string>> visits;  // project, its lines
    std::string ending;
    std::size_t last() const { return visits.back().first; }

    std::string session() const {
        std::string input;
        for (const auto& [k, lines] : visits)
            input += (input.empty() ? "" : "DATABASE\n") + projects[k].stem + "\n" + lines;
        return input + ending;
    }
    // The project's lines alone: a DATABASE left at the prompt by END where
    // the session went to another project, and END at the end unless its lines
    // end the session.
    std::string alone(std::size_t k) const {
        std::string input = projects[k].stem + "\n";
        bool first = true;
        for (const auto& [j, lines] : visits) {
            if (j != k) continue;
            input += (first ? "" : "DATABASE\nEND\n") + lines;
            first = false;
        }
        return input + (k == last() ? ending : "END\n");
    }
    std::vector<std::size_t> visits_of(std::size_t k) const {
        std::vector<std::size_t> v;
        for (std::size_t i = 0; i < visits.size(); ++i)
            if (visits[i].first == k) v.push_back(i);
        return v;
    }
};

Plan random_plan(unsigned seed) {
    SessionMaker make(seed);
    Plan plan;
    for (const char* stem : {"pa", "pb", "pc"}) {
        Proj p;
        p.stem = stem;
        p.tag = {char(std::toupper(stem[0])), char(std::toupper(stem[1]))};
        plan.projects.push_back(p);
    }
    const int n = 3 + make.pick(3);
    std::vector<bool> seen(plan.projects.size(), false);  // visited
    std::size_t k = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Another project than the one open; pc less often.
            do k = static_cast<std::size_t>(make.pick(5) / 2);
            while (k == plan.visits.back().first);
        }
        // The last visit takes a project up again when no visit did so far.
        if (i == n - 1 && std::count(seen.begin(), seen.end(), true) == i && k != 0 &&
            plan.visits.back().first != 0)
            k = 0;
        plan.visits.emplace_back(k, make.visit(plan.projects[k]));
        seen[k] = true;
    }
    plan.ending = make.ending();
    return plan;
}

// The listing split at each project prompt: the banner, then what each answer
// to the prompt and the lines after it showed.
std::vector<std::vector<std::string>> parts(const Run& r) {
    std::vector<std::vector<std::string>> p(1);
    for (const std::string& l : r.out_lines()) {
        if (l == kPrompt)
            p.emplace_back();
        else
            p.back().push_back(l);
    }
    return p;
}

// The files of a project, by path: those whose name begins with its own, but
// its log and error file.
std::map<std::string, std::string> files_of(const Run& r, const std::string& stem) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(r.dir)) {
        if (!e.is_regular_file()) continue;
        std::string base = e.path().filename().string();
        for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string rel = fs::relative(e.path(), r.dir).generic_string();
        if (base.rfind(stem, 0) == 0 && rel != "decks/" + stem + ".out" &&
            rel != "decks/" + stem + ".err")
            files[rel] = r.file(rel);
    }
    return files;
}

class ProjectSessions : public ::testing::TestWithParam<unsigned> {};

// Each project of a session of several, taken up again after the others,
// ends as the same lines typed without the visits to the others leave it:
// its log, its error file, the files it wrote, and what the listing showed
// of each of its visits, numbers and history listings among them. Every log
// run as its project's deck gives that project again.
TEST_P(ProjectSessions, EachProjectIsAsItsOwnLinesLeaveIt) {
    const Plan plan = random_plan(GetParam());
    Project p;
    p.input = plan.session();
    const auto s = run_kavren(p);
    ASSERT_FALSE(s.timed_out) << p.input << show(s);
    const auto in_session = parts(s);
    ASSERT_EQ(in_session.size(), plan.visits.size() + 1) << p.input << show(s);
    for (std::size_t k = 0; k < plan.projects.size(); ++k) {
        const std::vector<std::size_t> visits = plan.visits_of(k);
        if (visits.empty()) continue;
        const std::string stem = plan.projects[k].stem;
        SCOPED_TRACE("project " + stem);
        Project own;
        own.input = plan.alone(k);
        const auto a = run_kavren(own);
        ASSERT_FALSE(a.timed_out) << own.input << show(a);
        if (k == plan.last()) {
            EXPECT_EQ(s.status, a.status) << show(s) << show(a);
        }
        std::vector<std::string> log = a.lines("decks/" + stem + ".out");
        auto alone_parts = parts(a);
        if (k != plan.last()) {
            // The END that ended the run alone.
            ASSERT_EQ(log.back(), "END") << show(a);
            log.pop_back();
            ASSERT_EQ(alone_parts.back().back(), "  VIRK END OF SESSION") << show(a);
            alone_parts.back().pop_back();
        }
        EXPECT_EQ(s.lines("decks/" + stem + ".out"), log) << p.input << show(s) << show(a);
        EXPECT_EQ(s.file("decks/" + stem + ".err"), a.file("decks/" + stem + ".err"))
            << show(s) << show(a);
        const auto files = files_of(s, stem), files_alone = files_of(a, stem);
        std::vector<std::string> names, names_alone;
        for (const auto& [rel, text] : files) names.push_back(rel);
        for (const auto& [rel, text] : files_alone) names_alone.push_back(rel);
        ASSERT_EQ(names, names_alone) << show(s) << show(a);
        for (const auto& [rel, text] : files)
            EXPECT_TRUE(same_but_dates(text, files_alone.at(rel))) << rel << " differs\n"
                                                                   << p.input;
        ASSERT_EQ(alone_parts.size(), visits.size() + 1) << show(a);
        for (std::size_t j = 0; j < visits.size(); ++j)
            EXPECT_EQ(in_session[visits[j] + 1],
                      j == 0 ? alone_parts[j + 1] : taken_up(alone_parts[j + 1]))
                << "visit " << j + 1 << " of " << stem << "\n"
                << p.input;
    }
    for (const ReplayCheck& c : check_projects(p)) {
        EXPECT_TRUE(c.skipped.empty()) << c.skipped;
        EXPECT_TRUE(c.faults.empty()) << "project " << c.stem << "\n" << describe(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Retake, ProjectSessions, ::testing::Range(1u, 13u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
}  // namespace kavren::e2e
