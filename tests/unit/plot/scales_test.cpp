// Label texts, readable steps, the colour scale, the order key, the axes,
// the legend queue and the title line.
#include "plot/scales.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "../../e2e/postscript_texts.hpp"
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
                  {-0.0002, " -0.200E-03"},
                  {0.9999999999999999, " 1"},
                  {-0.9999999999999999, " -1"},
                  {1e300 / 1e300, " 1"}};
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
        {1e-3, 2e-7, 8, "2.00E-04"},
        // Above 1000: the fixed form with the fewest decimals that keeps the
        // value, where it fits.
        {1.0, 2412.5, 8, "2412.5"},
        {1.0, 123456.7, 8, "123456.7"},
        {1.0, -98765.4, 8, "-98765.4"},
        {1.0, 1000.05, 8, "1000.05"},
        {1.0, 999.9 + 3.0 * 0.05, 8, "1000.05"},
        {1.0, -1000.05, 8, "-1000.05"},
        {1.0, 1000.005, 8, "1000.005"},
        {1.0, 1234.5678, 8, "1234.568"},
        {1.0, 12345678.0, 8, "12345678"},
        {1.0, 123456789.0, 8, "1.23E+08"},
        {1.0, 1000.0001, 8, "1000"},
        {1.0, 1000.01, 6, "1E+03"},
        // Three exponent digits, which label_fmt writes without the letter.
        {1.0, 1.5e300, 8, "1.5E+300"},
        {1.0, -1e300, 8, "-1E+300"},
        {1.0, 1e300, 9, "1.00E+300"},
        // Width edge cases.
        {1.0, 0.0008, 5, "8E-04"},
        {1.0, 0.0008, 4, "****"},
        {1.0, -0.0008, 5, "*****"},
        {1.0, 5.0, 2, " 5"},
        {1.0, 5.0, 1, "5"},
        {1.0, 25.0, 1, "*"},
        // Not a number at all.
        {1.0, std::nan(""), 8, "********"},
        {1.0, HUGE_VAL, 8, "********"},
        {1.0, -HUGE_VAL, 3, "***"},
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

TEST(LegendValue, ANonzeroValueNeverShowsAsZero) {
    const struct {
        double v;
        const char* text;
    } kCases[] = {
        {0.05, "0.05"},          {0.0, " 0"},            {25.0, " 25"},
        {1e-29, " 0.100E-28"},   {-1.05e-29, " -0.105E-28"}, {1e-300, " 0.100-299"},
        {1e30, " 0.100E+31"},    {-1e30, " -0.100E+31"},  {1.5e300, " 0.150+301"},
        {1e10, " 0.100E+11"},    {-1e10, " -0.100E+11"},
        // A fixed field that overflows for a value that it rounds up to the
        // next power of ten.
        {-9.99999999, "-10"},    {99.99999999, "100"},    {-999.99999999, "-1000"},
    };
    for (const auto& c : kCases) {
        std::string t = legend_value(c.v);
        t.erase(t.find_last_not_of(' ') + 1);
        EXPECT_EQ(t, c.text) << c.v;
    }
}

TEST(Opscal, RangesAtTheEndsOfTheDoublesAndValuesThatAreNotFinite) {
    const struct {
        double fmin, fmax;
    } kCovered[] = {{-1.7e308, 1.7e308}, {1e300, 1.7e308}, {-1.7e308, -1e308}, {0.0, 1e-300},
                    {-1e-300, 1e-300},   {1e-50, 3e-50},   {-1e-300, 1e300}};
    for (const auto& c : kCovered) {
        double a = c.fmin, b = c.fmax;
        int n = 13;
        opscal(a, b, n);
        EXPECT_TRUE(std::isfinite(a) && std::isfinite(b)) << c.fmin << " " << c.fmax;
        EXPECT_LE(a, c.fmin);
        EXPECT_GE(b, c.fmax);
        ASSERT_GE(n, 1);
        // Rounded to a readable step: 1, 1.25, ... 7.5 times a power of 10.
        const double s = (b / 2.0 - a / 2.0) / n * 2.0;
        const double m = s / std::pow(10.0, std::floor(std::log10(s) + 1e-9));
        bool readable = false;
        for (double st : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.75, 5.0, 6.25, 7.5, 10.0})
            readable |= std::abs(m - st) < 1e-6 * st;
        EXPECT_TRUE(readable) << c.fmin << " " << c.fmax << " step " << s;
    }
    // Unchanged: what has no finite step.
    const double nan = std::nan(""), inf = HUGE_VAL;
    for (const auto& c : {std::pair{nan, 1.0}, std::pair{0.0, nan}, std::pair{-inf, 1.0},
                          std::pair{0.0, inf}, std::pair{-inf, inf}}) {
        double a = c.first, b = c.second;
        int n = 7;
        opscal(a, b, n);
        EXPECT_TRUE(a == c.first || (std::isnan(a) && std::isnan(c.first)));
        EXPECT_TRUE(b == c.second || (std::isnan(b) && std::isnan(c.second)));
        EXPECT_EQ(n, 7);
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

// Ranges among the subnormal doubles get ends that are multiples of the
// readable step the range asks for, each the double nearest to it: a power
// of 10 of that size is itself far from exact.
TEST(Opscal, SubnormalRangesGetTheNearestEndsOfAReadableStep) {
    const struct {
        double fmin, fmax;
        int n;
        long double rmin, rmax;  // the readable ends
        int rn;
    } kCases[] = {
        // d = 1e-320 / 13 = 0.769e-321 beyond 750 thousandths: step 1e-321.
        {1e-320, 2e-320, 13, 9e-321L, 2e-320L, 11},
        {0.0, 1e-320, 13, 0.0L, 1e-320L, 10},
        // d = 0.198e-322 (1e-322 is the double 0.988e-322): step 2e-323.
        {-1e-322, 1e-322, 10, -1e-322L, 1e-322L, 10},
        // d = 0.108e-309: step 1e-310.
        {-4e-310, 1e-309, 13, -4e-310L, 1.1e-309L, 15},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.fmin << " .. " << c.fmax);
        double a = c.fmin, b = c.fmax;
        int n = c.n;
        opscal(a, b, n);
        EXPECT_EQ(a, static_cast<double>(c.rmin));
        EXPECT_EQ(b, static_cast<double>(c.rmax));
        EXPECT_EQ(n, c.rn);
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

// Ranges from the smallest doubles to the largest, of one sign and of both.
const struct ScaleRange {
    double lo, hi;
} kScaleRanges[] = {
    {0.0, 1e-300},       {-1e-300, 1e-300},   {-1e-50, 3e-50},     {1e-30, 2e-30},
    {-1e30, 1e30},       {1e300, 2e300},      {-1.5e300, 1.5e300}, {-1.7e308, 1.7e308},
    {999.9, 1000.1},     {-2e-50, 1e30},      {-1e-300, 1e300},    {-7.0, -2.0},
    {0.0, 1.1},          {-1e-61, 5e-61},     {-3e-5, -1e-5},      {1234.5, 1987.25},
    // Subnormal doubles.
    {1e-320, 2e-320},    {0.0, 1e-320},       {-1e-322, 1e-322},   {-4e-310, 1e-309},
};

// The labels of a scale read back: each label times its common factor is
// within a quarter of a level's step of the level it stands at, and no label
// shows anything but a number.
void expect_labels_at(const std::vector<std::string>& labels, const std::string& factor,
                      const long double* at, long double step, const ScaleRange& r) {
    SCOPED_TRACE(::testing::Message() << r.lo << " .. " << r.hi << " factor '" << factor << "'");
    int e = 0;
    if (!factor.empty()) {
        EXPECT_TRUE(kavren::e2e::factor_exponent(factor, e)) << factor;
    }
    ASSERT_EQ(labels.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        double v = 0.0;
        EXPECT_FALSE(kavren::e2e::no_number(labels[i]) || kavren::e2e::cut_exponent(labels[i]))
            << labels[i];
        ASSERT_TRUE(kavren::e2e::label_value(labels[i], v)) << "'" << labels[i] << "'";
        const long double shown = static_cast<long double>(v) * std::pow(10.0L, e);
        EXPECT_LE(std::fabs(shown - at[i]), step / 4) << "'" << labels[i] << "' at " << double(at[i]);
    }
}

TEST_F(ScalesTest, ColourScaleLabelsAreTheirLevelsForAnyFiniteRange) {
    for (const ScaleRange& r : kScaleRanges) {
        open_window();
        iscale.ILAYF = 0;
        constexpr int n = 13;
        double lev[n + 1];
        for (int i = 0; i <= n; ++i) lev[i] = scale_level(r.lo, r.hi, i + 1, n);
        mdrsca(lev, n, 1);
        std::vector<std::string> labels;
        std::string factor;
        for (const std::string& t : texts()) (t.rfind("10**", 0) == 0 ? factor : labels.emplace_back()) = t;
        const long double step = (static_cast<long double>(r.hi) - r.lo) / n;
        long double at[5];
        const int js[5] = {1, n / 4 + 1, n / 2 + 1, n - n / 4 + 1, n + 1};
        for (int i = 0; i < 5; ++i) at[i] = r.lo + (js[i] - 1) * step;
        expect_labels_at(labels, factor, at, step, r);
    }
}

TEST_F(ScalesTest, AxisLabelsAreTheirTicksForAnyFiniteRange) {
    for (const ScaleRange& r : kScaleRanges) {
        open_window();
        cxmin = {0.0, 1.0, r.lo, r.hi};
        constexpr int ny = 14;
        xdrsca(4, ny);
        // The x axis from 0 keeps factor 1: its five labels, then the y axis'.
        std::vector<std::string> labels;
        std::string factor;
        for (const std::string& t : texts()) (t.rfind("10**", 0) == 0 ? factor : labels.emplace_back()) = t;
        ASSERT_EQ(labels.size(), 10u);
        labels.erase(labels.begin(), labels.begin() + 5);
        const long double step = (static_cast<long double>(r.hi) - r.lo) / ny;
        long double at[5];
        const int js[5] = {1, ny / 4 + 1, ny / 2 + 1, ny - ny / 4 + 1, ny + 1};
        for (int i = 0; i < 5; ++i) at[i] = r.lo + (js[i] - 1) * step;
        expect_labels_at(labels, factor, at, step, r);
    }
}

TEST_F(ScalesTest, ScalesHandedValuesThatAreNotFiniteShowNoNumberWithoutFault) {
    // The plots refuse such ranges before they draw; the scales themselves
    // stay defined: the common factor 1 and asterisks for the labels.
    const double nan = std::nan(""), inf = HUGE_VAL;
    open_window();
    iscale.ILAYF = 0;
    const double lev[5] = {nan, 0.0, 1.0, 2.0, inf};
    mdrsca(lev, 4, 1);
    for (const std::string& t : texts()) {
        EXPECT_EQ(t.find("10**"), std::string::npos) << t;
        EXPECT_EQ(t.find_first_of("INFAinfa"), std::string::npos) << t;
    }
    open_window();
    cxmin = {nan, 1.0, -inf, inf};
    xdrsca(4, 4);
    for (const std::string& t : texts()) EXPECT_EQ(t.find_first_of("INFAinfa"), std::string::npos) << t;
}

TEST_F(ScalesTest, RangeRefusedNamesTheEndThatIsNotFiniteOrAnAxisTooWide) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    EXPECT_FALSE(range_refused(-1.7e308, 1.7e308));
    EXPECT_FALSE(range_refused(-1e308, 1e307, true));
    EXPECT_EQ(file("decks/t.err"), "");
    const struct {
        double lo, hi;
        bool axis;
        const char* message;
    } kCases[] = {
        {nan, 1.0, false, "** MIN= NOT A FINITE NUMBER: NO PLOT **"},
        {0.0, inf, false, "** MAX= NOT A FINITE NUMBER: NO PLOT **"},
        {-inf, 0.0, true, "** MIN= NOT A FINITE NUMBER: NO PLOT **"},
        {-1.7e308, 1.7e308, true, "** MAX= - MIN= TOO LARGE FOR AN AXIS: NO PLOT **"},
    };
    for (const auto& c : kCases) {
        EXPECT_TRUE(range_refused(c.lo, c.hi, c.axis));
        EXPECT_NE(file("decks/t.err").find(c.message), std::string::npos) << c.message;
    }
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
