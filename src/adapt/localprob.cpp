/*
 * Assembles a local linear system for one element, for use by the residual estimator. Its unknowns
 * are the coefficients of the increment functions, nb per equation. estimator_extract must run
 * first: it fills cpreso with the element's number, solution values and counts, and the later
 * routines read the element's solution from cpreso.UENEW. melemb adds the area terms and belemb
 * the sides with a boundary number. delemb1 adds NEL's own half of the flux across the other
 * sides, and delemb2 adds the neighbours' half. They add into a column-major matrix xk (leading
 * dimension ldxk) and a right-hand side, and never clear either one. map_point leaves the map's
 * derivatives in celsize1 and celsize2, which the shape-function and side-frame helpers then read
 * at the same point.
 */
#include "adapt/localprob.hpp"

#include <algorithm>
#include <cmath>

#include "adapt/estimator_detail.hpp"
#include "adapt/increment.hpp"
#include "fem/mesh_seams.hpp"
#include "fem/shape.hpp"
#include "hpmesh/constraints.hpp"
#include "hpmesh/geometry.hpp"
#include "hpmesh/tree.hpp"
#include "records/estimator.hpp"
#include "records/fem.hpp"
#include "records/mesh.hpp"
#include "records/preso.hpp"
#include "records/solver.hpp"
#include "user/problem.hpp"

namespace kavren {

namespace estimator_detail {

// Fetches every domain coefficient at (x, y) from problem_mcoeff. The coupling arrays are read
// below through at(c, e), for equation c and component e. rh, rhx and rhy hold one load per
// equation.
void domain_coefficients(double x, double y, Coefficients& k) {
    problem_mcoeff(LDC, x, y, k.a11, k.a12, k.a21, k.a22, k.b1, k.b2, k.d1, k.d2, k.c, k.rh,
                   k.rhx, k.rhy);
}

// Maps master point (xi, eta) through the nodes xnod to (x, y). It writes the forward derivatives
// into celsize1, the inverse ones into celsize2, and the Jacobian determinant into detj. The
// helpers below read those globals, so map_point must be called at the same point just before
// them.
void map_point(const double* xnod, double xi, double eta, double& x, double& y, double& detj) {
    bjcbian(xnod, xi, eta, celsize1.DXDXI, celsize1.DXDETA, celsize1.DYDXI, celsize1.DYDETA, x,
            y, celsize2.DXIDX, celsize2.DXIDY, celsize2.DETADX, celsize2.DETADY, detj);
}

namespace {

// The first n functions of one family at (xi, eta), from its values and its
// master derivatives (at most N functions), with their x- and y-derivatives
// from the inverse map in celsize2.
template <int N>
void functions_at(void (*values)(const int*, double, double, double*),
                  void (*slopes)(const int*, double, double, double*, double*), const int* ord,
                  double xi, double eta, int n, double* f, double* fx, double* fy) {
    double dxi[N], deta[N];
    values(ord, xi, eta, f);
    slopes(ord, xi, eta, dxi, deta);
    const Celsize2& m = celsize2;
    // Chain rule: d/dx = d/dxi * dxi/dx + d/deta * deta/dx, using the inverse-map derivatives left
    // by the latest map_point or jcbian call.
    for (int k = 0; k < n; ++k) {
        fx[k] = dxi[k] * m.DXIDX + deta[k] * m.DETADX;
        fy[k] = dxi[k] * m.DXIDY + deta[k] * m.DETADY;
    }
}

// The master point and the first n element functions with their derivatives
// into a current-point record (cmelem or cbelem).
template <typename Current>
void set_current(Current& cur, double xi, double eta, int n, const double* phi,
                 const double* phix, const double* phiy) {
    cur.XI = xi;
    cur.ETA = eta;
    // The record's VSHAP arrays must hold at least n entries.
    std::copy_n(phi, n, cur.VSHAP.data());
    std::copy_n(phix, n, cur.VSHAPX.data());
    std::copy_n(phiy, n, cur.VSHAPY.data());
}

}  // namespace

// Element shape functions come from shape2 and dshap2, up to MAX_ELFUN of them; callers pass
// cpreso.NDOFE as ndofe.
void element_functions(const int* ord, double xi, double eta, int ndofe, double* phi,
                       double* phix, double* phiy) {
    functions_at<MAX_ELFUN>(shape2, dshap2, ord, xi, eta, ndofe, phi, phix, phiy);
}

// Increment functions come from shapeb and dshapb, nb of them and at most MAX_INC_FUN; they are
// the basis of the local system.
void increment_functions(const int* ord, double xi, double eta, int nb, double* psi,
                         double* psix, double* psiy) {
    functions_at<MAX_INC_FUN>(shapeb, dshapb, ord, xi, eta, nb, psi, psix, psiy);
}

// Fills cmelem either for Gauss point (i, j), or in the side loops for point i of side j, so the
// record describes the point being worked on.
void current_point(int i, int j, double xi, double eta, int n, const double* phi,
                   const double* phix, const double* phiy) {
    cmelem.IINT = i;
    cmelem.IJNT = j;
    set_current(cmelem, xi, eta, n, phi, phix, phiy);
}

// Boundary counterpart writing into cbelem; the callers set the side number cbelem.IS before their
// point loops.
void current_boundary_point(int ip, double xi, double eta, int n, const double* phi,
                            const double* phix, const double* phiy) {
    cbelem.IINT = ip;
    set_current(cbelem, xi, eta, n, phi, phix, phiy);
}

// Builds the unit tangent and normal of side s from the current map. The normal (ty, -tx) is the
// tangent turned clockwise, which points out of the element for a map with positive Jacobian,
// because side_tangent runs the sides counterclockwise. len is the length element ds/dt that
// scales the rule's weights. A zero or NaN length returns false, and every caller then skips that
// point.
bool side_frame(int s, SideFrame& f) {
    double tx, ty;
    side_tangent(s, tx, ty);
    f.len = std::hypot(tx, ty);
    if (!(f.len > 0.0)) return false;
    f.tx = tx / f.len;
    f.ty = ty / f.len;
    f.nx = f.ty;
    f.ny = -f.tx;
    return true;
}

// Inner product of the first n entries; it gives 0 for n <= 0.
double dot(const double* f, const double* ue, int n) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += f[k] * ue[k];
    return s;
}

}  // namespace estimator_detail

using namespace estimator_detail;

namespace {

// The element's solution and gradient of components 1..NREQNS at the current
// point, from its functions and the values UENEW of cpreso.
void solution_at(const double* phi, const double* phix, const double* phiy, double* u, double* ux,
                 double* uy) {
    // Each column e of UENEW holds component e's coefficients, and only its first NDOFE values are
    // used.
    const int n = cpreso.NDOFE;
    for (int e = 1; e <= ceqsys.NREQNS; ++e) {
        const double* ue = &cpreso.UENEW(1, e);
        u[e - 1] = dot(phi, ue, n);
        ux[e - 1] = dot(phix, ue, n);
        uy[e - 1] = dot(phiy, ue, n);
    }
}

// Boundary kinds (1..4) and numbers (5..8) of the element's sides.
void side_kinds(int nel, int* kinds) {
    // decod2 writes 8 entries, so kinds must hold 8. Sides with number 0 go to delemb1 and
    // delemb2, and the others go to belemb.
    decod2(nel, 4, kinds);
}

double& k_at(double* xk, int ldxk, int r, int c) {
    // Gives the 1-based (r, c) entry of the column-major xk; the column offset is computed in
    // long.
    return xk[(r - 1) + static_cast<long>(c - 1) * ldxk];
}

// The side opposite side s of a neighbour with the same axes.
int opposite(int s) {
    // Maps 1→3, 2→4, 3→1, 4→2, pairing bottom with top and right with left in side_point's
    // numbering.
    return (s + 1) % 4 + 1;
}

}  // namespace

// Loads element nel into the estimator's working state: its nine order codes, its solution values
// in cpreso, its nodes and its size ELSIZE.
void estimator_extract(int nel, const double* uold, const double* unew, int ld, int* ord,
                       double* xnod) {
    int slot = 0;
    findno(nel, slot);
    for (int k = 1; k <= 9; ++k) {
        int node = 0, p = 0;
        const int nick = celem.NICK(k, slot);
        // NICK packs node*100 + order. For example, 1203 gives node 12 and order 3, and the abs
        // makes -1203 give order 3 too.
        node = nick / 100;
        p = std::abs(nick - 100 * node);
        // Entries 5..9 are raised to at least 1; entries 1..4 keep the coded value, even 0.
        ord[k - 1] = k >= 5 ? std::max(1, p) : p;
    }
    cpreso.NEL = nel;
    // All MXEQNS_MAX components are copied, not just NREQNS, each from its own column of ld rows
    // in uold and unew.
    for (int j = 1; j <= MXEQNS_MAX; ++j) {
        const long col = static_cast<long>(j - 1) * ld;
        solelm(nel, cpreso.NDOFE, cpreso.NDOFL, &cpreso.UEOLD(1, j), uold + col);
        solelm(nel, cpreso.NDOFE, cpreso.NDOFL, &cpreso.UENEW(1, j), unew + col);
    }
    Arr2<double, 2, 9> xnodl;
    nodcor(nel, xnodl);
    // Copies the 18 coordinates of the 2 x 9 array in its storage order.
    std::copy_n(xnodl.data(), 18, xnod);
    double longest = 0.0;
    // ELSIZE is the longest straight chord between consecutive corner nodes 1..4, with node 4
    // wrapping back to node 1.
    for (int k = 1; k <= 4; ++k) {
        const int m = k % 4 + 1;
        longest = std::max(longest, std::hypot(xnodl(1, m) - xnodl(1, k), xnodl(2, m) - xnodl(2, k)));
    }
    celsize.ELSIZE = longest;
}

int estimator_area_points(const int* ord) {
    // Gives the Gauss points per direction: the highest side order (at least 1) plus 2. For
    // example, side orders 1, 3, 2, 2 give 5, so 25 area points. The interior order ord[8] does
    // not enter.
    return std::max({1, ord[4], ord[5], ord[6], ord[7]}) + 2;
}

void estimator_side_rule(int p, int kind, double* t, double* w, int& nint) {
    // The rule order is p + 1, or 2 when p <= 0. The boundary kind is passed on, and bointg
    // returns the points, the weights and nint.
    const int nord = p <= 0 ? 2 : p + 1;
    bointg(nord, kind, t, w, nint);
}

void side_point(int s, double t, double& xi, double& eta) {
    // Side 1 is eta = -1, side 2 is xi = 1, side 3 is eta = 1 and side 4 is xi = -1. On each side
    // t is the varying master coordinate, so t increases with xi or eta.
    xi = s == 1 || s == 3 ? t : (s == 2 ? 1.0 : -1.0);
    eta = s == 2 || s == 4 ? t : (s == 1 ? -1.0 : 1.0);
}

void side_tangent(int s, double& tx, double& ty) {
    // Takes the derivative of the mapped side with respect to t, negated on sides 3 and 4 so the
    // sides run counterclockwise. It reads celsize1, so the map must already have been taken at
    // the side point.
    const bool along_xi = s == 1 || s == 3;
    const double sign = s <= 2 ? 1.0 : -1.0;
    tx = sign * (along_xi ? celsize1.DXDXI : celsize1.DXDETA);
    ty = sign * (along_xi ? celsize1.DYDXI : celsize1.DYDETA);
}

//// melemb ////

int melemb(const int* ord, const double* xnod, int ldxk, double* xk, double* rhs) {
    // Adds the area part over ng x ng Gauss points. For each pair of increment functions it adds
    // the bilinear form with the domain coefficients to xk. It also adds the residual of the
    // current solution u, tested with each increment function, to rhs. Block (c, e) uses rows
    // (c-1)*nb + m and columns (e-1)*nb + n.
    const int neq = ceqsys.NREQNS;
    const int nb = increment_count(ord);
    const int ndofe = cpreso.NDOFE;
    const int ng = estimator_area_points(ord);
    Coefficients k;
    Cmelemb& p = cmelemb;
    for (int j = 1; j <= ng; ++j) {
        for (int i = 1; i <= ng; ++i) {
            const double xi = cint.XG(i, ng), eta = cint.XG(j, ng);
            double x, y, detj;
            map_point(xnod, xi, eta, x, y, detj);
            p.XA(i, j) = x;
            p.YA(i, j) = y;
            p.DETJ(i, j) = detj;
            // A non-positive or NaN determinant stops with EST_FAILED, and the rows already added
            // for earlier points stay in xk and rhs.
            if (!(detj > 0.0)) return EST_FAILED;
            double* phi = &p.PHI(1, i, j);
            double* phix = &p.PHIX(1, i, j);
            double* phiy = &p.PHIY(1, i, j);
            element_functions(ord, xi, eta, ndofe, phi, phix, phiy);
            double* u = &p.U(1, i, j);
            double* ux = &p.UX(1, i, j);
            double* uy = &p.UY(1, i, j);
            solution_at(phi, phix, phiy, u, ux, uy);
            double* psi = &p.PSI(1, i, j);
            double* psix = &p.PSIX(1, i, j);
            double* psiy = &p.PSIY(1, i, j);
            increment_functions(ord, xi, eta, nb, psi, psix, psiy);

            // cmelem is filled before problem_mcoeff is called, so the record holds this point
            // during that call.
            current_point(i, j, xi, eta, ndofe, phi, phix, phiy);
            domain_coefficients(x, y, k);

            // The tensor rule's weight is scaled by the area element detj.
            const double w = cint.W2(i, j, ng) * detj;
            for (int c = 1; c <= neq; ++c) {
                // The residual of u against every function of equation c.
                double fv = k.rh[c - 1], fx = k.rhx[c - 1], fy = k.rhy[c - 1];
                // Subtracts the operator applied to u from the load: fv pairs with psi, fx with
                // psix and fy with psiy.
                for (int e = 1; e <= neq; ++e) {
                    const int q = at(c, e);
                    const double ue = u[e - 1], uex = ux[e - 1], uey = uy[e - 1];
                    fv -= k.c[q] * ue + k.b1[q] * uex + k.b2[q] * uey;
                    fx -= k.d1[q] * ue + k.a11[q] * uex + k.a12[q] * uey;
                    fy -= k.d2[q] * ue + k.a21[q] * uex + k.a22[q] * uey;
                }
                // Row example: with neq = 2 and nb = 5, equation c = 2 and function m = 3 land in
                // 1-based row 8.
                for (int m = 1; m <= nb; ++m)
                    rhs[(c - 1) * nb + m - 1] +=
                        w * (fv * psi[m - 1] + fx * psix[m - 1] + fy * psiy[m - 1]);
                for (int e = 1; e <= neq; ++e) {
                    const int q = at(c, e);
                    const double kc = k.c[q], kb1 = k.b1[q], kb2 = k.b2[q];
                    const double kd1 = k.d1[q], k11 = k.a11[q], k12 = k.a12[q];
                    const double kd2 = k.d2[q], k21 = k.a21[q], k22 = k.a22[q];
                    if (kc == 0 && kb1 == 0 && kb2 == 0 && kd1 == 0 && k11 == 0 && k12 == 0 &&
                        kd2 == 0 && k21 == 0 && k22 == 0)
                        continue;  // an uncoupled pair adds nothing
                    // Column (e-1)*nb + n gets, in rows (c-1)*nb + 1 .. c*nb, the form with psi_m
                    // as test and psi_n as trial function.
                    for (int n = 1; n <= nb; ++n) {
                        // The trial function's three factors.
                        const double tv = w * (kc * psi[n - 1] + kb1 * psix[n - 1] + kb2 * psiy[n - 1]);
                        const double tx = w * (kd1 * psi[n - 1] + k11 * psix[n - 1] + k12 * psiy[n - 1]);
                        const double ty = w * (kd2 * psi[n - 1] + k21 * psix[n - 1] + k22 * psiy[n - 1]);
                        double* col = &k_at(xk, ldxk, (c - 1) * nb + 1, (e - 1) * nb + n);
                        for (int m = 0; m < nb; ++m)
                            col[m] += psi[m] * tv + psix[m] * tx + psiy[m] * ty;
                    }
                }
            }
        }
    }
    return EST_DONE;
}

//// belemb ////

void belemb(int nel, const int* ord, const double* xnod, int ldxk, double* xk, double* rhs) {
    // Adds the boundary-condition terms on sides that carry a boundary number. Only the side's own
    // increment function psi_s is tested and varied there, so each side adds one diagonal entry
    // per (c, e) block and one rhs entry per equation.
    const int neq = ceqsys.NREQNS;
    const int nb = increment_count(ord);
    const int ndofe = cpreso.NDOFE;
    int kinds[8];
    side_kinds(nel, kinds);
    SideCoefficients b;
    double phi[MAX_ELFUN], phix[MAX_ELFUN], phiy[MAX_ELFUN];
    double psi[MAX_INC_FUN], psix[MAX_INC_FUN], psiy[MAX_INC_FUN];
    double u[MAX_EQNS], ux[MAX_EQNS], uy[MAX_EQNS];
    for (int s = 1; s <= 4; ++s) {
        const int nbound = kinds[4 + s - 1];
        if (nbound == 0) continue;
        const int kind = kinds[s - 1];
        double t[NQUAD_RULES], wt[NQUAD_RULES];
        int nint = 0;
        // The rule follows the side's order ord[4 + s - 1] and its boundary kind.
        estimator_side_rule(ord[4 + s - 1], kind, t, wt, nint);
        cbelem.IS = s;
        for (int ip = 1; ip <= nint; ++ip) {
            double xi, eta, x, y, detj;
            side_point(s, t[ip - 1], xi, eta);
            map_point(xnod, xi, eta, x, y, detj);
            element_functions(ord, xi, eta, ndofe, phi, phix, phiy);
            current_boundary_point(ip, xi, eta, ndofe, phi, phix, phiy);
            for (int e = 1; e <= neq; ++e) {
                const double* ue = &cpreso.UENEW(1, e);
                // u_e is summed through cblank.UACC, which is left holding the last component's
                // value; the derivatives use dot.
                cblank.UACC = 0.0;
                for (int q = 1; q <= ndofe; ++q) cblank.UACC += cbelem.VSHAP(q) * ue[q - 1];
                u[e - 1] = cblank.UACC;
                ux[e - 1] = dot(cbelem.VSHAPX.data(), ue, ndofe);
                uy[e - 1] = dot(cbelem.VSHAPY.data(), ue, ndofe);
            }
            increment_functions(ord, xi, eta, nb, psi, psix, psiy);
            SideFrame fr;
            // A degenerate point is skipped after the functions and cbelem have already been
            // written for it.
            if (!side_frame(s, fr)) continue;
            const double utx = fr.tx, uty = fr.ty, nx = fr.nx, ny = fr.ny;
            const double ps = psi[s - 1];
            const double pst = utx * psix[s - 1] + uty * psiy[s - 1];
            // problem_bcoeff gets the side's kind and number, the point, the outward normal and
            // the unit tangent. It returns pair coefficients att, bt, pt and c, and per-equation
            // loads gt and g.
            problem_bcoeff(nel, LDC, kind, nbound, x, y, nx, ny, utx, uty, b.att, b.bt, b.pt, b.c,
                           b.gt, b.g);
            // The rule weight times the length element integrates over the physical side.
            const double w = wt[ip - 1] * fr.len;
            for (int c = 1; c <= neq; ++c) {
                const int r = (c - 1) * nb + s;
                double f = b.g[c - 1] * ps + b.gt[c - 1] * pst;
                for (int e = 1; e <= neq; ++e) {
                    const int q = at(c, e);
                    const double uet = utx * ux[e - 1] + uty * uy[e - 1];
                    // Subtracts the boundary operator on u: the value u and the tangential slope
                    // uet, paired as in the matrix term below.
                    f -= u[e - 1] * (b.c[q] * ps + b.bt[q] * pst) +
                         uet * (b.pt[q] * ps + b.att[q] * pst);
                    // Entry (r, (e-1)*nb + s) is psi_s against itself; bt and pt both pair ps with
                    // pst, so they add.
                    k_at(xk, ldxk, r, (e - 1) * nb + s) +=
                        w * (b.c[q] * ps * ps + (b.bt[q] + b.pt[q]) * ps * pst +
                             b.att[q] * pst * pst);
                }
                rhs[r - 1] += w * f;
            }
        }
    }
}

//// delemb1 ////

void delemb1(int nel, const int* ord, const double* xnod, int ldxk, double* xk, double* rhs,
             const double* /*uold*/, const double* /*unew*/, int /*ld*/) {
    // Handles sides without a boundary number. At each point it stores u and its gradient in
    // cdelemb1 under (point, side). It subtracts the convective normal term d·n from psi_s's
    // diagonal entry. It loads psi_s with minus the normal load, u·(d·n), and half of NEL's
    // diffusive normal flux. The uold, unew and ld arguments are not read.
    const int neq = ceqsys.NREQNS;
    const int nb = increment_count(ord);
    const int ndofe = cpreso.NDOFE;
    int kinds[8];
    side_kinds(nel, kinds);
    Coefficients k;
    double phi[MAX_ELFUN], phix[MAX_ELFUN], phiy[MAX_ELFUN];
    double psi[MAX_INC_FUN], psix[MAX_INC_FUN], psiy[MAX_INC_FUN];
    for (int s = 1; s <= 4; ++s) {
        if (kinds[4 + s - 1] != 0) continue;
        double t[NQUAD_RULES], wt[NQUAD_RULES];
        int nint = 0;
        estimator_side_rule(ord[4 + s - 1], 0, t, wt, nint);
        for (int ip = 1; ip <= nint; ++ip) {
            double xi, eta, x, y, detj;
            side_point(s, t[ip - 1], xi, eta);
            map_point(xnod, xi, eta, x, y, detj);
            element_functions(ord, xi, eta, ndofe, phi, phix, phiy);
            // Stores point ip as IINT and the side s as IJNT.
            current_point(ip, s, xi, eta, ndofe, phi, phix, phiy);
            double* u = &cdelemb1.U(1, ip, s);
            double* ux = &cdelemb1.UX(1, ip, s);
            double* uy = &cdelemb1.UY(1, ip, s);
            solution_at(phi, phix, phiy, u, ux, uy);
            increment_functions(ord, xi, eta, nb, psi, psix, psiy);
            SideFrame fr;
            if (!side_frame(s, fr)) continue;
            const double nx = fr.nx, ny = fr.ny;
            domain_coefficients(x, y, k);
            const double w = wt[ip - 1] * fr.len;
            const double ps = psi[s - 1];
            for (int c = 1; c <= neq; ++c) {
                const int r = (c - 1) * nb + s;
                double f = -(k.rhx[c - 1] * nx + k.rhy[c - 1] * ny);
                for (int e = 1; e <= neq; ++e) {
                    const int q = at(c, e);
                    const double dn = k.d1[q] * nx + k.d2[q] * ny;
                    k_at(xk, ldxk, r, (e - 1) * nb + s) -= w * ps * ps * dn;
                    const double fluxa = (k.a11[q] * ux[e - 1] + k.a12[q] * uy[e - 1]) * nx +
                                         (k.a21[q] * ux[e - 1] + k.a22[q] * uy[e - 1]) * ny;
                    // Only half of NEL's flux goes in here; neighbour_flux adds 0.5 of the
                    // neighbour's flux at the same side.
                    f += u[e - 1] * dn + 0.5 * fluxa;
                }
                rhs[r - 1] += w * ps * f;
            }
        }
    }
}

//// delemb2 ////

namespace {

// Adds the neighbour m's half of the diffusive flux at the points of NEL's side s.
// Neighbour point of rule point k: sm tm_k + dm on m's side; NEL's own point:
// so t_k + dn on side s; w_k times the length element of m's side times wscale.
struct HalfSide {
    int m;             // the neighbour
    double sm, dm;     // its side parameter from the rule's
    double so, dn;     // NEL's side parameter from the rule's
    double wscale;     // factor of the weight
    int first_point;   // index of its first point in cdelemb2
};

void neighbour_flux(const int* ord, int s, const HalfSide& h, const double* t, const double* wt,
                    int nint, const double* uold, const double* unew, int ld, double* rhs) {
    // estimator_extract replaces cpreso and ELSIZE with neighbour m's data, so ndofm and every
    // solution value read below are m's. The caller's cpreso is not restored afterwards.
    const int neq = ceqsys.NREQNS;
    const int nb = increment_count(ord);
    int ordm[9];
    double xnodm[18];
    estimator_extract(h.m, uold, unew, ld, ordm, xnodm);
    const int ndofm = cpreso.NDOFE;
    const int sm = opposite(s);
    Coefficients k;
    double psi[MAX_INC_FUN], u[MAX_EQNS];
    for (int ip = 1; ip <= nint; ++ip) {
        // q is the point's slot in cdelemb2 for side s; the second half of a split side starts
        // after the first half's nint points.
        const int q = h.first_point + ip - 1;
        double xim, etam, x, y, detj;
        // m's parameter is h.sm*t + h.dm. For example, sm = 0.5 and dm = 0.5 take rule points from
        // -1..1 to 0..1, which is half of m's side.
        side_point(sm, h.sm * t[ip - 1] + h.dm, xim, etam);
        map_point(xnodm, xim, etam, x, y, detj);
        double* phi = &cdelemb2.PHI(1, q, s);
        double* phix = &cdelemb2.PHIX(1, q, s);
        double* phiy = &cdelemb2.PHIY(1, q, s);
        element_functions(ordm, xim, etam, ndofm, phi, phix, phiy);
        current_point(ip, s, xim, etam, ndofm, phi, phix, phiy);
        double* ux = &cdelemb2.UX(1, q, s);
        double* uy = &cdelemb2.UY(1, q, s);
        solution_at(phi, phix, phiy, u, ux, uy);
        for (int e = 1; e <= neq; ++e) cdelemb2.U(e, q, s) = u[e - 1];
        // NEL's own function of side s at its own point.
        double xi, eta;
        side_point(s, h.so * t[ip - 1] + h.dn, xi, eta);
        // Only the values of NEL's increment functions are needed here, so shapeb is used alone.
        shapeb(ord, xi, eta, psi);
        // The tangent of m's map taken as NEL's side s runs: NEL's outward normal.
        SideFrame fr;
        // celsize1 still holds m's map at m's point, so len is m's length element.
        if (!side_frame(s, fr)) continue;
        const double nx = fr.nx, ny = fr.ny;
        domain_coefficients(x, y, k);
        // wscale is 0.5 when NEL covers half of m's side: m's parameter moves half as fast as t,
        // so ds = len * 0.5 dt.
        const double w = wt[ip - 1] * h.wscale * fr.len;
        const double ps = psi[s - 1];
        for (int c = 1; c <= neq; ++c) {
            double f = 0.0;
            for (int e = 1; e <= neq; ++e) {
                const int qq = at(c, e);
                f += (k.a11[qq] * ux[e - 1] + k.a12[qq] * uy[e - 1]) * nx +
                     (k.a21[qq] * ux[e - 1] + k.a22[qq] * uy[e - 1]) * ny;
            }
            // Adds half of m's diffusive normal flux (A grad u_m)·n, tested with NEL's psi_s, into
            // row (c-1)*nb + s.
            rhs[(c - 1) * nb + s - 1] += w * ps * 0.5 * f;
        }
    }
}

}  // namespace

// For each side without a boundary number that has a neighbour, adds that neighbour's half of the
// diffusive flux to rhs. neig(s) is the neighbour across side s, and neig(s + 4) is a second one
// when side s touches two. Each HalfSide maps the rule points onto the neighbour's side and onto
// NEL's own side.
void delemb2(int nel, const int* ord, const double* xnod, int ldxk, double* xk, double* rhs,
             const double* uold, const double* unew, int ld) {
    // The neighbours' flux loads the right-hand side alone.
    (void)xnod;
    (void)xk;
    (void)ldxk;
    int kinds[8];
    side_kinds(nel, kinds);
    Arr1<int, 8> neig;
    neigbr(nel, neig);
    for (int s = 1; s <= 4; ++s) {
        // Sides with a boundary number, or with neig(s) == 0, add nothing here.
        if (kinds[4 + s - 1] != 0 || neig(s) == 0) continue;
        double t[NQUAD_RULES], wt[NQUAD_RULES];
        int nint = 0;
        estimator_side_rule(ord[4 + s - 1], 0, t, wt, nint);
        const bool low_first = s == 1 || s == 2;  // the first half is the lower or left one
        // With one neighbour, either the two sides match or NEL is half of a larger neighbour's
        // side.
        if (neig(s + 4) == 0) {
            HalfSide h{neig(s), 1.0, 0.0, 1.0, 0.0, 1.0, 1};
            Arr1<int, 8> neigm;
            neigbr(h.m, neigm);
            const int sm = opposite(s);
            // m has two neighbours on its facing side, so NEL covers only half of it.
            if (neigm(sm + 4) != 0) {
                // NEL is one half of the larger neighbour's side.
                const bool first = neigm(sm) == nel;
                h.sm = 0.5;
                h.wscale = 0.5;
                // Example: for s = 1, with NEL as m's first neighbour, dm = 0.5, so m's points run
                // over 0..1 as t runs over -1..1.
                h.dm = low_first ? (first ? 0.5 : -0.5) : (first ? -0.5 : 0.5);
            }
            neighbour_flux(ord, s, h, t, wt, nint, uold, unew, ld, rhs);
        } else {
            // With two neighbours, each covers the whole of its own side and one half of NEL's
            // side.
            for (int half = 1; half <= 2; ++half) {
                HalfSide h{neig(s + 4 * (half - 1)), 1.0, 0.0, 0.5, 0.0, 1.0,
                           (half - 1) * nint + 1};
                // dn places NEL's points. For s = 1, the first half gives 0.5 t - 0.5 (in -1..0)
                // and the second 0.5 t + 0.5 (in 0..1); for sides 3 and 4 the order flips.
                h.dn = low_first ? (half - 1) - 0.5 : 0.5 - (half - 1);
                neighbour_flux(ord, s, h, t, wt, nint, uold, unew, ld, rhs);
            }
        }
    }
}

}  // namespace kavren
