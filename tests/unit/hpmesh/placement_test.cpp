// Where refinement and enrichment place new nodes: in a ring of elements
// whose arcs are curve records no element folds, at any depth and order; in
// a ring thinner than the bulge of its arcs, where the established placement
// folds, every node lies on the polar grid of the ring; a side between two
// elements along a curve gets its new nodes on the curve there; an element
// whose established placement does not fold, straight or curved, keeps it to
// the last bit.
#include "hpmesh/placement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fem/shape.hpp"
#include "hpmesh/enrich.hpp"
#include "hpmesh/geometry.hpp"
#include "hpmesh/journal.hpp"
#include "hpmesh/primitives.hpp"
#include "hpmesh/refine.hpp"
#include "hpmesh/refinexy.hpp"
#include "hpmesh/tree.hpp"
#include "hpmesh_fixture.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "solution_probe.hpp"

namespace kavren::testing {
namespace {

using PlacementTest = MeshTest;

// The rings span the angles from T0 to T0 + 1 (radians), clear of the axes.
constexpr double T0 = 0.2;

// Circle record c of radius r about (0, 0).
void circle(int c, double r) {
    cgeomtyp.NCURV = std::max(cgeomtyp.NCURV, c);
    cgeomtyp.IPGEOM(c) = 5 * c - 4;
    cgeomtyp.NPGEOM(c) = -5;
    const double rec[5] = {r, r, 0.0, 0.0, 0.0};
    for (int i = 0; i < 5; ++i) cgeomtyp.GEOM(5 * c - 4 + i) = rec[i];
}

// The ring radii[0] <= r <= radii[nx], T0 <= t <= T0 + 1, in nx x ny elements (x across
// the ring, y round it) of order p, each ring of elements between two of the
// radii; the inner arc (boundary 4) is circle 1, the outer one (boundary 2)
// circle 2, and the circles between the rings are the curves 3, 4, ... of the
// sides between the elements, as a hand-over finds them.
void quarter_ring(const std::vector<double>& radii, int ny, int p) {
    const int nx = static_cast<int>(radii.size()) - 1;
    MeshBuilder b(nx, ny);
    b.default_order(p);
    b.map([radii, nx, ny](double x, double y) {
        const int i = std::min(static_cast<int>(x), nx - 1);
        const double r = radii[i] + (x - i) * (radii[i + 1] - radii[i]);
        const double t = T0 + y / ny;
        return std::array<double, 2>{r * std::cos(t), r * std::sin(t)};
    });
    ASSERT_EQ(b.build(), "");
    circle(1, radii.front());
    circle(2, radii.back());
    cgeomtyp.IBCURV(4) = 101;
    cgeomtyp.IBCURV(2) = 201;
    keep_initial_geometry();
    for (int i = 1; i < nx; ++i) {
        circle(i + 2, radii[static_cast<std::size_t>(i)]);
        for (int j = 1; j <= ny; ++j) {
            cinigeo.ICURVS(2, (j - 1) * nx + i) = (i + 2) * 100 + 1;
            cinigeo.ICURVS(4, (j - 1) * nx + i + 1) = (i + 2) * 100 + 1;
        }
    }
}

std::vector<int> active_elements() {
    std::vector<int> a;
    int nel = 0;
    for (int i = 1; i <= cdata.NRELEM; ++i) a.push_back(nel = nelcon(nel));
    return a;
}

// What a step does to every element active before it.
enum class Step { refine, refine_x, refine_y, order2, order4, order8, edges_only };

void apply(Step s) {
    for (int nel : active_elements()) {
        if (!is_active(nel)) continue;
        double* uo = uold_flat();
        double* un = unew_flat();
        const int ic = icolu.ICOLU;
        int rc = MESH_DONE;
        switch (s) {
            case Step::refine:
                rc = refine(nel, uo, un, ic);
                break;
            case Step::refine_x:
                rc = refinexy(nel, 1, uo, un, ic);
                break;
            case Step::refine_y:
                rc = refinexy(nel, 2, uo, un, ic);
                break;
            case Step::order2:
                rc = enrich(nel, 2, uo, un, ic);
                break;
            case Step::order4:
                rc = enrich(nel, 4, uo, un, ic);
                break;
            case Step::order8:
                rc = enrich(nel, 8, uo, un, ic);
                break;
            // Order 3 on every side, none inside: the centre is the blend.
            case Step::edges_only:
                rc = enrich(nel, 33331, uo, un, ic);
                break;
        }
        ASSERT_EQ(rc, MESH_DONE) << nel;
    }
}

// The radii and angles of the grid points at depth `levels` of refinement
// (and their middles): every node of the ring lies on one of each.
bool on_grid(double v, double lo, double step, double tol) {
    const double k = (v - lo) / step;
    return std::fabs(k - std::round(k)) * step <= tol;
}

// No element folds, and the nodes of the elements in the rings marked thin
// (their own nodes, not the constrained ones) lie on the polar grid.
void expect_on_polar_grid(const std::vector<double>& radii, int ny, int levels,
                          const std::vector<bool>& thin) {
    const double half = std::ldexp(1.0, -(levels + 1));
    const int nx = static_cast<int>(radii.size()) - 1;
    for (int nel : active_elements()) {
        const int slot = slot_of(nel);
        const auto ring = static_cast<std::size_t>((master_box(nel).org - 1) % nx);
        for (int k = 1; k <= 9 && thin[ring]; ++k) {
            // A constrained node lies where its larger element's side has it.
            const int node = node_of(celem.NICK(k, slot));
            if (node <= 0 || order_of(celem.NICK(k, slot)) <= 0) continue;
            const double x = cnode.XNOD(1, node), y = cnode.XNOD(2, node);
            const double r = std::hypot(x, y), t = std::atan2(y, x);
            bool in_ring = false;
            for (std::size_t i = 0; i + 1 < radii.size(); ++i) {
                const double lo = radii[i], hi = radii[i + 1];
                if (r < lo - 1e-12 || r > hi + 1e-12) continue;
                in_ring = in_ring || on_grid(r, lo, (hi - lo) * half, 1e-6 * (hi - lo) * half);
            }
            EXPECT_TRUE(in_ring) << "node " << node << " of element " << nel << " at r = " << r;
            EXPECT_TRUE(on_grid(t, T0, half / ny, 1e-12))
                << "node " << node << " of element " << nel << " at angle " << t;
        }
        Arr2<double, 2, 9> p;
        nodcor(nel, p);
        EXPECT_FALSE(map_folds(p.data())) << "element " << nel;
    }
}

// Layers from well above to far below the bulge of their arcs (0.016 for
// 4 elements over the ring's radian at r = 2), on either side of a curved
// side between two rings of elements.
TEST_F(PlacementTest, NoElementFoldsAndTheNodesOfAThinRingLieOnItsPolarGrid) {
    struct Case {
        const char* name;
        std::vector<double> radii;
        int ny, p;
        std::vector<Step> steps;
        int levels;              // refinements across the ring
        std::vector<bool> thin;  // the rings whose nodes lie on the polar grid
    };
    using S = Step;
    const Case cases[] = {
        {"linear, refined three times",
         {2, 2 + 2e-6},
         4,
         1,
         {S::refine, S::refine, S::refine},
         3,
         {true}},
        {"linear, order 2", {2, 2 + 2e-6}, 8, 1, {S::order2}, 0, {true}},
        {"linear, refined, order 8", {2, 2.2}, 4, 1, {S::refine, S::refine, S::order8}, 2, {false}},
        {"linear, edges of order 3", {2, 2 + 2e-4}, 4, 1, {S::edges_only}, 0, {true}},
        {"order 2, refined twice", {2, 2 + 2e-6}, 4, 2, {S::refine, S::refine}, 2, {true}},
        {"order 4, cut in both directions",
         {2, 2 + 2e-5},
         4,
         4,
         {S::refine_y, S::refine_x, S::refine_y},
         2,
         {true}},
        {"substrate and coating outside",
         {1, 2, 2 + 2e-6},
         4,
         1,
         {S::refine, S::refine, S::order4},
         2,
         // The substrate's refinement puts the new nodes of the side between
         // the rings on its chord, which folds nothing; the coating's sons
         // then take them, on the side they share, as they are.
         {false, false}},
        {"coating inside, order 2",
         {2 - 2e-6, 2, 3},
         4,
         2,
         {S::refine, S::refine_y},
         2,
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_database();
        quarter_ring(c.radii, c.ny, c.p);
        for (Step s : c.steps) apply(s);
        expect_on_polar_grid(c.radii, c.ny, c.levels, c.thin);
        EXPECT_EQ(check_database(), std::vector<std::string>{});
    }
}

// Without an interior node the centre of an element is the mean of its
// eight positions, to the last bit, and where the map through that point
// folds (a layer thinner than the bulge of its arcs), the blend of its sides:
// the polar point at the middle radius and angle.
TEST_F(PlacementTest, TheCentreWithoutAnInteriorNodeIsTheMeanOfTheEightUnlessThatFolds) {
    for (const double outer : {2.5, 2.0 + 2e-4}) {
        SCOPED_TRACE(outer);
        reset_database();
        quarter_ring({2, outer}, 2, 1);
        apply(Step::edges_only);
        Arr2<double, 2, 9> p;
        nodcor(1, p);
        ASSERT_EQ(order_of(celem.NICK(9, 1)), 0);
        EXPECT_FALSE(map_folds(p.data()));
        Arr2<double, 2, 9> mean = p;
        for (int c = 1; c <= 2; ++c) {
            double s = 0.0;
            for (int k = 1; k <= 8; ++k) s += p(c, k);
            mean(c, 9) = s / 8.0;
        }
        if (!map_folds(mean.data())) {
            EXPECT_EQ(p(1, 9), mean(1, 9));
            EXPECT_EQ(p(2, 9), mean(2, 9));
            continue;
        }
        ASSERT_LT(outer, 2.1);
        for (int c = 1; c <= 2; ++c) {
            double blend = 0.0;
            for (int k = 1; k <= 4; ++k) blend += 0.5 * p(c, k + 4) - 0.25 * p(c, k);
            EXPECT_NEAR(p(c, 9), blend, 1e-14);
        }
        EXPECT_NEAR(std::hypot(p(1, 9), p(2, 9)), 0.5 * (2.0 + outer), 1e-14);
        EXPECT_NEAR(std::atan2(p(2, 9), p(1, 9)), T0 + 0.25, 1e-14);
    }
}

// Two rings of one element each with a curved side between them, the first
// refined: its sons hang a vertex in the middle of the second one's side, as
// straight as that element of order 1 is; the second one's refinement, which
// folds nothing, leaves the vertex there, in the middle of the chord.
// Enriched instead, the second one's new middle node there, which folds
// nothing either, is that point too, and the hanging vertex stays on it.
TEST_F(PlacementTest, AHangingVertexLiesOnItsLargerSideWhoseNewNodesFollowTheCurve) {
    for (bool enriched : {false, true}) {
        SCOPED_TRACE(enriched ? "enriched" : "order 1");
        reset_database();
        quarter_ring({2, 2.5, 3}, 4, 1);
        ASSERT_EQ(refine(1, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
        // The son at vertex 2 of element 1 hangs its vertex 3 on element 2's side 4.
        Arr1<int, 8> neig;
        neigbr(2, neig);
        ASSERT_NE(neig(8), 0);
        const int son = neig(8);
        ASSERT_EQ(celem.NICK(3, slot_of(son)), -1);
        if (enriched) {
            ASSERT_EQ(enrich(2, 2, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
        }
        Arr2<double, 2, 9> small, big;
        nodcor(son, small);
        nodcor(2, big);
        EXPECT_EQ(big(1, 8), small(1, 3));
        EXPECT_EQ(big(2, 8), small(2, 3));
        EXPECT_NEAR(std::hypot(small(1, 3), small(2, 3)), 2.5 * std::cos(0.125), 1e-14);
        EXPECT_FALSE(map_folds(small.data()));
        if (enriched) continue;
        ASSERT_EQ(refine(2, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
        const int made = node_of(celem.NICK(3, slot_of(son)));
        ASSERT_GT(made, 0);
        EXPECT_NEAR(std::hypot(cnode.XNOD(1, made), cnode.XNOD(2, made)), 2.5 * std::cos(0.125),
                    1e-14);
        EXPECT_NEAR(std::atan2(cnode.XNOD(2, made), cnode.XNOD(1, made)), T0 + 0.125, 1e-14);
    }
}

// Where the established placement folds nothing, a straight element and a
// curved one in a thick ring alike: the new centre of a split and the
// interior node of an enrichment are the mean of the vertices, summed in
// order and divided by 4, to the last bit.
TEST_F(PlacementTest, WhereNothingFoldsTheMeanOfTheVerticesHoldsToTheLastBit) {
    for (const bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "thick ring" : "straight");
        reset_database();
        if (ring) {
            quarter_ring({2, 2.5, 3}, 2, 1);
        } else {
            MeshBuilder b(2, 2);
            b.map([](double x, double y) {
                return std::array<double, 2>{0.1 + x + 0.3 * y + 0.07 * x * y,
                                             0.2 * x + y - 0.05 * x * y};
            });
            ASSERT_EQ(b.build(), "");
            keep_initial_geometry();
        }
        auto mean = [](int nel, int c) {
            const int slot = slot_of(nel);
            double s = 0.0;
            for (int k = 1; k <= 4; ++k) s += cnode.XNOD(c, node_of(celem.NICK(k, slot)));
            return s / 4.0;
        };
        std::vector<std::array<double, 2>> means;
        for (int nel = 1; nel <= 4; ++nel) means.push_back({mean(nel, 1), mean(nel, 2)});
        apply(Step::refine);
        for (int nel = 1; nel <= 4; ++nel) {
            // The sons' common vertex, the centre.
            int e1 = 0, e11 = 0;
            findfs(nel, e1);
            findfs(e1, e11);
            const int centre = node_of(celem.NICK(3, slot_of(e11)));
            EXPECT_EQ(cnode.XNOD(1, centre), means[static_cast<std::size_t>(nel - 1)][0]) << nel;
            EXPECT_EQ(cnode.XNOD(2, centre), means[static_cast<std::size_t>(nel - 1)][1]) << nel;
        }
        apply(Step::order2);
        for (int nel : active_elements()) {
            const int node = node_of(celem.NICK(9, slot_of(nel)));
            EXPECT_EQ(cnode.XNOD(1, node), mean(nel, 1)) << nel;
            EXPECT_EQ(cnode.XNOD(2, node), mean(nel, 2)) << nel;
            EXPECT_FALSE(element_folds(nel)) << nel;
        }
    }
}

// A recovery of another mesh takes every element as straight; the record
// stays for the same mesh, refined or not.
TEST_F(PlacementTest, TheInitialGeometryHoldsOnlyForItsOwnMesh) {
    quarter_ring({2, 3}, 2, 1);
    ASSERT_TRUE(curved_initial(1));
    apply(Step::refine);
    check_initial_geometry();
    EXPECT_EQ(cinigeo.NINI, 2);
    EXPECT_TRUE(curved_initial(2));
    const int corner = node_of(celem.NICK(1, slot_of(active_elements().front())));
    cnode.XNOD(1, corner) += 1e-6;
    check_initial_geometry();
    EXPECT_EQ(cinigeo.NINI, 0);
    EXPECT_FALSE(curved_initial(1));
}

}  // namespace
}  // namespace kavren::testing
