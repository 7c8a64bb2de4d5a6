// Family and position steps shared by the four-son and the two-son split.
#include "hpmesh/family.hpp"

#include <algorithm>
#include <cstdlib>

#include "hpmesh/geometry.hpp"
#include "hpmesh/journal.hpp"
#include "hpmesh/mesh_debug.hpp"
#include "hpmesh/placement.hpp"
#include "hpmesh/primitives.hpp"
#include "hpmesh/tree.hpp"
#include "records/limits.hpp"
#include "records/mesh.hpp"

namespace kavren {

//// the closure ////

int split_closure(std::string_view action, int nel, int code, SplitCode push, SplitStep split,
                  double* uold, double* unew, int icolu) {
    // The transaction opens before anything changes, so the rollback at the end undoes every split
    // made in the closure, not only the last one.
    MeshTransaction t;
    // Stack of element codes, 1-based. Column k of neiga holds the neighbours of the element coded
    // at nelstk[k], so each level keeps its own neighbour list while deeper levels are worked on.
    int nelstk[REFINE_STACK + 1] = {};
    Arr2<int, 8, REFINE_STACK + 1> neiga;
    auto neighbours = [&neiga](int e, int col) {
        Arr1<int, 8> n;
        neigbr(e, n);
        for (int q = 1; q <= 8; ++q) neiga(q, col) = n(q);
    };
    int k = 1;
    nelstk[1] = code;
    // Column 1 is filled from nel, not from code, because the code of the first entry may be
    // signed.
    neighbours(nel, 1);
    int rc = MESH_DONE;
    while (rc == MESH_DONE) {
        bool pushed = false;
        for (int i = 1; i <= 4; ++i) {
            // Only a side with exactly one neighbour can be half of a larger neighbour's side. A
            // side with two neighbours already faces smaller elements.
            if (neiga(i, k) == 0 || neiga(i + 4, k) != 0) continue;
            const int n = neiga(i, k);
            // Maps side i to the neighbour's side that faces it, assuming opposite sides: i=1
            // gives 3, 2 gives 4, 3 gives 1, 4 gives 2.
            const int iside = (i + 1) % 4 + 1;
            // The neighbour's list goes into column k+1 before the test, so if it is pushed that
            // column already describes it. If it is not pushed, the column is simply overwritten
            // later.
            neighbours(n, k + 1);
            // The neighbour's facing side has no second neighbour, so it has the same size and
            // does not block the split.
            if (neiga(iside + 4, k + 1) == 0) continue;
            // Indices run 1..REFINE_STACK, so a push beyond that is refused rather than written
            // out of bounds.
            if (k + 1 > REFINE_STACK) {
                rc = MESH_STACK_FULL;
                break;
            }
            nelstk[++k] = push(n, iside);
            pushed = true;
            // Only one blocker is pushed at a time; the new top is examined from its first side in
            // the next pass.
            break;
        }
        if (pushed || rc != MESH_DONE) continue;
        rc = split(nelstk[k], uold, unew, icolu);
        // Splitting entry 1, the element asked for, ends the closure.
        if (rc != MESH_DONE || k == 1) break;
        --k;
        // The split changed the neighbours of the element below, so its column is read again
        // before it is re-examined.
        neighbours(std::abs(nelstk[k]), k);
    }
    if (rc != MESH_DONE) {
        t.rollback();
        mesh_refused(action, nel, rc);
    }
    return rc;
}

//// the father ////

void father_on_sons(int nel, PatchStart vertices, PatchStep edges, PatchStep interior,
                    const double* uold, const double* unew, int icolu, SonPatch& pnew,
                    SonPatch& pold) {
    ElementVector ev;
    // The same ElementVector is filled afresh by vertices for each of the two solution vectors, so
    // the three steps for UNEW must finish before those for UOLD start.
    vertices(nel, unew, icolu, ev, pnew);
    edges(nel, ev, pnew);
    interior(nel, ev, pnew);
    vertices(nel, uold, icolu, ev, pold);
    edges(nel, ev, pold);
    interior(nel, ev, pold);
}

void take_father_nodes(int nel, FatherNodes& f) {
    neigbr(nel, f.neig);
    // The facing side is the opposite one, and it is the same for q and q+4. For example, q=1 and
    // q=5 both give 3, and q=3 gives 1.
    for (int q = 1; q <= 8; ++q) f.nside(q) = f.neig(q) != 0 ? ((q - 1) % 4 + 2) % 4 + 1 : 0;
    const int slot = slot_of(nel);
    for (int k = 1; k <= 9; ++k) {
        f.nick(k) = celem.NICK(k, slot);
        f.lnodes(k) = node_of(f.nick(k));
        f.lorder(k) = order_of(f.nick(k));
        // The father's slot is cleared as it is read, so its nicknames survive only in f.
        jset(celem.NICK(k, slot), 0);
    }
    f.lordmax = 1;
    // Constrained edges carry minus their order, so abs is taken; the result is at least 1.
    for (int k = 5; k <= 9; ++k) f.lordmax = std::max(f.lordmax, std::abs(f.lorder(k)));
}

int check_new_families(int nel, int nfam, int addx, int addy) {
    int levx = 0, levy = 0, org = 0;
    findlvxy(nel, levx, levy, org);
    if (levx + addx > NEIGBR_DEPTH || levy + addy > NEIGBR_DEPTH) return MESH_TOO_DEEP;
    if (cdata.NRFAM + nfam > MAXFAM) return MESH_NO_FAMILY;
    // Walks the free list nfam steps. For example, with nfam=2 and the list 7, 3, end, f goes 7
    // then 3 then 0, and the check fails because nothing is left after them.
    int f = cpoint.NPFAM;
    for (int i = 1; i <= nfam; ++i) {
        if (f == 0) return MESH_NO_FAMILY;
        if (cdata.NRELIN + f > MAXSLOT) return MESH_NO_SLOT;
        f = ctree.TREE(2, f);
    }
    return f == 0 ? MESH_NO_FAMILY : MESH_DONE;
}

int take_family(int father, int ixy) {
    jset(cdata.NRFAM, cdata.NRFAM + 1);
    jset(cdata.NRELEM, cdata.NRELEM + 1);
    const int f = cpoint.NPFAM;
    jset(cpoint.NPFAM, ctree.TREE(2, f));
    for (int r = 1; r <= 5; ++r) jset(ctree.TREE(r, f), 0);
    jset(ctree.TREE(1, f), father);
    jset(ctree.TREE(4, f), ixy);
    // A family f owns slots NRELIN+2f-1 and NRELIN+2f. For example, NRELIN=100 and f=3 give a
    // first son at 105.
    const int son1 = cdata.NRELIN + 2 * f - 1;
    // An initial element records its first son in NFSON. A son of a family records it in its own
    // family's tree row, fs+1.
    if (father <= cdata.NRELIN) {
        jset(ctree.NFSON(father), son1);
    } else {
        int ff = 0, fs = 0;
        faminf(father, ff, fs);
        jset(ctree.TREE(fs + 1, ff), son1);
    }
    return f;
}

void father_positions(const Arr1<int, 9>& lnodes, Arr2<double, 2, 9>& p) {
    for (int c = 1; c <= 2; ++c) {
        for (int k = 1; k <= 4; ++k) p(c, k) = cnode.XNOD(c, lnodes(k));
        // An absent edge node takes the mean of its side's two vertices. For example, k=8 uses
        // vertices 4 and 1.
        for (int k = 5; k <= 8; ++k)
            p(c, k) = lnodes(k) > 0 ? cnode.XNOD(c, lnodes(k))
                                    : 0.5 * (p(c, k - 4) + p(c, (k - 4) % 4 + 1));
    }
    Arr1<double, 2> centre;
    // The centre is computed only after p holds the vertices and edge points, because
    // absent_centre reads them.
    absent_centre(p, centre);
    for (int c = 1; c <= 2; ++c) p(c, 9) = lnodes(9) > 0 ? cnode.XNOD(c, lnodes(9)) : centre(c);
}

void father_point(const Arr2<double, 2, 9>& p, const double (&xsi)[2], Arr1<double, 2>& x) {
    if (new_inner_point(xsi[0], xsi[1], x)) return;
    for (int c = 1; c <= 2; ++c) {
        x(c) = 0.0;
        for (int k = 1; k <= 9; ++k) x(c) += p(c, k) * funsh2(k, xsi[0], xsi[1]);
    }
}

//// the sons' inner nodes ////

InnerOrders inner_orders(const Arr1<int, 9>& lorder) {
    InnerOrders o;
    o.cent = std::max(1, lorder(9));
    o.x = std::max({1, lorder(5), lorder(7), lorder(9)});
    o.y = std::max({1, lorder(6), lorder(8), lorder(9)});
    return o;
}

int make_inner_node(const Arr2<double, 2, 9>& p, const double (&xsi)[2], int order, int ndof,
                    int& nick) {
    int node = 0;
    if (const int rc = take_node(ndof, node); rc != MESH_DONE) return rc;
    Arr1<double, 2> x;
    father_point(p, xsi, x);
    jset(cnode.XNOD(1, node), x(1));
    jset(cnode.XNOD(2, node), x(2));
    // Packs node and order into one nickname. For example, node 37 of order 3 gives 3703.
    nick = node * 100 + order;
    return MESH_DONE;
}

void print_inner_orders(const InnerOrders& o) {
    dbg_int("SPLIT2", "NORDCENT", o.cent);
    dbg_int("SPLIT2", "NORDXMAX", o.x);
    dbg_int("SPLIT2", "NORDYMAX", o.y);
}

void print_father_positions(const Arr2<double, 2, 9>& p) {
    for (int k = 1; k <= 9; ++k) {
        dbg_line("THE OLD NODE, I=", k);
        dbg_real("SPLIT2", "XNOD", p(1, k));
        dbg_real("SPLIT2", "YNOD", p(2, k));
    }
    dbg_line("COORDINATES OF NEW NODES:");
}

//// the father's sides ////

// A is the end where the side's coordinate is -1: vertex i for sides 1 and 2,
// vertex i mod 4 + 1 for sides 3 and 4; the half at A belongs to the son
// holding A.
int split_father_side(int i, const Arr1<int, 8>& neig, const Arr1<int, 8>& nside,
                      const Arr1<int, 9>& lnodes, const Arr1<int, 9>& lorder, int k1, int k2,
                      double* uold, double* unew, int icolu, bool debug) {
    const int i1 = i % 4 + 1;
    // For i=3, a is lnodes(4) and b is lnodes(3), so a is the end where the side's coordinate is
    // -1.
    const int a = i <= 2 ? lnodes(i) : lnodes(i1);
    const int b = i <= 2 ? lnodes(i1) : lnodes(i);
    const int p = lorder(i + 4);
    if (debug) {
        dbg_line("SIDE=");
        dbg_int("BREAK", "I", i);
        dbg_int("BREAK", "I1", i1);
        dbg_int("BREAK", "K1", k1);
        dbg_int("BREAK", "K2", k2);
    }
    if (neig(i) != 0 && neig(i + 4) == 0) {
        // The neighbour of the same size keeps the side whole.
        if (debug) dbg_line("COSTRAINED NODE INTRODUCED...");
        // A nickname of -1 marks the sons' shared vertex as hanging, with no node of its own.
        jset(celem.NICK(i1, k1), -1);
        jset(celem.NICK(i, k2), -1);
        jset(celem.NICK(i + 4, k1), p > 1 ? -p : 0);
        jset(celem.NICK(i + 4, k2), p > 1 ? -p : 0);
        return MESH_DONE;
    }
    if (debug) dbg_line(neig(i) == 0 ? "NODES ON BOUNDARY GENERATED..." : "TWO NEIGHBORS CASE...");
    int mid = 0, half1 = 0, half2 = 0;
    // A linear side gets only a new vertex, so both half-edges stay 0.
    if (p < 2) {
        if (debug) dbg_line("LINEAR NODE GENERATED...");
        if (const int rc = genod1(a, b, 1, mid, uold, unew, icolu); rc != MESH_DONE) return rc;
    } else {
        if (debug) dbg_line("HIGHER ORDER NODE SPLIT...");
        int h_a = 0, h_b = 0;
        if (const int rc = split1(lnodes(i + 4), a, b, mid, h_a, h_b, uold, unew, icolu);
            rc != MESH_DONE)
            return rc;
        // The half at end a belongs to the son holding a.
        half1 = i <= 2 ? h_a : h_b;
        half2 = i <= 2 ? h_b : h_a;
        if (debug) {
            dbg_line("OUTPUT FROM SPLIT1...");
            dbg_int("BREAK", "NODOF", mid);
            dbg_int("BREAK", "NODOF1", h_a);
        }
    }
    jset(celem.NICK(i1, k1), mid);
    jset(celem.NICK(i, k2), mid);
    jset(celem.NICK(i + 4, k1), half1);
    jset(celem.NICK(i + 4, k2), half2);
    if (neig(i + 4) != 0) {
        // The two smaller neighbours name the new vertex and half-edges in
        // place of their constrained entries.
        const int s = nside(i);
        const int sl1 = slot_of(neig(i)), sl2 = slot_of(neig(i + 4));
        // Neighbour neig(i) meets the new vertex at the start of its facing side, and neig(i+4)
        // meets it at that side's end.
        jset(celem.NICK(s, sl1), mid);
        jset(celem.NICK(s % 4 + 1, sl2), mid);
        if (p >= 2) {
            jset(celem.NICK(nside(i) + 4, sl1), half1);
            jset(celem.NICK(nside(i + 4) + 4, sl2), half2);
        }
    }
    return MESH_DONE;
}

}  // namespace kavren
