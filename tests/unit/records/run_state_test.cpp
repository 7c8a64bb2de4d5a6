// The copy of a run's state that a project left for another keeps, and its
// return: every byte of every record comes back as it was copied, whatever
// the run did in between; the mode stays the configuration's; every debug
// switch registers again with the breakpoint names that come back; and a
// copy costs what the run holds, not what the tables could hold.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <span>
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

// The name of a record's type, for a failure to name it.
std::string type_name(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? name.get() : type.name();
}

// Fills bytes as tables hold them: stretches of zeros, of one word repeated,
// of numbers counting up every few numbers (lists of free slots), and of
// bytes that differ, of any length and at any byte.
void fill_like_tables(std::span<std::byte> bytes, std::mt19937& rng) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(1 + rng() % 700, bytes.size() - at);
        const unsigned kind = rng() % 4;
        const std::uint64_t word = (std::uint64_t{rng()} << 32) | rng();
        const std::size_t every = 1 + rng() % 5;
        for (std::size_t i = at; i < at + n; ++i) {
            const std::size_t number = (i - at) / 4;
            const std::uint32_t counted =
                number % every == 0 ? std::uint32_t(word) + std::uint32_t(number / every) : 0;
            const unsigned byte = kind == 0   ? 0u
                                  : kind == 1 ? unsigned(word >> (8 * (i % 8))) & 0xffu
                                  : kind == 2 ? unsigned(counted >> (8 * ((i - at) % 4))) & 0xffu
                                              : unsigned(rng());
            bytes[i] = std::byte(byte);
        }
        at += n;
    }
}

using Bytes = std::vector<std::byte>;

std::vector<Bytes> bytes_of(const std::vector<RunStateRecord>& records) {
    std::vector<Bytes> held;
    for (const RunStateRecord& r : records) held.emplace_back(r.bytes.begin(), r.bytes.end());
    return held;
}

// The records that do not hold what they held, by name.
std::vector<std::string> records_changed(const std::vector<RunStateRecord>& records,
                                         const std::vector<Bytes>& held) {
    std::vector<std::string> changed;
    for (std::size_t k = 0; k < records.size(); ++k)
        if (!std::equal(records[k].bytes.begin(), records[k].bytes.end(), held[k].begin()))
            changed.push_back(std::to_string(k) + " " + type_name(*records[k].type));
    return changed;
}

// Every record of the run state, whatever it holds, comes back as pa left
// it: each holds its own bytes in pa, every one of them is changed in pb, and
// pa's copy put back gives each byte back. pb's copy, made after, gives pb's
// back too. The mode is the configuration's, the same in both.
TEST_F(RunStateTest, EveryRecordIsPutBack) {
    const std::vector<RunStateRecord> records = run_state_records();
    ASSERT_GT(records.size(), 100u);
    std::mt19937 rng(72);
    const int imenu = cmode.IMENU;
    for (const RunStateRecord& r : records) fill_like_tables(r.bytes, rng);
    cmode.IMENU = imenu;
    const std::vector<Bytes> pa = bytes_of(records);
    const RunStateCopy pa_copy = copy_run_state();

    for (const RunStateRecord& r : records)
        for (std::byte& b : r.bytes) b = ~b;
    cmode.IMENU = imenu;
    const std::vector<Bytes> pb = bytes_of(records);
    ASSERT_EQ(records_changed(records, pa).size(), records.size());
    const RunStateCopy pb_copy = copy_run_state();

    put_back_run_state(pa_copy);
    EXPECT_EQ(records_changed(records, pa), std::vector<std::string>{});
    put_back_run_state(pb_copy);
    EXPECT_EQ(records_changed(records, pb), std::vector<std::string>{});
}

// A copy costs what the run holds: a fresh state, whose tables are empty or
// filled with one value, costs little; so does a small mesh, whose lists of
// free slots run through the whole of the mesh's tables; and one number at
// the end of the largest table costs a few words more, not the table.
TEST_F(RunStateTest, AnUnusedTableCostsNothing) {
    const std::size_t fresh = copy_run_state().bytes();
    EXPECT_LT(fresh, std::size_t{16384});
    MeshBuilder mesh(3, 3);
    mesh.split4(5);
    ASSERT_EQ(mesh.build(), "");
    const std::size_t meshed = copy_run_state().bytes();
    EXPECT_LT(meshed, fresh + 16384);
    cunew.UNEW(ICOLU_ROWS, MXEQNS_MAX) = 1.5;
    EXPECT_LE(copy_run_state().bytes(), meshed + 64);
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
