// The mouse pick of two generator nodes in the drawing of the generator mesh.
#pragma once

namespace kavren {

// Two clicks, each snapped to the nearest generator node, which is marked in
// colour 4 of palette 1: the first gives the grid position (ia, ja), the
// second (ib, jb), each in the current region where the node, or a node at
// its point that the merge would join to it, has a grid point there. A click
// with no node within 1e5 gives "*** NO GENERATOR NODE NEAR THE PICK ***" and
// zeros; so does a run without a window. A node with no grid point in the
// current region is refused with zeros: "*** NODE 7 HAS NO GRID POINT IN
// REGION C: SELECT ITS REGION WITH REGION= ***".
void vinq04(int& ia, int& ib, int& ja, int& jb);

}  // namespace kavren
