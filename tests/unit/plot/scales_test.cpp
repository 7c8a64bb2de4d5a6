// Label texts, readable steps, the colour scale, the order key, the axes,
// the legend queue and the title line.
#include "plot/scales.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "plot_fixture.hpp"
#include "records/control.hpp"
#include "records/io.hpp"

namespace kavren::testing {
namespace {

TEST(LabelFmt, TheStatedValues) {
    const struct {
        double x;
        const char* text;
    } kCases[] = {{5.0, " 5"},
                  {0.0, " 0"},
                  {0.5, "0.5"},
                  {-2.5, "-2.5"},
                  {3.125, "3.125"},
                  {2.0 / 3.0, "0.6666667"},
                  {1234.5, " 0.123E+04"},
                  {5000.0, " 5000"},
                  {0.25, "0.25"},
                  {-0.0002, " -0.200E-03"}};
    for (const auto& c : kCases) EXPECT_EQ(label_fmt(1.0, c.x).trimmed(), c.text) << c.x;
    EXPECT_EQ(label_fmt(1000.0, 5000.0).trimmed(), " 5");
}

TEST(LabelFit, KeepsWhatFitsAndWritesTheRestWithItsWholeExponent) {
    const struct {
        double div, x;
        int width;
        std::string text;
    } kCases[] = {
        // Texts that fit, or lose only decimals, stay as label_fmt writes them.
        {1.0, 5.0, 8, " 5      "},
        {1.0, 0.25, 8, "0.25    "},
        {1.0, 2.0 / 3.0, 8, "0.666666"},
        {1.0, -2.0 / 3.0, 8, "-0.66666"},
        {1.0, 25000.0, 8, " 25000  "},
        {1.0, 0.0008, 15, " 0.800E-03     "},
        {1.0, -0.0008, 11, " -0.800E-03"},
        {1.0, 1.5e300, 15, " 0.150+301     "},
        {1.0, 0.0008, 10, " 0.800E-03"},
        // Below the fixed field's last place label_fmt writes 0, which fits.
        {1.0, 1e-300, 8, " 0      "},
        {1000.0, 5000.0, 8, " 5      "},
        // An exponent that would be cut: three significant digits where they fit.
        {1.0, 0.0008, 8, "8.00E-04"},
        {1.0, 0.000283, 8, "2.83E-04"},
        {1.0, -0.0008, 8, "-8.0E-04"},
        {1.0, 0.00099996, 8, "1.00E-03"},
        {1.0, 2412.5, 8, "2.41E+03"},
        {1.0, 123456.7, 8, "1.23E+05"},
        {1.0, -98765.4, 8, "-9.9E+04"},
        {1e-3, 2e-7, 8, "2.00E-04"},
        // Digits before the point that would be cut.
        {1.0, 12345678.0, 8, "1.23E+07"},
        // Three exponent digits, which label_fmt writes without the letter.
        {1.0, 1.5e300, 8, "1.5E+300"},
        {1.0, -1e300, 8, "-1E+300"},
        {1.0, 1e300, 9, "1.00E+300"},
        // Width edge cases.
        {1.0, 0.0008, 5, "8E-04"},
        {1.0, 0.0008, 4, "****"},
        {1.0, -0.0008, 5, "*****"},
        {1.0, 5.0, 2, " 5"},
        {1.0, 5.0, 1, "*"},
        {1.0, 0.0008, 0, ""},
        {1.0, 0.0008, -1, ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(label_fit(c.div, c.x, c.width), c.text) << c.x << " in " << c.width;
}

TEST(Opscal, TheStatedCases) {
    const struct {
        double fmin, fmax;
        int n;
        double rmin, rmax;
        int rn;
    } kCases[] = {{0, 1, 13, 0, 1.1, 11}, {-0.3, 0.7, 4, -0.5, 0.75, 5}, {2, 2, 10, 2, 2, 10},
                  {0, 0, 10, 0, 1.1, 11}, {0, 1, 0, 0, 1.1, 11},         {-7, -2, 5, -8, -2, 6}};
    for (const auto& c : kCases) {
        double a = c.fmin, b = c.fmax;
        int n = c.n;
        opscal(a, b, n);
        EXPECT_NEAR(a, c.rmin, 1e-12) << c.fmin << " " << c.fmax;
        EXPECT_NEAR(b, c.rmax, 1e-12) << c.fmin << " " << c.fmax;
        EXPECT_EQ(n, c.rn) << c.fmin << " " << c.fmax;
    }
}

TEST(Opscal, CoversTheRangeWithAReadableStep) {
    std::mt19937 g(23);
    std::uniform_real_distribution<double> e(-6.0, 6.0), d(-1.0, 1.0);
    static constexpr int kSteps[12] = {100, 125, 150, 175, 200, 250, 300, 375, 500, 625, 750, 1000};
    for (int t = 0; t < 500; ++t) {
        const double scale = std::pow(10.0, e(g));
        double a = d(g) * scale, b = d(g) * scale;
        if (a > b) std::swap(a, b);
        if (b - a < 1e-3 * scale) continue;
        int n = 1 + static_cast<int>(g() % 40);
        double lo = a, hi = b;
        opscal(lo, hi, n);
        EXPECT_LE(lo, a);
        EXPECT_GE(hi, b);
        ASSERT_GT(n, 0);
        const double s = (hi - lo) / n;
        const double k = std::floor(std::log10(s) + 1e-9);
        const double m = s / std::pow(10.0, k) * 100.0;
        bool readable = false;
        for (int st : kSteps)
            readable |= std::abs(m - st) < 1e-6 * st || std::abs(m * 10.0 - st) < 1e-6 * st;
        EXPECT_TRUE(readable) << a << " " << b << " step " << s;
    }
}

class ScalesTest : public PlotTest {
  protected:
    std::vector<std::string> texts() {
        std::vector<std::string> v;
        for (const Drawn& d : screen->of(Drawn::TEXT)) v.push_back(d.text);
        return v;
    }
    bool has_text(const std::string& t) {
        const auto v = texts();
        return std::find(v.begin(), v.end(), t) != v.end();
    }
    Pixel percent(int x, int y) {
        return {static_cast<int>(x / 100.0f * wsize.WSIZE),
                static_cast<int>(y / 100.0f * wsize.WSIZE)};
    }
};

TEST_F(ScalesTest, ColourScaleWritesItsFactorAndDividesItsLabels) {
    open_window();
    iscale.ILAYF = 0;
    double lev[5] = {0.0, 1250.0, 2500.0, 3750.0, 5000.0};
    mdrsca(lev, 4, 1);
    EXPECT_TRUE(has_text("10** 3"));
    EXPECT_TRUE(has_text(" 5      "));  // 5000 / 1000
    EXPECT_TRUE(has_text("1.25    "));
    EXPECT_FALSE(has_text(" 5000   "));
    // Bands 1..4 in their colours, 20 percent wide.
    const auto fills = screen->of(Drawn::FILL);
    ASSERT_EQ(fills.size(), 5u);
}

TEST_F(ScalesTest, OrderKeyInBothLayouts) {
    for (int lay : {0, 1}) {
        open_window();
        iscale.ILAYF = lay;
        gdrsca();
        const auto t = screen->of(Drawn::TEXT);
        ASSERT_EQ(t.size(), 8u);
        for (int p = 1; p <= 8; ++p) {
            EXPECT_EQ(t[static_cast<std::size_t>(p - 1)].text, std::to_string(p));
            const Pixel at = lay == 0 ? percent(10 * p + 7, 19) : percent(5, 5 * p + 22);
            EXPECT_EQ(t[static_cast<std::size_t>(p - 1)].points[0].x, at.x);
        }
        EXPECT_EQ(screen->of(Drawn::FILL).size(), 9u);
    }
}

TEST_F(ScalesTest, AxesLabelsAndAnAllZeroAxis) {
    open_window();
    cxmin = {0.0, 4000.0, 0.0, 0.0};
    xdrsca(4, 2);
    EXPECT_TRUE(has_text("10** 3"));  // x from its last value, 4000
    EXPECT_TRUE(has_text(" 4      "));
    // y: both ends 0, factor 1 and no factor text for it.
    const auto v = texts();
    EXPECT_EQ(std::count(v.begin(), v.end(), std::string("10** 3")), 1);
    EXPECT_EQ(std::count(v.begin(), v.end(), std::string(" 0      ")), 1 + 5);
}

TEST_F(ScalesTest, LegendQueueDrawCountAndCapacity) {
    open_window();
    flegen("D.O.F=", 25.0);
    flegen("SET=LEFT", NO_LEGEND_VALUE);
    flegen("ABCDEFGHIJ", 1.5, 3);
    legend();
    EXPECT_TRUE(has_text("D.O.F= 25"));
    EXPECT_TRUE(has_text("SET=LEFT"));
    EXPECT_TRUE(has_text("ABC1.5"));
    EXPECT_EQ(clegend.NLEG, 0);
    EXPECT_EQ(credraw.NLEG0, 3);
    for (int i = 1; i <= 21; ++i) flegen("L" + std::to_string(i), NO_LEGEND_VALUE);
    EXPECT_EQ(clegend.NLEG, 20);
    EXPECT_EQ(clegend.LEGTXT(20).trimmed(), "L20");
}

void stamp() {
    mtext("STAMP", 5);
}

TEST_F(ScalesTest, TitleKeepsTitle0AndBlanksTheTitle) {
    open_window();
    cpname.PRJNAM = Word8("job");
    ctitle.CTITLE = Line80("MY PICTURE");
    plot_stamp = stamp;
    mdrtit();
    plot_stamp = nullptr;
    EXPECT_EQ(credraw.TITLE0.trimmed(), "MY PICTURE");
    EXPECT_TRUE(ctitle.CTITLE.blank());
    EXPECT_TRUE(has_text("PROJECT: job     "));
    EXPECT_TRUE(has_text("MY PICTURE"));
    EXPECT_TRUE(has_text("kavren"));
    EXPECT_TRUE(has_text("STAMP"));
    screen->drawn.clear();
    mdrtit();  // a second plot without a title draws an empty one
    EXPECT_TRUE(credraw.TITLE0.blank());
    EXPECT_FALSE(has_text("MY PICTURE"));
}

void stamp_at_its_place() {
    mmovt(20, 90);
    mtext("2026-12-12  tester      host        ", 36);
}

// The stamp lies inside the frame of the plot: the plot's clip on the screen
// leaves its box out, and covers the rest of the plot area.
TEST_F(ScalesTest, ThePlotIsClippedClearOfTheStamp) {
    open_window();
    cxmin = {0.0, 1.0, 0.0, 1.0};
    cscale.LAYOUT = 0;
    start1();
    plot_stamp = stamp_at_its_place;
    mdrtit();
    plot_stamp = nullptr;
    clipon();
    const int ws = static_cast<int>(wsize.WSIZE);
    const int y = static_cast<int>(ws * double(0.9f)), x = static_cast<int>(ws * double(0.2f));
    // 36 characters, the last non-blank the 28th, of 9 pixels; ascent 12, descent 3.
    const PixelBox stamp{{x, y - 3}, {x + 28 * 9, y + 12}};
    const std::vector<PixelBox>& clip = screen->clip_boxes;
    ASSERT_FALSE(clip.empty());
    long area = 0;
    for (const PixelBox& b : clip) {
        const bool apart = b.b.x <= stamp.a.x || b.a.x >= stamp.b.x || b.b.y <= stamp.a.y ||
                           b.a.y >= stamp.b.y;
        EXPECT_TRUE(apart) << b.a.x << "," << b.a.y << " " << b.b.x << "," << b.b.y;
        area += long(b.b.x - b.a.x) * (b.b.y - b.a.y);
    }
    const long view = long(viewport.IVX2 - viewport.IVX1) * (viewport.IVY2 - viewport.IVY1);
    const int sx0 = std::max(stamp.a.x, viewport.IVX1), sx1 = std::min(stamp.b.x, viewport.IVX2);
    const int sy0 = std::max(stamp.a.y, viewport.IVY1), sy1 = std::min(stamp.b.y, viewport.IVY2);
    EXPECT_EQ(area, view - long(sx1 - sx0) * (sy1 - sy0));
    // The next plot starts with the whole plot area.
    clipoff();
    start1();
    clipon();
    EXPECT_EQ(screen->clip_boxes, (std::vector<PixelBox>{
                                      {{viewport.IVX1, viewport.IVY1}, {viewport.IVX2, viewport.IVY2}}}));
    endpl();
}

// Choosing the project shows its name at once, over the earlier one.
TEST_F(ScalesTest, TheProjectNameIsDrawnOverAClearedBox) {
    open_window();
    mdrproj();
    screen->drawn.clear();
    cpname.PRJNAM = Word8("job");
    mdrproj();
    const std::vector<Drawn> texts = screen->of(Drawn::TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "PROJECT: job     ");
    const Pixel at = texts[0].points[0];
    // A fill in the background before it covers all that 17 characters took.
    bool cleared = false;
    for (const Drawn& d : screen->drawn) {
        if (d.kind == Drawn::TEXT) break;
        if (d.kind != Drawn::FILL || d.cell != 12) continue;
        int x0 = d.points[0].x, x1 = x0, y0 = d.points[0].y, y1 = y0;
        for (const Pixel& p : d.points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        cleared |= x0 <= at.x && x1 >= at.x + 17 * 9 && y0 <= at.y - 3 && y1 >= at.y + 12;
    }
    EXPECT_TRUE(cleared);
}

TEST(WidenFrame, TenPercentAndZeroWidths) {
    double a, b;
    widen_frame(0.0, 2.0, a, b);
    EXPECT_NEAR(a, 1.0 - 1.100000023841858, 1e-15);
    EXPECT_NEAR(b, 1.0 + 1.100000023841858, 1e-15);
    widen_frame(50.0, 50.0, a, b);
    EXPECT_NEAR(a, 45.0, 1e-12);
    EXPECT_NEAR(b, 55.0, 1e-12);
    widen_frame(0.0, 0.0, a, b);
    EXPECT_NEAR(a, -1.0, 1e-12);
    EXPECT_NEAR(b, 1.0, 1e-12);
    double lo = 3.0, hi = 3.0;
    widen_range(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 2.0);
    EXPECT_DOUBLE_EQ(hi, 4.0);
}

}  // namespace
}  // namespace kavren::testing
