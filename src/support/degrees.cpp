#include "support/degrees.hpp"

#include <limits>

namespace kavren {

Turn turn_of_degrees(double degrees) {
    if (!std::isfinite(degrees)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    // remquo is exact: degrees = 90 q + rest with |rest| <= 45, and the low
    // bits of q (with its sign) tell the quarter turn.
    int q = 0;
    const double rest = std::remquo(degrees, 90.0, &q);
    const double a = rest * RADIANS_PER_DEGREE;
    // Adding 0 makes a zero of either sign +0, so that no -0 is printed.
    double c = std::cos(a) + 0.0, s = std::sin(a) + 0.0;
    // On a diagonal both are the rounded root of 1/2 (the radians of 45
    // degrees, rounded, would give them an ulp apart).
    if (std::fabs(rest) == 45.0) {
        c = M_SQRT1_2;
        s = std::copysign(M_SQRT1_2, rest);
    }
    switch (q & 3) {
        case 0:
            return {c, s};
        case 1:
            return {-s + 0.0, c};
        case 2:
            return {-c + 0.0, -s + 0.0};
        default:
            return {s, -c + 0.0};
    }
}

Turn turn_of_radians(double radians) {
    // No double is a quarter turn in radians: taken back to degrees, one that
    // lies within a few units in the last place of a multiple of 90 is that
    // multiple.
    double d = radians / RADIANS_PER_DEGREE;
    const double q = std::nearbyint(d / 90.0) * 90.0;
    if (std::fabs(d - q) <= 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(q)) d = q;
    return turn_of_degrees(d);
}

double angle_of(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    if (y == 0.0) return x < 0.0 ? 180.0 : 0.0;
    if (x == 0.0) return y > 0.0 ? 90.0 : -90.0;
    if (std::fabs(x) == std::fabs(y)) return (x > 0.0 ? 45.0 : 135.0) * (y > 0.0 ? 1.0 : -1.0);
    return std::atan2(y, x) / RADIANS_PER_DEGREE;
}

}  // namespace kavren
