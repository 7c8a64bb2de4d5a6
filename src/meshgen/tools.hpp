// The generator's tools: the extremes, scale and shift of an array of values,
// the size of the generated mesh, its coincidence tolerances and the check
// that doubles carry it, the renumbering of the generated elements by their
// codes, and the joining of cyclic (periodic) element sides.
#pragma once

#include <vector>

#include "records/limits.hpp"
#include "support/array.hpp"

namespace kavren {

// Neighbour codes of cyclic sides in the generator's neighbour table: a kept
// side, and a joined side whose nodes are replaced by those of its partner.
constexpr int CYCLIC_KEPT = -9;
constexpr int CYCLIC_JOINED = -10;

// amin, amax := the smallest and the largest of a[0..n-1]; both 0 for n < 1.
void minmax(const double* a, int n, double& amin, double& amax);
// s divided by the largest of a[0..n-1]. A largest value of exactly 0 ends
// the run; the array is not changed.
double scale(const double* a, int n, double s);
// Subtracts the smallest of a[0..n-1] from every value.
void transl(double* a, int n);

// Units in the last place of the largest coordinate within which two
// positions are one whatever the mesh's size: two ways of computing one point
// differ by a few.
constexpr double ROUNDING_ULPS = 16.0;

// The size of the generated mesh: the larger of the x and the y extent of
// the nodes its elements use (0 without elements).
double generator_size();
// A coincidence tolerance of the generator taken relative to its mesh, so
// that a mesh and its copy at any scale or place are joined alike:
// at_size_one times generator_size, and never below 16 units in the last
// place of the mesh's largest coordinate (positions that doubles cannot tell
// apart are one).
double generator_tolerance(double at_size_one);
// Nodes may be merged at BOUNDARY's END when they lie within this in x and
// in y: generator_tolerance of 1.0E-6 (single precision).
double merge_tolerance();
// Nodes closer than this part of the shortest element side that meets at
// either are one: however near beside the mesh's size, nodes of a thin
// layer stay apart.
constexpr double MERGE_SIDE_FRACTION = 1e-3;
// For each node 0..NNODG: MERGE_SIDE_FRACTION times the shortest side of
// positive length of a generated element that meets at it (at a vertex the
// element's two sides there, at a mid-side node its side, at an interior node
// the four sides); HUGE_VAL for a node on no such side.
std::vector<double> side_reach();
// Whether nodes a and b are one for the merge: within tol of each other in x
// and in y, and nearer than the smaller of reach[a] and reach[b] (side_reach).
bool within_merge(int a, int b, double tol, const std::vector<double>& reach);
// Whether the generated mesh can be handed over as to its sides, weighed on
// its shortest side between two distinct vertices. An element with two
// distinct nodes at one point (within 16 units in the last place of the
// largest coordinate: the merge never makes one node of two of an element's)
// is refused with a message naming them, and so is a side below 1E-140 or a
// size above 1E140 (the squares of the sides would leave the doubles once
// refined): returns 1. A side of fewer than 1E6 units in the last place of
// the largest coordinate is warned of (solutions lose digits); returns 0 then
// and otherwise.
int check_mesh_scale();

// inew(e) := the new number of generated element e: first, in order, the
// elements whose code ITRANS lies in -98..98, then all the others. Every
// element number in the neighbour table NEIGG becomes its new number; the
// tables stay indexed by the old numbers.
void chgidf(Arr1<int, MAXGEL>& inew);

// One cyclic side: its element, the node its first vertex is matched to, and
// its local side 1..4.
struct CyclicSide {
    int elem = 0;
    int node = 0;
    int side = 0;
};
struct CyclicSides {
    std::vector<CyclicSide> kept;    // the CYCLIC_KEPT sides, elements and sides in order
    std::vector<CyclicSide> joined;  // the CYCLIC_JOINED sides
};
// The codes ITRANS of every generated element (see the record) and the list
// of the cyclic sides; partner[n] is the node that node n is matched to.
void setitr(const std::vector<int>& partner, CyclicSides& sides);

// Results of revise.
constexpr int REVISE_DONE = 0;
constexpr int REVISE_ELEMENTS = 1;  // as many kept as joined sides are needed
constexpr int REVISE_NODES = 2;     // as many kept as joined side nodes are needed
constexpr int REVISE_ONE_ELEMENT = 3;  // a node and its partner are nodes of one element

// Joins the cyclic sides: the nodes of the kept sides and of the joined sides
// are paired in order of position, the sides paired through their nodes, the
// paired elements made neighbours, the joined side nodes replaced by their
// partners in every element, and the node numbers compacted. Positions agree
// within generator_tolerance of 1.0E-7 (single precision) and within
// MERGE_SIDE_FRACTION of the sides that meet at the nodes. Unequal counts,
// and a node whose partner is a node of one of its elements, are refused
// with a message (nothing changed); node pairs not all at one distance, a
// node on both kinds of side, or a kept side without a joined partner end
// the run.
int revise();

}  // namespace kavren
