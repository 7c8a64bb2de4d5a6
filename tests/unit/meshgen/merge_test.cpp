// The node merge of BOUNDARY's END on small fixtures of blocks, each block a
// region of one element whose corners are placed by POINT: nodes merge in
// groups that depend on where the nodes lie, not on their numbers or on the
// order of the blocks, and a node joins a group only where it is one with
// every node of it.
#include "meshgen/merge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.hpp"
#include "records/reset.hpp"

namespace kavren::testing {
namespace {

// A block: one element [x0,x1] x [y0,y1], a region of its own.
struct Quad {
    double x0, y0, x1, y1;
};

using Place = std::pair<double, double>;
// The merge's groups, each as the places of its nodes.
using Groups = std::set<std::multiset<Place>>;

class MergeTest : public GeneratorTest {
  protected:
    // Generates the blocks in the order given and merges their nodes as
    // BOUNDARY's END does; the groups the merge made.
    // With quadratic, each block is one 9-node element, its nodes midway.
    Groups merged(const std::vector<Quad>& blocks, bool quadratic = false) {
        // A generation of its own: the records as a fresh run has them.
        reset_run();
        std::ostringstream s;
        s.precision(17);
        s << "NODES\nPOINT\n";
        const int n = quadratic ? 3 : 2;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const Quad& q = blocks[k];
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= n; ++i) {
                    if (i + j > 2) s << "\n";
                    s << (i + j == 2 ? "REGION=R" + std::to_string(k + 1) + "," : "") << "IJ=" << i
                      << "," << j << ",XY=" << q.x0 + (q.x1 - q.x0) * (i - 1) / (n - 1) << ","
                      << q.y0 + (q.y1 - q.y0) * (j - 1) / (n - 1);
                }
            s << "\n";
        }
        s << "END\nEND\nELEMENT\n";
        for (std::size_t k = 0; k < blocks.size(); ++k)
            s << (quadratic ? "QUADR" : "LINEAR") << ",1,1,REGION=R" << k + 1 << "\n";
        s << "END\n";
        generate_and_merge(s.str());
        EXPECT_EQ(ccon.NELG, static_cast<int>(blocks.size()));
        std::map<int, std::multiset<Place>> by_kept;
        for (int p = 1; p <= locals.NPAIR; ++p) {
            const int merged = locals.IPAIR(1, p), kept = locals.IPAIR(2, p);
            std::multiset<Place>& g = by_kept[kept];
            if (g.empty()) g.insert({cnodet.XGEN(kept), cnodet.YGEN(kept)});
            g.insert({cnodet.XGEN(merged), cnodet.YGEN(merged)});
        }
        Groups groups;
        for (const auto& [kept, places] : by_kept) groups.insert(places);
        return groups;
    }
    // Every order of the blocks gives the groups want.
    void expect_in_every_order(const std::vector<Quad>& blocks, const Groups& want,
                               bool quadratic = false) {
        std::vector<std::size_t> order(blocks.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        do {
            std::vector<Quad> ordered;
            std::string names;
            for (const std::size_t k : order) {
                ordered.push_back(blocks[k]);
                names += std::to_string(k + 1);
            }
            SCOPED_TRACE("blocks in the order " + names);
            EXPECT_EQ(merged(ordered, quadratic), want);
        } while (std::next_permutation(order.begin(), order.end()));
    }
};

// A = [0,1] x [0,1], a layer of 1E-7 over it and B over the layer. A's top
// corners lie within the mesh's tolerance and the reach of B's bottom
// corners, but not of the layer's top ones, which B's corners join first:
// each of A's top corners is one node with the layer's bottom corner alone.
TEST_F(MergeTest, ALayerKeepsItsThicknessOnBothSides) {
    const double t = 1e-7;
    const Groups want = {
        {{0, 1}, {0, 1}}, {{1, 1}, {1, 1}}, {{0, 1 + t}, {0, 1 + t}}, {{1, 1 + t}, {1, 1 + t}}};
    expect_in_every_order({{0, 0, 1, 1}, {0, 1, 1, 1 + t}, {0, 1 + t, 1, 2}}, want);
}

// Three corners on the line x = 0 near (0,0), A's at (0,0), B's 1.2E-6 above
// it and C's 1.3E-6 above B's, on a mesh 2 wide, whose tolerance is 2E-6:
// B's corner may join either of the others, which are not one node. The
// nearer pair joins and C's corner stays apart, whatever the order of the
// blocks (their x being equal, the sorted columns leave them in any order).
TEST_F(MergeTest, ANodeJoinsAGroupOnlyWhereItIsOneWithEveryNode) {
    const double b = 1.2e-6, c = b + 1.3e-6;
    const std::vector<Quad> blocks = {{-1, -1, 0, 0}, {0, b, 1, 1}, {-1, c, 0, 1}};
    // B's and C's top corners at (0,1) are one node too.
    expect_in_every_order(blocks, {{{0, 0}, {0, b}}, {{0, 1}, {0, 1}}});
}

// Two 9-node elements 3E-7 thick on either side of y = 0: each one's far
// long side has its mid-side node 6E-7 from the other's, well within the
// reach of sides 1 long, but each lies nearer the node at (0.5, 0) of the
// element across whose side it would be glued. Only the three nodes on the
// common side merge, and each element keeps its thickness.
TEST_F(MergeTest, ANodeIsNotJoinedAcrossTheSideOfAThinElement) {
    const double t = 3e-7;
    expect_in_every_order({{0, -t, 1, 0}, {0, 0, 1, t}},
                          {{{0, 0}, {0, 0}}, {{0.5, 0}, {0.5, 0}}, {{1, 0}, {1, 0}}}, true);
}

}  // namespace
}  // namespace kavren::testing
