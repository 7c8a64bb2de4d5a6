// Element search and band geometry.
#include "plot/band.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "control/messages.hpp"
#include "fem/shape.hpp"
#include "graphics/draw.hpp"
#include "hpmesh/geometry.hpp"
#include "hpmesh/tree.hpp"
#include "records/field.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "records/plot.hpp"
#include "records/window.hpp"
#include "support/format.hpp"

namespace kavren {

//// search1 ////

namespace {

constexpr int kSearchStack = 1000;
constexpr int kSearchLevels = 20;

int search_failed(int code, std::initializer_list<const char*> lines) {
    for (const char* l : lines) write_terminal(fmt::list({l}));
    runtime_pause();
    return code;
}

}  // namespace

int search1(int nel, int iside, int iflag, int npts, int& nmax, int kmax, int* list, int* nplist,
            double* xieta) {
    const int capacity = nmax;
    nmax = 0;
    if (nel < 1 || nel > cdata.NRELIN)
        return search_failed(SEARCH_BAD_INPUT, {"WRONG ELEMENT NUMBER ON INPUT TO SEARCH1"});
    if (iside < 1 || iside > 4)
        return search_failed(SEARCH_BAD_INPUT, {"WRONG SIDE NUMBER ON INPUT TO SEARCH1"});
    if (iflag != 1 && iflag != 2)
        return search_failed(SEARCH_BAD_INPUT, {"WRONG FLAG NUMBER ON INPUT TO SEARCH1"});
    if (npts <= 1) return search_failed(SEARCH_BAD_INPUT, {"WRONG INPUT TO SEARCH1"});

    int npl[kSearchLevels + 1];
    npl[1] = npts;
    for (int k = 2; k <= kSearchLevels; ++k) npl[k] = std::max((npl[k - 1] - 1) / 2 + 1, 2);

    int stack[kSearchStack + 1];
    int top = 0, j = 0, k = 0;
    stack[++top] = nel;
    const bool along_xi = iside == 1 || iside == 3;
    int code = SEARCH_DONE;
    while (top > 0) {
        const int e = stack[top];
        int f = 0;
        findfs(e, f);
        if (f != 0) {
            if (top > kSearchStack - 1) {
                code = search_failed(SEARCH_STACK_FULL,
                                     {"TOO SHORT LOCAL LIST OF ELEMENTS IN SEARCH1"});
                break;
            }
            const int dir = ctree.TREE(4, family_of(f));
            // Direction 1 parts eta: son f along side 1, son f+1 along side 3;
            // direction 2 parts xi: son f along side 4, son f+1 along side 2.
            // Where both lie along the side, son f holds the lower t.
            const bool both = (dir == 1 && !along_xi) || (dir == 2 && along_xi);
            if (!both) {
                int son = f;
                if ((dir == 1 && iside == 3) || (dir == 2 && iside == 2)) son = f + 1;
                stack[top] = son;
            } else {
                // The son met first goes on top.
                stack[top] = iflag == 1 ? f + 1 : f;
                stack[++top] = iflag == 1 ? f : f + 1;
            }
            continue;
        }
        ++j;
        if (j > capacity) {
            --j;
            code =
                search_failed(SEARCH_LIST_FULL, {"TOO SHORT LIST OF OUTPUT ELEMENTS IN SEARCH1"});
            break;
        }
        list[j - 1] = e;
        int levx = 0, levy = 0, org = 0;
        findlvxy(e, levx, levy, org);
        const int lev = along_xi ? levx : levy;
        if (lev > kSearchLevels - 1) {
            --j;
            code =
                search_failed(SEARCH_TOO_DEEP, {"ARE YOU NOT EXEGGARATING WITH THOSE REFINEMENTS?",
                                                "LOCAL LIST IN SEARCH1 MUST BE INCREASED"});
            break;
        }
        const int n = npl[lev + 1];
        nplist[j - 1] = n;
        const double h = static_cast<double>(2.0f / static_cast<float>(n - 1));
        for (int l = 1; l <= n; ++l) {
            double t = (l - 1) * h - 1.0;
            if (iflag == 2) t = -t;
            if (++k > kmax) {
                code = search_failed(SEARCH_POINTS_FULL, {"WRONG INPUT IN SEARCH1"});
                break;
            }
            double& xi = xieta[2 * (k - 1)];
            double& eta = xieta[2 * (k - 1) + 1];
            switch (iside) {
                case 1:
                    xi = t, eta = -1.0;
                    break;
                case 2:
                    xi = 1.0, eta = t;
                    break;
                case 3:
                    xi = t, eta = 1.0;
                    break;
                default:
                    xi = -1.0, eta = t;
                    break;
            }
        }
        if (code != SEARCH_DONE) break;
        --top;
    }
    nmax = j;
    return code;
}

//// quadr1, quadr ////

namespace {

// The contour pieces of a band clip on its lower level: where the outline
// leaves the band downwards a piece opens, where it comes back it closes.
struct Pieces {
    double* seg;
    int nopen = 0, nclose = 0, open_base = 0;
};

// The polygon pxy(1..2, 1..np) of the quadrilateral's part where
// flo <= value < fhi, walked edge by edge from vertex 1; with pieces, also
// the contour pieces on flo.
void clip_band(const double* x, const double* y, const double* f, double flo, double fhi, int& np,
               double* pxy, Pieces* pieces) {
    np = 0;
    auto append = [&](double px, double py) {
        pxy[2 * np] = px;
        pxy[2 * np + 1] = py;
        ++np;
    };
    auto cross = [&](int i, int j, double c, double& cx, double& cy) {
        // Halves where the differences pass the largest double.
        double num = c - f[i], den = f[j] - f[i];
        if (!std::isfinite(num) || !std::isfinite(den)) {
            num = c / 2.0 - f[i] / 2.0;
            den = f[j] / 2.0 - f[i] / 2.0;
        }
        const double s = num / den;
        cx = x[i] + s * (x[j] - x[i]);
        cy = y[i] + s * (y[j] - y[i]);
        append(cx, cy);
    };
    auto open_piece = [&](double cx, double cy) {
        if (pieces == nullptr) return;
        const int slot = pieces->open_base + pieces->nopen++;
        pieces->seg[4 * slot] = cx;
        pieces->seg[4 * slot + 1] = cy;
    };
    auto close_piece = [&](double cx, double cy) {
        if (pieces == nullptr) return;
        // A piece that closes at the polygon's first point opened at its end.
        if (np == 1 && pieces->nclose == 0 && pieces->nopen == 0) pieces->open_base = 1;
        pieces->seg[4 * pieces->nclose + 2] = cx;
        pieces->seg[4 * pieces->nclose + 3] = cy;
        ++pieces->nclose;
    };
    bool inside = flo <= f[0] && f[0] < fhi;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        double cx = 0.0, cy = 0.0;
        if (inside) {
            append(x[i], y[i]);
            if (f[j] >= fhi) {
                cross(i, j, fhi, cx, cy);
                inside = false;
            } else if (f[j] < flo) {
                cross(i, j, flo, cx, cy);
                inside = false;
                open_piece(cx, cy);
            }
        } else if (f[i] >= fhi) {
            if (f[j] >= fhi) continue;
            cross(i, j, fhi, cx, cy);
            if (f[j] < flo) {
                cross(i, j, flo, cx, cy);
                open_piece(cx, cy);
            } else {
                inside = true;
            }
        } else {
            if (f[j] < flo) continue;
            cross(i, j, flo, cx, cy);
            close_piece(cx, cy);
            if (f[j] >= fhi)
                cross(i, j, fhi, cx, cy);
            else
                inside = true;
        }
    }
}

// All four values below the band, or all above it.
bool outside_band(const double* f, double flo, double fhi) {
    return std::all_of(f, f + 4, [&](double v) { return v < flo; }) ||
           std::all_of(f, f + 4, [&](double v) { return v > fhi; });
}

}  // namespace

void quadr1(const double* x, const double* y, double* f, double flo, double fhi, int& np,
            double* pxy, int& nseg, double* seg) {
    nseg = 0;
    np = 0;
    if (outside_band(f, flo, fhi)) return;
    const double lift = 0.0010000000474974513 * (fhi - flo);
    for (int i = 0; i < 4; ++i)
        if (f[i] == flo || f[i] == fhi) f[i] += lift;
    Pieces p{seg};
    clip_band(x, y, f, flo, fhi, np, pxy, &p);
    if (p.open_base + p.nopen > p.nclose && p.nopen > 0) {
        const int last = p.open_base + p.nopen - 1;
        seg[0] = seg[4 * last];
        seg[1] = seg[4 * last + 1];
    }
    nseg = p.nclose;
}

void quadr(const double* x, const double* y, const double* f, double flo, double fhi, int& np,
           double* pxy) {
    np = 0;
    if (outside_band(f, flo, fhi)) return;
    clip_band(x, y, f, flo, fhi, np, pxy, nullptr);
}

//// quaint, inwind, view, arrow ////

double picture_size(double xmin, double xmax, double ymin, double ymax) {
    return std::max(xmax - xmin, ymax - ymin);
}

bool straight_side(int iside, const NodePoints& xnodl, double size) {
    static constexpr int kEnds[4][3] = {{1, 2, 5}, {2, 3, 6}, {3, 4, 7}, {4, 1, 8}};
    const int a = kEnds[iside - 1][0], b = kEnds[iside - 1][1], m = kEnds[iside - 1][2];
    const double c = (xnodl(2, b) - xnodl(2, a)) * (xnodl(1, a) - xnodl(1, m)) -
                     (xnodl(1, b) - xnodl(1, a)) * (xnodl(2, a) - xnodl(2, m));
    // Against the square of the picture's size (1 for a picture of size 1),
    // so that a mesh and its copy at any scale are drawn alike.
    return std::abs(c) < 0.0001 * size * size;
}

void quaint(int iside, const NodePoints& xnodl, int& npt, int& nlin, double sign, double* pts,
            double* lin) {
    // The picture being drawn is the one of the current frame.
    const double size = picture_size(cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX);
    const bool straight = cgraph.ISTRT == 1 && straight_side(iside, xnodl, size);
    const int count = straight ? 2 : 9;
    const double step = straight ? 2.0 : 0.25;
    for (int i = 1; i <= count; ++i) {
        const double t = sign * ((i - 1) * step - 1.0);
        double xi = 0.0, eta = 0.0;
        switch (iside) {
            case 1:
                xi = t, eta = -1.0;
                break;
            case 2:
                xi = 1.0, eta = t;
                break;
            case 3:
                xi = -t, eta = 1.0;
                break;
            default:
                xi = -1.0, eta = -t;
                break;
        }
        double px = 0.0, py = 0.0;
        cordin(xnodl, xi, eta, px, py);
        ++npt;
        pts[2 * (npt - 1)] = px;
        pts[2 * (npt - 1) + 1] = py;
        if (sign == 1.0 && npt != 1) {
            lin[2 * (nlin - 1)] = px;
            lin[2 * (nlin - 1) + 1] = py;
            ++nlin;
        }
    }
}

bool inwind(double xmin, double xmax, double ymin, double ymax, const NodePoints& xy) {
    double bx0 = xy(1, 1), bx1 = xy(1, 1), by0 = xy(2, 1), by1 = xy(2, 1);
    for (int k = 1; k <= 9; ++k) {
        const double x = xy(1, k), y = xy(2, k);
        if (xmin < x && x < xmax && ymin < y && y < ymax) return true;
        bx0 = std::min(bx0, x);
        bx1 = std::max(bx1, x);
        by0 = std::min(by0, y);
        by1 = std::max(by1, y);
    }
    return bx0 < xmax && bx1 > xmin && by0 < ymax && by1 > ymin;
}

void view(int isign, int n, const double* x, const double* y, const double* z, const double* xs,
          const double* ys, double vx, double vy, double vz) {
    static constexpr int kFace[6][5] = {{1, 2, 6, 5, 1}, {2, 3, 7, 6, 2}, {1, 5, 8, 4, 1},
                                        {4, 8, 7, 3, 4}, {4, 3, 2, 1, 4}, {5, 6, 7, 8, 5}};
    const int* c = kFace[n - 1];
    const int a = c[0] - 1, b = c[1] - 1, d = c[2] - 1;
    const double ux = x[b] - x[a], uy = y[b] - y[a], uz = z[b] - z[a];
    const double wx = x[d] - x[b], wy = y[d] - y[b], wz = z[d] - z[b];
    const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
    if (isign * (nx * vx + ny * vy + nz * vz) <= 0.0) return;
    // The edges are drawn in the line colour of the picture, cell 0.
    for (int i = 0; i < 4; ++i) {
        int icol = 0;
        mline(xs[c[i] - 1], ys[c[i] - 1], xs[c[i + 1] - 1], ys[c[i + 1] - 1], icol);
    }
}

void arrow(double x1, double y1, double x2, double y2, int icol) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double ax = x1 - dy / 2.0, ay = y1 + dx / 2.0;
    const double bx = x1 + dy / 2.0, by = y1 - dx / 2.0;
    constexpr double kHead = 0.10000000149011612;
    int c = icol;
    mline(x2 - kHead * (x2 - ax), y2 - kHead * (y2 - ay), x2, y2, c);
    c = icol;
    mline(x2 - kHead * (x2 - bx), y2 - kHead * (y2 - by), x2, y2, c);
    c = icol;
    mline(x1, y1, x2, y2, c);
}

//// nelxy ////

namespace {

// (x, y) inside the quadrilateral of the vertices (vx, vy), in either sense,
// or on its border (within rounding).
bool in_quadrilateral(const double* vx, const double* vy, double x, double y) {
    constexpr double kRound = 1e-12;
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const double ex = vx[i] - vx[j], ey = vy[i] - vy[j];
        const double len2 = ex * ex + ey * ey;
        const double cross = ex * (y - vy[j]) - ey * (x - vx[j]);
        const double along = ex * (x - vx[j]) + ey * (y - vy[j]);
        if (len2 > 0.0 && std::abs(cross) <= kRound * len2 && along >= -kRound * len2 &&
            along <= (1.0 + kRound) * len2)
            return true;
        // The edges that a ray from the point towards +x crosses.
        if ((vy[i] > y) != (vy[j] > y) && x < vx[j] + (y - vy[j]) * ex / ey) inside = !inside;
    }
    return inside;
}

// How far the local point of (x, y) under the 9-node map of node points xn
// lies outside [-1, 1] x [-1, 1]: max(|xi|, |eta|) - 1, not positive inside.
// Newton's method from the centre; infinity when it does not converge.
double local_excess(const NodePoints& xn, double x, double y) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    double xi = 0.0, eta = 0.0;
    for (int iter = 0; iter < 50; ++iter) {
        double v[9], vxi[9], veta[9];
        lagr2d(xi, eta, v, vxi, veta);
        double px = 0.0, py = 0.0, a11 = 0.0, a12 = 0.0, a21 = 0.0, a22 = 0.0;
        for (int k = 1; k <= 9; ++k) {
            px += v[k - 1] * xn(1, k);
            py += v[k - 1] * xn(2, k);
            a11 += vxi[k - 1] * xn(1, k);
            a12 += veta[k - 1] * xn(1, k);
            a21 += vxi[k - 1] * xn(2, k);
            a22 += veta[k - 1] * xn(2, k);
        }
        const double det = a11 * a22 - a12 * a21;
        if (!(std::abs(det) > 0.0)) return kNever;
        const double rx = x - px, ry = y - py;
        const double dxi = (rx * a22 - ry * a12) / det, deta = (ry * a11 - rx * a21) / det;
        xi += dxi;
        eta += deta;
        if (!std::isfinite(xi) || !std::isfinite(eta)) return kNever;
        if (std::abs(dxi) + std::abs(deta) <= 1e-12)
            return std::max(std::abs(xi), std::abs(eta)) - 1.0;
    }
    return kNever;
}

// The active element below initial element nel whose map holds (x, y): the
// tree is walked down, son f before son f + 1, and the first active element
// that holds the point is taken; 0 when none does.
int holder_below(int nel, double x, double y) {
    constexpr double kOnBorder = 1e-10;
    std::vector<int> stack{nel};
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        int f = 0;
        findfs(e, f);
        if (f != 0) {
            stack.push_back(f + 1);
            stack.push_back(f);
            continue;
        }
        NodePoints xn;
        nodcor(e, xn);
        if (local_excess(xn, x, y) <= kOnBorder) return e;
    }
    return 0;
}

// The four vertices of initial element i as handed over; false when one of
// them is not a node.
bool initial_vertices(int i, double* vx, double* vy) {
    for (int k = 1; k <= 4; ++k) {
        const int node = node_of(celem0.NICK0(k, i));
        if (node < 1 || node > MAXNOD) return false;
        vx[k - 1] = cnode.XNOD(1, node);
        vy[k - 1] = cnode.XNOD(2, node);
    }
    return true;
}

}  // namespace

// The quadrilateral of the initial vertices stands in for the initial
// element; its vertices are tested with a crossing count rather than by
// their side signs, so that a point on the line through a side but beyond
// its ends is not taken. A curved side leaves the point between it and its
// chord outside that quadrilateral, or inside a neighbour's: when the
// elements below the chosen initial element do not hold the point, the
// other initial elements are searched in order.
void nelxy(double x, double y, int& nel) {
    nel = 0;
    std::vector<int> known;
    int chosen = 0;
    for (int i = 1; i <= cdata.NRELIN; ++i) {
        double vx[4], vy[4];
        if (!initial_vertices(i, vx, vy)) continue;
        known.push_back(i);
        if (chosen == 0 && in_quadrilateral(vx, vy, x, y)) chosen = i;
    }
    if (chosen != 0) {
        nel = holder_below(chosen, x, y);
        if (nel != 0) return;
    }
    for (int i : known) {
        if (i == chosen) continue;
        nel = holder_below(i, x, y);
        if (nel != 0) return;
    }
}

//// sort3d ////

void swap3d(int i, int j) {
    Cworksp& w = cworksp;
    std::swap(w.HKEY(i), w.HKEY(j));
    for (int c = 1; c <= 3; ++c) std::swap(w.IHEAP(i, c), w.IHEAP(j, c));
}

void sortdn(int i, int n) {
    const Cworksp& w = cworksp;
    while (2 * i <= n) {
        int child = 2 * i;
        if (child + 1 <= n && !(w.HKEY(child) > w.HKEY(child + 1))) ++child;
        if (!(w.HKEY(child) > w.HKEY(i))) return;
        swap3d(child, i);
        i = child;
    }
}

void sort3d(int n) {
    n = std::min(n, HEAP_ENTRIES);
    for (int i = n / 2; i >= 1; --i) sortdn(i, n);
    for (int m = n; m >= 2; --m) {
        swap3d(m, 1);
        sortdn(1, m - 1);
    }
}

}  // namespace kavren
