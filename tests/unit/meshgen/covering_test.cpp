// The check that the elements of an initial mesh cover their domain once:
// blocks that match along their common sides pass at every size and place;
// overlapping blocks, and blocks meshed with other points along a common side,
// are named alike at every size and place; and at BOUNDARY's END, before the
// node numbers are compacted, the same check names the generated blocks.
#include "meshgen/covering.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.hpp"
#include "meshgen/boundary.hpp"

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
        // A vertex across a thin column or layer from a side is not on it,
        // though it lies far within the reach of the side's own element.
        {"mesh_with_a_column_of_1e_7",
         Mesh()
             .block(5, -3, 6, -2, 2, 2)
             .block(6, -3, 6.0000001, -2, 1, 2)
             .block(6.0000001, -3, 7, -2, 1, 2),
         ""},
        {"blocks_on_both_sides_of_a_layer_of_1e_10",
         Mesh()
             .block(0, 0, 1, 1, 2, 2)
             .block(0, 1, 1, 1 + 1e-10, 2, 1)
             .block(0, 1 + 1e-10, 1, 2, 2, 2),
         ""},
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
        {"column_with_other_points_than_the_block_beside_it",
         Mesh()
             .block(0, 0, 1, 1, 1, 2)
             .block(1, 0, 1 + 1e-7, 1, 1, 2)
             .block(1 + 1e-7, 0, 2, 1, 1, 4),
         "NODE 12 LIES ON A SIDE OF ELEMENT 1: THE BLOCKS DO NOT MATCH"},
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

//// against an oracle ////

// Blocks of 4-node elements whose corners lie on a lattice of whole units and
// whose points split each side into 1 to 5 equal parts: every grid point is
// a whole number of 60ths, so that the oracle decides in integers what the
// check decides in doubles.
struct LatticeBlock {
    int x0, y0, x1, y1, nx, ny;  // corners in units, parts along x and y

    // Whether the point (px, py), in 60ths, is a grid point of the block.
    bool grid_point(long px, long py) const {
        const long X0 = 60L * x0, X1 = 60L * x1, Y0 = 60L * y0, Y1 = 60L * y1;
        return px >= X0 && px <= X1 && py >= Y0 && py <= Y1 && (px - X0) * nx % (X1 - X0) == 0 &&
               (py - Y0) * ny % (Y1 - Y0) == 0;
    }
    bool on_outline(long px, long py) const {
        const long X0 = 60L * x0, X1 = 60L * x1, Y0 = 60L * y0, Y1 = 60L * y1;
        return px >= X0 && px <= X1 && py >= Y0 && py <= Y1 &&
               (px == X0 || px == X1 || py == Y0 || py == Y1);
    }
    long gx(int i) const { return 60L * x0 + 60L * (x1 - x0) * i / nx; }
    long gy(int j) const { return 60L * y0 + 60L * (y1 - y0) * j / ny; }
};

// What covering_fault must find: "OVERLAP" where two blocks share an area,
// else "DO NOT MATCH" where a grid point of one lies on the outline of
// another without being one of its grid points, else nothing.
std::string oracle(const std::vector<LatticeBlock>& blocks) {
    for (std::size_t a = 0; a < blocks.size(); ++a)
        for (std::size_t b = a + 1; b < blocks.size(); ++b) {
            const LatticeBlock &p = blocks[a], &q = blocks[b];
            if (std::min(p.x1, q.x1) > std::max(p.x0, q.x0) &&
                std::min(p.y1, q.y1) > std::max(p.y0, q.y0))
                return "OVERLAP";
        }
    for (const LatticeBlock& p : blocks)
        for (const LatticeBlock& q : blocks)
            for (int i = 0; i <= p.nx; ++i)
                for (int j = 0; j <= p.ny; ++j)
                    if (&p != &q && q.on_outline(p.gx(i), p.gy(j)) &&
                        !q.grid_point(p.gx(i), p.gy(j)))
                        return "DO NOT MATCH";
    return "";
}

// Random sets of two or three blocks on a small lattice, so that they often
// overlap, meet along a side with the same or other points, or meet at a
// corner; the whole mesh turned, scaled and moved. The check finds what the
// oracle finds, each kind of answer many times over.
TEST(CoveringOracle, FindsWhatTheBlocksGeometryGives) {
    std::mt19937 rng(20261213);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::map<std::string, int> seen;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<LatticeBlock> blocks;
        const int count = pick(2, 3);
        for (int b = 0; b < count; ++b) {
            const int x0 = pick(0, 3), y0 = pick(0, 3);
            blocks.push_back({x0, y0, x0 + pick(1, 2), y0 + pick(1, 2), pick(1, 5), pick(1, 5)});
        }
        // The mesh: nodes numbered once per lattice point.
        std::map<std::pair<long, long>, int> number;
        std::vector<ElementOutline> elements;
        std::vector<double> x{0.0}, y{0.0};
        const double turn = std::uniform_real_distribution<double>(0.0, 2 * PI)(rng);
        const double scale = std::pow(10.0, pick(-6, 3)), shift = pick(-5, 5) * scale;
        auto node = [&](long px, long py) {
            auto [it, fresh] = number.try_emplace({px, py}, static_cast<int>(x.size()));
            if (fresh) {
                const double u = px / 60.0, v = py / 60.0;
                x.push_back(scale * (std::cos(turn) * u - std::sin(turn) * v) + shift);
                y.push_back(scale * (std::sin(turn) * u + std::cos(turn) * v) + shift);
            }
            return it->second;
        };
        for (const LatticeBlock& b : blocks)
            for (int j = 0; j < b.ny; ++j)
                for (int i = 0; i < b.nx; ++i)
                    elements.push_back(
                        {{node(b.gx(i), b.gy(j)), node(b.gx(i + 1), b.gy(j)),
                          node(b.gx(i + 1), b.gy(j + 1)), node(b.gx(i), b.gy(j + 1))},
                         {}});
        const std::string want = oracle(blocks), got = covering_fault(elements, x, y);
        ++seen[want];
        const bool agrees = want.empty() ? got.empty() : got.find(want) != std::string::npos;
        if (!agrees) {
            std::string text;
            for (const LatticeBlock& b : blocks)
                text += " [" + std::to_string(b.x0) + "," + std::to_string(b.x1) + "]x[" +
                        std::to_string(b.y0) + "," + std::to_string(b.y1) + "] in " +
                        std::to_string(b.nx) + "x" + std::to_string(b.ny);
            ADD_FAILURE() << "trial " << trial << ":" << text << ", turned " << turn << ", scale "
                          << scale << ": expected \"" << want << "\", got \"" << got << "\"";
        }
    }
    for (const char* kind : {"", "OVERLAP", "DO NOT MATCH"})
        EXPECT_GE(seen[kind], 100) << "too few cases of \"" << kind << "\"";
}

//// at BOUNDARY's END ////

class BlocksAtEnd : public GeneratorTest {
  protected:
    // The left block [0,1]^2 in 2 x 2 elements, the right one [1,2] x [0,1]
    // in n x n, generated and merged as BOUNDARY's END merges them.
    void two_blocks(int n) {
        const std::string m = std::to_string(n + 1), l = std::to_string(n);
        generate_and_merge(
            "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nPOINT=4,IJ=1,1," + m +
            "," + m +
            ",REGION=B\nXY,1,0,XY,2,0,XY,2,1,XY,1,1\nEND\nEND\n"
            "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=ONE\nENDLOOPS\nILOOP=" +
            l + "\nJLOOP=" + l + "\nLINEAR,1,1,REGION=B\nENDLOOPS\nEND\n");
        ASSERT_EQ(ccon.NELG, 4 + n * n);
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
