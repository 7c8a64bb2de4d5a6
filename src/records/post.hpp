// The records of POST and of the profile plot: what they keep from one call
// to the next for the whole run.
#pragma once

#include <limits>

namespace kavren {

// The component code of POST SOLUTION.
struct Cpost {
    int ICOMP = -1;  // component code of the next plot (1..99: an evaluator variable's slot)
};

// What a profile plot keeps: the plot of one array in cdrprof, that of two
// in cdrprof2.
struct Cdrprof {
    int IROUT = 0;                           // 100 once the plot has run
    int NLEVELX = 13, NLEVELY = 13;          // divisions of the arc-length and value axes
    int NUMPNT = 17;                         // points on a whole side of an initial element
    // The smallest and largest value found, normal and flipped axes; none yet
    // at first.
    double YMINL[2] = {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
    double YMAXL[2] = {-std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()};
};

extern Cpost cpost;
extern Cdrprof cdrprof;
extern Cdrprof cdrprof2;

}  // namespace kavren
