// End-to-end runs of the POST module: the SOLUTION level with its component
// and titles, the plot levels, STRESSES and DISPLAC of a displacement
// problem, MESH and ERROR, the echo of each level, the option lists, and
// profiles drawn from POST. PostScript judged by Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "postscript_checks.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The unit square in n x n 4-node elements of the problem (HEAT or
// ELASTICITY), Dirichlet on every side (elements 1, 2 the left column from
// the bottom, 3, 4 the right), the profiles TOP (side 3 of the top row, left
// to right), TOPR (the same, right to left) and RIGHT (side 2 of the right
// column); the exact solution omega; solved unless not.
std::string square(const std::string& problem, int n, const std::string& omega, bool solve = true) {
    const std::string m = std::to_string(n + 1), e = std::to_string(n);
    std::string sets;
    if (n == 2)
        sets =
            "SETS\nPROFILE=TOP\nADD,2,SIDE=3,LOOP=2,STEP=2\nPROFILE=TOPR\nADD,4,SIDE=-3\n"
            "ADD,2,SIDE=-3\nPROFILE=RIGHT\nADD,3,SIDE=2,LOOP=2\nEND\n";
    return "STANDARD\n" + problem + "\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1," + m + "," + m +
           "\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=" + e + "\nJLOOP=" + e +
           "\nLINEAR,1,1\nENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1," + m + ",1\nIJ=" + m + ",1," +
           m + "," + m + "\nIJ=1," + m + "," + m + "," + m + "\nIJ=1,1,1," + m + "\nEND\n" + sets +
           "END\n%\nOMEGA=" + omega + "\n%\n" + (solve ? "SOLVE\nFRONTAL\n" : "");
}

RunResult run(const std::string& deck, const std::string& typed = "") {
    return run_kavren(colour_job(deck, typed));
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int count(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

//// SOLUTION ////

TEST(Post, SolutionTwodimTitleLegendBandsAndEcho) {
    auto r = run(square("HEAT", 2, "(X+0.05)") +
                 "POST\nSOLUTION\nTWODIM\nLASER=P1\nEND\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string ps = r.file("print/p1");
    EXPECT_TRUE(has(ps, "(FIRST COMPONENT)")) << ps;
    EXPECT_TRUE(has(ps, "(MIN=0.05")) << ps;
    EXPECT_TRUE(has(ps, "(MAX=1.05")) << ps;
    renders(ps);
    testing::Pgm image;
    ASSERT_TRUE(render_page(ps, image));
    // The picture is turned, x up the page; the unit square spans 341.6 points.
    for (double x : {0.1, 0.5, 0.9})
        for (double y : {0.2, 0.8})
            EXPECT_NEAR(gray_at(image, 395.4 - 341.6 * y, 104.2 + 341.6 * x), 255.0 * (1.0 - x),
                        3.0)
                << x << " " << y;
    const Lines log = r.lines("decks/job.out");
    const Lines want = {"   POST",      "      SOLUTION", "         TWODIM", "            LASER=P1",
                        "         END", "      END",      "   END"};
    auto at = std::find(log.begin(), log.end(), "   POST");
    ASSERT_NE(at, log.end()) << r.file("decks/job.out");
    EXPECT_EQ(Lines(at, at + static_cast<long>(std::min<std::size_t>(want.size(), log.end() - at))),
              want);
}

// On HEAT, whose maximum number of equations is 2, COMPONENT=2 selects the
// second column of the solutions, zeros; 7 is refused with its message and
// draws nothing; a name no variable has draws the first, with its message.
TEST(Post, ComponentNumbersSelectTheirColumnOthersAreRefused) {
    auto r = run(square("HEAT", 2, "(X+0.05)") +
                 "POST\nSOLUTION\nCOMPONENT=2,TWODIM\nLASER=U1\nEND\n"
                 "PROFILE\nPROFILE=TOP,LASER=U2\nEND\nTRIDIM\nLASER=U3\nEND\n"
                 "COMPONENT=7,TWODIM\n"
                 "COMPONENT=FOO,TWODIM\nLASER=U5\nEND\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(count(errors(r), "  **UNKNOWN COMPONENT"), 1) << r.file("decks/job.err");
    EXPECT_EQ(count(errors(r), "  **COMPONENT REFUSED: THE PROBLEM HAS COMPONENTS 1 TO 2"), 1)
        << r.file("decks/job.err");
    // Column 2 of a one-equation problem: a constant field of zeros, drawn
    // in one colour.
    const std::string map = r.file("print/u1");
    EXPECT_TRUE(has(map, "(SECOND COMPONENT)")) << map;
    EXPECT_TRUE(has(map, "(MIN= 0)")) << map;
    EXPECT_TRUE(has(map, "(MAX= 0)")) << map;
    renders(map);
    testing::Pgm image;
    ASSERT_TRUE(render_page(map, image));
    const int gray = gray_at(image, 395.4 - 341.6 * 0.5, 104.2 + 341.6 * 0.5);
    for (double x : {0.1, 0.9})
        for (double y : {0.2, 0.8})
            EXPECT_NEAR(gray_at(image, 395.4 - 341.6 * y, 104.2 + 341.6 * x), gray, 3.0)
                << x << " " << y;
    // The code is kept for the next plot: the profile draws the zeros too,
    // and the 3-D picture of a flat field has nothing to draw.
    const std::string profile = r.file("print/u2");
    EXPECT_TRUE(has(profile, "(SECOND COMPONENT)")) << profile;
    EXPECT_TRUE(has(profile, "(MAX= 0)")) << profile;
    renders(profile);
    EXPECT_FALSE(r.exists("print/u3"));
    // 7 entered no plot level; the unknown name draws the solution itself.
    const std::string ps = r.file("print/u5");
    EXPECT_TRUE(has(ps, "(FIRST COMPONENT)")) << ps;
    EXPECT_TRUE(has(ps, "(MIN=0.05")) << ps;
    EXPECT_TRUE(has(ps, "(MAX=1.05")) << ps;
    renders(ps);
}

// A number n selects column n when 1 <= n <= the maximum number of
// equations the problem set (HEAT 2, ELASTICITY 4, a customised problem its
// EQUATION=), columns beyond its own equations holding zeros; any other
// number is refused, draws nothing and leaves the component as it was: a
// component kept from another problem's records is refused as well.
TEST(Post, ComponentNumberUpToTheProblemsMaximumSelectsItsColumn) {
    constexpr int kRefused = 0;
    struct Problem {
        const char* name;
        const char* select;  // the records that choose it
        const char* config;
        std::vector<std::pair<int, int>> column;  // n -> column drawn (kRefused: none)
        std::vector<const char*> title;           // title of columns 1..4
        int equations;
        const char* refusal;
    };
    const char* const custom =
        "MODE=COMMAND\nDISPLAY=COLOR\nCUSTOM=2\nTHREE   three equations\n"
        "EQUATION=3,SYMMETRIC=1,COUPLE=1,0,0,0,1,0,0,0,1\n"
        "ONE     one equation\nEQUATION=1,SYMMETRIC=1,COUPLE=1\nEND\n";
    const Problem problems[] = {
        {"HEAT", "STANDARD\nHEAT", nullptr,
         {{1, 1}, {2, 2}, {3, kRefused}, {4, kRefused}, {5, kRefused}, {0, kRefused},
          {-2, kRefused}},
         {"(FIRST COMPONENT)", "(SECOND COMPONENT)", "", ""}, 1,
         "  **COMPONENT REFUSED: THE PROBLEM HAS COMPONENTS 1 TO 2"},
        {"ELASTICITY", "STANDARD\nELASTICITY", nullptr,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, kRefused}, {0, kRefused}},
         {"(X DISPLACEMENTS)", "(Y DISPLACEMENTS)", "", ""}, 2,
         "  **COMPONENT REFUSED: THE PROBLEM HAS COMPONENTS 1 TO 4"},
        {"customised", "CUSTOM\nTHREE", custom,
         {{1, 1}, {3, 3}, {4, kRefused}, {7, kRefused}},
         {"(FIRST COMPONENT)", "(SECOND COMPONENT)", "(THIRD COMPONENT)", ""}, 3,
         "  **COMPONENT REFUSED: THE PROBLEM HAS COMPONENTS 1 TO 3"},
        {"customised_of_one", "CUSTOM\nONE", custom,
         {{1, 1}, {2, kRefused}, {4, kRefused}},
         {"(FIRST COMPONENT)", "", "", ""}, 1,
         "  **COMPONENT REFUSED: THE PROBLEM HAS ONE COMPONENT"},
    };
    for (const Problem& p : problems) {
        SCOPED_TRACE(p.name);
        std::string deck = square("HEAT", 2, "(X+0.05)");
        deck.replace(0, std::string("STANDARD\nHEAT").size(), p.select);
        deck += "POST\nSOLUTION\n";
        int refused = 0;
        for (const auto& [n, column] : p.column) {
            // A refused record leaves its LASER and END records to the
            // SOLUTION level: they are given only after an accepted one.
            deck += "COMPONENT=" + std::to_string(n) + ",TWODIM\n";
            if (column == kRefused)
                ++refused;
            else
                deck += "LASER=C" + std::to_string(n < 0 ? 10 - n : n) + "\nEND\n";
        }
        deck += "END\nEND\nQUIT\n";
        Project project = colour_job(deck);
        if (p.config != nullptr) project.config = p.config;
        auto r = run_kavren(project);
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(count(errors(r), "  **UNKNOWN COMPONENT"), 0) << r.file("decks/job.err");
        EXPECT_EQ(count(errors(r), p.refusal), refused) << r.file("decks/job.err");
        for (const auto& [n, column] : p.column) {
            SCOPED_TRACE(n);
            const std::string file = "print/c" + std::to_string(n < 0 ? 10 - n : n);
            if (column == kRefused) {
                EXPECT_FALSE(r.exists(file));
                continue;
            }
            const std::string ps = r.file(file);
            ASSERT_FALSE(ps.empty()) << show(r);
            // The solved columns hold x + 0.05, those beyond the equations zeros.
            EXPECT_TRUE(has(ps, column <= p.equations ? "(MIN=0.05" : "(MIN= 0)")) << ps;
            const std::string title = p.title[static_cast<std::size_t>(column - 1)];
            for (const char* t : p.title) {
                if (*t != '\0') {
                    EXPECT_EQ(has(ps, t), title == t) << t;
                }
            }
        }
    }
}

// A component or a plot kept or asked for beyond the chosen problem's
// components is refused, whichever problem set it: COMPONENT=4 given under
// ELASTICITY is refused under HEAT without being typed again; the vector plot
// and the displaced drawings, which take components 1 and 2, under a
// displacement problem of one equation.
TEST(Post, AComponentKeptFromAnotherProblemIsRefused) {
    Project p = colour_job(
        square("ELASTICITY", 2, "(X+0.05)") +
        "POST\nSOLUTION\nCOMPONENT=4,TWODIM\nLASER=K1\nEND\nEND\nEND\nEND\n"
        "HEAT\nSOLVE\nFRONTAL\nPOST\nSOLUTION\nTWODIM\nCOMPONENT=1,TWODIM\nLASER=K2\nEND\n"
        "END\nEND\nEND\nEND\nCUSTOM\nDEFORM\nSOLVE\nFRONTAL\nPOST\nSOLUTION\nVECTOR\n"
        "TWODIM\nLASER=K3\nEND\nEND\nDISPLAC\nSTRESSES\nDISPLAC\nEND\nEND\nEND\nEND\nQUIT\n");
    p.config =
        "MODE=COMMAND\nDISPLAY=COLOR\nCUSTOM=1\nDEFORM  one displacement\n"
        "EQUATION=1,SYMMETRIC=1,COUPLE=1\nEND\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const Lines err = errors(r);
    EXPECT_EQ(count(err, "  **COMPONENT 4 REFUSED: THE PROBLEM HAS COMPONENTS 1 TO 2"), 1)
        << r.file("decks/job.err");
    for (const char* plot : {"VECTOR", "DISPLAC"}) {
        const std::string refusal = std::string("  **") + plot +
                                    ", WHICH TAKES COMPONENTS 1 AND 2, REFUSED: THE PROBLEM HAS "
                                    "ONE COMPONENT";
        EXPECT_EQ(count(err, refusal), std::string(plot) == "VECTOR" ? 1 : 2)
            << r.file("decks/job.err");
    }
    EXPECT_TRUE(r.exists("print/k1")) << show(r);
    EXPECT_TRUE(has(r.file("print/k2"), "(FIRST COMPONENT)")) << r.file("print/k2");
    // The plain map after the refused vector plot draws component 1.
    EXPECT_TRUE(has(r.file("print/k3"), "(X DISPLACEMENTS)")) << r.file("print/k3");
}

TEST(Post, WithoutASolveTheWarningAndAVariableStillDraws) {
    auto r = run(square("HEAT", 2, "(X+0.05)", false) +
                 "POST\nSOLUTION\nCOMPONENT=X,TWODIM\nLASER=V1\nEND\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(count(errors(r), "  *** WARNING: SOLUTION IS NOT CURRENT ***"), 1)
        << r.file("decks/job.err");
    const std::string ps = r.file("print/v1");
    EXPECT_TRUE(has(ps, "(X)")) << ps;
    EXPECT_TRUE(has(ps, "(MIN= 0")) << ps;
    EXPECT_TRUE(has(ps, "(MAX= 1")) << ps;
    renders(ps);
}

TEST(Post, DisplacementTitlesAndAKeptComponent) {
    auto r = run(square("ELASTICITY", 2, "(X+0.05)") +
                 "POST\nSOLUTION\nTWODIM\nLASER=EA\nEND\nCOMPONENT=2\nTWODIM\nLASER=EB\nEND\n"
                 "END\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(has(r.file("print/ea"), "(X DISPLACEMENTS)"));
    EXPECT_TRUE(has(r.file("print/eb"), "(Y DISPLACEMENTS)"));
    renders(r.file("print/eb"));
}

TEST(Post, VectorPlotTitle) {
    auto r = run(square("ELASTICITY", 2, "(X+0.05)") +
                 "POST\nSOLUTION\nTWODIM,VECTOR\nLASER=W1\nEND\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string ps = r.file("print/w1");
    EXPECT_TRUE(has(ps, "(VELOCITY VECTORS)")) << ps;
    renders(ps);
}

TEST(Post, TwoVisitsOfTheTridimLevel) {
    auto r = run(square("HEAT", 2, "(X+0.05)") +
                 "POST\nSOLUTION\nTRIDIM\nEYE=0,0,5,LASER=T1\nEND\nTRIDIM\nEYE=1,1,1,LASER=T2\n"
                 "END\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string t1 = r.file("print/t1"), t2 = r.file("print/t2");
    EXPECT_TRUE(has(t1, "(FIRST COMPONENT)"));
    renders(t1);
    renders(t2);
    EXPECT_EQ(without_name_and_stamp(t1), without_name_and_stamp(t2));
}

// TITLE= gives the plot its own word, whole, whatever long word follows it
// in the record: the variable's name, or the keyword COMPONENT itself.
TEST(Post, TitleIsTheTitleFieldsOwnText) {
    struct Case {
        const char* record;
        const char* file;
        const char* title;
    };
    const Case cases[] = {
        {"TWODIM,TITLE=MINE,COMPONENT=ALPHABETAGAMMA1", "n1", "(MINE)"},
        {"TWODIM,TITLE=OWN,COMPONENT=1", "n2", "(OWN)"},
        {"TWODIM,TITLE=\"MY TEMPERATURE\",COMPONENT=1", "n3", "(MY TEMPERATURE)"},
        {"TWODIM,COMPONENT=1,TITLE=\"MY TEMPERATURE\"", "n4", "(MY TEMPERATURE)"},
        {"TWODIM,TITLE=TEMPERATURE,COMPONENT=1", "n5", "(TEMPERATURE)"},
    };
    std::string deck =
        square("HEAT", 2, "(X+0.05)") + "%\nALPHABETAGAMMA1=4*X+1\n%\nPOST\nSOLUTION\n";
    for (const Case& c : cases)
        deck.append(c.record).append("\nLASER=").append(c.file).append("\nEND\n");
    auto r = run(deck + "END\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(count(errors(r), "  **UNKNOWN COMPONENT"), 0) << r.file("decks/job.err");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string ps = r.file(std::string("print/") + c.file);
        EXPECT_TRUE(has(ps, c.title)) << ps;
        EXPECT_FALSE(has(ps, "(COMPONENT)")) << ps;
        EXPECT_FALSE(has(ps, "(ALPHABETAGAMMA1)")) << ps;
    }
    // The variable of the first record, the solution in the others.
    EXPECT_TRUE(has(r.file("print/n1"), "(MIN= 1)")) << r.file("print/n1");
    EXPECT_TRUE(has(r.file("print/n1"), "(MAX= 5)")) << r.file("print/n1");
    EXPECT_TRUE(has(r.file("print/n2"), "(MIN=0.05")) << r.file("print/n2");
    renders(r.file("print/n3"));
}

//// STRESSES, DISPLAC, MESH, ERROR ////

TEST(Post, StressesTitleUserFunctionAndL2) {
    auto r = run(square("ELASTICITY", 2, "(X+0.05)") +
                 "POST\nSTRESSES\nSIGMA-XY,TWODIM\nLASER=X1\nEND\nL2,TWODIM\nTWODIM\nLASER=X2\n"
                 "END\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(has(r.file("print/x1"), "(SIGMA-XY STRESSES)")) << r.file("print/x1");
    EXPECT_TRUE(has(r.out, "FAKE USERFN"));
    EXPECT_EQ(count(errors(r), "  L2-PROJECTION NOT AVAILABLE"), 1) << r.file("decks/job.err");
    renders(r.file("print/x2"));
    const Lines log = r.lines("decks/job.out");
    EXPECT_EQ(count(log, "         SIGMA-XY,TWODIM"), 1) << r.file("decks/job.out");
    EXPECT_EQ(count(log, "            LASER=X1"), 1) << r.file("decks/job.out");
}

// The map of world points onto the page that takes world (0, 0) to a and
// (0, 1) to b, with the picture turned as the plots turn it (world x up the
// page): a similarity.
struct PageMap {
    PagePoint a, b;
    PagePoint operator()(double x, double y) const {
        const double ux = b[0] - a[0], uy = b[1] - a[1];  // world (0, 1)
        return {a[0] + y * ux + x * uy, a[1] + y * uy - x * ux};
    }
};

// Page points are written to 0.1: the map from two of them is a few tenths off.
void near_point(const PagePoint& p, const PagePoint& q) {
    EXPECT_NEAR(p[0], q[0], 0.5);
    EXPECT_NEAR(p[1], q[1], 0.5);
}

// The outline of the unit square displaced by (x, x): the parallelogram
// (0,0), (2,1), (2,2), (0,1); the map of world onto the page it gives.
PageMap parallelogram(const std::vector<PagePoint>& o) {
    EXPECT_EQ(o.size(), 4u);
    if (o.size() != 4u) return {};
    const PageMap m{o[0], o[3]};
    near_point(o[1], m(2, 1));
    near_point(o[2], m(2, 2));
    return m;
}

TEST(Post, DisplacAtThePostLevel) {
    auto r = run(square("ELASTICITY", 1, "X") +
                 "POST\nDISPLAC\nSCALE=1,MESH=OFF,LASER=D1\nLASER=D2\nMESH=ON,LASER=D3\nEND\nEND\n"
                 "QUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string d1 = r.file("print/d1"), d3 = r.file("print/d3");
    EXPECT_TRUE(has(d1, "(DISPLACEMENTS)")) << d1;
    EXPECT_TRUE(has(d1, "(D.O.F= 4")) << d1;
    EXPECT_EQ(without_name_and_stamp(d1), without_name_and_stamp(r.file("print/d2")));
    renders(d1);
    renders(d3);
    // u = (x, x): the square drawn as a parallelogram (the two frame boxes first).
    const auto o1 = outlines(d1);
    ASSERT_EQ(o1.size(), 3u) << d1;
    const PageMap m = parallelogram(o1[2]);
    testing::Pgm image;
    ASSERT_TRUE(render_page(d1, image));
    auto at = [&](double x, double y, const testing::Pgm& im) {
        const PagePoint p = m(x, y);
        return darkest_near(im, p[0], p[1]);
    };
    EXPECT_LT(at(1, 0.5, image), 128);
    EXPECT_LT(at(1, 1.5, image), 128);
    EXPECT_EQ(at(1, 1, image), 255);
    EXPECT_EQ(at(0.5, 0, image), 255);
    // MESH ON adds the unit square.
    const auto o3 = outlines(d3);
    ASSERT_EQ(o3.size(), 4u) << d3;
    ASSERT_EQ(o3[3].size(), 4u);
    near_point(o3[3][0], m(0, 0));
    near_point(o3[3][1], m(1, 0));
    near_point(o3[3][2], m(1, 1));
    ASSERT_TRUE(render_page(d3, image));
    EXPECT_LT(at(0.5, 0, image), 128);
}

TEST(Post, StressesOnTheDisplacedMesh) {
    auto r = run(square("ELASTICITY", 1, "X") +
                 "POST\nSTRESSES\nDISPLAC\nSCALE=100,LASER=S1\nEND\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string s1 = r.file("print/s1");
    EXPECT_TRUE(has(s1, "MEAN STRESSES AND DISPLACEMENTS")) << s1;
    renders(s1);
    // The corners of the drawn cells, the sheared quadrilaterals (boxes of
    // the frame and the scale are upright): the turned picture has world x up
    // the page and world y to the left.
    std::vector<PagePoint> pts;
    for (const auto& o : outlines(s1))
        if (o.size() == 4u && o[1][0] != o[0][0] && o[1][1] != o[0][1])
            pts.insert(pts.end(), o.begin(), o.end());
    ASSERT_FALSE(pts.empty()) << s1;
    auto corner = [&](bool top, bool left) {
        PagePoint best = pts.front();
        for (const PagePoint& p : pts) {
            const double dy = top ? p[1] - best[1] : best[1] - p[1];
            const double dx = left ? best[0] - p[0] : p[0] - best[0];
            if (dy > 0.05 || (std::abs(dy) <= 0.05 && dx > 0)) best = p;
        }
        return best;
    };
    const PageMap m = parallelogram(
        {corner(false, false), corner(true, false), corner(true, true), corner(false, true)});
    testing::Pgm image;
    ASSERT_TRUE(render_page(s1, image));
    for (const PagePoint& w : {PagePoint{1, 0.5}, PagePoint{1, 1.5}}) {
        const PagePoint p = m(w[0], w[1]);
        EXPECT_LT(darkest_near(image, p[0], p[1]), 128) << w[0] << " " << w[1];
    }
}

TEST(Post, MeshAndError) {
    auto r = run(square("HEAT", 2, "(X+0.05)") +
                 "POST\nMESH\nPLOT\nLASER=M1\nEND\nERROR\nSOLUTION\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(has(r.file("print/m1"), "(MESH)"));
    EXPECT_TRUE(has(r.out, "IN FAKE PICKEST"));
    const Lines log = r.lines("decks/job.out");
    EXPECT_EQ(count(log, "      ERROR"), 1) << r.file("decks/job.out");
    EXPECT_EQ(count(log, "      SOLUTION"), 1) << r.file("decks/job.out");
}

//// profiles from POST ////

// The data segments of a profile plot lie on one straight line on the page;
// returns the sign of the page's x change along it as the arc length (up the
// page) grows: -1 when the value grows with the arc length, 1 when it falls.
int straight_profile(const std::string& ps, std::size_t segments_expected) {
    const std::vector<Segment> data = slanted(segments(ps));
    EXPECT_EQ(data.size(), segments_expected) << ps;
    // The arc length grows up the page along every segment.
    for (const Segment& s : data) EXPECT_GT(s.y2, s.y1) << ps;
    return on_one_line(data)[0] < 0 ? -1 : 1;
}

TEST(Post, ProfilesAlongSidesBeforeAndAfterARefinement) {
    auto r = run(square("HEAT", 2, "(X+0.05)") +
                 "POST\nSOLUTION\nCOMPONENT=X,PROFILE\nPROFILE=TOP,LASER=A1\n"
                 "PROFILE=TOPR,LASER=A2\nPROFILE=RIGHT,LASER=A3\nEND\nEND\n"
                 "MESH\nREFINE,2\nEND\nSOLUTION\nPROFILE\nPROFILE=TOP,LASER=B1\n"
                 "PROFILE=TOPR,LASER=B2\nEND\nEND\nEND\nQUIT\n");
    ASSERT_EQ(r.status, 0) << show(r);
    // Two pieces of 16 segments; after the refinement the left piece is two
    // of 8.
    EXPECT_EQ(straight_profile(r.file("print/a1"), 32), -1);
    EXPECT_EQ(straight_profile(r.file("print/a2"), 32), 1);
    EXPECT_EQ(straight_profile(r.file("print/b1"), 32), -1);
    EXPECT_EQ(straight_profile(r.file("print/b2"), 32), 1);
    EXPECT_TRUE(has(r.file("print/a1"), "(X)"));
    EXPECT_TRUE(has(r.file("print/a2"), "(PROFILE=TOPR"));
    const std::string a3 = r.file("print/a3");
    EXPECT_TRUE(has(a3, "(MIN= 1")) << a3;
    EXPECT_TRUE(has(a3, "(MAX= 1")) << a3;
    renders(a3);
    renders(r.file("print/b1"));
}

//// option lists ////

TEST(Post, OptionListsTyped) {
    auto e =
        run(square("ELASTICITY", 1, "X") + "POST\n", "FOO\nSOLUTION\nNEWSOL\nEND\nEND\nQUIT\n");
    ASSERT_EQ(e.status, 0) << show(e);
    const Lines out = e.out_lines();
    for (const char* line : {"  STRESSES  DISPLAY STRESSES", "  DISPLAC   DISPLAY DISPLACEMENTS",
                             "  ERROR     DISPLAY ERROR ESTIMATE", "  TWODIM   CONTOUR PLOT",
                             "  VECTOR   VELOCITY PLOT"})
        EXPECT_TRUE(contains_line(out, line)) << line << "\n" << e.out;
    auto h = run(square("HEAT", 1, "X") + "POST\n", "STRESSES\nEND\nQUIT\n");
    ASSERT_EQ(h.status, 0) << show(h);
    EXPECT_TRUE(contains_line(h.out_lines(), "  SOLUTION  DISPLAY SOLUTION")) << h.out;
    EXPECT_FALSE(contains_line(h.out_lines(), "  STRESSES  DISPLAY STRESSES")) << h.out;
    EXPECT_FALSE(contains_line(h.out_lines(), "  DISPLAC   DISPLAY DISPLACEMENTS")) << h.out;
}

}  // namespace
}  // namespace kavren::e2e
