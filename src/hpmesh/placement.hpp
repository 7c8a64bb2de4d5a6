// Where refinement and enrichment place new nodes: first by the established
// rules, and where those fold an element, by the curved placement of an
// initial element with a curved side: a boundary on a curve record, or a side
// that runs between two elements along one.
//
// Such an initial element has a geometry of its own: its nine-node map as the
// hand-over gave it (cinigeo.XINI), with each curved side replaced by its
// curve and the difference blended linearly across the element (a
// transfinite map; on a straight element it is the nine-node map itself).
// Under the curved placement every node made inside it, on a line its
// refinement drew or inside an element, goes to the image of its master
// point under that map, and every node made on a curved side between two
// elements goes onto the curve. So sons at any depth, and the nodes of any
// order, follow the curves, and a layer thinner than the bulge of its arcs
// keeps its thickness. A curved boundary side keeps its own placement
// (gcoord, between the side's two end nodes), which the map follows. In an
// initial element without a curved side the primitives' own rules stand: the
// middle of a side's ends, the parabola through a side's edge node, the
// father's nine-node map.
#pragma once

#include <functional>

#include "support/array.hpp"

namespace kavren {

//// the record of the initial elements ////

// After a hand-over: the nine positions of every initial element of the
// database, with the curve codes of its sides between elements that the
// hand-over put in cinigeo.ICURVS (or 0). Its interior position without a
// node is the blend of its sides.
void keep_initial_geometry();
// After a recovery: the record is kept only when it describes the initial
// mesh of the database, each initial element with its vertices where they
// were (within the rounding of the save file); otherwise every element is
// taken as straight.
void check_initial_geometry();

//// the geometry of an initial element ////

// Curve code of side k of initial element e: its boundary number's curve, or
// the curve it runs along between two elements; 0 for a straight side.
int initial_side_curve(int e, int k);
// Initial element e has a curved side (and the record holds it).
bool curved_initial(int e);
// x := the point of initial element e's geometry at (xi, eta) of its master
// square.
void initial_point(int e, double xi, double eta, Arr1<double, 2>& x);
// x := the point of curve code between points a and b at the fraction f of
// the curve's parameter from a to b, the shorter way round a closed curve
// (f = 1/2: the middle gcoord finds). False for a code that names no curve.
bool curve_between(int code, const Arr1<double, 2>& a, const Arr1<double, 2>& b, double f,
                   Arr1<double, 2>& x);
// Point p lies on the curve of code, within tol (on a spline, also within
// the accuracy of the search along it).
bool on_curve(int code, const Arr1<double, 2>& p, double tol);
// Which part of its initial element's master square element nel covers:
// xi from x0 to x1 and eta from y0 to y1; org := the initial element.
struct MasterBox {
    double x0 = -1.0, x1 = 1.0, y0 = -1.0, y1 = 1.0;
    int org = 0;
};
MasterBox master_box(int nel);

//// points of an element ////

// x := where a node at parameter s (-1..1, in the direction of the side's
// master coordinate) of side i of element nel goes, when it does not go where
// the primitives' own rules put it: on the curve of a curved side between two
// elements, or on a side inside an initial element with a curved side. False
// otherwise (a straight side of its initial element, a curved boundary side
// whose ends are nodes, an element in a straight initial element).
bool side_point(int nel, int i, double s, Arr1<double, 2>& x);
// x := where a node at master point (xi, eta) inside element nel goes, when
// its initial element has a curved side; false otherwise.
bool inner_point(int nel, double xi, double eta, Arr1<double, 2>& x);

// The blend of an element's sides, from the positions of its local nodes 1..8:
// the sum of the mid-sides over 2 less the sum of the vertices over 4 (the
// centre of the transfinite map of its sides), computed as the mean of the
// vertices plus half the sides' bulges, so that an element whose mid-sides
// are the middles of its vertices gets the mean of its vertices to the last
// bit.
void side_blend(const Arr2<double, 2, 9>& p, Arr1<double, 2>& x);

//// the two placements ////

// New nodes go first where the established rules put them: the middle of a
// side's ends or the parabola through its edge node, the curve of a curved
// boundary, the father's nine-node map, the mean of the vertices. An element
// change (a split into four or two sons, an enrichment) whose nodes fold an
// element that holds them is undone and made again with the curved placement
// (the rules above: sides between elements on their curve, the blended map
// inside); nodes an earlier change placed on the sides of an element that
// still folds then go to the same map. The curved placement stays when an
// element still folds: in a thin layer an element of order 1 beside an
// enriched one, or one hanging on a larger element's chord, folds until the
// changes after it reach it; a fold that remains is SOLVE's to refuse.
// The curved placement is in force (a change of one element is being made
// again).
bool curved_placement();
// While it lives, new nodes go by the curved placement.
class CurvedPlacement {
  public:
    CurvedPlacement();
    ~CurvedPlacement();
    CurvedPlacement(const CurvedPlacement&) = delete;
    CurvedPlacement& operator=(const CurvedPlacement&) = delete;

  private:
    bool was_;
};
// The position of an absent interior node from the positions of an element's
// local nodes 1..8: the blend of its sides under the curved placement, else
// the mean of its vertices.
void absent_centre(const Arr2<double, 2, 9>& p, Arr1<double, 2>& x);
// Whether the map of active element nel (nodcor) folds (map_folds).
bool element_folds(int nel);
// Makes the change of element nel that change() makes (a result code of
// journal.hpp, done inside a MeshTransaction) with the established
// placement; when an element that holds its nodes then folds (nel, its sons,
// their neighbours), makes it again with the curved placement and keeps that.
int place_change(int nel, const std::function<int()>& change);

//// the nodes being made ////

// The element and its side i (1..4), or its inside (i = 0), that receive the
// next new nodes, with the boundary number kind of that side (cside).
void new_nodes_on(int nel, int i, int kind);
// side_point and inner_point for the element of cside, under the curved
// placement only (false otherwise).
bool new_side_point(double s, Arr1<double, 2>& x);
bool new_inner_point(double xi, double eta, Arr1<double, 2>& x);

}  // namespace kavren
