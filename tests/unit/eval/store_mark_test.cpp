// The store of expressions started again from a mark, as a history replay
// starts it from where the session's commands began.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "eval/ifcompo.hpp"
#include "eval_fixture.hpp"

namespace kavren::testing {
namespace {

// All that the store and the symbol tables hold, as far as anything reads it.
struct StoreState {
    int nexpr = 0;
    std::vector<std::string> texts;
    std::vector<std::vector<int>> forms;
    std::vector<std::string> variables;
    std::vector<double> values;
    std::vector<int> assigned;
    std::vector<std::string> functions, constants;

    bool operator==(const StoreState&) const = default;
};

StoreState state() {
    StoreState s;
    s.nexpr = clac1c.NEXPR;
    for (int e = 1; e <= clac1c.NEXPR; ++e) {
        s.texts.push_back(calc1a.CALTXT(e).trimmed());
        s.forms.emplace_back(&calc1b.IRPN(1, e), &calc1b.IRPN(1, e) + calc1b.LENRPN(e));
    }
    for (int k = 1; k <= b4.NUMVAR; ++k) {
        s.variables.emplace_back(symbol_name(k));
        s.values.push_back(b1.VARVAL(k));
        s.assigned.push_back(cvassn.IASSGN(k));
    }
    for (int k = 1; k <= b4.NUMFUN; ++k) s.functions.emplace_back(symbol_name(MAX_VARS + k));
    for (int k = 1; k <= b4.NUMCNST; ++k)
        s.constants.emplace_back(symbol_name(MAX_VARS + MAX_FUNREFS + k));
    return s;
}

TEST_F(EvalTest, RestartForgetsEverythingEnteredSinceTheMark) {
    // Before the mark (as config.sys would): A is assigned, Q only read.
    evpack("A=2");
    evpack("P=Q+1");
    const StoreMark mark = mark_store();
    const StoreState at_mark = state();
    evpack("A=7");
    evpack("Q=5");
    evpack("B=A+1");
    evpack("?C*2");
    evpack("D=SIN(X)+3.5");
    ASSERT_EQ(value_of("A"), 7.0);
    ASSERT_EQ(value_of("P"), 6.0);
    restart_store(mark);
    EXPECT_EQ(state(), at_mark);
    for (const char* gone : {"B", "C", "D"}) EXPECT_EQ(ifcompo(gone), 0) << gone;
    // The variables known at the mark have their values of then, and Q,
    // which only a forgotten line assigned, is unassigned again.
    EXPECT_EQ(value_of("A"), 2.0);
    EXPECT_EQ(value_of("P"), 1.0);
    EXPECT_EQ(cvassn.IASSGN(ifcompo("Q")), 0);
    // A variable that a kept line brings in and only a forgotten one
    // assigned starts from 0 again.
    evpack("K=M+1");
    const StoreMark kept = mark_store();
    evpack("M=10");
    restart_store(kept);
    EXPECT_EQ(value_of("K"), 1.0);
    restart_store(mark);
    evpack("K=M+1");
    EXPECT_EQ(value_of("K"), 1.0);
    EXPECT_EQ(ifcompo("K"), at_mark.variables.size() + 1);
}

// The replays of a session's lines: each starts the store from the mark and
// enters some first lines of the session again, and lines of its own after
// them that the next replay forgets. Whatever came before, the store after k
// lines is the store the session had after its first k lines, slots, forms,
// symbols and values alike, and no replay runs short of slots.
TEST_F(EvalTest, ReplayedLinesTakeTheSlotsTheyHad) {
    const std::vector<std::string> vocabulary = {
        "A=1",       "B=A+2",         "C=B*X",     "A=C-1",          "?A+B",
        "?Q",        "D=SIN(Y)+0.5",  "E1=2.5*A",  "F=MAX(A,B)",     "OMEGA=X*Y",
        "G=H+1",     "H=3",           "OMEGAX=Y",  "R=(A>1)?2:(0-2)", "S=SQRT(H)*1.25"};
    std::mt19937 rng(20240601);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    evpack("T=4");  // a line before the mark
    const StoreMark mark = mark_store();
    std::vector<std::string> session;
    std::vector<StoreState> after;  // after[k]: the store after the first k lines
    after.push_back(state());
    for (int i = 0; i < 40; ++i) {
        session.push_back(vocabulary[pick(vocabulary.size())]);
        evpack(session.back());
        after.push_back(state());
    }
    for (int replay = 0; replay < 60; ++replay) {
        SCOPED_TRACE("replay " + std::to_string(replay));
        restart_store(mark);
        const std::size_t k = pick(session.size() + 1);
        for (std::size_t i = 0; i < k; ++i) evpack(session[i]);
        ASSERT_EQ(state(), after[k]) << "after " << k << " lines";
        for (std::size_t i = 0, n = pick(30); i < n; ++i) evpack(vocabulary[pick(vocabulary.size())]);
    }
    EXPECT_EQ(file("decks/t.err"), "");
}

}  // namespace
}  // namespace kavren::testing
