// End-to-end runs of thin curved layers, the ordinary boundary-layer meshes
// of hp refinement: a layer between two ELLIPSE arcs, alone or as a coating
// on either side of a substrate, in LINEAR or QUADR elements, 4 to 16 over 90
// degrees, from well above to far below the bulge of its elements' arcs,
// refined into four or two sons and enriched up to order 8. ERREST of u = 1
// before SOLVE gives the area of the domain the elements make (their sides on
// the arcs: chords for order 1, the parabolas through three points of the
// arcs above it), and SOLVE reproduces a linear u. A coating adapted in h and
// p, or with different orders on the two sides of its layer, solves at every
// step.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

constexpr double PI = 3.14159265358979323846;

enum class Domain {
    layer,       // the layer alone, r in [2, 2 + t]
    outside,     // a substrate r in [1, 2] in region ONE, the coating [2, 2 + t] in region TWO
    inside,      // the coating [2 - t, 2] in region TWO inside a substrate [2, 3] in region ONE
    one_region,  // the coating [2, 2 + t] on the substrate [1, 2], both in one region
};

struct Layer {
    const char* name;
    Domain domain;
    bool quadr;
    int n;     // elements over 90 degrees
    double t;  // thickness
    // MESH records of the driver, after which the elements have `divisions`
    // sides over 90 degrees, all of order 1 (linear) or all with middle nodes.
    std::string mesh;
    int divisions;
    bool linear;
};

// The nodes of a grid line on the circle of radius r, at ANGLE=0,90.
std::string arc(int i, int m, double r, const char* region = nullptr) {
    std::string s = "IJ=" + std::to_string(i) + ",1," + std::to_string(i) + "," +
                    std::to_string(m) + ",ANGLE=0,90,RADII=" + field_number(r) + "," +
                    field_number(r);
    if (region) s += std::string(",REGION=") + region;
    return s + "\n";
}

// The rings of a region, radii[0] < radii[1] < ..., one element across each
// (two grid steps for QUADR, whose middle lines CONNECT fills).
std::string ring_nodes(const Layer& c, const std::vector<double>& radii, const char* region) {
    const int m = (c.quadr ? 2 * c.n : c.n) + 1, step = c.quadr ? 2 : 1;
    std::string s = "ELLIPSE\n";
    for (std::size_t k = 0; k < radii.size(); ++k)
        s += arc(1 + step * static_cast<int>(k), m, radii[k], k == 0 ? region : nullptr);
    s += "END\n";
    if (!c.quadr) return s;
    s += "CONNECT\n";
    for (std::size_t k = 1; k < radii.size(); ++k)
        s += "IJ=" + std::to_string(2 * k - 1) + ",1," + std::to_string(2 * k + 1) +
             ",1,NLINE=" + std::to_string(m) + "\n";
    return s + "END\n";
}

std::string ring_elements(const Layer& c, int rings, const char* region) {
    return "JLOOP=" + std::to_string(c.n) + "\nILOOP=" + std::to_string(rings) + "\n" +
           (c.quadr ? "QUADR" : "LINEAR") + ",1,1,REGION=" + region + "\nENDLOOPS\n";
}

// Boundary 1 on the inner arc, 2 on the outer one (each on a curve of its
// own), 3 on the straight sides, a line for each ring (a line across two
// rings would run through a node of the circle between them and take its
// curve); u is imposed on all.
std::string ring_lines(const Layer& c, int rings, const char* region, bool inner, bool outer) {
    const int m = (c.quadr ? 2 * c.n : c.n) + 1, step = c.quadr ? 2 : 1, last = 1 + step * rings;
    const std::string ms = std::to_string(m), ls = std::to_string(last);
    std::string s = std::string("REGION=") + region + "\n";
    if (inner) s += "BOUNDARY=1,IJ=1,1,1," + ms + "\n";
    if (outer) s += "BOUNDARY=2,IJ=" + ls + ",1," + ls + "," + ms + "\n";
    s += "BOUNDARY=3\n";
    for (int k = 0; k < rings; ++k) {
        const std::string a = std::to_string(1 + step * k), b = std::to_string(1 + step * (k + 1));
        s += "IJ=" + a + ",1," + b + ",1\nIJ=" + a + "," + ms + "," + b + "," + ms + "\n";
    }
    return s;
}

// Inner and outer radius of the whole domain.
std::pair<double, double> span(const Layer& c) {
    switch (c.domain) {
        case Domain::layer:
            return {2.0, 2.0 + c.t};
        case Domain::inside:
            return {2.0 - c.t, 3.0};
        default:
            return {1.0, 2.0 + c.t};
    }
}

// The deck up to the end of GEOMETRY: the domain of c, u imposed on every
// side.
std::string layer_geometry(const Layer& c) {
    std::string g = "STANDARD\nHEAT\nGEOMETRY\nNODES\n";
    std::string elements = "ELEMENT\n", lines = "BOUNDARY\n";
    switch (c.domain) {
        case Domain::layer:
            g += ring_nodes(c, {2.0, 2.0 + c.t}, "ONE");
            elements += ring_elements(c, 1, "ONE");
            lines += ring_lines(c, 1, "ONE", true, true);
            break;
        case Domain::one_region:
            g += ring_nodes(c, {1.0, 2.0, 2.0 + c.t}, "ONE");
            elements += ring_elements(c, 2, "ONE");
            lines += ring_lines(c, 2, "ONE", true, true);
            break;
        case Domain::outside:
            g += ring_nodes(c, {1.0, 2.0}, "ONE") + ring_nodes(c, {2.0, 2.0 + c.t}, "TWO");
            elements += ring_elements(c, 1, "ONE") + ring_elements(c, 1, "TWO");
            lines += ring_lines(c, 1, "ONE", true, false) + ring_lines(c, 1, "TWO", false, true);
            break;
        case Domain::inside:
            g += ring_nodes(c, {2.0, 3.0}, "ONE") + ring_nodes(c, {2.0 - c.t, 2.0}, "TWO");
            elements += ring_elements(c, 1, "ONE") + ring_elements(c, 1, "TWO");
            lines += ring_lines(c, 1, "ONE", false, true) + ring_lines(c, 1, "TWO", true, false);
            break;
    }
    return g + "END\n" + elements + "END\n" + lines + "END\nEND\n";
}

// The geometry, ERREST of u = 1 before and after the MESH records, then a
// linear u solved and measured.
Project layer_project(const Layer& c) {
    Project p;
    p.files["decks/job.com"] =
        layer_geometry(c) +
        "%\nOMEGA=1\nOMEGAX=0\nOMEGAY=0\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n%\n"
        "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nMESH\n" +
        c.mesh + "END\nERREST\n%\nOMEGA=1+X+(2*Y)\nOMEGAX=1\nOMEGAY=2\n%\nSOLVE\nERREST\nQUIT\n";
    p.input = "job\n";
    return p;
}

// The area between the circles of radii a < b over 90 degrees in n
// elements: with order 1 the polygon of their chords, above it the parabolas
// through the arc's ends and middle, x(s) = (1 - s^2 (1 - cos h), s sin h)
// times the radius on the half-angle h, whose sector sweeps sin h (1 + (1 -
// cos h) / 3) of the unit circle's area.
double area(double a, double b, int n, bool linear) {
    const double h = PI / 4 / n;
    const double sweep =
        linear ? std::sin(h) * std::cos(h) : std::sin(h) * (1.0 + (1.0 - std::cos(h)) / 3.0);
    return n * (b * b - a * a) * sweep;
}

// Half a unit in the last of the 4 digits that ERREST prints of v (0.dddd
// times a power of 10), and a little more.
double last_digit(double v) {
    return 0.51e-4 * std::pow(10.0, std::ceil(std::log10(v)));
}

// What tells of a fold: a solve refused, ERREST's warning, a refused hand-over.
std::vector<std::string> refused(const Run& r) {
    std::vector<std::string> bad;
    for (const std::string& l : r.out_lines())
        if (l.find("JACOBIAN") != std::string::npos || l.find("DETJ") != std::string::npos ||
            l.find("FAILED") != std::string::npos || l.find("NOT HANDED OVER") != std::string::npos)
            bad.push_back(l);
    return bad;
}

// Every ENRICH and REFINE of the MESH records applied to all elements: the
// driver's group commands, and REFINEX/REFINEY by element (after the first
// the sons are numbered on from the last initial element).
std::string refine_xy(const char* word, int first, int count) {
    std::string s;
    for (int e = first; e < first + count; ++e)
        s += std::string(word) + "," + std::to_string(e) + "\n";
    return s;
}

const std::string R = "REFINE,GLOBAL\n";
std::string E(int p) {
    return "ENRICH,GLOBAL,ORDER=" + std::to_string(p) + "\n";
}

TEST(ThinLayers, RefinedAndEnrichedTheyKeepTheirAreaAndSolveALinearU) {
    // REFINEX halves the sides round the arcs, REFINEY the sides across them.
    const std::string xy4 = refine_xy("REFINEX", 1, 4) + refine_xy("REFINEY", 5, 8);
    const std::string yx8 =
        refine_xy("REFINEY", 1, 8) + refine_xy("REFINEX", 9, 16) + refine_xy("REFINEY", 25, 32);
    const Layer cases[] = {
        // The layer alone: its area shows every node on its arcs.
        {"linear, 1E-1, refined twice", Domain::layer, false, 4, 0.2, R + R, 16, true},
        {"linear, 1E-3, refined three times", Domain::layer, false, 8, 2e-3, R + R + R, 64, true},
        {"linear, 1E-6, order 2", Domain::layer, false, 8, 2e-6, E(2), 8, false},
        {"linear, 1E-6, refined twice, order 4", Domain::layer, false, 16, 2e-6, R + R + E(4), 64,
         false},
        {"linear, 1E-6, cut round and across", Domain::layer, false, 4, 2e-6, xy4, 8, true},
        {"quadr, 1E-6, order 8", Domain::layer, true, 4, 2e-6, E(8), 4, false},
        {"quadr, 1E-6, refined twice", Domain::layer, true, 16, 2e-6, R + R, 64, false},
        {"quadr, 1E-4, order 3, refined twice", Domain::layer, true, 8, 2e-4, E(3) + R + R, 32,
         false},
        {"quadr, 1E-2, cut across, round, across", Domain::layer, true, 8, 2e-2, yx8, 16, false},
        // A coating: the curved side between the blocks follows its circle.
        {"coating outside, linear, 1E-6", Domain::outside, false, 8, 2e-6, R + R + R, 64, true},
        {"coating outside, quadr, 1E-6", Domain::outside, true, 4, 2e-6, R + E(4), 8, false},
        {"coating inside, linear, 1E-4", Domain::inside, false, 16, 2e-4, R + R, 64, true},
        {"coating inside, quadr, 1E-4", Domain::inside, true, 4, 2e-4, R + R + E(2), 16, false},
        {"coating inside, linear, 1E-4, order 8", Domain::inside, false, 4, 2e-4, E(8), 4, false},
        {"one region, quadr, 1E-6", Domain::one_region, true, 8, 2e-6, R + R, 32, false},
        {"one region, linear, 1E-6, order 2", Domain::one_region, false, 4, 2e-6, R + E(2), 8,
         false},
    };
    for (const Layer& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run_kavren(layer_project(c), 120);
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(refused(r), std::vector<std::string>{}) << show(r);
        const std::vector<double> l2 = listed_values(r, " L2:");
        const std::vector<double> h1 = listed_values(r, " H1:");
        const std::vector<double> mx = listed_values(r, " MAX:");
        ASSERT_EQ(l2.size(), 3u) << show(r);
        ASSERT_EQ(h1.size(), 3u) << show(r);
        ASSERT_EQ(mx.size(), 3u) << show(r);
        // The L2 norm of u = 1 is the root of the area, printed to 4 digits.
        const auto [a, b] = span(c);
        const double before = std::sqrt(area(a, b, c.n, !c.quadr));
        const double after = std::sqrt(area(a, b, c.divisions, c.linear));
        EXPECT_NEAR(l2[0], before, last_digit(before)) << show(r);
        EXPECT_NEAR(l2[1], after, last_digit(after)) << show(r);
        // u = 1 + x + 2y in the discrete space: only the penalty's error.
        EXPECT_LT(l2[2], 1e-7) << show(r);
        EXPECT_LT(mx[2], 1e-7) << show(r);
        EXPECT_LT(h1[2], 1e-5) << show(r);
    }
}

// A coating on either side of its substrate, LINEAR or QUADR, adapted in h
// and p after each solve of u = x^2 y, or with orders that differ on the two
// sides of the layer (the elements of one region enriched, the other's not),
// and refined: every solve succeeds, and the adapted meshes gain on the first.
TEST(ThinLayers, AdaptedOrOfMixedOrdersTheySolveEveryStep) {
    struct Case {
        const char* name;
        Domain domain;
        bool quadr;
        double t;
        std::string steps;  // driver records after the first SOLVE and ERREST
    };
    const std::string hhp = "ADAPTH\nSOLVE\nERREST\nADAPTH\nSOLVE\nERREST\nADAPTP\nSOLVE\nERREST\n";
    const std::string php = "ADAPTP\nSOLVE\nERREST\nADAPTH\nSOLVE\nERREST\nADAPTP\nSOLVE\nERREST\n";
    // Region ONE holds elements 1..4, region TWO 5..8; `order` for one of them.
    auto mixed = [](int first, int order, const std::string& then) {
        std::string s = "MESH\n";
        for (int e = first; e < first + 4; ++e)
            s += "ENRICH," + std::to_string(e) + ",ORDER=" + std::to_string(order) + "\n";
        return s + then + "END\nSOLVE\nERREST\n";
    };
    const Case cases[] = {
        {"outside, linear, 2E-3, h h p", Domain::outside, false, 2e-3, hhp},
        {"outside, linear, 2E-5, h h p", Domain::outside, false, 2e-5, hhp},
        {"outside, quadr, 2E-5, h h p", Domain::outside, true, 2e-5, hhp},
        {"outside, linear, 2E-5, p h p", Domain::outside, false, 2e-5, php},
        {"inside, linear, 2E-3, h h p", Domain::inside, false, 2e-3, hhp},
        {"inside, linear, 2E-5, h h p", Domain::inside, false, 2e-5, hhp},
        {"inside, quadr, 2E-5, p h p", Domain::inside, true, 2e-5, php},
        {"outside, substrate of order 3", Domain::outside, false, 2e-5, mixed(1, 3, "")},
        {"outside, coating of order 3, refined", Domain::outside, false, 2e-5,
         mixed(5, 3, "REFINE,GLOBAL\n")},
        {"inside, coating of order 4", Domain::inside, true, 2e-5, mixed(5, 4, "")},
        {"inside, substrate of order 2, refined", Domain::inside, false, 2e-5,
         mixed(1, 2, "REFINE,GLOBAL\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layer layer{c.name, c.domain, c.quadr, 4, c.t, "", 4, true};
        Project p;
        p.files["decks/job.com"] =
            layer_geometry(layer) +
            "%\nOMEGA=X*X*Y\nOMEGAX=2*X*Y\nOMEGAY=X*X\nOMEGAXX=2*Y\nOMEGAYY=0\nOMEGAXY=2*X\n%\n"
            "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\n" +
            c.steps + "QUIT\n";
        p.input = "job\n";
        auto r = run_kavren(p, 120);
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(refused(r), std::vector<std::string>{}) << show(r);
        const std::vector<double> h1 = listed_values(r, " H1:");
        // One H1 line for each ERREST, after the first solve and each step.
        std::size_t measured = 1;
        for (std::size_t at = c.steps.find("ERREST"); at != std::string::npos;
             at = c.steps.find("ERREST", at + 1))
            ++measured;
        ASSERT_EQ(h1.size(), measured) << show(r);
        EXPECT_LT(h1.back(), h1.front()) << show(r);
    }
}

// A grid line that an ELLIPSE placed and CONNECT then moved (it fills the
// points between the inner and the outer arc, that one among them) keeps the
// curve in its grid slots but no longer lies on it: the sides along it
// refine as straight sides do, and nothing folds.
TEST(ThinLayers, SidesWhoseNodesLeftTheirCurveRefineStraight) {
    Project p;
    p.files["decks/job.com"] =
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nELLIPSE\n" + arc(1, 17, 1.0, "ONE") + arc(3, 17, 2.0) +
        arc(5, 17, 2.2) +
        "END\nCONNECT\nIJ=1,1,5,1,NLINE=17\nEND\nEND\n"
        "ELEMENT\nJLOOP=8\nILOOP=2\nQUADR,1,1,REGION=ONE\nENDLOOPS\nEND\n"
        "BOUNDARY\nREGION=ONE\nBOUNDARY=1,IJ=1,1,1,17\nBOUNDARY=2,IJ=5,1,5,17\nBOUNDARY=3\n"
        "IJ=1,1,3,1\nIJ=3,1,5,1\nIJ=1,17,3,17\nIJ=3,17,5,17\nEND\nEND\n"
        "%\nOMEGA=1+X+(2*Y)\nOMEGAX=1\nOMEGAY=2\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n%\n"
        "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nMESH\nREFINE,GLOBAL\nREFINE,"
        "GLOBAL\nEND\nSOLVE\nERREST\nQUIT\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(refused(r), std::vector<std::string>{}) << show(r);
    const std::vector<double> l2 = listed_values(r, " L2:");
    ASSERT_EQ(l2.size(), 1u) << show(r);
    EXPECT_LT(l2[0], 1e-7) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
