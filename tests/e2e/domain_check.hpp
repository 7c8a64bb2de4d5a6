// The check of a generated domain's run against what its geometry says
// (domain_families.hpp), whatever build ran it: a valid domain is handed over
// and solved, with the unknowns of its joined blocks, its area (ERREST before
// the SOLVE measures u itself, whose H1 seminorm is sqrt(5 A) / size) and the
// linear u held within the floors the solve leaves; an invalid one is refused
// with the refusal its family names. And the comparison of two builds' runs of
// one case.
#pragma once

#include <string>
#include <vector>

#include "domain_families.hpp"
#include "runner.hpp"

namespace kavren::e2e {

// One number ERREST printed, with its log10 as printed beside it.
struct Printed {
    double value = 0.0;
    double log10 = 0.0;
};

// The five lines of one ERREST.
struct Errest {
    int ndof = 0;
    Printed l2, h1, max;
};

// What a run of a generated domain's deck showed.
struct DomainRun {
    bool solved = false;              // ERREST before and after a SOLVE that did not fail
    std::string refusal;              // otherwise: the first error, or why there was no solution
    std::vector<Errest> errest;       // in order
    std::vector<std::string> errors;  // the errors it wrote, without the warnings
};

DomainRun read_domain_run(const Run& r);

// "" when the run is what the case's geometry says, else what is wrong.
std::string domain_check(const DomainCase& c, const DomainRun& r);

// Two solved runs with the same unknowns and the same errors, up to the last
// digit printed (nodes that moved by a rounding), or both at the rounding
// floor of the case after the SOLVE.
bool same_numbers(const DomainCase& c, const DomainRun& a, const DomainRun& b);

// The numbers of a solved run on one line (unknowns; L2, H1 and MAX before and
// after the SOLVE), for reports.
std::string numbers_of(const DomainRun& r);

// A message with its numbers taken out: the kind of a refusal or a fault.
std::string kind_of(const std::string& message);

}  // namespace kavren::e2e
