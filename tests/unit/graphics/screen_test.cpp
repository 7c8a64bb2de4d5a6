// The screen driver on the recording backend: buttons and boxes on colour and
// monochrome displays, far and broken points, texts, fonts, the clip, and the
// wait for keys and clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "graphics_fixture.hpp"
#include "records/control.hpp"

namespace kavren::testing {
namespace {

// Extends GraphicsTest with two readers of screen->drawn: the fill cells in drawing order, and a
// bounds check on every recorded point.
class ScreenTest : public GraphicsTest {
  protected:
    // Keeps only FILL records, in order, so a test can compare the exact sequence of colour cells
    // a call used.
    std::vector<int> fill_cells() const {
        std::vector<int> v;
        for (const Drawn& d : screen->of(Drawn::FILL)) v.push_back(d.cell);
        return v;
    }
    // Every pixel drawn lies within a few window sizes of the window.
    void expect_in_range() const {
        for (const Drawn& d : screen->drawn)
            for (const Pixel& p : d.points) {
                // The bounds are -1350..1800, three window sizes below zero and four above, which
                // are the guard limits the far-point test expects lines to be cut at.
                EXPECT_TRUE(p.x >= -3 * 450 && p.x <= 4 * 450) << p.x;
                EXPECT_TRUE(p.y >= -3 * 450 && p.y <= 4 * 450) << p.y;
            }
    }
};

TEST_F(ScreenTest, ButtonsFillTheirBevelsAndFaceFromTheirRamp) {
    open_window();
    colormap(0);
    struct Case {
        int style, state;
        std::vector<int> cells;
    };
    // Style 2 uses cells 15..19 and style 1 uses 10..14. Sunken mirrors raised, so the bottom
    // takes the ramp's high end. A negative state drops only the final face fill. colormap(0) adds
    // no palette base, so the cells appear as they are.
    const Case cases[] = {
        {2, 1, {15, 16, 18, 19, 17}},  // raised: bottom, right, top, left, face
        {1, 2, {14, 13, 11, 10, 12}},  // sunken
        {1, -2, {14, 13, 11, 10}},     // sunken without face
        {2, -1, {15, 16, 18, 19}},     // raised without face
    };
    for (const Case& c : cases) {
        // Cleared each time so that fill_cells sees only the button just drawn.
        screen->drawn.clear();
        ddrbut(100, 50, 132, 58, c.style, c.state);
        EXPECT_EQ(fill_cells(), c.cells) << c.style << " " << c.state;
    }
    // The bottom bevel runs along the bottom edge, 1/8 of the height up.
    screen->drawn.clear();
    ddrbut(100, 50, 132, 58, 2, 1);
    const std::vector<Drawn> f = screen->of(Drawn::FILL);
    // Coordinates are percent of 450 pixels: 100 → 450, 132 → 594, 50 → 225. The height of 36
    // pixels over 8 gives 4.5, cut to 4, hence 229. The side bevels sit 9 pixels in, at 459 and
    // 585.
    EXPECT_EQ(f[0].points, (std::vector<Pixel>{{450, 225}, {594, 225}, {585, 229}, {459, 229}}));
    // f[4] is the face, the last fill. It spans the inner rectangle up to 256, since 58 × 4.5 =
    // 261 less the top bevel.
    EXPECT_EQ(f[4].points, (std::vector<Pixel>{{459, 229}, {585, 229}, {585, 256}, {459, 256}}));
}

TEST_F(ScreenTest, MonochromeBoxesAreBlackOrWhiteAndButtonsAreBlackBoxes) {
    // ICOLOR 0 gives the monochrome path. Box cells 1 and 508 come out white and 17 black, and a
    // button becomes one black fill with a four-line black outline.
    machine.ICOLOR = 0;
    open_window();
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    const std::pair<int, Rgb> boxes[] = {{17, black}, {1, white}, {508, white}};
    for (auto [icol, colour] : boxes) {
        screen->drawn.clear();
        ddrbox(10, 10, 20, 20, icol);
        const std::vector<Drawn> f = screen->of(Drawn::FILL);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(screen->cells[f[0].cell], colour) << icol;
    }
    screen->drawn.clear();
    ddrbut(10, 10, 20, 20, 2, 1);
    ASSERT_EQ(screen->of(Drawn::FILL).size(), 1u);
    EXPECT_EQ(screen->cells[screen->of(Drawn::FILL)[0].cell], black);
    const std::vector<Drawn> outline = screen->of(Drawn::LINE);
    ASSERT_EQ(outline.size(), 4u);
    for (const Drawn& l : outline) EXPECT_EQ(screen->cells[l.cell], black);
}

TEST_F(ScreenTest, FarAndBrokenPointsDrawOnlyPixelsInRange) {
    open_window();
    // A pixel is world × 100 + 50, so world (1, 1) lands at (150, 150) while x = -1e9 lands near
    // -1e11, far past the guard.
    iscaler.SCALE = iscaler.XSCALE = iscaler.YSCALE = 100.0;
    iscaler.XOFF = iscaler.YOFF = 50.0;
    int icol = 0;
    mline(-1e9, 0.0, 1.0, 1.0, icol);
    const std::vector<Drawn> l = screen->of(Drawn::LINE);
    ASSERT_EQ(l.size(), 2u);  // there and back
    // Cut where it enters the guard, 1500 pixels before its end: y just below 150.
    EXPECT_EQ(l[0].points[0], (Pixel{-3 * 450, 149}));
    EXPECT_EQ(l[0].points[1], (Pixel{150, 150}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The polygon holds a NaN x and an x of 1e300, yet one fill is still recorded. It starts at
    // world (0, 0), pixel (50, 50). Cell 42 is cell 2 plus the base 40 that the default palette
    // adds, as the last test shows.
    const double poly[10] = {0, 0, 1, 0, nan, 0.5, 1, 1, 1e300, 1};
    mfill(5, poly, 2);
    const std::vector<Drawn> f = screen->of(Drawn::FILL);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].points.front(), (Pixel{50, 50}));
    EXPECT_EQ(f[0].cell, 42);
    // A pen line to a far pixel keeps its direction instead of wrapping round.
    screen->drawn.clear();
    // plotw takes pixels. Code 3 moves the pen and code 2 draws. The end at x = 70100 is pulled
    // back to the guard at 1800 while y stays 100, because the line is level.
    plotw(100.0, 100.0, 3);
    plotw(100.0 + 70000.0, 100.0, 2);
    ASSERT_EQ(screen->drawn.size(), 1u);
    EXPECT_EQ(screen->drawn[0].points[1], (Pixel{4 * 450, 100}));
    expect_in_range();
}

TEST_F(ScreenTest, PenMovesOnlyForPenCodesTwoAndThree) {
    open_window();
    // Pixel coordinates are truncated, not rounded: 10.9 becomes 10. The following code 1 neither
    // moves the pen nor draws.
    plotw(10.9, 20.2, 3);
    plotw(99.0, 99.0, 1);
    EXPECT_EQ(xgmovs.IXPEN, 10);
    EXPECT_EQ(xgmovs.IYPEN, 20);
    plotw(30.0, 20.0, 2);
    ASSERT_EQ(screen->drawn.size(), 1u);
    EXPECT_EQ(screen->drawn[0].points, (std::vector<Pixel>{{10, 20}, {30, 20}}));
    EXPECT_EQ(screen->drawn[0].cell, 0);
}

TEST_F(ScreenTest, TextsArePaddedAndCutAtEightyInTheTextColour) {
    open_window();
    // 0.2 × 450 gives 90. The expected 404 matches 0.9f lying just below 0.9, so its product with
    // 450 falls under 405 and truncates.
    dmovt(0.2f, 0.9f);
    dtcolor(3);
    // A length longer than the string pads it with spaces; the 100-character text is cut to 80.
    dtext("AB", 4);
    dtcolor(5000);  // no such cell: the colour stays
    dtext(std::string(100, 'x'), 100);
    const std::vector<Drawn> t = screen->of(Drawn::TEXT);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].points[0], (Pixel{90, 404}));
    EXPECT_EQ(t[0].text, "AB  ");
    EXPECT_EQ(t[0].cell, 3);
    EXPECT_EQ(t[1].text, std::string(80, 'x'));
    EXPECT_EQ(t[1].cell, 3);
}

TEST_F(ScreenTest, FontFourIsTracedOnTheTerminalAndFontsOneToThreeChangeNothing) {
    open_window();
    // Font 2 leaves the font unset. Font 4 selects 9x15 and writes the xgfont trace to term.txt.
    // Font 1 then keeps 9x15, and font 7 switches to 6x10, which later texts carry.
    dfont(2);
    EXPECT_EQ(screen->font, "");
    dfont(4);
    EXPECT_EQ(screen->font, "9x15");
    EXPECT_EQ(file("term.txt"), " before xgfont 9x15\n again  ...\n after xgfont 9x15\n");
    dfont(1);
    dfont(7);
    EXPECT_EQ(screen->font, "6x10");
    dtext("A", 1);
    EXPECT_EQ(screen->drawn.back().font, "6x10");
}

TEST_F(ScreenTest, ClipIsTheViewportOrTheWholeWindow) {
    open_window();
    setwind(0, 25, 100, 93);
    // Each drawn record carries the clip in force when it was drawn. With the clip off it spans
    // the whole window, ending at x 599 but at y 450.
    dclipon();
    dtext("A", 1);
    dclipoff();
    dtext("B", 1);
    ASSERT_EQ(screen->drawn.size(), 2u);
    EXPECT_EQ(screen->drawn[0].clip0, (Pixel{4, 117}));
    EXPECT_EQ(screen->drawn[0].clip1, (Pixel{445, 414}));
    EXPECT_EQ(screen->drawn[1].clip0, (Pixel{0, 0}));
    EXPECT_EQ(screen->drawn[1].clip1, (Pixel{599, 450}));
}

TEST_F(ScreenTest, MlocatReturnsKeysAndReleasesAndFollowsResizes) {
    open_window();
    Arr1<int, 2> ixy;
    int kind = -1;
    char ch = 0;
    // Presses and both kinds of expose are passed over, and all four events are taken. The release
    // of button 2 with modifier bits 8 × 256 gives kind 0, 'f' and its position.
    screen->events = {{EV_PRESS, 2, 5, 5},
                      {EV_GEXPOSE, 0, 0, 0},
                      {EV_EXPOSE, 0, 0, 0},
                      {EV_RELEASE, 2 + 256 * 8, 120, 340}};
    mlocat(kind, ch, ixy);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(ch, 'f');
    EXPECT_EQ(ixy(1), 120);
    EXPECT_EQ(ixy(2), 340);
    EXPECT_EQ(screen->events_taken, 4);
    // A release of button 1 gives 'g'; button 3 with modifier bits 4 × 256 gives 'e'.
    for (auto [button, want] : {std::pair{1, 'g'}, std::pair{3 + 256 * 4, 'e'}}) {
        screen->events = {{EV_RELEASE, button, 0, 0}};
        mlocat(kind, ch, ixy);
        EXPECT_EQ(ch, want);
    }
    ixy(1) = -7;
    // The resize sets WSIZE to the new height, 600, and mlocat keeps waiting. The key keeps only
    // its low byte, 0x41 'A', as kind 1, and leaves ixy unchanged.
    screen->events = {{EV_RESIZE, 0, 800, 600}, {EV_KEY, 256 * 8 + 0x41, 1, 2}};
    mlocat(kind, ch, ixy);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ch, 'A');
    EXPECT_EQ(ixy(1), -7);
    EXPECT_EQ(wsize.WSIZE, 600.0);
}

TEST_F(ScreenTest, NothingIsDrawnOrAwaitedWithoutAWindow) {
    // With no window open, drawing records nothing and dfont writes no trace. mculoc answers 0, 0
    // without touching IWIDTH, and mlocat answers kind 1 with a carriage return without taking
    // events.
    ddrbox(0, 0, 10, 10, 3);
    plotw(0, 0, 3);
    plotw(10, 10, 2);
    dtext("A", 1);
    dfont(4);
    clrwind();
    EXPECT_TRUE(screen->drawn.empty());
    EXPECT_EQ(file("term.txt"), "");
    screen->pointer_at = {300, 200};
    iscale.IWIDTH = 450;
    int ixp = -1, iyp = -1;
    mculoc(ixp, iyp);
    EXPECT_EQ(std::vector<int>({ixp, iyp, iscale.IWIDTH}), std::vector<int>({0, 0, 450}));
    Arr1<int, 2> ixy;
    int kind = -1;
    char ch = 0;
    mlocat(kind, ch, ixy);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ch, '\r');
    EXPECT_EQ(screen->events_taken, 0);
}

TEST_F(ScreenTest, ClrwindClearsInCell7WhichTheTextsThatFollowKeep) {
    open_window();
    // colormap(1) adds no base, so clrwind's cell 7 is recorded as 7. The text after it uses 7
    // too, even though dtcolor(3) came earlier.
    colormap(1);  // no palette base is added
    dtcolor(3);
    clrwind();
    dmovt(0.1, 0.1);
    dtext("A", 1);
    ASSERT_EQ(screen->drawn.size(), 2u);
    EXPECT_EQ(screen->drawn[0].kind, Drawn::CLEAR);
    EXPECT_EQ(screen->drawn[0].cell, 7);
    EXPECT_EQ(screen->drawn[1].cell, 7);
}

// A Shift press returns 0 and sets ishift. While it is set, letters go to upper case and digits
// and punctuation go to their US shifted symbols, except quote, backquote and backslash.
// BackSpace, Return and F1 pass through unchanged. Releasing either Shift clears the flag.
TEST(Iascii, KeySymbolsBecomeTheCharactersOfAUsKeyboard) {
    constexpr unsigned long kShiftL = 0xffe1, kShiftR = 0xffe2, kBackSpace = 0xff08,
                            kReturn = 0xff0d, kF1 = 0xffbe;
    struct Case {
        unsigned long keysym;
        int ch;
    };
    const Case plain[] = {{'a', 'a'},      {'1', '1'},    {'/', '/'},     {'\\', '\\'},
                          {kBackSpace, 8}, {kReturn, 13}, {kF1, int(kF1)}};
    const Case shifted[] = {
        {'a', 'A'},      {'z', 'Z'},    {'A', 'A'},     {'1', '!'},   {'2', '@'}, {'3', '#'},
        {'4', '$'},      {'5', '%'},    {'6', '^'},     {'7', '&'},   {'8', '*'}, {'9', '('},
        {'0', ')'},      {'-', '_'},    {'=', '+'},     {'[', '{'},   {']', '}'}, {';', ':'},
        {',', '<'},      {'.', '>'},    {'/', '?'},     {'\'', '\''}, {'`', '`'}, {'\\', '\\'},
        {kBackSpace, 8}, {kReturn, 13}, {kF1, int(kF1)}};
    int ishift = 0;
    for (const Case& c : plain) EXPECT_EQ(iascii(c.keysym, true, ishift), c.ch) << c.keysym;
    EXPECT_EQ(iascii(kShiftL, true, ishift), 0);
    EXPECT_EQ(ishift, 1);
    for (const Case& c : shifted) EXPECT_EQ(iascii(c.keysym, true, ishift), c.ch) << c.keysym;
    // The release of the other Shift key clears the flag as well.
    EXPECT_EQ(iascii(kShiftR, false, ishift), 0);
    EXPECT_EQ(ishift, 0);
    EXPECT_EQ(iascii('2', true, ishift), '2');
    iascii(kShiftR, true, ishift);
    EXPECT_EQ(iascii('2', true, ishift), '@');
}

TEST_F(ScreenTest, FillsAddThePaletteBaseAndTheBackgroundIsCellFifteen) {
    open_window();
    const double tri[6] = {0, 0, 10, 0, 0, 10};
    // Under the starting palette a fill of 3 goes to cell 43 (base 40) and BACKGROUND to 15 with
    // no base. colormap(2) gives base 56 (59), and colormap(0) gives no base (3).
    colfill(3, tri, 3);
    colfill(3, tri, BACKGROUND);
    colormap(2);
    colfill(3, tri, 3);
    colormap(0);
    colfill(3, tri, 3);
    EXPECT_EQ(fill_cells(), (std::vector<int>{43, 15, 59, 3}));
    EXPECT_EQ(screen->cells[56 + 17], (Rgb{200, 200, 200}));
    EXPECT_EQ(screen->cells[39], (Rgb{240, 160, 192}));
}

}  // namespace
}  // namespace kavren::testing
