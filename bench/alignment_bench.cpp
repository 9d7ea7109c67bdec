// The three alignment stages (local costs, band and accumulation, path trace
// and placing) of the engine against the plain reference of tests/align, on
// synthetic sub-models of the sizes users align. Each iteration runs the
// reference, then the engine, on matrices allocated beforehand and freed in
// between, and reports both times, their ratio, each one's peak memory and
// whether their results are the same bit for bit.
//
// S  1,000 data x 10,000 target samples, maxRunLength 50, window 1, Euclide
// L  4,000 x 40,000, maxRunLength 50, window 1, Euclide (two 1.28 GB matrices)
// C  2,000 x 20,000, maxRunLength 20, window 20, Correlation
// H  S with hiatuses allowed and elasticity 2
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "align/accumulated_cost.h"
#include "align/lean_matrices.h"
#include "align/local_cost.h"
#include "align/reference_engine.h"
#include "align/run_memory.h"
#include "align/warping_path.h"
#include "core/memory_guard.h"

namespace {

using namespace lumbo;

struct BenchCase {
    int32_t nData, nTarget, nLocal, window, method;
    bool hiatuses;
    long double elasticity;
};

struct SubModel {
    std::vector<double> data, target, targetT;
};

void Standardise(std::vector<double>& values) {
    long double sum = 0;
    for (double v : values) sum += v;
    const long double mean = sum / values.size();
    long double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    const long double deviation = std::sqrt(squares / (values.size() - 1));
    for (double& v : values) v = static_cast<double>((v - mean) / deviation);
}

// Target: eccentricity-, obliquity- and precession-like periods (405, 100,
// 41, 23 and 19 time steps) on a grid of nTarget samples. Data: that signal
// seen through a sedimentation rate that swings by a fifth around its mean,
// with noise, nData samples over the same span. Both standardised.
SubModel Make(const BenchCase& bc) {
    std::mt19937 random(20240611);
    std::normal_distribution<double> noise(0.0, 0.3);
    auto signal = [](double t) {
        const double tau = 6.283185307179586;
        return 0.5 * std::sin(tau * t / 405) + 0.8 * std::sin(tau * t / 100 + 0.3) + std::sin(tau * t / 41 + 1.1) +
               0.7 * std::sin(tau * t / 23 + 2.0) + 0.5 * std::sin(tau * t / 19 + 0.4);
    };
    SubModel m;
    const double span = bc.nTarget - 1;
    for (int32_t j = 0; j < bc.nTarget; ++j) {
        m.targetT.push_back(j);
        m.target.push_back(signal(j));
    }
    for (int32_t i = 0; i < bc.nData; ++i) {
        const double u = static_cast<double>(i) / (bc.nData - 1);
        const double age = span * (u + 0.03 * std::sin(6.283185307179586 * 5 * u));
        m.data.push_back(signal(age) + noise(random));
    }
    Standardise(m.data);
    Standardise(m.target);
    return m;
}

// Resident memory high-water mark of this process, in MB (10^6 bytes), and
// its reset.
double PeakMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0 / 1e6;
    }
    return 0;
}
void ResetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

uint64_t Mix(uint64_t h, const void* bytes, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, p + k, 8);
        h = (h ^ w) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    for (; k < n; ++k) h = (h ^ p[k]) * 0x100000001b3ULL;
    return h;
}

// One fingerprint of everything an alignment produces (the matrices too,
// when it kept them).
uint64_t Fingerprint(const reference::Alignment& a, bool withMatrices = true) {
    uint64_t h = 14695981039346656037ULL;
    if (withMatrices) {
        h = Mix(h, a.cost.Data(), static_cast<size_t>(a.cost.Rows()) * a.cost.Cols() * sizeof(double));
        h = Mix(h, a.d.Data(), static_cast<size_t>(a.d.Rows()) * a.d.Cols() * sizeof(double));
    }
    for (const long double* x : {&a.minCost, &a.maxCost, &a.minD, &a.maxD}) h = Mix(h, x, 10);
    h = Mix(h, a.dLocal.data(), a.dLocal.size() * sizeof(double));
    h = Mix(h, a.runStarts.data(), a.runStarts.size() * sizeof(int32_t));
    h = Mix(h, a.matched.data(), a.matched.size() * sizeof(int32_t));
    h = Mix(h, a.data1T1.data(), a.data1T1.size() * sizeof(double));
    return h;
}

struct Timed {
    double seconds = 0;
    double peakMB = 0;
    uint64_t fingerprint = 0;
    uint64_t results = 0;       // without the matrices
    std::vector<double> cells;  // Cost then D at the sampled places
};

// Places whose cells are compared: every 40th column of 25 rows spread over
// the matrix, and 2,000 places anywhere.
std::vector<std::pair<int32_t, int32_t>> SampledCells(int32_t nTarget, int32_t nData) {
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t r = 0; r < 25; ++r) {
        const int32_t j = static_cast<int32_t>(static_cast<int64_t>(nTarget - 1) * r / 24);
        for (int32_t i = 0; i < nData; i += 40) at.emplace_back(j, i);
    }
    std::mt19937 random(99);
    for (int k = 0; k < 2000; ++k) at.emplace_back(random() % nTarget, random() % nData);
    return at;
}

template <typename Stages>
Timed Measure(const BenchCase& bc, const SubModel& m, Stages stages) {
    ResetPeak();
    reference::Alignment a;
    a.cost.Resize(bc.nTarget, bc.nData);
    a.d.Resize(bc.nTarget, bc.nData);
    const auto start = std::chrono::steady_clock::now();
    stages(a);
    a.data1T1.assign(bc.nData, 0.0);
    for (int32_t i = 0; i < bc.nData; ++i) a.data1T1[i] = m.targetT[a.matched[i]];
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    Timed t;
    t.seconds = elapsed.count();
    t.peakMB = PeakMB();
    t.fingerprint = Fingerprint(a);
    t.results = Fingerprint(a, false);
    for (const auto& [j, i] : SampledCells(bc.nTarget, bc.nData)) t.cells.push_back(a.cost[j][i]);
    for (const auto& [j, i] : SampledCells(bc.nTarget, bc.nData)) t.cells.push_back(a.d[j][i]);
    return t;
}

// The engine's stages with the matrices kept lean, as the run plans them
// for this machine.
Timed MeasureLean(const BenchCase& bc, const SubModel& m) {
    ResetPeak();
    reference::Alignment a;
    const auto start = std::chrono::steady_clock::now();
    const RunMemoryPlan plan = PlanRunMemory(MatrixMode::Lean, false, bc.nTarget, bc.nData, bc.nLocal, bc.window,
                                             bc.method, PhysicalMemoryBytes());
    LeanMatrices lean(CostRows(m.data, m.target, bc.window, bc.method), bc.nLocal, plan.spacing, plan.cacheBytes);
    ComputeLocalCostExtremes(lean.Costs(), a.minCost, a.maxCost, RowEvents{});
    {
        TraceBits bits(bc.nTarget, bc.nData);
        a.dLocal.assign(bc.nLocal, 0.0);
        lean.Accumulate(bits, a.minD, a.maxD, RowEvents{});
        a.runStarts = TraceRunStarts(bits, bc.nTarget, bc.nData, bc.nLocal, bc.elasticity, bc.hiatuses);
    }
    a.matched =
        MatchWithinRunsWith(bc.nTarget, a.runStarts, [&lean](int32_t j, int32_t i) { return lean.CostCell(j, i); });
    a.data1T1.assign(bc.nData, 0.0);
    for (int32_t i = 0; i < bc.nData; ++i) a.data1T1[i] = m.targetT[a.matched[i]];
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    Timed t;
    t.seconds = elapsed.count();
    t.peakMB = PeakMB();
    t.results = Fingerprint(a, false);
    const auto at = SampledCells(bc.nTarget, bc.nData);
    for (const auto& [j, i] : at) t.cells.push_back(lean.CostCell(j, i));
    std::vector<int32_t> rows;
    for (const auto& place : at) rows.push_back(place.first);
    lean.PrepareDRows(rows);
    for (const auto& [j, i] : at) t.cells.push_back(lean.DCell(j, i));
    return t;
}

bool SameCells(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void RunCase(benchmark::State& state, const BenchCase& bc, bool lean = false) {
    const SubModel m = Make(bc);
    const int32_t method = bc.method;
    double referenceSeconds = 0, engineSeconds = 0, referencePeak = 0, enginePeak = 0;
    double leanSeconds = 0, leanPeak = 0;
    bool identical = true;
    for (auto _ : state) {
        const Timed ref = Measure(bc, m, [&](reference::Alignment& a) {
            reference::LocalCosts(m.data, m.target, bc.window, method, a.cost, a.minCost, a.maxCost);
            reference::CloseBand(a.cost, bc.nLocal);
            reference::Accumulate(a.cost, bc.nLocal, a.d, a.dLocal, a.minD, a.maxD);
            a.runStarts = reference::TraceRunStarts(a.d, bc.nLocal, bc.elasticity, bc.hiatuses);
            a.matched = reference::PlaceWithinRuns(a.cost, a.runStarts);
        });
        const Timed engine = Measure(bc, m, [&](reference::Alignment& a) {
            ComputeLocalCosts(m.data, m.target, bc.window, method, a.cost, a.minCost, a.maxCost, RowEvents{});
            CloseBand(a.cost, bc.nLocal);
            AccumulateCosts(a.cost, bc.nLocal, a.d, a.dLocal, a.minD, a.maxD, RowEvents{});
            a.runStarts = TraceRunStarts(a.d, bc.nLocal, bc.elasticity, bc.hiatuses);
            a.matched = MatchWithinRuns(a.cost, a.runStarts);
        });
        state.SetIterationTime(engine.seconds);
        referenceSeconds += ref.seconds;
        engineSeconds += engine.seconds;
        referencePeak = std::max(referencePeak, ref.peakMB);
        enginePeak = std::max(enginePeak, engine.peakMB);
        identical = identical && ref.fingerprint == engine.fingerprint;
        if (lean) {
            const Timed leanRun = MeasureLean(bc, m);
            leanSeconds += leanRun.seconds;
            leanPeak = std::max(leanPeak, leanRun.peakMB);
            identical = identical && leanRun.results == ref.results && SameCells(leanRun.cells, ref.cells);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reference_s"] = referenceSeconds / n;
    state.counters["engine_s"] = engineSeconds / n;
    state.counters["ratio"] = referenceSeconds / engineSeconds;
    state.counters["reference_peak_MB"] = referencePeak;
    state.counters["engine_peak_MB"] = enginePeak;
    state.counters["matrices_MB"] = 2.0 * 8 * bc.nData * static_cast<double>(bc.nTarget) / 1e6;
    if (lean) {
        state.counters["lean_s"] = leanSeconds / n;
        state.counters["lean_peak_MB"] = leanPeak;
    }
    state.counters["identical"] = identical ? 1 : 0;
    if (!identical) state.SkipWithError("engine and reference differ");
}

void BM_S(benchmark::State& state) { RunCase(state, {1000, 10000, 50, 1, 0, false, 100}); }
void BM_L(benchmark::State& state) { RunCase(state, {4000, 40000, 50, 1, 0, false, 100}, true); }
void BM_C(benchmark::State& state) { RunCase(state, {2000, 20000, 20, 20, 1, false, 100}); }
void BM_H(benchmark::State& state) { RunCase(state, {1000, 10000, 50, 1, 0, true, 2}); }

BENCHMARK(BM_S)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_H)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_C)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_L)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
