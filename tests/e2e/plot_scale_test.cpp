// End-to-end runs of the plot scales at the ends of the doubles: the colour
// scales of the contour and error maps and the value axis of the profile
// plot, for ranges from 1e-300 to 1.7e308 given as MIN and MAX and for
// solutions and errors far below 1e-38, and the legend's MIN= and MAX=, also
// of a value just inside a power of ten. The labels are read back from the
// PostScript files and compared with the values they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "postscript_checks.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// Four unit 4-node elements in a row along [0, 4] x [0, 1], Dirichlet all
// round, the profile BOT along their side 1; omega the exact solution's
// calculator lines; solved in the EXECUTE driver, then the records.
std::string row_deck(const std::string& omega, const std::string& records) {
    return "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,2\n"
           "XY,0,0,XY,4,0,XY,4,1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=1\nLINEAR,1,1\n"
           "ENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1,5,1\nIJ=5,1,5,2\nIJ=1,2,5,2\nIJ=1,1,1,2\n"
           "END\nSETS\nPROFILE=BOT\nADD,1,SIDE=1,LOOP=4\nEND\nEND\n%\n" +
           omega + "%\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\n" + records + "QUIT\n";
}

// u = (x + 0.05) s with its derivatives.
std::string linear(const std::string& s) {
    return "S=" + s + "\nOMEGA=(X+0.05)*S\nOMEGAX=S\nOMEGAY=0\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n";
}

// u = exp(x + y) s with its derivatives: not in the space, so that ERREST
// finds errors of the order of s / 100.
std::string exponential(const std::string& s) {
    return "S=" + s +
           "\nOMEGA=EXP(X+Y)*S\nOMEGAX=OMEGA\nOMEGAY=OMEGA\nOMEGAXX=OMEGA\nOMEGAYY=OMEGA\n"
           "OMEGAXY=OMEGA\n";
}

// A text shown on the page at page point (px, py).
struct Placed {
    double px, py;
    std::string text;
};

std::vector<Placed> placed_texts(const std::string& ps) {
    std::vector<Placed> v;
    std::istringstream in(ps);
    double px = 0.0, py = 0.0;
    for (std::string line; std::getline(in, line);) {
        const Lines shown = shown_texts(line);
        if (!shown.empty()) {
            v.push_back({px, py, shown[0]});
            continue;
        }
        std::istringstream l(line);
        double x = 0.0, y = 0.0;
        std::string m, rest;
        if (l >> x >> y >> m && m == "m" && !(l >> rest)) px = x, py = y;
    }
    return v;
}

// The labels of a colour scale, lowest level first, and its factor text
// ("" when it has none): along the bottom of a wide picture, or up the left
// of a tall one.
Lines colour_scale(const std::string& ps, std::string& factor) {
    factor.clear();
    std::vector<Placed> wide, tall;
    for (const Placed& p : placed_texts(ps)) {
        double v = 0.0;
        if (p.text.rfind("10**", 0) == 0) factor = p.text;
        else if (std::abs(p.px - 445.5) < 0.05) wide.push_back(p);
        else if (std::abs(p.py - 11.0) < 0.05 && (label_value(p.text, v) || no_number(p.text)))
            tall.push_back(p);
    }
    std::sort(wide.begin(), wide.end(), [](auto& a, auto& b) { return a.py < b.py; });
    std::sort(tall.begin(), tall.end(), [](auto& a, auto& b) { return a.px > b.px; });
    Lines v;
    for (const Placed& p : wide.size() == 5 ? wide : tall) v.push_back(p.text);
    return v;
}

// The labels of a profile plot's value axis, lowest first, and its factor.
Lines value_axis(const std::string& ps, std::string& factor) {
    factor.clear();
    std::vector<Placed> axis;
    for (const Placed& p : placed_texts(ps)) {
        if (p.text.rfind("10**", 0) == 0 && std::abs(p.px - 550.0 * 0.11) < 0.05) factor = p.text;
        if (std::abs(p.py - 5.5) < 0.05 && p.text.rfind("10**", 0) != 0) axis.push_back(p);
    }
    std::sort(axis.begin(), axis.end(), [](auto& a, auto& b) { return a.px > b.px; });
    Lines v;
    for (const Placed& p : axis) v.push_back(p.text);
    return v;
}

// The values of labels times their factor; a label that is not a number
// fails.
std::vector<long double> values_of(const Lines& labels, const std::string& factor) {
    int e = 0;
    if (!factor.empty()) {
        EXPECT_TRUE(factor_exponent(factor, e)) << "'" << factor << "'";
    }
    std::vector<long double> v;
    for (const std::string& t : labels) {
        double x = 0.0;
        EXPECT_TRUE(label_value(t, x)) << "'" << t << "' is not a number";
        v.push_back(static_cast<long double>(x) * std::pow(10.0L, e));
    }
    return v;
}

// The value after name ("MIN=") in the legend; false when it has none.
bool legend_value(const std::string& ps, const std::string& name, double& v) {
    for (const std::string& t : shown_texts(ps))
        if (t.rfind(name, 0) == 0) return label_value(t.substr(name.size()), v);
    return false;
}

// The levels of a contour map from its "FN=" line.
std::vector<long double> fn_levels(const std::string& line) {
    std::istringstream in(line.substr(line.find('=') + 1));
    std::vector<long double> v;
    for (std::string w; in >> w;) v.push_back(std::stold(w));
    return v;
}

// Each of the five labels of a scale of n steps over lev(0..n) stands within
// a quarter of a step of the level it marks.
void expect_labels_at(const Lines& labels, const std::string& factor,
                      const std::vector<long double>& lev, const std::string& what) {
    SCOPED_TRACE(what + ", factor '" + factor + "'");
    ASSERT_GE(lev.size(), 2u);
    const int n = static_cast<int>(lev.size()) - 1;
    ASSERT_EQ(labels.size(), 5u);
    const std::vector<long double> shown = values_of(labels, factor);
    const int js[5] = {1, n / 4 + 1, n / 2 + 1, n - n / 4 + 1, n + 1};
    const long double step = (lev[n] - lev[0]) / n;
    for (int i = 0; i < 5; ++i)
        EXPECT_LE(std::fabs(shown[i] - lev[js[i] - 1]), step / 4)
            << "'" << labels[i] << "' for " << static_cast<double>(lev[js[i] - 1]);
}

// Ranges from the smallest doubles to the largest, of one sign and of both.
const struct Range {
    const char* min;
    const char* max;
} kRanges[] = {
    {"0", "1E-300"},      {"-1E-300", "1E-300"}, {"-1E-50", "3E-50"},       {"1E-30", "2E-30"},
    {"-1E30", "1E30"},    {"1E300", "2E300"},    {"-1.5E300", "1.5E300"},   {"-1.7E308", "1.7E308"},
    {"999.9", "1000.1"},  {"-2E-50", "1E30"},    {"-1E-300", "1E300"},      {"-1E-61", "5E-61"},
};

TEST(PlotScales, ContourMapLabelsAreTheirLevelsForAnyFiniteRange) {
    std::string records;
    for (std::size_t k = 0; k < std::size(kRanges); ++k)
        records += std::string("TWODIM,MIN=") + kRanges[k].min + ",MAX=" + kRanges[k].max +
                   ",LASER=T" + std::to_string(k + 1) + "\n";
    auto r = run_kavren(colour_job(row_deck(linear("1"), records)));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Lines fn;
    for (const std::string& l : r.out_lines())
        if (l.rfind(" FN=", 0) == 0) fn.push_back(l);
    ASSERT_EQ(fn.size(), std::size(kRanges)) << show(r);
    for (std::size_t k = 0; k < std::size(kRanges); ++k) {
        const std::string file = "print/t" + std::to_string(k + 1);
        const std::string ps = r.file(file);
        ASSERT_FALSE(ps.empty()) << file << show(r);
        std::string factor;
        const Lines labels = colour_scale(ps, factor);
        const std::vector<long double> lev = fn_levels(fn[k]);
        EXPECT_EQ(lev.size(), 14u) << fn[k];
        EXPECT_EQ(std::stold(kRanges[k].min), lev.front()) << fn[k];
        expect_labels_at(labels, factor, lev,
                         std::string(kRanges[k].min) + " .. " + kRanges[k].max);
    }
    renders(r.file("print/t8"));
}

TEST(PlotScales, ErrorMapLabelsAreTheirLevelsForAnyFiniteRange) {
    std::string records = "ERREST\n";
    for (std::size_t k = 0; k < std::size(kRanges); ++k)
        records += std::string("DISERR=2,MIN=") + kRanges[k].min + ",MAX=" + kRanges[k].max +
                   ",LEVEL=4,LASER=D" + std::to_string(k + 1) + "\n";
    auto r = run_kavren(colour_job(row_deck(exponential("1"), records)));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    for (std::size_t k = 0; k < std::size(kRanges); ++k) {
        const std::string file = "print/d" + std::to_string(k + 1);
        const std::string ps = r.file(file);
        ASSERT_FALSE(ps.empty()) << file << show(r);
        const long double lo = std::stold(kRanges[k].min), hi = std::stold(kRanges[k].max);
        std::vector<long double> lev;
        for (int i = 0; i <= 4; ++i) lev.push_back(lo + i * (hi - lo) / 4);
        std::string factor;
        const Lines labels = colour_scale(ps, factor);
        expect_labels_at(labels, factor, lev,
                         std::string(kRanges[k].min) + " .. " + kRanges[k].max);
    }
    renders(r.file("print/d8"));
}

TEST(PlotScales, ProfileValueAxisCoversItsRangeWithDistinctLabels) {
    std::string records;
    for (std::size_t k = 0; k < std::size(kRanges); ++k)
        records += std::string("PROFILE=BOT,MIN=") + kRanges[k].min + ",MAX=" + kRanges[k].max +
                   ",LASER=P" + std::to_string(k + 1) + "\n";
    auto r = run_kavren(colour_job(row_deck(linear("1"), records)));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    for (std::size_t k = 0; k < std::size(kRanges); ++k) {
        const std::string file = "print/p" + std::to_string(k + 1);
        const long double lo = std::stold(kRanges[k].min), hi = std::stold(kRanges[k].max);
        SCOPED_TRACE(std::string(kRanges[k].min) + " .. " + kRanges[k].max);
        if (!std::isfinite(static_cast<double>(hi - lo))) {
            // An axis wider than the largest double has no page: refused.
            EXPECT_FALSE(r.exists(file));
            continue;
        }
        const std::string ps = r.file(file);
        ASSERT_FALSE(ps.empty()) << file << show(r);
        std::string factor;
        const Lines labels = value_axis(ps, factor);
        ASSERT_EQ(labels.size(), 5u) << ps;
        const std::vector<long double> v = values_of(labels, factor);
        // From below MIN to above MAX, each label above the one before.
        const long double slack = (hi - lo) * 1e-3L;
        EXPECT_LE(v.front(), lo + slack) << labels.front();
        EXPECT_GE(v.back(), hi - slack) << labels.back();
        for (int i = 1; i < 5; ++i) EXPECT_GT(v[i], v[i - 1]) << labels[i - 1] << " " << labels[i];
    }
    EXPECT_TRUE(contains_text(r.file("decks/job.err"),
                              "** MAX= - MIN= TOO LARGE FOR AN AXIS: NO PLOT **"))
        << r.file("decks/job.err");
}

// Ranges among the subnormal doubles given as MIN and MAX: the contour map's
// scale shows the labels the error map's shows for the same ends and bands,
// each at its level, and the profile's value axis covers the range with
// labels that rise from one to the next.
TEST(PlotScales, SubnormalRangesAreLabelledAsTheErrorMapLabelsThem) {
    const Range kSubnormal[] = {
        {"1E-320", "2E-320"}, {"0", "1E-320"}, {"-1E-322", "1E-322"}, {"-4E-310", "1E-309"}};
    std::string records = "ERREST\n";
    for (std::size_t k = 0; k < std::size(kSubnormal); ++k) {
        const std::string ends =
            std::string(",MIN=") + kSubnormal[k].min + ",MAX=" + kSubnormal[k].max;
        const std::string n = std::to_string(k + 1);
        records += "TWODIM" + ends + ",LEVEL=4,LASER=T" + n + "\nDISERR=2" + ends +
                   ",LEVEL=4,LASER=D" + n + "\nPROFILE=BOT" + ends + ",LASER=P" + n + "\n";
    }
    auto r = run_kavren(colour_job(row_deck(exponential("1"), records)));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Lines fn;
    for (const std::string& l : r.out_lines())
        if (l.rfind(" FN=", 0) == 0) fn.push_back(l);
    ASSERT_EQ(fn.size(), std::size(kSubnormal)) << show(r);
    for (std::size_t k = 0; k < std::size(kSubnormal); ++k) {
        const std::string n = std::to_string(k + 1);
        SCOPED_TRACE(std::string(kSubnormal[k].min) + " .. " + kSubnormal[k].max);
        std::string tfactor, dfactor;
        const Lines twodim = colour_scale(r.file("print/t" + n), tfactor);
        const Lines diserr = colour_scale(r.file("print/d" + n), dfactor);
        EXPECT_EQ(twodim, diserr);
        EXPECT_EQ(tfactor, dfactor);
        const std::vector<long double> lev = fn_levels(fn[k]);
        ASSERT_EQ(lev.size(), 5u) << fn[k];
        expect_labels_at(twodim, tfactor, lev, "TWODIM");

        std::string factor;
        const std::string ps = r.file("print/p" + n);
        const Lines labels = value_axis(ps, factor);
        ASSERT_EQ(labels.size(), 5u) << ps;
        const std::vector<long double> v = values_of(labels, factor);
        const long double lo = std::stold(kSubnormal[k].min), hi = std::stold(kSubnormal[k].max);
        const long double slack = (hi - lo) * 1e-2L;
        EXPECT_LE(v.front(), lo + slack) << labels.front();
        EXPECT_GE(v.back(), hi - slack) << labels.back();
        for (int i = 1; i < 5; ++i) EXPECT_GT(v[i], v[i - 1]) << labels[i - 1] << " " << labels[i];
    }
}

// Solutions scaled far below the single-precision range: the contour map's
// labels are its levels, the profile's value axis covers the values, the
// error map's scale covers the errors, and the legends show the values.
TEST(PlotScales, TinySolutionsAndErrorsKeepTheirLabels) {
    for (const char* s : {"1E-50", "1E-60"}) {
        SCOPED_TRACE(s);
        auto r = run_kavren(colour_job(row_deck(
            exponential(s),
            "TWODIM,LASER=T\nPROFILE=BOT,LASER=P\nERREST\nDISERR=2,LEVEL=4,LASER=D\n")));
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        const double scale = std::stod(s);
        // The exact solution runs from s to e**5 s; its nodal values are the
        // exact ones.
        const double umin = scale, umax = std::exp(5.0) * scale;

        Lines fn;
        for (const std::string& l : r.out_lines())
            if (l.rfind(" FN=", 0) == 0) fn.push_back(l);
        ASSERT_EQ(fn.size(), 1u) << show(r);
        std::string factor;
        const std::string twodim = r.file("print/t");
        expect_labels_at(colour_scale(twodim, factor), factor, fn_levels(fn[0]), "TWODIM");
        double lo = 0.0, hi = 0.0;
        ASSERT_TRUE(legend_value(twodim, "MIN=", lo)) << twodim;
        ASSERT_TRUE(legend_value(twodim, "MAX=", hi)) << twodim;
        EXPECT_NEAR(lo, umin, 1e-2 * umin);
        EXPECT_NEAR(hi, umax, 1e-2 * umax);

        const std::string profile = r.file("print/p");
        const std::vector<long double> axis = values_of(value_axis(profile, factor), factor);
        ASSERT_EQ(axis.size(), 5u) << profile;
        ASSERT_TRUE(legend_value(profile, "MIN=", lo)) << profile;
        ASSERT_TRUE(legend_value(profile, "MAX=", hi)) << profile;
        EXPECT_NEAR(lo, umin, 1e-2 * umin);
        EXPECT_NEAR(hi, std::exp(4.0) * scale, 1e-2 * hi);  // along y = 0
        EXPECT_LE(axis.front(), lo);
        EXPECT_GE(axis.back(), hi);
        for (int i = 1; i < 5; ++i) EXPECT_GT(axis[i], axis[i - 1]);

        const std::string errmap = r.file("print/d");
        ASSERT_TRUE(legend_value(errmap, "MIN=", lo)) << errmap;
        ASSERT_TRUE(legend_value(errmap, "MAX=", hi)) << errmap;
        EXPECT_GT(lo, 1e-4 * scale);
        EXPECT_LT(hi, 1e3 * scale);
        const std::vector<long double> band = values_of(colour_scale(errmap, factor), factor);
        ASSERT_EQ(band.size(), 5u) << errmap;
        EXPECT_LE(band.front(), lo);
        EXPECT_GE(band.back(), hi * (1.0 - 1e-3));
        for (int i = 1; i < 5; ++i) EXPECT_GT(band[i], band[i - 1]);
    }
}

// The legend's MIN= and MAX= are the field's own, whatever their size: never
// 0 for a value that is not, nor a start value of the search.
TEST(PlotScales, LegendShowsTheFieldsTrueMinimumAndMaximum) {
    const struct {
        const char* scale;
        double min, max;
    } kCases[] = {
        {"1E-29", 0.05e-29, 4.05e-29},
        {"1E30", 0.05e30, 4.05e30},
        {"1E12", 0.05e12, 4.05e12},
        {"-1E30", -4.05e30, -0.05e30},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scale);
        auto r = run_kavren(
            colour_job(row_deck(linear(c.scale), "TWODIM,LASER=T\nPROFILE=BOT,LASER=P\n")));
        ASSERT_EQ(r.status, 0) << show(r);
        for (const char* file : {"print/t", "print/p"}) {
            const std::string ps = r.file(file);
            double lo = 0.0, hi = 0.0;
            ASSERT_TRUE(legend_value(ps, "MIN=", lo)) << file << "\n" << ps;
            ASSERT_TRUE(legend_value(ps, "MAX=", hi)) << file << "\n" << ps;
            EXPECT_NEAR(lo, c.min, 1e-2 * std::abs(c.min)) << file;
            EXPECT_NEAR(hi, c.max, 1e-2 * std::abs(c.max)) << file;
        }
    }
}

// One 4-node element on the unit square, Dirichlet all round, the profiles
// BOT (side 1) and LEFT (side 4); omega the exact solution's calculator
// lines; solved, then the records.
std::string one_element_deck(const std::string& problem, const std::string& omega,
                             const std::string& records) {
    return "STANDARD\n" + problem +
           "\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,2,2\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
           "END\nEND\nELEMENT\nILOOP=1\nJLOOP=1\nLINEAR,1,1\nENDLOOPS\nEND\nBOUNDARY\n"
           "BOUNDARY=1,IJ=1,1,2,1\nIJ=2,1,2,2\nIJ=1,2,2,2\nIJ=1,1,1,2\nEND\nSETS\n"
           "PROFILE=BOT\nADD,1,SIDE=1\nPROFILE=LEFT\nADD,1,SIDE=4\nEND\nEND\n%\n" +
           omega + "%\nSOLVE\nFRONTAL\n" + records + "QUIT\n";
}

// The shown texts of a plot file that hold an asterisk, the factor of a
// scale ("10** 3") apart.
Lines with_asterisks(const std::string& ps) {
    Lines v;
    for (const std::string& t : shown_texts(ps))
        if (t.find('*', t.rfind("10**", 0) == 0 ? 4 : 0) != std::string::npos) v.push_back(t);
    return v;
}

// A Dirichlet side at -10 leaves -9.99999999 after the penalty: the fixed
// field of the label rounds it to -10.000000, one character too wide. Every
// plot with a legend shows it as -10, and no text of any plot holds an
// asterisk; so does an error map whose errors are 9.99999999 (a field of 0
// measured against that constant). The contour map's scale is as before.
TEST(PlotScales, AValueJustInsideAPowerOfTenIsShownInEveryLegend) {
    const std::string omega = "OMEGA=(-10)+(X*0.01)\nOMEGAX=0.01\nOMEGAY=0\n";
    auto heat = run_kavren(colour_job(one_element_deck(
        "HEAT", omega,
        "POST\nSOLUTION\nTWODIM\nLASER=T\nEND\nTRIDIM\nLASER=T3\nEND\nPROFILE\n"
        "PROFILE=BOT,LASER=PB\nPROFILE=LEFT,LASER=PL\nEND\nTWODIM,VECTOR\nLASER=V\nEND\n"
        "END\nEND\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\n%\nOMEGA=0\nOMEGAX=0\nOMEGAY=0\n%\nSOLVE\n"
        "%\nOMEGA=9.99999999\n%\nERREST\nDISERR=1,LASER=M1\nDISERR=3,LASER=M3\n")));
    ASSERT_EQ(heat.status, 0) << show(heat);
    auto elasticity = run_kavren(colour_job(one_element_deck(
        "ELASTICITY", omega,
        "POST\nDISPLAC\nSCALE=1,LASER=G\nEND\nSTRESSES\nDISPLAC\nSCALE=1,LASER=S\nEND\nEND\n"
        "END\n")));
    ASSERT_EQ(elasticity.status, 0) << show(elasticity);
    const struct {
        const RunResult& run;
        const char* file;
        Lines legend;  // the lines the legend must hold
    } kPlots[] = {
        {heat, "print/t", {"MIN=-10", "MAX=-9.99"}},
        {heat, "print/t3", {"MIN=-10", "MAX=-9.99"}},
        {heat, "print/pb", {"MIN=-10", "MAX=-9.99"}},
        {heat, "print/pl", {"MIN=-10", "MAX=-10"}},
        {heat, "print/v", {"MIN=9.99", "MAX=10"}},
        {heat, "print/m1", {"MIN=10", "MAX=10", "ERROR=10"}},
        {heat, "print/m3", {"MIN=10", "MAX=10", "ERROR=10"}},
        {elasticity, "print/g", {"D.O.F= 4"}},
        {elasticity, "print/s", {"MIN= 0", "MAX= 0"}},
    };
    for (const auto& p : kPlots) {
        SCOPED_TRACE(p.file);
        const std::string ps = p.run.file(p.file);
        ASSERT_FALSE(ps.empty()) << show(p.run);
        EXPECT_EQ(with_asterisks(ps), Lines{});
        const Lines shown = shown_texts(ps);
        for (const std::string& line : p.legend)
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), line) != shown.end()) << line;
    }
    // The colour scale of the contour map: its labels at its levels.
    Lines fn;
    for (const std::string& l : heat.out_lines())
        if (l.rfind(" FN=", 0) == 0) fn.push_back(l);
    ASSERT_EQ(fn.size(), 1u) << show(heat);
    std::string factor;
    const Lines labels = colour_scale(heat.file("print/t"), factor);
    EXPECT_EQ(labels, (Lines{" -10", "-9.998", "-9.995", "-9.992", "-9.99"}));
    expect_labels_at(labels, factor, fn_levels(fn[0]), "TWODIM");
}

}  // namespace
}  // namespace kavren::e2e
