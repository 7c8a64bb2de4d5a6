/*
 * Checks the menu table and the marked-menu list. blkmen fills the table, where MFIRST gives each
 * menu's first entry and MLEN each entry's measured length, and decrip appends one menu built from
 * the MLIST lines. drmenu records a menu's title at the slot for the current depth, and upmenu
 * keeps up to MARKED_MENUS marked names. Every test starts from reset_run, so the tables begin
 * empty.
 */
#include "control/menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/control.hpp"
#include "records/io.hpp"
#include "records/reset.hpp"
#include "records/window.hpp"

namespace kavren::testing {
namespace {

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_run(); }
    // MFIRST(menu) is the table position of the menu's title, so i = 1 gives the title and i = 2
    // the first entry.
    std::string entry(int menu, int i) { return cmenu.MENTRY(cmenu.MFIRST(menu) + i - 1).str(); }
};

// The two custom names go into menu 20 after its title, giving 387 entries against 385 without
// them; MFIRST(65) is 0, as there is no 65th menu.
TEST_F(MenuTest, TableHoldsSixtyFourMenus) {
    custo.NCUST = 2;
    custo.CUSNAM(1) = "POISSON";
    custo.CUSNAM(2) = "PAIR";
    blkmen();
    EXPECT_EQ(cmenu.NMENU, 64);
    EXPECT_EQ(cmenu.NENTR, 387);
    EXPECT_EQ(cmenu.MFIRST(65), 0);
    EXPECT_EQ(entry(18, 1), "MAIN      ");
    EXPECT_EQ(entry(20, 2), "POISSON   ");
    EXPECT_EQ(entry(20, 3), "PAIR      ");
    // Menu 2: its last button keeps its leading blank.
    EXPECT_EQ(menu_entries(2), 13);
    EXPECT_EQ(entry(2, 13), " RESET    ");
    // The length counts up to the last nonblank character, including the leading blank: " RESET"
    // is 6.
    EXPECT_EQ(cmenu.MLEN(cmenu.MFIRST(2) + 12), 6);
    EXPECT_EQ(entry(64, 1), "COORDS    ");
    EXPECT_EQ(cmenu.MDESC(2, 64), 2);
}

TEST_F(MenuTest, CustomMenuWithoutProblemsHasItsTitleAlone) {
    blkmen();
    EXPECT_EQ(menu_entries(20), 1);
    EXPECT_EQ(cmenu.NENTR, 385);
}

// decrip(3) appends the three MLIST lines as one new menu; a blank line still measures 1.
TEST_F(MenuTest, DecripAppendsAndMeasures) {
    cmenu.MLIST(1) = "TITLE";
    cmenu.MLIST(2) = "          ";
    cmenu.MLIST(3) = " LEAD";
    decrip(3);
    EXPECT_EQ(cmenu.NMENU, 1);
    EXPECT_EQ(cmenu.MFIRST(1), 1);
    EXPECT_EQ(cmenu.MFIRST(2), 0);
    EXPECT_EQ(cmenu.MLEN(1), 5);
    EXPECT_EQ(cmenu.MLEN(2), 1);  // all blank
    EXPECT_EQ(cmenu.MLEN(3), 5);
}

// With input from a file the title is only recorded; INDENT 10 puts it in slot 4. Both values are
// put back afterwards.
TEST_F(MenuTest, DrmenuRecordsThePathByDepth) {
    blkmen();
    cinout.LUIN = 10;  // from a file: recorded, not drawn
    iodati.INDENT = 10;
    drmenu(2);
    EXPECT_EQ(mstack.MTITLE(4).str(), "NODES     ");
    EXPECT_EQ(mstack.MTLEN(4), 5);
    iodati.INDENT = 1;
    cinout = Cinout();
}

// Mark 1 writes "# " after the eight-character name. Names are compared on their first eight
// characters, and upmenu returns 1 only when a new name finds the list full.
TEST_F(MenuTest, UpmenuMarksNamesUntilCreateEmptiesTheList) {
    auto names = [] {
        std::vector<std::string> v;
        for (int k = 1; k <= cmenu2.NMARK; ++k) v.push_back(cmenu2.MNAME(k).str());
        return v;
    };
    EXPECT_EQ(upmenu("MESH", 1), 0);
    EXPECT_EQ(upmenu("GEOMETRY", 0), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"MESH    # ", "GEOMETRY  "}));
    // A name already there changes its mark and keeps its place; eight
    // characters decide.
    EXPECT_EQ(upmenu("GEOMETRYX", 1), 0);
    EXPECT_EQ(upmenu("MESH", 0), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"MESH      ", "GEOMETRY# "}));
    // Twenty names fill the list: a new one is refused, a kept one still changes.
    for (int k = 3; k <= MARKED_MENUS; ++k) upmenu("M" + std::to_string(k), 1);
    EXPECT_EQ(cmenu2.NMARK, MARKED_MENUS);
    EXPECT_EQ(upmenu("POST", 1), 1);
    EXPECT_EQ(cmenu2.NMARK, MARKED_MENUS);
    EXPECT_EQ(upmenu("MESH", 1), 0);
    EXPECT_EQ(cmenu2.MNAME(1).str(), "MESH    # ");
    EXPECT_EQ(cmenu2.MNAME(MARKED_MENUS).str(), "M20     # ");
    // CREATE empties it.
    EXPECT_EQ(upmenu("CREATE", 1), 0);
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(cmenu2.MNAME(1).blank());
    EXPECT_EQ(upmenu("POST", 1), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"POST    # "}));
}

}  // namespace
}  // namespace kavren::testing
