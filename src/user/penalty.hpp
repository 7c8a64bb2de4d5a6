// What the built-in problem's Dirichlet penalty can impose. The penalty is a
// Robin condition du/dn + P (u - w) = 0 with P = 1e8: it holds u to w within
// |du/dn| / P, which on sides spanning L is about 1 / (P L) of u itself. At
// L = 1E-6 that is 1 %; on smaller sides the penalty no longer imposes u.
#pragma once

namespace kavren {

// The sides where a penalty holds u to 1 % of itself span at least this.
constexpr double SMALLEST_IMPOSED_SPAN = 1e-6;

// Whether the built-in problem imposes u by the penalty on boundary number nbound.
bool imposes_u(int nbound);

// After a solve of the built-in problem: when the sides of the mesh where u
// is imposed span less than SMALLEST_IMPOSED_SPAN (the larger of the width
// and the height of their box), two errors: " *** WARNING: AT THIS SIZE THE
// PENALTY CANNOT IMPOSE u: THE SIDES WHERE IT IS IMPOSED SPAN 1.00E-07" and
// the remedy. Nothing when a problem installs its own boundary routine.
void warn_weak_penalty();

}  // namespace kavren
