#include "domain_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kavren::e2e {
namespace {

// Half a unit of the last of the four digits ERREST prints of v.
double half_digit(double v) {
    if (v == 0.0 || !std::isfinite(v)) return 0.0;
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 3.0);
}

// The interval a printed number and its printed log10 leave for it.
void interval(const Printed& p, double& lo, double& hi) {
    const double d = half_digit(p.value), dl = half_digit(p.log10);
    lo = std::max(p.value - d, std::pow(10.0, p.log10 - dl));
    hi = std::min(p.value + d, std::pow(10.0, p.log10 + dl));
    if (lo > hi) {  // the two disagree beyond their digits: take the value alone
        lo = p.value - d;
        hi = p.value + d;
    }
}

// "L2:    0.4966E+01    log10=0.6960E+00" after its key.
Printed printed(const std::string& rest) {
    Printed p;
    std::istringstream in(rest);
    in >> p.value;
    const std::size_t at = rest.find("log10=");
    if (at != std::string::npos) p.log10 = std::strtod(rest.c_str() + at + 6, nullptr);
    return p;
}

std::string sci(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3E", v);
    return b;
}

// How far the solution may miss u and still count as holding it, relative
// to u's own norms. Everywhere: the rounding of the coordinates leaves errors
// of about 1E-15 of the largest coordinate over the shortest side (the
// README's floor), here with a margin of 1000; and the element tables held in
// single precision leave about 1E-6 of u in 9-node elements 1E-6 as thick as
// they are long, 2E-5 with a margin. The level of u (L2, MAX) besides: in the
// unit domain the problem's terms in u weigh the size (Robin's) and its square,
// so below size 1 the level is held about 1/size^2 less well: 1E-11 / size^2,
// 1E-3 at 1E-4. The H1 seminorm besides: an error d of the nodal values makes
// one of d / h in the gradient of an element of thickness h, so 4E-6 of u's
// range over the thicknesses (DomainCase::thickness_weight).
struct Held {
    double level, h1;
};

Held held_within(const DomainCase& c, const DomainRun& r) {
    const double floor = std::max(2e-5, 1e-12 * c.largest_coordinate / c.shortest_side);
    const Errest& u = r.errest[0];
    return {std::max(floor, 1e-11 / (c.size * c.size)),
            std::max(floor, 4e-6 * u.max.value * c.thickness_weight / u.h1.value)};
}

// The errors after the SOLVE relative to u (its norms before the SOLVE).
void relative_errors(const DomainRun& r, double e[3]) {
    const Errest& u = r.errest[0];
    const Errest& err = r.errest[1];
    e[0] = err.l2.value / u.l2.value;
    e[1] = err.h1.value / u.h1.value;
    e[2] = err.max.value / u.max.value;
}

bool held(const DomainCase& c, const DomainRun& r) {
    double e[3];
    relative_errors(r, e);
    const Held h = held_within(c, r);
    return e[0] <= h.level && e[1] <= h.h1 && e[2] <= h.level;
}

}  // namespace

DomainRun read_domain_run(const Run& r) {
    DomainRun d;
    bool failed = false;
    for (const std::string& l : r.out_lines()) {
        if (l.rfind(" TOTAL NDOF=", 0) == 0) {
            d.errest.push_back({});
            d.errest.back().ndof = std::atoi(l.c_str() + 12);
        } else if (!d.errest.empty() && l.rfind(" L2:", 0) == 0) {
            d.errest.back().l2 = printed(l.substr(4));
        } else if (!d.errest.empty() && l.rfind(" H1:", 0) == 0) {
            d.errest.back().h1 = printed(l.substr(4));
        } else if (!d.errest.empty() && l.rfind(" MAX:", 0) == 0) {
            d.errest.back().max = printed(l.substr(5));
        }
        if (l.find("NON-POSITIVE JACOBIAN") != std::string::npos ||
            l.find("THE LAST SOLVE FAILED") != std::string::npos)
            failed = true;
    }
    std::string first;
    bool warning = false;
    for (const std::string& l : errors(r)) {
        // Warnings refuse nothing; nor do the lines that go on with them.
        const bool goes_on = l.rfind(" ***   ", 0) == 0;
        if (l.find("WARNING") != std::string::npos ||
            l.find("RUN COMPLETED") != std::string::npos ||
            l.find("LIES INSIDE THE MESH") != std::string::npos || (warning && goes_on)) {
            warning = true;
            continue;
        }
        warning = false;
        d.errors.push_back(l);
        if (first.empty()) first = l.substr(std::min(l.find_first_not_of(' '), l.size()));
        if (l.find("NON-POSITIVE JACOBIAN") != std::string::npos) failed = true;
    }
    d.solved = r.status == 0 && !r.timed_out && d.errest.size() == 2 && !failed;
    if (!d.solved) {
        if (r.timed_out)
            d.refusal = "no end within the time limit";
        else if (r.status != 0 && r.status != 1)
            d.refusal = "ended with status " + std::to_string(r.status);
        else if (!first.empty())
            d.refusal = first;
        else
            d.refusal = "no solution, and no error said why";
    }
    return d;
}

std::string domain_check(const DomainCase& c, const DomainRun& r) {
    if (!c.fault.empty()) return "the generator's own model is wrong: " + c.fault;
    if (!c.valid) {
        if (r.solved) return "solved, where its blocks must be refused (\"" + c.refusal + "\")";
        const bool named = std::any_of(
            r.errors.begin(), r.errors.end(),
            [&c](const std::string& l) { return l.find(c.refusal) != std::string::npos; });
        if (!named)
            return "refused with \"" + r.refusal + "\" where the refusal is \"... " + c.refusal +
                   "\"";
        return "";
    }
    if (!r.solved) return "refused: " + r.refusal;
    for (const Errest& e : r.errest)
        if (e.ndof != c.unknowns)
            return "unknowns " + std::to_string(e.ndof) + " where the joined blocks give " +
                   std::to_string(c.unknowns);
    // The area from the H1 seminorm of u before the SOLVE, as far as its
    // printed digits tell it; the model's nodes lie off the program's by the
    // rounding of the angles, a few parts in 1E7.
    double lo = 0.0, hi = 0.0;
    interval(r.errest[0].h1, lo, hi);
    const double a_lo = lo * lo * c.size * c.size / 5.0, a_hi = hi * hi * c.size * c.size / 5.0;
    const double slack = 1e-5 * c.area;
    if (c.area < a_lo - slack || c.area > a_hi + slack)
        return "area " + sci(0.5 * (a_lo + a_hi)) + " where the elements give " + sci(c.area);
    if (!held(c, r)) {
        double e[3];
        relative_errors(r, e);
        const Held h = held_within(c, r);
        return "u = x + 2y not held: relative errors L2 " + sci(e[0]) + ", H1 " + sci(e[1]) +
               ", MAX " + sci(e[2]) + " where " + sci(h.level) + " (H1 " + sci(h.h1) +
               ") is the floor";
    }
    return "";
}

bool same_numbers(const DomainCase& c, const DomainRun& a, const DomainRun& b) {
    if (!a.solved || !b.solved) return false;
    // Within one unit of the last digit printed.
    auto near = [](double x, double y) {
        return std::fabs(x - y) <= 2.0 * std::max(half_digit(x), half_digit(y)) * 1.0001;
    };
    for (std::size_t k = 0; k < 2; ++k) {
        const Errest &x = a.errest[k], &y = b.errest[k];
        if (x.ndof != y.ndof) return false;
        if (k == 0 && !(near(x.l2.value, y.l2.value) && near(x.h1.value, y.h1.value) &&
                        near(x.max.value, y.max.value)))
            return false;
    }
    const Errest &x = a.errest[1], &y = b.errest[1];
    if (near(x.l2.value, y.l2.value) && near(x.h1.value, y.h1.value) &&
        near(x.max.value, y.max.value))
        return true;
    return held(c, a) && held(c, b);
}

std::string numbers_of(const DomainRun& r) {
    if (!r.solved) return "";
    const Errest &u = r.errest[0], &e = r.errest[1];
    return std::to_string(e.ndof) + " unknowns; u: L2 " + sci(u.l2.value) + " H1 " +
           sci(u.h1.value) + " MAX " + sci(u.max.value) + "; errors: L2 " + sci(e.l2.value) +
           " H1 " + sci(e.h1.value) + " MAX " + sci(e.max.value);
}

std::string kind_of(const std::string& message) {
    // Each word that is a number, but for the punctuation about it, becomes n.
    std::istringstream in(message);
    std::string word, out;
    while (in >> word) {
        const std::size_t from = word.find_first_not_of("(\"");
        const std::size_t to = word.find_last_not_of(",:;.)\"");
        if (from != std::string::npos && to != std::string::npos && from <= to) {
            const std::string core = word.substr(from, to - from + 1);
            char* end = nullptr;
            std::strtod(core.c_str(), &end);
            const bool numeric = std::strchr("0123456789.+-", core[0]) != nullptr;
            if (numeric && end == core.c_str() + core.size())
                word = word.substr(0, from) + "n" + word.substr(to + 1);
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

}  // namespace kavren::e2e
