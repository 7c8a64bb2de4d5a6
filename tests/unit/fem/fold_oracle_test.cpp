// The fold check of the element map against an oracle that knows nothing of
// Bernstein nets: the Jacobian from bjcbian on a dense grid of the master
// square, each low point of the grid refined by a compass search clamped to
// the square. Random perturbed 9-node maps from a fixed seed, sound and
// folded, many of them scaled to bring their minimum close to zero, where
// folds are narrow and lie between the points of any fixed grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "fem/shape.hpp"

namespace kavren::testing {
namespace {

// Master positions of the nine local nodes.
constexpr double MX[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
constexpr double MY[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};

struct Map {
    double xnod[18];
};

double jacobian(const Map& m, double xi, double eta) {
    double a11, a12, a21, a22, x, y, d1, d2, d3, d4, detj;
    bjcbian(m.xnod, xi, eta, a11, a12, a21, a22, x, y, d1, d2, d3, d4, detj);
    return detj;
}

// Half the largest sum of squares of the map derivatives at the points of a
// 9 x 9 grid: the Jacobian of a map that is a rotation and scaling.
double map_scale(const Map& m) {
    double s = 0.0;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) {
            double a11, a12, a21, a22, x, y, d1, d2, d3, d4, detj;
            bjcbian(m.xnod, -1.0 + i / 4.0, -1.0 + j / 4.0, a11, a12, a21, a22, x, y, d1, d2, d3,
                    d4, detj);
            s = std::max(s, 0.5 * (a11 * a11 + a12 * a12 + a21 * a21 + a22 * a22));
        }
    return s;
}

// Points of the oracle's grid a direction, 1/12 apart.
constexpr int NGRID = 25;
double grid_point(int i) {
    return -1.0 + 2.0 * i / (NGRID - 1);
}

// The smallest Jacobian at a 3 x 3 stencil of width h about (xi, eta),
// clamped to the square, moving to the lowest point or halving h, until h is
// below 1e-9: a local minimum of the Jacobian on the closed square, its value
// within some 1e-18 of the Jacobian's second derivatives.
double compass_search(const Map& m, double xi, double eta, double h) {
    double best = jacobian(m, xi, eta);
    while (h > 1e-9) {
        double bx = xi, by = eta;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (di == 0 && dj == 0) continue;
                const double x = std::clamp(xi + di * h, -1.0, 1.0);
                const double y = std::clamp(eta + dj * h, -1.0, 1.0);
                const double v = jacobian(m, x, y);
                if (v < best) {
                    best = v;
                    bx = x;
                    by = y;
                }
            }
        if (bx == xi && by == eta)
            h *= 0.5;
        else {
            xi = bx;
            eta = by;
        }
    }
    return best;
}

// The oracle: the smallest Jacobian on the closed master square. The grid's
// local minima (no lower neighbour among the eight), the four lowest, are
// refined by the compass search.
double oracle_minimum(const Map& m) {
    static double v[NGRID][NGRID];
    for (int j = 0; j < NGRID; ++j)
        for (int i = 0; i < NGRID; ++i) v[i][j] = jacobian(m, grid_point(i), grid_point(j));
    struct Low {
        double value;
        int i, j;
    };
    std::vector<Low> lows;
    for (int j = 0; j < NGRID; ++j)
        for (int i = 0; i < NGRID; ++i) {
            bool lowest = true;
            for (int dj = -1; dj <= 1 && lowest; ++dj)
                for (int di = -1; di <= 1 && lowest; ++di) {
                    const int a = i + di, b = j + dj;
                    if (a < 0 || b < 0 || a >= NGRID || b >= NGRID || (di == 0 && dj == 0))
                        continue;
                    lowest = v[i][j] <= v[a][b];
                }
            if (lowest) lows.push_back({v[i][j], i, j});
        }
    std::sort(lows.begin(), lows.end(),
              [](const Low& a, const Low& b) { return a.value < b.value; });
    double best = lows.front().value;
    for (std::size_t k = 0; k < std::min<std::size_t>(4, lows.size()); ++k)
        best = std::min(best, compass_search(m, grid_point(lows[k].i), grid_point(lows[k].j),
                                             1.0 / (NGRID - 1)));
    return best;
}

// Whether the Jacobian shows a fold at the points of an n x n grid, corners
// and sides included: not positive inside, below -1e-10 of the scale on a side.
bool grid_shows_fold(const Map& m, int n, double scale) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double d = jacobian(m, -1.0 + 2.0 * i / (n - 1), -1.0 + 2.0 * j / (n - 1));
            const bool side = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            if (side ? d < -1e-10 * scale : d <= 0.0) return true;
        }
    return false;
}

// The square [-1, 1]^2 itself plus t times the displacement d.
Map displaced(const double* d, double t) {
    Map m;
    for (int k = 0; k < 9; ++k) {
        m.xnod[2 * k] = MX[k] + t * d[2 * k];
        m.xnod[2 * k + 1] = MY[k] + t * d[2 * k + 1];
    }
    return m;
}

// The smallest Jacobian of displaced(d, t) on the oracle's grid, for any t:
// the Jacobian at a point is a quadratic in t, fitted from t = 0, 1/2, 1.
class GridFamily {
  public:
    explicit GridFamily(const double* d) {
        const Map m0 = displaced(d, 0.0), mh = displaced(d, 0.5), m1 = displaced(d, 1.0);
        for (int j = 0; j < NGRID; ++j)
            for (int i = 0; i < NGRID; ++i) {
                const double f0 = jacobian(m0, grid_point(i), grid_point(j));
                const double fh = jacobian(mh, grid_point(i), grid_point(j));
                const double f1 = jacobian(m1, grid_point(i), grid_point(j));
                q_.push_back({f0, -3.0 * f0 + 4.0 * fh - f1, 2.0 * f0 - 4.0 * fh + 2.0 * f1});
            }
    }
    double minimum(double t) const {
        double best = INFINITY;
        for (const auto& q : q_) best = std::min(best, q[0] + t * (q[1] + t * q[2]));
        return best;
    }

  private:
    std::vector<std::array<double, 3>> q_;
};

// Moves and turns the map, scales it by s and stretches it by r along the
// direction at angle phi.
void place(Map& m, double s, double theta, double r, double phi, double tx, double ty) {
    const double c = std::cos(phi), sn = std::sin(phi);
    const double ct = std::cos(theta), st = std::sin(theta);
    for (int k = 0; k < 9; ++k) {
        double x = m.xnod[2 * k], y = m.xnod[2 * k + 1];
        // Stretch along (c, sn).
        const double along = x * c + y * sn;
        x += (r - 1.0) * along * c;
        y += (r - 1.0) * along * sn;
        m.xnod[2 * k] = s * (ct * x - st * y) + tx;
        m.xnod[2 * k + 1] = s * (st * x + ct * y) + ty;
    }
}

// Disagreement is allowed only where the oracle's minimum lies within MARGIN
// times the map's scale of zero.
constexpr double MARGIN = 1e-8;
// The maps, in parts of their own seeds, so that each part is a test of a
// few seconds also under the sanitizers.
constexpr int NMAPS = 10000;
constexpr int NPARTS = 4;

class FoldOracle : public ::testing::TestWithParam<int> {};

TEST_P(FoldOracle, MapFoldsAgreesWithTheOracleOnRandomMaps) {
    const int part = GetParam();
    std::mt19937_64 rng(0x5eed2024 + part);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), ratio(0.0, 1.0);
    int folded = 0, sound = 0, within = 0, narrow = 0, grid_misses = 0, disagree = 0;
    int tested = 0;
    for (int n = 0; tested < NMAPS / NPARTS; ++n) {
        double d[18];
        const bool near_zero = n % 2 == 1;
        // Vertices, mid-side nodes and the interior node move by amounts of
        // their own.
        const double av = 0.7 * ratio(rng), am = 0.7 * ratio(rng), ac = 0.7 * ratio(rng);
        for (int k = 0; k < 9; ++k) {
            const double a = k < 4 ? av : (k < 8 ? am : ac);
            d[2 * k] = a * unit(rng);
            d[2 * k + 1] = a * unit(rng);
        }
        double t = 1.0;
        if (near_zero) {
            // Scale the displacement so that the grid's minimum is close to a
            // target of either sign, from 1e-7 to 1e-1 (the square's Jacobian
            // is 1): bisection between the square (t = 0) and a t that folds.
            const GridFamily family(d);
            double hi = 1.0;
            while (family.minimum(hi) >= 0.0 && hi < 64.0) hi *= 2.0;
            if (family.minimum(hi) >= 0.0) continue;
            const double target =
                (n % 4 == 1 ? 1.0 : -1.0) * std::pow(10.0, -7.0 + 6.0 * ratio(rng));
            double lo = 0.0;
            for (int it = 0; it < 50; ++it) {
                const double mid = 0.5 * (lo + hi);
                (family.minimum(mid) > target ? lo : hi) = mid;
            }
            t = lo;
        }
        Map m = displaced(d, t);
        place(m, std::pow(10.0, 3.0 * unit(rng)), 3.2 * unit(rng), 1.0 + 3.0 * ratio(rng),
              3.2 * unit(rng), 1e3 * unit(rng), 1e3 * unit(rng));
        const double scale = map_scale(m);
        const double low = oracle_minimum(m);
        const bool folds = map_folds(m.xnod);
        ++tested;
        if (std::fabs(low) <= MARGIN * scale) {
            ++within;
            continue;
        }
        const bool truth = low < 0.0;
        ++(truth ? folded : sound);
        if (truth && !grid_shows_fold(m, 17, scale)) {
            ++grid_misses;
            if (low > -1e-3 * scale) ++narrow;
        }
        if (folds != truth) {
            ++disagree;
            if (disagree <= 5) {
                std::printf("disagreement: map %d, minimum %.3e of scale %.3e, map_folds %d\n", n,
                            low, scale, folds ? 1 : 0);
                for (int k = 0; k < 18; ++k) std::printf(" %.17g", m.xnod[k]);
                std::printf("\n");
            }
        }
    }
    const int decided = folded + sound;
    std::printf(
        "part %d of %d: maps %d: folded %d, sound %d, within %.0e of zero %d; folds the "
        "17 x 17 grid misses %d (%d of depth below 1e-3); disagreements %d\n",
        part + 1, NPARTS, tested, folded, sound, MARGIN, within, grid_misses, narrow, disagree);
    EXPECT_EQ(disagree, 0);
    // The mix holds what it is for.
    EXPECT_GT(folded, decided / 4);
    EXPECT_GT(sound, decided / 4);
    EXPECT_GT(grid_misses, 50);
}

INSTANTIATE_TEST_SUITE_P(Parts, FoldOracle, ::testing::Range(0, NPARTS));

}  // namespace
}  // namespace kavren::testing
