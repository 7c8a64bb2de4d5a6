// Parametric splines: a planar curve through N points, parameterised by
// cumulative chord length, each coordinate an interpolating B-spline of order
// K on a clamped knot vector. The generator's ARC lines and the refinement of
// spline boundaries use it; tb06a and tg04a are the general B-spline routines
// underneath (interpolation, and the basis values by de Boor's recurrence),
// and tg03a, which nothing calls, evaluates a spline with its derivatives.
//
// The curve last prepared lives in the records x1 (parameters) and noeud
// (knots); prepare must run before bspline, pspline, fspoint or spline_middle
// use a curve.
#pragma once

#include "records/limits.hpp"
#include "support/array.hpp"

namespace kavren {

// Two columns of leading dimension 100: x of point i (or its coefficient) in
// entry i, y in entry 100 + i.
using SplineColumns = Arr1<double, 2 * MAXSPLPT>;

// Sets up the spline of order k through points 1..n: x1, noeud, the total
// chord length tlen and the coefficients. Returns 0, or the first non-zero
// code of its two interpolations (the coefficients are then 0).
int prepare(int n, int k, double& tlen, const SplineColumns& pts, SplineColumns& coef);
// The curve point at parameter t.
void bspline(int n, int k, double t, double& x, double& y, const SplineColumns& coef);
// The parameter of the curve point (xp, yp), searched near sample point i:
// on the span from i towards the neighbour the point lies beside, until a
// curve point within 1.0E-5 of it is reached (1.0E-5 of the curve's length
// on a curve shorter than 1), or after 101 evaluations.
double pspline(int n, int k, int i, const SplineColumns& pts, double xp, double yp,
               const SplineColumns& coef);
// Whether the curve last prepared, of n points, is closed: its last point
// lies on its first, within 1.0E-5 of its length.
bool spline_closed(int n, const SplineColumns& pts);
// ia, ib := the sample points nearest (xa, ya) and (xb, yb), the first of
// equal ones. The seam of a closed curve is point 1 and point n at once: a
// point there takes the one whose span it lies on (1 for the first span, n
// for the last).
void fspoint(int n, const SplineColumns& pts, double xa, double ya, double xb, double yb, int& ia,
             int& ib);
// (x, y) := the point of the curve last prepared whose parameter is midway
// between those of its points (xa, ya) and (xb, yb). On a closed curve the
// middle is taken the shorter way round, across the seam where that is
// shorter, as on an ellipse.
void spline_middle(int n, int k, const SplineColumns& pts, const SplineColumns& coef, double xa,
                   double ya, double xb, double yb, double& x, double& y);

// (x, y) := the point of the curve last prepared at the fraction f of the
// parameter from its point (xa, ya) to its point (xb, yb), the shorter way
// round a closed curve, as spline_middle takes it.
void spline_between(int n, int k, const SplineColumns& pts, const SplineColumns& coef, double xa,
                    double ya, double xb, double yb, double f, double& x, double& y);

// Sets up the spline of curve record c (a type-2 curve of cgeomtyp): its n
// points, its order kord and its coefficients. Returns 0, or non-zero for a
// record that holds no spline that can be set up (only a damaged one can).
int prepare_curve(int c, int& n, int& kord, SplineColumns& pts, SplineColumns& coef);

// The B-spline of order k on the knots X(1) k times, xint(1..m-k), X(m) k
// times that takes the values f(i) at x(i), i = 1..m: its coefficients c(1..m)
// and, in knots(1..m+k), the full knot vector. Returns the error code (also
// in tb06b): 1 m < 2, 2 k outside 1..m, 3 x not increasing, 4 knots not
// ascending, 5 Schoenberg-Whitney conditions broken. Arrays are 1-based
// pointers (entry i at p[i - 1]).
int tb06a(int m, const double* x, const double* f, int k, const double* xint, double* knots,
          double* c);
// The k B-splines of order k on knots t(1..nk) that may be non-zero at x:
// values(1..k) of B_(l-k+1)..B_l with l the knot interval of x (in/out: kept
// when it still holds x), and their integrals from t(1) to x. norm 2: the
// values sum to 1; norm 1: each integrates to 1. Returns the error code (also
// in tg04b).
int tg04a(int nk, const double* t, int k, int norm, double x, int& l, double* values,
          double* integrals);

// The value and the derivatives of orders 1..k-1 at x, in s(1..k), of the
// spline sum of c(j) B_j (j = 1..mpk-k) whose B-splines of order k are
// defined on the knots t(1..mpk), computed in single precision. Below the
// first knot all are 0; at or beyond the last the last polynomial piece is
// continued. Returns the error code (also in tg03b): 1 k < 1 (s untouched),
// 2 mpk < k (s all 0).
int tg03a(int mpk, const float* t, const float* c, int k, float x, float* s);

}  // namespace kavren
