// The legend on the screen: its lines are drawn in a font that fits them in
// the panel where one does; a line that none fits is cut at the edge of the
// panel the legend clears, so the next legend takes all of it; in menu mode
// the panel reaches the window's edge, in command mode it keeps its width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/menu.hpp"
#include "graphics/menu_window.hpp"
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

// At the window's start-up size, 600 x 450, the legend's lines are drawn
// whole in a font that fits them in the panel. In menu mode the window's
// font, fitted to the column, already does; in command mode, where 9x15 was
// asked for, a smaller font takes the lines and 9x15 comes back after them.
// Where a line fits no font, the font that cuts least takes them all: that
// line alone is cut.
TEST_F(LegendTest, LinesAreDrawnWholeInAFontThatFitsThePanel) {
    const struct {
        const char* what;
        int imenu;
        int right;          // the panel's right edge, percent
        bool long_line;     // a line no font fits
        std::string font;   // the font of the lines
        std::string after;  // the font of the texts after the legend
    } kCases[] = {
        {"menu mode", 1, 133, false, "5x8", "5x8"},
        {"command mode", 0, 130, false, "7x13", "9x15"},
        {"a line too long for every font", 0, 130, true, "5x8", "9x15"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        cmode.IMENU = c.imenu;
        screen = &install_recording();
        screen->server_fonts = misc_fixed_fonts();
        open_window();
        if (c.imenu == 1) {
            blkmen();
            drwind();
        } else {
            dfont(4);
        }
        flegen("MIN=", 0.0192559);
        flegen("ERROR=", 72.480636);
        flegen("D.O.F=", 9.0);
        if (c.long_line) flegen("SET=A-SET-NAME-LONGER-THAN-THE-WINDOW", NO_LEGEND_VALUE);
        screen->drawn.clear();
        legend();
        const std::vector<Drawn> lines = screen->of(Drawn::TEXT);
        ASSERT_EQ(lines.size(), c.long_line ? 4u : 3u);
        EXPECT_EQ(lines[1].text, "ERROR=72.480636");
        const int edge = static_cast<int>(c.right * 4.5);
        const int width = screen->server_fonts.at(c.font).char_width;
        for (const Drawn& t : lines) {
            SCOPED_TRACE(t.text);
            EXPECT_EQ(t.font, c.font);
            const bool whole = t.points[0].x + width * static_cast<int>(t.text.size()) <= edge;
            EXPECT_EQ(whole, t.text.rfind("SET=", 0) != 0);
        }
        EXPECT_EQ(screen->font, c.after);
    }
}

}  // namespace
}  // namespace kavren::testing
