// End-to-end runs of the plots that keep settings from one call to the next
// (limits, numbers of bands, scales, the window): each drawn several times
// with the same settings writes the same PostScript file every time. The
// contour map keeps MIN= and MAX= as given and rounds its levels from them
// at every plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "postscript_checks.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The unit square in 2 x 2 bilinear elements of the problem, Dirichlet on
// every side, the profile TOP along its upper side, the exact solution
// xy + 1.
std::string square(const std::string& problem) {
    return "STANDARD\n" + problem +
           "\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\n"
           "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
           "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\n"
           "SETS\nPROFILE=TOP\nADD,2,SIDE=3,LOOP=2,STEP=2\nEND\nEND\n"
           "%\nOMEGA=(X*Y+1)\nOMEGAX=Y\nOMEGAY=X\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=1\n%\n";
}

// The square solved in POST, then the records, back to the main menu.
std::string post(const std::string& problem, const std::string& records) {
    return square(problem) + "SOLVE\nFRONTAL\nPOST\n" + records + "END\nEND\nEND\nQUIT\n";
}

// The square solved and measured in the EXECUTE driver, then the records.
std::string driver(const std::string& records) {
    return square("HEAT") + "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\n" + records + "QUIT\n";
}

// n records "prefix" + "LASER=<stem><k>" for k = from..from+n-1 (the file
// names are letters, which no reader takes for a number).
std::string drawn(const std::string& prefix, const std::string& stem, int from, int n,
                  const std::string& suffix = "") {
    std::string s;
    for (int k = from; k < from + n; ++k)
        s += prefix + "LASER=" + stem + std::string(1, static_cast<char>('A' + k)) + suffix + "\n";
    return s;
}

// The names of the files drawn() writes.
Lines names(const std::string& stem, int from, int n) {
    Lines v;
    for (int k = from; k < from + n; ++k) {
        std::string name = stem + std::string(1, static_cast<char>('A' + k));
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        v.push_back(name);
    }
    return v;
}

struct Case {
    const char* name;
    std::string deck;
    std::vector<Lines> same;  // groups of plot files that must be the same picture
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> cases() {
    // POST TWODIM entered again for each plot, after a first plot with
    // limits given.
    auto twodim_again = [](const std::string& first) {
        std::string s = "SOLUTION\nTWODIM\n" + first + ",LASER=AP\nEND\n";
        for (int k = 0; k < 5; ++k) s += "TWODIM\n" + drawn("", "AY", k, 1) + "END\n";
        return s + "END\n";
    };
    return {
        {"post_twodim_after_min_0_max_2", post("HEAT", twodim_again("MIN=0,MAX=2")),
         {names("AY", 0, 5)}},
        {"post_twodim_after_min_0_max_1", post("HEAT", twodim_again("MIN=0,MAX=1")),
         {names("AY", 0, 5)}},
        {"post_twodim_levels_and_no_reset",
         post("HEAT", "SOLUTION\nTWODIM\n" + drawn("LEVEL=5,", "L", 0, 4) +
                          drawn("MIN=0.5,", "M", 0, 1) + drawn("NO-RESET,", "N", 0, 4) +
                          drawn("", "N", 4, 3) + "END\nEND\n"),
         {names("L", 1, 3), names("N", 0, 7)}},
        {"post_displaced_stresses",
         post("ELASTICITY",
              "STRESSES\nDISPLAC\n" + drawn("MIN=0,MAX=1,", "S", 0, 1) + drawn("", "S", 1, 4) +
                  "END\nEND\n"),
         {names("S", 1, 4)}},
        {"post_stresses_twodim",
         post("ELASTICITY", "STRESSES\nSIGMA-X,TWODIM\n" + drawn("MIN=0,MAX=1,", "X", 0, 1) +
                                drawn("", "X", 1, 4) + "END\nEND\n"),
         {names("X", 1, 4)}},
        {"post_tridim",
         post("HEAT", "SOLUTION\nTRIDIM\n" + drawn("MIN=0,MAX=2,", "T", 0, 1) +
                          drawn("", "T", 1, 3) + drawn("NO-RESET,", "T", 4, 3) + "END\nEND\n"),
         {names("T", 1, 3), names("T", 4, 3)}},
        {"post_profile",
         post("HEAT", "SOLUTION\nPROFILE\n" + drawn("PROFILE=TOP,MIN=0,MAX=2,", "R", 0, 1) +
                          drawn("", "R", 1, 3) + drawn("NO-RESET,", "R", 4, 3) + "END\nEND\n"),
         {names("R", 1, 3), names("R", 4, 3)}},
        // The first vector plot also shows the title the SOLUTION record set.
        {"post_vector", post("HEAT", "SOLUTION\nVECTOR\n" + drawn("", "V", 0, 4) + "END\nEND\n"),
         {names("V", 1, 3)}},
        {"post_mesh_with_contours",
         post("HEAT", "MESH\nCOMPONENT=1\n" + drawn("PLOT\n", "G", 0, 3) + "END\n"),
         {names("G", 0, 3)}},
        {"post_displacements",
         post("ELASTICITY",
              "DISPLAC\n" + drawn("SCALE=2,", "D", 0, 1) + drawn("", "D", 1, 3) + "END\n"),
         {names("D", 0, 4)}},
        {"driver_twodim",
         driver(drawn("TWODIM,MIN=0,MAX=2,", "W", 0, 1) + drawn("TWODIM,", "W", 1, 4)),
         {names("W", 1, 4)}},
        {"driver_tridim",
         driver(drawn("TRIDIM,MIN=0,MAX=2,", "F", 0, 1) + drawn("TRIDIM,", "F", 1, 3)),
         {names("F", 1, 3)}},
        {"driver_profile",
         driver(drawn("PROFILE=TOP,MIN=0,MAX=2,", "P", 0, 1) + drawn("", "P", 1, 3, ",PROFILE")),
         {names("P", 1, 3)}},
        {"driver_error_map",
         driver(drawn("DISERR=2,MIN=0,MAX=0.1,", "H", 0, 1) + drawn("DISERR=2,", "H", 1, 3) +
                drawn("DISERR=2,NO-RESET,", "H", 4, 1) + drawn("DISERR=2,", "H", 5, 3)),
         {names("H", 1, 3), names("H", 4, 4)}},
        {"driver_mesh",
         driver("MESH\nCOMPONENT=1\n" + drawn("PLOT,", "G", 0, 3) + "END\n"),
         {names("G", 0, 3)}},
    };
}

class KeptSettings : public ::testing::TestWithParam<Case> {};

TEST_P(KeptSettings, TheSamePlotDrawnAgainIsTheSamePicture) {
    const Case& c = GetParam();
    auto r = run_kavren(colour_job(c.deck));
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(errors(r), Lines{"   ***** RUN COMPLETED SUCCESSFULLY *****"}) << show(r);
    for (const Lines& group : c.same) {
        const std::string first = r.file("print/" + group.front());
        ASSERT_FALSE(first.empty()) << group.front() << "\n" << show(r);
        const Lines want = split_lines(without_name_and_stamp(first));
        for (const std::string& name : group) {
            const std::string ps = r.file("print/" + name);
            ASSERT_FALSE(ps.empty()) << name << "\n" << show(r);
            const Lines got = split_lines(without_name_and_stamp(ps));
            const auto [w, g] = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
            EXPECT_TRUE(w == want.end() && g == got.end())
                << name << " is not the picture of " << group.front() << ": line "
                << (w - want.begin()) + 2 << " is \"" << (g == got.end() ? "" : *g)
                << "\", not \"" << (w == want.end() ? "" : *w) << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, KeptSettings, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// The numbers of the terminal line " FN=" of each contour map, in order.
Lines level_lines(const RunResult& r) {
    Lines v;
    for (const std::string& l : r.out_lines())
        if (l.rfind(" FN=", 0) == 0) v.push_back(l);
    return v;
}

// The texts of a file's scale labels: those shown between the title line
// and the legend that read as numbers.
Lines scale_labels(const std::string& ps) {
    Lines v;
    for (const std::string& t : shown_texts(ps))
        if (!t.empty() && t.find_first_not_of(" -.0123456789") == std::string::npos)
            v.push_back(std::string(trimmed(t)));
    return v;
}

// Limits given once stay as given: the first map runs from 0 to 2 in 13
// bands; every map after it without options rounds the same limits to the
// same readable steps, 0 to 2.1 in 14 bands.
TEST(KeptLimits, TwodimKeepsMinAndMaxAsGivenAndRoundsItsLevelsFromThem) {
    auto r = run_kavren(colour_job(post(
        "HEAT", "SOLUTION\nTWODIM\nMIN=0,MAX=2,LASER=AP0\nEND\n" + std::string(
                    "TWODIM\nLASER=AY1\nEND\nTWODIM\nLASER=AY2\nEND\nTWODIM\nLASER=AY3\nEND\n"
                    "END\n"))));
    ASSERT_EQ(r.status, 0) << show(r);
    const Lines fn = level_lines(r);
    ASSERT_EQ(fn.size(), 4u) << r.out;
    EXPECT_EQ(fn[0].substr(fn[0].rfind(' ') + 1), "2.") << fn[0];
    EXPECT_EQ(fn[1].substr(fn[1].rfind(' ') + 1), "2.1") << fn[1];
    EXPECT_EQ(fn[2], fn[1]);
    EXPECT_EQ(fn[3], fn[1]);
    EXPECT_EQ(scale_labels(r.file("print/ap0")), (Lines{"0", "0.461538", "0.923076", "1.538461", "2"}));
    for (const char* name : {"print/ay1", "print/ay2", "print/ay3"})
        EXPECT_EQ(scale_labels(r.file(name)), (Lines{"0", "0.45", "1.05", "1.65", "2.1"})) << name;
}

}  // namespace
}  // namespace kavren::e2e
