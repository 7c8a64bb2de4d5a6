// The legend on the screen: each line is cut at the edge of the panel the
// legend clears, so the next legend takes all of it; in menu mode the panel
// reaches the window's edge, in command mode it keeps its width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/scales.hpp"
#include "plot_fixture.hpp"
#include "records/control.hpp"

namespace kavren::testing {
namespace {

class LegendTest : public PlotTest {};

// The pixel box of a fill's corners.
PixelBox box_of(const Drawn& d) {
    PixelBox b{d.points[0], d.points[0]};
    for (const Pixel& p : d.points) {
        b.a = {std::min(b.a.x, p.x), std::min(b.a.y, p.y)};
        b.b = {std::max(b.b.x, p.x), std::max(b.b.y, p.y)};
    }
    return b;
}

bool within(const PixelBox& in, const PixelBox& out) {
    return in.a.x >= out.a.x && in.a.y >= out.a.y && in.b.x <= out.b.x && in.b.y <= out.b.y;
}

TEST_F(LegendTest, LinesStayInsideTheAreaTheLegendClears) {
    const struct {
        int imenu;
        int right;  // the panel's right edge, percent
    } kCases[] = {{1, 133}, {0, 130}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.imenu);
        cmode.IMENU = c.imenu;
        open_window();  // 600 x 450, where 15 characters run past 130 percent
        flegen("MIN=", 0.0192559);
        flegen("MAX=", 0.4688652);
        flegen("ERROR=", 0.6439125);
        flegen("D.O.F=", 9.0);
        flegen("SET=A-SET-NAME-LONGER-THAN-THE-WINDOW", NO_LEGEND_VALUE);
        legend();
        std::vector<PixelBox> cleared;
        for (const Drawn& d : screen->drawn) {
            if (d.kind == Drawn::TEXT) break;
            if (d.kind == Drawn::FILL) cleared.push_back(box_of(d));
        }
        ASSERT_EQ(cleared.size(), 2u);
        for (const PixelBox& b : cleared) {
            EXPECT_EQ(b.a.x, 459);  // 102 percent
            EXPECT_EQ(b.b.x, static_cast<int>(c.right * 4.5));
        }
        const std::vector<Drawn> lines = screen->of(Drawn::TEXT);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[2].text, "ERROR=0.6439125");
        for (const Drawn& t : lines) {
            SCOPED_TRACE(t.text);
            const PixelBox clip{t.clip0, t.clip1};
            // The clip shows the line from its start, all its rows, up to the
            // panel's edge ...
            const Pixel at = t.points[0];
            EXPECT_EQ(at.x, 472);  // 105 percent
            EXPECT_TRUE(within({{at.x, at.y - 3}, {cleared[0].b.x, at.y + 12}}, clip));
            // ... and nothing beyond the area the legend cleared.
            EXPECT_TRUE(std::any_of(cleared.begin(), cleared.end(),
                                    [&](const PixelBox& b) { return within(clip, b); }));
        }
        // The long lines do reach past the panel's edge: they are cut there.
        EXPECT_GT(472 + 9 * static_cast<int>(lines[2].text.size()), cleared[0].b.x);
    }
}

}  // namespace
}  // namespace kavren::testing
