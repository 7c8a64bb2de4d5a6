#include "fem/shape.hpp"

#include <algorithm>
#include <cmath>

#include "control/messages.hpp"
#include "records/fem.hpp"
#include "records/limits.hpp"
#include "support/clones.hpp"

namespace kavren {

namespace {

// Value at x of row i of a coefficient table whose column j holds the
// coefficient of x^(j-1), leading column top: the polynomial has only powers of
// the parity of top-1, so it is Horner's rule in x^2 (times x when odd).
template <typename Table>
double parity_horner(const Table& t, int i, int top, double x, double x2) {
    double s = t(i, top);
    for (int j = top - 2; j >= 1; j -= 2) s = s * x2 + t(i, j);
    return (top - 1) % 2 != 0 ? x * s : s;
}

// Orders of the 1-D functions in XI and ETA: the larger edge order of the
// direction, or the interior order when that is larger.
inline int order_xi(const int* nord) {
    return std::max({1, nord[4], nord[6], nord[8]});
}
inline int order_eta(const int* nord) {
    return std::max({1, nord[5], nord[7], nord[8]});
}

// Fills out[] with the element functions built from the 1-D arrays f (in XI)
// and g (in ETA), indexed from 0 (f[0] = F1); returns their number.
KAVREN_CLONES
int products(const int* nord, const double* __restrict f, const double* __restrict g,
             double* __restrict out) {
    int m = 0;
    out[m++] = g[0] * f[0];
    out[m++] = g[0] * f[1];
    out[m++] = g[1] * f[1];
    out[m++] = g[1] * f[0];
    for (int a = 3; a <= nord[4] + 1; ++a) out[m++] = g[0] * f[a - 1];
    for (int b = 3; b <= nord[5] + 1; ++b) out[m++] = f[1] * g[b - 1];
    for (int a = 3; a <= nord[6] + 1; ++a) out[m++] = g[1] * f[a - 1];
    for (int b = 3; b <= nord[7] + 1; ++b) out[m++] = f[0] * g[b - 1];
    for (int b = 3; b <= nord[8] + 1; ++b)
        for (int a = 3; a <= nord[8] + 1; ++a) out[m++] = g[b - 1] * f[a - 1];
    return m;
}

// Local-node positions of the XI and ETA factors in lagr1d order (-1, 0, +1).
constexpr int XI_POS[9] = {1, 3, 3, 1, 2, 3, 2, 1, 2};
constexpr int ETA_POS[9] = {1, 1, 3, 3, 1, 2, 3, 2, 2};

// Bound of 1-D arrays: functions 1..MAX_ORDER+1, and dshap1/ddshap1 always
// write the first three or four entries.
constexpr int ONE_D = MAX_ORDER + 1;

}  // namespace

//// 1-D functions ////

void shape1(int n, double x, double* v) {
    const double x2 = x * x;
    v[0] = 0.5 * (1.0 - x);
    v[1] = 0.5 * (1.0 + x);
    for (int i = 3; i <= n + 1; ++i) v[i - 1] = parity_horner(clagr.CLAGR, i, i, x, x2);
}

void dshap1(int n, double x, double* d) {
    const double x2 = x * x;
    d[0] = -0.5;
    d[1] = 0.5;
    d[2] = x;
    for (int i = 4; i <= n + 1; ++i) d[i - 1] = parity_horner(dlagr.DLAGR, i, i - 1, x, x2);
}

void ddshap1(int n, double x, double* dd) {
    const double x2 = x * x;
    dd[0] = 0.0;
    dd[1] = 0.0;
    dd[2] = 1.0;
    dd[3] = 3.0 * x;
    for (int i = 5; i <= n + 1; ++i) dd[i - 1] = parity_horner(elag.ELAG, i, i - 2, x, x2);
}

//// element functions ////

int element_nfun(const int* nord) {
    int n = 4;
    for (int s = 4; s < 8; ++s) n += std::max(nord[s] - 1, 0);
    int p9 = std::max(nord[8] - 1, 0);
    return n + p9 * p9;
}

void shape2(const int* nord, double xi, double eta, double* val) {
    double f[ONE_D], g[ONE_D];
    shape1(order_xi(nord), xi, f);
    shape1(order_eta(nord), eta, g);
    products(nord, f, g, val);
}

void dshap2(const int* nord, double xi, double eta, double* dvdxi, double* dvdeta) {
    double f[ONE_D], g[ONE_D], df[ONE_D], dg[ONE_D];
    const int px = order_xi(nord), py = order_eta(nord);
    shape1(px, xi, f);
    shape1(py, eta, g);
    dshap1(px, xi, df);
    dshap1(py, eta, dg);
    products(nord, df, g, dvdxi);
    products(nord, f, dg, dvdeta);
}

void ddshap2(const int* nord, double xi, double eta, double* d2xx, double* d2xy, double* d2yx,
             double* d2yy) {
    double f[ONE_D], g[ONE_D], df[ONE_D], dg[ONE_D], ddf[ONE_D], ddg[ONE_D];
    const int px = order_xi(nord), py = order_eta(nord);
    shape1(px, xi, f);
    shape1(py, eta, g);
    dshap1(px, xi, df);
    dshap1(py, eta, dg);
    ddshap1(px, xi, ddf);
    ddshap1(py, eta, ddg);
    products(nord, ddf, g, d2xx);
    int n = products(nord, df, dg, d2xy);
    std::copy(d2xy, d2xy + n, d2yx);
    products(nord, f, ddg, d2yy);
}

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

//// points of the map ////

void getcoord(const double* xnod, double x, double y, double& xi, double& eta) {
    // Newton's method stops when the correction is below 1e-3 (single precision).
    constexpr double TOL = 0.0010000000474974513;
    int iter = 0;
    for (;;) {
        if (++iter > 10) error("GETCOO");
        double a11, a12, a21, a22, px, py, d1, d2, d3, d4, detj;
        bjcbian(xnod, xi, eta, a11, a12, a21, a22, px, py, d1, d2, d3, d4, detj);
        const double rx = x - px, ry = y - py;
        const double dxi = (rx * a22 - ry * a12) / detj;
        const double deta = (ry * a11 - rx * a21) / detj;
        xi += dxi;
        eta += deta;
        if (std::max(std::fabs(dxi), std::fabs(deta)) < TOL) return;
    }
}

void interp(int /*nel*/, const int* ndofl, const double* ue, const double* xnod, double xi,
            double eta, double& u, double& x, double& y) {
    double d1, d2, d3, d4, detj;
    jcbian(xnod, xi, eta, x, y, d1, d2, d3, d4, detj);
    int nord[9];
    for (int k = 0; k < 4; ++k) nord[k] = 1;
    for (int k = 4; k < 8; ++k) nord[k] = ndofl[k] + 1;
    nord[8] = static_cast<int>(std::sqrt(static_cast<float>(ndofl[8]) + 0.1f)) + 1;
    double val[MAX_ELFUN];
    shape2(nord, xi, eta, val);
    // Walk the functions node by node; a node without degrees of freedom adds
    // nothing, and its functions (a vertex's one) are passed over.
    u = 0.0;
    int p = 0, m = 0;
    for (int k = 0; k < 9; ++k) {
        int nf = k < 4 ? 1 : (k < 8 ? nord[k] - 1 : (nord[8] - 1) * (nord[8] - 1));
        if (ndofl[k] > 0)
            for (int t = 0; t < nf; ++t) u += ue[m++] * val[p + t];
        p += nf;
    }
}

}  // namespace kavren
