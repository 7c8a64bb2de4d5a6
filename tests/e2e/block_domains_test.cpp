// End-to-end runs of domains built from blocks: each block a region of its
// own, generated apart, joined by BOUNDARY's END where its nodes meet another
// block's (three or four blocks meet at a point in most of them). Each domain
// of the gallery completes, solves an exact solution and adapts in one run;
// a domain of blocks solves as the same mesh built in one region; an open
// side is named in its own region; and a session typed at the keyboard, with
// a refused END and drawings into files at the BOUNDARY level, replays from
// its log to the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grid_file.hpp"
#include "replay_oracle.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The error file of a run without an error.
const std::string kClosing = "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n";

// The boundary number of a straight outer side by the way it faces: 3 below
// (Neumann), 2 to the right (Robin), 1 above and 4 to the left (u imposed).
int facing_number(double nx, double ny) {
    if (std::fabs(nx) > std::fabs(ny)) return nx > 0 ? 2 : 4;
    return ny > 0 ? 1 : 3;
}

//// domains of unit cells ////

struct Cell {
    int x, y;  // the cell [x, x+1] x [y, y+1]
};

// GEOMETRY of a domain of unit cells, to the ELEMENT level's END: cell k is
// region Ck, a grid of 3 x 3 points meshed in 2 x 2 4-node elements. The
// cells are generated in the order given, so the order decides which of the
// coincident nodes the merge keeps.
std::string cells_blocks(const std::vector<Cell>& cells) {
    std::ostringstream s;
    s << "GEOMETRY\nNODES\nGRID\n";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Cell& c = cells[k];
        s << "POINT=4,IJ=1,1,3,3,REGION=C" << k + 1 << "\nXY," << c.x << "," << c.y << ",XY,"
          << c.x + 1 << "," << c.y << ",XY," << c.x + 1 << "," << c.y + 1 << ",XY," << c.x << ","
          << c.y + 1 << "\n";
    }
    s << "END\nEND\nELEMENT\n";
    for (std::size_t k = 0; k < cells.size(); ++k)
        s << "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=C" << k + 1 << "\nENDLOOPS\n";
    s << "END\n";
    return s.str();
}

// The BOUNDARY level of a domain of unit cells (see cells_geometry), to the
// GEOMETRY level's END.
std::string cells_boundary(const std::vector<Cell>& cells) {
    std::set<std::pair<int, int>> at;
    for (const Cell& c : cells) at.insert({c.x, c.y});
    auto has = [&at](int x, int y) { return at.count({x, y}) != 0; };
    std::ostringstream s;
    s << "BOUNDARY\n";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Cell& c = cells[k];
        s << "REGION=C" << k + 1 << "\n";
        if (!has(c.x, c.y - 1)) s << "BOUNDARY=3,IJ=1,1,3,1\n";
        if (!has(c.x + 1, c.y)) s << "BOUNDARY=2,IJ=3,1,3,3\n";
        if (!has(c.x, c.y + 1)) s << "BOUNDARY=1,IJ=1,3,3,3\n";
        if (!has(c.x - 1, c.y)) s << "BOUNDARY=4,IJ=1,1,1,3\n";
    }
    s << "END\nEND,GRID=DOMAIN\n";
    return s.str();
}

// The whole GEOMETRY of a domain of unit cells: every cell side that no other
// cell shares is a boundary line of the cell's region, numbered by the way it
// faces.
std::string cells_geometry(const std::vector<Cell>& cells) {
    return cells_blocks(cells) + cells_boundary(cells);
}

std::function<bool(double, double)> inside_cells(const std::vector<Cell>& cells) {
    return [cells](double x, double y) {
        for (const Cell& c : cells)
            if (c.x < x && x < c.x + 1 && c.y < y && y < c.y + 1) return true;
        return false;
    };
}

//// domains written out ////

// A plate [0,3] x [0,3] with the notch [2,3] x [1,3], of three blocks of
// three sizes meeting at (2, 1): A [0,2] x [0,1], B [2,3] x [0,1], C [0,2] x [1,3].
const char* const kNotchedPlate =
    "GEOMETRY\nNODES\nGRID\n"
    "POINT=4,IJ=1,1,5,3,REGION=A\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\n"
    "POINT=4,IJ=1,1,3,3,REGION=B\nXY,2,0,XY,3,0,XY,3,1,XY,2,1\n"
    "POINT=4,IJ=1,1,5,5,REGION=C\nXY,0,1,XY,2,1,XY,2,3,XY,0,3\nEND\nEND\n"
    "ELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=A\nENDLOOPS\n"
    "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=B\nENDLOOPS\n"
    "ILOOP=4\nJLOOP=4\nLINEAR,1,1,REGION=C\nENDLOOPS\nEND\n"
    "BOUNDARY\nREGION=A\nBOUNDARY=3,IJ=1,1,5,1\nBOUNDARY=4,IJ=1,1,1,3\n"
    "REGION=B\nBOUNDARY=3,IJ=1,1,3,1\nBOUNDARY=2,IJ=3,1,3,3\nBOUNDARY=1,IJ=1,3,3,3\n"
    "REGION=C\nBOUNDARY=4,IJ=1,1,1,5\nBOUNDARY=1,IJ=1,5,5,5\nBOUNDARY=2,IJ=5,1,5,5\n"
    "END\nEND,GRID=DOMAIN\n";

// An L-bracket: its heel [0,2] x [0,2] holds a quarter hole of radius 1 about
// the origin (ELLIPSE for the hole's arc, POINT for the heel's outer edges,
// CONNECT between them); the arms NORTH [0,2] x [2,5] and EAST [2,5] x [0,2]
// meet the heel at (2, 2). The arc is boundary 5.
const char* const kBracket =
    "GEOMETRY\nNODES\n"
    "ELLIPSE\nIJ=1,1,5,1,ANGLE=90,0,RADII=1,1,REGION=HEEL\nEND\n"
    "POINT\nIJ=1,3,XY=0,2\nIJ=2,3,XY=1,2\nIJ=3,3,XY=2,2\nIJ=4,3,XY=2,1\nIJ=5,3,XY=2,0\nEND\n"
    "CONNECT\nIJ=1,1,1,3,NLINE=5\nEND\n"
    "GRID\nPOINT=4,IJ=1,1,3,4,REGION=NORTH\nXY,0,2,XY,2,2,XY,2,5,XY,0,5\nEND\n"
    "GRID\nPOINT=4,IJ=1,1,4,3,REGION=EAST\nXY,2,0,XY,5,0,XY,5,2,XY,2,2\nEND\nEND\n"
    "ELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=HEEL\nENDLOOPS\n"
    "ILOOP=2\nJLOOP=3\nLINEAR,1,1,REGION=NORTH\nENDLOOPS\n"
    "ILOOP=3\nJLOOP=2\nLINEAR,1,1,REGION=EAST\nENDLOOPS\nEND\n"
    "BOUNDARY\nREGION=HEEL\nBOUNDARY=5,IJ=1,1,5,1\nBOUNDARY=4,IJ=1,1,1,3\nBOUNDARY=3,IJ=5,1,5,3\n"
    "REGION=NORTH\nBOUNDARY=4,IJ=1,1,1,4\nBOUNDARY=1,IJ=1,4,3,4\nBOUNDARY=2,IJ=3,1,3,4\n"
    "REGION=EAST\nBOUNDARY=3,IJ=1,1,4,1\nBOUNDARY=2,IJ=4,1,4,3\nBOUNDARY=1,IJ=1,3,4,3\n"
    "END\nEND,GRID=DOMAIN\n";

// A quarter annulus 1 < r < 2 of two blocks, LOW (0 to 45 degrees) and HIGH
// (45 to 90 degrees), each of two ELLIPSE arcs and CONNECT between them. Each
// block's arcs are boundaries of their own: inner 5 (LOW) and 7 (HIGH),
// outer 6 and 8, every one tagged with its block's curve.
const char* const kAnnulus =
    "GEOMETRY\nNODES\n"
    "ELLIPSE\nIJ=1,1,3,1,ANGLE=45,0,RADII=1,1,REGION=LOW\nIJ=1,3,3,3,ANGLE=45,0,RADII=2,2\nEND\n"
    "CONNECT\nIJ=1,1,1,3,NLINE=3\nEND\n"
    "ELLIPSE\nIJ=1,1,3,1,ANGLE=90,45,RADII=1,1,REGION=HIGH\nIJ=1,3,3,3,ANGLE=90,45,RADII=2,2\n"
    "END\nCONNECT\nIJ=1,1,1,3,NLINE=3\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=LOW\nENDLOOPS\n"
    "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=HIGH\nENDLOOPS\nEND\n"
    "BOUNDARY\nREGION=LOW\nBOUNDARY=5,IJ=1,1,3,1\nBOUNDARY=6,IJ=1,3,3,3\nBOUNDARY=3,IJ=3,1,3,3\n"
    "REGION=HIGH\nBOUNDARY=7,IJ=1,1,3,1\nBOUNDARY=8,IJ=1,3,3,3\nBOUNDARY=4,IJ=1,1,1,3\n"
    "END\nEND,GRID=DOMAIN\n";

// A lens hole between two blocks: X [0,2] x [0,1], one element, whose top
// (boundary 6) is the hole's straight side, under Z, whose bottom is half an
// ellipse from (0,1) through (1,1.5) to (2,1) (boundary 5) and whose top is
// y = 3. Both corners of X's top are points of Z's curved line, two apart,
// and Z's lines are given first.
const char* const kLensHole =
    "GEOMETRY\nNODES\n"
    "ELLIPSE\nIJ=1,1,3,1,ANGLE=180,0,RADII=1,0.5,CS=1,1,REGION=Z\nEND\n"
    "POINT\nIJ=1,3,XY=0,3\nIJ=2,3,XY=1,3\nIJ=3,3,XY=2,3\nEND\nCONNECT\nIJ=1,1,1,3,NLINE=3\nEND\n"
    "GRID\nPOINT=4,IJ=1,1,2,2,REGION=X\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=Z\nENDLOOPS\nLINEAR,1,1,REGION=X\nEND\n"
    "BOUNDARY\nREGION=Z\nBOUNDARY=5,IJ=1,1,3,1\nBOUNDARY=4,IJ=1,1,1,3\nBOUNDARY=1,IJ=1,3,3,3\n"
    "BOUNDARY=2,IJ=3,1,3,3\nREGION=X\nBOUNDARY=3,IJ=1,1,2,1\nBOUNDARY=4,IJ=1,1,1,2\n"
    "BOUNDARY=2,IJ=2,1,2,2\nBOUNDARY=6,IJ=1,2,2,2\nEND\nEND,GRID=DOMAIN\n";

// A triangle hole of three blocks: Z [0,2] x [1,3] whose bottom runs from
// (0,1) up to (1,1.5) and down to (2,1) (boundary 5), given first; X [0,2]
// x [0,1], one element, whose top is the hole's straight side (Robin, 2);
// W [2,3] x [0,3], which meets both at the hole's corner (2,1).
const char* const kTriangleHole =
    "GEOMETRY\nNODES\nGRID\n"
    "POINT=8,IJ=1,1,3,3,REGION=Z\nXY,0,1,XY,2,1,XY,2,3,XY,0,3\nXY,1,1.5,XY,2,2,XY,1,3,XY,0,2\n"
    "POINT=4,IJ=1,1,2,2,REGION=X\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\n"
    "POINT=4,IJ=1,1,2,4,REGION=W\nXY,2,0,XY,3,0,XY,3,3,XY,2,3\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=Z\nENDLOOPS\nLINEAR,1,1,REGION=X\n"
    "JLOOP=3\nLINEAR,1,1,REGION=W\nENDLOOPS\nEND\n"
    "BOUNDARY\nREGION=Z\nBOUNDARY=5,IJ=1,1,3,1\nBOUNDARY=4,IJ=1,1,1,3\nBOUNDARY=1,IJ=1,3,3,3\n"
    "REGION=X\nBOUNDARY=3,IJ=1,1,2,1\nBOUNDARY=4,IJ=1,1,1,2\nBOUNDARY=2,IJ=1,2,2,2\n"
    "REGION=W\nBOUNDARY=3,IJ=1,1,2,1\nBOUNDARY=2,IJ=2,1,2,4\nBOUNDARY=1,IJ=1,4,2,4\n"
    "END\nEND,GRID=DOMAIN\n";

double radius(std::pair<double, double> p) {
    return std::hypot(p.first, p.second);
}

bool on_circle(std::pair<double, double> a, std::pair<double, double> b, double r) {
    return std::fabs(radius(a) - r) < 1e-9 && std::fabs(radius(b) - r) < 1e-9;
}

//// the gallery ////

// The exact solution u = 2x + 3y + 1, which 4-node elements hold exactly
// (curved ones too, whose map has the same functions), and the driver's steps:
// a solve, its errors, an h step, and the solve and errors after it.
const char* const kLinearRun =
    "%\nOMEGA=(2*X)+(3*Y)+1\nOMEGAX=2\nOMEGAY=3\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nADAPTH\nSOLVE\nERREST\nQUIT\n";

struct Domain {
    const char* name;
    std::string geometry;                        // GEOMETRY ... END,GRID=DOMAIN
    std::function<bool(double, double)> inside;  // a point strictly inside the domain
    // The boundary number of an outer side from a to b; facing_number by default.
    std::function<int(std::pair<double, double>, std::pair<double, double>, double, double)>
        number = nullptr;
};

Domain cells(const char* name, const std::vector<Cell>& c) {
    return {name, cells_geometry(c), inside_cells(c)};
}

std::vector<Domain> gallery() {
    auto notch = [](double x, double y) {
        return (0 < x && x < 3 && 0 < y && y < 1) || (0 < x && x < 2 && 0 < y && y < 3);
    };
    auto bracket = [](double x, double y) {
        const bool heel = 0 < x && x < 2 && 0 < y && y < 2 && std::hypot(x, y) > 1;
        return heel || (0 < x && x < 2 && 2 <= y && y < 5) || (2 <= x && x < 5 && 0 < y && y < 2);
    };
    auto annulus = [](double x, double y) {
        return x > 0 && y > 0 && std::hypot(x, y) > 1 && std::hypot(x, y) < 2;
    };
    // The lens and the triangle: both holes lie over X's top, y = 1 for x
    // in [0, 2], and under a bottom that rises to 1.5 at x = 1.
    auto lens = [](double x, double y) {
        const bool hole = y >= 1 && y <= 1 + 0.5 * std::sqrt(std::max(0.0, 1 - (x - 1) * (x - 1)));
        return 0 < x && x < 2 && 0 < y && y < 3 && !hole;
    };
    auto triangle = [](double x, double y) {
        const bool hole = x <= 2 && y >= 1 && y <= 1.5 - 0.5 * std::fabs(x - 1);
        return 0 < x && x < 3 && 0 < y && y < 3 && !hole;
    };
    using Point = std::pair<double, double>;
    auto on_the_straight_side = [](Point a, Point b) {
        return a.second == 1 && b.second == 1 && std::max(a.first, b.first) <= 2;
    };
    // The hole's other sides: both ends at heights from 1 to 1.5, not both at 1.
    auto on_the_rising_side = [](Point a, Point b) {
        auto in = [](double y) { return y >= 1 && y <= 1.5 + 1e-12; };
        return in(a.second) && in(b.second) && std::max(a.first, b.first) <= 2 &&
               std::max(a.second, b.second) > 1;
    };
    return {
        cells("l_open_right", {{0, 1}, {0, 0}, {1, 0}}),
        cells("l_open_left", {{0, 0}, {1, 0}, {1, 1}}),
        cells("l_open_down", {{1, 0}, {1, 1}, {0, 1}}),
        cells("l_open_up", {{0, 1}, {1, 1}, {0, 0}}),
        cells("u", {{2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}),
        cells("t", {{0, 1}, {1, 1}, {2, 1}, {1, 0}}),
        cells("cross", {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}),
        cells("ring_around_a_hole",
              {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}),
        cells("staircase", {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {2, 2}}),
        cells("row", {{0, 0}, {1, 0}, {2, 0}}),
        cells("rectangle", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}),
        {"notched_plate", kNotchedPlate, notch},
        {"bracket_with_a_quarter_hole", kBracket, bracket,
         [](Point a, Point b, double nx, double ny) {
             return on_circle(a, b, 1.0) ? 5 : facing_number(nx, ny);
         }},
        {"curved_annulus", kAnnulus, annulus,
         [](Point a, Point b, double nx, double ny) {
             const bool low = a.second + b.second < a.first + b.first;
             if (on_circle(a, b, 1.0)) return low ? 5 : 7;
             if (on_circle(a, b, 2.0)) return low ? 6 : 8;
             return facing_number(nx, ny);
         }},
        {"lens_hole", kLensHole, lens,
         [=](Point a, Point b, double nx, double ny) {
             if (on_the_straight_side(a, b)) return 6;
             return on_the_rising_side(a, b) ? 5 : facing_number(nx, ny);
         }},
        {"triangle_hole_of_three_blocks", kTriangleHole, triangle,
         [=](Point a, Point b, double nx, double ny) {
             if (on_the_straight_side(a, b)) return 2;
             return on_the_rising_side(a, b) ? 5 : facing_number(nx, ny);
         }},
    };
}

// Every side of every initial element of the grid file: a side with a
// neighbour has the domain across it, a side with a boundary number has not,
// and its number is the one the domain gives it.
void expect_sides_as_the_domain_has_them(const GridFile& g, const Domain& d) {
    for (std::size_t i = 0; i < g.nicks.size(); ++i) {
        const int e = g.slots[i].first;
        ASSERT_GE(e, 1);
        ASSERT_LE(e, g.nrelin);
        const auto v = vertices(g, i);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto a = v[k], b = v[(k + 1) % 4];
            const double dx = b.first - a.first, dy = b.second - a.second;
            const double len = std::hypot(dx, dy);
            // Outward: the elements run counter-clockwise.
            const double nx = dy / len, ny = -dx / len;
            const double mx = (a.first + b.first) / 2, my = (a.second + b.second) / 2;
            // Across the side, further than a curved side's chord lies from its arc.
            const bool domain_across = d.inside(mx + 0.1 * nx, my + 0.1 * ny);
            const int n = g.neig[static_cast<std::size_t>(e - 1)][k];
            SCOPED_TRACE("element " + std::to_string(e) + " side " + std::to_string(k + 1));
            ASSERT_NE(n, 0);
            EXPECT_EQ(n > 0, domain_across);
            if (n < 0) {
                EXPECT_EQ(-n, d.number ? d.number(a, b, nx, ny) : facing_number(nx, ny));
            }
        }
    }
}

// Runs HEAT on the domain's geometry and then the driver's steps, from the
// deck; the run ends without an error and leaves the grid file, read into g.
void run_domain(const std::string& geometry, const char* steps, RunResult& r, GridFile& g) {
    Project p;
    p.files["decks/job.com"] = "STANDARD\nHEAT\n" + geometry + steps;
    p.input = "job\n";
    r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    ASSERT_EQ(r.file("decks/job.err"), kClosing) << show(r);
    g = read_grid(r.lines("domain.grid"));
    ASSERT_TRUE(g.ok) << g.problem;
}

void PrintTo(const Domain& d, std::ostream* os) {
    *os << d.name;
}

class BlockDomain : public ::testing::TestWithParam<Domain> {};

TEST_P(BlockDomain, CompletesSolvesAndAdapts) {
    const Domain& d = GetParam();
    RunResult r;
    GridFile g;
    ASSERT_NO_FATAL_FAILURE(run_domain(d.geometry, kLinearRun, r, g));
    expect_consistent_sides(g);
    expect_sides_as_the_domain_has_them(g, d);

    // The exact solution is held to the floor the penalty leaves, before and
    // after the h step, which adds unknowns.
    const std::vector<double> ndof = listed_values(r, " TOTAL NDOF=");
    const std::vector<double> h1 = listed_values(r, " H1:");
    ASSERT_EQ(ndof.size(), 2u) << show(r);
    ASSERT_EQ(h1.size(), 2u) << show(r);
    EXPECT_EQ(ndof[0], g.nrnods);
    EXPECT_GT(ndof[1], ndof[0]);
    for (double e : h1) EXPECT_LT(e, 1e-5) << show(r);
}

INSTANTIATE_TEST_SUITE_P(Gallery, BlockDomain, ::testing::ValuesIn(gallery()),
                         [](const ::testing::TestParamInfo<Domain>& i) { return i.param.name; });

//// the same mesh in one region ////

// The exact solution u = sin(x) exp(y), which no element holds, so that every
// side's condition shows in the errors; a solve at order 1 and one at order 2.
const char* const kSmoothRun =
    "%\nOMEGA=SIN(X)*EXP(Y)\nOMEGAX=COS(X)*EXP(Y)\nOMEGAY=OMEGA\nOMEGAXX=-(OMEGA)\n"
    "OMEGAXY=OMEGAX\nOMEGAYY=OMEGA\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nMESH\nENRICH,GLOBAL,ORDER=2\nEND\n"
    "SOLVE\nERREST\nQUIT\n";

struct SameMesh {
    std::string name;
    std::vector<Cell> blocks;
    std::string one_region;  // the same elements and boundary numbers in one grid
};

// The domain of unit cells in one region: one grid over the cells' bounding
// box, two grid steps a cell, 2 x 2 elements in each cell and none elsewhere
// (the nodes no element uses drop out at the completion), and every outer
// cell side a boundary line numbered as cells_boundary numbers it.
std::string cells_in_one_region(const std::vector<Cell>& cells) {
    int w = 0, h = 0;
    std::set<std::pair<int, int>> at;
    for (const Cell& c : cells) {
        w = std::max(w, c.x + 1), h = std::max(h, c.y + 1);
        at.insert({c.x, c.y});
    }
    auto has = [&at](int x, int y) { return at.count({x, y}) != 0; };
    std::ostringstream s;
    s << "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1," << 2 * w + 1 << "," << 2 * h + 1 << "\nXY,0,0,XY,"
      << w << ",0,XY," << w << "," << h << ",XY,0," << h << "\nEND\nEND\nELEMENT\n";
    for (const Cell& c : cells)
        s << "ILOOP=2\nJLOOP=2\nLINEAR," << 2 * c.x + 1 << "," << 2 * c.y + 1 << "\nENDLOOPS\n";
    s << "END\nBOUNDARY\n";
    for (const Cell& c : cells) {
        const int i = 2 * c.x + 1, j = 2 * c.y + 1;
        auto line = [&s](int b, int i1, int j1, int i2, int j2) {
            s << "BOUNDARY=" << b << ",IJ=" << i1 << "," << j1 << "," << i2 << "," << j2 << "\n";
        };
        if (!has(c.x, c.y - 1)) line(3, i, j, i + 2, j);
        if (!has(c.x + 1, c.y)) line(2, i + 2, j, i + 2, j + 2);
        if (!has(c.x, c.y + 1)) line(1, i, j + 2, i + 2, j + 2);
        if (!has(c.x - 1, c.y)) line(4, i, j, i, j + 2);
    }
    s << "END\nEND,GRID=DOMAIN\n";
    return s.str();
}

// Twelve domains of 3 to 8 unit cells in a box of 4 x 3, grown cell by cell
// from a corner, each cell beside one before it (so that blocks meet three or
// four at a point, at corners only too, and rings close round holes), and
// generated in a shuffled order (which decides the nodes the merge keeps).
std::vector<SameMesh> random_cell_domains() {
    std::mt19937 rng(20261213);
    std::vector<SameMesh> out;
    for (int n = 0; n < 12; ++n) {
        const int size = 3 + n % 6;
        std::vector<Cell> cells = {{0, 0}};
        std::set<std::pair<int, int>> at = {{0, 0}};
        while (static_cast<int>(cells.size()) < size) {
            const Cell& from = cells[rng() % cells.size()];
            static constexpr int kStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const int* d = kStep[rng() % 4];
            const Cell c{from.x + d[0], from.y + d[1]};
            if (c.x < 0 || c.x >= 4 || c.y < 0 || c.y >= 3 || at.count({c.x, c.y}) != 0) continue;
            at.insert({c.x, c.y});
            cells.push_back(c);
        }
        std::shuffle(cells.begin(), cells.end(), rng);
        out.push_back({"random_" + std::to_string(n + 1) + "_of_" + std::to_string(size) + "_cells",
                       cells, cells_in_one_region(cells)});
    }
    return out;
}

const SameMesh kSameMeshes[] = {
    {"two_by_two_blocks",
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
     "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\nXY,0,0,XY,2,0,XY,2,2,XY,0,2\nEND\nEND\n"
     "ELEMENT\nILOOP=4\nJLOOP=4\nLINEAR,1,1\nENDLOOPS\nEND\n"
     "BOUNDARY\nBOUNDARY=3,IJ=1,1,5,1\nBOUNDARY=2,IJ=5,1,5,5\nBOUNDARY=1,IJ=1,5,5,5\n"
     "BOUNDARY=4,IJ=1,1,1,5\nEND\nEND,GRID=DOMAIN\n"},
    // The quadrant [1,2] x [1,2] of the grid gets no elements; its nodes,
    // which no element uses, drop out at the completion.
    {"l_of_blocks",
     {{0, 1}, {0, 0}, {1, 0}},
     "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\nXY,0,0,XY,2,0,XY,2,2,XY,0,2\nEND\nEND\n"
     "ELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nILOOP=2\nJLOOP=2\nLINEAR,1,3\n"
     "ENDLOOPS\nEND\n"
     "BOUNDARY\nBOUNDARY=3,IJ=1,1,5,1\nBOUNDARY=2,IJ=5,1,5,3\nBOUNDARY=1,IJ=3,3,5,3\n"
     "BOUNDARY=2,IJ=3,3,3,5\nBOUNDARY=1,IJ=1,5,3,5\nBOUNDARY=4,IJ=1,1,1,5\nEND\n"
     "END,GRID=DOMAIN\n"},
};

void PrintTo(const SameMesh& m, std::ostream* os) {
    *os << m.name;
}

class BlocksAsOneRegion : public ::testing::TestWithParam<SameMesh> {};

// What ERREST printed: the unknowns and the three errors, per solve.
struct Errors {
    std::vector<double> ndof, l2, h1, max;
};

Errors errors_of(const Run& r) {
    return {listed_values(r, " TOTAL NDOF="), listed_values(r, " L2:"), listed_values(r, " H1:"),
            listed_values(r, " MAX:")};
}

TEST_P(BlocksAsOneRegion, SolvesWithTheSameUnknownsAndErrors) {
    const SameMesh& m = GetParam();
    Errors e[2];
    int nodes[2] = {};
    const std::string geometry[2] = {cells_geometry(m.blocks), m.one_region};
    for (int k = 0; k < 2; ++k) {
        RunResult r;
        GridFile g;
        ASSERT_NO_FATAL_FAILURE(run_domain(geometry[k], kSmoothRun, r, g));
        nodes[k] = g.nrnods;
        e[k] = errors_of(r);
        ASSERT_EQ(e[k].ndof.size(), 2u) << show(r);
        ASSERT_EQ(e[k].h1.size(), 2u) << show(r);
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(e[0].ndof, e[1].ndof);
    // The same sums in another order of the elements: equal to the four
    // digits printed, up to the rounding of the last.
    auto same = [](const std::vector<double>& a, const std::vector<double>& b, const char* what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 1.5e-3 * b[i]) << what << " of solve " << i + 1;
    };
    same(e[0].l2, e[1].l2, "L2");
    same(e[0].h1, e[1].h1, "H1");
    same(e[0].max, e[1].max, "MAX");
}

INSTANTIATE_TEST_SUITE_P(Invariant, BlocksAsOneRegion, ::testing::ValuesIn(kSameMeshes),
                         [](const ::testing::TestParamInfo<SameMesh>& i) { return i.param.name; });

INSTANTIATE_TEST_SUITE_P(Random, BlocksAsOneRegion, ::testing::ValuesIn(random_cell_domains()),
                         [](const ::testing::TestParamInfo<SameMesh>& i) { return i.param.name; });

//// typed at the keyboard, and the log of it ////

// The L of three cells: C1 above C2, C3 right of C2.
const std::vector<Cell> kL = {{0, 1}, {0, 0}, {1, 0}};

// The L's boundary lines as typed, but C1's right side.
const char* const kLinesButOne =
    "REGION=C1\nBOUNDARY=1,IJ=1,3,3,3\nBOUNDARY=4,IJ=1,1,1,3\n"
    "REGION=C2\nBOUNDARY=3,IJ=1,1,3,1\nBOUNDARY=4,IJ=1,1,1,3\n"
    "REGION=C3\nBOUNDARY=3,IJ=1,1,3,1\nBOUNDARY=2,IJ=3,1,3,3\nBOUNDARY=1,IJ=1,3,3,3\n";
// C1's right side, and the ENDs of the BOUNDARY and GEOMETRY levels.
const char* const kLastLine = "REGION=C1\nBOUNDARY=2,IJ=3,1,3,3\nEND\nEND,GRID=DOMAIN\nQUIT\n";

// The deck makes the L's blocks; typed follows at the keyboard.
Project typed_l(const std::string& typed) {
    Project p;
    p.files["decks/job.com"] = "STANDARD\nHEAT\n" + cells_blocks(kL);
    p.input = "job\n" + typed;
    return p;
}

// The END typed before C1's right side is refused and names that side; the
// one after it completes the mesh. The refused END draws the mesh with its
// node numbers into a file: the merge it tried has changed nothing, so the log
// (which holds that drawing, not the END) draws the same.
TEST(OpenSide, IsNamedInItsOwnRegionAndAnEndAfterTheMissingLineCompletes) {
    const ReplayCheck c =
        check_replay(typed_l(std::string("BOUNDARY\n") + kLinesButOne + "END,NODE,LASER=X1\n" +
                             kLastLine));
    ASSERT_TRUE(c.skipped.empty()) << c.skipped;
    const RunResult& r = c.session;
    ASSERT_EQ(r.status, 0) << show(r);

    // C1 is region 2 (region 1 is ONE). Its elements 3 and 4, at I = 2,
    // have the open side 2, whose lower end is where the three cells meet.
    std::vector<std::string> open;
    for (const std::string& line : r.out_lines())
        if (line.find("NOT DEFINED") != std::string::npos || line.find("FACE=") != std::string::npos)
            open.push_back(line);
    const std::vector<std::string> expected = {
        " *** BOUNDARY NOT DEFINED FOR ELEMENT #  3", "  FACE=  2 I CONSTANT LINE=  3 REGION=  2",
        " *** BOUNDARY NOT DEFINED FOR ELEMENT #  4", "  FACE=  2 I CONSTANT LINE=  3 REGION=  2"};
    EXPECT_EQ(open, expected) << show(r);

    const GridFile g = read_grid(r.lines("domain.grid"));
    ASSERT_TRUE(g.ok) << g.problem;
    expect_consistent_sides(g);
    EXPECT_EQ(g.nrelin, 12);
    EXPECT_TRUE(r.exists("print/x1"));
    EXPECT_TRUE(c.faults.empty()) << describe(c);
}

// Records of the BOUNDARY level that draw into a file, typed at the keyboard:
// the log, run as a deck, writes the same files.
struct TypedDrawing {
    const char* name;
    std::string typed;
    std::vector<std::string> plots;
};

const TypedDrawing kTypedDrawings[] = {
    {"the_record_that_enters_the_level",
     std::string("BOUNDARY,LASER=X0\n") + kLinesButOne + kLastLine,
     {"print/x0"}},
    {"a_refused_record_and_an_accepted_line",
     std::string("BOUNDARY\nLASER=X1\nREGION=C2\nBOUNDARY=3,IJ=1,1,3,1,LASER=X2\n"
                 "NODE,ELEMENT,LASER=X3\n") +
         kLinesButOne + kLastLine,
     {"print/x1", "print/x2", "print/x3"}},
    // The drawings typed before it made the drawing that counts as the
    // first: the zoom is taken, in the replay as well.
    {"a_zoom_after_the_drawings_typed",
     std::string("BOUNDARY\nPLOT\nZOOM,0,0,1,1,LASER=X4\n") + kLinesButOne + kLastLine,
     {"print/x4"}},
    // A record of 78 characters: IJ goes on a line of its own before it.
    {"a_record_too_long_for_ij_in_front",
     std::string("BOUNDARY\nNODE,ELEMENT,ZOOM,0.0000000000,0.0000000000,1.0000000000,1.0000000000,"
                 "LASER=X5\n") +
         kLinesButOne + kLastLine,
     {"print/x5"}},
};

void PrintTo(const TypedDrawing& t, std::ostream* os) {
    *os << t.name;
}

class BoundaryDrawing : public ::testing::TestWithParam<TypedDrawing> {};

TEST_P(BoundaryDrawing, TheLogDrawsTheSameFiles) {
    const TypedDrawing& t = GetParam();
    const ReplayCheck c = check_replay(typed_l(t.typed));
    ASSERT_TRUE(c.skipped.empty()) << c.skipped;
    ASSERT_EQ(c.session.status, 0) << show(c.session);
    for (const std::string& plot : t.plots) {
        EXPECT_TRUE(c.session.exists(plot)) << plot;
        EXPECT_TRUE(c.replay.exists(plot)) << plot;
    }
    EXPECT_TRUE(c.faults.empty()) << describe(c);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, BoundaryDrawing, ::testing::ValuesIn(kTypedDrawings),
    [](const ::testing::TestParamInfo<TypedDrawing>& i) { return i.param.name; });

}  // namespace
}  // namespace kavren::e2e
