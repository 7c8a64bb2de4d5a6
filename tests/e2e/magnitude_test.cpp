// End-to-end runs at magnitudes whose squares leave the doubles (1e+-200,
// 1e+-300): the vector plot's arrows and legend, ERREST's totals, the error
// maps' legends and the adaptive step's selection are those of the same
// problem at ordinary size, scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "postscript_checks.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The magnitudes, as the calculator reads them and as a double.
struct Scale {
    const char* text;
    double value;
};
const Scale kScales[] = {
    {"1E200", 1e200}, {"1E-200", 1e-200}, {"1E300", 1e300}, {"1E-300", 1e-300}};

// The value after name ("MIN=") in the PostScript legend; NaN when none.
double legend_number(const std::string& ps, const std::string& name) {
    for (const std::string& t : shown_texts(ps)) {
        double v = 0.0;
        if (t.rfind(name, 0) == 0 && label_value(t.substr(name.size()), v)) return v;
    }
    return std::nan("");
}

// The line of the listing that starts with start, "" when none.
std::string listing_line(const RunResult& r, const std::string& start) {
    for (const std::string& l : r.out_lines())
        if (l.rfind(start, 0) == 0) return l;
    return "";
}

// The value of an ERREST total line (" H1:    0.6475+200    log10=...").
double total_value(const std::string& line) {
    if (line.size() < 18) return std::nan("");
    std::string v = line.substr(6, 12);
    v.erase(0, v.find_first_not_of(' '));
    if (v.find('E') == std::string::npos && v.find_last_of("+-") != std::string::npos)
        v.insert(v.find_last_of("+-"), "E");
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    return end != nullptr && *end == '\0' ? x : std::nan("");
}

//// the vector plot ////

// The square [0, l]^2 (the unit square by default) in 2 x 2 elements of
// the problem, boundary b all round (Dirichlet by default), the exact
// solution's calculator lines omega, then the records.
std::string square_deck(const std::string& problem, const std::string& omega,
                        const std::string& records, const std::string& l = "1",
                        const std::string& b = "1") {
    return "STANDARD\n" + problem + "\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY," + l +
           ",0,XY," + l + "," + l + ",XY,0," + l +
           "\nEND\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\n"
           "ENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=" + b +
           ",IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\n"
           "END\nEND\n%\n" +
           omega + "%\n" + records + "QUIT\n";
}

// ELASTICITY with u = (x + 0.05) s solved; then POST's vector plot.
std::string vector_deck(const std::string& s) {
    return square_deck("ELASTICITY", "OMEGA=(X+0.05)*" + s + "\n",
                       "SOLVE\nFRONTAL\nPOST\nSOLUTION\nTWODIM,VECTOR\nLASER=W\nEND\nEND\nEND\n");
}

// Segments "x1 y1 m x2 y2 d" of the file, and those that open a path
// ("x1 y1 n x2 y2 d"), with a length on the page.
std::size_t drawn_segments(const std::string& ps) {
    std::istringstream in(ps);
    std::vector<std::string> t;
    for (std::string w; in >> w;) t.push_back(w);
    std::size_t n = 0;
    for (std::size_t i = 0; i + 5 < t.size(); ++i)
        if ((t[i + 2] == "m" || t[i + 2] == "n") && t[i + 5] == "d" &&
            (t[i] != t[i + 3] || t[i + 1] != t[i + 4]))
            ++n;
    return n;
}

TEST(Magnitudes, VectorPlotHasArrowsAndLegendValues) {
    auto ordinary = run_kavren(colour_job(vector_deck("1")));
    ASSERT_EQ(ordinary.status, 0) << show(ordinary);
    const std::string base = ordinary.file("print/w");
    const double min1 = legend_number(base, "MIN="), max1 = legend_number(base, "MAX=");
    ASSERT_GT(min1, 0.0) << base;
    ASSERT_GT(max1, min1) << base;
    // 4 elements of 9 x 9 arrows, drawn with their lengths.
    constexpr std::size_t kArrows = 4 * 81;
    ASSERT_GE(drawn_segments(base), kArrows);
    for (const Scale& s : kScales) {
        SCOPED_TRACE(s.text);
        auto r = run_kavren(colour_job(vector_deck(s.text)));
        ASSERT_EQ(r.status, 0) << show(r);
        const std::string ps = r.file("print/w");
        ASSERT_FALSE(ps.empty()) << show(r);
        EXPECT_GE(drawn_segments(ps), kArrows) << ps;
        // The legend's lengths: the ordinary ones times s, to their digits.
        EXPECT_NEAR(legend_number(ps, "MIN=") / s.value, min1, 5e-3 * min1) << ps;
        EXPECT_NEAR(legend_number(ps, "MAX=") / s.value, max1, 5e-3 * max1) << ps;
        renders(ps);
    }
}

// The records of POST's VECTOR level that draw the field, each with
// LASER=name, after SOLVE: the plot level's records plots.
std::string vector_plots(const std::string& plots) {
    return "SOLVE\nFRONTAL\nPOST\nSOLUTION\nTWODIM,VECTOR\n" + plots + "END\nEND\nEND\n";
}

// ELASTICITY on the square [0, side]^2 with both components
// s ((x/side)(y/side) - 0.3): the same field at every side, s times the
// field on the unit square. POST's vector plot, by default once with the
// automatic scale into print/v.
std::string scaled_vector_deck(const std::string& s, const std::string& side,
                               const std::string& plots = "LASER=V\n") {
    return square_deck("ELASTICITY", "L=" + side + "\nOMEGA=" + s + "*((X/L)*(Y/L)-0.3)\n",
                       vector_plots(plots), side);
}

// The drawing of a plot file: every word outside its texts (the lines that
// show a text in parentheses) and its header comment, numbers as numbers.
struct Drawing {
    std::vector<std::string> words;
    std::vector<double> numbers;
};
Drawing drawing_of(const std::string& ps) {
    Drawing d;
    std::istringstream in(ps);
    for (std::string line; std::getline(in, line);) {
        if (line.find('(') != std::string::npos || line.rfind('%', 0) == 0) continue;
        std::istringstream w(line);
        for (std::string t; w >> t;) {
            char* end = nullptr;
            const double v = std::strtod(t.c_str(), &end);
            if (!t.empty() && end == t.c_str() + t.size())
                d.numbers.push_back(v);
            else
                d.words.push_back(t);
        }
    }
    return d;
}

// The drawing of file got is that of want, texts aside, to the files' 0.1
// of a page point (0.15: the smaller square's solve rounds a little
// differently).
void expect_same_drawing(const std::string& got, const std::string& want) {
    const Drawing g = drawing_of(got), w = drawing_of(want);
    EXPECT_EQ(g.words, w.words);
    ASSERT_EQ(g.numbers.size(), w.numbers.size()) << got;
    int far = 0;
    for (std::size_t i = 0; i < w.numbers.size(); ++i)
        if (std::abs(g.numbers[i] - w.numbers[i]) > 0.15) ++far;
    EXPECT_EQ(far, 0) << got;
}

// The automatic scale makes the longest vector a fifteenth of the mesh's
// width whatever the field's size beside it: u, 1000 u and u / 1000 on the
// unit square, and u on a square a thousand times smaller, draw the same
// picture. Only the legend's values differ.
TEST(Magnitudes, VectorPlotIsTheSameForAnySizeOfFieldOrMesh) {
    auto base = run_kavren(colour_job(scaled_vector_deck("1", "1")));
    ASSERT_EQ(base.status, 0) << show(base);
    const std::string ps = base.file("print/v");
    ASSERT_GE(drawn_segments(ps), 4u * 81u) << ps;
    const double max1 = legend_number(ps, "MAX=");
    struct Case {
        const char* s;
        const char* side;
        double factor;  // of the legend's values
    };
    const Case cases[] = {{"1000", "1", 1e3}, {"1E-3", "1", 1e-3}, {"1E200", "1", 1e200},
                          {"1", "0.001", 1.0}, {"1", "1000", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " on side " + c.side);
        auto r = run_kavren(colour_job(scaled_vector_deck(c.s, c.side)));
        ASSERT_EQ(r.status, 0) << show(r);
        const std::string other = r.file("print/v");
        expect_same_drawing(other, ps);
        EXPECT_NEAR(legend_number(other, "MAX=") / c.factor, max1, 1e-3 * max1) << other;
    }
}

// NORM draws every vector with the length SCALE, and the automatic scale
// makes that a fifteenth of the width: the same picture for u, 1000 u and
// u / 1000, with segments and then with arrows; the legend keeps the
// lengths before normalising. NORM turned on after a plot with the
// automatic scale draws every vector as long as that plot's longest: the
// same picture again.
TEST(Magnitudes, VectorPlotUnderNormIsTheSameForAnySizeOfField) {
    const std::string plots = "NORM,LASER=N\nARROW,LASER=A\n";
    auto base = run_kavren(colour_job(scaled_vector_deck("1", "1", plots)));
    ASSERT_EQ(base.status, 0) << show(base);
    ASSERT_GE(drawn_segments(base.file("print/n")), 4u * 81u) << base.file("print/n");
    const double max1 = legend_number(base.file("print/n"), "MAX=");
    const Scale kNormScales[] = {{"1000", 1e3}, {"1E-3", 1e-3}};
    for (const Scale& s : kNormScales) {
        auto r = run_kavren(colour_job(scaled_vector_deck(s.text, "1", plots)));
        ASSERT_EQ(r.status, 0) << show(r);
        for (const char* file : {"print/n", "print/a"}) {
            SCOPED_TRACE(std::string(s.text) + " " + file);
            const std::string ps = r.file(file);
            expect_same_drawing(ps, base.file(file));
            EXPECT_NEAR(legend_number(ps, "MAX=") / s.value, max1, 1e-3 * max1) << ps;
        }
    }
    auto later = run_kavren(colour_job(scaled_vector_deck("1000", "1", "LASER=V\nNORM,LASER=N\n")));
    ASSERT_EQ(later.status, 0) << show(later);
    expect_same_drawing(later.file("print/n"), base.file("print/n"));
}

// SCALE while zoomed takes the unzoomed plot's automatic scale, from the
// whole mesh: the zoom then shows the arrows it showed before SCALE, and
// RESET draws the first picture again, at u and at 1000 u alike.
TEST(Magnitudes, VectorPlotScaleWhileZoomedIsTheUnzoomedOne) {
    const std::string plots =
        "LASER=P0\nZOOM,0,0,0.5,0.5,LASER=P1\nZOOM,0,0,0.5,0.5,LASER=P2\nSCALE,LASER=P3\n"
        "RESET,LASER=P4\n";
    auto base = run_kavren(colour_job(scaled_vector_deck("1", "1", plots)));
    ASSERT_EQ(base.status, 0) << show(base);
    auto big = run_kavren(colour_job(scaled_vector_deck("1000", "1", plots)));
    ASSERT_EQ(big.status, 0) << show(big);
    for (const RunResult* r : {&base, &big}) {
        SCOPED_TRACE(r == &base ? "u" : "1000 u");
        EXPECT_NE(drawing_of(r->file("print/p2")).numbers, drawing_of(r->file("print/p0")).numbers);
        expect_same_drawing(r->file("print/p3"), r->file("print/p2"));
        expect_same_drawing(r->file("print/p4"), r->file("print/p0"));
    }
    for (const char* file : {"print/p3", "print/p4"}) {
        SCOPED_TRACE(file);
        expect_same_drawing(big.file(file), base.file(file));
    }
}

// Plots of the vector level, with the files that show one picture, and a
// picture at 3 times the automatic scale beside one at the automatic scale.
// HALF in the records is half the square's side.
struct FactorPlots {
    std::string records;
    std::vector<std::vector<const char*>> same;
    const char* tripled;
    const char* unscaled;
};

// Every picture of the plots is the same for u, 1000 u and u / 1000 on the
// unit square, and for u on a square a thousand times smaller; the files of
// one picture draw it alike within a run; the factor is not dropped.
void expect_same_pictures_at_every_size(const FactorPlots& p) {
    struct Case {
        const char* s;
        const char* side;
        const char* half;
    };
    const Case kCases[] = {
        {"1", "1", "0.5"}, {"1000", "1", "0.5"}, {"1E-3", "1", "0.5"}, {"1", "0.001", "5E-4"}};
    std::map<std::string, std::string> base;  // the files of the first case
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.s) + " on side " + c.side);
        std::string records = p.records;
        for (std::size_t at; (at = records.find("HALF")) != std::string::npos;)
            records.replace(at, 4, c.half);
        auto r = run_kavren(colour_job(scaled_vector_deck(c.s, c.side, records)));
        ASSERT_EQ(r.status, 0) << show(r);
        for (const auto& group : p.same)
            for (const char* file : group) {
                SCOPED_TRACE(file);
                const std::string ps = r.file(file);
                ASSERT_FALSE(ps.empty()) << show(r);
                if (file != group.front()) expect_same_drawing(ps, r.file(group.front()));
                if (base.count(file) == 0)
                    base[file] = ps;
                else
                    expect_same_drawing(ps, base[file]);
            }
    }
    EXPECT_NE(drawing_of(base[p.tripled]).numbers, drawing_of(base[p.unscaled]).numbers);
}

// SCALE=3 on the first plot multiplies the automatic scale, as it does on a
// later plot: the plot after the first keeps it, SCALE alone takes the
// automatic scale again, SCALE=3 then triples it, and a zoom undone by RESET
// draws the tripled picture again.
TEST(Magnitudes, VectorPlotScaleFactorIsTheSameForAnySizeOfFieldOrMesh) {
    expect_same_pictures_at_every_size(
        {"SCALE=3,LASER=F\nLASER=G\nSCALE,LASER=V\nSCALE=3,LASER=L\nZOOM,0,0,HALF,HALF,LASER=Z\n"
         "RESET,LASER=R\n",
         {{"print/f", "print/g", "print/l", "print/r"}, {"print/v"}, {"print/z"}},
         "print/f",
         "print/v"});
}

// The same under NORM, with segments and then with arrows.
TEST(Magnitudes, VectorPlotScaleFactorUnderNormIsTheSameForAnySizeOfFieldOrMesh) {
    expect_same_pictures_at_every_size(
        {"NORM,SCALE=3,LASER=N\nARROW,LASER=A\nSCALE,LASER=M\nSCALE=3,LASER=K\n",
         {{"print/n"}, {"print/a", "print/k"}, {"print/m"}},
         "print/a",
         "print/m"});
}

// Components of 1.5E308 make lengths up to 2.1E308, beyond the largest
// double: the solve succeeds, and the plot is that of u = x, plain and
// under NORM, with the longest length in the legend.
TEST(Magnitudes, VectorPlotOfLengthsBeyondTheLargestDouble) {
    auto linear = [](const std::string& s) {
        const std::string omega = "OMEGA=" + s + "*X\nOMEGAX=" + s + "\nOMEGAY=0\n";
        return run_kavren(colour_job(
            square_deck("ELASTICITY", omega, vector_plots("LASER=V\nNORM,LASER=N\n"), "1", "3")));
    };
    auto ordinary = linear("1");
    ASSERT_EQ(ordinary.status, 0) << show(ordinary);
    auto r = linear("1.5E308");
    ASSERT_EQ(r.status, 0) << show(r);
    // No message in the error file but the run's end.
    const Lines err = errors(r);
    ASSERT_EQ(err.size(), 1u) << show(r);
    EXPECT_NE(err[0].find("RUN COMPLETED SUCCESSFULLY"), std::string::npos) << show(r);
    for (const char* file : {"print/v", "print/n"}) {
        SCOPED_TRACE(file);
        const std::string ps = r.file(file), want = ordinary.file(file);
        ASSERT_GE(drawn_segments(ps), 4u * 81u) << ps;
        expect_same_drawing(ps, want);
        // sqrt(2) 1.5E308, beyond the largest double, with its exponent.
        EXPECT_NEAR(legend_number(want, "MAX="), std::sqrt(2.0), 1e-6) << want;
        const Lines texts = shown_texts(ps);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "MAX= 0.212+309"), texts.end()) << ps;
        renders(ps);
    }
}

//// ERREST, the error maps and ADAPTH ////

// Four unit elements in a row along [0, 4] x [0, 1], Dirichlet all round,
// the exact solution's calculator lines omega; solved, measured, both error
// maps drawn, one adaptive step listed.
std::string error_deck(const std::string& omega) {
    return "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,2\n"
           "XY,0,0,XY,4,0,XY,4,1,XY,0,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=1\nLINEAR,1,1\n"
           "ENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1,5,1\nIJ=5,1,5,2\nIJ=1,2,5,2\nIJ=1,1,1,2\n"
           "END\nEND\n%\n" +
           omega +
           "%\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nDISERR=1,LASER=D1\n"
           "DISERR=2,LASER=D2\nADAPTH\nQUIT\n";
}

// u = exp(x + y) s: errors of the order of 10 s on these elements.
std::string exponential(const std::string& s) {
    return "S=" + s +
           "\nOMEGA=EXP(X+Y)*S\nOMEGAX=OMEGA\nOMEGAY=OMEGA\nOMEGAXX=OMEGA\nOMEGAYY=OMEGA\n"
           "OMEGAXY=OMEGA\n";
}

// Nothing refused: no error map, no adaptive step.
void expect_nothing_refused(const RunResult& r) {
    const std::string err = r.file("decks/job.err");
    EXPECT_EQ(err.find("NOT A FINITE NUMBER"), std::string::npos) << err;
    EXPECT_EQ(err.find("REFUSED"), std::string::npos) << err;
}

TEST(Magnitudes, ErrorsMapsAndSelectionAreTheOrdinaryOnesScaled) {
    auto ordinary = run_kavren(colour_job(error_deck(exponential("1"))));
    ASSERT_EQ(ordinary.status, 0) << show(ordinary);
    const char* const kTotals[] = {" L2:", " H1:", " MAX:"};
    double totals1[3];
    for (int i = 0; i < 3; ++i) {
        totals1[i] = total_value(listing_line(ordinary, kTotals[i]));
        ASSERT_GT(totals1[i], 0.0) << show(ordinary);
    }
    const std::string list1 = listing_line(ordinary, " LIST=");
    ASSERT_FALSE(list1.empty()) << show(ordinary);
    // The penalty of the Dirichlet sides (1e8) keeps boundary values below
    // about 1e300: the largest scale here makes them 1.5e300.
    const Scale kErrorScales[] = {
        {"1E200", 1e200}, {"1E-200", 1e-200}, {"1E298", 1e298}, {"1E-300", 1e-300}};
    for (const Scale& s : kErrorScales) {
        SCOPED_TRACE(s.text);
        auto r = run_kavren(colour_job(error_deck(exponential(s.text))));
        ASSERT_EQ(r.status, 0) << show(r);
        expect_nothing_refused(r);
        // The totals: the ordinary ones times s to their four digits, with
        // their logarithms.
        for (int i = 0; i < 3; ++i) {
            const std::string line = listing_line(r, kTotals[i]);
            EXPECT_NEAR(total_value(line) / s.value, totals1[i], 2e-4 * totals1[i]) << line;
            EXPECT_EQ(line.find("Infinity"), std::string::npos) << line;
        }
        // The maps' legends: the ordinary ones times s.
        for (const char* file : {"print/d1", "print/d2"}) {
            const std::string base = ordinary.file(file), ps = r.file(file);
            ASSERT_FALSE(ps.empty()) << file << show(r);
            for (const char* name : {"MIN=", "MAX=", "ERROR="}) {
                const double want = legend_number(base, name);
                EXPECT_NEAR(legend_number(ps, name) / s.value, want, 5e-3 * want)
                    << file << " " << name;
            }
        }
        EXPECT_EQ(listing_line(r, " LIST="), list1);
    }
}

// u = 1e300 x is in the element space: its error is that of the penalty on
// the Dirichlet sides, 1e-8 of the values, whose squares pass the largest
// double. The totals are those of u = x times 1e300; both maps are drawn
// and the step selects.
TEST(Magnitudes, LinearSolutionNear1e300HasFiniteErrorsAndItsMapsAndStep) {
    auto linear = [](const char* s) {
        const std::string omega = std::string("OMEGA=") + s + "*X\nOMEGAX=" + s +
                                  "\nOMEGAY=0\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=0\n";
        return run_kavren(colour_job(
            square_deck("HEAT", omega,
                        "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nDISERR=1,LASER=D1\n"
                        "DISERR=2,LASER=D2\nADAPTH\n")));
    };
    auto ordinary = linear("1");
    auto r = linear("1E300");
    ASSERT_EQ(r.status, 0) << show(r);
    expect_nothing_refused(r);
    for (const char* total : {" L2:", " H1:"}) {
        const double want = total_value(listing_line(ordinary, total));
        ASSERT_GT(want, 0.0) << show(ordinary);
        const std::string line = listing_line(r, total);
        EXPECT_NEAR(total_value(line) / 1e300, want, 2e-4 * want) << line;
        EXPECT_EQ(line.find("Infinity"), std::string::npos) << line;
    }
    for (const char* file : {"print/d1", "print/d2"}) {
        const double want = legend_number(ordinary.file(file), "ERROR=");
        EXPECT_NEAR(legend_number(r.file(file), "ERROR=") / 1e300, want, 5e-3 * want) << file;
    }
    EXPECT_FALSE(listing_line(r, " LIST=").empty()) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
