// The screen driver: the screen halves of the drawing calls. It opens the
// window, loads the palettes, turns percent and world coordinates into pixels
// and draws boxes, bevelled buttons, polygons, pen lines and texts through the
// screen backend, and waits for keys and mouse clicks.
//
// Nothing is drawn while no window is open. A window that cannot be opened
// in command mode leaves the screen off for the rest of the run: the run goes
// on, and plots still reach their PostScript files. Menu mode cannot go on
// without its window and ends with status 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/screen_backend.hpp"
#include "records/window.hpp"
#include "support/array.hpp"

namespace kavren {

// Colour code of the background: cell 15 of the active palette, white on a
// monochrome display.
constexpr int BACKGROUND = 508;

// Opens the window (600 by 450 pixels at (10, 10), on the configured display
// node when one was named), sets WSIZE and the window size to 450, loads cells
// 0 (black) and 1 (white) and palette 1, and paints the background. When no
// window can be had the reason is on standard error; menu mode then stops.
void opwind();
// Loads palette mode 0 (the window's), 1 or 2 (the plots') and sets clmap.
void colormap(int mode);
// Box of percent corners filled in colour |icol| (508: the background),
// outlined in cell 0 when icol > 0 and icol != 508.
void ddrbox(int ix1, int iy1, int ix2, int iy2, int icol);
// Box of percent corners grown in height to the rows that a text at the text
// position takes in the current font (the ascent the font reports above the
// position, its descent below), filled in colour |icol| without outline: what
// a line of text is cleared with before it is drawn again.
void ddrrow(int ix1, int iy1, int ix2, int iy2, int icol);
// Box of percent corners filled in the window's background without outline,
// whatever palette is in use: the shade of menu mode's window, or the
// background opwind paints in command mode. What lay there goes.
void dclrbox(int ix1, int iy1, int ix2, int iy2);
// Bevelled button of style 1..5: istate 1 raised, 2 sunken, each with its
// face; -1 and -2 the bevels alone.
void ddrbut(int ix1, int iy1, int ix2, int iy2, int istyle, int istate);
// Pen in pixels: ipen 3 moves it, ipen 2 draws a line in cell 0 from it;
// other codes do nothing.
void plotw(double x, double y, int ipen);
// Filled polygon of n pixel points pxy (x, y pairs) in colour icol of the
// active palette (508: cell 15).
void colfill(int n, const double* pxy, int icol);
// Closed outline of n pixel points in cell 0, drawn with the pen.
void monfill(int n, const double* pxy);
// Pen to the pixel of world point (x, y) by SCALE; dmovet moves the text
// position there too.
void dmove(double x, double y);
void dmovet(double x, double y);
// Pen and text position to (fx, fy) times the window height.
void dmovt(double fx, double fy);
// Colour cell icol (no palette base) for the texts that follow.
void dtcolor(int icol);
// Draws the first n characters of text (blank padded; at most 80).
void dtext(std::string_view text, int n);
// Screen font n: 4 "9x15", 5 "ent", 6 "vri-40", 7 "6x10"; 1-3 leave the font.
// Where labels are kept (dfitlabels), the texts are drawn in the font that
// fits them at the window's size, which may be another.
void dfont(int n);

// Fonts that fit. A text that must be shown whole starts at ix1 percent (as
// mmovt places it) and must end by ix2 percent. A font fits such texts when
// each of them does and its rows (ascent and descent) are no taller than the
// 3 percent that the menu column's rows, the legend's lines and the command
// area's lines are apart. In place of a font that does not fit, or that the
// server does not have, the largest of the misc fixed fonts 10x20, 9x15,
// 8x13, 7x13, 6x13, 6x10 and 5x8 that the server has and that fits is taken;
// where none fits, the one of them that cuts the texts least.
struct FitText {
    std::string text;
    int ix1 = 0;
    int ix2 = 0;
};
// Keeps the texts that the window's font must show whole (the menu column's
// labels) and fits the font to them now, at every dfont and after every
// resize: the font asked for by dfont when they fit in it, else one that fits.
void dfitlabels(std::vector<FitText> texts);
// Until dfitend: the texts drawn in the window's font when texts fit in it,
// otherwise in a font that fits them.
void dfitfont(const std::vector<FitText>& texts);
void dfitend();
// Clip to the viewport, or to the whole window. The viewport's clip leaves
// out the box kept clear by dkeepclear.
void dclipon();
void dclipoff();
// Clip to the box of percent corners, grown in height as ddrrow grows it and
// kept within the clip in force, until dclipend puts that clip back: a text
// drawn in between shows only inside the box.
void dclipbox(int ix1, int iy1, int ix2, int iy2);
void dclipend();
// The text drawn last (up to its last non-blank) stays clear of the plot that
// follows: the viewport's clip leaves its box out until the next setwind.
void dkeepclear();
// viewport := the pixel rectangle of the percent box shrunk by 1 on each side;
// a new plot area keeps nothing clear (dkeepclear).
void setwind(int ix1, int iy1, int ix2, int iy2);
// The pixel rectangle of the percent box shrunk by 1 on each side on a window
// w pixels high, in whole pixels: (IX1 + 1) w / 100, ...
Viewport frame_viewport(int ix1, int iy1, int ix2, int iy2, int w);
// Waits for a key (kind 1, ch its low byte) or a mouse-button release (kind
// 0, ch 'g', 'f', 'e' for buttons 1, 2, 3, ixy the pixel); follows resizes
// (WSIZE, and the font fitted to the kept labels) and repaints on an expose
// in menu mode. Without a window there is nothing to wait for: it returns
// Return as a key.
void mlocat(int& kind, char& ch, Arr1<int, 2>& ixy);
// Fills the whole window with cell 7, which becomes the drawing colour.
void clrwind();
// The pointer's position in percent (ixp, iyp), each int(pixel / WSIZE * 100)
// in single precision; its pixel is kept in the window-size words of iscale.
// Without a window both are 0 and iscale stays.
void mculoc(int& ixp, int& iyp);
// The character of a key symbol of a US keyboard. A press of Shift_L or
// Shift_R sets ishift and its release (pressed false) clears it; both give 0.
// With ishift set, digits, minus, equals, brackets, semicolon, comma, period
// and slash give their shifted characters and a-z give A-Z. BackSpace gives
// 8 and Return 13; every other symbol comes back unchanged.
int iascii(unsigned long keysym, bool pressed, int& ishift);
// Hands the pixel rows of the plot area to the save and restore extension
// points.
void dsave();
void drest();
// Nothing to do.
void enable();
void disable();

// True while the window is open.
bool screen_is_open();
// The width in pixels of text in the screen font; 0 without a window.
int screen_text_width(std::string_view text);
// The ascent and descent of the screen font; zeros without a window.
FontExtent screen_font_extent();
// Sends what was drawn to the display.
void screen_flush();
// Closes the window and its display connection.
void screen_close();

namespace screen_detail {
// Forgets the window (tests): closed, never tried, default drawing state.
void reset();
}  // namespace screen_detail

}  // namespace kavren
