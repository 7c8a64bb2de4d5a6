/*
 * Writes the deck of one generated domain and, beside it, a double-precision model of its nodes
 * and elements. The constructor draws size, move, grading and element kind from the seed and
 * number. Each node tool appends its record to the current region's text and places the same
 * points in the model, keyed per region by grid point. It rounds every number through read_back so
 * that model and deck agree. finish runs the region bodies in a drawn order that respects their
 * dependences, then adds element blocks and boundary lines, joins coincident nodes across regions,
 * and derives unknowns, area and size measures from the model.
 */
#include "domain_generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kavren::e2e::domains {

constexpr double kPi = 3.14159265358979323846;

// Quarter turns return exact unit vectors, so 90 degrees gives (0, 1) and not a cosine of about
// 6E-17, keeping points on the axes exactly where the deck puts them. The angle is first reduced
// to [0, 360): -90 becomes 270 and gives (0, -1).
Pt unit_at(double deg) {
    double m = std::fmod(deg, 360.0);
    if (m < 0.0) m += 360.0;
    if (m == 0.0) return {1.0, 0.0};
    if (m == 90.0) return {0.0, 1.0};
    if (m == 180.0) return {-1.0, 0.0};
    if (m == 270.0) return {0.0, -1.0};
    return {std::cos(deg * kPi / 180.0), std::sin(deg * kPi / 180.0)};
}

// Turns p counterclockwise by deg about the origin; through unit_at quarter turns stay exact, e.g.
// (1, 0) turned by 90 is exactly (0, 1).
Pt turned(Pt p, double deg) {
    const Pt c = unit_at(deg);
    return {c.x * p.x - c.y * p.y, c.y * p.x + c.x * p.y};
}

// A number as a record field or a data line: 12 digits, the exponent as E.
std::string num(double v) {
    // %.12G keeps 12 significant digits and uses an exponent only for values below 1E-4 or from
    // 1E12 up, e.g. 0.00005 prints as 5E-05 while 10000 prints as 10000.
    char b[40];
    std::snprintf(b, sizeof b, "%.12G", v);
    return b;
}

// The value num(v) reads back as.
double read_back(double v) {
    // Every value the model uses passes through here, so the model holds the 12-digit number the
    // program reads, e.g. 1/3 becomes 0.333333333333.
    return std::strtod(num(v).c_str(), nullptr);
}

// Scientific notation with `digits` digits after the point, as the description line uses it.
std::string sci(double v, int digits) {
    char b[40];
    std::snprintf(b, sizeof b, "%.*E", digits, v);
    return b;
}

// Fixed notation with `digits` decimals, as the description line uses it.
std::string fixed(double v, int digits) {
    char b[40];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

namespace {

// The mirror image of p about the line through a and b.
Pt mirrored(Pt p, Pt a, Pt b) {
    const Pt d = b - a;
    // t is the projection of p - a on the line, in units of d; a and b must differ, or the
    // denominator is zero. Example: p (1, 1) about the line through (0, 0) and (1, 0): t = 1, foot
    // (1, 0), image (1, -1).
    const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y);
    const Pt foot = a + t * d;
    return 2.0 * foot - p;
}

// The ratio q of a geometric progression of n intervals whose first is the
// part `first` of the whole: (q - 1) / (q^n - 1) = first, q > 1.
double progression_ratio(int n, double first) {
    // part(q) falls from 1/n near q = 1 towards 0 as q grows, so hi is doubled until it lies
    // beyond the root, and 200 halvings of [lo, hi] then pin q down. Example: n = 2, first = 0.25:
    // part = 1/(q + 1), hi goes from 2 to 4 (part 1/3, then 0.2), and the bisection converges to q
    // = 3.
    double lo = 1.0, hi = 2.0;
    auto part = [n](double q) { return (q - 1.0) / (std::pow(q, n) - 1.0); };
    while (part(hi) > first) hi *= 2.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (part(mid) > first ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Shape functions of the GRID map, 4 (bilinear) or 8 (serendipity) points.
std::array<double, 8> grid_shape(int npt, double xi, double eta) {
    // Corners are numbered counterclockwise from (-1, -1); mid-side point k lies between corners k
    // and k + 1. Each function is 1 at its own point and 0 at the other seven, e.g. s[4] = 1 at
    // (0, -1). For 4 points only s[0] to s[3] are set.
    std::array<double, 8> s{};
    if (npt == 4) {
        s[0] = (xi - 1) * (eta - 1) / 4;
        s[1] = -(1 + xi) * (eta - 1) / 4;
        s[2] = (1 + xi) * (1 + eta) / 4;
        s[3] = -(xi - 1) * (1 + eta) / 4;
        return s;
    }
    s[0] = -(xi - 1) * (eta - 1) * (xi + eta + 1) / 4;
    s[1] = (1 + xi) * (eta - 1) * (eta - xi + 1) / 4;
    s[2] = (xi + eta - 1) * (1 + xi) * (1 + eta) / 4;
    s[3] = -(eta - xi - 1) * (xi - 1) * (1 + eta) / 4;
    s[4] = (1 + xi) * (xi - 1) * (eta - 1) / 2;
    s[5] = -(1 + xi) * (1 + eta) * (eta - 1) / 2;
    s[6] = -(1 + xi) * (xi - 1) * (1 + eta) / 2;
    s[7] = (xi - 1) * (1 + eta) * (eta - 1) / 2;
    return s;
}

// The Jacobian of an element's map at (xi, eta): the 9-node isoparametric
// map for QUADR, the bilinear map of the vertices for LINEAR.
double jacobian(const ModelElement& e, bool quadr, double xi, double eta) {
    // l1(s) = s(s-1)/2, l0 = 1-s^2, l2 = s(s+1)/2 of the nodes at -1, 0, 1; the
    // element's nodes at (-1,-1), (1,-1), (1,1), (-1,1), the mid-sides, (0,0).
    static const int ix[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, iy[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    // The determinant of d(x, y)/d(xi, eta) is positive for an element whose nodes run
    // counterclockwise. LINEAR uses only the first four entries, the corners, where i / 2 and j /
    // 2 turn offsets 0 and 2 into the linear indices 0 and 1. Example: a LINEAR unit square has
    // dx/dxi = dy/deta = 0.5 and a determinant of 0.25 everywhere.
    auto l = [](int k, double s) {
        return k == 0 ? s * (s - 1) / 2 : k == 1 ? 1 - s * s : s * (s + 1) / 2;
    };
    auto dl = [](int k, double s) { return k == 0 ? s - 0.5 : k == 1 ? -2 * s : s + 0.5; };
    // Linear ones: (1 -+ s) / 2.
    auto m = [](int k, double s) { return k == 0 ? (1 - s) / 2 : (1 + s) / 2; };
    auto dm = [](int k, double) { return k == 0 ? -0.5 : 0.5; };
    double xx = 0, xy = 0, yx = 0, yy = 0;
    for (int k = 0; k < (quadr ? 9 : 4); ++k) {
        const int i = ix[k], j = iy[k];
        const double dxi = quadr ? dl(i, xi) * l(j, eta) : dm(i / 2, xi) * m(j / 2, eta);
        const double deta = quadr ? l(i, xi) * dl(j, eta) : m(i / 2, xi) * dm(j / 2, eta);
        xx += dxi * e.at[k].x;
        xy += deta * e.at[k].x;
        yx += dxi * e.at[k].y;
        yy += deta * e.at[k].y;
    }
    return xx * yy - xy * yx;
}

// The area of an element, exact for its map (Gauss rule of 3 x 3 points), and
// whether its Jacobian is positive at those points and at its corners.
double element_area(const ModelElement& e, bool quadr, bool& sound) {
    // The 3-point rule is exact up to degree 5 in each variable, and the determinant of the 9-node
    // map has degree at most 3 in each. The weights sum to 4, the reference square's area, so the
    // unit square's 0.25 sums to 1.
    const double g = std::sqrt(0.6), pts[3] = {-g, 0.0, g}, wts[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    double a = 0.0;
    sound = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double d = jacobian(e, quadr, pts[i], pts[j]);
            a += wts[i] * wts[j] * d;
            sound = sound && d > 0.0;
        }
    for (double xi : {-1.0, 1.0})
        for (double eta : {-1.0, 1.0}) sound = sound && jacobian(e, quadr, xi, eta) > 0.0;
    return a;
}

std::string ij(int i1, int j1, int i2, int j2) {
    return "IJ=" + std::to_string(i1) + "," + std::to_string(j1) + "," + std::to_string(i2) + "," +
           std::to_string(j2);
}

}  // namespace

Gen::Gen(std::uint64_t seed, int number, double size) {
    // The seed's two halves, the case number and a fixed word seed the engine, so each (seed,
    // number) pair has its own stream and any case can be remade alone.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(number), 0x5eedu};
    rng_.seed(seq);
    // The size is drawn even when one is given, so every later draw, and with it the whole case
    // but its size, stays as it is at the drawn size.
    s_ = pick_of({1e-4, 1.0, 1e4});
    if (size > 0.0) s_ = size;
    // The move is drawn unless pick(0, 3) gives 0; otherwise shift_ keeps its initial value.
    if (pick(0, 3) != 0) shift_ = {uniform(-5.0, 5.0), uniform(-5.0, 5.0)};
    // g_ is the part of a line its first element takes, from 1E-6 to 1E-2, drawn evenly in its
    // exponent.
    g_ = std::pow(10.0, uniform(-6.0, -2.0));
    quadr_ = coin();
}

// For 9-node elements the progression runs over the elements' vertices,
// and each mid-side point lies halfway between them: a mid-side node far from
// the middle would fold its element.
Gen::Grading Gen::graded(int n) const {
    Grading g;
    const int step = quadr_ ? 2 : 1;
    if (n / step < 2) {  // one element: nothing to grade
        for (int k = 0; k <= n; ++k) g.f.push_back(static_cast<double>(k) / n);
        return g;
    }
    // q is the ratio between neighbouring grid intervals: for 9-node elements, q^2 is the ratio
    // between elements, hence the root. Rounding through read_back makes it the GEOPROG number the
    // deck carries.
    g.q = read_back(std::pow(progression_ratio(n / step, g_), 1.0 / step));
    // Example: n = 4, QUADR, g_ = 0.25: two elements, element ratio 3, q = sqrt(3); f becomes 0,
    // 0.125, 0.25, 0.625, 1, where f[1] and f[3] are the averages of their neighbours.
    for (int k = 0; k <= n; ++k) g.f.push_back((std::pow(g.q, k) - 1.0) / (std::pow(g.q, n) - 1.0));
    if (quadr_)
        for (int k = 1; k < n; k += 2) g.f[k] = 0.5 * (g.f[k - 1] + g.f[k + 1]);
    return g;
}

// One record: its fields joined by commas, the region named on the first
// record of a region, and lines that would pass 72 columns continued with "/".
void Gen::record(const std::string& fields) {
    std::string all = fields;
    // The region's name goes on its first record only; write_nodes clears named_ before each
    // region's body.
    if (!named_) {
        all += ",REGION=" + current_;
        named_ = true;
    }
    std::string line;
    std::size_t start = 0;
    // Fields are never split: a field longer than 72 columns stands alone on its line. Example: a
    // 70-column line followed by a 5-column field is written out with "/", and the field begins
    // the next line.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        const std::string field =
            all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!line.empty() && line.size() + 1 + field.size() > 72) {
            text_ << line << "/\n";
            line.clear();
        }
        line += (line.empty() ? "" : ",") + field;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    text_ << line << "\n";
}

int Gen::node_in(const std::string& region, int i, int j) {
    // Each region numbers its own grid points, so the same point in two regions is two model nodes
    // until finish joins those that coincide. A point met for the first time gets a new node with
    // a default position, which the caller then sets.
    auto& slots = slots_[region];
    const auto it = slots.find({i, j});
    if (it != slots.end()) return it->second;
    model_.push_back({});
    const int id = static_cast<int>(model_.size()) - 1;
    slots[{i, j}] = id;
    return id;
}

Pt& Gen::at_node(const std::string& region, int i, int j) {
    // The reference points into model_, which the next new node may reallocate. Callers therefore
    // copy a point out before asking for another node, as reflect_side and tie do.
    return model_[node_in(region, i, j)];
}

// The grid points of a line, from (i1, j1) to (i2, j2), I or J constant.
static std::vector<std::pair<int, int>> line_points(int i1, int j1, int i2, int j2) {
    std::vector<std::pair<int, int>> v;
    for (int p = 0; p <= i2 - i1 + j2 - j1; ++p)
        v.push_back(i2 != i1 ? std::make_pair(i1 + p, j1) : std::make_pair(i1, j1 + p));
    return v;
}

void Gen::ellipse(int i1, int j1, int i2, int j2, double a1, double a2, double r1, double r2, Pt c,
                  double rot) {
    tool("ELLIPSE");
    const Pt cw = at(c);
    // Radii and angles are those the record states, read back at 12 digits; a rotation of 0 is
    // left out of the record and counts as none.
    const double R1 = len(r1), R2 = len(r2), A1 = read_back(a1), A2 = read_back(a2);
    std::string f = ij(i1, j1, i2, j2) + ",ANGLE=" + num(A1) + "," + num(A2) + ",RADII=" + num(R1) +
                    "," + num(R2) + ",CS=" + xy(cw);
    if (rot != 0.0) f += "," + num(rot);
    record(f);
    const auto line = line_points(i1, j1, i2, j2);
    const int n = static_cast<int>(line.size()) - 1;
    // Nodes are equally spaced in the ellipse's parameter angle, not along its length. Node p is
    // taken at A1 + p (A2 - A1) / n on the axes R1 and R2, then turned by the rotation about the
    // centre.
    for (int p = 0; p <= n; ++p) {
        const double t = A1 + p * (A2 - A1) / n;
        const Pt e = unit_at(t);
        const auto [i, j] = line[p];
        at_node(current_, i, j) = cw + turned({R1 * e.x, R2 * e.y}, read_back(rot));
    }
}

void Gen::point_xy(int i, int j, Pt u) {
    tool("POINT");
    const Pt w = at(u);
    record("IJ=" + std::to_string(i) + "," + std::to_string(j) + ",XY," + xy(w));
    at_node(current_, i, j) = w;
}

void Gen::point_cs(int i, int j, Pt origin, double a0, Pt local) {
    tool("POINT-CS");
    const Pt o = at(origin);
    // The local coordinates are read back as recorded, turned by a0 and added to the origin.
    const Pt l = {len(local.x), len(local.y)};
    record("IJ=" + std::to_string(i) + "," + std::to_string(j) + ",CS=" + xy(o) + "," + num(a0) +
           ",XY," + xy(l));
    at_node(current_, i, j) = o + turned(l, read_back(a0));
}

void Gen::point_rt(int i, int j, Pt pole, bool cw, double r, double t) {
    tool("POINT-PS/RT");
    const Pt p = at(pole);
    const double R = len(r), T = read_back(t);
    record("IJ=" + std::to_string(i) + "," + std::to_string(j) + ",PS=" + xy(p) +
           (cw ? ",CW" : "") + ",RT," + num(R) + "," + num(T));
    // CW measures the angle clockwise, so it is negated: pole (0, 0), R = 2, T = 30 with CW gives
    // (1.732, -1).
    at_node(current_, i, j) = p + R * unit_at(cw ? -T : T);
}

// The corner record of GRID: the four corners, as XY pairs.
std::string Gen::corner_record(const std::array<Pt, 4>& corners, std::array<Pt, 4>& world) const {
    // Besides the record text, world receives the corners as the deck states them, for the block's
    // map.
    std::string text;
    for (std::size_t k = 0; k < 4; ++k) {
        world[k] = at(corners[k]);
        text += std::string(k == 0 ? "" : ",") + "XY," + xy(world[k]);
    }
    return text;
}

void Gen::grid4(int i1, int j1, int i2, int j2, const std::array<Pt, 4>& corners) {
    tool("GRID-4");
    std::array<Pt, 4> world;
    record("POINT=4," + ij(i1, j1, i2, j2));
    record(corner_record(corners, world));
    grid_map(i1, j1, i2, j2, world, nullptr);
}

void Gen::grid4_cs(int i1, int j1, int i2, int j2, Pt origin, double a0,
                   const std::array<Pt, 4>& local) {
    tool("GRID-4-CS");
    const Pt o = at(origin);
    std::string text;
    std::array<Pt, 4> world;
    for (std::size_t k = 0; k < 4; ++k) {
        const Pt l = {len(local[k].x), len(local[k].y)};
        text += std::string(k == 0 ? "" : ",") + "XY," + xy(l);
        // Each local corner is turned by a0 and moved to the origin before the map, as point_cs
        // does with a single point.
        world[k] = o + turned(l, read_back(a0));
    }
    record("POINT=4," + ij(i1, j1, i2, j2) + ",CS=" + xy(o) + "," + num(a0));
    record(text);
    grid_map(i1, j1, i2, j2, world, nullptr);
}

void Gen::grid8(int i1, int j1, int i2, int j2, const std::array<Pt, 4>& corners,
                const std::array<Mid, 4>& mids) {
    tool("GRID-8-CURV");
    std::array<Pt, 4> world;
    record("POINT=8," + ij(i1, j1, i2, j2));
    record(corner_record(corners, world));
    std::array<Pt, 4> mid_points;
    std::string text;
    for (std::size_t k = 0; k < 4; ++k) {
        const Pt w = at(mids[k].p);
        text += std::string(k == 0 ? "" : ",") + (mids[k].curv ? "CURV," : "XY,") + xy(w);
        // CURV: on the ray from the centre through the side's midpoint, as
        // far from the centre as the side's first corner.
        const Pt a = world[k], b = world[(k + 1) % 4], mid = 0.5 * (a + b);
        // Example: corners (1, 0) and (0, 1) with CURV about (0, 0): the chord's midpoint (0.5,
        // 0.5) lies 0.707 from the centre and the first corner 1, so the point is (0.707, 0.707),
        // on the unit circle.
        mid_points[k] = mids[k].curv ? w + (norm(a - w) / norm(mid - w)) * (mid - w) : w;
    }
    record(text);
    grid_map(i1, j1, i2, j2, world, &mid_points);
}

// The nodes of a GRID block: the bilinear map of its corners, or the
// serendipity map of its corners and mid-side points.
void Gen::grid_map(int i1, int j1, int i2, int j2, const std::array<Pt, 4>& corners,
                   const std::array<Pt, 4>* mids) {
    // xi and eta grow evenly with the grid index, so nodes are spaced evenly in the map's
    // parameters. The block must span at least one interval each way, or the divisions are by
    // zero.
    const int npt = mids != nullptr ? 8 : 4;
    for (int l = j1; l <= j2; ++l)
        for (int k = i1; k <= i2; ++k) {
            const double xi = -1.0 + (k - i1) * 2.0 / (i2 - i1);
            const double eta = -1.0 + (l - j1) * 2.0 / (j2 - j1);
            const auto sh = grid_shape(npt, xi, eta);
            Pt p;
            for (std::size_t m = 0; m < 4; ++m) p = p + sh[m] * corners[m];
            if (mids != nullptr)
                for (std::size_t m = 0; m < 4; ++m) p = p + sh[m + 4] * (*mids)[m];
            at_node(current_, k, l) = p;
        }
}

void Gen::connect(int i1, int j1, int i2, int j2, int nline, int inc, double q, const Pt* polar) {
    // A ratio of 1 would make the geometric formula 0/0, so such a line is written and placed as
    // an even CONNECT.
    if (q == 1.0) q = 0.0;
    connect_line(i1, j1, i2, j2, nline, inc, q, polar);
    // 9-node elements: each element's mid-side nodes put back halfway between
    // its vertices, which the progression placed.
    const bool along_j = i1 == i2;
    const int s = along_j ? j1 : i1, e = along_j ? j2 : i2;
    // Only QUADR lines of two elements or more with a ratio are redone. Each element's vertex pair
    // m, m + 2 gets a further even CONNECT record, straight even on a POLAR line, which puts node
    // m + 1 halfway.
    if (!quadr_ || q == 0.0 || e - s <= 2) return;
    for (int m = s; m + 2 <= e; m += 2) {
        if (along_j)
            connect_line(i1, m, i1, m + 2, nline, inc, 0.0, nullptr);
        else
            connect_line(m, j1, m + 2, j1, nline, inc, 0.0, nullptr);
    }
}

void Gen::connect_level(int i1, int j1, int i2, int j2, int nline, int inc, double q) {
    // A line of one interval has no inner node to place, so no level is opened.
    if (i2 - i1 + j2 - j1 < 2) return;
    level("CONNECT");
    connect(i1, j1, i2, j2, nline, inc, q);
    end();
}

void Gen::connect_line(int i1, int j1, int i2, int j2, int nline, int inc, double q,
                       const Pt* polar) {
    // The tool is named by its kind: POLAR wins over GEOPROG, GEOPROG over a plain CONNECT.
    tool(polar != nullptr ? "CONNECT-POLAR" : q != 0.0 ? "CONNECT-GEOPROG" : "CONNECT");
    std::string f = ij(i1, j1, i2, j2);
    if (nline != 1) f += ",NLINE=" + std::to_string(nline);
    if (inc != 1) f += ",INC=" + std::to_string(inc);
    // The model spaces nodes with Q, the ratio as the record writes it, not with q.
    const double Q = read_back(q);
    if (q != 0.0) f += ",GEOPROG=" + num(Q);
    Pt pw;
    if (polar != nullptr) {
        pw = at(*polar);
        f += ",POLAR=" + xy(pw);
    }
    record(f);
    const bool along_j = i1 == i2;
    for (int l = 0; l < nline; ++l) {
        // Line l lies inc steps further on the fixed coordinate: along J from I = 1 with NLINE=3
        // and INC=2, the lines are I = 1, 3 and 5.
        const int fixed = (along_j ? i1 : j1) + l * inc;
        const int s = along_j ? j1 : i1, e = along_j ? j2 : i2;
        auto I = [&](int m) { return along_j ? fixed : m; };
        auto J = [&](int m) { return along_j ? m : fixed; };
        // The end nodes must already be placed; they are copied, not referenced, because placing
        // inner nodes can grow the model.
        const Pt a = at_node(current_, I(s), J(s)), b = at_node(current_, I(e), J(e));
        const double r1 = norm(a - pw), r2 = norm(b - pw);
        const double t1 = std::atan2(a.y - pw.y, a.x - pw.x);
        // The turn is brought into [-pi, pi], so the line goes the shorter way round the pole.
        double dt = std::atan2(b.y - pw.y, b.x - pw.x) - t1;
        if (dt > kPi) dt -= 2.0 * kPi;
        if (dt < -kPi) dt += 2.0 * kPi;
        for (int m = s + 1; m <= e - 1; ++m) {
            // Node m takes the part t of the line: (m - s)/(e - s) when even, (Q^k - 1)/(Q^n - 1)
            // with k = m - s and n = e - s otherwise. Example: Q = 2 over three intervals gives t
            // = 1/7 and 3/7.
            const double t = q == 0.0 ? static_cast<double>(m - s) / (e - s)
                                      : (std::pow(Q, m - s) - 1.0) / (std::pow(Q, e - s) - 1.0);
            Pt p = a + t * (b - a);
            if (polar != nullptr) {
                // On a POLAR line radius and angle both move linearly with t: ends (1, 0) and (0,
                // 1) about (0, 0) put t = 0.5 at (0.707, 0.707), not at the chord's midpoint.
                const double r = r1 + t * (r2 - r1), angle = t1 + t * dt;
                p = pw + Pt{r * std::cos(angle), r * std::sin(angle)};
            }
            at_node(current_, I(m), J(m)) = p;
        }
    }
}

void Gen::reflect_line(const std::string& from, int i1, int j1, int i2, int j2, Pt p, double a,
                       int ib, int jb, int ie, int je) {
    tool("REFLECT-LINE");
    const Pt pw = at(p);
    const double A = read_back(a);
    record(ij(i1, j1, i2, j2) + ",LINE=" + xy(pw) + "," + num(A) + "," + std::to_string(ib) + "," +
           std::to_string(jb) + "," + std::to_string(ie) + "," + std::to_string(je) +
           ",FROM=" + from);
    const int si = ie > ib ? 1 : ie < ib ? -1 : 0, sj = je > jb ? 1 : je < jb ? -1 : 0;
    // The mirror line passes through the point at angle A; its second point lies one unit along
    // it.
    const Pt q = pw + unit_at(A);
    for (int j = j1; j <= j2; ++j)
        for (int i = i1; i <= i2; ++i) {
            const Pt src = at_node(from, i, j);
            at_node(current_, ib + (i - i1) * si, jb + (j - j1) * sj) = mirrored(src, pw, q);
        }
}

void Gen::reflect_side(int i1, int j1, int i2, int j2, int side) {
    tool("REFLECT-SIDE");
    record(ij(i1, j1, i2, j2) + ",SIDE=" + std::to_string(side));
    // Sides are numbered 1 bottom (J = j1), 2 right (I = i2), 3 top (J = j2) and 4 left (I = i1);
    // side must be 1 to 4. The line through the side's two end nodes is the mirror.
    const int ends[4][4] = {{i1, j1, i2, j1}, {i2, j1, i2, j2}, {i2, j2, i1, j2}, {i1, j2, i1, j1}};
    const int* e = ends[side - 1];
    const Pt a = at_node(current_, e[0], e[1]), b = at_node(current_, e[2], e[3]);
    for (int j = j1; j <= j2; ++j)
        for (int i = i1; i <= i2; ++i) {
            int it = i, jt = j;
            // The image lies as far beyond the side as the source lies before it: side 2 with i2 =
            // 4 sends I = 3 to 5 and I = 2 to 6, while grid points on the side keep their slot.
            if (side == 1) jt = 2 * j1 - j;
            if (side == 2) it = 2 * i2 - i;
            if (side == 3) jt = 2 * j2 - j;
            if (side == 4) it = 2 * i1 - i;
            const Pt src = at_node(current_, i, j);
            at_node(current_, it, jt) = mirrored(src, a, b);
        }
}

void Gen::tie(const std::string& from, int i1, int j1, int i2, int j2, int ti1, int tj1, int ti2,
              int tj2) {
    tool("TIE");
    record(ij(i1, j1, i2, j2) + ",TO," + std::to_string(ti1) + "," + std::to_string(tj1) + "," +
           std::to_string(ti2) + "," + std::to_string(tj2) + ",FROM=" + from);
    // Both lines are walked in step, each in its own direction, for as many intervals as the
    // source spans; the target line needs at least as many.
    const int n = std::max(std::abs(i2 - i1), std::abs(j2 - j1));
    auto sign = [](int d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
    for (int p = 0; p <= n; ++p) {
        const int si = i1 + p * sign(i2 - i1), sj = j1 + p * sign(j2 - j1);
        const int ti = ti1 + p * sign(ti2 - ti1), tj = tj1 + p * sign(tj2 - tj1);
        // Region `from`'s nodes take the current region's positions exactly, so the coincidence
        // test in finish joins them.
        const Pt target = at_node(current_, ti, tj);
        at_node(from, si, sj) = target;
    }
}

void Gen::arc(int i1, int j1, int i2, int j2, ArcForm form, Pt pole, double r, double t1, double t2,
              int n) {
    const Pt pw = at(pole);
    const double R = len(r);
    std::vector<Pt> pts;
    std::vector<double> ts;
    for (int k = 0; k < n; ++k) {
        // Angles step evenly from t1 to t2 and are read back as the deck writes them; n must be at
        // least 2. The XY and file forms read back each coordinate too, while RT points are
        // rebuilt from pole, radius and angle.
        const double t = read_back(t1 + (t2 - t1) * k / (n - 1));
        ts.push_back(t);
        pts.push_back(form == ArcForm::rt ? pw + R * unit_at(t)
                                          : Pt{read_back(pw.x + R * unit_at(t).x),
                                               read_back(pw.y + R * unit_at(t).y)});
    }
    if (form == ArcForm::file) {
        tool("ARC-FILE");
        // Each file arc gets its own name and data file: the point count on the first line, then
        // one x y pair per line.
        const std::string name = "ARC" + std::to_string(++arc_files_);
        std::string data = std::to_string(n) + "\n";
        for (const Pt& p : pts) data += num(p.x) + " " + num(p.y) + "\n";
        files_["data/arc" + std::to_string(arc_files_)] = data;
        record("FILE=" + name + "," + ij(i1, j1, i2, j2));
    } else {
        tool("ARC-POINTS");
        std::string points;
        if (form == ArcForm::rt) {
            record("POINT=" + std::to_string(n) + "," + ij(i1, j1, i2, j2) + ",PS=" + xy(pw));
            points = "RT";
            for (double t : ts) points += "," + num(R) + "," + num(t);
        } else {
            record("POINT=" + std::to_string(n) + "," + ij(i1, j1, i2, j2));
            points = "XY";
            for (const Pt& p : pts) points += "," + xy(p);
        }
        record(points);
    }
    // Points at equal angles are equally far apart along the chords, so the
    // nodes, equally spaced in chord length, fall on every (n-1)/m-th point.
    const auto line = line_points(i1, j1, i2, j2);
    const int m = static_cast<int>(line.size()) - 1;
    for (int p = 0; p <= m; ++p) {
        const auto [i, j] = line[p];
        // Example: n = 9 points on a line of m = 4 intervals: the nodes take points 0, 2, 4, 6 and
        // 8.
        at_node(current_, i, j) = pts[p * (n - 1) / m];
    }
}

void Gen::mesh_file(const std::string& text, std::vector<Pt> nodes,
                    std::vector<std::array<int, 4>> elements) {
    // The file's nodes and elements replace the model, and from_file_ makes model_elements and
    // finish use them instead of blocks.
    tool("FILE");
    files_["data/mesh"] = text;
    model_ = std::move(nodes);
    file_elements_ = std::move(elements);
    from_file_ = true;
}

//// finishing a case ////

// The node records of every region, in an order drawn among those that
// follow the regions they need.
std::string Gen::write_nodes() {
    // Each round draws one region among those whose every `after` region is done and runs its
    // body. The bodies place the model's nodes as they write, so the model exists only after this
    // call. order_ keeps the drawn order for the description.
    std::vector<Chunk> left = chunks_;
    std::set<std::string> done;
    while (!left.empty()) {
        std::vector<std::size_t> ready;
        for (std::size_t k = 0; k < left.size(); ++k)
            if (std::all_of(left[k].after.begin(), left[k].after.end(),
                            [&done](const std::string& r) { return done.count(r) != 0; }))
                ready.push_back(k);
        const std::size_t k = ready[pick(0, static_cast<int>(ready.size()) - 1)];
        current_ = left[k].region;
        // Clearing named_ makes the region's first record carry its name.
        named_ = false;
        left[k].body();
        done.insert(current_);
        order_.push_back(current_);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return text_.str();
}

// The element blocks in a shuffled order, each with its loops in either order.
std::string Gen::write_elements() {
    // A copy is shuffled, so blocks_ keeps the order that model_elements and write_lines rely on.
    std::vector<Block> blocks = blocks_;
    std::shuffle(blocks.begin(), blocks.end(), rng_);
    std::ostringstream s;
    for (const Block& b : blocks) {
        const std::string iloop = "ILOOP=" + std::to_string(b.ni) + "\n";
        const std::string jloop = "JLOOP=" + std::to_string(b.nj) + "\n";
        // Each block gives its loop counts, in a drawn order, then the element kind with its first
        // grid point and its region.
        s << (coin() ? iloop + jloop : jloop + iloop) << (quadr_ ? "QUADR," : "LINEAR,") << b.i0
          << "," << b.j0 << ",REGION=" << b.region << "\nENDLOOPS\n";
    }
    return s.str();
}

std::vector<ModelElement> Gen::model_elements() const {
    std::vector<ModelElement> out;
    // File elements carry only their four corners; positions 4 to 8 stay unset, which finish
    // allows for by taking them as LINEAR.
    if (from_file_) {
        for (const auto& v : file_elements_) {
            ModelElement e;
            for (int k = 0; k < 4; ++k) {
                e.nodes.push_back(v[k]);
                e.at[k] = model_[v[k]];
            }
            out.push_back(e);
        }
        return out;
    }
    const int st = quadr_ ? 2 : 1;
    // Grid offsets of the nine nodes, in the element's order, in steps of st/2.
    static const int di[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, dj[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    // Elements follow blocks_ in order, with element (a, c) at a * nj + c within its block;
    // write_lines counts on that order.
    for (const Block& b : blocks_) {
        const auto& slots = slots_.at(b.region);
        for (int a = 0; a < b.ni; ++a)
            for (int c = 0; c < b.nj; ++c) {
                ModelElement e;
                for (int k = 0; k < 9; ++k) {
                    if (!quadr_ && k >= 4) break;
                    // LINEAR: st = 1, and di * st / 2 turns corner offsets 0 and 2 into 0 and 1.
                    // QUADR: st = 2 keeps the offsets, so element (a, c) spans grid points i0 + 2a
                    // to i0 + 2a + 2.
                    const int i = b.i0 + a * st + di[k] * st / 2,
                              j = b.j0 + c * st + dj[k] * st / 2;
                    const int id = slots.at({i, j});
                    e.nodes.push_back(id);
                    e.at[k] = model_[id];
                }
                if (!quadr_) {
                    // LINEAR elements get straight mid-sides and the corners' mean as centre, so
                    // every element holds nine positions.
                    for (int k = 0; k < 4; ++k) e.at[k + 4] = 0.5 * (e.at[k] + e.at[(k + 1) % 4]);
                    e.at[8] = 0.25 * (e.at[0] + e.at[1] + e.at[2] + e.at[3]);
                }
                out.push_back(e);
            }
    }
    return out;
}

// The lines of the BOUNDARY level: along each side of each block, every run of
// element sides that no other element shares (or every side, for the invalid
// families), numbered 2 (Robin) or 3 (Neumann) at random, the regions and
// their lines in a shuffled order.
std::string Gen::write_lines(const std::vector<ModelElement>& elements,
                             const std::vector<int>& same) {
    std::map<std::pair<int, int>, int> count;
    // Sides are keyed by their joined node numbers in increasing order. A side met from two
    // elements, in one block or across blocks, counts twice; a side met once lies on the boundary.
    auto key = [&same](int a, int b) {
        const int p = same[a], q = same[b];
        return std::make_pair(std::min(p, q), std::max(p, q));
    };
    for (const ModelElement& e : elements)
        for (int k = 0; k < 4; ++k) ++count[key(e.nodes[k], e.nodes[(k + 1) % 4])];
    std::map<std::string, std::vector<std::string>> lines;
    const int st = quadr_ ? 2 : 1;
    std::size_t first = 0;
    for (const Block& b : blocks_) {
        auto element = [&](int a, int c) -> const ModelElement& {
            return elements[first + (a * b.nj + c)];
        };
        // Side k of the block: its element sides in order, each with the grid
        // points of its ends.
        for (int k = 0; k < 4; ++k) {
            const int n = k % 2 == 0 ? b.ni : b.nj;
            int run = -1;
            // m runs to n so that a run reaching the block's corner is closed by the step past it,
            // where outer stays false.
            for (int m = 0; m <= n; ++m) {
                bool outer = false;
                if (m < n) {
                    // Block side k is 0 the bottom row (c = 0), 1 the right column (a = ni - 1), 2
                    // the top row and 3 the left column. Element side k lies on it, and m walks it
                    // by increasing grid index.
                    const int a = k == 0 || k == 2 ? m : k == 1 ? b.ni - 1 : 0;
                    const int c = k == 1 || k == 3 ? m : k == 0 ? 0 : b.nj - 1;
                    const ModelElement& e = element(a, c);
                    const int v1 = e.nodes[k], v2 = e.nodes[(k + 1) % 4];
                    outer = lines_everywhere_ || count[key(v1, v2)] == 1;
                }
                if (outer && run < 0) run = m;
                if (!outer && run >= 0) {
                    int i1, j1, i2, j2;
                    if (k % 2 == 0) {
                        // Example: ni = 3 with bottom elements 0 and 1 shared and 2 outer: the run
                        // opens at m = 2 and closes at m = 3, giving IJ from i0 + 2 st to i0 + 3
                        // st on J = j0.
                        i1 = b.i0 + run * st, i2 = b.i0 + m * st;
                        j1 = j2 = k == 0 ? b.j0 : b.j0 + b.nj * st;
                    } else {
                        j1 = b.j0 + run * st, j2 = b.j0 + m * st;
                        i1 = i2 = k == 3 ? b.i0 : b.i0 + b.ni * st;
                    }
                    // One number on every line of an invalid domain, so that
                    // its refusal is the blocks' own.
                    const int number = lines_everywhere_ ? 2 : pick(2, 3);
                    lines[b.region].push_back("BOUNDARY=" + std::to_string(number) + "," +
                                              ij(i1, j1, i2, j2));
                    run = -1;
                }
            }
        }
        first += (b.ni * b.nj);
    }
    // Robin on one line at least: with Neumann alone only the term u of the
    // equation, which weighs the square of the size, would fix u's level.
    bool robin = false;
    for (const auto& [r, l] : lines)
        for (const std::string& line : l) robin = robin || line.rfind("BOUNDARY=2,", 0) == 0;
    // lines is ordered by region name, so the alphabetically first region's first line becomes
    // Robin; position 9 is the number after "BOUNDARY=".
    if (!robin && !lines.empty()) lines.begin()->second.front().replace(9, 1, "2");
    std::vector<std::string> regions;
    for (const auto& [r, l] : lines) regions.push_back(r);
    // The regions, then each region's lines, are shuffled, so their order in the deck varies from
    // case to case.
    std::shuffle(regions.begin(), regions.end(), rng_);
    std::ostringstream s;
    for (const std::string& r : regions) {
        std::vector<std::string> l = lines[r];
        std::shuffle(l.begin(), l.end(), rng_);
        s << "REGION=" << r << "\n";
        for (const std::string& line : l) s << line << "\n";
    }
    return s.str();
}

DomainCase Gen::finish(std::uint64_t seed, int number, const char* family, bool valid,
                       const std::string& refusal) {
    DomainCase c;
    c.seed = seed;
    c.number = number;
    c.family = family;
    c.valid = valid;
    c.refusal = refusal;
    c.size = s_;
    std::string geometry;
    std::vector<ModelElement> elements;
    std::vector<int> same;
    if (from_file_) {
        // A mesh file is taken as LINEAR, whatever was drawn, and each of its nodes stands for
        // itself, with no coincidence test.
        geometry = "GEOMETRY\nFILE=MESH\nEND\n";
        // This must precede element_area below, because file elements carry only their corners.
        quadr_ = false;
        elements = model_elements();
        for (std::size_t k = 0; k < model_.size(); ++k) same.push_back(static_cast<int>(k));
    } else {
        // model_elements reads the grid slots that write_nodes fills, so the node records come
        // first.
        const std::string nodes = write_nodes();
        const std::string blocks = write_elements();
        elements = model_elements();
        // Nodes that the tools mean to be one: within a part in 1E9 of the
        // size, where the nearest distinct nodes lie 1E-7 of it apart.
        const double tol = 1e-9 * s_;
        // Each node points to the first earlier node that still stands for itself and lies within
        // tol in both coordinates, or else to itself; size 1E4 gives tol 1E-5. Every pair is
        // compared, so the cost grows with the square of the nodes.
        for (std::size_t k = 0; k < model_.size(); ++k) {
            same.push_back(static_cast<int>(k));
            for (std::size_t m = 0; m < k; ++m)
                if (same[m] == static_cast<int>(m) && std::fabs(model_[k].x - model_[m].x) <= tol &&
                    std::fabs(model_[k].y - model_[m].y) <= tol) {
                    same[k] = static_cast<int>(m);
                    break;
                }
        }
        geometry = "GEOMETRY\nNODES\n" + nodes + "END\nELEMENT\n" + blocks + "END\nBOUNDARY\n" +
                   write_lines(elements, same) + "END\nEND,GRID=DOMAIN\n";
    }
    std::set<int> used;
    double shortest = HUGE_VAL, largest = 0.0, thin = 0.0;
    for (std::size_t n = 0; n < elements.size(); ++n) {
        const ModelElement& e = elements[n];
        // One unknown per joined node that any element uses: all nine for QUADR, the corners for
        // LINEAR.
        for (int id : e.nodes) used.insert(same[id]);
        bool sound = true;
        const double area = element_area(e, quadr_, sound);
        if (!sound && c.fault.empty())
            c.fault = "element " + std::to_string(n + 1) + " of the model folds or turns clockwise";
        c.area += area;
        double longest = 0.0;
        for (int k = 0; k < 4; ++k) {
            const Pt a = e.at[k], b = e.at[(k + 1) % 4];
            // For QUADR a side spans two node intervals, so half its length is the node spacing.
            shortest = std::min(shortest, norm(b - a) / (quadr_ ? 2.0 : 1.0));
            longest = std::max(longest, norm(b - a));
            largest = std::max({largest, std::fabs(a.x), std::fabs(a.y)});
        }
        // The element's thickness h = area / longest side: area / h^2.
        thin += longest * longest / area;
    }
    c.unknowns = static_cast<int>(used.size());
    c.shortest_side = shortest;
    c.largest_coordinate = largest;
    c.thickness_weight = std::sqrt(thin);

    // u = ((x - x0) + 2 (y - y0)) / size about the unit domain's origin: ERREST
    // before SOLVE measures u itself (its H1 seminorm gives the area), after it
    // the error of the solution, which holds u exactly.
    const Pt origin = at({0.0, 0.0});
    // grad u = (1/S, 2/S), so the squared H1 seminorm of u is 5 area / S^2: with S = 1 and area 2
    // it is 10.
    const std::string run = "%\nS=" + num(s_) + "\nXC=" + num(origin.x) + "\nYC=" + num(origin.y) +
                            "\nOMEGA=((X-XC)+(2*(Y-YC)))/S\nOMEGAX=1/S\nOMEGAY=2/S\nOMEGAXX=0\n"
                            "OMEGAXY=0\nOMEGAYY=0\n%\n"
                            "EXECUTE\nNDIMEN=2\nNRBREAKS=0\nERREST\nSOLVE\nERREST\nQUIT\n";
    c.project.files = files_;
    // The deck holds the STANDARD and HEAT lines, the geometry and the run, with the tools' data
    // files beside it.
    c.project.files["decks/job.com"] = "STANDARD\nHEAT\n" + geometry + run;
    c.project.input = "job\n";
    c.tools.assign(tools_.begin(), tools_.end());

    std::string order;
    for (const std::string& r : order_) order += (order.empty() ? "" : " ") + r;
    // The description repeats every drawn choice, so a failing case can be recognised and made
    // again from its seed and number.
    c.description = "seed " + std::to_string(seed) + " case " + std::to_string(number) + ": " +
                    family + ", size " + sci(s_, 0) + ", moved by (" + fixed(shift_.x) + "," +
                    fixed(shift_.y) + ") sizes, first element " + sci(g_) + " of its line, " +
                    (quadr_ ? "QUADR" : "LINEAR") +
                    (order.empty() ? "" : ", regions generated " + order) + note_;
    return c;
}

}  // namespace kavren::e2e::domains
