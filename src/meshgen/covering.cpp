#include "meshgen/covering.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "control/messages.hpp"
#include "meshgen/tools.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"

namespace kavren {

namespace {

// A point counts as on a side within this fraction of the smaller element's
// size: nodes meant to lie on a common line differ from it by rounding only,
// nodes of a valid mesh lie a fair part of an element away.
constexpr double ON_SIDE = 1e-6;
// A curved side is drawn as this many chords for the inside and crossing tests.
constexpr int CHORDS = 8;

struct Pt {
    double x = 0.0, y = 0.0;
};
Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
Pt operator-(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}
Pt operator*(double s, Pt a) {
    return {s * a.x, s * a.y};
}
double dot(Pt a, Pt b) {
    return a.x * b.x + a.y * b.y;
}
double cross(Pt a, Pt b) {
    return a.x * b.y - a.y * b.x;
}
double norm(Pt a) {
    return std::hypot(a.x, a.y);
}

// Side from a (t = 0) to b (t = 1): straight, or the parabola through its
// mid-side node at t = 1/2, P(t) = a + c1 t + c2 t^2.
struct Side {
    Pt a, b, c1, c2;
    Pt at(double t) const { return a + t * c1 + (t * t) * c2; }
    Pt tangent(double t) const { return c1 + (2.0 * t) * c2; }
};

Side make_side(Pt a, Pt b, const Pt* m) {
    if (m == nullptr) return {a, b, b - a, {}};
    return {a, b, (-3.0) * a + 4.0 * *m - b, 2.0 * a - 4.0 * *m + 2.0 * b};
}

// The nearest point of side s to p: its parameter and distance.
struct Nearest {
    double t = 0.0, d = HUGE_VAL;
};

Nearest nearest(const Side& s, Pt p) {
    const double len2 = dot(s.c1 + s.c2, s.c1 + s.c2);
    if (s.c2.x == 0.0 && s.c2.y == 0.0) {
        const double t = len2 > 0.0 ? std::clamp(dot(p - s.a, s.c1) / len2, 0.0, 1.0) : 0.0;
        return {t, norm(s.at(t) - p)};
    }
    // The best of a few samples, then Newton on (P(t) - p) . P'(t) = 0.
    Nearest best;
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0, d = norm(s.at(t) - p);
        if (d < best.d) best = {t, d};
    }
    double t = best.t;
    for (int it = 0; it < 8; ++it) {
        const Pt r = s.at(t) - p, d1 = s.tangent(t);
        const double g = dot(r, d1), dg = dot(d1, d1) + 2.0 * dot(r, s.c2);
        if (!(dg > 0.0)) break;
        t = std::clamp(t - g / dg, 0.0, 1.0);
    }
    const double d = norm(s.at(t) - p);
    return d < best.d ? Nearest{t, d} : best;
}

// An element placed: its sides, its outline as chords, its size and the
// largest magnitude of its coordinates, and its box.
struct Placed {
    std::array<Side, 4> side;
    std::vector<Pt> outline;  // closed: the first point again at the end
    double size = 0.0, magnitude = 0.0;
    Pt lo, hi;
};

Placed place(const ElementOutline& el, const std::vector<double>& x, const std::vector<double>& y) {
    auto at = [&](int n) {
        return Pt{x[static_cast<std::size_t>(n)], y[static_cast<std::size_t>(n)]};
    };
    Placed p;
    double shortest = HUGE_VAL, longest = 0.0, area2 = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        const Pt a = at(el.vertex[k]), b = at(el.vertex[(k + 1) % 4]);
        Pt m;
        if (el.mid[k] != 0) m = at(el.mid[k]);
        p.side[k] = make_side(a, b, el.mid[k] != 0 ? &m : nullptr);
        const int chords = el.mid[k] != 0 ? CHORDS : 1;
        for (int i = 0; i < chords; ++i) p.outline.push_back(p.side[k].at(double(i) / chords));
        shortest = std::min(shortest, norm(b - a));
        longest = std::max(longest, norm(b - a));
    }
    p.outline.push_back(p.outline.front());
    p.lo = p.hi = p.outline.front();
    for (std::size_t i = 0; i + 1 < p.outline.size(); ++i) {
        const Pt q = p.outline[i];
        area2 += cross(q, p.outline[i + 1]);
        p.lo = {std::min(p.lo.x, q.x), std::min(p.lo.y, q.y)};
        p.hi = {std::max(p.hi.x, q.x), std::max(p.hi.y, q.y)};
        p.magnitude = std::max({p.magnitude, std::fabs(q.x), std::fabs(q.y)});
    }
    // A parabola lies within the triangle of its ends and the control point
    // a + c1/2: the box holds that point too.
    for (std::size_t k = 0; k < 4; ++k) {
        if (el.mid[k] == 0) continue;
        const Pt c = p.side[k].a + 0.5 * p.side[k].c1;
        p.lo = {std::min(p.lo.x, c.x), std::min(p.lo.y, c.y)};
        p.hi = {std::max(p.hi.x, c.x), std::max(p.hi.y, c.y)};
    }
    // The smaller of its shortest side and its height across the longest.
    p.size = std::min(shortest, longest > 0.0 ? std::fabs(area2) / 2.0 / longest : 0.0);
    return p;
}

bool boxes_meet(const Placed& a, const Placed& b, double tol) {
    return a.lo.x <= b.hi.x + tol && b.lo.x <= a.hi.x + tol && a.lo.y <= b.hi.y + tol &&
           b.lo.y <= a.hi.y + tol;
}

// Whether p lies inside the closed outline (crossing number).
bool inside(const std::vector<Pt>& outline, Pt p) {
    bool in = false;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Pt a = outline[i], b = outline[i + 1];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
            in = !in;
    }
    return in;
}

// The signed distance of p from the line through a and b (positive to the left).
double side_of(Pt a, Pt b, Pt p) {
    const double l = norm(b - a);
    return l > 0.0 ? cross(b - a, p - a) / l : 0.0;
}

// Whether the chords p1-p2 and q1-q2 cross, each end further than tol from
// the other's line.
bool chords_cross(Pt p1, Pt p2, Pt q1, Pt q2, double tol) {
    const double d1 = side_of(q1, q2, p1), d2 = side_of(q1, q2, p2);
    const double d3 = side_of(p1, p2, q1), d4 = side_of(p1, p2, q2);
    return ((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) &&
           ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol));
}

enum class Meeting { apart, overlap, on_side };

// How element f meets element e, f's vertices tested against e: one of them
// inside e, or on a side of e with f reaching into e there, or their outlines
// crossing, is an overlap; a vertex on a side of e with f outside it is a
// vertex on the side (node := that vertex). Two elements on the same four
// vertices overlap too: nothing of one lies inside the other's outline.
// A vertex counts as on a side of e within the smaller of tol and its own
// reach (vertex_tol of the node, from the elements at it): a vertex across a
// thin element from the side is not on it.
Meeting meet(const ElementOutline& ef, const Placed& f, const ElementOutline& ee, const Placed& e,
             double pair_tol, const std::vector<double>& vertex_tol, int& node) {
    Meeting found = Meeting::apart;
    std::size_t shared = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        const int v = ef.vertex[j];
        if (std::find(ee.vertex.begin(), ee.vertex.end(), v) != ee.vertex.end()) {
            if (++shared == 4) return Meeting::overlap;
            continue;
        }
        const Pt p = f.side[j].a;
        const double tol = std::min(pair_tol, vertex_tol[static_cast<std::size_t>(v)]);
        if (p.x < e.lo.x - tol || p.x > e.hi.x + tol || p.y < e.lo.y - tol || p.y > e.hi.y + tol)
            continue;
        std::size_t k = 0;
        Nearest n;
        for (std::size_t s = 0; s < 4; ++s)
            if (const Nearest m = nearest(e.side[s], p); m.d < n.d) n = m, k = s;
        if (n.d > tol) {
            if (inside(e.outline, p)) return Meeting::overlap;
            continue;
        }
        // On side k of e. Away from its ends, f's two sides leave p in
        // directions that, for an element beside e, point nowhere into e.
        const Side& s = e.side[k];
        if (norm(s.at(n.t) - s.a) > tol && norm(s.at(n.t) - s.b) > tol) {
            const Pt t = s.tangent(n.t);
            const Pt inward = (1.0 / norm(t)) * Pt{-t.y, t.x};
            const Pt out = f.side[j].tangent(0.0), back = f.side[(j + 3) % 4].tangent(1.0);
            if (std::max(dot(out, inward) / norm(out), -dot(back, inward) / norm(back)) > ON_SIDE)
                return Meeting::overlap;
        }
        if (found == Meeting::apart) {
            found = Meeting::on_side;
            node = v;
        }
    }
    for (std::size_t i = 0; i + 1 < f.outline.size(); ++i)
        for (std::size_t l = 0; l + 1 < e.outline.size(); ++l)
            if (chords_cross(f.outline[i], f.outline[i + 1], e.outline[l], e.outline[l + 1],
                             pair_tol))
                return Meeting::overlap;
    return found;
}

std::string num(int n) {
    return std::to_string(n);
}

}  // namespace

std::string covering_fault(const std::vector<ElementOutline>& elements,
                           const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<Placed> placed;
    placed.reserve(elements.size());
    for (const ElementOutline& el : elements) placed.push_back(place(el, x, y));
    // Each vertex's reach: ON_SIDE of the smallest element at it, never
    // closer than the rounding of that element's coordinates.
    std::vector<double> vertex_tol(x.size(), HUGE_VAL);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const double t =
            std::max(ON_SIDE * placed[e].size, ROUNDING_ULPS * DBL_EPSILON * placed[e].magnitude);
        for (const int v : elements[e].vertex) {
            double& r = vertex_tol[static_cast<std::size_t>(v)];
            r = std::min(r, t);
        }
    }
    std::string mismatch;
    const int nel = static_cast<int>(elements.size());
    for (int a = 1; a <= nel; ++a)
        for (int b = a + 1; b <= nel; ++b) {
            const Placed& pa = placed[static_cast<std::size_t>(a - 1)];
            const Placed& pb = placed[static_cast<std::size_t>(b - 1)];
            const double tol =
                std::max(ON_SIDE * std::min(pa.size, pb.size),
                         ROUNDING_ULPS * DBL_EPSILON * std::max(pa.magnitude, pb.magnitude));
            if (!boxes_meet(pa, pb, tol)) continue;
            const ElementOutline& ea = elements[static_cast<std::size_t>(a - 1)];
            const ElementOutline& eb = elements[static_cast<std::size_t>(b - 1)];
            int node_b = 0, node_a = 0;
            const Meeting ba = meet(eb, pb, ea, pa, tol, vertex_tol, node_b);
            const Meeting ab =
                ba == Meeting::overlap ? ba : meet(ea, pa, eb, pb, tol, vertex_tol, node_a);
            if (ba == Meeting::overlap || ab == Meeting::overlap)
                return "ELEMENTS " + num(a) + " AND " + num(b) + " OVERLAP";
            if (!mismatch.empty()) continue;
            const int node = ba == Meeting::on_side ? node_b : node_a;
            const int side_of_element = ba == Meeting::on_side ? a : b;
            if (ba == Meeting::on_side || ab == Meeting::on_side)
                mismatch = "NODE " + num(node) + " LIES ON A SIDE OF ELEMENT " +
                           num(side_of_element) + ": THE BLOCKS DO NOT MATCH";
        }
    return mismatch;
}

std::string generated_covering_fault() {
    std::vector<ElementOutline> elements;
    const int nn = ccon.NNODG;
    for (int e = 1; e <= ccon.NELG; ++e) {
        ElementOutline el;
        for (int k = 1; k <= 4; ++k) {
            el.vertex[static_cast<std::size_t>(k - 1)] = celem.NICK(k, e);
            if (ccon2.NPELEM(e) == 9)
                el.mid[static_cast<std::size_t>(k - 1)] = celem.NICK(k + 4, e);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // Nodes out of the table, or a node at two vertices, are the
            // hand-over's to refuse.
            if (el.vertex[k] < 1 || el.vertex[k] > nn || el.mid[k] < 0 || el.mid[k] > nn) return "";
            for (std::size_t l = k + 1; l < 4; ++l)
                if (el.vertex[k] == el.vertex[l]) return "";
        }
        elements.push_back(el);
    }
    std::vector<double> x(static_cast<std::size_t>(nn) + 1), y(x.size());
    for (int n = 1; n <= nn; ++n) {
        x[static_cast<std::size_t>(n)] = cnodet.XGEN(n);
        y[static_cast<std::size_t>(n)] = cnodet.YGEN(n);
    }
    return covering_fault(elements, x, y);
}

std::string blocks_fault_at_end() {
    return generated_covering_fault();
}

bool report_blocks_fault() {
    const std::string fault = blocks_fault_at_end();
    if (fault.empty()) return false;
    ffldou(0, MSG_ERROR, "*** " + fault);
    return true;
}

}  // namespace kavren
