/*
 * Builds the menu table at start-up and keeps, for menu mode, the titles of the menu path and a
 * list of marked menu names. blkmen loads each pre-defined menu, title first, into MLIST and hands
 * it to decrip, which appends it to cmenu as the next menu: its entries follow the NENTR already
 * stored, MFIRST points at its title and MDESC(1, menu) holds its entry count. check_menu_limits
 * runs once the table is built. drmenu and menu_entries only read the table, so they need blkmen
 * to have run first; upmenu keeps its own list in cmenu2, apart from the table.
 */
#include "control/menu.hpp"

#include <string>
#include <vector>

#include "control/command_area.hpp"
#include "control/messages.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/window.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

// The pre-defined menus in the order of their numbers: title first, then the
// buttons. Menu 20 (CUSTOM) takes the customised problem names at start-up.
const std::vector<std::vector<const char*>>& predefined_menus() {
    // Built once, on the first call, and shared by every later call; index k holds menu k + 1.
    static const std::vector<std::vector<const char*>> menus = {
        {"GEOMETRY", "NODES", "ELEMENT", "PLOT", "BOUNDARY", "SETS", "MESH"},
        {"NODES", "POINT", "ARC", "ELLIPSE", "GRID", "CONNECT", "REFLECT", "TIE", "PLOT", " ZOOM",
         " IJ", " REGION", " RESET"},
        {"GRID", "POINT", "IJ", "REGION"},
        {"COORDS", "XY", "RT"},
        {"ELEMENT", "ILOOP", "IENDLOOP", "JLOOP", "JENDLOOP", "ENDLOOPS", "LINEAR", "QUADR", "STEP",
         "ELSET"},
        {"PLOT", "ZOOM", "NODE", "ELEMENT", "NO-LABEL", "ELSET", "LASER", "RESET"},
        {"BOUNDARY", "BOUNDARY", "IJ", "REGION", "PLOT"},
        {"BCONS", "NO-PENETR", "STATIC", "ELASTIC", "KINEMATIC", "FREE"},
        {"NO-PENETR", "BOUNDARY", "U-N", "SIGMA-T"},
        {"STATIC", "BOUNDARY", "SIGMA-N", "SIGMA-T"},
        {"ELASTIC", "BOUNDARY", "U0-N", "U0-T", "RL"},
        {"KINEMATIC", "BOUNDARY", "U-N", "U-T"},
        {"FREE", "BOUNDARY"},
        {"LOADS", "ELSET", "FX", "FY"},
        {"NODES", "FACE", "MULTIPLE", "SCALE", "MESH"},
        {"MESH", "REFINE", "UNREFINE", "ENRICH", " GLOBAL", " ORDER", " INCREMENT", " BOUNDARY",
         " ELSET", "PLOT", " COMPONENT"},
        {"YES", "NO"},
        {"MAIN", "STANDARD", "CUSTOM", "DATABASE"},
        {"STANDARD", "ELASTICITY", "HEAT"},
        {"CUSTOM"},
        {"ANALYSIS", "GEOMETRY", "PARAMS", "BCONDS", "SOLVE", "ADAPT", "POST", "STORAGE"},
        {"PARAMS", "MATPROP", "LOADS"},
        {"MATPROP", "ELSET", "LAMBDA", "G"},
        {"PARAMS", "COEFFS"},
        {"POST", "SOLUTION", "MESH", "ERROR"},
        {"CONNECT", "IJ", " NLINE", " GEOPROG", " REGION", " INC"},
        {"REFLECT", "IJ", "SIDE", " REGION", " LINE", "FROM"},
        {"ARC", "POINT", "IJ", " REGION", " GEOPROG"},
        {"SOLVE", "DEFAULT", "FRONTAL", "ITERATIVE"},
        {"ANALYSIS", "GEOMETRY", "BCONDS", "SOLVE", "EXECUTE", "ADAPT", "POST", "STORAGE"},
        {"POINT", "IJ", " REGION", " INQUIRE"},
        {"TIE", " REGION", "IJ", "FROM", "TO"},
        {"ELLIPSE", " REGION", "IJ", "RADII", "ANGLE"},
        {"SETS", "ELSET", "PROFILE", "ADD", "SIDE", "LOOP", "STEP"},
        {"DUMP", "SAVE", "RECOVER", "FILE"},
        {"BCONS", "KINEMATIC", "STATIC", "ELASTIC", "FREE"},
        {"KINEMATIC", "BOUNDARY", "U"},
        {"STATIC", "BOUNDARY", "SIGMA"},
        {"ELASTIC", "BOUNDARY", "U0", "RK"},
        {"FREE", "BOUNDARY"},
        {"COEFFS", "A11", "A12", "A21", "A22", "B1", "B2", "C", "D1", "D2", "F", "FX", "FY"},
        {"ADAPT", "H-ADAPT", "P-ADAPT", "HP-ADAPT", " ELSET", "DOF-INT", "HP-INT1", "INTERP",
         "LIMIT", "MAX-REF", "FRACTION", "MAX-P-INCR", "MESH"},
        {"POST", "SOLUTION", "MESH", "ERROR", "STRESSES", "DISPLAC"},
        {"SOLUTION", "TWODIM", "TRIDIM", "PROFILE", "VECTOR", " COMPONENT", " TITLE", " NEWSOL",
         " OLDSOL"},
        {"TWODIM", " DEFAULT", " DIVISION", " LEVEL", " MESH", " ELSET", " MIN", " MAX", " RESET",
         " ZOOM", " LASER"},
        {"TRIDIM", " DEFAULT", " DIVISION", " FILL", " EYE", " ELSET", " MIN", " MAX", " RESET",
         " LASER"},
        {"PROFILE", " DEFAULT", " PROFILE", " MIN", " MAX", " LEVELX", " LEVELY", " POINT",
         " FLIP-XY", " LASER"},
        {"STRESSES", "TWODIM", "TRIDIM", "PROFILE", " MEAN", " SIGMA-X", " SIGMA-Y", " SIGMA-XY",
         " TITLE", " L2", " DISPLAC"},
        {"STRESS+DIS", " DEFAULT", " SCALE", " DIVISION", " LEVEL", " MESH", " ELSET", " MIN",
         " MAX", " RESET"},
        {"ITERATIVE", " DEFAULTS", " GAUSS", " BLOCK-JAC", " EPS", " MAXIT", " ACCEL", " FREQ",
         " PRINT", " NO-PRINT"},
        {"CALCULATE", "RESIDUAL", " DEFAULT", " OPTIONS", "INTERPOL"},
        {"RESIDUAL", " DOF-INT", " HP-INT1", " HP-INT2", " H1-PROJ"},
        {"ERROR", "CALCULATE", "DISPLAY", "ERR-HIST"},
        {"DISPLAY", "ELEMENT", "LEVEL", "MIN", "MAX", "ELSET", "RESET", "NO-RESET", "INDICATOR"},
        {"ERR-HIST", "DEFAULTS", "ELSET", "CURVES", "X-MIN", "X-MAX", "Y-MIN", "Y-MAX", "X-LEVELS",
         "Y-LEVELS", "B-SPLINE", "FACTOR"},
        {"SOLVER", "DEFAULT", "FRONTAL", "ITERATIVE"},
        {"TYPE", "H-ADAPT", "P-ADAPT", "HP-ADAPT", " ELSET", " P-INCR"},
        {"HP-ADAPT", "DEFAULTS", "SMOOTH", "SIZE", "COMPLEX"},
        {"STOPPING", "MAX-CPU", "MAX-ERROR", "MAX-DOF", "MAX-CYCLE"},
        {"ERROR", "RESIDUAL", " DEFAULT", " OPTIONS", "INTERPOL"},
        {"PLOT", "ZOOM", "IJ", "REGION", "NODE", "ELEMENT", "ELSET", "LASER", "RESET"},
        {"DISPLAC", "DEFAULT", "SCALE", "ELSET", "MESH"},
        {"VECTOR", " ARROW", " DIVISION", " ELSET", " MESH", " SCALE", " ZOOM", " RESET"},
        {"COORDS", "XY", "RT"},
    };
    return menus;
}

// A menu number, which counts from 1 like the table's index k + 1.
constexpr int CUSTOM_MENU = 20;

}  // namespace

// Menu numbers follow call order: the first call makes menu 1, so blkmen's order fixes every
// number.
void decrip(int n) {
    Cmenu& m = cmenu;
    m.NMENU += 1;
    m.MDESC(1, m.NMENU) = n;
    m.MDESC(2, m.NMENU) = 2;
    m.MFIRST(m.NMENU) = m.NENTR + 1;
    // A 0 start after the newest menu marks where the table ends, until the next call overwrites
    // it.
    m.MFIRST(m.NMENU + 1) = 0;
    for (int i = 1; i <= n; ++i) {
        m.MENTRY(m.NENTR + i) = m.MLIST(i);
        // The length drops trailing blanks from the 10 columns but never goes below 1: "NODES"
        // gives 5, and an all-blank entry gives 1.
        int len = 10;
        while (len > 1 && m.MLIST(i).col(len) == ' ') --len;
        m.MLEN(m.NENTR + i) = len;
    }
    // NENTR advances only after the loop, because the loop indexes the new entries from the old
    // NENTR.
    m.NENTR += n;
}

void check_menu_limits() {
    // Only reports a table past 99 menus or 500 entries; nothing is cut, and the run goes on.
    if (cmenu.NMENU > 99 || cmenu.NENTR > 500) {
        ffldou(166, MSG_ERROR, " TOO MANY PRE-DEFINED MENUS OR MENU ITEMS!");
        ffldou(0, MSG_LIST,
               fmt::line("(A19,I4,A22,I4)", {" NUMBER OF MENUS = ", cmenu.NMENU,
                                             ", NUMBER OF ENTRIES = ", cmenu.NENTR}));
        ffldou(0, MSG_LIST, " MAX PRE-DEFINED MENUS = 100, MAX ENTRIES = 500");
    }
}

void blkmen() {
    const auto& menus = predefined_menus();
    for (std::size_t k = 0; k < menus.size(); ++k) {
        int n = 0;
        for (const char* e : menus[k]) cmenu.MLIST(++n) = Chars<10>(e);
        // Menu 20 gets its title "CUSTOM" and then the customised names, each with two blanks
        // appended, as long as MLIST has room (MENU_LIST); names beyond that are dropped.
        if (static_cast<int>(k) + 1 == CUSTOM_MENU) {
            for (int i = 1; i <= custo.NCUST && n < MENU_LIST; ++i)
                cmenu.MLIST(++n) = Chars<10>(custo.CUSNAM(i).str() + "  ");
        }
        decrip(n);
    }
    check_menu_limits();
}

int menu_entries(int menu) {
    // Numbers outside 1..NMENU give 0. The count includes the title, since decrip stores n with
    // the title among the n entries.
    if (menu < 1 || menu > cmenu.NMENU) return 0;
    return cmenu.MDESC(1, menu);
}

void drmenu(int menu) {
    if (menu == 0 || menu > cmenu.NMENU) return;
    // The depth follows the indentation in steps of 3: INDENT 1 to 3 gives depth 1, and INDENT 4
    // gives (4 - 1) / 3 + 1 = 2. A depth beyond MENU_DEPTH records no title.
    int depth = (iodati.INDENT - 1) / 3 + 1;
    if (depth >= 1 && depth <= MENU_DEPTH) {
        mstack.MTITLE(depth) = cmenu.MENTRY(cmenu.MFIRST(menu));
        mstack.MTLEN(depth) = cmenu.MLEN(cmenu.MFIRST(menu));
    }
    // Input read from anything but the keyboard records the title and stops there: no menu is
    // chosen or drawn.
    if (cinout.LUIN != cinout.LUKBD) return;
    iwindo.IPICK = 0;
    iwindo.MENUNO = menu;
    if (window_drawing()) command_window.column(menu);
}

int upmenu(std::string_view name, int iflag) {
    const Word8 word(name);
    // "CREATE" resets all of cmenu2, which empties the list, and is never stored as a name.
    if (word == Word8("CREATE")) {
        cmenu2 = Cmenu2();
        return 0;
    }
    int k = 1;
    while (k <= cmenu2.NMARK && Word8(cmenu2.MNAME(k).view().substr(0, 8)) != word) ++k;
    if (k > cmenu2.NMARK) {
        // A full list leaves cmenu2 unchanged and gives 1.
        if (cmenu2.NMARK == MARKED_MENUS) return 1;
        cmenu2.NMARK = k;
        cmenu2.MNAME(k) = Chars<10>(word.view());
    }
    // Column 9 is set for a name that was found and for one just added, so marking a name again
    // overwrites its earlier mark.
    cmenu2.MNAME(k).col(9) = iflag == 1 ? '#' : ' ';
    return 0;
}

}  // namespace kavren
