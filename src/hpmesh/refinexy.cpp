// Directional h-refinement into two sons.
#include "hpmesh/refinexy.hpp"

#include <cassert>
#include <cstdlib>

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

// Master points of the inner-edge node and the two son interiors, by direction.
constexpr double XSI[2][3][2] = {{{0.0, 0.0}, {0.0, -0.5}, {0.0, 0.5}},
                                 {{0.0, 0.0}, {-0.5, 0.0}, {0.5, 0.0}}};

}  // namespace

int split2xy(const Arr1<int, 9>& lnodes, const Arr1<int, 9>& lorder, int ixy, int& nf1, int& nf2,
             int& nf3) {
    const InnerOrders o = inner_orders(lorder);
    // The inner edge runs parallel to sides 1 and 3 in direction 1.
    const int inner = ixy == 1 ? o.x : o.y;
    Arr2<double, 2, 9> p;
    father_positions(lnodes, p);

    MeshTransaction t;
    int nf[3] = {0, 0, 0};
    for (int j = 0; j < 3; ++j) {
        const int order = j == 0 ? inner : o.cent;
        if (order < 2) continue;
        const int ndof = j == 0 ? order - 1 : (order - 1) * (order - 1);
        if (const int rc = make_inner_node(p, XSI[ixy - 1][j], order, ndof, nf[j]);
            rc != MESH_DONE) {
            t.rollback();
            return rc;
        }
    }
    nf1 = nf[0];
    nf2 = nf[1];
    nf3 = nf[2];
    if (split2_debug.value() == 1) {
        print_inner_orders(o);
        dbg_ints("SPLIT2", "NODOF", nf, 3);
        print_father_positions(p);
        dbg_int("SPLIT2", "NF1", nf1);
        dbg_int("SPLIT2", "NF2", nf2);
        dbg_int("SPLIT2", "NF3", nf3);
    }
    return MESH_DONE;
}

namespace {

int breakxy_steps(int nels, double* uold, double* unew, int icolu) {
    const int nel = std::abs(nels);
    const int ixy = nels > 0 ? 1 : 2;
    // refinexy cuts the larger neighbours first.
    assert(is_active(nel) && is_unconstrained(nel));
    const bool debug = break_debug.on(nel);
    const bool dialogs = break_debug.value() == 1;
    const bool debug1 = break1_debug.value() == 1;
    if (debug) {
        dbg_int("BREAK", "NEL", nel);
        dbg_int("BREAK", "NRFAM", cdata.NRFAM);
        dbg_int("BREAK", "NRELEM", cdata.NRELEM);
    }
    if (dialogs) nickname_dialog("BREAK", "CHECK NICKNAMES...");

    // A cut in direction 1 adds a y-level, in direction 2 an x-level.
    if (const int rc = check_new_families(nel, 1, ixy == 2 ? 1 : 0, ixy == 1 ? 1 : 0);
        rc != MESH_DONE)
        return rc;

    // The father's function on the two-son patch, from both arrays, before
    // anything changes.
    SonPatch pnew, pold;
    if (ixy == 1)
        father_on_sons(nel, breaki01, breaki02, breaki03, uold, unew, icolu, pnew, pold);
    else
        father_on_sons(nel, breaki11, breaki12, breaki13, uold, unew, icolu, pnew, pold);

    FatherNodes fa;
    take_father_nodes(nel, fa);
    const int s1 = slot_of(nel);

    const int f = take_family(nel, ixy);
    const int s2 = cdata.NRELIN + f;
    Arr1<int, 4> kinds;
    side_boundary_numbers(nel, fa.neig, kinds);
    for (int k = 1; k <= 9; ++k) jset(celem.NICK(k, s2), 0);

    // Nodes the sons take over unchanged: two vertices and the kept side each.
    static constexpr int KEPT[2][2][3] = {{{1, 2, 5}, {3, 4, 7}}, {{1, 4, 8}, {2, 3, 6}}};
    for (int s = 0; s < 2; ++s)
        for (int k : KEPT[ixy - 1][s]) jset(celem.NICK(k, s == 0 ? s1 : s2), fa.nick(k));

    if (fa.lordmax != 1) {
        // The inner nodes lie inside the father.
        new_nodes_on(nel, 0, 0);
        int nf1 = 0, nf2 = 0, nf3 = 0;
        if (const int rc = split2xy(fa.lnodes, fa.lorder, ixy, nf1, nf2, nf3); rc != MESH_DONE)
            return rc;
        jset(celem.NICK(ixy == 1 ? 7 : 6, s1), nf1);
        jset(celem.NICK(ixy == 1 ? 5 : 8, s2), nf1);
        jset(celem.NICK(9, s1), nf2);
        jset(celem.NICK(9, s2), nf3);
    }
    if (dialogs) nickname_dialog("BREAK", "CHECK NICKNAMES AFTER SPLITTING CENTRAL NODE:");
    if (debug) {
        dbg_ints("BREAK", "NEIG", fa.neig.data(), 8);
        dbg_ints("BREAK", "NSIDE", fa.nside.data(), 8);
        dbg_ints("BREAK", "LNODES", fa.lnodes.data(), 9);
        dbg_ints("BREAK", "LORDER", fa.lorder.data(), 9);
        const int nsons[2] = {s1, s2};
        dbg_ints("BREAK", "NSONS", nsons, 2);
    }

    // The halved sides; the son holding vertex i is son 1 for sides 1 and 2.
    const int halved[2][2] = {{2, 4}, {1, 3}};
    for (int i : halved[ixy - 1]) {
        const int k1 = i <= 2 ? s1 : s2;
        const int k2 = i <= 2 ? s2 : s1;
        new_nodes_on(nel, i, kinds(i));
        if (const int rc = split_father_side(i, fa.neig, fa.nside, fa.lnodes, fa.lorder, k1, k2,
                                             uold, unew, icolu, debug);
            rc != MESH_DONE)
            return rc;
    }
    if (dialogs) nickname_dialog("BREAK", "CHECK NICKNAMES AFTER SPLITTING SIDE NODES:");

    // No element names the father's interior node any more.
    if (fa.lnodes(9) > 0) delete_node(fa.lnodes(9));

    int son1 = 0;
    findfs(nel, son1);
    if (debug1) {
        const int sons[2] = {son1, son1 + 1};
        dbg_ints("BREAK1", "NSONS", sons, 2);
        dbg_block("BREAK1", "UCORN1", pnew.UCORNS.data(), 9, 6, 4);
        dbg_block("BREAK1", "UEDGE1", pnew.UEDGES.data(), 7, 7, 7);
        dbg_block("BREAK1", "UCENTR1", pnew.CENTRE.data(), 7, 7, 14);
        dof_dialog("BREAKIN1", "CHECK DOF OF ANY ELEMENT");
    }
    // Both arrays receive the sons' values, whatever IDEC is.
    write_two_sons(ixy, son1, son1 + 1, pnew, unew, icolu);
    write_two_sons(ixy, son1, son1 + 1, pold, uold, icolu);
    if (debug1) dof_dialog("BREAKIN1", "CHECK DOF OF ANY ELEMENT");
    return MESH_DONE;
}

}  // namespace

int breakxy(int nels, double* uold, double* unew, int icolu) {
    return place_change(std::abs(nels), [&] {
        MeshTransaction t;
        const int rc = breakxy_steps(nels, uold, unew, icolu);
        if (rc != MESH_DONE) t.rollback();
        return rc;
    });
}

// The closure: a larger neighbour is cut first, in the direction that
// halves its side facing the element.
int refinexy(int nel, int ixy, double* uold, double* unew, int icolu) {
    assert(is_active(nel) && (ixy == 1 || ixy == 2));  // the callers test the element
    return split_closure(
        "REFINEXY", nel, ixy == 1 ? nel : -nel,
        [](int n, int iside) { return iside == 2 || iside == 4 ? n : -n; }, breakxy, uold, unew,
        icolu);
}

}  // namespace kavren
