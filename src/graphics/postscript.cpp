#include "graphics/postscript.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "control/messages.hpp"
#include "control/reader.hpp"
#include "records/io.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"
#include "support/units.hpp"

namespace kavren {

namespace {

// The path buffer, kept for the whole run.
struct Buffered {
    double x, y;
    char op;
};
Buffered g_points[4];
int g_count = 0;            // points buffered
bool g_stroke_due = false;  // points were buffered since the last flush

void put(std::string_view line) {
    units::write_line(wplotinf.LUNPS, line);
}

// A free-format line: one blank, then the text.
void put_free(std::string_view text) {
    std::string line(" ");
    line.append(text);
    put(line);
}

std::string number(double value, std::string_view form) {
    std::string s;
    int len = 0;
    ftoa(value, s, len, form);
    return s;
}

// value under fW.D, or in the width it needs when it does not fit.
std::string fixed(double value, int w, int d) {
    std::string s = fmt::line("(F" + std::to_string(w) + "." + std::to_string(d) + ")", {value});
    if (s.find('*') != std::string::npos) s = fmt::line("(F0." + std::to_string(d) + ")", {value});
    return s;
}

void write_buffer() {
    std::string line;
    for (int i = 0; i < g_count; ++i) {
        if (i > 0) line += ' ';
        line += number(g_points[i].x, "(f10.1)") + " " + number(g_points[i].y, "(f10.1)") + " " +
                g_points[i].op;
    }
    put(line);
    g_count = 0;
}

// A name that would leave the print directory, or name no file in it.
bool bad_name(const std::string& name) {
    return name.empty() || name[0] == '.' || name.find('/') != std::string::npos;
}

bool finite(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

//// the reach of the page ////

// Page points are written within this distance of the origin on each axis,
// some ten times the page, so that every number stays short enough for any
// PostScript reader. What lies further off is cut at the edge of this square
// along the lines that reach it: the part on the page is drawn unchanged.
constexpr double kReach = 10000.0;

using PagePoint = std::array<double, 2>;

bool within_reach(double x, double y) {
    return std::abs(x) <= kReach && std::abs(y) <= kReach;
}

PagePoint pulled_in(double x, double y) {
    return {std::clamp(x, -kReach, kReach), std::clamp(y, -kReach, kReach)};
}

// One edge of the square: the points with side * p[axis] <= kReach are inside.
struct Edge {
    int axis;
    double side;
    bool inside(const PagePoint& p) const { return side * p[axis] <= kReach; }
    // Where the segment a-b, one end on each side, crosses the edge. The
    // sums are in long double, so that points as far apart as doubles go
    // give no overflow.
    PagePoint crossing(const PagePoint& a, const PagePoint& b) const {
        const int other = 1 - axis;
        const long double t = (side * kReach - static_cast<long double>(a[axis])) /
                              (static_cast<long double>(b[axis]) - a[axis]);
        PagePoint p{};
        p[axis] = side * kReach;
        p[other] =
            static_cast<double>(a[other] + t * (static_cast<long double>(b[other]) - a[other]));
        return p;
    }
};

constexpr Edge kEdges[4] = {{0, 1.0}, {0, -1.0}, {1, 1.0}, {1, -1.0}};

// Cuts the segment a-b to the square; false when none of it lies inside.
bool cut_segment(PagePoint& a, PagePoint& b) {
    for (const Edge& e : kEdges) {
        const bool ain = e.inside(a), bin = e.inside(b);
        if (!ain && !bin) return false;
        if (!ain) a = e.crossing(a, b);
        if (!bin) b = e.crossing(a, b);
    }
    return true;
}

// Cuts a closed polygon to the square, one edge at a time: a stretch outside
// an edge becomes a stretch along it, so a fill covers what it covered on
// the page and an outline keeps its part there.
std::vector<PagePoint> cut_polygon(std::vector<PagePoint> poly) {
    for (const Edge& e : kEdges) {
        std::vector<PagePoint> out;
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PagePoint& a = poly[(i + n - 1) % n];
            const PagePoint& b = poly[i];
            if (e.inside(a) != e.inside(b)) out.push_back(e.crossing(a, b));
            if (e.inside(b)) out.push_back(b);
        }
        poly.swap(out);
    }
    return poly;
}

// Where the lines of a stream of points stand: the last point given and the
// last written, which a line cut at the edge first moves to when it starts
// elsewhere. One for the path buffer, one for the direct lines.
struct Pen {
    bool known = false;  // a point was given since the file opened
    PagePoint given{};
    PagePoint written{};
};
Pen g_pen;
Pen g_direct;

void buffer_point(const PagePoint& p, char op) {
    g_points[g_count++] = {p[0], p[1], op};
    g_pen.written = p;
    if (g_count == 4) write_buffer();
}

// A point of the path: a move goes to the nearest point within reach, a
// line is cut at the edge, and nothing of a line wholly outside is written.
// Closed outlines come whole and already cut from wpoly.
void path_point(double x, double y, char op) {
    const PagePoint p{x, y};
    const bool move = op == 'm' || op == 'n';
    if (move || !g_pen.known) {
        buffer_point(within_reach(x, y) ? p : pulled_in(x, y), op);
    } else if (within_reach(x, y) && within_reach(g_pen.given[0], g_pen.given[1])) {
        buffer_point(p, op);
    } else {
        PagePoint a = g_pen.given, b = p;
        if (cut_segment(a, b)) {
            if (a != g_pen.written) buffer_point(a, 'm');
            buffer_point(b, b == p ? op : 'd');
        }
    }
    g_pen.known = true;
    g_pen.given = p;
}

}  // namespace

//// the file ////

void inqlsr() {
    claser.ILASER = 0;
    int nocc = 0, ipos = 0;
    findop("LASER", nocc, ipos);
    if (nocc == 0 || ipos < 1 || ipos > iodati.NFIELD || iodati.ITYPE(ipos) != FT_WORD) return;
    std::string name = iodatc.FWORD(ipos).str();
    lower(name);
    claser.PSNAME = Chars<10>(name);
    claser.ILASER = 1;
}

void winitlsr() {
    if (units::is_open(wplotinf.LUNPS)) {
        wend();
        units::close(wplotinf.LUNPS);
    }
    wplotinf.LUNPS = LUPS;
    claser.IROT = 1;
    const std::string name = claser.PSNAME.trimmed();
    const std::string path = "print/" + name;
    const bool named = !bad_name(name);
    if (!named || !units::open_text(wplotinf.LUNPS, path, units::Open::create)) {
        const std::string why = named ? units::open_failure_reason() : "Not a file name";
        ffldou(0, MSG_ERROR, "UNABLE TO OPEN POSTSCRIPT FILE: " + path);
        // A plot asked for on paper and not written fails the run, as one
        // cut short does; the drawing on the screen goes on.
        units::report_not_opened(path, why);
        claser.ILASER = 0;
        return;
    }
    // A plot file cut short by a full disk must not pass for a finished one.
    units::report_failures(wplotinf.LUNPS);
    put(fmt::line("(A16,A10)", {"%!tilvo   file: ", claser.PSNAME.view()}));
    for (const char* text :
         {" 0 setlinewidth /n {0 setgray stroke newpath ", "moveto} def ",
          "/c {lineto closepath } def", "/arrow {1 0 rlineto -1 0.5 rlineto 0 -1 rlineto",
          " 1 0.5 rlineto } def /a {  rotate dup", " scale arrow initmatrix } def",
          "/s { setgray fill newpath } def", "/m {moveto} def  /d {lineto} def  newpath",
          "50 50 translate newpath"})
        put_free(text);
    g_pen = g_direct = Pen{};
}

bool ps_writing() {
    return claser.ILASER == 1 && units::is_open(wplotinf.LUNPS);
}

void ps_finish() {
    if (units::is_open(wplotinf.LUNPS)) {
        wend();
        units::close(wplotinf.LUNPS);
    }
    claser.ILASER = 0;
}

void ps_direct(double px, double py, char op) {
    const auto line = [](const PagePoint& p, char letter) {
        put("  " + fixed(p[0], 5, 1) + " " + fixed(p[1], 5, 1) + " " + letter + " ");
    };
    const PagePoint p{px, py};
    if (op == 'm') {
        // A text shown next needs a current point: one that is not finite
        // leaves the text off the page.
        g_direct.known = finite(px, py);
        g_direct.given = p;
        g_direct.written = g_direct.known ? pulled_in(px, py) : PagePoint{kReach, kReach};
        line(g_direct.written, 'm');
        return;
    }
    if (!finite(px, py)) return;
    PagePoint a = g_direct.given, b = p;
    if (!g_direct.known) {
        // A line from no known point is only a move.
        g_direct.written = pulled_in(px, py);
        line(g_direct.written, 'm');
    } else if (cut_segment(a, b)) {
        if (a != g_direct.written) line(a, 'm');
        line(b, op);
        g_direct.written = b;
    }
    g_direct.known = true;
    g_direct.given = p;
}

//// the path buffer ////

void outlsr(double x, double y, int kode) {
    wplotinf.NPATH += 1;
    if (kode >= 0 && kode != 9) {
        g_stroke_due = true;
        char op = kode == 1 ? 'd' : kode == 3 ? 'c' : kode == 5 ? 'a' : 'm';
        if (kode == 4 || (kode == 0 && wplotinf.NPATH > 500)) {
            op = 'n';
            wplotinf.NPATH = 0;
        }
        path_point(x, y, op);
    }
    if ((kode == 9 || kode < 0) && g_count > 0) write_buffer();
    if (kode == 9) {
        // A flush to a nonzero point empties the buffer without the stroke.
        if (g_stroke_due && x == 0.0 && y == 0.0) put("0 setgray stroke");
        g_stroke_due = false;
    }
    if (kode < 0) {
        // Gray level k of NGRAY, 1 white and NGRAY black, in single precision.
        const int ngray = std::max(claser.NGRAY, 2);
        const float k = static_cast<float>(-static_cast<long long>(kode));
        float g = 1.0f - (k - 1.0f) / static_cast<float>(ngray - 1);
        g = std::clamp(g, 0.0f, 1.0f);
        put(number(g, "(f8.3)") + " s" + std::string(19, ' '));
    }
}

void wflush() {
    outlsr(0.0, 0.0, 9);
}

void wconv(double x, double y, double& px, double& py) {
    if (lscale.LPOINT != 0) {
        px = x;
        py = y;
        return;
    }
    px = 550.0 - (lscale.YSCALE * y + lscale.YOFF);
    py = lscale.XSCALE * x + lscale.XOFF;
}

void wmovabs(double px, double py) {
    if (finite(px, py)) outlsr(px, py, 0);
}

void wmovea(double x, double y) {
    double px = 0.0, py = 0.0;
    wconv(x, y, px, py);
    if (!finite(px, py)) return;
    if (px < 0.0 || py < 0.0) write_terminal(fmt::list({x, y}));
    outlsr(px, py, 0);
}

void wdrawa(double x, double y) {
    double px = 0.0, py = 0.0;
    wconv(x, y, px, py);
    if (finite(px, py)) outlsr(px, py, 1);
}

void wpoly(int n, const double* xy) {
    // Points that are not finite are left out of the path.
    std::vector<PagePoint> p;
    bool all_within = true;
    for (int i = 0; i < n; ++i) {
        double px = 0.0, py = 0.0;
        wconv(xy[2 * i], xy[2 * i + 1], px, py);
        if (!finite(px, py)) continue;
        p.push_back({px, py});
        all_within = all_within && within_reach(px, py);
    }
    if (!all_within) {
        const PagePoint first = p.front();
        p = cut_polygon(std::move(p));
        // Still a new path, which strokes the one before it: a fill that
        // follows must not take that path for its own.
        if (p.empty()) p.push_back(pulled_in(first[0], first[1]));
    }
    const int m = static_cast<int>(p.size());
    for (int i = 0; i < m; ++i) {
        const int kode = i == 0 ? 4 : i == m - 1 ? 3 : 1;
        outlsr(p[i][0], p[i][1], kode);
    }
}

//// texts, fonts, clip and end ////

void wtext(std::string_view text, int n) {
    if (claser.IROT != 1) return;
    n = std::clamp(n, 0, 80);
    std::string shown(text.substr(0, std::min<std::size_t>(text.size(), std::size_t(n))));
    shown.resize(std::size_t(n), ' ');
    std::string escaped;
    for (char c : shown) {
        if (c == '(' || c == ')' || c == '\\') escaped += '\\';
        escaped += c;
    }
    put_free(" 90 rotate (" + escaped + ") show stroke -90 rotate");
}

void wfont(int n) {
    wflush();
    if (n == 1)
        put_free(" /Times-Roman findfont 12 scalefont setfont ");
    else if (n == 2 || n == 3)
        put_free(" /Times-Roman findfont 15 scalefont setfont ");
}

void wclipon(int ix1, int iy1, int ix2, int iy2) {
    outlsr(0.0, 0.0, 9);
    const double w = PAGE_WSIZE;
    const bool whole =
        ix1 == 0 && iy1 == 0 && ix2 == ifix(1.3329999446868896 * w) && iy2 == ifix(w);
    put_free(whole ? "1 setgray" : "0 setgray 1 setlinewidth");
    const double p[5][2] = {{550.0 * (1.0 - iy1 / w), 550.0 * ix1 / w},
                            {550.0 * (1.0 - iy2 / w), 550.0 * ix1 / w},
                            {550.0 * (1.0 - iy2 / w), 550.0 * ix2 / w},
                            {550.0 * (1.0 - iy1 / w), 550.0 * ix2 / w},
                            {550.0 * (1.0 - iy1 / w), 550.0 * ix1 / w}};
    for (int i = 0; i < 5; ++i) outlsr(p[i][0], p[i][1], i == 0 ? 4 : 1);
    outlsr(1.0, 1.0, 9);
    put_free(" 1 setgray closepath gsave");
    put_free("clip 0 setlinewidth");
}

void wclipoff() {
    wflush();
    put_free("grestore stroke 0 setgray 0 setlinewidth");
}

void wend() {
    wflush();
    put_free("stroke showpage");
}

//// number texts ////

void ftoa(double value, std::string& str, int& len, std::string_view form) {
    std::string text = fmt::line(form, {value});
    if (text.find('*') != std::string::npos) {
        // Too wide for its field: the same decimals in the width it needs.
        const std::size_t dot = form.find('.');
        int d = 0;
        for (std::size_t i = dot + 1;
             dot != std::string_view::npos && i < form.size() && form[i] >= '0' && form[i] <= '9';
             ++i)
            d = 10 * d + (form[i] - '0');
        text = fmt::line("(F0." + std::to_string(d) + ")", {value});
    }
    text.resize(std::max<std::size_t>(text.size(), 80), ' ');
    const int n = static_cast<int>(text.size());
    int i = 1;
    chrlbk(text, i, n);
    const int last = ichrlen(text, n);
    str = last >= i ? text.substr(std::size_t(i - 1), std::size_t(last - i + 1)) : std::string();
    len = static_cast<int>(str.size());
}

int ichrlen(std::string_view s, int n) {
    n = std::min(n, static_cast<int>(s.size()));
    while (n > 0 && (s[std::size_t(n - 1)] == ' ' || s[std::size_t(n - 1)] == '\0')) --n;
    return n;
}

void chrlbk(std::string_view s, int& i, int n) {
    n = std::min(n, static_cast<int>(s.size()));
    while (i <= n && s[std::size_t(i - 1)] == ' ') ++i;
}

namespace ps_detail {
void reset() {
    g_count = 0;
    g_stroke_due = false;
    g_pen = g_direct = Pen{};
    wplotinf.NPATH = 0;
}
}  // namespace ps_detail

}  // namespace kavren
