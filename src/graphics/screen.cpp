#include "graphics/screen.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "control/extension.hpp"
#include "control/messages.hpp"
#include "graphics/draw.hpp"
#include "graphics/screen_backend.hpp"
#include "records/control.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

bool g_open = false;  // the window is open
int g_color = 0;      // colour cell of the drawing state (lines, fills and texts share it)
double g_penx = 0.0;  // pen in pixels, kept in double for clipping
double g_peny = 0.0;
Pixel g_text;  // text position

std::vector<PixelBox> g_clip;    // the clip in force, as rectangles; empty: none set
std::vector<PixelBox> g_saved;   // the clip that dclipend puts back
bool g_clip_saved = false;       // dclipbox saved it
bool g_keep = false;             // the plot clip leaves out g_keep_box
PixelBox g_keep_box;             // bottom-left and top-right corner
std::string g_last_text;         // the text drawn last, and where
Pixel g_last_at;

std::string g_asked;            // the font dfont asked for last; empty: none yet
std::string g_font;             // the window's font; empty: the server's default
std::vector<FitText> g_labels;  // what the window's font must show whole
bool g_fitted = false;          // dfitfont put another font in place until dfitend

//// palettes ////

struct Rgb {
    int r, g, b;
};

// Palette 0 on colour displays: cells 10..39, six ramps of five shades.
constexpr Rgb kRamps[30] = {
    {120, 120, 120}, {150, 150, 150}, {180, 180, 180}, {210, 210, 210}, {240, 240, 240},
    {87, 120, 118},  {109, 150, 147}, {131, 180, 177}, {153, 210, 207}, {175, 240, 237},
    {86, 120, 94},   {108, 150, 118}, {130, 180, 142}, {152, 210, 166}, {174, 249, 190},
    {109, 120, 86},  {136, 150, 107}, {163, 180, 129}, {190, 210, 151}, {201, 222, 159},
    {120, 86, 86},   {150, 107, 107}, {180, 129, 129}, {210, 151, 151}, {240, 173, 173},
    {120, 80, 96},   {150, 100, 120}, {180, 120, 144}, {210, 140, 168}, {240, 160, 192},
};
// The first cells of palettes 1 and 2 on colour displays.
constexpr int kBase1 = 40, kBase2 = 56;
// Palette 1 (base 40), cells base + 0..15: the contour and order colours.
constexpr Rgb kPalette1[16] = {
    {0, 0, 0},       {255, 255, 255}, {255, 255, 0},   {255, 162, 0},
    {255, 0, 0},     {200, 55, 230},  {0, 0, 255},     {0, 155, 255},
    {0, 255, 0},     {140, 140, 140}, {255, 255, 255}, {140, 140, 140},
    {255, 255, 255}, {140, 140, 140}, {0, 0, 0},       {200, 200, 200},
};
// Palette 2 (base 56), cells base + 0..17.
constexpr Rgb kPalette2[18] = {
    {0, 0, 0},     {255, 255, 255}, {255, 255, 0}, {255, 215, 0}, {255, 175, 0}, {255, 135, 0},
    {255, 95, 0},  {255, 0, 40},    {255, 0, 120}, {255, 0, 200}, {255, 0, 255}, {205, 0, 255},
    {155, 0, 255}, {155, 55, 220},  {0, 0, 255},   {55, 25, 230}, {0, 100, 255}, {200, 200, 200},
};

void set_cell(int cell, const Rgb& c) {
    if (g_open && cell >= 0 && cell <= MAX_CELL) screen_backend().set_cell(cell, c.r, c.g, c.b);
}

// Cell numbers outside the table leave the drawing colour as it was.
void set_color(int cell) {
    if (cell >= 0 && cell <= MAX_CELL) g_color = cell;
}

//// clipping to the guard rectangle ////

// Far points are brought back to a rectangle a few window sizes around the
// window before they become integer pixels, so that nothing wraps round.
struct Box {
    double x0, y0, x1, y1;
};

Box guard() {
    const double w = wsize.WSIZE;
    const double s = std::isfinite(w) && w >= 1.0 ? std::min(w, 4000.0) : 450.0;
    return {-3.0 * s, -3.0 * s, 4.0 * s, 4.0 * s};
}

bool finite(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

bool inside(const Box& b, double x, double y) {
    return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

// Liang-Barsky: cuts the segment to the box; false when nothing is left.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, const Box& b) {
    if (!finite(x0, y0) || !finite(x1, y1)) return false;
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax, y0 = ay, x1 = bx, y1 = by;
    return true;
}

struct Point {
    double x, y;
};

// Sutherland-Hodgman against one side of the box: side 0..3 = left, right,
// bottom, top.
std::vector<Point> clip_side(const std::vector<Point>& in, const Box& b, int side) {
    auto keep = [&](const Point& p) {
        switch (side) {
            case 0:
                return p.x >= b.x0;
            case 1:
                return p.x <= b.x1;
            case 2:
                return p.y >= b.y0;
            default:
                return p.y <= b.y1;
        }
    };
    auto cut = [&](const Point& p, const Point& q) {
        const double edge = side == 0 ? b.x0 : side == 1 ? b.x1 : side == 2 ? b.y0 : b.y1;
        const bool vertical = side < 2;
        const double t = vertical ? (edge - p.x) / (q.x - p.x) : (edge - p.y) / (q.y - p.y);
        return vertical ? Point{edge, p.y + t * (q.y - p.y)} : Point{p.x + t * (q.x - p.x), edge};
    };
    std::vector<Point> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Point& p = in[i];
        const Point& q = in[(i + 1) % in.size()];
        if (keep(p)) {
            out.push_back(p);
            if (!keep(q)) out.push_back(cut(p, q));
        } else if (keep(q)) {
            out.push_back(cut(p, q));
        }
    }
    return out;
}

Pixel to_pixel(double x, double y) {
    return {ifix(x), ifix(y)};
}

//// primitives through the backend ////

void draw_line(double x0, double y0, double x1, double y1) {
    if (!g_open || !clip_segment(x0, y0, x1, y1, guard())) return;
    screen_backend().line(g_color, to_pixel(x0, y0), to_pixel(x1, y1));
}

// Points that are not finite are dropped; the rest is cut to the guard.
void draw_fill(int n, const double* pxy) {
    if (!g_open) return;
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        // Pixels are truncated before the polygon is cut, as the device does.
        const double x = pxy[2 * i], y = pxy[2 * i + 1];
        if (finite(x, y)) pts.push_back({std::trunc(x), std::trunc(y)});
    }
    const Box b = guard();
    for (int side = 0; side < 4 && !pts.empty(); ++side) pts = clip_side(pts, b, side);
    if (pts.empty()) return;
    std::vector<Pixel> px;
    px.reserve(pts.size());
    for (const Point& p : pts) px.push_back(to_pixel(p.x, p.y));
    screen_backend().fill_polygon(g_color, px);
}

void set_pen(double x, double y) {
    g_penx = std::trunc(x);
    g_peny = std::trunc(y);
    xgmovs.IXPEN = ifix(g_penx);
    xgmovs.IYPEN = ifix(g_peny);
}

// Pixel of a percent value: value times WSIZE/100, truncated.
int percent_pixel(int value) {
    return ifix(value * (wsize.WSIZE / 100.0));
}

bool is_colour() {
    return machine.ICOLOR == 1;
}

// A box with its corners ordered: a bottom-left, b top-right.
PixelBox ordered(Pixel p, Pixel q) {
    return {{std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)}};
}

bool empty(const PixelBox& b) {
    return b.a.x >= b.b.x || b.a.y >= b.b.y;
}

PixelBox intersect(const PixelBox& p, const PixelBox& q) {
    return {{std::max(p.a.x, q.a.x), std::max(p.a.y, q.a.y)},
            {std::min(p.b.x, q.b.x), std::min(p.b.y, q.b.y)}};
}

// Sets the clip to boxes and remembers it.
void use_clip(std::vector<PixelBox> boxes) {
    g_clip = std::move(boxes);
    if (g_clip.size() == 1)
        screen_backend().set_clip(g_clip[0].a, g_clip[0].b);
    else
        screen_backend().set_clip_boxes(g_clip);
}

// The whole window.
PixelBox whole_window() {
    return {{0, 0}, {ifix(1.3329999446868896 * wsize.WSIZE), ifix(wsize.WSIZE)}};
}

// The pixel rows that a text at the text position takes in the current font:
// (y - descent, y + ascent], as a fill or a clip between those two rows takes them.
void text_rows(int& lo, int& hi) {
    const FontExtent e = screen_backend().font_extent();
    lo = g_text.y - e.descent;
    hi = g_text.y + e.ascent;
}

// The pixel box of percent corners, grown in height to the rows of a text at
// the text position in the current font.
PixelBox text_box(int ix1, int iy1, int ix2, int iy2) {
    PixelBox b = ordered({percent_pixel(ix1), percent_pixel(iy1)},
                         {percent_pixel(ix2), percent_pixel(iy2)});
    int lo = 0, hi = 0;
    text_rows(lo, hi);
    b.a.y = std::min(b.a.y, lo);
    b.b.y = std::max(b.b.y, hi);
    return b;
}

}  // namespace

//// window and palettes ////

void opwind() {
    std::vector<std::string> args = {"Kavren", "-geometry", "=600x450+10+10"};
    if (display.IDISP == 1) {
        args.push_back("-display");
        args.push_back(display.DISPNM.trimmed() + ":0");
    }
    if (!screen_backend().open(args)) {
        // Menu mode has nothing to show without its window; the backend has
        // said why. Command mode goes on with the screen off.
        if (cmode.IMENU == 1) plain_stop(1, "OPWIND");
        return;
    }
    g_open = true;
    wsize.WSIZE = 450.0;
    iscale.IWIDTH = 450;
    iscale.IHEIGHT = 450;
    // Outlines and texts use cells 0 and 1 in every palette.
    set_cell(0, {0, 0, 0});
    set_cell(1, {255, 255, 255});
    colormap(1);
    mdrbox(0, 0, 133, 100, BACKGROUND);
}

void colormap(int mode) {
    clmap.MAPMOD = mode;
    clmap.MAPBAS = 0;
    const bool colour = is_colour();
    if (mode != 1 && mode != 2) {
        clmap.MAPUSE = 0;
        set_cell(0, {0, 0, 0});
        set_cell(1, {255, 255, 255});
        if (colour)
            for (int i = 0; i < 30; ++i) set_cell(10 + i, kRamps[i]);
        return;
    }
    clmap.MAPUSE = 1;
    if (colour) clmap.MAPBAS = mode == 1 ? kBase1 : kBase2;
    const Rgb* table = mode == 1 ? kPalette1 : kPalette2;
    const int cells = colour ? (mode == 1 ? 16 : 18) : 2;
    for (int k = 0; k < cells; ++k) set_cell(clmap.MAPBAS + k, table[k]);
}

//// boxes and buttons ////

namespace {

// Fills the pixel rectangle of corners (x1, y1) and (x2, y2) in the colour
// of a box of colour icol; box := its four corners.
void fill_box(int x1, int y1, int x2, int y2, int icol, double (&box)[8]) {
    int k = icol == BACKGROUND ? 15 : std::abs(icol);
    if (!is_colour()) k = (k == 1 || icol == BACKGROUND) ? 1 : 0;
    set_color(k + clmap.MAPUSE * clmap.MAPBAS);
    const double corners[8] = {double(x1), double(y1), double(x2), double(y1),
                               double(x2), double(y2), double(x1), double(y2)};
    std::copy(corners, corners + 8, box);
    draw_fill(4, box);
}

}  // namespace

void ddrbox(int ix1, int iy1, int ix2, int iy2, int icol) {
    double box[8];
    fill_box(percent_pixel(ix1), percent_pixel(iy1), percent_pixel(ix2), percent_pixel(iy2), icol,
             box);
    if (icol > 0 && icol != BACKGROUND) {
        set_color(0);
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            draw_line(box[2 * i], box[2 * i + 1], box[2 * j], box[2 * j + 1]);
        }
    }
}

void dclrbox(int ix1, int iy1, int ix2, int iy2) {
    if (!g_open) return;
    // Menu mode's window is painted in cell 12 of palette 0 (drwind), the
    // command mode's in cell 15 of palette 1 (opwind); cells that the other
    // palettes leave as they are. White on a monochrome display.
    set_color(!is_colour() ? 1 : cmode.IMENU == 1 ? 12 : kBase1 + 15);
    PixelBox b = ordered({percent_pixel(ix1), percent_pixel(iy1)},
                         {percent_pixel(ix2), percent_pixel(iy2)});
    // Menu mode's window has its outline in the first column (drwind): the
    // clear starts right of it.
    if (cmode.IMENU == 1) b.a.x = std::max(b.a.x, 1);
    if (empty(b)) return;
    const double box[8] = {double(b.a.x), double(b.a.y), double(b.b.x), double(b.a.y),
                           double(b.b.x), double(b.b.y), double(b.a.x), double(b.b.y)};
    draw_fill(4, box);
}

void ddrrow(int ix1, int iy1, int ix2, int iy2, int icol) {
    if (!g_open) return;
    const PixelBox b = text_box(ix1, iy1, ix2, iy2);
    double box[8];
    fill_box(b.a.x, b.a.y, b.b.x, b.b.y, icol, box);
}

void ddrbut(int ix1, int iy1, int ix2, int iy2, int istyle, int istate) {
    if (!is_colour()) {
        ddrbox(ix1, iy1, ix2, iy2, istyle);
        return;
    }
    const double f = wsize.WSIZE / 100.0;
    const Point p[4] = {
        {ix1 * f, iy1 * f}, {ix2 * f, iy1 * f}, {ix2 * f, iy2 * f}, {ix1 * f, iy2 * f}};
    const int base = 5 * istyle + 4;
    const bool raised = std::abs(istate) == 1;
    // Light falls on the top and the left of a raised button.
    const int raised_cells[4] = {base + 1, base + 2, base + 4, base + 5};
    const int sunken_cells[4] = {base + 5, base + 4, base + 2, base + 1};
    auto toward = [](const Point& from, const Point& to) {
        return Point{from.x + (to.x - from.x) / 16.0, from.y + (to.y - from.y) / 8.0};
    };
    for (int i = 0; i < 4; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % 4];
        const Point& c = p[(i + 2) % 4];
        const Point& d = p[(i + 3) % 4];
        const Point b2 = toward(b, d), a2 = toward(a, c);
        const double quad[8] = {a.x, a.y, b.x, b.y, b2.x, b2.y, a2.x, a2.y};
        set_color(raised ? raised_cells[i] : sunken_cells[i]);
        draw_fill(4, quad);
    }
    if (istate > 0) {
        const double dx = (p[1].x - p[0].x) / 16.0, dy = (p[2].y - p[1].y) / 8.0;
        const double face[8] = {p[0].x + dx, p[0].y + dy, p[1].x - dx, p[1].y + dy,
                                p[2].x - dx, p[2].y - dy, p[3].x + dx, p[3].y - dy};
        set_color(base + 3);
        draw_fill(4, face);
    }
}

//// pen, polygons and texts ////

void plotw(double x, double y, int ipen) {
    if (ipen == 2) {
        set_color(0);
        draw_line(g_penx, g_peny, std::trunc(x), std::trunc(y));
    } else if (ipen != 3) {
        return;
    }
    set_pen(x, y);
}

void colfill(int n, const double* pxy, int icol) {
    set_color(icol == BACKGROUND ? 15 : icol + clmap.MAPUSE * clmap.MAPBAS);
    draw_fill(n, pxy);
}

void monfill(int n, const double* pxy) {
    if (n < 1) return;
    plotw(pxy[0], pxy[1], 3);
    for (int i = 1; i < n; ++i) plotw(pxy[2 * i], pxy[2 * i + 1], 2);
    plotw(pxy[0], pxy[1], 2);
}

void dmove(double x, double y) {
    set_pen(ifix(iscaler.SCALE * x + iscaler.XOFF), ifix(iscaler.SCALE * y + iscaler.YOFF));
}

void dmovet(double x, double y) {
    dmove(x, y);
    g_text = {xgmovs.IXPEN, xgmovs.IYPEN};
}

void dmovt(double fx, double fy) {
    set_pen(ifix(wsize.WSIZE * fx), ifix(wsize.WSIZE * fy));
    g_text = {xgmovs.IXPEN, xgmovs.IYPEN};
}

void dtcolor(int icol) {
    set_color(icol);
}

void dtext(std::string_view text, int n) {
    n = std::clamp(n, 0, 80);
    if (!g_open || n == 0 || !inside(guard(), g_text.x, g_text.y)) return;
    std::string field(text.substr(0, std::min<std::size_t>(text.size(), 80)));
    field.resize(80, ' ');
    field.resize(std::size_t(n));
    screen_backend().text(g_color, g_text, field);
    g_last_text = field;
    g_last_at = g_text;
}

//// fonts ////

namespace {

// The misc fixed fonts of the base fonts, largest first.
constexpr const char* kLadder[] = {"10x20", "9x15", "8x13", "7x13", "6x13", "6x10", "5x8"};
// Percent that the column's rows, the legend's lines and the command area's
// lines are apart.
constexpr int kRowPitch = 3;

// How texts fit in a font: whether the server has it, how far the widest
// runs past its edge (zero or less: none does), and whether its rows fit.
struct Fit {
    bool present = false;
    int overflow = 0;
    bool rows = false;
    bool fits() const { return present && overflow <= 0 && rows; }
};

// The pixel a text drawn from ix percent starts at, as mmovt places it.
int text_start(int ix) {
    return ifix(wsize.WSIZE * double(float(ix) / 100.0f));
}

// How texts fit in the font of that name, or in the font of the texts when
// the name is empty.
Fit fit_of(std::string_view font, const std::vector<FitText>& texts) {
    ScreenBackend& b = screen_backend();
    Fit f;
    int w = 0;
    FontExtent e;
    if (font.empty())
        e = b.font_extent();
    else if (!b.measure(font, "", w, e))
        return f;
    f.present = true;
    f.rows = e.ascent + e.descent <= percent_pixel(kRowPitch);
    f.overflow = INT_MIN;
    for (const FitText& t : texts) {
        if (font.empty())
            w = b.text_width(t.text);
        else
            b.measure(font, t.text, w, e);
        f.overflow = std::max(f.overflow, text_start(t.ix1) + w - percent_pixel(t.ix2));
    }
    return f;
}

// The largest font of the ladder that the server has and that fits texts;
// where none fits, the one that cuts them least, if it cuts less than than
// does. Empty when there is none.
std::string ladder_font(const std::vector<FitText>& texts, const Fit& than) {
    std::string least;
    int cut = than.present ? than.overflow : INT_MAX;
    for (const char* name : kLadder) {
        const Fit f = fit_of(name, texts);
        if (f.fits()) return name;
        if (f.present && f.overflow < cut) {
            least = name;
            cut = f.overflow;
        }
    }
    return least;
}

// The window's font fitted to the kept labels at the window's size: the font
// asked for where they fit in it, else one of the ladder.
void fit_window_font() {
    if (!g_open || g_labels.empty()) return;
    const Fit asked = g_asked.empty() ? Fit() : fit_of(g_asked, g_labels);
    std::string font = asked.fits() ? g_asked : ladder_font(g_labels, asked);
    // None of the ladder cuts them less than the font asked for.
    if (font.empty() && asked.present) font = g_asked;
    if (font.empty() || font == g_font) return;
    if (screen_backend().use_font(font)) g_font = font;
}

}  // namespace

void dfont(int n) {
    if (!g_open || n < 4 || n > 7) return;
    static const char* const kNames[4] = {"9x15", "ent", "vri-40", "6x10"};
    const std::string name = kNames[n - 4];
    write_terminal(fmt::list({"before xgfont " + name}));
    if (n == 4) write_terminal(fmt::list({"again  ..."}));
    screen_backend().set_font(name);
    write_terminal(fmt::list({"after xgfont " + name}));
    g_asked = name;
    int w = 0;
    FontExtent e;
    g_font = screen_backend().measure(name, "", w, e) ? name : DEFAULT_FONT;
    fit_window_font();
}

void dfitlabels(std::vector<FitText> texts) {
    g_labels = std::move(texts);
    fit_window_font();
}

void dfitfont(const std::vector<FitText>& texts) {
    g_fitted = false;
    if (!g_open) return;
    const Fit now = fit_of("", texts);
    if (now.fits()) return;
    const std::string font = ladder_font(texts, now);
    g_fitted = !font.empty() && screen_backend().use_font(font);
}

void dfitend() {
    if (!g_fitted) return;
    g_fitted = false;
    if (g_font.empty()) g_font = DEFAULT_FONT;
    screen_backend().use_font(g_font);
}

//// clipping ////

void dclipon() {
    if (!g_open) return;
    const Pixel v1{viewport.IVX1, viewport.IVY1}, v2{viewport.IVX2, viewport.IVY2};
    const PixelBox v = ordered(v1, v2);
    const PixelBox k = intersect(v, g_keep_box);
    if (!g_keep || empty(k)) {
        g_clip = {{v1, v2}};
        screen_backend().set_clip(v1, v2);
        return;
    }
    // The plot area less the kept box: the bands below and above it, and the
    // parts beside it.
    std::vector<PixelBox> boxes;
    for (const PixelBox& b : {PixelBox{v.a, {v.b.x, k.a.y}}, PixelBox{{v.a.x, k.b.y}, v.b},
                              PixelBox{{v.a.x, k.a.y}, {k.a.x, k.b.y}},
                              PixelBox{{k.b.x, k.a.y}, {v.b.x, k.b.y}}})
        if (!empty(b)) boxes.push_back(b);
    use_clip(boxes);
}

void dclipoff() {
    if (!g_open) return;
    const PixelBox w = whole_window();
    g_clip = {w};
    screen_backend().set_clip(w.a, w.b);
}

void dclipbox(int ix1, int iy1, int ix2, int iy2) {
    if (!g_open) return;
    g_saved = g_clip;
    g_clip_saved = true;
    const PixelBox b = text_box(ix1, iy1, ix2, iy2);
    // Within the clip in force: what lies outside it stays hidden.
    std::vector<PixelBox> boxes;
    if (g_clip.empty()) {
        boxes.push_back(b);
    } else {
        for (const PixelBox& c : g_clip) {
            const PixelBox i = intersect(b, ordered(c.a, c.b));
            if (!empty(i)) boxes.push_back(i);
        }
    }
    use_clip(boxes);
}

void dclipend() {
    if (!g_open || !g_clip_saved) return;
    g_clip_saved = false;
    if (g_saved.empty()) {
        dclipoff();
        return;
    }
    use_clip(g_saved);
}

void dkeepclear() {
    g_keep = false;
    if (!g_open) return;
    const std::size_t last = g_last_text.find_last_not_of(' ');
    if (last == std::string::npos) return;
    const FontExtent e = screen_backend().font_extent();
    const int w = screen_backend().text_width(std::string_view(g_last_text).substr(0, last + 1));
    g_keep_box = {{g_last_at.x, g_last_at.y - e.descent}, {g_last_at.x + w, g_last_at.y + e.ascent}};
    g_keep = !empty(g_keep_box);
}

void setwind(int ix1, int iy1, int ix2, int iy2) {
    // A new plot area: nothing is kept clear of it yet.
    g_keep = false;
    viewport = frame_viewport(ix1, iy1, ix2, iy2, ifix(wsize.WSIZE));
}

Viewport frame_viewport(int ix1, int iy1, int ix2, int iy2, int w) {
    Viewport v;
    v.IVX1 = (ix1 + 1) * w / 100;
    v.IVY1 = (iy1 + 1) * w / 100;
    v.IVX2 = (ix2 - 1) * w / 100;
    v.IVY2 = (iy2 - 1) * w / 100;
    return v;
}

//// events ////

void mlocat(int& kind, char& ch, Arr1<int, 2>& ixy) {
    if (!g_open) {
        kind = 1;
        ch = '\r';
        return;
    }
    for (;;) {
        const ScreenEvent ev = screen_backend().next_event();
        switch (ev.kind) {
            case EV_KEY:
                ch = static_cast<char>(ev.code & 0xFF);
                kind = 1;
                return;
            case EV_RELEASE:
                ixy(1) = ev.x;
                ixy(2) = ev.y;
                // 'g', 'f', 'e' for buttons 1, 2, 3: the modifiers fall out of the low byte.
                ch = static_cast<char>((104u - static_cast<unsigned>(ev.code)) & 0xFFu);
                kind = 0;
                return;
            case EV_RESIZE:
                wsize.WSIZE = ev.y;
                fit_window_font();
                break;
            case EV_EXPOSE:
                // Menu mode repaints at every level: at the project prompt
                // and the main menu too, a resize leaves the window blank.
                if (cmode.IMENU == 1) redraws();
                break;
            default:
                break;
        }
    }
}

//// pointer and keys ////

void clrwind() {
    set_color(7);
    if (g_open) screen_backend().clear(g_color);
}

void mculoc(int& ixp, int& iyp) {
    ixp = iyp = 0;
    if (!g_open) return;
    const Pixel p = screen_backend().pointer();
    iscale.IWIDTH = p.x;
    iscale.IHEIGHT = p.y;
    const float w = static_cast<float>(wsize.WSIZE);
    ixp = ifix(double(float(p.x) / w * 100.0f));
    iyp = ifix(double(float(p.y) / w * 100.0f));
}

namespace {

// Key symbols of the X protocol that the key conversion names.
constexpr unsigned long kBackSpace = 0xff08, kReturn = 0xff0d, kShiftL = 0xffe1, kShiftR = 0xffe2;

// The shifted characters of a US keyboard.
struct ShiftedKey {
    char key, shifted;
};
constexpr ShiftedKey kUsShift[] = {
    {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},
    {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'},
    {'[', '{'}, {']', '}'}, {';', ':'}, {',', '<'}, {'.', '>'}, {'/', '?'},
};

}  // namespace

int iascii(unsigned long keysym, bool pressed, int& ishift) {
    if (keysym == kShiftL || keysym == kShiftR) {
        ishift = pressed ? 1 : 0;
        return 0;
    }
    // Return and BackSpace are the same characters with Shift held.
    if (keysym == kBackSpace) return 8;
    if (keysym == kReturn) return 13;
    if (ishift != 0) {
        if (keysym >= 'a' && keysym <= 'z') return static_cast<int>(keysym - 'a' + 'A');
        for (const ShiftedKey& k : kUsShift)
            if (keysym == static_cast<unsigned long>(k.key)) return k.shifted;
    }
    return static_cast<int>(keysym);
}

//// save and restore, enable ////

void dsave() {
    const int w = ifix(wsize.WSIZE);
    xgsave(18 * w / 100, 100 * w / 100, 93 * w / 100);
}

void drest() {
    const int w = ifix(wsize.WSIZE);
    xgrest(18 * w / 100, 100 * w / 100, 93 * w / 100);
}

void enable() {}
void disable() {}

bool screen_is_open() {
    return g_open;
}

int screen_text_width(std::string_view text) {
    return g_open ? screen_backend().text_width(text) : 0;
}

FontExtent screen_font_extent() {
    return g_open ? screen_backend().font_extent() : FontExtent();
}

void screen_flush() {
    if (g_open) screen_backend().flush();
}

void screen_close() {
    if (!g_open) return;
    screen_backend().close();
    g_open = false;
}

namespace screen_detail {
void reset() {
    g_open = false;
    g_color = 0;
    g_penx = g_peny = 0.0;
    g_text = {};
    g_clip.clear();
    g_saved.clear();
    g_clip_saved = false;
    g_keep = false;
    g_keep_box = {};
    g_last_text.clear();
    g_last_at = {};
    g_asked.clear();
    g_font.clear();
    g_labels.clear();
    g_fitted = false;
    xgmovs = Xgmovs();
    clmap = Clmap();
}
}  // namespace screen_detail

}  // namespace kavren
