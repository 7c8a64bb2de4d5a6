// Sums of squares and lengths for values of any finite size. The square of a
// value beyond about 1e154 overflows and that of one below about 1e-154
// underflows; here the values are divided by a power of 2 chosen from the
// largest of them before they are squared. Dividing by a power of 2 is exact,
// so for values whose squares are ordinary doubles the results are those of
// the plain sums to the last bit; for any finite values the root is finite
// (unless the true root itself is beyond the largest double) and nonzero
// when a value is.
#pragma once

#include <algorithm>
#include <cmath>

namespace kavren {

// The power of 2, as its exponent, by which values up to largest in
// magnitude are divided before they are squared: 0 while the squares and
// their sums stay ordinary doubles (2**-450 <= largest <= 2**450), else the
// exponent of largest, which brings it to 1..2.
inline int square_exponent(double largest) {
    largest = std::fabs(largest);
    if (!std::isfinite(largest) || largest == 0.0) return 0;
    if (largest >= 0x1p-450 && largest <= 0x1p450) return 0;
    return std::ilogb(largest);
}

// A running sum of weighted squares, (x**2 + y**2) * w for each term, kept
// as s * 2**(2e) with e the square exponent of the largest value so far.
// A value that is not finite makes the sum not finite.
class SquareSum {
  public:
    void add(double x, double y = 0.0, double w = 1.0) {
        const double m = std::max(std::fabs(x), std::fabs(y));
        if (std::isfinite(m) && m > largest_) {
            const int need = square_exponent(m);
            // The sum so far scaled down to the new exponent (its smallest
            // terms may vanish, far below the new one); before the first
            // nonzero value it is 0 and any exponent holds.
            if (largest_ > 0.0 && need > e_) s_ = std::ldexp(s_, 2 * (e_ - need));
            e_ = need;
            largest_ = m;
        }
        const double a = std::ldexp(x, -e_), b = std::ldexp(y, -e_);
        s_ += (a * a + b * b) * w;
    }
    // The square root of the sum.
    double root() const { return std::ldexp(std::sqrt(s_), e_); }
    // The sum itself, infinity or 0 where it leaves the doubles.
    double value() const { return std::ldexp(s_, 2 * e_); }

  private:
    double s_ = 0.0;        // the sum divided by 2**(2e)
    double largest_ = 0.0;  // the largest finite magnitude so far
    int e_ = 0;             // square_exponent(largest_)
};

// sqrt(x**2 + y**2) without overflow or underflow; to the last bit the
// plain formula's value where that stays within the doubles.
inline double length(double x, double y) {
    SquareSum s;
    s.add(x, y);
    return s.root();
}

}  // namespace kavren
