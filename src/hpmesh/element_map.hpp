// The 9-node element geometry map and the test of whether it folds.
//
// The master square is [-1,1] x [-1,1] (XI, ETA). Local nodes: vertices 1-4
// counter-clockwise from (-1,-1), mid-side nodes 5-8 of edges 1-4 (ETA = -1,
// XI = 1, ETA = 1, XI = -1), the interior node 9 at (0,0). Geometry nodes
// xnod[0..17] = XNOD(2,9) by columns: x and y of local node k at xnod[2(k-1)]
// and xnod[2(k-1)+1]. The mesh database places nodes by this map and the
// element routines integrate over it, so it stands with the database.
#pragma once

namespace kavren {

//// geometry map ////

// Quadratic Lagrange functions of the nodes -1, 0, +1 and their derivatives.
void lagr1d(double x, double* l, double* d);
// The nine map functions and their master derivatives, in local-node order.
void lagr2d(double xi, double eta, double* v, double* dvdxi, double* dvdeta);
// The point (x, y) of the master point, the inverse-map derivatives and the
// Jacobian. Divides by the Jacobian without a check.
void jcbian(const double* xnod, double xi, double eta, double& x, double& y, double& dxidx,
            double& dxidy, double& detadx, double& detady, double& detj);
// The same with the four map derivatives.
void bjcbian(const double* xnod, double xi, double eta, double& dxdxi, double& dxdeta,
             double& dydxi, double& dydeta, double& x, double& y, double& dxidx, double& dxidy,
             double& detadx, double& detady, double& detj);
// Whether the Jacobian of the map through xnod fails to be positive somewhere
// on the element, not only at quadrature points: true when it is not positive
// at a point inside the master square, or is clearly negative (beyond
// rounding) at a point of its sides; a side collapsed to a point, or two
// sides meeting at a straight angle, makes it zero there and is accepted.
// The Jacobian of the biquadratic map is a bicubic polynomial: its Bernstein
// coefficients, from 4 x 4 samples, accept an element at once when they are
// all positive; otherwise the net is subdivided (de Casteljau) until every
// piece is either certified so or shows the fold at one of its corners.
bool map_folds(const double* xnod);

// Bounds of the subdivision of map_folds. A piece halved FOLD_MAX_DEPTH times
// in each direction, 2^-11 wide in master coordinates (1/4096 of a side),
// that is neither certified nor shows a fold at a corner is left undecided
// and passes. A fold can hide only inside such a piece, between its corners,
// where the net differs from the Jacobian by about 1e-8 of the Jacobian's
// second derivatives: such a fold is no deeper than that (the tests' random
// maps show none deeper than 1e-8 of the map's scale). The count of pieces
// bounds the work where the Jacobian stays within the rounding margin over a
// large part of the element (a sliver of aspect 1e10): the pieces not reached
// pass. An element whose Jacobian vanishes to second order along a collapsed
// side reaches the depth along that side with some 16 000 pieces.
constexpr int FOLD_MAX_DEPTH = 12;
constexpr int FOLD_MAX_PIECES = 1 << 16;
// What map_folds did, for the tests and benchmarks: the checks, the pieces
// examined, the pieces left undecided at FOLD_MAX_DEPTH, the checks cut short
// at FOLD_MAX_PIECES.
struct FoldStats {
    double checks = 0;
    double pieces = 0;
    double undecided = 0;
    double cut_short = 0;
};
extern FoldStats fold_stats;

}  // namespace kavren
