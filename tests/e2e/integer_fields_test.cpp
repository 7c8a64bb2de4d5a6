// End-to-end runs of every integer field of the generator's levels, of MESH,
// SETS, EXECUTE and POST, given the values at and beyond the ends of the
// integers and the small values around them: 2147483647, -2147483648,
// 2147483648, 1E300, -1E300, 0 and -1. Each is refused with the message its
// level has for a value out of range, or taken when it is in range, and the
// run goes on; in the sanitizer build no field is used in arithmetic, as an
// index or as a loop count beyond what an integer holds (the sanitizer
// would end the run).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

// Where a row's records go in the deck.
// ASK takes the place of the answer to NRBREAKS.
enum Slot { NODES, ELEMENT, BOUNDARY, SETS, MESH, POST, ASK, EXEC, TYPED, SLOTS };

// What the grid file written at the GEOMETRY END is, against the one of the
// deck without the row's records.
enum class Grid { same, changed, any };

// The outcome of one value: the error line of its refusal (nullptr when the
// value is taken) and the grid file.
struct Want {
    const char* line;
    Grid grid;
};

// One row of the table.
struct Row {
    std::string name;
    std::string at[SLOTS];
    Want want{};
    std::string also;      // a further error line of a refusal
    std::string echoed;    // a record the log holds when the value is taken
    std::string file;      // a plot file written when the value is taken
    std::string file_has;  // a text of that file
    std::string no_file;   // a plot file not written
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

// The unit square in 2 x 2 elements, every side on boundary 1, the profile P
// or the set A where a row defines them, handed over at MESH; the rows with
// POST or EXECUTE records solve and go on to those levels.
Project project(const Row& r) {
    const auto& at = r.at;
    std::string deck =
        "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n"
        "XY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\n" +
        at[NODES] + "END\nELEMENT\n" + at[ELEMENT] +
        "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=1\nENDLOOPS\nEND\nBOUNDARY\n" + at[BOUNDARY] +
        "BOUNDARY=1,IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\nSETS\n" + at[SETS] +
        "END\nMESH\n" + at[MESH] + "END\nEND\n";
    std::string typed;
    if (at[POST].empty() && at[ASK].empty() && at[EXEC].empty() && at[TYPED].empty()) {
        deck += "QUIT\n";
    } else {
        deck += "SOLVE\nFRONTAL\nPOST\nSOLUTION\n" + at[POST] + "END\nEND\nEXECUTE\n";
        // NDIMEN typed at the keyboard is asked again; read from the deck a
        // refused one would end the run.
        const std::string rest =
            "NDIMEN=2\n" + (at[ASK].empty() ? "NRBREAKS=0\n" : at[ASK]) + at[EXEC] + "QUIT\n";
        if (at[TYPED].empty())
            deck += rest;
        else
            typed = at[TYPED] + rest;
    }
    Project p;
    p.config = "MODE=COMMAND\nDISPLAY=COLOR\nCUSTOM=0\nEND\n";
    p.files["decks/job.com"] = deck;
    p.input = "job\n" + typed;
    return p;
}

// The grid file of the deck without any row's records.
const std::string& plain_grid() {
    static const std::string grid = [] {
        const auto r = run_kavren(project(Row{}), 20);
        return r.status == 0 ? r.file("output.grid") : std::string();
    }();
    return grid;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

bool logged(const RunResult& r, const std::string& record) {
    for (const std::string& l : r.lines("decks/job.out"))
        if (trimmed(l) == record) return true;
    return false;
}

//// the fields ////

// The values of every field, in this order, and their names in the rows.
const char* const kValues[] = {"2147483647", "-2147483648", "2147483648", "1E300",
                               "-1E300",     "0",           "-1"};
const char* const kValueNames[] = {"int_max",     "int_min", "two_to_31", "1e300",
                                   "minus_1e300", "zero",    "minus_one"};
constexpr int NVALUES = 7;

// An integer field: its records with % for the value, in a slot, and maybe
// records of a second slot; the outcome of each value of kValues.
struct Field {
    const char* name;
    Slot slot;
    const char* text;
    Want wants[NVALUES];
    const char* echoed = "";  // the record the log holds when the value is taken
    Slot slot2 = SLOTS;
    const char* text2 = "";
    const char* also = "";
    const char* file = "";
    const char* file_has = "";
    const char* no_file = "";
};

constexpr Grid S = Grid::same, C = Grid::changed, X = Grid::any;

// clang-format off
// Refused with line, whatever the value; taken, whatever the value.
#define ALL(line) {{line, S}, {line, S}, {line, S}, {line, S}, {line, S}, {line, S}, {line, S}}
#define TAKEN {{nullptr, S}, {nullptr, S}, {nullptr, S}, {nullptr, S}, {nullptr, S}, {nullptr, S}, {nullptr, S}}
// A region number: refused as invalid, except 0, a valid number that no region has.
#define REGION_FIELD {{BAD_REGION, S}, {BAD_REGION, S}, {BAD_REGION, S}, {BAD_REGION, S}, {BAD_REGION, S}, {UNKNOWN_REGION, S}, {BAD_REGION, S}}
// clang-format on

const char* const OFF_GRID = " *** I,J OUTSIDE THE GRID 1..100 ***";
const char* const NO_NODE = " **  NODE DOES NOT EXIT **";
const char* const NOT_SAME_LENGTH =
    " ** SOURCE AND TARGET LINES DO NOT HAVE THE SAME NUMBER OF POINTS";
const char* const SOURCE_NOT_A_LINE = " ** SOURCE LINE MUST BE AT I OR J CONSTANT**";
const char* const TARGET_NOT_A_LINE = " ** TARGET LINE MUST BE AT I OR J CONSTANT**";
const char* const BAD_REGION = " ** INVALID REGION NUMBER **";
const char* const UNKNOWN_REGION = " ** UNKNOWN REGION **";
const char* const BAD_SET = " ** INVALID SET NUMBER **";
const char* const ELEMENTS_FULL = " *** TABLE FULL: ELEMENTS, AT MOST 500";
const char* const STEP_RANGE = " *** ISTEP AND JSTEP MUST LIE IN -99..99 ***";
const char* const NO_ELEMENT = "  SUCH AN ELEMENT DOES NOT EXIST!";
const char* const IMPOSSIBLE = " WARNING: REQUEST IMPOSSIBLE";
const char* const SET_ENTRIES_FULL = " *** TABLE FULL: ELEMENT SET ENTRIES, AT MOST 1000";
const char* const NOT_A_SIDE = "  J  IS NOT A SIDE 1..4 AFTER \"SIDE\"";
const char* const SPLINE_FULL = " *** TABLE FULL: SPLINE POINTS, AT MOST 98";
const char* const AT_LEAST_ONE = " BAD NUMBER OF POINTS, MUST BE >=1";

const Field kFields[] = {
    //// NODES: POINT, GRID, ARC, ELLIPSE ////
    {"point_i", NODES, "POINT\nIJ=%,1,XY=0,0\nEND\n", ALL(OFF_GRID)},
    {"point_j", NODES, "POINT\nIJ=1,%,XY=0,0\nEND\n", ALL(OFF_GRID)},
    // REGION=0 is a region number; the node it makes is used by no element.
    {"point_region",
     NODES,
     "POINT\nIJ=2,2,XY=5,5,REGION=%\nEND\n",
     {{BAD_REGION, S},
      {BAD_REGION, S},
      {BAD_REGION, S},
      {BAD_REGION, S},
      {BAD_REGION, S},
      {nullptr, S},
      {BAD_REGION, S}},
     "IJ=2,2,XY=5,5,REGION=0"},
    {"grid_points", NODES, "GRID\nPOINT=%,IJ=1,1,3,3\nEND\n",
     ALL(" BAD NUMBER OF POINTS, MUST BE =4 OR =8")},
    {"grid_imin", NODES, "GRID\nPOINT=4,IJ=%,1,3,3\nEND\n", ALL(OFF_GRID)},
    {"grid_jmin", NODES, "GRID\nPOINT=4,IJ=1,%,3,3\nEND\n", ALL(OFF_GRID)},
    {"grid_imax", NODES, "GRID\nPOINT=4,IJ=1,1,%,3\nEND\n", ALL(OFF_GRID)},
    {"grid_jmax", NODES, "GRID\nPOINT=4,IJ=1,1,3,%\nEND\n", ALL(OFF_GRID)},
    {"arc_imin", NODES, "ARC\nIJ=%,1,3,1,POINT=2\nEND\n", ALL(OFF_GRID)},
    {"arc_jmin", NODES, "ARC\nIJ=1,%,1,3,POINT=2\nEND\n", ALL(OFF_GRID)},
    {"arc_imax", NODES, "ARC\nIJ=1,1,%,1,POINT=2\nEND\n", ALL(OFF_GRID)},
    {"arc_jmax", NODES, "ARC\nIJ=1,1,1,%,POINT=2\nEND\n", ALL(OFF_GRID)},
    {"arc_points",
     NODES,
     "ARC\nIJ=1,1,3,1,POINT=%\nEND\n",
     {{SPLINE_FULL, S},
      {AT_LEAST_ONE, S},
      {SPLINE_FULL, S},
      {SPLINE_FULL, S},
      {AT_LEAST_ONE, S},
      {" BAD NUMBER OF POINTS, MUST BE >=2", S},
      {AT_LEAST_ONE, S}}},
    {"ellipse_imin", NODES, "ELLIPSE\nANGLE=0,90,RADII=1,1,IJ=%,1,3,1\nEND\n", ALL(OFF_GRID)},
    {"ellipse_jmin", NODES, "ELLIPSE\nANGLE=0,90,RADII=1,1,IJ=1,%,1,3\nEND\n", ALL(OFF_GRID)},
    {"ellipse_imax", NODES, "ELLIPSE\nANGLE=0,90,RADII=1,1,IJ=1,1,%,1\nEND\n", ALL(OFF_GRID)},
    {"ellipse_jmax", NODES, "ELLIPSE\nANGLE=0,90,RADII=1,1,IJ=1,1,1,%\nEND\n", ALL(OFF_GRID)},

    //// NODES: CONNECT ////
    // Every line of one index beyond the grid, whatever its length.
    {"connect_imin", NODES, "CONNECT\nIJ=%,1,3,1\nEND\n", ALL(OFF_GRID)},
    {"connect_jmin", NODES, "CONNECT\nIJ=1,%,1,3\nEND\n", ALL(OFF_GRID)},
    {"connect_imax", NODES, "CONNECT\nIJ=1,1,%,1\nEND\n", ALL(OFF_GRID)},
    {"connect_jmax", NODES, "CONNECT\nIJ=1,1,1,%\nEND\n", ALL(OFF_GRID)},
    // A negative count is one line, 0 none; the lines beyond the third leave
    // the grid. Connected again, the line keeps its nodes where they are.
    {"connect_nline",
     NODES,
     "CONNECT\nIJ=1,1,1,3,NLINE=%\nEND\n",
     {{OFF_GRID, S},
      {nullptr, S},
      {OFF_GRID, S},
      {OFF_GRID, S},
      {nullptr, S},
      {nullptr, S},
      {nullptr, S}},
     "IJ=1,1,1,3,NLINE=%"},
    // A negative step is 1, 0 gives the one line.
    {"connect_inc",
     NODES,
     "CONNECT\nIJ=1,1,1,3,NLINE=2,INC=%\nEND\n",
     {{OFF_GRID, S},
      {nullptr, S},
      {OFF_GRID, S},
      {OFF_GRID, S},
      {nullptr, S},
      {nullptr, S},
      {nullptr, S}},
     "IJ=1,1,1,3,NLINE=2,INC=%"},

    //// NODES: REFLECT ////
    // The block of the first two columns mirrored about its right side: the
    // third column, where its nodes already are.
    {"reflect_imin", NODES, "REFLECT\nIJ=%,1,2,3,SIDE=2\nEND\n", ALL(OFF_GRID)},
    {"reflect_jmin", NODES, "REFLECT\nIJ=1,%,2,3,SIDE=2\nEND\n", ALL(OFF_GRID)},
    {"reflect_imax", NODES, "REFLECT\nIJ=1,1,%,3,SIDE=2\nEND\n", ALL(OFF_GRID)},
    {"reflect_jmax", NODES, "REFLECT\nIJ=1,1,2,%,SIDE=2\nEND\n", ALL(OFF_GRID)},
    {"reflect_side", NODES, "REFLECT\nIJ=1,1,2,3,SIDE=%\nEND\n",
     ALL(" ** BAD SIDE NUMBER , MUST BE <1:4>")},
    // The node at (0, 0) mirrored onto itself about the diagonal: IB and JB
    // place it, IE and JE only give the directions of the image.
    {"reflect_ib", NODES, "REFLECT\nIJ=1,1,1,1,LINE=0,0,45,%,1,2,2\nEND\n", ALL(OFF_GRID)},
    {"reflect_jb", NODES, "REFLECT\nIJ=1,1,1,1,LINE=0,0,45,1,%,2,2\nEND\n", ALL(OFF_GRID)},
    {"reflect_ie", NODES, "REFLECT\nIJ=1,1,1,1,LINE=0,0,45,1,1,%,2\nEND\n", TAKEN,
     "IJ=1,1,1,1,LINE=0,0,45,1,1,%,2"},
    {"reflect_je", NODES, "REFLECT\nIJ=1,1,1,1,LINE=0,0,45,1,1,2,%\nEND\n", TAKEN,
     "IJ=1,1,1,1,LINE=0,0,45,1,1,2,%"},
    {"reflect_from",
     NODES,
     "REFLECT\nIJ=1,1,2,3,SIDE=2,FROM=%\nEND\n",
     REGION_FIELD},

    //// NODES: TIE ////
    // The first column tied onto itself, changed in one index; its checks
    // come in their order: the target positions hold nodes, both lines are
    // lines, of one length, and every position of the walk holds a node.
    {"tie_imin", NODES, "TIE\nIJ=%,1,1,3,TO,1,1,1,3\nEND\n", ALL(SOURCE_NOT_A_LINE)},
    {"tie_jmin", NODES, "TIE\nIJ=1,%,1,3,TO,1,1,1,3\nEND\n", ALL(NOT_SAME_LENGTH)},
    {"tie_imax", NODES, "TIE\nIJ=1,1,%,3,TO,1,1,1,3\nEND\n", ALL(SOURCE_NOT_A_LINE)},
    // From J = 1 down to -1: as long as the target, but (1, 0) holds no node.
    {"tie_jmax",
     NODES,
     "TIE\nIJ=1,1,1,%,TO,1,1,1,3\nEND\n",
     {{NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NO_NODE, S}}},
    // Target positions from I = v up: the first lies beyond the grid; from
    // above the grid down to 1 there is none, and the target is no line.
    {"tie_imit",
     NODES,
     "TIE\nIJ=1,1,1,3,TO,%,1,1,3\nEND\n",
     {{TARGET_NOT_A_LINE, S},
      {NO_NODE, S},
      {TARGET_NOT_A_LINE, S},
      {TARGET_NOT_A_LINE, S},
      {NO_NODE, S},
      {NO_NODE, S},
      {NO_NODE, S}}},
    {"tie_jmit",
     NODES,
     "TIE\nIJ=1,1,1,3,TO,1,%,1,3\nEND\n",
     {{NOT_SAME_LENGTH, S},
      {NO_NODE, S},
      {NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NO_NODE, S},
      {NO_NODE, S},
      {NO_NODE, S}}},
    // Up to I = v the walk finds (4, 1) without a node; down to v there is
    // no position, and the target is no line.
    {"tie_imat",
     NODES,
     "TIE\nIJ=1,1,1,3,TO,1,1,%,3\nEND\n",
     {{NO_NODE, S},
      {TARGET_NOT_A_LINE, S},
      {NO_NODE, S},
      {NO_NODE, S},
      {TARGET_NOT_A_LINE, S},
      {TARGET_NOT_A_LINE, S},
      {TARGET_NOT_A_LINE, S}}},
    {"tie_jmat",
     NODES,
     "TIE\nIJ=1,1,1,3,TO,1,1,1,%\nEND\n",
     {{NO_NODE, S},
      {NOT_SAME_LENGTH, S},
      {NO_NODE, S},
      {NO_NODE, S},
      {NOT_SAME_LENGTH, S},
      {NOT_SAME_LENGTH, S},
      {NO_NODE, S}}},

    //// ELEMENT ////
    // A loop of -1 is one element towards smaller I: it lies on the first
    // element's nodes, and the mesh so made is not handed over.
    {"element_iloop",
     ELEMENT,
     "ILOOP=%\nLINEAR,1,1\nIENDLOOP\n",
     {{ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {" *** NO ELEMENT IN THE BLOCK: ILOOP OR JLOOP IS ZERO", S},
      {nullptr, X}},
     "LINEAR,1,1"},
    {"element_jloop",
     ELEMENT,
     "JLOOP=%\nLINEAR,1,1\nJENDLOOP\n",
     {{ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {ELEMENTS_FULL, S},
      {" *** NO ELEMENT IN THE BLOCK: ILOOP OR JLOOP IS ZERO", S},
      {nullptr, X}},
     "LINEAR,1,1"},
    // "(A35,2I4)": a number of more than three digits is shown as ****.
    {"element_imin",
     ELEMENT,
     "LINEAR,%,1\n",
     {{" ERROR IMIN OR JMIN OUT OF BOUNDS : ****   1", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS : ****   1", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS : ****   1", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS : ****   1", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS : ****   1", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    0   1", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :   -1   1", S}}},
    {"element_jmin",
     ELEMENT,
     "LINEAR,1,%\n",
     {{" ERROR IMIN OR JMIN OUT OF BOUNDS :    1****", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    1****", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    1****", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    1****", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    1****", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    1   0", S},
      {" ERROR IMIN OR JMIN OUT OF BOUNDS :    1  -1", S}}},
    // A step of -1 reaches the column I = 0, which holds no node.
    {"element_istep",
     ELEMENT,
     "LINEAR,1,1,STEP=%,1\n",
     {{STEP_RANGE, S},
      {STEP_RANGE, S},
      {STEP_RANGE, S},
      {STEP_RANGE, S},
      {STEP_RANGE, S},
      {" *** ISTEP AND JSTEP MUST NOT BE ZERO ***", S},
      {"  I,J NODE NUMBER NOT SPECIFIED :   0   1", S}}},
    {"element_jstep",
     ELEMENT,
     "LINEAR,1,1,STEP=1,%\n",
     {{STEP_RANGE, S},
      {STEP_RANGE, S},
      {STEP_RANGE, S},
      {STEP_RANGE, S},
      {STEP_RANGE, S},
      {" *** ISTEP AND JSTEP MUST NOT BE ZERO ***", S},
      {"  I,J NODE NUMBER NOT SPECIFIED :   1   0", S}}},
    {"element_region",
     ELEMENT,
     "LINEAR,1,1,REGION=%\n",
     REGION_FIELD},

    //// BOUNDARY ////
    {"boundary_number", BOUNDARY, "BOUNDARY=%\n",
     ALL(" *** BOUNDARY NUMBER OUT OF RANGE 1..50 ***")},
    {"boundary_imin", BOUNDARY, "BOUNDARY=1,IJ=%,1,3,1\n",
     ALL(" *** IMIN,JMIN,IMAX,JMAX OUTSIDE THE GRID 1..100 ***")},
    {"boundary_jmin", BOUNDARY, "BOUNDARY=1,IJ=1,%,1,3\n",
     ALL(" *** IMIN,JMIN,IMAX,JMAX OUTSIDE THE GRID 1..100 ***")},
    {"boundary_imax", BOUNDARY, "BOUNDARY=1,IJ=1,1,%,1\n",
     ALL(" *** IMIN,JMIN,IMAX,JMAX OUTSIDE THE GRID 1..100 ***")},
    {"boundary_jmax", BOUNDARY, "BOUNDARY=1,IJ=1,1,1,%\n",
     ALL(" *** IMIN,JMIN,IMAX,JMAX OUTSIDE THE GRID 1..100 ***")},
    {"boundary_region",
     BOUNDARY,
     "REGION=%\n",
     REGION_FIELD},

    //// SETS ////
    // The set A is refined at MESH: a refused record leaves it empty, so the
    // mesh stays as it was.
    {"sets_elset", SETS, "ELSET=%\nADD,1\n", ALL(BAD_SET)},
    {"sets_profile",
     SETS,
     "PROFILE=%\n",
     {{" ** INVALID PROFILE  NUMBER **", S},
      {" ** INVALID PROFILE  NUMBER **", S},
      {" ** INVALID PROFILE  NUMBER **", S},
      {" ** INVALID PROFILE  NUMBER **", S},
      {" ** INVALID PROFILE  NUMBER **", S},
      {nullptr, S},
      {" ** INVALID PROFILE  NUMBER **", S}},
     "PROFILE=0"},
    {"sets_first", SETS, "ELSET=A\nADD,%\n", ALL(" *** STARTING ELEMENT NON EXISTENT"), "", MESH,
     "REFINE,ELSET=A\n"},
    // SIDE=-1 walks side 1 backwards; a refused side leaves the profile
    // empty, which the profile plot then says.
    {"sets_side",
     SETS,
     "PROFILE=P\nADD,1,SIDE=%\n",
     {{NOT_A_SIDE, S},
      {NOT_A_SIDE, S},
      {NOT_A_SIDE, S},
      {NOT_A_SIDE, S},
      {NOT_A_SIDE, S},
      {NOT_A_SIDE, S},
      {nullptr, S}},
     "ADD,1,SIDE=-1",
     POST,
     "PROFILE\nPROFILE=P,LASER=R\nEND\n",
     " ** NO CURRENT PROFILE **"},
    // A loop of 0 or less takes no element.
    {"sets_loop",
     SETS,
     "ELSET=A\nADD,1,LOOP=%\n",
     {{SET_ENTRIES_FULL, S},
      {nullptr, S},
      {SET_ENTRIES_FULL, S},
      {SET_ENTRIES_FULL, S},
      {nullptr, S},
      {nullptr, S},
      {nullptr, S}},
     "ADD,1,LOOP=%",
     MESH,
     "REFINE,ELSET=A\n"},
    // Elements 1 and 1 + S; a step of 0 takes element 1 twice.
    {"sets_step",
     SETS,
     "ELSET=A\nADD,1,LOOP=2,STEP=%\n",
     {{" ** ELEMENT *** NONEXISTENT", S},
      {" ** ELEMENT *** NONEXISTENT", S},
      {" ** ELEMENT *** NONEXISTENT", S},
      {" ** ELEMENT *** NONEXISTENT", S},
      {" ** ELEMENT *** NONEXISTENT", S},
      {nullptr, C},
      {" ** ELEMENT   0 NONEXISTENT", S}},
     "ADD,1,LOOP=2,STEP=0",
     MESH,
     "REFINE,ELSET=A\n"},

    //// MESH ////
    {"mesh_refine", MESH, "REFINE,%\n", ALL(NO_ELEMENT)},
    {"mesh_unrefine", MESH, "UNREFINE,%\n", ALL(NO_ELEMENT)},
    {"mesh_enrich", MESH, "ENRICH,%,ORDER=2\n", ALL(NO_ELEMENT)},
    // Orders beyond 1..8 are clipped, with the warning.
    {"mesh_order",
     MESH,
     "ENRICH,1,ORDER=%\n",
     {{IMPOSSIBLE, C},
      {IMPOSSIBLE, S},
      {IMPOSSIBLE, C},
      {IMPOSSIBLE, C},
      {IMPOSSIBLE, S},
      {IMPOSSIBLE, S},
      {IMPOSSIBLE, S}}},
    // An increment of 0 asks for the order the element has.
    {"mesh_increment",
     MESH,
     "ENRICH,1,INCREMENT=%\n",
     {{IMPOSSIBLE, C},
      {IMPOSSIBLE, S},
      {IMPOSSIBLE, C},
      {IMPOSSIBLE, C},
      {IMPOSSIBLE, S},
      {" *** ELEMENT    1 HAS ALREADY GOT", S},
      {IMPOSSIBLE, S}}},
    {"mesh_boundary", MESH, "REFINE,BOUNDARY=%\n", ALL("  BOUNDARY  UNREADABLE")},
    {"mesh_elset", MESH, "REFINE,ELSET=%\n", ALL(BAD_SET)},
    {"mesh_component", MESH, "COMPONENT=%\n", ALL("  **UNKNOWN COMPONENT")},
    // The drawing takes its default for a number it cannot use.
    {"mesh_plot_division", MESH, "PLOT\nDIVISION=%,LASER=M\n", TAKEN, "", SLOTS, "", "", "m"},
    {"mesh_plot_level", MESH, "PLOT\nLEVEL=%,LASER=M\n", TAKEN, "", SLOTS, "", "", "m"},

    //// POST ////
    // A number outside the problem's components (1..2 for HEAT) is refused.
    {"post_component", POST, "COMPONENT=%\n",
     ALL("  **COMPONENT REFUSED: THE PROBLEM HAS COMPONENTS 1 TO 2")},
    {"post_division", POST, "TWODIM\nDIVISION=%,LASER=C\nEND\n", TAKEN, "DIVISION=%,LASER=C", SLOTS,
     "", "", "c"},
    {"post_level", POST, "TWODIM\nLEVEL=%,LASER=C\nEND\n", TAKEN, "LEVEL=%,LASER=C", SLOTS, "", "",
     "c"},
    {"post_profile_points", POST, "PROFILE\nPROFILE=P,POINT=%,LASER=C\nEND\n", TAKEN,
     "PROFILE=P,POINT=%,LASER=C", SETS, "PROFILE=P\nADD,1,SIDE=1\n", "", "c"},
    {"post_profile_levelx", POST, "PROFILE\nPROFILE=P,LEVELX=%,LASER=C\nEND\n", TAKEN,
     "PROFILE=P,LEVELX=%,LASER=C", SETS, "PROFILE=P\nADD,1,SIDE=1\n", "", "c"},

    //// EXECUTE ////
    {"execute_ndimen", TYPED, "NDIMEN=%\n", ALL(" NDIMEN MUST BE 1 OR 2")},
    // A refused count is asked for again; the record after it answers, or
    // after a count taken is an action that maps nothing.
    {"execute_nrbreaks",
     ASK,
     "NRBREAKS=%\nNRBREAKS=0,DISERR=0\n",
     {{" NRBREAKS MUST BE 0 TO 20 NAMES", S},
      {" NRBREAKS MUST BE 0 TO 20 NAMES", S},
      {" NRBREAKS MUST BE 0 TO 20 NAMES", S},
      {" NRBREAKS MUST BE 0 TO 20 NAMES", S},
      {" NRBREAKS MUST BE 0 TO 20 NAMES", S},
      {nullptr, S},
      {" NRBREAKS MUST BE 0 TO 20 NAMES", S}},
     "NRBREAKS=0"},
    // An error kind other than 1, 2 or 3 maps nothing.
    {"execute_diserr", EXEC, "DISERR=%,LASER=D\n", TAKEN, "DISERR=%,LASER=D", SLOTS, "", "", "", "",
     "d"},
    {"execute_mesh_refine", EXEC, "MESH\nREFINE,%\nEND\n", ALL(NO_ELEMENT)},
    {"execute_mesh_refinex", EXEC, "MESH\nREFINEX,%\nEND\n", ALL(NO_ELEMENT)},
    {"execute_mesh_unrefine", EXEC, "MESH\nUNREFINE,%\nEND\n", ALL(NO_ELEMENT)},
    {"execute_mesh_enrich", EXEC, "MESH\nENRICH,%,ORDER=2\nEND\n", ALL(NO_ELEMENT)},
    // Five-digit order codes at most 88888; beyond, and below 1, clipped.
    {"execute_mesh_order", EXEC, "MESH\nENRICH,1,ORDER=%\nEND\n", ALL(IMPOSSIBLE)},
};

std::string with_value(std::string text, const char* value) {
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at))
        text.replace(at, 1, value);
    return text;
}

// Further rows: the records that first showed the faults, with values in two
// fields at once.
std::vector<Row> named_rows() {
    std::vector<Row> rows;
    auto add = [&rows](const char* name, Slot slot, const char* text, Want want) {
        Row r;
        r.name = name;
        r.at[slot] = text;
        r.want = want;
        rows.push_back(r);
    };
    add("connect_from_the_largest_to_the_least_integer", NODES,
        "CONNECT\nIJ=2147483647,1,-2147483648,1\nEND\n", {OFF_GRID, S});
    add("connect_from_1e300_to_minus_1e300", NODES, "CONNECT\nIJ=1E300,1,-1E300,1\nEND\n",
        {OFF_GRID, S});
    // Target rows from 1 up to the largest integer, its columns given
    // downwards: no position to walk, and no line.
    add("tie_target_columns_downwards_rows_to_the_largest_integer", NODES,
        "TIE\nIJ=1,1,1,3,TO,1,3,2147483647,1\nEND\n", {TARGET_NOT_A_LINE, S});
    return rows;
}

std::vector<Row> rows() {
    std::vector<Row> all;
    for (const Field& f : kFields) {
        for (int v = 0; v < NVALUES; ++v) {
            Row r;
            r.name = std::string(f.name) + "_" + kValueNames[v];
            r.at[f.slot] = with_value(f.text, kValues[v]);
            if (f.slot2 != SLOTS) r.at[f.slot2] = f.text2;
            r.want = f.wants[v];
            r.also = f.also;
            if (r.want.line == nullptr) {
                r.echoed = with_value(f.echoed, kValues[v]);
                r.file = f.file;
                r.file_has = f.file_has;
                r.no_file = f.no_file;
            }
            all.push_back(r);
        }
    }
    for (const Row& r : named_rows()) all.push_back(r);
    return all;
}

class IntegerFields : public ::testing::TestWithParam<Row> {};

TEST_P(IntegerFields, AreRefusedOrTakenAndTheRunGoesOn) {
    const Row& row = GetParam();
    ASSERT_FALSE(plain_grid().empty());
    auto r = run_kavren(project(row), 20);
    ASSERT_FALSE(r.timed_out) << show(r);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    ASSERT_EQ(r.status, 0) << show(r);
    const auto err = errors(r);
    if (row.want.line != nullptr) {
        EXPECT_TRUE(contains_line(err, row.want.line)) << show(r);
        if (!row.also.empty()) {
            EXPECT_TRUE(contains_line(err, row.also)) << show(r);
        }
    } else {
        // No error: the error file holds only the closing lines of QUIT.
        if (row.want.grid != Grid::any) {
            EXPECT_EQ(err, std::vector<std::string>{"   ***** RUN COMPLETED SUCCESSFULLY *****"})
                << show(r);
        }
        if (!row.echoed.empty()) {
            EXPECT_TRUE(logged(r, row.echoed)) << row.echoed << "\n" << r.file("decks/job.out");
        }
        if (!row.file.empty()) {
            const std::string ps = r.file("print/" + row.file);
            EXPECT_FALSE(ps.empty()) << show(r);
            EXPECT_NE(ps.find(row.file_has), std::string::npos) << row.file_has;
        }
        if (!row.no_file.empty()) {
            EXPECT_FALSE(r.exists("print/" + row.no_file)) << show(r);
        }
    }
    if (row.want.grid == Grid::same) {
        EXPECT_EQ(r.file("output.grid"), plain_grid()) << show(r);
    } else if (row.want.grid == Grid::changed) {
        EXPECT_NE(r.file("output.grid"), plain_grid()) << show(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerFields, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kavren::e2e
