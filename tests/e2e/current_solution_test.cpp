// End-to-end runs of what counts as the current solution and the current
// errors: another problem chosen on the kept mesh, a save file recovered of
// the chosen problem or of another one, before and after a new exact
// solution, a new exact solution by every road a definition takes (calculator
// lines, queries that assign, evaluator and include files), and in EXECUTE a
// solve, a new exact solution or an adaptive step after ERREST. Each sequence
// that makes its change after a solve is run beside the one that makes it
// before the first solve: SOLVE must then solve the chosen problem (unless
// the same problem was chosen again), and the columns POST draws, the error
// map and the adaptive steps must be those of that run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "postscript_texts.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The unit square in 2 x 2 bilinear elements, boundary 1 (Dirichlet) on all
// four lines, from the problem menu to its end.
const char* const kSquare =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
    "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\nEND\n";

// Exact solutions: XY1 is bilinear, so every solved column spans 1..2; the
// new one spans 3..5.
const char* const kXY1 =
    "%\nOMEGA=(X*Y)+1\nOMEGAX=Y\nOMEGAY=X\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n%\n";
const char* const kNewExactLines = "OMEGA=(X*X)+Y+3\nOMEGAX=2*X\nOMEGAY=1\nOMEGAXX=2\n";
const std::string kNewExact = "%\n" + std::string(kNewExactLines) + "%\n";
// The same definitions as queries, each of which assigns.
const char* const kNewExactQueries =
    "?OMEGA=(X*X)+Y+3\n?OMEGAX=2*X\n?OMEGAY=1\n?OMEGAXX=2\n";

// Customised problems of three equations and of one beside the standard ones.
const char* const kConfig =
    "MODE=COMMAND\nDISPLAY=COLOR\nCUSTOM=2\n"
    "THREE   three equations\n"
    "EQUATION=3,SYMMETRIC=1,COUPLE=1,0,0,0,1,0,0,0,1\n"
    "ONE     one equation\nEQUATION=1,SYMMETRIC=1,COUPLE=1\nEND\n";

const char* const kSolve = "SOLVE\nFRONTAL\n";
const char* const kNothingChanged = "  NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!";
const char* const kNotCurrent = "  *** WARNING: SOLUTION IS NOT CURRENT ***";
const char* const kErrorsStale = " *** WARNING: ERRORS ARE NOT CURRENT ***";
const char* const kNoMap = " *** ERRORS ARE NOT CURRENT: NO MAP, ERREST FIRST ***";
const char* const kNoErrorsYet = " *** NO ERRORS MEASURED YET: NO MAP, ERREST FIRST ***";
const char* const kNotAdapted = " *** ERRORS ARE NOT CURRENT: NOTHING ADAPTED, ERREST FIRST ***";
const char* const kEnterExecute = "EXECUTE\nNDIMEN=2\nNRBREAKS=0\n";

// The records that choose problem p from the main menu: HEAT, ELASTICITY,
// THREE or ONE.
std::string choose(const std::string& p) {
    return (p == "THREE" || p == "ONE" ? "CUSTOM\n" : "STANDARD\n") + p + "\n";
}

// From a problem's menu to the main menu.
const char* const kOut = "END\nEND\n";
const char* const kRecover = "STORAGE\nRECOVER,FILE=S1\nEND\n";

// POST SOLUTION's map of each column 1..n into print/c1 .. print/cn.
std::string post_columns(int n) {
    std::string s = "POST\nSOLUTION\n";
    for (int k = 1; k <= n; ++k) {
        const std::string c = std::to_string(k);
        s += "COMPONENT=" + c + ",TWODIM\nLASER=C" + c + "\nEND\n";
    }
    return s + "END\nEND\n";
}

// POST SOLUTION entered and left: its warning, when the solution is not current.
const char* const kPeek = "POST\nSOLUTION\nEND\nEND\n";

// The EXECUTE steps every problem case ends with: after a solve and no
// ERREST, ADAPTH and DISERR; then ERREST, its map, an adaptive step, a solve
// and ERREST again.
const std::string kExecuteTail =
    std::string(kEnterExecute) +
    "ADAPTH\nDISERR=2,LASER=STALE\nERREST\nDISERR=2,LASER=LAST\nADAPTH\nSOLVE\nERREST\n"
    "QUIT\n";

// The lines of a plot's legend that give values: MIN=, MAX=, and for an
// error map ERROR= and D.O.F=.
Lines legend(const std::string& ps) {
    Lines v;
    for (const std::string& t : shown_texts(ps))
        for (const char* key : {"MIN=", "MAX=", "ERROR=", "D.O.F="})
            if (t.rfind(key, 0) == 0) v.push_back(t);
    return v;
}

// The value of a legend line key= of a plot.
double legend_value(const std::string& ps, const std::string& key) {
    for (const std::string& t : legend(ps))
        if (t.rfind(key, 0) == 0) return std::strtod(std::string(value_part(t)).c_str(), nullptr);
    ADD_FAILURE() << "no " << key << " in\n" << ps;
    return -1.0;
}

// The listings of every ERREST of a run, each its five lines in one.
Lines errest_listings(const RunResult& r) {
    const Lines out = r.out_lines();
    Lines v;
    for (std::size_t i = 0; i + 4 < out.size(); ++i)
        if (out[i].rfind(" TOTAL NDOF=", 0) == 0)
            v.push_back(out[i] + out[i + 1] + out[i + 2] + out[i + 3] + out[i + 4]);
    return v;
}

// The selections of every adaptive step of a run, each its listing in one.
Lines adapt_listings(const RunResult& r) {
    const Lines out = r.out_lines();
    Lines v;
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if (out[i] == " ELEMENTS TO BE REFINED:") v.push_back(out[i + 1] + out[i + 2]);
    return v;
}

int count(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

Project project(const std::string& deck) {
    Project p;
    p.config = kConfig;
    p.files["decks/job.com"] = deck;
    // The lines that SAVE and RECOVER wait for.
    p.input = "job\n" + std::string(10, '\n');
    return p;
}

// A save file of the problem, the square and XY1, solved: its bytes.
std::string saved(const std::string& problem) {
    auto r = run_kavren(
        project(choose(problem) + kSquare + kXY1 + kSolve + "STORAGE\nSAVE,FILE=S1\nEND\nQUIT\n"));
    EXPECT_EQ(r.status, 0) << show(r);
    const std::string bytes = r.file("data/S1");
    EXPECT_FALSE(bytes.empty()) << show(r);
    return bytes;
}

//// changes in the problem menu ////

struct ChangeCase {
    const char* name;
    std::string first;   // the problem the mesh is made under
    std::string change;  // made after the mesh and XY1
    std::string last;    // the problem chosen at the end
    std::string file;    // the problem of the save file recovered as data/S1, or ""
    bool same;           // SOLVE after a solve finds nothing changed
    bool warns;          // POST then finds the solution not current
    // Each column POST draws at the end, 1..MXEQNS of the last problem: the
    // bounds of the solved ones; the others hold zeros.
    int solved;
    double lo, hi;
    // A file the change reads, and its text.
    std::string extra = "";
    std::string extra_text = "";
};

const std::string kAfterNewExact = kNewExact + kRecover;

const ChangeCase kChangeCases[] = {
    {"heat_to_elasticity", "HEAT", "END\nELASTICITY\n", "ELASTICITY", "", false, true, 2, 1, 2},
    {"elasticity_to_heat", "ELASTICITY", "END\nHEAT\n", "HEAT", "", false, true, 1, 1, 2},
    {"heat_to_three", "HEAT", kOut + choose("THREE"), "THREE", "", false, true, 3, 1, 2},
    {"three_to_heat", "THREE", kOut + choose("HEAT"), "HEAT", "", false, true, 1, 1, 2},
    // Back to the problem solved, through another: the last change is a
    // change of problem.
    {"heat_to_three_and_back", "HEAT", kOut + choose("THREE") + kOut + choose("HEAT"), "HEAT", "",
     false, true, 1, 1, 2},
    {"heat_to_heat", "HEAT", "END\nHEAT\n", "HEAT", "", true, false, 1, 1, 2},
    {"three_to_three", "THREE", "END\nTHREE\n", "THREE", "", true, false, 3, 1, 2},
    // The file of the chosen problem comes back current, and SOLVE solves;
    // after a new exact solution, for that one.
    {"recover_same_problem", "HEAT", kRecover, "HEAT", "HEAT", false, false, 1, 1, 2},
    {"new_exact_then_recover_same_problem", "HEAT", kAfterNewExact, "HEAT", "HEAT", false, false, 1,
     3, 5},
    // A file of other equations is not current; the chosen problem keeps its
    // equations, and SOLVE solves it with them: the columns beyond them hold
    // zeros, whatever the file held there.
    {"recover_other_problem", "ELASTICITY", kRecover, "ELASTICITY", "HEAT", false, true, 2, 1, 2},
    {"new_exact_then_recover_other_problem", "HEAT", kAfterNewExact, "HEAT", "ELASTICITY", false,
     true, 1, 3, 5},
    {"recover_other_problem_under_one", "ONE", kRecover, "ONE", "ELASTICITY", false, true, 1, 1,
     2},
    {"recover_other_problem_under_three", "THREE", kRecover, "THREE", "HEAT", false, true, 3, 1,
     2},
    // A new exact solution by every road a definition takes.
    {"new_exact", "HEAT", kNewExact, "HEAT", "", false, true, 1, 3, 5},
    {"new_exact_by_queries", "HEAT", "%\n" + std::string(kNewExactQueries) + "%\n", "HEAT", "",
     false, true, 1, 3, 5},
    {"new_exact_by_eval_file", "HEAT", "EVAL,NEW\n", "HEAT", "", false, true, 1, 3, 5,
     "decks/new.eva", kNewExactLines},
    {"new_exact_by_include_file", "HEAT", "INCLUDE,NEW\n", "HEAT", "", false, true, 1, 3, 5,
     "DECKS/NEW.INC", kNewExact},
    {"new_exact_by_bare_eval_of_queries", "HEAT", "INCLUDE,NEW\n", "HEAT", "", false, true, 1, 3,
     5, "DECKS/NEW.INC", "EVAL\n" + std::string(kNewExactQueries)},
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The components of a problem: the columns POST may draw.
int columns_of(const std::string& problem) {
    return problem == "HEAT" ? 2 : problem == "THREE" ? 3 : problem == "ONE" ? 1 : 4;
}

// The project of a deck that makes change c: its save file and the file it reads.
Project project(const ChangeCase& c, const std::string& deck) {
    Project p = project(deck);
    if (!c.file.empty()) p.files["data/S1"] = saved(c.file);
    if (!c.extra.empty()) p.files[c.extra] = c.extra_text;
    return p;
}

class CurrentSolution : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(CurrentSolution, AfterASolveAsBeforeTheFirst) {
    const ChangeCase& c = GetParam();
    const std::string start = choose(c.first) + kSquare + kXY1;
    const std::string end = kSolve + post_columns(columns_of(c.last)) + kExecuteTail;
    auto a = run_kavren(project(c, start + kSolve + c.change + kPeek + end));
    auto b = run_kavren(project(c, start + c.change + end));
    ASSERT_EQ(a.status, 0) << show(a);
    ASSERT_EQ(b.status, 0) << show(b);
    const Lines ea = errors(a), eb = errors(b);

    // SOLVE: the second solve of the first run, and the only one of the second.
    EXPECT_EQ(count(ea, kNothingChanged), c.same ? 1 : 0) << show(a);
    EXPECT_EQ(count(eb, kNothingChanged), 0) << show(b);
    // POST: the warning only before that solve.
    EXPECT_EQ(count(ea, kNotCurrent), c.warns ? 1 : 0) << show(a);
    EXPECT_EQ(count(eb, kNotCurrent), 0) << show(b);

    // Every column POST draws, the same in both runs.
    for (int k = 1; k <= columns_of(c.last); ++k) {
        const std::string plot = "print/c" + std::to_string(k);
        const std::string pa = a.file(plot), pb = b.file(plot);
        EXPECT_EQ(legend(pa), legend(pb)) << plot;
        for (const char* key : {"MIN=", "MAX="}) {
            const double v = legend_value(pa, key);
            if (k > c.solved)
                EXPECT_EQ(v, 0.0) << plot << " " << key << "\n" << pa;
            else
                EXPECT_NEAR(v, std::string(key) == "MIN=" ? c.lo : c.hi, 1e-6)
                    << plot << " " << key << "\n"
                    << pa;
        }
    }

    // EXECUTE after that solve: no errors have been measured, so ADAPTH
    // refuses and DISERR draws no map; after ERREST, both runs alike: the
    // map, the adaptive step, and the errors after the next solve.
    for (const RunResult* r : {&a, &b}) {
        const Lines e = errors(*r);
        EXPECT_EQ(count(e, kNotAdapted), 1) << show(*r);
        EXPECT_EQ(count(e, kNoErrorsYet), 1) << show(*r);
        EXPECT_EQ(count(e, kErrorsStale), 0) << show(*r);
        EXPECT_FALSE(r->exists("print/stale")) << show(*r);
        EXPECT_EQ(errest_listings(*r).size(), 2u) << show(*r);
    }
    EXPECT_EQ(errest_listings(a), errest_listings(b));
    EXPECT_EQ(adapt_listings(a), adapt_listings(b));
    EXPECT_EQ(legend(a.file("print/last")), legend(b.file("print/last")));
    EXPECT_EQ(legend(a.file("print/last")).size(), 4u) << a.file("print/last");
}

// ERREST after the change, with no solve between: it warns where POST does,
// and measures the solution held all the same.
TEST_P(CurrentSolution, ErrestWarnsWherePostDoes) {
    const ChangeCase& c = GetParam();
    auto r = run_kavren(project(
        c, choose(c.first) + kSquare + kXY1 + kSolve + c.change + kEnterExecute + "ERREST\nQUIT\n"));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(count(errors(r), kNotCurrent), c.warns ? 1 : 0) << show(r);
    EXPECT_EQ(errest_listings(r).size(), 1u) << show(r);
}

INSTANTIATE_TEST_SUITE_P(Changes, CurrentSolution, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of ELASTICITY's equations recovered under a customised problem of
// one: POST draws only the chosen problem's component, before the solve (the
// file's first column, with the warning) and after it; a component beyond it
// is refused with its message, never drawn as the first.
TEST(RecoveredFile, AComponentBeyondTheChosenProblemIsRefused) {
    const std::string post =
        "POST\nSOLUTION\nCOMPONENT=4,TWODIM\nCOMPONENT=2,TWODIM\nCOMPONENT=1,TWODIM\n";
    Project p = project(choose("ONE") + kSquare + kXY1 + kRecover + post +
                        "LASER=R1\nEND\nEND\nEND\n" + kSolve + post +
                        "LASER=R2\nEND\nEND\nEND\nQUIT\n");
    p.files["data/S1"] = saved("ELASTICITY");
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const Lines e = errors(r);
    EXPECT_EQ(count(e, "  **COMPONENT REFUSED: THE PROBLEM HAS ONE COMPONENT"), 4) << show(r);
    EXPECT_EQ(count(e, kNotCurrent), 1) << show(r);
    for (const char* plot : {"print/r1", "print/r2"}) {
        const std::string ps = r.file(plot);
        EXPECT_NE(ps.find("(FIRST COMPONENT)"), std::string::npos) << plot << "\n" << ps;
        EXPECT_NEAR(legend_value(ps, "MIN="), 1.0, 1e-6) << plot;
        EXPECT_NEAR(legend_value(ps, "MAX="), 2.0, 1e-6) << plot;
    }
}

//// errors in EXECUTE ////

// The exponential, whose errors on the square are not zero, and a new exact
// solution typed inside EXECUTE.
const char* const kOmegaExp =
    "%\nOMEGA=EXP(X+Y)\nOMEGAX=OMEGA\nOMEGAY=OMEGA\nOMEGAXX=OMEGA\nOMEGAYY=OMEGA\n"
    "OMEGAXY=OMEGA\n%\n";
const char* const kCubic =
    "%\nOMEGA=(X*X)+(Y*Y*Y)\nOMEGAX=2*X\nOMEGAY=3*Y*Y\nOMEGAXX=2\nOMEGAYY=6*Y\nOMEGAXY=0\n%\n";
// The same as queries, each of which assigns.
const char* const kCubicQueries =
    "%\n?OMEGA=(X*X)+(Y*Y*Y)\n?OMEGAX=2*X\n?OMEGAY=3*Y*Y\n?OMEGAXX=2\n?OMEGAYY=6*Y\n"
    "?OMEGAXY=0\n%\n";

struct ErrorCase {
    const char* name;
    std::string after;   // EXECUTE's records, the change after the solve
    std::string before;  // the change made before the first solve
    int stale_maps;      // DISERR warnings of the first run (the map drawn)
    int no_maps;         // DISERR refusals of the first run: errors of another mesh
    int refusals;        // ADAPTH refusals of the first run
    int steps;           // adaptive steps made, the same in both runs
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

const ErrorCase kErrorCases[] = {
    // The errors of the mesh before the first ADAPTH do not choose the
    // second's elements, and give no map of it.
    {"adapth_after_solve_without_errest",
     "SOLVE\nERREST\nADAPTH\nSOLVE\nADAPTH\nDISERR=2,LASER=STALE\n",
     "SOLVE\nERREST\nADAPTH\nSOLVE\n", 0, 1, 1, 1},
    // The errors of the mesh before an adaptive step would be laid on the
    // elements that took over their slots: no map, whether or not the new
    // mesh was solved.
    {"diserr_after_adapth_and_solve", "SOLVE\nERREST\nADAPTH\nSOLVE\nDISERR=2,LASER=STALE\n",
     "SOLVE\nERREST\nADAPTH\nSOLVE\n", 0, 1, 0, 1},
    {"diserr_after_adaptp", "SOLVE\nERREST\nADAPTP\nDISERR=2,LASER=STALE\nSOLVE\n",
     "SOLVE\nERREST\nADAPTP\nSOLVE\n", 0, 1, 0, 1},
    // A solve for a new exact solution: the map of the errors of the
    // solution it replaced warns, and ADAPTH refuses.
    {"new_exact_between_solve_and_diserr",
     "SOLVE\nERREST\nDISERR=2,LASER=FIRST\n" + std::string(kCubic) +
         "SOLVE\nDISERR=2,LASER=STALE\nADAPTH\n",
     std::string(kCubic) + "SOLVE\n", 1, 0, 1, 0},
    // A new exact solution and no solve: the errors were measured against
    // the one it replaced, so the map warns and ADAPTH refuses; queries
    // that assign define it as well as definitions do.
    {"new_exact_after_errest_without_a_solve",
     "SOLVE\nERREST\nDISERR=2,LASER=FIRST\n" + std::string(kCubic) +
         "DISERR=2,LASER=STALE\nADAPTH\nSOLVE\n",
     std::string(kCubic) + "SOLVE\n", 1, 0, 1, 0},
    {"new_exact_by_queries_after_errest",
     "SOLVE\nERREST\nDISERR=2,LASER=FIRST\n" + std::string(kCubicQueries) +
         "DISERR=2,LASER=STALE\nADAPTH\nSOLVE\n",
     std::string(kCubicQueries) + "SOLVE\n", 1, 0, 1, 0},
};

class CurrentErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CurrentErrors, AfterASolveAsBeforeTheFirst) {
    const ErrorCase& c = GetParam();
    const std::string start = choose("HEAT") + kSquare + kOmegaExp + kEnterExecute;
    const std::string end = "ERREST\nDISERR=2,LASER=LAST\nQUIT\n";
    auto a = run_kavren(project(start + c.after + end));
    auto b = run_kavren(project(start + c.before + end));
    ASSERT_EQ(a.status, 0) << show(a);
    ASSERT_EQ(b.status, 0) << show(b);
    EXPECT_EQ(count(errors(a), kErrorsStale), c.stale_maps) << show(a);
    EXPECT_EQ(count(errors(a), kNoMap), c.no_maps) << show(a);
    EXPECT_EQ(count(errors(a), kNotAdapted), c.refusals) << show(a);
    for (const char* line : {kErrorsStale, kNoMap, kNotAdapted})
        EXPECT_EQ(count(errors(b), line), 0) << show(b);
    EXPECT_EQ(adapt_listings(a), adapt_listings(b));
    EXPECT_EQ(adapt_listings(a).size(), static_cast<std::size_t>(c.steps)) << show(a);
    // The errors of the same mesh are still drawn; those of another are not.
    EXPECT_EQ(a.exists("print/stale"), c.no_maps == 0) << show(a);
    // The last ERREST and its map: the same in both runs.
    const Lines la = errest_listings(a), lb = errest_listings(b);
    ASSERT_FALSE(la.empty()) << show(a);
    ASSERT_FALSE(lb.empty()) << show(b);
    EXPECT_EQ(la.back(), lb.back());
    const Lines last = legend(a.file("print/last"));
    EXPECT_EQ(last, legend(b.file("print/last")));
    EXPECT_EQ(last.size(), 4u) << a.file("print/last");
    // The errors of the first solution were other ones.
    if (a.exists("print/first")) {
        EXPECT_NE(legend(a.file("print/first")), last);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, CurrentErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavren::e2e
