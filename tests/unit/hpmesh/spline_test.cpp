// Parametric splines: interpolation, knots, the parameter search, the nearest
// sample points and the codes and messages of the B-spline routines.
#include "hpmesh/spline.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "records/meshgen.hpp"
#include "records/reset.hpp"
#include "support/units.hpp"

namespace kavren::testing {
namespace {

class SplineTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_run(); }
    void TearDown() override { reset_run(); }
};

SplineColumns columns(const std::vector<std::array<double, 2>>& p) {
    SplineColumns c;
    for (std::size_t i = 0; i < p.size(); ++i) {
        c(static_cast<int>(i) + 1) = p[i][0];
        c(MAXSPLPT + static_cast<int>(i) + 1) = p[i][1];
    }
    return c;
}

// n random points, each a step of length 0.2..1.2 from the one before.
SplineColumns random_points(int n, std::mt19937& gen) {
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), len(0.2, 1.2);
    std::vector<std::array<double, 2>> p{{0.0, 0.0}};
    for (int i = 1; i < n; ++i) {
        const double a = angle(gen), l = len(gen);
        p.push_back({p.back()[0] + l * std::cos(a), p.back()[1] + l * std::sin(a)});
    }
    return columns(p);
}

TEST_F(SplineTest, InterpolatesEveryPointOfRandomSetsAtOrdersTwoAndThree) {
    std::mt19937 gen(29);
    for (int k = 2; k <= 3; ++k) {
        // The interior-knot copy limits order 2 to one point fewer.
        for (int n = k; n <= MAXSPLUSE + k - 3; ++n) {
            SCOPED_TRACE(::testing::Message() << "order " << k << ", " << n << " points");
            const SplineColumns pts = random_points(n, gen);
            SplineColumns coef;
            double tlen = 0.0;
            ASSERT_EQ(prepare(n, k, tlen, pts, coef), 0);
            EXPECT_EQ(tlen, x1.U(n));
            for (int i = 1; i <= n; ++i) {
                double x = 0.0, y = 0.0;
                bspline(n, k, x1.U(i), x, y, coef);
                ASSERT_NEAR(x, pts(i), 1e-9) << "point " << i;
                ASSERT_NEAR(y, pts(MAXSPLPT + i), 1e-9) << "point " << i;
            }
        }
    }
}

TEST_F(SplineTest, ThreePointsGiveTheParabolaOnAKnotVectorWithoutInteriorKnots) {
    const SplineColumns pts = columns({{0, 0}, {1, 1}, {2, 0}});
    SplineColumns coef;
    double tlen = 0.0;
    ASSERT_EQ(prepare(3, 3, tlen, pts, coef), 0);
    const double l = 2.0 * std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(tlen, l);
    EXPECT_DOUBLE_EQ(x1.U(2), std::sqrt(2.0));
    const double knots[6] = {0, 0, 0, l, l, l};
    for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(noeud.T(i), knots[i - 1]) << i;
    for (int s = 0; s <= 20; ++s) {
        double x = 0.0, y = 0.0;
        bspline(3, 3, l * s / 20.0, x, y, coef);
        EXPECT_NEAR(y, x * (2.0 - x), 1e-12) << "t = " << l * s / 20.0;
    }
    double x = 0.0, y = 0.0;
    bspline(3, 3, x1.U(2), x, y, coef);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    // Below 0 every B-spline is 0; at the end the last point.
    bspline(3, 3, -0.5, x, y, coef);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    bspline(3, 3, l, x, y, coef);
    EXPECT_NEAR(x, 2.0, 1e-12);
    EXPECT_NEAR(y, 0.0, 1e-12);
}

TEST_F(SplineTest, OrderTwoIsThePolyline) {
    const SplineColumns pts = columns({{0, 0}, {3, 4}, {3, 6}, {-1, 9}});
    SplineColumns coef;
    double tlen = 0.0;
    ASSERT_EQ(prepare(4, 2, tlen, pts, coef), 0);
    EXPECT_DOUBLE_EQ(tlen, 12.0);
    for (int s = 0; s <= 48; ++s) {
        const double t = s * 0.25;
        int i = 1;
        while (i < 3 && t > x1.U(i + 1)) ++i;
        const double f = (t - x1.U(i)) / (x1.U(i + 1) - x1.U(i));
        double x = 0.0, y = 0.0;
        bspline(4, 2, t, x, y, coef);
        EXPECT_NEAR(x, pts(i) + f * (pts(i + 1) - pts(i)), 1e-12) << t;
        EXPECT_NEAR(y, pts(MAXSPLPT + i) + f * (pts(MAXSPLPT + i + 1) - pts(MAXSPLPT + i)), 1e-12);
    }
}

TEST_F(SplineTest, TwoPointsOfOrderTwoGiveTheSegmentWithItsMidpointAtHalfTheLength) {
    const SplineColumns pts = columns({{1, 2}, {4, -2}});
    SplineColumns coef;
    double tlen = 0.0;
    ASSERT_EQ(prepare(2, 2, tlen, pts, coef), 0);
    EXPECT_DOUBLE_EQ(tlen, 5.0);
    double x = 0.0, y = 0.0;
    bspline(2, 2, tlen / 2.0, x, y, coef);
    EXPECT_NEAR(x, 2.5, 1e-12);
    EXPECT_NEAR(y, 0.0, 1e-12);
    bspline(2, 2, tlen, x, y, coef);
    EXPECT_NEAR(x, 4.0, 1e-12);
    EXPECT_NEAR(y, -2.0, 1e-12);
}

TEST_F(SplineTest, FourPointsOfOrderThreeHaveOneInteriorKnotAtTheThirdParameter) {
    const SplineColumns pts = columns({{0, 0}, {1, 0}, {2, 1}, {2, 3}});
    SplineColumns coef;
    double tlen = 0.0;
    ASSERT_EQ(prepare(4, 3, tlen, pts, coef), 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(noeud.T(i), 0.0);
    EXPECT_EQ(noeud.T(4), x1.U(3));
    EXPECT_EQ(noeud.T(106), x1.U(3));
    for (int i = 5; i <= 7; ++i) EXPECT_EQ(noeud.T(i), tlen);
}

TEST_F(SplineTest, PsplineFindsTheParameterOfACurvePoint) {
    const int n = 12;
    std::vector<std::array<double, 2>> p;
    for (int i = 0; i < n; ++i) p.push_back({0.5 * i, std::sin(0.5 * i)});
    const SplineColumns pts = columns(p);
    SplineColumns coef;
    double tlen = 0.0;
    ASSERT_EQ(prepare(n, 3, tlen, pts, coef), 0);
    // A sample point gives its own parameter, without any bisection.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(pspline(n, 3, i, pts, pts(i), pts(MAXSPLPT + i), coef), x1.U(i));
    for (int i = 1; i < n; ++i) {
        for (double f : {0.25, 0.5, 0.8}) {
            const double t = x1.U(i) + f * (x1.U(i + 1) - x1.U(i));
            double x = 0.0, y = 0.0;
            bspline(n, 3, t, x, y, coef);
            int ia = 0, ib = 0;
            fspoint(n, pts, x, y, x, y, ia, ib);
            const double found = pspline(n, 3, ia, pts, x, y, coef);
            double xf = 0.0, yf = 0.0;
            bspline(n, 3, found, xf, yf, coef);
            EXPECT_LT((xf - x) * (xf - x) + (yf - y) * (yf - y), 1.000000013351432e-10)
                << "segment " << i << ", fraction " << f;
        }
    }
    // The midpoint of the first interval is found at the first evaluation.
    double x = 0.0, y = 0.0;
    bspline(n, 3, 0.5 * x1.U(2), x, y, coef);
    EXPECT_EQ(pspline(n, 3, 1, pts, x, y, coef), 0.5 * x1.U(2));
}

// n points of the circle of radius r about the origin, from angle a0
// (degrees) in steps of `step` degrees.
SplineColumns circle_points(int n, double a0, double step, double r = 1.0) {
    std::vector<std::array<double, 2>> p;
    for (int i = 0; i < n; ++i) {
        const double a = (a0 + i * step) * 3.141592653589793 / 180.0;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return columns(p);
}

// The closed circle of n points, seam at a0 degrees: the last point is the
// first one again.
SplineColumns closed_circle(int n, double a0, double r = 1.0) {
    SplineColumns pts = circle_points(n, a0, 360.0 / (n - 1), r);
    pts(n) = pts(1);
    pts(MAXSPLPT + n) = pts(MAXSPLPT + 1);
    return pts;
}

TEST_F(SplineTest, FspointNamesTheSeamCopyWhoseSpanHoldsThePoint) {
    const SplineColumns closed = closed_circle(13, 0.0);
    // The same twelve spans without the last: an open curve.
    const SplineColumns open = circle_points(12, 0.0, 30.0);
    SplineColumns coef;
    double tlen = 0.0;
    struct Case {
        bool closed;
        double angle;  // degrees; the point on the unit circle
        int want;
    };
    const Case cases[] = {
        // Either side of the seam, and on it.
        {true, 0.5, 1},   {true, 10.0, 1},  {true, -0.5, 13}, {true, -10.0, 13},
        {true, 0.0, 1},   {true, 95.0, 4},  {true, 325.0, 12},
        // An open curve has no seam: its first point stays the first.
        {false, -0.5, 1}, {false, -10.0, 1}, {false, 325.0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.closed ? "closed, " : "open, ") << c.angle);
        const SplineColumns& pts = c.closed ? closed : open;
        const int n = c.closed ? 13 : 12;
        ASSERT_EQ(prepare(n, 3, tlen, pts, coef), 0);
        EXPECT_EQ(spline_closed(n, pts), c.closed);
        const double a = c.angle * 3.141592653589793 / 180.0;
        int ia = 0, ib = 0;
        fspoint(n, pts, std::cos(a), std::sin(a), 0.0, 1.0, ia, ib);
        EXPECT_EQ(ia, c.want);
        EXPECT_EQ(ib, 4);
    }
    // A point far from the curve still finds its nearest sample.
    ASSERT_EQ(prepare(13, 3, tlen, closed, coef), 0);
    int ia = 0, ib = 0;
    fspoint(13, closed, 0.0, 1e6, -1e6, 0.0, ia, ib);
    EXPECT_EQ(ia, 4);
    EXPECT_EQ(ib, 7);
}

TEST_F(SplineTest, ACurveIsClosedWhenItsLastPointLiesOnItsFirst) {
    struct Case {
        const char* name;
        double gap;  // of the last point from the first, in parts of the length
        double scale;
        bool closed;
    };
    const Case cases[] = {
        {"exact", 0.0, 1.0, true},
        // The gap a closing point written in degrees leaves (about 1E-7).
        {"rounded", 3e-8, 1.0, true},
        {"rounded_small", 3e-8, 1e-6, true},
        {"rounded_large", 3e-8, 1e3, true},
        {"open", 1e-3, 1.0, false},
        {"open_small", 1e-3, 1e-6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineColumns pts = closed_circle(25, 30.0, c.scale);
        double tlen = 0.0;
        SplineColumns coef;
        ASSERT_EQ(prepare(25, 3, tlen, pts, coef), 0);
        pts(25) += c.gap * tlen;
        ASSERT_EQ(prepare(25, 3, tlen, pts, coef), 0);
        EXPECT_EQ(spline_closed(25, pts), c.closed);
    }
    const SplineColumns two = columns({{0, 0}, {0, 0}});
    EXPECT_FALSE(spline_closed(2, two));
}

// The parameter of angle a (degrees) on a closed circle of length len with
// its seam at a0, from the seam on.
double circle_parameter(double a, double a0, double len) {
    const double f = std::fmod(a - a0 + 720.0, 360.0) / 360.0;
    return f * len;
}

// On a closed curve the middle of two points is taken the shorter way round,
// whatever the number of sample points, wherever the seam lies, and at every
// scale; the sides touch or cross the seam, given either way round.
TEST_F(SplineTest, TheMiddleOnAClosedCurveIsTakenTheShorterWayRoundTheSeam) {
    for (const double scale : {1e-6, 1e-3, 1.0, 1e3}) {
        for (const int n : {13, 25, 49, 97}) {
            for (const double seam : {0.0, 90.0, 200.0}) {
                const SplineColumns pts = closed_circle(n, seam, scale);
                SplineColumns coef;
                double tlen = 0.0;
                ASSERT_EQ(prepare(n, 3, tlen, pts, coef), 0);
                for (const double w : {22.5, 5.625, 1.40625}) {
                    // Start and end of the side, in parts of w from the seam.
                    for (const auto& [from, to] : {std::pair{-1.0, 0.0}, std::pair{0.0, 1.0},
                                                   std::pair{-0.5, 0.5}, std::pair{-0.3, 0.7},
                                                   std::pair{1.0, -0.25}}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "scale " << scale << ", " << n << " points, seam "
                                     << seam << ", side " << from * w << " to " << to * w);
                        // The ends, on the curve, at the parameters of their angles.
                        const double ta = circle_parameter(seam + from * w, seam, tlen);
                        const double tb = circle_parameter(seam + to * w, seam, tlen);
                        double xa = 0.0, ya = 0.0, xb = 0.0, yb = 0.0;
                        bspline(n, 3, ta, xa, ya, coef);
                        bspline(n, 3, tb, xb, yb, coef);
                        double x = 0.0, y = 0.0;
                        spline_middle(n, 3, pts, coef, xa, ya, xb, yb, x, y);
                        double xm = 0.0, ym = 0.0;
                        bspline(n, 3,
                                circle_parameter(seam + 0.5 * (from + to) * w, seam, tlen), xm,
                                ym, coef);
                        // The search's reach: 1E-5, of the length below 1.
                        const double reach = 1e-5 * std::min(tlen, 1.0);
                        EXPECT_NEAR(x, xm, 2.0 * reach);
                        EXPECT_NEAR(y, ym, 2.0 * reach);
                    }
                }
            }
        }
    }
}

// An open curve has no seam: ends far apart keep the middle between them.
TEST_F(SplineTest, TheMiddleOnAnOpenCurveStaysBetweenItsEnds) {
    // The half circle 0..180 degrees in 13 points.
    const SplineColumns pts = circle_points(13, 0.0, 15.0);
    SplineColumns coef;
    double tlen = 0.0;
    ASSERT_EQ(prepare(13, 3, tlen, pts, coef), 0);
    ASSERT_FALSE(spline_closed(13, pts));
    struct Case {
        double ta, tb;  // in parts of the length
    };
    const Case cases[] = {{0.0, 1.0}, {1.0, 0.0}, {0.05, 0.95}, {0.9, 0.02}, {0.3, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ta << " to " << c.tb);
        double xa = 0.0, ya = 0.0, xb = 0.0, yb = 0.0;
        bspline(13, 3, c.ta * tlen, xa, ya, coef);
        bspline(13, 3, c.tb * tlen, xb, yb, coef);
        double x = 0.0, y = 0.0, xm = 0.0, ym = 0.0;
        spline_middle(13, 3, pts, coef, xa, ya, xb, yb, x, y);
        bspline(13, 3, 0.5 * (c.ta + c.tb) * tlen, xm, ym, coef);
        EXPECT_NEAR(x, xm, 2e-5);
        EXPECT_NEAR(y, ym, 2e-5);
    }
}

// The parameter search on a curve and on its copies at other scales finds the
// same parameters, scaled, to the same share of the length.
TEST_F(SplineTest, PsplineSearchesACurveAtEveryScaleAlike) {
    const int n = 12;
    for (const double scale : {1e-7, 1e-5, 1e-2, 1.0, 1e3}) {
        std::vector<std::array<double, 2>> p;
        for (int i = 0; i < n; ++i) p.push_back({scale * 0.1 * i, scale * 0.1 * std::sin(i)});
        const SplineColumns pts = columns(p);
        SplineColumns coef;
        double tlen = 0.0;
        ASSERT_EQ(prepare(n, 3, tlen, pts, coef), 0);
        for (int i = 1; i < n; ++i)
            for (double f : {0.1, 0.5, 0.8}) {
                SCOPED_TRACE(::testing::Message()
                             << "scale " << scale << ", segment " << i << ", fraction " << f);
                const double t = x1.U(i) + f * (x1.U(i + 1) - x1.U(i));
                double x = 0.0, y = 0.0;
                bspline(n, 3, t, x, y, coef);
                int ia = 0, ib = 0;
                fspoint(n, pts, x, y, x, y, ia, ib);
                EXPECT_NEAR(pspline(n, 3, ia, pts, x, y, coef) / tlen, t / tlen, 2e-5);
            }
    }
}

TEST_F(SplineTest, NormalisationTwoSumsToOneAndIntegralsMatchTheSupport) {
    const double t[9] = {0, 0, 0, 0.5, 1.2, 2, 3, 3, 3};
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(0.0, 3.0);
    double v[3], w[3];
    int l = 1;
    for (int s = 0; s < 50; ++s) {
        ASSERT_EQ(tg04a(9, t, 3, 2, u(gen), l, v, w), 0);
        EXPECT_NEAR(v[0] + v[1] + v[2], 1.0, 1e-14);
        for (double b : v) EXPECT_GE(b, 0.0);
    }
    // At the last knot the integrals are complete: (t(j+k) - t(j)) / k, and
    // 1 with normalisation 1.
    ASSERT_EQ(tg04a(9, t, 3, 2, 3.0, l, v, w), 0);
    EXPECT_EQ(l, 6);
    for (int r = 0; r < 3; ++r) {
        const int j = l - 2 + r;
        EXPECT_NEAR(w[r], (t[j + 2] - t[j - 1]) / 3.0, 1e-14) << j;
    }
    ASSERT_EQ(tg04a(9, t, 3, 1, 3.0, l, v, w), 0);
    for (double i : w) EXPECT_NEAR(i, 1.0, 1e-14);
}

struct CodeCase {
    const char* name;
    bool interpolation;  // tb06a, else tg04a
    int m, k, norm;      // data count (tb06a) or knot count (tg04a); order; normalisation
    std::vector<double> x, knots;
    int code;
    const char* line;
};

const CodeCase kCodes[] = {
    {"one_point",
     true,
     1,
     1,
     0,
     {0},
     {},
     1,
     " message from tb06a n = 1 and is not greater than 2."},
    {"repeated_point",
     true,
     3,
     2,
     0,
     {0, 1, 1},
     {0.5},
     3,
     " message from tb06a the data points are not in ascending order."},
    {"order_above_count",
     true,
     3,
     4,
     0,
     {0, 1, 2},
     {},
     2,
     " message from tb06a k = 4 and is not in the interval 1.le.k.le.3"},
    {"knots_descending",
     true,
     5,
     2,
     0,
     {0, 1, 2, 3, 4},
     {2.5, 1.5, 1.8},
     4,
     " message from tb06a the knots are not in ascending order."},
    {"schoenberg_whitney",
     true,
     4,
     2,
     0,
     {0, 1, 2, 3},
     {0.5, 0.8},
     5,
     " message from tb06a the s-w conditions are not satisfied."},
    {"too_few_knots",
     false,
     3,
     3,
     2,
     {0.5},
     {0, 1, 2},
     1,
     " message from tg04a n=3 and is not .ge.k+1=4"},
    {"order_zero",
     false,
     3,
     0,
     2,
     {0.5},
     {0, 1, 2},
     2,
     " message from tg04a k=0 and is not .gt. 1"},
    {"bad_normalisation",
     false,
     4,
     2,
     7,
     {0.5},
     {0, 0, 1, 1},
     5,
     " message from tg04a norm was .ne.1 or 2 and has been set to 1"},
    {"knots_decrease",
     false,
     6,
     2,
     2,
     {0.5},
     {0, 0, 1, 0.8, 2, 2},
     3,
     " message from tg04a the data points are not in ascending order."},
    {"knots_coalesce",
     false,
     4,
     2,
     2,
     {1.0},
     {1, 1, 1, 1},
     4,
     " message from tg04a more than 2 data points coalesce."},
};

class CodeTable : public SplineTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTable, SetsTheCodeAndWritesItsLine) {
    const CodeCase& c = GetParam();
    ::testing::internal::CaptureStdout();
    int code = 0;
    if (c.interpolation) {
        std::vector<double> f(c.x.size(), 1.0), knots(40), coef(c.x.size());
        code = tb06a(c.m, c.x.data(), f.data(), c.k, c.knots.data(), knots.data(), coef.data());
        EXPECT_EQ(tb06b.IERR, code);
        for (double v : coef) EXPECT_EQ(v, 0.0);
    } else {
        double v[8], w[8];
        int l = 1;
        code = tg04a(c.m, c.knots.data(), c.k, c.norm, c.x[0], l, v, w);
        EXPECT_EQ(tg04b.IERR, code);
    }
    units::flush_all();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(out, std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Splines, CodeTable, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplineTest, AMessageUnitOfZeroSilencesTheMessages) {
    tb06b.LP = 0;
    ::testing::internal::CaptureStdout();
    const double x[3] = {0, 1, 1}, f[3] = {0, 0, 0};
    double knots[8], c[3];
    EXPECT_EQ(tb06a(3, x, f, 2, x, knots, c), 3);
    units::flush_all();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(SplineTest, PrepareReportsAFailedSetUpAndLeavesZeroCoefficients) {
    ::testing::internal::CaptureStdout();
    const SplineColumns pts = columns({{0, 0}, {1, 1}, {1, 1}, {2, 0}});
    SplineColumns coef;
    double tlen = 0.0;
    EXPECT_EQ(prepare(4, 3, tlen, pts, coef), 3);
    units::flush_all();
    ::testing::internal::GetCapturedStdout();
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(coef(i), 0.0);
    // More points than the knot copy holds are refused before any set-up.
    EXPECT_EQ(prepare(MAXSPLUSE + 1, 3, tlen, pts, coef), -1);
}

//// tg03a ////

// B_j of order r on knots t (1-based j) at x by the Cox-de Boor recursion,
// or its d-th derivative through the derivative recursion; left: the
// order-1 pieces are taken closed on the right (t_j < x <= t_(j+1)), for the
// value at the last knot as the limit from the left.
double cox_de_boor(const std::vector<double>& t, int j, int r, int d, double x, bool left) {
    auto tk = [&t](int i) { return t[static_cast<std::size_t>(i - 1)]; };
    auto ratio = [](double num, double den) { return den != 0.0 ? num / den : 0.0; };
    if (r == 1) {
        if (d > 0) return 0.0;
        return left ? (tk(j) < x && x <= tk(j + 1) ? 1.0 : 0.0)
                    : (tk(j) <= x && x < tk(j + 1) ? 1.0 : 0.0);
    }
    if (d > 0)
        return (r - 1) *
               (ratio(cox_de_boor(t, j, r - 1, d - 1, x, left), tk(j + r - 1) - tk(j)) -
                ratio(cox_de_boor(t, j + 1, r - 1, d - 1, x, left), tk(j + r) - tk(j + 1)));
    return ratio((x - tk(j)) * cox_de_boor(t, j, r - 1, 0, x, left), tk(j + r - 1) - tk(j)) +
           ratio((tk(j + r) - x) * cox_de_boor(t, j + 1, r - 1, 0, x, left), tk(j + r) - tk(j + 1));
}

// The d-th derivative of the spline sum of c_j B_j at x; at or beyond the
// last knot T, the Taylor polynomial of the last piece from its limits at T.
double spline_derivative(const std::vector<double>& t, const std::vector<double>& c, int k, int d,
                         double x) {
    const double last = t.back();
    auto at = [&](int e, double p, bool left) {
        double v = 0.0;
        for (std::size_t j = 1; j <= c.size(); ++j)
            v += c[j - 1] * cox_de_boor(t, static_cast<int>(j), k, e, p, left);
        return v;
    };
    if (x < last) return at(d, x, false);
    double v = 0.0, fact = 1.0;
    for (int e = d; e < k; ++e) {
        if (e > d) fact *= e - d;
        v += at(e, last, true) * std::pow(x - last, e - d) / fact;
    }
    return v;
}

struct EvalCase {
    const char* name;
    int k;
    std::vector<double> t, c;
    double x;
};

const EvalCase kEvals[] = {
    {"order_one", 1, {0, 1, 2, 3}, {2, 5, 7}, 1.5},
    {"order_two_clamped", 2, {0, 0, 1, 2, 2}, {1, 3, -1}, 0.25},
    {"order_three_inside", 3, {0, 0, 0, 0.5, 1.2, 2, 3, 3, 3}, {1, -2, 0.5, 3, 2, -1}, 2.7},
    {"order_three_at_an_interior_knot",
     3,
     {0, 0, 0, 0.5, 1.2, 2, 3, 3, 3},
     {1, -2, 0.5, 3, 2, -1},
     1.2},
    {"order_three_at_the_last_knot", 3, {0, 0, 0, 0.5, 1.2, 2, 3, 3, 3}, {1, -2, 0.5, 3, 2, -1}, 3},
    {"order_three_beyond_the_last_knot",
     3,
     {0, 0, 0, 0.5, 1.2, 2, 3, 3, 3},
     {1, -2, 0.5, 3, 2, -1},
     3.4},
    {"order_three_below_the_first_knot",
     3,
     {0, 0, 0, 0.5, 1.2, 2, 3, 3, 3},
     {1, -2, 0.5, 3, 2, -1},
     -0.5},
    {"order_four_double_knot",
     4,
     {0, 0, 0, 0, 1, 1, 2.5, 4, 4, 4, 4},
     {0, 1, -1, 2, 0.5, 1, -2},
     1},
    {"order_four_after_the_double_knot",
     4,
     {0, 0, 0, 0, 1, 1, 2.5, 4, 4, 4, 4},
     {0, 1, -1, 2, 0.5, 1, -2},
     3.1},
    {"order_three_unclamped_first_interval", 3, {0, 1, 2, 3, 4, 5, 6}, {1, 2, -1, 0.5}, 0.5},
    {"order_three_unclamped_middle", 3, {0, 1, 2, 3, 4, 5, 6}, {1, 2, -1, 0.5}, 3.5},
    {"order_five",
     5,
     {0, 0, 0, 0, 0, 0.7, 1.5, 2.2, 3, 3, 3, 3, 3},
     {1, 0.5, -1, 2, 0, 1.5, -0.5, 1},
     1.9},
};

void PrintTo(const EvalCase& e, std::ostream* os) {
    *os << e.name;
}

class EvalTable : public SplineTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(EvalTable, ValueAndDerivativesMatchTheCoxDeBoorRecursion) {
    const EvalCase& e = GetParam();
    const std::vector<float> t(e.t.begin(), e.t.end()), c(e.c.begin(), e.c.end());
    std::vector<float> s(static_cast<std::size_t>(e.k), 99.0f);
    EXPECT_EQ(tg03a(static_cast<int>(t.size()), t.data(), c.data(), e.k, static_cast<float>(e.x),
                    s.data()),
              0);
    EXPECT_EQ(tg03b.IERR, 0);
    for (int d = 0; d < e.k; ++d) {
        const double want = spline_derivative(e.t, e.c, e.k, d, e.x);
        EXPECT_NEAR(s[static_cast<std::size_t>(d)], want, 2e-5 * (1.0 + std::fabs(want)))
            << "derivative " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Splines, EvalTable, ::testing::ValuesIn(kEvals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplineTest, Tg03aRefusesAnOrderBelowOneAndTooFewKnots) {
    struct Case {
        int mpk, k, unit, code;
        const char* line;  // what the terminal shows
    };
    const Case cases[] = {
        {4, 0, 6, 1, " message from tg03a the value of k is less than 1.\n"},
        {2, 3, 6, 2, " message from tg03a the value of mpk is less than k.\n"},
        {2, 3, 0, 2, ""},
    };
    const float t[4] = {0, 0, 1, 1}, c[2] = {1, 2};
    for (const Case& e : cases) {
        SCOPED_TRACE(e.code);
        tg03b.LP = e.unit;
        float s[3] = {7, 7, 7};
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(tg03a(e.mpk, t, c, e.k, 0.5f, s), e.code);
        units::flush_all();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), e.line);
        EXPECT_EQ(tg03b.IERR, e.code);
        // An order below 1 leaves s alone; too few knots give the zero spline.
        for (float v : s) EXPECT_EQ(v, e.k < 1 ? 7.0f : 0.0f);
    }
}

}  // namespace
}  // namespace kavren::testing
