// The curved example project examples/ring as the README runs it: a quarter
// ring made by ELLIPSE, ARC (from a point file) and CONNECT, the exact
// solution u = atan(10 (r - 1.5)), seven solves with h and p steps in turn,
// and three plots. The run must end below 1 % relative H1 error and its
// plots must render. The project's two other decks, which use every other
// command of the generator's levels, must run without an error.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../support/pgm.hpp"
#include "ghostscript.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The error file of a run without an error.
const std::string kClosing = "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n";

// The project with the answer to the project prompt: input.txt's, or deck.
Project ring_project(const std::string& deck = "") {
    Project p = load_project(source_path("examples/ring"));
    p.omit_dirs.clear();
    p.input = deck.empty() ? p.files["input.txt"] : deck + "\n";
    p.files.erase("input.txt");
    return p;
}

// The H1 seminorm of u = atan(10 (r - 1.5)) over 1 <= r <= 2, 0 <= t <= pi/2:
// |u|^2 = pi/2 * integral of (15 + s) / (1 + s^2)^2 over s = -5..5.
double seminorm() {
    const double pi = std::acos(-1.0);
    return std::sqrt(pi / 2.0 * 15.0 * (5.0 / 26.0 + std::atan(5.0)));
}

// The values of ERREST's H1 lines, in order.
std::vector<double> h1_errors(const std::vector<std::string>& lines) {
    std::vector<double> v;
    for (const std::string& l : lines) {
        if (l.rfind(" H1:", 0) != 0) continue;
        double e = 0.0;
        std::istringstream(l.substr(4)) >> e;
        v.push_back(e);
    }
    return v;
}

TEST(RingExample, AdaptsBelowOnePercentRelativeH1AndItsPlotsRender) {
    auto r = run_kavren(ring_project());
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.file("decks/ring.err"), kClosing) << show(r);

    // ARC read the point file: the middle node of the outer arc is its fifth point.
    const std::string grid = r.file("ring.grid");
    EXPECT_TRUE(contains_text(grid, " 8 1.414213562373 1.414213562373")) << grid;

    const std::vector<double> h1 = h1_errors(r.out_lines());
    ASSERT_EQ(h1.size(), 7u) << show(r);
    const double norm = seminorm();
    // From the coarse mesh, far from the layer, to below 1 %.
    EXPECT_GT(h1.front() / norm, 0.5) << show(r);
    EXPECT_LT(h1.back() / norm, 0.01) << show(r);
    for (std::size_t k = 1; k < h1.size(); ++k) EXPECT_LT(h1[k], h1[k - 1]) << "step " << k + 1;

    for (const char* plot : {"print/u", "print/h1err", "print/mesh"}) {
        ASSERT_TRUE(r.exists(plot)) << plot << "\n" << show(r);
        auto render = ghostscript(r.file(plot),
                                  "-sDEVICE=pgmraw -r36 -dDEVICEWIDTHPOINTS=612 "
                                  "-dDEVICEHEIGHTPOINTS=792 -dFIXEDMEDIA -sOutputFile=plot.pgm");
        ASSERT_EQ(render.status, 0) << plot << "\n" << show(render);
        EXPECT_FALSE(contains_text(render.out + render.err, "Error:")) << plot << show(render);
        testing::Pgm image;
        ASSERT_TRUE(testing::read_pgm(render.file("plot.pgm"), image)) << plot;
        // A drawn page: a fair share of it is not white.
        int inked = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y) < 200) ++inked;
        EXPECT_GT(inked, image.width * image.height / 100) << plot;
    }
}

TEST(RingExample, TheDecksOfEveryOtherGeneratorCommandRunWithoutAnError) {
    const struct {
        const char* deck;
        std::vector<std::string> plots;
    } cases[] = {{"annulus", {"print/annulus", "print/rim"}},
                 {"plate", {"print/nodes", "print/bnd", "print/gen", "print/plate", "print/xy"}}};
    for (const auto& c : cases) {
        auto r = run_kavren(ring_project(c.deck));
        ASSERT_EQ(r.status, 0) << c.deck << "\n" << show(r);
        const std::string err = "decks/" + std::string(c.deck) + ".err";
        EXPECT_EQ(r.file(err), kClosing) << show(r);
        EXPECT_EQ(h1_errors(r.out_lines()).size(), c.deck == std::string("plate") ? 2u : 1u)
            << show(r);
        for (const std::string& plot : c.plots) EXPECT_TRUE(r.exists(plot)) << plot;
    }
}

}  // namespace
}  // namespace kavren::e2e
