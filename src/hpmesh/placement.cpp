// Where refinement and enrichment place new nodes in a curved initial element.
#include "hpmesh/placement.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hpmesh/element_map.hpp"
#include "hpmesh/geometry.hpp"
#include "hpmesh/journal.hpp"
#include "hpmesh/primitives.hpp"
#include "hpmesh/spline.hpp"
#include "hpmesh/tree.hpp"
#include "records/limits.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"

namespace kavren {

namespace {

constexpr double PI = 3.141592653589793;

// The point at s of the parabola through a (s = -1), m (0) and b (1).
double parabola(double a, double m, double b, double s) {
    return m + s * (b - a) / 2.0 + s * s * ((a + b) / 2.0 - m);
}

// The vertices at the start and the end of side k in the direction of its
// master coordinate: 1 to 2, 2 to 3, 4 to 3, 1 to 4.
int side_start(int k) {
    return k == 3 ? 4 : (k == 4 ? 1 : k);
}
int side_end(int k) {
    return k <= 2 ? k + 1 : k;
}

// The master point at s of side k.
void on_side(int k, double s, double& xi, double& eta) {
    xi = k == 2 ? 1.0 : (k == 4 ? -1.0 : s);
    eta = k == 1 ? -1.0 : (k == 3 ? 1.0 : s);
}

// The point of the ellipse of curve c at the fraction f of its parametric
// angle from a to b, the shorter way round.
bool ellipse_between(int c, const Arr1<double, 2>& a, const Arr1<double, 2>& b, double f,
                     Arr1<double, 2>& x) {
    const int ip = cgeomtyp.IPGEOM(c);
    if (cgeomtyp.NPGEOM(c) != -5 || ip < 1 || ip + 4 > MAXGEOM) return false;
    const double ra = cgeomtyp.GEOM(ip), rb = cgeomtyp.GEOM(ip + 1);
    const double xc = cgeomtyp.GEOM(ip + 2), yc = cgeomtyp.GEOM(ip + 3);
    const double rot = cgeomtyp.GEOM(ip + 4);
    if (!(ra > 0.0) || !(rb > 0.0)) return false;
    const double cr = std::cos(rot), sr = std::sin(rot);
    auto angle = [&](const Arr1<double, 2>& p) {
        const double dx = p(1) - xc, dy = p(2) - yc;
        return std::atan2((cr * dy - sr * dx) / rb, (cr * dx + sr * dy) / ra);
    };
    const double ta = angle(a);
    double dt = angle(b) - ta;
    if (dt > PI) dt -= 2.0 * PI;
    if (dt < -PI) dt += 2.0 * PI;
    const double t = ta + f * dt;
    x(1) = xc + cr * ra * std::cos(t) - sr * rb * std::sin(t);
    x(2) = yc + sr * ra * std::cos(t) + cr * rb * std::sin(t);
    return true;
}

// The vertex node of initial element e at its vertex k: vertex k of the
// active element below e that holds that corner; 0 when it has none.
int corner_node(int e, int k) {
    int el = e;
    for (int depth = 0; depth <= 2 * MAXFAM; ++depth) {
        const int son = first_son(el);
        if (son == 0) return node_of(celem.NICK(k, slot_of(el)));
        const int ixy = ctree.TREE(4, family_of(son));
        // Direction 1 halves sides 2 and 4: son 1 holds vertices 1 and 2;
        // direction 2 halves sides 1 and 3: son 1 holds vertices 1 and 4.
        const bool first = ixy == 1 ? k <= 2 : (k == 1 || k == 4);
        el = first ? son : son + 1;
    }
    return 0;
}

}  // namespace

//// the record ////

void keep_initial_geometry() {
    const int nrelin = std::min(cdata.NRELIN, MAXIEL);
    for (int e = 1; e <= nrelin; ++e) {
        Arr2<double, 2, 9> p;
        for (int k = 1; k <= 4; ++k)
            for (int c = 1; c <= 2; ++c) p(c, k) = cnode.XNOD(c, node_of(celem.NICK(k, e)));
        for (int k = 5; k <= 8; ++k) {
            const int node = node_of(celem.NICK(k, e));
            for (int c = 1; c <= 2; ++c)
                p(c, k) =
                    node > 0 ? cnode.XNOD(c, node) : 0.5 * (p(c, k - 4) + p(c, (k - 4) % 4 + 1));
        }
        Arr1<double, 2> centre;
        side_blend(p, centre);
        const int node9 = node_of(celem.NICK(9, e));
        for (int c = 1; c <= 2; ++c) p(c, 9) = node9 > 0 ? cnode.XNOD(c, node9) : centre(c);
        for (int k = 1; k <= 9; ++k)
            for (int c = 1; c <= 2; ++c) cinigeo.XINI(c, k, e) = p(c, k);
        for (int k = 1; k <= 4; ++k) cinigeo.ICURVS(k, e) = 0;
    }
    cinigeo.NINI = nrelin;
}

void check_initial_geometry() {
    if (cinigeo.NINI != cdata.NRELIN) {
        cinigeo.NINI = 0;
        return;
    }
    for (int e = 1; e <= cinigeo.NINI; ++e) {
        double size = 0.0;
        for (int k = 1; k <= 4; ++k)
            for (int c = 1; c <= 2; ++c) size = std::max(size, std::fabs(cinigeo.XINI(c, k, e)));
        for (int k = 1; k <= 4; ++k) {
            const int node = corner_node(e, k);
            bool same = node > 0 && node <= MAXNOD;
            for (int c = 1; c <= 2 && same; ++c)
                same = std::fabs(cnode.XNOD(c, node) - cinigeo.XINI(c, k, e)) <= 1e-12 * size;
            if (!same) {
                cinigeo.NINI = 0;
                return;
            }
        }
    }
}

//// the geometry of an initial element ////

int initial_side_curve(int e, int k) {
    if (e < 1 || e > cinigeo.NINI) return 0;
    const int v = cneig.NEIG(k, e);
    if (v > 0) return cinigeo.ICURVS(k, e);
    if (v < 0 && -v <= MAX_BOUNDARY) return cgeomtyp.IBCURV(-v);
    return 0;
}

bool curved_initial(int e) {
    for (int k = 1; k <= 4; ++k)
        if (initial_side_curve(e, k) != 0) return true;
    return false;
}

bool curve_between(int code, const Arr1<double, 2>& a, const Arr1<double, 2>& b, double f,
                   Arr1<double, 2>& x) {
    const int c = code / 100, type = code % 100;
    if (c < 1 || c > std::min(cgeomtyp.NCURV, MAXCURV)) return false;
    if (type == 1) return ellipse_between(c, a, b, f, x);
    if (type != 2) return false;
    SplineColumns pts, coef;
    int n = 0, kord = 0;
    if (prepare_curve(c, n, kord, pts, coef) != 0) return false;
    spline_between(n, kord, pts, coef, a(1), a(2), b(1), b(2), f, x(1), x(2));
    return true;
}

bool on_curve(int code, const Arr1<double, 2>& p, double tol) {
    const int c = code / 100, type = code % 100;
    if (c < 1 || c > std::min(cgeomtyp.NCURV, MAXCURV)) return false;
    Arr1<double, 2> q;
    if (type == 1) {
        // The ellipse point at p's parametric angle.
        if (!ellipse_between(c, p, p, 0.0, q)) return false;
    } else if (type == 2) {
        SplineColumns pts, coef;
        int n = 0, kord = 0;
        if (prepare_curve(c, n, kord, pts, coef) != 0) return false;
        spline_between(n, kord, pts, coef, p(1), p(2), p(1), p(2), 0.0, q(1), q(2));
        // The search along a spline stops within 1.0E-5 of its length.
        tol = std::max(tol, 1e-4 * x1.U(n));
    } else {
        return false;
    }
    return std::hypot(q(1) - p(1), q(2) - p(2)) <= tol;
}

// The nine-node map of the element's positions, and for each curved side the
// difference of its curve from the map's side, carried across the element
// with the weight that is 1 on that side and 0 on the opposite one.
void initial_point(int e, double xi, double eta, Arr1<double, 2>& x) {
    auto p = [e](int c, int k) { return cinigeo.XINI(c, k, e); };
    for (int c = 1; c <= 2; ++c) {
        x(c) = 0.0;
        for (int k = 1; k <= 9; ++k) x(c) += p(c, k) * funsh2(k, xi, eta);
    }
    for (int k = 1; k <= 4; ++k) {
        const int code = initial_side_curve(e, k);
        if (code == 0) continue;
        const int va = side_start(k), vb = side_end(k);
        const double s = k % 2 == 1 ? xi : eta;
        const double w = k == 1   ? (1.0 - eta) / 2.0
                         : k == 2 ? (1.0 + xi) / 2.0
                         : k == 3 ? (1.0 + eta) / 2.0
                                  : (1.0 - xi) / 2.0;
        Arr1<double, 2> a, b, on;
        for (int c = 1; c <= 2; ++c) {
            a(c) = p(c, va);
            b(c) = p(c, vb);
        }
        if (!curve_between(code, a, b, 0.5 * (s + 1.0), on)) continue;
        for (int c = 1; c <= 2; ++c) x(c) += w * (on(c) - parabola(a(c), p(c, k + 4), b(c), s));
    }
}

MasterBox master_box(int nel) {
    MasterBox box;
    // The path from the initial element down to nel: each family's direction
    // and nel's line's son index, from nel upwards.
    int dir[2 * NEIGBR_DEPTH + 2] = {}, son[2 * NEIGBR_DEPTH + 2] = {};
    int n = 0, e = nel;
    while (e > cdata.NRELIN && n < 2 * NEIGBR_DEPTH + 2) {
        int f = 0, s = 0;
        faminf(e, f, s);
        dir[n] = ctree.TREE(4, f);
        son[n++] = s;
        e = ctree.TREE(1, f);
    }
    box.org = e;
    for (int j = n - 1; j >= 0; --j) {
        // Direction 1 halves eta (son 1 at sides 1), direction 2 halves xi.
        double& lo = dir[j] == 1 ? box.y0 : box.x0;
        double& hi = dir[j] == 1 ? box.y1 : box.x1;
        const double mid = 0.5 * (lo + hi);
        (son[j] == 1 ? hi : lo) = mid;
    }
    return box;
}

//// points of an element ////

bool side_point(int nel, int i, double s, Arr1<double, 2>& x) {
    if (nel < 1 || i < 1 || i > 4) return false;
    const MasterBox b = master_box(nel);
    if (!curved_initial(b.org)) return false;
    double xi = 0.0, eta = 0.0;
    on_side(i, s, xi, eta);
    const double px = b.x0 + 0.5 * (xi + 1.0) * (b.x1 - b.x0);
    const double py = b.y0 + 0.5 * (eta + 1.0) * (b.y1 - b.y0);
    const bool on_initial = i == 1   ? b.y0 == -1.0
                            : i == 2 ? b.x1 == 1.0
                            : i == 3 ? b.y1 == 1.0
                                     : b.x0 == -1.0;
    if (!on_initial) {
        initial_point(b.org, px, py, x);
        return true;
    }
    // On a side of the initial element: its curve, or the rules of a
    // straight side.
    const int code = initial_side_curve(b.org, i);
    if (code == 0) return false;
    Arr1<double, 2> a, z;
    for (int c = 1; c <= 2; ++c) {
        a(c) = cinigeo.XINI(c, side_start(i), b.org);
        z(c) = cinigeo.XINI(c, side_end(i), b.org);
    }
    return curve_between(code, a, z, 0.5 * ((i % 2 == 1 ? px : py) + 1.0), x);
}

bool inner_point(int nel, double xi, double eta, Arr1<double, 2>& x) {
    if (nel < 1) return false;
    const MasterBox b = master_box(nel);
    if (!curved_initial(b.org)) return false;
    initial_point(b.org, b.x0 + 0.5 * (xi + 1.0) * (b.x1 - b.x0),
                  b.y0 + 0.5 * (eta + 1.0) * (b.y1 - b.y0), x);
    return true;
}

void side_blend(const Arr2<double, 2, 9>& p, Arr1<double, 2>& x) {
    for (int c = 1; c <= 2; ++c) {
        double mean = 0.0, bulge = 0.0;
        for (int k = 1; k <= 4; ++k) {
            mean += 0.25 * p(c, k);
            bulge += p(c, k + 4) - 0.5 * (p(c, k) + p(c, k % 4 + 1));
        }
        x(c) = mean + 0.5 * bulge;
    }
}

//// the two placements ////

namespace {

bool curved_now = false;

bool any_curved_initial() {
    for (int e = 1; e <= cinigeo.NINI; ++e)
        if (curved_initial(e)) return true;
    return false;
}

void add_active(std::vector<int>& els, int el) {
    if (el > 0 && is_active(el) && std::find(els.begin(), els.end(), el) == els.end())
        els.push_back(el);
}

void add_neighbours(std::vector<int>& els, int el) {
    Arr1<int, 8> neig;
    neigbr(el, neig);
    for (int k = 1; k <= 8; ++k) add_active(els, neig(k));
}

// The active elements at or below el.
void add_leaves(std::vector<int>& els, int el, int depth) {
    if (is_active(el)) {
        add_active(els, el);
        return;
    }
    const int son = first_son(el);
    if (son == 0 || depth > 2 * NEIGBR_DEPTH + 2) return;
    add_leaves(els, son, depth + 1);
    add_leaves(els, son + 1, depth + 1);
}

// The elements whose maps a change of nel enters: the active elements at or
// below nel, and their neighbours (larger, smaller and constrained ones).
std::vector<int> around(int nel) {
    std::vector<int> els;
    add_leaves(els, nel, 0);
    const std::size_t own = els.size();
    for (std::size_t i = 0; i < own; ++i) add_neighbours(els, els[i]);
    return els;
}

bool any_fold(const std::vector<int>& els) {
    return std::any_of(els.begin(), els.end(), element_folds);
}

void move_node(int node, const Arr1<double, 2>& x) {
    jset(cnode.XNOD(1, node), x(1));
    jset(cnode.XNOD(2, node), x(2));
}

// Puts the nodes on the sides of element nel that are neither constrained
// nor corners of its initial element where its initial element's geometry
// puts them: its edge nodes and its vertices.
void move_side_nodes(int nel) {
    const MasterBox b = master_box(nel);
    if (!curved_initial(b.org)) return;
    const int slot = slot_of(nel);
    Arr1<double, 2> x;
    for (int k = 1; k <= 4; ++k) {
        const int nick = celem.NICK(k + 4, slot);
        if (nick > 0 && order_of(nick) > 0 && side_point(nel, k, 0.0, x))
            move_node(node_of(nick), x);
    }
    for (int k = 1; k <= 4; ++k) {
        const int nick = celem.NICK(k, slot);
        if (nick <= 0 || order_of(nick) != 1) continue;
        // Vertices 1 and 2 end side 1, vertices 4 and 3 side 3.
        const bool right = k == 2 || k == 3;
        const double xi = right ? b.x1 : b.x0, eta = k >= 3 ? b.y1 : b.y0;
        if (std::fabs(xi) == 1.0 && std::fabs(eta) == 1.0) continue;
        if (side_point(nel, k <= 2 ? 1 : 3, right ? 1.0 : -1.0, x)) move_node(node_of(nick), x);
    }
}

}  // namespace

bool curved_placement() {
    return curved_now;
}

CurvedPlacement::CurvedPlacement() : was_(curved_now) {
    curved_now = true;
}

CurvedPlacement::~CurvedPlacement() {
    curved_now = was_;
}

void absent_centre(const Arr2<double, 2, 9>& p, Arr1<double, 2>& x) {
    if (curved_now) {
        side_blend(p, x);
        return;
    }
    for (int c = 1; c <= 2; ++c) {
        double mean = 0.0;
        for (int k = 1; k <= 4; ++k) mean += 0.25 * p(c, k);
        x(c) = mean;
    }
}

bool element_folds(int nel) {
    Arr2<double, 2, 9> x;
    nodcor(nel, x);
    return map_folds(x.data());
}

int place_change(int nel, const std::function<int()>& change) {
    if (curved_now || !any_curved_initial()) return change();
    MeshTransaction t;
    int rc = change();
    if (rc != MESH_DONE || !any_fold(around(nel))) return rc;
    t.rollback();
    {
        CurvedPlacement curved;
        rc = change();
        if (rc == MESH_DONE) {
            // Nodes that earlier changes placed on the sides of an element
            // that still folds follow the curved placement too.
            std::vector<int> els = around(nel);
            for (int el : els)
                if (element_folds(el)) move_side_nodes(el);
            return rc;
        }
    }
    // A change the curved placement cannot make is made as first placed.
    return change();
}

//// the nodes being made ////

void new_nodes_on(int nel, int i, int kind) {
    jset(cside.KIND, kind);
    jset(cside.NELNEW, nel);
    jset(cside.ISDNEW, i);
}

bool new_side_point(double s, Arr1<double, 2>& x) {
    return curved_now && cside.ISDNEW >= 1 && side_point(cside.NELNEW, cside.ISDNEW, s, x);
}

bool new_inner_point(double xi, double eta, Arr1<double, 2>& x) {
    return curved_now && cside.ISDNEW == 0 && inner_point(cside.NELNEW, xi, eta, x);
}

}  // namespace kavren
