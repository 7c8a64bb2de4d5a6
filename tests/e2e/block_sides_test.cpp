// End-to-end runs of the sides of domains built from blocks: a side takes the
// boundary number of its own region's line whatever the order of the blocks,
// so that a hole between two blocks keeps its area under refinement and a
// domain of three blocks solves alike in every order; among its own region's
// lines the first given wins; its own region is its block's; a thin
// layer is handed over and solved alike at every size; and a slit between
// two blocks, which the merge closes, has its lines named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grid_file.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// One block: its region's name, its records at the NODES and ELEMENT levels,
// and its boundary lines, each with its number.
struct Block {
    std::string region;
    std::string nodes;     // the first record names REGION=
    std::string elements;  // LINEAR records name REGION=
    std::vector<std::string> lines;
};

// The GEOMETRY of the blocks in the order given, each block's lines in their
// order or reversed, with `refine` (MESH records) after BOUNDARY's END.
std::string geometry(const std::vector<Block>& blocks, bool reversed,
                     const std::string& refine = "") {
    std::string s = "GEOMETRY\nNODES\n";
    for (const Block& b : blocks) s += b.nodes;
    s += "END\nELEMENT\n";
    for (const Block& b : blocks) s += b.elements;
    s += "END\nBOUNDARY\n";
    for (const Block& b : blocks) {
        s += "REGION=" + b.region + "\n";
        std::vector<std::string> lines = b.lines;
        if (reversed) std::reverse(lines.begin(), lines.end());
        for (const std::string& l : lines) s += l + "\n";
    }
    return s + "END\n" + refine + "END,GRID=DOMAIN\n";
}

// Every order of the blocks, and in each the lines in their order and reversed.
struct Order {
    std::vector<Block> blocks;
    bool reversed;
    std::string name;
};

std::vector<Order> every_order(std::vector<Block> blocks) {
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.region < b.region; });
    std::vector<Order> out;
    do {
        std::string name;
        for (const Block& b : blocks) name += b.region + " ";
        for (const bool reversed : {false, true})
            out.push_back({blocks, reversed, name + (reversed ? "(lines reversed)" : "")});
    } while (
        std::next_permutation(blocks.begin(), blocks.end(),
                              [](const Block& a, const Block& b) { return a.region < b.region; }));
    return out;
}

// Runs HEAT on the geometry and then steps, from the deck.
RunResult run(const std::string& geometry, const std::string& steps) {
    Project p;
    p.files["decks/job.com"] = "STANDARD\nHEAT\n" + geometry + steps;
    p.input = "job\n";
    return run_kavren(p);
}

bool has_line(const Run& r, const std::string& line) {
    return contains_line(errors(r), line);
}

using Point = std::pair<double, double>;

// What each side of the initial mesh of a grid file is, by its two ends:
// its boundary number, or 0 where an element lies on either side.
std::map<std::pair<Point, Point>, int> sides_of(const GridFile& g) {
    std::map<std::pair<Point, Point>, int> sides;
    for (std::size_t i = 0; i < g.nicks.size(); ++i) {
        const int e = g.slots[i].first;
        const auto v = vertices(g, i);
        for (std::size_t k = 0; k < 4; ++k) {
            const int n = g.neig[static_cast<std::size_t>(e - 1)][k];
            sides[std::minmax(v[k], v[(k + 1) % 4])] = n < 0 ? -n : 0;
        }
    }
    return sides;
}

//// the lens hole ////

// Region Z: an ELLIPSE bottom from (0,1) through (1,1.5) to (2,1), boundary
// 5, and a straight top at y = 3; region X: the square [0,2] x [0,1] below
// it, one element, whose top (boundary 6) is the straight side of the hole
// between them. Both of its corners are points of Z's curved line, two apart.
const Block kLensZ = {
    "Z",
    "ELLIPSE\nIJ=1,1,3,1,ANGLE=180,0,RADII=1,0.5,CS=1,1,REGION=Z\nEND\n"
    "POINT\nIJ=1,3,XY=0,3\nIJ=2,3,XY=1,3\nIJ=3,3,XY=2,3\nEND\nCONNECT\nIJ=1,1,1,3,NLINE=3\nEND\n",
    "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=Z\nENDLOOPS\n",
    {"BOUNDARY=5,IJ=1,1,3,1", "BOUNDARY=4,IJ=1,1,1,3", "BOUNDARY=1,IJ=1,3,3,3",
     "BOUNDARY=2,IJ=3,1,3,3"}};
const Block kLensX = {"X",
                      "GRID\nPOINT=4,IJ=1,1,2,2,REGION=X\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\nEND\n",
                      "LINEAR,1,1,REGION=X\n",
                      {"BOUNDARY=3,IJ=1,1,2,1", "BOUNDARY=4,IJ=1,1,1,2", "BOUNDARY=2,IJ=2,1,2,2",
                       "BOUNDARY=6,IJ=1,2,2,2"}};

// u = 1: ERREST before any SOLVE measures its L2 norm, the root of the area.
const char* const kArea =
    "%\nOMEGA=1\nOMEGAX=0\nOMEGAY=0\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nQUIT\n";

TEST(BlockSides, TheLensHoleKeepsItsAreaUnderRefinementInEveryOrder) {
    // 2 x 1 for X, and the band between the half ellipse and y = 3.
    const double area = 2.0 + (6.0 - 2.0 - 3.14159265358979 / 4.0);
    for (const Order& o : every_order({kLensZ, kLensX})) {
        SCOPED_TRACE(o.name);
        const RunResult r =
            run(geometry(o.blocks, o.reversed,
                         "MESH\nREFINE,GLOBAL\nREFINE,GLOBAL\nREFINE,GLOBAL\nEND\n"),
                kArea);
        ASSERT_EQ(r.status, 0) << show(r);
        const std::vector<double> l2 = listed_values(r, " L2:");
        ASSERT_EQ(l2.size(), 1u) << show(r);
        // The hole's two sides refine apart: the straight one stays, the
        // curved one follows the ellipse.
        EXPECT_NEAR(l2[0] * l2[0] / area, 1.0, 0.005) << show(r);
    }
}

//// three blocks round a hole ////

// A triangle hole between X, the rectangle [0,2] x [0,1] in one element
// whose top (Robin, boundary 2) is the hole's straight side, and Z above
// it, whose bottom runs from (0,1) up to (1,1.5) and down to (2,1)
// (boundary 5); W, [2,3] x [0,3], meets both at (2,1), the hole's corner.
// Both corners of X's top are points of Z's line, two apart.
const Block kHoleX = {"X",
                      "GRID\nPOINT=4,IJ=1,1,2,2,REGION=X\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\nEND\n",
                      "LINEAR,1,1,REGION=X\n",
                      {"BOUNDARY=3,IJ=1,1,2,1", "BOUNDARY=4,IJ=1,1,1,2", "BOUNDARY=2,IJ=1,2,2,2"}};
const Block kHoleZ = {"Z",
                      "GRID\nPOINT=8,IJ=1,1,3,3,REGION=Z\nXY,0,1,XY,2,1,XY,2,3,XY,0,3\nXY,1,1.5,XY,"
                      "2,2,XY,1,3,XY,0,2\nEND\n",
                      "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=Z\nENDLOOPS\n",
                      {"BOUNDARY=5,IJ=1,1,3,1", "BOUNDARY=4,IJ=1,1,1,3", "BOUNDARY=1,IJ=1,3,3,3"}};
const Block kHoleW = {"W",
                      "GRID\nPOINT=4,IJ=1,1,2,4,REGION=W\nXY,2,0,XY,3,0,XY,3,3,XY,2,3\nEND\n",
                      "JLOOP=3\nLINEAR,1,1,REGION=W\nENDLOOPS\n",
                      {"BOUNDARY=3,IJ=1,1,2,1", "BOUNDARY=2,IJ=2,1,2,4", "BOUNDARY=1,IJ=1,4,2,4"}};

// u = sin(x) exp(y), which no element holds, so that every side's condition
// shows in the errors; solved at orders 1 and 2.
const char* const kSmoothRun =
    "%\nOMEGA=SIN(X)*EXP(Y)\nOMEGAX=COS(X)*EXP(Y)\nOMEGAY=OMEGA\nOMEGAXX=-(OMEGA)\n"
    "OMEGAXY=OMEGAX\nOMEGAYY=OMEGA\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nMESH\nENRICH,GLOBAL,ORDER=2\nEND\n"
    "SOLVE\nERREST\nQUIT\n";

TEST(BlockSides, ThreeBlocksRoundAHoleSolveAlikeInEveryOrder) {
    const std::vector<Order> orders = every_order({kHoleX, kHoleZ, kHoleW});
    ASSERT_EQ(orders.size(), 12u);
    std::map<std::pair<Point, Point>, int> first_sides;
    std::vector<double> first_h1, first_l2;
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        const RunResult r = run(geometry(o.blocks, o.reversed), kSmoothRun);
        ASSERT_EQ(r.status, 0) << show(r);
        ASSERT_TRUE(has_line(r, "   ***** RUN COMPLETED SUCCESSFULLY *****")) << show(r);
        const GridFile g = read_grid(r.lines("domain.grid"));
        ASSERT_TRUE(g.ok) << g.problem;
        expect_consistent_sides(g);
        const auto sides = sides_of(g);
        const std::vector<double> h1 = listed_values(r, " H1:"), l2 = listed_values(r, " L2:");
        ASSERT_EQ(h1.size(), 2u) << show(r);
        if (first_sides.empty()) {
            // The hole: X's top is Robin, Z's two sides below are 5.
            EXPECT_EQ(sides.at({{0, 1}, {2, 1}}), 2);
            EXPECT_EQ(sides.at({{0, 1}, {1, 1.5}}), 5);
            EXPECT_EQ(sides.at({{1, 1.5}, {2, 1}}), 5);
            first_sides = sides;
            first_h1 = h1;
            first_l2 = l2;
            continue;
        }
        EXPECT_EQ(sides, first_sides);
        // The same sums in another order of the elements: equal to the four
        // digits printed, up to the rounding of the last.
        for (std::size_t k = 0; k < h1.size(); ++k) {
            EXPECT_NEAR(h1[k], first_h1[k], 1.5e-3 * first_h1[k]) << "solve " << k + 1;
            EXPECT_NEAR(l2[k], first_l2[k], 1.5e-3 * first_l2[k]) << "solve " << k + 1;
        }
    }
}

//// which line a side takes ////

// What each side of the mesh is by its ends, as expected of a run.
using SideTable = std::map<std::pair<Point, Point>, int>;

// The side table of a run whose BOUNDARY END completed the mesh and whose
// grid file reads back with consistent sides; empty, failed, otherwise.
SideTable completed_sides(const RunResult& r) {
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_FALSE(contains_text(r.out, "TWO BOUNDARY NUMBERS")) << show(r);
    const GridFile g = read_grid(r.lines("domain.grid"));
    EXPECT_TRUE(g.ok) << g.problem << show(r);
    if (!g.ok) return {};
    expect_consistent_sides(g);
    return sides_of(g);
}

// The strip [0,4] x [0,1] in 4 elements, whose bottom is boundary 1 but for
// an exception, boundary 5 on [0,2], given before the whole side.
const Block kStrip = {"S",
                      "GRID\nPOINT=4,IJ=1,1,5,2,REGION=S\nXY,0,0,XY,4,0,XY,4,1,XY,0,1\nEND\n",
                      "ILOOP=4\nLINEAR,1,1,REGION=S\nENDLOOPS\n",
                      {"BOUNDARY=5,IJ=1,1,3,1", "BOUNDARY=1,IJ=1,1,5,1", "BOUNDARY=2,IJ=5,1,5,2",
                       "BOUNDARY=3,IJ=1,2,5,2", "BOUNDARY=4,IJ=1,1,1,2"}};

// Among the lines of a side's own region the first given wins, in either
// order of the lines: the exception first makes it, the whole side first
// leaves the exception no side.
TEST(BlockSides, TheFirstLineOfTheSidesOwnRegionWins) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "the whole side first" : "the exception first");
        const SideTable sides = completed_sides(run(geometry({kStrip}, reversed), "QUIT\n"));
        if (sides.empty()) continue;
        for (int x = 0; x < 4; ++x) {
            const Point a{x, 0}, b{x + 1, 0};
            EXPECT_EQ(sides.at({a, b}), !reversed && x < 2 ? 5 : 1) << "bottom at x = " << x;
        }
    }
}

// Region A's grid covers [0,2] x [0,1] (I 1..3, J 1..2) but A has its one
// element on [0,1] only; B has its element on [1,2] x [0,1], on its own grid.
// A's bottom and top lines run over B's place; B's own lines are its element's.
const Block kGridOver = {
    "A",
    "GRID\nPOINT=4,IJ=1,1,3,2,REGION=A\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\nEND\n",
    "LINEAR,1,1,REGION=A\n",
    {"BOUNDARY=1,IJ=1,1,3,1", "BOUNDARY=4,IJ=1,1,1,2", "BOUNDARY=3,IJ=1,2,3,2"}};
Block beside(const std::vector<std::string>& lines) {
    return {"B", "GRID\nPOINT=4,IJ=1,1,2,2,REGION=B\nXY,1,0,XY,2,0,XY,2,1,XY,1,1\nEND\n",
            "LINEAR,1,1,REGION=B\n", lines};
}
// Region H: a line of nodes along B's bottom, without elements.
const Block kUnder = {
    "H", "POINT\nIJ=1,1,XY=1,0,REGION=H\nIJ=2,1,XY=2,0\nEND\n", "", {"BOUNDARY=7,IJ=1,1,2,1"}};

// An element's region is the one its block was made in, not every region
// whose grid holds its corners: B's sides take B's lines before A's, and
// where B has none, A's line and a third region's line of another number
// are two numbers. In every order of the blocks and of their lines.
struct OwnRegionCase {
    const char* name;
    std::vector<Block> blocks;
    SideTable sides;      // B's sides, when the mesh completes
    const char* refusal;  // else the error that refuses the END
};

const OwnRegionCase kOwnRegionCases[] = {
    {"its_own_lines_win",
     {kGridOver,
      beside({"BOUNDARY=5,IJ=1,1,2,1", "BOUNDARY=2,IJ=2,1,2,2", "BOUNDARY=6,IJ=1,2,2,2"})},
     {{{{1, 0}, {2, 0}}, 5}, {{{2, 0}, {2, 1}}, 2}, {{{1, 1}, {2, 1}}, 6}},
     nullptr},
    {"another_regions_line_where_it_has_none",
     {kGridOver, beside({"BOUNDARY=2,IJ=2,1,2,2", "BOUNDARY=6,IJ=1,2,2,2"})},
     {{{{1, 0}, {2, 0}}, 1}, {{{2, 0}, {2, 1}}, 2}, {{{1, 1}, {2, 1}}, 6}},
     nullptr},
    {"two_other_regions_lines_where_it_has_none",
     {kGridOver, beside({"BOUNDARY=2,IJ=2,1,2,2", "BOUNDARY=6,IJ=1,2,2,2"}), kUnder},
     {},
     "TWO BOUNDARY NUMBERS FOR ELEMENT #"},
};

void PrintTo(const OwnRegionCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnRegionTest : public ::testing::TestWithParam<OwnRegionCase> {};

TEST_P(OwnRegionTest, GivesTheSidesTheirLines) {
    const OwnRegionCase& c = GetParam();
    for (const Order& o : every_order(c.blocks)) {
        SCOPED_TRACE(o.name);
        const RunResult r = run(geometry(o.blocks, o.reversed), "QUIT\n");
        // B's element is the first unless A's comes before it.
        const bool a_first =
            std::find_if(o.blocks.begin(), o.blocks.end(),
                         [](const Block& b) { return b.region == "A"; }) <
            std::find_if(
                o.blocks.begin(), o.blocks.end(), [](const Block& b) { return b.region == "B"; });
        if (c.refusal != nullptr) {
            // B's bottom, side 1: refused, whichever line was given first.
            char face[80];
            std::snprintf(face, sizeof face, " *** %s%3d FACE= 1", c.refusal, a_first ? 2 : 1);
            EXPECT_TRUE(has_line(r, face)) << show(r);
            EXPECT_TRUE(r.file("domain.grid").empty()) << show(r);
            continue;
        }
        const SideTable sides = completed_sides(r);
        if (sides.empty()) continue;
        for (const auto& [ends, n] : c.sides) EXPECT_EQ(sides.at(ends), n);
        // A's own element keeps A's lines; the blocks meet at x = 1.
        EXPECT_EQ(sides.at({{0, 0}, {1, 0}}), 1);
        EXPECT_EQ(sides.at({{0, 1}, {1, 1}}), 3);
        EXPECT_EQ(sides.at({{1, 0}, {1, 1}}), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BlockSides, OwnRegionTest, ::testing::ValuesIn(kOwnRegionCases),
                         [](const ::testing::TestParamInfo<OwnRegionCase>& i) {
                             return i.param.name;
                         });

// A side on no line is named in its element's own region, its block's, at
// the keyboard: B's right side, which A's grid holds at I = 3, is B's I = 2.
// The line given then completes the mesh. In every order of the blocks.
TEST(BlockSides, AnOpenSideIsNamedInItsElementsOwnRegion) {
    const Block b = beside({"BOUNDARY=5,IJ=1,1,2,1", "BOUNDARY=6,IJ=1,2,2,2"});
    for (const Order& o : every_order({kGridOver, b})) {
        if (o.reversed) continue;
        SCOPED_TRACE(o.name);
        // The regions are numbered in the order their nodes are given, after ONE.
        const bool a_first = o.blocks.front().region == "A";
        std::string deck = geometry(o.blocks, false);
        deck = deck.substr(0, deck.find("BOUNDARY\n"));
        std::string typed = "BOUNDARY\n";
        for (const Block& k : o.blocks) {
            typed += "REGION=" + k.region + "\n";
            for (const std::string& l : k.lines) typed += l + "\n";
        }
        typed += "END\nREGION=B\nBOUNDARY=2,IJ=2,1,2,2\nEND\nEND,GRID=DOMAIN\nQUIT\n";
        Project p;
        p.files["decks/job.com"] = "STANDARD\nHEAT\n" + deck;
        p.input = "job\n" + typed;
        const RunResult r = run_kavren(p);
        const std::vector<std::string> out = r.out_lines();
        char element[80], face[80];
        std::snprintf(element, sizeof element, " *** BOUNDARY NOT DEFINED FOR ELEMENT #%3d",
                      a_first ? 2 : 1);
        std::snprintf(face, sizeof face, "  FACE=  2 I CONSTANT LINE=  2 REGION=%3d",
                      a_first ? 3 : 2);
        EXPECT_TRUE(contains_line(out, element)) << show(r);
        EXPECT_TRUE(contains_line(out, face)) << show(r);
        const SideTable sides = completed_sides(r);
        if (!sides.empty()) {
            EXPECT_EQ(sides.at({{2, 0}, {2, 1}}), 2);
        }
    }
}

//// a thin layer at every size ////

std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17G", v);
    return b;
}

// A plate [0,10s] x [0,s] of 2 x 2 elements on a coating [0,10s] x [-ts,0]
// of 2 x 1, generated apart. u = 2x/s + 3y/s + 1, which the elements hold,
// under Robin at the ends and Neumann above and below, so that no penalty
// weighs on the errors; ERREST of u before the solve, then of the error.
std::string coated_plate(double s, double t) {
    auto xy = [s](double x, double y) { return "XY," + number(s * x) + "," + number(s * y); };
    return "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3,REGION=PLATE\n" + xy(0, 0) + "," + xy(10, 0) +
           "/\n" + xy(10, 1) + "," + xy(0, 1) + "\nPOINT=4,IJ=1,1,3,2,REGION=COAT\n" + xy(0, -t) +
           "," + xy(10, -t) + "/\n" + xy(10, 0) + "," + xy(0, 0) +
           "\nEND\nEND\n"
           "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=PLATE\nENDLOOPS\n"
           "ILOOP=2\nLINEAR,1,1,REGION=COAT\nENDLOOPS\nEND\n"
           "BOUNDARY\nREGION=PLATE\nBOUNDARY=2,IJ=1,1,1,3\nIJ=3,1,3,3\nBOUNDARY=3,IJ=1,3,3,3\n"
           "REGION=COAT\nIJ=1,1,3,1\nBOUNDARY=2,IJ=1,1,1,2\nIJ=3,1,3,2\nEND\nEND,GRID=DOMAIN\n"
           "%\nS=" +
           number(s) +
           "\nOMEGA=(2*X/S)+(3*Y/S)+1\nOMEGAX=2/S\nOMEGAY=3/S\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
           "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nSOLVE\nERREST\nQUIT\n";
}

TEST(BlockSides, ACoatingIsHandedOverAndSolvedAlikeAtEverySize) {
    struct Layer {
        double t;      // the thickness, in parts of the plate's
        double error;  // the relative H1 error the solve reaches
        bool warned;   // the hand-over warns of the shortest side
    };
    // 5E-6 of the plate's thickness, 5E-7 of the mesh's size; and 2E-10 of
    // its length, the largest coordinate, where the hand-over warns that
    // solutions lose digits.
    const Layer layers[] = {{5e-6, 1e-7, false}, {2e-9, 1e-5, true}};
    for (const Layer& layer : layers) {
        std::vector<std::array<int, 4>> mesh;
        for (const double s : {1e-3, 1.0, 1e3}) {
            SCOPED_TRACE(::testing::Message() << "layer " << layer.t << ", size " << s);
            Project p;
            p.files["decks/job.com"] = "STANDARD\nHEAT\n" + coated_plate(s, layer.t);
            p.input = "job\n";
            const RunResult r = run_kavren(p);
            ASSERT_EQ(r.status, 0) << show(r);
            EXPECT_FALSE(r.out.find("NOT HANDED OVER") != std::string::npos) << show(r);
            EXPECT_EQ(has_line(r, " *** SOLUTIONS LOSE DIGITS: MOVE THE MESH NEARER TO (0,0)"),
                      layer.warned)
                << show(r);
            const GridFile g = read_grid(r.lines("domain.grid"));
            ASSERT_TRUE(g.ok) << g.problem;
            expect_consistent_sides(g);
            // The coating's three nodes on the plate's bottom are the plate's.
            EXPECT_EQ(g.nrnods, 12);
            if (mesh.empty()) mesh = g.neig;
            EXPECT_EQ(g.neig, mesh);
            const std::vector<double> h1 = listed_values(r, " H1:");
            ASSERT_EQ(h1.size(), 2u) << show(r);
            EXPECT_LT(h1[1] / h1[0], layer.error) << show(r);
        }
    }
}

//// thin columns and layers between and inside blocks ////

// A cell [x0,x1] x [y0,y1] of the unit domain as a GRID POINT=4 record, at
// size s with the domain's origin at (s c, -2 s c).
std::string cell(double s, double c, double x0, double y0, double x1, double y1,
                 const std::string& ij, const std::string& region) {
    auto xy = [&](double x, double y) {
        return "XY," + number(s * (x + c)) + "," + number(s * (y - 2 * c));
    };
    return "POINT=4,IJ=" + ij + region + "\n" + xy(x0, y0) + "/\n" + xy(x1, y0) + "/\n" +
           xy(x1, y1) + "/\n" + xy(x0, y1) + "\n";
}

// u = x + 2y about the domain's origin, in units of the size: held by the
// elements, imposed on every side; ERREST before the solve and after it.
std::string linear_u(double s, double c) {
    return "%\nS=" + number(s) + "\nXC=" + number(s * c) + "\nYC=" + number(-2 * s * c) +
           "\nOMEGA=((X-XC)+(2*(Y-YC)))/S\nOMEGAX=1/S\nOMEGAY=2/S\nOMEGAXX=0\nOMEGAXY=0\n"
           "OMEGAYY=0\n%\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nSOLVE\nERREST\nQUIT\n";
}

// The unit square A, a layer [0,1] x [1,1+t] and the square B above it, each
// in 2 x 2 (the layer 2 x 1) elements: 18 nodes; or one region whose grid
// columns lie at x = 0, 0.5, 1, 1+t, 2 and rows at y = 0, 1: 10 nodes.
std::vector<Block> layer_blocks(double s, double c, double t) {
    auto block = [&](const std::string& r, double y0, double y1, int rows) {
        const std::string ij = "1,1,3," + std::to_string(rows + 1);
        return Block{
            r,
            "GRID\n" + cell(s, c, 0, y0, 1, y1, ij, ",REGION=" + r) + "END\n",
            "ILOOP=2\nJLOOP=" + std::to_string(rows) + "\nLINEAR,1,1,REGION=" + r + "\nENDLOOPS\n",
            {"BOUNDARY=2,IJ=1,1,3,1", "BOUNDARY=2,IJ=1,1,1," + std::to_string(rows + 1),
             "BOUNDARY=2,IJ=3,1,3," + std::to_string(rows + 1),
             "BOUNDARY=2,IJ=1," + std::to_string(rows + 1) + ",3," + std::to_string(rows + 1)}};
    };
    return {block("A", 0, 1, 2), block("L", 1, 1 + t, 1), block("B", 1 + t, 2, 2)};
}

std::vector<Block> column_block(double s, double c, double t) {
    const double xs[] = {0, 0.5, 1, 1 + t, 2};
    std::string nodes = "GRID\n";
    for (int k = 0; k < 4; ++k)
        nodes += cell(s, c, xs[k], 0, xs[k + 1], 1,
                      std::to_string(k + 1) + ",1," + std::to_string(k + 2) + ",2",
                      k == 0 ? ",REGION=C" : "");
    return {{"C",
             nodes + "END\n",
             "ILOOP=4\nLINEAR,1,1,REGION=C\nENDLOOPS\n",
             {"BOUNDARY=2,IJ=1,1,5,1", "BOUNDARY=2,IJ=5,1,5,2", "BOUNDARY=2,IJ=1,2,5,2",
              "BOUNDARY=2,IJ=1,1,1,2"}}};
}

// A thin layer keeps its thickness on both sides, and a thin column inside a
// block keeps its own: every node stays its own at every size, place and
// order of the blocks, and u = x + 2y is held.
struct ThinCase {
    const char* name;
    std::vector<Block> (*blocks)(double s, double c, double t);
    int nodes;
    double t;
};

void PrintTo(const ThinCase& c, std::ostream* os) {
    *os << c.name << " " << c.t;
}

class ThinBlocks : public ::testing::TestWithParam<ThinCase> {};

TEST_P(ThinBlocks, KeepTheirThicknessAtEverySize) {
    const ThinCase& k = GetParam();
    for (const double s : {1e-4, 1.0, 1e4})
        for (const double c : {0.0, 3.0}) {
            const std::vector<Order> orders = every_order(k.blocks(s, c, k.t));
            // Every order of the blocks at one size; the first at the others.
            for (std::size_t o = 0; o < (s == 1.0 ? orders.size() : 1); ++o) {
                SCOPED_TRACE(::testing::Message() << k.name << " " << k.t << ", size " << s
                                                  << ", moved by " << c << " sizes, "
                                                  << orders[o].name);
                const RunResult r =
                    run(geometry(orders[o].blocks, orders[o].reversed), linear_u(s, c));
                ASSERT_EQ(r.status, 0) << show(r);
                EXPECT_EQ(r.out.find("NOT HANDED OVER"), std::string::npos) << show(r);
                const GridFile g = read_grid(r.lines("domain.grid"));
                ASSERT_TRUE(g.ok) << g.problem;
                expect_consistent_sides(g);
                EXPECT_EQ(g.nrnods, k.nodes);
                const std::vector<double> h1 = listed_values(r, " H1:");
                ASSERT_EQ(h1.size(), 2u) << show(r);
                EXPECT_LT(h1[1] / h1[0], 1e-6) << show(r);
            }
        }
}

std::vector<ThinCase> thin_cases() {
    std::vector<ThinCase> v;
    for (const double t : {1e-6, 1e-7, 1e-9}) {
        v.push_back({"layer_between_two_blocks", layer_blocks, 18, t});
        v.push_back({"column_inside_a_block", column_block, 10, t});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(BlockSides, ThinBlocks, ::testing::ValuesIn(thin_cases()),
                         [](const auto& info) {
                             const int e = static_cast<int>(std::lround(-std::log10(info.param.t)));
                             return std::string(info.param.name) + "_1e_" + std::to_string(e);
                         });

//// a slit ////

struct Slit {
    const char* name;
    std::vector<Block> blocks;
    std::vector<std::string> lines;  // the error lines that name the lines inside
};

// A [0,w] x [0,1] below, B [0,1] x [1,2] above, 2 x 2 elements a unit.
Block below(int w, const std::vector<std::string>& lines) {
    const std::string i = std::to_string(2 * w + 1), x = std::to_string(w);
    return {
        "A",
        "GRID\nPOINT=4,IJ=1,1," + i + ",3,REGION=A\nXY,0,0,XY," + x + ",0,XY," + x + ",1,XY,0,1\n",
        "ILOOP=" + std::to_string(2 * w) + "\nJLOOP=2\nLINEAR,1,1,REGION=A\nENDLOOPS\n", lines};
}
const Block kAbove = {"B",
                      "GRID\nPOINT=4,IJ=1,1,3,3,REGION=B\nXY,0,1,XY,1,1,XY,1,2,XY,0,2\nEND\n",
                      "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=B\nENDLOOPS\n",
                      {"BOUNDARY=4,IJ=1,1,1,3", "BOUNDARY=2,IJ=3,1,3,3", "BOUNDARY=1,IJ=1,3,3,3",
                       "BOUNDARY=6,IJ=1,1,3,1"}};

const Slit kSlits[] = {
    // Lines on both faces: the merge closes the slit, and both lines lie inside.
    {"on_both_faces",
     {below(1, {"BOUNDARY=3,IJ=1,1,3,1", "BOUNDARY=4,IJ=1,1,1,3", "BOUNDARY=2,IJ=3,1,3,3",
                "BOUNDARY=5,IJ=1,3,3,3"}),
      kAbove},
     {" *** BOUNDARY LINE  4 LIES INSIDE THE MESH: ITS SIDES ARE NOT BOUNDARY",
      " ***   BOUNDARY=  5 IJ=  1,  3,  3,  3 REGION=  2",
      " *** BOUNDARY LINE  8 LIES INSIDE THE MESH: ITS SIDES ARE NOT BOUNDARY",
      " ***   BOUNDARY=  6 IJ=  1,  1,  3,  1 REGION=  3"}},
    // A's whole top is one line, B stands on half of it.
    {"along_part_of_a_line",
     {below(2, {"BOUNDARY=3,IJ=1,1,5,1", "BOUNDARY=4,IJ=1,1,1,3", "BOUNDARY=2,IJ=5,1,5,3",
                "BOUNDARY=1,IJ=1,3,5,3"}),
      kAbove},
     {" *** PART OF BOUNDARY LINE  4 LIES INSIDE THE MESH: NOT BOUNDARY THERE",
      " ***   BOUNDARY=  1 IJ=  1,  3,  5,  3 REGION=  2",
      " *** BOUNDARY LINE  8 LIES INSIDE THE MESH: ITS SIDES ARE NOT BOUNDARY",
      " ***   BOUNDARY=  6 IJ=  1,  1,  3,  1 REGION=  3"}},
};

void PrintTo(const Slit& s, std::ostream* os) {
    *os << s.name;
}

// u = 2x + 3y + 1, which the elements hold.
const char* const kLinearRun =
    "%\nOMEGA=(2*X)+(3*Y)+1\nOMEGAX=2\nOMEGAY=3\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nQUIT\n";

class SlitTest : public ::testing::TestWithParam<Slit> {};

// The merge joins the blocks across the slit's faces, so the mesh has no slit:
// END names each line that lies inside and completes the mesh, which solves
// as the domain without the slit.
TEST_P(SlitTest, IsClosedAndEndNamesTheLinesInside) {
    const Slit& s = GetParam();
    const RunResult r = run(geometry(s.blocks, false), kLinearRun);
    ASSERT_EQ(r.status, 0) << show(r);
    std::vector<std::string> named;
    for (const std::string& l : errors(r))
        if (l.find("LIES INSIDE") != std::string::npos || l.rfind(" ***   ", 0) == 0)
            named.push_back(l);
    EXPECT_EQ(named, s.lines) << show(r);
    const GridFile g = read_grid(r.lines("domain.grid"));
    ASSERT_TRUE(g.ok) << g.problem;
    expect_consistent_sides(g);
    // No side on y = 1 under B is a boundary.
    for (const auto& [ends, n] : sides_of(g)) {
        if (ends.first.second == 1 && ends.second.second == 1 && ends.second.first <= 1) {
            EXPECT_EQ(n, 0) << ends.first.first << " to " << ends.second.first;
        }
    }
    const std::vector<double> h1 = listed_values(r, " H1:");
    ASSERT_EQ(h1.size(), 1u) << show(r);
    EXPECT_LT(h1[0], 1e-5) << show(r);
}

INSTANTIATE_TEST_SUITE_P(BlockSides, SlitTest, ::testing::ValuesIn(kSlits),
                         [](const ::testing::TestParamInfo<Slit>& i) { return i.param.name; });

}  // namespace
}  // namespace kavren::e2e
