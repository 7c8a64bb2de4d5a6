#include "records/reset.hpp"

#include <memory>
#include <type_traits>

#include "records/control.hpp"
#include "records/debug.hpp"
#include "records/deform.hpp"
#include "records/dimen.hpp"
#include "records/errmap.hpp"
#include "records/estimate.hpp"
#include "records/estimator.hpp"
#include "records/eval.hpp"
#include "records/execute.hpp"
#include "records/fem.hpp"
#include "records/field.hpp"
#include "records/frontal.hpp"
#include "records/geometry.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/plot.hpp"
#include "records/post.hpp"
#include "records/meshgen.hpp"
#include "records/preso.hpp"
#include "records/problem.hpp"
#include "records/savefile.hpp"
#include "records/solver.hpp"
#include "records/window.hpp"

namespace kavren {

struct RunStateCopy::Record {
    virtual ~Record() = default;
};

namespace {

// Builds a record afresh in its place: no copy of a large record on the
// stack, and every member takes its declared initial value.
template <typename R>
void fresh(R& record) {
    std::destroy_at(&record);
    std::construct_at(&record);
}

int g_run = 0;

// Calls f on every record that the commands of a run build, once each and
// always in the same order, so that one list serves the fresh start of a run,
// the copy of its state and the copy put back: the problem chosen (cmode,
// whose mode is the configuration's), the state flags and the solution's
// generations, the last long word, what the plots keep, the mesh database,
// the generator, the element, solver, estimator, driver and save-file
// records, and the debug switches.
template <typename F>
void each_run_record(F&& f) {
    auto each = [&f](auto&... records) { (f(records), ...); };
    each(cmode, ctitle, cflags, csolst, cestdefs);
    // plot.hpp: the legend queue and what the plots keep between calls.
    each(clegend, cgraph, cgrafs, cartco, cxyplot);
    each(cdefor, cdefor2, cpost, cdrprof, cdrprof2);
    // field.hpp: what the field plots keep; the facet store.
    each(cfield, cworksp);
    // errmap.hpp: what the error maps keep.
    each(cdiserr, cestdisp, cestdisr, cerrhist);
    // The mesh database, the generator and the GEOMETRY state.
    each(cdata, cpoint, celem, ctree, cneig, cnode, cnu, icolu, cuold, cunew, ceqsys, csymet, cdec,
         cside, cinigeo);
    each(cnodet, ccon, ccon2, idfc, trans, elemij, cregio, csetf, cprofi, cbcons, cbcons1, cbcons2,
         celem0, cgeomtyp, x1, noeud, tb06b, tg04b, tg03b);
    each(cgeost, cmshst, locals, cgendr, shp);
    // fem.hpp: the current-point records; the start-up tables stay.
    each(cmelem, cbelem, celsize1, celsize2, cboint, csymtr);
    // The solver, the estimator, the driver, the save file and the debug switches.
    each(surfc2, cwrksp, ciwork, cdesve, ciaele, cxkyk, celsize);
    each(cerrest, cerresi, cndimen, cexecute, cpreso, cbound, cslvdefs);
    each(cmelemb, cdelemb1, cdelemb2, cblank, cxk, cestdbg, cerrcon, cerr1, cerrconb, cerrconc,
         cerr3);
    each(cbuff1, cbuff2, cdump, cstore);
    each(cdbg, cdbg1, surfc1);
}

// Calls f on every record of the calculator's store and the evaluator's
// tables, as each_run_record does: the session keeps them through a replay
// (which starts the store again from its own mark, restart_store), a project
// left for another keeps its own.
template <typename F>
void each_store_record(F&& f) {
    auto each = [&f](auto&... records) { (f(records), ...); };
    // control.hpp: the expressions' count and texts; eval.hpp: the symbol
    // tables, the store and what is known of it.
    each(clac1c, calc1a);
    each(b1, b2, b3, b3a, b4, b5, b6, calc1b, cvassn, ccompl, cstknw, cexpts);
}

// What stays with the session, whatever its commands do: the command language
// and the reader, the history, the configuration, the project's names and the
// run states kept for the projects left, the user stamp's name, the window
// and its plot scale, and the calculator's store with the evaluator's tables.
void fresh_session() {
    auto each = [](auto&... records) { (fresh(records), ...); };
    // io.hpp, control.hpp: the command language and the session.
    each(iodati, iodata, iodatc, cinout, cbinrec, replay, chelp, errcomc, errcom, creadst, cechold);
    each(machine, display, custo, cpname, cflnam, cuser);
    each(cinput, cbuftext, cmenu, cmenu2, mstack, iwindo, wsize, claser, cxmin);
    // window.hpp: the plot scale, the screen driver and the PostScript writer.
    each(cscale, iscaler, lscale, iscale, cpicksc, viewport, credraw, clmap, xgmovs, wplotinf);
    each_store_record([](auto& r) { fresh(r); });
}

// What the commands of a run build, afresh; the mode stays the configuration's.
void fresh_run_state() {
    const int imenu = cmode.IMENU;
    each_run_record([](auto& r) { fresh(r); });
    cmode.IMENU = imenu;
}

// The copy of one record of a RunStateCopy, made in place on the heap.
template <typename R>
struct RecordCopy final : RunStateCopy::Record {
    explicit RecordCopy(const R& r) : value(r) {}
    R value;
};

}  // namespace

RunStateCopy::RunStateCopy() = default;
RunStateCopy::~RunStateCopy() = default;
RunStateCopy::RunStateCopy(RunStateCopy&&) noexcept = default;
RunStateCopy& RunStateCopy::operator=(RunStateCopy&&) noexcept = default;

RunStateCopy copy_run_state() {
    RunStateCopy copy;
    auto keep = [&copy](const auto& r) {
        using R = std::remove_cvref_t<decltype(r)>;
        copy.records_.push_back(std::make_unique<RecordCopy<R>>(r));
    };
    each_run_record(keep);
    each_store_record(keep);
    return copy;
}

void put_back_run_state(const RunStateCopy& copy) {
    if (copy.records_.empty()) return;
    // A run of its own: every debug switch registers again, with the
    // breakpoint names put back, and no index of another run stays.
    ++g_run;
    const int imenu = cmode.IMENU;
    std::size_t next = 0;
    // The records come back in the order they were copied.
    auto back = [&copy, &next](auto& r) {
        using R = std::remove_cvref_t<decltype(r)>;
        r = static_cast<const RecordCopy<R>&>(*copy.records_[next++]).value;
    };
    each_run_record(back);
    each_store_record(back);
    cmode.IMENU = imenu;
}

int run_number() {
    return g_run;
}

void reset_run() {
    ++g_run;
    fresh_session();
    cmode = Cmode();
    fresh_run_state();
}

void restart_run_state() {
    // A new run for the debug switches too: each routine registers again at
    // its first use, with the breakpoint names that the run gives from now.
    ++g_run;
    fresh_run_state();
}

}  // namespace kavren
