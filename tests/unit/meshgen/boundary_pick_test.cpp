// IJ alone at the BOUNDARY level, typed at the keyboard with the window open:
// the two ends are picked as nodes of the drawing (scripted clicks on the
// recording backend), checked and journaled like typed bounds; a pick that
// finds no node, or a diagonal one, adds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meshgen/boundary.hpp"
#include "meshgen/drawings.hpp"
#include "screen_fixture.hpp"

namespace kavren::testing {
namespace {

class BoundaryPickTest : public GeneratorScreenTest {
  protected:
    // A release of button 1 at the pixel of world point (x, y) in the drawing.
    void click(double x, double y) {
        screen->events.push_back({EV_RELEASE, 1, static_cast<int>(cpicksc.SCALE * x + cpicksc.XOFF),
                                  static_cast<int>(cpicksc.SCALE * y + cpicksc.YOFF)});
    }
};

TEST_F(BoundaryPickTest, PickedEndsMakeALineAndRefusedPicksNone) {
    geometry(std::string("GEOMETRY\n") + kSquareNodes + kSquareElements + "END\n");
    ASSERT_EQ(ccon.NELG, 4);
    // The first drawing at the keyboard opens the window and sets the scale
    // the picks map through; BOUNDARY's own entry drawing has the same.
    keyboard(
        "BOUNDARY=1\nIJ\nIJ\nIJ\n"
        "IJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\n");
    iodati.NFIELD = 0;
    graphm(1);
    ASSERT_TRUE(screen_is_open());
    ASSERT_GT(cpicksc.SCALE, 0.0);
    click(2e6, 0.0);  // no node within 1e5
    click(0.02, -0.03);
    click(0.97, 0.01);  // nodes (1, 1) and (3, 1)
    click(0.0, 0.0);
    click(1.0, 1.0);  // (1, 1) and (3, 3): no constant I or J
    EXPECT_TRUE(bcons());
    EXPECT_TRUE(screen->events.empty());
    ASSERT_EQ(cbcons.NBLIN, 4) << errors();
    EXPECT_EQ(cbcons.IBND(1), -1);
    EXPECT_EQ(cbcons.IMINB(1), 1);
    EXPECT_EQ(cbcons.IMAXB(1), 3);
    EXPECT_EQ(cbcons.JMINB(1), 1);
    EXPECT_EQ(cbcons.JMAXB(1), 1);
    const std::string err = errors();
    EXPECT_NE(err.find(" *** NO GENERATOR NODE NEAR THE PICK ***\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" ****ERROR CONSTANT I OR J MUST BE SPECIFIED****\n"), std::string::npos)
        << err;
    // Only the accepted pick is journaled, as typed bounds are.
    EXPECT_EQ(count_lines("decks/t.out", "   IJ,1,1,3,1"), 1) << file("decks/t.out");
    EXPECT_EQ(count_lines("decks/t.out", "   IJ,1,1,3,3"), 0);
}

// An L of three regions of 3 x 3 points, generated apart: A [0,1] x [0,1]
// first, B [1,2] x [0,1] to its right, C [0,1] x [1,2] above it. Where two
// regions meet, each has a node of its own at one point until the merge.
const char* const kL =
    "GEOMETRY\nNODES\nGRID\n"
    "POINT=4,IJ=1,1,3,3,REGION=A\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
    "POINT=4,IJ=1,1,3,3,REGION=B\nXY,1,0,XY,2,0,XY,2,1,XY,1,1\n"
    "POINT=4,IJ=1,1,3,3,REGION=C\nXY,0,1,XY,1,1,XY,1,2,XY,0,2\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=A\nENDLOOPS\n"
    "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=B\nENDLOOPS\n"
    "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=C\nENDLOOPS\nEND\nEND\n";

// A pick at a point where two regions meet takes the current region's grid
// point; two picks at one point make no line.
TEST_F(BoundaryPickTest, APickWhereRegionsMeetTakesTheCurrentRegionsPoint) {
    geometry(kL);
    ASSERT_EQ(ccon.NELG, 12);
    keyboard(
        "REGION=B\nBOUNDARY=1\nIJ\nIJ\nREGION=C\nIJ\n"
        "IJ=1,3,3,3\nIJ=3,1,3,3\nREGION=B\nIJ=3,1,3,3\nIJ=1,3,3,3\n"
        "REGION=A\nIJ=1,1,3,1\nIJ=1,1,1,3\nEND\n");
    iodati.NFIELD = 0;
    graphm(1);
    ASSERT_TRUE(screen_is_open());
    click(1.0, 0.0);
    click(2.0, 0.0);  // B's bottom: (1, 1) and (3, 1) of B, not A's (3, 1) first
    click(2.0, 0.0);
    click(2.0, 0.0);  // one point: refused
    click(0.0, 1.0);
    click(0.0, 2.0);  // C's left: (1, 1) and (1, 3) of C, not A's (1, 3) first
    EXPECT_TRUE(bcons()) << errors();
    EXPECT_TRUE(screen->events.empty());
    ASSERT_GE(cbcons.NBLIN, 2) << errors();
    const int b = cbcons.IREGB(1), c = cbcons.IREGB(2);
    EXPECT_EQ(cregio.REGNAME(b).trimmed(), "B");
    EXPECT_EQ(cregio.REGNAME(c).trimmed(), "C");
    EXPECT_EQ(
        std::vector<int>({cbcons.IMINB(1), cbcons.JMINB(1), cbcons.IMAXB(1), cbcons.JMAXB(1)}),
        std::vector<int>({1, 1, 3, 1}));
    EXPECT_EQ(
        std::vector<int>({cbcons.IMINB(2), cbcons.JMINB(2), cbcons.IMAXB(2), cbcons.JMAXB(2)}),
        std::vector<int>({1, 1, 1, 3}));
    EXPECT_NE(errors().find(" *** IMIN,JMIN AND IMAX,JMAX ARE ONE GRID POINT ***\n"),
              std::string::npos)
        << errors();
    EXPECT_EQ(count_lines("decks/t.out", "      IJ,3,1,3,1"), 0) << file("decks/t.out");
}

}  // namespace
}  // namespace kavren::testing
