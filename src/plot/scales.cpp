// Scales, legends and titles.
#include "plot/scales.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/messages.hpp"
#include "graphics/draw.hpp"
#include "graphics/order_key.hpp"
#include "graphics/screen.hpp"
#include "hpmesh/tree.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"

namespace kavren {

StampRoutine plot_stamp = nullptr;

namespace {

void text_at(int ix, int iy, std::string_view text, int n) {
    mmovt(ix, iy);
    mtext(text, n);
}

void line_a(int ix1, int iy1, int ix2, int iy2) {
    mmovea(ix1, iy1);
    mdrawa(ix2, iy2);
}

void line_ar(double x1, double y1, double x2, double y2) {
    mmovear(x1, y1);
    mdrawar(x2, y2);
}

// The common power of 1000 of a scale: from the first value, or from the
// last when its logarithm is larger in magnitude (mdrsca), or when the first
// is 0 (xdrsca). k returns the exponent of 1000. In double precision, and
// kept to the normal doubles (10**-306 .. 10**306), so that any finite end
// gives a finite factor; an end that is not finite (the plots refuse it
// before they draw) counts as 0.
double scale_factor(double first, double last, bool larger_of_two, int& k) {
    auto exponent = [](double v) {
        return v == 0.0 || !std::isfinite(v) ? 0.0 : std::log10(std::abs(v));
    };
    const double e1 = exponent(first), e2 = exponent(last);
    const bool second = larger_of_two ? std::abs(e2) > std::abs(e1) : first == 0.0;
    k = std::clamp(ifix(second ? e2 : e1) / 3, -102, 102);
    // A factor from a tiny end would put the other end's label beyond the
    // doubles (1e-300 and 1e300): from the other end then.
    auto fits = [&](double v) {
        return !std::isfinite(v) || std::isfinite(v / std::pow(10.0, 3 * k));
    };
    if (!fits(first) || !fits(last)) k = std::clamp(ifix(second ? e1 : e2) / 3, -102, 102);
    return std::pow(10.0, 3 * k);
}

// "10**" and the factor's exponent, in as many digits as it needs.
std::string factor_text(int k) {
    const int e = 3 * k;
    const int w = std::max(e < 0 ? 3 : 2, static_cast<int>(std::to_string(e).size()));
    return fmt::line("(A4,I" + std::to_string(w) + ")", {"10**", e});
}

// The five label positions of n intervals.
void label_positions(int n, int (&j)[5]) {
    j[0] = 1;
    j[1] = n / 4 + 1;
    j[2] = n / 2 + 1;
    j[3] = n - n / 4 + 1;
    j[4] = n + 1;
}

int fill_colour() {
    return machine.ICOLOR == 1 ? 12 : 1;
}

// A fixed-point text ("-0.25", "0.6666667"): cut after its point it loses
// decimals only, and what is left still reads as the value.
bool fixed_point(std::string_view t) {
    const std::size_t b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return false;
    t = t.substr(b, t.find_last_not_of(' ') - b + 1);
    if (t.front() == '-') t.remove_prefix(1);
    return t.find('.') != std::string_view::npos &&
           t.find_first_not_of("0123456789.") == std::string_view::npos;
}

// v in the form d.ddE-xx in width characters, with as many of three
// significant digits as fit and the exponent in as few digits as it needs
// (two at least); width asterisks when not even d.E-xx fits.
std::string exponent_label(double v, int width) {
    for (int decimals = 2; decimals >= 0; --decimals) {
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%.*E", decimals, v);
        if (n > 0 && n <= width) return std::string(buf, static_cast<std::size_t>(n));
    }
    return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

// The 8-character label of level v of a scale or axis whose larger end in
// magnitude is top, divided by the scale's factor fac: label_fit's text, but
// the exponent form for a value that label_fit shows as 0 and that is no
// rounding residue of 0 (it is above 1e-9 of top): a value below 5e-16 of
// the factor, which stops at 10**-306 for the subnormal doubles.
std::string scale_label(double fac, double v, double top) {
    std::string t = label_fit(fac, v, 8);
    if (v != 0.0 && std::abs(v) > 1e-9 * top && t.find_first_not_of(" -0.") == std::string::npos)
        t = exponent_label(v / fac, 8);
    return t;
}

}  // namespace

//// label_fmt, label_fit and opscal ////

Line80 label_fmt(double div, double x) {
    const double v = x / div;
    const std::string buf = fmt::line("(F30.15)", {v});
    // Columns 1..30, the point at 15.
    auto col = [&](int i) { return buf[static_cast<std::size_t>(i - 1)]; };
    int i1 = 15;
    for (int i = 1; i <= 14; ++i)
        if (col(i) != ' ') {
            i1 = i;
            break;
        }
    int i2 = 15;
    for (int i = 30; i >= 15; --i)
        if (col(i) != '0') {
            i2 = i;
            break;
        }
    int n = i2 - i1 + 1, d = 0;
    if (n < 10) {
        d = i2 - 15;
    } else {
        n = 9;
        d = i1 - 7;
    }
    std::string text;
    if (d == 0) {
        // The integer the fixed text rounds to (0.9999999999999999 shows 1).
        text = fmt::line("(I" + std::to_string(n) + ")", {nint(v)});
    } else if (v != 0.0 && (std::abs(v) > 1000.0 || std::abs(v) < 0.0010000000474974513)) {
        text = fmt::line("(E11.3)", {v});
        if (v > 0.0) text = text.substr(1, 10) + " ";
    } else {
        text = fmt::line("(F" + std::to_string(n) + "." + std::to_string(d) + ")", {v});
        for (int i = static_cast<int>(text.size()) - 1, left = d; left > 0 && i >= 0; --i, --left) {
            if (text[static_cast<std::size_t>(i)] != '0') break;
            text[static_cast<std::size_t>(i)] = ' ';
        }
    }
    return Line80(text);
}

std::string label_fit(double div, double x, int width) {
    if (width <= 0) return {};
    const Line80 full = label_fmt(div, x);
    const std::string_view t = full.view();
    const auto w = static_cast<std::size_t>(width);
    const std::size_t point = t.find('.');
    const double v = x / div;
    // label_fmt's fixed field overflows for a value that rounds up to the
    // next power of 10 in it (-9.99999999 in F9.6 is -10.000000): that text
    // never fits, whatever the width.
    const bool overflowed = std::isfinite(v) && t.find('*') != std::string_view::npos;
    if (!overflowed && (w >= t.size() || t.find_first_not_of(' ', w) == std::string_view::npos ||
                        (fixed_point(t) && point < w)))
        return std::string(t.substr(0, std::min(w, t.size())));
    if (!std::isfinite(v)) return std::string(w, '*');
    // A value with digits before the point (label_fmt writes it in the
    // exponent form above 1000): the fixed form with the fewest decimals
    // that keeps the value to single precision, when that fits ("1000.05").
    if (std::abs(v) >= 1.0) {
        for (int decimals = 0; decimals <= 9; ++decimals) {
            char buf[400];
            const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
            if (n <= 0 || n > width) break;
            if (std::abs(std::strtod(buf, nullptr) - v) <= 1e-6 * std::abs(v))
                return std::string(buf, static_cast<std::size_t>(n));
        }
    }
    return exponent_label(v, width);
}

void opscal(double& fmin, double& fmax, int& n) {
    static constexpr int kSteps[11] = {100, 125, 150, 175, 200, 250, 300, 375, 500, 625, 750};
    if (n < 1) n = 13;
    if (fmax == 0.0 && fmin == 0.0) fmax = 1.0;
    // A range wider than the largest double is taken in halves: halving is
    // exact, so the step of any other range is the same.
    double d = (fmax - fmin) / static_cast<float>(n);
    if (std::isinf(d)) d = (fmax / 2.0 - fmin / 2.0) / static_cast<float>(n) * 2.0;
    if (!std::isfinite(d) || !(d / 2.0 / (std::abs(fmin) / 2.0 + std::abs(fmax) / 2.0) >= 1e-6))
        return;
    const double g = std::log10(d);
    const int k = g >= 0.0 ? static_cast<int>(1.0 + g) : -static_cast<int>(-g);
    // Among the subnormal doubles a power of 10 keeps few digits: there the
    // step, the range and its ends are taken 1e300 times larger, and the new
    // ends divided back, so that each is rounded once into the subnormal range.
    const bool tiny = k < -290;
    const double up = tiny ? 1e300 : 1.0;
    const double p = std::pow(10.0, tiny ? k + 300 : k);
    double q = 1000.0 * (d * up) / p;
    if (!std::isfinite(q)) q = d / p * 1000.0;
    // Rounding may put m a hair outside 100..1000.
    const int m = std::clamp(ifix(q), 100, 1000);
    int entry = 1000;
    for (int i = 0; i < 11; ++i) {
        if (kSteps[i] == m) {
            entry = m;
            break;
        }
        if (kSteps[i] > m) {
            entry = i == 0 || kSteps[i] - m <= m - kSteps[i - 1] ? kSteps[i] : kSteps[i - 1];
            break;
        }
    }
    const double s = static_cast<double>(static_cast<float>(entry)) / 1000.0 * p;
    if (!std::isfinite(s) || !(s > 0.0)) return;
    const double f0 = fmin * up, f1 = fmax * up;
    double lo = 0.0, hi = 0.0;
    int steps = 0;
    if (f0 < 0.0 && f1 > 0.0) {
        const int a = static_cast<int>(1.0 - f0 / s), b = static_cast<int>(f1 / s + 1.0);
        lo = -a * s / up;
        hi = b * s / up;
        steps = a + b;
    } else if (f0 >= 0.0) {
        const int b = static_cast<int>(f1 / s + 1.0), a = static_cast<int>(f0 / s);
        steps = b - a;
        hi = b * s / up;
        lo = a * s / up;
    } else {
        const int a = static_cast<int>(1.0 - f0 / s), b = static_cast<int>(-f1 / s);
        steps = a - b;
        lo = -a * s / up;
        hi = -b * s / up;
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    fmin = lo;
    fmax = hi;
    n = steps;
}

//// scales and key ////

void mdrsca(const double* lev, int n, int icolf) {
    mfont(1);
    mtcolor(0, 1);
    const bool wide = iscale.ILAYF == 0;
    const int w = (wide ? 80 : 60) / n;
    if (wide)
        mdrbox(0, 18, 100, 25, 1);
    else
        mdrbox(0, 18, 15, 93, 1);
    for (int i = 1; i <= n; ++i) {
        band_colour(icolf == 1 ? i : 1, icolf == 1 ? n : 1, [&](int c) {
            if (wide)
                mdrbox((i - 1) * w + 12, 22, i * w + 12, 25, c);
            else
                mdrbox(11, (i - 1) * w + 25, 15, i * w + 25, c);
        });
    }
    int k = 0;
    const double fac = scale_factor(lev[0], lev[n], true, k);
    if (fac != 1.0) {
        const std::string t = factor_text(k);
        if (wide)
            text_at(n * w + 13, 23, t, static_cast<int>(t.size()));
        else
            text_at(5, n * w + 27, t, static_cast<int>(t.size()));
    }
    int js[5];
    label_positions(n, js);
    for (int j : js) {
        const std::string t =
            scale_label(fac, lev[j - 1], std::max(std::abs(lev[0]), std::abs(lev[n])));
        if (wide) {
            const int x = (j - 1) * w + 12;
            line_a(x, 22, x, 21);
            text_at(j == 1 ? 13 : x, 19, t, 8);
        } else {
            const int y = (j - 1) * w + 25;
            line_a(10, y, 11, y);
            text_at(2, y, t, 8);
        }
    }
}

void gdrsca() {
    mfont(1);
    mtcolor(0, 1);
    const int lay = iscale.ILAYF;
    int x1, y1, x2, y2;
    order_key_frame(lay, x1, y1, x2, y2);
    mdrbox(x1, y1, x2, y2, 1);
    for (int p = 1; p <= 8; ++p) {
        order_key_box(lay, p, x1, y1, x2, y2);
        mdrbox(x1, y1, x2, y2, p);
        int ix, iy;
        order_key_digit(lay, p, ix, iy);
        text_at(ix, iy, fmt::line("(I1)", {p}), 1);
    }
}

void xdrsca(int nx, int ny) {
    mfont(1);
    mtcolor(0, 1);
    const float sx = 78.0f / static_cast<float>(nx), sy = 60.0f / static_cast<float>(ny);
    auto xv = [&](int i) { return scale_level(cxmin.XMIN, cxmin.XMAX, i, nx); };
    auto yv = [&](int i) { return scale_level(cxmin.YMIN, cxmin.YMAX, i, ny); };
    line_ar(10.0, 25.0, 95.0, 25.0);
    line_ar(12.0, 23.0, 12.0, 90.0);
    // An axis whose ends are both 0 keeps factor 1.
    int kx = 0, ky = 0;
    const double fx = cxmin.XMIN == 0.0 && cxmin.XMAX == 0.0
                          ? 1.0
                          : scale_factor(cxmin.XMIN, cxmin.XMAX, false, kx);
    const double fy = cxmin.YMIN == 0.0 && cxmin.YMAX == 0.0
                          ? 1.0
                          : scale_factor(cxmin.YMIN, cxmin.YMAX, false, ky);
    if (fx != 1.0) {
        const std::string t = factor_text(kx);
        text_at(93, 23, t, static_cast<int>(t.size()));
    }
    if (fy != 1.0) {
        const std::string t = factor_text(ky);
        text_at(5, 89, t, static_cast<int>(t.size()));
    }
    for (int j = 1; j <= nx; ++j) line_ar((j - 1) * sx + 12.0, 24.0, (j - 1) * sx + 12.0, 25.0);
    for (int j = 1; j <= ny; ++j) line_ar(11.0, (j - 1) * sy + 25.0, 12.0, (j - 1) * sy + 25.0);
    const double xtop = std::max(std::abs(cxmin.XMIN), std::abs(cxmin.XMAX));
    const double ytop = std::max(std::abs(cxmin.YMIN), std::abs(cxmin.YMAX));
    int js[5];
    label_positions(nx, js);
    for (int j : js) {
        const double t = static_cast<double>((j - 1) * sx + 12.0f);
        line_ar(t, 23.0, t, 25.0);
        text_at(static_cast<int>(t - 1.0), 20, scale_label(fx, xv(j), xtop), 8);
    }
    label_positions(ny, js);
    for (int j : js) {
        const double t = static_cast<double>((j - 1) * sy + 25.0f);
        line_ar(10.0, t, 12.0, t);
        text_at(1, static_cast<int>(t), scale_label(fy, yv(j), ytop), 8);
    }
}

double level_factor(double lo, double hi) {
    const double m = std::max(std::abs(lo), std::abs(hi));
    if (m > 0x1p1000) return 0x1p-24;
    if (m < 0x1p-900) return 0x1p600;
    return 1.0;
}

double scale_level(double lo, double hi, int i, int n) {
    const double f = level_factor(lo, hi);
    const double a = lo * f, b = hi * f;
    return (a + (i - 1) * (b - a) / n) / f;
}

void step_levels(double lo, double hi, int n, double* lev) {
    const double f = level_factor(lo, hi);
    const double a = lo * f, step = (hi * f - a) / n;
    for (int i = 1; i <= n + 1; ++i) lev[i - 1] = (a + (i - 1) * step) / f;
}

//// legend and title ////

std::string legend_value(double v) {
    std::string t = label_fit(1.0, v, 15);
    if (v != 0.0 && t.find_first_not_of(" -0.") == std::string::npos) {
        t = fmt::line("(E11.3)", {v});
        if (v > 0.0) t.erase(0, 1);
    }
    return t;
}

void flegen(std::string_view text, double value, int len) {
    if (clegend.NLEG >= MAX_LEGEND) return;
    if (len >= 0)
        text = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(len)));
    ++clegend.NLEG;
    clegend.LEGTXT(clegend.NLEG) = Line80(text);
    clegend.LEGVAL(clegend.NLEG) = value;
}

namespace {

// Right edge, in percent, on the screen, of a panel of the title line or the
// legend whose own edge is at own. In a small window a long title, or a
// legend line that no font fits, runs past the panel. In menu mode the
// column behind the panels has their shade, so a panel takes it up to the
// window's edge; in command mode a panel stands out from the background and
// keeps its width.
int panel_right(int own) {
    return cmode.IMENU == 1 ? 133 : own;
}

}  // namespace

void legend() {
    colormap(0);
    const int c = fill_colour();
    const int nleg = clegend.NLEG;
    const int right = panel_right(130);
    // A legend of more lines than the panel holds stands higher: what the one
    // before drew above this one's panel goes too.
    const int top = std::max(60, 3 * nleg + 21), before = 3 * credraw.NLEG0 + 21;
    if (before > top) mclrbox(102, top, right, before);
    mdrbox(102, 5, right, 60, -c);
    mdrbox(102, 18, right, 3 * nleg + 21, -c);
    mfont(3);
    mtcolor(0, 1);
    std::vector<std::string> lines;
    for (int i = 1; i <= nleg; ++i) {
        std::string t = clegend.LEGTXT(i).trimmed();
        if (std::isfinite(clegend.LEGVAL(i))) {
            t += legend_value(clegend.LEGVAL(i));
            while (!t.empty() && t.back() == ' ') t.pop_back();
        }
        t.resize(std::min<std::size_t>(t.size(), 80));
        lines.push_back(t);
    }
    // On the screen the lines are drawn whole in a font that fits them in
    // the panel where one does.
    mfitfont(lines, 105, right);
    for (int i = 1; i <= nleg; ++i) {
        const std::string& t = lines[static_cast<std::size_t>(i - 1)];
        const int y = 3 * (nleg - i) + 20;
        mmovt(105, y);
        // A line no font fits is cut at the panel's edge, so the next
        // legend's clear takes all of it.
        mclipbox(102, y, right, y);
        mtext(t, static_cast<int>(t.size()));
        mclipend();
    }
    mfitend();
    credraw.NLEG0 = nleg;
    clegend.NLEG = 0;
}

void mdrtit() {
    mfont(3);
    const int saved = clmap.MAPMOD;
    colormap(0);
    mtcolor(0, 1);
    const std::string project = "PROJECT: " + cpname.PRJNAM.str();
    text_at(2, 95, project, 17);
    credraw.TITLE0 = ctitle.CTITLE;
    ctitle.CTITLE = Line80();
    ctitle.LTITLE = 0;
    const std::string title = credraw.TITLE0.trimmed();
    // The title's panel, as tall as the font on the screen, and the title cut
    // at its edge, so that the next title's clear takes all of it. The mark
    // after it is drawn again over the panel.
    const int right = panel_right(99);
    mmovt(50, 95);
    mdrrow(45, 94, right, 99, -fill_colour());
    mtcolor(0, 1);
    mclipbox(45, 94, right, 99);
    mtext(title, static_cast<int>(title.size()));
    mclipend();
    text_at(110, 95, "kavren", 6);
    if (plot_stamp != nullptr) {
        plot_stamp();
        // The stamp lies inside the plot's frame: the picture drawn next
        // must not cover it.
        mkeepclear();
    }
    colormap(saved);
}

void mdrproj() {
    mfont(3);
    const int saved = clmap.MAPMOD;
    colormap(0);
    const std::string project = "PROJECT: " + cpname.PRJNAM.str();
    mmovt(2, 95);
    // The earlier name goes first: the box of the whole text, in percent of
    // the window's height, rounded out by one on each side.
    const double ws = wsize.WSIZE > 0.0 ? wsize.WSIZE : 450.0;
    const int width = static_cast<int>(std::ceil(100.0 * screen_text_width(project) / ws));
    mdrrow(1, 95, 2 + width + 1, 95, -fill_colour());
    mtcolor(0, 1);
    mtext(project, 17);
    colormap(saved);
}

//// what every plot shares ////

int band_cell(int l, int n) {
    if (n <= 17) return l;
    return 1 + ((l - 1) * 16) / (n - 1);
}

void widen_frame(double lo, double hi, double& fmin, double& fmax) {
    constexpr double kFrame = 1.100000023841858;
    double c = (lo + hi) / 2.0, h = (hi - lo) / 2.0;
    if (h == 0.0) h = std::max(0.1 * std::abs(c), 1.0) / kFrame;
    fmin = c - kFrame * h;
    fmax = c + kFrame * h;
}

void widen_range(double& fmin, double& fmax) {
    if (fmax != fmin) return;
    const double c = fmin, w = std::max(0.1 * std::abs(c), 1.0);
    // Near the largest double the wider end stops there.
    constexpr double kLargest = std::numeric_limits<double>::max();
    fmin = std::max(c - w, -kLargest);
    fmax = std::min(c + w, kLargest);
}

bool plot_refused(int icomp) {
    if (check_usable_mesh() != 0) return true;
    const int komp = std::abs(icomp) % 100;
    const bool solution = (icomp >= -99 && icomp <= -1) || icomp >= 101;
    // Every column up to the most equations a problem has is there to draw;
    // beyond the problem's own it holds zeros.
    if (icomp == 100 || (solution && komp > MXEQNS_MAX)) {
        ffldou(0, MSG_ERROR, " **UNKNOWN COMPONENT ");
        return true;
    }
    return false;
}

bool range_refused(double lo, double hi, bool axis) {
    const char* text = nullptr;
    if (!std::isfinite(lo))
        text = "** MIN= NOT A FINITE NUMBER: NO PLOT **";
    else if (!std::isfinite(hi))
        text = "** MAX= NOT A FINITE NUMBER: NO PLOT **";
    else if (axis && !std::isfinite(hi - lo))
        text = "** MAX= - MIN= TOO LARGE FOR AN AXIS: NO PLOT **";
    if (text == nullptr) return false;
    ffldou(0, MSG_ERROR, text);
    return true;
}

void nothing_to_draw() {
    ffldou(0, MSG_ERROR, "NOTHING TO DRAW");
}

void set_legend_line() {
    if (csetf.ISCUR == 1) return;
    if (csetf.ISCUR < 1 || csetf.ISCUR > MAXSET || csetf.SETNAM(csetf.ISCUR).blank())
        flegen("SET=", csetf.ISCUR);
    else
        flegen("SET=" + csetf.SETNAM(csetf.ISCUR).str(), NO_LEGEND_VALUE);
}

}  // namespace kavren
