// The default settings sweep of the whole DSDP 607 model (23 tie points, 60
// settings, each the whole model and 21 leave-one-out folds) on every core.
#include <benchmark/benchmark.h>

#include "quality/sweep.h"
#include "quality/sweep_grid.h"
#include "real_records.h"

namespace {

void DefaultSweep607(benchmark::State& state) {
    const lumbo::bench::RealRecord record = lumbo::bench::LoadRealRecord(LUMBO_SOURCE_DIR, "607", 250);
    const auto settings = lumbo::ExpandGrid(lumbo::DefaultGrid());
    for (auto _ : state) {
        const lumbo::SweepResult sweep = lumbo::RunSweep(record.snapshot, settings);
        benchmark::DoNotOptimize(sweep.settings.data());
    }
    state.counters["settings"] = static_cast<double>(settings.size());
}
BENCHMARK(DefaultSweep607)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
