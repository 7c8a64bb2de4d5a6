#include "meshgen/boundary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/echo.hpp"
#include "control/level.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "graphics/screen.hpp"
#include "meshgen/covering.hpp"
#include "meshgen/drawings.hpp"
#include "meshgen/merge.hpp"
#include "meshgen/node_pick.hpp"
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
    // A line of one point holds no side.
    if (imin == imax && jmin == jmax) {
        refuse(38, "*** IMIN,JMIN AND IMAX,JMAX ARE ONE GRID POINT ***");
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
// its option record, as deep as the drawing's own option record is echoed,
// so that the log, read as a deck, draws the same: the record's own lines (a
// window clicked for it written in), with IJ in front where the record leaves
// the (I, J) labels of a redraw unsaid, on its first line where the echo
// keeps that line whole, else on a line of its own continued by "/".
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
        if (echoes_whole("IJ," + first))
            lines.front() = Line80("IJ," + first);
        else if (lines.size() < static_cast<std::size_t>(MAX_LINES))
            lines.insert(lines.begin(), Line80("IJ/"));
    }
    echo_line("PLOT");
    iodati.NLINE = static_cast<int>(lines.size());
    for (int l = 1; l <= iodati.NLINE; ++l) iodati.LINE(l) = lines[static_cast<std::size_t>(l - 1)];
    iodati.INDENT += ECHO_STEP;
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

namespace {
bool complete_mesh();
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
    level.at_end = complete_mesh;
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

// The grid points of an element's four vertices in a region that holds it as
// the ELEMENT level made it: (i, j), (i + a, j), (i + a, j + b), (i, j + b).
struct Rectangle {
    int region = 0;
    GridPoint corner[4];
};

// The region element e was made in: the region of its ELEMENT block.
int own_region(int e) {
    return ccon2.IREGE(e);
}

// Every such rectangle of element e in its own region (own_region). Another
// region's grid may hold its four vertices too (a grid laid over the
// element's place with no element of its own there): that is not its region.
// Merged nodes stand for one another, so the element's own region holds it
// whichever nodes the merge kept.
std::vector<Rectangle> own_rectangles(int e, const NodeSites& sites, const Stand& stand) {
    std::vector<Rectangle> out;
    const int r = own_region(e);
    std::vector<GridPoint> p[4];
    for (int v = 0; v < 4; ++v) {
        p[v] = points_in(celem.NICK(v + 1, e), r, sites, stand);
        if (p[v].empty()) return out;
    }
    for (const GridPoint& g1 : p[0])
        for (const GridPoint& g2 : p[1]) {
            if (g2.j != g1.j || g2.i == g1.i) continue;
            for (const GridPoint& g4 : p[3]) {
                if (g4.i != g1.i || g4.j == g1.j) continue;
                for (const GridPoint& g3 : p[2])
                    if (g3.i == g2.i && g3.j == g4.j) out.push_back({r, {g1, g2, g3, g4}});
            }
        }
    return out;
}

// The node that stands for node n after the merge: its kept node, or n.
using Kept = std::vector<int>;

Kept kept_nodes(const Stand& stand) {
    Kept kept(stand.size(), 0);
    for (std::size_t n = 0; n < stand.size(); ++n)
        for (const int m : stand[n]) kept[static_cast<std::size_t>(m)] = static_cast<int>(n);
    return kept;
}

// Whether side k of element e lies on line l of another region: its two
// corners are points of the line whose points between them, if any, carry
// only nodes of the side (the mid-side node of a 9-node element).
bool lies_on(int l, int e, int k, const NodeSites& sites, const Stand& stand, const Kept& kept) {
    const int r = cbcons.IREGB(l);
    const int n1 = side_vertex(e, k, true), n2 = side_vertex(e, k, false);
    const int mid = ccon2.NPELEM(e) == 9 ? celem.NICK(4 + k, e) : 0;
    auto of_side = [&](int node) {
        const int m = node >= 1 && static_cast<std::size_t>(node) < kept.size()
                          ? kept[static_cast<std::size_t>(node)]
                          : node;
        return m != 0 && (m == n1 || m == n2 || m == mid);
    };
    const bool i_constant = cbcons.IMINB(l) == cbcons.IMAXB(l);
    for (const GridPoint& a : points_in(n1, r, sites, stand)) {
        if (!line_holds(l, a)) continue;
        for (const GridPoint& b : points_in(n2, r, sites, stand)) {
            if (!line_holds(l, b)) continue;
            const int from = i_constant ? a.j : a.i, to = i_constant ? b.j : b.i;
            if (from == to) continue;
            bool clear = true;
            for (int t = std::min(from, to) + 1; t < std::max(from, to) && clear; ++t) {
                int node = 0;
                fref(i_constant ? a.i : t, i_constant ? t : a.j, r, node, 1);
                clear = node == 0 || of_side(node);
            }
            if (clear) return true;
        }
    }
    return false;
}

// What the completion needs of the node table: the grid points of every
// node, what each kept node stands for, and the node each stands for.
struct SiteTables {
    NodeSites sites = node_sites();
    Stand stand = merged_stand();
    Kept kept = kept_nodes(stand);
};

// The boundary lines side k of element e may take: the lines of its own
// region whose bounds hold both its corners in one of its rectangles there
// (own); when there are none, the lines of other regions it lies on. In the
// order given. Where its own region holds no rectangle of it, the lines of
// every region it lies on.
std::vector<int> side_lines(int e, int k, const std::vector<Rectangle>& own, const SiteTables& t) {
    std::vector<int> lines;
    for (int l = 1; l <= cbcons.NBLIN; ++l)
        for (const Rectangle& x : own)
            if (line_holds(l, x.corner[k - 1]) && line_holds(l, x.corner[k % 4])) {
                lines.push_back(l);
                break;
            }
    if (!lines.empty()) return lines;
    for (int l = 1; l <= cbcons.NBLIN; ++l)
        if ((own.empty() || cbcons.IREGB(l) != own_region(e)) &&
            lies_on(l, e, k, t.sites, t.stand, t.kept))
            lines.push_back(l);
    return lines;
}

// The lines every side may take, by element and side.
using SideLines = std::vector<std::array<std::vector<int>, 4>>;

SideLines all_side_lines() {
    const SiteTables t;
    SideLines all(static_cast<std::size_t>(ccon.NELG) + 1);
    for (int e = 1; e <= ccon.NELG; ++e) {
        const std::vector<Rectangle> own = own_rectangles(e, t.sites, t.stand);
        for (int k = 1; k <= 4; ++k)
            all[static_cast<std::size_t>(e)][static_cast<std::size_t>(k - 1)] =
                side_lines(e, k, own, t);
    }
    return all;
}

// Among the lines a side of element e may take (side_lines), a second line
// of another number that makes the side's number doubtful; 0 when there is
// none. Among lines of the element's own region the first given wins, so
// that a line given before a longer one makes an exception on it; lines of
// other regions that it merely lies on must agree.
int other_number(int e, const std::vector<int>& lines) {
    if (lines.empty() || cbcons.IREGB(lines.front()) == own_region(e)) return 0;
    for (const int l : lines)
        if (cbcons.IBND(l) != cbcons.IBND(lines.front())) return l;
    return 0;
}

// Where an open side lies: its element's own region and the side's two grid
// points in it. False when no region holds the whole element.
bool side_points(int e, int k, const SiteTables& t, GridPoint& a, GridPoint& b) {
    const std::vector<Rectangle> own = own_rectangles(e, t.sites, t.stand);
    if (own.empty()) return false;
    a = own.front().corner[k - 1];
    b = own.front().corner[k % 4];
    return true;
}

// A boundary line as given: "BOUNDARY=  5 IJ=  1,  3,  3,  3 REGION=  2",
// the boundary's name in place of its number when it has one.
std::string line_text(int l) {
    const int b = -cbcons.IBND(l);
    const std::string number = b >= 1 && b <= MAX_BOUNDARY && !cbcons1.BNAME(b).blank()
                                   ? "BOUNDARY=" + cbcons1.BNAME(b).trimmed()
                                   : fmt::line("(A9,I3)", {"BOUNDARY=", b});
    return number + fmt::line("(A4,I3,A,I3,A,I3,A,I3,A8,I3)",
                              {" IJ=", cbcons.IMINB(l), ",", cbcons.JMINB(l), ",", cbcons.IMAXB(l),
                               ",", cbcons.JMAXB(l), " REGION=", cbcons.IREGB(l)});
}

}  // namespace

namespace {

void put_numbers(const SideLines& all) {
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int k = 1; k <= 4; ++k) {
            const std::vector<int>& lines =
                all[static_cast<std::size_t>(e)][static_cast<std::size_t>(k - 1)];
            idfc.NEIGG(k, e) = lines.empty() ? 0 : cbcons.IBND(lines.front());
        }
}

// Each side left on the boundary that may take lines of two numbers is named
// with both lines. Returns how many there are.
int two_numbers(const SideLines& all) {
    int count = 0;
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int k = 1; k <= 4; ++k) {
            if (idfc.NEIGG(k, e) >= 0) continue;
            const std::vector<int>& lines =
                all[static_cast<std::size_t>(e)][static_cast<std::size_t>(k - 1)];
            const int second = other_number(e, lines);
            if (second == 0) continue;
            ++count;
            ffldou(0, MSG_ERROR,
                   fmt::line("(A38,I3,A6,I2)",
                             {"*** TWO BOUNDARY NUMBERS FOR ELEMENT #", e, " FACE=", k}));
            ffldou(0, MSG_ERROR, "***   " + line_text(lines.front()));
            ffldou(0, MSG_ERROR, "***   " + line_text(second));
        }
    return count;
}

// A boundary line whose sides have neighbours, all or some, is said to lie
// inside the mesh: a slit between blocks is closed by the merge.
void inner_lines(const SideLines& all) {
    for (int l = 1; l <= cbcons.NBLIN; ++l) {
        int sides = 0, inner = 0;
        for (int e = 1; e <= ccon.NELG; ++e)
            for (int k = 1; k <= 4; ++k) {
                const std::vector<int>& lines =
                    all[static_cast<std::size_t>(e)][static_cast<std::size_t>(k - 1)];
                if (std::find(lines.begin(), lines.end(), l) == lines.end()) continue;
                ++sides;
                inner += idfc.NEIGG(k, e) > 0;
            }
        if (inner == 0) continue;
        error_refusing_nothing(inner == sides
                       ? fmt::line("(A17,I3,A)",
                                   {"*** BOUNDARY LINE", l,
                                    " LIES INSIDE THE MESH: ITS SIDES ARE NOT BOUNDARY"})
                       : fmt::line("(A25,I3,A)", {"*** PART OF BOUNDARY LINE", l,
                                                  " LIES INSIDE THE MESH: NOT BOUNDARY THERE"}));
        error_refusing_nothing("***   " + line_text(l));
    }
}

// The completion at END: false, with nothing changed, while a side is open
// or may take two boundary numbers.
bool complete_mesh() {
    const CompletionUndo undo;
    settle_curved_tags();
    ovrlap();
    const SideLines lines = all_side_lines();
    put_numbers(lines);
    int open = 0;
    frefac(open);
    if (open != 0 || two_numbers(lines) != 0) {
        // Sides left open where blocks meet with other points along a common
        // side: no line mends them, so the fault is named.
        if (open != 0) report_blocks_fault();
        undo.restore();
        redraw(record_lines());
        return false;
    }
    // Blocks that overlap share sides only by chance: the hand-over refuses
    // them and says why, and their lines are not said to lie inside.
    if (blocks_fault_at_end().empty()) inner_lines(lines);
    adjust();
    return true;
}

}  // namespace

void setbc() {
    put_numbers(all_side_lines());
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
    const SiteTables tables;
    for (int e = 1; e <= nel; ++e) {
        for (int k = 1; k <= 4; ++k) {
            if (idfc.NEIGG(k, e) != 0) continue;
            // The side is named in its element's own region; an element that
            // no region holds whole is named by its corners' first grid points.
            GridPoint a, b;
            if (!side_points(e, k, tables, a, b)) {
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
    const std::vector<int> renumber = compact_nodes(kept);
    for (int p = 1; p <= locals.NPAIR; ++p) {
        const int n = locals.IPAIR(2, p);
        locals.PNODE(p) = n >= 1 && n <= nn ? renumber[static_cast<std::size_t>(n)] : 0;
    }
}

std::vector<int> compact_nodes(const std::vector<int>& into) {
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
    return renumber;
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
