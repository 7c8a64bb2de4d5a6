// The mark of the store of expressions and of the compiler's symbol tables,
// and the restart of both from a mark.
#include "eval/evaluator.hpp"
#include "records/control.hpp"
#include "records/eval.hpp"

namespace kavren {

StoreMark mark_store() {
    StoreMark m;
    m.nexpr = clac1c.NEXPR;
    m.numvar = b4.NUMVAR;
    m.numfun = b4.NUMFUN;
    m.numcnst = b4.NUMCNST;
    for (int k = 1; k <= b4.NUMVAR; ++k) {
        m.values.push_back(b1.VARVAL(k));
        m.assigned.push_back(cvassn.IASSGN(k));
        m.warned.push_back(cvassn.IWARND(k));
    }
    return m;
}

void restart_store(const StoreMark& m) {
    // Expressions and symbols are only ever added after the last ones, so
    // that those of the mark stand as they were: the counts put back forget
    // everything added since, as a refused text forgets the names it
    // brought in. A name entered again takes the next slot again.
    // Definitions forgotten are definitions replaced.
    if (clac1c.NEXPR != m.nexpr) definitions_replaced();
    clac1c.NEXPR = m.nexpr;
    b4.NUMVAR = m.numvar;
    b4.NUMFUN = m.numfun;
    b4.NUMCNST = m.numcnst;
    for (int k = 1; k <= m.numvar; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        b1.VARVAL(k) = m.values[i];
        cvassn.IASSGN(k) = m.assigned[i];
        cvassn.IWARND(k) = m.warned[i];
    }
    // What is known of the store (the exact solution at the points met, which
    // variables carry over) belongs to the store before.
    ++cstknw.NGENER;
}

}  // namespace kavren
