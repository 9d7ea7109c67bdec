/*
 * Chooses the ages recommended after a sweep. Recommend keeps settings that are unflagged, have
 * checked folds and a finite RMS, and takes those with the lowest RMS as members. It then takes
 * their median age at every data sample and at every fold. The median replaces the linear ages
 * only when the ratio of its fold RMS to linear's falls below a bar, which moves closer to 1 as
 * the number of folds grows. Every early return recommends the linear ages.
 */
#include "quality/recommendation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbo {

// values is taken by value because nth_element reorders it. For an even count, the element at n/2
// is the upper middle, and the largest element before it is the lower one. {4,1,3,2} gives 3 and
// 2, so the median is 2.5. An empty list gives NaN.
double Median(std::vector<double> values) {
    if (values.empty()) return std::nan("");
    const size_t n = values.size();
    std::nth_element(values.begin(), values.begin() + n / 2, values.end());
    const double upper = values[n / 2];
    if (n % 2 == 1) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + n / 2);
    return 0.5 * (lower + upper);
}

namespace {

std::string Ratio(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

}  // namespace

Recommendation Recommend(const SweepResult& sweep, const RecommendationRules& rules) {
    Recommendation rec;
    // The linear ages are set first, so every early return below recommends them.
    rec.ages = sweep.linearAges;

    std::vector<size_t> candidates;
    for (size_t s = 0; s < sweep.settings.size(); ++s) {
        const SettingResult& r = sweep.settings[s];
        if (!r.flagged && r.check.usedFolds > 0 && std::isfinite(r.check.alignedRms)) candidates.push_back(s);
    }
    // stable_sort keeps the sweep's order among settings with equal RMS.
    std::stable_sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
        return sweep.settings[a].check.alignedRms < sweep.settings[b].check.alignedRms;
    });
    // At least one member is taken even when rules.members is 0 or less. With 7 candidates and 5
    // members, the 5 lowest are taken.
    const size_t count = std::min<size_t>(candidates.size(), static_cast<size_t>(std::max(rules.members, 1)));
    rec.members.assign(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count));
    if (rec.members.empty()) {
        rec.explanation = sweep.settings.empty()
                              ? "No setting was run: the tie points' linear ages are recommended."
                              : "Every setting was flagged or could not be checked: the tie points' linear ages "
                                "are recommended.";
        return rec;
    }

    // The members' median age at every data sample and at every fold.
    const size_t samples = sweep.linearAges.size();
    rec.medianAges.resize(samples);
    std::vector<double> values;
    for (size_t k = 0; k < samples; ++k) {
        values.clear();
        // Each member's run.ages is indexed by the sample index, so it needs at least as many
        // entries as linearAges.
        for (size_t m : rec.members) values.push_back(sweep.settings[m].run.ages[k]);
        rec.medianAges[k] = Median(values);
    }
    // The first member's folds give the fold count and each fold's age. Every member's check is
    // indexed by the same f, so all checks need the same fold list.
    const std::vector<Fold>& folds = sweep.settings[rec.members.front()].check.folds;
    long double medianSum = 0, linearSum = 0;
    for (size_t f = 0; f < folds.size(); ++f) {
        values.clear();
        for (size_t m : rec.members) {
            const Fold& fold = sweep.settings[m].check.folds[f];
            // A fold that no member aligned is skipped entirely: it counts toward neither RMS nor
            // rec.folds.
            if (fold.aligned) values.push_back(fold.alignedAge);
        }
        if (values.empty()) continue;
        const double medianError = Median(values) - folds[f].age;
        const double linearError = folds[f].LinearError();
        medianSum += static_cast<long double>(medianError) * medianError;
        linearSum += static_cast<long double>(linearError) * linearError;
        // The comparison is strict, so a tie counts as a win for linear.
        rec.foldsWon += std::fabs(medianError) < std::fabs(linearError) ? 1 : 0;
        ++rec.folds;
    }
    if (rec.folds == 0) {
        rec.explanation = "No fold could be checked: the tie points' linear ages are recommended.";
        return rec;
    }
    rec.medianRms = static_cast<double>(std::sqrt(medianSum / rec.folds));
    rec.linearRms = static_cast<double>(std::sqrt(linearSum / rec.folds));
    // With margin 1, 4 folds give exp(-0.5) ≈ 0.61 and 16 folds give exp(-0.25) ≈ 0.78.
    rec.requiredRatio = std::exp(-rules.margin / std::sqrt(static_cast<double>(rec.folds)));
    // A linear RMS of 0 makes the ratio infinite, so the median is not recommended.
    const double ratio = rec.linearRms > 0 ? rec.medianRms / rec.linearRms : INFINITY;
    const std::string verdict = "the median age over the " + std::to_string(rec.members.size()) +
                                " unflagged setting(s) with the lowest leave-one-out RMS has " + Ratio(ratio) +
                                " times linear's leave-one-out RMS over " + std::to_string(rec.folds) +
                                " fold(s) (nearer on " + std::to_string(rec.foldsWon) + "); with " +
                                std::to_string(rec.folds) + " fold(s) it must stay below " +
                                Ratio(rec.requiredRatio);
    // The ratio must be strictly below the bar for the median ages to be recommended.
    if (ratio < rec.requiredRatio) {
        rec.linear = false;
        rec.ages = rec.medianAges;
        rec.explanation = "Recommended: " + verdict + ", and does.";
    } else {
        rec.explanation = "Recommended: the tie points' linear ages, since " + verdict + ".";
    }
    return rec;
}

}  // namespace lumbo
