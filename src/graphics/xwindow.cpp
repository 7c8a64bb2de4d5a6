// The X window layer over Xlib, and the program's screen backend on top of it.
// The only file that includes the window system's headers.
#include "graphics/xwindow.hpp"

// Before the window system's headers, whose macro Status would rename the
// unit table's type of the same name.
// clang-format off
#include "support/units.hpp"
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "control/messages.hpp"
#include "graphics/screen_backend.hpp"

namespace kavren {

namespace {

constexpr int kCells = MAX_CELL + 1;  // colour cells 0..MAX_CELL
constexpr int kFontSlots = 24;        // fonts kept by name: the driver's five and the fitted ones
constexpr int kMapWait = 10;          // seconds the open waits for the window to be mapped

struct FontSlot {
    std::string name;
    XFontStruct* font = nullptr;  // null: the name could not be loaded
    bool reported = false;        // the missing font was said on the terminal
};

// The module state, one for the process. It is made once and never destroyed,
// so that a backend closed while the program exits still finds it.
struct XLayer {
    Display* dpy = nullptr;
    int screen = 0;
    Window xwindow = 0;
    GC gc = nullptr;
    Colormap colormap = 0;
    XColor colors[kCells] = {};        // pixel and 16-bit red, green, blue of every cell
    bool allocated[kCells] = {};       // the pixel came from XAllocColor and is ours to free
    bool reported[kCells] = {};        // the failed allocation of the cell was reported
    XFontStruct* font_info = nullptr;  // the font of the texts
    FontSlot fonts[kFontSlots];
    int nfonts = 0;
    int window_width = 0, window_height = 0;
    int textloc_x = 0, textloc_y = 0;  // text position, y already flipped
    unsigned shift = 0;                // modifier state of the last key or button event
    std::string program_name;
    bool lost = false;  // the connection broke or the window is gone: nothing more is sent
};

XLayer& xl() {
    static XLayer* layer = new XLayer;
    return *layer;
}

bool usable() {
    const XLayer& x = xl();
    return x.dpy != nullptr && !x.lost;
}

// X's y axis points down from the top of the window.
int flip(int y) {
    return xl().window_height - y;
}

short to_short(int v) {
    return static_cast<short>(std::clamp(v, -32768, 32767));
}

//// failures of the connection ////

// Ends the run once the window can no longer be reached: one line on the
// terminal says what became of it, then the stop closes the project files and
// the error file says where the run ended. Nothing more is sent to the server.
[[noreturn]] void end_without_window(const std::string& what) {
    XLayer& x = xl();
    x.lost = true;
    units::flush_stdout();
    std::fprintf(stderr, "%s:  %s\n", x.program_name.c_str(), what.c_str());
    sstop(0, "XWINDOW");
}

int on_io_error(Display* dpy) {
    end_without_window("lost the connection to display '" + std::string(DisplayString(dpy)) + "'");
}

// Another client destroyed the window: no key or click can come any more,
// and a wait for one would never end.
[[noreturn]] void window_gone() {
    end_without_window("the window on display '" + std::string(DisplayString(xl().dpy)) +
                       "' is gone");
}

// A request the server refused (a window destroyed by another client, say) is
// reported, and the run goes on instead of ending with its files open.
int on_x_error(Display* dpy, XErrorEvent* e) {
    char text[256] = {};
    XGetErrorText(dpy, e->error_code, text, sizeof text - 1);
    units::flush_stdout();
    std::fprintf(stderr, " ** X ERROR IN REQUEST %d: %s\n", int(e->request_code), text);
    return 0;
}

// Waits until the server has mapped the window, so that what is drawn first
// is not lost; a ConfigureNotify met meanwhile sets the size.
void wait_for_map() {
    XLayer& x = xl();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kMapWait);
    for (;;) {
        XEvent ev;
        if (XCheckWindowEvent(x.dpy, x.xwindow, StructureNotifyMask, &ev)) {
            if (ev.type == ConfigureNotify) {
                x.window_width = ev.xconfigure.width;
                x.window_height = ev.xconfigure.height;
            }
            if (ev.type == MapNotify) return;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd p{ConnectionNumber(x.dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    }
}

// Shifted characters of a US keyboard, matched on the low byte of the key symbol.
struct Shifted {
    int key, shifted;
};
constexpr Shifted kShifted[] = {
    {'\'', '"'}, {'-', '_'}, {'/', '?'}, {'0', ')'},  {'1', '!'}, {'2', '@'}, {'3', '#'},
    {'4', '$'},  {'5', '%'}, {'6', '^'}, {'7', '&'},  {'8', '*'}, {'9', '('}, {';', ':'},
    {'<', '>'},  {'=', '+'}, {'[', '{'}, {'\\', '|'}, {']', '}'}, {'`', '~'},
};

}  // namespace

//// key and button codes ////

int xg_modifiers(unsigned state) {
    return ((state & ShiftMask) ? XG_SHIFT : 0) | ((state & ControlMask) ? XG_CONTROL : 0) |
           ((state & Mod1Mask) ? XG_MOD1 : 0) | ((state & LockMask) ? XG_LOCK : 0);
}

bool xg_key_code(unsigned long keysym, unsigned state, int& code) {
    unsigned long k = keysym;
    if (k == XK_Shift_L || k == XK_Shift_R || k == XK_Control_L || k == XK_Caps_Lock ||
        k == XK_Alt_L)
        return false;
    const bool shift = (state & ShiftMask) != 0, lock = (state & LockMask) != 0;
    if (k >= 'a' && k <= 'z' && shift != lock) k = k - 'a' + 'A';
    if (shift) {
        const int low = static_cast<signed char>(k & 0xFFu);
        for (const Shifted& s : kShifted)
            if (s.key == low) {
                k = static_cast<unsigned long>(s.shifted);
                break;
            }
    }
    unsigned long c =
        (256ul * unsigned(xg_modifiers(state))) | (k & 0x10FFul) | (k > 255 ? 128ul : 0ul);
    const unsigned long low = k & 0xFFul, low7 = k & 0x7Ful;
    if (low >= 1 && low <= 31) c &= 0xFFFul;
    if ((low7 >= 1 && low7 <= 13) || (low7 >= 44 && low7 <= 46) || (low7 >= 48 && low7 <= 57))
        c &= 0xFF7Ful;
    code = static_cast<int>(c);
    return true;
}

int xg_button_code(unsigned button, unsigned state) {
    return static_cast<int>(button) + 256 * xg_modifiers(state);
}

//// opening ////

SizeHints set_sizehints(int min_width, int min_height, int default_width, int default_height,
                        int default_x, int default_y, const std::string& geometry, int screen_width,
                        int screen_height) {
    SizeHints h;
    h.width = h.min_width = min_width;
    h.height = h.min_height = min_height;
    int flags = 0;
    if (!geometry.empty()) {
        int x = 0, y = 0;
        unsigned w = 0, ht = 0;
        flags = XParseGeometry(geometry.c_str(), &x, &y, &w, &ht);
        if ((flags & WidthValue) && (flags & HeightValue)) {
            h.width = std::max(int(w), min_width);
            h.height = std::max(int(ht), min_height);
            h.user_size = true;
        }
        if ((flags & XValue) && (flags & YValue)) {
            h.x = x;
            h.y = y;
            h.user_position = true;
        }
    }
    if (!h.user_size) {
        h.width = default_width;
        h.height = default_height;
    }
    if (!h.user_position) {
        h.x = default_x;
        h.y = default_y;
    }
    if (flags & XNegative) h.x += screen_width - h.width;
    if (flags & YNegative) h.y += screen_height - h.height;
    return h;
}

bool xg_parse_args(const std::vector<std::string>& args, std::string& display,
                   std::string& geometry) {
    display.clear();
    geometry.clear();
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& opt = args[i];
        if (opt.size() < 2 || opt[0] != '-' || i + 1 >= args.size()) return false;
        if (opt[1] == 'd')
            display = args[i + 1];
        else if (opt[1] == 'g')
            geometry = args[i + 1];
        else
            return false;
    }
    return true;
}

namespace {

// The arguments of the window were not pairs of -d display and -g geometry.
void usage(const std::string& program) {
    std::fprintf(stderr, "usage:  %s [-display host:dpy] [-geometry geom]\n", program.c_str());
}

}  // namespace

bool xgopw(const std::vector<std::string>& args) {
    XLayer& x = xl();
    if (x.dpy != nullptr) return !x.lost;
    x.program_name = args.empty() ? "Kavren" : args[0];
    // Earlier terminal output comes first.
    units::flush_stdout();
    std::string display, geometry;
    if (!xg_parse_args(args, display, geometry)) {
        usage(x.program_name);
        return false;
    }
    const char* name = display.empty() ? nullptr : display.c_str();
    Display* dpy = XOpenDisplay(name);
    if (dpy == nullptr) {
        std::fprintf(stderr, "%s:  unable to open display '%s'\n", x.program_name.c_str(),
                     XDisplayName(name));
        return false;
    }
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_x_error);
    x = XLayer();
    x.program_name = args[0];
    x.dpy = dpy;
    x.screen = DefaultScreen(dpy);

    const SizeHints h = set_sizehints(10, 10, 1000, 750, 10, 10, geometry,
                                      DisplayWidth(dpy, x.screen), DisplayHeight(dpy, x.screen));
    XSizeHints hints{};
    hints.x = h.x;
    hints.y = h.y;
    hints.width = h.width;
    hints.height = h.height;
    // Only the minimum size is announced.
    hints.min_width = 100;
    hints.min_height = 100;
    hints.max_width = 1500;
    hints.max_height = 1500;
    hints.width_inc = 1;
    hints.height_inc = 1;
    hints.flags =
        PMinSize | (h.user_size ? USSize : PSize) | (h.user_position ? USPosition : PPosition);
    x.window_width = h.width;
    x.window_height = h.height;

    x.xwindow = XCreateSimpleWindow(dpy, RootWindow(dpy, x.screen), h.x, h.y, unsigned(h.width),
                                    unsigned(h.height), 2, BlackPixel(dpy, x.screen),
                                    WhitePixel(dpy, x.screen));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    XSetStandardProperties(dpy, x.xwindow, "Tessark", nullptr, None, argv.data(),
                           static_cast<int>(argv.size()), &hints);
    XSelectInput(
        dpy, x.xwindow,
        KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask);
    XMapWindow(dpy, x.xwindow);
    XGCValues values{};
    values.function = GXcopy;
    values.foreground = BlackPixel(dpy, x.screen);
    values.background = WhitePixel(dpy, x.screen);
    values.fill_style = FillSolid;
    x.gc =
        XCreateGC(dpy, x.xwindow, GCFunction | GCForeground | GCBackground | GCFillStyle, &values);
    x.colormap = DefaultColormap(dpy, x.screen);
    wait_for_map();
    return !x.lost;
}

//// drawing ////

void xgdrawl(int ix1, int iy1, int ix2, int iy2) {
    if (!usable()) return;
    const XLayer& x = xl();
    XDrawLine(x.dpy, x.xwindow, x.gc, ix1, flip(iy1), ix2, flip(iy2));
}

void xgsetcm(int i, int ir, int ig, int ib) {
    if (!usable() || i < 0 || i >= kCells) return;
    XLayer& x = xl();
    auto channel = [](int v) { return static_cast<unsigned short>(((v % 256 + 256) % 256) * 256); };
    XColor c{};
    c.red = channel(ir);
    c.green = channel(ig);
    c.blue = channel(ib);
    c.flags = DoRed | DoGreen | DoBlue;
    if (x.allocated[i]) {
        XFreeColors(x.dpy, x.colormap, &x.colors[i].pixel, 1, 0);
        x.allocated[i] = false;
    }
    if (XAllocColor(x.dpy, x.colormap, &c)) {
        x.allocated[i] = true;
    } else {
        // No cell left: the nearer of black and white stands in, and the run goes on.
        if (!x.reported[i]) {
            x.reported[i] = true;
            units::write_stdout("*** XAllocColor died ; no color " + std::to_string(i) + " \n");
        }
        const double r = c.red, g = c.green, b = c.blue, top = 65535.0;
        const double to_black = r * r + g * g + b * b;
        const double to_white =
            (top - r) * (top - r) + (top - g) * (top - g) + (top - b) * (top - b);
        c.pixel = to_black <= to_white ? BlackPixel(x.dpy, x.screen) : WhitePixel(x.dpy, x.screen);
    }
    x.colors[i] = c;
}

void xgsetcol(int i) {
    if (!usable() || i < 0 || i >= kCells) return;
    const XLayer& x = xl();
    XSetForeground(x.dpy, x.gc, x.colors[i].pixel);
}

namespace {
// The X rectangle with corners at two pixels: its left edge, its top edge
// flipped, and the differences as width and height.
XRectangle rectangle(int ix1, int iy1, int ix2, int iy2) {
    XRectangle r;
    r.x = to_short(std::min(ix1, ix2));
    r.y = to_short(flip(std::max(iy1, iy2)));
    r.width = static_cast<unsigned short>(std::min(std::abs(ix2 - ix1), 65535));
    r.height = static_cast<unsigned short>(std::min(std::abs(iy2 - iy1), 65535));
    return r;
}
}  // namespace

void xgsetclip(int ix1, int iy1, int ix2, int iy2) {
    if (!usable()) return;
    const XLayer& x = xl();
    XRectangle r = rectangle(ix1, iy1, ix2, iy2);
    XSetClipRectangles(x.dpy, x.gc, 0, 0, &r, 1, YXBanded);
}

void xgsetclips(int n, const int* ix1, const int* iy1, const int* ix2, const int* iy2) {
    if (!usable()) return;
    const XLayer& x = xl();
    std::vector<XRectangle> r;
    for (int k = 0; k < n; ++k) r.push_back(rectangle(ix1[k], iy1[k], ix2[k], iy2[k]));
    XSetClipRectangles(x.dpy, x.gc, 0, 0, r.data(), static_cast<int>(r.size()), Unsorted);
}

void xgdrrect(int ix1, int iy1, int ix2, int iy2) {
    if (!usable()) return;
    const XLayer& x = xl();
    XRectangle r = rectangle(ix1, iy1, ix2, iy2);
    XDrawRectangles(x.dpy, x.xwindow, x.gc, &r, 1);
}

void xgdrfrect(int ix1, int iy1, int ix2, int iy2) {
    if (!usable()) return;
    const XLayer& x = xl();
    XRectangle r = rectangle(ix1, iy1, ix2, iy2);
    XFillRectangles(x.dpy, x.xwindow, x.gc, &r, 1);
}

// From the corner (0, 0): a rectangle from (1, 1) would leave the left column
// and the bottom row of the window as they were.
void xgclear() {
    const XLayer& x = xl();
    xgdrfrect(0, 0, x.window_width, x.window_height);
}

namespace {
std::vector<XPoint> points_of(int n, const int* ix, const int* iy) {
    std::vector<XPoint> p(std::size_t(std::max(n, 0)));
    for (int k = 0; k < n; ++k) p[std::size_t(k)] = {to_short(ix[k]), to_short(flip(iy[k]))};
    return p;
}
}  // namespace

void xgdrpoly(int n, const int* ix, const int* iy) {
    if (!usable() || n < 2) return;
    const XLayer& x = xl();
    std::vector<XPoint> p = points_of(n, ix, iy);
    XDrawLines(x.dpy, x.xwindow, x.gc, p.data(), n, CoordModeOrigin);
}

void xgdrfpoly(int n, const int* ix, const int* iy) {
    if (!usable() || n < 3) return;
    const XLayer& x = xl();
    std::vector<XPoint> p = points_of(n, ix, iy);
    XFillPolygon(x.dpy, x.xwindow, x.gc, p.data(), n, Nonconvex, CoordModeOrigin);
}

void xgsettl(int ix, int iy) {
    XLayer& x = xl();
    x.textloc_x = ix;
    x.textloc_y = flip(iy);
}

void xgdrtxt(std::string_view text) {
    if (!usable() || text.empty()) return;
    const XLayer& x = xl();
    XDrawString(x.dpy, x.xwindow, x.gc, x.textloc_x, x.textloc_y, text.data(),
                static_cast<int>(text.size()));
}

//// fonts ////

namespace {
// The slot of a font name, loaded the first time it is named; null when the
// table is full.
FontSlot* font_slot(const std::string& name) {
    XLayer& x = xl();
    for (int k = 0; k < x.nfonts; ++k)
        if (x.fonts[k].name == name) return &x.fonts[k];
    if (x.nfonts == kFontSlots) return nullptr;
    FontSlot& s = x.fonts[x.nfonts++];
    s.name = name;
    s.font = XLoadQueryFont(x.dpy, name.c_str());
    return &s;
}

void use_font(XFontStruct* font) {
    XLayer& x = xl();
    x.font_info = font;
    XSetFont(x.dpy, x.gc, font->fid);
}
}  // namespace

void xgfont(std::string_view name_view) {
    if (!usable()) return;
    units::write_stdout("at 0");
    const std::string name(name_view);
    FontSlot* slot = font_slot(name);
    if (slot != nullptr && slot->font != nullptr) {
        units::write_stdout("1 access to font successful");
        units::write_stdout("2 access to font successfull");
        use_font(slot->font);
        units::write_stdout("3 access to font successfull");
        return;
    }
    // A server without the font: said once a name, and the texts go on in "fixed".
    if (slot == nullptr || !slot->reported) {
        if (slot != nullptr) slot->reported = true;
        units::flush_stdout();
        std::fprintf(stderr, " can not open %s font\n", name.c_str());
    }
    if (FontSlot* fixed = font_slot(DEFAULT_FONT); fixed != nullptr && fixed->font != nullptr)
        use_font(fixed->font);
}

bool xg_measure(std::string_view name, std::string_view text, int& width, int& ascent,
                int& descent) {
    width = ascent = descent = 0;
    if (!usable()) return false;
    const FontSlot* slot = font_slot(std::string(name));
    if (slot == nullptr || slot->font == nullptr) return false;
    width = XTextWidth(slot->font, text.data(), static_cast<int>(text.size()));
    ascent = slot->font->ascent;
    descent = slot->font->descent;
    return true;
}

bool xg_use_font(std::string_view name) {
    if (!usable()) return false;
    const FontSlot* slot = font_slot(std::string(name));
    if (slot == nullptr || slot->font == nullptr) return false;
    use_font(slot->font);
    return true;
}

int xg_text_width(std::string_view text) {
    if (!usable() || text.empty()) return 0;
    const XLayer& x = xl();
    const int n = static_cast<int>(text.size());
    if (x.font_info != nullptr) return XTextWidth(x.font_info, text.data(), n);
    // No font loaded yet: the texts go in the server's default font.
    XFontStruct* f = XQueryFont(x.dpy, XGContextFromGC(x.gc));
    if (f == nullptr) return 0;
    const int w = XTextWidth(f, text.data(), n);
    XFreeFontInfo(nullptr, f, 1);
    return w;
}

void xg_font_extent(int& ascent, int& descent) {
    ascent = descent = 0;
    if (!usable()) return;
    const XLayer& x = xl();
    if (x.font_info != nullptr) {
        ascent = x.font_info->ascent;
        descent = x.font_info->descent;
        return;
    }
    // No font loaded yet: the texts go in the server's default font.
    XFontStruct* f = XQueryFont(x.dpy, XGContextFromGC(x.gc));
    if (f == nullptr) return;
    ascent = f->ascent;
    descent = f->descent;
    XFreeFontInfo(nullptr, f, 1);
}

//// events ////

namespace {

// The record of an X event; false for the events that make none.
bool translate(XEvent& ev, int& kind, int& code, int& ix, int& iy) {
    XLayer& x = xl();
    switch (ev.type) {
        case KeyPress: {
            x.shift = ev.xkey.state;
            const unsigned long k = XLookupKeysym(&ev.xkey, 0);
            if (!xg_key_code(k, ev.xkey.state, code)) return false;
            kind = 0;
            ix = ev.xkey.x;
            iy = flip(ev.xkey.y);
            return true;
        }
        case ButtonPress:
        case ButtonRelease:
            x.shift = ev.xbutton.state;
            kind = ev.type == ButtonPress ? 2 : 3;
            code = xg_button_code(ev.xbutton.button, ev.xbutton.state);
            ix = ev.xbutton.x;
            iy = flip(ev.xbutton.y);
            return true;
        case ConfigureNotify:
            x.window_width = ev.xconfigure.width;
            x.window_height = ev.xconfigure.height;
            kind = 4, code = 0, ix = x.window_width, iy = x.window_height;
            return true;
        case GraphicsExpose:
        case NoExpose: {
            int count = ev.type == GraphicsExpose ? ev.xgraphicsexpose.count : 0;
            while (XCheckTypedEvent(x.dpy, Expose, &ev)) count = ev.xexpose.count;
            kind = 5, code = count, ix = iy = 0;
            return true;
        }
        case Expose:
            kind = 7, code = 0, ix = iy = 0;
            return true;
        case DestroyNotify:
            if (ev.xdestroywindow.window == x.xwindow) window_gone();
            return false;
        default:
            return false;
    }
}

}  // namespace

void xgnxtev(int& kind, int& code, int& ix, int& iy) {
    if (!usable()) {
        // No window: nothing will ever come; Return stands in.
        kind = 0, code = 13, ix = iy = 0;
        return;
    }
    for (;;) {
        XEvent ev;
        XNextEvent(xl().dpy, &ev);
        if (translate(ev, kind, code, ix, iy)) return;
    }
}

int xglength() {
    if (!usable()) return 0;
    return XPending(xl().dpy);
}

void xgmouse(int& ix, int& iy) {
    ix = iy = 0;
    if (!usable()) return;
    const XLayer& x = xl();
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    XQueryPointer(x.dpy, x.xwindow, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    ix = win_x;
    iy = flip(win_y);
}

void xginfo(int& iw, int& ih, int& ncol, int& isw, int& ish) {
    iw = ih = ncol = isw = ish = 0;
    if (!usable()) return;
    XLayer& x = xl();
    iw = x.window_width;
    ih = x.window_height;
    ncol = DefaultVisual(x.dpy, x.screen)->map_entries;
    isw = DisplayWidth(x.dpy, x.screen);
    ish = DisplayHeight(x.dpy, x.screen);
    XSync(x.dpy, False);
    // Only what is queued is taken: the wait of xgnxtev could block on an
    // event that makes no record.
    while (usable() && XPending(x.dpy) > 0) {
        XEvent ev;
        XNextEvent(x.dpy, &ev);
        int kind = 0, code = 0, ix = 0, iy = 0;
        translate(ev, kind, code, ix, iy);
    }
}

//// closing ////

void xgclosw() {
    XLayer& x = xl();
    // A lost connection is left as it is, recorded here: Xlib may not touch
    // it again, and the run is ending.
    if (x.dpy == nullptr || x.lost) return;
    for (int k = 0; k < x.nfonts; ++k)
        if (x.fonts[k].font != nullptr) XFreeFont(x.dpy, x.fonts[k].font);
    if (x.gc != nullptr) XFreeGC(x.dpy, x.gc);
    XCloseDisplay(x.dpy);
    x = XLayer();
}

void xgflush() {
    if (usable()) XFlush(xl().dpy);
}

bool xg_is_open() {
    return usable();
}

//// the screen backend ////

namespace {

class XWindowBackend final : public ScreenBackend {
  public:
    ~XWindowBackend() override { xgclosw(); }
    bool open(const std::vector<std::string>& args) override { return xgopw(args); }
    void set_cell(int cell, int r, int g, int b) override { xgsetcm(cell, r, g, b); }
    void set_font(std::string_view name) override { xgfont(name); }
    bool measure(std::string_view font, std::string_view text, int& width,
                 FontExtent& extent) override {
        return xg_measure(font, text, width, extent.ascent, extent.descent);
    }
    bool use_font(std::string_view name) override { return xg_use_font(name); }
    void set_clip(Pixel a, Pixel b) override { xgsetclip(a.x, a.y, b.x, b.y); }
    void set_clip_boxes(const std::vector<PixelBox>& boxes) override {
        std::vector<int> x1, y1, x2, y2;
        for (const PixelBox& b : boxes) {
            x1.push_back(b.a.x);
            y1.push_back(b.a.y);
            x2.push_back(b.b.x);
            y2.push_back(b.b.y);
        }
        xgsetclips(static_cast<int>(boxes.size()), x1.data(), y1.data(), x2.data(), y2.data());
    }
    void line(int cell, Pixel a, Pixel b) override {
        xgsetcol(cell);
        xgdrawl(a.x, a.y, b.x, b.y);
    }
    void fill_polygon(int cell, const std::vector<Pixel>& points) override {
        std::vector<int> ix, iy;
        ix.reserve(points.size());
        iy.reserve(points.size());
        for (const Pixel& p : points) {
            ix.push_back(p.x);
            iy.push_back(p.y);
        }
        xgsetcol(cell);
        xgdrfpoly(static_cast<int>(points.size()), ix.data(), iy.data());
    }
    void text(int cell, Pixel at, std::string_view text) override {
        xgsetcol(cell);
        xgsettl(at.x, at.y);
        xgdrtxt(text);
    }
    int text_width(std::string_view text) override { return xg_text_width(text); }
    FontExtent font_extent() override {
        FontExtent e;
        xg_font_extent(e.ascent, e.descent);
        return e;
    }
    void clear(int cell) override {
        xgsetcol(cell);
        xgclear();
    }
    void flush() override { xgflush(); }
    Pixel pointer() override {
        Pixel p;
        xgmouse(p.x, p.y);
        return p;
    }
    ScreenEvent next_event() override {
        ScreenEvent e;
        xgnxtev(e.kind, e.code, e.x, e.y);
        return e;
    }
    void close() override { xgclosw(); }
};

}  // namespace

std::unique_ptr<ScreenBackend> make_window_backend() {
    return std::make_unique<XWindowBackend>();
}

}  // namespace kavren
