// The vector plot: a field of two components drawn as segments or arrows
// from regular sample points of every element, fewer points the more often
// an element was refined, over the outline of the mesh.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "control/messages.hpp"
#include "graphics/draw.hpp"
#include "graphics/zoom.hpp"
#include "hpmesh/constraints.hpp"
#include "hpmesh/geometry.hpp"
#include "hpmesh/tree.hpp"
#include "plot/band.hpp"
#include "plot/field_detail.hpp"
#include "plot/field_plots.hpp"
#include "plot/options.hpp"
#include "plot/scales.hpp"
#include "records/field.hpp"
#include "records/mesh.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"
#include "support/squares.hpp"

namespace kavren {

namespace {

using field::at;

constexpr double START_SCALE = 0.10000000149011612;  // single-precision 0.1
constexpr int RANGE_CAP = 16;                        // intervals a side in the range pass
constexpr int DRAW_CAP = 32;                         // and in the drawing pass
constexpr double SHORTEST = 1.000000013351432e-10;   // of the longest: NORM draws a point

// The scale a call asks for.
struct ScaleAsked {
    bool automatic = false;  // the automatic scale is taken in this call
    double factor = 1.0;     // SCALE=n: what the automatic scale is multiplied by
};

// Reads the options. The automatic scale is taken by SCALE without a value
// and by every call until a field gave one (the first call, and those after
// plots of a zero field). SCALE=n multiplies the scale the call draws with:
// the automatic scale when the call takes it, else the kept one. So the
// first picture never depends on the provisional scale, which only stands
// until a field gives the automatic one.
ScaleAsked read_options(VectorKept& k) {
    const bool first = k.IROUT != 100;
    if (first) {
        k.IZOOM = 0;
        k.NSUBEL = 3;
        k.IMESH = 0;
        k.IARROW = 0;
        k.INORM = 0;
        k.SCALE = START_SCALE;
        k.IAUTO = 0;
    }
    ScaleAsked asked{.automatic = k.IAUTO == 0};
    if (option_field("ZOOM") != 0 && !first) getzoom(k.XMIN, k.YMIN, k.XMAX, k.YMAX, k.IZOOM);
    double v = 0.0;
    read_division(k.NSUBEL, MAX_NSUBEL, 3);
    if (const int ipos = option_field("MESH"); ipos != 0) {
        if (field::word_at(ipos, "ON")) k.IMESH = 1;
        if (field::word_at(ipos, "OFF")) k.IMESH = 0;
    }
    if (const int ipos = option_field("SCALE"); ipos != 0) {
        if (!number_field(ipos, v))
            asked.automatic = true;
        else if (asked.automatic)
            asked.factor = v;
        else
            k.SCALE *= v;
    }
    if (option_field("ARROW") != 0) k.IARROW = 1;
    if (option_field("NORM") != 0) {
        // Turned on after a plot, NORM draws every vector with the length
        // that the longest vector of that plot had.
        if (!first && k.INORM == 0 && std::isfinite(k.VMAX) && k.VMAX > 0.0)
            k.SCALE =
                std::min(std::ldexp(k.SCALE * k.VMAX, k.VEXP), std::numeric_limits<double>::max());
        k.INORM = 1;
    }
    field::select_set();
    // RESET draws the whole mesh again; the scale is as asked.
    if (option_field("RESET") != 0) k.IZOOM = 0;
    return asked;
}

// The field at the sample points of one element: u, v and the position of
// point (i, j), i, j = 1..n+1, with the vector's length before normalising.
// Components up to the largest double make a length of up to sqrt(2) times
// that: where it passes the largest double, len is infinite and half holds
// half the length; half is 0 elsewhere.
struct Sampled {
    double x[SAMPLE_LD * SAMPLE_LD], y[SAMPLE_LD * SAMPLE_LD];
    double u[SAMPLE_LD * SAMPLE_LD], v[SAMPLE_LD * SAMPLE_LD];
    double len[SAMPLE_LD * SAMPLE_LD], half[SAMPLE_LD * SAMPLE_LD];
    NodePoints xnodl;
    int n = 0;
};

// Under NORM, the length at or below which a vector is drawn as a point:
// SHORTEST of the longest vector of the last range pass, so that the
// picture does not depend on the field's size.
double point_length(const VectorKept& k) {
    return std::ldexp(SHORTEST * k.VMAX, k.VEXP);
}

// Samples element nel; under NORM a vector of length up to shortest is a
// point.
void sample(const VectorKept& k, int nel, const double* u1, const double* u2, int cap,
            double shortest, Sampled& s) {
    int ndofe = 0;
    Arr1<int, 9> ndofl;
    double e1[MAX_ELFUN], e2[MAX_ELFUN];
    solelm(nel, ndofe, ndofl, e1, u1);
    solelm(nel, ndofe, ndofl, e2, u2);
    nodcor(nel, s.xnodl);
    s.n = field::intervals(k.NSUBEL, field::generation(nel), cap);
    const double h = static_cast<double>(2.0f / static_cast<float>(s.n));
    for (int i = 1; i <= s.n + 1; ++i)
        for (int j = 1; j <= s.n + 1; ++j) {
            const double xi = (i - 1) * h - 1.0, eta = (j - 1) * h - 1.0;
            double u = 0.0, v = 0.0, x = 0.0, y = 0.0;
            inter1(ndofl, e1, s.xnodl, xi, eta, u, x, y);
            inter1(ndofl, e2, s.xnodl, xi, eta, v, x, y);
            const double l = length(u, v);
            const bool beyond = std::isinf(l) && std::isfinite(u) && std::isfinite(v);
            const double half = beyond ? length(std::ldexp(u, -1), std::ldexp(v, -1)) : 0.0;
            if (k.INORM == 1) {
                // A length beyond the largest double divides the halved components.
                const int e = beyond ? 1 : 0;
                const double d = beyond ? half : l;
                u = l > shortest ? std::ldexp(u, -e) / d : 0.0;
                v = l > shortest ? std::ldexp(v, -e) / d : 0.0;
            }
            at(s.x, i, j) = x;
            at(s.y, i, j) = y;
            at(s.u, i, j) = u;
            at(s.v, i, j) = v;
            at(s.len, i, j) = l;
            at(s.half, i, j) = half;
        }
}

// What one sweep of the range pass finds over the taken elements.
struct Sweep {
    field::Box box;                       // sample points with the vectors drawn both ways
    double width = 0.0;                   // width of the sample points alone
    double lmin = kNoMin, lmax = kNoMax;  // lengths that are doubles
    double hmin = kNoMin, hmax = kNoMax;  // halves of the lengths beyond the largest double
    bool finite = true;                   // every component finite
    double lost = 0.0;                    // else a length they give (infinity or not a number)
    int taken = 0;                        // elements taken
};

Sweep sweep(const VectorKept& k, const double* u1, const double* u2, double shortest, Sampled& s) {
    Sweep w;
    double pmin = kNoMin, pmax = kNoMax;
    each_taken([&](int nel) {
        ++w.taken;
        sample(k, nel, u1, u2, RANGE_CAP, shortest, s);
        w.box.take(s.xnodl);
        for (int i = 1; i <= s.n + 1; ++i)
            for (int j = 1; j <= s.n + 1; ++j) {
                const double l = at(s.len, i, j), h = at(s.half, i, j);
                if (h > 0.0) {
                    w.hmin = std::min(w.hmin, h);
                    w.hmax = std::max(w.hmax, h);
                } else if (std::isfinite(l)) {
                    w.lmin = std::min(w.lmin, l);
                    w.lmax = std::max(w.lmax, l);
                } else {
                    w.finite = false;
                    w.lost = l;
                }
                const double x = at(s.x, i, j), y = at(s.y, i, j);
                pmin = std::min(pmin, x);
                pmax = std::max(pmax, x);
                const double du = k.SCALE * at(s.u, i, j), dv = k.SCALE * at(s.v, i, j);
                w.box.xmin = std::min({w.box.xmin, x - du, x + du});
                w.box.xmax = std::max({w.box.xmax, x - du, x + du});
                w.box.ymin = std::min({w.box.ymin, y - dv, y + dv});
                w.box.ymax = std::max({w.box.ymax, y - dv, y + dv});
            }
    });
    w.width = pmax - pmin;
    return w;
}

// VMIN, VMAX and VEXP from a sweep. A field that is not finite keeps a
// length that is not as VMAX, and as VMIN too when no length is finite.
void keep_lengths(VectorKept& k, const Sweep& w) {
    k.VEXP = 0;
    if (!w.finite) {
        k.VMIN = w.lmin < kNoMin ? w.lmin : w.lost;
        k.VMAX = w.lost;
    } else if (w.hmax > 0.0) {
        k.VEXP = 1;
        k.VMIN = w.lmin < kNoMin ? std::ldexp(w.lmin, -1) : w.hmin;
        k.VMAX = w.hmax;
    } else {
        k.VMIN = w.lmin;
        k.VMAX = w.lmax;
    }
}

// The scale at which the longest vector, of length lmax > 0, spans a
// fifteenth of the width w. A longest vector near the largest double takes
// the quotient in two steps; one so short that the scale would pass the
// largest double (a subnormal field) takes the largest double: every vector
// then keeps a finite length, nonzero where the vector is.
double automatic_scale(double w, double lmax) {
    const double s = w / (15.0 * lmax);
    if (std::isfinite(s) && s > 0.0) return s;
    return std::min(w / 15.0 / lmax, std::numeric_limits<double>::max());
}

// The range pass over the taken elements: the vectors' lengths into VMIN,
// VMAX and VEXP; with the automatic scale asked for, SCALE, so that the
// longest vector drawn (of length 1 under NORM) spans a fifteenth of the
// width of the sample points, times the factor of SCALE=n; unzoomed, the
// extents of the sample points with the vectors drawn from them. While
// zoomed it runs only for the automatic scale, the one the unzoomed plot
// takes, and keeps the zoom box. A field that is not finite ends it once
// VMIN and VMAX say so. False when no element is taken.
bool range_pass(VectorKept& k, const ScaleAsked& asked, const double* u1, const double* u2,
                Sampled& s) {
    Sweep w = sweep(k, u1, u2, 0.0, s);
    if (w.taken == 0) return false;
    keep_lengths(k, w);
    if (!w.finite) return true;
    // The extents of the sweep also hold the vectors drawn at the
    // provisional scale, which would make the scale depend on the field's
    // size beside the mesh's. A zero field keeps its scale, and leaves the
    // automatic scale to the next plot when no field gave one yet.
    const bool norm = k.INORM == 1;
    const double swept = k.SCALE;
    if (asked.automatic && k.VMAX > 0.0) {
        k.SCALE = asked.factor * (norm ? automatic_scale(w.width, 1.0)
                                       : std::ldexp(automatic_scale(w.width, k.VMAX), -k.VEXP));
        k.IAUTO = 1;
    }
    if (k.IZOOM != 0) return true;
    // The extents at the scale taken; under NORM, with the points known.
    if (k.SCALE != swept || norm) w = sweep(k, u1, u2, point_length(k), s);
    k.XMIN = w.box.xmin;
    k.XMAX = w.box.xmax;
    k.YMIN = w.box.ymin;
    k.YMAX = w.box.ymax;
    return true;
}

// The E editing, w columns and d decimals, of a length 2 half that passes
// the largest double. Such a length is below 10**309 (at most sqrt(2) times
// the largest double), so its quotient by 10**308, from 1.79 to 2.55, has
// its digits and the exponent +01, which becomes +309.
std::string beyond_text(double half, int w, int d) {
    const std::string t =
        fmt::line("(E" + std::to_string(w) + "." + std::to_string(d) + ")", {half / 5e307});
    return t.substr(0, t.size() - 4) + "+309";
}

// A length v * 2**VEXP in the E editing, w columns and d decimals.
std::string length_text(const VectorKept& k, double v, int w, int d) {
    const double l = std::ldexp(v, k.VEXP);
    if (std::isfinite(l) || k.VEXP == 0)
        return fmt::line("(E" + std::to_string(w) + "." + std::to_string(d) + ")", {l});
    return beyond_text(v, w, d);
}

// The message "MIN= ... MAX= ..." of the lengths.
void length_message(const VectorKept& k) {
    ffldou(0, MSG_LIST,
           fmt::line("(A5,A12,A6,A12)", {"MIN= ", length_text(k, k.VMIN, 12, 4),
                                         " MAX= ", length_text(k, k.VMAX, 12, 4)}));
}

// The legend: "MIN=" and "MAX=" with the lengths, a length beyond the
// largest double written as the legend writes a value (" 0.212+309"); the
// set line.
void length_legend(const VectorKept& k) {
    const std::pair<const char*, double> lines[] = {{"MIN=", k.VMIN}, {"MAX=", k.VMAX}};
    for (const auto& [name, v] : lines) {
        const double l = std::ldexp(v, k.VEXP);
        if (std::isfinite(l))
            flegen(name, l);
        else
            flegen(name + length_text(k, v, 10, 3), NO_LEGEND_VALUE);
    }
    set_legend_line();
    legend();
}

void draw_element(const VectorKept& k, int nel, const double* u1, const double* u2, Sampled& s) {
    Arr1<int, 8> neig;
    neigbr(nel, neig);
    sample(k, nel, u1, u2, DRAW_CAP, point_length(k), s);
    const int n = s.n;
    for (int i = 1; i <= n + 1; ++i)
        for (int j = 1; j <= n + 1; ++j) {
            const double x = at(s.x, i, j), y = at(s.y, i, j);
            const double tx = x + k.SCALE * at(s.u, i, j), ty = y + k.SCALE * at(s.v, i, j);
            if (k.IARROW == 1) {
                arrow(x, y, tx, ty, 1);
            } else {
                int icol = 1;
                mline(x, y, tx, ty, icol);
            }
        }
    auto piece = [&](int i1, int j1, int i2, int j2) {
        int icol = 1;
        mline(at(s.x, i1, j1), at(s.y, i1, j1), at(s.x, i2, j2), at(s.y, i2, j2), icol);
    };
    const bool s1 = k.IMESH == 1 || neig(1) == 0, s2 = k.IMESH == 1 || neig(2) == 0;
    const bool s3 = k.IMESH == 1 || neig(3) == 0, s4 = k.IMESH == 1 || neig(4) == 0;
    for (int j = 1; j <= n; ++j) {
        if (s4) piece(1, j, 1, j + 1);
        if (s2) piece(n + 1, j, n + 1, j + 1);
    }
    for (int i = 1; i <= n; ++i) {
        if (s1) piece(i, 1, i + 1, 1);
        if (s3) piece(i, n + 1, i + 1, n + 1);
    }
}

}  // namespace

void mapvec(const double* u1, const double* u2) {
    if (check_usable_mesh() != 0) return;
    VectorKept& k = cfield.MAPVEC;
    // A call that draws nothing leaves the scale, and NORM, as they were.
    const double kept_scale = k.SCALE;
    const int kept_norm = k.INORM, kept_auto = k.IAUTO;
    auto keep_scale = [&] {
        k.SCALE = kept_scale;
        k.INORM = kept_norm;
        k.IAUTO = kept_auto;
    };
    const ScaleAsked asked = read_options(k);
    Sampled s;
    if ((k.IZOOM == 0 || asked.automatic) && !range_pass(k, asked, u1, u2, s)) {
        keep_scale();
        nothing_to_draw();
        return;
    }
    length_message(k);
    if (range_refused(k.VMIN, k.VMAX)) {
        keep_scale();
        return;
    }
    k.IROUT = 100;
    widen_frame(k.XMIN, k.XMAX, cxmin.XMIN, cxmin.XMAX);
    widen_frame(k.YMIN, k.YMAX, cxmin.YMIN, cxmin.YMAX);
    auto drawn = [&](int nel) {
        if (k.IZOOM == 0) return true;
        NodePoints p;
        nodcor(nel, p);
        return inwind(cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX, p);
    };
    int taken = 0;
    each_taken([&](int nel) {
        if (drawn(nel)) ++taken;
    });
    if (taken == 0) {
        keep_scale();
        nothing_to_draw();
        return;
    }
    cscale.LAYOUT = 2;
    start1();
    claser.IROT = 1;
    claser.NGRAY = 8;
    mdrtit();
    clipon();
    each_taken([&](int nel) {
        if (drawn(nel)) draw_element(k, nel, u1, u2, s);
    });
    clipoff();
    length_legend(k);
    endpl();
}

}  // namespace kavren
