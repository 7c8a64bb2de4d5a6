// The mesh drawings of the MESH levels: every element outlined, its sides and
// interior filled in the colours of their orders, with element or node
// numbers and the contour lines of one quantity laid over it.
#include "plot/graph.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "control/extension.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "control/utility.hpp"
#include "graphics/draw.hpp"
#include "graphics/screen.hpp"
#include "graphics/zoom.hpp"
#include "hpmesh/geometry.hpp"
#include "plot/artcoord.hpp"
#include "plot/band.hpp"
#include "plot/options.hpp"
#include "plot/sample.hpp"
#include "plot/scales.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/plot.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

// One call of a mesh drawing.
struct Call {
    // When set, the kept record GRAPHWR is used, and the stretch, the picture by level and ZOO are
    // taken into account.
    bool wr = false;  // the EXECUTE driver's drawing
    // Points at cgrafs.GRAPH or cgrafs.GRAPHWR, so zoom, division, limits and extents carry over
    // from one call to the next.
    GraphKept* kept = nullptr;
    int inode = 0, ielem = 0;
    double* u = nullptr;
    int icolu = 0;
    int nlevel = 13;
    ZooBox zoo;  // ZOO on this record
};

// The options of the record, in the order ZOOM, DIVISION, LEVEL, RESET, and
// for the EXECUTE driver's drawing YMULT, TG, ART, NOART, ZOO.
void read_options(Call& c, int& icomp) {
    GraphKept& k = *c.kept;
    // IROUT becomes 100 only once a drawing has run its range pass. Until then, the kept settings
    // are reset to their defaults on each call.
    if (k.IROUT != 100) {
        k.IZOOM = 0;
        k.NSUBEL = default_division();
        k.MULT = 0;
        k.FACT = 1.0;
        k.TG = 0.0;
        k.IART = 0;
        k.IRED = 0;
    }
    double v = 0.0;
    // ZOOM is honoured only after an earlier drawing has filled the kept extents and value range.
    if (option_field("ZOOM") != 0 && k.IROUT == 100) {
        // An unreadable window keeps the last box and still zooms.
        int iflag = 0;
        getzoom(k.XMINL, k.YMINL, k.XMAXL, k.YMAXL, iflag);
        k.IZOOM = 1;
    }
    read_division(k.NSUBEL, MAX_NSUBEL, default_division());
    // The count goes back to 13 on every record. A LEVEL outside 1..MAX_LEVELS is ignored.
    c.nlevel = 13;
    if (number_field(option_field("LEVEL"), v)) {
        const int n = ifix(v);
        if (n >= 1 && n <= MAX_LEVELS) c.nlevel = n;
    }
    if (option_field("RESET") != 0) {
        // Setting icomp to 0 drops the contour quantity, so the mesh is drawn with its orders
        // only.
        k.IZOOM = 0;
        icomp = 0;
    }
    // Only the driver's drawing reads YMULT, TG, ART, NOART and ZOO. The other drawing keeps the
    // defaults set above.
    if (!c.wr) return;
    read_driver_picture(k, c.zoo);
}

//// element points ////

void stretch(const GraphKept& k, double& x, double& y) {
    stretch_across(k.TG, k.FACT, x, y);
}

bool art_on(const Call& c) {
    return c.wr && c.kept->IART == 1;
}

// The points element nel, the n-th taken, is drawn with: its node points, or
// its rectangle of the picture by level; false when ZOO leaves it out. The
// stretch is applied last.
bool element_points(const Call& c, int nel, int n, NodePoints& p) {
    // Only the first NEL0 elements taken come from the picture by level. Later ones use their node
    // points.
    if (art_on(c) && n <= cartco.NEL0)
        art_points(n, p);
    else
        nodcor(nel, p);
    if (!zoo_keeps(c.zoo, p)) return false;
    // The stretch comes after the ZOO test, so ZOO sees the unstretched points.
    if (c.wr && c.kept->MULT == 1)
        for (int k = 1; k <= 9; ++k) stretch(*c.kept, p(1, k), p(2, k));
    return true;
}

// The grid of a sampled element moved as its points are: through the
// rectangle of the picture by level, then the stretch.
void move_grid(const Call& c, const NodePoints& moved, int n, double* x, double* y) {
    const bool art = art_on(c), mult = c.wr && c.kept->MULT == 1;
    if (!art && !mult) return;
    // This is the grid step over the reference square [-1, 1]. For example, n = 4 gives h = 0.5
    // and points at -1, -0.5, 0, 0.5, 1.
    const double h = static_cast<double>(2.0f / static_cast<float>(n));
    for (int i = 1; i <= n + 1; ++i)
        for (int j = 1; j <= n + 1; ++j) {
            double& px = x[(i - 1) + (j - 1) * SAMPLE_LD];
            double& py = y[(i - 1) + (j - 1) * SAMPLE_LD];
            // Under ART, each grid point is recomputed from the moved element points. Otherwise
            // the sampled point is stretched in place.
            if (art) {
                // The moved points are already stretched.
                cordin(moved, (i - 1) * h - 1.0, (j - 1) * h - 1.0, px, py);
            } else {
                stretch(*c.kept, px, py);
            }
        }
}

int order_colour(int nord) {
    // Orders 0 and 1, and negative orders by their absolute value, give colours of at least 1.
    return std::max(std::abs(nord), 1);
}

//// the drawing of one element ////

struct Sampled {
    double x[SAMPLE_LD * SAMPLE_LD], y[SAMPLE_LD * SAMPLE_LD], f[SAMPLE_LD * SAMPLE_LD];
};

void draw_element(const Call& c, int nel, const NodePoints& p, int icomp, const double* lev,
                  Sampled& s) {
    int slot = 0;
    findno(nel, slot);
    int nod[10], nord[10];
    for (int k = 1; k <= 9; ++k) decode(celem.NICK(k, slot), nod[k], nord[k]);
    double q[4][2];
    // These are the corners of an inner square at ±0.5 in reference coordinates. Each side's
    // colour strip runs from that side back through two of these corners.
    static constexpr double kQ[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int k = 0; k < 4; ++k) cordin(p, kQ[k][0], kQ[k][1], q[k][0], q[k][1]);
    // The fill is uniform only on a colour display when sides 2 to 4 and the interior (nord 6..9)
    // all share side 1's order. On a monochrome display it stays true, but nothing is filled.
    bool uniform = true;
    if (machine.ICOLOR == 1)
        for (int k = 6; k <= 9; ++k)
            if (std::abs(nord[k]) != std::abs(nord[5])) uniform = false;

    double out[2 * 34], poly[2 * 12], side[2 * 10], lin[2 * 10];
    int nout = 1;
    out[0] = p(1, 1);
    out[1] = p(2, 1);
    for (int k = 1; k <= 4; ++k) {
        const int next = k % 4 + 1;
        int npoly = 0;
        // A side of order 1 is a straight segment, so only its next vertex is added to the
        // outline.
        if (order_colour(nord[4 + k]) == 1) {
            poly[0] = p(1, k), poly[1] = p(2, k), poly[2] = p(1, next), poly[3] = p(2, next);
            npoly = 2;
            out[2 * nout] = p(1, next), out[2 * nout + 1] = p(2, next);
            ++nout;
        } else {
            int npt = 0, nlin = 1;
            quaint(k, p, npt, nlin, 1.0, side, lin);
            // The first point that quaint returns is the side's starting vertex, which the outline
            // already holds, so it is skipped there but kept for the strip.
            for (int i = 0; i < npt; ++i) {
                poly[2 * i] = side[2 * i], poly[2 * i + 1] = side[2 * i + 1];
                if (i > 0) {
                    out[2 * nout] = side[2 * i], out[2 * nout + 1] = side[2 * i + 1];
                    ++nout;
                }
            }
            npoly = npt;
        }
        // The strip is closed through the inner corner at the next vertex and then the one at
        // vertex k. This keeps the polygon's points in order around its edge.
        poly[2 * npoly] = q[next - 1][0], poly[2 * npoly + 1] = q[next - 1][1];
        poly[2 * npoly + 2] = q[k - 1][0], poly[2 * npoly + 3] = q[k - 1][1];
        if (!uniform) mfill(npoly + 2, poly, order_colour(nord[4 + k]));
    }
    // The last point is set exactly to vertex 1 to close the outline. mfill then takes nout - 1
    // points, without the repeat, and mpline takes all nout.
    out[2 * (nout - 1)] = p(1, 1);
    out[2 * (nout - 1) + 1] = p(2, 1);
    if (uniform && machine.ICOLOR == 1) mfill(nout - 1, out, order_colour(nord[5]));
    int icol = 0;
    mpline(nout, out, icol);
    if (!uniform) {
        const double inner[8] = {q[0][0], q[0][1], q[1][0], q[1][1],
                                 q[2][0], q[2][1], q[3][0], q[3][1]};
        // The inner square is filled in the interior's order colour after the outline is drawn, so
        // it covers the strips' inner edges.
        mfill(4, inner, order_colour(nord[9]));
    }
    if (icomp == 0) return;

    NodePoints own;
    int n = 0;
    usfnxy(nel, c.u, c.icolu, c.kept->NSUBEL, icomp, 1, c.kept->IRED, own, s.x, s.y, s.f, SAMPLE_LD,
           n);
    move_grid(c, p, n, s.x, s.y);
    auto at = [](const double* a, int i, int j) { return a[(i - 1) + (j - 1) * SAMPLE_LD]; };
    // For each cell of the grid and each band m, quadr1 returns contour segments between lev[m-1]
    // and lev[m]. Only these segments are drawn, in colour 0.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
            double cx[4], cy[4], cf[4];
            for (int m = 1; m <= c.nlevel; ++m) {
                for (int v = 0; v < 4; ++v) {
                    cx[v] = at(s.x, ci[v], cj[v]);
                    cy[v] = at(s.y, ci[v], cj[v]);
                    cf[v] = at(s.f, ci[v], cj[v]);
                }
                int np = 0, nseg = 0;
                double pxy[2 * 12], seg[4 * 4];
                quadr1(cx, cy, cf, lev[m - 1], lev[m], np, pxy, nseg, seg);
                for (int t = 0; t < nseg; ++t) {
                    int lc = 0;
                    mline(seg[4 * t], seg[4 * t + 1], seg[4 * t + 2], seg[4 * t + 3], lc);
                }
            }
        }
}

// Element or node numbers, and on a monochrome display the interior orders.
void draw_numbers(const Call& c) {
    mfont(1);
    int n = 0;
    each_taken([&](int nel) {
        NodePoints p;
        if (!element_points(c, nel, ++n, p)) return;
        int slot = 0;
        findno(nel, slot);
        int nod[10], nord[10];
        for (int k = 1; k <= 9; ++k) decode(celem.NICK(k, slot), nod[k], nord[k]);
        mtcolor(0, 1);
        // On a monochrome display without element numbers, the interior order is written at the
        // centre in place of its colour.
        if (machine.ICOLOR != 1 && c.ielem == 0) {
            mmovet(p(1, 9), p(2, 9));
            mnum(order_colour(nord[9]));
        }
        if (c.ielem == 1) {
            mmovet(p(1, 9), p(2, 9));
            mnum(nel);
        }
        if (c.inode == 1)
            for (int k = 1; k <= 9; ++k)
                if (nord[k] > 0) {
                    mmovet(p(1, k), p(2, k));
                    mnum(nod[k]);
                }
    });
}

//// the drawing ////

void mesh_drawing(Call& c, int& icomp) {
    if (check_usable_mesh() != 0) return;
    GraphKept& k = *c.kept;
    cgraph.ISTRT = 1;
    read_options(c, icomp);
    if (plot_refused(icomp)) return;
    if (art_on(c) && artcoord() != ART_DONE) return;

    if (icomp > 100 && k.IZOOM == 0) {
        const double r =
            userfn(USERFN_PROBE, 0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, icomp);
        userfn(USERFN_PROBE, 0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, icomp);
        // IRED is the first probe's result, truncated by ifix.
        k.IRED = ifix(r);
    }
    Sampled s;
    int taken = 0;
    // The range pass runs only when the view is not zoomed. A zoomed drawing keeps the window from
    // getzoom and the value range of the last full pass.
    if (k.IZOOM == 0) {
        k.XMINL = k.YMINL = 1e10;
        k.XMAXL = k.YMAXL = -1e10;
        k.FMIN = 1e10;
        k.FMAX = -1e10;
        int n = 0;
        each_taken([&](int nel) {
            NodePoints p;
            if (!element_points(c, nel, ++n, p)) return;
            ++taken;
            if (icomp != 0) {
                NodePoints own;
                int ns = 0;
                usfnxy(nel, c.u, c.icolu, k.NSUBEL, icomp, 0, k.IRED, own, s.x, s.y, s.f, SAMPLE_LD,
                       ns);
                for (int j = 1; j <= ns + 1; ++j)
                    for (int i = 1; i <= ns + 1; ++i) {
                        const double f = s.f[(i - 1) + (j - 1) * SAMPLE_LD];
                        k.FMIN = std::min(k.FMIN, f);
                        k.FMAX = std::max(k.FMAX, f);
                    }
            }
            for (int m = 1; m <= 9; ++m) {
                k.XMINL = std::min(k.XMINL, p(1, m));
                k.XMAXL = std::max(k.XMAXL, p(1, m));
                k.YMINL = std::min(k.YMINL, p(2, m));
                k.YMAXL = std::max(k.YMAXL, p(2, m));
            }
        });
    }
    // The record is marked as filled even when nothing is taken, so a later ZOOM is accepted.
    k.IROUT = 100;
    if (k.IZOOM == 0 && taken == 0) {
        nothing_to_draw();
        return;
    }
    double fxmin, fxmax, fymin, fymax;
    widen_frame(k.XMINL, k.XMAXL, fxmin, fxmax);
    widen_frame(k.YMINL, k.YMAXL, fymin, fymax);
    // When zoomed, only elements inside the widened window count, and with none there the drawing
    // stops.
    if (k.IZOOM == 1) {
        int n = 0;
        taken = 0;
        each_taken([&](int nel) {
            NodePoints p;
            if (element_points(c, nel, ++n, p) && inwind(fxmin, fxmax, fymin, fymax, p)) ++taken;
        });
        if (taken == 0) {
            nothing_to_draw();
            return;
        }
    }

    double lev[LEVEL_TABLE];
    if (icomp != 0) {
        double fmin = k.FMIN, fmax = k.FMAX;
        // With no sample taken, the range is still 1e10 > -1e10. A NaN also fails the test, and in
        // either case the range becomes 0..0 before widen_range.
        if (!(fmin <= fmax)) fmin = fmax = 0.0;
        widen_range(fmin, fmax);
        opscal(fmin, fmax, c.nlevel);
        // The clamp keeps lev[0..nlevel] within LEVEL_TABLE after opscal has adjusted the count.
        c.nlevel = std::clamp(c.nlevel, 1, LEVEL_TABLE - 1);
        step_levels(fmin, fmax, c.nlevel, lev);
    }

    cxmin.XMIN = fxmin;
    cxmin.XMAX = fxmax;
    cxmin.YMIN = fymin;
    cxmin.YMAX = fymax;
    cscale.LAYOUT = 0;
    start1();
    colormap(1);
    claser.NGRAY = 8;
    gdrsca();
    ctitle.CTITLE = Line80("MESH");
    mdrtit();
    clipon();
    int n = 0;
    each_taken([&](int nel) {
        NodePoints p;
        if (!element_points(c, nel, ++n, p)) return;
        // When zoomed, elements outside the plot frame are skipped.
        if (k.IZOOM == 1 && !inwind(cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX, p)) return;
        draw_element(c, nel, p, icomp, lev, s);
    });
    // Numbers are also drawn on a monochrome display, because that is where the interior orders
    // appear.
    if (c.ielem != 0 || c.inode != 0 || machine.ICOLOR != 1) draw_numbers(c);
    clipoff();
    flegen("D.O.F=", cdata.NRDOF);
    set_legend_line();
    legend();
    endpl();
}

}  // namespace

void graph(int /*idum*/, int inode, int ielem, double* u, int icolu, int& icomp) {
    // The plain mesh drawing uses record GRAPH, with no stretch, picture by level or ZOO.
    Call c;
    c.kept = &cgrafs.GRAPH;
    c.inode = inode;
    c.ielem = ielem;
    c.u = u;
    c.icolu = icolu;
    mesh_drawing(c, icomp);
}

void graphwr(int /*idum*/, int inode, int ielem, double* u, int icolu, int& icomp) {
    // The driver's drawing uses record GRAPHWR and reads YMULT, TG, ART, NOART and ZOO.
    Call c;
    c.wr = true;
    c.kept = &cgrafs.GRAPHWR;
    c.inode = inode;
    c.ielem = ielem;
    c.u = u;
    c.icolu = icolu;
    mesh_drawing(c, icomp);
}

}  // namespace kavren
