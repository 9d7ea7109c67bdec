// Whole alignment runs on synthetic sub-models of realistic size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "align/run_tuning.h"
#include "core/controls.h"
#include "core/memory_view.h"
#include "core/time_model.h"
#include "core/working_state.h"

namespace {

using namespace lumbo;

// Target: astronomical-like periods sampled every 0.1 time units; data: the
// target seen through a varying sedimentation rate, with noise, one sample
// per depth unit. One sub-model from (0, 0) to (nData - 1, (nTarget - 1) / 10).
void BuildSubModel(WorkingState& state, MemoryView& view, int nData, int nTarget) {
    InitialiseWorkingState(state);
    std::mt19937 random(12345);
    std::normal_distribution<double> noise(0.0, 0.2);
    const double span = (nTarget - 1) * 0.1;
    auto target = [](double t) {
        return std::sin(2 * M_PI * t / 41) + 0.6 * std::sin(2 * M_PI * t / 23) + 0.4 * std::sin(2 * M_PI * t / 19);
    };
    for (int k = 0; k < nTarget + 10; ++k) {
        state.Target_T.push_back(k * 0.1);
        state.Target.push_back(target(k * 0.1));
    }
    for (int i = 0; i < nData; ++i) {
        const double u = static_cast<double>(i) / (nData - 1);
        const double age = span * (u + 0.05 * std::sin(2 * M_PI * 3 * u));
        state.Data_T.push_back(i);
        state.Data.push_back(target(age) + noise(random));
    }
    state.Data_Original = state.Data;
    state.Target_Original = state.Target;
    state.N_Data = nData;
    state.N_Target = static_cast<int32_t>(state.Target.size());
    state.TModel = {0.0, static_cast<double>(nData - 1)};
    state.TModel_T = {0.0, span};
    state.N_TModel = 2;
    state.MyParams.assign(1, TMyParams{});
    BuildInitialResult(state, view);
}

void RunCase(benchmark::State& bench, int nData, int nTarget, const char* minRate, int method, const char* window) {
    WorkingState state;
    MemoryView view;
    BuildSubModel(state, view, nData, nTarget);
    // Data step 1 and maximum rate 10 give a target step of 0.1, so the grids
    // are nData by about nTarget; MaxV / MinV sets N_Local.
    view.SetText(Control::Edit3, "1");
    view.SetText(Control::Edit2, "10");
    view.SetText(Control::Edit1, minRate);
    view.SetText(Control::Edit4, window);
    SelectCostMethod(state, view, method);
    for (auto _ : bench) {
        if (RunTuning(state, view) != RunOutcome::Completed) bench.SkipWithError("run refused");
    }
    bench.counters["N_Data1"] = state.N_Data1;
    bench.counters["N_Target1"] = state.N_Target1;
    bench.counters["N_Local"] = state.N_Local;
}

void BM_Euclide_1000x10000_NLocal50_Window1(benchmark::State& bench) { RunCase(bench, 1000, 10000, "0.2", 0, "1"); }
void BM_Correlation_1000x10000_NLocal50_Window20(benchmark::State& bench) {
    RunCase(bench, 1000, 10000, "0.2", 1, "20");
}

BENCHMARK(BM_Euclide_1000x10000_NLocal50_Window1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Correlation_1000x10000_NLocal50_Window20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
