/*
 * Tests the mesh set-up stage against the shared database records. setcon and setvec turn a mesh
 * handed over as nicknames, neighbours and coordinates into counts and free lists of nodes, dofs
 * and families, and check_initial_capacity guards the sizes. transfer swaps the used rows of the
 * two solution arrays, data reads a grid file named on a DATA deck line, and result and wrtsol
 * print the database and the solutions. Each set-up test calls setcon before setvec, and each
 * reader test runs read on the deck before data. Most tests end by asking database_consistent
 * whether the records still agree with each other.
 */
#include "hpmesh/setup.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/reader.hpp"
#include "hpmesh/constraints.hpp"
#include "hpmesh/tree.hpp"
#include "hpmesh_fixture.hpp"
#include "records/mesh.hpp"
#include "support/units.hpp"

namespace kavren::testing {
namespace {

using SetupTest = MeshTest;

// A 2 x 2 mesh of unit squares with 9 vertex nodes numbered row by row, as a
// hand-over leaves it: nicknames, neighbours and coordinates only.
void handed_over_two_by_two() {
    cdata.NRELIN = 4;
    cdata.NRNODS = 9;
    // corner[e] is element e's lower-left node, and index 0 is padding so elements count from 1;
    // e.g. element 3 starts at node 4, giving vertices 4, 5, 8, 7 counterclockwise.
    const int corner[5] = {0, 1, 2, 4, 5};  // lower-left node of each element
    for (int e = 1; e <= 4; ++e) {
        const int n = corner[e];
        const int v[4] = {n, n + 1, n + 4, n + 3};
        // Each nickname is the node number times 100 plus 1, so element 1 gets 101, 201, 501, 401,
        // the same values the GRID_2X2 file spells out.
        for (int k = 1; k <= 4; ++k) celem.NICK(k, e) = v[k - 1] * 100 + 1;
    }
    // Row e lists the neighbours across element e's four sides: positive entries name the element
    // on the other side (element 1 meets 2 on side 2 and 3 on side 3), and the negative entries
    // fall exactly on the outer sides of the square.
    const int neig[4][4] = {{-1, 2, 3, -4}, {-1, -2, 4, 1}, {1, 4, -3, -4}, {2, -2, -3, 3}};
    for (int e = 1; e <= 4; ++e)
        for (int k = 1; k <= 4; ++k) cneig.NEIG(k, e) = neig[e - 1][k - 1];
    for (int n = 1; n <= 9; ++n) {
        // Node n sits at column (n-1)%3 and row (n-1)/3, so node 5 is the centre (1,1) and node 9
        // the corner (2,2).
        cnode.XNOD(1, n) = (n - 1) % 3;
        cnode.XNOD(2, n) = (n - 1) / 3;
    }
}

TEST_F(SetupTest, SetUpOfFourElementsAndNineNodesStartsEveryFreeListInOrder) {
    handed_over_two_by_two();
    // MXEQNS starts below what setcon leaves, so the later check of 4 shows that setcon replaces
    // the value rather than keeping it.
    ceqsys.MXEQNS = 2;
    setcon(icolu.ICOLU);
    setvec();
    EXPECT_EQ(icolu.ICOLU, 128000);
    EXPECT_EQ(ceqsys.MXEQNS, 4);
    EXPECT_EQ(cdata.NRELEM, 4);
    EXPECT_EQ(cdata.NRDOF, 9);
    EXPECT_EQ(cdata.NRFAM, 0);
    // With nodes 1..9 in use, the node and dof free lists start right after them at 10 and chain
    // 10, 11, ... up to MAXNOD and MAXDOF, where 0 ends them; the families, none yet, start free
    // at 1 and chain through row 2 of TREE.
    EXPECT_EQ(cpoint.NPNOD, 10);
    EXPECT_EQ(cpoint.NPDOF, 10);
    EXPECT_EQ(cpoint.NPFAM, 1);
    EXPECT_EQ(cnode.NODPTR(9), 9);
    EXPECT_EQ(cnode.NODPTR(10), 11);
    EXPECT_EQ(cnode.NODPTR(MAXNOD), 0);
    EXPECT_EQ(cnu.NU(9), 0);
    EXPECT_EQ(cnu.NU(10), 11);
    EXPECT_EQ(cnu.NU(MAXDOF), 0);
    EXPECT_EQ(ctree.TREE(2, 1), 2);
    EXPECT_EQ(ctree.TREE(2, MAXFAM), 0);
    EXPECT_TRUE(database_consistent());
}

TEST_F(SetupTest, AnEmptyMeshHasEveryNodeDofAndFamilyFree) {
    // Nothing is handed over, so each free list is expected to start at its first entry.
    setcon(icolu.ICOLU);
    setvec();
    EXPECT_EQ(cpoint.NPNOD, 1);
    EXPECT_EQ(cpoint.NPDOF, 1);
    EXPECT_EQ(cdata.NRELEM, 0);
    EXPECT_TRUE(database_consistent());
}

TEST_F(SetupTest, ASecondMeshFindsNoFamilyOfTheFirst) {
    MeshBuilder b(2, 2);
    b.split4(1);
    b.split4(2);
    ASSERT_EQ(b.build(), "");
    ASSERT_GT(cdata.NRFAM, 0);
    // Only the nicknames are cleared; the tree and first-born-son arrays still hold the first
    // mesh's families, so the loops below show that the set-up itself empties them.
    celem.NICK.fill(0);
    handed_over_two_by_two();
    setcon(icolu.ICOLU);
    setvec();
    // The loops cover the whole capacity rather than the four live elements, so a stale entry
    // anywhere is caught, and the streamed index names the first one.
    for (int f = 1; f <= MAXFAM; ++f) ASSERT_EQ(ctree.TREE(1, f), 0) << f;
    for (int e = 1; e <= MAXIEL; ++e) ASSERT_EQ(ctree.NFSON(e), 0) << e;
    EXPECT_TRUE(database_consistent());
}

TEST_F(SetupTest, TheSetUpCapacitiesAreCheckedBeforehand) {
    struct Case {
        int nrelin, nrnods, rc;
        const char* message;
    };
    // The first case sits on both limits and passes with no message; each other case goes one past
    // a single limit, 501 elements or 40000 nodes, and returns 1 with that limit's line.
    const Case cases[] = {{500, 39999, 0, ""},
                          {501, 4, 1, " PARAMETER MAXIEL TOO SMALL!\n"},
                          {1, 40000, 1, " PARAMETER MAXNOD TOO SMALL!\n"}};
    for (const Case& c : cases) {
        // Reopening the error unit with create empties the file each round, so it holds only the
        // current case's message.
        units::open_text(cinout.LUERR, "decks/t.err", units::Open::create);
        EXPECT_EQ(check_initial_capacity(c.nrelin, c.nrnods), c.rc);
        EXPECT_EQ(file("decks/t.err"), c.message);
    }
}

TEST_F(SetupTest, TwoSwapsRestoreBothArraysAndLeaveFreeRowsAlone) {
    MeshBuilder b(2, 1);
    b.split4(2);
    b.default_order(3);
    ASSERT_EQ(b.build(), "");
    // Only two equations are in use, so transfer is expected to swap columns 1 and 2 and leave
    // columns 3 and 4.
    ceqsys.NREQNS = 2;
    for (int d = 1; d <= MAXDOF; ++d)
        for (int k = 1; k <= 4; ++k) {
            // Every entry names its row and column, so a value in the wrong array or place shows;
            // e.g. row 3, column 2 is 3.5 in UOLD and -4 in UNEW.
            cuold.UOLD(d, k) = d + 0.25 * k;
            cunew.UNEW(d, k) = -d - 0.5 * k;
        }
    std::vector<char> in_use(MAXDOF + 1, 1);
    // Walking the dof free list from NPDOF through NU until 0 marks the free rows; every other row
    // counts as in use and is expected to be swapped.
    for (int d = cpoint.NPDOF; d != 0; d = cnu.NU(d)) in_use[static_cast<std::size_t>(d)] = 0;
    transfer(cuold.UOLD.data(), cunew.UNEW.data(), ICOLU_ROWS);
    for (int d = 1; d <= MAXDOF; ++d) {
        for (int k = 1; k <= 4; ++k) {
            const bool swapped = in_use[static_cast<std::size_t>(d)] && k <= 2;
            ASSERT_EQ(cuold.UOLD(d, k), swapped ? -d - 0.5 * k : d + 0.25 * k) << d << " " << k;
            ASSERT_EQ(cunew.UNEW(d, k), swapped ? d + 0.25 * k : -d - 0.5 * k) << d << " " << k;
        }
    }
    EXPECT_TRUE(database_consistent());  // no visit mark left
    // A second transfer must undo the first exactly, which also shows the first left nothing that
    // changes the next pass.
    transfer(cuold.UOLD.data(), cunew.UNEW.data(), ICOLU_ROWS);
    for (int d = 1; d <= MAXDOF; ++d)
        for (int k = 1; k <= 4; ++k) {
            ASSERT_EQ(cuold.UOLD(d, k), d + 0.25 * k);
            ASSERT_EQ(cunew.UNEW(d, k), -d - 0.5 * k);
        }
}

//// the initial-mesh reader ////

const char* const GRID_2X2 =
    "2 3 2\n"
    "1 1\n"
    "0 1\n"
    "4, 9\n"
    "101 201 501 401 0 0 0 0 0\n"
    "201 301 601 501 0 0 0\n"
    "    0 0\n"
    "401 501 801 701 0 0 0 0 0 99 99\n"
    "501 601 901 801 0 0 0 0 0\n"
    "-1 2 3 -4\n-1 -2 4 1\n1 4 -3 -4\n2 -2 -3 3\n"
    "0 0\n1.0 0\n2 0\n0 1\n1 1\n2 1\n0 2\n1 2\n2 2\n";

class DataTest : public SetupTest {
  protected:
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the deck line DATA,name is run; read must return 0, and the code data returns is handed
    // back.
    int read_grid(const std::string& name, const std::string& contents) {
        std::ofstream(dir / "data" / name) << contents;
        deck("DATA," + name + "\n");
        EXPECT_EQ(read(), 0);
        return data(cuold.UOLD.data(), cunew.UNEW.data(), icolu.ICOLU);
    }
};

TEST_F(DataTest, ReadsAMeshInTheDatabaseLayout) {
    // A stale value in UOLD, expected to be 0 after the read, shows that data clears the solution
    // array.
    cuold.UOLD(3, 1) = 5.0;
    // GRID_2X2 also splits element 2's nine nicknames over two lines, writes "4, 9" with a comma
    // and node 2's x as 1.0, so the reader is expected to take values across lines and in those
    // forms.
    EXPECT_EQ(read_grid("GRID", GRID_2X2), 0);
    EXPECT_EQ(ceqsys.NREQNS, 2);
    EXPECT_EQ(ceqsys.MXEQNS, 4);
    EXPECT_EQ(csymet.ISYMET, 2);
    // The coupling lines "1 1" and "0 1" fill ICOUPL row by row: ICOUPL(2,1) is 0 and the other
    // three entries are 1.
    EXPECT_EQ(ceqsys.ICOUPL(1, 1), 1);
    EXPECT_EQ(ceqsys.ICOUPL(1, 2), 1);
    EXPECT_EQ(ceqsys.ICOUPL(2, 1), 0);
    EXPECT_EQ(ceqsys.ICOUPL(2, 2), 1);
    EXPECT_EQ(cdata.NRELIN, 4);
    EXPECT_EQ(cdata.NRNODS, 9);
    EXPECT_EQ(celem.NICK(3, 4), 901);
    EXPECT_EQ(celem.NICK(9, 3), 0);  // the values after the ninth were dropped with their line
    EXPECT_EQ(cneig.NEIG(2, 1), 2);
    EXPECT_EQ(cnode.XNOD(1, 9), 2.0);
    EXPECT_EQ(icolu.ICOLU, 128000);
    EXPECT_EQ(cpoint.NPNOD, 10);
    EXPECT_EQ(cuold.UOLD(3, 1), 0.0);
    EXPECT_TRUE(database_consistent());
    // The output unit is expected to hold only the deck line, echoed.
    EXPECT_EQ(file("decks/t.out"), "DATA,GRID\n");
}

// A line is read whole: the last node's y far past column 4096 is its y.
TEST_F(DataTest, ReadsEachLineWhole) {
    std::string grid = GRID_2X2;
    // The grid must end in "2 2\n" for the edits below to land on node 9's y.
    ASSERT_EQ(grid.substr(grid.size() - 4), "2 2\n");
    // Inserting before the last '2' and then replacing that '2', again two from the end, with 2.5
    // turns the last line into "2", 100000 blanks, "2.5".
    grid.insert(grid.size() - 2, 100000, ' ');
    grid.replace(grid.size() - 2, 1, "2.5");
    EXPECT_EQ(read_grid("GRID", grid), 0);
    EXPECT_EQ(cnode.XNOD(1, 9), 2.0);
    EXPECT_EQ(cnode.XNOD(2, 9), 2.5);
    EXPECT_TRUE(database_consistent());
}

TEST_F(DataTest, RefusesAndLeavesTheDatabaseAlone) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no file
        const char* message;
    };
    // The second line is one character longer than DATA_LINE_MAX; the message names the file and
    // that line.
    const std::string long_line = "1 4 1\n1" + std::string(units::DATA_LINE_MAX, ' ') + "\n";
    const std::string long_message = " *** data/LONG LINE 2 IS LONGER THAN " +
                                     std::to_string(units::DATA_LINE_MAX) +
                                     " CHARACTERS: NO MESH READ\n";
    const Case cases[] = {
        {"LONG", long_line.c_str(), long_message.c_str()},
        {"NOFILE", nullptr, "  GRID FILE NAME UNREADABLE\n"},
        {"BIG", "1 4 1\n1\n501 9\n", " PARAMETER MAXIEL TOO SMALL!\n"},
        {"NODES", "1 4 1\n1\n4 40000\n", " PARAMETER MAXNOD TOO SMALL!\n"},
        {"SHORT", "1 4 1\n1\n4 9\n101 201 501 401 0 0 0 0 0\n", "  GRID FILE DATA UNREADABLE\n"},
        {"BADNODE", "1 4 1\n1\n1 4\n101 201 301 1001 0 0 0 0 0\n-1 -2 -3 -4\n0 0\n1 0\n1 1\n0 1\n",
         "  GRID FILE DATA UNREADABLE\n"},
        {"REAL", "1 4 1\n1.5\n", "  GRID FILE DATA UNREADABLE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh two-element database; NRELIN is still 2 after the refusal,
        // so a failed read must change nothing.
        MeshBuilder b(1, 2);
        ASSERT_EQ(b.build(), "");
        units::open_text(cinout.LUERR, "decks/t.err", units::Open::create);
        int rc = 0;
        if (c.contents != nullptr) {
            rc = read_grid(c.name, c.contents);
        } else {
            deck(std::string("DATA,") + c.name + "\n");
            ASSERT_EQ(read(), 0);
            rc = data(cuold.UOLD.data(), cunew.UNEW.data(), icolu.ICOLU);
        }
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(file("decks/t.err"), c.message);
        EXPECT_EQ(cdata.NRELIN, 2);
        EXPECT_TRUE(database_consistent());
    }
}

//// the prints ////

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops each newline and adds no empty entry after a final one, so a text ending in a
    // newline gives exactly its printed lines.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(SetupTest, ResultPrintsTheWholeDatabase) {
    MeshBuilder b(1, 1);
    ASSERT_EQ(b.build(), "");
    // One equation coupled to itself, with ISYMET 1, which the listing reports as the symmetric
    // case.
    ceqsys.ICOUPL(1, 1) = 1;
    csymet.ISYMET = 1;
    for (int d = 1; d <= 4; ++d) {
        // Dof d holds 0.5d and -0.25d, so dof 2 prints 0.10000E+01 and -0.50000E+00.
        cuold.UOLD(d, 1) = 0.5 * d;
        cunew.UNEW(d, 1) = -0.25 * d;
    }
    result(cuold.UOLD.data(), cunew.UNEW.data(), ICOLU_ROWS);
    std::vector<std::string> want = {"",
                                     "",
                                     "   NUMBER OF EQUATIONS =         1",
                                     "   MAXIMUM NUMBER OF EQUATIONS = 4",
                                     "",
                                     "",
                                     "   COUPLING ARRAY :",
                                     "                   1",
                                     "",
                                     "   SYMMETRIC CASE",
                                     "",
                                     "",
                                     "   NUMBER OF NODES =   4 NUMBER OF DOF =     4"};
    // Row 0 of xy and dofs is padding so node n reads entry n; each coordinate is 0 or 1 and
    // prints as " 0.000" or " 1.000".
    const double xy[5][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const char* const dofs[5] = {"", "           1        0.50000E+00-0.25000E+00",
                                 "           2        0.10000E+01-0.50000E+00",
                                 "           3        0.15000E+01-0.75000E+00",
                                 "           4        0.20000E+01-0.10000E+01"};
    for (int n = 1; n <= 4; ++n) {
        want.insert(want.end(),
                    {"", "",
                     "   NODE =    " + std::to_string(n) +
                         "  COORDS = " + (xy[n][0] == 0 ? " 0.000" : " 1.000") +
                         (xy[n][1] == 0 ? " 0.000" : " 1.000"),
                     "", "", "   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES", dofs[n]});
    }
    // The closing line shows the node and dof free lists starting at 5, just past the four in use,
    // and the family list at 1.
    want.insert(want.end(),
                {" NUMBER OF ELEMENTS =   1", "", "   ELEMENT =    1",
                 "   NICKNAMES  =     101    201    301    401      0      0      0      0      0",
                 "   NEIGHBOURS =       0      0      0      0      0      0      0      0",
                 " INITIAL NUMBER OF ELEMENTS =    1", "", "",
                 "   THEIR FIRST-BORN SONS :", "     0", "   NUMBER OF FAMILES =    0", "",
                 "   FAMILY,FATHER,GRANDSONS =", "   NPDOF,NPNOD,NPFAM =    5   5   1"});
    EXPECT_EQ(lines_of(file("decks/t.err")), want);
}

TEST_F(SetupTest, ResultListsEachNodeOnceAndEveryFamily) {
    MeshBuilder b(2, 1);
    b.split4(2);
    ASSERT_EQ(b.build(), "");
    result(cuold.UOLD.data(), cunew.UNEW.data(), ICOLU_ROWS);
    const std::vector<std::string> got = lines_of(file("decks/t.err"));
    int nodes = 0, families = 0;
    bool in_families = false;
    for (const std::string& l : got) {
        // A node line starts with "   NODE = "; once the family header is seen, every later
        // non-empty line except the closing NPDOF line counts as one family row.
        if (l.rfind("   NODE = ", 0) == 0) ++nodes;
        if (in_families && l.rfind("   NPDOF", 0) != 0 && !l.empty()) ++families;
        if (l == "   FAMILY,FATHER,GRANDSONS =") in_families = true;
    }
    EXPECT_EQ(nodes, cdata.NRNODS);  // 10: the hanging vertex has no node
    EXPECT_EQ(cdata.NRNODS, 10);
    EXPECT_EQ(families, 3);
    EXPECT_NE(std::find(got.begin(), got.end(), "     1        2       5    7    1    0"),
              got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "     0    3"), got.end());
    EXPECT_TRUE(database_consistent());
}

TEST_F(SetupTest, WrtsolPrintsTheConstrainedValuesOfEveryElement) {
    MeshBuilder b(2, 1);
    const auto s = b.split4(2);
    b.order(1, 2);
    ASSERT_EQ(b.build(), "");
    // Dof d holds d in UOLD and 10d in UNEW, so each printed value gives back its dof number.
    for (int d = 1; d <= MAXDOF; ++d) {
        cuold.UOLD(d, 1) = d;
        cunew.UNEW(d, 1) = 10.0 * d;
    }
    cdec.IDEC = 1;
    wrtsol(cuold.UOLD.data(), cunew.UNEW.data(), ICOLU_ROWS);
    const std::vector<std::string> got = lines_of(file("decks/t.err"));
    // Element 1 (order 2: an edge dof on each side, one interior dof) opens the listing.
    const std::vector<std::string> head = {
        "",
        "",
        "   SOLUTION IN ELEMENT #   1",
        "     THE OLD SOLUTION =",
        "   1 COMPONENT :",
        "    0.100000E+01   0.200000E+01   0.300000E+01   0.400000E+01",
        "    0.500000E+01",
        "    0.600000E+01",
        "    0.700000E+01",
        "    0.800000E+01",
        "    0.900000E+01",
        "     THE NEW SOLUTION =",
        "   1 COMPONENT :",
        "    0.100000E+02   0.200000E+02   0.300000E+02   0.400000E+02"};
    // Element 1 is listed first, so the first lines of the print must equal head exactly; the
    // ASSERT keeps the slice within the output.
    ASSERT_GE(got.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(head.size())),
              head);
    // The first quarter: nodes 2 (its vertex 1), 10 and 11 are its own; its
    // hanging vertex 4 takes the middle of element 1's side 2: half of nodes 2
    // and 3 plus RRR(2,1) = -0.5 times the side's dof 6.
    const auto at = std::find(
        got.begin(), got.end(),
        "   SOLUTION IN ELEMENT #" + std::string(s[0] < 10 ? "   " : "  ") + std::to_string(s[0]));
    ASSERT_NE(at, got.end());
    // Three lines past the header is the first old-solution line: 2, 10 and 11, then 0.5 × (2 + 3)
    // − 0.5 × 6 = −0.5 for the hanging vertex.
    EXPECT_EQ(*(at + 3), "    0.200000E+01   0.100000E+02   0.110000E+02  -0.500000E+00");
}

}  // namespace
}  // namespace kavren::testing
