// Scales, legends and titles: the frame every plot shares. All positions are
// percent coordinates of the window.
//
// The order of a plot: options (first-call values, then the record); the
// guard (plot_refused); the range pass over the current set; the frame
// (widen_frame) and LAYOUT; start1; the palette, the scale or key and
// mdrtit; clipon; the drawing pass; clipoff; the legend lines (flegen, with
// set_legend_line) and legend; endpl.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "records/plot.hpp"
#include "support/word.hpp"

namespace kavren {

// The label text of x/div, left-aligned in 80 characters (the system's fmt:
// the name is taken by the formatting namespace).
Line80 label_fmt(double div, double x);
// The label of x/div as a scale, axis or legend shows it in width
// characters: the first width characters of label_fmt's text when they hold
// all of it, or all but decimals of a fixed-point text; otherwise (an
// exponent or digits before the point would be cut, or label_fmt's fixed
// field overflowed to asterisks for a value that rounds up to the next power
// of 10 in it, -9.99999999) a value of 1 or more in the fixed form with the
// fewest decimals that keeps it to single precision when that fits
// ("1000.05", "-10"), else the value in the form d.ddE-xx with as
// many of three significant digits as fit and the whole exponent
// ("8.00E-04", "-8.0E-04", "1.0E-300"); width asterisks when not even that
// fits, or for a value that is not finite.
std::string label_fit(double div, double x, int width);
// A legend line's value: label_fit's text in 15 characters, or the
// exponent form of label_fmt where that text would show a nonzero value as
// 0 (" 0.100E-28").
std::string legend_value(double v);
// Widens [fmin, fmax] to multiples of a readable step (a table entry times a
// power of 10) and sets n, the wished number of intervals on entry (below 1
// taken as 13), to the number of steps. A range too narrow for a step, not
// finite, or whose widened ends would not fit a double stays as it is.
void opscal(double& fmin, double& fmax, int& n);
// The power of 2 by which the ends lo, hi of a value range are multiplied
// while levels or heights are computed from them, exact both ways: 1 for
// ordinary ends (from 2**-900 to 2**1000), so that the results are the
// plain formulas' to the last bit; 2**-24 for an end near the largest
// double, so that no difference, nor a product of it with up to 4096 steps,
// leaves the doubles; 2**600 for ends below 2**-900 (about 1e-271), which
// makes the subnormal doubles ordinary ones, so that differences and steps
// keep their digits.
double level_factor(double lo, double hi);
// Level i of n + 1 from lo to hi, lo + (i - 1) * (hi - lo) / n (the levels
// of the contour maps and the axes), computed on the ends times
// level_factor and divided by it after.
double scale_level(double lo, double hi, int i, int n);
// The n + 1 levels lev(1..n+1) of n bands from lo to hi, lo + (i - 1) * step
// with step = (hi - lo) / n (the levels of the error maps and of the mesh
// drawing's contour lines), with level_factor as scale_level.
void step_levels(double lo, double hi, int n, double* lev);
// The colour scale of n bands with the n+1 level values lev(1..n+1): band i in
// colour i when icolf is 1, else all in colour 1; labels divided by a common
// power of 1000, written as "10**" and its exponent.
void mdrsca(const double* lev, int n, int icolf);
// The key of the polynomial orders 1..8.
void gdrsca();
// The axes of an x-y graph over cxmin with nx and ny intervals.
void xdrsca(int nx, int ny);
// Queues a legend line: len characters of text (all of it when len < 0, at
// most 80) and a value (NO_LEGEND_VALUE, or any value that is not finite,
// for text only). Lines beyond 20 are dropped.
void flegen(std::string_view text, double value, int len = -1);
// Draws the queued lines, keeps their count for a repaint and empties the queue.
void legend();
// The title line: the project, CTITLE (then blanked), the mark and the user
// stamp, which the plot drawn next leaves clear on the screen.
void mdrtit();
// The project's part of the title line alone, the earlier name cleared first:
// shown at once when a project is chosen in menu mode.
void mdrproj();

// The user stamp of the title line, installed at start-up (none in bare tests).
using StampRoutine = void (*)();
extern StampRoutine plot_stamp;

//// what every plot shares ////

// The start values of a search for the smallest and the largest value: the
// first value found replaces each, whatever its size.
constexpr double kNoMin = std::numeric_limits<double>::infinity();
constexpr double kNoMax = -std::numeric_limits<double>::infinity();

// The frame: [lo, hi] widened by 10% on each side; a zero-width range
// becomes c +- max(0.1|c|, 1).
void widen_frame(double lo, double hi, double& fmin, double& fmax);
// A zero-width value range widened the same way about its centre, no end
// beyond the largest double.
void widen_range(double& fmin, double& fmax);
// The refusals before a plot starts: no usable mesh, or a component code that
// names a solution component above the most equations a problem has (4), or
// 100 (" **UNKNOWN COMPONENT ").
// True when the plot is refused.
bool plot_refused(int icomp);
// The refusal of a plot whose value range lo..hi cannot be scaled: an end
// that is not finite (a value or limit of infinity or not-a-number), or, for
// values drawn along an axis, a width beyond the largest double. The message
// names MIN= or MAX=; true when the plot is refused.
bool range_refused(double lo, double hi, bool axis = false);
// "NOTHING TO DRAW": no element was taken.
void nothing_to_draw();
// The "SET=" legend line when the current set is not the whole mesh.
void set_legend_line();

// The screen cell of band l of n: beyond 17 bands the bands share the 17
// cells of the palette, band l taking cell 1 + ((l-1)*16)/(n-1).
int band_cell(int l, int n);
// Draws in colour l of n bands: draw(l) on both devices, or, when the band's
// screen cell is another, draw(cell) on the screen alone and draw(l) in the
// file alone (the file's gray level stays l of n).
template <typename Draw>
void band_colour(int l, int n, Draw draw);

// Calls fn(nel) for each active element of the current set, in tree order.
template <typename Fn>
void each_taken(Fn fn);

}  // namespace kavren

#include "plot/scales_inl.hpp"
