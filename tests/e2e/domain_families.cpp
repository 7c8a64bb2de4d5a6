// The families of generated domains (domain_families.hpp), each a function
// that builds a case with the generator of decks (domain_generator.hpp).
#include "domain_families.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain_generator.hpp"

namespace kavren::e2e {
namespace {

using domains::fixed;
using domains::Gen;
using domains::Pt;
using domains::sci;
using domains::turned;
using domains::unit_at;

//// the families ////

// Fractions reversed: the intervals shrink towards the far end.
std::vector<double> towards_end(const std::vector<double>& f) {
    std::vector<double> r;
    for (auto it = f.rbegin(); it != f.rend(); ++it) r.push_back(1.0 - *it);
    return r;
}

// A ring sector in the region being written: ELLIPSE arcs of radius r0 at
// I = 1 and r1 at I = NI from a0 to a1 degrees about c (turned by rot, the
// second radius aspect times the first), and radial CONNECT lines of ratio q.
void ellipse_sector(Gen& g, int NI, int NJ, Pt c, double a0, double a1, double r0, double r1,
                    double q, double rot = 0.0, double aspect = 1.0) {
    g.level("ELLIPSE");
    g.ellipse(1, 1, 1, NJ, a0, a1, r0, aspect * r0, c, rot);
    g.ellipse(NI, 1, NI, NJ, a0, a1, r1, aspect * r1, c, rot);
    g.end();
    g.connect_level(1, 1, NI, 1, NJ, 1, q);
}

// The same sector 1 <= r <= 2 by GRID with 8 points, its arcs through CURV
// centres, and the radial CONNECT lines of ratio q.
void curved_grid_sector(Gen& g, int NI, int NJ, Pt c, double a0, double a1, double q) {
    const Pt e0 = unit_at(a0), e1 = unit_at(a1);
    g.level("GRID");
    g.grid8(1, 1, NI, NJ, {c + e0, c + 2.0 * e0, c + 2.0 * e1, c + e1},
            {Gen::Mid{false, c + 1.5 * e0}, Gen::Mid{true, c}, Gen::Mid{false, c + 1.5 * e1},
             Gen::Mid{true, c}});
    g.end();
    g.connect_level(1, 1, NI, 1, NJ, 1, q);
}

// A quarter ring of ELLIPSE arcs beside a straight block of POINT nodes and
// CONNECT lines; they meet along a radial side whose points, the ring's radii,
// are graded towards the inner arc. The side lies at any angle, on the axes
// half the time.
void ring_beside_point_block(Gen& g) {
    const int nr = g.pick(2, 3), na = g.pick(2, 3), nb = g.pick(1, 2);
    const int NI = g.points(nr), NJ = g.points(na), NB = g.points(nb);
    const double a1 = g.angle(), a0 = a1 - g.pick_of({90.0, 60.0, 120.0});
    const Pt c = g.somewhere();
    const auto grade = g.graded(NI - 1);
    g.say("ring from " + fixed(a0) + " to " + fixed(a1) + " degrees");
    g.region("RING", {}, [=, &g] {
        g.level("ELLIPSE");
        for (int k = 0; k < NI; ++k)
            g.ellipse(k + 1, 1, k + 1, NJ, a0, a1, 1 + grade.f[k], 1 + grade.f[k], c);
        g.end();
    });
    g.region("STR", {}, [=, &g] {
        g.level("POINT");
        const Pt e = unit_at(a1), t = unit_at(a1 + 90.0);
        for (int k = 0; k < NI; ++k) {
            const double r = 1 + grade.f[k];
            g.point_xy(k + 1, 1, c + r * e);
            g.point_xy(k + 1, NB, c + r * e + t);
        }
        g.end();
        g.connect_level(1, 1, 1, NB, NI);
    });
    g.elements("RING", 1, 1, nr, na);
    g.elements("STR", 1, 1, nr, nb);
}

// A closed ring 1 <= r <= 2 (or a ring of ellipses), in 1, 2 or 4 regions
// round it, each of two ELLIPSE arcs and radial CONNECT lines graded towards
// the inner wall: a pipe with a wall layer. Its seam lies at any angle.
void closed_ring(Gen& g) {
    const int m = g.pick_of({1, 2, 4});
    const int per = (g.quadr() ? 4 : 8) / m, nr = g.pick(2, 3);
    const int NI = g.points(nr), NJ = g.points(per);
    const double seam = g.angle(), rot = g.coin() ? 0.0 : g.angle(), aspect = g.pick_of({1.0, 0.7});
    const Pt c = g.somewhere();
    const auto grade = g.graded(NI - 1);
    g.say(std::to_string(m) + " regions, seam at " + fixed(seam) + " degrees, turned by " +
          fixed(rot) + ", radii in " + fixed(aspect));
    for (int k = 0; k < m; ++k) {
        const std::string name = "R" + std::to_string(k + 1);
        const double a1 = seam + 360.0 * k / m, a2 = seam + 360.0 * (k + 1) / m;
        g.region(name, {},
                 [=, &g] { ellipse_sector(g, NI, NJ, c, a1, a2, 1.0, 2.0, grade.q, rot, aspect); });
        g.elements(name, 1, 1, nr, per);
    }
}

// The most points of an ARC record: two fields each, and the RT or XY word,
// within the 30 fields of a record.
constexpr int kMostArcPoints = 14;

// One arc of a curve through the points of an ARC record or file, or an
// ELLIPSE line (turned about its centre half the time).
void curve_line(Gen& g, int i1, int j1, int i2, int j2, Pt c, double r, double a1, double a2,
                int form) {
    const int n = i2 - i1 + j2 - j1;
    switch (form) {
        case 0:
            g.ellipse(i1, j1, i2, j2, a1, a2, r, r, c);
            break;
        case 1: {
            const double rot = g.angle();
            g.say("ELLIPSE turned by " + fixed(rot));
            g.ellipse(i1, j1, i2, j2, a1 - rot, a2 - rot, r, r, c, rot);
            break;
        }
        default:
            g.arc(i1, j1, i2, j2,
                  form == 2   ? Gen::ArcForm::rt
                  : form == 3 ? Gen::ArcForm::xy
                              : Gen::ArcForm::file,
                  c, r, a1, a2, g.coin() ? n + 1 : std::min(2 * n + 1, kMostArcPoints));
    }
}

const char* const kCurveForms[] = {"ELLIPSE", "turned ELLIPSE", "ARC of RT points",
                                   "ARC of XY points", "ARC file"};

// A sector of a ring 1 <= r <= 2 split along the arc r = 1.5: the inner
// block's elements graded outwards to it, the outer one's inwards. Each makes
// the common arc its own way (ELLIPSE, turned ELLIPSE, ARC from RT or XY
// points or from a file), with the same points.
void ring_split_along_an_arc(Gen& g) {
    const int nin = g.pick(1, 3), nout = g.pick(1, 3), na = g.pick(2, 3);
    const int NIN = g.points(nin), NOUT = g.points(nout), NJ = g.points(na);
    const double a0 = g.angle(), a1 = a0 + g.pick_of({45.0, 60.0, 90.0});
    const Pt c = g.somewhere();
    const int fin = g.pick(0, 4), fout = g.pick(0, 4);
    const auto gin = g.graded(NIN - 1), gout = g.graded(NOUT - 1);
    g.say("sector from " + fixed(a0) + " to " + fixed(a1) + " degrees, common arc by " +
          kCurveForms[fin] + " inside and " + kCurveForms[fout] + " outside");
    g.region("IN", {}, [=, &g] {
        g.level("ELLIPSE");
        g.ellipse(1, 1, 1, NJ, a0, a1, 1.0, 1.0, c);
        g.end();
        g.level(fin < 2 ? "ELLIPSE" : "ARC");
        curve_line(g, NIN, 1, NIN, NJ, c, 1.5, a0, a1, fin);
        g.end();
        g.connect_level(1, 1, NIN, 1, NJ, 1, 1.0 / gin.q);
    });
    g.region("OUT", {}, [=, &g] {
        g.level(fout < 2 ? "ELLIPSE" : "ARC");
        curve_line(g, 1, 1, 1, NJ, c, 1.5, a0, a1, fout);
        g.end();
        g.level("ELLIPSE");
        g.ellipse(NOUT, 1, NOUT, NJ, a0, a1, 2.0, 2.0, c);
        g.end();
        g.connect_level(1, 1, NOUT, 1, NJ, 1, gout.q);
    });
    g.elements("IN", 1, 1, nin, na);
    g.elements("OUT", 1, 1, nout, na);
}

// Two sectors of the ring 1 <= r <= 2 meeting along a radial side: one of
// ELLIPSE arcs, one of ARC lines (RT points about the centre, XY points or a
// point file); both radial CONNECT lines graded towards the inner arc.
void arc_beside_ellipse(Gen& g) {
    const int nr = g.pick(2, 3), ne = g.pick(1, 3), nc = g.pick(1, 3);
    const int NI = g.points(nr), NE = g.points(ne), NA = g.points(nc);
    const double a1 = g.angle(), a0 = a1 - g.pick_of({45.0, 60.0, 90.0}),
                 a2 = a1 + g.pick_of({45.0, 60.0, 90.0});
    const Pt c = g.somewhere();
    const int form = g.pick(2, 4);
    const auto grade = g.graded(NI - 1);
    g.say("ELLIPSE from " + fixed(a0) + " to " + fixed(a1) + " degrees, " + kCurveForms[form] +
          " on to " + fixed(a2));
    g.region("ELL", {}, [=, &g] { ellipse_sector(g, NI, NE, c, a0, a1, 1.0, 2.0, grade.q); });
    g.region("SPL", {}, [=, &g] {
        g.level("ARC");
        curve_line(g, 1, 1, 1, NA, c, 1.0, a1, a2, form);
        curve_line(g, NI, 1, NI, NA, c, 2.0, a1, a2, form);
        g.end();
        g.connect_level(1, 1, NI, 1, NA, 1, grade.q);
    });
    g.elements("ELL", 1, 1, nr, ne);
    g.elements("SPL", 1, 1, nr, nc);
}

// A block of GRID (plain, or turned with CS) graded towards a line at any
// angle, and its mirror image about that line in a region of its own.
void reflect_about_a_line(Gen& g) {
    const int ni = g.pick(1, 3), nj = g.pick(1, 3);
    const int NI = g.points(ni), NJ = g.points(nj);
    const double a = g.angle(), w = g.uniform(1.0, 2.0), h = g.uniform(0.5, 1.5);
    // The line's angle as written: either way along it, in 0..360.
    const double written = g.coin() ? a : std::fmod(a + 180.0, 360.0);
    const Pt p = g.somewhere();
    const bool turned_grid = g.coin();
    const auto grade = g.graded(NJ - 1);
    g.say("mirror line at " + fixed(written) + " degrees, block by " +
          (turned_grid ? "GRID turned with CS" : "GRID"));
    g.region("A", {}, [=, &g] {
        g.level("GRID");
        if (turned_grid) {
            g.grid4_cs(1, 1, NI, NJ, p, a, {Pt{0, 0}, Pt{w, 0}, Pt{w, h}, Pt{0, h}});
        } else {
            const Pt d = unit_at(a), n = unit_at(a + 90.0);
            g.grid4(1, 1, NI, NJ, {p, p + w * d, p + w * d + h * n, p + h * n});
        }
        g.end();
        g.connect_level(1, 1, 1, NJ, NI, 1, grade.q);
    });
    g.region("B", {"A"}, [=, &g] {
        g.level("REFLECT");
        g.reflect_line("A", 1, 1, NI, NJ, p, written, 1, NJ, NI, 1);
        g.end();
    });
    g.elements("A", 1, 1, ni, nj);
    g.elements("B", 1, 1, ni, nj);
}

// A block of GRID turned with CS, graded towards one of its sides, mirrored
// about that side in its own region; half the time a block of POINT nodes and
// CONNECT lines beside the image's far side.
void reflect_about_a_side(Gen& g) {
    const int ni = g.pick(1, 3), nj = g.pick(1, 3), nb = g.pick(1, 2);
    const int NI = g.points(ni), NJ = g.points(nj), NB = g.points(nb);
    const int side = g.pick(1, 4);
    const double a = g.angle(), w = g.uniform(1.0, 2.0), h = g.uniform(0.5, 1.5),
                 depth = g.uniform(0.5, 1.5);
    const Pt p = g.somewhere();
    const bool beside = g.coin(), one_block = g.coin();
    const bool across_j = side == 1 || side == 3;  // the grading runs along J
    const auto grade = g.graded((across_j ? NJ : NI) - 1);
    const auto graded_b = g.graded(NB - 1);
    g.say("turned by " + fixed(a) + " degrees, mirrored about side " + std::to_string(side) +
          (one_block ? ", one element block" : ", two element blocks") +
          (beside ? ", a POINT block beside the image" : ""));
    // A's grid from (NI, NJ), so that the image's indices stay on the grid.
    const int i0 = NI, j0 = NJ, i1 = i0 + NI - 1, j1 = j0 + NJ - 1;
    auto world = [=](Pt local) { return p + turned(local, a); };
    g.region("A", {}, [=, &g] {
        g.level("GRID");
        g.grid4_cs(i0, j0, i1, j1, p, a, {Pt{0, 0}, Pt{w, 0}, Pt{w, h}, Pt{0, h}});
        g.end();
        const double q = side == 1 || side == 4 ? grade.q : 1.0 / grade.q;
        if (across_j)
            g.connect_level(i0, j0, i0, j1, NI, 1, q);
        else
            g.connect_level(i0, j0, i1, j0, NJ, 1, q);
        g.level("REFLECT");
        g.reflect_side(i0, j0, i1, j1, side);
        g.end();
    });
    const int ii = side == 2 ? i1 : side == 4 ? i0 - NI + 1 : i0;
    const int jj = side == 3 ? j1 : side == 1 ? j0 - NJ + 1 : j0;
    if (one_block) {
        g.elements("A", std::min(i0, ii), std::min(j0, jj), across_j ? ni : 2 * ni,
                   across_j ? 2 * nj : nj);
    } else {
        g.elements("A", i0, j0, ni, nj);
        g.elements("A", ii, jj, ni, nj);
    }
    if (!beside) return;
    // B beside the image's far side, in A's local frame, graded towards it.
    g.region("B", {}, [=, &g] {
        g.level("POINT");
        if (across_j) {
            const double v0 = side == 1 ? -h - depth : 2 * h, v1 = side == 1 ? -h : 2 * h + depth;
            for (int k = 0; k < NI; ++k) {
                const double u = w * k / (NI - 1);
                g.point_xy(k + 1, 1, world({u, v0}));
                g.point_xy(k + 1, NB, world({u, v1}));
            }
        } else {
            const double u0 = side == 4 ? -w - depth : 2 * w, u1 = side == 4 ? -w : 2 * w + depth;
            for (int l = 0; l < NJ; ++l) {
                const double v = h * l / (NJ - 1);
                g.point_xy(1, l + 1, world({u0, v}));
                g.point_xy(NB, l + 1, world({u1, v}));
            }
        }
        g.end();
        // Towards the common side: J = NB (side 1), J = 1 (3), I = 1 (2), I = NB (4).
        const double q = side == 3 || side == 2 ? graded_b.q : 1.0 / graded_b.q;
        if (across_j)
            g.connect_level(1, 1, 1, NB, NI, 1, q);
        else
            g.connect_level(1, 1, NB, 1, NJ, 1, q);
    });
    if (across_j)
        g.elements("B", 1, 1, ni, nb);
    else
        g.elements("B", 1, 1, nb, nj);
}

// A block turned with CS (POINT or GRID) beside a block placed in plain XY
// (POINT or GRID), both graded towards their common side, which lies at any
// angle.
void turned_beside_plain(Gen& g) {
    const int nu = g.pick(1, 3), na = g.pick(1, 3), nb = g.pick(1, 3);
    const int NU = g.points(nu), NA = g.points(na), NB = g.points(nb);
    const double a = g.angle(), w = g.uniform(1.0, 2.0), ha = g.uniform(0.5, 1.5),
                 hb = g.uniform(0.5, 1.5);
    const Pt p = g.somewhere();
    const bool point_a = g.coin(), point_b = g.coin();
    const auto ga = g.graded(NA - 1), gb = g.graded(NB - 1);
    g.say("common side at " + fixed(a) + " degrees, turned block by " +
          (point_a ? "POINT" : "GRID") + ", plain block by " + (point_b ? "POINT" : "GRID"));
    g.region("TURNED", {}, [=, &g] {
        if (point_a) {
            g.level("POINT");
            for (int k = 0; k < NU; ++k) {
                const double u = w * k / (NU - 1);
                g.point_cs(k + 1, 1, p, a, {u, 0.0});
                g.point_cs(k + 1, NA, p, a, {u, ha});
            }
        } else {
            g.level("GRID");
            g.grid4_cs(1, 1, NU, NA, p, a, {Pt{0, 0}, Pt{w, 0}, Pt{w, ha}, Pt{0, ha}});
        }
        g.end();
        g.connect_level(1, 1, 1, NA, NU, 1, ga.q);
    });
    g.region("PLAIN", {}, [=, &g] {
        const Pt d = unit_at(a), n = unit_at(a + 90.0);
        if (point_b) {
            g.level("POINT");
            for (int k = 0; k < NU; ++k) {
                const Pt on = p + (w * k / (NU - 1)) * d;
                g.point_xy(k + 1, 1, on - hb * n);
                g.point_xy(k + 1, NB, on);
            }
        } else {
            g.level("GRID");
            g.grid4(1, 1, NU, NB, {p - hb * n, p + w * d - hb * n, p + w * d, p});
        }
        g.end();
        g.connect_level(1, 1, 1, NB, NU, 1, 1.0 / gb.q);
    });
    g.elements("TURNED", 1, 1, nu, na);
    g.elements("PLAIN", 1, 1, nu, nb);
}

// A sector of POINT nodes given as RT about a pole (counter-clockwise or
// CW), beside a block of POINT nodes in plain XY and CONNECT lines, meeting
// along a radial side graded towards the inner arc.
void polar_points_beside_plain(Gen& g) {
    const int nr = g.pick(2, 3), na = g.pick(1, 3), nb = g.pick(1, 2);
    const int NI = g.points(nr), NJ = g.points(na), NB = g.points(nb);
    const double t1 = g.angle(), span = g.pick_of({45.0, 60.0, 90.0}), wb = g.uniform(0.5, 1.5);
    const bool cw = g.coin();
    const Pt c = g.somewhere();
    const auto grade = g.graded(NI - 1);
    g.say("sector from " + fixed(t1 - span) + " to " + fixed(t1) + " degrees" +
          (cw ? ", angles clockwise" : ""));
    g.region("POLAR", {}, [=, &g] {
        g.level("POINT");
        for (int l = 0; l < NJ; ++l)
            for (int k = 0; k < NI; ++k) {
                const double t = t1 - span + span * l / (NJ - 1);
                g.point_rt(k + 1, l + 1, c, cw, 1 + grade.f[k], cw ? -t : t);
            }
        g.end();
    });
    g.region("PLAIN", {}, [=, &g] {
        const Pt e = unit_at(t1), t = unit_at(t1 + 90.0);
        g.level("POINT");
        for (int k = 0; k < NI; ++k) {
            const Pt on = c + (1 + grade.f[k]) * e;
            g.point_xy(k + 1, 1, on);
            g.point_xy(k + 1, NB, on + wb * t);
        }
        g.end();
        g.connect_level(1, 1, 1, NB, NI);
    });
    g.elements("POLAR", 1, 1, nr, na);
    g.elements("PLAIN", 1, 1, nr, nb);
}

// A ring sector of GRID with 8 points, its curved sides through CURV
// centres, beside a block of GRID with 4 points (plain, or turned with CS);
// both radial lines graded with CONNECT towards the inner arc.
void curved_grid_beside_plain(Gen& g) {
    const int nr = g.pick(2, 3), na = g.pick(1, 3), nb = g.pick(1, 2);
    const int NI = g.points(nr), NJ = g.points(na), NB = g.points(nb);
    const double a0 = g.angle(), a1 = a0 + g.pick_of({60.0, 90.0}), wb = g.uniform(0.5, 1.5);
    const Pt c = g.somewhere();
    const bool turned_b = g.coin();
    const auto grade = g.graded(NI - 1);
    g.say("sector from " + fixed(a0) + " to " + fixed(a1) + " degrees, straight block by " +
          (turned_b ? "GRID turned with CS" : "GRID"));
    g.region("CURVED", {}, [=, &g] { curved_grid_sector(g, NI, NJ, c, a0, a1, grade.q); });
    g.region("STRAIGHT", {}, [=, &g] {
        const Pt e = unit_at(a1), t = unit_at(a1 + 90.0);
        g.level("GRID");
        if (turned_b)
            g.grid4_cs(1, 1, NI, NB, c + e, a1, {Pt{0, 0}, Pt{1, 0}, Pt{1, wb}, Pt{0, wb}});
        else
            g.grid4(1, 1, NI, NB, {c + e, c + 2.0 * e, c + 2.0 * e + wb * t, c + e + wb * t});
        g.end();
        g.connect_level(1, 1, NI, 1, NB, 1, grade.q);
    });
    g.elements("CURVED", 1, 1, nr, na);
    g.elements("STRAIGHT", 1, 1, nr, nb);
}

// A ring sector whose arcs are CONNECT lines with POLAR between POINT nodes
// at its corners, beside a sector of ELLIPSE arcs; both radial lines graded
// towards the inner arc.
void polar_lines_beside_ellipse(Gen& g) {
    const int nr = g.pick(2, 3), np = g.pick(2, 3), ne = g.pick(1, 3);
    const int NI = g.points(nr), NP = g.points(np), NE = g.points(ne);
    const double a1 = g.angle(), a0 = a1 - g.pick_of({45.0, 60.0, 90.0}),
                 a2 = a1 + g.pick_of({45.0, 60.0, 90.0});
    const Pt c = g.somewhere();
    const auto grade = g.graded(NI - 1);
    g.say("POLAR lines from " + fixed(a0) + " to " + fixed(a1) + " degrees, ELLIPSE on to " +
          fixed(a2));
    g.region("POL", {}, [=, &g] {
        g.level("POINT");
        g.point_xy(1, 1, c + unit_at(a0));
        g.point_xy(NI, 1, c + 2.0 * unit_at(a0));
        g.point_xy(1, NP, c + unit_at(a1));
        g.point_xy(NI, NP, c + 2.0 * unit_at(a1));
        g.end();
        g.level("CONNECT");
        g.connect(1, 1, NI, 1, 2, NP - 1, grade.q);
        g.connect(1, 1, 1, NP, NI, 1, 0.0, &c);
        g.end();
    });
    g.region("ELL", {}, [=, &g] { ellipse_sector(g, NI, NE, c, a1, a2, 1.0, 2.0, grade.q); });
    g.elements("POL", 1, 1, nr, np);
    g.elements("ELL", 1, 1, nr, ne);
}

// The annulus 1 <= r <= 2 from one quarter (GRID with 8 points, or ELLIPSE
// arcs), graded towards the inner wall: REFLECT about the quarter's two
// straight sides and about a third line makes the other three quarters, and
// TIE lays the last quarter's free side onto the first image's. The whole
// turned by any angle.
void annulus_of_images(Gen& g) {
    const int nr = g.pick(1, 3), na = g.pick(1, 2);
    const int NI = g.points(nr), NJ = g.points(na);
    const double beta = g.angle();
    const Pt c = g.somewhere();
    const bool grid = g.coin();
    // The mirror lines as written: either way along each.
    const double m90 = std::fmod(beta + 90.0 + (g.coin() ? 180.0 : 0.0), 360.0);
    const double m0 = std::fmod(beta + (g.coin() ? 180.0 : 0.0), 360.0);
    const auto grade = g.graded(NI - 1);
    g.say("first quarter from " + fixed(beta) + " degrees by " + (grid ? "GRID" : "ELLIPSE") +
          ", mirrored about lines at " + fixed(m90) + " and " + fixed(m0) + " degrees");
    g.region("A", {}, [=, &g] {
        if (grid)
            curved_grid_sector(g, NI, NJ, c, beta, beta + 90.0, grade.q);
        else
            ellipse_sector(g, NI, NJ, c, beta, beta + 90.0, 1.0, 2.0, grade.q);
    });
    // C and D meet at beta - 90: the later of the two ties the other's side to its own.
    g.region("B", {"A"}, [=, &g] {
        g.level("REFLECT");
        g.reflect_line("A", 1, 1, NI, NJ, c, m90, 1, NJ, NI, 1);
        g.end();
    });
    g.region("C", {"A"}, [=, &g] {
        g.level("REFLECT");
        g.reflect_line("A", 1, 1, NI, NJ, c, m0, 1, NJ, NI, 1);
        g.end();
        if (g.has_region("D")) {
            g.level("TIE");
            g.tie("D", 1, NJ, NI, NJ, 1, 1, NI, 1);
            g.end();
        }
    });
    g.region("D", {"B"}, [=, &g] {
        g.level("REFLECT");
        g.reflect_line("B", 1, 1, NI, NJ, c, m0, 1, NJ, NI, 1);
        g.end();
        if (g.has_region("C")) {
            g.level("TIE");
            g.tie("C", 1, 1, NI, 1, 1, NJ, NI, NJ);
            g.end();
        }
    });
    for (const char* r : {"A", "B", "C", "D"}) g.elements(r, 1, 1, nr, na);
}

// A layer as thin as the case's grading (of the width) between two blocks,
// or on one block alone (a coating), every block of GRID, plain or turned
// with CS, at any angle.
void thin_layer(Gen& g) {
    const int ni = g.pick(1, 3), na = g.pick(1, 2), nb = g.pick(1, 2);
    const int NI = g.points(ni), NA = g.points(na), NL = g.points(1), NB = g.points(nb);
    const double a = g.angle(), w = g.uniform(1.0, 3.0), ha = g.uniform(0.5, 1.5),
                 hb = g.uniform(0.5, 1.5), t = g.grading_part() * w;
    const bool coating = g.coin(), turned_grid = g.coin();
    const Pt p = g.somewhere();
    g.say(std::string(coating ? "a coating " : "a layer between two blocks, ") + sci(t / w) +
          " of the width thick, at " + fixed(a) + " degrees, blocks by " +
          (turned_grid ? "GRID turned with CS" : "GRID"));
    // Block from v0 to v1 across the layer, in the frame of the layer's side.
    auto block = [=, &g](const std::string& name, double v0, double v1, int nv) {
        g.region(name, {}, [=, &g] {
            g.level("GRID");
            const std::array<Pt, 4> local = {Pt{0, v0}, Pt{w, v0}, Pt{w, v1}, Pt{0, v1}};
            if (turned_grid) {
                g.grid4_cs(1, 1, NI, nv, p, a, local);
            } else {
                std::array<Pt, 4> world;
                for (int k = 0; k < 4; ++k) world[k] = p + turned(local[k], a);
                g.grid4(1, 1, NI, nv, world);
            }
            g.end();
        });
    };
    block("BELOW", -ha, 0.0, NA);
    block("LAYER", 0.0, t, NL);
    if (!coating) block("ABOVE", t, t + hb, NB);
    g.elements("BELOW", 1, 1, ni, na);
    g.elements("LAYER", 1, 1, ni, 1);
    if (!coating) g.elements("ABOVE", 1, 1, ni, nb);
}

// Two to four rectangular blocks of a 2 x 2 pattern (a row, an L, all four),
// each graded towards the pattern's middle lines, so that three or four
// blocks meet at a point between thin elements; each of POINT nodes and
// CONNECT lines, or of GRID and CONNECT lines.
void plain_blocks(Gen& g) {
    const int layout = g.pick(0, 2);
    std::vector<std::pair<int, int>> cells = {{0, 0}, {1, 0}};
    if (layout >= 1) cells.push_back({0, 1});
    if (layout == 2) cells.push_back({1, 1});
    const int nx = g.pick(1, 3), ny = g.pick(1, 3);
    const int NX = g.points(nx), NY = g.points(ny);
    const double widths[2] = {g.uniform(0.5, 2.0), g.uniform(0.5, 2.0)};
    const double heights[2] = {g.uniform(0.5, 2.0), g.uniform(0.5, 2.0)};
    const auto gx = g.graded(NX - 1), gy = g.graded(NY - 1);
    g.say(std::to_string(cells.size()) + " blocks");
    // The coordinates of column (row) k of a cell: towards 0 in the cells of
    // index 1, away from it in those of index 0.
    auto along = [](const std::vector<double>& f, double size, int cell) {
        std::vector<double> v;
        const std::vector<double> parts = cell == 0 ? towards_end(f) : f;
        for (double t : parts) v.push_back(cell == 0 ? -size + size * t : size * t);
        return v;
    };
    for (const auto& [cx, cy] : cells) {
        const std::string name = "B" + std::to_string(cx) + std::to_string(cy);
        const bool point = g.coin();
        const std::vector<double> xs = along(gx.f, widths[cx], cx),
                                  ys = along(gy.f, heights[cy], cy);
        const double qx = cx == 0 ? 1.0 / gx.q : gx.q, qy = cy == 0 ? 1.0 / gy.q : gy.q;
        g.region(name, {}, [=, &g] {
            if (point) {
                g.level("POINT");
                for (int l = 0; l < NY; ++l) {
                    g.point_xy(1, l + 1, {xs.front(), ys[l]});
                    g.point_xy(NX, l + 1, {xs.back(), ys[l]});
                }
                g.end();
            } else {
                g.level("GRID");
                g.grid4(1, 1, NX, NY,
                        {Pt{xs.front(), ys.front()}, Pt{xs.back(), ys.front()},
                         Pt{xs.back(), ys.back()}, Pt{xs.front(), ys.back()}});
                g.end();
                g.connect_level(1, 1, 1, NY, 2, NX - 1, qy);
            }
            g.connect_level(1, 1, NX, 1, NY, 1, qx);
        });
        g.elements(name, 1, 1, nx, ny);
    }
}

// An initial mesh read with FILE=: a rectangle in nx by ny elements, half the
// time with a column or a layer 1E-10 to 1E-7 of its size thick, turned by
// any angle and moved; nodes and elements numbered in a shuffled order, each
// element from any of its vertices.
void mesh_file(Gen& g) {
    const int nx = g.pick(2, 4), ny = g.pick(1, 3);
    const double w = g.uniform(1.0, 3.0), h = g.uniform(0.5, 1.5), a = g.angle();
    std::vector<double> xs, ys;
    for (int k = 0; k <= nx; ++k) xs.push_back(w * k / nx);
    for (int k = 0; k <= ny; ++k) ys.push_back(h * k / ny);
    const int thin = g.pick(0, 2);  // none, a column, a layer
    const double t = std::pow(10.0, g.uniform(-10.0, -7.0));
    if (thin == 1) {
        const int k = g.pick(1, nx - 1);
        xs.insert(xs.begin() + k + 1, xs[k] + t * w);
    }
    if (thin == 2) {
        const int k = g.pick(ny > 1 ? 1 : 0, ny > 1 ? ny - 1 : 0);
        ys.insert(ys.begin() + k + 1, ys[k] + t * h);
    }
    g.say(std::string(thin == 0   ? "no thin part"
                      : thin == 1 ? "a column "
                                  : "a layer ") +
          (thin == 0 ? "" : sci(t) + " of the size thick") + ", turned by " + fixed(a) +
          " degrees");
    const int NX = static_cast<int>(xs.size()), NY = static_cast<int>(ys.size());
    // Node (k, l) gets the number perm[k + l NX] + 1.
    std::vector<int> perm((NX * NY));
    for (std::size_t k = 0; k < perm.size(); ++k) perm[k] = static_cast<int>(k);
    for (std::size_t k = perm.size(); k > 1; --k)
        std::swap(perm[k - 1], perm[g.pick(0, static_cast<int>(k) - 1)]);
    std::vector<Pt> nodes(perm.size());
    std::vector<std::string> by_number(perm.size());
    for (int l = 0; l < NY; ++l)
        for (int k = 0; k < NX; ++k) {
            const Pt u = turned({xs[k], ys[l]}, a);
            const Pt origin = g.at({0.0, 0.0});
            const double x = origin.x + g.size() * u.x, y = origin.y + g.size() * u.y;
            // Every digit, so that the thinnest column keeps its thickness.
            char cx[40], cy[40];
            std::snprintf(cx, sizeof cx, "%.17G", x);
            std::snprintf(cy, sizeof cy, "%.17G", y);
            const std::size_t n = perm[k + l * NX];
            by_number[n] = std::to_string(n + 1) + " " + cx + " " + cy + "\n";
            nodes[n] = {std::strtod(cx, nullptr), std::strtod(cy, nullptr)};
        }
    // Elements (k, l) in a shuffled order, each from vertex `first` on.
    const int ne = (NX - 1) * (NY - 1);
    std::vector<int> order(ne), number(ne), first(ne);
    for (int e = 0; e < ne; ++e) order[e] = e;
    for (std::size_t k = order.size(); k > 1; --k)
        std::swap(order[k - 1], order[g.pick(0, static_cast<int>(k) - 1)]);
    for (int e = 0; e < ne; ++e) {
        number[order[e]] = e;
        first[e] = g.pick(0, 3);
    }
    auto corner = [&](int cell, int v) {  // vertex v (0..3, counter-clockwise) of cell
        const int k = cell % (NX - 1), l = cell / (NX - 1);
        const int dk[4] = {0, 1, 1, 0}, dl[4] = {0, 0, 1, 1};
        return perm[k + dk[v] + (l + dl[v]) * NX];
    };
    // The cell across side v (from vertex v to v+1) of a cell, or -1.
    auto across = [&](int cell, int v) {
        const int k = cell % (NX - 1), l = cell / (NX - 1);
        const int dk[4] = {0, 1, 0, -1}, dl[4] = {-1, 0, 1, 0};
        const int kk = k + dk[v], ll = l + dl[v];
        if (kk < 0 || ll < 0 || kk >= NX - 1 || ll >= NY - 1) return -1;
        return kk + ll * (NX - 1);
    };
    std::string node_lines, element_lines, neighbour_lines;
    std::vector<std::array<int, 4>> elements;
    for (int e = 0; e < ne; ++e) {
        const int cell = order[e], f = first[e];
        std::array<int, 4> v{};
        std::string el = std::to_string(e + 1), nb = std::to_string(e + 1);
        for (int k = 0; k < 4; ++k) {
            v[k] = corner(cell, (f + k) % 4);
            el += " " + std::to_string(v[k] + 1);
            const int other = across(cell, (f + k) % 4);
            nb += " " + std::to_string(other < 0 ? -g.pick(2, 3) : number[other] + 1);
        }
        elements.push_back(v);
        element_lines += el + "\n";
        neighbour_lines += nb + " 0 0 0 0\n";
    }
    for (const std::string& l : by_number) node_lines += l;
    const std::string text = std::to_string(NX * NY) + " " + std::to_string(ne) + " 0 0.\n" +
                             node_lines + element_lines + neighbour_lines;
    g.mesh_file(text, nodes, elements);
}

//// the invalid families ////

// Two blocks of GRID that overlap: one laid over part of the other, one
// inside the other, or one square given twice; turned by any angle.
void overlapping_blocks(Gen& g) {
    const int kind = g.pick(0, 2);
    const double a = g.angle();
    const Pt p = g.somewhere();
    auto place = [=](double x0, double y0, double x1, double y1) {
        return std::array<Pt, 4>{p + turned({x0, y0}, a), p + turned({x1, y0}, a),
                                 p + turned({x1, y1}, a), p + turned({x0, y1}, a)};
    };
    std::array<Pt, 4> first, second;
    int n1 = 2, n2 = 2;
    if (kind == 0) {
        const double x0 = g.uniform(0.3, 1.7), y0 = g.uniform(-0.6, 0.6);
        first = place(0, 0, 2, 1);
        second = place(x0, y0, x0 + g.uniform(0.6, 1.6), y0 + g.uniform(0.6, 1.2));
    } else if (kind == 1) {
        const double x0 = g.uniform(0.4, 1.4), y0 = g.uniform(0.4, 1.4);
        first = place(0, 0, 3, 3);
        second = place(x0, y0, x0 + g.uniform(0.3, 1.2), y0 + g.uniform(0.3, 1.2));
        n1 = 3;
    } else {
        first = second = place(0, 0, 1, 1);
        n1 = 1;
        n2 = g.pick(1, 2);
    }
    g.say(std::string(kind == 0   ? "one laid over the other"
                      : kind == 1 ? "one inside the other"
                                  : "a square twice") +
          ", turned by " + fixed(a) + " degrees");
    const int N1 = g.points(n1), N2 = g.points(n2);
    g.region("A", {}, [=, &g] {
        g.level("GRID");
        g.grid4(1, 1, N1, N1, first);
        g.end();
    });
    g.region("B", {}, [=, &g] {
        g.level("GRID");
        g.grid4(1, 1, N2, N2, second);
        g.end();
    });
    g.elements("A", 1, 1, n1, n1);
    g.elements("B", 1, 1, n2, n2);
    g.lines_everywhere();
}

// Two blocks of GRID side by side whose common side holds other points on
// each (2 intervals against 4 or 3, either block the finer), turned by any
// angle.
void straight_side_unmatched(Gen& g) {
    const auto counts = g.pick_of<std::pair<int, int>>({{2, 4}, {4, 2}, {2, 3}, {3, 2}});
    const double a = g.angle();
    const Pt p = g.somewhere();
    g.say("sides of " + std::to_string(counts.first) + " and " + std::to_string(counts.second) +
          " elements, turned by " + fixed(a) + " degrees");
    auto place = [=](double x0, double x1) {
        return std::array<Pt, 4>{p + turned({x0, 0}, a), p + turned({x1, 0}, a),
                                 p + turned({x1, 1}, a), p + turned({x0, 1}, a)};
    };
    const int L = g.points(counts.first), R = g.points(counts.second), X = g.points(2);
    g.region("LEFT", {}, [=, &g] {
        g.level("GRID");
        g.grid4(1, 1, X, L, place(0, 1));
        g.end();
    });
    g.region("RIGHT", {}, [=, &g] {
        g.level("GRID");
        g.grid4(1, 1, X, R, place(1, 2));
        g.end();
    });
    g.elements("LEFT", 1, 1, 2, counts.first);
    g.elements("RIGHT", 1, 1, 2, counts.second);
    g.lines_everywhere();
}

// A ring sector split along the arc r = 1, its two blocks of ELLIPSE arcs
// and CONNECT lines with other points on the common arc (2 intervals against
// 4 or 3, either block the finer), which each block makes its own way
// (ELLIPSE, turned ELLIPSE, ARC from RT or XY points or from a file).
void arc_side_unmatched(Gen& g) {
    const auto counts = g.pick_of<std::pair<int, int>>({{2, 4}, {4, 2}, {2, 3}, {3, 2}});
    const double a0 = g.angle(), a1 = a0 + g.pick_of({60.0, 90.0});
    const Pt c = g.somewhere();
    g.say("inner arc of " + std::to_string(counts.first) + " and outer of " +
          std::to_string(counts.second) + " elements, from " + fixed(a0) + " to " + fixed(a1) +
          " degrees");
    const int fin = g.pick(0, 4), fout = g.pick(0, 4);
    g.say(std::string("common arc by ") + kCurveForms[fin] + " inside and " + kCurveForms[fout] +
          " outside");
    const int N = g.points(1);
    const int IN = g.points(counts.first), OUT = g.points(counts.second);
    g.region("INNER", {}, [=, &g] {
        g.level("ELLIPSE");
        g.ellipse(1, 1, 1, IN, a0, a1, 0.5, 0.5, c);
        g.end();
        g.level(fin < 2 ? "ELLIPSE" : "ARC");
        curve_line(g, N, 1, N, IN, c, 1.0, a0, a1, fin);
        g.end();
        g.connect_level(1, 1, N, 1, IN, 1, 0.0);
    });
    g.region("OUTER", {}, [=, &g] {
        g.level(fout < 2 ? "ELLIPSE" : "ARC");
        curve_line(g, 1, 1, 1, OUT, c, 1.0, a0, a1, fout);
        g.end();
        g.level("ELLIPSE");
        g.ellipse(N, 1, N, OUT, a0, a1, 2.0, 2.0, c);
        g.end();
        g.connect_level(1, 1, N, 1, OUT, 1, 0.0);
    });
    g.elements("INNER", 1, 1, 1, counts.first);
    g.elements("OUTER", 1, 1, 1, counts.second);
    g.lines_everywhere();
}

struct Family {
    DomainFamily info;
    void (*build)(Gen&);
    const char* refusal;
};

const Family kFamilies[] = {
    {{"ring_beside_point_block", true}, ring_beside_point_block, ""},
    {{"closed_ring", true}, closed_ring, ""},
    {{"ring_split_along_an_arc", true}, ring_split_along_an_arc, ""},
    {{"arc_beside_ellipse", true}, arc_beside_ellipse, ""},
    {{"reflect_about_a_line", true}, reflect_about_a_line, ""},
    {{"reflect_about_a_side", true}, reflect_about_a_side, ""},
    {{"turned_beside_plain", true}, turned_beside_plain, ""},
    {{"polar_points_beside_plain", true}, polar_points_beside_plain, ""},
    {{"curved_grid_beside_plain", true}, curved_grid_beside_plain, ""},
    {{"polar_lines_beside_ellipse", true}, polar_lines_beside_ellipse, ""},
    {{"annulus_of_images", true}, annulus_of_images, ""},
    {{"plain_blocks", true}, plain_blocks, ""},
    {{"thin_layer", true}, thin_layer, ""},
    {{"mesh_file", true}, mesh_file, ""},
    {{"overlapping_blocks", false}, overlapping_blocks, "OVERLAP"},
    {{"straight_side_unmatched", false}, straight_side_unmatched, "THE BLOCKS DO NOT MATCH"},
    {{"arc_side_unmatched", false}, arc_side_unmatched, "THE BLOCKS DO NOT MATCH"},
};

}  // namespace

const std::vector<DomainFamily>& domain_families() {
    static const std::vector<DomainFamily> all = [] {
        std::vector<DomainFamily> v;
        for (const Family& f : kFamilies) v.push_back(f.info);
        return v;
    }();
    return all;
}

DomainCase domain_case(std::uint64_t seed, int number, std::size_t family, double size) {
    Gen g(seed, number, size);
    const Family& f = kFamilies[family % std::size(kFamilies)];
    f.build(g);
    return g.finish(seed, number, f.info.name, f.info.valid, f.refusal);
}

DomainCase domain_case(std::uint64_t seed, int number, double size) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(number), 1u};
    std::mt19937_64 rng(seq);
    return domain_case(seed, number, static_cast<std::size_t>(rng() % std::size(kFamilies)), size);
}

}  // namespace kavren::e2e
