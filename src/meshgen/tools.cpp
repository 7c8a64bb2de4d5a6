#include "meshgen/tools.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "control/messages.hpp"
#include "meshgen/boundary.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "support/format.hpp"

namespace kavren {

//// arrays of values ////

void minmax(const double* a, int n, double& amin, double& amax) {
    amin = amax = 0.0;
    if (n < 1) return;
    amin = amax = a[0];
    for (int i = 1; i < n; ++i) {
        if (a[i] < amin) amin = a[i];
        if (a[i] > amax) amax = a[i];
    }
}

double scale(const double* a, int n, double s) {
    double amin = 0.0, amax = 0.0;
    minmax(a, n, amin, amax);
    if (amax == 0.0) {
        ffldou(0, MSG_ERROR, "MAXIMUM ARRAY VALUE IS ZERO");
        sstop(0, "SCALE");
    }
    return s / amax;
}

void transl(double* a, int n) {
    double amin = 0.0, amax = 0.0;
    minmax(a, n, amin, amax);
    for (int i = 0; i < n; ++i) a[i] -= amin;
}

//// the size of the generated mesh ////

namespace {

// Coincidence tolerance of the node merge on a mesh of size 1 (the
// single-precision 1.0E-6).
constexpr double MERGE_TOL = double(1.0e-6f);
// The sides a solve can carry: their squares (the Jacobians) stay normal
// doubles after 20 levels of refinement.
constexpr double SMALLEST_SIDE = 1e-140;
constexpr double LARGEST_SIZE = 1e140;
// Units in the last place of the largest coordinate that the smallest side
// of a mesh should span for its solutions to keep their digits.
constexpr double FEWEST_ULPS = 1e6;

// The nodes of the generated elements: calls fn(node) for each use.
template <typename Fn>
void each_element_node(Fn fn) {
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n >= 1 && n <= ccon.NNODG) fn(n);
        }
}

// The largest magnitude of a coordinate of the generated elements' nodes.
double largest_coordinate() {
    double p = 0.0;
    each_element_node([&p](int n) {
        p = std::max({p, std::fabs(cnodet.XGEN(n)), std::fabs(cnodet.YGEN(n))});
    });
    return p;
}

bool valid_node(int n) {
    return n >= 1 && n <= ccon.NNODG;
}

double distance(int a, int b) {
    return std::hypot(cnodet.XGEN(a) - cnodet.XGEN(b), cnodet.YGEN(a) - cnodet.YGEN(b));
}

// The length of side k (vertex k to vertex k + 1) of generated element e, 0
// when a vertex is no node.
double side_length(int e, int k) {
    const int a = celem.NICK(k, e), b = celem.NICK(k % 4 + 1, e);
    return valid_node(a) && valid_node(b) ? distance(a, b) : 0.0;
}

// The shortest side between two distinct vertices of a generated element
// (HUGE_VAL when there is none).
double smallest_side() {
    double h = HUGE_VAL;
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int k = 1; k <= 4; ++k) {
            const double d = side_length(e, k);
            if (d > 0.0) h = std::min(h, d);
        }
    return h;
}

// Positions within 16 units in the last place of the largest coordinate.
bool one_point(int a, int b, double rounding) {
    return std::fabs(cnodet.XGEN(a) - cnodet.XGEN(b)) <= rounding &&
           std::fabs(cnodet.YGEN(a) - cnodet.YGEN(b)) <= rounding;
}

// An element with two distinct nodes at one point, which the merge leaves
// apart: a side of no length, or a fold. Refused with a message; true then.
bool collapsed_element() {
    const double rounding = ROUNDING_ULPS * DBL_EPSILON * largest_coordinate();
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int k = 1; k < ccon2.NPELEM(e); ++k)
            for (int l = k + 1; l <= ccon2.NPELEM(e); ++l) {
                const int a = celem.NICK(k, e), b = celem.NICK(l, e);
                if (!valid_node(a) || !valid_node(b) || a == b || !one_point(a, b, rounding))
                    continue;
                ffldou(0, MSG_ERROR,
                       "*** MESH NOT HANDED OVER: ELEMENT " + std::to_string(e) + " HAS NODES " +
                           std::to_string(a) + " AND " + std::to_string(b) + " AT ONE POINT");
                ffldou(0, MSG_LIST, "*** NODES OF ONE ELEMENT ARE NEVER MERGED: MOVE ONE OF THEM");
                return true;
            }
    return false;
}

}  // namespace

std::vector<double> side_reach() {
    std::vector<double> reach(static_cast<std::size_t>(std::max(ccon.NNODG, 0)) + 1, HUGE_VAL);
    auto meets = [&reach](int n, double side) {
        if (valid_node(n) && side > 0.0)
            reach[static_cast<std::size_t>(n)] =
                std::min(reach[static_cast<std::size_t>(n)], MERGE_SIDE_FRACTION * side);
    };
    for (int e = 1; e <= ccon.NELG; ++e) {
        double side[4];
        for (int k = 1; k <= 4; ++k) side[k - 1] = side_length(e, k);
        for (int k = 1; k <= 4; ++k) {
            // A vertex meets the sides before and after it, a mid-side node its own.
            meets(celem.NICK(k, e), side[k - 1]);
            meets(celem.NICK(k, e), side[(k + 2) % 4]);
            if (ccon2.NPELEM(e) == 9) meets(celem.NICK(4 + k, e), side[k - 1]);
        }
        if (ccon2.NPELEM(e) == 9)
            for (double s : side) meets(celem.NICK(9, e), s);
    }
    return reach;
}

double generator_size() {
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    each_element_node([&](int n) {
        xmin = std::min(xmin, cnodet.XGEN(n));
        xmax = std::max(xmax, cnodet.XGEN(n));
        ymin = std::min(ymin, cnodet.YGEN(n));
        ymax = std::max(ymax, cnodet.YGEN(n));
    });
    return xmin > xmax ? 0.0 : std::max(xmax - xmin, ymax - ymin);
}

double generator_tolerance(double at_size_one) {
    return std::max(at_size_one * generator_size(),
                    ROUNDING_ULPS * DBL_EPSILON * largest_coordinate());
}

double merge_tolerance() {
    return generator_tolerance(MERGE_TOL);
}

bool within_merge(int a, int b, double tol, const std::vector<double>& reach) {
    const double dx = cnodet.XGEN(a) - cnodet.XGEN(b), dy = cnodet.YGEN(a) - cnodet.YGEN(b);
    return std::fabs(dx) <= tol && std::fabs(dy) <= tol &&
           std::hypot(dx, dy) < std::min(reach[static_cast<std::size_t>(a)],
                                         reach[static_cast<std::size_t>(b)]);
}

int check_mesh_scale() {
    if (ccon.NELG == 0) return 0;
    if (collapsed_element()) return 1;
    double h = smallest_side();
    if (h == HUGE_VAL) h = 0.0;  // every side collapsed
    const double size = generator_size();
    const bool small = h > 0.0 && h < SMALLEST_SIDE;
    if (small || size > LARGEST_SIZE) {
        ffldou(0, MSG_ERROR,
               fmt::line("(A,1PE10.2E3,A)", {small ? "*** MESH NOT HANDED OVER: ITS SHORTEST SIDE,"
                                                : "*** MESH NOT HANDED OVER: ITS SIZE,",
                                          small ? h : size, ", IS BEYOND DOUBLE PRECISION"}));
        ffldou(0, MSG_LIST, "*** SIDES OF 1E-140 TO SIZES OF 1E140 CAN BE SOLVED: CHANGE THE UNIT");
        return 1;
    }
    // Filed as errors are, so that a deck shows them too; the mesh is
    // handed over all the same.
    const double p = largest_coordinate();
    if (h < FEWEST_ULPS * DBL_EPSILON * p) {
        error_refusing_nothing(fmt::line("(A,1PE9.2,A,1PE9.2)", {"*** WARNING: THE SHORTEST SIDE,", h,
                                                     ", IS SMALL BESIDE A COORDINATE OF", p}));
        error_refusing_nothing("*** SOLUTIONS LOSE DIGITS: MOVE THE MESH NEARER TO (0,0)");
    }
    return 0;
}

//// element numbers ////

void chgidf(Arr1<int, MAXGEL>& inew) {
    const int nel = ccon.NELG;
    int next = 0;
    for (int e = 1; e <= nel; ++e)
        if (std::abs(trans.ITRANS(e)) <= 98) inew(e) = ++next;
    // The rest last: codes of magnitude 99 as well, so that every element
    // keeps a number and no neighbour entry is lost.
    for (int e = 1; e <= nel; ++e)
        if (std::abs(trans.ITRANS(e)) > 98) inew(e) = ++next;
    for (int e = 1; e <= nel; ++e)
        for (int k = 1; k <= 4; ++k) {
            const int m = idfc.NEIGG(k, e);
            if (m >= 1 && m <= nel) idfc.NEIGG(k, e) = inew(m);
        }
}

//// cyclic sides ////

namespace {

// Coincidence tolerance of the cyclic nodes on a mesh of size 1 (1e-7 in
// single precision); revise takes it relative to the mesh (generator_tolerance).
constexpr double CYCLIC_TOL = 1.0000000116860974e-7;

// The nodes of side k of element e: its two vertices in the element's order,
// then the mid-side node of a 9-node element. Returns their count.
int side_nodes(int e, int k, int* out) {
    out[0] = celem.NICK(k, e);
    out[1] = celem.NICK(k % 4 + 1, e);
    if (ccon2.NPELEM(e) != 9) return 2;
    out[2] = celem.NICK(4 + k, e);
    return 3;
}

int count_sides(int code) {
    int n = 0;
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int k = 1; k <= 4; ++k) n += idfc.NEIGG(k, e) == code;
    return n;
}

// The distinct nodes of the sides of one code, in the order met; marks
// each in seen.
std::vector<int> nodes_of_sides(int code, std::vector<char>& seen) {
    std::vector<int> nodes;
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int k = 1; k <= 4; ++k) {
            if (idfc.NEIGG(k, e) != code) continue;
            int side[3];
            const int m = side_nodes(e, k, side);
            for (int i = 0; i < m; ++i) {
                const int n = side[i];
                if (!valid_node(n) || seen[static_cast<std::size_t>(n)] != 0) continue;
                seen[static_cast<std::size_t>(n)] = 1;
                nodes.push_back(n);
            }
        }
    return nodes;
}

// The tolerance within which two nodes' positions agree.
using Tolerance = std::function<double(int, int)>;

// Order of position: by x, and by y where the x agree within the tolerance,
// so that a shift maps the order of one side set onto the other's. The
// order is not strict over near ties, so an insertion sort keeps it
// well-defined.
bool before(int a, int b, const Tolerance& tol) {
    const double dx = cnodet.XGEN(a) - cnodet.XGEN(b);
    if (std::fabs(dx) > tol(a, b)) return dx < 0.0;
    return cnodet.YGEN(a) < cnodet.YGEN(b);
}

void sort_by_position(std::vector<int>& v, const Tolerance& tol) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        const int n = v[i];
        std::size_t j = i;
        for (; j > 0 && before(n, v[j - 1], tol); --j) v[j] = v[j - 1];
        v[j] = n;
    }
}

[[noreturn]] void cyclic_fault(std::string_view text) {
    ffldou(0, MSG_ERROR, text);
    sstop(0, "REVISE");
}

// The joined side that partners kept side s: it runs the other way, so its
// last vertex is the partner of s's first and its first vertex the partner of
// s's last. The index into sides.joined, -1 when none is left.
int joined_partner(const CyclicSide& s, const CyclicSides& sides, const std::vector<char>& taken) {
    const int last = celem.NICK(s.side % 4 + 1, s.elem);
    for (std::size_t j = 0; j < sides.joined.size(); ++j) {
        const CyclicSide& t = sides.joined[j];
        if (taken[j] != 0) continue;
        if (celem.NICK(t.side % 4 + 1, t.elem) == s.node && t.node == last)
            return static_cast<int>(j);
    }
    return -1;
}

}  // namespace

void setitr(const std::vector<int>& partner, CyclicSides& sides) {
    sides.kept.clear();
    sides.joined.clear();
    auto matched = [&partner](int n) {
        return n >= 0 && static_cast<std::size_t>(n) < partner.size()
                   ? partner[static_cast<std::size_t>(n)]
                   : 0;
    };
    for (int e = 1; e <= ccon.NELG; ++e) {
        trans.ITRANS(e) = 0;
        for (int k = 1; k <= 4; ++k) {
            const int code = idfc.NEIGG(k, e);
            if (code != CYCLIC_KEPT && code != CYCLIC_JOINED) continue;
            const CyclicSide s{e, matched(celem.NICK(k, e)), k};
            // The first side of each kind gives the code; a joined side
            // wins over a kept one.
            if (code == CYCLIC_KEPT) {
                sides.kept.push_back(s);
                if (trans.ITRANS(e) == 0) trans.ITRANS(e) = -k;
            } else {
                sides.joined.push_back(s);
                if (trans.ITRANS(e) < 100) trans.ITRANS(e) = 100 + k;
            }
        }
    }
}

int revise() {
    if (count_sides(CYCLIC_KEPT) != count_sides(CYCLIC_JOINED)) {
        ffldou(0, MSG_ERROR, "CYCLIC ELEMENTS DO NOT MATCH");
        return REVISE_ELEMENTS;
    }
    const int nn = ccon.NNODG;
    std::vector<char> on_kept(static_cast<std::size_t>(nn) + 1, 0);
    std::vector<char> on_joined(static_cast<std::size_t>(nn) + 1, 0);
    std::vector<int> kept = nodes_of_sides(CYCLIC_KEPT, on_kept);
    std::vector<int> joined = nodes_of_sides(CYCLIC_JOINED, on_joined);
    if (kept.size() != joined.size()) {
        ffldou(0, MSG_ERROR, "CYCLIC NODES DO NOT MATCH");
        return REVISE_NODES;
    }
    if (kept.empty()) return REVISE_DONE;

    // Pairs in order of position, all at the one distance of the first.
    // Positions agree within the tolerance of the mesh's size and within a
    // small part of the sides that meet at the nodes, so that the nodes of a
    // thin element stay in their order.
    const double size_tol = generator_tolerance(CYCLIC_TOL);
    const std::vector<double> reach = side_reach();
    const Tolerance tol = [size_tol, &reach](int a, int b) {
        return std::min(
            {size_tol, reach[static_cast<std::size_t>(a)], reach[static_cast<std::size_t>(b)]});
    };
    sort_by_position(kept, tol);
    sort_by_position(joined, tol);
    std::vector<int> partner(static_cast<std::size_t>(nn) + 1, 0);
    const double d0 = distance(kept[0], joined[0]);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const int a = kept[i], b = joined[i];
        // A node on both kinds of side would be kept and replaced at once.
        if (on_joined[static_cast<std::size_t>(a)] != 0 ||
            std::fabs(distance(a, b) - d0) > tol(a, b))
            cyclic_fault("INCONSISTENT CYCLIC NODES");
        partner[static_cast<std::size_t>(a)] = b;
        partner[static_cast<std::size_t>(b)] = a;
    }
    // A node and its partner in one element would make one node of two of
    // its vertices.
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int b = celem.NICK(l, e);
            if (!valid_node(b) || on_joined[static_cast<std::size_t>(b)] == 0) continue;
            const int a = partner[static_cast<std::size_t>(b)];
            for (int m = 1; m <= ccon2.NPELEM(e); ++m)
                if (celem.NICK(m, e) == a) {
                    ffldou(0, MSG_ERROR,
                           "CYCLIC NODES " + std::to_string(a) + " AND " + std::to_string(b) +
                               " ARE NODES OF ELEMENT " + std::to_string(e));
                    return REVISE_ONE_ELEMENT;
                }
        }

    CyclicSides sides;
    setitr(partner, sides);
    std::vector<char> taken(sides.joined.size(), 0);
    for (const CyclicSide& s : sides.kept) {
        const int j = joined_partner(s, sides, taken);
        if (j < 0) cyclic_fault("NO CYCLIC ELEMENT MATCH FOUND");
        taken[static_cast<std::size_t>(j)] = 1;
        const CyclicSide& t = sides.joined[static_cast<std::size_t>(j)];
        idfc.NEIGG(s.side, s.elem) = t.elem;
        idfc.NEIGG(t.side, t.elem) = s.elem;
    }

    // The joined nodes give way to their partners everywhere.
    std::vector<int> into(static_cast<std::size_t>(nn) + 1, 0);
    for (int b : joined) into[static_cast<std::size_t>(b)] = partner[static_cast<std::size_t>(b)];
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (valid_node(n) && into[static_cast<std::size_t>(n)] != 0)
                celem.NICK(l, e) = into[static_cast<std::size_t>(n)];
        }
    compact_nodes(into);
    return REVISE_DONE;
}

}  // namespace kavren
