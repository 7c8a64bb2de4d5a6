// The map of element estimates on a built mesh with chosen estimates: the
// file it writes, its scale kept or renewed between calls, the flagged sets,
// refinement indicators, and its refusals.
#include "plot/estmap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../../e2e/postscript_texts.hpp"
#include "plot/scales.hpp"
#include "plot_fixture.hpp"
#include "records/control.hpp"
#include "records/errmap.hpp"
#include "records/estimate.hpp"
#include "records/meshgen.hpp"

namespace kavren::testing {
namespace {

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class EstimateMapTest : public PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        // Answers for the waits of pfactor.
        std::ofstream(dir / "kbd.txt") << std::string(100, '\n');
        units::open_text(units::STDIN_UNIT, "kbd.txt", units::Open::existing);
        MeshBuilder b(2, 2);
        b.split4(1);
        ASSERT_EQ(b.build(), "");
        ASSERT_EQ(cdata.NRELEM, 7);
        cflags.IESTIM = 1;
        machine.ICOLOR = 1;
        csetf.ISCUR = 1;
        estimates({0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.85});
        deck("LASER=EST1\n");
        read();
        cinout.LUIN = cinout.LUKBD;
    }
    // The estimates of the active elements in tree order.
    void estimates(std::initializer_list<double> v) {
        int i = 0;
        for (double e : v) cerrest.ERREL(++i, 2) = e;
    }
    // Removes the previous output before drawing, so an empty result means this call wrote no
    // file; the refusal test depends on that.
    std::string map() {
        std::filesystem::remove(dir / "print/est1");
        mapcne();
        return file("print/est1");
    }
    // The fill lines inside the clip: the element fills.
    static std::vector<std::string> element_fills(const std::string& ps) {
        std::vector<std::string> v;
        // The element fills lie between the clip set-up and the first grestore. Inside that range,
        // a 7-character line ending in " s", such as "1.000 s", is one gray fill.
        const std::size_t from = ps.find(" clip 0 setlinewidth"), to = ps.find(" grestore");
        if (from == std::string::npos || to == std::string::npos) return v;
        std::istringstream in(ps.substr(from, to - from));
        for (std::string l; std::getline(in, l);)
            if (l.size() == 7 && l.substr(5) == " s") v.push_back(l);
        return v;
    }
    // Builds set s as a one-element linked list. Entry holds the element, and entry + 1 ends the
    // list with element 0 and next 0. Free and high both move past it. For example, define_set(2,
    // "RIGHT", 1, 2) uses entries 1 and 2, so a following define_set(5, "", 3, 4) starts at 3.
    void define_set(int s, const char* name, int entry, int element) {
        csetf.NSET = std::max(csetf.NSET, s);
        csetf.SETNAM(s) = Word8(name);
        csetf.ISFRST(s) = entry;
        csetf.ISELEM(entry) = element;
        csetf.ISNEXT(entry) = entry + 1;
        csetf.ISELEM(entry + 1) = 0;
        csetf.ISNEXT(entry + 1) = 0;
        csetf.ISLAST(s) = entry + 1;
        csetf.ISFREE = entry + 2;
        csetf.ISHIGH = entry + 2;
    }
};

TEST_F(EstimateMapTest, FirstMapWritesItsFileWithTitleLegendAndScaleFromZero) {
    const std::string ps = map();
    ASSERT_FALSE(ps.empty());
    ASSERT_EQ(std::system("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage print/est1 "
                          "> gs.txt 2>&1"),
              0)
        << file("gs.txt");
    EXPECT_EQ(file("gs.txt").find("Error:"), std::string::npos) << file("gs.txt");
    EXPECT_NE(ps.find("(ERROR ESTIMATE"), std::string::npos);
    EXPECT_NE(ps.find("(ERRORS)"), std::string::npos);
    for (const char* label : {"MIN=", "MAX=", "CONVERGENCE", "RATE=", "D.O.F="})
        EXPECT_NE(ps.find(label), std::string::npos) << label;
    // GLOBAL= is the root of the sum of squares. The zero estimate adds nothing: 0.01 + 0.04 +
    // 0.09 + 0.16 + 0.25 + 0.7225 = 1.2725, whose root is about 1.128.
    double sum = 0.0;
    for (double e : {0.1, 0.2, 0.3, 0.4, 0.5, 0.85}) sum += e * e;
    EXPECT_NE(ps.find("GLOBAL=" + label_fmt(1.0, std::sqrt(sum)).trimmed() + ")"),
              std::string::npos)
        << ps;
    EXPECT_NE(ps.find("(D.O.F=" + label_fmt(1.0, cdata.NRDOF).trimmed() + ")"), std::string::npos);
    // 0 to 0.85 rounded to steps of 0.0625: 14 bands up to 0.875.
    EXPECT_EQ(cestdisr.ESTMIN, 0.0);
    EXPECT_DOUBLE_EQ(cestdisr.ESTMAX, 0.875);
    EXPECT_EQ(cestdisp.ESTDSP(3), 14);
    // Word 1 reads 100 after a drawn map; a refused call leaves it otherwise (checked in the
    // refusal test).
    EXPECT_EQ(cestdisp.ESTDSP(1), 100);
    const std::vector<std::string> fills = element_fills(ps);
    ASSERT_EQ(fills.size(), 7u) << ps;
    EXPECT_EQ(fills[0], "1.000 s");  // the estimate 0
    EXPECT_EQ(fills[6], "0.000 s");  // the largest, in the top band
}

// Estimates whose squares leave the doubles: the legend's GLOBAL= is the
// root of their sum of squares, and the elements fill the bands of the same
// estimates of ordinary size.
TEST_F(EstimateMapTest, EstimatesOfAnyMagnitudeKeepTheirGlobalAndBands) {
    // None on a level of the scale (steps of 0.0625 up to 0.875).
    const double kEstimates[] = {0.0, 0.11, 0.21, 0.33, 0.41, 0.53, 0.85};
    int i = 0;
    for (double e : kEstimates) cerrest.ERREL(++i, 2) = e;
    const std::vector<std::string> ordinary = element_fills(map());
    ASSERT_EQ(ordinary.size(), 7u);
    for (double s : {1e200, 1e-200, 1e300, 1e-300, 1e-310}) {
        SCOPED_TRACE(s);
        // Clears the kept display state, so each magnitude is scaled as a first map from its own
        // data.
        cestdisp = Cestdisp{};
        cestdisr = Cestdisr{};
        long double sum = 0.0L;
        i = 0;
        for (double e : kEstimates) {
            cerrest.ERREL(++i, 2) = e * s;
            sum += std::pow(static_cast<long double>(e * s), 2);
        }
        const std::string ps = map();
        EXPECT_EQ(element_fills(ps), ordinary) << ps;
        double global = 0.0;
        for (const std::string& t : kavren::e2e::shown_texts(ps))
            if (t.rfind(" GLOBAL=", 0) == 0) kavren::e2e::label_value(t.substr(8), global);
        const double want = static_cast<double>(std::sqrt(sum));
        // A relative tolerance of 5e-3 allows for the legend's rounding of the value.
        EXPECT_NEAR(global, want, 5e-3 * want) << ps;
    }
}

TEST_F(EstimateMapTest, LaterMapsKeepTheScaleUntilWordSevenAsks) {
    map();
    estimates({1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0});
    cestdisp.ESTDSP(9) = 1;
    cestdisp.ESTDSP(10) = 1;
    // Words 9 and 10 are set, but word 7 is not, so the scale from the first map (0 to 0.875) is
    // kept despite estimates up to 4.
    map();
    EXPECT_DOUBLE_EQ(cestdisr.ESTMAX, 0.875);
    cestdisp.ESTDSP(7) = 1;
    map();
    // Word 7 is cleared once used. The new limits enclose the data range 1 to 4 after rounding.
    EXPECT_EQ(cestdisp.ESTDSP(7), 0);
    EXPECT_LE(cestdisr.ESTMIN, 1.0);
    EXPECT_GT(cestdisr.ESTMIN, 0.5);
    EXPECT_GE(cestdisr.ESTMAX, 4.0);
    EXPECT_LT(cestdisr.ESTMAX, 5.0);
    // Word 10 alone: only the upper end follows.
    cestdisp.ESTDSP(9) = 0;
    cestdisp.ESTDSP(7) = 1;
    const double lo = cestdisr.ESTMIN;
    estimates({0.0, 1.0, 2.0, 2.0, 3.0, 3.0, 8.0});
    map();
    // With word 9 off, the lower limit stays where the previous map left it, while the upper one
    // takes the new largest estimate, 8.
    EXPECT_EQ(cestdisr.ESTMIN, lo);
    EXPECT_EQ(cestdisr.ESTMAX, 8.0);
}

TEST_F(EstimateMapTest, FlaggedSetsDrawTheirUnionAndLeaveTheWholeMeshCurrent) {
    define_set(2, "RIGHT", 1, 2);
    define_set(5, "", 3, 4);
    // Word 10 + s flags set s. Sets 2 and 5 each hold one element, so their union draws 2 fills.
    // The unnamed set 5 is labelled by its number.
    cestdisp.ESTDSP(10 + 2) = 1;
    cestdisp.ESTDSP(10 + 5) = 1;
    const std::string ps = map();
    EXPECT_EQ(element_fills(ps).size(), 2u) << ps;
    EXPECT_NE(ps.find("(SET=RIGHT"), std::string::npos) << ps;
    EXPECT_NE(ps.find("(SET= 5)"), std::string::npos) << ps;
    EXPECT_EQ(csetf.ISCUR, 1);
}

TEST_F(EstimateMapTest, IndicatorsAskTheFactorTwiceAnElement) {
    // Word 6 switches to refinement indicators. The factor is asked twice for each of the 7
    // elements, giving 14 prompts answered by the blank keyboard lines. No GLOBAL= appears in that
    // legend.
    cestdisp.ESTDSP(6) = 1;
    const std::size_t m = mark();
    const std::string ps = map();
    EXPECT_NE(ps.find("(REFINEMENT INDICATORS"), std::string::npos);
    EXPECT_NE(ps.find("(INDICATORS)"), std::string::npos);
    EXPECT_EQ(ps.find("GLOBAL="), std::string::npos);
    EXPECT_EQ(count_of(since(m), " IN FAKE PFACTOR\n"), 2 * 7) << since(m);
    // The factor 1: the indicators are the estimates.
    EXPECT_DOUBLE_EQ(cestdisr.ESTMAX, 0.875);
}

TEST_F(EstimateMapTest, RefusedWithoutEstimatesOrElements) {
    // With no current estimate, no file is written and word 1 is not set to 100.
    cflags.IESTIM = 0;
    EXPECT_TRUE(map().empty());
    EXPECT_NE(file("decks/t.err").find(" NO CURRENT ERROR ESTIMATE"), std::string::npos);
    EXPECT_NE(cestdisp.ESTDSP(1), 100);
    cflags.IESTIM = 1;
    // Set 7 was never given elements, so the flagged union is empty and the map is refused. The
    // current set stays 1.
    cestdisp.ESTDSP(10 + 7) = 1;  // a set that holds no element
    EXPECT_TRUE(map().empty());
    EXPECT_NE(file("decks/t.err").find("NOTHING TO DRAW"), std::string::npos);
    EXPECT_EQ(csetf.ISCUR, 1);
}

}  // namespace
}  // namespace kavren::testing
