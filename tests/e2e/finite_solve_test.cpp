// End-to-end runs of solves whose numbers leave the doubles: four unit
// elements in a row, Dirichlet all round by a penalty of 1e8, with an exact
// solution whose load or boundary values overflow somewhere. The solve is
// refused, naming the element, from the EXECUTE driver and from the solver
// menu alike; ERREST then finds no current solution, and the run ends as one
// whose solve failed on a folded element. A large solution that stays within
// the doubles still solves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The row [0, 4] x [0, 1] in four elements, boundary 1 all round, the exact
// solution's calculator lines omega, then the records.
std::string row_deck(const std::string& omega, const std::string& records) {
    return "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,2\n"
           "XY,0,0,XY,4,0,XY,4,1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=1\nLINEAR,1,1\n"
           "ENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1,5,1\nIJ=5,1,5,2\nIJ=1,2,5,2\nIJ=1,1,1,2\n"
           "END\nEND\n%\n" +
           omega + "%\n" + records;
}

// u = s x, in the element space.
std::string linear(const std::string& s) {
    return "OMEGA=" + s + "*X\nOMEGAX=" + s + "\nOMEGAY=0\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n";
}

// u = x with a load term of its own: f = x - omegaxx.
std::string with_omegaxx(const std::string& omegaxx) {
    return "OMEGA=X\nOMEGAX=1\nOMEGAY=0\nOMEGAXX=" + omegaxx + "\nOMEGAYY=0\nOMEGAXY=0\n";
}

const char* const kSolveAndMeasure = "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nQUIT\n";

std::string element_refusal(int nel) {
    char line[64];
    std::snprintf(line, sizeof line, " *** MELEM: LOAD NOT FINITE IN ELEMENT%7d", nel);
    return line;
}

std::string solver_refusal(int nel) {
    char line[64];
    std::snprintf(line, sizeof line, "     ERROR IN FRWCP: ELEMENT REFUSED:%6d", nel);
    return line;
}

const char* const kSurfss = "  ERROR DETECTED IN SURFSS:  SEE decks/job.err FILE FOR MESSAGE";
const char* const kNoSolution = " *** THE LAST SOLVE FAILED: NO CURRENT SOLUTION";

int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The run of a solve that fails on a folded element: one 4-node element
// whose fourth vertex folds it over, solved and measured by the driver.
RunResult folded_run() {
    return run_kavren(colour_job(
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nPOINT\nIJ=1,1,XY=0,0\nIJ=2,1,XY=2,0\nIJ=2,2,XY=2,2\n"
        "IJ=1,2,XY=1.8,0.2\nEND\nEND\nELEMENT\nLINEAR,1,1\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1,2,1\n"
        "IJ=2,1,2,2\nIJ=1,2,2,2\nIJ=1,1,1,2\nEND\nEND\n%\n" +
        linear("1") + "%\n" + kSolveAndMeasure));
}

// Nothing measured an error that is not a number.
void expect_no_errors_measured(const RunResult& r) {
    EXPECT_FALSE(contains_text(r.out, "NOT A NUMBER")) << show(r);
    EXPECT_FALSE(contains_text(r.out, "NaN")) << show(r);
    EXPECT_FALSE(contains_text(r.out, "TOTAL ERRORS")) << show(r);
}

struct Overflow {
    const char* name;
    std::string omega;
    int nel;  // the element refused: the first whose load overflows
};

TEST(FiniteSolve, TheDriversSolveIsRefusedWhenALoadIsNotFinite) {
    const Overflow cases[] = {
        // The penalty times the boundary values: 1e8 x 1e305 and 1e8 x 1e301.
        {"penalty times 1e305 x", linear("1E305"), 1},
        {"penalty times 1e301 x", linear("1E301"), 1},
        // f infinite beyond x = 3.71, at the quadrature points of element 4.
        {"load infinite in the last element", with_omegaxx("EXP(1000*(X-3))"), 4},
        // f not a number left of x = 3.
        {"load not a number", with_omegaxx("SQRT(X-3)"), 1},
    };
    auto folded = folded_run();
    ASSERT_TRUE(contains_text(folded.out, "NON-POSITIVE JACOBIAN")) << show(folded);
    for (const Overflow& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run_kavren(colour_job(row_deck(c.omega, kSolveAndMeasure)));
        const auto out = r.out_lines();
        const auto err = r.lines("decks/job.err");
        // The element is named on the terminal and in the error file, with
        // the solver's refusal; the solve is over with its exit line.
        EXPECT_EQ(count(out, element_refusal(c.nel)), 1) << show(r);
        EXPECT_EQ(count(err, element_refusal(c.nel)), 1) << show(r);
        EXPECT_EQ(count(err, solver_refusal(c.nel)), 1) << show(r);
        EXPECT_EQ(count(out, kSurfss), 1) << show(r);
        EXPECT_EQ(count(err, kSurfss), 1) << show(r);
        EXPECT_TRUE(contains_line(out, " EXIT FRONTAL SOLVER...")) << show(r);
        // ERREST has no solution to measure.
        EXPECT_EQ(count(out, kNoSolution), 1) << show(r);
        EXPECT_EQ(count(err, kNoSolution), 1) << show(r);
        expect_no_errors_measured(r);
        // The run ends as a run whose solve failed on a folded element.
        EXPECT_EQ(r.status, folded.status) << show(r);
        EXPECT_EQ(r.last_line("decks/job.err"), folded.last_line("decks/job.err")) << show(r);
    }
}

TEST(FiniteSolve, TheSolverMenusSolveIsRefusedAndTheDriverFindsNoSolution) {
    Project p = colour_job(row_deck(linear("1E305"), ""),
                           "SOLVE\nFRONTAL\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nQUIT\n");
    auto r = run_kavren(p);
    const auto out = r.out_lines();
    EXPECT_TRUE(contains_line(out, "  IN PROCESS OF CALCULATING NEW SOLUTION:")) << show(r);
    EXPECT_FALSE(contains_text(r.out, "CALCULATIONS COMPLETE")) << show(r);
    EXPECT_EQ(count(out, element_refusal(1)), 1) << show(r);
    EXPECT_EQ(count(r.lines("decks/job.err"), solver_refusal(1)), 1) << show(r);
    EXPECT_EQ(count(out, kSurfss), 1) << show(r);
    EXPECT_EQ(count(out, kNoSolution), 1) << show(r);
    expect_no_errors_measured(r);
    EXPECT_EQ(r.status, 0) << show(r);
}

// The value of an ERREST total line (" H1:    0.6475+298    log10=..."): the
// exponent letter is left out when the exponent has three digits.
double total_value(const std::vector<std::string>& out, const std::string& start) {
    for (const std::string& l : out) {
        if (l.rfind(start, 0) != 0 || l.size() < 18) continue;
        std::string v = l.substr(6, 12);
        v.erase(0, v.find_first_not_of(' '));
        const std::size_t sign = v.find_last_of("+-");
        if (v.find('E') == std::string::npos && sign != std::string::npos && sign > 0)
            v.insert(sign, "E");
        char* end = nullptr;
        const double x = std::strtod(v.c_str(), &end);
        if (end != nullptr && *end == '\0') return x;
    }
    return -1.0;
}

// u = 1e298 x: the penalty's loads reach 4e306, within the doubles. The
// solve goes through, and ERREST measures the error of the penalty, about
// 1e-8 of the values, as for u = x scaled.
TEST(FiniteSolve, ALargeSolutionWithinTheDoublesStillSolves) {
    auto ordinary = run_kavren(colour_job(row_deck(linear("1"), kSolveAndMeasure)));
    auto large = run_kavren(colour_job(row_deck(linear("1E298"), kSolveAndMeasure)));
    ASSERT_EQ(large.status, 0) << show(large);
    EXPECT_FALSE(contains_text(large.out, "NOT FINITE")) << show(large);
    EXPECT_FALSE(contains_text(large.out, "SOLVE FAILED")) << show(large);
    EXPECT_FALSE(contains_text(large.out, "NaN")) << show(large);
    for (const char* total : {" L2:", " H1:"}) {
        SCOPED_TRACE(total);
        const double base = total_value(ordinary.out_lines(), total);
        ASSERT_GT(base, 0.0) << show(ordinary);
        EXPECT_NEAR(total_value(large.out_lines(), total) / 1e298, base, 2e-3 * base)
            << show(large);
    }
}

}  // namespace
}  // namespace kavren::e2e
