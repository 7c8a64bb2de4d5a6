// Every text a plot draws on the screen lies where the next plot clears: its
// scale's or axes' labels and factor, its key's digits, its title, its stamp
// and its legend leave nothing behind, whatever kind of plot comes next, in
// menu mode and in command mode, at the window's first height and a taller one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/scales.hpp"
#include "plot_fixture.hpp"
#include "records/control.hpp"
#include "records/io.hpp"

namespace kavren::testing {
namespace {

// A plot of one of the kinds the plotters make, drawn in their common order
// through the real frame, key, title and legend routines.
struct PlotKind {
    const char* name;
    int layout;  // LAYOUT
    bool tall;   // the picture higher than wide (a key beside it in layouts 0 and 1)
    int key;     // 0 none, 1 the colour scale, 2 the order key, 3 the axes
};

const PlotKind kKinds[] = {
    {"colour scale below", 1, false, 1},
    {"colour scale beside", 1, true, 1},
    {"order key below", 0, false, 2},
    {"order key beside", 0, true, 2},
    {"axes", 3, false, 3},
    {"no key", 1, false, 0},
};

// The stamp of the plot being drawn; the first plot's differs from the next's.
std::string g_stamp;
void stamp() {
    mmovt(20, 90);
    mtext(g_stamp, 36);
}

// Draws a plot of kind k. A first plot has texts as long as they come: labels
// of eight characters with a factor, a title of 80 characters and a legend of
// 20 lines; the next plot has short ones.
void draw(const PlotKind& k, bool first) {
    // Levels and an axis whose last labels read 0.012375 times 10**-3.
    constexpr double kTop = 1.2375e-5;
    cxmin = k.key == 3 ? Cxmin{0.0, kTop, 0.0, 1.0}
                       : (k.tall ? Cxmin{0.0, 1.0, 0.0, 2.0} : Cxmin{0.0, 2.0, 0.0, 1.0});
    cscale.LAYOUT = k.layout;
    start1();
    colormap(2);
    if (k.key == 1) {
        double lev[17];
        for (int i = 0; i <= 16; ++i) lev[i] = kTop * i / 16.0;
        mdrsca(lev, 16, 1);
    } else if (k.key == 2) {
        gdrsca();
    } else if (k.key == 3) {
        xdrsca(8, 4);
    }
    ctitle.CTITLE = Line80(first ? std::string(80, 'W') : std::string("U"));
    g_stamp =
        first ? "2026-12-11  someone     far-host    " : "2026-12-12  tester      host        ";
    plot_stamp = stamp;
    mdrtit();
    plot_stamp = nullptr;
    clipon();
    clipoff();
    for (int i = 1; i <= (first ? MAX_LEGEND : 2); ++i) flegen("ERROR=", 0.6439125 * i);
    legend();
    endpl();
}

// A box of pixels [a.x, b.x) x [a.y, b.y), y upward: the pixels a fill, a clip
// or a text of the backend takes.
bool holds(const PixelBox& b, int x, int y) {
    return x >= b.a.x && x < b.b.x && y >= b.a.y && y < b.b.y;
}

PixelBox meet(const PixelBox& p, const PixelBox& q) {
    return {{std::max(p.a.x, q.a.x), std::max(p.a.y, q.a.y)},
            {std::min(p.b.x, q.b.x), std::min(p.b.y, q.b.y)}};
}

// The pixels a text shows: its characters up to the last that is not blank
// (9 pixels each), the font's rows (3 below the position, 12 above), within
// the clip it was drawn in.
std::vector<PixelBox> shown(const Drawn& t) {
    const std::size_t last = t.text.find_last_not_of(' ');
    const int n = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
    const Pixel at = t.points[0];
    const PixelBox box{{at.x, at.y - 3}, {at.x + 9 * n, at.y + 12}};
    std::vector<PixelBox> v;
    for (const PixelBox& c : t.clip_boxes) v.push_back(meet(box, c));
    return v;
}

// The boxes a plot filled, each within the clip it was filled in: what it
// clears. Only fills of four corners on a rectangle count.
std::vector<PixelBox> cleared(const std::vector<Drawn>& drawn) {
    std::vector<PixelBox> v;
    for (const Drawn& d : drawn) {
        if (d.kind != Drawn::FILL || d.points.size() != 4) continue;
        PixelBox r{d.points[0], d.points[0]};
        for (const Pixel& p : d.points) {
            r.a = {std::min(r.a.x, p.x), std::min(r.a.y, p.y)};
            r.b = {std::max(r.b.x, p.x), std::max(r.b.y, p.y)};
        }
        int corners = 0;
        for (const Pixel& p : d.points)
            corners += (p.x == r.a.x || p.x == r.b.x) && (p.y == r.a.y || p.y == r.b.y);
        if (corners != 4) continue;
        for (const PixelBox& c : d.clip_boxes) v.push_back(meet(r, c));
    }
    return v;
}

// The texts of the first plot that leave a pixel which the next plot neither
// clears nor draws again with the same text at the same place, each with its
// first such pixel; empty when there are none.
std::string left_behind(const std::vector<Drawn>& first, const std::vector<Drawn>& next) {
    const std::vector<PixelBox> clears = cleared(next);
    std::string left;
    for (const Drawn& t : first) {
        if (t.kind != Drawn::TEXT) continue;
        const bool again = std::any_of(next.begin(), next.end(), [&](const Drawn& d) {
            return d.kind == Drawn::TEXT && d.text == t.text && d.points == t.points;
        });
        if (again) continue;
        auto pixel_left = [&]() -> std::string {
            for (const PixelBox& b : shown(t))
                for (int y = b.a.y; y < b.b.y; ++y)
                    for (int x = b.a.x; x < b.b.x; ++x)
                        if (std::none_of(clears.begin(), clears.end(),
                                         [&](const PixelBox& c) { return holds(c, x, y); }))
                            return std::to_string(x) + "," + std::to_string(y);
            return "";
        };
        if (const std::string at = pixel_left(); !at.empty())
            left += " '" + t.text + "' at " + at + ";";
    }
    return left;
}

class PlotTextsTest : public PlotTest {};

TEST_F(PlotTextsTest, NothingAPlotWritesStaysAfterTheNextPlot) {
    // The first plot's texts do run past its own boxes: its last label past
    // the frame at 100 percent, its title past the title's panel at 99, its
    // legend above the legend's first panel at 60.
    {
        cmode.IMENU = 0;
        open_window();
        cinout.LUIN = cinout.LUKBD;
        draw(kKinds[0], true);
        int label = 0, title = 0, legend_top = 0;
        for (const Drawn& d : screen->of(Drawn::TEXT)) {
            const Pixel at = d.points[0];
            if (d.text == "0.012375") label = std::max(label, at.x + 9 * 8);
            if (d.text == std::string(80, 'W')) title = at.x + 9 * 80;
            if (d.text.rfind("ERROR=", 0) == 0) legend_top = std::max(legend_top, at.y + 12);
        }
        ASSERT_GT(label, 450);
        ASSERT_GT(title, 445);
        ASSERT_GT(legend_top, 270);
    }
    for (int imenu : {1, 0})
        for (double height : {450.0, 768.0})
            for (const PlotKind& a : kKinds)
                for (const PlotKind& b : kKinds) {
                    SCOPED_TRACE(std::string(imenu == 1 ? "menu" : "command") + " mode, height " +
                                 std::to_string(int(height)) + ": " + a.name + ", then " + b.name);
                    cmode.IMENU = imenu;
                    open_window();
                    wsize.WSIZE = height;
                    dclipoff();  // the whole window of that height
                    cinout.LUIN = cinout.LUKBD;
                    credraw.NLEG0 = 0;
                    draw(a, true);
                    const std::vector<Drawn> first = screen->drawn;
                    screen->drawn.clear();
                    draw(b, false);
                    EXPECT_EQ(left_behind(first, screen->drawn), "");
                }
}

}  // namespace
}  // namespace kavren::testing
