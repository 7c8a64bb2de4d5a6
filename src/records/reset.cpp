#include "records/reset.hpp"

#include <memory>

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

namespace {

// Builds each record afresh in its place: no copy of a large record on the
// stack, and every member takes its declared initial value.
template <typename... R>
void fresh(R&... records) {
    ((std::destroy_at(&records), std::construct_at(&records)), ...);
}

int g_run = 0;

// What stays with the session, whatever its commands do: the command language
// and the reader, the history, the configuration, the project's names, the
// user stamp's name, the window and its plot scale, and the calculator's
// store with the evaluator's tables (a replay starts the store again from its
// own mark, restart_store).
void fresh_session() {
    // io.hpp, control.hpp: the command language and the session.
    fresh(iodati, iodata, iodatc, cinout, cbinrec, replay, chelp, errcomc, errcom, creadst,
          cechold);
    fresh(machine, display, custo, cpname, cflnam, clac1c, calc1a, cuser);
    fresh(cinput, cbuftext, cmenu, cmenu2, mstack, iwindo, wsize, claser, cxmin);
    // window.hpp: the plot scale, the screen driver and the PostScript writer.
    fresh(cscale, iscaler, lscale, iscale, cpicksc, viewport, credraw, clmap, xgmovs, wplotinf);
    // eval.hpp: the symbol tables, the store and what is known of it.
    fresh(b1, b2, b3, b3a, b4, b5, b6, calc1b, cvassn, ccompl, cstknw, cexpts);
}

// What the commands of a run build: the problem chosen, the state flags and
// the solution's generations, the last long word, what the plots keep, the
// mesh database, the generator, the element, solver, estimator, driver and
// save-file records, and the debug switches.
void fresh_run_state() {
    const int imenu = cmode.IMENU;  // the mode is the configuration's
    fresh(cmode, ctitle, cflags, csolst, cestdefs);
    cmode.IMENU = imenu;
    // plot.hpp: the legend queue and what the plots keep between calls.
    fresh(clegend, cgraph, cgrafs, cartco, cxyplot);
    fresh(cdefor, cdefor2, cpost, cdrprof, cdrprof2);
    // field.hpp: what the field plots keep; the facet store.
    fresh(cfield, cworksp);
    // errmap.hpp: what the error maps keep.
    fresh(cdiserr, cestdisp, cestdisr, cerrhist);
    // The mesh database, the generator and the GEOMETRY state.
    fresh(cdata, cpoint, celem, ctree, cneig, cnode, cnu, icolu, cuold, cunew, ceqsys, csymet, cdec,
          cside);
    fresh(cnodet, ccon, ccon2, idfc, trans, elemij, cregio, csetf, cprofi, cbcons, cbcons1, cbcons2,
          celem0, cgeomtyp, x1, noeud, tb06b, tg04b, tg03b);
    fresh(cgeost, cmshst, locals, cgendr, shp);
    // fem.hpp: the current-point records; the start-up tables stay.
    fresh(cmelem, cbelem, celsize1, celsize2, cboint, csymtr);
    // The solver, the estimator, the driver, the save file and the debug switches.
    fresh(surfc2, cwrksp, ciwork, cdesve, ciaele, cxkyk, celsize);
    fresh(cerrest, cerresi, cndimen, cexecute, cpreso, cbound, cslvdefs);
    fresh(cmelemb, cdelemb1, cdelemb2, cblank, cxk, cestdbg, cerrcon, cerr1, cerrconb, cerrconc,
          cerr3);
    fresh(cbuff1, cbuff2, cdump, cstore);
    fresh(cdbg, cdbg1, surfc1);
}

}  // namespace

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
