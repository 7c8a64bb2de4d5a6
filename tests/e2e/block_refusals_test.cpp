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

// Two sectors of a ring about (3s, -2s) meeting along the arc of radius s
// from 90 to 0 degrees, in 4 elements on one side and 2 on the other: the
// outer block [s, 2s] the finer, or the inner [s/2, s]. Each block makes the
// common arc by ELLIPSE, or by ARC through RT points every 15 degrees.
std::string curved_sides(double s, bool outer_finer, bool by_arc) {
    std::ostringstream o;
    o.precision(17);
    const double cx = 3 * s, cy = -2 * s;
    auto arc = [&](int j, int n, double r) {
        if (!by_arc) {
            o << "ELLIPSE\nIJ=1," << j << "," << n + 1 << "," << j << ",ANGLE=90,0/\n,RADII=" << r
              << "," << r << "/\n,CS=" << cx << "/\n," << cy << "\nEND\n";
            return;
        }
        o << "ARC\nPOINT=7,IJ=1," << j << "," << n + 1 << "," << j << ",PS=" << cx << "/\n," << cy
          << "\nRT";
        for (int k = 0; k < 7; ++k) o << "," << r << "/\n," << 90 - 15 * k;
        o << "\nEND\n";
    };
    const int n_outer = outer_finer ? 4 : 2, n_inner = outer_finer ? 2 : 4;
    o << "GEOMETRY\nNODES\n";
    // Region OUT: I along the arcs, J = 1 on the common arc, J = 2 at 2s.
    o << "ELLIPSE\nIJ=1,2," << n_outer + 1 << ",2,ANGLE=90,0/\n,RADII=" << 2 * s << "," << 2 * s
      << "/\n,CS=" << cx << "/\n," << cy << ",REGION=OUT\nEND\n";
    arc(1, n_outer, s);
    o << "CONNECT\nIJ=1,1,1,2,NLINE=" << n_outer + 1 << ",INC=1\nEND\n";
    // Region IN: J = 1 at s/2, J = 2 on the common arc.
    o << "ELLIPSE\nIJ=1,1," << n_inner + 1 << ",1,ANGLE=90,0/\n,RADII=" << s / 2 << "," << s / 2
      << "/\n,CS=" << cx << "/\n," << cy << ",REGION=IN\nEND\n";
    arc(2, n_inner, s);
    o << "CONNECT\nIJ=1,1,1,2,NLINE=" << n_inner + 1 << ",INC=1\nEND\nEND\nELEMENT\n";
    const std::pair<const char*, int> blocks[] = {{"OUT", n_outer}, {"IN", n_inner}};
    for (const auto& [name, n] : blocks)
        o << "ILOOP=" << n << "\nLINEAR,1,1,REGION=" << name << "\nENDLOOPS\n";
    o << "END\nBOUNDARY\n";
    for (const auto& [name, n] : blocks)
        o << "REGION=" << name << "\nBOUNDARY=1,IJ=1,1," << n + 1 << ",1\nIJ=" << n + 1 << ",1,"
          << n + 1 << ",2\nIJ=1,2," << n + 1 << ",2\nIJ=1,1,1,2\n";
    o << "END\n";
    return o.str();
}

// Blocks whose curved common side holds other points on each are refused
// as not matching, at every size, whichever block is the finer and however
// the arc is made: not solved with a crack between them, nor called an
// overlap where their elements' chords cross.
TEST(RefusedBlocks, ACurvedCommonSideOfOtherPointsDoesNotMatch) {
    for (const bool by_arc : {false, true})
        for (const bool outer_finer : {true, false})
            for (const double s : {1e-3, 1.0, 1e3}) {
                SCOPED_TRACE(::testing::Message()
                             << (by_arc ? "ARC" : "ELLIPSE") << ", "
                             << (outer_finer ? "outer" : "inner") << " block finer, size " << s);
                auto r = run_kavren(with_deck("STANDARD\nHEAT\n" +
                                              curved_sides(s, outer_finer, by_arc) + kSolveAfter));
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
