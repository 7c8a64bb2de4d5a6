// The copy of a run's state that a project left for another keeps, and its
// return: made and put back for the state a run starts with, and for the
// unit square read from GEOMETRY records (4 x 4 bilinear elements) and refined
// to 4096 elements, with the bytes each copy takes beside the bytes of the
// records it covers.
#include <benchmark/benchmark.h>

#include "bench_project.hpp"
#include "records/mesh.hpp"
#include "records/reset.hpp"

namespace kavren {
namespace {

const char* const kConfig = "MODE=COMMAND\nDISPLAY=MONO\nCUSTOM=0\nEND\n";

// The state of the case: range 0 the run's start, 1 the refined square.
bool build_state(benchmark::State& state) {
    bench_project();
    if (state.range(0) == 0) return true;
    bench_geometry();
    refine_every_element(4);
    if (cdata.NRELEM != 4096) {
        state.SkipWithError("the mesh is not 4096 elements");
        return false;
    }
    return true;
}

void counters(benchmark::State& state, const RunStateCopy& copy) {
    std::size_t records = 0;
    for (const RunStateRecord& r : run_state_records()) records += r.bytes.size();
    state.counters["copy_bytes"] = static_cast<double>(copy.bytes());
    state.counters["record_bytes"] = static_cast<double>(records);
    state.counters["elements"] = cdata.NRELEM;
}

void BM_copy_run_state(benchmark::State& state) {
    BenchScratch scratch("kept", kConfig, kUnitSquareGeometry);
    if (!build_state(state)) return;
    for (auto _ : state) {
        RunStateCopy copy = copy_run_state();
        benchmark::DoNotOptimize(copy);
    }
    counters(state, copy_run_state());
}
BENCHMARK(BM_copy_run_state)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_put_back_run_state(benchmark::State& state) {
    BenchScratch scratch("kept", kConfig, kUnitSquareGeometry);
    if (!build_state(state)) return;
    const RunStateCopy copy = copy_run_state();
    for (auto _ : state) put_back_run_state(copy);
    counters(state, copy);
}
BENCHMARK(BM_put_back_run_state)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavren
