#include "real_records.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/memory_view.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "prep/preprocessing.h"

namespace lumbo::bench {
namespace {

std::vector<std::pair<double, double>> ReadPairs(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<std::pair<double, double>> pairs;
    double a, b;
    while (in >> a >> b) pairs.emplace_back(a, b);
    return pairs;
}

}  // namespace

RealRecord LoadRealRecord(const std::string& root, const std::string& name, double spacing) {
    const std::string res = root + "/resources/";
    const bool dsdp = name == "607";
    const auto knots = ReadPairs(dsdp ? root + "/tests/data/DSDP607_LR04agemodel.txt" : res + "tmodel_ex1.txt");
    std::vector<std::pair<double, double>> ties{knots.front()};
    for (double m = std::ceil(knots.front().second / spacing) * spacing; m < knots.back().second; m += spacing) {
        size_t best = 0;
        for (size_t k = 0; k < knots.size(); ++k) {
            if (std::fabs(knots[k].second - m) < std::fabs(knots[best].second - m)) best = k;
        }
        if (knots[best].first > ties.back().first && best + 1 < knots.size()) ties.push_back(knots[best]);
    }
    ties.push_back(knots.back());

    RealRecord record;
    record.name = dsdp ? "DSDP 607" : "ODP 926";
    record.spacing = spacing;
    record.tiePoints = static_cast<int>(ties.size());
    record.firstTie = ties.front().first;
    record.lastTie = ties.back().first;
    std::vector<double> x, y;
    for (const auto& k : knots) {
        x.push_back(k.first);
        y.push_back(k.second);
    }
    record.truth.Build(x, y);

    const std::string tieFile = "lumbo_bench_ties_" + name + ".txt";
    {
        std::ofstream out(tieFile);
        out.precision(17);
        for (const auto& t : ties) out << t.first << ' ' << t.second << '\n';
    }
    WorkingState state;
    InitialiseWorkingState(state);
    MemoryView view;
    const bool loaded = ReadData(state, view, res + (dsdp ? "data_ex0.txt" : "data_ex1.txt")) &&
                        ReadTarget(state, view, res + (dsdp ? "target_ex0.txt" : "target_ex1.txt")) &&
                        ReadTimeModel(state, view, tieFile);
    std::remove(tieFile.c_str());
    if (!loaded) throw std::runtime_error("cannot load " + record.name);
    if (!dsdp) {
        view.SetSelectedIndex(Control::SeriesChoice, 0);
        InvertSeries(state, view);
    }
    record.snapshot = TakeSnapshot(state, view);
    return record;
}

double TrueRms(const RealRecord& record, const std::vector<double>& ages) {
    const WorkingState& state = record.snapshot.state;
    long double sum = 0;
    int n = 0;
    for (size_t k = 0; k < ages.size(); ++k) {
        const double z = state.dataDepths[k];
        if (z < record.firstTie || z > record.lastTie) continue;
        const double e = ages[k] - record.truth.Calc(z);
        sum += static_cast<long double>(e) * e;
        ++n;
    }
    return n > 0 ? static_cast<double>(std::sqrt(sum / n)) : std::nan("");
}

}  // namespace lumbo::bench
