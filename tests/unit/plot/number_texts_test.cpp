// The numbers a plot writes: its legend values, the labels of its colour
// scale, and the labels of the axes of its x-y plots and profiles. For values
// from the subnormal doubles to the largest, each on a power of ten or just
// inside one (where a fixed field rounds the value up to the next power),
// no text shows asterisks, and each text reads back as its value to the
// digits it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <string>
#include <string_view>
#include <vector>

#include "plot/scales.hpp"
#include "plot_fixture.hpp"

namespace kavren::testing {
namespace {

// 10**e as a long double, for e from -400 to 400.
long double power_of_ten(int e) {
    static const std::vector<long double> kPowers = [] {
        std::vector<long double> v;
        for (int i = -400; i <= 400; ++i) v.push_back(std::pow(10.0L, i));
        return v;
    }();
    return kPowers.at(static_cast<std::size_t>(e + 400));
}

// ±(1 - 10**-j) 10**k for j = 1..16 and ±10**k, for every k that gives a
// double other than 0: the distinct values of each k and sign, ascending.
std::vector<std::vector<double>> table_decades() {
    std::vector<std::vector<double>> decades;
    for (int k = -324; k <= 308; ++k)
        for (const double sign : {1.0, -1.0}) {
            std::vector<double> d;
            for (int j = 0; j <= 16; ++j) {
                const long double m = j == 0 ? 1.0L : 1.0L - power_of_ten(-j);
                const double x = sign * static_cast<double>(m * power_of_ten(k));
                if (x != 0.0 && std::isfinite(x)) d.push_back(x);
            }
            std::sort(d.begin(), d.end());
            d.erase(std::unique(d.begin(), d.end()), d.end());
            if (!d.empty()) decades.push_back(d);
        }
    return decades;
}

// A number as a text shows it: its value and the unit of its last digit.
struct Shown {
    long double value = 0.0L, unit = 0.0L;
};

// Reads a number text, its blanks trimmed: a sign, digits with or without a
// point, and an exponent after E ("8.00E-04") or, of three digits, after its
// sign alone ("0.150+301"). False for anything else.
bool read_shown(std::string_view t, Shown& s) {
    const std::size_t b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return false;
    t = t.substr(b, t.find_last_not_of(' ') - b + 1);
    std::size_t i = 0;
    const bool minus = t[i] == '-';
    if (t[i] == '-' || t[i] == '+') ++i;
    long double digits = 0.0L;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.'); ++i) {
        if (t[i] == '.') {
            if (point) return false;
            point = true;
            continue;
        }
        digits = 10.0L * digits + (t[i] - '0');
        ++count;
        if (point) ++decimals;
    }
    if (count == 0) return false;
    int exponent = 0;
    if (i < t.size()) {
        if (t[i] == 'E') ++i;
        if (i >= t.size() || (t[i] != '-' && t[i] != '+')) return false;
        const bool down = t[i++] == '-';
        if (i == t.size()) return false;
        for (; i < t.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
            exponent = 10 * exponent + (t[i] - '0');
        }
        if (down) exponent = -exponent;
    }
    s.unit = power_of_ten(exponent - decimals);
    s.value = (minus ? -digits : digits) * s.unit;
    return true;
}

// The text shows value times 10**e (the factor of its scale): no asterisk,
// and within one unit of its last digit of the value, whether that digit was
// rounded or the digits after it were cut.
void expect_shows(const std::string& text, long double value, int e) {
    SCOPED_TRACE(::testing::Message()
                 << "'" << text << "' for " << std::setprecision(17) << static_cast<double>(value)
                 << " with the factor 10**" << e);
    EXPECT_EQ(text.find('*'), std::string::npos);
    Shown s;
    ASSERT_TRUE(read_shown(text, s)) << "not a number";
    const long double scale = power_of_ten(e);
    EXPECT_LE(std::fabs(s.value * scale - value), s.unit * scale * (1.0L + 1e-15L));
}

// The exponent of a scale's factor "10** 3", "10**-300"; 0 without one.
int factor_exponent(const std::vector<std::string>& factors) {
    if (factors.empty()) return 0;
    const std::string f = factors[0];
    const std::size_t b = f.find_first_not_of(' ', 4);
    EXPECT_TRUE(f.rfind("10**", 0) == 0 && b != std::string::npos &&
                f.find_first_not_of("-0123456789", b) == std::string::npos)
        << "'" << f << "'";
    for (const std::string& g : factors) EXPECT_EQ(g, f);
    return b == std::string::npos ? 0 : std::stoi(f.substr(b));
}

class NumberTextsTest : public PlotTest {
  protected:
    // The texts drawn since the last call: the factors of the scale or of
    // the x axis and those of the y axis (at the left) apart.
    void take(std::vector<std::string>& labels, std::vector<std::string>& factors,
              std::vector<std::string>& y_factors) {
        labels.clear();
        factors.clear();
        y_factors.clear();
        for (const Drawn& d : screen->of(Drawn::TEXT)) {
            if (d.text.rfind("10**", 0) != 0)
                labels.push_back(d.text);
            else
                (d.points[0].x < wsize.WSIZE / 2.0 ? y_factors : factors).push_back(d.text);
        }
        screen->drawn.clear();
    }
};

TEST_F(NumberTextsTest, EveryValueIsWrittenAsANumberThatReadsBackAsIt) {
    open_window();
    iscale.ILAYF = 0;
    std::vector<double> values;
    for (const std::vector<double>& d : table_decades())
        values.insert(values.end(), d.begin(), d.end());
    ASSERT_GT(values.size(), 15000u);
    std::vector<std::string> labels, factors, y_factors;
    // Legends of 20 lines, "MIN=" and a value.
    for (std::size_t at = 0; at < values.size(); at += MAX_LEGEND) {
        const std::size_t end = std::min(values.size(), at + MAX_LEGEND);
        for (std::size_t i = at; i < end; ++i) flegen("MIN=", values[i]);
        legend();
        take(labels, factors, y_factors);
        ASSERT_EQ(labels.size(), end - at);
        for (std::size_t i = at; i < end; ++i) {
            ASSERT_EQ(labels[i - at].rfind("MIN=", 0), 0u) << labels[i - at];
            expect_shows(labels[i - at].substr(4), values[i], 0);
        }
    }
    for (const std::vector<double>& d : table_decades()) {
        // Each value of a decade as a level of a colour scale of four bands,
        // five levels a scale, the last of one the first of the next ...
        auto value = [&](std::size_t i) { return d[std::min(i, d.size() - 1)]; };
        for (std::size_t i = 0; i == 0 || i + 1 < d.size(); i += 4) {
            double lev[5];
            for (std::size_t t = 0; t < 5; ++t) lev[t] = value(i + t);
            mdrsca(lev, 4, 1);
            take(labels, factors, y_factors);
            ASSERT_EQ(labels.size(), 5u);
            const int e = factor_exponent(factors);
            for (int t = 0; t < 5; ++t) expect_shows(labels[t], lev[t], e);
        }
        // ... and as an end of the x or the y axis of a graph in four steps,
        // four ends a graph.
        for (std::size_t i = 0; i < d.size(); i += 4) {
            cxmin = {value(i), value(i + 1), value(i + 2), value(i + 3)};
            xdrsca(4, 4);
            take(labels, factors, y_factors);
            ASSERT_EQ(labels.size(), 10u);
            const int ex = factor_exponent(factors), ey = factor_exponent(y_factors);
            for (int t = 0; t < 5; ++t) {
                expect_shows(labels[t], scale_level(cxmin.XMIN, cxmin.XMAX, t + 1, 4), ex);
                expect_shows(labels[t + 5], scale_level(cxmin.YMIN, cxmin.YMAX, t + 1, 4), ey);
            }
        }
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace kavren::testing
