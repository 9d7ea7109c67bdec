// The Taner filter on long series: a million samples, a power of ten and a
// prime length, through the transform of any length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "prep/taner_filter.h"

namespace {

std::vector<double> NoisyCycles(size_t n) {
    std::mt19937 random(2024);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> x(n);
    for (size_t t = 0; t < n; ++t) {
        const double z = 0.01 * static_cast<double>(t);
        x[t] = std::sin(2 * M_PI * z / 4.1) + 0.6 * std::sin(2 * M_PI * z / 2.3) + noise(random);
    }
    return x;
}

// The band a series starts with (0 to its Nyquist frequency, every bin
// computed), and a narrow band of one cycle, at a spacing of 0.01 and the
// roll-off 10^10.
void Filter(benchmark::State& state, double fl, double fh) {
    const auto n = static_cast<size_t>(state.range(0));
    const std::vector<double> x = NoisyCycles(n);
    for (auto _ : state) {
        std::vector<double> y = lumbo::TanerFilter(x, 0.01, fl, fh, 1e10);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
void BM_TanerWholeBand(benchmark::State& state) { Filter(state, 0, 50); }
void BM_TanerNarrowBand(benchmark::State& state) { Filter(state, 0.2, 0.3); }
BENCHMARK(BM_TanerWholeBand)->Arg(1000000)->Arg(1000003)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TanerNarrowBand)->Arg(1000000)->Arg(1000003)->Unit(benchmark::kMillisecond);

}  // namespace
