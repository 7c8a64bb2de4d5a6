// What the field plots share.
#include "plot/field_detail.hpp"

#include "control/debug.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "hpmesh/tree.hpp"
#include "plot/artcoord.hpp"
#include "plot/options.hpp"
#include "plot/scales.hpp"
#include "records/debug.hpp"
#include "records/io.hpp"
#include "records/meshgen.hpp"
#include "support/format.hpp"

namespace kavren::field {

// Field k is read only when it lies within 1..NFIELD and is of word type, and its text is compared
// after trimmed(). A field past the record or holding a number never matches.
bool word_at(int k, std::string_view w) {
    return k >= 1 && k <= iodati.NFIELD && iodati.ITYPE(k) == FT_WORD &&
           iodatc.FWORD(k).trimmed() == w;
}

void select_set() {
    // Set 1 is made current first, so the whole mesh stays current when there is no ELSET or no
    // art_select_set.
    csetf.ISCUR = 1;
    if (const int ipos = option_field("ELSET"); ipos != 0 && art_select_set != nullptr)
        art_select_set(ipos);
}

void take_range(double* f, int n, double& fmin, double& fmax) {
    // An n-interval grid has n+1 points on each side, so both loops run to n+1. fmin and fmax are
    // only ever widened, so the caller seeds them, for example with 1e10 and -1e10.
    for (int i = 1; i <= n + 1; ++i)
        for (int j = 1; j <= n + 1; ++j) {
            fmin = std::min(fmin, at(f, i, j));
            fmax = std::max(fmax, at(f, i, j));
        }
}

Limits read_limits(double& fminl, double& fmaxl) {
    Limits given;
    given.has_min = number_field(option_field("MIN"), fminl);
    given.has_max = number_field(option_field("MAX"), fmaxl);
    return given;
}

void settle_limits(const Limits& given, bool first, double fmin, double fmax, int& ireset,
                   double& fminl, double& fmaxl) {
    // Example: with no MIN or MAX given, ireset 0 and not the first call, nothing here changes,
    // and the kept limits of the earlier call remain.
    if (given.automatic() && (ireset == 1 || first)) {
        fminl = fmin;
        fmaxl = fmax;
        ireset = 1;
    } else if (first) {
        // A first call with one limit given takes the other from the data.
        if (!given.has_min) fminl = fmin;
        if (!given.has_max) fmaxl = fmax;
    }
}

void range_message(int ihelp, double fmin, double fmax) {
    ffldou(ihelp, MSG_LIST, fmt::line("(A5,E12.4,A6,E12.4)", {"MIN= ", fmin, " MAX= ", fmax}));
}

void range_legend(double fmin, double fmax) {
    flegen("MIN=", fmin);
    flegen("MAX=", fmax);
    set_legend_line();
    legend();
}

int generation(int nel) {
    int levx = 0, levy = 0, nelorg = 0;
    findlvxy(nel, levx, levy, nelorg);
    return std::max(levx, levy);
}

int intervals(int nsubel, int g, int cap) {
    // Example: nsubel 5 and g 2 give 1 << 3 = 8 intervals before the cap. For g at or above nsubel
    // the result is 1.
    const int n = g < nsubel ? 1 << (nsubel - g) : 1;
    return std::min(n, cap);
}

void station(int idbg, std::string_view routine, std::string_view text, int icomp) {
    // Switch 12 + idbg of IDBGSW belongs to this routine. When it is 0, nothing is written.
    if (cdbg.IDBGSW(12 + idbg) == 0) return;
    write_terminal(fmt::list({text}));
    dbgprint(1, routine, "IFCASE", &icomp, nullptr, 1, 1, 1, 1, 1, 1);
}

}  // namespace kavren::field
