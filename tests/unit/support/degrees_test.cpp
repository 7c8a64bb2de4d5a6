// Turns by angles in degrees: exact on the axes and diagonals at any number
// of turns, the same values a whole number of turns on, and the values of
// the radians for ordinary angles; the angle of a point, exact on the axes.
#include "support/degrees.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kavren {
namespace {

constexpr double EPS = std::numeric_limits<double>::epsilon();
constexpr double H = M_SQRT1_2;

TEST(Degrees, MultiplesOfAQuarterTurnAreExactAtAnyNumberOfTurns) {
    // The cosine and sine of k * 45 degrees, k = 0..7.
    const double want[8][2] = {{1, 0},  {H, H},   {0, 1},  {-H, H},
                               {-1, 0}, {-H, -H}, {0, -1}, {H, -H}};
    for (int turns : {-1000000, -3, -1, 0, 1, 2, 5, 1000000}) {
        for (int k = 0; k < 8; ++k) {
            const double d = 360.0 * turns + 45.0 * k;
            const Turn t = turn_of_degrees(d);
            EXPECT_EQ(t.c, want[k][0]) << d;
            EXPECT_EQ(t.s, want[k][1]) << d;
            // No zero is negative.
            EXPECT_FALSE(std::signbit(t.c) && t.c == 0.0) << d;
            EXPECT_FALSE(std::signbit(t.s) && t.s == 0.0) << d;
        }
    }
    EXPECT_EQ(turn_of_degrees(-0.0), (Turn{1.0, 0.0}));
    EXPECT_EQ(turn_of_degrees(1e300), (Turn{1.0, 0.0}));  // a multiple of 360
}

TEST(Degrees, AnAngleAndTheSameAngleWholeTurnsOnTurnAlike) {
    // Angles whose sums with whole turns are exact.
    for (double d :
         {0.125, 1.0, 17.25, 44.9375, 45.0625, 89.99609375, 123.5, 200.5, 271.0, 359.75}) {
        const Turn t = turn_of_degrees(d);
        for (int turns : {-7, -2, -1, 1, 3, 100}) {
            EXPECT_EQ(turn_of_degrees(d + 360.0 * turns), t) << d << " + " << turns << " turns";
        }
        // -d is the same turn the other way.
        EXPECT_EQ(turn_of_degrees(-d), (Turn{t.c, -t.s})) << d;
    }
}

TEST(Degrees, OrdinaryAnglesGiveTheCosineAndSineOfTheirRadians) {
    for (double d = -400.0; d <= 400.0; d += 0.37) {
        const Turn t = turn_of_degrees(d);
        const long double a =
            static_cast<long double>(d) * 3.14159265358979323846264338327950L / 180;
        EXPECT_NEAR(t.c, static_cast<double>(std::cos(a)), 2 * EPS) << d;
        EXPECT_NEAR(t.s, static_cast<double>(std::sin(a)), 2 * EPS) << d;
        EXPECT_NEAR(t.c * t.c + t.s * t.s, 1.0, 4 * EPS) << d;
    }
    // Near an axis the small one keeps its digits, relative to its own size.
    const double tiny = std::ldexp(1.0, -30);
    const Turn near = turn_of_degrees(90.0 + tiny);
    EXPECT_NEAR(near.c / (-tiny * M_PI / 180.0), 1.0, 4 * EPS);
    const Turn nan = turn_of_degrees(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(nan.c) && std::isnan(nan.s));
}

TEST(Degrees, TheRadiansOfWholeDegreesTurnAsTheDegrees) {
    for (int d = -720; d <= 720; ++d) {
        const Turn r = turn_of_radians(d * RADIANS_PER_DEGREE), t = turn_of_degrees(d);
        if (d % 90 == 0) {
            EXPECT_EQ(r, t) << d;
        } else if (std::abs(d) <= 180) {
            // Beyond a half turn the radians themselves hold fewer digits.
            EXPECT_NEAR(r.c, t.c, 2 * EPS) << d;
            EXPECT_NEAR(r.s, t.s, 2 * EPS) << d;
        }
    }
    EXPECT_EQ(turn_of_radians(M_PI / 2), (Turn{0.0, 1.0}));
    EXPECT_EQ(turn_of_radians(-M_PI), (Turn{-1.0, 0.0}));
    // A hair off a quarter turn, more than rounding, stays off it.
    EXPECT_NE(turn_of_radians(M_PI / 2 + 1e-12).c, 0.0);
}

TEST(Degrees, TurningAPointByAQuarterTurnIsExact) {
    const double x = 0.1, y = -3.7e-5;
    double xt = 0.0, yt = 0.0;
    turn_point(turn_of_degrees(90.0), x, y, xt, yt);
    EXPECT_EQ(xt, -y);
    EXPECT_EQ(yt, x);
    turn_point(turn_of_degrees(-180.0), x, y, xt, yt);
    EXPECT_EQ(xt, -x);
    EXPECT_EQ(yt, -y);
}

TEST(Degrees, TheAngleOfAPoint) {
    struct Case {
        double x, y, degrees;
    };
    const Case exact[] = {{2, 0, 0},        {0, 3, 90},     {-1e-300, 0, 180}, {0, -5, -90},
                          {0, 0, 0},        {7, 7, 45},     {-2, 2, 135},      {-4, -4, -135},
                          {1e9, -1e9, -45}, {-1, -0.0, 180}};
    for (const Case& c : exact) EXPECT_EQ(angle_of(c.x, c.y), c.degrees) << c.x << "," << c.y;
    // Back from the turn of an ordinary angle, to a few units in its last place.
    for (double d : {-179.5, -100.0, -30.0, 1e-7, 10.0, 60.0, 99.99, 179.9}) {
        const Turn t = turn_of_degrees(d);
        EXPECT_NEAR(angle_of(3 * t.c, 3 * t.s), d, 4 * EPS * std::fabs(d) + 1e-20) << d;
    }
}

}  // namespace
}  // namespace kavren
