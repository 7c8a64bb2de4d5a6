// End-to-end runs of u imposed on a square of side s, from 1 to 1E-9, on every
// side or on one short side only: the penalty holds u to 1 % of itself, and
// SOLVE says nothing, down to s = 1E-6, however short the sides where u is
// imposed; below it the error exceeds 1 % and each SOLVE warns once, naming
// the remedy, with nothing to retype. Robin on the same sides is never
// warned of.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

// A number as a record field: the shortest text that reads back as v.
std::string num(double v) {
    char b[40];
    const auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

const std::string kWarning =
    " *** WARNING: AT THIS SIZE THE PENALTY CANNOT IMPOSE u: THE DOMAIN SPANS";
const std::string kRemedy =
    " *** USE A SMALLER UNIT, OR IMPOSE u THROUGH ROBIN (BOUNDARY NUMBER 2)";

// The square [0,s]^2 in 4 x 4 elements, every side on boundary b, u =
// sin(x/s) exp(y/s), whose largest value is sin(1) e. ERREST measures the
// errors of a solve at order 1 (the solver menu's FRONTAL) and at order 3
// (the driver's SOLVE).
Project square(double s, int b) {
    const std::string S = num(s), B = std::to_string(b);
    Project p;
    p.files["decks/job.com"] =
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\nXY,0,0,XY," + S + ",0,XY," + S +
        "," + S + ",XY,0," + S +
        "\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=4\nLINEAR,1,1\nENDLOOPS\nEND\n"
        "BOUNDARY\nBOUNDARY=" +
        B +
        ",IJ=1,1,5,1\nIJ=5,1,5,5\nIJ=1,5,5,5\nIJ=1,1,1,5\nEND\nEND\n"
        "%\nS=" +
        S +
        "\nU=X/S\nV=Y/S\nOMEGA=SIN(U)*EXP(V)\nOMEGAX=COS(U)*EXP(V)/S\nOMEGAY=SIN(U)*EXP(V)/S\n"
        "OMEGAXX=(0-SIN(U))*EXP(V)/(S*S)\nOMEGAYY=SIN(U)*EXP(V)/(S*S)\n"
        "OMEGAXY=COS(U)*EXP(V)/(S*S)\n%\n"
        "SOLVE\nFRONTAL\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\n"
        "MESH\nENRICH,GLOBAL,ORDER=3\nEND\nSOLVE\nERREST\nQUIT\n";
    p.input = "job\n";
    return p;
}

int count_starting(const std::vector<std::string>& lines, const std::string& start) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(start, 0) == 0;
    return n;
}

// The warning comes exactly where the error of u, relative to u, exceeds
// 1 %: once a solve, with the remedy after it.
TEST(PenaltySize, WarnsExactlyWhereUImposedIsOffByMoreThanOnePercent) {
    for (const double s : {1.0, 1e-3, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9}) {
        SCOPED_TRACE(::testing::Message() << "size " << s);
        auto r = run_kavren(square(s, 1));
        ASSERT_EQ(r.status, 0) << show(r);
        const std::vector<double> max = listed_values(r, " MAX:");
        ASSERT_EQ(max.size(), 2u) << show(r);
        bool off = false;
        for (const double e : max) off = off || e > 1e-2 * std::sin(1.0) * std::exp(1.0);
        const auto err = errors(r);
        const int warnings = count_starting(err, kWarning);
        EXPECT_EQ(warnings, off ? 2 : 0) << show(r);
        EXPECT_EQ(count_starting(err, kRemedy), warnings) << show(r);
        EXPECT_EQ(off, s < 1e-6) << show(r);
        if (off) {
            char span[40];
            std::snprintf(span, sizeof span, "%9.2E", s);
            EXPECT_TRUE(contains_line(err, kWarning + span)) << show(r);
        }
    }
}

// The square [0,s]^2 in 10 x 1 elements, the first f s wide and the others
// alike, u imposed on the first one's bottom only, Neumann elsewhere; u =
// 1 + (2x + 3y)/s, which the elements hold, so that its errors are the
// penalty's. Solved as square() solves.
Project graded_square(double s, double f) {
    std::string points;
    for (int i = 0; i <= 10; ++i) {
        const double x = i == 0 ? 0.0 : f * s + (s - f * s) * (i - 1) / 9.0;
        for (int j = 0; j <= 1; ++j)
            points += "IJ=" + std::to_string(i + 1) + "," + std::to_string(j + 1) +
                      ",XY=" + num(x) + "," + num(j * s) + "\n";
    }
    Project p;
    p.files["decks/job.com"] =
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nPOINT\n" + points +
        "END\nEND\nELEMENT\nILOOP=10\nLINEAR,1,1\nENDLOOPS\nEND\n"
        "BOUNDARY\nBOUNDARY=1,IJ=1,1,2,1\nBOUNDARY=3,IJ=2,1,11,1\nIJ=11,1,11,2\nIJ=1,2,11,2\n"
        "IJ=1,1,1,2\nEND\nEND\n%\nS=" +
        num(s) +
        "\nOMEGA=1+(2*X/S)+(3*Y/S)\nOMEGAX=2/S\nOMEGAY=3/S\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n%\n"
        "SOLVE\nFRONTAL\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\n"
        "MESH\nENRICH,GLOBAL,ORDER=3\nEND\nSOLVE\nERREST\nQUIT\n";
    p.input = "job\n";
    return p;
}

// How short the sides where u is imposed are does not matter: the penalty
// holds u to |du/dn| 1E-8, against the variation of u over the domain. A
// side of 1E-7 on a unit square is not warned of, and a domain of 1E-9 is,
// whatever its grading. The warnings refuse nothing: no " RETYPE COMMAND".
TEST(PenaltySize, WarnsByTheDomainsSizeNotBySidesWhereUIsImposed) {
    for (const double f : {1e-7, 0.1}) {
        for (const double s : {1.0, 1e-3, 1e-5, 1e-7, 1e-9}) {
            SCOPED_TRACE(::testing::Message() << "first element " << f << ", size " << s);
            auto r = run_kavren(graded_square(s, f));
            ASSERT_EQ(r.status, 0) << show(r);
            const std::vector<double> max = listed_values(r, " MAX:");
            ASSERT_EQ(max.size(), 2u) << show(r);
            bool off = false;
            for (const double e : max) off = off || e > 1e-2 * 6.0;
            EXPECT_EQ(off, s < 1e-6) << show(r);
            const auto err = errors(r);
            EXPECT_EQ(count_starting(err, kWarning), off ? 2 : 0) << show(r);
            EXPECT_EQ(count_starting(err, kRemedy), off ? 2 : 0) << show(r);
            EXPECT_EQ(count_starting(r.out_lines(), " RETYPE COMMAND"), 0) << show(r);
        }
    }
}

TEST(PenaltySize, RobinOnTheSameSidesIsNotWarnedOf) {
    auto r = run_kavren(square(1e-9, 2));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(errors(r), std::vector<std::string>{"   ***** RUN COMPLETED SUCCESSFULLY *****"})
        << show(r);
    EXPECT_EQ(listed_values(r, " MAX:").size(), 2u) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
