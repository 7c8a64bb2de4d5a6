/*
 * Keeps the generator's tables in shared records: regions, element sets, profiles and the
 * generator node table. Each table has a reset that must run before any look-up or append; the
 * NODES level calls all four on its first entry. fregion, fset and fprof read one field of the
 * current record and either define a new entry or make an existing one current (or the FROM one),
 * setting mode to 0 or 1. Set and profile members are kept in singly linked lists drawn from one
 * pool per table, and generator nodes are kept in per-region slot chains drawn from one free
 * chain.
 */
#include "meshgen/tables.hpp"

#include <algorithm>
#include <string>

#include "control/messages.hpp"
#include "control/reader.hpp"
#include "records/io.hpp"
#include "records/meshgen.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"

namespace kavren {

//// resets ////

void cregion() {
    // Region 1 is always present as "ONE" with number 1, so a refused look-up can fall back to it.
    cregio.REGNAME.fill(Word8());
    cregio.NUMREG.fill(0);
    cregio.REGNAME(1) = Word8("ONE");
    cregio.NUMREG(1) = 1;
    cregio.NREG = 1;
    cregio.IREG = 1;
}

void csets() {
    csetf.SETNAM.fill(Word8());
    csetf.ISFRST.fill(0);
    csetf.ISLAST.fill(0);
    // The free list runs 1, 2, ..., SET_POOL and ends one past the pool.
    for (int i = 1; i <= SET_POOL; ++i) {
        // The chain's last link holds SET_POOL + 1, so free_set_entries reaches 0 exactly when
        // ISFREE moves past the pool.
        csetf.ISELEM(i) = 0;
        csetf.ISNEXT(i) = i + 1;
    }
    csetf.ISFREE = 1;
    csetf.ISHIGH = 1;
    // Set 1 is given a name but no list (ISFRST(1) stays 0), so addset ignores it, and a look-up
    // by number 1 does not find it.
    csetf.NSET = 1;
    csetf.SETNAM(1) = Word8("MESH");
    csetf.ISCUR = 1;
}

void cprofs() {
    cprofi.PRFNAM.fill(Word8());
    cprofi.IPFRST.fill(0);
    cprofi.IPLAST.fill(0);
    for (int i = 1; i <= PROF_POOL; ++i) {
        cprofi.IPELEM(i) = 0;
        cprofi.IPSIDE(i) = 0;
        cprofi.IPNEXT(i) = i + 1;
    }
    cprofi.IPFREE = 1;
    cprofi.IPHIGH = 1;
    // No profile exists until fprof defines one, so IPCUR 0 marks that none is current.
    cprofi.NPROF = 0;
    cprofi.IPCUR = 0;
}

void reset_node_table() {
    cnodet.IG.fill(0);
    cnodet.JG.fill(0);
    cnodet.NODG.fill(0);
    cnodet.ICURV.fill(0);
    cnodet.IHEAD.fill(0);
    cgridcv.ICVSID.fill(0);
    cgridcv.CVSIDE.fill(0.0);
    // Every slot starts on the free chain 1 → 2 → … → MAXGNOD, which ends in 0, and no region has
    // a head.
    for (int s = 1; s < MAXGNOD; ++s) cnodet.NEXTG(s) = s + 1;
    cnodet.NEXTG(MAXGNOD) = 0;
    cnodet.IFREE = 1;
    cgeomtyp.ICTYPE = 0;
    cgeomtyp.NCURV = 0;
    cgeomtyp.NXTGEO = 1;
}

void table_full(std::string_view what, int limit) {
    ffldou(0, MSG_ERROR,
           "*** TABLE FULL: " + std::string(what) + ", AT MOST " + std::to_string(limit));
}

//// name or number look-ups ////

namespace {

enum class Value { number, word, none };

// A field index outside 1..NFIELD_SLOTS counts as empty, so the itype table is never read out of
// range.
Value value_kind(int ipos) {
    if (ipos < 1 || ipos > NFIELD_SLOTS) return Value::none;
    if (iodati.ITYPE(ipos) == FT_NUMBER) return Value::number;
    if (iodati.ITYPE(ipos) == FT_WORD) return Value::word;
    return Value::none;
}

// Names of the tables keep 8 characters: a longer name, cut, would define a
// second entry under the name of the first, or find another entry. True,
// after the error, for a word longer than that.
bool long_table_name(Value v, int ipos, int help) {
    return v == Value::word && long_name_refused(ipos, help);
}

// Takes the first entry of a list pool as the first (and empty end) entry of
// a new list.
template <typename Pool>
int take_first_entry(Pool& next, int& free, int& high) {
    // The entry leaves the free list with next 0, so it serves both as the list's first entry and
    // as its empty end. high keeps the furthest free position ever reached.
    int e = free;
    free = next(e);
    high = std::max(high, free);
    next(e) = 0;
    return e;
}

}  // namespace

void fregion(int ipos, int& mode) {
    Value v = value_kind(ipos);
    bool define = mode >= 0;
    if (v == Value::none) {
        ffldou(130, MSG_ERROR, "** EXPECTING NAME OR NUMBER AFTER \"REGION\" **");
        mode = 1;
        return;
    }
    if (long_table_name(v, ipos, 129)) {
        if (!define) cregio.IREG = 1;
        mode = 1;
        return;
    }
    int k = 0;
    if (v == Value::number) {
        k = ifix(iodata.FVALUE(ipos));
        // Region numbers run from 0 to 20. A value outside that range is refused before the table
        // is searched.
        if (k < 0 || k > 20) {
            ffldou(128, MSG_ERROR, "** INVALID REGION NUMBER **");
            mode = 1;
            return;
        }
    }
    // The first region of that name, or defined by that number (a region
    // defined by name has the number 0, which names none of them).
    int found = 0;
    // The search stops at the first match, so with duplicate names or numbers only the lowest
    // index is found.
    for (int r = 1; r <= cregio.NREG && found == 0; ++r) {
        if (v == Value::number ? cregio.NUMREG(r) == k && (k != 0 || cregio.REGNAME(r).blank())
                               : cregio.REGNAME(r) == iodatc.FWORD(ipos))
            found = r;
    }
    // A region named again is the same region: a node record adds to it.
    if (define && found != 0) {
        cregio.IREG = found;
        mode = 0;
        return;
    }
    if (define) {
        if (cregio.NREG >= MAXREG) {
            table_full("REGIONS", MAXREG);
            mode = 1;
            return;
        }
        int r = ++cregio.NREG;
        // A region defined by number has a blank name, and one defined by name has number 0. For
        // example, "REGION 3" with only region 1 present sets NREG to 2, NUMREG(2) to 3 and IREG
        // to 2.
        cregio.REGNAME(r) = v == Value::word ? iodatc.FWORD(ipos) : Word8();
        cregio.NUMREG(r) = v == Value::word ? 0 : k;
        cregio.IREG = r;
        mode = 0;
        return;
    }
    if (found == 0) {
        ffldou(129, MSG_ERROR, "** UNKNOWN REGION **");
        // A failed selection still leaves a valid current region, region 1.
        cregio.IREG = 1;
        mode = 1;
        return;
    }
    // Only LOOKUP_SECOND writes IFROM. Any other negative mode selects the current region.
    if (mode == LOOKUP_SECOND)
        cregio.IFROM = found;
    else
        cregio.IREG = found;
    mode = 0;
}

void fset(int ipos, int& mode) {
    Value v = value_kind(ipos);
    bool define = mode >= 0;
    if (v == Value::none) {
        ffldou(133, MSG_ERROR, "** EXPECTING NAME OR NUMBER AFTER \"SET\"  **");
        mode = 1;
        return;
    }
    if (long_table_name(v, ipos, 132)) {
        if (!define) csetf.ISCUR = 1;
        mode = 1;
        return;
    }
    int k = 0;
    if (v == Value::number) {
        k = ifix(iodata.FVALUE(ipos));
        if (k < 1 || k > MAXSET) {
            ffldou(131, MSG_ERROR, "** INVALID SET NUMBER **");
            csetf.ISCUR = 1;
            mode = 1;
            return;
        }
    }
    // Unlike regions, a set is not searched for before it is defined, so defining an existing name
    // adds a second set. The number given is only range-checked: the new set takes index NSET + 1
    // and has a blank name.
    if (define) {
        if (csetf.NSET >= MAXSET) {
            table_full("ELEMENT SETS", MAXSET);
            mode = 1;
            return;
        }
        // A new set takes one pool entry for its empty end, so at least one free entry must
        // remain.
        if (free_set_entries() < 1) {
            table_full("ELEMENT SET ENTRIES", SET_POOL);
            mode = 1;
            return;
        }
        int s = ++csetf.NSET;
        csetf.SETNAM(s) = v == Value::word ? iodatc.FWORD(ipos) : Word8();
        csetf.ISFRST(s) = take_first_entry(csetf.ISNEXT, csetf.ISFREE, csetf.ISHIGH);
        csetf.ISELEM(csetf.ISFRST(s)) = 0;
        csetf.ISLAST(s) = 0;
        csetf.ISCUR = s;
        mode = 0;
        return;
    }
    int found = 0;
    if (v == Value::number) {
        // A number selects a set directly by index, but only if that set has a list.
        if (csetf.ISFRST(k) != 0) found = k;
    } else {
        for (int s = 1; s <= csetf.NSET && found == 0; ++s)
            if (csetf.SETNAM(s) == iodatc.FWORD(ipos)) found = s;
    }
    if (found == 0) {
        ffldou(132, MSG_ERROR, "** UNKNOWN SET **");
        csetf.ISCUR = 1;
        mode = 1;
        return;
    }
    if (mode == LOOKUP_SECOND)
        csetf.ISSEC = found;
    else
        csetf.ISCUR = found;
    mode = 0;
}

void fprof(int ipos, int& mode) {
    Value v = value_kind(ipos);
    bool define = mode >= 0;
    // A bare PROFILE with no field reports the current profile, by name or by number, and counts
    // as a refusal. It is an error only when no profile is current.
    if (v == Value::none) {
        mode = 1;
        if (cprofi.IPCUR == 0) {
            ffldou(126, MSG_ERROR, "** EXPECTING NAME OR NUMBER AFTER \"PROFILE\"**");
        } else if (cprofi.PRFNAM(cprofi.IPCUR).blank()) {
            ffldou(0, MSG_LIST, fmt::line("(A22,I2)", {"** WORKING ON PROFILE ", cprofi.IPCUR}));
        } else {
            ffldou(0, MSG_LIST, "** WORKING ON PROFILE " + cprofi.PRFNAM(cprofi.IPCUR).str());
        }
        return;
    }
    if (long_table_name(v, ipos, 125)) {
        if (!define) cprofi.IPCUR = 1;
        mode = 1;
        return;
    }
    int k = 0;
    if (v == Value::number) {
        k = ifix(iodata.FVALUE(ipos));
        if (k < 0 || k > MAXPROF) {
            ffldou(124, MSG_ERROR, "** INVALID PROFILE  NUMBER **");
            cprofi.IPCUR = 1;
            mode = 1;
            return;
        }
    }
    // Profiles are defined in the same way as sets: never searched first, numbered NPROF + 1, with
    // a first entry holding element 0 and side 0.
    if (define) {
        if (cprofi.NPROF >= MAXPROF) {
            table_full("PROFILES", MAXPROF);
            mode = 1;
            return;
        }
        if (free_profile_entries() < 1) {
            table_full("PROFILE ENTRIES", PROF_POOL);
            mode = 1;
            return;
        }
        int p = ++cprofi.NPROF;
        cprofi.PRFNAM(p) = v == Value::word ? iodatc.FWORD(ipos) : Word8();
        cprofi.IPFRST(p) = take_first_entry(cprofi.IPNEXT, cprofi.IPFREE, cprofi.IPHIGH);
        cprofi.IPELEM(cprofi.IPFRST(p)) = 0;
        cprofi.IPSIDE(cprofi.IPFRST(p)) = 0;
        cprofi.IPLAST(p) = 0;
        cprofi.IPCUR = p;
        mode = 0;
        return;
    }
    int found = 0;
    if (v == Value::number) {
        // Profile 0 is a valid number, but no profile has that entry.
        if (k >= 1 && cprofi.IPFRST(k) != 0) found = k;
    } else {
        for (int p = 1; p <= cprofi.NPROF && found == 0; ++p)
            if (cprofi.PRFNAM(p) == iodatc.FWORD(ipos)) found = p;
    }
    if (found == 0) {
        ffldou(125, MSG_ERROR, "** UNKNOWN PROFILE **");
        cprofi.IPCUR = 1;
        mode = 1;
        return;
    }
    if (mode == LOOKUP_SECOND)
        cprofi.IPSEC = found;
    else
        cprofi.IPCUR = found;
    mode = 0;
}

//// set and profile lists ////

// The pools' free lists are always their untaken tail: entries are never
// given back.
int free_set_entries() {
    // For example, ISFREE = 1 on a fresh pool gives SET_POOL free entries.
    return std::max(0, SET_POOL + 1 - csetf.ISFREE);
}
int free_profile_entries() {
    return std::max(0, PROF_POOL + 1 - cprofi.IPFREE);
}

void addset(int iel) {
    int s = csetf.ISCUR;
    // Set 1 ("MESH") and an unknown set chosen after a refusal have no list.
    if (s < 1 || s > MAXSET || csetf.ISFRST(s) == 0 || free_set_entries() < 1) return;
    // The walk ends at the list's empty last entry. That entry takes iel, and a fresh free entry
    // becomes the new empty end, which ISLAST then names.
    int e = csetf.ISFRST(s);
    while (csetf.ISNEXT(e) != 0) e = csetf.ISNEXT(e);
    csetf.ISELEM(e) = iel;
    csetf.ISNEXT(e) = csetf.ISFREE;
    int t = csetf.ISFREE;
    csetf.ISFREE = csetf.ISNEXT(t);
    csetf.ISNEXT(t) = 0;
    csetf.ISELEM(t) = 0;
    csetf.ISLAST(s) = t;
    csetf.ISHIGH = std::max(csetf.ISHIGH, csetf.ISFREE);
}

// The count n bounds the walk to the pool's size even if the links were to form a cycle.
bool set_holds(int iset, int iel) {
    if (iset < 1 || iset > MAXSET || iel < 1) return false;
    // Each list ends in one empty entry holding 0, which never matches.
    for (int e = csetf.ISFRST(iset), n = 0; e != 0 && n < SET_POOL; e = csetf.ISNEXT(e), ++n)
        if (csetf.ISELEM(e) == iel) return true;
    return false;
}

void addprof(int iel, int iside) {
    int p = cprofi.IPCUR;
    if (p < 1 || p > MAXPROF || cprofi.IPFRST(p) == 0 || free_profile_entries() < 1) return;
    int e = cprofi.IPFRST(p);
    while (cprofi.IPNEXT(e) != 0) e = cprofi.IPNEXT(e);
    cprofi.IPELEM(e) = iel;
    cprofi.IPSIDE(e) = iside;
    cprofi.IPNEXT(e) = cprofi.IPFREE;
    int t = cprofi.IPFREE;
    cprofi.IPFREE = cprofi.IPNEXT(t);
    cprofi.IPNEXT(t) = 0;
    cprofi.IPELEM(t) = 0;
    cprofi.IPSIDE(t) = 0;
    cprofi.IPLAST(p) = t;
    cprofi.IPHIGH = std::max(cprofi.IPHIGH, cprofi.IPFREE);
}

//// node table ////

void fref(int i, int j, int ir, int& node, int mode) {
    // Any mode other than 1 or 2 leaves node and the table untouched.
    if (mode != 1 && mode != 2) return;
    int last = 0;
    // last ends on the region's final slot, so a new slot is appended in the order of
    // registration.
    for (int s = cnodet.IHEAD(ir); s != 0; s = cnodet.NEXTG(s)) {
        if (cnodet.IG(s) == i && cnodet.JG(s) == j) {
            if (mode == 1) {
                node = cnodet.NODG(s);
                return;
            }
            // A grid point that already holds a different node keeps it: only the warning is
            // written and nothing is stored.
            if (cnodet.NODG(s) != node) {
                write_terminal(fmt::list({"WARNING : I,J,K DEFINED", i, j, ir}));
                return;
            }
        }
        last = s;
    }
    if (mode == 1) {
        node = 0;
        return;
    }
    int s = cnodet.IFREE;
    if (s == 0) {
        // The commands check the free slots first; this is the last guard.
        ffldou(0, MSG_ERROR, "INSUFFICIENT NUMBER OF NODES");
        sstop(0, "FREF");
    }
    // The region's first slot becomes its head. A later slot is linked after the previous tail.
    if (last == 0)
        cnodet.IHEAD(ir) = s;
    else
        cnodet.NEXTG(last) = s;
    cnodet.IG(s) = i;
    cnodet.JG(s) = j;
    cnodet.NODG(s) = node;
    // The curve code packs the curve number and type. For example, NCURV 3 and ICTYPE 2 give 302,
    // while type 0 gives 0.
    cnodet.ICURV(s) = cgeomtyp.ICTYPE != 0 ? cgeomtyp.NCURV * 100 + cgeomtyp.ICTYPE : 0;
    cnodet.IFREE = cnodet.NEXTG(s);
    cnodet.NEXTG(s) = 0;
}

int slot_at(int i, int j, int ir) {
    for (int s = cnodet.IHEAD(ir); s != 0; s = cnodet.NEXTG(s))
        if (cnodet.IG(s) == i && cnodet.JG(s) == j) return s;
    return 0;
}

void fnref(int node, int& i, int& j, int& ir, int& icode) {
    for (int r = 1; r <= MAXREG; ++r) {
        // Regions are searched in index order, so a node held in several regions reports the
        // lowest-numbered one.
        for (int s = cnodet.IHEAD(r); s != 0; s = cnodet.NEXTG(s)) {
            if (cnodet.NODG(s) == node) {
                i = cnodet.IG(s);
                j = cnodet.JG(s);
                ir = r;
                icode = cnodet.ICURV(s);
                return;
            }
        }
    }
    // icode is left as it was, so a caller must not read it when ir is 0.
    i = j = ir = 0;
}

int free_slots() {
    int n = 0;
    // The count stops at MAXGNOD, so a cycle in the free chain cannot loop forever.
    for (int s = cnodet.IFREE; s != 0 && n < MAXGNOD; s = cnodet.NEXTG(s)) ++n;
    return n;
}

}  // namespace kavren
