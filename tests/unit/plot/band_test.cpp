// Element search along a side, band clipping with contour pieces, side sample
// points, the window test, the frame-box faces and arrows.
#include "plot/band.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "hpmesh/geometry.hpp"
#include "plot_fixture.hpp"
#include "records/field.hpp"
#include "records/meshgen.hpp"
#include "records/plot.hpp"

namespace kavren::testing {
namespace {

//// search1 ////

class Search1Test : public PlotTest {
  protected:
    struct Found {
        int code = 0;
        std::vector<int> list, npl;
        std::vector<std::array<double, 2>> phys;  // the points on the picture
    };
    Found search(int nel, int iside, int iflag, int npts, int nmax = 100) {
        Found r;
        std::vector<int> list(static_cast<std::size_t>(nmax)), npl(static_cast<std::size_t>(nmax));
        std::vector<double> xe(2 * 1000);
        int nm = nmax;
        r.code = search1(nel, iside, iflag, npts, nm, 1000, list.data(), npl.data(), xe.data());
        int k = 0;
        for (int j = 0; j < nm; ++j) {
            r.list.push_back(list[static_cast<std::size_t>(j)]);
            r.npl.push_back(npl[static_cast<std::size_t>(j)]);
            NodePoints xn;
            nodcor(list[static_cast<std::size_t>(j)], xn);
            for (int l = 0; l < npl[static_cast<std::size_t>(j)]; ++l, ++k) {
                double x, y;
                cordin(xn, xe[static_cast<std::size_t>(2 * k)],
                       xe[static_cast<std::size_t>(2 * k + 1)], x, y);
                r.phys.push_back({x, y});
            }
        }
        return r;
    }
};

TEST_F(Search1Test, AnUnrefinedElementGivesItselfWithAllPoints) {
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    const Found r = search(1, 1, 1, 9);
    ASSERT_EQ(r.code, SEARCH_DONE);
    ASSERT_EQ(r.list, std::vector<int>{1});
    ASSERT_EQ(r.npl, std::vector<int>{9});
    EXPECT_NEAR(r.phys.front()[0], 0.0, 1e-14);
    EXPECT_NEAR(r.phys.back()[0], 1.0, 1e-14);
}

TEST_F(Search1Test, TwiceSplitAcrossTheSideGivesFourElementsOfThreePoints) {
    MeshBuilder b(1, 1);
    // The split whose sons both touch side 1 (they part xi).
    int f = b.split(1, 2);
    NodePoints xn;
    b.split(f, 2);
    b.split(f + 1, 2);
    ASSERT_EQ(b.build(), "");
    nodcor(f, xn);
    const Found r = search(1, 1, 1, 9);
    ASSERT_EQ(r.code, SEARCH_DONE);
    ASSERT_EQ(r.list.size(), 4u);
    for (int n : r.npl) EXPECT_EQ(n, 3);
    // The other direction: only the son along side 1.
    MeshBuilder c(1, 1);
    const int g = c.split(1, 1);
    ASSERT_EQ(c.build(), "");
    const Found s = search(1, 1, 1, 9);
    ASSERT_EQ(s.list.size(), 1u);
    NodePoints yn;
    nodcor(s.list[0], yn);
    EXPECT_NEAR(std::min(yn(2, 1), yn(2, 3)), 0.0, 1e-14);
    EXPECT_TRUE(s.list[0] == g || s.list[0] == g + 1);
    EXPECT_EQ(s.npl[0], 9);
}

TEST_F(Search1Test, EverySideAndFlagRunsOneWay) {
    MeshBuilder b(1, 1);
    const auto sons = b.split4(1);
    b.split4(sons[2]);
    ASSERT_EQ(b.build(), "");
    // Side 1 y = 0, side 2 x = 1, side 3 y = 1, side 4 x = 0; t is x on sides
    // 1 and 3, y on sides 2 and 4.
    for (int side = 1; side <= 4; ++side)
        for (int flag = 1; flag <= 2; ++flag) {
            SCOPED_TRACE(side * 10 + flag);
            const Found r = search(1, side, flag, 9);
            ASSERT_EQ(r.code, SEARCH_DONE);
            const int c = side % 2 == 1 ? 0 : 1;
            const double fixed = side == 1 || side == 4 ? 0.0 : 1.0;
            for (std::size_t i = 0; i < r.phys.size(); ++i) {
                EXPECT_NEAR(r.phys[i][1 - c], fixed, 1e-14);
                if (i > 0) {
                    const double step = r.phys[i][c] - r.phys[i - 1][c];
                    if (flag == 1)
                        EXPECT_GE(step, 0.0);
                    else
                        EXPECT_LE(step, 0.0);
                }
            }
            EXPECT_NEAR(r.phys.front()[c], flag == 1 ? 0.0 : 1.0, 1e-14);
            EXPECT_NEAR(r.phys.back()[c], flag == 1 ? 1.0 : 0.0, 1e-14);
        }
}

TEST_F(Search1Test, FailuresAreReportedWithTheirStatus) {
    MeshBuilder b(1, 1);
    b.split(1, 2);
    ASSERT_EQ(b.build(), "");
    const std::size_t m = mark();
    const Found full = search(1, 1, 1, 9, 1);
    EXPECT_EQ(full.code, SEARCH_LIST_FULL);
    EXPECT_EQ(full.list.size(), 1u);
    EXPECT_NE(since(m).find("TOO SHORT LIST OF OUTPUT ELEMENTS IN SEARCH1"), std::string::npos);
    const std::size_t m2 = mark();
    const Found bad = search(1, 5, 1, 9);
    EXPECT_EQ(bad.code, SEARCH_BAD_INPUT);
    EXPECT_TRUE(bad.list.empty());
    EXPECT_NE(since(m2).find("WRONG SIDE NUMBER ON INPUT TO SEARCH1"), std::string::npos);
}

//// quadr1 ////

double area(const double* p, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        s += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    return s / 2.0;
}

double dist_to_segment(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

TEST(Quadr1, BandsTileRandomConvexCellsOfLinearFields) {
    std::mt19937 g(17);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        // A convex quadrilateral: four points on a circle in order, jittered radius.
        double x[4], y[4];
        const double a0 = d(g);
        for (int i = 0; i < 4; ++i) {
            const double a = a0 + i * M_PI / 2.0 + 0.5 * d(g), r = 1.0 + 0.2 * d(g);
            x[i] = r * std::cos(a);
            y[i] = r * std::sin(a);
        }
        const double c0 = d(g), cx = d(g), cy = d(g);
        auto field = [&](double px, double py) { return c0 + cx * px + cy * py; };
        double f0[4];
        for (int i = 0; i < 4; ++i) f0[i] = field(x[i], y[i]);
        const double lo = *std::min_element(f0, f0 + 4) - 0.05,
                     hi = *std::max_element(f0, f0 + 4) + 0.05;
        const int nb = 7;
        double total = 0.0;
        for (int m = 0; m < nb; ++m) {
            const double flo = lo + m * (hi - lo) / nb, fhi = lo + (m + 1) * (hi - lo) / nb;
            double f[4] = {f0[0], f0[1], f0[2], f0[3]};
            double pxy[2 * 12], seg[4 * 4];
            int np = 0, nseg = 0;
            quadr1(x, y, f, flo, fhi, np, pxy, nseg, seg);
            total += area(pxy, np);
            for (int i = 0; i < np; ++i) {
                const double v = field(pxy[2 * i], pxy[2 * i + 1]);
                EXPECT_GE(v, flo - 1e-9);
                EXPECT_LE(v, fhi + 1e-9);
            }
            for (int s = 0; s < nseg; ++s)
                for (int e = 0; e < 2; ++e) {
                    const double px = seg[4 * s + 2 * e], py = seg[4 * s + 2 * e + 1];
                    EXPECT_NEAR(field(px, py), flo, 1e-9);
                    double best = 1e10;
                    for (int i = 0; i < 4; ++i)
                        best = std::min(best, dist_to_segment(px, py, x[i], y[i], x[(i + 1) % 4],
                                                              y[(i + 1) % 4]));
                    EXPECT_LT(best, 1e-12);
                }
            // A band above the lowest cuts the cell along its lower level.
            if (m > 0 && flo > *std::min_element(f0, f0 + 4) &&
                flo < *std::max_element(f0, f0 + 4)) {
                EXPECT_EQ(nseg, 1);
            }
        }
        const double cell[8] = {x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]};
        EXPECT_NEAR(total, area(cell, 4), 1e-12);
    }
}

TEST(Quadr1, TheTwoStatedCases) {
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    double pxy[24], seg[16];
    int np = 0, nseg = 0;
    double flat[4] = {1, 1, 1, 1};
    quadr1(x, y, flat, 1.0, 2.0, np, pxy, nseg, seg);
    EXPECT_EQ(np, 4);
    EXPECT_EQ(nseg, 0);
    EXPECT_DOUBLE_EQ(flat[0], 1.0 + 0.0010000000474974513);
    double f[4] = {0, 0, 2, 2};
    quadr1(x, y, f, 1.0, 3.0, np, pxy, nseg, seg);
    ASSERT_EQ(np, 4);
    ASSERT_EQ(nseg, 1);
    // From the crossing on edge 4 -> 1 to the crossing on edge 2 -> 3.
    EXPECT_DOUBLE_EQ(seg[0], 0.0);
    EXPECT_DOUBLE_EQ(seg[1], 0.5);
    EXPECT_DOUBLE_EQ(seg[2], 1.0);
    EXPECT_DOUBLE_EQ(seg[3], 0.5);
}

TEST(Quadr, PolygonsOfStatedCells) {
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    using P = std::array<double, 2>;
    const struct {
        double f[4], flo, fhi;
        std::vector<P> polygon;
    } cases[] = {
        // Every value on the lower level: inside, and not raised.
        {{1, 1, 1, 1}, 1, 2, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        // Every value on the upper level: above the band.
        {{2, 2, 2, 2}, 1, 2, {}},
        {{-1, -1, -1, -1}, 1, 2, {}},
        // Two crossings and two vertices.
        {{0, 0, 2, 2}, 1, 3, {{1, 0.5}, {1, 1}, {0, 1}, {0, 0.5}}},
        // A strip through the cell: four crossings.
        {{0, 0, 4, 4}, 1, 3, {{1, 0.25}, {1, 0.75}, {0, 0.75}, {0, 0.25}}},
        // A corner cut off below the band.
        {{0, 2, 2, 2}, 1, 3, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}},
        // A single vertex on the lower level: the polygon shrinks to it.
        {{1, 0, 0, 0}, 1, 2, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.f[0] << " " << c.f[1] << " " << c.f[2] << " "
                                          << c.f[3] << " [" << c.flo << ", " << c.fhi << ")");
        double pxy[2 * 12];
        int np = -1;
        quadr(x, y, c.f, c.flo, c.fhi, np, pxy);
        ASSERT_EQ(np, static_cast<int>(c.polygon.size()));
        for (int i = 0; i < np; ++i) {
            EXPECT_DOUBLE_EQ(pxy[2 * i], c.polygon[static_cast<std::size_t>(i)][0]) << i;
            EXPECT_DOUBLE_EQ(pxy[2 * i + 1], c.polygon[static_cast<std::size_t>(i)][1]) << i;
        }
    }
}

TEST(Quadr, SamePolygonAsTheClipWithContourPiecesOffTheLevels) {
    std::mt19937 g(5);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int trial = 0; trial < 500; ++trial) {
        double x[4], y[4], f[4];
        for (int i = 0; i < 4; ++i) {
            x[i] = (i == 1 || i == 2 ? 1.0 : 0.0) + 0.3 * d(g);
            y[i] = (i >= 2 ? 1.0 : 0.0) + 0.3 * d(g);
            f[i] = 2.0 * d(g);
        }
        const double flo = d(g), fhi = flo + 0.1 + std::abs(d(g));
        double f1[4] = {f[0], f[1], f[2], f[3]};
        double a[2 * 12], b[2 * 12], seg[4 * 4];
        int na = 0, nb = 0, nseg = 0;
        quadr(x, y, f, flo, fhi, na, a);
        quadr1(x, y, f1, flo, fhi, nb, b, nseg, seg);
        ASSERT_EQ(na, nb) << trial;
        for (int i = 0; i < 2 * na; ++i) EXPECT_EQ(a[i], b[i]) << trial << " " << i;
    }
}

//// nelxy ////

class NelxyTest : public PlotTest {
  protected:
    // The vertex nicknames of the initial elements as the hand-over leaves
    // them: the nodes at the corners of each initial square, found among the
    // vertices of the active elements.
    void hand_over_vertices(int nx, int ny,
                            const std::function<std::array<double, 2>(double, double)>& map) {
        celem0 = Celem0{};
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                const std::array<double, 2> corner[4] = {map(i - 1, j - 1), map(i, j - 1),
                                                         map(i, j), map(i - 1, j)};
                for (int k = 1; k <= 4; ++k) {
                    int nel = 0;
                    for (int e = 1; e <= cdata.NRELEM; ++e) {
                        nel = nelcon(nel);
                        for (int v = 1; v <= 4; ++v) {
                            const int nick = celem.NICK(v, slot_of(nel));
                            const int node = node_of(nick);
                            if (nick > 0 && cnode.XNOD(1, node) == corner[k - 1][0] &&
                                cnode.XNOD(2, node) == corner[k - 1][1])
                                celem0.NICK0(k, (j - 1) * nx + i) = nick;
                        }
                    }
                    ASSERT_NE(celem0.NICK0(k, (j - 1) * nx + i), 0) << i << " " << j << " " << k;
                }
            }
    }
};

TEST_F(NelxyTest, FindsTheActiveElementInTwoSonFamiliesAndByHangingNodes) {
    // Two squares distorted by a bilinear map (their sides stay straight,
    // the elements are no parallelograms). Element 1 parted across xi, element
    // 2 into four, its quarter at vertex 2 parted across xi again: hanging
    // nodes at (1, 0.5) on the right son of element 1 and at (1.75, 0.5) on
    // the quarter above.
    const auto map = [](double x, double y) {
        return std::array<double, 2>{x + 0.15 * x * y, y + 0.1 * x * y};
    };
    MeshBuilder b(2, 1);
    b.map(map);
    b.split(1, 2);
    const auto quarters = b.split4(2);
    b.split(quarters[1], 2);
    ASSERT_EQ(b.build(), "");
    ASSERT_TRUE(database_consistent());
    hand_over_vertices(2, 1, map);

    const double local[][2] = {{0, 0},       {-0.95, -0.95}, {0.95, -0.95},
                               {0.95, 0.95}, {-0.95, 0.95},  {0.999, 0},
                               {0, -0.999},  {-0.5, 0.7},    {0.3, -0.2}};
    int nel = 0, active = 0;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        nel = nelcon(nel);
        ++active;
        for (const auto& l : local) {
            const auto q = b.logical(nel, l[0], l[1]);
            const auto p = map(q[0], q[1]);
            int found = -1;
            nelxy(p[0], p[1], found);
            EXPECT_EQ(found, nel) << "local " << l[0] << " " << l[1];
        }
    }
    EXPECT_EQ(active, 7);

    // Points on common sides, at the hanging nodes and on the mesh's
    // border: an element whose box holds the point.
    const double shared[][2] = {{1, 0.5}, {1.75, 0.5}, {1, 0.25}, {0.5, 0.5}, {1.5, 0},
                                {2, 1},   {0, 0},      {1, 0},    {1.75, 0.2}};
    for (const auto& s : shared) {
        const auto p = map(s[0], s[1]);
        int found = 0;
        nelxy(p[0], p[1], found);
        ASSERT_NE(found, 0) << s[0] << " " << s[1];
        const auto box = b.box(found);
        EXPECT_TRUE(box[0] - 1e-12 <= s[0] && s[0] <= box[1] + 1e-12 && box[2] - 1e-12 <= s[1] &&
                    s[1] <= box[3] + 1e-12)
            << s[0] << " " << s[1] << " in " << found;
    }

    // Outside the mesh, also on the lines through its sides beyond their ends.
    const double outside[][2] = {{3, 0}, {-1, 0}, {0, 2}, {-0.01, 0.5}, {1, 1.01}, {2.5, 0.5}};
    for (const auto& o : outside) {
        const auto p = map(o[0], o[1]);
        int found = -1;
        nelxy(p[0], p[1], found);
        EXPECT_EQ(found, 0) << o[0] << " " << o[1];
    }
}

TEST_F(NelxyTest, OnCurvedSidesTheElementFoundHoldsThePoint) {
    // Every side bends off its chord. On 3 x 2 squares of order 2 (each side
    // with its mid-side node), refined to hanging nodes, the 9-node maps
    // reproduce this map exactly, so an element holds a point when the
    // point's logical preimage lies in the element's logical box.
    const auto map = [](double x, double y) {
        return std::array<double, 2>{x + 0.15 * y * y, y + 0.1 * x * x};
    };
    MeshBuilder b(3, 2);
    b.map(map);
    b.default_order(2);
    b.split(1, 1);
    b.split4(5);
    b.split(3, 2);
    ASSERT_EQ(b.build(), "");
    ASSERT_TRUE(database_consistent());
    hand_over_vertices(3, 2, map);
    int nel = 0;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        nel = nelcon(nel);
        NodePoints xn;
        nodcor(nel, xn);
        for (double xi : {-1.0, -0.3, 0.6, 1.0})
            for (double eta : {-1.0, 0.2, 0.9}) {
                double x = 0.0, y = 0.0;
                cordin(xn, xi, eta, x, y);
                const auto q = b.logical(nel, xi, eta);
                const auto p = map(q[0], q[1]);
                ASSERT_NEAR(x, p[0], 1e-12) << nel;
                ASSERT_NEAR(y, p[1], 1e-12) << nel;
            }
    }

    // The vertex quadrilateral of initial square (i, j), as handed over.
    auto in_vertex_quadrilateral = [&](int i, int j, const std::array<double, 2>& p) {
        const std::array<double, 2> c[4] = {map(i, j), map(i + 1, j), map(i + 1, j + 1),
                                            map(i, j + 1)};
        for (int k = 0; k < 4; ++k) {
            const auto& a = c[k];
            const auto& e = c[(k + 1) % 4];
            if ((e[0] - a[0]) * (p[1] - a[1]) - (e[1] - a[1]) * (p[0] - a[0]) < 0.0) return false;
        }
        return true;
    };
    // Logical points around the mesh, where the map is one to one.
    std::mt19937 gen(44);
    std::uniform_real_distribution<double> lx(-0.4, 3.4), ly(-0.4, 2.4);
    constexpr double kEdge = 1e-9;
    int inside = 0, beyond_chord = 0;
    for (int n = 0; n < 4000; ++n) {
        const double qx = lx(gen), qy = ly(gen);
        const auto p = map(qx, qy);
        int found = -1;
        nelxy(p[0], p[1], found);
        const double margin = std::min({qx, 3.0 - qx, qy, 2.0 - qy});
        if (margin < -kEdge) {
            EXPECT_EQ(found, 0) << qx << " " << qy;
            continue;
        }
        if (margin > kEdge) {
            ++inside;
            EXPECT_NE(found, 0) << qx << " " << qy;
            const int i = static_cast<int>(qx), j = static_cast<int>(qy);
            if (!in_vertex_quadrilateral(i, j, p)) ++beyond_chord;
        }
        if (found == 0) continue;
        const auto box = b.box(found);
        EXPECT_TRUE(box[0] - kEdge <= qx && qx <= box[1] + kEdge && box[2] - kEdge <= qy &&
                    qy <= box[3] + kEdge)
            << qx << " " << qy << " in " << found;
    }
    EXPECT_GT(inside, 2000);
    // Points between a curved side and its chord, outside the vertex
    // quadrilateral of their own initial element.
    EXPECT_GT(beyond_chord, 50);
}

TEST_F(NelxyTest, NoVerticesHandedOverFindsNothing) {
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    celem0 = Celem0{};
    int found = -1;
    nelxy(0.5, 0.5, found);
    EXPECT_EQ(found, 0);
}

//// sort3d ////

TEST(Sort3d, KeysAscendAndTheirColumnsMoveWithThem) {
    std::mt19937 g(3);
    std::uniform_int_distribution<int> d(-20, 20);
    std::vector<float> big(HEAP_ENTRIES);
    for (float& k : big) k = static_cast<float>(d(g)) / 4.0f;
    const std::vector<std::vector<float>> cases = {
        {}, {5}, {1, 2, 3, 4}, {4, 3, 2, 1}, {2, 2, 1, 1, 2}, {0.5f, -3, 7, 7, -3, 0.25f, 9}, big};
    for (const auto& keys : cases) {
        SCOPED_TRACE(keys.size());
        const int n = static_cast<int>(keys.size());
        for (int i = 1; i <= HEAP_ENTRIES; ++i) {
            cworksp.HKEY(i) = i <= n ? keys[static_cast<std::size_t>(i - 1)] : -100.0f - i;
            cworksp.IHEAP(i, 1) = i;
            cworksp.IHEAP(i, 2) = 7 * i;
            cworksp.IHEAP(i, 3) = -i;
        }
        sort3d(n);
        std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
        for (int i = 1; i <= n; ++i) {
            const int from = cworksp.IHEAP(i, 1);
            ASSERT_TRUE(from >= 1 && from <= n && !seen[static_cast<std::size_t>(from)]) << i;
            seen[static_cast<std::size_t>(from)] = true;
            EXPECT_EQ(cworksp.HKEY(i), keys[static_cast<std::size_t>(from - 1)]);
            EXPECT_EQ(cworksp.IHEAP(i, 2), 7 * from);
            EXPECT_EQ(cworksp.IHEAP(i, 3), -from);
            if (i > 1) {
                EXPECT_LE(cworksp.HKEY(i - 1), cworksp.HKEY(i)) << i;
            }
        }
        // Entries beyond n stay where they are.
        if (n < HEAP_ENTRIES) {
            EXPECT_EQ(cworksp.IHEAP(n + 1, 1), n + 1);
            EXPECT_EQ(cworksp.HKEY(n + 1), -100.0f - (n + 1));
        }
    }
}

TEST(Sort3d, SiftDownTakesTheLargerChildTheRightOneOnATie) {
    const struct {
        std::vector<float> keys;
        int lands;  // where entry 1 ends up
    } cases[] = {
        {{1, 5, 5}, 3},       {{1, 6, 5}, 2}, {{1, 5, 6}, 3},
        {{1, 5}, 2},          {{9, 5, 5}, 1}, {{5, 5, 5}, 1},  // equal to its children: no move
        {{1, 8, 2, 3, 7}, 5},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.keys.size());
        for (int i = 1; i <= n; ++i) {
            cworksp.HKEY(i) = c.keys[static_cast<std::size_t>(i - 1)];
            cworksp.IHEAP(i, 1) = i;
        }
        sortdn(1, n);
        int at = 0;
        for (int i = 1; i <= n; ++i)
            if (cworksp.IHEAP(i, 1) == 1) at = i;
        EXPECT_EQ(at, c.lands) << c.keys.size() << " " << c.keys[1];
    }
}

//// quaint, inwind, view, arrow ////

NodePoints square(double x0, double y0, double s) {
    NodePoints p;
    static constexpr double kXi[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
    static constexpr double kEta[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};
    for (int k = 1; k <= 9; ++k) {
        p(1, k) = x0 + s * (kXi[k - 1] + 1.0) / 2.0;
        p(2, k) = y0 + s * (kEta[k - 1] + 1.0) / 2.0;
    }
    return p;
}

TEST(Quaint, StraightSidesTakeTwoPointsOnlyWithTheSwitch) {
    const NodePoints p = square(0.0, 0.0, 1.0);
    cxmin = {0.0, 1.0, 0.0, 1.0};
    for (int istrt : {1, 0})
        for (int side = 1; side <= 4; ++side) {
            cgraph.ISTRT = istrt;
            double pts[2 * 20], lin[2 * 20];
            int npt = 0, nlin = 1;
            quaint(side, p, npt, nlin, 1.0, pts, lin);
            EXPECT_EQ(npt, istrt == 1 ? 2 : 9);
            EXPECT_EQ(nlin, npt);  // every point but the very first
            // From vertex side to the next vertex.
            EXPECT_DOUBLE_EQ(pts[0], p(1, side));
            EXPECT_DOUBLE_EQ(pts[2 * npt - 2], p(1, side % 4 + 1));
            EXPECT_DOUBLE_EQ(pts[2 * npt - 1], p(2, side % 4 + 1));
        }
    cgraph.ISTRT = 0;
}

// A side is straight when the triangle of its nodes is small against the
// picture: the cross product within 1E-4 of the square of the picture's size.
// The mesh and its picture at any scale and place take the same sides.
TEST(Quaint, ASideIsStraightAgainstTheSizeOfThePicture) {
    struct Case {
        double bend;  // of side 1's middle node, across the unit side
        bool straight;
    };
    const Case cases[] = {{0.0, true}, {0.5e-4, true}, {0.99e-4, true}, {1.01e-4, false},
                          {2e-4, false}, {0.1, false}};
    for (const double scale : {1e-6, 1e-3, 1.0, 1e3})
        for (const double shift : {0.0, 1e3})
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << "scale " << scale << ", shift " << shift
                                                  << ", bend " << c.bend);
                NodePoints p = square(shift, shift, scale);
                p(2, 5) -= c.bend * scale;
                // A window of size 2 (the element and as much beside it) takes
                // four times the bend of a window of size 1.
                EXPECT_EQ(straight_side(1, p, scale), c.straight);
                EXPECT_EQ(straight_side(1, p, 2.0 * scale), c.bend < 4e-4);
            }
}

TEST(Inwind, BorderPointsAndAWindowInsideOneElement) {
    const NodePoints p = square(0.0, 0.0, 1.0);
    EXPECT_FALSE(inwind(1.0, 2.0, 0.0, 1.0, p));    // touches the window along x = 1 only
    EXPECT_FALSE(inwind(-1.0, 0.0, -1.0, 0.0, p));  // a corner on the border
    EXPECT_TRUE(inwind(0.4, 0.45, 0.4, 0.45, p));   // the window inside the element
    EXPECT_TRUE(inwind(0.9, 2.0, 0.9, 2.0, p));     // vertex 3 inside
}

class BandDrawTest : public PlotTest {
  protected:
    // Screen lines that one mline leaves (its closed outline).
    std::size_t per_line() {
        screen->drawn.clear();
        int icol = 0;
        mline(0.1, 0.1, 0.2, 0.2, icol);
        const std::size_t n = screen->of(Drawn::LINE).size();
        screen->drawn.clear();
        return n;
    }
};

TEST_F(BandDrawTest, ViewDrawsEachFaceFromExactlyOneSide) {
    open_window();
    cxmin = {0.0, 1.0, 0.0, 1.0};
    setscale();
    const double x[8] = {0, 1, 1, 0, 0, 1, 1, 0}, y[8] = {0, 0, 1, 1, 0, 0, 1, 1},
                 z[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    double xs[8], ys[8];
    for (int i = 0; i < 8; ++i) {
        xs[i] = x[i] + 0.3 * y[i];
        ys[i] = z[i] + 0.2 * y[i];
    }
    const std::size_t l = per_line();
    ASSERT_GT(l, 0u);
    for (int face = 1; face <= 6; ++face) {
        int drawn = 0;
        for (int s : {1, -1}) {
            screen->drawn.clear();
            view(s, face, x, y, z, xs, ys, 0.3, -1.0, 0.4);
            const std::size_t lines = screen->of(Drawn::LINE).size();
            EXPECT_TRUE(lines == 0 || lines == 4 * l);
            drawn += lines == 4 * l;
        }
        EXPECT_EQ(drawn, 1) << face;
        // Seen edge-on: neither.
        for (int s : {1, -1}) {
            screen->drawn.clear();
            view(s, 5, x, y, z, xs, ys, 1.0, 0.0, 0.0);
            EXPECT_TRUE(screen->of(Drawn::LINE).empty());
        }
    }
}

TEST_F(BandDrawTest, ArrowIsTwoHeadLinesAndTheShaft) {
    open_window();
    cxmin = {0.0, 1.0, 0.0, 1.0};
    setscale();
    const std::size_t l = per_line();
    arrow(0.0, 0.0, 1.0, 0.0, 0);
    const auto lines = screen->of(Drawn::LINE);
    ASSERT_EQ(lines.size(), 3 * l);
    // The head lines end at the tip, the shaft starts at the tail.
    const Pixel tip = lines[2 * l].points[1];
    EXPECT_EQ(lines[0].points[1], tip);
    EXPECT_EQ(lines[l].points[1], tip);
    EXPECT_NE(lines[0].points[0], lines[l].points[0]);
}

}  // namespace
}  // namespace kavren::testing
