// The node merge of BOUNDARY's END: generator nodes that coincide, whatever
// their regions, become one node; and what the last merge made of a node,
// for a refused hand-over to say.
#pragma once

#include <string>
#include <vector>

namespace kavren {

// Merges coincident nodes into groups, each of which becomes its kept node.
// Two nodes may join when they lie within merge_tolerance in x and in y and
// nearer than the reach of both (side_reach), and no element at either holds
// another node as near to the other (which would glue it across that
// element's side). A node joins a group only when it may join every node of
// the group and no element holds two nodes of the joined group; the pairs are weighed nearest first, ties in order of
// position, so that the groups depend on the nodes' places alone, not on
// their numbers or on the order of the blocks. The kept node is the group's
// first in x, then in y. Each merged node is listed ("MATCHING NODE NUMBERS
// :" merged, kept), with each element whose nodes changed, and recorded as a
// pair of locals.
void ovrlap();

// What the last completed merge made of the given nodes (numbered as since
// the compaction), one line for each merge that moved one of them: "*** NODE
// 4: TWO NODES MERGED AT END, 1.00E-07 APART (WITHIN 2.00E-06)", how far
// apart they lay and the merge's tolerance, in the order the merge listed
// them. A merge of nodes that lay at one point (within the rounding of the
// coordinates) changed no element and is not said. For a refused hand-over
// whose fault a merge may have made: the nodes of the elements it names.
std::vector<std::string> merge_notes(const std::vector<int>& nodes);

}  // namespace kavren
