// Nodes that the generator places by an angle: a multiple of 90 degrees
// puts them on the axes, and two commands that mean one point by different
// routes (a seam of a whole turn, a mirror of a node on its own line, a turn
// of a local system, a pole and an angle) give one point, to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.hpp"
#include "meshgen/tables.hpp"

namespace kavren::testing {
namespace {

constexpr double H = M_SQRT1_2;

struct At {
    int region, i, j;
    double x, y;
};

struct AngleCase {
    const char* name;
    std::string records;   // the NODES level's records
    std::vector<At> want;  // exactly these coordinates
};

// A square of 3 x 3 nodes at 0, 0.5 and 1 in region ONE.
const std::string kSquare = "GRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\n";

const AngleCase kCases[] = {
    {"ellipse_axes_and_seam",
     "ELLIPSE\nIJ=1,1,1,9,ANGLE=0,360,RADII=2,1\nEND\n",
     {{1, 1, 1, 2, 0},
      {1, 1, 2, 2 * H, H},
      {1, 1, 3, 0, 1},
      {1, 1, 5, -2, 0},
      {1, 1, 7, 0, -1},
      {1, 1, 9, 2, 0}}},
    {"ellipse_beyond_a_turn_and_backwards",
     "ELLIPSE\nIJ=1,1,5,1,ANGLE=450,90,RADII=3,3,CS=-1,2\nEND\n",
     {{1, 1, 1, -1, 5}, {1, 2, 1, 2, 2}, {1, 3, 1, -1, -1}, {1, 4, 1, -4, 2}, {1, 5, 1, -1, 5}}},
    {"ellipse_in_a_turned_system",
     "ELLIPSE\nIJ=1,1,1,3,ANGLE=-90,90,RADII=2,1,CS=1,1,90\nEND\n",
     {{1, 1, 1, 2, 1}, {1, 1, 2, 1, 3}, {1, 1, 3, 0, 1}}},
    {"point_in_turned_systems",
     "POINT\nIJ=1,1,XY=1,0,CS=5,5,90\nIJ=2,1,XY=1,0,CS=5,5,180\nIJ=3,1,XY=1,0,CS=5,5,-90\n"
     "IJ=4,1,XY=0.5,0.25,CS=5,5,450\nIJ=5,1,XY=2,2,CS=0,0,-45\nEND\n",
     {{1, 1, 1, 5, 6},
      {1, 2, 1, 4, 5},
      {1, 3, 1, 5, 4},
      {1, 4, 1, 4.75, 5.5},
      {1, 5, 1, 2 * std::sqrt(2.0), 0}}},
    {"grid_in_a_turned_system",
     "GRID\nPOINT=4,IJ=1,1,3,3,CS=0,0,90\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\n",
     {{1, 1, 1, 0, 0}, {1, 2, 1, 0, 0.5}, {1, 3, 1, 0, 1}, {1, 3, 3, -1, 1}, {1, 1, 3, -1, 0}}},
    {"pole_and_angle",
     "POINT\nIJ=1,1,RT=2,90,PS=1,1\nIJ=2,1,RT=2,180,PS=1,1\nIJ=3,1,RT=2,270,PS=1,1,CW\n"
     "IJ=4,1,RT=2,-360,PS=1,1\nIJ=5,1,RT=4,135,PS=0,0\nEND\n",
     {{1, 1, 1, 1, 3},
      {1, 2, 1, -1, 1},
      {1, 3, 1, 1, 3},
      {1, 4, 1, 3, 1},
      {1, 5, 1, -4 * H, 4 * H}}},
    // Each mirror line holds a side of the square, whose nodes are their own
    // images; 0 and 180 degrees are one mirror.
    {"mirrors_at_quarter_turns",
     kSquare + "REFLECT\nIJ=1,1,3,3,REGION=A,FROM=ONE,LINE=0,0,180,1,3,3,1\n"
               "IJ=1,1,3,3,REGION=B,FROM=ONE,LINE=0,0,0,1,3,3,1\n"
               "IJ=1,1,3,3,REGION=C,FROM=ONE,LINE=0,0,90,3,1,1,3\n"
               "IJ=1,1,3,3,REGION=D,FROM=ONE,LINE=1,7,270,3,1,1,3\nEND\n",
     {{2, 1, 3, 0, 0},
      {2, 2, 3, 0.5, 0},
      {2, 3, 3, 1, 0},
      {2, 2, 1, 0.5, -1},
      {3, 1, 3, 0, 0},
      {3, 2, 3, 0.5, 0},
      {3, 3, 3, 1, 0},
      {3, 2, 1, 0.5, -1},
      {4, 3, 1, 0, 0},
      {4, 3, 2, 0, 0.5},
      {4, 3, 3, 0, 1},
      {4, 1, 2, -1, 0.5},
      {5, 1, 1, 1, 0},
      {5, 1, 2, 1, 0.5},
      {5, 1, 3, 1, 1},
      {5, 3, 2, 2, 0.5}}},
    {"mirror_on_the_diagonal",
     kSquare + "REFLECT\nIJ=1,1,3,3,REGION=A,FROM=ONE,LINE=0,0,45,1,1,3,3\nEND\n",
     {{2, 1, 1, 0, 0}, {2, 2, 2, 0.5, 0.5}, {2, 3, 3, 1, 1}, {2, 3, 1, 0, 1}, {2, 1, 3, 1, 0}}},
    {"connect_about_a_centre",
     "POINT\nIJ=1,1,XY=1,0\nIJ=1,3,XY=-1,0\nIJ=2,1,XY=0,-3\nIJ=2,5,XY=3,0\nEND\n"
     "CONNECT\nIJ=1,1,1,3,POLAR=0,0\nIJ=2,1,2,5,POLAR=0,0\nEND\n",
     {{1, 1, 2, 0, 1}, {1, 2, 3, 3 * H, -3 * H}}},
};

void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.name;
}

class AngleNodes : public GeneratorTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleNodes, LieExactlyWhereTheyAreMeant) {
    const AngleCase& c = GetParam();
    geometry(in_nodes(c.records));
    ASSERT_EQ(errors(), "");
    for (const At& a : c.want) {
        const int n = node_at(a.i, a.j, a.region);
        ASSERT_NE(n, 0) << "no node at " << a.i << "," << a.j << " of region " << a.region;
        EXPECT_EQ(cnodet.XGEN(n), a.x) << a.i << "," << a.j << " of region " << a.region;
        EXPECT_EQ(cnodet.YGEN(n), a.y) << a.i << "," << a.j << " of region " << a.region;
    }
}

INSTANTIATE_TEST_SUITE_P(Generator, AngleNodes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Half a circle of radius 3 in n points from (3, 0) to (-3, 0), written to
// 15 decimals as a user's program would write it.
std::string half_circle(int n) {
    std::string f = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        const double t = M_PI * i / (n - 1);
        char line[80];
        std::snprintf(line, sizeof line, "%.15f %.15f\n", 3 * std::cos(t), 3 * std::sin(t));
        f += line;
    }
    return f;
}

TEST_F(GeneratorTest, TheEndsOfAnArcAreItsFirstAndLastPointsTurnedAsAPointIs) {
    // Splines of 3 to 98 points share their ends, turned by 30 degrees about
    // (1, 2), with the point POINT places there; turned by 90 degrees about
    // (3, 0) the ends lie on the axes through it.
    const int counts[] = {3, 7, 25, 60, 98};
    std::string records = "ARC\n";
    for (int k = 0; k < 5; ++k) {
        const std::string name = "p" + std::to_string(counts[k]);
        std::ofstream("data/" + name) << half_circle(counts[k]);
        records += "FILE=" + name + ",IJ=" + std::to_string(k + 1) + ",1," + std::to_string(k + 1) +
                   ",9" + (k == 0 ? ",CS=1,2,30" : "") + "\n";
    }
    records += "FILE=P98,IJ=6,1,6,9,CS=3,0,90\nEND\nPOINT\nIJ=7,1,XY=3,0,CS=1,2,30\nEND\n";
    geometry(in_nodes(records));
    ASSERT_EQ(errors(), "");
    auto xy = [](int i, int j) {
        const int n = node_at(i, j);
        return std::pair{cnodet.XGEN(n), cnodet.YGEN(n)};
    };
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(xy(k, 1), xy(7, 1)) << counts[k - 1] << " points";
        EXPECT_EQ(xy(k, 9), xy(1, 9)) << counts[k - 1] << " points";
    }
    EXPECT_EQ(xy(6, 1), std::pair(3.0, 3.0));
    EXPECT_EQ(xy(6, 9), std::pair(3.0, -3.0));
}

}  // namespace
}  // namespace kavren::testing
