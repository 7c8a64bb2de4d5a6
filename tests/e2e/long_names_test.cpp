// End-to-end runs of names longer than 8 characters. The project's name is
// taken whole wherever it stands. Where a name is kept to 8 characters (files,
// regions, element sets, profiles, boundaries, the display node), cut, two
// names would silently be one (LONGREGION1 and LONGREGION2 both LONGREGI), or
// a name would find the entry or the file of another: such a name is refused,
// where it is defined and where it is used, with an error that names it
// whole, and the record does nothing.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "grid_file.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// The nodes and elements of the unit square in 2 x 2 4-node elements, its
// region LONGREGI (8 characters, the cut of the longer names below).
const std::string kElements =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3,REGION=LONGREGI\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
    "END\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n";
// Then its boundaries, the left side LEFTSIDE, and its left column the
// element set LONGSETN; at the GEOMETRY level.
const std::string kMesh = kElements +
                          "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=2,IJ=3,1,3,3\n"
                          "BOUNDARY=3,IJ=1,3,3,3\nBOUNDARY=LEFTSIDE,IJ=1,1,1,3\nEND\n"
                          "SETS\nELSET=LONGSETN\nADD,1,LOOP=2,STEP=2\nEND\n";
const std::string kSquare = "STANDARD\nHEAT\n" + kMesh;

// A configuration with the customised problem LAPLACE, whose boundaries take
// kinds by name.
const char* const kLaplace =
    "MODE=COMMAND\nDISPLAY=MONO\nCUSTOM=1\n"
    "LAPLACE Laplace equation on the square         \n"
    "EQUATION=1,SYMMETRIC=1,COUPLE=1\nEND\n";

// One element read from a file (the file of a cut name, which must not be read).
const char* const kMeshFile =
    "4 1 0 0.0\n1 1.0 0.0\n2 2.0 0.0\n3 0.0 2.0\n4 0.0 1.0\n1 1 2 3 4\n1 -1 -3 -4 -2 0 0 0 0\n";

struct LongNameCase {
    const char* name;
    std::string deck;
    std::map<std::string, std::string> files;  // further files of the project
    const char* word;                          // the name refused
    const char* not_logged;   // what the log would hold had the record been carried out ("" none)
    const char* not_written;  // a file the cut name would have written ("" none)
    const char* config = nullptr;  // config.sys, when not the default one
};

void PrintTo(const LongNameCase& c, std::ostream* os) {
    *os << c.name;
}

const LongNameCase kCases[] = {
    {"include_file",
     "INCLUDE,LONGINCLUDE\nQUIT\n",
     {{"DECKS/LONGINCL.INC", "%\nINCLUDED=1\n%\n"}},
     "LONGINCLUDE",
     "INCLUDED=1",
     ""},
    {"evaluator_file",
     "EVAL,LONGEVALUATE\nQUIT\n",
     {{"decks/longeval.eva", "EVALUATED=1\n"}},
     "LONGEVALUATE",
     "EVAL,LONGEVAL",
     ""},
    {"mesh_file",
     "STANDARD\nHEAT\nGEOMETRY\nFILE=LONGMESHFILE\nQUIT\n",
     {{"data/longmesh", kMeshFile}},
     "LONGMESHFILE",
     "FILE=LONGMESHFILE",
     ""},
    {"arc_point_file",
     "STANDARD\nHEAT\nGEOMETRY\nNODES\nARC\nFILE=LONGPOINTS,IJ=1,1,1,3\nQUIT\n",
     {{"data/longpoin", "3\n0 0\n0 1\n0 2\n"}},
     "LONGPOINTS",
     "FILE=LONGPOINTS,IJ=1,1,1,3",
     ""},
    {"grid_file",
     kSquare + "END,GRID=LONGGRIDNAME\nQUIT\n",
     {},
     "LONGGRIDNAME",
     "END,GRID=LONGGRIDNAME",
     "longgrid.grid"},
    {"save_file",
     kSquare + "END\nSTORAGE\nSAVE,FILE=LONGSAVEFILE\nQUIT\n",
     {},
     "LONGSAVEFILE",
     "SAVE,FILE=LONGSAVEFILE",
     "data/LONGSAVE"},
    {"plot_file",
     kSquare + "END\nPOST\nSOLUTION\nTWODIM\nLASER=LONGPLOTNAME\nQUIT\n",
     {},
     "LONGPLOTNAME",
     "LASER=LONGPLOTNAME",
     "print/longplot"},
    {"plot_file_after_a_title",
     kSquare + "END\nPOST\nSOLUTION\nTWODIM,TITLE=MINE\nTITLE=MINE,LASER=LONGNAME9\nQUIT\n",
     {},
     "LONGNAME9",
     "TITLE=MINE,LASER=LONGNAME9",
     "print/longname"},
    {"region_defined",
     "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3,REGION=LONGREGION1\nQUIT\n",
     {},
     "LONGREGION1",
     "POINT=4,IJ=1,1,3,3,REGION=LONGREGION1",
     ""},
    // A region not found makes region 1 current: the record acted, and is
    // logged so that a replay refuses it to the same effect.
    {"region_used",
     "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3,REGION=LONGREGI\n"
     "XY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\nEND\nELEMENT\nLINEAR,1,1,REGION=LONGREGION1\nQUIT\n",
     {},
     "LONGREGION1",
     "",
     ""},
    {"element_set_defined",
     kSquare + "SETS\nELSET=LONGSETNAME2\nADD,2\nQUIT\n",
     {},
     "LONGSETNAME2",
     "ELSET=LONGSETNAME2",
     ""},
    {"element_set_used",
     kSquare + "MESH\nREFINE,ELSET=LONGSETNAME1\nQUIT\n",
     {},
     "LONGSETNAME1",
     "REFINE,ELSET=LONGSETNAME1",
     ""},
    {"profile_defined",
     kSquare + "SETS\nPROFILE=LONGPROFILE1\nADD,1,SIDE=1\nQUIT\n",
     {},
     "LONGPROFILE1",
     "PROFILE=LONGPROFILE1",
     ""},
    // The blank of a quoted name counts (the log drops it).
    {"quoted_set_name",
     kSquare + "SETS\nELSET=\"LEFT SIDE\"\nADD,1\nQUIT\n",
     {},
     "LEFT SIDE",
     "",
     ""},
    {"boundary_defined",
     "STANDARD\nHEAT\n" + kElements + "BOUNDARY\nBOUNDARY=LONGBOUNDARY,IJ=1,3,3,3\nQUIT\n",
     {},
     "LONGBOUNDARY",
     "BOUNDARY,LONGBOUN",
     ""},
    {"boundary_used_by_the_mesh_level",
     kSquare + "MESH\nREFINE,BOUNDARY=LEFTSIDES\nQUIT\n",
     {},
     "LEFTSIDES",
     "REFINE,BOUNDARY=LEFTSIDES",
     ""},
    {"boundary_used_by_a_kind",
     "CUSTOM\nLAPLACE\n" + kMesh + "END\nBCONDS\nKIND=2,BOUNDARY=LEFTSIDES\nQUIT\n",
     {},
     "LEFTSIDES",
     "KIND=2,BOUNDARY=LEFTSIDES",
     "",
     kLaplace},
};

class LongNames : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(LongNames, AreRefusedNamingTheWholeName) {
    const LongNameCase& c = GetParam();
    Project p;
    if (c.config != nullptr) p.config = c.config;
    p.files = c.files;
    p.files["decks/job.com"] = c.deck;
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    const std::string message = " ** NAME LONGER THAN 8 CHARACTERS: " + std::string(c.word) + " **";
    EXPECT_TRUE(contains_line(r.lines("decks/job.err"), message)) << show(r);
    if (*c.not_logged != '\0') {
        EXPECT_FALSE(contains_echo(r.lines("decks/job.out"), c.not_logged))
            << r.file("decks/job.out");
    }
    if (*c.not_written != '\0') {
        EXPECT_FALSE(r.exists(c.not_written)) << show(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, LongNames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name of 8 characters is no long name: the set LONGSETN is refined.
TEST(LongNames, ANameOfEightCharactersIsTaken) {
    Project p;
    p.files["decks/job.com"] = kSquare + "MESH\nREFINE,ELSET=LONGSETN\nEND\nEND,GRID=AFTER\nQUIT\n";
    p.input = "job\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    for (const std::string& line : errors(r))
        EXPECT_EQ(line.find("NAME LONGER"), std::string::npos) << r.file("decks/job.err");
    GridFile g = read_grid(r.lines("after.grid"));
    ASSERT_TRUE(g.ok) << g.problem << "\n" << r.file("after.grid");
    EXPECT_EQ(g.nrelem, 10) << r.file("after.grid");
}

// The project's name is kept whole, also when another word follows it: its
// deck and its log are those of the whole name.
TEST(LongNames, ProjectNameIsTakenWhole) {
    Project p;
    p.files["decks/longproject1.com"] = "%\nMARK=7\n%\nQUIT\n";
    p.input = "longproject1,x\n";
    auto r = run_kavren(p);
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_echo(r.lines("decks/longproject1.out"), "MARK=7"))
        << r.file("decks/longproject1.out");
    EXPECT_FALSE(r.exists("decks/longproj.com"));
}

// The display node keeps 8 characters: a longer name in the configuration
// would open the display of another node. It is a fault of the configuration.
TEST(LongNames, DisplayNodeOfTheConfigurationIsRefused) {
    Project p;
    p.config = "MODE=COMMAND\nDISPLAY=COLOR,NODE=LONGHOSTNAME\nCUSTOM=0\nEND\n";
    p.input = "job\nQUIT\n";
    auto r = run_kavren(p);
    EXPECT_NE(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " ** NAME LONGER THAN 8 CHARACTERS: LONGHOSTNAME **"))
        << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " ** FATAL ERROR:       ERROR IN CONFIG FILE **"))
        << show(r);
}

}  // namespace
}  // namespace kavren::e2e
