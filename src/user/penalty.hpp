// What the built-in problem's Dirichlet penalty can impose. The penalty is a
// Robin condition du/dn + P (u - w) = 0 with P = 1e8: it holds u to w within
// |du/dn| / P. Against the variation of u over a domain of size D, about
// |du/dn| D, that is 1 / (P D), whatever the length of the sides where u is
// imposed: 1 % at D = 1E-6; on smaller domains the penalty no longer imposes u.
#pragma once

namespace kavren {

// The domains where a penalty holds u to 1 % of its variation are at least
// this large.
constexpr double SMALLEST_PENALTY_DOMAIN = 1e-6;

// Whether the built-in problem imposes u by the penalty on boundary number nbound.
bool imposes_u(int nbound);

// After a solve of the built-in problem: when u is imposed on some side and
// the mesh spans less than SMALLEST_PENALTY_DOMAIN (the larger of the width
// and the height of its elements' box), two errors that refuse nothing:
// " *** WARNING: AT THIS SIZE THE PENALTY CANNOT IMPOSE u: THE DOMAIN SPANS
// 1.00E-07" and the remedy. Nothing when a problem installs its own boundary
// routine.
void warn_weak_penalty();

}  // namespace kavren
