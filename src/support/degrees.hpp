// Angles in degrees turned in double precision. An angle is first reduced in
// degrees, exactly, to a number of quarter turns and a rest of at most 45
// degrees, and only the rest is taken to radians: so a multiple of 90 degrees
// gives a cosine and a sine of exactly 0 or +-1 at any number of turns, the
// same angle a whole number of turns on gives the same values, and a turn by
// a multiple of 90 degrees moves a point without rounding; on a diagonal the
// cosine and sine are equal in size. Ordinary angles keep all their digits:
// no multiple of pi is ever subtracted in radians.
#pragma once

#include <cmath>

namespace kavren {

// Radians in one degree.
constexpr double RADIANS_PER_DEGREE = M_PI / 180.0;

// The cosine and sine of an angle.
struct Turn {
    double c = 1.0, s = 0.0;
    bool operator==(const Turn&) const = default;
};

// The turn by an angle in degrees; NaN for an angle that is not finite.
Turn turn_of_degrees(double degrees);

// The turn by an angle in radians, taken back to degrees first: radians that
// are a multiple of 90 degrees to a few units in their last place, as a record
// holds them, turn exactly as those degrees do.
Turn turn_of_radians(double radians);

// The angle of the point (x, y) seen from the origin, in degrees in
// (-180, 180]: exactly 0, 90, 180 or -90 on the axes and a multiple of 45 on
// the diagonals; 0 at the origin.
double angle_of(double x, double y);

// (x, y) turned by t about the origin.
inline void turn_point(const Turn& t, double x, double y, double& xt, double& yt) {
    xt = x * t.c - y * t.s;
    yt = x * t.s + y * t.c;
}

}  // namespace kavren
