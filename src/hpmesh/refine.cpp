// h-refinement into four sons.
#include "hpmesh/refine.hpp"

#include <cassert>

#include "hpmesh/family.hpp"
#include "hpmesh/journal.hpp"
#include "hpmesh/mesh_debug.hpp"
#include "hpmesh/placement.hpp"
#include "hpmesh/primitives.hpp"
#include "hpmesh/transfer.hpp"
#include "hpmesh/tree.hpp"
#include "records/mesh.hpp"

namespace kavren {

namespace {

DebugSwitch break_debug("BREAK");
DebugSwitch break1_debug("BREAK1");
DebugSwitch split2_debug("SPLIT2");

// Master points of split2's new nodes: the lower, right, upper and left inner
// half-edges, then the centres of the sons at the father's vertices 1..4.
constexpr double XSI[8][2] = {{0.0, -0.5},  {0.5, 0.0},  {0.0, 0.5}, {-0.5, 0.0},
                              {-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};

}  // namespace

int split2(const Arr1<int, 9>& lnodes, const Arr1<int, 9>& lorder, Arr1<int, 8>& nf, int& nodof,
           double* uold, double* unew, int icolu) {
    const InnerOrders o = inner_orders(lorder);
    const bool debug = split2_debug.value() == 1;
    if (debug) print_inner_orders(o);

    // The father's node positions, an absent edge node at its side's middle,
    // an absent interior node at the mean of its vertices (under the curved
    // placement the blend of its sides).
    Arr2<double, 2, 9> p;
    father_positions(lnodes, p);

    MeshTransaction t;
    int rc = MESH_DONE;
    if (lnodes(9) < 1) {
        Arr1<int, 4> nv;
        for (int k = 1; k <= 4; ++k) nv(k) = lnodes(k);
        if (curved_placement()) {
            Arr1<double, 2> at;
            father_point(p, {0.0, 0.0}, at);
            rc = genod2_at(at, nv, 1, nodof, uold, unew, icolu);
        } else {
            rc = genod2(nv, 1, nodof, uold, unew, icolu);
        }
    } else {
        // The interior node becomes the centre vertex: it keeps its position
        // and its first dof, the rest of its chain goes to the free-dof list.
        const int node = lnodes(9);
        int len = 0, last = 0;
        ndofr(node, len, last);
        const int first = cnode.NODPTR(node);
        if (len > 1) {
            jset(cnu.NU(last), cpoint.NPDOF);
            jset(cpoint.NPDOF, cnu.NU(first));
            jset(cnu.NU(first), 0);
            jset(cdata.NRDOF, cdata.NRDOF - (len - 1));
        }
        nodof = node * 100 + 1;
    }

    nf.fill(0);
    for (int j = 1; j <= 8 && rc == MESH_DONE; ++j) {
        const int order = j >= 5 ? o.cent : (j % 2 == 1 ? o.y : o.x);
        if (order < 2) continue;
        const int ndof = j >= 5 ? (order - 1) * (order - 1) : order - 1;
        rc = make_inner_node(p, XSI[j - 1], order, ndof, nf(j));
    }
    if (rc != MESH_DONE) {
        t.rollback();
        return rc;
    }
    if (debug) {
        dbg_int("SPLIT2", "NODOF", nodof);
        print_father_positions(p);
        static constexpr const char* NF[8] = {"NF1", "NF2", "NF3", "NF4",
                                              "NF5", "NF6", "NF7", "NF8"};
        for (int j = 1; j <= 8; ++j) dbg_int("SPLIT2", NF[j - 1], nf(j));
    }
    return MESH_DONE;
}

namespace {

int break_steps(int nel, double* uold, double* unew, int icolu) {
    // refine splits the larger neighbours first.
    assert(is_active(nel) && is_unconstrained(nel));
    const bool debug = break_debug.on(nel);
    const bool dialogs = break_debug.value() == 1;
    const bool debug1 = break1_debug.value() == 1;
    if (debug) {
        dbg_int("BREAK", "MXEQNS", ceqsys.MXEQNS);
        dbg_int("BREAK", "NEL", nel);
    }
    if (dialogs) nickname_dialog("BREAK", "CHECK NICKNAMES...");
    if (debug1) dof_dialog("BREAKIN1", "CHECK DOF OF ANY ELEMENT");

    // Capacities the primitives do not check: families, slots, levels.
    if (const int rc = check_new_families(nel, 3, 1, 1); rc != MESH_DONE) return rc;

    // The father's function on the patch of the sons, from both arrays,
    // before anything changes.
    SonPatch pnew, pold;
    father_on_sons(nel, breakin1, breakin2, breakin3, uold, unew, icolu, pnew, pold);

    FatherNodes fa;
    take_father_nodes(nel, fa);
    const int slot = slot_of(nel);

    const int f1 = take_family(nel, 1);
    const int e1 = cdata.NRELIN + 2 * f1 - 1;
    const int f2 = take_family(e1, 2);
    const int f3 = take_family(e1 + 1, 2);
    const int e11 = cdata.NRELIN + 2 * f2 - 1;
    const int e21 = cdata.NRELIN + 2 * f3 - 1;
    // Slots of the sons at the father's vertices 1..4, and the sons in the
    // order of the lattice write-back.
    Arr1<int, 4> nsons, sonsel;
    nsons(1) = slot;
    nsons(2) = cdata.NRELIN + f2;
    nsons(3) = cdata.NRELIN + f3;
    nsons(4) = cdata.NRELIN + f1;
    sonsel(1) = e11;
    sonsel(2) = e11 + 1;
    sonsel(3) = e21;
    sonsel(4) = e21 + 1;

    Arr1<int, 4> kinds;
    side_boundary_numbers(nel, fa.neig, kinds);
    if (debug) {
        dbg_ints("BREAK", "NEIG", fa.neig.data(), 8);
        dbg_ints("BREAK", "NSIDE", fa.nside.data(), 8);
        dbg_ints("BREAK", "LNODES", fa.lnodes.data(), 9);
        dbg_ints("BREAK", "LORDER", fa.lorder.data(), 9);
        dbg_ints("BREAK", "NSONS", nsons.data(), 4);
        dbg_ints("BREAK", "KIND", kinds.data(), 4);
        dbg_int("BREAK", "LORDMAX", fa.lordmax);
    }

    for (int k = 1; k <= 4; ++k) {
        for (int m = 1; m <= 9; ++m) jset(celem.NICK(m, nsons(k)), 0);
        jset(celem.NICK(k, nsons(k)), fa.lnodes(k) * 100 + 1);
    }

    // The centre and the inner nodes lie inside the father.
    new_nodes_on(nel, 0, 0);
    int centre = 0;
    if (fa.lordmax == 1) {
        if (debug) dbg_line("BEFORE CALLING GENOD2...");
        Arr1<int, 4> nv;
        for (int k = 1; k <= 4; ++k) nv(k) = fa.lnodes(k);
        int rc = MESH_DONE;
        if (curved_placement()) {
            Arr2<double, 2, 9> p;
            father_positions(fa.lnodes, p);
            Arr1<double, 2> at;
            father_point(p, {0.0, 0.0}, at);
            rc = genod2_at(at, nv, 1, centre, uold, unew, icolu);
        } else {
            rc = genod2(nv, 1, centre, uold, unew, icolu);
        }
        if (rc != MESH_DONE) return rc;
        if (debug) dbg_line("AFTER GENOD2...");
    } else {
        if (debug) dbg_line("BEFORE CALLING SPLIT2...");
        Arr1<int, 8> nf;
        if (const int rc = split2(fa.lnodes, fa.lorder, nf, centre, uold, unew, icolu);
            rc != MESH_DONE)
            return rc;
        // Inner half-edges: son k's side k+1 and son k+1's side k+3 (cyclic).
        jset(celem.NICK(6, nsons(1)), nf(1));
        jset(celem.NICK(7, nsons(2)), nf(2));
        jset(celem.NICK(8, nsons(3)), nf(3));
        jset(celem.NICK(5, nsons(4)), nf(4));
        jset(celem.NICK(8, nsons(2)), nf(1));
        jset(celem.NICK(5, nsons(3)), nf(2));
        jset(celem.NICK(6, nsons(4)), nf(3));
        jset(celem.NICK(7, nsons(1)), nf(4));
        for (int k = 1; k <= 4; ++k) jset(celem.NICK(9, nsons(k)), nf(k + 4));
    }
    for (int k = 1; k <= 4; ++k) jset(celem.NICK((k + 1) % 4 + 1, nsons(k)), centre);
    if (dialogs) nickname_dialog("BREAK", "CHECK NICKNAMES AFTER SPLITTING CENTRAL NODE:");

    for (int i = 1; i <= 4; ++i) {
        new_nodes_on(nel, i, kinds(i));
        if (const int rc = split_father_side(i, fa.neig, fa.nside, fa.lnodes, fa.lorder, nsons(i),
                                             nsons(i % 4 + 1), uold, unew, icolu, debug);
            rc != MESH_DONE)
            return rc;
    }
    if (dialogs) nickname_dialog("BREAK", "CHECK NICKNAMES AFTER SPLITTING SIDE NODES:");

    if (debug1) {
        dbg_ints("BREAK1", "NSONSEL", sonsel.data(), 4);
        dbg_block("BREAK1", "UCORN1", pnew.UCORNS.data(), 9, 9, 4);
        dbg_block("BREAK1", "UEDGE1", pnew.UEDGES.data(), 7, 7, 12);
        dbg_block("BREAK1", "UCENTR1", pnew.CENTRE.data(), 7, 7, 7);
        dof_dialog("BREAKIN1", "CHECK DOF OF ANY ELEMENT");
    }
    // Both arrays receive the sons' values, whatever IDEC is.
    write_four_sons(sonsel, pnew, unew, icolu);
    write_four_sons(sonsel, pold, uold, icolu);
    if (debug1) dof_dialog("BREAKIN1", "CHECK DOF OF ANY ELEMENT");
    return MESH_DONE;
}

}  // namespace

int break_element(int nel, double* uold, double* unew, int icolu) {
    return place_change(nel, [&] {
        MeshTransaction t;
        const int rc = break_steps(nel, uold, unew, icolu);
        if (rc != MESH_DONE) t.rollback();
        return rc;
    });
}

// The closure: larger neighbours are split first, each into four sons.
int refine(int nel, double* uold, double* unew, int icolu) {
    assert(is_active(nel));  // the callers test it
    return split_closure(
        "REFINE", nel, nel, [](int n, int) { return n; }, break_element, uold, unew, icolu);
}

}  // namespace kavren
