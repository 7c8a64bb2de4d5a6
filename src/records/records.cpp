// The one definition of every global record.
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/window.hpp"

namespace kavren {

Iodati iodati;
Iodata iodata;
Iodatc iodatc;
// Unlike its neighbours, which stay with the session, ctitle is a run record: each run builds it
// afresh, and a copy of the run's state holds it.
Ctitle ctitle;
Cinout cinout;
Cbinrec cbinrec;
ReplayBuffer replay;
Chelp chelp;
Errcomc errcomc;
Errcom errcom;
Creadst creadst;
Cechold cechold;

// cmode keeps its IMENU through a fresh run state and a copy put back; only reset_run builds all
// of it afresh.
Cmode cmode;
Machine machine;
Display display;
Custo custo;
Cpname cpname;
Cflnam cflnam;
Cflags cflags;
Csolst csolst;
Cestdefs cestdefs;
Clac1c clac1c;
Calc1a calc1a;
Cuser cuser;

Cinput cinput;
Cbuftext cbuftext;
Cmenu cmenu;
Cmenu2 cmenu2;
Mstack mstack;
Iwindo iwindo;
Wsize wsize;
Claser claser;
Cxmin cxmin;
Cscale cscale;
Iscaler iscaler;
Lscale lscale;
Iscale iscale;
Cpicksc cpicksc;
Viewport viewport;
Credraw credraw;
Clmap clmap;
Xgmovs xgmovs;
Wplotinf wplotinf;

}  // namespace kavren
