/*
 * Turns a sampled posterior into comma-separated tables and writes its median ages into the
 * working state. Ensemble rows are gathered per data sample, so the output follows sample order
 * whatever order the intervals come in.
 */
#include "posterior/posterior_files.h"

#include <charconv>

#include "core/linear_interpolant.h"

namespace lumbo::posterior {

std::string ShortestText(double value) {
    char buffer[32];
    // Without a format argument, to_chars gives the shortest text that reads back as the same
    // double.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string IntervalsTable(const PosteriorModel& model) {
    std::string out = kIntervalsHeader;
    out += '\n';
    for (const SamplePosterior& s : model.samples) {
        out += ShortestText(s.depth);
        for (double v : {s.age.p50, s.age.p2_5, s.age.p16, s.age.p84, s.age.p97_5, s.rate.p50, s.rate.p2_5, s.rate.p97_5}) {
            out += ',';
            out += ShortestText(v);
        }
        out += '\n';
    }
    return out;
}

std::string EnsembleTable(const PosteriorModel& model, int32_t members) {
    const int32_t M = model.paths;
    // With 50 paths, members of 0 or 80 give all 50 columns, and members of 10 gives 10.
    const int32_t K = members <= 0 || members > M ? M : members;
    std::string out = "depth";
    for (int32_t m = 1; m <= K; ++m) out += ",age_" + std::to_string(m);
    out += '\n';
    // Samples outside every sampled interval keep an empty row and print nothing.
    std::vector<std::string> rows(model.samples.size());
    for (size_t k = 0; k < model.intervals.size(); ++k) {
        if (!model.intervals[k].sampled) continue;
        const IntervalAges ages = CalibratedAges(model, static_cast<int32_t>(k), model.calibration.factor);
        for (size_t r = 0; r < ages.samples.size(); ++r) {
            std::string& row = rows[ages.samples[r]];
            row = ShortestText(model.samples[ages.samples[r]].depth);
            for (int32_t m = 0; m < K; ++m) {
                row += ',';
                // Ages are stored with a stride of M, the full path count, so only the first K of
                // each sample are read.
                row += ShortestText(ages.values[r * M + m]);
            }
            row += '\n';
        }
    }
    for (const std::string& row : rows) out += row;
    return out;
}

void PutMedianAges(WorkingState& state, const PosteriorModel& model) {
    LinearInterpolant target;
    target.Build(state.targetTimes, state.targetValues);
    for (const SamplePosterior& s : model.samples) {
        // Rows past the result table's end are skipped.
        if (s.row >= state.result.Rows()) continue;
        state.result[s.row][1] = s.age.p50;
        state.result[s.row][3] = target.Calc(s.age.p50);
    }
}

}  // namespace lumbo::posterior
