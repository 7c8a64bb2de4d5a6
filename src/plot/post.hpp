// The POST module: the solution as contour map, surface, profile or vector
// plot of a chosen component; the mesh; the error estimate; and, for a
// displacement problem, the stresses and the deformed mesh.
#pragma once

#include <string_view>

namespace kavren {

// Entered from the problem module by POST, with both solution arrays
// (icolu rows a component); returns on its END.
void post(double* uold, double* unew, int icolu);

// The warning of a solution that is not current (no solve since the last
// change of the mesh, the problem or the calculator's definitions), ended by
// the line last, which says what is done with it anyway; nothing when the
// solution is current.
void warn_not_current(std::string_view last);

// The MESH level POST enters; installed at start-up by the generator's MESH
// level (none in bare tests: POST MESH does nothing).
using PostMeshLevel = void (*)(double* uold, double* unew, int icolu);
extern PostMeshLevel post_mesh_level;

}  // namespace kavren
