// End-to-end runs in menu mode under a private Xvfb: commands typed and
// clicked in the window with xdotool (standard input only answers pauses),
// each screenshot judged once the program waits again (the command log holds
// the last command's echo), polled with a time limit.
//
// Percent point (p, q) is pixel (4.5 p, 450 - 4.5 q) of the 600 x 450 window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "menu_mode.hpp"
#include "runner.hpp"
#include "xserver.hpp"

namespace kavren::e2e {
namespace {

TEST_F(MenuMode, StartUpShowsTheWindowTheLogoAndTheMainMenu) {
    ASSERT_TRUE(start("")) << show(s->run());
    EXPECT_EQ(testing::find_windows(server.display(), "Tessark").size(), 1u);
    const testing::ToolRun info = testing::run_tool({"xwininfo", "-id", id}, server.display());
    EXPECT_NE(info.out.find("Width: 600"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Height: 450"), std::string::npos) << info.out;
    const XwdImage im = shot_until([](const XwdImage& i) { return text_in(i, 2, 4, 0); });
    EXPECT_EQ(im.at(225, 13), kGray);
    EXPECT_EQ(im.at(110, 225), (Colour{131, 180, 177}));
    EXPECT_EQ(im.at(270, 225), kWhite);
    EXPECT_EQ(face(im, 1, 1, 1), (Colour{131, 180, 177}));  // HELP
    EXPECT_EQ(face(im, 2, 0, 0), (Colour{163, 180, 129}));  // OPTIONS
    EXPECT_EQ(face(im, 2, 1, 0), (Colour{180, 129, 129}));  // MAIN
    EXPECT_TRUE(text_in(im, 1, 1, 1));
    EXPECT_TRUE(text_in(im, 2, 0, 0));
    EXPECT_TRUE(text_in(im, 2, 1, 0));
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(face(im, 2, r, 0), kGray) << r;
        EXPECT_TRUE(text_in(im, 2, r, 0)) << r;
        EXPECT_EQ(bottom(im, 2, r, 0), (Colour{240, 240, 240})) << r;
    }
    // Raised: the bottom bevel in the darkest shade of the ramp.
    EXPECT_EQ(bottom(im, 1, 1, 1), (Colour{87, 120, 118}));
    EXPECT_EQ(bottom(im, 2, 0, 0), (Colour{109, 120, 86}));
    EXPECT_EQ(bottom(im, 2, 1, 0), (Colour{120, 86, 86}));
    // Row 5 of the column holds no button.
    EXPECT_FALSE(text_in(im, 2, 5, 0));
    EXPECT_NE(bottom(im, 2, 5, 0), (Colour{240, 240, 240}));
    EXPECT_EQ(face(im, 2, 5, 0), kGray);

    type("end");
    const auto r = s->finish();
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_FALSE(r.timed_out);
}

TEST_F(MenuMode, ACommandTypedOrClickedIsTheSameRecord) {
    ASSERT_TRUE(start("")) << show(s->run());
    auto problem_menu = [](const XwdImage& i) {
        // The level's title STANDARD in place of MAIN, then ELASTICITY and HEAT.
        return face(i, 2, 1, 0) == Colour{180, 129, 129} && text_in(i, 2, 2, 0) &&
               text_in(i, 2, 3, 0) && face(i, 2, 2, 0) == kGray && !text_in(i, 2, 4, 0);
    };
    type("standard");
    ASSERT_TRUE(logged("STANDARD")) << show(s->run());
    EXPECT_TRUE(problem_menu(shot_until(problem_menu)));
    type("end");
    ASSERT_TRUE(logged("END")) << show(s->run());
    click(547, 83);
    ASSERT_TRUE(logged("STANDARD", 2)) << show(s->run());
    EXPECT_TRUE(problem_menu(shot_until(problem_menu)));
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.last_line("decks/job.err"), "   ***** RUN COMPLETED SUCCESSFULLY *****") << show(r);
    const auto log = r.lines("decks/job.out");
    EXPECT_EQ(std::count(log.begin(), log.end(), "STANDARD"), 2) << r.file("decks/job.out");
    const auto hist = r.history();
    EXPECT_EQ(std::count(hist.begin(), hist.end(), "STANDARD"), 2);
}

// The line of a grid file that starts element nel's entry, and the nicknames after it.
std::string nicknames(const std::vector<std::string>& grid, int nel) {
    char head[16];
    std::snprintf(head, sizeof head, "   %4d", nel);
    for (std::size_t i = 0; i + 1 < grid.size(); ++i)
        if (grid[i].rfind(head, 0) == 0 && grid[i].size() <= 11) return grid[i + 1];
    return "";
}

// The number after a line of its own.
std::string after(const std::vector<std::string>& grid, const std::string& heading) {
    auto at = std::find(grid.begin(), grid.end(), heading);
    return at != grid.end() && at + 1 != grid.end() ? *(at + 1) : "";
}

// The number at the end of the last log line that starts with head.
int last_number(const RunResult& r, const std::string& head) {
    int n = 0;
    for (const std::string& l : r.lines("decks/job.out")) {
        const std::size_t at = l.find(head);
        if (at != std::string::npos) n = std::atoi(l.c_str() + at + head.size());
    }
    return n;
}

TEST_F(MenuMode, TheMeshLevelsTakeElementsByMousePick) {
    ASSERT_TRUE(start(kSquare)) << show(s->run());
    type("mesh");
    ASSERT_TRUE(logged("MESH")) << show(s->run());
    XwdImage im = shot_until([](const XwdImage& i) { return i.near(225, 254, 1, kBlack); });
    EXPECT_TRUE(im.near(225, 254, 1, kBlack));
    EXPECT_EQ(im.at(155, 254), kWhite);

    type("refine");
    click(155, 254);
    click(440, 254);
    ASSERT_TRUE(logged("REFINE,")) << show(s->run());
    im = shot_until([](const XwdImage& i) { return i.near(155, 289, 1, kBlack); });
    EXPECT_TRUE(im.near(155, 289, 1, kBlack));

    type("unrefine");
    click(120, 289);
    ASSERT_TRUE(logged("UNREFINE,")) << show(s->run());
    im = shot_until([](const XwdImage& i) { return !i.near(155, 289, 1, kBlack); });
    EXPECT_FALSE(im.near(155, 289, 1, kBlack));

    type("refine");
    click(155, 254);
    click(440, 254);
    ASSERT_TRUE(logged("REFINE,", 3)) << show(s->run());

    type("enrich");
    click(171, 344);
    click(295, 114);
    click(440, 254);
    ASSERT_TRUE(logged("ENRICH,")) << show(s->run());
    im = shot_until([](const XwdImage& i) { return i.at(295, 114) == Colour{255, 162, 0}; });
    EXPECT_EQ(im.at(295, 114), (Colour{255, 162, 0}));

    type("end");
    type("end");
    ASSERT_TRUE(s->wait_for_file("output.grid", "INITIAL NUMBER OF ELEMENTS")) << show(s->run());
    const auto r = quit();
    ASSERT_EQ(r.status, 0) << show(r);
    const int m = last_number(r, "ENRICH,");
    bool enriched = false;
    for (const std::string& l : r.lines("decks/job.out"))
        enriched |= l.substr(std::min(l.find_first_not_of(' '), l.size())) ==
                    "ENRICH," + std::to_string(m) + ",ORDER=3";
    EXPECT_TRUE(enriched) << r.file("decks/job.out");
    const auto grid = r.lines("output.grid");
    EXPECT_EQ(after(grid, "  NUMBER OF ELEMENTS"), " 7") << r.file("output.grid");
    const std::string nicks = nicknames(grid, m);
    ASSERT_FALSE(nicks.empty()) << r.file("output.grid");
    EXPECT_EQ(nicks.substr(nicks.size() - 2), "03") << nicks;

    // The log, as the deck of a command-mode run, makes the same grid file.
    Project again;
    again.files["decks/job.com"] = r.file("decks/job.out");
    again.input = "job\nQUIT\n";
    const auto r2 = run_kavren(again);
    EXPECT_EQ(r2.status, 0) << show(r2);
    EXPECT_EQ(r2.file("output.grid"), r.file("output.grid"));
}

TEST_F(MenuMode, AWindowZoomedByClicksIsLoggedWithItsPlotAndReplays) {
    ASSERT_TRUE(start(kSquare)) << show(s->run());
    type("mesh");
    ASSERT_TRUE(logged("MESH")) << show(s->run());
    shot_until([](const XwdImage& i) { return i.near(225, 254, 1, kBlack); });
    type("plot");
    type("laser=z1");
    ASSERT_TRUE(logged("LASER=Z1")) << show(s->run());
    type("plot");
    type("zoom,laser=z2");
    click(155, 254);
    click(295, 114);
    // The label record goes to the log with the window of the two clicks.
    ASSERT_TRUE(logged("LASER=Z2")) << show(s->run());
    type("end");
    type("end");
    ASSERT_TRUE(s->wait_for_file("output.grid", "INITIAL NUMBER OF ELEMENTS")) << show(s->run());
    const auto r = quit();
    ASSERT_EQ(r.status, 0) << show(r);
    const auto log = r.lines("decks/job.out");
    const auto zoom = std::find_if(log.begin(), log.end(), [](const std::string& l) {
        return l.size() >= 5 && l.compare(l.size() - 5, 5, "ZOOM/") == 0;
    });
    ASSERT_NE(zoom, log.end()) << r.file("decks/job.out");
    ASSERT_GE(log.end() - zoom, 4) << r.file("decks/job.out");
    EXPECT_NE(zoom[1].find(','), std::string::npos) << zoom[1];
    EXPECT_NE(zoom[3].find("LASER=Z2"), std::string::npos) << zoom[3];

    // The log as the deck of another run zooms to the same window: a deck
    // gives the window by its numbers.
    const auto r2 = run_log(r);
    EXPECT_EQ(r2.status, 0) << show(r2);
    EXPECT_EQ(r2.file("decks/job.out"), r.file("decks/job.out"));
    EXPECT_EQ(r2.file("decks/job.err"), r.file("decks/job.err")) << show(r2);
    ASSERT_TRUE(r.exists("print/z2"));
    EXPECT_EQ(r2.file("print/z2"), r.file("print/z2"));
    EXPECT_NE(r2.file("print/z2"), r2.file("print/z1"));
}

TEST_F(MenuMode, AnIncludedPlotGoesToItsFileOnly) {
    ASSERT_TRUE(start(kSquare)) << show(s->run());
    type("mesh");
    ASSERT_TRUE(logged("MESH")) << show(s->run());
    XwdImage before = shot_until([](const XwdImage& i) { return i.near(225, 254, 1, kBlack); });
    // The include file is written into the working directory now.
    {
        std::FILE* f = std::fopen((s->run().dir / "DECKS/INC1.INC").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("PLOT\nLASER=INC1\n", f);
        std::fclose(f);
    }
    type("include,inc1");
    ASSERT_TRUE(logged("# END OF INCLUDE")) << show(s->run());
    ASSERT_TRUE(wait([&] { return s->run().exists("print/inc1"); })) << show(s->run());
    const XwdImage after_inc = shot();
    for (int y = pxy(93); y < pxy(25); y += 7)
        for (int x = 0; x < pxx(100); x += 7)
            ASSERT_EQ(after_inc.at(x, y), before.at(x, y)) << x << " " << y;
    type("");  // an empty line keeps the level waiting
    // Line 1 holds its prompt alone; what is typed shows right of it.
    const XwdImage prompt = shot();
    int arrow = pxx(5);
    for (int y = pxy(8); y <= pxy(5); ++y)
        for (int x = pxx(5); x <= pxx(30); ++x)
            if (prompt.at(x, y) == kBlack) arrow = std::max(arrow, x);
    xdo({"mousemove", "--window", id, "300", "300"});
    xdo({"type", "--delay", "20", "abc"});
    auto abc = [&](const XwdImage& i) {
        return any(i, arrow + 2, pxy(8), pxx(30), pxy(5), kBlack);
    };
    EXPECT_TRUE(abc(shot_until(abc)));
    xdo({"key", "Return"});
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

TEST_F(MenuMode, HistClickedListsTheRecordsForTheHelpWindow) {
    ASSERT_TRUE(start("STANDARD\nEND\n")) << show(s->run());
    click(pxx(108), pxy(81.5));
    ASSERT_TRUE(s->wait_for_output("IN FAKE XGSAVE")) << show(s->run());
    s->write("");
    ASSERT_TRUE(s->wait_for_output("IN FAKE XGHELP")) << show(s->run());
    s->write("");
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
    const auto help = r.lines("data/help");
    ASSERT_GE(help.size(), 2u) << r.file("data/help");
    EXPECT_EQ(help[0], "  1 * STANDARD");
}

// A directory in place of data/help: the help window still comes, and the
// listing not written fails the run at its end.
TEST_F(MenuMode, AHistoryListingThatCannotBeOpenedFailsTheRun) {
    ASSERT_TRUE(launch("STANDARD\nEND\nH\nQUIT\n", {{"data/help/keep", ""}})) << show(s->run());
    type("job");
    ASSERT_TRUE(s->wait_for_output("IN FAKE XGSAVE")) << show(s->run());
    s->write("");
    ASSERT_TRUE(s->wait_for_output("IN FAKE XGHELP")) << show(s->run());
    s->write("");
    const auto r = s->finish();
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_TRUE(
        contains_line(split_lines(r.err), " *** UNABLE TO OPEN FILE data/help: Is a directory"))
        << show(r);
    EXPECT_EQ(r.last_line("decks/job.err"),
              "   ***** RUN ENDED WITH FILES NOT WRITTEN: data/help *****")
        << show(r);
}

TEST_F(MenuMode, ALineLongerThanTheCommandAreaIsDrawnInsideIt) {
    ASSERT_TRUE(start("")) << show(s->run());
    // A comment of 150 characters; the edit line keeps its first 74 after
    // the prompt.
    std::string line = "#";
    while (line.size() < 150) line += static_cast<char>('A' + line.size() % 26);
    // Beside the command area, the column's background up to the outline of
    // the window's box.
    auto nothing_beside = [](const XwdImage& i) {
        for (int y = pxy(17) + 1; y < pxy(2); ++y)
            for (int x = pxx(100) + 2; x < pxx(133); ++x)
                if (!(i.at(x, y) == kGray)) return false;
        return true;
    };
    // Line 1 shows the tail of the text, which reaches the end of its box.
    auto tail = [](const XwdImage& i) {
        return any(i, pxx(90), pxy(8) + 2, pxx(98), pxy(5), kBlack);
    };
    xdo({"mousemove", "--window", id, "300", "300"});
    xdo({"type", "--delay", "10", line});
    XwdImage im = shot_until([&](const XwdImage& i) { return tail(i) && nothing_beside(i); });
    EXPECT_TRUE(tail(im));
    EXPECT_TRUE(nothing_beside(im));
    xdo({"key", "Return"});
    ASSERT_TRUE(logged(line.substr(0, 74))) << show(s->run());
    // Line 1 is empty again, and nothing stayed beside the command area.
    auto after = [&](const XwdImage& i) { return !tail(i) && nothing_beside(i); };
    im = shot_until(after);
    EXPECT_TRUE(after(im));
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.lines("decks/job.out"), line.substr(0, 74)))
        << r.file("decks/job.out");
}

TEST_F(MenuMode, AnUnknownWordAtTheMainMenuIsAnErrorWithoutTheOptionList) {
    ASSERT_TRUE(start("")) << show(s->run());
    type("bogus");
    ASSERT_TRUE(s->wait_for_output(" RETYPE COMMAND")) << show(s->run());
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(contains_line(r.lines("decks/job.err"), " *** UNKNOWN OPTION ***")) << show(r);
    EXPECT_FALSE(contains_text(r.out, "CURRENT OPTIONS ARE:")) << show(r);
}

TEST_F(MenuMode, AMappedAgainWindowIsRepaintedApartFromThePlot) {
    ASSERT_TRUE(start("STANDARD\nHEAT\n")) << show(s->run());
    type("# ready");
    ASSERT_TRUE(logged("# READY")) << show(s->run());
    const XwdImage before = shot_until([](const XwdImage& i) { return text_in(i, 2, 3, 0); });
    xdo({"windowunmap", "--sync", id});
    xdo({"windowmap", "--sync", id});
    // The command area and the menu column with the mark. A line's glyphs
    // reach a pixel above its own box, which the box of the line above paints
    // over when it is drawn later; the repaint draws the texts without boxes,
    // so a few such pixels may differ.
    std::string differs;
    auto same = [&](const XwdImage& i) {
        int n = 0;
        differs.clear();
        for (int y = 0; y < 450; ++y)
            for (int x = 0; x < 600; ++x) {
                const bool area = (y > pxy(17) && x < pxx(100)) || x > pxx(100);
                if (area && !(i.at(x, y) == before.at(x, y))) {
                    ++n;
                    differs += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                }
            }
        return n <= 8;
    };
    EXPECT_TRUE(same(shot_until(same))) << differs;
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

TEST_F(MenuMode, AnEnlargedWindowIsRepaintedWhole) {
    ASSERT_TRUE(start(kSquare)) << show(s->run());
    // A plot leaves its clip behind: the whole window of the old size.
    type("mesh");
    ASSERT_TRUE(logged("MESH")) << show(s->run());
    shot_until([](const XwdImage& i) { return i.near(225, 254, 1, kBlack); });
    xdo({"windowsize", "--sync", id, "800", "600"});
    // Percent point (p, q) is now pixel (6 p, 600 - 6 q). Beyond the old
    // size: the column's background, the face of HELP, the prompt of line 1
    // and the strip below the command area.
    auto whole = [](const XwdImage& i) {
        return i.width == 800 && i.height == 600 && i.at(609, 300) == kGray &&
               i.most_frequent(628, 88, 668, 98) == Colour{131, 180, 177} &&
               i.at(400, 595) == kGray && any(i, 30, 550, 90, 575, kBlack);
    };
    XwdImage im;
    MenuMode::wait([&] {
        im = shot();
        return whole(im);
    });
    EXPECT_TRUE(whole(im)) << "column " << im.at(609, 300).r << " HELP "
                           << im.most_frequent(628, 88, 668, 98).r << " strip "
                           << im.at(400, 595).r;
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

// The window's furniture in a window of height h, percent point (p, q)
// being pixel (p h / 100, h - q h / 100): the background, the command area
// white inside a black outline, the logo's panel and the mark; with the main
// menu, also the face of HELP and the text of its entries. What is wrong, or
// empty.
std::string furniture_fault(const XwdImage& i, int h, bool main_menu) {
    auto x = [&](double p) { return static_cast<int>(p * h / 100.0); };
    auto y = [&](double q) { return h - static_cast<int>(q * h / 100.0); };
    const Colour kPanel{131, 180, 177};
    auto black_in = [&](double p0, double q0, double p1, double q1) {
        for (int yy = y(q1); yy <= y(q0); ++yy)
            for (int xx = x(p0); xx <= x(p1); ++xx)
                if (i.at(xx, yy) == kBlack) return true;
        return false;
    };
    if (i.height != h) return "height " + std::to_string(i.height);
    if (!(i.at(x(10), y(50)) == kGray)) return "background";
    if (!(i.at(x(50), y(1)) == kGray)) return "strip below the command area";
    if (!(i.at(x(101.5), y(50)) == kGray)) return "column";
    if (!(i.at(x(2.5), y(9.5)) == kWhite)) return "command area";
    if (!i.near(x(50), y(17), 1, kBlack)) return "command area's outline";
    if (!(i.at(x(24.5), y(50)) == kPanel) || !(i.at(x(60), y(50)) == kWhite)) return "logo";
    if (!black_in(110, 95.5, 128, 99)) return "mark";
    if (main_menu) {
        if (!(i.most_frequent(x(104) + 4, y(86) + 4, x(112) - 4, y(83) - 4) == kPanel))
            return "HELP";
        // STANDARD in row 2 of the column.
        if (!black_in(116, 81, 127, 82.5)) return "entries";
    }
    return "";
}

TEST_F(MenuMode, AWindowEnlargedBeforeAProblemIsChosenIsRepaintedWhole) {
    ASSERT_TRUE(launch("")) << show(s->run());
    const struct {
        const char* where;
        int width, height;
    } steps[] = {{"project prompt", 800, 600}, {"main menu", 1000, 750}};
    for (const auto& step : steps) {
        const bool main_menu = std::string(step.where) == "main menu";
        if (main_menu) {
            ASSERT_TRUE(open_project()) << show(s->run());
        }
        xdo({"windowsize", "--sync", id, std::to_string(step.width), std::to_string(step.height)});
        std::string fault;
        wait([&] {
            fault = furniture_fault(shot(), step.height, main_menu);
            return fault.empty();
        });
        EXPECT_EQ(fault, "") << step.where;
    }
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

TEST_F(MenuMode, AWindowDestroyedByAnotherProgramEndsTheRun) {
    ASSERT_TRUE(start("STANDARD\n")) << show(s->run());
    type("# before");
    ASSERT_TRUE(logged("# BEFORE")) << show(s->run());
    xdo({"windowclose", id});
    const auto r = s->finish();
    EXPECT_FALSE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_TRUE(contains_line(split_lines(r.err),
                              "Kavren:  the window on display '" + server.display() + "' is gone"))
        << show(r);
    // The files were closed in order: the log holds what was typed, the error
    // file says where the run ended.
    EXPECT_TRUE(contains_text(r.file("decks/job.out"), "# BEFORE")) << show(r);
    const std::vector<std::string> err = r.lines("decks/job.err");
    EXPECT_TRUE(contains_line(err, "   *** RUN TERMINATED WITHOUT COMPLETION ***")) << show(r);
    EXPECT_TRUE(contains_line(err, "       TERMINATION OCCURED IN ROUTINE--XWINDOW")) << show(r);
}

// Black pixels in the box of percent corners (p0, q0)-(p1, q1) of a window of
// height h.
bool black_in(const XwdImage& i, int h, double p0, double q0, double p1, double q1) {
    const int x0 = static_cast<int>(p0 * h / 100.0), x1 = static_cast<int>(p1 * h / 100.0);
    const int y0 = h - static_cast<int>(q1 * h / 100.0), y1 = h - static_cast<int>(q0 * h / 100.0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (i.at(x, y) == kBlack) return true;
    return false;
}

// What is not the column's background beside the buttons of a window of
// height h: right of column 2 (its buttons end at 128 percent) and between the
// two columns (113 to 115 percent), over the rows of the column. Empty when
// all is background.
std::string beside_buttons(const XwdImage& i, int h) {
    auto px = [&](double p) { return static_cast<int>(p * h / 100.0); };
    const int top = h - px(89), bottom = h - px(86 - 3 * 16);
    for (int y = top; y <= bottom; ++y) {
        for (int x = px(128) + 1; x < px(133); ++x)
            if (!(i.at(x, y) == kGray))
                return "right of column 2 at " + std::to_string(x) + "," + std::to_string(y);
        for (int x = px(113) + 1; x < px(115) - 1; ++x)
            if (!(i.at(x, y) == kGray))
                return "between the columns at " + std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

// The labels of the column are cut at their buttons' edges: after STANDARD
// and HEAT at 800 x 600 nothing of ELASTICITY, OPTIONS or DOWN stays beside
// the buttons.
TEST_F(MenuMode, LabelsStayInsideTheirButtons) {
    ASSERT_TRUE(start("")) << show(s->run());
    xdo({"windowsize", "--sync", id, "800", "600"});
    // The repaint at the new size: HELP's face at its place.
    wait([&] {
        const XwdImage i = shot();
        return i.height == 600 && i.most_frequent(628, 88, 668, 98) == Colour{131, 180, 177};
    });
    type("standard");
    ASSERT_TRUE(logged("STANDARD")) << show(s->run());
    // ELASTICITY and HEAT in rows 2 and 3 below the title STANDARD;
    // ELASTICITY is wider than its button.
    XwdImage im;
    wait([&] {
        im = shot();
        return im.height == 600 && black_in(im, 600, 116, 78, 127, 79.5);
    });
    EXPECT_EQ(beside_buttons(im, 600), "");
    type("heat");
    ASSERT_TRUE(logged("HEAT")) << show(s->run());
    // The ANALYSIS menu below the path STANDARD, ANALYSIS: its seven entries
    // in rows 3 to 9.
    std::string fault = "no picture";
    wait([&] {
        im = shot();
        if (im.height != 600 || !black_in(im, 600, 116, 60, 127, 61.5)) return false;
        fault = beside_buttons(im, 600);
        return fault.empty();
    });
    EXPECT_EQ(fault, "");
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

// At 640 x 480 a long line that leaves the top line leaves nothing of itself
// beside the shorter ones.
TEST_F(MenuMode, ALongLineLeavesNoFragmentInTheCommandArea) {
    ASSERT_TRUE(start("")) << show(s->run());
    xdo({"windowsize", "--sync", id, "640", "480"});
    wait([&] { return shot().height == 480; });
    // Brackets and bars reach the top of the font's glyphs.
    std::string line = "#";
    while (line.size() < 60) line += "([|])";
    type(line);
    ASSERT_TRUE(logged("#([|])")) << show(s->run());
    for (int n = 1; n <= 3; ++n) type("#a");
    ASSERT_TRUE(logged("#A", 3)) << show(s->run());
    // Lines 2 to 4 hold "   -+ #A" alone: white from 30 percent on, up to the
    // area's outline.
    auto clean = [](const XwdImage& i) {
        const int h = 480;
        for (int y = h - static_cast<int>(16.5 * h / 100.0); y <= h - static_cast<int>(6.0 * h / 100.0);
             ++y)
            for (int x = static_cast<int>(0.30 * h); x <= static_cast<int>(0.97 * h); ++x)
                if (!(i.at(x, y) == kWhite)) return false;
        return true;
    };
    // The last "#A" is on line 2.
    auto settled = [](const XwdImage& i) { return i.height == 480 && black_in(i, 480, 5, 8, 25, 9.5); };
    XwdImage im;
    wait([&] {
        im = shot();
        return settled(im) && clean(im);
    });
    EXPECT_TRUE(settled(im));
    EXPECT_TRUE(clean(im));
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

// The name typed at the project prompt shows on the title line at once.
TEST_F(MenuMode, TheProjectNameShowsWithoutARepaint) {
    ASSERT_TRUE(launch("")) << show(s->run());
    // "PROJECT:" from the repaint of the window's first expose, the name blank.
    auto label = [](const XwdImage& i) { return black_in(i, 450, 2, 95, 17, 97); };
    XwdImage im = shot_until(label);
    ASSERT_TRUE(label(im));
    // The name: black right of the label's colon, whatever the font.
    int colon = pxx(2);
    for (int y = pxy(97); y <= pxy(95); ++y)
        for (int x = pxx(2); x <= pxx(27); ++x)
            if (im.at(x, y) == kBlack) colon = std::max(colon, x);
    auto name = [&](const XwdImage& i) {
        return any(i, colon + 2, pxy(97), pxx(27), pxy(95), kBlack);
    };
    EXPECT_FALSE(name(im));
    ASSERT_TRUE(open_project()) << show(s->run());
    im = shot_until(name);
    EXPECT_TRUE(name(im));
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

// Keys that give control characters do not reach the record: a line feed, a
// tab and Escape typed in the project's name leave the name "job".
TEST_F(MenuMode, ControlKeysDoNotReachTheProjectName) {
    ASSERT_TRUE(launch("")) << show(s->run());
    xdo({"mousemove", "--window", id, "300", "300"});
    xdo({"type", "--delay", "20", "jo"});
    xdo({"key", "Linefeed", "Tab", "Escape"});
    xdo({"type", "--delay", "20", "b"});
    xdo({"key", "Return"});
    ASSERT_TRUE(s->wait_for_output("END OF INPUT FILE")) << show(s->run());
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(r.exists("decks/job.out")) << show(r);
    for (const auto& e : std::filesystem::recursive_directory_iterator(r.dir)) {
        const std::string n = e.path().filename().string();
        const bool control = std::any_of(n.begin(), n.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 32 || u == 127 || (u >= 128 && u < 160);
        });
        EXPECT_FALSE(control) << e.path();
    }
}

// The square solved for exp(x + y)/9, its errors measured, at the EXECUTE
// level: legend values of seven digits.
const char* const kSolvedSquare =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
    "END\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\nBOUNDARY\n"
    "BOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=5,IJ=3,1,3,3\nBOUNDARY=6,IJ=1,3,3,3\nBOUNDARY=4,IJ=1,1,1,3\n"
    "END\nEND\n%\nOMEGA=EXP(X+Y)/9\nOMEGAX=OMEGA\nOMEGAY=OMEGA\nOMEGAXX=OMEGA\nOMEGAYY=OMEGA\n"
    "OMEGAXY=OMEGA\n%\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\n";

// kSolvedSquare on a square of side 0.0017 with the profile BOT along its
// bottom: the profile's axis reaches 0.00175, a label of seven characters.
const char* const kSmallSolvedSquare =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n"
    "XY,0,0,XY,0.0017,0,XY,0.0017,0.0017,XY,0,0.0017\nEND\nEND\nELEMENT\nILOOP=2\nJLOOP=2\n"
    "LINEAR,1,1\nENDLOOPS\nEND\nBOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nBOUNDARY=5,IJ=3,1,3,3\n"
    "BOUNDARY=6,IJ=1,3,3,3\nBOUNDARY=4,IJ=1,1,1,3\nEND\nSETS\nPROFILE=BOT\nADD,1,SIDE=1,LOOP=2\n"
    "END\nEND\n%\nOMEGA=EXP(X+Y)/9\nOMEGAX=OMEGA\nOMEGAY=OMEGA\nOMEGAXX=OMEGA\nOMEGAYY=OMEGA\n"
    "OMEGAXY=OMEGA\n%\nEXECUTE\nNDIMEN=2\nNRBREAKS=0\nSOLVE\nERREST\n";

// The pixels of a that differ from b beside the plot: right of the frame's
// outline at 100 percent, and above the frame, on the title's row; the first
// few named, empty when none do.
std::string beside_plot_differs(const XwdImage& a, const XwdImage& b) {
    int n = 0;
    std::string where;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 600; ++x)
            if ((x > pxx(100) || y < pxy(93)) && !(a.at(x, y) == b.at(x, y)) && ++n <= 5)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return n == 0 ? "" : std::to_string(n) + " pixels differ:" + where;
}

// At the window's starting size texts can run past the boxes they belong to:
// the last label of a colour scale or of an axis past the frame, a long title
// past its panel, a legend line no font fits past 130 percent. A plot leaves
// nothing of the plot before: beside the plot, the window after the second
// plot drawn alone, the session's first, is the window after the first plot
// and then the second again.
struct PlotAfterPlot {
    const char* name;
    const char* deck;
    const char* first;
    const char* second;
};

const PlotAfterPlot kPlotsAfterPlots[] = {
    {"error_map_after_solution", kSolvedSquare, "twodim", "diserr=2"},
    {"solution_after_error_map", kSolvedSquare, "diserr=2", "twodim"},
    // Sixteen bands: the last label, 0.012375, at 92 percent. The second
    // map takes as many levels as it would alone.
    {"error_map_after_sixteen_bands", kSolvedSquare, "diserr=3", "diserr=1,level=13"},
    // A word field longer than 8 characters is the plot's title.
    {"solution_after_a_long_title", kSolvedSquare,
     "twodim,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef", "twodim"},
    {"solution_after_a_profile", kSmallSolvedSquare, "profile=bot", "twodim"},
};

void PrintTo(const PlotAfterPlot& c, std::ostream* os) {
    *os << c.name;
}

class APlotAfterAnother : public MenuMode, public ::testing::WithParamInterface<PlotAfterPlot> {};

TEST_P(APlotAfterAnother, LeavesNothingOfTheTextsOfThePlotBefore) {
    const PlotAfterPlot& c = GetParam();
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    // The last legend line, at 20 percent, is the last thing a plot draws.
    auto last_line = [](const XwdImage& i) {
        return any(i, pxx(105), pxy(20) - 10, pxx(110), pxy(20), kBlack);
    };
    ASSERT_TRUE(start(c.deck)) << show(s->run());
    type(c.second);
    type("# drawn");
    ASSERT_TRUE(logged("# DRAWN")) << show(s->run());
    const XwdImage alone = shot_until(last_line);
    ASSERT_TRUE(last_line(alone));
    type(c.first);
    type(c.second);
    type("# drawn");
    ASSERT_TRUE(logged("# DRAWN", 2)) << show(s->run());
    const XwdImage both =
        shot_until([&](const XwdImage& i) { return beside_plot_differs(i, alone).empty(); });
    EXPECT_EQ(beside_plot_differs(both, alone), "");
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

INSTANTIATE_TEST_SUITE_P(MenuMode, APlotAfterAnother, ::testing::ValuesIn(kPlotsAfterPlots),
                         [](const auto& info) { return std::string(info.param.name); });

// A map drawn without its colour scale leaves nothing of the scale of the
// map before: below the picture, down to the command area, the window's
// background alone.
TEST_F(MenuMode, AMapWithoutItsScaleLeavesNothingOfTheScaleBefore) {
    std::string deck = kSolvedSquare;
    deck = deck.substr(0, deck.find("EXECUTE")) + "SOLVE\nFRONTAL\nPOST\nSOLUTION\n";
    ASSERT_TRUE(start(deck)) << show(s->run());
    type("twodim");
    type("reset");
    type("noscale");
    type("# drawn");
    ASSERT_TRUE(logged("# DRAWN")) << show(s->run());
    // Between the command area's outline (17 percent) and the frame's (25).
    std::string left;
    auto background = [&](const XwdImage& i) {
        left.clear();
        for (int y = pxy(25) + 2; y < pxy(17); ++y)
            for (int x = 1; x < pxx(100); ++x)
                if (!(i.at(x, y) == kGray) && left.empty())
                    left = "at " + std::to_string(x) + "," + std::to_string(y);
        return left.empty();
    };
    EXPECT_TRUE(background(shot_until(background))) << left;
    const auto r = quit();
    EXPECT_EQ(r.status, 0) << show(r);
}

TEST(MenuModeStart, ADisplayThatCannotBeOpenedEndsTheRun) {
    const std::string display = testing::unused_display();
    ASSERT_FALSE(display.empty());
    Project p;
    p.config = "MODE=MENU\nDISPLAY=COLOR\nCUSTOM=0\nEND\n";
    p.environment["DISPLAY"] = display;
    p.input = "job\n";
    const auto r = run_kavren(p);
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_NE(r.err.find("Kavren:  unable to open display '" + display + "'"), std::string::npos)
        << show(r);
}

TEST(MenuModeStart, AFaultyConfigurationExplainsItselfOnTheTerminal) {
    Project p;
    p.config = "MODE=MENU\nCUSTOM=0\nEND\n";
    p.environment["DISPLAY"] = testing::unused_display();
    p.input = "job\n";
    const auto r = run_kavren(p);
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_TRUE(contains_line(r.out_lines(), " ** NODE OPTION MISSING         **")) << show(r);
    EXPECT_TRUE(contains_text(r.err, "** NODE OPTION MISSING")) << show(r);
    EXPECT_FALSE(contains_text(r.err, "unable to open display")) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
