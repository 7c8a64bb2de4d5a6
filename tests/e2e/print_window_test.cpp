// End-to-end runs that draw the same plots into PostScript files with a
// window and without one: plots typed at the keyboard in command mode, which
// open the window (450 pixels high), against the same records read from the
// deck of a run without a display; and in menu mode before and after the
// window is resized, against the log run as a deck. A file does not depend on
// the window: the files are the same but for their stamp line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_mode.hpp"
#include "postscript_checks.hpp"
#include "runner.hpp"
#include "xserver.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The unit square in 2 x 2 bilinear elements with the profile BOT along its
// bottom: its nodes, up to the NODES level, and the rest of it, up to the
// GEOMETRY level.
const char* const kSquareNodes =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\nEND\n";
const Lines kSquareElements = {"ELEMENT",    "ILOOP=2",    "JLOOP=2",   "LINEAR,1,1",
                               "ENDLOOPS",   "END",        "BOUNDARY",  "BOUNDARY=1,IJ=1,1,3,1",
                               "IJ=3,1,3,3", "IJ=1,3,3,3", "IJ=1,1,1,3"};
const Lines kSquareSets = {"END", "SETS", "PROFILE=BOT", "ADD,1,SIDE=1,LOOP=2", "END"};

// The exact solution xy + 1, so that the maps show a field and the error map
// an error.
const Lines kOmega = {"%",         "OMEGA=(X*Y+1)", "OMEGAX=Y",  "OMEGAY=X",
                      "OMEGAXX=0", "OMEGAYY=0",     "OMEGAXY=1", "%"};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A deck and the records typed after it, up to QUIT, with the plot files
// they write.
struct Plots {
    const char* name;
    std::string deck;
    Lines typed;
    Lines files;
};

const Plots kTable[] = {
    {"heat",
     std::string("STANDARD\nHEAT\n") + kSquareNodes,
     // The generator's node grid with its marks, the BOUNDARY level's
     // drawing, the generator's mesh with its node marks, and zoomed with
     // (I, J) labels; the mesh drawing of GEOMETRY's MESH level, plain and
     // zoomed.
     Lines{"PLOT,LASER=N1", "END"} + kSquareElements + Lines{"PLOT", "LASER=B1"} + kSquareSets +
         Lines{"PLOT", "ELEMENT,LASER=G1", "PLOT", "IJ,ZOOM,0.2,0.2,0.8,0.8,LASER=G2", "MESH",
               "PLOT", "NODE,LASER=M1", "PLOT", "ELEMENT,ZOOM,0.2,0.2,0.8,0.8,LASER=M2", "END",
               "END"} +
         kOmega +
         // The contour map, plain and zoomed, the 3-D picture, the profile,
         // the vector plot and POST's mesh drawing with contour lines; the
         // driver's error map, contour map and mesh drawing.
         Lines{"SOLVE",
               "FRONTAL",
               "POST",
               "SOLUTION",
               "TWODIM",
               "LASER=C1",
               "ZOOM,0.2,0.2,0.8,0.8,LASER=C2",
               "END",
               "TRIDIM",
               "LASER=T1",
               "END",
               "PROFILE",
               "PROFILE=BOT,LASER=P1",
               "END",
               "VECTOR",
               "LASER=V1",
               "END",
               "END",
               "MESH",
               "PLOT,COMPONENT=1",
               "LASER=M3",
               "END",
               "END",
               "EXECUTE",
               "NDIMEN=2",
               "NRBREAKS=0",
               "SOLVE",
               "ERREST",
               "DISERR=1,LASER=ER",
               "TWODIM,LASER=W1",
               "MESH",
               "PLOT,LASER=X1",
               "END"},
     {"b1", "c1", "c2", "er", "g1", "g2", "m1", "m2", "m3", "n1", "p1", "t1", "v1", "w1", "x1"}},
    {"elasticity",
     std::string("STANDARD\nELASTICITY\n") + kSquareNodes + "END\n" + joined(kSquareElements) +
         joined(kSquareSets) +
         "END\n%\nOMEGA=(-10)+(X*0.01)\nOMEGAX=0.01\nOMEGAY=0\n%\nSOLVE\n"
         "FRONTAL\n",
     // POST's DISPLAC, with and without the undeformed mesh.
     {"POST", "DISPLAC", "SCALE=1,LASER=D1", "MESH,OFF,LASER=D2", "END", "END"},
     {"d1", "d2"}},
};

TEST(PrintWindow, KeyboardPlotsInTheWindowWriteTheFilesOfADeck) {
    testing::XServer server;
    KAVREN_START_X(server);
    for (const Plots& p : kTable) {
        SCOPED_TRACE(p.name);
        Project keyboard = colour_job(p.deck);
        keyboard.environment["DISPLAY"] = server.display();
        Session s(keyboard, 120);
        const Lines typed = p.typed + Lines{"# DONE"};
        for (const std::string& line : typed) s.write(line);
        ASSERT_TRUE(s.wait_for_file("decks/job.out", "# DONE", 90)) << show(s.run());
        // The first plot typed opened the window.
        EXPECT_EQ(testing::find_windows(server.display(), "Tessark").size(), 1u);
        s.write("QUIT");
        const auto window = s.finish();
        ASSERT_EQ(window.status, 0) << show(window);
        const auto deck = run_kavren(colour_job(p.deck + joined(typed) + "QUIT\n"), 120);
        ASSERT_EQ(deck.status, 0) << show(deck);
        EXPECT_EQ(errors(deck), errors(window));
        const PlotFiles b = plot_files(deck);
        Lines names;
        for (const auto& [name, text] : b) names.push_back(name);
        EXPECT_EQ(names, p.files);
        EXPECT_EQ(differing(plot_files(window), b, false), Lines{});
    }
}

// In menu mode: the generator's mesh with its node marks in the window as
// it opened, 450 pixels high, and again once it is 600 pixels high, with the
// mesh drawing of the MESH level and a contour map; the log run as a deck
// without a window writes the same files.
TEST_F(MenuMode, FilesBeforeAndAfterAResizeAreThoseOfTheLog) {
    ASSERT_TRUE(start(std::string("STANDARD\nHEAT\n") + joined(kOmega) + kSquareNodes + "END\n" +
                      joined(kSquareElements) + joined(kSquareSets)))
        << show(s->run());
    type("plot");
    type("element,laser=g1");
    ASSERT_TRUE(logged("LASER=G1")) << show(s->run());
    xdo({"windowsize", "--sync", id, "800", "600"});
    type("plot");
    type("element,laser=g2");
    ASSERT_TRUE(logged("LASER=G2")) << show(s->run());
    // The second drawing was made in the larger window.
    EXPECT_EQ(shot().height, 600);
    for (const char* line : {"mesh", "plot", "node,laser=m2", "end", "end", "solve", "frontal",
                             "post", "solution", "twodim", "laser=c2", "end", "end", "end"})
        type(line);
    ASSERT_TRUE(logged("LASER=C2")) << show(s->run());
    const auto r = quit();
    ASSERT_EQ(r.status, 0) << show(r);
    const PlotFiles session = plot_files(r);
    ASSERT_EQ(session.size(), 4u) << show(r);
    EXPECT_TRUE(without_name_and_stamp(session.at("g1")) ==
                without_name_and_stamp(session.at("g2")))
        << "g1 and g2 differ";
    const auto log = run_kavren(colour_job(r.file("decks/job.out")));
    ASSERT_EQ(log.status, 0) << show(log);
    EXPECT_EQ(differing(session, plot_files(log), false), Lines{});
}

}  // namespace
}  // namespace kavren::e2e
