// The check that the elements of an initial mesh cover their domain once:
// blocks that match along their common sides pass at every size and place;
// overlapping blocks, and blocks meshed with other points along a common side,
// are named alike at every size and place; and at BOUNDARY's END, before the
// node numbers are compacted, the same check names the generated blocks.
#include "meshgen/covering.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.hpp"
#include "meshgen/boundary.hpp"
#include "meshgen/elements.hpp"
#include "meshgen/nodes.hpp"

namespace kavren::testing {
namespace {

constexpr double PI = 3.14159265358979323846;

// A mesh built from blocks; nodes at the same place are one node.
struct Mesh {
    std::vector<ElementOutline> elements;
    std::vector<double> x{0.0}, y{0.0};
    std::map<std::pair<double, double>, int> at;

    int node(double px, double py) {
        auto [it, fresh] = at.try_emplace({px, py}, static_cast<int>(x.size()));
        if (fresh) {
            x.push_back(px);
            y.push_back(py);
        }
        return it->second;
    }
    // [x0,x1] x [y0,y1] in nx by ny 4-node elements.
    Mesh& block(double x0, double y0, double x1, double y1, int nx, int ny) {
        auto px = [&](int i) { return x0 + (x1 - x0) * i / nx; };
        auto py = [&](int j) { return y0 + (y1 - y0) * j / ny; };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                elements.push_back({{node(px(i), py(j)), node(px(i + 1), py(j)),
                                     node(px(i + 1), py(j + 1)), node(px(i), py(j + 1))},
                                    {}});
        return *this;
    }
    // One 9-node element on [x0,x1] x [y0,y1] (its mid-side nodes midway).
    Mesh& quadratic(double x0, double y0, double x1, double y1) {
        const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
        elements.push_back({{node(x0, y0), node(x1, y0), node(x1, y1), node(x0, y1)},
                            {node(xm, y0), node(x1, ym), node(xm, y1), node(x0, ym)}});
        return *this;
    }
    // The quarter annulus r1 < r < r2 in n 9-node elements round it, their
    // inner and outer mid-side nodes on the circles.
    Mesh& annulus(double r1, double r2, int n) {
        auto p = [&](double r, double a) { return node(r * std::cos(a), r * std::sin(a)); };
        for (int k = 0; k < n; ++k) {
            const double a0 = PI / 2 * k / n, a1 = PI / 2 * (k + 1) / n, am = (a0 + a1) / 2;
            const double rm = (r1 + r2) / 2;
            elements.push_back({{p(r1, a0), p(r2, a0), p(r2, a1), p(r1, a1)},
                                {p(rm, a0), p(r2, am), p(rm, a1), p(r1, am)}});
        }
        return *this;
    }
    // The fault of the mesh scaled by s and moved by (c, c).
    std::string fault(double s = 1.0, double c = 0.0) const {
        std::vector<double> xs(x), ys(y);
        for (std::size_t n = 1; n < xs.size(); ++n) {
            xs[n] = s * xs[n] + c;
            ys[n] = s * ys[n] + c;
        }
        return covering_fault(elements, xs, ys);
    }
};

struct Case {
    const char* name;
    Mesh mesh;
    std::string fault;  // "" for a mesh that covers its domain once
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> cases() {
    return {
        {"square_in_two_by_two", Mesh().block(0, 0, 1, 1, 2, 2), ""},
        {"l_of_three_blocks",
         Mesh().block(0, 0, 1, 1, 2, 2).block(1, 0, 2, 1, 2, 2).block(0, 1, 1, 2, 2, 2), ""},
        {"blocks_meeting_at_a_corner", Mesh().block(0, 0, 1, 1, 2, 2).block(1, 1, 2, 2, 2, 2), ""},
        {"blocks_of_other_sizes_matching_along_a_side",
         Mesh().block(0, 0, 2, 1, 4, 2).block(2, 0, 3, 1, 2, 2), ""},
        {"plate_on_a_thin_coating", Mesh().block(0, 0, 10, 1, 10, 2).block(0, -5e-6, 10, 0, 10, 1),
         ""},
        {"quarter_annulus_of_curved_elements", Mesh().annulus(1, 2, 4), ""},
        {"linear_element_beside_a_quadratic_one",
         Mesh().quadratic(0, 0, 1, 1).block(1, 0, 2, 1, 1, 1), ""},
        {"block_laid_over_another", Mesh().block(0, 0, 2, 1, 2, 2).block(1.3, 0.2, 3, 1.4, 2, 2),
         "ELEMENTS 2 AND 5 OVERLAP"},
        {"block_inside_another", Mesh().block(0, 0, 3, 3, 1, 1).block(1, 1, 2, 2, 1, 1),
         "ELEMENTS 1 AND 2 OVERLAP"},
        {"square_given_twice", Mesh().block(0, 0, 1, 1, 1, 1).block(0, 0, 1, 1, 2, 2),
         "ELEMENTS 1 AND 2 OVERLAP"},
        // No vertex inside the other element: the blocks share a line.
        {"block_moved_along_a_side", Mesh().block(0, 0, 1, 1, 1, 1).block(0.5, 0, 1.5, 1, 1, 1),
         "ELEMENTS 1 AND 2 OVERLAP"},
        // No vertex inside or on the other element: the sides cross.
        {"bars_that_cross", Mesh().block(0, 1, 3, 2, 1, 1).block(1, 0, 2, 3, 1, 1),
         "ELEMENTS 1 AND 2 OVERLAP"},
        {"three_points_against_five", Mesh().block(0, 0, 1, 1, 2, 2).block(1, 0, 2, 1, 4, 4),
         "NODE 12 LIES ON A SIDE OF ELEMENT 2: THE BLOCKS DO NOT MATCH"},
        {"coating_with_other_points_than_its_plate",
         Mesh().block(0, 0, 10, 1, 10, 2).block(0, -5e-6, 10, 0, 5, 1),
         "NODE 2 LIES ON A SIDE OF ELEMENT 21: THE BLOCKS DO NOT MATCH"},
        {"vertex_at_the_mid_side_node_of_a_quadratic_element",
         Mesh().quadratic(0, 0, 1, 1).block(1, 0, 2, 1, 1, 2),
         "NODE 6 LIES ON A SIDE OF ELEMENT 1: THE BLOCKS DO NOT MATCH"},
        // The element's outer mid-side node, on the circle of radius 2 at 45
        // degrees, is the corner of a square outside it.
        {"vertex_at_the_mid_side_node_of_a_curved_side",
         Mesh().annulus(1, 2, 1).block(2 * std::cos(PI / 4), 2 * std::sin(PI / 4),
                                       2 * std::cos(PI / 4) + 1, 2 * std::sin(PI / 4) + 1, 1, 1),
         "NODE 6 LIES ON A SIDE OF ELEMENT 1: THE BLOCKS DO NOT MATCH"},
    };
}

class Covering : public ::testing::TestWithParam<Case> {};

// The same answer for the mesh at every size from 1E-6 to 1E3, at (0,0) and
// moved off it by 7 times its size.
TEST_P(Covering, IsTheSameAtEverySizeAndPlace) {
    const Case& c = GetParam();
    for (const double s : {1.0, 1e-6, 1e-3, 1e3})
        for (const double shift : {0.0, 7.0}) {
            SCOPED_TRACE(::testing::Message() << "size " << s << ", moved by " << shift * s);
            EXPECT_EQ(c.mesh.fault(s, shift * s), c.fault);
        }
}

INSTANTIATE_TEST_SUITE_P(Meshes, Covering, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

//// at BOUNDARY's END ////

class BlocksAtEnd : public GeneratorTest {
  protected:
    // The left block [0,1]^2 in 2 x 2 elements, the right one [1,2] x [0,1]
    // in n x n, generated and merged as BOUNDARY's END merges them.
    void two_blocks(int n) {
        const std::string m = std::to_string(n + 1), l = std::to_string(n);
        deck("NODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nPOINT=4,IJ=1,1," + m +
             "," + m +
             ",REGION=B\nXY,1,0,XY,2,0,XY,2,1,XY,1,1\nEND\nEND\n"
             "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=ONE\nENDLOOPS\nILOOP=" +
             l + "\nJLOOP=" + l + "\nLINEAR,1,1,REGION=B\nENDLOOPS\nEND\n");
        int blocks = 0;
        ASSERT_EQ(read(), 0);
        rnode(blocks);
        ASSERT_EQ(read(), 0);
        blocks = 0;
        relem(blocks);
        ASSERT_EQ(ccon.NELG, 4 + n * n);
        ovrlap();
    }
};

TEST_F(BlocksAtEnd, NamesANodeOnAnotherBlocksSide) {
    two_blocks(4);
    EXPECT_TRUE(report_blocks_fault());
    // Node 15 of B's grid, (1, 0.25), on the right side of element 3.
    EXPECT_EQ(errors(), " *** NODE 15 LIES ON A SIDE OF ELEMENT 3: THE BLOCKS DO NOT MATCH\n");
}

TEST_F(BlocksAtEnd, SaysNothingOfBlocksThatMatch) {
    two_blocks(2);
    EXPECT_FALSE(report_blocks_fault());
    EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace kavren::testing
