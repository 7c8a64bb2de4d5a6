#include "adapt/exact.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "control/debug.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "eval/evaluator.hpp"
#include "eval/ifcompo.hpp"
#include "hpmesh/mesh_debug.hpp"
#include "records/eval.hpp"
#include "records/limits.hpp"
#include "records/mesh.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

DebugSwitch exact_debug("EXACT");

void print_value(const char* label, double value, bool stop) {
    dbgprint(2, "EXACT", label, nullptr, &value, 1, 1, 1, 1, 1, stop ? 1 : 0);
}

void print_index(int ivar) {
    dbgprint(1, "EXACT", "ICOMP", &ivar, nullptr, 1, 1, 1, 1, 1, 0);
}

// The bits of x and y of the one point that the table cannot keep: a free
// entry holds its inverted bits, zero.
constexpr std::uint64_t FREE_BITS = ~std::uint64_t{0};

// The entry of the point table for (x, y): the entry that holds the point, or
// the free entry where it goes. The table is never more than half full.
int point_entry(std::uint64_t bx, std::uint64_t by, bool& found) {
    // Points such as 0.5 have no low bits: every bit of both words is mixed
    // into the high bits, which choose the entry.
    std::uint64_t h = (bx ^ (bx >> 31)) * 0x9E3779B97F4A7C15ULL + by;
    h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    constexpr int bits = std::countr_zero(static_cast<unsigned>(EXPTS_SIZE));
    int e = static_cast<int>(h >> (64 - bits)) + 1;
    Cexpts& t = cexpts;
    for (;;) {
        const std::uint64_t ex = ~t.POINT(e).KX;
        const std::uint64_t ey = ~t.POINT(e).KY;
        if (ex == bx && ey == by) {
            found = true;
            return e;
        }
        if (ex == FREE_BITS && ey == FREE_BITS) {
            found = false;
            return e;
        }
        e = e == EXPTS_SIZE ? 1 : e + 1;
    }
}

// Empties the point table unless it holds the values of the present store,
// variables and equations and has room for one more point.
void keep_point_table() {
    Cexpts& t = cexpts;
    const bool same =
        t.PGENER == store_generation() && t.PNUMVR == b4.NUMVAR && t.PNREQN == ceqsys.NREQNS;
    if (same && t.NUSED < EXPTS_SIZE / 2) return;
    if (t.NUSED > 0) std::memset(static_cast<void*>(t.POINT.data()), 0, sizeof t.POINT);
    t.NUSED = 0;
    t.PGENER = store_generation();
    t.PNUMVR = b4.NUMVAR;
    t.PNREQN = ceqsys.NREQNS;
}

}  // namespace

void exact(double& x, double& y, double& u, double* du, double* d2u) {
    // The trace runs only for a switch of exactly 1.
    const bool trace = exact_debug.value() == 1;
    if (trace) {
        print_value("X", x, false);
        print_value("Y", y, true);
    }
    // The exact solution sees element 1 and zero solution values.
    const double zero[MAX_EQNS] = {0.0, 0.0, 0.0, 0.0};
    struct Output {
        const char* name;
        double* place;
        const char* label;
    };
    const Output outputs[6] = {
        {"OMEGA", &u, "UVECT"},          {"OMEGAX", &du[0], "DUVECT"},
        {"OMEGAY", &du[1], "DUVECT"},    {"OMEGAXX", &d2u[0], "DDUVECT"},
        {"OMEGAYY", &d2u[3], "DDUVECT"}, {"OMEGAXY", &d2u[2], "DDUVECT"},
    };
    if (!trace) {
        // Definitions made meanwhile count at once; one run of the store
        // serves all six when it can. The slots of the six names are looked
        // up again whenever the store or the number of variables has changed
        // since, which is when a name can change its slot or come into being.
        Cstknw& s = cstknw;
        if (s.XGENER != store_generation() || s.XNUMVR != b4.NUMVAR) {
            for (int k = 0; k < 6; ++k) s.IXSLOT(k + 1) = ifcompo(outputs[k].name);
            s.XGENER = store_generation();
            s.XNUMVR = b4.NUMVAR;
        }
        // A store whose runs depend on the runs before answers afresh at
        // every call; otherwise a point's values are kept once a run of the
        // store for it has written nothing, and serve every later call there.
        const std::uint64_t bx = std::bit_cast<std::uint64_t>(x);
        const std::uint64_t by = std::bit_cast<std::uint64_t>(y);
        const bool keep = !store_carries_over() && !(bx == FREE_BITS && by == FREE_BITS);
        int e = 0;
        if (keep) {
            keep_point_table();
            bool found = false;
            e = point_entry(bx, by, found);
            if (found) {
                for (int k = 0; k < 6; ++k) *outputs[k].place = cexpts.POINT(e).VALUE[k];
                d2u[1] = d2u[2];
                return;
            }
        }
        const long said = s.NSAID;
        double values[6];
        userf_all(1, x, y, zero, zero, zero, s.IXSLOT.data(), 6, values);
        for (int k = 0; k < 6; ++k) *outputs[k].place = values[k];
        d2u[1] = d2u[2];
        if (keep && s.NSAID == said) {
            Cexpts& t = cexpts;
            t.NUSED += 1;
            Expoint& p = t.POINT(e);
            p.KX = ~bx;
            p.KY = ~by;
            for (int k = 0; k < 6; ++k) p.VALUE[k] = values[k];
        }
        return;
    }
    for (int k = 0; k < 6; ++k) {
        const int ivar = ifcompo(outputs[k].name);
        if (k == 0) {
            write_terminal(fmt::list({"EXACT: set x=?"}));
            readr("X", x);
            y = 0.0;
        }
        *outputs[k].place = userf(1, x, y, zero, zero, zero, ivar);
        print_index(ivar);
        print_value(outputs[k].label, *outputs[k].place, true);
    }
    d2u[1] = d2u[2];
    write_terminal(fmt::list({"ON EXIT"}));
    dbgprint(2, "EXACT", "DDUVECT", nullptr, du, 2, 1, 2, 1, 1, 1);
}

}  // namespace kavren
