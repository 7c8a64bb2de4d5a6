/*
 * Reads the element records of one region level and appends elements to the generator's tables.
 * relem runs the level loop: REGION picks the current region, ILOOP and JLOOP set signed repeat
 * counts and the loop order, and the end-loop records close them. LINEAR and QUADR records go to
 * element_block, which checks the record, the loop counts and the table room, and checks that a
 * node sits at every grid point the block uses. Only then does element_block write a block row in
 * IJBLK and one NICK column per element, with nodes found by fref in the current region. direct
 * tests each new element's corner order, and a clockwise element undoes the whole block through a
 * BlockUndo snapshot.
 */
#include "meshgen/elements.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "control/echo.hpp"
#include "control/level.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "meshgen/tables.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

enum class LoopOrder { none, i_outer, j_outer };

// The loops of one visit of the level.
struct Loops {
    // A count of 1 means no loop is open. A negative count steps the block backwards:
    // element_block turns it into di = -istep.
    int ni = 1, nj = 1;  // element counts of the open ILOOP and JLOOP
    LoopOrder order = LoopOrder::none;
};

const char* const kBlockFormat = " FORMAT  \"LINEAR\",IMIN,JMIN,{STEP=ISTEP,JSTEP} ";

// Guards each FVALUE read: the field must lie within the record's slots and be numeric.
bool is_number(int k) {
    return k >= 1 && k <= NFIELD_SLOTS && iodati.ITYPE(k) == FT_NUMBER;
}

// Reports the error under the given help number, then lists the accepted block format.
void refuse(int help, const std::string& text) {
    ffldou(help, MSG_ERROR, text);
    ffldou(0, MSG_LIST, kBlockFormat);
}

// What a block changes, kept so that a withdrawn block leaves no trace.
struct BlockUndo {
    // Holds the counters as they stood before the block.
    int nelg = 0, iblocke = 0;
    LoopOrder order = LoopOrder::none;
    int block_row[6] = {};
    struct Element {
        int npelem = 0, region = 0;
        int nick[9] = {};
        int neigg[4] = {};
    };
    // Saved in creation order, so entry i restores element nelg + 1 + i.
    std::vector<Element> elements;  // by element number nelg + 1, ...
};

void save_element(BlockUndo& u, int e) {
    BlockUndo::Element s;
    s.npelem = ccon2.NPELEM(e);
    s.region = ccon2.IREGE(e);
    for (int l = 1; l <= 9; ++l) s.nick[l - 1] = celem.NICK(l, e);
    for (int k = 1; k <= 4; ++k) s.neigg[k - 1] = idfc.NEIGG(k, e);
    u.elements.push_back(s);
}

// The block row is restored at the incremented iblocke before that counter is put back, because
// the row belongs to the new block's number.
void withdraw(const BlockUndo& u, int& iblocke, Loops& loops) {
    for (std::size_t i = 0; i < u.elements.size(); ++i) {
        int e = u.nelg + 1 + static_cast<int>(i);
        const BlockUndo::Element& s = u.elements[i];
        ccon2.NPELEM(e) = s.npelem;
        ccon2.IREGE(e) = s.region;
        for (int l = 1; l <= 9; ++l) celem.NICK(l, e) = s.nick[l - 1];
        for (int k = 1; k <= 4; ++k) idfc.NEIGG(k, e) = s.neigg[k - 1];
    }
    for (int c = 1; c <= 6; ++c) elemij.IJBLK(iblocke, c) = u.block_row[c - 1];
    iblocke = u.iblocke;
    ccon.NELG = u.nelg;
    loops.order = u.order;
}

// Returns 0 when the current region has no node at (i, j); the checks below rely on this.
int node_at(int i, int j) {
    int node = 0;
    fref(i, j, cregio.IREG, node, 1);
    return node;
}

// LINEAR,IMIN,JMIN or QUADR,IMIN,JMIN with STEP=ISTEP,JSTEP: one block.
void element_block(int& iblocke, Loops& loops, int nelg_entry) {
    // NPEG is set before any check, so a refused block still leaves it at 4 or 9. QUADR defaults
    // to step 2, which puts the mid-side points one grid step from the corners.
    const bool quadr = chkfld("QUADR", 1);
    ccon.NPEG = quadr ? 9 : 4;
    int istep = quadr ? 2 : 1, jstep = istep;
    if (!is_number(2) || !is_number(3)) {
        refuse(100, " IMIN,JMIN NOT DEFINED");
        return;
    }
    const int imin = ifix(iodata.FVALUE(2)), jmin = ifix(iodata.FVALUE(3));
    int nocc = 0, ipos = 0;
    findop("STEP", nocc, ipos);
    if (nocc > 0) {
        if (!is_number(ipos) || !is_number(ipos + 1)) {
            refuse(101, " ISTEP AND JSTEP ARE NOT DEFINED AFTER \"STEP\"");
            return;
        }
        istep = ifix(iodata.FVALUE(ipos));
        jstep = ifix(iodata.FVALUE(ipos + 1));
    }
    // A zero step would give the block no extent; one of the grid's size or
    // more leaves it.
    if (istep == 0 || jstep == 0) {
        refuse(101, "*** ISTEP AND JSTEP MUST NOT BE ZERO ***");
        return;
    }
    if (istep <= -MAXGRID || istep >= MAXGRID || jstep <= -MAXGRID || jstep >= MAXGRID) {
        refuse(101, "*** ISTEP AND JSTEP MUST LIE IN -99..99 ***");
        return;
    }
    if (imin < 1 || imin > MAXGRID || jmin < 1 || jmin > MAXGRID) {
        refuse(102, fmt::line("(A35,2I4)", {"ERROR IMIN OR JMIN OUT OF BOUNDS : ", imin, jmin}));
        return;
    }
    if (quadr && (istep % 2 != 0 || jstep % 2 != 0)) {
        refuse(103, "***ERROR IMPROPER ISTEP OR JSTEP ****");
        return;
    }
    // The loop counts may be anything a record gives: they are measured
    // against the tables before the block's extent is computed from them.
    const long long ni = std::llabs(loops.ni), nj = std::llabs(loops.nj);
    if (ni == 0 || nj == 0) {
        refuse(97, "*** NO ELEMENT IN THE BLOCK: ILOOP OR JLOOP IS ZERO");
        return;
    }
    if (iblocke >= MAXBLOCK) {
        table_full("ELEMENT BLOCKS", MAXBLOCK);
        return;
    }
    if (ccon.NELG + ni * nj > MAXIEL) {
        table_full("ELEMENTS", MAXIEL);
        return;
    }
    const int di = loops.ni >= 0 ? istep : -istep, dj = loops.nj >= 0 ? jstep : -jstep;
    const int nabs = static_cast<int>(ni), mabs = static_cast<int>(nj);
    // Example: LINEAR with imin=5, ILOOP=3 and step 1 gives di=1 and iend=7. Then ihi=8, because
    // each element reaches one step beyond its first corner.
    const int iend = imin + (nabs - 1) * di, jend = jmin + (mabs - 1) * dj;
    // The far bounds of the block's grid points, for its block record.
    const int ihi = di > 0 ? iend + di : iend, jhi = dj > 0 ? jend + dj : jend;
    // Every grid point an element of the block uses must carry a node: the
    // vertices, and for QUADR the mid-side and interior points too. They are
    // checked in the order of the block's direction, I outer, J inner.
    std::vector<std::pair<int, int>> points;
    // The spacing of the points inside one element is half the step for QUADR and the whole step
    // for LINEAR. With QUADR step 2, hi=1 and a runs 0..2; with LINEAR, a runs 0..1.
    const int hi = quadr ? istep / 2 : istep, hj = quadr ? jstep / 2 : jstep;
    for (int o = 0; o < nabs; ++o)
        for (int n = 0; n < mabs; ++n)
            for (int a = 0; a <= istep / hi; ++a)
                for (int c = 0; c <= jstep / hj; ++c)
                    points.emplace_back(imin + o * di + a * hi, jmin + n * dj + c * hj);
    // Sorting makes the first missing point reported the first one in the block's direction.
    // Points shared by neighbouring elements stay duplicated and are simply checked again.
    std::sort(points.begin(), points.end(), [di, dj](const auto& p, const auto& q) {
        if (p.first != q.first) return di > 0 ? p.first < q.first : p.first > q.first;
        return dj > 0 ? p.second < q.second : p.second > q.second;
    });
    for (const auto& [i, j] : points) {
        if (node_at(i, j) == 0) {
            ffldou(104, MSG_ERROR,
                   fmt::line("(A32,2I4)", {" I,J NODE NUMBER NOT SPECIFIED :", i, j}));
            return;
        }
    }

    // The snapshot is taken after every check and before the first table write. From here on, a
    // failure must go through withdraw.
    BlockUndo undo;
    undo.nelg = ccon.NELG;
    undo.iblocke = iblocke;
    undo.order = loops.order;
    iblocke += 1;
    const int b = iblocke;
    // The old contents of the row are kept before the row is overwritten.
    for (int c = 1; c <= 6; ++c) undo.block_row[c - 1] = elemij.IJBLK(b, c);
    elemij.IJBLK(b, 1) = imin;
    elemij.IJBLK(b, 2) = ihi;
    elemij.IJBLK(b, 3) = jmin;
    elemij.IJBLK(b, 4) = jhi;
    elemij.IJBLK(b, 5) = ccon.NELG + 1;

    if (loops.order == LoopOrder::none) loops.order = LoopOrder::i_outer;
    const bool i_outer = loops.order == LoopOrder::i_outer;
    const int nouter = i_outer ? nabs : mabs, ninner = i_outer ? mabs : nabs;
    for (int o = 0; o < nouter; ++o) {
        for (int n = 0; n < ninner; ++n) {
            const int i = imin + (i_outer ? o : n) * di, j = jmin + (i_outer ? n : o) * dj;
            // NELG is raised first, so save_element records the old contents of the slot the new
            // element takes.
            const int e = ++ccon.NELG;
            save_element(undo, e);
            ccon2.NPELEM(e) = ccon.NPEG;
            // The element's own region: the one whose grid made it, which its
            // sides' boundary lines are looked for in first.
            ccon2.IREGE(e) = cregio.IREG;
            for (int k = 1; k <= 4; ++k) idfc.NEIGG(k, e) = 0;
            celem.NICK(1, e) = node_at(i, j);
            celem.NICK(2, e) = node_at(i + istep, j);
            celem.NICK(3, e) = node_at(i + istep, j + jstep);
            celem.NICK(4, e) = node_at(i, j + jstep);
            for (int l = 5; l <= 9; ++l) celem.NICK(l, e) = 0;
            int ires = 0;
            // direct reads only corners 1 to 3, so it can run before the mid-side nodes are
            // filled. A clockwise element withdraws every element of this block, not just itself.
            direct(e, ires);
            if (ires == 1) {
                withdraw(undo, iblocke, loops);
                ffldou(0, MSG_ERROR, "** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING");
                ffldou(
                    105, MSG_ERROR,
                    fmt::line("(A34,I3,A8,A8)", {"** DO HISTORY AND REDEFINE REGION#", cregio.IREG,
                                                 " ALIAS: ", cregio.REGNAME(cregio.IREG).view()}));
                return;
            }
            if (quadr) {
                celem.NICK(5, e) = node_at(i + hi, j);
                celem.NICK(6, e) = node_at(i + istep, j + hj);
                celem.NICK(7, e) = node_at(i + hi, j + jstep);
                celem.NICK(8, e) = node_at(i, j + hj);
                celem.NICK(9, e) = node_at(i + hi, j + hj);
            }
        }
    }
    // Columns 5 and 6 together give the block's range of element numbers.
    elemij.IJBLK(b, 6) = ccon.NELG;
    ffldou(35, MSG_LIST,
           fmt::line("(A31,I4)", {"NUMBER OF ELEMENTS GENERATED = ", ccon.NELG - nelg_entry}));
    outcom(cinout.LUECHO);
}

}  // namespace

// iblocke belongs to the caller, so block numbers run on across visits of the level.
void relem(int& iblocke) {
    Loops loops;
    const int nelg_entry = ccon.NELG;
    enter_level();
    // Open loops raise the indentation further; END takes it back to the level's.
    const int level_indent = iodati.INDENT;
    CommandLevel level{.menu = 5, .help_topic = 4};
    level.at_end = [level_indent] {
        if (iodati.INDENT != level_indent) {
            iodati.INDENT = level_indent;
            ffldou(0, MSG_LIST, "*** WARNING *** ILOOP,JLOOP MAY BE NOT CLOSED");
        }
        ffldou(0, MSG_LIST,
               fmt::line("(A35,I4)", {"TOTAL NUMBER OF ELEMENTS DEFINED = ", ccon.NELG}));
        return true;
    };
    // The current set returns to 1, which mesh_drawing treats as the whole mesh.
    level.after_end = [] { csetf.ISCUR = 1; };
    level_loop(level, [&](int ierr) {
        int nocc = 0, ipos = 0;
        findop("REGION", nocc, ipos);
        if (nocc > 0) {
            int mode = LOOKUP_SELECT;
            fregion(ipos, mode);
            // When fregion leaves mode nonzero the record ends here. With mode 0 the same record
            // is still checked for the keywords below.
            if (mode != 0) return LevelStep::next;
        }
        if (chkfld("ILOOP", 1) || chkfld("JLOOP", 1)) {
            const bool iloop = chkfld("ILOOP", 1);
            if (!is_number(2)) {
                ffldou(iloop ? 97 : 98, MSG_ERROR,
                       iloop ? "*** NO INDICE AFTER ILOOP" : "*** NO INDICE AFTER JLOOP");
                ffldou(0, MSG_LIST, iloop ? "*** FORMAT  ILOOP=N" : "*** FORMAT  JLOOP=N");
                return LevelStep::next;
            }
            (iloop ? loops.ni : loops.nj) = ifix(iodata.FVALUE(2));
            // Only the first loop opened sets the order. A second loop opened inside it leaves the
            // order as it is.
            if (loops.order == LoopOrder::none)
                loops.order = iloop ? LoopOrder::i_outer : LoopOrder::j_outer;
            outcom(cinout.LUECHO);
            iodati.INDENT += 3;
        } else if (chkfld("IENDLOOP", 1) || chkfld("JENDLOOP", 1)) {
            (chkfld("IENDLOOP", 1) ? loops.ni : loops.nj) = 1;
            // Closing either loop clears the order, even while the other loop stays open.
            loops.order = LoopOrder::none;
            iodati.INDENT -= 3;
            outcom(cinout.LUECHO);
        } else if (chkfld("ENDLOOPS", 1)) {
            // Closes each loop still open; a count of 1 is no open loop.
            for (int* n : {&loops.ni, &loops.nj}) {
                // Example: after ILOOP=3 with no JLOOP, only ni goes back to 1, and the
                // indentation falls by 3 once.
                if (*n == 1) continue;
                *n = 1;
                loops.order = LoopOrder::none;
                iodati.INDENT -= 3;
            }
            outcom(cinout.LUECHO);
        } else if (chkfld("LINEAR", 1) || chkfld("QUADR", 1)) {
            element_block(iblocke, loops, nelg_entry);
        } else {
            // An unrecognised record clears NPEG. A failed read (ierr 1) gives no message.
            ccon.NPEG = 0;
            if (ierr == 1) return LevelStep::next;
            ffldou(99, MSG_ERROR, "*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC");
            ffldou(0, MSG_LIST, kBlockFormat);
        }
        return LevelStep::next;
    });
}

// The sign of the cross product of P1P2 and P1P3 decides the result. For (0,0), (1,0), (1,1): 1*1
// - 1*0 = 1, which is counter-clockwise, so ires=0; a negative value gives ires=1.
void direct(int nel, int& ires) {
    const int n1 = celem.NICK(1, nel), n2 = celem.NICK(2, nel), n3 = celem.NICK(3, nel);
    const double x1 = cnodet.XGEN(n1), y1 = cnodet.YGEN(n1);
    const double x2 = cnodet.XGEN(n2), y2 = cnodet.YGEN(n2);
    const double x3 = cnodet.XGEN(n3), y3 = cnodet.YGEN(n3);
    ires = (y3 - y1) * (x2 - x1) - (x3 - x1) * (y2 - y1) < 0.0 ? 1 : 0;
}

}  // namespace kavren
