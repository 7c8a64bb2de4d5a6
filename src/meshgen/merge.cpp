#include "meshgen/merge.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "control/messages.hpp"
#include "meshgen/sort.hpp"
#include "meshgen/tools.hpp"
#include "records/geometry.hpp"
#include "records/mesh.hpp"
#include "records/meshgen.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

std::size_t at(int n) {
    return static_cast<std::size_t>(n);
}

double distance(int a, int b) {
    return std::hypot(cnodet.XGEN(a) - cnodet.XGEN(b), cnodet.YGEN(a) - cnodet.YGEN(b));
}

// Node a before node b in order of position: x, then y; the rank in the
// sorted columns for nodes at one point.
struct PositionOrder {
    const std::vector<int>& rank;
    bool operator()(int a, int b) const {
        return std::make_tuple(cnodet.XGEN(a), cnodet.YGEN(a), rank[at(a)]) <
               std::make_tuple(cnodet.XGEN(b), cnodet.YGEN(b), rank[at(b)]);
    }
};

// Two nodes that may join, first the one earlier in position.
struct Candidate {
    int a = 0, b = 0;
    double d = 0.0;
};

// The pairs of nodes that may join, found along the columns sorted by x;
// nearest first, pairs at one distance in order of position.
std::vector<Candidate> candidates(double tol, const std::vector<double>& reach,
                                  const PositionOrder& before) {
    const int nn = ccon.NNODG;
    std::vector<Candidate> out;
    for (int i = 1; i <= nn; ++i)
        for (int k = i + 1; k <= nn; ++k) {
            if (std::fabs(locals.SORTXY(2, i) - locals.SORTXY(2, k)) > tol) break;
            int a = static_cast<int>(locals.SORTXY(1, i)),
                b = static_cast<int>(locals.SORTXY(1, k));
            if (!within_merge(a, b, tol, reach)) continue;
            if (before(b, a)) std::swap(a, b);
            out.push_back(
                {a, b,
                 std::hypot(cnodet.XGEN(b) - cnodet.XGEN(a), cnodet.YGEN(b) - cnodet.YGEN(a))});
        }
    std::sort(out.begin(), out.end(), [&before](const Candidate& p, const Candidate& q) {
        if (p.d != q.d) return p.d < q.d;
        if (p.a != q.a) return before(p.a, q.a);
        return before(p.b, q.b);
    });
    return out;
}

// The groups of merged nodes: each node's group, and each group's nodes and
// the elements that hold them (ascending).
struct Groups {
    std::vector<int> of;
    std::vector<std::vector<int>> nodes, elements;
    const std::vector<std::vector<int>>& elements_of;

    Groups(int nn, const std::vector<std::vector<int>>& elements_of)
        : of(at(nn) + 1), nodes(at(nn) + 1), elements(elements_of), elements_of(elements_of) {
        for (int n = 0; n <= nn; ++n) {
            of[at(n)] = n;
            nodes[at(n)] = {n};
        }
    }

    // Whether an element at node a keeps node b from it: b lies as near to
    // another node of the element as to a, across the element's side from a
    // (a node beyond a thin element, a hair from the node on its far side).
    bool kept_apart(int a, int b) const {
        const double d = distance(a, b);
        for (const int e : elements_of[at(a)])
            for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
                const int v = celem.NICK(l, e);
                if (v >= 1 && v <= ccon.NNODG && v != a && distance(v, b) <= d) return true;
            }
        return false;
    }

    // Whether groups g and h may be one: every node of one may join every
    // node of the other, no element holds nodes of both, and no element at a
    // node of either keeps a node of the other from it.
    bool may_join(int g, int h, double tol, const std::vector<double>& reach) const {
        for (const int a : nodes[at(g)])
            for (const int b : nodes[at(h)])
                if (!within_merge(a, b, tol, reach) || kept_apart(a, b) || kept_apart(b, a))
                    return false;
        const std::vector<int>& eg = elements[at(g)];
        const std::vector<int>& eh = elements[at(h)];
        for (auto i = eg.begin(), j = eh.begin(); i != eg.end() && j != eh.end();) {
            if (*i == *j) return false;
            *i < *j ? ++i : ++j;
        }
        return true;
    }

    // Group h joins group g.
    void join(int g, int h) {
        for (const int n : nodes[at(h)]) of[at(n)] = g;
        nodes[at(g)].insert(nodes[at(g)].end(), nodes[at(h)].begin(), nodes[at(h)].end());
        nodes[at(h)].clear();
        std::vector<int> both;
        std::merge(elements[at(g)].begin(), elements[at(g)].end(), elements[at(h)].begin(),
                   elements[at(h)].end(), std::back_inserter(both));
        elements[at(g)] = std::move(both);
        elements[at(h)].clear();
    }
};

}  // namespace

void ovrlap() {
    const int nn = ccon.NNODG;
    for (int n = 1; n <= nn; ++n) {
        locals.SORTXY(1, n) = n;
        locals.SORTXY(2, n) = cnodet.XGEN(n);
        locals.SORTXY(3, n) = cnodet.YGEN(n);
    }
    sort(locals.SORTXY.data(), 3, 2, ccon);
    locals.NPAIR = 0;
    const double tol = merge_tolerance();
    locals.MTOL = tol;
    const std::vector<double> reach = side_reach();
    std::vector<int> rank(at(nn) + 1, 0);
    for (int i = 1; i <= nn; ++i) rank[at(static_cast<int>(locals.SORTXY(1, i)))] = i;
    const PositionOrder before{rank};

    // The elements each node belongs to, each once and ascending.
    std::vector<std::vector<int>> elements_of(at(nn) + 1);
    for (int e = 1; e <= ccon.NELG; ++e)
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n < 1 || n > nn) continue;
            std::vector<int>& v = elements_of[at(n)];
            if (v.empty() || v.back() != e) v.push_back(e);
        }

    // Nearest pairs first: a node a hair from two others joins the nearer,
    // and a group that has formed takes a node only when every member may
    // join it, so that a chain of near nodes never bridges a thin layer.
    Groups groups(nn, elements_of);
    for (const Candidate& c : candidates(tol, reach, before)) {
        int g = groups.of[at(c.a)], h = groups.of[at(c.b)];
        if (g == h || !groups.may_join(g, h, tol, reach)) continue;
        if (groups.nodes[at(g)].size() < groups.nodes[at(h)].size()) std::swap(g, h);
        groups.join(g, h);
    }

    // Each group of two or more: its first node in position is kept and the
    // others merged into it, all listed in order of position.
    std::vector<std::vector<int>> listed;
    for (int g = 1; g <= nn; ++g) {
        std::vector<int> members = groups.nodes[at(g)];
        if (members.size() < 2) continue;
        std::sort(members.begin(), members.end(), before);
        listed.push_back(std::move(members));
    }
    std::sort(listed.begin(), listed.end(),
              [&before](const std::vector<int>& a, const std::vector<int>& b) {
                  return before(a.front(), b.front());
              });
    std::vector<int> kept_of(at(nn) + 1, 0);
    for (const std::vector<int>& members : listed) {
        const int n = members.front();
        for (std::size_t m = 1; m < members.size(); ++m) {
            const int other = members[m];
            const int p = ++locals.NPAIR;
            locals.IPAIR(1, p) = other;
            locals.IPAIR(2, p) = n;
            locals.PDIST(p) = std::hypot(cnodet.XGEN(other) - cnodet.XGEN(n),
                                         cnodet.YGEN(other) - cnodet.YGEN(n));
            locals.PNODE(p) = 0;
            kept_of[at(other)] = n;
            write_terminal(fmt::list({"MATCHING NODE NUMBERS : ", other, n}));
        }
    }
    for (int e = 1; e <= ccon.NELG; ++e) {
        bool changed = false;
        for (int l = 1; l <= ccon2.NPELEM(e); ++l) {
            const int n = celem.NICK(l, e);
            if (n < 1 || n > nn || kept_of[at(n)] == 0) continue;
            celem.NICK(l, e) = kept_of[at(n)];
            changed = true;
        }
        if (changed) write_terminal(fmt::list({"ELEMENT ", e, " NODE NUMBERS ADJUSTED"}));
    }
}

std::vector<std::string> merge_notes(const std::vector<int>& nodes) {
    // Nodes within the rounding of the coordinates lay at one point.
    const double rounding = generator_tolerance(0.0);
    std::vector<std::string> notes;
    for (int p = 1; p <= locals.NPAIR; ++p) {
        const int n = locals.PNODE(p);
        if (n == 0 || locals.PDIST(p) <= rounding ||
            std::find(nodes.begin(), nodes.end(), n) == nodes.end())
            continue;
        notes.push_back(fmt::line("(A,I0,A,1PE9.2,A,1PE9.2,A)",
                                  {"*** NODE ", n, ": TWO NODES MERGED AT END,", locals.PDIST(p),
                                   " APART (WITHIN", locals.MTOL, ")"}));
    }
    return notes;
}

}  // namespace kavren
