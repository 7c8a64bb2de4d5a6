#include "records/reset.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "records/control.hpp"
#include "records/debug.hpp"
#include "records/deform.hpp"
#include "records/dimen.hpp"
#include "records/errmap.hpp"
#include "records/estimate.hpp"
#include "records/estimator.hpp"
#include "records/eval.hpp"
#include "records/execute.hpp"
#include "records/fem.hpp"
#include "records/field.hpp"
#include "records/frontal.hpp"
#include "records/geometry.hpp"
#include "records/io.hpp"
#include "records/mesh.hpp"
#include "records/plot.hpp"
#include "records/post.hpp"
#include "records/meshgen.hpp"
#include "records/preso.hpp"
#include "records/problem.hpp"
#include "records/savefile.hpp"
#include "records/solver.hpp"
#include "records/window.hpp"

namespace kavren {

namespace {

// Builds a record afresh in its place: no copy of a large record on the
// stack, and every member takes its declared initial value.
template <typename R>
void fresh(R& record) {
    std::destroy_at(&record);
    std::construct_at(&record);
}

int g_run = 0;

// Calls f on every record that the commands of a run build, once each and
// always in the same order, so that one list serves the fresh start of a run,
// the copy of its state and the copy put back: the problem chosen (cmode,
// whose mode is the configuration's), the state flags and the solution's
// generations, the last long word, what the plots keep, the mesh database,
// the generator, the element, solver, estimator, driver and save-file
// records, and the debug switches. A record the commands of a run build joins
// this list, and nothing else: it is then built afresh, copied and put back.
// It must be trivially copyable, since a copy holds its bytes.
template <typename F>
void each_run_record(F&& f) {
    auto each = [&f](auto&... records) { (f(records), ...); };
    each(cmode, ctitle, cflags, csolst, cestdefs);
    // plot.hpp: the legend queue and what the plots keep between calls.
    each(clegend, cgraph, cgrafs, cartco, cxyplot);
    each(cdefor, cdefor2, cpost, cdrprof, cdrprof2);
    // field.hpp: what the field plots keep; the facet store.
    each(cfield, cworksp);
    // errmap.hpp: what the error maps keep.
    each(cdiserr, cestdisp, cestdisr, cerrhist);
    // The mesh database, the generator and the GEOMETRY state.
    each(cdata, cpoint, celem, ctree, cneig, cnode, cnu, icolu, cuold, cunew, ceqsys, csymet, cdec,
         cside, cinigeo);
    each(cnodet, ccon, ccon2, idfc, trans, elemij, cregio, csetf, cprofi, cbcons, cbcons1, cbcons2,
         celem0, cgeomtyp, cgridcv, x1, noeud, tb06b, tg04b, tg03b);
    each(cgeost, cmshst, locals, cgendr, shp);
    // fem.hpp: the current-point records; the start-up tables stay.
    each(cmelem, cbelem, celsize1, celsize2, cboint, csymtr);
    // The solver, the estimator, the driver, the save file and the debug switches.
    each(surfc2, cwrksp, ciwork, cdesve, ciaele, cxkyk, celsize);
    each(cerrest, cerresi, cndimen, cexecute, cpreso, cbound, cslvdefs);
    each(cmelemb, cdelemb1, cdelemb2, cblank, cxk, cestdbg, cerrcon, cerr1, cerrconb, cerrconc,
         cerr3);
    each(cbuff1, cbuff2, cdump, cstore);
    each(cdbg, cdbg1, surfc1);
}

// Calls f on every record of the calculator's store and the evaluator's
// tables, as each_run_record does: the session keeps them through a replay
// (which starts the store again from its own mark, restart_store), a project
// left for another keeps its own.
template <typename F>
void each_store_record(F&& f) {
    auto each = [&f](auto&... records) { (f(records), ...); };
    // control.hpp: the expressions' count and texts; eval.hpp: the symbol
    // tables, the store and what is known of it.
    each(clac1c, calc1a);
    each(b1, b2, b3, b3a, b4, b5, b6, calc1b, cvassn, cstknw, cexpts);
}

// What stays with the session, whatever its commands do: the command language
// and the reader, the history, the configuration, the project's names and the
// run states kept for the projects left, the user stamp's name, the window
// and its plot scale, the calculator's store with the evaluator's tables, and
// the compilation under way, which each compilation starts afresh.
void fresh_session() {
    auto each = [](auto&... records) { (fresh(records), ...); };
    // io.hpp, control.hpp: the command language and the session.
    each(iodati, iodata, iodatc, cinout, cbinrec, replay, chelp, errcomc, errcom, creadst, cechold);
    each(machine, display, custo, cpname, cflnam, cuser);
    each(cinput, cbuftext, cmenu, cmenu2, mstack, iwindo, wsize, claser, cxmin);
    // window.hpp: the plot scale, the screen driver and the PostScript writer.
    each(cscale, iscaler, lscale, iscale, cpicksc, viewport, credraw, clmap, xgmovs, wplotinf);
    fresh(ccompl);
    each_store_record([](auto& r) { fresh(r); });
}

// What the commands of a run build, afresh; the mode stays the configuration's.
void fresh_run_state() {
    const int imenu = cmode.IMENU;
    each_run_record([](auto& r) { fresh(r); });
    cmode.IMENU = imenu;
}

//// the copy of a run's state ////

// A copy holds each record as stretches of 8-byte words, each after a
// header: its first word in the record (bits 0-31), its number of words
// (bits 32-59) and its period p (bits 60-63). A stretch of period 0 is held as
// it is: its words follow. A stretch of period p repeats p words, each grown
// by a step of its own every p words: its p first words and their p steps
// follow. One word repeated has period 1 and step 0; a list of free slots,
// each naming the next, has period 1 (two numbers a word) or the words of a
// slot. A header of no words ends the record; the words of no stretch are
// zero. The last word of a record whose size is not a multiple of 8 is its
// last bytes, the rest zero.
using Word = std::uint64_t;
constexpr std::size_t MAX_PERIOD = 8;
// Zeros stand apart from this many words on, and a stretch of period p from
// 2p + MIN_RUN words on: shorter ones cost as much as the header more that
// the words held around them would take.
constexpr std::size_t MIN_RUN = 4;

// The bytes of a record, as words.
class RecordWords {
  public:
    explicit RecordWords(std::span<std::byte> bytes) : bytes_(bytes) {}
    std::size_t size() const { return (bytes_.size() + sizeof(Word) - 1) / sizeof(Word); }
    Word get(std::size_t i) const {
        Word w = 0;
        const std::byte* at = bytes_.data() + i * sizeof(Word);
        if ((i + 1) * sizeof(Word) <= bytes_.size())
            std::memcpy(&w, at, sizeof(Word));  // one load: the whole word is the record's
        else
            std::memcpy(&w, at, width(i));
        return w;
    }
    // The first word at or after i that is not zero, as far as whole words
    // go; most of a record is zeros, passed over here eight words at a time.
    std::size_t zeros_from(std::size_t i) const {
        const std::size_t whole = bytes_.size() / sizeof(Word);
        for (; i + 8 <= whole; i += 8) {
            Word any = 0;
            for (std::size_t k = 0; k < 8; ++k) any |= get(i + k);
            if (any != 0) break;
        }
        while (i < whole && get(i) == 0) ++i;
        return i;
    }
    // The end of the stretch of period p from i: each word is the word p
    // before it grown by the step of its place, which the first 2p words
    // give. i itself when fewer than 2p words follow.
    std::size_t period_end(std::size_t i, std::size_t p) const {
        if (i + 2 * p > size()) return i;
        std::size_t k = i + 2 * p;
        while (k < size() && get(k) - get(k - p) == get(k - p) - get(k - 2 * p)) ++k;
        return k;
    }
    void put(std::size_t i, Word w) { std::memcpy(bytes_.data() + i * sizeof(Word), &w, width(i)); }
    void put(std::size_t first, std::size_t n, const Word* words) {
        std::memcpy(bytes_.data() + first * sizeof(Word), words, span_bytes(first, n));
    }
    void zero(std::size_t first, std::size_t end) {
        std::memset(bytes_.data() + first * sizeof(Word), 0, span_bytes(first, end - first));
    }

  private:
    std::size_t width(std::size_t i) const {
        return std::min(sizeof(Word), bytes_.size() - i * sizeof(Word));
    }
    std::size_t span_bytes(std::size_t first, std::size_t n) const {
        return std::min(n * sizeof(Word), bytes_.size() - first * sizeof(Word));
    }
    std::span<std::byte> bytes_;
};

Word header(std::size_t first, std::size_t n, std::size_t period) {
    return Word(first) | Word(n) << 32 | Word(period) << 60;
}

// Writes the stretches of one record through out(word), which counts them or
// stores them.
template <typename Out>
void encode(const RecordWords& record, Out&& out) {
    const std::size_t size = record.size();
    std::size_t held = 0;  // the first word of the stretch held as it is
    auto hold_to = [&](std::size_t end) {
        if (end == held) return;
        out(header(held, end - held, 0));
        for (std::size_t i = held; i < end; ++i) out(record.get(i));
    };
    for (std::size_t i = 0; i < size;) {
        if (record.get(i) == 0) {
            const std::size_t end = record.zeros_from(i + 1);
            if (end - i >= MIN_RUN || end == size) {
                hold_to(i);
                held = i = end;
                continue;
            }
        }
        // The period that saves the most words, if any saves some.
        std::size_t period = 0, end = i, saved = 0;
        for (std::size_t p = 1; p <= MAX_PERIOD; ++p) {
            const std::size_t e = record.period_end(i, p);
            if (e - i >= 2 * p + MIN_RUN && e - i - 2 * p > saved) {
                period = p;
                end = e;
                saved = e - i - 2 * p;
            }
        }
        if (period == 0) {
            ++i;
            continue;
        }
        hold_to(i);
        out(header(i, end - i, period));
        for (std::size_t k = i; k < i + period; ++k) out(record.get(k));
        for (std::size_t k = i; k < i + period; ++k) out(record.get(k + period) - record.get(k));
        held = i = end;
    }
    hold_to(size);
    out(Word{0});
}

// Reads back the stretches of one record from next, and returns where they
// end.
const Word* decode(const Word* next, RecordWords record) {
    std::size_t done = 0;
    for (;;) {
        const Word h = *next++;
        const std::size_t first = h & 0xffffffffu, n = (h >> 32) & 0xfffffffu, period = h >> 60;
        if (n == 0) break;
        record.zero(done, first);
        if (period == 0) {
            record.put(first, n, next);
            next += n;
        } else {
            Word word[MAX_PERIOD];
            std::copy(next, next + period, word);
            const Word* step = next + period;
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t r = k % period;
                record.put(first + k, word[r]);
                word[r] += step[r];
            }
            next += 2 * period;
        }
        done = first + n;
    }
    record.zero(done, record.size());
    return next;
}

// A record as the bytes a copy holds. A copy holds its bytes, so a record must
// hold its whole value in them: numbers, fixed arrays, Word8 and Chars texts,
// and no pointer to memory of its own.
template <typename R>
std::span<std::byte> bytes_of(R& record) {
    static_assert(std::is_trivially_copyable_v<R>,
                  "a record of the run state is copied as its bytes: it must be trivially "
                  "copyable (fixed arrays and texts, no std::string or std::vector)");
    static_assert(sizeof(R) / sizeof(Word) < (std::size_t{1} << 28), "a record too large to copy");
    return std::as_writable_bytes(std::span(&record, 1));
}

// Calls f on the bytes of every record a copy holds, in the order it holds them.
template <typename F>
void each_record_bytes(F&& f) {
    auto bytes = [&f](auto& r) { f(bytes_of(r)); };
    each_run_record(bytes);
    each_store_record(bytes);
}

}  // namespace

RunStateCopy copy_run_state() {
    // Measured first, so that the copy is asked for in one piece, and the
    // memory the switch needs at most is what the copy takes.
    std::size_t words = 0;
    each_record_bytes([&words](std::span<std::byte> r) {
        encode(RecordWords(r), [&words](Word) { ++words; });
    });
    RunStateCopy copy;
    copy.stream_.resize(words);
    Word* next = copy.stream_.data();
    each_record_bytes([&next](std::span<std::byte> r) {
        encode(RecordWords(r), [&next](Word w) { *next++ = w; });
    });
    return copy;
}

void put_back_run_state(const RunStateCopy& copy) {
    if (copy.empty()) return;
    // A run of its own: every debug switch registers again, with the
    // breakpoint names put back, and no index of another run stays.
    ++g_run;
    const int imenu = cmode.IMENU;
    // The records come back in the order they were copied.
    const Word* next = copy.stream_.data();
    each_record_bytes([&next](std::span<std::byte> r) { next = decode(next, RecordWords(r)); });
    cmode.IMENU = imenu;
}

std::vector<RunStateRecord> run_state_records() {
    std::vector<RunStateRecord> records;
    auto note = [&records](auto& r) { records.push_back({bytes_of(r), &typeid(r)}); };
    each_run_record(note);
    each_store_record(note);
    return records;
}

int run_number() {
    return g_run;
}

void reset_run() {
    ++g_run;
    fresh_session();
    cmode = Cmode();
    fresh_run_state();
}

void restart_run_state() {
    // A new run for the debug switches too: each routine registers again at
    // its first use, with the breakpoint names that the run gives from now.
    ++g_run;
    fresh_run_state();
}

}  // namespace kavren
