#include "hpmesh/element_map.hpp"

#include <algorithm>
#include <cmath>

#include "support/clones.hpp"

namespace kavren {

namespace {

// Local-node positions of the XI and ETA factors in lagr1d order (-1, 0, +1).
constexpr int XI_POS[9] = {1, 3, 3, 1, 2, 3, 2, 1, 2};
constexpr int ETA_POS[9] = {1, 1, 3, 3, 1, 2, 3, 2, 2};

}  // namespace

//// geometry map ////

void lagr1d(double x, double* l, double* d) {
    l[0] = 0.5 * x * (x - 1.0);
    l[1] = 1.0 - x * x;
    l[2] = 0.5 * x * (x + 1.0);
    d[0] = x - 0.5;
    d[1] = -2.0 * x;
    d[2] = x + 0.5;
}

void lagr2d(double xi, double eta, double* v, double* dvdxi, double* dvdeta) {
    double lx[3], dx[3], ly[3], dy[3];
    lagr1d(xi, lx, dx);
    lagr1d(eta, ly, dy);
    for (int k = 0; k < 9; ++k) {
        const int a = XI_POS[k] - 1, b = ETA_POS[k] - 1;
        v[k] = lx[a] * ly[b];
        dvdxi[k] = dx[a] * ly[b];
        dvdeta[k] = lx[a] * dy[b];
    }
}

void bjcbian(const double* xnod, double xi, double eta, double& dxdxi, double& dxdeta,
             double& dydxi, double& dydeta, double& x, double& y, double& dxidx, double& dxidy,
             double& detadx, double& detady, double& detj) {
    double v[9], vxi[9], veta[9];
    lagr2d(xi, eta, v, vxi, veta);
    double px = 0.0, py = 0.0, a11 = 0.0, a12 = 0.0, a21 = 0.0, a22 = 0.0;
    for (int k = 0; k < 9; ++k) {
        const double xk = xnod[2 * k], yk = xnod[2 * k + 1];
        px += v[k] * xk;
        py += v[k] * yk;
        a11 += vxi[k] * xk;
        a12 += veta[k] * xk;
        a21 += vxi[k] * yk;
        a22 += veta[k] * yk;
    }
    x = px;
    y = py;
    dxdxi = a11;
    dxdeta = a12;
    dydxi = a21;
    dydeta = a22;
    detj = a11 * a22 - a12 * a21;
    dxidx = a22 / detj;
    dxidy = -a12 / detj;
    detadx = -a21 / detj;
    detady = a11 / detj;
}

void jcbian(const double* xnod, double xi, double eta, double& x, double& y, double& dxidx,
            double& dxidy, double& detadx, double& detady, double& detj) {
    double a11, a12, a21, a22;
    bjcbian(xnod, xi, eta, a11, a12, a21, a22, x, y, dxidx, dxidy, detadx, detady, detj);
}

//// fold check ////

FoldStats fold_stats;

namespace {

// Bernstein coefficients of the cubic on [-1, 1] whose values at -1, -1/3,
// 1/3 and 1 are f[0], f[s], f[2s], f[3s], written to b[0], b[s], b[2s], b[3s]:
// the same stride in and out, so that a pass over the columns of a table
// fills the columns of the result.
void cubic_bernstein(const double* f, int s, double* b) {
    const double f0 = f[0], f1 = f[s], f2 = f[2 * s], f3 = f[3 * s];
    b[0] = f0;
    b[s] = (-5.0 * f0 + 18.0 * f1 - 9.0 * f2 + 2.0 * f3) / 6.0;
    b[2 * s] = (2.0 * f0 - 9.0 * f1 + 18.0 * f2 - 5.0 * f3) / 6.0;
    b[3 * s] = f3;
}

// The four points -1, -1/3, 1/3, 1 of a direction that determine a cubic.
constexpr double CUBIC_POINTS[4] = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};

// The master derivatives of the nine map functions at the 4 x 4 points, XI
// fastest, from lagr2d once: every element's check reads them.
struct CertificatePoints {
    double dxi[9][16];
    double deta[9][16];
};
const CertificatePoints& certificate_points() {
    static const CertificatePoints t = [] {
        CertificatePoints c{};
        double v[9], dxi[9], deta[9];
        for (int p = 0; p < 16; ++p) {
            lagr2d(CUBIC_POINTS[p % 4], CUBIC_POINTS[p / 4], v, dxi, deta);
            for (int k = 0; k < 9; ++k) {
                c.dxi[k][p] = dxi[k];
                c.deta[k][p] = deta[k];
            }
        }
        return c;
    }();
    return t;
}

// The Jacobian f[0..15] at the 4 x 4 points and the largest sum of squares
// of the four map derivatives there: bjcbian's sums from the table, in the
// same order, for all points at once.
KAVREN_CLONES
void certificate_samples(const CertificatePoints& t, const double* __restrict xnod,
                         double* __restrict f, double& scale) {
    double a11[16] = {}, a12[16] = {}, a21[16] = {}, a22[16] = {};
    for (int k = 0; k < 9; ++k) {
        const double xk = xnod[2 * k], yk = xnod[2 * k + 1];
        for (int p = 0; p < 16; ++p) {
            a11[p] += t.dxi[k][p] * xk;
            a12[p] += t.deta[k][p] * xk;
            a21[p] += t.dxi[k][p] * yk;
            a22[p] += t.deta[k][p] * yk;
        }
    }
    double s[16];
    for (int p = 0; p < 16; ++p) {
        f[p] = a11[p] * a22[p] - a12[p] * a21[p];
        s[p] = a11[p] * a11[p] + a12[p] * a12[p] + a21[p] * a21[p] + a22[p] * a22[p];
    }
    scale = *std::max_element(s, s + 16);
}

// The Bernstein net b of the Jacobian over the master square, coefficient
// (i, j) at b[i + 4 j] with i along XI, from its samples f at the 4 x 4
// points: the rows first, then the columns of the rows' coefficients.
void jacobian_net(const double* f, double* b) {
    double g[16];
    for (int j = 0; j < 4; ++j) cubic_bernstein(f + 4 * j, 1, g + 4 * j);
    for (int i = 0; i < 4; ++i) cubic_bernstein(g + i, 4, b + i);
}

// The sides of the master square a piece of it lies on, as bits.
constexpr int XI_LOW = 1, XI_HIGH = 2, ETA_LOW = 4, ETA_HIGH = 8;

// A piece of the master square with the Bernstein net of the Jacobian over
// it, coefficient (i, j) at b[i + 4 j]; the four corner coefficients are the
// Jacobian at the piece's corners.
struct JacobianPiece {
    double b[16];
    int sides;  // the sides of the master square the piece lies on (bits)
    int depth;  // halvings from the master square
};

// Whether coefficient (i, j) of a piece lies on a side of the master square.
bool on_side(int sides, int i, int j) {
    return ((sides & XI_LOW) != 0 && i == 0) || ((sides & XI_HIGH) != 0 && i == 3) ||
           ((sides & ETA_LOW) != 0 && j == 0) || ((sides & ETA_HIGH) != 0 && j == 3);
}

// A corner of the piece shows a fold: a Jacobian that is not positive inside
// the master square, or clearly negative on its side (a collapsed side, a
// straight angle, leave rounding there). A coefficient that is no number
// shows one too.
bool shows_fold(const JacobianPiece& p, double margin) {
    for (int j = 0; j < 4; j += 3)
        for (int i = 0; i < 4; i += 3) {
            const double c = p.b[i + 4 * j];
            if (on_side(p.sides, i, j) ? !(c >= -margin) : !(c > 0.0)) return true;
        }
    return false;
}

// The piece is certified: every coefficient is above the rounding margin,
// or, on a side of the master square, not below minus it. The Jacobian is a
// weighted mean of its coefficients, so it is then positive in the piece
// except within the margin of a side.
bool certified(const JacobianPiece& p, double margin) {
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double c = p.b[i + 4 * j];
            if (on_side(p.sides, i, j) ? !(c >= -margin) : !(c > margin)) return false;
        }
    return true;
}

// De Casteljau's halving of the cubic with coefficients c[0], c[s], c[2s],
// c[3s]: out[0], out[t], ..., out[6t] hold the left half's coefficients and
// then the right half's, which share out[3t], the value at the middle.
void halve(const double* c, int s, double* out, int t) {
    const double l1 = 0.5 * (c[0] + c[s]), m = 0.5 * (c[s] + c[2 * s]);
    const double r2 = 0.5 * (c[2 * s] + c[3 * s]);
    const double l2 = 0.5 * (l1 + m), r1 = 0.5 * (m + r2);
    out[0] = c[0];
    out[t] = l1;
    out[2 * t] = l2;
    out[3 * t] = 0.5 * (l2 + r1);
    out[4 * t] = r1;
    out[5 * t] = r2;
    out[6 * t] = c[3 * s];
}

// The four quarters of piece p into q[0..3]: the rows halved, then the
// columns of the 7 x 4 result, which gives a 7 x 7 net shared by the four.
void quarter(const JacobianPiece& p, JacobianPiece* q) {
    double rows[28], net[49];
    for (int j = 0; j < 4; ++j) halve(p.b + 4 * j, 1, rows + 7 * j, 1);
    for (int i = 0; i < 7; ++i) halve(rows + i, 7, net + i, 7);
    for (int h = 0; h < 4; ++h) {
        const int hi = h % 2, hj = h / 2;
        JacobianPiece& c = q[h];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) c.b[i + 4 * j] = net[3 * hi + i + 7 * (3 * hj + j)];
        c.sides = p.sides & ~(hi != 0 ? XI_LOW : XI_HIGH) & ~(hj != 0 ? ETA_LOW : ETA_HIGH);
        c.depth = p.depth + 1;
    }
}

// Whether the Jacobian with Bernstein net b over the master square shows a
// fold. The net is quartered, depth first, until each piece is certified or
// one shows a fold; a piece quartered FOLD_MAX_DEPTH times that does neither
// is left undecided and passes, as do the pieces not reached when
// FOLD_MAX_PIECES have been examined.
bool net_folds(const double* b, double margin) {
    // Depth first, every level holds at most three pieces besides the one
    // being quartered.
    JacobianPiece stack[3 * FOLD_MAX_DEPTH + 1];
    std::copy_n(b, 16, stack[0].b);
    stack[0].sides = XI_LOW | XI_HIGH | ETA_LOW | ETA_HIGH;
    stack[0].depth = 0;
    int n = 1;
    for (int seen = 0; n > 0; ++seen) {
        if (seen == FOLD_MAX_PIECES) {
            ++fold_stats.cut_short;
            return false;
        }
        ++fold_stats.pieces;
        const JacobianPiece p = stack[--n];
        if (shows_fold(p, margin)) return true;
        if (certified(p, margin)) continue;
        if (p.depth == FOLD_MAX_DEPTH) {
            ++fold_stats.undecided;
            continue;
        }
        quarter(p, stack + n);
        n += 4;
    }
    return false;
}

}  // namespace

bool map_folds(const double* xnod) {
    ++fold_stats.checks;
    // The nodes relative to the first vertex: the rounding of the Jacobian
    // then follows the element's size, not its distance from the origin.
    double local[18];
    for (int k = 0; k < 18; ++k) local[k] = xnod[k] - xnod[k % 2];
    double f[16], b[16], scale;
    certificate_samples(certificate_points(), local, f, scale);
    // Coordinates that are no numbers, or too large to multiply, fold.
    if (!std::isfinite(scale) || !std::all_of(f, f + 16, [](double v) { return std::isfinite(v); }))
        return true;
    jacobian_net(f, b);
    // The samples are rounded to about 1e-16 of the scale, and their
    // coefficients to some 30 times that: the margin lies far above both, and
    // far below the Jacobian of any element of sensible shape.
    return net_folds(b, 1e-10 * scale);
}

}  // namespace kavren
