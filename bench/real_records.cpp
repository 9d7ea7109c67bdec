/*
 * Builds benchmark records whose true age is known at every depth, and scores ages against that
 * truth. LoadRealRecord reads depth and age knots and picks tie points from them.
 * MakeSyntheticCore instead writes data, target and ties from closed-form curves. Both write
 * temporary text files, load them through the core readers in the order data, target, time model,
 * delete them, and snapshot the resulting state. Each record keeps truth (depth to age) and
 * firstTie/lastTie as depths, which TrueRms uses to limit its comparison.
 */
#include "real_records.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "core/memory_view.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "prep/preprocessing.h"

namespace lumbo::bench {
namespace {

// Reads number pairs until the first read fails, so a non-numeric token or a lone trailing number
// ends the list without error; only a file that cannot be opened throws.
std::vector<std::pair<double, double>> ReadPairs(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<std::pair<double, double>> pairs;
    double a, b;
    while (in >> a >> b) pairs.emplace_back(a, b);
    return pairs;
}

}  // namespace

RealRecord LoadRealRecord(const std::string& root, const std::string& name, double spacing, bool invert926) {
    const std::string res = root + "/resources/";
    // Only the exact name "607" selects the DSDP files; any other name takes the ODP 926 example
    // set.
    const bool dsdp = name == "607";
    const auto knots = ReadPairs(dsdp ? root + "/tests/data/DSDP607_LR04agemodel.txt" : res + "tmodel_ex1.txt");
    // The knot file must hold at least one pair, since front() and back() are read unchecked;
    // first is depth and second is age.
    std::vector<std::pair<double, double>> ties{knots.front()};
    if (spacing > 0) {
        // Walks multiples of spacing strictly inside the knots' age range; for example, knot ages
        // 3 to 1210 with spacing 250 give 250, 500, 750 and 1000.
        for (double m = std::ceil(knots.front().second / spacing) * spacing; m < knots.back().second; m += spacing) {
            size_t best = 0;
            for (size_t k = 0; k < knots.size(); ++k) {
                // Strict less-than keeps the earlier knot when two are equally near.
                if (std::fabs(knots[k].second - m) < std::fabs(knots[best].second - m)) best = k;
            }
            // Requiring a depth beyond the last tie drops repeats when two multiples share a
            // nearest knot; excluding the final knot avoids a duplicate, since it is appended
            // after the loop.
            if (knots[best].first > ties.back().first && best + 1 < knots.size()) ties.push_back(knots[best]);
        }
        ties.push_back(knots.back());
    } else {
        // With a spacing of zero or below, the ties come straight from a file; outside 607 that is
        // the knot file itself, so every knot becomes a tie.
        ties = ReadPairs(res + (dsdp ? "tmodel_ex0.txt" : "tmodel_ex1.txt"));  // the example set's own
    }

    RealRecord record;
    record.name = dsdp ? "DSDP 607" : invert926 ? "ODP 926" : "ODP 926 as measured";
    record.spacing = spacing;
    record.tiePoints = static_cast<int>(ties.size());
    record.firstTie = ties.front().first;
    record.lastTie = ties.back().first;
    std::vector<double> x, y;
    for (const auto& k : knots) {
        x.push_back(k.first);
        y.push_back(k.second);
    }
    // Truth interpolates over every knot, not just the ties.
    record.truth.Build(x, y);

    const std::string tieFile = "lumbo_bench_ties_" + name + ".txt";
    {
        std::ofstream out(tieFile);
        // Seventeen significant digits let each double read back unchanged.
        out.precision(17);
        for (const auto& t : ties) out << t.first << ' ' << t.second << '\n';
    }
    WorkingState state;
    InitialiseWorkingState(state);
    MemoryView view;
    // The && chain stops at the first reader that fails; the tie file is removed before the result
    // is checked, so a failed load leaves no file behind.
    const bool loaded = ReadData(state, view, res + (dsdp ? "data_ex0.txt" : "data_ex1.txt")) &&
                        ReadTarget(state, view, res + (dsdp ? "target_ex0.txt" : "target_ex1.txt")) &&
                        ReadTimeModel(state, view, tieFile);
    std::remove(tieFile.c_str());
    if (!loaded) throw std::runtime_error("cannot load " + record.name);
    // Inversion applies only outside 607, after the series choice is set to index 0.
    if (!dsdp && invert926) {
        view.SetSelectedIndex(Control::SeriesChoice, 0);
        InvertSeries(state, view);
    }
    record.snapshot = TakeSnapshot(state, view);
    return record;
}

namespace {

double CoreTarget(double t) {
    return std::sin(2 * M_PI * t / 41) + 0.7 * std::sin(2 * M_PI * t / 23) + 0.5 * std::sin(2 * M_PI * t / 19);
}
// Its derivative is 0.02 + 0.01·sin(2πt/300), a rate between 0.01 and 0.03, so depth always rises;
// CoreDepth(1200) = 24.
double CoreDepth(double t) { return 0.02 * t + 0.01 * 300 / (2 * M_PI) * (1 - std::cos(2 * M_PI * t / 300)); }

}  // namespace

RealRecord MakeSyntheticCore(double spacing, double noise, unsigned seed, bool negated) {
    const double span = 1200;
    std::mt19937 random(seed);
    std::normal_distribution<double> error(0, noise);
    std::vector<double> truthDepths, truthAges;
    // Truth is sampled every 0.25 in age, and truth.Calc interpolates between those points.
    for (double t = 0; t <= span; t += 0.25) {
        truthDepths.push_back(CoreDepth(t));
        truthAges.push_back(t);
    }
    RealRecord record;
    // substr(0, 3) keeps three characters, so noise 0.5 prints as "0.5" and 1.25 as "1.2".
    record.name = std::string(negated ? "synthetic, negated" : "synthetic") + ", noise " + std::to_string(noise).substr(0, 3);
    record.spacing = spacing;
    record.truth.Build(truthDepths, truthAges);
    // The process id and seed keep the file names of concurrent runs apart.
    const std::string tag = std::to_string(::getpid()) + "_" + std::to_string(seed);
    const std::string dataFile = "lumbo_bench_core_data_" + tag + ".txt", targetFile = "lumbo_bench_core_target_" + tag + ".txt",
                      tieFile = "lumbo_bench_core_ties_" + tag + ".txt";
    {
        // The streams close and flush at the closing brace, before the readers open the files.
        std::ofstream data(dataFile), target(targetFile), ties(tieFile);
        data.precision(17);
        target.precision(17);
        ties.precision(17);
        for (int t = 0; t <= span; ++t) target << t << ' ' << CoreTarget(t) << '\n';
        // Data every 0.05 in depth up to CoreDepth(1200) = 24 gives 481 samples; each value is the
        // target at the sample's true age plus noise.
        for (double z = 0; z <= CoreDepth(span); z += 0.05) {
            const double value = CoreTarget(record.truth.Calc(z)) + error(random);
            data << z << ' ' << (negated ? -value : value) << '\n';
        }
        int count = 0;
        // Spacing must be positive or this loop never ends; spacing 100 gives 13 ties, at 0 to
        // 1200.
        for (double t = 0; t <= span; t += spacing) {
            ties << CoreDepth(t) << ' ' << t << '\n';
            ++count;
        }
        record.tiePoints = count;
    }
    record.firstTie = 0;
    record.lastTie = CoreDepth(span);
    WorkingState state;
    InitialiseWorkingState(state);
    MemoryView view;
    const bool loaded =
        ReadData(state, view, dataFile) && ReadTarget(state, view, targetFile) && ReadTimeModel(state, view, tieFile);
    for (const std::string& f : {dataFile, targetFile, tieFile}) std::remove(f.c_str());
    if (!loaded) throw std::runtime_error("cannot make " + record.name);
    record.snapshot = TakeSnapshot(state, view);
    return record;
}

// ages[k] is paired with state.dataDepths[k], so ages must be in data order and no longer than the
// data.
double TrueRms(const RealRecord& record, const std::vector<double>& ages) {
    const WorkingState& state = record.snapshot.state;
    long double sum = 0;
    int n = 0;
    for (size_t k = 0; k < ages.size(); ++k) {
        const double z = state.dataDepths[k];
        if (z < record.firstTie || z > record.lastTie) continue;
        const double e = ages[k] - record.truth.Calc(z);
        // Squares accumulate in long double to limit rounding over many samples.
        sum += static_cast<long double>(e) * e;
        ++n;
    }
    // Returns NaN when no sample lies between the tie depths.
    return n > 0 ? static_cast<double>(std::sqrt(sum / n)) : std::nan("");
}

}  // namespace lumbo::bench
