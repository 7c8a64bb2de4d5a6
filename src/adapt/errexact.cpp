/*
 * Compares the finite element solution with problem_exact, one element at a time and then over the
 * whole mesh. errex gathers an element's orders, node coordinates and solution coefficients
 * (infelm, nodcor, solelm), then walks an ng x ng Gauss grid. At each point, bjcbian fills
 * celsize1 and celsize2, and those must be set before the shape-function derivatives are mapped to
 * x and y. It also writes the current point into cmelem. errexact visits the active elements in
 * nelcon order, stores each element's three errors by slot, combines them into mesh totals and
 * prints them on the terminal.
 */
#include "adapt/errexact.hpp"

#include <algorithm>
#include <cmath>

#include "control/debug.hpp"
#include "control/messages.hpp"
#include "fem/shape.hpp"
#include "hpmesh/constraints.hpp"
#include "hpmesh/geometry.hpp"
#include "hpmesh/mesh_debug.hpp"
#include "hpmesh/tree.hpp"
#include "records/execute.hpp"
#include "records/fem.hpp"
#include "records/mesh.hpp"
#include "records/preso.hpp"
#include "support/format.hpp"
#include "support/squares.hpp"
#include "user/problem.hpp"

namespace kavren {

namespace {

DebugSwitch errex_debug("ERREX");

void print_int(const char* label, int v, bool stop = false) {
    dbgprint(1, "ERREX", label, &v, nullptr, 1, 1, 1, 1, 1, stop ? 1 : 0);
}

void print_real(const char* label, double v, bool stop = false) {
    dbgprint(2, "ERREX", label, nullptr, &v, 1, 1, 1, 1, 1, stop ? 1 : 0);
}

// The element's prints before its Gauss points.
void trace_element(int nel, const int* nord, Arr2<double, 2, 9>& xnodl, int ng) {
    // Printed only when the debug switch selects this element; the IGA print passes the stop flag.
    print_int("NEL", nel);
    dbgprint(1, "ERREX", "IDEGR", nord, nullptr, 9, 1, 9, 1, 1, 0);
    dbgprint(2, "ERREX", "XNODL", nullptr, xnodl.data(), 2, 1, 2, 1, 9, 0);
    print_int("NDOF", cpreso.NDOFE);
    // Only component 1 is printed, its NDOFE coefficients.
    dbgprint(2, "ERREX", "UELNEW", nullptr, &cpreso.UENEW(1, 1), MAXLDOF, 1, cpreso.NDOFE, 1, 1, 0);
    print_int("IGA", ng, true);
}

}  // namespace

int errex(int nel, int& ndof1, double& el2, double& eh1, double& emax) {
    const int sw = errex_debug.value();
    // The ERREX switch value and the element number together decide whether this element is
    // traced.
    const bool trace = debug_selects(sw, nel);
    cpreso.NEL = nel;
    Infelm inf;
    infelm(nel, inf);
    int nord[9];
    // An order of 0 is raised to 1, so every node enters the shape functions.
    for (int k = 1; k <= 9; ++k) nord[k - 1] = std::max(1, inf.IDGS(k));
    Arr2<double, 2, 9> xnodl;
    nodcor(nel, xnodl);
    // All four components, whatever the number of equations.
    for (int k = 1; k <= MXEQNS_MAX; ++k)
        solelm(nel, cpreso.NDOFE, cpreso.NDOFL, &cpreso.UENEW(1, k), &cunew.UNEW(1, k));
    const int ndofe = cpreso.NDOFE;
    // The rule is one more than the largest side order, with at least 2 points. Example: side
    // orders 1, 3, 2, 1 give ng = 4. The interior order nord[8] does not enter.
    const int ng = std::max({1, nord[4], nord[5], nord[6], nord[7]}) + 1;
    // Reports the interior order, at least 1, which errexact adds to its dof count.
    ndof1 = std::max(1, nord[8]);
    if (trace) trace_element(nel, nord, xnodl, ng);

    // Sums of squares kept without overflow or underflow, so that any finite
    // error has a finite norm, nonzero when the error is.
    SquareSum l2, h1;
    double emx = 0.0;
    bool bad_jacobian = false;
    double dxi[MAX_ELFUN], deta[MAX_ELFUN];
    // Only component 1 enters the errors, although all MXEQNS_MAX components were filled.
    const double* ue = &cpreso.UENEW(1, 1);
    Celsize1& m = celsize1;
    Celsize2& im = celsize2;
    for (int j = 1; j <= ng; ++j) {
        for (int i = 1; i <= ng; ++i) {
            cmelem.IINT = i;
            cmelem.IJNT = j;
            cmelem.XI = cint.XG(i, ng);
            cmelem.ETA = cint.XG(j, ng);
            double x = 0.0, y = 0.0, detj = 0.0;
            bjcbian(xnodl.data(), cmelem.XI, cmelem.ETA, m.DXDXI, m.DXDETA, m.DYDXI, m.DYDETA, x, y,
                    im.DXIDX, im.DXIDY, im.DETADX, im.DETADY, detj);
            double u = 0.0, du[2] = {0.0, 0.0}, d2u[4] = {0.0, 0.0, 0.0, 0.0};
            problem_exact(x, y, u, du, d2u);
            dshap2(nord, cmelem.XI, cmelem.ETA, dxi, deta);
            shape2(nord, cmelem.XI, cmelem.ETA, cmelem.VSHAP.data());
            double uh = 0.0, uhx = 0.0, uhy = 0.0;
            for (int k = 1; k <= ndofe; ++k) {
                const double vx = dxi[k - 1] * im.DXIDX + deta[k - 1] * im.DETADX;
                const double vy = dxi[k - 1] * im.DXIDY + deta[k - 1] * im.DETADY;
                cmelem.VSHAPX(k) = vx;
                cmelem.VSHAPY(k) = vy;
                uh += ue[k - 1] * cmelem.VSHAP(k);
                uhx += ue[k - 1] * vx;
                uhy += ue[k - 1] * vy;
            }
            // A folded or degenerate map is reported; its measure counts
            // positive, so that the errors stay norms.
            if (!(detj > 0.0)) bad_jacobian = true;
            // The absolute value keeps w non-negative for a folded map. The result is still
            // flagged through bad_jacobian.
            const double w = std::fabs(detj) * cint.W2(i, j, ng);
            l2.add(uh - u, 0.0, w);
            // Only the gradient difference is summed here, so eh1 holds no value term.
            h1.add(uhx - du[0], uhy - du[1], w);
            // The maximum is taken at the Gauss points only, not over the whole element.
            emx = std::max(emx, std::fabs(uh - u));
            if (trace) {
                print_int("IINT", i);
                print_int("JINT", j);
                print_real("XS", cmelem.XI);
                print_real("YS", cmelem.ETA);
                print_real("XA", x);
                print_real("YA", y);
                print_real("DET", detj);
                dbgprint(2, "ERREX", "DUVECT", nullptr, du, 2, 1, 2, 1, 1, 0);
                const double dusol[2] = {uhx, uhy};
                dbgprint(2, "ERREX", "DUSOL", nullptr, dusol, 2, 1, 2, 1, 1, 0);
                print_real("ERROR_H1", h1.value(), true);
            }
        }
    }
    el2 = l2.root();
    eh1 = h1.root();
    emax = emx;
    return bad_jacobian ? ERREX_DETJ : ERREX_DONE;
}

void errexact(SlotErrors& errl2, SlotErrors& errh1, SlotErrors& errmax) {
    // ndof starts at 1 and grows by each element's interior order. In two dimensions that sum is
    // replaced by NRDOF.
    int ndof = 1, nel = 0;
    SquareSum s2, sh;
    double smax = 0.0;
    for (int i = 1; i <= cdata.NRELEM; ++i) {
        nel = nelcon(nel);
        int nslot = 0;
        findno(nel, nslot);
        int ndof1 = 0;
        const int res = errex(nel, ndof1, errl2(nslot), errh1(nslot), errmax(nslot));
        if (res == ERREX_DETJ)
            ffldou(0, MSG_ERROR,
                   fmt::line("(A,I6,A)", {"ERREST: ELEMENT", nel,
                                          " HAS DETJ <= 0 AT A GAUSS POINT; |DETJ| TAKEN"}));
        // A NaN error is reported but still enters the totals, which then become NaN too.
        if (std::isnan(errl2(nslot)) || std::isnan(errh1(nslot)) || std::isnan(errmax(nslot)))
            ffldou(0, MSG_ERROR,
                   fmt::line("(A,I6,A)",
                             {"ERREST: ELEMENT", nel, " HAS AN ERROR THAT IS NOT A NUMBER"}));
        // Each element adds its norm as one value, so the total is the root of the sum of the
        // element squares.
        s2.add(errl2(nslot));
        sh.add(errh1(nslot));
        smax = std::max(smax, errmax(nslot));
        ndof += ndof1;
    }
    const double l2 = s2.root(), h1 = sh.root();
    if (cndimen.NDIMEN == 2) ndof = cdata.NRDOF;
    // The dof count's logarithm is taken in single precision.
    const double logn = static_cast<double>(std::log10(static_cast<float>(ndof)));
    write_terminal(fmt::line("(1x,'TOTAL NDOF=',i6,'    log10=',e10.4)", {ndof, logn}));
    // A total of 0 shows its logarithm as -Infinity.
    write_terminal(fmt::list({"TOTAL ERRORS:"}));
    // A zero total prints log10 as -Infinity. A NaN total prints NaN.
    write_terminal(fmt::line("(1x,'L2:  ',e12.4,'    log10=',e10.4)", {l2, std::log10(l2)}));
    write_terminal(fmt::line("(1x,'H1:  ',e12.4,'    log10=',e10.4)", {h1, std::log10(h1)}));
    write_terminal(fmt::line("(1x,'MAX: ',e12.4,'    log10=',e10.4)", {smax, std::log10(smax)}));
}

}  // namespace kavren
