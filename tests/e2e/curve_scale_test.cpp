// End-to-end runs of curved domains that refinement must not fold: a closed
// spline refined and enriched across its seam, whatever its number of points
// and wherever the seam lies, as the ring of ellipses is; and one curved
// domain at sizes from 1E-6 to 1E3, which gives the same unknowns, the same
// drawing of the mesh and, where the problem itself does not change with the
// size, the same relative errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

constexpr double PI = 3.14159265358979323846;

std::string num(double v) {
    return field_number(v);
}

// What the ERREST lines of a run say, in order.
struct Errest {
    std::vector<int> ndof;
    std::vector<double> h1;
};

Errest errest(const std::vector<std::string>& lines) {
    Errest e;
    for (const std::string& l : lines) {
        if (l.rfind(" TOTAL NDOF=", 0) == 0) e.ndof.push_back(std::stoi(l.substr(12)));
        if (l.rfind(" H1:", 0) == 0) {
            double v = 0.0;
            std::istringstream(l.substr(4)) >> v;
            e.h1.push_back(v);
        }
    }
    return e;
}

// Whether the listing tells of a fold or of a failed solve.
bool folded(const Run& r) {
    return r.out.find("JACOBIAN") != std::string::npos ||
           r.out.find("THE LAST SOLVE FAILED") != std::string::npos;
}

// After the hand-over (two global refinements): order 2, then a third
// refinement, then order 3, each solved and measured.
const char* const kSteps =
    "MESH\nENRICH,GLOBAL,ORDER=2\nEND\nSOLVE\nERREST\n"
    "MESH\nREFINE,GLOBAL\nEND\nSOLVE\nERREST\n"
    "MESH\nENRICH,GLOBAL,ORDER=3\nEND\nSOLVE\nERREST\n";

// The same for the ring, in fewer unknowns: order 3, order 2, then a third
// refinement at order 2.
const char* const kRingSteps =
    "MESH\nENRICH,GLOBAL,ORDER=3\nEND\nSOLVE\nERREST\n"
    "MESH\nENRICH,GLOBAL,ORDER=2\nEND\nSOLVE\nERREST\n"
    "MESH\nREFINE,GLOBAL\nEND\nSOLVE\nERREST\n";

//// a closed spline ////

// The ring 1 <= r <= 2 in 2 x 16 LINEAR elements, its grid running round
// from angle seam (degrees); the inner circle an ELLIPSE, the outer one made
// by `outer`; u = XY imposed on both.
Project ring(const std::string& outer, double seam) {
    Project p;
    p.files["decks/ring.com"] =
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nELLIPSE\nIJ=1,1,1,17,ANGLE=" + num(seam) + "," +
        num(seam + 360) + ",RADII=1,1\nEND\n" + outer +
        "CONNECT\nIJ=1,1,3,1,NLINE=17\nEND\nEND\n"
        "ELEMENT\nILOOP=2\nJLOOP=16\nLINEAR,1,1\nENDLOOPS\nEND\n"
        "BOUNDARY\nBOUNDARY=1,IJ=1,1,1,17\nBOUNDARY=5,IJ=3,1,3,17\nEND\n"
        "MESH\nREFINE,GLOBAL\nREFINE,GLOBAL\nEND\nEND\n"
        "%\nOMEGA=X*Y\nOMEGAX=Y\nOMEGAY=X\n%\n"
        "EXECUTE\nNDIMEN=2\nNRBREAKS=0\n" +
        std::string(kRingSteps) + "QUIT\n";
    p.input = "ring\n";
    return p;
}

// The circle of radius 2 in n points from angle seam, the last on the first.
std::string circle_file(int n, double seam) {
    std::string s = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        const double a = (seam + 360.0 * (i % (n - 1)) / (n - 1)) * PI / 180.0;
        char line[80];
        std::snprintf(line, sizeof line, "%.15f %.15f\n", 2 * std::cos(a), 2 * std::sin(a));
        s += line;
    }
    return s;
}

TEST(CurveScale, AClosedSplineRefinesAcrossItsSeamAsTheRingOfEllipsesDoes) {
    auto ellipse = run_kavren(ring("ELLIPSE\nIJ=3,1,3,17,ANGLE=0,360,RADII=2,2\nEND\n", 0.0));
    ASSERT_EQ(ellipse.status, 0) << show(ellipse);
    ASSERT_FALSE(folded(ellipse)) << show(ellipse);
    const Errest want = errest(ellipse.out_lines());
    ASSERT_EQ(want.h1.size(), 3u) << show(ellipse);

    struct Case {
        int points;
        double seam;
    };
    // A side that ends at the seam has its far end nearer the last point
    // than the one before it with 25 points from two refinements on, with
    // 49 from three; the seam on an axis and off the axes.
    const Case cases[] = {{25, 0.0}, {49, 90.0}, {97, 200.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points << " points, seam at " << c.seam);
        Project p = ring("ARC\nFILE=CIRC,IJ=3,1,3,17\nEND\n", c.seam);
        p.files["data/circ"] = circle_file(c.points, c.seam);
        auto r = run_kavren(p);
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_FALSE(folded(r)) << show(r);
        const Errest got = errest(r.out_lines());
        ASSERT_EQ(got.h1.size(), want.h1.size()) << show(r);
        EXPECT_EQ(got.ndof, want.ndof);
        // The spline lies within about 1E-4 of the circle at 25 points: the
        // errors stay within 5 % of the ring's.
        for (std::size_t k = 0; k < want.h1.size(); ++k)
            EXPECT_NEAR(got.h1[k] / want.h1[k], 1.0, 0.05) << "step " << k + 1;
    }
}

//// one domain at every size ////

// The plate [0,2s] x [0,2s] with the quarter hole of radius s, moved by
// (shift, shift): ELLIPSE, POINT, CONNECT, 2 x 4 LINEAR elements, refined
// twice at the hand-over. u = sin(x/s) exp(y/s) about the corner; Robin on
// the hole and Neumann on the other sides, so that no penalty weighs on the
// errors. Before the steps ERREST measures u itself; after them the mesh is
// drawn into print/mesh.
Project plate(double s, double shift = 0.0) {
    auto xy = [&](double x, double y) {
        return "XY," + num(shift + s * x) + "," + num(shift + s * y);
    };
    Project p;
    p.files["decks/plate.com"] =
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nELLIPSE\nIJ=1,1,1,5,ANGLE=0,90,RADII=" + num(s) + "," +
        num(s) + ",CS=" + num(shift) + "," + num(shift) + "\nEND\nPOINT\nIJ=3,1," + xy(2, 0) +
        "\nIJ=3,2," + xy(2, 1) + "\nIJ=3,3," + xy(2, 2) + "\nIJ=3,4," + xy(1, 2) + "\nIJ=3,5," +
        xy(0, 2) +
        "\nEND\nCONNECT\nIJ=1,1,3,1,NLINE=5\nEND\nEND\n"
        "ELEMENT\nILOOP=2\nJLOOP=4\nLINEAR,1,1\nENDLOOPS\nEND\n"
        "BOUNDARY\nBOUNDARY=2,IJ=1,1,1,5\nBOUNDARY=3,IJ=3,1,3,5\nIJ=1,1,3,1\nIJ=1,5,3,5\nEND\n"
        "MESH\nREFINE,GLOBAL\nREFINE,GLOBAL\nEND\nEND\n"
        "%\nS=" +
        num(s) + "\nC=" + num(shift) +
        "\nU=(X-C)/S\nV=(Y-C)/S\nOMEGA=SIN(U)*EXP(V)\nOMEGAX=COS(U)*EXP(V)/S\n"
        "OMEGAY=SIN(U)*EXP(V)/S\nOMEGAXX=(0-SIN(U))*EXP(V)/(S*S)\nOMEGAYY=SIN(U)*EXP(V)/(S*S)\n"
        "OMEGAXY=COS(U)*EXP(V)/(S*S)\n%\n"
        "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nSOLVE\nERREST\n" +
        std::string(kSteps) + "MESH\nPLOT,LASER=MESH\nEND\nQUIT\n";
    p.input = "plate\n";
    return p;
}

// The lines of a run's drawing print/mesh but the stamp (the date, the user
// and the machine), which changes from run to run.
std::vector<std::string> drawing_of(const Run& r) {
    std::vector<std::string> v;
    for (const std::string& l : r.lines("print/mesh"))
        if (l.find("tester") == std::string::npos) v.push_back(l);
    return v;
}

// "" when the two drawings are the same, else their first difference.
std::string drawing_difference(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string la = i < a.size() ? a[i] : "(none)", lb = i < b.size() ? b[i] : "(none)";
        if (la != lb) return "line " + std::to_string(i + 1) + ": " + la + " | " + lb;
    }
    return "";
}

// The H1 errors of a run divided by the H1 seminorm of u (its first ERREST).
std::vector<double> relative(const Errest& e) {
    std::vector<double> v;
    for (std::size_t k = 1; k < e.h1.size(); ++k) v.push_back(e.h1[k] / e.h1.front());
    return v;
}

TEST(CurveScale, ACurvedDomainGivesTheSameMeshAtEverySize) {
    auto unit = run_kavren(plate(1.0));
    ASSERT_EQ(unit.status, 0) << show(unit);
    ASSERT_FALSE(folded(unit)) << show(unit);
    const Errest want = errest(unit.out_lines());
    ASSERT_EQ(want.h1.size(), 5u) << show(unit);
    const std::vector<std::string> drawing = drawing_of(unit);
    ASSERT_GT(drawing.size(), 100u) << show(unit);

    // The problem -div grad u + u = f weighs u by the square of the size
    // against the derivatives, and the Robin term by the size: below 1E-3
    // neither moves the printed errors, which are those of one problem.
    std::vector<double> small_errors;
    for (const double s : {1e-6, 1e-5, 1e-3, 1e3}) {
        SCOPED_TRACE(::testing::Message() << "size " << s);
        auto r = run_kavren(plate(s));
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_FALSE(folded(r)) << show(r);
        EXPECT_EQ(r.file("decks/plate.err"), unit.file("decks/plate.err")) << show(r);
        const Errest got = errest(r.out_lines());
        EXPECT_EQ(got.ndof, want.ndof);
        EXPECT_EQ(drawing_difference(drawing_of(r), drawing), "");
        ASSERT_EQ(got.h1.size(), want.h1.size()) << show(r);
        // The H1 seminorm of u keeps its value at every size in the plane.
        EXPECT_NEAR(got.h1.front() / want.h1.front(), 1.0, 1e-3);
        if (s > 1e-3) continue;
        const std::vector<double> rel = relative(got);
        if (small_errors.empty()) {
            small_errors = rel;
            continue;
        }
        for (std::size_t k = 0; k < rel.size(); ++k)
            EXPECT_NEAR(rel[k] / small_errors[k], 1.0, 2e-3) << "step " << k + 1;
    }
}

}  // namespace
}  // namespace kavren::e2e
