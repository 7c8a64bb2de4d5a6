// End-to-end runs of domains whose blocks do not cover them once: blocks that
// overlap, and blocks meshed with other points along a common side, with
// boundary lines on every side of every block, are refused at the hand-over
// with a line that names the elements or the node, and nothing solves on
// them; without those lines, BOUNDARY's END names the open sides.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

// A block: region `name`, [x0,x1] x [y0,y1] in nx by ny 4-node elements.
struct Block {
    const char* name;
    double x0, y0, x1, y1;
    int nx, ny;
};

// GEOMETRY of the blocks, generated in the order given, to BOUNDARY's END;
// with lines, every side of every block is a line of boundary 1.
std::string blocks_geometry(const std::vector<Block>& blocks, bool lines) {
    std::ostringstream s;
    s << "GEOMETRY\nNODES\nGRID\n";
    for (const Block& b : blocks)
        s << "POINT=4,IJ=1,1," << b.nx + 1 << "," << b.ny + 1 << ",REGION=" << b.name << "\nXY,"
          << b.x0 << "," << b.y0 << ",XY," << b.x1 << "," << b.y0 << ",XY," << b.x1 << "," << b.y1
          << ",XY," << b.x0 << "," << b.y1 << "\n";
    s << "END\nEND\nELEMENT\n";
    for (const Block& b : blocks)
        s << "ILOOP=" << b.nx << "\nJLOOP=" << b.ny << "\nLINEAR,1,1,REGION=" << b.name
          << "\nENDLOOPS\n";
    s << "END\nBOUNDARY\n";
    if (lines)
        for (const Block& b : blocks) {
            const int i = b.nx + 1, j = b.ny + 1;
            s << "REGION=" << b.name << "\nBOUNDARY=1,IJ=1,1," << i << ",1\nIJ=" << i << ",1," << i
              << "," << j << "\nIJ=1," << j << "," << i << "," << j << "\nIJ=1,1,1," << j << "\n";
        }
    s << "END\n";
    return s.str();
}

Project with_deck(const std::string& deck) {
    Project p;
    p.files["decks/job.com"] = deck;
    p.input = "job\n";
    return p;
}

// The GEOMETRY level's END, then a solve and the errors of the driver.
const char* const kSolveAfter =
    "END\n%\nOMEGA=X+Y\nOMEGAX=1\nOMEGAY=1\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nQUIT\n";

struct Refused {
    const char* name;
    std::vector<Block> blocks;
    const char* line;  // the hand-over's refusal in the error file
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

const Refused kRefused[] = {
    {"block_laid_over_another",
     {{"A", 0, 0, 2, 1, 2, 2}, {"B", 1.3, 0.2, 3, 1.4, 2, 2}},
     " *** MESH NOT HANDED OVER: ELEMENTS 3 AND 5 OVERLAP"},
    {"block_inside_another",
     {{"OUTER", 0, 0, 3, 3, 3, 3}, {"INNER", 1.2, 1.2, 1.8, 1.8, 2, 2}},
     " *** MESH NOT HANDED OVER: ELEMENTS 5 AND 10 OVERLAP"},
    {"unit_square_given_twice",
     {{"ONE", 0, 0, 1, 1, 1, 1}, {"FOUR", 0, 0, 1, 1, 2, 2}},
     " *** MESH NOT HANDED OVER: ELEMENTS 1 AND 2 OVERLAP"},
    {"three_points_against_five",
     {{"LEFT", 0, 0, 1, 1, 2, 2}, {"RIGHT", 1, 0, 2, 1, 4, 4}},
     " *** MESH NOT HANDED OVER: NODE 12 LIES ON A SIDE OF ELEMENT 3: THE BLOCKS DO NOT MATCH"},
};

class RefusedBlocks : public ::testing::TestWithParam<Refused> {};

// With a line on every side the mesh completes, and the hand-over refuses it:
// the driver finds no mesh to solve or measure, and the grid file holds none.
TEST_P(RefusedBlocks, AreNotHandedOverAndNothingSolves) {
    const Refused& c = GetParam();
    auto r =
        run_kavren(with_deck("STANDARD\nHEAT\n" + blocks_geometry(c.blocks, true) + kSolveAfter));
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    EXPECT_TRUE(contains_line(err, c.line)) << show(r);
    EXPECT_TRUE(
        contains_line(err, " *** NO USABLE MESH: THE LAST GEOMETRY WAS NOT HANDED OVER ***"))
        << show(r);
    for (const std::string& l : r.out_lines())
        EXPECT_EQ(l.rfind(" TOTAL NDOF=", 0), std::string::npos) << show(r);
    const auto grid = r.lines("output.grid");
    EXPECT_TRUE(contains_line(grid, "  NUMBER OF ELEMENTS")) << r.file("output.grid");
    EXPECT_FALSE(contains_line(grid, "  ELEMENT  NICKNAMES")) << r.file("output.grid");
}

INSTANTIATE_TEST_SUITE_P(Gallery, RefusedBlocks, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Without lines, BOUNDARY's END finds the common sides open: it names them,
// and the mesh goes nowhere.
TEST(RefusedBlocks, ThreePointsAgainstFiveWithoutLinesLeaveTheirSidesOpen) {
    const std::vector<Block> blocks = {{"LEFT", 0, 0, 1, 1, 2, 2}, {"RIGHT", 1, 0, 2, 1, 4, 4}};
    auto r =
        run_kavren(with_deck("STANDARD\nHEAT\n" + blocks_geometry(blocks, false) + kSolveAfter));
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    EXPECT_TRUE(contains_line(err, " *** BOUNDARY NOT DEFINED FOR ELEMENT #  1")) << show(r);
    // No line mends those sides: the level says why they are open.
    EXPECT_TRUE(
        contains_line(err, " *** NODE 15 LIES ON A SIDE OF ELEMENT 3: THE BLOCKS DO NOT MATCH"))
        << show(r);
    EXPECT_FALSE(r.exists("output.grid"));
    for (const std::string& l : r.out_lines())
        EXPECT_EQ(l.rfind(" TOTAL NDOF=", 0), std::string::npos) << show(r);
}

// How each block makes the common arc: by ELLIPSE, by ARC through RT points
// every 15 degrees, or by GRID with 8 points whose arcs bend about CURV
// centres.
enum class Arc { ellipse, spline, curv };

const char* arc_name(Arc a) {
    return a == Arc::ellipse ? "ELLIPSE" : a == Arc::spline ? "ARC" : "CURV";
}

// Two sectors of a ring about (3s, -2s) meeting along the arc of radius s
// from 90 to 0 degrees, in n_outer elements on the outer block [s, 2s] and
// n_inner on the inner one [s/2, s], one element across each block: 4-node
// elements, or 9-node ones (quadr) on twice the grid points.
std::string curved_sides(double s, int n_outer, int n_inner, Arc arc, bool quadr) {
    std::ostringstream o;
    o.precision(17);
    const double cx = 3 * s, cy = -2 * s;
    const int step = quadr ? 2 : 1, jn = 1 + step;  // grid lines across each block
    // An arc of radius r on the line J = j, in the region named (the current
    // one without a name).
    auto ellipse = [&](int j, int in, double r, const char* region = nullptr) {
        o << "ELLIPSE\nIJ=1," << j << "," << in << "," << j << ",ANGLE=90,0/\n,RADII=" << r << ","
          << r << "/\n,CS=" << cx << "/\n," << cy;
        if (region != nullptr) o << ",REGION=" << region;
        o << "\nEND\n";
    };
    auto common = [&](int j, int in) {
        if (arc == Arc::ellipse) return ellipse(j, in, s);
        o << "ARC\nPOINT=7,IJ=1," << j << "," << in << "," << j << ",PS=" << cx << "/\n," << cy
          << "\nRT";
        for (int k = 0; k < 7; ++k) o << "," << s << "/\n," << 90 - 15 * k;
        o << "\nEND\n";
    };
    // The point at radius r on the axis at 0 or 90 degrees.
    auto xy = [&](double r, int degrees) {
        o << "XY," << (degrees == 0 ? cx + r : cx) << "," << (degrees == 0 ? cy : cy + r);
    };
    // A block of GRID from radius r0 (J = 1) to r1 (J = jn), I along the arcs
    // from 90 to 0 degrees, each arc bent about a CURV centre.
    auto grid = [&](const char* name, int in, double r0, double r1) {
        o << "GRID\nPOINT=8,IJ=1,1," << in << "," << jn << ",REGION=" << name << "\n";
        xy(r0, 90), o << "/\n,", xy(r0, 0), o << "/\n,", xy(r1, 0), o << "/\n,", xy(r1, 90);
        o << "\nCURV," << cx << "," << cy << "/\n,";
        xy((r0 + r1) / 2, 0);
        o << "/\n,CURV," << cx << "," << cy << "/\n,";
        xy((r0 + r1) / 2, 90);
        o << "\nEND\n";
    };
    const int out_points = step * n_outer + 1, in_points = step * n_inner + 1;
    o << "GEOMETRY\nNODES\n";
    if (arc == Arc::curv) {
        grid("OUT", out_points, s, 2 * s);
        grid("IN", in_points, s / 2, s);
    } else {
        // Region OUT: J = 1 on the common arc, J = jn at 2s. Region IN: J = 1
        // at s/2, J = jn on the common arc.
        ellipse(jn, out_points, 2 * s, "OUT");
        common(1, out_points);
        o << "CONNECT\nIJ=1,1,1," << jn << ",NLINE=" << out_points << ",INC=1\nEND\n";
        ellipse(1, in_points, s / 2, "IN");
        common(jn, in_points);
        o << "CONNECT\nIJ=1,1,1," << jn << ",NLINE=" << in_points << ",INC=1\nEND\n";
    }
    o << "END\nELEMENT\n";
    const std::pair<const char*, int> blocks[] = {{"OUT", n_outer}, {"IN", n_inner}};
    for (const auto& [name, n] : blocks)
        o << "ILOOP=" << n << "\n"
          << (quadr ? "QUADR" : "LINEAR") << ",1,1,REGION=" << name << "\nENDLOOPS\n";
    o << "END\nBOUNDARY\n";
    for (const auto& [name, n] : blocks) {
        const int i = step * n + 1;
        o << "REGION=" << name << "\nBOUNDARY=1,IJ=1,1," << i << ",1\nIJ=" << i << ",1," << i << ","
          << jn << "\nIJ=1," << jn << "," << i << "," << jn << "\nIJ=1,1,1," << jn << "\n";
    }
    o << "END\n";
    return o.str();
}

// Blocks whose curved common side holds other points on each are refused
// as not matching, at every size, whichever block is the finer, however the
// arc is made and whatever the elements: not solved with a crack between
// them, nor called an overlap where their elements' chords cross.
TEST(RefusedBlocks, ACurvedCommonSideOfOtherPointsDoesNotMatch) {
    for (const Arc arc : {Arc::ellipse, Arc::spline, Arc::curv})
        for (const bool quadr : {false, true})
            for (const bool outer_finer : {true, false})
                for (const double s : {1e-3, 1.0, 1e3}) {
                    SCOPED_TRACE(::testing::Message()
                                 << arc_name(arc) << (quadr ? ", QUADR, " : ", LINEAR, ")
                                 << (outer_finer ? "outer" : "inner") << " block finer, size "
                                 << s);
                    const int fine = 4, coarse = 2;
                    auto r =
                        run_kavren(with_deck("STANDARD\nHEAT\n" +
                                             curved_sides(s, outer_finer ? fine : coarse,
                                                          outer_finer ? coarse : fine, arc, quadr) +
                                             kSolveAfter));
                    ASSERT_EQ(r.status, 0) << show(r);
                    int refusals = 0;
                    for (const std::string& l : errors(r))
                        if (l.rfind(" *** MESH NOT HANDED OVER: NODE ", 0) == 0 &&
                            l.find(": THE BLOCKS DO NOT MATCH") != std::string::npos)
                            ++refusals;
                    EXPECT_EQ(refusals, 1) << show(r);
                    for (const std::string& l : r.out_lines())
                        EXPECT_EQ(l.rfind(" TOTAL NDOF=", 0), std::string::npos) << show(r);
                }
}

// The same blocks with the same points along the arc join there and solve:
// the curve that one block placed its side on takes no vertex of the other
// for a node on it.
TEST(RefusedBlocks, ACurvedCommonSideOfTheSamePointsSolves) {
    for (const Arc arc : {Arc::ellipse, Arc::spline, Arc::curv})
        for (const bool quadr : {false, true})
            for (const double s : {1e-3, 1.0, 1e3}) {
                SCOPED_TRACE(::testing::Message()
                             << arc_name(arc) << (quadr ? ", QUADR" : ", LINEAR") << ", size "
                             << s);
                auto r = run_kavren(with_deck("STANDARD\nHEAT\n" +
                                              curved_sides(s, 3, 3, arc, quadr) + kSolveAfter));
                ASSERT_EQ(r.status, 0) << show(r);
                for (const std::string& l : errors(r))
                    EXPECT_EQ(l.find("MESH NOT HANDED OVER"), std::string::npos) << show(r);
                int solves = 0;
                for (const std::string& l : r.out_lines())
                    if (l.rfind(" TOTAL NDOF=", 0) == 0) ++solves;
                EXPECT_EQ(solves, 1) << show(r);
            }
}

// A square given twice, as two regions of one element each: every line lies
// on both squares, and the merge makes the two elements one on the same four
// nodes. END says nothing of lines inside the mesh, and the hand-over refuses
// the blocks as overlapping; the merges, of nodes at one point, made no fault
// and are not listed.
TEST(RefusedBlocks, ASquareGivenTwiceIsAnOverlapAndNothingElse) {
    const std::vector<Block> blocks = {{"ONE", 0, 0, 1, 1, 1, 1}, {"TWO", 0, 0, 1, 1, 1, 1}};
    auto r =
        run_kavren(with_deck("STANDARD\nHEAT\n" + blocks_geometry(blocks, true) + kSolveAfter));
    ASSERT_EQ(r.status, 0) << show(r);
    const std::vector<std::string> want = {
        " *** MESH NOT HANDED OVER: ELEMENTS 1 AND 2 OVERLAP",
        " *** NO USABLE MESH: THE LAST GEOMETRY WAS NOT HANDED OVER ***",
        " *** NO USABLE MESH: THE LAST GEOMETRY WAS NOT HANDED OVER ***"};
    std::vector<std::string> err = errors(r);
    ASSERT_FALSE(err.empty()) << show(r);
    err.pop_back();  // the closing line
    EXPECT_EQ(err, want) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
