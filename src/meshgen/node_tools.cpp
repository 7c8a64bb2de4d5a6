/*
 * Shared helpers for the node generators: mapping local CS and PS coordinates to global points,
 * reading those systems and a record's point fields, placing nodes at grid points of the current
 * region, checking table room, and printing the usual lines. scan_points converts with whatever
 * LocalSystems it is given, so CS and PS read by read_local_systems apply only when passed in.
 * place_node and nodes_fit both work on ccon.NNODG, the count of nodes so far, which place_node
 * raises by one for each new node.
 */
#include "meshgen/node_tools.hpp"

#include <cmath>

#include "control/echo.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "meshgen/nodes.hpp"
#include "meshgen/tables.hpp"
#include "records/io.hpp"
#include "records/meshgen.hpp"
#include "support/convert.hpp"
#include "support/degrees.hpp"
#include "support/format.hpp"

namespace kavren {

//// local systems and point records ////

Point cartesian_point(const LocalSystems& ls, double x, double y) {
    double xt = 0.0, yt = 0.0;
    // The point is turned by the CS rotation about the CS origin first, then shifted by that
    // origin.
    turn_point(turn_of_degrees(ls.a0), x, y, xt, yt);
    return {ls.x0 + xt, ls.y0 + yt};
}

Point polar_point(const LocalSystems& ls, double r, double t_degrees) {
    // The sense s flips the angle, so with CW (s = -1) an angle of 90 is measured as -90 about the
    // pole.
    const Turn t = turn_of_degrees(t_degrees * ls.s);
    return {ls.px + r * t.c, ls.py + r * t.s};
}

bool field_is_number(int k) {
    return k >= 1 && k <= NFIELD_SLOTS && iodati.ITYPE(k) == FT_NUMBER;
}

void read_local_systems(LocalSystems& ls, PointMode& mode) {
    int nocc = 0, ipos = 0;
    findop("CS", nocc, ipos);
    if (nocc > 0) {
        // The origin changes only when both coordinates are numbers; otherwise the old origin
        // stays but the mode still switches to Cartesian.
        if (field_is_number(ipos) && field_is_number(ipos + 1)) {
            ls.x0 = iodata.FVALUE(ipos);
            ls.y0 = iodata.FVALUE(ipos + 1);
            if (field_is_number(ipos + 2)) ls.a0 = iodata.FVALUE(ipos + 2);
        }
        mode = PointMode::cartesian;
    }
    nocc = 0;
    findop("PS", nocc, ipos);
    if (nocc > 0) {
        if (field_is_number(ipos) && field_is_number(ipos + 1)) {
            ls.px = iodata.FVALUE(ipos);
            ls.py = iodata.FVALUE(ipos + 1);
        }
        // Each PS starts counter-clockwise; CCW is tested after CW, so it wins when both words
        // appear.
        ls.s = 1.0;
        int ncw = 0, nccw = 0, p = 0;
        findop("CW", ncw, p);
        if (ncw > 0) ls.s = -1.0;
        findop("CCW", nccw, p);
        if (nccw > 0) ls.s = 1.0;
        mode = PointMode::polar;
    }
}

Scan scan_points(const LocalSystems& ls, const ScanRules& rules) {
    Scan r;
    PointMode mode = rules.start;
    bool centre = false, half = false;
    double a = 0.0;
    // Numbers are read in pairs: the first is kept in a and the second completes a point, so a
    // lone number left before a word is dropped when that word resets the pair.
    for (int k = 1; k <= iodati.NFIELD; ++k) {
        if (iodati.ITYPE(k) == FT_WORD) {
            const Word8& w = iodatc.FWORD(k);
            PointMode next = PointMode::none;
            bool keyword = true, is_centre = false;
            if (w == Word8("XY")) {
                next = PointMode::cartesian;
            } else if (w == Word8("RT")) {
                next = PointMode::polar;
            } else if (rules.ij && w == Word8("IJ")) {
                next = PointMode::ij;
            } else if (rules.curv && w == Word8("CURV")) {
                next = PointMode::cartesian;
                is_centre = true;
            } else {
                keyword = false;
            }
            // Without keep_mode_on_words an unknown word sets the mode to none, and numbers after
            // it are ignored until a keyword.
            if (!keyword && rules.keep_mode_on_words) continue;
            half = false;
            centre = is_centre;
            mode = next;
            // A CURV keyword never updates last_mode.
            if (keyword && rules.last_mode != nullptr && !centre) *rules.last_mode = next;
            continue;
        }
        if (iodati.ITYPE(k) != FT_NUMBER || mode == PointMode::none) continue;
        if (!half) {
            a = iodata.FVALUE(k);
            half = true;
            continue;
        }
        half = false;
        double b = iodata.FVALUE(k);
        Point p;
        if (mode == PointMode::cartesian) {
            p = cartesian_point(ls, a, b);
        } else if (mode == PointMode::polar) {
            p = polar_point(ls, a, b);
        } else {
            int node = 0;
            // IJ values are cut to integers and looked up in the current region; a pair naming no
            // node is skipped and not counted.
            fref(ifix(a), ifix(b), cregio.IREG, node, 1);
            if (node == 0) {
                ffldou(rules.ij_help, MSG_ERROR, "** UNABLE TO FIND IJ COORDINATES **");
                continue;
            }
            p = {cnodet.XGEN(node), cnodet.YGEN(node)};
        }
        r.count += 1;
        // count keeps rising past MAXSPLPT, so callers can see the overflow, while points keeps
        // only the first MAXSPLPT.
        if (r.count <= MAXSPLPT) r.points[r.count - 1] = p;
        // Only points 1 to 4 reach xy: with offset 0, the third point puts x at 3 and y at 11.
        if (rules.xy == nullptr || r.count > 4) continue;
        if (centre) {
            if (!cercle(r.count, 2, p.x, p.y, *rules.xy)) r.bad_centre = true;
            r.centred[r.count - 1] = true;
        } else {
            (*rules.xy)(r.count + rules.offset) = p.x;
            (*rules.xy)(r.count + rules.offset + 8) = p.y;
        }
    }
    return r;
}

//// nodes ////

int place_node(int i, int j, int& created) {
    int node = 0;
    // Mode 1 looks the node up; mode 2 registers it at (i, j), also for a found node.
    fref(i, j, cregio.IREG, node, 1);
    if (node == 0) {
        node = ++ccon.NNODG;
        created += 1;
    }
    fref(i, j, cregio.IREG, node, 2);
    return node;
}

bool nodes_fit(long long slots, long long new_nodes) {
    // Free slots are checked before node numbers, so a command short of both reports the slots.
    if (slots > free_slots()) {
        table_full("GENERATOR SLOTS", MAXGNOD);
        return false;
    }
    if (ccon.NNODG + new_nodes > MAXGNOD) {
        table_full("GENERATOR NODES", MAXGNOD);
        return false;
    }
    return true;
}

//// lines and options ////

void total_nodes_line() {
    ffldou(0, MSG_LIST, fmt::line("(A24,I4)", {"TOTAL NUMBER OF NODES = ", ccon.NNODG}));
}

void generated_line(int n) {
    ffldou(0, MSG_LIST, fmt::line("(A27,I4)", {"NUMBER OF NODES GENERATED :", n}));
}

void refuse(int help, const std::string& text, const char* syntax) {
    ffldou(help, MSG_ERROR, text);
    ffldou(0, MSG_LIST, syntax);
}

bool record_has(const char* word) {
    int nocc = 0, ipos = 0;
    findop(word, nocc, ipos);
    return nocc > 0;
}

bool on_grid(int i) {
    return i >= 1 && i <= MAXGRID;
}

bool read_bounds(int ipos, int n, int* v) {
    for (int i = 0; i < n; ++i) {
        // Stops at the first field that is not a number; entries of v already written stay.
        if (!field_is_number(ipos + i)) return false;
        v[i] = ifix(iodata.FVALUE(ipos + i));
    }
    return true;
}

bool geoprog_option(double& q) {
    int nocc = 0, ipos = 0;
    findop("GEOPROG", nocc, ipos);
    if (nocc == 0) return false;
    // A ratio of 0 or below gives no progression (-1 would divide by zero).
    if (!field_is_number(ipos) || !(iodata.FVALUE(ipos) > 0.0)) {
        ffldou(0, MSG_ERROR, " GEOMETRIC PROGRESSION COEFFICIENT UNREADABLE");
        return false;
    }
    q = iodata.FVALUE(ipos);
    return true;
}

// The fraction of the way from the first end at step m of n: uniform, or
// growing by the factor q from the first end (q exactly 1 is uniform).
double progression(int m, int n, bool geo, double q) {
    // With q = 2 and n = 3, steps 1 and 2 give 1/7 and 3/7, and m = n gives 1.
    if (!geo || q == 1.0) return static_cast<double>(m) / n;
    return (std::pow(q, m) - 1.0) / (std::pow(q, n) - 1.0);
}

bool region_option() {
    int nocc = 0, ipos = 0;
    findop("REGION", nocc, ipos);
    // No REGION= on the record leaves the current region as it is and counts as accepted.
    if (nocc == 0) return true;
    int mode = LOOKUP_DEFINE;
    fregion(ipos, mode);
    return mode == 0;
}

}  // namespace kavren
