// Destination codes of the prefront, their decoding, the storage plan and
// the refusals of the frontal solver with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frontal/frontal_internal.hpp"
#include "harness.hpp"

namespace kavren::testing {
namespace {

class Prefront : public ::testing::Test {
  protected:
    void SetUp() override { reset_messages(); }
};

// The prefront's division by a multiplication gives the quotient and
// remainder of C++'s division for every divisor and sign, at the ends of the
// range too.
TEST(Divider, AgreesWithTheHardwareDivision) {
    // The values cover zero, both signs and both ends of int, including its most negative value,
    // whose magnitude has no int.
    const int big = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const std::vector<int> divisors{1, 2, 3, 7, 10, 100, 1000, 6700417, 1000000000, big};
    std::vector<int> values{0, 1, -1, 9, 99, 100, 101, 999999, big, big - 1, least + 1, least};
    // Adds a geometric run 1, 10, 73, 514, 3601, … and its negatives. The bound 2000000000 / 7
    // keeps v * 7 + 3 below the largest int, so the step cannot overflow.
    for (int v = 1; v < 2000000000 / 7; v = v * 7 + 3) {
        values.push_back(v);
        values.push_back(-v);
    }
    for (int d : divisors) {
        // One Divider is built per divisor and reused for every value, as the prefront would reuse
        // it.
        const frontal::Divider by(d);
        for (int x : values) {
            EXPECT_EQ(by.quot(x), x / d) << x << " / " << d;
            EXPECT_EQ(by.rem(x), x % d) << x << " % " << d;
            // Around each multiple of d, where a rounded quotient would slip.
            const long long m = static_cast<long long>(x / d) * d;
            for (long long y = m - 1; y <= m + 1; ++y) {
                if (y < least || y > big) continue;
                const int z = static_cast<int>(y);
                EXPECT_EQ(by.quot(z), z / d) << z << " / " << d;
            }
        }
    }
}

// Node P1 (1 unknown) and S (2) in element 1, S and P2 (1) in element 2.
TEST_F(Prefront, SmallExampleGivesItsCodes) {
    Problem p;
    // ndof is indexed by node number, with entry 0 unused: node 1 has 1 unknown, node 2 has 2 and
    // node 3 has 1.
    p.set.ndof = {0, 1, 2, 1};
    p.set.elements = {{1, 2}, {2, 3}};
    current() = &p;
    set_controls(p, SolveOptions{});
    surfc1.NUMELM() = 2;
    p.codes.assign(2, {});
    // Each ia entry packs node * 100 + ndof, so 202 is node 2 with 2 unknowns. The entry appears
    // twice because node 2 lies in both elements.
    int ia[4] = {101, 202, 202, 301}, ibb[4], iw[4];
    surfc2.NTDEST = 4;
    int ntot = 0;
    // Each element has two nodes. ntot comes back as 1 + 2 + 1 = 4 unknowns.
    desvec(std::vector<int>{2, 2}.data(), ia, ibb, iw, ntot);
    // Code = position * 1000 + ndof * 10 + flag. For 1012, node 1 takes position 1, and flag 2
    // means it is new and leaves here. For 2020, node 2 takes positions 2–3 and stays.
    EXPECT_EQ(p.codes[0], (std::vector<int>{1012, 2020}));
    // Node 1 has left, so node 2 moves down to position 1, and flag 3 means it was already in
    // front and leaves. Node 3 takes the next free position: 4 − 1 = 3.
    EXPECT_EQ(p.codes[1], (std::vector<int>{1023, 3012}));
    EXPECT_EQ(surfc2.MFW, 3);
    EXPECT_EQ(surfc2.MDOF, 3);
    EXPECT_EQ(ntot, 4);

    double andest[2], ddest[3], edest[3];
    int nelim = 0;
    andest[0] = 1012, andest[1] = 2020;
    // For each position of the element, dest writes its front position into ddest, negative for an
    // unknown eliminated in this element. edest lists the positions eliminated, in order.
    dest(2, andest, nelim, ddest, edest);
    EXPECT_EQ(nelim, 1);
    EXPECT_EQ(std::vector<double>(ddest, ddest + 3), (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(edest[0], 1);
    EXPECT_EQ(surfc2.NFW, 3);
    andest[0] = 1023, andest[1] = 3012;
    dest(2, andest, nelim, ddest, edest);
    EXPECT_EQ(nelim, 3);
    // After each elimination the front closes up. So all three unknowns of element 2 are
    // eliminated from position 1, as edest shows.
    EXPECT_EQ(std::vector<double>(ddest, ddest + 3), (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(std::vector<double>(edest, edest + 3), (std::vector<double>{1, 1, 1}));
}

TEST_F(Prefront, NodeWithoutUnknownsSharesThePositionOfTheNextNewNode) {
    Problem p;
    p.set.ndof = {0, 1, 0, 2};
    p.set.elements = {{1, 2, 3}, {3, 2}};
    p.fill(1);
    // prefront returns 0 when it accepts the problem; the codes are then in p.codes.
    ASSERT_EQ(prefront(p, SolveOptions{}), 0);
    // Node 2 (no unknowns) and node 3 both start at position 2, and both move
    // down to 1 when node 1 leaves the front.
    EXPECT_EQ(p.codes[0], (std::vector<int>{1012, 2000, 2020}));
    // Flag 3 on both entries: each node was already in front and leaves in element 2.
    EXPECT_EQ(p.codes[1], (std::vector<int>{1023, 1003}));
    EXPECT_EQ(surfc2.MFW, 3);
}

// The prefront walked literally: the look-ahead scans the rest of the list
// and the compaction every later entry up to the furthest look-ahead.
std::vector<std::vector<int>> literal_codes(const Problem& p) {
    // Packed as in the small example, node * nicmul + ndof, so a later match on the whole value
    // finds the same node.
    std::vector<int> ia;
    for (const auto& el : p.set.elements)
        for (int node : el)
            ia.push_back(node * p.nicmul + p.set.ndof[static_cast<std::size_t>(node)]);
    const int nt = static_cast<int>(ia.size());
    // An entry of 0 is a node not yet met. A positive entry is the front position handed forward
    // by an earlier look-ahead. Either is then overwritten by that entry's own code.
    std::vector<int> ibb(static_cast<std::size_t>(nt), 0);
    std::vector<std::vector<int>> codes;
    // nextpos is the first free front position. far is the furthest index any look-ahead wrote,
    // which bounds the compaction. e walks ia across all elements.
    int nextpos = 1, far = 0, e = 0;
    const int numelm = static_cast<int>(p.set.elements.size());
    for (int i = 1; i <= numelm; ++i) {
        const auto& el = p.set.elements[static_cast<std::size_t>(i - 1)];
        std::vector<std::pair<int, int>> gone;
        int neld = 0;
        const int first = e;
        for (std::size_t k = 0; k < el.size(); ++k, ++e) {
            // ndof is recovered as the remainder. This only holds while every node has fewer
            // unknowns than nicmul.
            const int v = ia[static_cast<std::size_t>(e)], ndof = v % p.nicmul;
            int pos, infront;
            if (ibb[static_cast<std::size_t>(e)] < 1) {
                pos = nextpos;
                nextpos += ndof;
                infront = 0;
            } else {
                pos = ibb[static_cast<std::size_t>(e)];
                infront = 1;
            }
            int& code = ibb[static_cast<std::size_t>(e)];
            // The flag digit added below is 0 for new and staying, 1 for in front and staying, 2
            // for new and leaving, 3 for in front and leaving.
            code = pos * 10 * p.nicmul + ndof * 10;
            int n = e + 1;
            while (n < nt && ia[static_cast<std::size_t>(n)] != v) ++n;
            if (n < nt) {
                ibb[static_cast<std::size_t>(n)] = pos;
                code += infront;
                far = std::max(far, n);
            } else {
                code += 2 + infront;
                gone.emplace_back(pos, ndof);
                neld += ndof;
            }
        }
        // No compaction is done after the last element or when no node left the front.
        if (i < numelm && !gone.empty()) {
            nextpos -= neld;
            // Only entries up to far can hold forwarded positions. Zero entries have not been
            // reached yet. Each departed node at or below a position lowers it by its unknowns. In
            // the zero-unknown test, node 1 (position 1, one unknown) lowers both forwarded 2s to
            // 1.
            for (int n = e; n <= far; ++n) {
                const int old = ibb[static_cast<std::size_t>(n)];
                if (old == 0) continue;
                for (auto [pos, nd] : gone)
                    if (pos <= old) ibb[static_cast<std::size_t>(n)] -= nd;
            }
        }
        // The element's codes are its own slice of ibb, taken before later look-aheads can touch
        // it.
        codes.emplace_back(ibb.begin() + first, ibb.begin() + e);
    }
    return codes;
}

TEST_F(Prefront, CodesAreThoseOfTheLiteralWalk) {
    // Seeds past 30: sets large enough that the list of nodes without
    // unknowns drops its reached entries many times over.
    for (unsigned seed = 1; seed <= 33; ++seed) {
        Problem p;
        // Three families of sets: large random sets past seed 30, grids for multiples of 3, and
        // small random sets otherwise.
        p.set = seed > 30       ? random_set(400, 500, 9, seed)
                : seed % 3 == 0 ? grid_set(5, 4, 1 + seed % 4, 1, seed)
                                : random_set(60, 50, 7, seed);
        p.fill(seed);
        ASSERT_EQ(prefront(p, SolveOptions{}), 0);
        EXPECT_EQ(p.codes, literal_codes(p)) << seed;
    }
}

TEST_F(Prefront, EliminationsAreRenumberedForTheGapsOfEarlierOnes) {
    struct Case {
        std::vector<double> codes, edest;
    } cases[] = {
        {{3012, 5012}, {3, 4}},
        {{5012, 3012}, {5, 3}},
        {{1032, 2012}, {1, 1, 1, 1}},  // a node of three unknowns, then one above it
    };
    // With a multiplier of 100, code / 1000 is the position, e.g. 3012 is position 3. For 5012
    // then 3012, position 3 is below 5, so it is not shifted. For 3012 then 5012, the earlier
    // elimination at 3 moves 5 down to 4.
    surfc1.NICMUL() = 100;
    surfc1.IPFSDV() = 0;
    for (const auto& c : cases) {
        double ddest[8], edest[8];
        int nelim = 0;
        dest(static_cast<int>(c.codes.size()), c.codes.data(), nelim, ddest, edest);
        EXPECT_EQ(std::vector<double>(edest, edest + nelim), c.edest) << c.codes[0];
    }
}

// 16000 elements of nine nodes each. The reported need, 288018, exceeds the 288009 words given by
// nine.
TEST_F(Prefront, WorkSpaceOfTheCapacityMeshIsRefused) {
    surfc1.NUMELM() = 16000;
    surfc1.MA() = 288009;
    surfc1.NFSOUT() = TEST_FSOUT;
    std::vector<int> nnode(16000, 9), ia(288009);
    int a, b, c;
    surfsp(nnode.data(), ia.data(), a, b, c);
    EXPECT_EQ(surfc1.IERR(), FS_ROOM);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "", "", "ERROR IN SURFSP: NOT ENOUGH ROOM IN ARRAY IA",
                              "     STORAGE REQUIRED  288018", "     STORAGE AVAILABLE  288009"}));
}

// Seventeen one-unknown nodes in one element put the last at position 17. Its code, 17 * 10 *
// 100000 + 10 + 2 = 17000012, passes 2^24 = 16777216. Position 16 would give 16000012, which stays
// below 2^24.
TEST_F(Prefront, CodesReachingTwoToThe24AreRefused) {
    Problem p;
    p.nicmul = 100000;
    p.set.ndof.assign(18, 1);
    p.set.elements.push_back({});
    for (int n = 1; n <= 17; ++n) p.set.elements[0].push_back(n);
    p.fill(2);
    EXPECT_EQ(prefront(p, SolveOptions{}), FS_CODE_RANGE);
    EXPECT_TRUE(has_line(messages(), "     ERROR IN SURFSP: DESTINATION CODE TOO LARGE"));
}

// ndof must stay below the multiplier for the remainder decoding to hold. So 99 unknowns still fit
// 100, while 100 and 196 need 1000.
TEST_F(Prefront, MultiplierKeepsLargeNodesApart) {
    EXPECT_EQ(prefront_multiplier(1), 100);
    EXPECT_EQ(prefront_multiplier(99), 100);
    EXPECT_EQ(prefront_multiplier(100), 1000);
    EXPECT_EQ(prefront_multiplier(196), 1000);
    // Four components at order 8: interior nodes of 196 unknowns.
    Problem p;
    p.set = grid_set(2, 1, 8, 4);
    p.nicmul = prefront_multiplier(196);
    // The same grid is solved with isym 1 (symmetric) and 2 (unsymmetric) and compared with the
    // dense solution.
    for (bool sym : {true, false}) {
        p.sym = sym;
        p.fill(3);
        SolveOptions o;
        o.isym = sym ? 1 : 2;
        o.ma = 1500000;
        ASSERT_EQ(run(p, o), 0);
        const auto ref = p.dense_solution();
        for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_NEAR(p.x[i], ref[i], 1e-9) << i;
    }
}

//// storage plan and buffers ////

// One element, two unknowns (two nodes of one), symmetric.
Problem two_unknowns(int nrhs) {
    Problem p;
    p.set.ndof = {0, 1, 1};
    p.set.elements = {{1, 2}};
    p.nrhs = nrhs;
    p.fill(4);
    // Element matrix [[4, 1], [1, 3]]. Its first pivot is 4 and the reduced second pivot is 3 − 1
    // * 1 / 4 = 2.75.
    p.kmat[0] = {4, 1, 1, 3};
    return p;
}

TEST_F(Prefront, EquationsGoToTheBufferDividedByThePivot) {
    Problem p = two_unknowns(1);
    std::vector<double> work;
    SolveOptions o;
    ASSERT_EQ(prefront(p, o), 0);
    ASSERT_EQ(solve(p, o, work), 0);
    // Areas: ELNFW 1, Andest 2, DDEST 2, EDEST 2, element 3+2, front 3+2.
    const double* ubuf = work.data() + 17;
    // The first equation takes pivot, scaled coefficient and load (3 words). The second takes
    // pivot and load (2 words). That gives 5 in all.
    EXPECT_EQ(surfc2.LASTU, 5);
    EXPECT_EQ(surfc2.IUDUMP, 0);
    EXPECT_EQ(ubuf[0], 4.0);
    EXPECT_EQ(ubuf[1], 0.25);
    EXPECT_EQ(ubuf[2], p.loads[0][0]);
    EXPECT_EQ(ubuf[3], 3.0 - 0.25);
    EXPECT_EQ(ubuf[4], p.loads[0][1] - 0.25 * p.loads[0][0]);
    const auto ref = p.dense_solution();
    EXPECT_NEAR(p.x[0], ref[0], 1e-15);
    EXPECT_NEAR(p.x[1], ref[1], 1e-15);

    o.isym = 4;  // kept for re-solution: the single record is written all the same
    ASSERT_EQ(solve(p, o, work), 0);
    EXPECT_EQ(surfc2.IUDUMP, 1);
    EXPECT_EQ(surfc2.IFU, 1);

    Problem q = two_unknowns(0);  // no loads: equations only, no back substitution
    o.isym = 1;
    ASSERT_EQ(prefront(q, o), 0);
    ASSERT_EQ(solve(q, o, work), 0);
    // Without loads, each equation drops its load word: 2 + 1 = 3.
    EXPECT_EQ(surfc2.LASTU, 3);
    EXPECT_EQ(q.solout_calls, 0);
}

TEST_F(Prefront, BufferOfExactlyTheLargestEquationIsAccepted) {
    for (int isym : {1, 2, 3, 4}) {
        Problem p;
        p.set = grid_set(3, 2, 2, 1);
        p.sym = isym == 1 || isym == 4;
        p.fill(5);
        SolveOptions o;
        o.isym = isym;
        ASSERT_EQ(run(p, o), 0);
        // Words of the largest equation: front width plus one per load, and for isym 3 another
        // front width.
        const int need = surfc2.MFW + p.nrhs + (isym == 3 ? surfc2.MFW : 0);
        // The work array is shrunk so that the buffer holds exactly that equation. One word less
        // must be refused, and the message must report this size as the minimum.
        const long exact = o.ma - surfc2.MBUF + need;
        o.ma = exact;
        EXPECT_EQ(run(p, o), 0) << isym;
        reset_messages();
        o.ma = exact - 1;
        EXPECT_EQ(run(p, o), FS_BUFFER) << isym;
        const auto lines = messages();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[2], "     ERROR IN SURFS: NOT ENOUGH ROOM IN BUFFER");
        EXPECT_EQ(lines[3], fmt::line("(12x,'MINIMUM SIZE OF WORK ARRAY  = ',i7)",
                                      {static_cast<int>(exact)}));
    }
}

TEST_F(Prefront, StoragePlanLines) {
    Problem p = two_unknowns(1);
    SolveOptions o;
    o.ma = 1000;
    ASSERT_EQ(prefront(p, o), 0);
    std::vector<double> work;
    // Turns on the timing lines that follow the plan.
    surfc1.IPFSTM() = 1;
    ASSERT_EQ(solve(p, o, work), 0);
    const auto lines = messages();
    // Overhead 7 is 1 + 2 + 2 + 2 words. The buffer takes the rest: 1000 − 7 − 5 − 5 = 983.
    const std::vector<std::string> head{"",
                                        "",
                                        "     SYMMETRIC FORWARD ELIMINATION",
                                        "",
                                        "     RESOLUTION INACTIVATED",
                                        "",
                                        "                OVER HEAD:      7",
                                        "                  ELEMENT:      5",
                                        "                    FRONT:      5",
                                        "                   BUFFER:    983",
                                        "            TOTAL STORAGE:   1000"};
    ASSERT_GE(lines.size(), head.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11), head);
    EXPECT_EQ(lines[11].substr(0, 38), "          TIME IN FORWARD ELIMINATION:");
    EXPECT_EQ(lines[12].substr(0, 36), "          TIME IN BACK SUBSTITUTION:");
}

TEST_F(Prefront, ElementTooLargeForTheAssemblyIsRefused) {
    Problem p;
    // One element of 200 + 125 = 325 unknowns. Its unknowns per node need a multiplier of 1000.
    p.set.ndof = {0, 200, 125};
    p.set.elements = {{1, 2}};
    p.nicmul = 1000;
    p.fill(6);
    SolveOptions o;
    o.ma = 1000000;
    EXPECT_EQ(run(p, o), FS_ROOM);
    EXPECT_TRUE(has_line(messages(), " THE TEMP ARRAY: ntemp MUST BE INCREASED IN SYMASM"));
    // The refusal comes before any solution is written out.
    EXPECT_EQ(p.solout_calls, 0);
}

//// pivots ////

// A pivot too small to divide by, or one that is not finite (an infinite
// pivot would give its unknown the value 0), refuses the solve.
TEST_F(Prefront, ZeroAndNonFinitePivotsRefuseTheSolve) {
    const double inf = std::numeric_limits<double>::infinity();
    const char* const zero = "     ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:   1";
    const char* const not_finite = "     ERROR IN FRWCP: PIVOT NOT FINITE IN ELEMENT:   1";
    struct Case {
        double pivot;
        int ierr;
        const char* message;
    } cases[] = {{1.0e-30, FS_ZERO_PIVOT, zero},
                 {-1.0e-30, FS_ZERO_PIVOT, zero},
                 {0.0, FS_ZERO_PIVOT, zero},
                 {std::numeric_limits<double>::quiet_NaN(), FS_ZERO_PIVOT, not_finite},
                 {inf, FS_ZERO_PIVOT, not_finite},
                 {-inf, FS_ZERO_PIVOT, not_finite},
                 {1.1e-30, 0, ""},
                 {std::numeric_limits<double>::max(), 0, ""}};
    for (bool sym : {true, false})
        for (const auto& c : cases) {
            reset_messages();
            Problem p;
            p.set.ndof = {0, 1, 1, 1};
            p.set.elements = {{1, 2}, {2, 3}};
            p.sym = sym;
            p.fill(7);
            // Node 1 is eliminated first with its own diagonal as pivot.
            p.kmat[0] = {c.pivot, 0, 0, 1};
            SolveOptions o;
            o.isym = sym ? 1 : 2;
            EXPECT_EQ(run(p, o), c.ierr) << c.pivot;
            if (c.ierr != 0) {
                EXPECT_EQ(messages(), (std::vector<std::string>{"", "", c.message})) << c.pivot;
                EXPECT_EQ(p.solout_calls, 0);
            }
        }
}

// Finite element matrices whose assembly overflows: node 2's diagonal is
// 1e308 in each of its two elements. Its pivot is infinite, and the solve is
// refused rather than giving node 2 the value 0.
TEST_F(Prefront, APivotThatOverflowsInTheAssemblyRefusesTheSolve) {
    for (bool sym : {true, false}) {
        SCOPED_TRACE(sym ? "symmetric" : "unsymmetric");
        reset_messages();
        Problem p;
        p.set.ndof = {0, 1, 1, 1};
        p.set.elements = {{1, 2}, {2, 3}};
        p.sym = sym;
        p.fill(7);
        // Each 1e308 is finite, but their sum at assembly overflows to infinity. That is why the
        // message names element 2, the element where the sum is completed.
        p.kmat[0] = {1, 0, 0, 1e308};
        p.kmat[1] = {1e308, 0, 0, 1};
        SolveOptions o;
        o.isym = sym ? 1 : 2;
        EXPECT_EQ(run(p, o), FS_ZERO_PIVOT);
        EXPECT_EQ(messages(),
                  (std::vector<std::string>{
                      "", "", "     ERROR IN FRWCP: PIVOT NOT FINITE IN ELEMENT:   2"}));
        EXPECT_EQ(p.solout_calls, 0);
    }
}

TEST_F(Prefront, DataOfSmallMagnitudeStillSolve) {
    for (bool sym : {true, false}) {
        Problem p;
        p.set = grid_set(3, 3, 3, 1);
        p.sym = sym;
        // The scale factor shrinks the data. The tolerance below is relative, with a small
        // absolute floor for solution components near zero.
        p.fill(8, 1e-20);
        SolveOptions o;
        o.isym = sym ? 1 : 2;
        ASSERT_EQ(run(p, o), 0);
        const auto ref = p.dense_solution();
        for (std::size_t i = 0; i < ref.size(); ++i)
            ASSERT_NEAR(p.x[i], ref[i], 1e-10 * std::fabs(ref[i]) + 1e-12) << i;
    }
}

//// re-solution refusals ////

TEST_F(Prefront, ResolutionRefusals) {
    // Each case runs a complete solve with complete_isym and then a re-solution (iresol 1) changed
    // in one respect. The re-solution must be refused with the given code and lines.
    const std::string head = "     ERROR IN SURFS: ATTEMPTED RESOLUTION WITH";
    struct Case {
        const char* what;
        int complete_isym, isym, nrhs;
        long ma_change;
        int ierr;
        std::vector<std::string> lines;
    } cases[] = {
        {"plain mode",
         2,
         2,
         1,
         0,
         FS_NO_RESOLUTION,
         {"", "", head + " RESOLUTION INACTIVATED (IE: ISYM=2 OR 1)"}},
        {"no loads", 4, 4, 0, 0, FS_NO_RHS, {"", "", head + " 0 RHS"}},
        {"other loads",
         4,
         4,
         2,
         0,
         FS_RHS_CHANGED,
         {"", "", head + " ANOTHER NUMBER OF RHS",
          "            NUMBER OF RHS OF THE COMPLETE SOLUTION =  1"}},
        {"less room",
         3,
         3,
         1,
         -1,
         FS_BUFFER,
         {"", "", head + " LESS WORKSPACE THAN WAS PREVIOUSLY ALLOCATED"}},
    };
    for (const auto& c : cases) {
        Problem p;
        p.set = grid_set(2, 2, 2, 1);
        p.sym = c.complete_isym == 4;
        p.fill(9);
        SolveOptions o;
        o.isym = c.complete_isym;
        o.ma = 5000;
        ASSERT_EQ(run(p, o), 0) << c.what;
        reset_messages();
        p.nrhs = c.nrhs;
        std::vector<double> work;
        SolveOptions re = o;
        re.iresol = 1;
        re.isym = c.isym;
        // For the "less room" case, one word fewer than the complete solve had.
        re.ma = o.ma + c.ma_change;
        EXPECT_EQ(solve(p, re, work), c.ierr) << c.what;
        EXPECT_EQ(messages(), c.lines) << c.what;
    }
}

TEST_F(Prefront, ResolutionWithMoreLoadsThanItsBufferHoldsIsRefused) {
    Problem p;
    p.set.ndof = {0, 1};
    p.set.elements = {{1}};
    p.nrhs = 3;
    // One node with one unknown and three loads.
    p.fill(10);
    SolveOptions o;
    o.isym = 4;
    o.ma = 100;
    ASSERT_EQ(run(p, o), 0);
    reset_messages();
    std::vector<double> work;
    o.iresol = 1;
    EXPECT_EQ(solve(p, o, work), FS_TOO_MANY_RHS);
    // Buffer of a re-solution: the room the matrices had, 1 + 1 words.
    EXPECT_EQ(messages(), (std::vector<std::string>{"", "", "     ERROR: TOO MANY RHS",
                                                    "            MAXIMUM NUMBER OF RHS = 2"}));
}

//// prints ////

TEST_F(Prefront, EveryPrintLeavesTheSolutionAlone) {
    for (int isym : {1, 2, 3, 4}) {
        Problem p;
        p.set = grid_set(2, 2, 3, 1, 5);
        p.sym = isym == 1 || isym == 4;
        p.nrhs = 2;
        p.fill(11);
        SolveOptions o;
        o.isym = isym;
        o.ma = 3000;
        ASSERT_EQ(run(p, o), 0);
        const auto quiet = p.x;
        reset_messages();
        ASSERT_EQ(prefront(p, o), 0);
        // Sets every print switch from 11 to 28 to 1, leaving 14 and 15 as they were. The results
        // must then equal the quiet run bit for bit.
        for (int k = 11; k <= 28; ++k) surfc1.IWORD(k) = k == 14 || k == 15 ? surfc1.IWORD(k) : 1;
        std::vector<double> work;
        ASSERT_EQ(solve(p, o, work), 0);
        EXPECT_EQ(p.x, quiet) << isym;
        const auto lines = messages();
        EXPECT_GT(lines.size(), 100u);
        for (const char* want :
             {" FRWCP: Frnt: Assembled LHS", " BCKWRD: (Elem(i),i=1,lenx)",
              " FRWCP: Elem: Element LHS",
              " ZDIRIO: Unname,Commnd,ntape,Irec,Len,irecp,nbuf(iunit),lenf(iunit)"})
            EXPECT_TRUE(has_line(lines, want)) << want;
        // Only isym 3 and 4 keep the factors, so only they are re-solved with prints on.
        if (isym >= 3) {
            o.iresol = 1;
            ASSERT_EQ(solve(p, o, work), 0);
            EXPECT_EQ(p.x, quiet);
        }
    }
}

}  // namespace
}  // namespace kavren::testing
