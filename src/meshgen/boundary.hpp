// The BOUNDARY level (boundary numbers and names on grid lines, then the mesh
// completion at its END) and the SETS level (element sets and profiles).
#pragma once

#include <string>
#include <vector>

namespace kavren {

// The BOUNDARY level. True when its END completed the mesh (false when a
// replay unwound it).
bool bcons();
// The SETS level.
void genset();
// The older PROFILE level, entered on a record holding PROFILE=name|number,
// which defines a new profile and makes it current; its ADD,I,SIDE=J
// records, with LOOP=L and STEP=S, append side J of elements I, I+S, ... as
// at the SETS level. END leaves it with no profile current.
void genprof();
// IBCURV(ib) := the curve code shared by the interior nodes of one boundary
// line of region ir; icode := that code, 0 for a straight or mixed line.
void defgeom(int ib, int imin, int imax, int jmin, int jmax, int ir, int& icode);

// Completion steps after the merge (ovrlap, meshgen/merge): put boundary
// numbers on element sides, find neighbours (ierr := 1 when a side is left
// open), compact the node numbers.
void setbc();
void frefac(int& ierr);
void adjust();
// The compaction of adjust: the node numbers the elements use become 1, 2,
// ... in their old order, with their coordinates. into[n] names the node
// that replaced node n in the elements (0 for none), so that node n's slots
// take that node's new number; the slots of an unused node carry none.
// Returns the new number of each old node used, 0 for the others.
std::vector<int> compact_nodes(const std::vector<int>& into);

}  // namespace kavren
