#pragma once
// The age posterior drawn over charts: on an age-depth chart (depth across,
// age up) the calibrated 95 % interval as a grey band, K sampled paths over
// it, the median, and the depth of the widest interval marked "Suggested
// tie point"; on a sedimentation-rate chart (time across) the rate's 95 %
// band and median at the median ages. Each takes only a chart and the
// per-sample quantiles (and paths), so any age-depth chart can show them.
#include <QString>
#include <vector>

#include "posterior/posterior_model.h"

class QCPCurve;
class QCPGraph;
class QCPItemText;

namespace lumbo {

class LumboChart;

class PosteriorAgeOverlay {
public:
    explicit PosteriorAgeOverlay(LumboChart& chart);

    // samples in depth order; paths[k][s] the age of samples[s] on path k.
    void Show(const std::vector<posterior::SamplePosterior>& samples, const std::vector<std::vector<double>>& paths,
              const posterior::SuggestedTie& suggestion);
    void Clear();
    bool Shown() const;

    QCPGraph *Lower, *Upper;     // the 95 % band
    QCPCurve* Median;
    std::vector<QCPCurve*> Paths;  // as many as were last shown
    QCPCurve* Suggestion;          // one point at the suggested depth, on the median
    QCPItemText* SuggestionLabel;

private:
    LumboChart& chart_;
};

class PosteriorRateOverlay {
public:
    explicit PosteriorRateOverlay(LumboChart& chart);

    void Show(const std::vector<posterior::SamplePosterior>& samples);
    void Clear();
    bool Shown() const;

    QCPGraph *Lower, *Upper;
    QCPCurve* Median;

private:
    LumboChart& chart_;
};

}  // namespace lumbo
