// The generator of the generated domains (domain_families.hpp): Gen writes a
// deck record by record with the node tools, and keeps its own model of the
// mesh, every node where the tool puts it, computed in double precision with
// the angles as meant; from the model it finds the outer sides to put lines
// on, the unknowns of the joined mesh and the elements' area.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "domain_families.hpp"

namespace kavren::e2e::domains {

struct Pt {
    double x = 0.0, y = 0.0;
};
inline Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
inline Pt operator-(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}
inline Pt operator*(double k, Pt a) {
    return {k * a.x, k * a.y};
}
inline double norm(Pt a) {
    return std::hypot(a.x, a.y);
}

// An element of the model: its nine positions in the order of the element's
// nodes (vertices counter-clockwise, mid-sides of sides 1 to 4, centre), and
// the model nodes it holds (9 for QUADR, 4 for LINEAR).
struct ModelElement {
    std::array<Pt, 9> at;
    std::vector<int> nodes;
};

// The unit vector at deg degrees, exact on the axes: the geometry as meant.
Pt unit_at(double deg);
// p turned by deg degrees about the origin.
Pt turned(Pt p, double deg);

// A number as a record field or a data line (12 digits, the exponent as E),
// and the value that text reads back as.
std::string num(double v);
double read_back(double v);
// Numbers for a case's description: 1.5E-05, 12.25.
std::string sci(double v, int digits = 1);
std::string fixed(double v, int digits = 2);

// A case being built: its random choices, the deck's node records region by
// region, its element blocks, and the model of its nodes. A family draws its
// choices, declares its regions (each a body of records run when the case is
// finished, in an order drawn among those that follow the regions they need)
// and its element blocks; finish() writes the deck and measures the model.
class Gen {
  public:
    Gen(std::uint64_t seed, int number, double size);

    // Random choices of the case.
    double uniform(double a, double b) {
        return a + (b - a) * static_cast<double>(rng_() >> 11) * 0x1.0p-53;
    }
    int pick(int lo, int hi) {
        return lo + static_cast<int>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool coin() { return (rng_() & 1) != 0; }
    template <typename T>
    T pick_of(std::initializer_list<T> values) {
        return values.begin()[pick(0, static_cast<int>(values.size()) - 1)];
    }
    // An angle in degrees: on an axis (0, 90, 180, 270 or 360) half the time.
    double angle() {
        if (coin()) return 90.0 * pick(0, 4);
        return std::round(uniform(0.0, 360.0) * 100.0) / 100.0;
    }
    // A point of unit size near the origin.
    Pt somewhere() { return {uniform(-1.0, 1.0), uniform(-1.0, 1.0)}; }

    // The case's size, element kind and grading (the first element's part of its line).
    double size() const { return s_; }
    double grading_part() const { return g_; }
    bool quadr() const { return quadr_; }
    // Grid points of a line of n elements.
    int points(int n) const { return (quadr_ ? 2 : 1) * n + 1; }
    // The parts 0 = f[0] < f[1] < ... < f[n] = 1 of a line of n intervals whose
    // first is the case's grading, and the ratio q that CONNECT is given for it.
    struct Grading {
        double q = 1.0;  // 1: uniform
        std::vector<double> f;
    };
    Grading graded(int n) const;
    // A note on the family's own choices, for the description.
    void say(const std::string& what) { note_ += "; " + what; }

    // The world point of a point of the unit domain (scaled and moved), as
    // its record gives it.
    Pt at(Pt u) const {
        return {read_back(s_ * (shift_.x + u.x)), read_back(s_ * (shift_.y + u.y))};
    }
    // A world length of a unit one, as its record gives it.
    double len(double u) const { return read_back(s_ * u); }
    static std::string xy(Pt w) { return num(w.x) + "," + num(w.y); }

    //// the deck's node records ////

    // The node records of one region, written in the generation order drawn
    // when the case is finished, after the regions named in `after`. Its
    // first record names the region.
    void region(const std::string& name, std::vector<std::string> after,
                std::function<void()> body) {
        chunks_.push_back({name, std::move(after), std::move(body)});
    }
    bool has_region(const std::string& name) const { return slots_.count(name) != 0; }
    void level(const char* word) { text_ << word << "\n"; }
    void end() { text_ << "END\n"; }

    // The records of the node tools, in the region being written; each
    // places the model's nodes as the tool places the program's. Lengths,
    // points and radii are those of the unit domain.
    void ellipse(int i1, int j1, int i2, int j2, double a1, double a2, double r1, double r2, Pt c,
                 double rot = 0.0);
    void point_xy(int i, int j, Pt u);
    void point_cs(int i, int j, Pt origin, double a0, Pt local);
    void point_rt(int i, int j, Pt pole, bool cw, double r, double t);
    void grid4(int i1, int j1, int i2, int j2, const std::array<Pt, 4>& corners);
    void grid4_cs(int i1, int j1, int i2, int j2, Pt origin, double a0,
                  const std::array<Pt, 4>& local);
    // Mid-side points of GRID POINT=8: a point, or the centre of a circle
    // through the side's first corner (CURV).
    struct Mid {
        bool curv;
        Pt p;
    };
    void grid8(int i1, int j1, int i2, int j2, const std::array<Pt, 4>& corners,
               const std::array<Mid, 4>& mids);
    void connect(int i1, int j1, int i2, int j2, int nline = 1, int inc = 1, double q = 0.0,
                 const Pt* polar = nullptr);
    // A CONNECT level of one such record; none when the line holds no grid
    // point between its ends.
    void connect_level(int i1, int j1, int i2, int j2, int nline = 1, int inc = 1, double q = 0.0);
    void reflect_line(const std::string& from, int i1, int j1, int i2, int j2, Pt p, double a,
                      int ib, int jb, int ie, int je);
    void reflect_side(int i1, int j1, int i2, int j2, int side);
    void tie(const std::string& from, int i1, int j1, int i2, int j2, int ti1, int tj1, int ti2,
             int tj2);
    // ARC on the circle about `pole` of radius r (unit), through n points at
    // equal angles from t1 to t2: given as RT pairs about the pole, as XY
    // pairs, or in a point file.
    enum class ArcForm { rt, xy, file };
    void arc(int i1, int j1, int i2, int j2, ArcForm form, Pt pole, double r, double t1, double t2,
             int n);

    // An element block of region `name`: ni by nj elements from grid point (i0, j0).
    void elements(const std::string& name, int i0, int j0, int ni, int nj) {
        blocks_.push_back({name, i0, j0, ni, nj});
    }
    // An initial mesh of the FILE= level instead: its file and its model.
    void mesh_file(const std::string& text, std::vector<Pt> nodes,
                   std::vector<std::array<int, 4>> elements);

    // Lines on every side of every block (the invalid families'), not only
    // on the outer sides.
    void lines_everywhere() { lines_everywhere_ = true; }

    DomainCase finish(std::uint64_t seed, int number, const char* family, bool valid,
                      const std::string& refusal);

  private:
    struct Chunk {
        std::string region;
        std::vector<std::string> after;
        std::function<void()> body;
    };
    struct Block {
        std::string region;
        int i0, j0, ni, nj;
    };

    void record(const std::string& fields);
    void connect_line(int i1, int j1, int i2, int j2, int nline, int inc, double q,
                      const Pt* polar);
    std::string corner_record(const std::array<Pt, 4>& corners, std::array<Pt, 4>& world) const;
    void grid_map(int i1, int j1, int i2, int j2, const std::array<Pt, 4>& corners,
                  const std::array<Pt, 4>* mids);
    void tool(const std::string& name) { tools_.insert(name); }
    int node_in(const std::string& region, int i, int j);
    Pt& at_node(const std::string& region, int i, int j);
    std::string write_nodes();
    std::string write_elements();
    std::vector<ModelElement> model_elements() const;
    std::string write_lines(const std::vector<ModelElement>& elements,
                            const std::vector<int>& same);

    std::mt19937_64 rng_;
    double s_ = 1.0, g_ = 1e-3;
    Pt shift_;
    bool quadr_ = false;
    std::string note_;
    std::vector<Chunk> chunks_;
    std::vector<std::string> order_;
    std::ostringstream text_;
    std::string current_;
    bool named_ = false;
    std::vector<Pt> model_;                                            // by model node
    std::map<std::string, std::map<std::pair<int, int>, int>> slots_;  // region -> (I, J) -> node
    std::vector<Block> blocks_;
    std::set<std::string> tools_;
    std::map<std::string, std::string> files_;
    int arc_files_ = 0;
    bool lines_everywhere_ = false;
    bool from_file_ = false;
    std::vector<std::array<int, 4>> file_elements_;
};

}  // namespace kavren::e2e::domains
