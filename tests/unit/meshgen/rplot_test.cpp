// rplot: one record read, and the generator mesh drawn with its NODE and
// ELEMENT options only, on the recording screen backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "meshgen/drawings.hpp"
#include "screen_fixture.hpp"

namespace kavren::testing {
namespace {

// Nodes on [0, 2] x [0, 1], a left and a right element, and a set holding the
// right one.
const char* const kTwoElements =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,2\nXY,0,0,XY,2,0,XY,2,1,XY,0,1\nEND\nEND\n"
    "ELEMENT\nLINEAR,1,1,STEP=1,1\nLINEAR,2,1,STEP=1,1\nEND\n"
    "SETS\nELSET=RIGHT\nADD,2\nEND\nEND\n";

class RplotTest : public GeneratorScreenTest {
  protected:
    // The fills and the texts drawn inside the plot area, in order.
    std::vector<std::string> fills() const { return in_plot(Drawn::FILL); }
    std::vector<std::string> texts() const { return in_plot(Drawn::TEXT); }

  private:
    std::vector<std::string> in_plot(Drawn::Kind kind) const {
        std::vector<std::string> v;
        for (const Drawn& d : screen->of(kind)) {
            if (d.clip0 != Pixel{viewport.IVX1, viewport.IVY1}) continue;
            std::string s = kind == Drawn::TEXT ? d.text : std::to_string(d.points.size());
            v.push_back(s + "@" + std::to_string(d.cell));
        }
        return v;
    }
};

TEST_F(RplotTest, DrawsTheWholeMeshWithNumbersOnly) {
    geometry(kTwoElements);
    const std::string before = errors();  // the refused hand-over of open sides
    // IJ, REGION and ELSET are not rplot's options: the whole mesh, no labels.
    keyboard("PLOT,IJ,REGION,ELSET=RIGHT\nPLOT,NODE,ELEMENT,ELSET=RIGHT\nNEXT\n");
    rplot();
    ASSERT_TRUE(screen_is_open());
    const std::vector<std::string> plain_fills = fills();
    // Both elements in one colour, then the four corner marks of each in another.
    ASSERT_EQ(plain_fills.size(), 10u) << ::testing::PrintToString(plain_fills);
    EXPECT_EQ(plain_fills[1], plain_fills[0]);
    EXPECT_NE(plain_fills[2], plain_fills[0]);
    EXPECT_EQ(std::count(plain_fills.begin(), plain_fills.end(), plain_fills[2]), 8);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(csetf.ISCUR, 1);
    EXPECT_DOUBLE_EQ(cxmin.XMIN, 1.0 - 1.149999976158142);
    EXPECT_DOUBLE_EQ(cxmin.XMAX, 1.0 + 1.149999976158142);

    screen->drawn.clear();
    rplot();
    EXPECT_EQ(fills(), plain_fills);
    std::vector<std::string> t = texts();
    std::vector<std::string> numbers;
    for (const std::string& s : t) numbers.push_back(s.substr(0, s.find('@')));
    // Element 1 with its nodes, then element 2 with its nodes (2 and 5 shared).
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "1", "2", "5", "4", "2", "2", "3", "6", "5"}))
        << ::testing::PrintToString(t);
    EXPECT_EQ(csetf.ISCUR, 1);
    EXPECT_EQ(errors(), before);
    // Each call read exactly one record.
    read();
    EXPECT_EQ(iodatc.FWORD(1).trimmed(), "NEXT");

    // graphm's own option record takes the labels rplot leaves out.
    keyboard("PLOT,IJ\n");
    screen->drawn.clear();
    graphm(0);
    EXPECT_EQ(fills(), plain_fills);
    EXPECT_FALSE(texts().empty());
}

}  // namespace
}  // namespace kavren::testing
