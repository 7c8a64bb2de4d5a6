// The window of menu mode on the recording backend: the menu column, the line
// editor with scripted keys and clicks, the text ring and its scrolling, the
// messages in the command area, the repaint and the closing step.
#include "graphics/menu_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "control/command_area.hpp"
#include "control/echo.hpp"
#include "control/menu.hpp"
#include "control/messages.hpp"
#include "graphics_fixture.hpp"
#include "records/control.hpp"
#include "records/reset.hpp"

namespace kavren::testing {
namespace {

class MenuWindowTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        install_command_window();
        blkmen();
        cmode.IMENU = 1;
        cinout.LUIN = cinout.LUKBD;
        open_window();
        drwind();
        screen->drawn.clear();
    }
    void TearDown() override {
        command_window = CommandWindow();
        GraphicsTest::TearDown();
    }
    // A pixel of a percent point.
    int px(double p) { return static_cast<int>(std::lround(p * wsize.WSIZE / 100.0)); }
    void key(char c) { screen->events.push_back({EV_KEY, static_cast<unsigned char>(c), 0, 0}); }
    void keys(const std::string& s) {
        for (char c : s) key(c);
    }
    // A release of mouse button b at percent point (x, y).
    void click(double x, double y, int b = 1) {
        screen->events.push_back({EV_RELEASE, b, px(x), px(y)});
    }
    // A click in the middle of row r of column 2 (a menu entry).
    void click_row(int r, int b = 1) { click(121.5, 87.5 - 3 * r, b); }
    // The line the editor submits: line 2 after its prompt.
    std::string submitted(int menu) {
        int ipick = 0;
        getcom(menu, ipick);
        return std::string(
            cinput.CMDLIN(2).view().substr(6, static_cast<std::size_t>(cinput.LENLIN(2) - 6)));
    }
    // The texts drawn, in order, less those drawn again unchanged at their
    // place (a command-area line drawn again next to a line cleared).
    std::vector<std::string> texts() {
        std::vector<std::string> v;
        std::vector<Drawn> last;
        for (const Drawn& d : screen->of(Drawn::TEXT)) {
            const bool again = std::any_of(last.begin(), last.end(), [&](const Drawn& e) {
                return e.points[0] == d.points[0] && e.text == d.text;
            });
            std::erase_if(last, [&](const Drawn& e) { return e.points[0] == d.points[0]; });
            last.push_back(d);
            if (!again) v.push_back(d.text);
        }
        return v;
    }
    // The row of the menu column a text was drawn in.
    int row_of(const Drawn& d) {
        return static_cast<int>(std::lround((87.0 - 100.0 * d.points[0].y / wsize.WSIZE) / 3.0));
    }
};

TEST_F(MenuWindowTest, MenuTwoAtDepthFourShowsOptionsThePathAndItsEntries) {
    iodati.INDENT = 10;
    for (int d = 1; d <= 3; ++d) mstack.MTITLE(d) = Chars<10>("LEVEL" + std::to_string(d));
    for (int d = 1; d <= 3; ++d) mstack.MTLEN(d) = 6;
    drmenu(2);
    std::vector<std::pair<int, std::string>> column;
    for (const Drawn& d : screen->of(Drawn::TEXT))
        if (100.0 * d.points[0].x / wsize.WSIZE > 114) column.push_back({row_of(d), d.text});
    ASSERT_EQ(column.size(), 17u);
    EXPECT_EQ(column[0], std::make_pair(0, std::string("OPTIONS")));
    EXPECT_EQ(column[1], std::make_pair(1, std::string("LEVEL1")));
    EXPECT_EQ(column[4], std::make_pair(4, std::string("NODES")));
    EXPECT_EQ(column[5], std::make_pair(5, std::string("POINT")));
    EXPECT_EQ(column[16], std::make_pair(16, std::string(" RESET")));
    EXPECT_EQ(iwindo.MENUNO, 2);
    EXPECT_EQ(iwindo.NROWS, 17);

    // A shorter menu next paints the rows below its button in the background.
    screen->drawn.clear();
    drmenu(17);
    EXPECT_EQ(iwindo.NROWS, 2 + 4);
    bool cleared = false;
    for (const Drawn& d : screen->of(Drawn::FILL)) {
        if (d.cell != 12) continue;
        int lo = d.points[0].y, hi = d.points[0].y;
        for (const Pixel& p : d.points) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
        cleared |= std::abs(lo - px(86 - 3 * 17)) <= 1 && std::abs(hi - px(90 - 3 * 6)) <= 1;
    }
    EXPECT_TRUE(cleared);

    // From a file the title is recorded and nothing drawn.
    screen->drawn.clear();
    deck("");
    drmenu(5);
    EXPECT_EQ(mstack.MTITLE(4).trimmed(), "ELEMENT");
    EXPECT_TRUE(screen->drawn.empty());
    EXPECT_EQ(iwindo.MENUNO, 17);
}

// Every label of the column is drawn under a clip of its button's width: a
// label longer than its button is cut at the button's right edge. In height
// the clip holds the button and the rows of the font (ascent 12 and descent 3
// here) at the label's baseline. The clip in force comes back after each label.
TEST_F(MenuWindowTest, EachLabelIsClippedToItsButton) {
    for (const double ws : {450.0, 600.0}) {
        wsize.WSIZE = ws;
        iodati.INDENT = 4;
        mstack.MTITLE(1) = Chars<10>("MAIN");
        mstack.MTLEN(1) = 4;
        screen->drawn.clear();
        dclipoff();
        drmenu(19);  // STANDARD: ELASTICITY and HEAT
        auto pixel = [&](int p) { return static_cast<int>(p * (ws / 100.0)); };
        int labels = 0;
        bool cut = false;
        for (const Drawn& d : screen->drawn) {
            if (d.kind != Drawn::TEXT) {
                // Boxes and bevels are drawn under the whole window's clip.
                EXPECT_EQ(d.clip1.x, static_cast<int>(1.3329999446868896 * ws)) << ws;
                continue;
            }
            const Pixel at = d.points[0];
            const double px = 100.0 * at.x / ws;
            const int col = px < 114 ? 1 : 2;
            const int row = static_cast<int>(std::lround((87.0 - 100.0 * at.y / ws) / 3.0));
            int pad = col == 2 ? 0 : (row <= 3 ? 1 : 2);
            const int x1 = pixel((col == 1 ? 103 : 115) + pad), x2 = pixel((col == 1 ? 113 : 128) - pad);
            const int y1 = std::min(pixel(86 - 3 * row), at.y - 3);
            const int y2 = std::max(pixel(89 - 3 * row), at.y + 12);
            ASSERT_EQ(d.clip_boxes.size(), 1u) << d.text;
            EXPECT_EQ(d.clip_boxes[0], (PixelBox{{x1, y1}, {x2, y2}})) << d.text << " " << ws;
            cut |= at.x + 9 * static_cast<int>(d.text.size()) > x2;
            ++labels;
        }
        EXPECT_EQ(labels, 3 + 2 + 1 + 2 + 2) << ws;  // fixed, scroll, OPTIONS, path, entries
        EXPECT_TRUE(cut) << ws;                      // ELASTICITY is wider than its button
    }
}

// The window's font is fitted to the column's labels: 9x15, the font asked
// for, where every label fits its button in it, as at 1000 x 750; otherwise
// the largest misc fixed font in which they all fit and whose rows fit the
// column's, chosen again when the window is resized. Every label of the main
// menu and of the MESH level is then drawn whole. Where no font fits, the
// font that cuts least stays and the labels are cut.
TEST_F(MenuWindowTest, TheFontIsFittedToTheLabelsAtTheWindowsSize) {
    std::map<std::string, FontShape> without_9x15 = misc_fixed_fonts();
    without_9x15.erase("9x15");
    const struct {
        const char* what;
        double ws;  // the height the window is resized to from 450
        std::map<std::string, FontShape> fonts;
        std::string font;
        bool whole;
    } cases[] = {
        {"600 x 450, the start-up size", 450, misc_fixed_fonts(), "5x8", true},
        {"800 x 600", 600, misc_fixed_fonts(), "7x13", true},
        {"1000 x 750", 750, misc_fixed_fonts(), "9x15", true},
        {"9x15 missing", 750, without_9x15, "8x13", true},
        {"9x15 alone", 450, {{"9x15", {9, {12, 3}}}}, "9x15", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen->server_fonts = c.fonts;
        wsize.WSIZE = 450.0;
        drwind();
        if (c.ws != 450.0) {
            screen->events.push_back({EV_RESIZE, 0, static_cast<int>(c.ws * 4 / 3), int(c.ws)});
            key('q');
            int kind = 0;
            char ch = 0;
            Arr1<int, 2> ixy;
            mlocat(kind, ch, ixy);
            ASSERT_EQ(wsize.WSIZE, c.ws);
        }
        EXPECT_EQ(screen->font, c.font);
        const FontShape shape = c.fonts.at(c.font);
        if (c.whole) {
            EXPECT_LE(shape.extent.ascent + shape.extent.descent, int(3 * c.ws / 100));
        }
        mstack.MTITLE(1) = Chars<10>("MAIN");
        mstack.MTLEN(1) = 4;
        mstack.MTITLE(2) = Chars<10>("ANALYSIS");
        mstack.MTLEN(2) = 8;
        // The main menu at depth 1; the MESH level at depth 3.
        for (const auto& [menu, indent, labels] : {std::tuple{18, 1, 10}, std::tuple{16, 7, 19}}) {
            iodati.INDENT = indent;
            screen->drawn.clear();
            drmenu(menu);
            const std::vector<Drawn> drawn = screen->of(Drawn::TEXT);
            EXPECT_EQ(static_cast<int>(drawn.size()), labels) << menu;
            bool cut = false;
            for (const Drawn& d : drawn) {
                EXPECT_EQ(d.font, c.font) << d.text;
                const int end = d.points[0].x + shape.char_width * static_cast<int>(d.text.size());
                if (c.whole) {
                    EXPECT_LE(end, label_button_right(d.points[0], c.ws)) << d.text;
                }
                cut |= end > label_button_right(d.points[0], c.ws);
            }
            EXPECT_EQ(cut, !c.whole) << menu;
        }
    }
}

// A command-area line is cleared as tall as the font before it is drawn: with
// a font of ascent 12 and descent 3, more than the line's 3 percent box.
TEST_F(MenuWindowTest, ALineIsClearedToTheFullHeightOfTheFont) {
    for (const double ws : {450.0, 480.0}) {
        wsize.WSIZE = ws;
        for (int k = 1; k <= 4; ++k) {
            screen->drawn.clear();
            viewline(k, "   -> " + std::string(40, 'M'));
            const std::vector<Drawn> texts = screen->of(Drawn::TEXT);
            ASSERT_FALSE(texts.empty());
            const int y = texts[0].points[0].y;
            bool cleared = false;
            for (const Drawn& d : screen->drawn) {
                if (d.kind == Drawn::TEXT) break;
                if (d.kind != Drawn::FILL || d.cell != 1) continue;
                int lo = d.points[0].y, hi = lo, left = d.points[0].x, right = left;
                for (const Pixel& p : d.points) {
                    lo = std::min(lo, p.y), hi = std::max(hi, p.y);
                    left = std::min(left, p.x), right = std::max(right, p.x);
                }
                cleared |= lo <= y - 3 && hi >= y + 12 &&
                           left == static_cast<int>(5 * (ws / 100.0)) &&
                           right == static_cast<int>(98 * (ws / 100.0));
            }
            EXPECT_TRUE(cleared) << "line " << k << " at " << ws;
        }
    }
}

// The clear of a line as tall as the font takes the descenders of the line
// above and the tops of the line below where the lines are closer than the
// font is tall: both are drawn again after it.
TEST_F(MenuWindowTest, TheLinesNextToALineClearedAreDrawnAgain) {
    viewline(3, "   -> jog");
    viewline(1, "   -> yes");
    screen->drawn.clear();
    viewline(2, "   -> pq");
    std::vector<std::string> after_fill;
    bool filled = false;
    for (const Drawn& d : screen->drawn) {
        filled |= d.kind == Drawn::FILL;
        if (filled && d.kind == Drawn::TEXT) after_fill.push_back(d.text);
    }
    EXPECT_EQ(after_fill, (std::vector<std::string>{"   -> pq", "   -> yes", "   -> jog"}));
    // Not after the command area was painted over.
    cinput.CMDLIN(2) = Line80("   -+ X");
    cinput.LENLIN(2) = 7;
    screen->drawn.clear();
    ffldou(0, MSG_INFO, "NEW");
    for (const std::string& t : texts()) EXPECT_NE(t, "   -> yes");
}

// What the screen shows of a line is kept with the run: a line of the run
// before is not drawn again next to a line of a new run (reset_run).
TEST_F(MenuWindowTest, ALineShownInOneRunIsNotDrawnAgainInTheNext) {
    viewline(1, "   -> yes");
    reset_run();
    wsize.WSIZE = 750.0;
    machine.ICOLOR = 1;
    cmode.IMENU = 1;
    claser.ISCRN = 1;
    screen->drawn.clear();
    viewline(2, "   -> pq");
    EXPECT_EQ(texts(), std::vector<std::string>{"   -> pq"});
}

// Keys that give control characters are not typed into the line: a project
// name or a command cannot hold a line feed, a tab or Escape's code. BackSpace
// deletes as '\' does.
TEST_F(MenuWindowTest, ControlCharactersAreNotTypedIntoTheLine) {
    const std::string typed = std::string("w\n\t") + char(0x9B) + char(0x7F) + char(0x01) + "x";
    keys(typed);
    key('\r');
    EXPECT_EQ(submitted(0), "wx");
    keys("ab");
    key('\b');
    keys("c");
    key('\r');
    EXPECT_EQ(submitted(0), "ac");
}

struct EditCase {
    const char* name;
    int menu;
    std::vector<ScreenEvent> events;  // percent positions for clicks
    std::string record;
};

TEST_F(MenuWindowTest, TheLineEditorBuildsTheRecord) {
    iodati.INDENT = 4;  // depth 2
    auto k = [](char c) { return ScreenEvent{EV_KEY, static_cast<unsigned char>(c), 0, 0}; };
    // Row of entry i of a menu at depth 2 is i + 1; its middle in percent.
    auto entry = [](int i, int b) { return ScreenEvent{EV_RELEASE, b, 1215, 875 - 30 * (i + 1)}; };
    const EditCase cases[] = {
        {"delete", 0, {k('A'), k('B'), k('C'), k('\\'), k('\\'), k('\r')}, "A"},
        {"plot zoom", 2, {entry(9, 3), entry(10, 1)}, "PLOT, ZOOM"},
        {"empty space", 2, {k('A'), k('B'), {EV_RELEASE, 1, 500, 500}}, "AB"},
        {"button 3 elsewhere waits", 2, {k('X'), {EV_RELEASE, 3, 500, 500}, k('\r')}, "X"},
        {"hist", 2, {{EV_RELEASE, 1, 1080, 805}}, "H  "},
        {"end after a word", 2, {entry(2, 3), {EV_RELEASE, 1, 1080, 775}}, "POINT,END"},
    };
    for (const EditCase& c : cases) {
        screen->events.clear();
        for (ScreenEvent e : c.events) {
            if (e.kind == EV_RELEASE) {
                e.x = px(e.x / 10.0);
                e.y = px(e.y / 10.0);
            }
            screen->events.push_back(e);
        }
        EXPECT_EQ(submitted(c.menu), c.record) << c.name;
        EXPECT_EQ(cinput.LENLIN(1), 6) << c.name;
        EXPECT_TRUE(screen->events.empty()) << c.name;
    }
    EXPECT_EQ(cinput.CMDLIN(1).trimmed(), "   ->");
}

TEST_F(MenuWindowTest, DeletingOnAnEmptyLineKeepsThePrompt) {
    key('\\');
    key('\\');
    key('Q');
    key('\r');
    EXPECT_EQ(submitted(0), "Q");
    EXPECT_EQ(cinput.CMDLIN(2).view().substr(0, 4), "   -");
}

TEST_F(MenuWindowTest, TheEditLineHoldsEightyColumns) {
    keys(std::string(100, 'K'));
    key('\r');
    int ipick = 0;
    getcom(0, ipick);
    EXPECT_EQ(cinput.LENLIN(2), 80);
    // A picked entry that would not fit leaves the line as it was.
    keys(std::string(72, 'K'));
    click_row(3, 3);  // ARC, entry 3 of menu 2 at depth 1: ",ARC," would pass column 80
    key('\r');
    getcom(2, ipick);
    EXPECT_EQ(cinput.LENLIN(2), 78);
}

TEST_F(MenuWindowTest, ALineTooLongForItsBoxShowsWhatFits) {
    // 93 percent of 450 pixels holds 46 characters of 9 pixels.
    const std::string line = "   -> " + std::string(30, 'A') + std::string(30, 'B');
    keys(line.substr(6));
    key('\\');
    key('\r');
    int ipick = 0;
    getcom(0, ipick);
    EXPECT_EQ(cinput.CMDLIN(2).view().substr(0, 65), line.substr(0, 65));
    std::vector<std::string> t = texts();
    ASSERT_GE(t.size(), 6u);
    t.erase(t.begin(), t.end() - 6);
    // Line 1 shows the tail that ends at the cursor, before and after the
    // deletion; then lines 4, 3 and 2 move up, line 2 cut at the box's end,
    // and line 1 is empty.
    EXPECT_EQ(t, (std::vector<std::string>{line.substr(66 - 46), line.substr(65 - 46, 46), "   ->",
                                           "   ->", line.substr(0, 46), "   -> "}));

    // A typed blank at the cursor is the last column shown.
    cinput.CMDLIN(1) = Line80(line);
    cinput.LENLIN(1) = 67;
    EXPECT_EQ(command_text(1, cinput.CMDLIN(1).view()), line.substr(67 - 46) + " ");

    // The repaint after a resize to 600 pixels high shows 62 characters.
    wsize.WSIZE = 600.0;
    screen->drawn.clear();
    redraws();
    t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), line.substr(0, 62)), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), line.substr(67 - 62) + " "), t.end());
}

TEST_F(MenuWindowTest, UpWithFewerThanFourLinesDrawsNothing) {
    for (int i = 0; i < 3; ++i) echo_line("L" + std::to_string(i));
    screen->drawn.clear();
    scrollup();
    EXPECT_EQ(cbuftext.IVIEW, 3);
    EXPECT_TRUE(screen->of(Drawn::TEXT).empty());
}

TEST_F(MenuWindowTest, TheRingWrapsAfterOneHundredLinesAndUpShowsTheOldest) {
    for (int i = 1; i <= 101; ++i) echo_line("L" + std::to_string(i));
    EXPECT_EQ(cbuftext.ILAST, 1);
    EXPECT_EQ(cbuftext.IWRAP, 1);
    screen->drawn.clear();
    // UP clicked in the column.
    click(108, 69.5);
    key('\r');
    int ipick = 0;
    getcom(0, ipick);
    std::vector<std::string> shown;
    for (const std::string& t : texts())
        if (t.rfind("----", 0) == 0) shown.push_back(t);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "----L100");
    EXPECT_EQ(shown[1], "----L99");
    EXPECT_EQ(shown[2], "----L98");
    EXPECT_EQ(cbuftext.ISCROL, 1);
}

TEST_F(MenuWindowTest, ScrollingStaysInsideTheRing) {
    for (int i = 1; i <= 200; ++i) echo_line("L" + std::to_string(i));
    for (int i = 0; i < 250; ++i) {
        if (i % 7 == 3)
            scrolldo();
        else
            scrollup();
        ASSERT_GE(cbuftext.IVIEW, 1);
        ASSERT_LE(cbuftext.IVIEW, 100);
    }
    for (int i = 0; i < 150; ++i) {
        scrolldo();
        ASSERT_GE(cbuftext.IVIEW, 1);
        ASSERT_LE(cbuftext.IVIEW, 100);
    }
    EXPECT_EQ(cbuftext.IVIEW, cbuftext.ILAST);
}

TEST_F(MenuWindowTest, AnEchoDuringAReplayChangesNothing) {
    echo_line("FIRST");
    const std::string log = file("decks/t.out");
    cbinrec.IREPLY = 1;
    echo_line("SECOND");
    EXPECT_EQ(cbuftext.ILAST, 1);
    EXPECT_EQ(file("decks/t.out"), log);
}

TEST_F(MenuWindowTest, MessagesGoToTheCommandAreaAndTheRing) {
    for (int i = 1; i <= 101; ++i) ffldou(0, MSG_INFO, "MESSAGE " + std::to_string(i));
    EXPECT_EQ(cbuftext.ILAST, 1);
    EXPECT_EQ(cbuftext.BUFTXT(1).trimmed(), "   -> MESSAGE 101");
    EXPECT_EQ(file("term.txt").find("MESSAGE"), std::string::npos);

    screen->drawn.clear();
    const std::string long_text(128, 'M');
    ffldou(0, MSG_INFO, long_text);
    EXPECT_EQ(cinput.LENLIN(2), 80);
    EXPECT_EQ(cinput.CMDLIN(2).view(), "   -> " + std::string(74, 'M'));
    EXPECT_EQ(cbuftext.BUFTXT(2).view(), "   -> " + std::string(66, 'M'));
    // Drawn from its start as far as the line's box holds it: 93 percent of
    // 450 pixels, 46 characters of 9 pixels.
    bool drawn46 = false;
    for (const std::string& t : texts()) drawn46 |= t == "   -> " + std::string(40, 'M');
    EXPECT_TRUE(drawn46);

    // An error marks the command shown on line 2.
    cinput.CMDLIN(2) = Line80("   -+ SOLVE");
    cinput.LENLIN(2) = 11;
    ffldou(0, MSG_ERROR, "IT FAILED");
    EXPECT_EQ(cinput.CMDLIN(3).view().substr(0, 11), "   -! SOLVE");
    EXPECT_EQ(cinput.CMDLIN(2).view().substr(0, 15), "   -* IT FAILED");
    EXPECT_EQ(cinput.CMDLIN(1).trimmed(), "   ->");
}

TEST_F(MenuWindowTest, WithoutAWindowMessagesGoToTheTerminal) {
    screen_detail::reset();
    ffldou(0, MSG_INFO, "NO WINDOW YET");
    EXPECT_NE(file("term.txt").find(" NO WINDOW YET\n"), std::string::npos);
    EXPECT_EQ(cbuftext.ILAST, 0);
}

TEST_F(MenuWindowTest, AGeneratedCommandIsShownMarkedAndJournaled) {
    iodati.INDENT = 4;
    scroll(8, "REFINE,5");
    EXPECT_EQ(cinput.CMDLIN(2).trimmed(), "   -+ REFINE,5");
    EXPECT_EQ(file("decks/t.out"), "   REFINE,5\n");
    // Shown in the ring and echoed into it.
    EXPECT_EQ(cbuftext.ILAST, 2);
    EXPECT_EQ(cbuftext.BUFTXT(1).trimmed(), "   -+ REFINE,5");
}

TEST_F(MenuWindowTest, TheRepaintDrawsWindowLinesColumnInThatOrder) {
    iodati.INDENT = 1;
    drmenu(18);
    screen->drawn.clear();
    redraws();
    const std::vector<Drawn>& d = screen->drawn;
    ASSERT_FALSE(d.empty());
    // The whole window first, in the background shade.
    EXPECT_EQ(d.front().kind, Drawn::FILL);
    EXPECT_EQ(d.front().cell, 12);
    std::vector<std::string> t = texts();
    auto at = [&](const std::string& s) {
        return std::find_if(t.begin(), t.end(),
                            [&](const std::string& x) { return x.rfind(s, 0) == 0; }) -
               t.begin();
    };
    EXPECT_LT(at("   ->"), at("HELP"));
    EXPECT_LT(at("HELP"), static_cast<long>(t.size()));
    EXPECT_LT(at("HELP"), at("STANDARD"));
    EXPECT_EQ(iwindo.MENUNO, 18);
}

TEST_F(MenuWindowTest, AnExposeRepaintsAtEveryLevelOfMenuModeOnly) {
    // The logo's panel and the mark come back until a plot on the screen
    // covers the plot area; the mark always.
    auto expose = [&] {
        screen->drawn.clear();
        screen->events.push_back({EV_EXPOSE, 0, 0, 0});
        key('\r');
        int kind = 0;
        char ch = 0;
        Arr1<int, 2> ixy;
        mlocat(kind, ch, ixy);
    };
    auto panel = [&] {
        const std::vector<Drawn> fills = screen->of(Drawn::FILL);
        return std::any_of(fills.begin(), fills.end(), [&](const Drawn& d) {
            return d.cell == 17 && d.points[0] == Pixel{px(24), px(34)};
        });
    };
    auto mark = [&] {
        const std::vector<std::string> t = texts();
        return std::find(t.begin(), t.end(), "kavren  ") != t.end();
    };
    struct {
        const char* where;
        int imenu, iprob;
        bool plotted, repainted, logo;
    } const cases[] = {
        {"project prompt and main menu", 1, 0, false, true, true},
        {"a problem chosen", 1, 1, false, true, true},
        {"after a plot", 1, 1, true, true, false},
        {"command mode", 0, 1, true, false, false},
    };
    for (const auto& c : cases) {
        cmode.IMENU = c.imenu;
        cmode.IPROB = c.iprob;
        if (c.plotted) {
            cxmin = {0, 1, 0, 1};
            start1();
            endpl();
        }
        expose();
        EXPECT_EQ(!screen->drawn.empty(), c.repainted) << c.where;
        EXPECT_EQ(panel(), c.logo) << c.where;
        EXPECT_EQ(mark(), c.repainted) << c.where;
    }
}

TEST_F(MenuWindowTest, ClosingWaitsForOneEventInCommandModeOnly) {
    closew();
    EXPECT_EQ(screen->closes, 0);
    EXPECT_EQ(screen->events_taken, 0);
    cmode.IMENU = 0;
    key('x');
    key('y');
    closew();
    EXPECT_EQ(screen->closes, 1);
    EXPECT_EQ(screen->events_taken, 1);
    EXPECT_FALSE(screen_is_open());
}

TEST_F(MenuWindowTest, TheReaderTakesTheRecordFromTheCommandArea) {
    iodati.INDENT = 4;
    keys("refine, 3");
    key('\r');
    ASSERT_EQ(read(), 0);
    ASSERT_EQ(iodati.NFIELD, 2);
    EXPECT_EQ(iodatc.FWORD(1).trimmed(), "REFINE");
    EXPECT_EQ(iodata.FVALUE(2), 3.0);
    EXPECT_EQ(cinput.CMDLIN(2).trimmed(), "   -> refine, 3");
    // The menu of the read is drawn first: its title in the path.
    keys("x");
    key('\r');
    int ierr = 0;
    ffldin(cinout.LUIN, cinout.LUOUT, 16, ierr);
    EXPECT_EQ(mstack.MTITLE(2).trimmed(), "MESH");
    EXPECT_EQ(iwindo.MENUNO, 16);
}

}  // namespace
}  // namespace kavren::testing
