// End-to-end runs in menu mode under a private Xvfb: windows zoomed by two
// clicks at every level that draws with ZOOM (GEOMETRY's PLOT, a MESH level's
// PLOT, the first after entering the level among them, POST's contour map
// and vector plot, the EXECUTE driver's PLOT and TWODIM), with ZOOM typed
// first, amid or last in its record or added by the menu column's button.
// Each window is logged as ZOOM/x1,y1/x2,y2 records, which the history (H,n)
// and the log run as a deck, in menu and in command mode, replay to the same
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "menu_mode.hpp"
#include "postscript_checks.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

using Lines = std::vector<std::string>;

// The exact solution xy + 1, so that the maps show a field.
const char* const kOmega =
    "%\nOMEGA=(X*Y+1)\nOMEGAX=Y\nOMEGAY=X\nOMEGAXX=0\nOMEGAYY=0\nOMEGAXY=1\n%\n";

// A zoomed plot file and the plot file of the same plot without the zoom.
using Pair = std::pair<std::string, std::string>;

// A number as the log writes a window's bound: it reads back whole.
bool bound(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// "x,y" with an optional "/" after it.
bool bounds_line(std::string line, bool slash) {
    line.erase(0, line.find_first_not_of(' '));
    if (slash != (!line.empty() && line.back() == '/')) return false;
    if (slash) line.pop_back();
    const std::size_t comma = line.find(',');
    return comma != std::string::npos && bound(line.substr(0, comma)) &&
           bound(line.substr(comma + 1));
}

// The log's zoomed records: each ZOOM that ends a line with "/" is followed
// by the two corners, "x1,y1/" and "x2,y2" ("/" when the record goes on); no
// line ends with ZOOM alone. The number of windows.
int logged_windows(const Lines& log) {
    int windows = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string& l = log[i];
        EXPECT_FALSE(l.size() >= 4 && l.compare(l.size() - 4, 4, "ZOOM") == 0) << l;
        if (l.size() < 5 || l.compare(l.size() - 5, 5, "ZOOM/") != 0) continue;
        ++windows;
        EXPECT_LT(i + 2, log.size());
        if (i + 2 >= log.size()) break;
        EXPECT_TRUE(bounds_line(log[i + 1], true)) << log[i + 1];
        EXPECT_TRUE(bounds_line(log[i + 2], true) || bounds_line(log[i + 2], false)) << log[i + 2];
    }
    return windows;
}

// Every zoomed file differs from the file of the same plot without the zoom.
void zoomed(const RunResult& r, const std::vector<Pair>& pairs) {
    for (const auto& [zoom, plain] : pairs) {
        const std::string z = r.file("print/" + zoom), p = r.file("print/" + plain);
        ASSERT_FALSE(z.empty()) << zoom << "\n" << show(r);
        ASSERT_FALSE(p.empty()) << plain << "\n" << show(r);
        EXPECT_TRUE(without_name_and_stamp(z) != without_name_and_stamp(p))
            << zoom << " is drawn as " << plain;
    }
}

const Lines kCompleted = {"   ***** RUN COMPLETED SUCCESSFULLY *****"};

class ZoomLog : public MenuMode {
  protected:
    // Types text without Return: the line stays open.
    void type_only(const std::string& text) {
        xdo({"mousemove", "--window", id, "300", "300", "type", "--delay", "20", text});
    }
    // Two clicks in the picture: the corners of the window.
    void corners() {
        click(155, 254);
        click(295, 114);
    }
    // A record typed with ZOOM in it, and the window clicked; true once the
    // record is logged (its file name is in the log).
    bool zoom_typed(const std::string& record, const std::string& laser) {
        type(record);
        corners();
        return logged("LASER=" + laser);
    }
    // The start of a record typed, then the menu column's button entry of a
    // menu read at depth (the indentation's level, (INDENT - 1) / 3 + 1):
    // button 1 adds ZOOM and submits the record; the window clicked.
    bool zoom_button(const std::string& start, int entry, int depth, const std::string& laser) {
        type_only(start);
        click(pxx(121.5), pxy(87.5 - 3 * (depth + entry - 1)));
        corners();
        return logged("LASER=" + laser);
    }
    // Replays the history but its last line (a mark typed for it); true once
    // the replay is over and a line typed after it is logged.
    bool replay_history() {
        const int n = static_cast<int>(s->run().history().size()) - 1;
        type("h," + std::to_string(n));
        type("# replayed");
        return logged("# REPLAYED");
    }
    // The checks of a session r that ended with QUIT: every window in
    // pairs zoomed its plot and is logged; the log, run as the deck of a
    // menu-mode run, gives the same log and plot files, and as the deck of a
    // command-mode run without a window it is read without a refusal, logged
    // again as it is, and writes the same plot files but for their stamp.
    void replays(const RunResult& r, const std::vector<Pair>& pairs) {
        ASSERT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(errors(r), kCompleted) << show(r);
        zoomed(r, pairs);
        EXPECT_EQ(logged_windows(r.lines("decks/job.out")), static_cast<int>(pairs.size()))
            << r.file("decks/job.out");

        const auto menu = run_log(r);
        EXPECT_EQ(menu.status, 0) << show(menu);
        EXPECT_EQ(menu.file("decks/job.out"), r.file("decks/job.out"));
        EXPECT_EQ(differing(plot_files(menu), plot_files(r)), Lines{});

        const auto command = run_kavren(colour_job(r.file("decks/job.out")));
        EXPECT_EQ(command.status, 0) << show(command);
        EXPECT_EQ(errors(command), kCompleted) << show(command);
        EXPECT_EQ(command.file("decks/job.out"), r.file("decks/job.out"));
        EXPECT_EQ(differing(plot_files(command), plot_files(r), false), Lines{});
    }
};

TEST_F(ZoomLog, WindowsPickedAtTheGeneratorAndItsMeshLevelReplay) {
    ASSERT_TRUE(start(kSquare)) << show(s->run());
    // GEOMETRY's PLOT reads its option record at depth 4.
    type("plot");
    type("element,laser=g0");
    ASSERT_TRUE(logged("LASER=G0")) << show(s->run());
    type("plot");
    ASSERT_TRUE(zoom_typed("element,laser=ga,zoom", "GA")) << show(s->run());
    type("plot");
    ASSERT_TRUE(zoom_button("element,laser=gb", 2, 4, "GB")) << show(s->run());
    // The MESH level: its first drawing is the one on entry, which a replay
    // makes unseen; so ZOOM on the first PLOT is taken in both.
    type("mesh");
    type("plot");
    ASSERT_TRUE(zoom_typed("element,zoom,laser=ma", "MA")) << show(s->run());
    type("plot");
    type("element,reset,laser=m0");
    ASSERT_TRUE(logged("LASER=M0")) << show(s->run());
    type("plot");
    ASSERT_TRUE(zoom_button("element,laser=mb", 2, 4, "MB")) << show(s->run());
    const PlotFiles before = plot_files(s->run());
    const std::string log = s->run().file("decks/job.out");
    type("# mark");
    ASSERT_TRUE(replay_history()) << show(s->run());
    type("end");
    type("end");
    ASSERT_TRUE(s->wait_for_file("output.grid", "INITIAL NUMBER OF ELEMENTS")) << show(s->run());
    const auto r = quit();
    // H,n drew the same files again and logged the same records.
    EXPECT_EQ(differing(plot_files(r), before), Lines{});
    EXPECT_EQ(r.file("decks/job.out").substr(0, log.size()), log);
    replays(r, {{"ga", "g0"}, {"gb", "g0"}, {"ma", "m0"}, {"mb", "m0"}});
}

TEST_F(ZoomLog, WindowsPickedInPostReplay) {
    ASSERT_TRUE(start(std::string(kSquare) + "END\n" + kOmega + "SOLVE\nFRONTAL\n"))
        << show(s->run());
    type("post");
    type("solution");
    // TWODIM's records are read at depth 5; ZOOM is button 10 of its menu.
    type("twodim");
    type("laser=t0");
    ASSERT_TRUE(logged("LASER=T0")) << show(s->run());
    ASSERT_TRUE(zoom_typed("laser=ta,zoom,grid=on", "TA")) << show(s->run());
    ASSERT_TRUE(zoom_typed("laser=tb,zoom", "TB")) << show(s->run());
    ASSERT_TRUE(zoom_button("laser=tc", 10, 5, "TC")) << show(s->run());
    type("end");
    type("vector");
    type("laser=v0");
    ASSERT_TRUE(logged("LASER=V0")) << show(s->run());
    ASSERT_TRUE(zoom_typed("laser=va,zoom", "VA")) << show(s->run());
    type("end");
    type("end");
    // POST's MESH level, zoomed on its first PLOT.
    type("mesh");
    type("plot");
    ASSERT_TRUE(zoom_typed("element,laser=pa,zoom", "PA")) << show(s->run());
    type("plot");
    type("reset,laser=p0");
    ASSERT_TRUE(logged("LASER=P0")) << show(s->run());
    const PlotFiles before = plot_files(s->run());
    const std::string log = s->run().file("decks/job.out");
    type("# mark");
    ASSERT_TRUE(replay_history()) << show(s->run());
    const auto r = quit();
    EXPECT_EQ(differing(plot_files(r), before), Lines{});
    EXPECT_EQ(r.file("decks/job.out").substr(0, log.size()), log);
    replays(r, {{"ta", "t0"}, {"tb", "t0"}, {"tc", "t0"}, {"va", "v0"}, {"pa", "p0"}});
}

// The driver lists its history only: its log is replayed as a deck.
TEST_F(ZoomLog, WindowsPickedInTheDriverReplay) {
    ASSERT_TRUE(start(std::string(kSquare) + "END\n" + kOmega +
                      "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\n"))
        << show(s->run());
    type("twodim,laser=w0");
    ASSERT_TRUE(logged("LASER=W0")) << show(s->run());
    ASSERT_TRUE(zoom_typed("twodim,laser=wa,zoom", "WA")) << show(s->run());
    // The driver's MESH level, zoomed on its first PLOT.
    type("mesh");
    ASSERT_TRUE(zoom_typed("plot,laser=xa,zoom", "XA")) << show(s->run());
    type("plot,reset,laser=x0");
    ASSERT_TRUE(logged("LASER=X0")) << show(s->run());
    replays(quit(), {{"wa", "w0"}, {"xa", "x0"}});
}

}  // namespace
}  // namespace kavren::e2e
