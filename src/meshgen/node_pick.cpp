// The pick of two generator nodes.
#include "meshgen/node_pick.hpp"

#include <string>
#include <vector>

#include "control/messages.hpp"
#include "graphics/pick.hpp"
#include "graphics/screen.hpp"
#include "meshgen/tables.hpp"
#include "meshgen/tools.hpp"
#include "records/meshgen.hpp"

namespace kavren {

namespace {

// Squared distance beyond which no node counts as near the click (1e5 away).
constexpr double FAR_AWAY = 1.0e10;

// The first grid point of the current region that carries node n; false when
// it has none there, or when no region is current.
bool in_current_region(int n, int& i, int& j) {
    if (cregio.IREG < 1 || cregio.IREG > MAXREG) return false;
    for (int s = cnodet.IHEAD(cregio.IREG), k = 0; s != 0 && k < MAXGNOD; s = cnodet.NEXTG(s), ++k)
        if (cnodet.NODG(s) == n) {
            i = cnodet.IG(s);
            j = cnodet.JG(s);
            return true;
        }
    return false;
}

// What one click gave.
enum class Pick {
    none,        // no click, or no node near it
    taken,       // a grid point of the current region
    off_region,  // a node with no grid point in the current region
};

// One click snapped to the nearest generator node and marked: its grid
// position in the current region, in node the node picked. Blocks made apart
// have a node each where they meet, until the merge at END: the pick takes
// the grid point of the current region where one of the nodes at that point
// (nodes the merge would join) has one. A node that has none there is
// another region's: its own grid points would make a line of the current
// region that was not picked.
Pick pick_node(int& i, int& j, int& node) {
    Arr1<int, 2> ixy;
    char ch = 0;
    if (!wait_release(ixy, ch)) return Pick::none;
    double x = 0.0, y = 0.0;
    pick_world(ixy, x, y);
    double best = FAR_AWAY;
    node = 0;
    for (int n = 1; n <= ccon.NNODG; ++n) {
        const double dx = cnodet.XGEN(n) - x, dy = cnodet.YGEN(n) - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            node = n;
        }
    }
    if (node == 0) return Pick::none;
    mark_pick(cnodet.XGEN(node), cnodet.YGEN(node), 4);
    if (in_current_region(node, i, j)) return Pick::taken;
    const double tol = merge_tolerance();
    const std::vector<double> reach = side_reach();
    double nearest = FAR_AWAY;
    for (int n = 1; n <= ccon.NNODG; ++n) {
        int ni = 0, nj = 0;
        if (n == node || !within_merge(node, n, tol, reach) || !in_current_region(n, ni, nj))
            continue;
        const double dx = cnodet.XGEN(n) - cnodet.XGEN(node),
                     dy = cnodet.YGEN(n) - cnodet.YGEN(node);
        if (dx * dx + dy * dy >= nearest) continue;
        nearest = dx * dx + dy * dy;
        i = ni;
        j = nj;
    }
    return nearest < FAR_AWAY ? Pick::taken : Pick::off_region;
}

// The current region as the user named it: its name, or its number.
std::string current_region() {
    const int r = cregio.IREG;
    if (r < 1 || r > MAXREG) return "(NONE)";
    return cregio.REGNAME(r).blank() ? std::to_string(cregio.NUMREG(r))
                                     : cregio.REGNAME(r).trimmed();
}

}  // namespace

void vinq04(int& ia, int& ib, int& ja, int& jb) {
    ia = ib = ja = jb = 0;
    colormap(1);
    int na = 0, nb = 0;
    const Pick a = pick_node(ia, ja, na);
    const Pick b = a == Pick::none ? Pick::none : pick_node(ib, jb, nb);
    if (a == Pick::taken && b == Pick::taken) return;
    ia = ib = ja = jb = 0;
    if (b == Pick::none) {
        ffldou(0, MSG_ERROR, "*** NO GENERATOR NODE NEAR THE PICK ***");
        return;
    }
    ffldou(0, MSG_ERROR,
           "*** NODE " + std::to_string(a == Pick::off_region ? na : nb) +
               " HAS NO GRID POINT IN REGION " + current_region() +
               ": SELECT ITS REGION WITH REGION= ***");
}

}  // namespace kavren
