// End-to-end runs of a domain of three regions whose nodes come from every
// node command that names a region (GRID, POINT, CONNECT, REFLECT, ARC,
// ELLIPSE, TIE): naming a region again on each record, ONE on the first GRID
// record included, builds the same mesh, solves the same and writes the same
// grid file as naming each region once, by name and by number alike.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The labels of the three regions: the first one (ONE), B and A.
struct Labels {
    const char* name;
    std::string one, b, a;
};

void PrintTo(const Labels& l, std::ostream* os) {
    *os << l.name;
}

// ONE is [0,2] x [0,1] (GRID, POINT, CONNECT); B its mirror image above y = 1
// (REFLECT); A above B, its bottom on y = 2 (ARC), its top an arc of a
// circle (ELLIPSE), filled between them (CONNECT) and tied to B (TIE). Each
// node command has two records, the first naming its region. `again` names
// the region on the second records too, and names ONE on the first GRID
// record, where it is current already.
std::string geometry(const Labels& l, bool again) {
    // The region option of a record: on the first of a command, or on each.
    auto r = [&](const std::string& label, bool first) {
        return first || again ? ",REGION=" + label : std::string();
    };
    const std::string circle = "RADII=1.414213562,1.414213562,CS=1,2";
    std::ostringstream s;
    s << "GEOMETRY\nNODES\n"
      << "GRID\nPOINT=4,IJ=1,1,3,3" << r(l.one, false) << "\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\n"
      << "POINT\nIJ=5,1,XY=2,0" << r(l.one, false) << "\nIJ=5,2,XY=2,0.5" << r(l.one, false)
      << "\nIJ=5,3,XY=2,1" << r(l.one, false) << "\nEND\n"
      << "CONNECT\nIJ=3,1,5,1" << r(l.one, false) << "\nIJ=3,2,5,2" << r(l.one, false)
      << "\nIJ=3,3,5,3" << r(l.one, false) << "\nEND\n"
      << "REFLECT\nIJ=1,1,3,3,LINE=0,1,0,1,3,3,1,FROM=" << l.one << r(l.b, true)
      << "\nIJ=3,1,5,3,LINE=0,1,0,3,3,5,1,FROM=" << l.one << r(l.b, false) << "\nEND\n"
      << "ARC\nPOINT=3,IJ=1,1,3,1" << r(l.a, true) << "\nXY,0,2,XY,0.5,2,XY,1,2\n"
      << "POINT=3,IJ=3,1,5,1" << r(l.a, false) << "\nXY,1,2,XY,1.5,2,XY,2,2\nEND\n"
      << "ELLIPSE\nIJ=1,3,3,3,ANGLE=135,90," << circle << r(l.a, true)
      << "\nIJ=3,3,5,3,ANGLE=90,45," << circle << r(l.a, false) << "\nEND\n"
      << "CONNECT\nIJ=1,1,1,3,NLINE=3" << r(l.a, true) << "\nIJ=4,1,4,3,NLINE=2" << r(l.a, false)
      << "\nEND\n"
      << "TIE\nIJ=1,3,3,3,TO,1,1,3,1,FROM=" << l.b << r(l.a, true)
      << "\nIJ=3,3,5,3,TO,3,1,5,1,FROM=" << l.b << r(l.a, false) << "\nEND\nEND\n";
    s << "ELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=" << l.one << "\nLINEAR,1,1,REGION=" << l.b
      << "\nLINEAR,1,1,REGION=" << l.a << "\nENDLOOPS\nEND\n";
    s << "BOUNDARY\nREGION=" << l.one << "\nBOUNDARY=1,IJ=1,1,5,1\nIJ=1,1,1,3\nIJ=5,1,5,3\n"
      << "REGION=" << l.b << "\nIJ=1,1,1,3\nIJ=5,1,5,3\n"
      << "REGION=" << l.a << "\nIJ=1,1,1,3\nIJ=5,1,5,3\nIJ=1,3,5,3\nEND\nEND,GRID=DOMAIN\n";
    return s.str();
}

// u = x + y, imposed on every side; a solve at order 1 and one at order 2.
const char* const kRun =
    "%\nOMEGA=X+Y\nOMEGAX=1\nOMEGAY=1\nOMEGAXX=0\nOMEGAXY=0\nOMEGAYY=0\n%\n"
    "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\nMESH\nENRICH,GLOBAL,ORDER=2\nEND\n"
    "SOLVE\nERREST\nQUIT\n";

const Labels kLabels[] = {{"by_name", "ONE", "B", "A"}, {"by_number", "1", "5", "7"}};

class RegionNamedAgain : public ::testing::TestWithParam<Labels> {};

TEST_P(RegionNamedAgain, BuildsTheSameMeshAsARegionNamedOnce) {
    const Labels& l = GetParam();
    RunResult runs[2];
    for (const bool again : {false, true}) {
        Project p;
        p.files["decks/job.com"] = "STANDARD\nHEAT\n" + geometry(l, again) + kRun;
        p.input = "job\n";
        RunResult& r = runs[again ? 1 : 0];
        r = run_kavren(p);
        SCOPED_TRACE(again ? "named again" : "named once");
        ASSERT_EQ(r.status, 0) << show(r);
        ASSERT_EQ(errors(r), std::vector<std::string>{"   ***** RUN COMPLETED SUCCESSFULLY *****"})
            << show(r);
    }
    // 24 elements; ONE, B and A merged along y = 1 and y = 2.
    const auto grid = runs[0].lines("domain.grid");
    ASSERT_TRUE(contains_line(grid, " 24")) << runs[0].file("domain.grid");
    EXPECT_EQ(runs[1].file("domain.grid"), runs[0].file("domain.grid"));
    std::vector<std::string> errest[2];
    for (int k = 0; k < 2; ++k)
        for (const std::string& line : runs[k].out_lines())
            if (line.rfind(" TOTAL NDOF=", 0) == 0 || line.rfind(" H1:", 0) == 0 ||
                line.rfind(" MAX:", 0) == 0)
                errest[k].push_back(line);
    ASSERT_EQ(errest[0].size(), 6u) << show(runs[0]);
    EXPECT_EQ(errest[1], errest[0]);
}

INSTANTIATE_TEST_SUITE_P(Roads, RegionNamedAgain, ::testing::ValuesIn(kLabels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavren::e2e
