// Generated domains for the end-to-end checks of the mesh generator: a table
// of families, each a domain of one to four blocks made with the node tools
// (POINT, GRID with 4 and 8 points, CS turns, PS/RT points, ARC from points
// and from a file, ELLIPSE, CONNECT with GEOPROG and POLAR, REFLECT about a
// side and about a line, TIE), or an initial mesh read with FILE=. A case
// draws its family, its size (1E-4, 1 or 1E4, every coordinate and radius
// scaled and the whole moved), the grading of its elements towards the
// common sides (a first element of 1E-2 to 1E-6 of the side), the order in
// which its blocks are generated and its element kind from its seed and
// number alone, so that any case can be made again.
//
// Beside the deck, the generator keeps its own model of the mesh: every node
// where the tools put it, computed in double precision with the angles as
// meant, and every element with its nine positions. From the model come what
// the program must make of the domain, whatever build runs it: the number of
// unknowns once the blocks are joined, and the area as the elements represent
// it (straight sides, or the isoparametric map through the mid-side nodes).
// A few families are invalid on purpose (blocks that overlap, a common side
// of other points on each block); their answer is a refusal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {

// One generated case and what its geometry says of it.
struct DomainCase {
    std::uint64_t seed = 0;
    int number = 0;
    std::string family;
    std::vector<std::string> tools;  // the node tools its deck uses (FILE for a mesh file)
    // Family, size, move, grading, element kind, generation order and the
    // family's own choices, on one line.
    std::string description;
    Project project;  // decks/job.com and the data files it reads
    // A fault of the generator itself, which no build can be blamed for: an
    // element of its model that folds.
    std::string fault;
    bool valid = true;
    // An invalid case: the words its refusal must hold ("OVERLAP", "THE BLOCKS DO NOT MATCH").
    std::string refusal;
    // A valid case: the nodes of the joined mesh (its unknowns at the elements' first orders),
    // the area of its elements, the size the solution's unit is scaled by (u = ((x - x0) +
    // 2 (y - y0)) / size), the largest coordinate and the shortest element side.
    int unknowns = 0;
    double area = 0.0;
    double size = 1.0;
    double largest_coordinate = 0.0;
    double shortest_side = 0.0;
    // sqrt of the sum over the elements of area / thickness^2 (thickness = area
    // / longest side): how much errors of the nodal values of a solution grow in
    // its H1 seminorm, thin elements most.
    double thickness_weight = 0.0;
};

// The families, in the order of their index.
struct DomainFamily {
    const char* name;
    bool valid;
};
const std::vector<DomainFamily>& domain_families();

// Case `number` of the sweep of `seed`, of a family drawn from the two; with
// a size given, the same case at that size.
DomainCase domain_case(std::uint64_t seed, int number, double size = 0.0);
// The same case with its family given (an index into domain_families()).
DomainCase domain_case(std::uint64_t seed, int number, std::size_t family, double size = 0.0);

}  // namespace kavren::e2e
