// Element matrices and loads of the built-in problem, against the bilinear
// form and the loads computed independently with a high-order rule.
#include "fem/element.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fem/shape.hpp"
#include "fem/solvers.hpp"
#include "fem_support.hpp"
#include "records/fem.hpp"
#include "records/limits.hpp"
#include "records/problem.hpp"

namespace kavren::testing {
namespace {

// Leading dimension of the element matrix buffers: K below stores entry (i, j) column-major at
// (i-1) + (j-1)*LD, so every melem and bcelem call passes LD and the buffers hold LD*LD and LD
// values.
constexpr int LD = MAX_ELVAR;

//// manufactured solutions ////

// w = 1 + x - 2y + xy + 0.5 x^2 (in every element space of order >= 2 on an affine element).
void quadratic_w(double& x, double& y, double& u, double* du, double* d2u) {
    // At x = 1, y = 0 this gives u = 2.5, du = (2, -1). The load w - (w_xx + w_yy) reads d2u[0]
    // and d2u[3], so those hold the second derivatives in x and in y, and the mixed derivative
    // sits in both middle slots.
    u = 1.0 + x - 2.0 * y + x * y + 0.5 * x * x;
    du[0] = 1.0 + y + x;
    du[1] = -2.0 + x;
    d2u[0] = 1.0;
    d2u[1] = d2u[2] = 1.0;
    d2u[3] = 0.0;
}
// w = x^2 y - y^3 + 2: a cubic.
void cubic_w(double& x, double& y, double& u, double* du, double* d2u) {
    // Here w_xx = 2y and w_yy = -6y, so the load w - (w_xx + w_yy) is x^2 y - y^3 + 2 + 4y, still
    // a cubic.
    u = x * x * y - y * y * y + 2.0;
    du[0] = 2.0 * x * y;
    du[1] = x * x - 3.0 * y * y;
    d2u[0] = 2.0 * y;
    d2u[1] = d2u[2] = 2.0 * x;
    d2u[3] = -6.0 * y;
}

//// elements ////

// An affine element: x = 0.3 + 1.2 XI + 0.4 ETA, y = -0.5 + 0.1 XI + 0.9 ETA.
constexpr double A = 1.2, B = 0.4, C = 0.1, D = 0.9;
// The map is affine, so its Jacobian is the constant A*D - B*C = 1.08 - 0.04 = 1.04 at every
// point, which the references use as the area factor.
void parallelogram(double xi, double eta, double& x, double& y) {
    x = 0.3 + A * xi + B * eta;
    y = -0.5 + C * xi + D * eta;
}
// Radius runs over 1.5..2.5 and angle over 0.1..0.7 as XI and ETA run over -1..1, so the sides are
// curved and the Jacobian varies across the element.
void annulus(double xi, double eta, double& x, double& y) {
    double r = 2.0 + 0.5 * xi, th = 0.4 + 0.3 * eta;
    x = r * std::cos(th);
    y = r * std::sin(th);
}

// Boundary description of the element under test, answered through decod2:
// kinds[0..3] the sides' kinds, kinds[4..7] their boundary numbers.
int g_kinds[8];
// Copies 2*nside entries; with the four sides of a quadrilateral that is all eight, kinds first
// and boundary numbers after.
void test_sides(int /*nel*/, int nside, int* kinds) {
    for (int i = 0; i < 2 * nside; ++i) kinds[i] = g_kinds[i];
}

// Each test fills xk and ph through melem or bcelem and reads them back through K and ph.
class ElementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tables are built again before every test, so a test may rely on them without setting
        // them up itself.
        build_tables();
        ceqsys.NREQNS = 1;
        // Kind 0 on every side by default: bcelem then adds nothing unless a test sets a side's
        // kind and number.
        std::fill(std::begin(g_kinds), std::end(g_kinds), 0);
        // Filling with -1 lets a test tell entries the element routines never wrote from the zeros
        // they did write.
        xk.assign(static_cast<std::size_t>(LD) * LD, -1.0);
        ph.assign(LD, -1.0);
    }
    void TearDown() override { reset_run(); }
    // One-based access in the Fortran order: K(2, 3) is xk[1 + 2*LD].
    double& K(int i, int j) { return xk[(i - 1) + static_cast<std::size_t>(j - 1) * LD]; }

    std::vector<double> xk, ph;
    // Every test starts with quadratic_w as the exact solution and test_sides answering the side
    // queries; a test that needs other data declares its own guard, as the cubic and
    // general-coefficient tests do.
    HookGuard<ExactSolution> exact_{problem_exact, &quadratic_w};
    HookGuard<Decod2Source> sides_{bcelem_sides, &test_sides};
};

// The bilinear form of -div grad u + u and the load of w - (w_xx + w_yy) on
// the parallelogram, with a 12-point rule a direction and the functions of
// the reference mathematics.
struct Reference {
    // k is n by n, column-major with leading dimension n; f has n entries, one per element
    // function.
    std::vector<double> k, f;
    int n;
};
// Builds each element function as a product of a one-dimensional function in XI and one in ETA
// from element_pairs, then sums over a 12 by 12 Gauss rule; derivatives go to x and y through the
// inverse of the constant Jacobian [[A, B], [C, D]], which is why only the parallelogram may be
// used here.
Reference reference(const int* nord, ExactSolution w) {
    std::vector<Pair> pairs = element_pairs(nord);
    Reference r;
    r.n = static_cast<int>(pairs.size());
    r.k.assign(static_cast<std::size_t>(r.n) * r.n, 0.0);
    r.f.assign(r.n, 0.0);
    const double det = A * D - B * C;
    Rule g = gauss_rule(12);
    for (std::size_t qi = 0; qi < g.x.size(); ++qi)
        for (std::size_t qj = 0; qj < g.x.size(); ++qj) {
            // The weight carries det as the area factor of the affine map.
            const double xi = g.x[qi], eta = g.x[qj], wt = g.w[qi] * g.w[qj] * det;
            std::vector<double> v(r.n), vx(r.n), vy(r.n);
            for (int m = 0; m < r.n; ++m) {
                const Pair& p = pairs[m];
                const double dxi = dfun1d(p.a, xi) * fun1d(p.b, eta);
                const double deta = fun1d(p.a, xi) * dfun1d(p.b, eta);
                v[m] = fun1d(p.a, xi) * fun1d(p.b, eta);
                // Inverse Jacobian applied to (d/dXI, d/dETA): x-derivative (D dxi - C deta)/det,
                // y-derivative (-B dxi + A deta)/det.
                vx[m] = (D * dxi - C * deta) / det;
                vy[m] = (-B * dxi + A * deta) / det;
            }
            double x, y, u, du[2], d2u[4];
            parallelogram(xi, eta, x, y);
            w(x, y, u, du, d2u);
            // With u = w the equation -div grad u + u = f is met exactly, so f is w minus its
            // Laplacian.
            const double f = u - (d2u[0] + d2u[3]);
            for (int l = 0; l < r.n; ++l) {
                r.f[l] += wt * f * v[l];
                // Entry m + l*n holds row m, column l, the same layout K uses.
                for (int m = 0; m < r.n; ++m)
                    r.k[m + static_cast<std::size_t>(l) * r.n] +=
                        wt * (vx[m] * vx[l] + vy[m] * vy[l] + v[m] * v[l]);
            }
        }
    return r;
}

// Nine orders per element; the tests put 1 in the first four, treat entries 4..7 as the orders of
// sides 1..4 (entry 5 is side 2 in the boundary-form test) and entry 8 as the interior order.
struct Orders {
    int nord[9];
};
// Interior orders at most the edge orders: the element rule is then exact.
const Orders kAffineCases[] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}}, {{1, 1, 1, 1, 2, 3, 2, 3, 2}}, {{1, 1, 1, 1, 3, 3, 3, 3, 3}},
    {{1, 1, 1, 1, 5, 2, 7, 4, 3}}, {{1, 1, 1, 1, 1, 6, 1, 1, 4}}, {{1, 1, 1, 1, 8, 8, 8, 8, 8}},
};

// For each order set the whole element matrix and load must match the 144-point reference to 1e-12
// of its largest entry.
TEST_F(ElementTest, MatrixOfAnAffineElementIsTheExactBilinearForm) {
    auto xnod = nodes_of(parallelogram);
    for (const Orders& o : kAffineCases) {
        Reference r = reference(o.nord, &quadratic_w);
        SCOPED_TRACE(::testing::Message() << "functions " << r.n);
        ASSERT_EQ(melem(1, o.nord, r.n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
        double big = 0.0;
        for (double v : r.k) big = std::max(big, std::fabs(v));
        double worst = 0.0;
        for (int l = 1; l <= r.n; ++l)
            for (int m = 1; m <= r.n; ++m)
                worst = std::max(worst, std::fabs(K(m, l) - r.k[(m - 1) + (l - 1) * r.n]));
        // The tolerance is relative to the largest entry, since entries grow with the order.
        EXPECT_LE(worst, 1e-12 * big);
        double fbig = 0.0, fworst = 0.0;
        for (int m = 1; m <= r.n; ++m) {
            fbig = std::max(fbig, std::fabs(r.f[m - 1]));
            fworst = std::max(fworst, std::fabs(ph[m - 1] - r.f[m - 1]));
        }
        EXPECT_LE(fworst, 1e-12 * fbig);
    }
}

// With orders 2 the element rule has 3 points a direction, exact for degree 5; the cubic load
// times a degree-2 basis function is of degree at most 5 in each of XI and ETA on this affine map,
// so the loads must agree to rounding.
TEST_F(ElementTest, LoadsAreExactForCubicData) {
    HookGuard<ExactSolution> cubic(problem_exact, &cubic_w);
    auto xnod = nodes_of(parallelogram);
    const int nord[9] = {1, 1, 1, 1, 2, 2, 2, 2, 2};
    Reference r = reference(nord, &cubic_w);
    ASSERT_EQ(melem(1, nord, r.n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    for (int m = 1; m <= r.n; ++m) EXPECT_NEAR(ph[m - 1], r.f[m - 1], 1e-13) << m;
}

// The element is the square [0, h] by [0, h]. The bilinear stiffness entries do not depend on h,
// while the mass entries scale with h^2.
TEST_F(ElementTest, UnitSquareOfOrderOneGivesTheBilinearLaplaceAndMassMatrices) {
    const double h = 0.5;
    auto xnod = nodes_of([&](double xi, double eta, double& x, double& y) {
        x = 0.5 * h * (xi + 1.0);
        y = 0.5 * h * (eta + 1.0);
    });
    // Three components: melem must lay out three identical 4 by 4 blocks on the diagonal with
    // zeros between them.
    ceqsys.NREQNS = 3;
    const int nord[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Four functions: order 1 everywhere leaves only the vertex functions.
    ASSERT_EQ(melem(1, nord, 4, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    // Vertices counter-clockwise: neighbours differ by 1 or 3, opposites by 2.
    const double lap[3] = {2.0 / 3.0, -1.0 / 6.0, -1.0 / 3.0};
    // With h = 0.5 these are 1/36, 1/72 and 1/144.
    const double mass[3] = {4.0 * h * h / 36.0, 2.0 * h * h / 36.0, 1.0 * h * h / 36.0};
    for (int ci = 0; ci < 3; ++ci)
        for (int cj = 0; cj < 3; ++cj)
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j) {
                    // Vertices are numbered round the square, so an index distance of 1 or 3 means
                    // neighbours and 2 means opposite corners.
                    int d = std::abs(i - j);
                    int kind = d == 0 ? 0 : (d == 2 ? 2 : 1);
                    double expected = ci == cj ? lap[kind] + mass[kind] : 0.0;
                    // Component ci's unknowns occupy positions 4*ci + 1 .. 4*ci + 4.
                    EXPECT_NEAR(K(ci * 4 + i, cj * 4 + j), expected, 1e-15)
                        << ci << cj << " " << i << j;
                }
}

// The annulus has a varying Jacobian, so this checks that every component reuses one computed
// block rather than that the block is exact.
TEST_F(ElementTest, EveryComponentGetsTheSameBlockAndLoad) {
    auto xnod = nodes_of(annulus);
    const int nord[9] = {1, 1, 1, 1, 3, 2, 4, 2, 2};
    const int n = element_nfun(nord);
    ceqsys.NREQNS = 2;
    ASSERT_EQ(melem(3, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    for (int l = 1; l <= n; ++l) {
        // EXPECT_EQ, not a tolerance: the copies must be bit for bit the same.
        EXPECT_EQ(ph[l - 1], ph[n + l - 1]);
        for (int m = 1; m <= n; ++m) {
            EXPECT_EQ(K(m, l), K(n + m, n + l));
            EXPECT_EQ(K(n + m, l), 0.0);
            EXPECT_EQ(K(m, n + l), 0.0);
        }
    }
    // Only the element's unknowns are written: the rest of every column and
    // the columns beyond stay as they were.
    EXPECT_EQ(K(2 * n + 1, 1), -1.0);
    // These three entries still hold the -1 of SetUp: row 2n+1 of column 1, the last row of column
    // 2n, and column 2n+1.
    EXPECT_EQ(K(LD, 2 * n), -1.0);
    EXPECT_EQ(K(1, 2 * n + 1), -1.0);
}

// On a curved element the matrix comes from numerical quadrature only, so symmetry is checked to
// 1e-14 of the largest diagonal entry.
TEST_F(ElementTest, MatrixIsSymmetricOnACurvedElement) {
    auto xnod = nodes_of(annulus);
    for (const Orders& o :
         {Orders{{1, 1, 1, 1, 3, 5, 2, 4, 3}}, Orders{{1, 1, 1, 1, 8, 8, 8, 8, 8}},
          Orders{{1, 1, 1, 1, 1, 1, 1, 1, 5}}}) {
        const int n = element_nfun(o.nord);
        ASSERT_EQ(melem(1, o.nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
        double big = 0.0;
        for (int l = 1; l <= n; ++l) big = std::max(big, std::fabs(K(l, l)));
        for (int l = 1; l <= n; ++l)
            for (int m = 1; m < l; ++m) EXPECT_NEAR(K(m, l), K(l, m), 1e-14 * big) << m << "," << l;
    }
}

// The interior order does not raise the count: orders 2, 2, 2, 2 with interior 3 still give 3
// points.
TEST_F(ElementTest, RuleHasLargestEdgeOrderPlusOnePointsADirection) {
    auto xnod = nodes_of(parallelogram);
    struct Case {
        int nord[9];
        int ng;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
        {{1, 1, 1, 1, 2, 2, 2, 2, 3}, 3},
        {{1, 1, 1, 1, 1, 8, 1, 1, 1}, 9},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(melem(1, c.nord, element_nfun(c.nord), xnod.data(), LD, xk.data(), ph.data()),
                  ELEM_DONE);
        // The last point published is the last of the tensor rule.
        EXPECT_EQ(cmelem.IINT, c.ng);
        EXPECT_EQ(cmelem.IJNT, c.ng);
        EXPECT_EQ(cmelem.XI, cint.XG(c.ng, c.ng));
    }
}

//// a general problem ////

// Coefficient t (A11, A12, A21, A22, B1, B2, D1, D2, C) of equation i and
// component j at x: distinct non-symmetric values, some zero, one varying.
double general_coef(int t, int i, int j, double x) {
    // At t = 0, i = j = 0, x = 0 the value is 0.1 + 2 = 2.1; at t = 8, i = j = 1, x = 1 it is 0.9
    // + 0.3 - 0.2 + 0.05 + 2 + 0.5 = 3.55.
    if (t == 5 && i != j) return 0.0;  // B2 couples nothing across components
    double v = 0.1 * (t + 1) + 0.3 * i - 0.2 * j + 0.05 * i * j;
    if (t == 0 || t == 3 || t == 8) v += 2.0;  // keep the form definite-looking
    if (t == 8) v += 0.5 * x;
    return v;
}
// Fills, for equations i and components j counted from 0, a 2 by 2 block of each coefficient,
// column-major with leading dimension ld, plus the three load terms of each equation.
void general_mcoeff(int ld, double x, double /*y*/, double* a11, double* a12, double* a21,
                    double* a22, double* b1, double* b2, double* d1, double* d2, double* c,
                    double* rh, double* rhx, double* rhy) {
    // The pointer order matches the coefficient number t in general_coef.
    double* a[9] = {a11, a12, a21, a22, b1, b2, d1, d2, c};
    for (int t = 0; t < 9; ++t)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) a[t][i + j * ld] = general_coef(t, i, j, x);
    for (int i = 0; i < 2; ++i) {
        rh[i] = 1.0 + i + x;
        rhx[i] = 0.5 - i;
        rhy[i] = i == 0 ? 0.0 : 0.25;
    }
}

// Every coefficient has its own value in each of the four equation-component blocks, so a
// coefficient entering the wrong block or with the wrong factors changes the matrix.
TEST_F(ElementTest, EveryCoefficientEntersWithItsFactorsAndBlock) {
    HookGuard<DomainCoefficients> general(problem_mcoeff, &general_mcoeff);
    ceqsys.NREQNS = 2;
    auto xnod = nodes_of(parallelogram);
    const int nord[9] = {1, 1, 1, 1, 3, 2, 3, 2, 2};
    std::vector<Pair> pairs = element_pairs(nord);
    const int n = static_cast<int>(pairs.size());
    ASSERT_EQ(melem(1, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);

    // Reference: the domain form with the same coefficients, 12 points a direction.
    std::vector<double> kref(4 * n * n, 0.0), fref(2 * n, 0.0);
    // Same affine Jacobian as the reference function; the basis derivatives are mapped the same
    // way.
    const double det = A * D - B * C;
    Rule g = gauss_rule(12);
    for (std::size_t qi = 0; qi < g.x.size(); ++qi)
        for (std::size_t qj = 0; qj < g.x.size(); ++qj) {
            const double xi = g.x[qi], eta = g.x[qj], wt = g.w[qi] * g.w[qj] * det;
            double x, y;
            parallelogram(xi, eta, x, y);
            std::vector<double> v(n), vx(n), vy(n);
            for (int m = 0; m < n; ++m) {
                const Pair& p = pairs[m];
                const double dxi = dfun1d(p.a, xi) * fun1d(p.b, eta);
                const double deta = fun1d(p.a, xi) * dfun1d(p.b, eta);
                v[m] = fun1d(p.a, xi) * fun1d(p.b, eta);
                vx[m] = (D * dxi - C * deta) / det;
                vy[m] = (-B * dxi + A * deta) / det;
            }
            // Test (row) and trial (column) factors of each coefficient.
            const std::vector<double>* row[9] = {&vx, &vx, &vy, &vy, &v, &v, &vx, &vy, &v};
            const std::vector<double>* col[9] = {&vx, &vy, &vx, &vy, &vx, &vy, &v, &v, &v};
            // Row i*n + m is equation i and function m; column j*n + l is component j and function
            // l.
            for (int i = 0; i < 2; ++i) {
                for (int m = 0; m < n; ++m)
                    fref[i * n + m] += wt * ((1.0 + i + x) * v[m] + (0.5 - i) * vx[m] +
                                             (i == 0 ? 0.0 : 0.25) * vy[m]);
                for (int j = 0; j < 2; ++j)
                    for (int t = 0; t < 9; ++t) {
                        // The coefficient is sampled at the same point as the basis functions, so
                        // the x-dependent C is integrated along with them.
                        const double e = wt * general_coef(t, i, j, x);
                        for (int l = 0; l < n; ++l)
                            for (int m = 0; m < n; ++m)
                                kref[(i * n + m) + (j * n + l) * 2 * n] +=
                                    e * (*row[t])[m] * (*col[t])[l];
                    }
            }
        }
    for (int l = 1; l <= 2 * n; ++l) {
        EXPECT_NEAR(ph[l - 1], fref[l - 1], 1e-13) << l;
        for (int m = 1; m <= 2 * n; ++m)
            EXPECT_NEAR(K(m, l), kref[(m - 1) + (l - 1) * 2 * n], 1e-12) << m << "," << l;
    }
}

// Only slot 0 is filled: the boundary-form test runs with one equation.
void general_bcoeff(int /*nel*/, int ld, int /*kind*/, int /*nbound*/, double x, double /*y*/,
                    double /*nx*/, double /*ny*/, double /*tx*/, double /*ty*/, double* att,
                    double* bt, double* pt, double* c, double* gt, double* g) {
    att[0] = 1.5;
    bt[0] = 0.7;
    pt[0] = -0.4;
    c[0] = 2.0 + x;
    gt[0] = 0.3;
    g[0] = 1.0 - x;
    (void)ld;
}

// The interior contribution is excluded by zeroing xk and ph first, so whatever is nonzero
// afterwards came from bcelem on side 2.
TEST_F(ElementTest, BoundaryFormTakesTangentialDerivativesAlongTheSide) {
    HookGuard<BoundaryCoefficients> general(problem_bcoeff, &general_bcoeff);
    auto xnod = nodes_of(parallelogram);
    const int p = 3;
    int nord[9] = {1, 1, 1, 1, 2, p, 1, 2, 1};
    const int n = element_nfun(nord);
    g_kinds[1] = 5;  // side 2 (XI = 1), a kind with the Gauss-Legendre rule
    g_kinds[5] = 9;
    std::fill(xk.begin(), xk.end(), 0.0);
    std::fill(ph.begin(), ph.end(), 0.0);
    ASSERT_EQ(bcelem(1, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    // Side 2 runs from vertex 2 to vertex 3 along ETA: functions G1, G2, then
    // G3..G(p+1) at positions 4 + (2-1) + 1 onwards.
    const std::vector<int> pos = {2, 3, 6, 7};
    // Length factor of side 2: the side's tangent in ETA is (B, D), so the factor is sqrt(0.97) at
    // every point.
    const double jac = std::hypot(B, D);
    std::vector<double> kref(16, 0.0), fref(4, 0.0);
    // 8 points integrate exactly every product of the degree-3 functions, their derivatives and
    // the linear x that appears here.
    Rule g = gauss_rule(8);
    for (std::size_t q = 0; q < g.x.size(); ++q) {
        const double s = g.x[q], w = g.w[q] * jac;
        double x, y;
        parallelogram(1.0, s, x, y);
        double v[4], ds[4];
        const int fun[4] = {1, 2, 3, 4};
        for (int m = 0; m < 4; ++m) {
            v[m] = fun1d(fun[m], s);
            // Dividing by the length factor turns d/dETA into the derivative per unit arc length
            // along the side.
            ds[m] = dfun1d(fun[m], s) / jac;
        }
        for (int m = 0; m < 4; ++m) {
            fref[m] += w * (0.3 * ds[m] + (1.0 - x) * v[m]);
            for (int l = 0; l < 4; ++l)
                kref[m + 4 * l] += w * (1.5 * ds[m] * ds[l] + 0.7 * ds[m] * v[l] -
                                        0.4 * v[m] * ds[l] + (2.0 + x) * v[m] * v[l]);
        }
    }
    for (int m = 0; m < 4; ++m) {
        EXPECT_NEAR(ph[pos[m] - 1], fref[m], 1e-14) << m;
        for (int l = 0; l < 4; ++l) EXPECT_NEAR(K(pos[m], pos[l]), kref[m + 4 * l], 1e-14);
    }
    // Vertex 1 is not on side 2 and position 5 is the edge function of side 1, so neither may
    // receive anything.
    EXPECT_EQ(K(1, 1), 0.0);
    EXPECT_EQ(ph[4], 0.0);  // an edge function of side 1
}

//// boundary terms ////

// Side 1 of the parallelogram (ETA = -1): its length factor and its functions
// (vertex 1, vertex 2, then the edge functions of degree 2..p).
double side1_jac() {
    // Side 1 has tangent (A, C) in XI, so its length factor is about 1.204 at every point.
    return std::hypot(A, C);
}
// For p = 3 this gives four functions: the two vertex functions and the edge functions of degree 2
// and 3.
std::vector<double> side1_functions(int p, double s) {
    std::vector<double> f = {fun1d(1, s), fun1d(2, s)};
    for (int a = 3; a <= p + 1; ++a) f.push_back(fun1d(a, s));
    return f;
}
// The edge functions of side 1 follow the four vertices: for p = 3 the positions are 1, 2, 5, 6.
std::vector<int> side1_positions(int p) {
    std::vector<int> pos = {1, 2};
    for (int e = 0; e < p - 1; ++e) pos.push_back(5 + e);
    return pos;
}

// Side 1 is kind 1 with number 1; the expected matrix is 1e8 times the mass matrix of side 1 taken
// with the p + 1 Lobatto points, and the load is 1e8 times the integral of w against each
// function.
TEST_F(ElementTest, DirichletSideAddsThePenaltyTimesItsLobattoMassMatrix) {
    auto xnod = nodes_of(parallelogram);
    int nord[9] = {1, 1, 1, 1, 3, 2, 2, 2, 2};
    const int n = element_nfun(nord);
    g_kinds[0] = 1;  // side 1: kind 1, boundary number 1
    g_kinds[4] = 1;
    std::fill(xk.begin(), xk.end(), 0.0);
    std::fill(ph.begin(), ph.end(), 0.0);
    ASSERT_EQ(bcelem(1, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    const int p = 3, nint = p + 1;
    std::vector<int> pos = side1_positions(p);
    std::vector<double> kref(pos.size() * pos.size(), 0.0), fref(pos.size(), 0.0);
    for (int q = 1; q <= nint; ++q) {
        // Lobatto points include both ends of the side, so the rule samples the vertices too.
        const double s = cint1l.XL(q, nint), w = cint1l.WL(q, nint) * side1_jac();
        std::vector<double> f = side1_functions(p, s);
        double x, y, u, du[2], d2u[4];
        parallelogram(s, -1.0, x, y);
        quadratic_w(x, y, u, du, d2u);
        for (std::size_t m = 0; m < f.size(); ++m) {
            // The 1e8 penalty makes entries near 1e8, so the 1e-6 tolerance below is relative to
            // about 1e-14.
            fref[m] += 1e8 * w * u * f[m];
            for (std::size_t l = 0; l < f.size(); ++l)
                kref[m + l * f.size()] += 1e8 * w * f[m] * f[l];
        }
    }
    for (int l = 1; l <= n; ++l) {
        auto pl = std::find(pos.begin(), pos.end(), l);
        for (int m = 1; m <= n; ++m) {
            auto pm = std::find(pos.begin(), pos.end(), m);
            // Only pairs of positions on side 1 may be nonzero; the rest of the zeroed matrix must
            // stay zero.
            double expected = pl != pos.end() && pm != pos.end()
                                  ? kref[(pm - pos.begin()) + (pl - pos.begin()) * pos.size()]
                                  : 0.0;
            EXPECT_NEAR(K(m, l), expected, 1e-6) << m << "," << l;
        }
        double expected = pl != pos.end() ? fref[pl - pos.begin()] : 0.0;
        EXPECT_NEAR(ph[l - 1], expected, 1e-6 * std::max(1.0, std::fabs(expected))) << l;
    }
}

TEST_F(ElementTest, RobinAndNeumannSidesAddTheirLoadsExactly) {
    auto xnod = nodes_of(parallelogram);
    const int p = 2;
    // Outward normal of side 1 (counter-clockwise tangent (A, C)): (C, -A) / |(A, C)|.
    const double nx = C / side1_jac(), ny = -A / side1_jac();
    struct Case {
        int kind, nbound;
        double c;     // boundary mass coefficient
        bool with_w;  // load w + dw/dn (Robin) or dw/dn (Neumann)
    } cases[] = {{5, 2, 1.0, true}, {5, 3, 0.0, false}};
    for (const Case& c : cases) {
        int nord[9] = {1, 1, 1, 1, p, 1, 1, 1, 1};
        const int n = element_nfun(nord);
        // Reset between cases so the second case sees only its own side kind and number.
        std::fill(g_kinds, g_kinds + 8, 0);
        g_kinds[0] = c.kind;
        g_kinds[4] = c.nbound;
        std::fill(xk.begin(), xk.end(), 0.0);
        std::fill(ph.begin(), ph.end(), 0.0);
        ASSERT_EQ(bcelem(1, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
        // Kind 5 takes the Gauss-Legendre rule, exact for these polynomials.
        Rule g = gauss_rule(8);
        std::vector<int> pos = side1_positions(p);
        std::vector<double> fref(pos.size(), 0.0), kref(pos.size() * pos.size(), 0.0);
        for (std::size_t q = 0; q < g.x.size(); ++q) {
            const double s = g.x[q], w = g.w[q] * side1_jac();
            std::vector<double> f = side1_functions(p, s);
            double x, y, u, du[2], d2u[4];
            parallelogram(s, -1.0, x, y);
            quadratic_w(x, y, u, du, d2u);
            // The expected load is w plus the outward normal derivative for number 2 and the
            // normal derivative alone for number 3; only number 2 adds the mass term, through c.c.
            const double data = (c.with_w ? u : 0.0) + nx * du[0] + ny * du[1];
            for (std::size_t m = 0; m < f.size(); ++m) {
                fref[m] += w * data * f[m];
                for (std::size_t l = 0; l < f.size(); ++l)
                    kref[m + l * f.size()] += c.c * w * f[m] * f[l];
            }
        }
        for (std::size_t m = 0; m < pos.size(); ++m) {
            EXPECT_NEAR(ph[pos[m] - 1], fref[m], 1e-14) << c.nbound << " " << m;
            for (std::size_t l = 0; l < pos.size(); ++l)
                EXPECT_NEAR(K(pos[m], pos[l]), kref[m + l * pos.size()], 1e-14);
        }
        // ph[2] is position 3, vertex 3, which lies off side 1.
        EXPECT_EQ(ph[2], 0.0);  // vertex 3 is not on side 1
    }
}

TEST_F(ElementTest, SidesOfKindZeroAddNothingAndOrdersAreRaisedToOne) {
    auto xnod = nodes_of(parallelogram);
    // Orders 0 and -1 are passed in; bcelem must raise them in place to 1.
    int nord[9] = {1, 1, 1, 1, 2, 0, -1, 3, 0};
    std::fill(xk.begin(), xk.end(), 0.0);
    std::fill(ph.begin(), ph.end(), 0.0);
    // Seven functions: four vertices plus one edge function for order 2 and two for order 3, with
    // the raised orders adding none.
    ASSERT_EQ(bcelem(1, nord, 7, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    EXPECT_TRUE(std::all_of(xk.begin(), xk.end(), [](double v) { return v == 0.0; }));
    EXPECT_TRUE(std::all_of(ph.begin(), ph.end(), [](double v) { return v == 0.0; }));
    // The caller's array itself is expected to change, not a copy.
    const int raised[9] = {1, 1, 1, 1, 2, 1, 1, 3, 1};
    EXPECT_TRUE(std::equal(nord, nord + 9, raised));
}

// One element with the exact solution in its space and the Dirichlet
// condition on every side: the element's own system gives back that solution.
TEST_F(ElementTest, OneElementWithPenaltySidesReproducesASolutionInItsSpace) {
    // Two components, order 3 everywhere, so the quadratic w lies in the element space and both
    // components should reproduce it.
    auto xnod = nodes_of(parallelogram);
    ceqsys.NREQNS = 2;
    int nord[9] = {1, 1, 1, 1, 3, 3, 3, 3, 3};
    const int n = element_nfun(nord), ntot = 2 * n;
    // Side s gets kind 1 and number 1 + 3s, giving 1, 4, 7 and 10.
    for (int s = 0; s < 4; ++s) {
        g_kinds[s] = 1;
        g_kinds[4 + s] = 1 + 3 * s;  // numbers 1, 4, 7, 10: all Dirichlet
    }
    ASSERT_EQ(melem(1, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    ASSERT_EQ(bcelem(1, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    // The element's 2n unknowns are copied into a matrix of leading dimension ntot, the dimension
    // handed to the solver calls.
    std::vector<double> a(static_cast<std::size_t>(ntot) * ntot);
    for (int j = 1; j <= ntot; ++j)
        for (int i = 1; i <= ntot; ++i) a[(i - 1) + (j - 1) * ntot] = K(i, j);
    // u starts as the load; the three calls that follow overwrite it in place, and it is then read
    // as the solution coefficients.
    std::vector<double> u(ph.begin(), ph.begin() + ntot);
    std::vector<int> ipvt(ntot);
    gdecomp(a.data(), ntot, ntot, ipvt.data());
    linvpx(a.data(), u.data(), ntot, ntot, ipvt.data());
    uinvx(a.data(), u.data(), ntot, ntot);
    double val[MAX_ELFUN];
    for (double xi : {-1.0, -0.3, 0.5})
        for (double eta : {-0.8, 0.2, 1.0}) {
            // val receives the n element functions at (XI, ETA), in the same order as the unknowns
            // of each component.
            shape2(nord, xi, eta, val);
            double x, y, w, dw[2], d2w[4];
            parallelogram(xi, eta, x, y);
            quadratic_w(x, y, w, dw, d2w);
            for (int comp = 0; comp < 2; ++comp) {
                double uh = 0.0;
                // Component comp's coefficients start at comp*n.
                for (int k = 0; k < n; ++k) uh += u[comp * n + k] * val[k];
                EXPECT_NEAR(uh, w, 1e-6) << xi << "," << eta << " component " << comp + 1;
            }
        }
}

// Runs with the terminal captured so the error lines melem and bcelem write to err.txt can be read
// back.
class ElementJacobian : public TerminalTest {};

TEST_F(ElementJacobian, InvertedElementIsReportedOnceAndRefused) {
    ceqsys.NREQNS = 1;
    // A mirrored square: negative Jacobian everywhere.
    auto xnod = nodes_of([](double xi, double eta, double& x, double& y) {
        x = -xi;
        y = eta;
    });
    const int nord[9] = {1, 1, 1, 1, 2, 2, 2, 2, 2};
    std::vector<double> xk(static_cast<std::size_t>(LD) * LD), ph(LD);
    // The element number 42 is printed right-aligned in the message.
    EXPECT_EQ(melem(42, nord, 9, xnod.data(), LD, xk.data(), ph.data()), ELEM_BAD_JACOBIAN);
    auto err = lines("err.txt");
    // One line only: the element is reported once however many points fail.
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0], " *** MELEM: NON-POSITIVE JACOBIAN IN ELEMENT     42");
}

TEST_F(ElementJacobian, FoldBetweenTheQuadraturePointsIsReportedAndRefused) {
    ceqsys.NREQNS = 1;
    // x = XI + 0.75 (1 - XI^2)(1 - ETA^2), y = ETA: the Jacobian
    // 1 - 1.5 XI (1 - ETA^2) is negative about the middle of side 2 only.
    auto xnod = nodes_of([](double xi, double eta, double& x, double& y) {
        // At XI = 1, ETA = 0 the Jacobian is 1 - 1.5 = -0.5; at the 2-point Gauss abscissas, about
        // 0.577 with ETA squared 1/3, it is about 1 - 0.577 = 0.423.
        x = xi + 0.75 * (1.0 - xi * xi) * (1.0 - eta * eta);
        y = eta;
    });
    const int nord[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The 2 x 2 Gauss points of order 1 do not see the fold.
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) {
            double a, b, c, d, x, y, e, f, g, h, detj;
            // Only detj is used; the other outputs are discarded.
            bjcbian(xnod.data(), cint.XG(i, 2), cint.XG(j, 2), a, b, c, d, x, y, e, f, g, h, detj);
            ASSERT_GT(detj, 0.0);
        }
    std::vector<double> xk(static_cast<std::size_t>(LD) * LD), ph(LD);
    // melem still refuses the element although every quadrature point has a positive Jacobian, so
    // its check reaches points beyond those it integrates with.
    EXPECT_EQ(melem(5, nord, 4, xnod.data(), LD, xk.data(), ph.data()), ELEM_BAD_JACOBIAN);
    auto err = lines("err.txt");
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0], " *** MELEM: NON-POSITIVE JACOBIAN IN ELEMENT      5");
}

TEST_F(ElementJacobian, CollapsedBoundarySideIsReported) {
    ceqsys.NREQNS = 1;
    // Side 1 collapsed to a point: a triangle with a vertex at the origin.
    auto xnod = nodes_of([](double xi, double eta, double& x, double& y) {
        // At ETA = -1 both x and y are 0 for every XI, so side 1 has zero length; inside, the
        // Jacobian is 0.25(1 + ETA) and stays positive.
        x = 0.5 * (1.0 + eta) * xi;
        y = 0.5 * (1.0 + eta);
    });
    HookGuard<Decod2Source> sides(bcelem_sides, &test_sides);
    std::fill(g_kinds, g_kinds + 8, 0);
    g_kinds[0] = 1;
    g_kinds[4] = 1;
    int nord[9] = {1, 1, 1, 1, 2, 2, 2, 2, 2};
    std::vector<double> xk(static_cast<std::size_t>(LD) * LD), ph(LD);
    // The interior points are fine; the collapsed side is not.
    EXPECT_EQ(melem(8, nord, 9, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    // Only bcelem integrates along side 1, so only it sees the collapse.
    EXPECT_EQ(bcelem(8, nord, 9, xnod.data(), LD, xk.data(), ph.data()), ELEM_BAD_JACOBIAN);
    auto err = lines("err.txt");
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0], " *** BCELEM: NON-POSITIVE JACOBIAN IN ELEMENT      8");
}

TEST_F(ElementJacobian, SideThroughACollapsedVertexStaysFinite) {
    ceqsys.NREQNS = 1;
    // Side 4 collapsed (vertices 1 and 4 at the origin); side 1 ends at that
    // vertex, where the element's Jacobian is zero and the Lobatto rule samples.
    auto xnod = nodes_of([](double xi, double eta, double& x, double& y) {
        // At XI = -1 the point is the origin for every ETA; the element's Jacobian 0.125(1 + XI)
        // is zero there, while side 1 keeps the nonzero tangent (0.5, -0.25).
        x = 0.5 * (1.0 + xi);
        y = 0.25 * (1.0 + xi) * eta;
    });
    HookGuard<Decod2Source> sides(bcelem_sides, &test_sides);
    std::fill(g_kinds, g_kinds + 8, 0);
    g_kinds[0] = 1;
    g_kinds[4] = 1;
    int nord[9] = {1, 1, 1, 1, 3, 1, 1, 1, 1};
    const int n = element_nfun(nord);
    std::vector<double> xk(static_cast<std::size_t>(LD) * LD), ph(LD);
    ASSERT_EQ(melem(3, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    // Side 1 is kind 1, so the Lobatto points include its end at the collapsed vertex.
    ASSERT_EQ(bcelem(3, nord, n, xnod.data(), LD, xk.data(), ph.data()), ELEM_DONE);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(xk[i + j * LD])) << i << "," << j;
    // No error line may be written: the zero Jacobian at that vertex must not be taken as a bad
    // element.
    EXPECT_TRUE(lines("err.txt").empty());
}

}  // namespace
}  // namespace kavren::testing
