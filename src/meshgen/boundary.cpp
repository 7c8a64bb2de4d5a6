#include "meshgen/boundary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/echo.hpp"
#include "control/level.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "graphics/screen.hpp"
#include "meshgen/drawings.hpp"
#include "meshgen/node_pick.hpp"
#include "meshgen/sort.hpp"
#include "meshgen/tables.hpp"
#include "meshgen/tools.hpp"
#include "records/geometry.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

bool is_number(int k) {
    return k >= 1 && k <= NFIELD_SLOTS && iodati.ITYPE(k) == FT_NUMBER;
}

const char* const kBoundaryFormat = " FORMAT  {BOUNDARY=N},IJ=IMIN,JMIN,IMAX,JMAX ";

void refuse(int help, std::string_view text) {
    ffldou(help, MSG_ERROR, text);
    ffldou(0, MSG_LIST, kBoundaryFormat);
}

// A boundary line uses number b.
bool number_in_use(int b) {
    for (int l = 1; l <= cbcons.NBLIN; ++l)
        if (cbcons.IBND(l) == -b) return true;
    return false;
}

// BOUNDARY=n or BOUNDARY=name: makes it the current boundary number b.
// False when the value is refused.
bool choose_boundary(int ipos, int& b) {
    int n = 0;
    if (is_number(ipos)) {
        n = ifix(iodata.FVALUE(ipos));
        if (n < 1 || n > MAX_BOUNDARY) {
            ffldou(31, MSG_ERROR, "*** BOUNDARY NUMBER OUT OF RANGE 1..50 ***");
            return false;
        }
        cbcons1.BNAME(n) = Word8();
        scroll(11, fmt::line("(A9,I2)", {"BOUNDARY,", n}));
    } else if (ipos <= NFIELD_SLOTS && iodati.ITYPE(ipos) == FT_WORD) {
        // The name keeps 8 characters: a longer one would be another's.
        if (long_name_refused(ipos, 32)) return false;
        // A name takes the number one past the lines defined so far, unless a
        // line already uses it: then the lowest number no line uses.
        n = cbcons.NBLIN + 1;
        if (n > MAX_BOUNDARY || number_in_use(n)) {
            n = 1;
            while (n <= MAX_BOUNDARY && number_in_use(n)) ++n;
        }
        if (n > MAX_BOUNDARY) {
            ffldou(31, MSG_ERROR, "*** BOUNDARY NUMBER OUT OF RANGE 1..50 ***");
            return false;
        }
        cbcons1.BNAME(n) = iodatc.FWORD(ipos);
        scroll(17, fmt::line("(A9,A8)", {"BOUNDARY,", iodatc.FWORD(ipos).view()}));
    } else {
        refuse(32, " BOUNDARY IS UNREADABLE");
        return false;
    }
    b = n;
    cbcons2.LASTBC = n;
    return true;
}

// The ends of IJ alone, picked as two nodes of the drawing on the screen.
// Only at the keyboard with the window open: from a file the picks would
// wait for ever, and without a window there is nothing to pick on.
bool picked_ends(int v[4]) {
    if (cinout.LUIN != cinout.LUKBD || !screen_is_open()) {
        refuse(36, "*** IJ WITHOUT BOUNDS: PICKING WITH THE MOUSE IS NOT AVAILABLE ***");
        return false;
    }
    int i1 = 0, i2 = 0, j1 = 0, j2 = 0;
    vinq04(i1, i2, j1, j2);
    // A pick that found no node has been reported.
    if (i1 == 0 || i2 == 0) return false;
    v[0] = i1, v[1] = j1, v[2] = i2, v[3] = j2;
    return true;
}

// The four numbers after IJ.
bool typed_ends(int ipos, int v[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!is_number(ipos + i)) {
            refuse(36, "*** IMIN,JMIN,IMAX,JMAX NOT INTEGERS ***");
            return false;
        }
        v[i] = ifix(iodata.FVALUE(ipos + i));
        if (v[i] < 1 || v[i] > MAXGRID) {
            refuse(36, "*** IMIN,JMIN,IMAX,JMAX OUTSIDE THE GRID 1..100 ***");
            return false;
        }
    }
    return true;
}

// IJ=IMIN,JMIN,IMAX,JMAX, or IJ alone with the ends picked: appends a
// boundary line of number b and journals it with its bounds.
void boundary_line(int ipos, int b) {
    int v[4];
    if (!(ipos > iodati.NFIELD ? picked_ends(v) : typed_ends(ipos, v))) return;
    int imin = std::min(v[0], v[2]), imax = std::max(v[0], v[2]);
    int jmin = std::min(v[1], v[3]), jmax = std::max(v[1], v[3]);
    if (imin != imax && jmin != jmax) {
        refuse(38, "****ERROR CONSTANT I OR J MUST BE SPECIFIED****");
        return;
    }
    if (cbcons.NBLIN >= MAXBLIN) {
        table_full("BOUNDARY LINES", MAXBLIN);
        return;
    }
    int l = ++cbcons.NBLIN;
    cbcons.IBND(l) = -b;
    cbcons.IMINB(l) = imin;
    cbcons.IMAXB(l) = imax;
    cbcons.JMINB(l) = jmin;
    cbcons.JMAXB(l) = jmax;
    cbcons.IREGB(l) = cregio.IREG;
    std::string text =
        fmt::line("(A3,I3,A,I3,A,I3,A,I3)", {"IJ,", imin, ",", jmin, ",", imax, ",", jmax});
    scroll(static_cast<int>(text.size()), text);
}

// IBCURV(b) of every boundary number from all its lines: the curve code c
// when defgeom gives c for each of them, else 0 (straight). Run before the
// merge and the compaction change the node numbers the slots refer to.
void settle_curved_tags() {
    for (int b = 1; b <= MAX_BOUNDARY; ++b) {
        int code = -1;
        for (int l = 1; l <= cbcons.NBLIN && code != 0; ++l) {
            if (cbcons.IBND(l) != -b) continue;
            int c = 0;
            defgeom(b, cbcons.IMINB(l), cbcons.IMAXB(l), cbcons.JMINB(l), cbcons.JMAXB(l),
                    cbcons.IREGB(l), c);
            code = code == -1 || code == c ? c : 0;
        }
        cgeomtyp.IBCURV(b) = std::max(code, 0);
    }
}

// A record of BOUNDARY= and IJ: a new current boundary b, a new line of b,
// or both.
void boundary_record(int& b) {
    int nocc = 0, ipos = 0;
    findop("BOUNDARY", nocc, ipos);
    const bool chosen = nocc > 0;
    if (chosen) {
        if (!choose_boundary(ipos, b)) return;
    } else if (b == 0) {
        refuse(35, "*** BOUNDARY NUMBER UNDEFINED ***");
        return;
    }
    findop("IJ", nocc, ipos);
    if (nocc == 0) {
        if (!chosen) refuse(37, "*** OPTION \"IJ\" IS MISSING ***");
        return;
    }
    boundary_line(ipos, b);
}

}  // namespace

//// BOUNDARY level ////

namespace {

// Options of a drawing whose effect outlasts the screen: a plot file, a zoom
// window or its reset, another element set.
bool lasting_options() {
    for (const char* word : {"LASER", "ZOOM", "RESET", "ELSET"}) {
        int nocc = 0, ipos = 0;
        findop(word, nocc, ipos);
        if (nocc > 0) return true;
    }
    return false;
}

// The lines of the current record, as read.
std::vector<Line80> record_lines() {
    std::vector<Line80> lines;
    for (int l = 1; l <= iodati.NLINE && l <= MAX_LINES; ++l) lines.push_back(iodati.LINE(l));
    return lines;
}

// Logs the redraw just made from the current record as the level's PLOT and
// its option record, 3 deeper, so that the log, read as a deck, draws the
// same: the record's own lines (a window clicked for it written in), with IJ
// in front where the record leaves the (I, J) labels of a redraw unsaid.
void log_redraw() {
    const Iodati current = iodati;
    std::vector<Line80> lines = record_lines();
    int nocc = 0, ipos = 0, labels = 0;
    findop("IJ", nocc, ipos);
    labels += nocc;
    findop("REGION", nocc, ipos);
    labels += nocc;
    if (labels == 0 && !lines.empty()) {
        std::string first(lines.front().view());
        const std::size_t from = first.find_first_not_of(' ');
        first = from == std::string::npos ? std::string() : first.substr(from);
        while (!first.empty() && first.back() == ' ') first.pop_back();
        // A line holds 79 columns unless it ends in "," or "/".
        if (first.size() + 3 <= 79)
            lines.front() = Line80("IJ," + first);
        else if (lines.size() < static_cast<std::size_t>(MAX_LINES))
            lines.insert(lines.begin(), Line80("IJ/"));
    }
    echo_line("PLOT");
    iodati.NLINE = static_cast<int>(lines.size());
    for (int l = 1; l <= iodati.NLINE; ++l) iodati.LINE(l) = lines[static_cast<std::size_t>(l - 1)];
    iodati.INDENT += 3;
    outcom(cinout.LUECHO);
    iodati = current;
}

// The drawing that follows each line and each error typed at the keyboard,
// with the options of the record typed, whose lines are given back to it (its
// echo has replaced them); a deck, an include file or a replay draws nothing.
// One that writes a file or keeps something for later drawings is logged.
void redraw(const std::vector<Line80>& typed) {
    if (cinout.LUIN != cinout.LUKBD) return;
    iodati.NLINE = static_cast<int>(typed.size());
    for (int l = 1; l <= iodati.NLINE; ++l) iodati.LINE(l) = typed[static_cast<std::size_t>(l - 1)];
    const bool lasting = lasting_options();
    graphm(1);
    if (lasting) log_redraw();
}

// What the completion changes before it knows whether a side is open: the
// elements' nodes (the merge), the side table and the curved tags. A refused
// END puts them back, so that it changes nothing the drawings or a replay of
// the log could see; the next END makes the merge again.
struct CompletionUndo {
    std::vector<int> nick, neigg;
    Arr1<int, MAX_BOUNDARY + 1> ibcurv;

    CompletionUndo() : ibcurv(cgeomtyp.IBCURV) {
        for (int e = 1; e <= ccon.NELG; ++e) {
            for (int l = 1; l <= 9; ++l) nick.push_back(celem.NICK(l, e));
            for (int k = 1; k <= 4; ++k) neigg.push_back(idfc.NEIGG(k, e));
        }
    }
    void restore() const {
        std::size_t a = 0, b = 0;
        for (int e = 1; e <= ccon.NELG; ++e) {
            for (int l = 1; l <= 9; ++l) celem.NICK(l, e) = nick[a++];
            for (int k = 1; k <= 4; ++k) idfc.NEIGG(k, e) = neigg[b++];
        }
        cgeomtyp.IBCURV = ibcurv;
    }
};

}  // namespace

bool bcons() {
    // The drawing on entry is made from a deck as well (it shows nowhere but
    // in a file the record names), so that the drawings after it find the
    // same window and the same first drawing as at the keyboard.
    graphm(1);
    enter_level();
    int b = 0;
    CommandLevel level{.menu = 7, .help_topic = 7};
    // END completes the mesh; open sides keep the level reading.
    level.at_end = [] {
        const CompletionUndo undo;
        settle_curved_tags();
        ovrlap();
        setbc();
        int open = 0;
        frefac(open);
        if (open != 0) {
            undo.restore();
            redraw(record_lines());
            return false;
        }
        adjust();
        return true;
    };
    const LevelExit exit = level_loop(level, [&](int ierr) {
        int nocc = 0, ipos = 0;
        findop("PLOT", nocc, ipos);
        if (nocc > 0) {
            echo();
            graphm(0);
            return LevelStep::next;
        }
        findop("REGION", nocc, ipos);
        if (nocc > 0) {
            int mode = LOOKUP_SELECT;
            const int was = cregio.IREG;
            fregion(ipos, mode);
            // An unknown region is refused but makes region 1 current: the
            // record is logged all the same, so that a replay does so too.
            if (mode == 0 || cregio.IREG != was) outcom(cinout.LUECHO);
            return LevelStep::next;
        }
        if (ierr == 1) return LevelStep::next;
        const std::vector<Line80> typed = record_lines();
        boundary_record(b);
        // The drawing follows every line typed, accepted or refused.
        redraw(typed);
        return LevelStep::next;
    });
    return exit == LevelExit::end;
}

void defgeom(int ib, int imin, int imax, int jmin, int jmax, int ir, int& icode) {
    icode = 0;
    const bool j_constant = jmin == jmax;
    const int lo = j_constant ? imin : jmin, hi = j_constant ? imax : jmax;
    if (std::abs(hi - lo) < 2) return;
    for (int p = lo + 1; p <= hi - 1; ++p) {
        int node = 0;
        fref(j_constant ? p : imin, j_constant ? jmin : p, ir, node, 1);
        int i = 0, j = 0, r = 0, code = 0;
        fnref(node, i, j, r, code);
        if (icode == 0) {
            icode = code;
        } else if (code != icode) {
            icode = 0;
            return;
        }
    }
    cgeomtyp.IBCURV(ib) = icode;
}

//// mesh completion ////

namespace {

// The vertex node of side k of element e at its start (first) or end.
int side_vertex(int e, int k, bool first) {
    return celem.NICK(first ? k : k % 4 + 1, e);
}

// A grid point of a region that carries a node: one slot of the node table.
struct GridPoint {
    int region = 0, i = 0, j = 0;
};

// The grid points of every node 1..NNODG, in the order fnref meets them:
// regions in order, each list from its head, so that the first is fnref's.
using NodeSites = std::vector<std::vector<GridPoint>>;

NodeSites node_sites() {
    const int nn = ccon.NNODG;
    NodeSites sites(static_cast<std::size_t>(nn) + 1);
    for (int r = 1; r <= MAXREG; ++r)
        for (int s = cnodet.IHEAD(r), k = 0; s != 0 && k < MAXGNOD; s = cnodet.NEXTG(s), ++k) {
            const int n = cnodet.NODG(s);
            if (n >= 1 && n <= nn)
                sites[static_cast<std::size_t>(n)].push_back({r, cnodet.IG(s), cnodet.JG(s)});
        }
    return sites;
}

// What a corner of a side may stand for after the merge: the kept node, then
// every node merged into it, in the order the pairs were found.
using Stand = std::vector<std::vector<int>>;

Stand merged_stand() {
    const int nn = ccon.NNODG;
    Stand stand(static_cast<std::size_t>(nn) + 1);
    for (int n = 1; n <= nn; ++n) stand[static_cast<std::size_t>(n)].push_back(n);
    for (int p = 1; p <= locals.NPAIR; ++p) {
        const int merged = locals.IPAIR(1, p), kept = locals.IPAIR(2, p);
        if (kept >= 1 && kept <= nn && merged >= 1 && merged <= nn)
            stand[static_cast<std::size_t>(kept)].push_back(merged);
    }
    return stand;
}

// The grid points node n may stand for in region r.
std::vector<GridPoint> points_in(int n, int r, const NodeSites& sites, const Stand& stand) {
    std::vector<GridPoint> out;
    if (n < 1 || static_cast<std::size_t>(n) >= stand.size()) return out;
    for (const int m : stand[static_cast<std::size_t>(n)])
        for (const GridPoint& g : sites[static_cast<std::size_t>(m)])
            if (g.region == r) out.push_back(g);
    return out;
}

bool line_holds(int l, const GridPoint& g) {
    return g.region == cbcons.IREGB(l) && cbcons.IMINB(l) <= g.i && g.i <= cbcons.IMAXB(l) &&
           cbcons.JMINB(l) <= g.j && g.j <= cbcons.JMAXB(l);
}

// The first boundary line, in the order given, of the region of both nodes'
// first grid points whose bounds hold both; 0 when none.
int matching_line(int n1, int n2, const NodeSites& sites) {
    auto first = [&sites](int n) {
        return n >= 1 && static_cast<std::size_t>(n) < sites.size() &&
                       !sites[static_cast<std::size_t>(n)].empty()
                   ? sites[static_cast<std::size_t>(n)].front()
                   : GridPoint{};
    };
    const GridPoint a = first(n1), b = first(n2);
    if (a.region == 0 || a.region != b.region) return 0;
    for (int l = 1; l <= cbcons.NBLIN; ++l)
        if (line_holds(l, a) && line_holds(l, b)) return cbcons.IBND(l);
    return 0;
}

// The merged node of the first pair that kept node n, or n itself.
int merged_of(int n) {
    for (int p = 1; p <= locals.NPAIR; ++p)
        if (locals.IPAIR(2, p) == n) return locals.IPAIR(1, p);
    return n;
}

// The first boundary line, in the order given, that holds a grid point of
// each corner in its region, each corner standing for its kept node or any
// node merged into it: where three or more regions meet at a point, the two
// corners of a side may have been merged towards different regions, and only
// such a choice finds the region that holds both.
int any_matching_line(int n1, int n2, const NodeSites& sites, const Stand& stand) {
    for (int l = 1; l <= cbcons.NBLIN; ++l) {
        auto held = [&](int n) {
            for (const GridPoint& g : points_in(n, cbcons.IREGB(l), sites, stand))
                if (line_holds(l, g)) return true;
            return false;
        };
        if (held(n1) && held(n2)) return cbcons.IBND(l);
    }
    return 0;
}

// Where an open side lies: the element's own region (the first that holds a
// grid point of each of its four corners) and the side's two grid points in
// it, a pair on one grid line and nearest together. False when no region
// holds the whole element.
bool side_points(int e, int k, const NodeSites& sites, const Stand& stand, GridPoint& a,
                 GridPoint& b) {
    for (int r = 1; r <= MAXREG; ++r) {
        bool whole = true;
        for (int v = 1; v <= 4 && whole; ++v)
            whole = !points_in(celem.NICK(v, e), r, sites, stand).empty();
        if (!whole) continue;
        const std::vector<GridPoint> pa = points_in(side_vertex(e, k, true), r, sites, stand);
        const std::vector<GridPoint> pb = points_in(side_vertex(e, k, false), r, sites, stand);
        a = pa.front(), b = pb.front();
        int best = -1;
        for (const GridPoint& x : pa)
            for (const GridPoint& y : pb) {
                if (x.i != y.i && x.j != y.j) continue;
                const int d = std::abs(x.i - y.i) + std::abs(x.j - y.j);
                if (d == 0 || (best >= 0 && d >= best)) continue;
                best = d, a = x, b = y;
            }
        return true;
    }
    return false;
}

}  // namespace

void ovrlap() {
    const int nn = ccon.NNODG;
    for (int n = 1; n <= nn; ++n) {
        locals.SORTXY(1, n) = n;
        locals.SORTXY(2, n) = cnodet.XGEN(n);
        locals.SORTXY(3, n) = cnodet.YGEN(n);
    }
    sort(locals.SORTXY.data(), 3, 2, ccon);
    locals.NPAIR = 0;
    const double tol = merge_tolerance();
    const std::vector<double> reach = side_reach();
    // The elements each node belongs to.
    std::vector<std::vector<int>> elements_of(static_cast<std::size_t>(nn) + 1);
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n >= 1 && n <= nn) elements_of[static_cast<std::size_t>(n)].push_back(e);
        }
    std::vector<int> kept_of(static_cast<std::size_t>(nn) + 1, 0);
    // The elements of the nodes merged into the kept node so far, marked with
    // the kept node: a node of one of them is not merged into it.
    std::vector<int> in_group(static_cast<std::size_t>(ccon.NELG) + 1, 0);
    auto shares_element = [&](int n, int kept) {
        for (const int e : elements_of[static_cast<std::size_t>(n)])
            if (in_group[static_cast<std::size_t>(e)] == kept) return true;
        return false;
    };
    for (int i = 1; i <= nn; ++i) {
        const int kept = static_cast<int>(locals.SORTXY(1, i));
        if (kept == 0) continue;
        for (const int e : elements_of[static_cast<std::size_t>(kept)])
            in_group[static_cast<std::size_t>(e)] = kept;
        for (int k = 1; i + k <= nn; ++k) {
            const double dx = locals.SORTXY(2, i) - locals.SORTXY(2, i + k);
            if (std::fabs(dx) > tol) break;
            const int other = static_cast<int>(locals.SORTXY(1, i + k));
            if (other == 0) continue;
            const double dy = locals.SORTXY(3, i) - locals.SORTXY(3, i + k);
            if (std::fabs(dy) > tol) continue;
            // Nearer than a small part of the sides at either node, so that
            // a thin layer keeps its thickness, and never two nodes of one
            // element.
            const double near = std::min(reach[static_cast<std::size_t>(kept)],
                                         reach[static_cast<std::size_t>(other)]);
            if (!(std::hypot(dx, dy) < near) || shares_element(other, kept)) continue;
            const int p = ++locals.NPAIR;
            locals.IPAIR(1, p) = other;
            locals.IPAIR(2, p) = kept;
            kept_of[static_cast<std::size_t>(other)] = kept;
            locals.SORTXY(1, i + k) = 0.0;
            for (const int e : elements_of[static_cast<std::size_t>(other)])
                in_group[static_cast<std::size_t>(e)] = kept;
            write_terminal(fmt::list({"MATCHING NODE NUMBERS : ", other, kept}));
        }
    }
    for (int e = 1; e <= ccon.NELG; ++e) {
        bool changed = false;
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n < 1 || n > nn || kept_of[static_cast<std::size_t>(n)] == 0) continue;
            celem.NICK(l, e) = kept_of[static_cast<std::size_t>(n)];
            changed = true;
        }
        if (changed) write_terminal(fmt::list({"ELEMENT ", e, " NODE NUMBERS ADJUSTED"}));
    }
}

void setbc() {
    const NodeSites sites = node_sites();
    const Stand stand = merged_stand();
    for (int e = 1; e <= ccon.NELG; ++e) {
        for (int k = 1; k <= 4; ++k) {
            const int n1 = side_vertex(e, k, true), n2 = side_vertex(e, k, false);
            int ib = matching_line(n1, n2, sites);
            // A merged side lies in the other region's grid: try its nodes there.
            if (ib == 0 && locals.NPAIR > 0)
                ib = matching_line(merged_of(n1), merged_of(n2), sites);
            if (ib == 0) ib = any_matching_line(n1, n2, sites, stand);
            idfc.NEIGG(k, e) = ib;
        }
    }
}

void frefac(int& ierr) {
    const int nel = ccon.NELG;
    for (int i = 1; i <= nel; ++i) {
        for (int j = 1; j <= 4; ++j) {
            const int a = side_vertex(i, j, true), b = side_vertex(i, j, false);
            bool found = false;
            for (int k = i + 1; k <= nel && !found; ++k) {
                for (int l = 1; l <= 4; ++l) {
                    const int c = side_vertex(k, l, true), d = side_vertex(k, l, false);
                    if ((a == c && b == d) || (a == d && b == c)) {
                        idfc.NEIGG(j, i) = k;
                        idfc.NEIGG(l, k) = i;
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    const NodeSites sites = node_sites();
    const Stand stand = merged_stand();
    for (int e = 1; e <= nel; ++e) {
        for (int k = 1; k <= 4; ++k) {
            if (idfc.NEIGG(k, e) != 0) continue;
            // The side is named in its element's own region; an element that
            // no region holds whole is named by its corners' first grid points.
            GridPoint a, b;
            if (!side_points(e, k, sites, stand, a, b)) {
                int c = 0;
                fnref(side_vertex(e, k, true), a.i, a.j, a.region, c);
                fnref(side_vertex(e, k, false), b.i, b.j, b.region, c);
            }
            ffldou(127, MSG_ERROR,
                   fmt::line("(A38,I3)", {"*** BOUNDARY NOT DEFINED FOR ELEMENT #", e}));
            const bool i_constant = a.i == b.i;
            ffldou(0, MSG_LIST,
                   fmt::line("(A6,I3,A17,I3,A8,I3)",
                             {" FACE=", k, i_constant ? " I CONSTANT LINE=" : " J CONSTANT LINE=",
                              i_constant ? a.i : a.j, " REGION=", a.region}));
            ierr = 1;
        }
    }
}

// Compacts the node numbers to those the elements use; the slots of the
// node table follow, so that the drawings and look-ups made before the
// hand-over see the new numbers: a merged node's slots take its kept node's
// new number, an unused node's slots carry none.
void adjust() {
    const int nn = ccon.NNODG;
    std::vector<int> kept(static_cast<std::size_t>(nn) + 1, 0);
    for (int p = 1; p <= locals.NPAIR; ++p) {
        const int merged = locals.IPAIR(1, p), into = locals.IPAIR(2, p);
        if (merged >= 1 && merged <= nn) kept[static_cast<std::size_t>(merged)] = into;
    }
    compact_nodes(kept);
}

void compact_nodes(const std::vector<int>& into) {
    const int nn = ccon.NNODG;
    std::vector<int> renumber(static_cast<std::size_t>(nn) + 1, 0);
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n >= 1 && n <= nn) renumber[static_cast<std::size_t>(n)] = 1;
        }
    int count = 0;
    for (int n = 1; n <= nn; ++n) {
        if (renumber[static_cast<std::size_t>(n)] == 0) continue;
        renumber[static_cast<std::size_t>(n)] = ++count;
        cnodet.XGEN(count) = cnodet.XGEN(n);
        cnodet.YGEN(count) = cnodet.YGEN(n);
    }
    ccon.NNODG = count;
    for (int e = 1; e <= ccon.NELG; ++e) {
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n >= 1 && n <= nn) celem.NICK(l, e) = renumber[static_cast<std::size_t>(n)];
        }
        if (ccon2.NPELEM(e) == 4)
            for (int l = 5; l <= 9; ++l) celem.NICK(l, e) = 0;
    }
    auto replaced = [&into, nn](int n) {
        const int m =
            static_cast<std::size_t>(n) < into.size() ? into[static_cast<std::size_t>(n)] : 0;
        return m >= 1 && m <= nn ? m : n;
    };
    for (int r = 1; r <= MAXREG; ++r)
        for (int s = cnodet.IHEAD(r), k = 0; s != 0 && k < MAXGNOD; s = cnodet.NEXTG(s), ++k) {
            const int n = cnodet.NODG(s);
            if (n < 1 || n > nn) continue;
            cnodet.NODG(s) = renumber[static_cast<std::size_t>(replaced(n))];
        }
}

//// SETS level ////

namespace {

const char* const kSetFormat = "*** FORMAT  ADD,I,{LOOP=L},(STEP=S}";
const char* const kProfileFormat = "*** FORMAT  ADD,I,SIDE=J,{LOOP=L},(STEP=S}";

// An ADD record (or another word, checked the same way): elements I, I+S, ...
void add_record(bool profiles) {
    const char* format = profiles ? kProfileFormat : kSetFormat;
    auto refuse_sets = [format](int help, const std::string& text) {
        ffldou(help, MSG_ERROR, text);
        ffldou(0, MSG_LIST, format);
    };
    int nocc = 0, ipos = 0, side = 0;
    if (profiles) {
        findop("SIDE", nocc, ipos);
        if (nocc == 0) {
            refuse_sets(62, "** SIDE OPTION MISSING");
            return;
        }
        if (!is_number(ipos)) {
            refuse_sets(61, " J  IS NOT DEFINED AFTER \"SIDE\"");
            return;
        }
        side = ifix(iodata.FVALUE(ipos));
        // A negative side is walked from its end to its start. The side may
        // have saturated at the end of the integers, where it has no
        // magnitude: it is compared, not negated.
        if (side == 0 || side < -4 || side > 4) {
            refuse_sets(61, " J  IS NOT A SIDE 1..4 AFTER \"SIDE\"");
            return;
        }
    }
    int loop = 1, step = 1;
    findop("LOOP", nocc, ipos);
    if (nocc > 0) {
        if (!is_number(ipos)) {
            refuse_sets(63, "*** NO INDICE AFTER LOOP");
            return;
        }
        loop = ifix(iodata.FVALUE(ipos));
        // More entries than the pool holds never fit; the check comes before
        // the loop walks the elements.
        const int pool = profiles ? PROF_POOL : SET_POOL;
        if (loop > pool) {
            table_full(profiles ? "PROFILE ENTRIES" : "ELEMENT SET ENTRIES", pool);
            return;
        }
    }
    findop("STEP", nocc, ipos);
    if (nocc > 0) {
        if (!is_number(ipos)) {
            refuse_sets(64, " S  IS NOT DEFINED AFTER \"STEP\"");
            return;
        }
        step = ifix(iodata.FVALUE(ipos));
    }
    if (!is_number(2)) {
        refuse_sets(66, "*** STARTING ELEMENT NOT DEFINED ");
        ffldou(0, MSG_LIST, kSetFormat);
        return;
    }
    const int first = ifix(iodata.FVALUE(2));
    if (first < 1 || first > ccon.NELG) {
        refuse_sets(65, "*** STARTING ELEMENT NON EXISTENT ");
        return;
    }
    for (int n = 1; n < loop; ++n) {
        const long e = first + static_cast<long>(n) * step;
        if (e < 1 || e > ccon.NELG) {
            refuse_sets(67, fmt::line("(A11,I3,A12)",
                                      {"** ELEMENT ", static_cast<int>(e), " NONEXISTENT"}));
            return;
        }
    }
    if (!chkfld("ADD", 1)) return;
    const int count = std::max(loop, 0);
    if (profiles && cprofi.IPCUR != 0 && count > free_profile_entries()) {
        table_full("PROFILE ENTRIES", PROF_POOL);
        return;
    }
    if (!profiles && csetf.ISCUR > 1 && count > free_set_entries()) {
        table_full("ELEMENT SET ENTRIES", SET_POOL);
        return;
    }
    for (int n = 0; n < loop; ++n) {
        if (profiles)
            addprof(first + n * step, side);
        else
            addset(first + n * step);
    }
    outcom(cinout.LUECHO);
}

}  // namespace

void genset() {
    enter_level();
    csetf.ISCUR = 0;
    cprofi.IPCUR = 0;
    bool profiles = false;
    const CommandLevel level{.menu = 34, .help_topic = 34, .after_end = [] { csetf.ISCUR = 1; }};
    level_loop(level, [&profiles](int ierr) {
        if (ierr == 1) return LevelStep::next;
        int nocc = 0, ipos = 0;
        findop("ELSET", nocc, ipos);
        if (nocc > 0) {
            int mode = LOOKUP_DEFINE;
            fset(ipos, mode);
            if (mode != 0) return LevelStep::next;
            profiles = false;
            outcom(cinout.LUECHO);
            return LevelStep::next;
        }
        findop("PROFILE", nocc, ipos);
        if (nocc > 0) {
            int mode = LOOKUP_DEFINE;
            fprof(ipos, mode);
            if (mode != 0) return LevelStep::next;
            profiles = true;
            outcom(cinout.LUECHO);
            return LevelStep::next;
        }
        add_record(profiles);
        return LevelStep::next;
    });
}

void genprof() {
    int nocc = 0, ipos = 0;
    findop("PROFILE", nocc, ipos);
    int mode = LOOKUP_DEFINE;
    // Without PROFILE= the value is missing, and fprof says so.
    fprof(nocc > 0 ? ipos : 0, mode);
    if (mode != 0) return;
    enter_level();
    const CommandLevel level{.menu = 34, .help_topic = 34, .after_end = [] { cprofi.IPCUR = 0; }};
    level_loop(level, [](int ierr) {
        if (ierr != 1) add_record(true);
        return LevelStep::next;
    });
}

}  // namespace kavren
