#include "control/effect.hpp"

#include <cstring>
#include <vector>

#include "control/echo.hpp"
#include "records/control.hpp"
#include "records/deform.hpp"
#include "records/dimen.hpp"
#include "records/errmap.hpp"
#include "records/execute.hpp"
#include "records/field.hpp"
#include "records/geometry.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "records/plot.hpp"
#include "records/post.hpp"
#include "records/problem.hpp"

namespace kavren {

namespace {

// Calls f(address, bytes) on every part of the run's state that the mark
// holds, always in the same order.
template <typename F>
void each_part(F&& f) {
    auto whole = [&f](const auto&... records) { (f(&records, sizeof records), ...); };
    auto value = [&f](const auto&... members) { (f(&members, sizeof members), ...); };
    // The problem, its flags and settings, the boundary kinds.
    whole(cmode, cflags, csolst, cestdefs, ceqsys, csymet, cdec, cbound, cslvdefs);
    // The hp mesh: its counts and the heads of its free lists, which every
    // change of the mesh moves.
    whole(cdata, cpoint);
    // The generator: regions, sets, profiles, boundary lines and names,
    // curves, element blocks, the GEOMETRY level's state. The nodes per
    // element of ccon belong to one block and are not kept.
    value(ccon.NNODG, ccon.NELG);
    whole(cregio, csetf, cprofi, cbcons, cbcons1, cbcons2, cgeomtyp, elemij, cgeost, cmshst);
    value(cnodet.IHEAD, cnodet.IFREE);
    // What the plots and the driver keep from one call to the next. The
    // generator's drawings are left out: a redraw after an error at the
    // keyboard is not a record's effect.
    whole(cpost, cdrprof, cdrprof2, cfield, cgrafs, cgraph, cdiserr, cestdisp, cestdisr);
    value(cdefor.SCALE, cdefor.IROUT, cdefor.IMESH);
    whole(cndimen);
    value(cexecute.IACTION, cexecute.IERKIND, cexecute.IERRMSH, cexecute.ERRMESH,
          cexecute.ERRSOL, cexecute.ERRCALC);
    // The generator's nodes in use, which TIE and the node levels move.
    const auto used = static_cast<std::size_t>(ccon.NNODG < 0 ? 0 : ccon.NNODG);
    f(cnodet.XGEN.data(), used * sizeof(double));
    f(cnodet.YGEN.data(), used * sizeof(double));
}

}  // namespace

struct RunStateMark::Image {
    std::vector<unsigned char> bytes;
    int nexpr = 0;  // expressions of the store with the record's "%" fields
};

RunStateMark::RunStateMark() : noted_(std::make_unique<Image>()) {}
RunStateMark::~RunStateMark() = default;

void RunStateMark::take() {
    std::vector<unsigned char>& b = noted_->bytes;
    b.clear();
    each_part([&b](const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        b.insert(b.end(), c, c + n);
    });
    noted_->nexpr = clac1c.NEXPR;
}

bool RunStateMark::changed() const {
    if (clac1c.NEXPR != noted_->nexpr) return true;
    const std::vector<unsigned char>& b = noted_->bytes;
    std::size_t at = 0;
    bool differs = false;
    each_part([&](const void* p, std::size_t n) {
        if (differs) return;
        differs = at + n > b.size() || std::memcmp(b.data() + at, p, n) != 0;
        at += n;
    });
    return differs || at != b.size();
}

void RecordEffect::note() {
    state_.take();
    slots_ = creadst.NSLOTS;
    nxtrec_ = cbinrec.NXTREC;
    nline_ = iodati.NLINE;
    indent_ = iodati.INDENT;
    for (int l = 1; l <= nline_ && l <= MAX_LINES; ++l) lines_(l) = iodati.LINE(l);
    project_ = cflnam.STEM;
    cechold.TAKEN = 0;
}

void RecordEffect::log_if_taken(bool level_changed) const {
    if (cbinrec.IREPLY == 1 || nline_ == 0 || cflnam.STEM != project_) return;
    // Echoed since it was read, or held to be echoed with its drawing.
    if (cbinrec.NXTREC != nxtrec_ || cechold.HELD == 1) return;
    if (!level_changed && cechold.TAKEN == 0 && !state_.changed()) {
        // A record that did nothing takes nothing from the store either: the
        // slots of its "%" fields are given back, so that a record refused
        // (a word mistyped) leaves the store as a run without it has it.
        const int first = clac1c.NEXPR - slots_;
        for (int e = first + 1; e <= clac1c.NEXPR; ++e) calc1a.CALTXT(e) = Chars<100>();
        clac1c.NEXPR = first;
        return;
    }
    // The record as it was read, whatever the level read after it.
    const Iodati current = iodati;
    iodati.NLINE = nline_;
    iodati.INDENT = indent_;
    for (int l = 1; l <= nline_ && l <= MAX_LINES; ++l) iodati.LINE(l) = lines_(l);
    echo();
    iodati = current;
}

}  // namespace kavren
