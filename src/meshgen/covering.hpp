// Whether the elements of an initial mesh cover their domain once: no two
// elements overlap, and no vertex of one element lies on a side of another
// (blocks meshed with other points along a common side, which would be
// joined at some nodes only and cracked between them).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kavren {

// An element as the check sees it: its vertex nodes, counter-clockwise, and
// the mid-side node of each side k (from vertex k to vertex k+1), 0 for a
// straight side. A side with a mid-side node is the parabola through its
// three nodes.
struct ElementOutline {
    std::array<int, 4> vertex{};
    std::array<int, 4> mid{};
};

// Whether node p lies, within tol, on a curve that element e's block placed
// both nodes a and b on, strictly between them along it: e's side from a to
// b then follows that curve, whatever its element draws between them.
using OnCurve = std::function<bool(int e, int a, int b, int p, double tol)>;

// Empty when the elements cover their domain once; otherwise the first fault
// found, for the caller's lead words:
//   "ELEMENTS e1 AND e2 OVERLAP" (e1 < e2), before any of
//   "NODE n LIES ON A SIDE OF ELEMENT e: THE BLOCKS DO NOT MATCH".
// Elements are numbered from 1 in the order given; x[n], y[n] place node n.
// Each element's vertices must be distinct nodes. A vertex counts as on a
// side within 1E-6 of the smallest element concerned (its shortest side or
// height): the side's element, and every element at the vertex, so that a
// vertex across a thin column or layer from a side is not on it; and never
// closer than the rounding of their coordinates. With on_curve, a vertex on
// the curve of another element's side, between its ends, lies on that side
// whether it falls inside the element or outside it: blocks meshed with
// other points along a curved common side do not match.
std::string covering_fault(const std::vector<ElementOutline>& elements,
                           const std::vector<double>& x, const std::vector<double>& y,
                           const OnCurve& on_curve = nullptr);

// covering_fault of the generated elements and the generator's nodes; empty
// as well when an element has a node at two vertices (which the hand-over
// refuses on its own).
std::string generated_covering_fault();
// The same, where with merges_pending the node merge of BOUNDARY's END has
// joined nodes that the node table still lists apart.
std::string generated_covering_fault(bool merges_pending);

// generated_covering_fault of the elements generated so far, their nodes
// merged as BOUNDARY's END leaves them before it compacts the node numbers.
std::string blocks_fault_at_end();

// The elements generated so far, their nodes merged (as BOUNDARY's END
// leaves them before it compacts the node numbers): when they overlap or a
// vertex lies on another element's side, the fault as an error
// (" *** NODE 7 LIES ON A SIDE OF ELEMENT 2: THE BLOCKS DO NOT MATCH") and
// true; otherwise nothing is said and false.
bool report_blocks_fault();

}  // namespace kavren
