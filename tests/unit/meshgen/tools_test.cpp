// The generator's tools: the extremes, scale and shift of value arrays, the
// size of the generated mesh and the merge at its scale, the renumbering of
// elements by their codes, and the joining of cyclic sides on a small
// generator table written by hand.
#include "meshgen/tools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.hpp"
#include "support/units.hpp"

namespace kavren::testing {
namespace {

struct ValuesCase {
    std::vector<double> a;
    double min, max;
};

const ValuesCase kValues[] = {
    {{3.0}, 3.0, 3.0},
    {{2.0, -1.0, 5.0, 0.0}, -1.0, 5.0},
    {{5.0, 2.0, -1.0}, -1.0, 5.0},  // extremes at the ends
    {{-4.0, -4.0}, -4.0, -4.0},
    {{-2.5, -7.0, -0.5}, -7.0, -0.5},
};

TEST(GeneratorTools, MinmaxFindsBothExtremes) {
    for (const ValuesCase& c : kValues) {
        double lo = 99.0, hi = -99.0;
        minmax(c.a.data(), static_cast<int>(c.a.size()), lo, hi);
        EXPECT_EQ(lo, c.min) << c.a.size();
        EXPECT_EQ(hi, c.max) << c.a.size();
    }
    // Only the first n values count.
    const double a[] = {1.0, 2.0, 50.0};
    double lo = 0.0, hi = 0.0;
    minmax(a, 2, lo, hi);
    EXPECT_EQ(hi, 2.0);
    minmax(a, 0, lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
}

TEST(GeneratorTools, TranslShiftsTheSmallestToZero) {
    for (const ValuesCase& c : kValues) {
        std::vector<double> a = c.a;
        a.push_back(123.0);  // past the n values: left alone
        transl(a.data(), static_cast<int>(c.a.size()));
        for (std::size_t i = 0; i < c.a.size(); ++i) EXPECT_EQ(a[i], c.a[i] - c.min);
        EXPECT_EQ(a.back(), 123.0);
    }
}

TEST(GeneratorTools, ScaleDividesByTheLargestValue) {
    const struct {
        std::vector<double> a;
        double s, want;
    } cases[] = {
        {{2.0, 4.0, 1.0}, 2.0, 0.5},
        {{0.0, 5.0}, 10.0, 2.0},
        {{-3.0, -1.0}, 2.0, -2.0},  // the largest, not the largest magnitude
        {{-8.0, 0.25}, 1.0, 4.0},
    };
    for (const auto& c : cases) {
        std::vector<double> a = c.a;
        EXPECT_EQ(scale(a.data(), static_cast<int>(a.size()), c.s), c.want);
        EXPECT_EQ(a, c.a);
    }
}

class ToolsTest : public GeneratorTest {
  protected:
    std::string last_error_line() {
        std::string err = errors();
        if (!err.empty() && err.back() == '\n') err.pop_back();
        return err.substr(err.rfind('\n') + 1);
    }
    // A fresh error file for the next stop.
    void new_error_file() { units::open_text(cinout.LUERR, "decks/t.err", units::Open::create); }
};

TEST_F(ToolsTest, ScaleOfAnArrayWhoseLargestIsZeroEndsTheRun) {
    const double a[] = {-2.0, 0.0, -1.0};
    EXPECT_EXIT(scale(a, 3, 1.0), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(errors().find("MAXIMUM ARRAY VALUE IS ZERO"), std::string::npos) << errors();
    EXPECT_EQ(last_error_line(), "       TERMINATION OCCURED IN ROUTINE--SCALE");
}

TEST_F(ToolsTest, ChgidfNumbersLargeCodesLastAndRenumbersNeighbours) {
    ccon.NELG = 6;
    const int codes[] = {100, 0, -98, -99, 7, -150};
    for (int e = 1; e <= 6; ++e) trans.ITRANS(e) = codes[e - 1];
    const int neig1[] = {2, -3, 0, 6}, neig4[] = {1, 5, -1, 4};
    for (int k = 1; k <= 4; ++k) {
        idfc.NEIGG(k, 1) = neig1[k - 1];
        idfc.NEIGG(k, 4) = neig4[k - 1];
    }
    Arr1<int, MAXGEL> inew;
    chgidf(inew);
    // Codes in -98..98 first (2, 3, 5), then the rest (1, 4, 6).
    const int want[] = {4, 1, 2, 5, 3, 6};
    for (int e = 1; e <= 6; ++e) EXPECT_EQ(inew(e), want[e - 1]) << e;
    const int neig1_new[] = {1, -3, 0, 6}, neig4_new[] = {4, 3, -1, 5};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(idfc.NEIGG(k, 1), neig1_new[k - 1]) << k;
        EXPECT_EQ(idfc.NEIGG(k, 4), neig4_new[k - 1]) << k;
    }
}

TEST_F(ToolsTest, ChgidfRenumbersANeighbourThatIsTheLastElement) {
    // The last element's code is small and the first one's large: element 3
    // becomes 2, and the entries that name it follow.
    ccon.NELG = 3;
    const int codes[] = {100, 0, -5};
    for (int e = 1; e <= 3; ++e) trans.ITRANS(e) = codes[e - 1];
    const int neig1[] = {3, 2, -1, 0}, neig2[] = {-2, 3, 1, -4};
    for (int k = 1; k <= 4; ++k) {
        idfc.NEIGG(k, 1) = neig1[k - 1];
        idfc.NEIGG(k, 2) = neig2[k - 1];
    }
    Arr1<int, MAXGEL> inew;
    chgidf(inew);
    EXPECT_EQ(inew(1), 3);
    EXPECT_EQ(inew(2), 1);
    EXPECT_EQ(inew(3), 2);
    const int neig1_new[] = {2, 1, -1, 0}, neig2_new[] = {-2, 2, 3, -4};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(idfc.NEIGG(k, 1), neig1_new[k - 1]) << k;
        EXPECT_EQ(idfc.NEIGG(k, 2), neig2_new[k - 1]) << k;
    }
}

//// the size of the mesh and the merge ////

// Two regions of one element each, [0, 2] x [0, 1] and [2, 3] x [0, 1],
// generated apart; region TWO's left nodes lie `gap` (in parts of the size)
// off region ONE's right ones. All scaled by scale and moved by shift.
std::string two_regions(double scale, double shift, double gap) {
    auto xy = [&](double x, double y) {
        char b[80];
        std::snprintf(b, sizeof b, "XY=%.17g,%.17g", shift + scale * x, shift + scale * y);
        return std::string(b);
    };
    return "GEOMETRY\nNODES\nPOINT\n"
           "IJ=1,1," + xy(0, 0) + "\nIJ=2,1," + xy(2, 0) + "\nIJ=2,2," + xy(2, 1) + "\nIJ=1,2," +
           xy(0, 1) + "\nREGION=TWO,IJ=1,1," + xy(2 + gap, 0) + "\nIJ=2,1," + xy(3, 0) +
           "\nIJ=2,2," + xy(3, 1) + "\nIJ=1,2," + xy(2, 1 - gap) +
           "\nEND\nEND\n"
           "ELEMENT\nLINEAR,1,1,REGION=ONE\nLINEAR,1,1,REGION=TWO\nEND\n"
           "BOUNDARY\nREGION=ONE\nBOUNDARY=1,IJ=1,1,2,1\nIJ=1,2,2,2\nIJ=1,1,1,2\n"
           "REGION=TWO\nIJ=1,1,2,1\nIJ=2,1,2,2\nIJ=1,2,2,2\nEND\nEND\n";
}

struct PlaceCase {
    const char* name;
    double scale, shift;
};

class MergeAtScale : public ToolsTest, public ::testing::WithParamInterface<PlaceCase> {};

// Nodes that coincide up to rounding are merged at every scale and position
// of the mesh: the tolerance is 1E-6 of the mesh's size.
TEST_P(MergeAtScale, JoinsTheRegionsAsAtScaleOne) {
    const PlaceCase& c = GetParam();
    // A gap that rounding might leave: 1E-7 of the size.
    geometry(two_regions(c.scale, c.shift, 1e-7 / 3));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(cdata.NRNODS, 6);
    EXPECT_EQ(cneig.NEIG(2, 1), 2);
    EXPECT_EQ(cneig.NEIG(4, 2), 1);
}

const PlaceCase kPlaces[] = {{"unit", 1, 0},        {"small", 1e-9, 0},   {"microns", 1e-5, 0},
                             {"large", 1e3, 0},     {"far", 1, 1e6},      {"small_far", 1e-4, 1e3}};

INSTANTIATE_TEST_SUITE_P(Tools, MergeAtScale, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Far from (0, 0), nodes a few units of the last place apart are one node,
// though that is more than 1E-6 of the mesh's size.
TEST_F(ToolsTest, TheMergeTakesNodesThatDoublesCannotTellApartAsOne) {
    // 1E-9 apart at 1E6: 8 units of the last place, 3.3E-6 of the size 3E-4.
    geometry(two_regions(1e-4, 1e6, 1e-5));
    EXPECT_EQ(cdata.NRNODS, 6);
    EXPECT_EQ(cneig.NEIG(2, 1), 2);
    EXPECT_NE(errors().find(" *** SOLUTIONS LOSE DIGITS: MOVE THE MESH NEARER TO (0,0)\n"),
              std::string::npos)
        << errors();
}

struct ScaleCase {
    const char* name;
    double scale, shift;
    bool handed_over;
    const char* message;  // the error lines, "" for none
};

class MeshScale : public ToolsTest, public ::testing::WithParamInterface<ScaleCase> {};

// A mesh whose sides leave the doubles once squared is refused; one whose
// shortest side spans few units of the last place of its coordinates is
// handed over with a warning; any other scale passes in silence.
TEST_P(MeshScale, IsHandedOverOrRefusedWithItsReason) {
    const ScaleCase& c = GetParam();
    geometry(two_regions(c.scale, c.shift, 0.0));
    const std::string err = errors();
    if (*c.message == '\0')
        EXPECT_EQ(err, "");
    else
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(cmshst.INOMSH, c.handed_over ? 0 : 1);
    EXPECT_EQ(cdata.NRNODS, c.handed_over ? 6 : 0);
}

const ScaleCase kScales[] = {
    {"nanometres", 1e-9, 0, true, ""},
    {"near_the_smallest", 1e-139, 0, true, ""},
    {"near_the_largest", 1e139, 0, true, ""},
    {"beyond_the_smallest", 1e-141, 0, false,
     " *** MESH NOT HANDED OVER: ITS SHORTEST SIDE, 1.00E-141, IS BEYOND DOUBLE PRECISION\n"},
    {"beyond_the_largest", 1e141, 0, false,
     " *** MESH NOT HANDED OVER: ITS SIZE, 3.00E+141, IS BEYOND DOUBLE PRECISION\n"},
    {"microns_far_away", 1e-5, 1e6, true,
     " *** WARNING: THE SHORTEST SIDE, 1.00E-05, IS SMALL BESIDE A COORDINATE OF 1.00E+06\n"
     " *** SOLUTIONS LOSE DIGITS: MOVE THE MESH NEARER TO (0,0)\n"},
    {"millimetres_far_away", 1e-3, 1e6, true, ""},
};

INSTANTIATE_TEST_SUITE_P(Tools, MeshScale, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

//// cyclic sides ////

// Two 9-node squares of side 2, A on [0, 2] x [0, 2] (nodes 1-9) and B on
// [0, 2] x [5, 7] (nodes 10-18), vertices counter-clockwise, then mid-sides,
// then the centre, and a 4-node C on [2, 4] x [5, 7] beside B. A's bottom
// (side 1) is kept, B's top (side 3) joined: a shift of 7 in y maps one onto
// the other. C shares node 12 of the joined side.
//
//   13 -16- 12 --- 20      y = 7
//   17  18  15      |
//   10 -14- 11 --- 19      y = 5
//
//    4 - 7 - 3             y = 2
//    8   9   6
//    1 - 5 - 2             y = 0
//
// All coordinates are multiplied by scale.
void cyclic_strip(double scale = 1.0) {
    reset_node_table();
    ccon.NELG = 3;
    ccon.NNODG = 20;
    const double xy[20][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2},
                              {0, 1}, {1, 1}, {0, 5}, {2, 5}, {2, 7}, {0, 7}, {1, 5},
                              {2, 6}, {1, 7}, {0, 6}, {1, 6}, {4, 5}, {4, 7}};
    for (int n = 1; n <= 20; ++n) {
        cnodet.XGEN(n) = scale * xy[n - 1][0];
        cnodet.YGEN(n) = scale * xy[n - 1][1];
    }
    for (int e = 1; e <= 2; ++e) {
        ccon2.NPELEM(e) = 9;
        for (int l = 1; l <= 9; ++l) celem.NICK(l, e) = 9 * (e - 1) + l;
    }
    ccon2.NPELEM(3) = 4;
    const int c[] = {11, 19, 20, 12, 0, 0, 0, 0, 0};
    for (int l = 1; l <= 9; ++l) celem.NICK(l, 3) = c[l - 1];
    const int neig_a[] = {CYCLIC_KEPT, -2, -3, -4}, neig_b[] = {-5, 3, CYCLIC_JOINED, -4},
              neig_c[] = {-5, -2, -3, 2};
    for (int k = 1; k <= 4; ++k) {
        idfc.NEIGG(k, 1) = neig_a[k - 1];
        idfc.NEIGG(k, 2) = neig_b[k - 1];
        idfc.NEIGG(k, 3) = neig_c[k - 1];
    }
}

std::vector<int> nick(int e) {
    std::vector<int> v;
    for (int l = 1; l <= 9; ++l) v.push_back(celem.NICK(l, e));
    return v;
}
std::vector<int> neig(int e) {
    std::vector<int> v;
    for (int k = 1; k <= 4; ++k) v.push_back(idfc.NEIGG(k, e));
    return v;
}

TEST_F(ToolsTest, SetitrCodesTheElementsAndListsTheirMatchedSides) {
    cyclic_strip();
    std::vector<int> partner(21, 0);
    const std::pair<int, int> pairs[] = {{1, 13}, {5, 16}, {2, 12}};
    for (auto [a, b] : pairs) {
        partner[static_cast<std::size_t>(a)] = b;
        partner[static_cast<std::size_t>(b)] = a;
    }
    trans.ITRANS(1) = trans.ITRANS(2) = trans.ITRANS(3) = 55;
    CyclicSides sides;
    setitr(partner, sides);
    EXPECT_EQ(trans.ITRANS(1), -1);
    EXPECT_EQ(trans.ITRANS(2), 103);
    EXPECT_EQ(trans.ITRANS(3), 0);
    ASSERT_EQ(sides.kept.size(), 1u);
    ASSERT_EQ(sides.joined.size(), 1u);
    // Each side's first vertex with the node it is matched to.
    EXPECT_EQ(sides.kept[0].elem, 1);
    EXPECT_EQ(sides.kept[0].node, 13);
    EXPECT_EQ(sides.kept[0].side, 1);
    EXPECT_EQ(sides.joined[0].elem, 2);
    EXPECT_EQ(sides.joined[0].node, 2);
    EXPECT_EQ(sides.joined[0].side, 3);
}

TEST_F(ToolsTest, ReviseJoinsThePairedSidesAndCompactsTheNodes) {
    cyclic_strip();
    // Slots of a joined node and of a node that moves down.
    int n = 13;
    fref(1, 7, 1, n, 2);
    n = 14;
    fref(2, 5, 1, n, 2);
    ASSERT_EQ(revise(), REVISE_DONE);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(neig(1), (std::vector<int>{2, -2, -3, -4}));
    EXPECT_EQ(neig(2), (std::vector<int>{-5, 3, 1, -4}));
    EXPECT_EQ(neig(3), (std::vector<int>{-5, -2, -3, 2}));
    EXPECT_EQ(nick(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // B's top takes A's bottom nodes, and so does C's corner on it; 12, 13
    // and 16 go, and the nodes after them close up with their coordinates.
    EXPECT_EQ(nick(2), (std::vector<int>{10, 11, 2, 1, 12, 13, 5, 14, 15}));
    EXPECT_EQ(nick(3), (std::vector<int>{11, 16, 17, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ccon.NNODG, 17);
    const double moved[6][2] = {{1, 5}, {2, 6}, {0, 6}, {1, 6}, {4, 5}, {4, 7}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cnodet.XGEN(12 + i), moved[i][0]) << 12 + i;
        EXPECT_EQ(cnodet.YGEN(12 + i), moved[i][1]) << 12 + i;
    }
    EXPECT_EQ(cnodet.XGEN(2), 2.0);
    EXPECT_EQ(cnodet.YGEN(2), 0.0);
    EXPECT_EQ(node_at(1, 7), 1);
    EXPECT_EQ(node_at(2, 5), 12);
    EXPECT_EQ(trans.ITRANS(1), -1);
    EXPECT_EQ(trans.ITRANS(2), 103);
}

// The strip at any scale pairs its cyclic nodes as at scale 1, and a pair off
// the shift by a tenth of an element is refused at every scale.
TEST_F(ToolsTest, ReviseJoinsTheStripAtEveryScaleAlike) {
    const double scales[] = {1e-8, 1e-3, 1e3};
    for (const double scale : scales) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        cyclic_strip(scale);
        ASSERT_EQ(revise(), REVISE_DONE);
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(neig(1), (std::vector<int>{2, -2, -3, -4}));
        EXPECT_EQ(neig(2), (std::vector<int>{-5, 3, 1, -4}));
        EXPECT_EQ(nick(2), (std::vector<int>{10, 11, 2, 1, 12, 13, 5, 14, 15}));
        EXPECT_EQ(nick(3), (std::vector<int>{11, 16, 17, 2, 0, 0, 0, 0, 0}));
        EXPECT_EQ(ccon.NNODG, 17);
    }
    for (const double scale : scales) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        cyclic_strip(scale);
        cnodet.XGEN(12) += 0.2 * scale;
        new_error_file();
        EXPECT_EXIT(revise(), ::testing::ExitedWithCode(1), "");
        EXPECT_NE(errors().find(" INCONSISTENT CYCLIC NODES\n"), std::string::npos) << errors();
    }
}

struct RefusedCase {
    const char* name;
    void (*change)();
    int result;
    const char* message;
};

TEST_F(ToolsTest, ReviseRefusesUnequalCountsAndChangesNothing) {
    const RefusedCase cases[] = {
        {"a second kept side", [] { idfc.NEIGG(4, 1) = CYCLIC_KEPT; }, REVISE_ELEMENTS,
         " CYCLIC ELEMENTS DO NOT MATCH\n"},
        // B as a 4-node element: two joined nodes for three kept ones.
        {"a 4-node partner", [] { ccon2.NPELEM(2) = 4; }, REVISE_NODES,
         " CYCLIC NODES DO NOT MATCH\n"},
    };
    for (const RefusedCase& c : cases) {
        cyclic_strip();
        c.change();
        trans.ITRANS(1) = trans.ITRANS(2) = 0;
        const std::vector<int> neig_a = neig(1), neig_b = neig(2), nick_b = nick(2),
                               nick_c = nick(3);
        new_error_file();
        EXPECT_EQ(revise(), c.result) << c.name;
        EXPECT_EQ(errors(), c.message) << c.name;
        EXPECT_EQ(neig(1), neig_a) << c.name;
        EXPECT_EQ(neig(2), neig_b) << c.name;
        EXPECT_EQ(nick(2), nick_b) << c.name;
        EXPECT_EQ(nick(3), nick_c) << c.name;
        EXPECT_EQ(ccon.NNODG, 20) << c.name;
        EXPECT_EQ(trans.ITRANS(2), 0) << c.name;
    }
}

TEST_F(ToolsTest, ReviseEndsTheRunOnSidesThatDoNotMatch) {
    const RefusedCase cases[] = {
        // Node 12 off the shift: one pair lies farther apart than the others.
        {"pairs at two distances", [] { cnodet.XGEN(12) = 3.0; }, 0, "INCONSISTENT CYCLIC NODES"},
        // Node 12 moved towards its partner: one pair lies closer than the
        // others.
        {"a pair closer than the others", [] { cnodet.YGEN(12) = 6.5; }, 0,
         "INCONSISTENT CYCLIC NODES"},
        // B's bottom joined instead of its top: the nodes pair at one
        // distance, but the side runs the same way as A's and joins nothing.
        {"a side that runs the same way",
         [] {
             idfc.NEIGG(1, 2) = CYCLIC_JOINED;
             idfc.NEIGG(3, 2) = -3;
         },
         0, "NO CYCLIC ELEMENT MATCH FOUND"},
        // A's left side joined to its own bottom: node 1 on both.
        {"a node on both kinds of side",
         [] {
             idfc.NEIGG(4, 1) = CYCLIC_JOINED;
             idfc.NEIGG(3, 2) = -3;
         },
         0, "INCONSISTENT CYCLIC NODES"},
    };
    for (const RefusedCase& c : cases) {
        cyclic_strip();
        c.change();
        new_error_file();
        EXPECT_EXIT(revise(), ::testing::ExitedWithCode(1), "") << c.name;
        EXPECT_NE(errors().find(std::string(" ") + c.message + "\n"), std::string::npos)
            << c.name << "\n"
            << errors();
        EXPECT_EQ(last_error_line(), "       TERMINATION OCCURED IN ROUTINE--REVISE") << c.name;
    }
}

// A strip of two elements on [0, 1] x [0, 1], the first of them d wide, and
// the same strip on [0, 1] x [5, 6]; the bottom sides are kept, the top
// sides joined. Nodes 1-6 below, 7-12 above, each row left to right.
void thin_cyclic_strip(double d) {
    reset_node_table();
    ccon.NELG = 4;
    ccon.NNODG = 12;
    const double xs[] = {0.0, d, 1.0};
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 3; ++c) {
            const int n = 3 * row + c + 1;
            cnodet.XGEN(n) = xs[c];
            cnodet.YGEN(n) = row < 2 ? row : row + 3;
        }
    for (int e = 1; e <= 4; ++e) {
        const int base = e <= 2 ? e : e + 4;
        const int v[] = {base, base + 1, base + 4, base + 3};
        ccon2.NPELEM(e) = 4;
        for (int l = 1; l <= 9; ++l) celem.NICK(l, e) = l <= 4 ? v[l - 1] : 0;
        for (int k = 1; k <= 4; ++k) idfc.NEIGG(k, e) = -1;
    }
    idfc.NEIGG(2, 1) = 2;
    idfc.NEIGG(4, 2) = 1;
    idfc.NEIGG(2, 3) = 4;
    idfc.NEIGG(4, 4) = 3;
    idfc.NEIGG(1, 1) = idfc.NEIGG(1, 2) = CYCLIC_KEPT;
    idfc.NEIGG(3, 3) = idfc.NEIGG(3, 4) = CYCLIC_JOINED;
}

// The thin element's nodes lie nearer than 1E-7 of the size but keep their
// order: each kept side pairs with the joined side above it.
TEST_F(ToolsTest, ReviseKeepsTheNodesOfAThinElementInTheirOrder) {
    for (const double d : {1e-8, 1e-12}) {
        SCOPED_TRACE(::testing::Message() << "width " << d);
        thin_cyclic_strip(d);
        ASSERT_EQ(revise(), REVISE_DONE) << errors();
        EXPECT_EQ(neig(1), (std::vector<int>{3, 2, -1, -1}));
        EXPECT_EQ(neig(2), (std::vector<int>{4, -1, -1, 1}));
        EXPECT_EQ(neig(3), (std::vector<int>{-1, 4, 1, -1}));
        EXPECT_EQ(neig(4), (std::vector<int>{-1, -1, 2, 3}));
        // The joined top row takes the bottom row's nodes, each its own.
        EXPECT_EQ(nick(3), (std::vector<int>{7, 8, 2, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(nick(4), (std::vector<int>{8, 9, 3, 2, 0, 0, 0, 0, 0}));
        EXPECT_EQ(ccon.NNODG, 9);
    }
}

// An element whose kept side faces its own joined side would have one node
// at two of its vertices: refused, nothing changed.
TEST_F(ToolsTest, ReviseRefusesAnElementJoinedToItself) {
    thin_cyclic_strip(0.5);
    ccon.NELG = 2;
    idfc.NEIGG(3, 1) = idfc.NEIGG(3, 2) = CYCLIC_JOINED;
    const std::vector<int> before = nick(1);
    new_error_file();
    EXPECT_EQ(revise(), REVISE_ONE_ELEMENT);
    EXPECT_EQ(errors(), " CYCLIC NODES 2 AND 5 ARE NODES OF ELEMENT 1\n");
    EXPECT_EQ(nick(1), before);
    EXPECT_EQ(ccon.NNODG, 12);
}

}  // namespace
}  // namespace kavren::testing
