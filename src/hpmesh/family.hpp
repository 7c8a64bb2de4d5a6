// Family and position steps shared by the four-son and the two-son split.
#pragma once

#include <string_view>

#include "hpmesh/transfer.hpp"
#include "support/array.hpp"

namespace kavren {

// The closure of a split: the element on top of a stack is split by
// split(code) once no neighbour meets one of its sides along half of its own
// facing side; such a larger neighbour is pushed first, as push(neighbour,
// its facing side) codes it, and after a split the element below is
// examined afresh. The stack starts with code, which stands for nel (the
// element of a code is its absolute value). A refusal undoes everything and
// is reported as action; a result code of journal.hpp.
using SplitCode = int (*)(int n, int iside);
using SplitStep = int (*)(int code, double* uold, double* unew, int icolu);
int split_closure(std::string_view action, int nel, int code, SplitCode push, SplitStep split,
                  double* uold, double* unew, int icolu);

// The father's function on its sons' patch, from UNEW into pnew and from
// UOLD into pold, by the three transfer steps of the split (vertex part,
// edge part, interior part). Runs before anything changes.
using PatchStart = void (*)(int nel, const double* u, int icolu, ElementVector& ev, SonPatch& p);
using PatchStep = void (*)(int nel, const ElementVector& ev, SonPatch& p);
void father_on_sons(int nel, PatchStart vertices, PatchStep edges, PatchStep interior,
                    const double* uold, const double* unew, int icolu, SonPatch& pnew,
                    SonPatch& pold);

// What a split takes from its father: the neighbours with their facing
// sides (nside(q), the side of neighbour q that faces the father), the nine
// nicknames with their nodes and orders, and the highest order of the edges
// and the interior.
struct FatherNodes {
    Arr1<int, 8> neig, nside;
    Arr1<int, 9> nick, lnodes, lorder;
    int lordmax = 1;
};
// Reads them for active element nel and clears its slot for the sons.
void take_father_nodes(int nel, FatherNodes& f);

// Whether a split of active element nel can take nfam families: the free
// list keeps at least one family after them (the last free family is never
// handed out), every son's slot NRELIN + f lies within MAXSLOT, and the sons,
// addx families of direction 2 and addy of direction 1 deeper than nel, stay
// within the levels that neigbr follows. A result code of journal.hpp.
int check_new_families(int nel, int nfam, int addx, int addy);
// Takes the family at the head of the free list for father, split direction
// ixy, and links the father to its first-born son; returns the family.
int take_family(int father, int ixy);
// Positions of the father's nine local nodes: its nodes' coordinates, an
// absent edge node at the middle of its side's vertices, an absent interior
// node at absent_centre (the mean of its vertices, or under the curved
// placement the blend of its sides).
void father_positions(const Arr1<int, 9>& lnodes, Arr2<double, 2, 9>& p);
// x := the point at master point xsi of the father being split (cside's
// element, inside): where its initial element's geometry puts it when that
// has a curved side (new_inner_point), else the image of xsi under the
// father's nine-node map of positions p.
void father_point(const Arr2<double, 2, 9>& p, const double (&xsi)[2], Arr1<double, 2>& x);

// The orders of a split's inner nodes, each at least 1: cent of the sons'
// interiors (the father's interior), x of an inner line parallel to sides 1
// and 3 (the largest of their orders and the interior's), y of one parallel
// to sides 2 and 4.
struct InnerOrders {
    int cent = 1, x = 1, y = 1;
};
InnerOrders inner_orders(const Arr1<int, 9>& lorder);
// Takes a node of ndof dofs (no values written) at the master point xsi of
// the father whose node positions are p (father_positions), placed by
// father_point; nick := its nickname for order. A result code of journal.hpp.
int make_inner_node(const Arr2<double, 2, 9>& p, const double (&xsi)[2], int order, int ndof,
                    int& nick);
// Debug prints of the split under "SPLIT2": the orders, and the father's
// node positions followed by the heading of the new nodes.
void print_inner_orders(const InnerOrders& o);
void print_father_positions(const Arr2<double, 2, 9>& p);

// The side rules of a split, for side i of the father (nodes lnodes, orders
// lorder, neighbours neig with their facing sides nside) and its sons in
// slots k1 (holding vertex i) and k2 (holding vertex i mod 4 + 1), once KIND
// holds the side's boundary number: a side shared with one neighbour of the
// same size leaves a hanging vertex and constrained half-edges in the sons;
// otherwise the side's middle gets a vertex (genod1, or split1 of its edge
// node) that the sons and any two smaller neighbours name. debug prints the
// steps under "BREAK".
int split_father_side(int i, const Arr1<int, 8>& neig, const Arr1<int, 8>& nside,
                      const Arr1<int, 9>& lnodes, const Arr1<int, 9>& lorder, int k1, int k2,
                      double* uold, double* unew, int icolu, bool debug);

}  // namespace kavren
