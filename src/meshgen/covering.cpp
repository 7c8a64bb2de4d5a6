#include "meshgen/covering.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

#include "control/messages.hpp"
#include "hpmesh/spline.hpp"
#include "meshgen/tools.hpp"
#include "records/geometry.hpp"
#include "records/limits.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "support/degrees.hpp"

namespace kavren {

namespace {

// A point counts as on a side within this fraction of the smaller element's
// size: nodes meant to lie on a common line differ from it by rounding only,
// nodes of a valid mesh lie a fair part of an element away.
constexpr double ON_SIDE = 1e-6;
// A vertex lies on the curve of another element's side within this fraction
// of the side's length and of the smallest element at the vertex.
constexpr double CURVE_NEAR = 0.1;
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

enum class Meeting { apart, overlap, on_side, on_curve };

// How element f meets element e, f's vertices tested against e: one of them
// inside e, or on a side of e with f reaching into e there, or their outlines
// crossing, is an overlap; a vertex on a side of e with f outside it is a
// vertex on the side (node := that vertex). Two elements on the same four
// vertices overlap too: nothing of one lies inside the other's outline.
// A vertex counts as on a side of e within the smaller of tol and its own
// reach (vertex_tol of the node, from the elements at it): a vertex across a
// thin element from the side is not on it.
Meeting meet(const ElementOutline& ef, const Placed& f, const ElementOutline& ee, const Placed& e,
             int e_number, double pair_tol, const std::vector<double>& vertex_tol,
             const std::vector<double>& vertex_size, const OnCurve& on_curve, int& node) {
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
        if (on_curve)
            for (std::size_t k = 0; k < 4; ++k) {
                // Two curves meant as one differ by more than rounding where
                // they are splines through other points: a vertex within a
                // tenth of the side and of the elements at the vertex is on
                // it (a thin curved layer keeps its thickness).
                const double length = norm(e.side[k].b - e.side[k].a);
                const double near = std::max(
                    tol, CURVE_NEAR * std::min(length, vertex_size[static_cast<std::size_t>(v)]));
                if (on_curve(e_number, ee.vertex[k], ee.vertex[(k + 1) % 4], v, near)) {
                    node = v;
                    return Meeting::on_curve;
                }
            }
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
                           const std::vector<double>& x, const std::vector<double>& y,
                           const OnCurve& on_curve) {
    std::vector<Placed> placed;
    placed.reserve(elements.size());
    for (const ElementOutline& el : elements) placed.push_back(place(el, x, y));
    // Each vertex's reach: ON_SIDE of the smallest element at it, never
    // closer than the rounding of that element's coordinates.
    std::vector<double> vertex_tol(x.size(), HUGE_VAL), vertex_size(x.size(), HUGE_VAL);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const double t =
            std::max(ON_SIDE * placed[e].size, ROUNDING_ULPS * DBL_EPSILON * placed[e].magnitude);
        for (const int v : elements[e].vertex) {
            double& r = vertex_tol[static_cast<std::size_t>(v)];
            r = std::min(r, t);
            double& z = vertex_size[static_cast<std::size_t>(v)];
            z = std::min(z, placed[e].size);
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
            const Meeting ba =
                meet(eb, pb, ea, pa, a, tol, vertex_tol, vertex_size, on_curve, node_b);
            const Meeting ab =
                meet(ea, pa, eb, pb, b, tol, vertex_tol, vertex_size, on_curve, node_a);
            // Elements on either side of a curve, meshed with other points
            // along it, overlap as their chords do, but they do not match.
            const bool curved = ba == Meeting::on_curve || ab == Meeting::on_curve;
            if (!curved && (ba == Meeting::overlap || ab == Meeting::overlap))
                return "ELEMENTS " + num(a) + " AND " + num(b) + " OVERLAP";
            if (!mismatch.empty()) continue;
            const bool by_b = curved ? ba == Meeting::on_curve : ba == Meeting::on_side;
            const int node = by_b ? node_b : node_a;
            const int side_of_element = by_b ? a : b;
            if (curved || ba == Meeting::on_side || ab == Meeting::on_side)
                mismatch = "NODE " + num(node) + " LIES ON A SIDE OF ELEMENT " +
                           num(side_of_element) + ": THE BLOCKS DO NOT MATCH";
        }
    return mismatch;
}

namespace {

// The curves (ELLIPSE arcs, ARC splines and the sides of GRID blocks that
// CURV bent) that each region placed each node on, and whether a node lies on
// one of them between two others.
class GeneratorCurves {
  public:
    // From the node slots; with merges_pending, a merged node's slots count
    // for the node it was merged into (BOUNDARY's END before the node numbers
    // are compacted).
    explicit GeneratorCurves(bool merges_pending)
        : codes_(static_cast<std::size_t>(ccon.NNODG) + 1), bent_(codes_.size()) {
        const int nn = ccon.NNODG;
        std::vector<int> kept(codes_.size(), 0);
        if (merges_pending)
            for (int p = 1; p <= locals.NPAIR; ++p) {
                const int merged = locals.IPAIR(1, p);
                if (merged >= 1 && merged <= nn)
                    kept[static_cast<std::size_t>(merged)] = locals.IPAIR(2, p);
            }
        for (int r = 1; r <= MAXREG; ++r)
            for (int s = cnodet.IHEAD(r), k = 0; s != 0 && k < MAXGNOD; s = cnodet.NEXTG(s), ++k) {
                int n = cnodet.NODG(s);
                if (n < 1 || n > nn) continue;
                if (kept[static_cast<std::size_t>(n)] != 0) n = kept[static_cast<std::size_t>(n)];
                if (cgridcv.ICVSID(s) != 0) bent_[static_cast<std::size_t>(n)].emplace_back(r, s);
                const int code = cnodet.ICURV(s), type = code % 100, c = code / 100;
                if ((type != 1 && type != 2) || c < 1 || c > cgeomtyp.NCURV) continue;
                std::vector<std::pair<int, int>>& v = codes_[static_cast<std::size_t>(n)];
                if (std::find(v.begin(), v.end(), std::pair{r, code}) == v.end())
                    v.emplace_back(r, code);
            }
    }

    // Whether p lies within tol of a curve on which the region of element e
    // placed both a and b, between them along it or within tol beyond them
    // (a point a hair from an end, not joined to it). A curve that another
    // region placed them on does not count: the element's side may be a
    // straight chord of it (the side of a hole).
    bool operator()(int e, int a, int b, int p, double tol) {
        const int region = e >= 1 && e <= ccon.NELG ? ccon2.IREGE(e) : 0;
        const auto in = [this](int n) -> const std::vector<std::pair<int, int>>& {
            static const std::vector<std::pair<int, int>> none;
            return n >= 1 && static_cast<std::size_t>(n) < codes_.size()
                       ? codes_[static_cast<std::size_t>(n)]
                       : none;
        };
        if (region == 0) return false;
        const std::vector<std::pair<int, int>>& cb = in(b);
        for (const auto& [r, code] : in(a)) {
            if (r != region || std::find(cb.begin(), cb.end(), std::pair{r, code}) == cb.end())
                continue;
            if (between(code, a, b, p, tol)) return true;
        }
        // A slot at a corner of a block holds one of the two sides there: a
        // side that either end holds counts when both ends lie on it.
        for (const int n : {a, b})
            if (n >= 1 && static_cast<std::size_t>(n) < bent_.size())
                for (const auto& [r, slot] : bent_[static_cast<std::size_t>(n)])
                    if (r == region && on_bent_side(slot, a, b, p, tol)) return true;
        return false;
    }

  private:
    std::vector<std::vector<std::pair<int, int>>> codes_;  // (region, curve code)
    std::vector<std::vector<std::pair<int, int>>> bent_;   // (region, slot) on a bent side
    int prepared_ = 0;  // the spline whose coefficients coef_ holds
    int points_ = 0, order_ = 0;
    bool closed_ = false;
    double length_ = 0.0;
    SplineColumns coef_{};
    std::map<std::pair<int, int>, double> parameters_;  // of (spline, node)

    static Pt at(int n) { return {cnodet.XGEN(n), cnodet.YGEN(n)}; }

    // Whether p lies within tol of curve code, between a and b along it.
    bool between(int code, int na, int nb, int np, double tol) {
        const Pt a = at(na), b = at(nb), p = at(np);
        const int c = code / 100;
        double ta = 0.0, tb = 0.0, tp = 0.0;
        Pt q;
        if (code % 100 == 1) {
            const int ip = cgeomtyp.IPGEOM(c);
            const double ra = cgeomtyp.GEOM(ip), rb = cgeomtyp.GEOM(ip + 1);
            const Pt centre{cgeomtyp.GEOM(ip + 2), cgeomtyp.GEOM(ip + 3)};
            const Turn r = turn_of_radians(cgeomtyp.GEOM(ip + 4)), back = {r.c, -r.s};
            if (!(ra > 0.0 && rb > 0.0)) return false;
            auto angle = [&](Pt u) {
                double dx = 0.0, dy = 0.0;
                turn_point(back, u.x - centre.x, u.y - centre.y, dx, dy);
                return angle_of(dx / ra, dy / rb);
            };
            ta = angle(a), tb = angle(b), tp = angle(p);
            const Turn t = turn_of_degrees(tp);
            turn_point(r, ra * t.c, rb * t.s, q.x, q.y);
            q = q + centre;
            if (norm(q - p) > tol) return false;
            return along(ta, tb, tp, 360.0, tol / std::min(ra, rb) / RADIANS_PER_DEGREE);
        }
        if (!prepare_spline(c)) return false;
        ta = parameter(c, na), tb = parameter(c, nb), tp = parameter(c, np);
        bspline(points_, order_, tp, q.x, q.y, coef_);
        if (norm(q - p) > tol) return false;
        if (closed_) return along(ta, tb, tp, length_, tol);
        return std::min(ta, tb) - tol < tp && tp < std::max(ta, tb) + tol;
    }

    // Whether p lies within tol of the bent side that slot s records, between
    // a and b along it or within tol beyond them, with a and b on it.
    static bool on_bent_side(int s, int na, int nb, int np, double tol) {
        const Pt m{cgridcv.CVSIDE(3, s), cgridcv.CVSIDE(4, s)};
        const Side side = make_side({cgridcv.CVSIDE(1, s), cgridcv.CVSIDE(2, s)},
                                    {cgridcv.CVSIDE(5, s), cgridcv.CVSIDE(6, s)}, &m);
        const Nearest a = nearest(side, at(na)), b = nearest(side, at(nb)),
                      p = nearest(side, at(np));
        if (a.d > tol || b.d > tol || p.d > tol) return false;
        const double chord = norm(side.b - side.a), margin = chord > 0.0 ? tol / chord : 0.0;
        return std::min(a.t, b.t) - margin < p.t && p.t < std::max(a.t, b.t) + margin;
    }

    // Whether tp lies between ta and tb, or within margin beyond them, on a
    // closed curve of the given period, the shorter way from ta to tb, as the
    // generator draws a side across the seam.
    static bool along(double ta, double tb, double tp, double period, double margin) {
        auto wrap = [period](double d) {
            d = std::fmod(d, period);
            if (d > period / 2) d -= period;
            if (d <= -period / 2) d += period;
            return d;
        };
        const double span = wrap(tb - ta), to_p = wrap(tp - ta);
        return span > 0.0 ? to_p > -margin && to_p < span + margin
                          : to_p < margin && to_p > span - margin;
    }

    bool prepare_spline(int c) {
        const int ip = cgeomtyp.IPGEOM(c), n = cgeomtyp.NPGEOM(c);
        if (n < 2 || n > MAXSPLUSE || ip < 1 || ip + 2 * n > MAXGEOM) return false;
        if (prepared_ == c) return true;
        SplineColumns pts{};
        for (int i = 1; i <= n; ++i) {
            pts(i) = cgeomtyp.GEOM(ip + 2 * i - 1);
            pts(MAXSPLPT + i) = cgeomtyp.GEOM(ip + 2 * i);
        }
        points_ = n;
        order_ = static_cast<int>(cgeomtyp.GEOM(ip));
        prepared_ = 0;
        if (prepare(n, order_, length_, pts, coef_) != 0) return false;
        prepared_ = c;
        closed_ = spline_closed(n, pts);
        return true;
    }

    // The parameter of spline c's point nearest the node, found once (c the
    // spline prepared).
    double parameter(int c, int node) {
        const auto [it, fresh] = parameters_.try_emplace({c, node}, 0.0);
        if (fresh) it->second = parameter(at(node));
        return it->second;
    }
    // The parameter of the prepared spline's point nearest p: the best of
    // samples, then narrowed by golden sections about it.
    double parameter(Pt p) const {
        constexpr int SAMPLES = 400;
        auto dist = [&](double t) {
            Pt q;
            bspline(points_, order_, t, q.x, q.y, coef_);
            return norm(q - p);
        };
        double best = 0.0, d = HUGE_VAL;
        for (int i = 0; i <= SAMPLES; ++i) {
            const double t = length_ * i / SAMPLES, di = dist(t);
            if (di < d) best = t, d = di;
        }
        double lo = std::max(0.0, best - length_ / SAMPLES),
               hi = std::min(length_, best + length_ / SAMPLES);
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int it = 0; it < 80; ++it) {
            const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
            if (dist(m1) < dist(m2))
                hi = m2;
            else
                lo = m1;
        }
        return 0.5 * (lo + hi);
    }
};

}  // namespace

std::string generated_covering_fault() {
    return generated_covering_fault(false);
}

std::string generated_covering_fault(bool merges_pending) {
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
    GeneratorCurves curves(merges_pending);
    return covering_fault(elements, x, y, [&curves](int e, int a, int b, int p, double tol) {
        return curves(e, a, b, p, tol);
    });
}

std::string blocks_fault_at_end() {
    return generated_covering_fault(true);
}

bool report_blocks_fault() {
    const std::string fault = blocks_fault_at_end();
    if (fault.empty()) return false;
    ffldou(0, MSG_ERROR, "*** " + fault);
    return true;
}

}  // namespace kavren
