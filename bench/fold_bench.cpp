// The fold check of the element map (map_folds) on one element: time per
// check, and the pieces of the Bernstein net it examined ("pieces"). A sound
// curved element is certified at once; a bulge whose net is not positive is
// subdivided a few times; the cusp, whose Jacobian vanishes to second order
// along a collapsed side, reaches the depth bound along that side; the sliver
// of aspect 1e11 stops at the count of pieces. The last two are the worst
// cases.
#include <benchmark/benchmark.h>

#include <cmath>

#include "fem/shape.hpp"

namespace {

using namespace kavren;

// Master positions of the nine local nodes.
constexpr double MX[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
constexpr double MY[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};

struct Element {
    const char* name;
    void (*map)(double xi, double eta, double& x, double& y);
};

const Element kElements[] = {
    {"annulus sector",
     [](double xi, double eta, double& x, double& y) {
         const double r = 2.0 + 0.5 * xi, th = 0.4 + 0.3 * eta;
         x = r * std::cos(th);
         y = r * std::sin(th);
     }},
    {"bulge",
     [](double xi, double eta, double& x, double& y) {
         x = xi + 0.45 * (1.0 - xi * xi) * (1.0 - eta * eta);
         y = eta;
     }},
    {"cusp",
     [](double xi, double eta, double& x, double& y) {
         x = 0.25 * xi * (1.0 + eta) * (1.0 + eta);
         y = eta;
     }},
    {"sliver",
     [](double xi, double eta, double& x, double& y) {
         x = xi;
         y = 1e-11 * eta;
     }},
};

void BM_map_folds(benchmark::State& state) {
    const Element& e = kElements[state.range(0)];
    double xnod[18];
    for (int k = 0; k < 9; ++k) e.map(MX[k], MY[k], xnod[2 * k], xnod[2 * k + 1]);
    const double before = fold_stats.pieces;
    for (auto _ : state) benchmark::DoNotOptimize(map_folds(xnod));
    state.SetLabel(e.name);
    state.counters["pieces"] =
        (fold_stats.pieces - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_map_folds)->DenseRange(0, 3);

}  // namespace
