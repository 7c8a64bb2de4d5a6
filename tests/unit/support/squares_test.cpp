// Sums of squares and lengths at every magnitude of the doubles: finite for
// finite values, nonzero where a value is, close to the true root; and the
// plain sums to the last bit where those stay within the doubles.
#include "support/squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kavren {
namespace {

// The root of the weighted sum of squares in long double, whose exponent
// range holds every square of a double.
long double true_root(const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& w) {
    long double s = 0.0L;
    for (std::size_t i = 0; i < x.size(); ++i)
        s += (static_cast<long double>(x[i]) * x[i] + static_cast<long double>(y[i]) * y[i]) * w[i];
    return std::sqrt(s);
}

TEST(SquareSum, RootAtEveryMagnitudeIsFiniteNonzeroAndTrue) {
    const double kScales[] = {1.0,   1e200,  1e-200, 1e300,  1e-300,
                              1e154, 1e-160, 5e307,  4e-310, 2e-322};
    // Terms in an order that has the largest neither first nor last, and a
    // zero before any other value.
    const std::vector<double> x = {0.0, 0.25, 3.0, -1.5, 0.5}, y = {0.0, -2.0, 0.0, 0.125, 1.0};
    const std::vector<double> w = {1.0, 0.5, 0.25, 2.0, 1.0};
    for (double s : kScales) {
        SCOPED_TRACE(s);
        std::vector<double> xs, ys;
        for (std::size_t i = 0; i < x.size(); ++i) {
            xs.push_back(x[i] * s);
            ys.push_back(y[i] * s);
        }
        SquareSum sum;
        for (std::size_t i = 0; i < x.size(); ++i) sum.add(xs[i], ys[i], w[i]);
        const long double want = true_root(xs, ys, w);
        const double got = sum.root();
        ASSERT_TRUE(std::isfinite(got));
        ASSERT_GT(got, 0.0);
        // Among the subnormal doubles the values themselves keep few digits.
        const long double tol = std::max(1e-15L * want, 4.0L * 4.9406564584124654e-324L);
        EXPECT_LE(std::fabs(got - want), tol) << got << " " << static_cast<double>(want);
    }
}

TEST(SquareSum, ValuesFarApartInEitherOrder) {
    // A huge and a tiny value: the root is the huge one; a tiny value after a
    // huge one, and a huge one after a tiny one, give the same.
    SquareSum a, b;
    a.add(1e300);
    a.add(1e-300);
    b.add(1e-300);
    b.add(1e300);
    EXPECT_EQ(a.root(), 1e300);
    EXPECT_EQ(b.root(), 1e300);
    // Tiny values alone keep their size.
    SquareSum c;
    c.add(3e-300);
    c.add(4e-300);
    EXPECT_NEAR(c.root(), 5e-300, 1e-315);
    // A value that is not finite makes the sum so.
    SquareSum d;
    d.add(1.0);
    d.add(HUGE_VAL);
    EXPECT_TRUE(std::isinf(d.root()));
    SquareSum e;
    e.add(std::nan(""));
    e.add(2.0);
    EXPECT_TRUE(std::isnan(e.root()));
    EXPECT_EQ(SquareSum().root(), 0.0);
}

TEST(SquareSum, OrdinaryValuesGiveThePlainSumToTheLastBit) {
    std::mt19937 g(5);
    std::uniform_real_distribution<double> v(-1.0, 1.0), e(-100.0, 100.0), w(0.0, 2.0);
    for (int t = 0; t < 200; ++t) {
        const double scale = std::pow(10.0, e(g));
        double plain1 = 0.0, plain2 = 0.0;
        SquareSum one, two;
        for (int i = 0; i < 9; ++i) {
            const double a = v(g) * scale, b = v(g) * scale, c = w(g);
            plain1 += a * a;
            plain2 += (a * a + b * b) * c;
            one.add(a);
            two.add(a, b, c);
        }
        ASSERT_EQ(one.root(), std::sqrt(plain1)) << scale;
        ASSERT_EQ(two.root(), std::sqrt(plain2)) << scale;
        ASSERT_EQ(two.value(), plain2) << scale;
        const double a = v(g) * scale, b = v(g) * scale;
        ASSERT_EQ(length(a, b), std::sqrt(a * a + b * b)) << scale;
    }
}

TEST(SquareSum, LengthOfVectorsOfAnySize) {
    const struct {
        double x, y, want;
    } kCases[] = {
        {3e200, 4e200, 5e200},    {3e-200, -4e-200, 5e-200}, {-3e300, 4e300, 5e300},
        {3e-300, 4e-300, 5e-300}, {3e-320, 4e-320, 5e-320},  {1.5e308, 0.0, 1.5e308},
        {0.0, 0.0, 0.0},          {0.0, -2e-322, 2e-322},
    };
    for (const auto& c : kCases) {
        const double l = length(c.x, c.y);
        EXPECT_NEAR(l, c.want, std::max(1e-15 * c.want, 5e-324)) << c.x << " " << c.y;
    }
}

}  // namespace
}  // namespace kavren
