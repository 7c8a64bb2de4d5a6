// The deformed-mesh drawings: outline points by side order, the frame fitted
// to the displaced elements, the options kept between calls; the outlines of
// the set displaced over the undeformed ones, judged on Ghostscript's picture.
#include "plot/deform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/artcoord.hpp"
#include "plot_fixture.hpp"
#include "records/deform.hpp"
#include "records/meshgen.hpp"
#include "records/plot.hpp"
#include "records/window.hpp"

namespace kavren::testing {
namespace {

class GraphdTest : public PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        csetf.ISCUR = 1;
        cinout.LUIN = cinout.LUKBD;
        cdefor = Cdefor{};
    }
    const double* du() { return cunew.UNEW.data(); }
    const double* dv() { return cuold.UOLD.data(); }  // zero in every test
};

TEST_F(GraphdTest, ZeroDisplacementKeepsTheOutline) {
    MeshBuilder b(1, 1);
    b.default_order(2);
    b.edge_order(1, 1, 1);
    ASSERT_EQ(b.build(), "");
    record("SCALE=7");
    graphd(du(), dv());
    // Side 1 of order 1 by its end points, the others by 9: 2 + 3 * 8 - 1
    // points (vertex 1 closes the outline).
    ASSERT_EQ(cdefor2.NSIDPT - 2, 1 + 3 * 8);
    for (int i = 1; i < cdefor2.NSIDPT; ++i)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(cdefor2.DEFPT(c, i), cdefor2.SIDPT(c, i));
    EXPECT_EQ(cdefor2.SIDPT(1, 1), 0.0);
    EXPECT_EQ(cdefor2.SIDPT(1, 2), 1.0);  // the other end of side 1
    EXPECT_NEAR(cxmin.XMIN, 0.5 - 1.100000023841858 * 0.5, 1e-12);
}

TEST_F(GraphdTest, DisplacementAlongXStretchesTheFrame) {
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    fill_solution([](double x, double) { return x; });  // into UNEW
    record("SCALE=1,MESH=OFF");
    graphd(du(), dv());
    // The outline runs over x in [0, 2]; the frame widens it by 1.1.
    EXPECT_NEAR(cxmin.XMIN, 1.0 - 1.100000023841858, 1e-12);
    EXPECT_NEAR(cxmin.XMAX, 1.0 + 1.100000023841858, 1e-12);
    EXPECT_EQ(cdefor2.DEFPT(1, 2), 2.0);
    EXPECT_EQ(cdefor2.DEFPT(2, 3), 1.0);
    EXPECT_EQ(cdefor2.DEFPT(1, 3), 2.0);
}

TEST_F(GraphdTest, ScaleAndMeshAreKeptTheSetIsNot) {
    MeshBuilder b(2, 1);
    ASSERT_EQ(b.build(), "");
    record("SCALE=0.5,MESH=OFF");
    graphd(du(), dv());
    EXPECT_EQ(cdefor.SCALE, 0.5);
    EXPECT_EQ(cdefor.IMESH, 0);
    csetf.ISCUR = 2;
    record("LASER=X");
    graphd(du(), dv());
    EXPECT_EQ(cdefor.SCALE, 0.5);
    EXPECT_EQ(cdefor.IMESH, 0);
    EXPECT_EQ(csetf.ISCUR, 1);
    record("MESH=ON");
    graphd(du(), dv());
    EXPECT_EQ(cdefor.IMESH, 1);
    EXPECT_EQ(ctitle.CTITLE.trimmed(), "DISPLACEMENTS");
}

//// mapcnd ////

class MapcndTest : public GraphdTest {
  protected:
    void SetUp() override {
        GraphdTest::SetUp();
        cscale.LAYOUT = 2;  // the layout of an earlier plot, which mapcnd keeps
    }
    void TearDown() override {
        art_select_set = nullptr;
        GraphdTest::TearDown();
    }
    // Set 2, named PART, of the elements given; ELSET makes it current.
    static void part(const std::vector<int>& elements) {
        csetf.NSET = 2;
        csetf.SETNAM(2) = Word8("PART");
        csetf.ISFRST(2) = 1;
        csetf.ISELEM(1) = 0;
        csetf.ISNEXT(1) = 0;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            csetf.ISELEM(k) = elements[i];
            csetf.ISNEXT(k) = i + 1 < elements.size() ? k + 1 : 0;
        }
        csetf.ISLAST(2) = std::max<int>(static_cast<int>(elements.size()), 1);
        csetf.ISFREE = csetf.ISLAST(2) + 1;
        art_select_set = [](int) { csetf.ISCUR = 2; };
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const Drawn& d : screen->of(Drawn::TEXT)) v.push_back(d.text);
        return v;
    }
};

TEST_F(MapcndTest, AnEmptySetShowsNoDisplacementInTheLegend) {
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    fill_solution([](double x, double) { return x; });
    part({});
    record("ELSET=PART");
    mapcnd(du(), dv());
    const auto v = texts();
    for (const char* line : {"MIN=", "MAX=", "SET=PART"})
        EXPECT_NE(std::find(v.begin(), v.end(), line), v.end()) << line;
    // No value follows either line.
    for (const std::string& t : v) {
        if (t.rfind("MIN=", 0) == 0 || t.rfind("MAX=", 0) == 0) {
            EXPECT_EQ(t.size(), 4u) << t;
        }
    }
    // The same set holding the element shows its displacements.
    part({1});
    screen->drawn.clear();
    record("ELSET=PART");
    mapcnd(du(), dv());
    const auto w = texts();
    // The smallest displacement is 0 up to rounding, which the legend shows
    // as it is: a value that is not 0 never reads as 0.
    const auto min = std::find_if(w.begin(), w.end(),
                                  [](const std::string& t) { return t.rfind("MIN=", 0) == 0; });
    ASSERT_NE(min, w.end());
    EXPECT_LT(std::abs(std::stod(min->substr(4))), 1e-15) << *min;
    EXPECT_NE(std::find(w.begin(), w.end(), "MAX= 1"), w.end());
}

TEST_F(MapcndTest, NoDisplacementDrawsTheOutlinesOnOneAnotherInTheStatedFrame) {
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    record("MESH=ON,LASER=ON");
    mapcnd(du(), dv());
    // The unit square: 1.4 times the half-widths about the centre, 1.6 below.
    EXPECT_NEAR(cxmin.XMIN, -0.2, 1e-7);
    EXPECT_NEAR(cxmin.XMAX, 1.2, 1e-7);
    EXPECT_NEAR(cxmin.YMIN, -0.3, 1e-7);
    EXPECT_NEAR(cxmin.YMAX, 1.2, 1e-7);
    EXPECT_EQ(cscale.LAYOUT, 2);
    Pgm on;
    ASSERT_TRUE(render("on", on));
    // The outline runs along the square's sides, nowhere else inside the frame.
    for (double t : {0.1, 0.5, 0.9}) {
        EXPECT_LT(ink_at(on, t, 0.0), 128) << t;
        EXPECT_LT(ink_at(on, 1.0, t), 128) << t;
        EXPECT_LT(ink_at(on, t, 1.0), 128) << t;
        EXPECT_LT(ink_at(on, 0.0, t), 128) << t;
        EXPECT_EQ(ink_at(on, t, 0.5), 255) << t;
        EXPECT_EQ(ink_at(on, 0.5, t), 255) << t;
        EXPECT_EQ(ink_at(on, -0.1, t), 255) << t;
        EXPECT_EQ(ink_at(on, t, -0.15), 255) << t;
    }
    // Without the undeformed outlines the picture is the same: the deformed
    // outline covers the undeformed one.
    record("LASER=OFF");
    mapcnd(du(), dv());
    Pgm off;
    ASSERT_TRUE(render("off", off));
    EXPECT_EQ(on.width, off.width);
    EXPECT_TRUE(on.gray == off.gray);
}

TEST_F(MapcndTest, TheFrameTakesEachDirectionFromItsOwnExtents) {
    const struct {
        int nx, ny;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        // 1.4 times the half-width across, 1.6 times the half-height below
        // the centre and 1.4 above it.
        {2, 1, 1.0 - 1.4, 1.0 + 1.4, 0.5 - 0.8, 0.5 + 0.7},
        {1, 2, 0.5 - 0.7, 0.5 + 0.7, 1.0 - 1.6, 1.0 + 1.4},
    };
    for (const auto& c : cases) {
        reset_database();
        MeshBuilder b(c.nx, c.ny);
        ASSERT_EQ(b.build(), "");
        record("MESH=ON");
        mapcnd(du(), dv());
        EXPECT_NEAR(cxmin.XMIN, c.xmin, 1e-6) << c.nx << " by " << c.ny;
        EXPECT_NEAR(cxmin.XMAX, c.xmax, 1e-6) << c.nx << " by " << c.ny;
        EXPECT_NEAR(cxmin.YMIN, c.ymin, 1e-6) << c.nx << " by " << c.ny;
        EXPECT_NEAR(cxmin.YMAX, c.ymax, 1e-6) << c.nx << " by " << c.ny;
    }
}

TEST_F(MapcndTest, TheOutlineMovesByScaleTimesTheDisplacement) {
    MeshBuilder b(1, 1);
    b.default_order(2);
    ASSERT_EQ(b.build(), "");
    fill_solution([](double, double y) { return y * y; });  // x displacement
    record("SCALE=0.2,LASER=D");
    mapcnd(du(), dv());
    EXPECT_EQ(cdefor.SCALE, 0.2);
    // The last element's outline: every point moved across by 0.2 y**2.
    ASSERT_GT(cdefor2.NSIDPT, 30);
    for (int i = 1; i < cdefor2.NSIDPT - 1; ++i) {
        const double y = cdefor2.SIDPT(2, i);
        EXPECT_NEAR(cdefor2.DEFPT(1, i) - cdefor2.SIDPT(1, i), 0.2 * y * y, 1e-12) << i;
        EXPECT_EQ(cdefor2.DEFPT(2, i), y) << i;
    }
    // The frame stays that of the undeformed square.
    EXPECT_NEAR(cxmin.XMAX, 1.2, 1e-7);
    // The smallest and largest displacement at the nodes.
    ASSERT_GE(credraw.NLEG0, 2);
    EXPECT_NEAR(clegend.LEGVAL(1), 0.0, 1e-12);
    EXPECT_NEAR(clegend.LEGVAL(2), 1.0, 1e-12);
    Pgm d;
    ASSERT_TRUE(render("d", d));
    for (double t : {0.25, 0.5, 0.75}) {
        // The sides x = 0 and x = 1 bent to x + 0.2 t**2 and the top moved by 0.2.
        EXPECT_LT(ink_at(d, 0.2 * t * t, t), 128) << t;
        EXPECT_LT(ink_at(d, 1.0 + 0.2 * t * t, t), 128) << t;
        EXPECT_LT(ink_at(d, t + 0.2, 1.0), 128) << t;
        EXPECT_LT(ink_at(d, t, 0.0), 128) << t;
        // The undeformed sides are not drawn (no MESH ON), nor the chords.
        EXPECT_EQ(ink_at(d, 1.0, t), 255) << t;
        EXPECT_EQ(ink_at(d, 0.2 * t, t), 255) << t;
    }
    // A call without SCALE takes 0.02 again.
    record("LASER=E");
    mapcnd(du(), dv());
    EXPECT_NEAR(cdefor.SCALE, 0.02, 1e-9);
}

TEST_F(MapcndTest, ACurvedSideOfOrderOneIsOutlinedByNinePoints) {
    // Side 2 bends to x = 1 + 0.2 y**2, the other sides stay straight. Its
    // mid-side node is placed at order 2, then the side is made order 1 with
    // the node kept: a 9-node geometry at order 1.
    MeshBuilder b(1, 1);
    b.map([](double x, double y) { return std::array<double, 2>{x + 0.2 * y * y * x, y}; });
    b.edge_order(1, 2, 2);
    ASSERT_EQ(b.build(), "");
    int& side2 = celem.NICK(6, slot_of(1));
    side2 = node_of(side2) * 100 + 1;
    record("MESH=ON");
    mapcnd(du(), dv());
    // Vertex 1, then side 2 from vertex 2 to 3 in 9 points, then vertices 4
    // and 1: sides 1, 3 and 4 by their end points.
    ASSERT_EQ(cdefor2.NSIDPT - 1, 12);
    for (int i = 0; i <= 8; ++i) {
        const double y = i / 8.0;
        EXPECT_NEAR(cdefor2.SIDPT(1, 2 + i), 1.0 + 0.2 * y * y, 1e-12) << i;
        EXPECT_NEAR(cdefor2.SIDPT(2, 2 + i), y, 1e-12) << i;
    }
    EXPECT_NEAR(cdefor2.SIDPT(1, 11), 0.0, 1e-12);
    EXPECT_NEAR(cdefor2.SIDPT(2, 11), 1.0, 1e-12);
}

TEST(Quaind, EndPointsOnlyForAStraightSideOfOrderOne) {
    // The unit square with side 2's mid-side node moved out to (1.2, 0.5).
    NodePoints xn;
    const double node[9][2] = {{0, 0},     {1, 0},   {1, 1},   {0, 1},    {0.5, 0},
                               {1.2, 0.5}, {0.5, 1}, {0, 0.5}, {0.5, 0.5}};
    for (int k = 1; k <= 9; ++k) xn(1, k) = node[k - 1][0], xn(2, k) = node[k - 1][1];
    const struct {
        int side, order, points;
    } cases[] = {
        {1, 1, 2}, {1, -1, 2}, {1, 2, 9}, {3, 3, 9},  // straight sides
        {2, 1, 9}, {2, -1, 9}, {2, 2, 9},             // the bent one
    };
    cdefor = Cdefor{};
    for (int k = 1; k <= 9; ++k) cdefor.LOC(k) = 0;
    for (const auto& c : cases) {
        cdefor2 = Cdefor2{};
        cdefor2.NSIDPT = 1;
        quaind(c.side, c.order, xn, 1.0);
        ASSERT_EQ(cdefor2.NSIDPT - 1, c.points) << c.side << " " << c.order;
        // From the side's first vertex to its last, through the mid-side node.
        EXPECT_EQ(cdefor2.SIDPT(1, 1), xn(1, c.side));
        EXPECT_EQ(cdefor2.SIDPT(2, c.points), xn(2, c.side % 4 + 1));
        if (c.points == 9) {
            EXPECT_DOUBLE_EQ(cdefor2.SIDPT(1, 5), xn(1, 4 + c.side));
            EXPECT_DOUBLE_EQ(cdefor2.SIDPT(2, 5), xn(2, 4 + c.side));
        }
    }
}

TEST(Quaind, PointsFollowTheSideOrder) {
    NodePoints xn;
    const double corner[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int k = 1; k <= 4; ++k) {
        xn(1, k) = corner[k - 1][0], xn(2, k) = corner[k - 1][1];
        xn(1, 4 + k) = (corner[k - 1][0] + corner[k % 4][0]) / 2;
        xn(2, 4 + k) = (corner[k - 1][1] + corner[k % 4][1]) / 2;
    }
    xn(1, 9) = 1.0, xn(2, 9) = 0.5;
    cdefor = Cdefor{};
    cdefor2 = Cdefor2{};
    for (int k = 1; k <= 9; ++k) cdefor.LOC(k) = k <= 4 ? 1 : 0;
    // A constant displacement (0.5, -1) on the vertex functions.
    for (int i = 1; i <= 4; ++i) cdefor2.DOFX(i) = 0.5, cdefor2.DOFY(i) = -1.0;
    cdefor.SCALE = 2.0;
    quaind(3, 1, xn, 2.0);
    quaind(4, 3, xn, 2.0);
    ASSERT_EQ(cdefor2.NSIDPT, 1 + 2 + 9);
    // Side 3 from vertex 3 to 4, then side 4 from 4 down to 1.
    EXPECT_EQ(cdefor2.SIDPT(1, 1), 2.0);
    EXPECT_EQ(cdefor2.SIDPT(1, 2), 0.0);
    EXPECT_EQ(cdefor2.SIDPT(2, 3), 1.0);
    EXPECT_EQ(cdefor2.SIDPT(2, 11), 0.0);
    for (int i = 1; i < cdefor2.NSIDPT; ++i) {
        EXPECT_DOUBLE_EQ(cdefor2.DEFPT(1, i), cdefor2.SIDPT(1, i) + 1.0);
        EXPECT_DOUBLE_EQ(cdefor2.DEFPT(2, i), cdefor2.SIDPT(2, i) - 2.0);
    }
}

}  // namespace
}  // namespace kavren::testing
