// The copy of a run's state that a project left for another keeps, and its
// return: the mesh, the solutions, the problem, the flags and the store of
// expressions come back as they were copied, whatever the run did in between;
// the mode stays the configuration's; every debug switch registers again with
// the breakpoint names that come back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../eval/eval_fixture.hpp"
#include "db_check.hpp"
#include "fem/tables.hpp"
#include "hpmesh/mesh_debug.hpp"
#include "mesh_builder.hpp"
#include "records/control.hpp"
#include "records/debug.hpp"
#include "records/mesh.hpp"
#include "records/reset.hpp"

namespace kavren::testing {
namespace {

class RunStateTest : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        cnst();
        reset_database();
    }
};

// What the records hold of a run, as far as these tests change it.
struct Seen {
    int nrelem = 0, nrnods = 0, iprob = 0, isolvd = 0, nexpr = 0;
    long nsolve = 0;
    double u = 0.0, a = 0.0;
    bool operator==(const Seen&) const = default;
};

Seen seen() {
    return {cdata.NRELEM, cdata.NRNODS,  cmode.IPROB,      cflags.ISOLVD,
            clac1c.NEXPR, csolst.NSOLVE, cunew.UNEW(3, 1), value_of("A")};
}

TEST_F(RunStateTest, PutBackGivesTheStateCopied) {
    cmode.IMENU = 1;
    MeshBuilder first(2, 1);
    first.split4(2);
    ASSERT_EQ(first.build(), "");
    cunew.UNEW(3, 1) = 0.25;
    cmode.IPROB = 2;
    cflags.ISOLVD = 1;
    csolst.NSOLVE = 5;
    evpack("A=X+2");
    const Seen left = seen();
    const RunStateCopy copy = copy_run_state();

    // Another project: from the start, its own mesh and definitions.
    restart_run_state();
    reset_database();
    MeshBuilder other(3, 3);
    ASSERT_EQ(other.build(), "");
    evpack("B=4");
    evpack("A=7");
    csolst.NSOLVE = 9;
    ASSERT_NE(seen(), left);

    put_back_run_state(copy);
    EXPECT_EQ(seen(), left);
    EXPECT_EQ(cmode.IMENU, 1);
    EXPECT_TRUE(database_consistent());
    // The copy stays as it was: put back a second time, it gives the same.
    restart_run_state();
    put_back_run_state(copy);
    EXPECT_EQ(seen(), left);
}

// The mode is the configuration's: a copy made in one mode puts back the
// problem, not the mode.
TEST_F(RunStateTest, TheModeStaysTheConfigurations) {
    cmode.IMENU = 0;
    cmode.IPROB = 1;
    const RunStateCopy copy = copy_run_state();
    cmode.IMENU = 1;
    cmode.IPROB = 2;
    put_back_run_state(copy);
    EXPECT_EQ(cmode.IMENU, 1);
    EXPECT_EQ(cmode.IPROB, 1);
}

// A copy moved from holds nothing, and puts nothing back.
TEST_F(RunStateTest, AnEmptyCopyLeavesTheState) {
    RunStateCopy copy = copy_run_state();
    const RunStateCopy taken = std::move(copy);
    csolst.NSOLVE = 3;
    const int run = run_number();
    put_back_run_state(copy);  // NOLINT(bugprone-use-after-move): moved from on purpose
    EXPECT_EQ(csolst.NSOLVE, 3);
    EXPECT_EQ(run_number(), run);
    put_back_run_state(taken);
    EXPECT_EQ(csolst.NSOLVE, 0);
    EXPECT_GT(run_number(), run);
}

// A switch registered in the run in between, under its names, registers again
// with the names put back: no index of the other run stays.
TEST_F(RunStateTest, DebugSwitchesRegisterAgainWithTheNamesPutBack) {
    DebugSwitch first("SWONE"), second("SWTWO");
    cdbg1.LPRNAME(++cdbg1.NRBREAKS) = Word8("SWONE");
    cdbg.IUSRBK(1) = -4;
    EXPECT_EQ(first.value(), -4);
    const RunStateCopy copy = copy_run_state();

    restart_run_state();
    cdbg1.LPRNAME(++cdbg1.NRBREAKS) = Word8("SWTWO");
    cdbg.IUSRBK(1) = -9;
    EXPECT_EQ(second.value(), -9);
    EXPECT_EQ(first.value(), 0);

    put_back_run_state(copy);
    EXPECT_EQ(first.value(), -4);
    EXPECT_EQ(second.value(), 0);
}

// reset_run forgets the projects kept for the run.
TEST_F(RunStateTest, ResetForgetsTheKeptProjects) {
    cflnam.KEPT["pa"].state = copy_run_state();
    cflnam.KEPT["pa"].history = {"STANDARD"};
    reset_run();
    EXPECT_TRUE(cflnam.KEPT.empty());
}

}  // namespace
}  // namespace kavren::testing
