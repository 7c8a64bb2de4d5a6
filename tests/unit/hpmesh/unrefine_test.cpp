#include "hpmesh/unrefine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fem/shape.hpp"
#include "hpmesh/enrich.hpp"
#include "hpmesh/journal.hpp"
#include "hpmesh/primitives.hpp"
#include "hpmesh/refine.hpp"
#include "hpmesh/refinexy.hpp"
#include "hpmesh/tree.hpp"
#include "hpmesh_fixture.hpp"
#include "records/fem.hpp"
#include "records/mesh.hpp"
#include "solution_probe.hpp"

namespace kavren::testing {
namespace {

using UnrefineTest = MeshTest;

std::array<int, 9> nicks(int nel) {
    std::array<int, 9> a{};
    for (int k = 1; k <= 9; ++k) a[static_cast<std::size_t>(k - 1)] = celem.NICK(k, slot_of(nel));
    return a;
}

int merge(int nel, int* nexel = nullptr) {
    int ier = 99, nx = 0;
    unrefixy(nel, ier, nx, uold_flat(), unew_flat(), icolu.ICOLU);
    if (nexel != nullptr) *nexel = nx;
    return ier;
}

int undo4(int nel, int* nexel = nullptr) {
    int ier = 99, nx = 0;
    unrefi(nel, ier, nx, uold_flat(), unew_flat(), icolu.ICOLU);
    if (nexel != nullptr) *nexel = nx;
    return ier;
}

// The counters and every nickname of the active elements, to compare a mesh
// before a refinement with the mesh after its undoing.
struct Shape {
    int nrelem = 0, nrnods = 0, nrdof = 0, nrfam = 0;
    std::vector<std::array<int, 9>> nick;
    bool operator==(const Shape&) const = default;
};

Shape shape() {
    Shape s{cdata.NRELEM, cdata.NRNODS, cdata.NRDOF, cdata.NRFAM, {}};
    int nel = 0;
    for (int i = 0; i < cdata.NRELEM; ++i) s.nick.push_back(nicks(nel = nelcon(nel)));
    return s;
}

TEST_F(UnrefineTest, SplitsUndoneGiveTheMeshAndTheSolutionBack) {
    struct Case {
        const char* name;
        int order;  // of every element
        int split;  // 0 four sons, 1 or 2 a cut in that direction
    };
    const Case cases[] = {{"four sons, order 1", 1, 0},
                          {"direction 1, order 1", 1, 1},
                          {"direction 2, order 1", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder b(3, 2);
        b.default_order(c.order);
        ASSERT_EQ(b.build(), "");
        fill_random_solution(7);
        cdec.IDEC = 1;
        std::mt19937 gen(1);
        const auto before = sample_solution(gen, 3);
        const Shape s0 = shape();
        const int rc = c.split == 0 ? refine(2, uold_flat(), unew_flat(), icolu.ICOLU)
                                    : refinexy(2, c.split, uold_flat(), unew_flat(), icolu.ICOLU);
        ASSERT_EQ(rc, MESH_DONE);
        ASSERT_EQ(c.split == 0 ? undo4(2) : merge(2), UNREF_DONE);
        EXPECT_EQ(shape(), s0);
        EXPECT_EQ(ctree.NFSON(2), 0);
        EXPECT_TRUE(database_consistent());
        expect_same_solution(before);
    }
}

TEST_F(UnrefineTest, HigherOrderBoundaryEdgesAreMergedExactly) {
    // Element 1 alone, interior order 1 but edges of order 3 and 4: the
    // halves of the cut sides are merged back into edges of the same order.
    for (int ixy : {1, 2}) {
        SCOPED_TRACE(ixy);
        MeshBuilder b(1, 1);
        b.edge_order(1, 1, 3);
        b.edge_order(1, 2, 4);
        b.edge_order(1, 3, 2);
        b.edge_order(1, 4, 3);
        ASSERT_EQ(b.build(), "");
        fill_random_solution(3);
        cdec.IDEC = 1;
        std::mt19937 gen(2);
        const auto before = sample_solution(gen, 6);
        const Shape s0 = shape();
        ASSERT_EQ(refinexy(1, ixy, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
        // The inner edge took the orders of the kept sides: it goes again.
        EXPECT_EQ(merge(1), UNREF_ORDERS_CHANGED);
        EXPECT_EQ(shape().nick, s0.nick);
        EXPECT_EQ(cdata.NRDOF, s0.nrdof);
        EXPECT_TRUE(database_consistent());
        expect_same_solution(before);
    }
}

TEST_F(UnrefineTest, InnerEdgeOfOrderTwoBetweenOrderOneSonsIsDeletedOnce) {
    MeshBuilder b(1, 1);
    b.split(1, 1);
    b.edge_order(2, 3, 2);  // the inner edge: son 1's side 3
    ASSERT_EQ(b.build(), "");
    ASSERT_EQ(order_of(celem.NICK(7, slot_of(2))), 2);
    const int nrnods = cdata.NRNODS;
    EXPECT_EQ(merge(1), UNREF_ORDERS_CHANGED);
    // The inner edge node and the two middle vertices are gone.
    EXPECT_EQ(cdata.NRNODS, nrnods - 3);
    EXPECT_EQ(celem.NICK(9, slot_of(1)), 0);
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_TRUE(database_consistent());
}

TEST_F(UnrefineTest, RefusalsLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        int want;
        std::function<void(MeshBuilder&)> mesh;
        int target;  // the father to merge (four sons when negative)
        int nexel;   // 0: not checked
    };
    // Meshes of 2 x 1 elements; element 1 is cut first (sons 3, 4).
    const Case cases[] = {
        {"sons of different orders", UNREF_ORDERS_DIFFER,
         [](MeshBuilder& b) {
             b.split(1, 1);
             b.order(3, 2);
         },
         1, 1},
        {"sons with interior nodes", UNREF_NOT_HANDLED,
         [](MeshBuilder& b) {
             b.split(1, 1);
             b.order(3, 2);
             b.order(4, 2);
         },
         1, 0},
        {"a son is refined", UNREF_SON_REFINED,
         [](MeshBuilder& b) {
             b.split(1, 2);
             b.split(4, 2);
         },
         1, 4},
        {"the neighbour is refined along the cut side", UNREF_NEIGHBOUR_REFINED,
         [](MeshBuilder& b) {
             b.split(1, 1);
             b.split(2, 1);
             b.split(5, 1);  // element 2's lower half, cut again
         },
         1, 5},
        {"quarters facing a finer neighbour", UNREF_NEIGHBOUR_REFINED,
         [](MeshBuilder& b) {
             b.split4(1);
             auto q = b.split4(2);
             b.split4(q[0]);  // the quarter of 2 beside element 1's quarters
         },
         -1, 0},
        {"not a four-son split", UNREF_NEIGHBOUR_REFINED, [](MeshBuilder& b) { b.split(1, 1); }, -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_database();
        MeshBuilder b(2, 1);
        c.mesh(b);
        ASSERT_EQ(b.build(), "");
        fill_random_solution(5);
        cdec.IDEC = 1;
        const DatabaseCopy copy;
        int nexel = 0;
        ::testing::internal::CaptureStdout();
        const int ier = c.target > 0 ? merge(c.target, &nexel) : undo4(-c.target, &nexel);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(ier, c.want);
        if (c.nexel != 0) {
            EXPECT_EQ(nexel, c.nexel);
        }
        EXPECT_TRUE(copy.unchanged());
        EXPECT_TRUE(database_consistent());
        if (c.want == UNREF_ORDERS_DIFFER) {
            EXPECT_EQ(out, " UNREFIXY: IER=-3 CASE...\n");
        }
    }
}

TEST_F(UnrefineTest, TwoSmallNeighboursGetAHangingVertexAndConstrainedEdges) {
    // Elements 1 and 2 side by side with an edge of order 3 between them;
    // both cut in direction 1, then element 1 merged again: element 2's
    // sons 3 (lower) and 4 (upper) become walls on element 1.
    MeshBuilder b(2, 1);
    b.edge_order(1, 2, 3);
    ASSERT_EQ(b.build(), "");
    fill_random_solution(9);
    cdec.IDEC = 1;
    std::mt19937 gen(3);
    const auto before = sample_solution(gen, 4);
    const int edge = node_of(celem.NICK(6, slot_of(1)));
    ASSERT_EQ(refinexy(2, 1, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
    ASSERT_EQ(refinexy(1, 1, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
    ASSERT_EQ(celem.NICK(4, slot_of(3)), edge * 100 + 1);
    ASSERT_EQ(merge(1), UNREF_DONE);
    EXPECT_EQ(celem.NICK(4, slot_of(3)), -1);
    EXPECT_EQ(celem.NICK(1, slot_of(4)), -1);
    EXPECT_EQ(celem.NICK(8, slot_of(3)), -3);
    EXPECT_EQ(celem.NICK(8, slot_of(4)), -3);
    // The middle vertex is the edge node of order 3 again.
    EXPECT_EQ(celem.NICK(6, slot_of(1)), edge * 100 + 3);
    EXPECT_TRUE(database_consistent());
    expect_same_solution(before);
}

TEST_F(UnrefineTest, HalvesOfABoundarySideWithDifferentOrdersAreRaisedFirst) {
    MeshBuilder b(1, 1);
    b.split(1, 1);
    b.edge_order(2, 2, 3);  // son 1's half of side 2
    ASSERT_EQ(b.build(), "");
    ASSERT_EQ(celem.NICK(6, slot_of(3)), 0);
    fill_random_solution(4);
    cdec.IDEC = 1;
    EXPECT_EQ(merge(1), UNREF_ORDERS_CHANGED);
    EXPECT_EQ(order_of(celem.NICK(6, slot_of(1))), 3);
    EXPECT_TRUE(database_consistent());
}

TEST_F(UnrefineTest, FourSonUndoGivesTheStatusOfItsLastMerge) {
    // The lower-left quarter has a bottom edge of order 3: the merge of the
    // lower half raises the other half first (status 1); the last merge, of
    // the two halves, changes no order (status 0), and that is the result.
    MeshBuilder b(1, 1);
    const auto q = b.split4(1);
    b.edge_order(q[0], 1, 3);
    ASSERT_EQ(b.build(), "");
    fill_random_solution(6);
    cdec.IDEC = 1;
    ::testing::internal::CaptureStdout();
    const int ier = undo4(1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ier, UNREF_DONE);
    EXPECT_EQ(cdata.NRELEM, 1);
    EXPECT_EQ(order_of(celem.NICK(5, slot_of(1))), 3);
    EXPECT_TRUE(database_consistent());
}

TEST_F(UnrefineTest, CheckunClassifiesFamilies) {
    MeshBuilder b(3, 1);
    auto q = b.split4(1);  // families 1, 2, 3
    b.split(2, 1);         // family 4
    b.split(3, 2);         // family 5
    ASSERT_EQ(b.build(), "");
    struct Case {
        int nfam, iflag;
        std::array<int, 4> sons;
    };
    const int s2 = first_son(2), s3 = first_son(3);
    const Case cases[] = {
        {1, 1, {q[0], q[1], q[3], q[2]}}, {2, 0, {0, 0, 0, 0}},  // a half of a four-son split
        {4, 2, {s2, s2 + 1, 0, 0}},       {5, 3, {s3, s3 + 1, 0, 0}}, {6, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nfam);
        int iflag = 9, nfather = 0;
        Arr1<int, 4> nsons;
        checkun(c.nfam, iflag, nfather, nsons);
        EXPECT_EQ(iflag, c.iflag);
        EXPECT_EQ(nfather, ctree.TREE(1, c.nfam));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(nsons(k + 1), c.sons[static_cast<std::size_t>(k)]);
    }
}

TEST_F(UnrefineTest, User7InvertsTheSplitOfAnEdge) {
    // Halves made from known coefficients by the split tables give them back.
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    const int ndof = 6;
    const double x[6] = {0.3, -1.2, 0.7, 2.0, -0.4, 0.9};
    int na = 0, nb = 0;
    ASSERT_EQ(take_node(ndof, na), MESH_DONE);
    ASSERT_EQ(take_node(ndof, nb), MESH_DONE);
    double* u = uold_flat();
    int da = cnode.NODPTR(na), db = cnode.NODPTR(nb);
    for (int i = 1; i <= ndof; ++i, da = cnu.NU(da), db = cnu.NU(db)) {
        double a = 0, c = 0;
        for (int j = i; j <= ndof; ++j) {
            a += crrr.RRR(j + 1, i + 1, 1) * x[j - 1];
            c += crrr.RRR(j + 1, i + 1, 2) * x[j - 1];
        }
        u[da - 1] = a;
        u[db - 1] = c;
    }
    double got[6] = {};
    user7(0, na, nb, ndof, got, u);
    for (int j = 0; j < ndof; ++j) EXPECT_NEAR(got[j], x[j], 1e-12) << j;
}

//// merging the interiors of four quarters ////

// The interior coefficients (n x n, xi index fastest) of one quarter of the
// father's interior function sum X(k, l) F(k+2)(xi) F(l+2)(eta), found
// without the half-edge tables: the function is sampled on a grid of the
// quarter, the samples are fitted by the quarter's full tensor basis
// F(a)(s) F(b)(t), a, b = 1..n+2, and the coefficients with a, b >= 3 are
// kept. hx, hy: the half along xi and along eta (1 the lower).
std::vector<double> quarter_interior(const std::vector<double>& x, int n, int hx, int hy) {
    const int m = n + 2;  // 1-D functions of order n + 1
    auto f1 = [n](double s, int a) {
        double v[10];
        shape1(n + 1, s, v);
        return v[a - 1];
    };
    auto father = [&](double xi, double eta) {
        double v = 0.0;
        for (int l = 1; l <= n; ++l)
            for (int k = 1; k <= n; ++k)
                v += x[static_cast<std::size_t>(k - 1 + n * (l - 1))] * f1(xi, k + 2) *
                     f1(eta, l + 2);
        return v;
    };
    // A grid of m x m samples determines the m * m coefficients.
    std::vector<double> pts(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) pts[static_cast<std::size_t>(i)] = -0.9 + 1.8 * i / (m - 1);
    const int N = m * m;
    // The tensor system, row (i, j) for the sample (s_i, t_j), column (a, b).
    std::vector<double> a(static_cast<std::size_t>(N * N)), rhs(static_cast<std::size_t>(N));
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            const double s = pts[static_cast<std::size_t>(i)], t = pts[static_cast<std::size_t>(j)];
            const int row = i + m * j;
            rhs[static_cast<std::size_t>(row)] =
                father(0.5 * (s + (hx == 1 ? -1.0 : 1.0)), 0.5 * (t + (hy == 1 ? -1.0 : 1.0)));
            for (int bb = 1; bb <= m; ++bb)
                for (int aa = 1; aa <= m; ++aa)
                    a[static_cast<std::size_t>(row * N + (aa - 1) + m * (bb - 1))] =
                        f1(s, aa) * f1(t, bb);
        }
    // Gaussian elimination with partial pivoting.
    auto A = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r * N + c)]; };
    for (int c = 0; c < N; ++c) {
        int piv = c;
        for (int r = c + 1; r < N; ++r)
            if (std::fabs(A(r, c)) > std::fabs(A(piv, c))) piv = r;
        for (int k = 0; k < N; ++k) std::swap(A(c, k), A(piv, k));
        std::swap(rhs[static_cast<std::size_t>(c)], rhs[static_cast<std::size_t>(piv)]);
        for (int r = c + 1; r < N; ++r) {
            const double f = A(r, c) / A(c, c);
            for (int k = c; k < N; ++k) A(r, k) -= f * A(c, k);
            rhs[static_cast<std::size_t>(r)] -= f * rhs[static_cast<std::size_t>(c)];
        }
    }
    std::vector<double> coef(static_cast<std::size_t>(N));
    for (int r = N - 1; r >= 0; --r) {
        double v = rhs[static_cast<std::size_t>(r)];
        for (int k = r + 1; k < N; ++k) v -= A(r, k) * coef[static_cast<std::size_t>(k)];
        coef[static_cast<std::size_t>(r)] = v / A(r, r);
    }
    std::vector<double> y(static_cast<std::size_t>(n * n));
    for (int l = 1; l <= n; ++l)
        for (int k = 1; k <= n; ++k)
            y[static_cast<std::size_t>(k - 1 + n * (l - 1))] =
                coef[static_cast<std::size_t>((k + 1) + m * (l + 1))];
    return y;
}

constexpr int HX[4] = {1, 2, 1, 2}, HY[4] = {1, 1, 2, 2};

// Four interior nodes of order nord holding the quarters' coefficients in
// column 1 of UOLD.
Arr1<int, 4> quarter_nodes(int nord, const std::vector<double> (&y)[4]) {
    Arr1<int, 4> nodes;
    const int nd = (nord - 1) * (nord - 1);
    for (int q = 1; q <= 4; ++q) {
        int node = 0;
        EXPECT_EQ(take_node(nd, node), MESH_DONE);
        nodes(q) = node;
        write_chain(node, nd, y[q - 1].data(), uold_flat());
    }
    return nodes;
}

TEST_F(UnrefineTest, User8GivesBackTheFatherInteriorFromItsFourQuarters) {
    // The quarters of one father interior, each found by fitting samples of
    // its restriction, merge back into that interior.
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> coef(-2.0, 2.0);
    for (int nord : {2, 3, 5}) {
        SCOPED_TRACE(nord);
        const int n = nord - 1;
        std::vector<double> x(static_cast<std::size_t>(n * n));
        for (double& v : x) v = coef(gen);
        std::vector<double> y[4];
        for (int q = 0; q < 4; ++q) y[q] = quarter_interior(x, n, HX[q], HY[q]);
        const Arr1<int, 4> nodes = quarter_nodes(nord, y);
        double got[MAX_SIDE_DOF * MAX_SIDE_DOF] = {};
        user8(nodes, nord, got, uold_flat());
        for (int i = 0; i < n * n; ++i)
            EXPECT_NEAR(got[i], x[static_cast<std::size_t>(i)], 1e-8) << "coefficient " << i + 1;
    }
}

TEST_F(UnrefineTest, User8AveragesTheQuartersDegreeByDegreeFromTheHighest) {
    // Quarters that no single father gives: coefficient (i, j) is the mean of
    // the values that make each quarter's coefficient (i, j) right, the
    // higher coefficients already merged. The restrictions are fitted from
    // samples, not taken from the half-edge tables.
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> coef(-1.0, 1.0);
    for (int nord : {2, 3, 5}) {
        SCOPED_TRACE(nord);
        const int n = nord - 1;
        std::vector<double> y[4];
        for (auto& yq : y) {
            yq.resize(static_cast<std::size_t>(n * n));
            for (double& v : yq) v = coef(gen);
        }
        std::vector<double> want(static_cast<std::size_t>(n * n), 0.0);
        for (int j = n; j >= 1; --j)
            for (int i = n; i >= 1; --i) {
                const auto ij = static_cast<std::size_t>(i - 1 + n * (j - 1));
                std::vector<double> unit(want.size(), 0.0);
                unit[ij] = 1.0;
                double sum = 0.0;
                for (int q = 0; q < 4; ++q) {
                    // The quarter's (i, j) is affine in X(i, j): rest + slope * X(i, j).
                    const double rest = quarter_interior(want, n, HX[q], HY[q])[ij];
                    const double slope = quarter_interior(unit, n, HX[q], HY[q])[ij];
                    sum += (y[q][ij] - rest) / slope;
                }
                want[ij] = sum / 4.0;
            }
        const Arr1<int, 4> nodes = quarter_nodes(nord, y);
        double got[MAX_SIDE_DOF * MAX_SIDE_DOF] = {};
        user8(nodes, nord, got, uold_flat());
        for (int i = 0; i < n * n; ++i)
            EXPECT_NEAR(got[i], want[static_cast<std::size_t>(i)], 1e-8) << "coefficient " << i + 1;
    }
}

TEST_F(UnrefineTest, User8UndoesTheInteriorTransferOfAFourSonSplit) {
    // The grandsons of a real split, in number order, hold the quarters of
    // the father's interior; merged they give it back, in every component.
    MeshBuilder b(1, 1);
    b.default_order(3);
    ASSERT_EQ(b.build(), "");
    fill_random_solution(17);
    const int interior = node_of(celem.NICK(9, slot_of(1)));
    ASSERT_GT(interior, 0);
    double before[4][4];
    for (int c = 1; c <= 4; ++c) {
        int d = cnode.NODPTR(interior);
        for (int i = 0; i < 4; ++i, d = cnu.NU(d))
            before[c - 1][i] = column(uold_flat(), icolu.ICOLU, c)[d - 1];
    }
    ASSERT_EQ(refine(1, uold_flat(), unew_flat(), icolu.ICOLU), MESH_DONE);
    const int e1 = first_son(1);
    const int g1 = first_son(e1), g2 = first_son(e1 + 1);
    const int grandsons[4] = {g1, g1 + 1, g2, g2 + 1};
    Arr1<int, 4> nodes;
    for (int q = 0; q < 4; ++q) {
        nodes(q + 1) = node_of(celem.NICK(9, slot_of(grandsons[q])));
        ASSERT_EQ(order_of(celem.NICK(9, slot_of(grandsons[q]))), 3);
    }
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        double got[4] = {};
        user8(nodes, 3, got, column(uold_flat(), icolu.ICOLU, c));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], before[c - 1][i], 1e-10) << i + 1;
    }
}

}  // namespace
}  // namespace kavren::testing
