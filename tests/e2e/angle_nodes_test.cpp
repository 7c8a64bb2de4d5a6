// End-to-end runs of domains whose blocks meet at nodes placed by an angle:
// ELLIPSE arcs (a quarter ring beside a straight block, a closed ring with a
// wall layer, a ring of two halves, a point file's spline between two arcs),
// REFLECT about lines at 180, 90, 270 and 45 degrees, POINT and GRID in a
// turned local system, and points given by a pole and an angle. Each block
// is graded to a layer of 1E-4 or 1E-5 of its size at the common side, so
// that its nodes there are joined only where they are one point. Each domain
// at 1E-3, 1 and 1E3 times its size completes, has the unknowns its geometry
// gives, and solves a linear u to the floor of the penalty.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The error file of a run without an error.
const std::string kClosing = "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n";

// A number as a record field: the shortest text that reads back as v.
std::string num(double v) {
    char b[40];
    const auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

// The ratio of a CONNECT GEOPROG over three intervals whose first is the
// fraction f of the line: f (1 + q + q^2) = 1.
double ratio_for_first(double f) {
    return (-1.0 + std::sqrt(4.0 / f - 3.0)) / 2.0;
}

// One block of a domain: its region, its nx x ny LINEAR elements from grid
// point (1, 1), and the BOUNDARY records of its outer sides.
struct Block {
    const char* region;
    int nx, ny;
    std::string lines;
};

// What a family gives a deck: the records of the NODES level, the blocks, the
// data files it reads, and the unknowns its geometry has (LINEAR: one a node).
struct Domain {
    std::string nodes;
    std::vector<Block> blocks;
    std::map<std::string, std::string> data;
    int ndof = 0;
};

// The GEOMETRY level of a domain, to END,GRID=DOMAIN.
std::string geometry_of(const Domain& d) {
    std::ostringstream g;
    g << "GEOMETRY\nNODES\n" << d.nodes << "END\nELEMENT\n";
    for (const Block& b : d.blocks)
        g << "ILOOP=" << b.nx << "\nJLOOP=" << b.ny << "\nLINEAR,1,1,REGION=" << b.region
          << "\nENDLOOPS\n";
    g << "END\nBOUNDARY\n";
    for (const Block& b : d.blocks) g << "REGION=" << b.region << "\n" << b.lines;
    g << "END\nEND,GRID=DOMAIN\n";
    return g.str();
}

struct Family {
    const char* name;
    std::function<Domain(double)> build;  // the domain at a size
};

// u = x + 2y, which LINEAR elements hold exactly; ERREST before the solve
// measures u itself, after it the error.
const char* const kRun =
    "%\nOMEGA=X+(2*Y)\nOMEGAX=1\nOMEGAY=2\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nSOLVE\nERREST\nQUIT\n";

//// the records of a deck ////

std::string xy(double x, double y) {
    return "XY=" + num(x) + "," + num(y);
}

std::string ij(int i1, int j1, int i2, int j2) {
    return "IJ=" + std::to_string(i1) + "," + std::to_string(j1) + "," + std::to_string(i2) + "," +
           std::to_string(j2);
}

// An ELLIPSE record of a circle about the origin; extra ends the record.
std::string arc_line(int i1, int j1, int i2, int j2, double a1, double a2, double r,
                     const std::string& extra = "") {
    return ij(i1, j1, i2, j2) + ",ANGLE=" + num(a1) + "," + num(a2) + ",RADII=" + num(r) + "," +
           num(r) + extra + "\n";
}

std::string line(int number, int i1, int j1, int i2, int j2) {
    return "BOUNDARY=" + std::to_string(number) + "," + ij(i1, j1, i2, j2) + "\n";
}

// A region of 1..imax x 1..jmax grid points by POINT at its corners, in
// the order (1,1), (imax,1), (imax,jmax), (1,jmax), and CONNECT: the lines
// across I = 1 (along_i) or J = 1 graded by the ratio q from that side, the
// two sides along it uniform.
struct Xy {
    double x, y;
};

std::string graded_block(const char* region, int imax, int jmax, const Xy (&c)[4], bool along_i,
                         double q) {
    const int at[4][2] = {{1, 1}, {imax, 1}, {imax, jmax}, {1, jmax}};
    std::ostringstream g;
    g << "POINT\n";
    for (int k = 0; k < 4; ++k)
        g << "IJ=" << at[k][0] << "," << at[k][1] << "," << xy(c[k].x, c[k].y)
          << (k == 0 ? std::string(",REGION=") + region : "") << "\n";
    g << "END\nCONNECT\n";
    if (along_i)
        g << ij(1, 1, 1, jmax) << "\n"
          << ij(imax, 1, imax, jmax) << "\n"
          << ij(1, 1, imax, 1) << ",NLINE=" << jmax;
    else
        g << ij(1, 1, imax, 1) << "\n"
          << ij(1, jmax, imax, jmax) << "\n"
          << ij(1, 1, 1, jmax) << ",NLINE=" << imax;
    g << ",GEOPROG=" << num(q) << "\nEND\n";
    return g.str();
}

//// the families ////

// The quarter ring: RING 1 <= r <= 2 over 0..90 degrees, its nodes at
// r = 1, 1.00001 and 2 (I = 1..3) by ELLIPSE; STR the block [-1,0] x
// [1,2] beside its end at 90 degrees, of POINT and CONNECT at the same heights.
Domain quarter_ring(double s) {
    const double r[3] = {1.0, 1.00001, 2.0};
    std::ostringstream g;
    g << "ELLIPSE\n";
    for (int i = 1; i <= 3; ++i)
        g << arc_line(i, 1, i, 3, 0, 90, r[i - 1] * s, i == 1 ? ",REGION=RING" : "");
    g << "END\nPOINT\n";
    for (int j = 1; j <= 3; ++j)
        g << "IJ=1," << j << "," << xy(-s, r[j - 1] * s) << (j == 1 ? ",REGION=STR" : "")
          << "\nIJ=3," << j << "," << xy(0, r[j - 1] * s) << "\n";
    g << "END\nCONNECT\nIJ=1,1,3,1,NLINE=3\nEND\n";
    return {g.str(),
            {{"RING", 2, 2, line(1, 1, 1, 1, 3) + line(2, 3, 1, 3, 3) + line(3, 1, 1, 3, 1)},
             {"STR", 2, 2, line(1, 1, 1, 1, 3) + line(3, 1, 1, 3, 1) + line(2, 1, 3, 3, 3)}},
            {},
            15};
}

// A pipe 1 <= r <= 2 whose wall layer is 1E-4 of its thickness, in 3 x 8
// elements, in one region closed at its seam (ANGLE=0,360) or in two halves
// meeting at 0 and 180 degrees.
Domain ring(double s, bool halves) {
    const double q = ratio_for_first(1e-4);
    const char* names[2] = {"UP", "DOWN"};
    const int parts = halves ? 2 : 1, nj = 8 / parts;
    Domain d{"", {}, {}, 32};
    for (int k = 0; k < parts; ++k) {
        const double a1 = halves ? 180.0 * k : 0.0, a2 = halves ? a1 + 180.0 : 360.0;
        d.nodes += "ELLIPSE\n" +
                   arc_line(1, 1, 1, nj + 1, a1, a2, s, std::string(",REGION=") + names[k]) +
                   arc_line(4, 1, 4, nj + 1, a1, a2, 2 * s) + "END\nCONNECT\n" + ij(1, 1, 4, 1) +
                   ",NLINE=" + std::to_string(nj + 1) + ",GEOPROG=" + num(q) + "\nEND\n";
        d.blocks.push_back({names[k], 3, nj, line(1, 1, 1, 1, nj + 1) + line(2, 4, 1, 4, nj + 1)});
    }
    return d;
}

// A block A of 3 x 2 elements with its side I = 1 on the mirror line through
// o at the angle a (degrees), running from o along d, and its side I = 4 at
// o + n (d and n given in XY); graded across the line, its first layer 1E-5.
// B is A's image by REFLECT about that line, I reversed, so that B's side
// I = 4 is A's side on the line.
Domain mirrored(double s, double a, const double o[2], const double d[2], const double n[2]) {
    auto at = [&](double fd, double fn) {
        return Xy{s * (o[0] + fd * d[0] + fn * n[0]), s * (o[1] + fd * d[1] + fn * n[1])};
    };
    const Xy corners[4] = {at(0, 0), at(0, 1), at(1, 1), at(1, 0)};
    return {graded_block("A", 4, 3, corners, true, ratio_for_first(1e-5)) + "REFLECT\n" +
                ij(1, 1, 4, 3) + ",REGION=B,FROM=A,LINE=" + num(s * o[0]) + "," + num(s * o[1]) +
                "," + num(a) + ",4,1,1,3\nEND\n",
            {{"A", 3, 2, line(1, 4, 1, 4, 3) + line(3, 1, 1, 4, 1) + line(2, 1, 3, 4, 3)},
             {"B", 3, 2, line(1, 1, 1, 1, 3) + line(3, 1, 1, 4, 1) + line(2, 1, 3, 4, 3)}},
            {},
            21};
}

// The block A = [0,1] x [0,1] in XY, graded towards x = 0 (first layer
// 1E-5); beside it B = [-1,0] x [0,1], 2 x 2 elements, made in a turned
// local system: by GRID turned 90 degrees about the origin, or by POINT
// turned 180 degrees about (0, 1).
Domain turned(double s, bool by_grid) {
    const Xy corners[4] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    std::ostringstream g;
    g << graded_block("A", 4, 3, corners, true, ratio_for_first(1e-5));
    std::string b_lines;
    if (by_grid) {
        // Local (x, y) is (-y, x): the local side y = 0 is the side x = 0.
        g << "GRID\nPOINT=4,IJ=1,1,3,3,REGION=B,CS=0,0,90\nXY,0,0,XY," << num(s) << ",0,XY,"
          << num(s) << "," << num(s) << ",XY,0," << num(s) << "\nEND\n";
        b_lines = line(1, 1, 3, 3, 3) + line(3, 1, 1, 1, 3) + line(2, 3, 1, 3, 3);
    } else {
        // Local (x, y) is (-x, 1 - y): the local side x = 0 is the side x = 0.
        g << "POINT\n";
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i)
                g << "IJ=" << i << "," << j << "," << xy(0.5 * s * (i - 1), 0.5 * s * (j - 1))
                  << ",CS=0," << num(s) << ",180" << (i + j == 2 ? ",REGION=B" : "") << "\n";
        g << "END\n";
        b_lines = line(1, 3, 1, 3, 3) + line(2, 1, 1, 3, 1) + line(3, 1, 3, 3, 3);
    }
    return {g.str(),
            {{"A", 3, 2, line(1, 4, 1, 4, 3) + line(3, 1, 1, 4, 1) + line(2, 1, 3, 4, 3)},
             {"B", 2, 2, b_lines}},
            {},
            18};
}

// B: nodes at r = 1, 1.5, 2 (I) and 90, 135, 180 degrees (J) about the pole
// (0, 0), by RT; A = [-2,-1] x [-1,0] below its end at 180 degrees, in XY,
// graded towards y = 0 (last layer 1E-5).
Domain pole(double s) {
    std::ostringstream g;
    g << "POINT\n";
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            g << "IJ=" << i << "," << j << ",RT=" << num(s * (0.5 + 0.5 * i)) << "," << 45 * (j + 1)
              << ",PS=0,0" << (i + j == 2 ? ",REGION=B" : "") << "\n";
    const Xy corners[4] = {{-2 * s, -s}, {-s, -s}, {-s, 0}, {-2 * s, 0}};
    g << "END\n" << graded_block("A", 3, 4, corners, false, 1.0 / ratio_for_first(1e-5));
    return {g.str(),
            {{"B", 2, 2, line(1, 1, 1, 1, 3) + line(2, 3, 1, 3, 3) + line(3, 1, 1, 3, 1)},
             {"A", 2, 3, line(3, 1, 1, 3, 1) + line(1, 1, 1, 1, 4) + line(2, 3, 1, 3, 4)}},
            {},
            18};
}

// A point file of 9 points on the circle of radius r from 90 to 180
// degrees, its ends written as the points they are.
std::string quarter_file(double r) {
    std::string f = "9\n0 " + num(r) + "\n";
    for (int k = 1; k < 8; ++k) {
        const double t = (90.0 + 11.25 * k) * M_PI / 180.0;
        char b[80];
        std::snprintf(b, sizeof b, "%.17g %.17g\n", r * std::cos(t), r * std::sin(t));
        f += b;
    }
    return f + num(-r) + " 0\n";
}

// Three quarters of a pipe 1 <= r <= 2, graded to a layer of 1E-5 at r = 1:
// E by ELLIPSE over 0..90 degrees, F by ARC point files over 90..180, G by
// ELLIPSE over 180..270. F meets an ellipse's end at 90 and at 180 degrees.
Domain arc_between_ellipses(double s) {
    const std::string radial =
        "CONNECT\n" + ij(1, 1, 4, 1) + ",NLINE=3,GEOPROG=" + num(ratio_for_first(1e-5)) + "\nEND\n";
    const std::string walls = line(1, 1, 1, 1, 3) + line(2, 4, 1, 4, 3);
    return {"ELLIPSE\n" + arc_line(1, 1, 1, 3, 0, 90, s, ",REGION=E") +
                arc_line(4, 1, 4, 3, 0, 90, 2 * s) + "END\n" + radial + "ARC\nFILE=ARCIN," +
                ij(1, 1, 1, 3) + ",REGION=F\nFILE=ARCOUT," + ij(4, 1, 4, 3) + "\nEND\n" + radial +
                "ELLIPSE\n" + arc_line(1, 1, 1, 3, 180, 270, s, ",REGION=G") +
                arc_line(4, 1, 4, 3, 180, 270, 2 * s) + "END\n" + radial,
            {{"E", 3, 2, walls + line(3, 1, 1, 4, 1)},
             {"F", 3, 2, walls},
             {"G", 3, 2, walls + line(3, 1, 3, 4, 3)}},
            {{"data/arcin", quarter_file(s)}, {"data/arcout", quarter_file(2 * s)}},
            28};
}

const double kOrigin[2] = {0, 0}, kRight[2] = {1, 0}, kLeft[2] = {-1, 0}, kUp[2] = {0, 1},
             kDown[2] = {0, -1}, kDiagonal[2] = {1, 1}, kOnXQuarter[2] = {0.25, 0};

const Family kFamilies[] = {
    {"quarter_ring_beside_a_block", quarter_ring},
    {"closed_ring_with_a_wall_layer", [](double s) { return ring(s, false); }},
    {"ring_of_two_halves", [](double s) { return ring(s, true); }},
    {"mirror_at_180", [](double s) { return mirrored(s, 180, kOrigin, kLeft, kUp); }},
    {"mirror_at_90", [](double s) { return mirrored(s, 90, kOrigin, kUp, kRight); }},
    {"mirror_at_270", [](double s) { return mirrored(s, 270, kOnXQuarter, kDown, kLeft); }},
    {"mirror_at_45", [](double s) { return mirrored(s, 45, kOrigin, kDiagonal, kRight); }},
    {"grid_turned_90", [](double s) { return turned(s, true); }},
    {"points_turned_180", [](double s) { return turned(s, false); }},
    {"pole_and_angles", pole},
    {"point_file_between_ellipse_arcs", arc_between_ellipses},
};

using Case = std::tuple<Family, double>;

class AngleNodes : public ::testing::TestWithParam<Case> {};

TEST_P(AngleNodes, JoinAtEverySizeAndSolveALinearU) {
    const auto& [family, s] = GetParam();
    const Domain d = family.build(s);
    Project p;
    p.files = d.data;
    p.files["decks/job.com"] = "STANDARD\nHEAT\n" + geometry_of(d) + kRun;
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    ASSERT_EQ(r.file("decks/job.err"), kClosing) << show(r);
    const std::vector<double> ndof = listed_values(r, " TOTAL NDOF=");
    const std::vector<double> h1 = listed_values(r, " H1:");
    const std::vector<double> max = listed_values(r, " MAX:");
    ASSERT_EQ(ndof.size(), 2u) << show(r);
    ASSERT_EQ(h1.size(), 2u) << show(r);
    ASSERT_EQ(max.size(), 2u) << show(r);
    EXPECT_EQ(ndof[1], d.ndof);
    // Only the penalty's floor: about 1E-8 in u at every size, and a small
    // part of u's own norm.
    EXPECT_LT(max[1], 1e-7) << show(r);
    EXPECT_LT(h1[1] / h1[0], 1e-5) << show(r);
}

std::string case_name(const ::testing::TestParamInfo<Case>& i) {
    const double s = std::get<1>(i.param);
    return std::string(std::get<0>(i.param).name) + (s < 1 ? "_small" : s > 1 ? "_large" : "_unit");
}

void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

INSTANTIATE_TEST_SUITE_P(Domains, AngleNodes,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::Values(1e-3, 1.0, 1e3)),
                         case_name);

}  // namespace
}  // namespace kavren::e2e
