#pragma once
// The four charts of the "Whole core" window, each over the whole record:
// the age-depth model (every tie point marked with its number, the aligned
// ages of every aligned sub-model, and any band drawn for the ages on the
// time-model chart, in grey), the sedimentation rate as steps against depth
// and against age, and the aligned age minus the tie points' linear age
// against depth.
#include <QWidget>
#include <vector>

#include "quality/whole_core_model.h"
#include "ui/matrix_run.h"

class QCPCurve;
class QCPGraph;
class QCPItemText;

namespace lumbo {

class LumboChart;

// A band drawn elsewhere (its lower and upper edges): copied as it is.
struct AgeBand {
    const QCPGraph* lower = nullptr;
    const QCPGraph* upper = nullptr;
};

// The rate steps (against depth when byDepth, else against age) as `bins`
// equal bins over their span, each with the depth it covers over the time it
// takes (infinite where only a hiatus lies); the steps themselves when they
// are no more than `bins`. Bins no step reaches are left out (a gap).
std::vector<RateStep> BinRateSteps(const std::vector<RateStep>& steps, bool byDepth, int bins);
// Bins across a whole-core rate chart: about 7 pixels each at its usual width.
inline constexpr int kRateBins = 120;

class WholeCoreCharts : public QWidget {
    Q_OBJECT
public:
    explicit WholeCoreCharts(QWidget* parent = nullptr);

    // Redraws everything from the model; bands without points draw nothing.
    void Show(const WholeCoreModel& model, const std::vector<AgeBand>& bands);
    // Axis titles and read-outs in the units given.
    void Label(const AxisUnits& units);

    LumboChart* AgeDepthChart() const { return ageDepth_; }
    LumboChart* RateByDepthChart() const { return rateByDepth_; }
    LumboChart* RateByAgeChart() const { return rateByAge_; }
    LumboChart* DifferenceChart() const { return difference_; }
    // In reading order: left to right, then down.
    std::vector<LumboChart*> Charts() const { return {ageDepth_, rateByDepth_, rateByAge_, difference_}; }

    QCPCurve* AlignedCurve() const { return aligned_; }
    QCPCurve* TiePointCurve() const { return tiePoints_; }
    QCPCurve* RateByDepthCurve() const { return rateByDepthCurve_; }
    QCPCurve* RateByAgeCurve() const { return rateByAgeCurve_; }
    QCPCurve* DifferenceCurve() const { return differenceCurve_; }
    const std::vector<QCPItemText*>& TiePointLabels() const { return labels_; }
    // The grey bands shown (lower, upper edges), as many as were given.
    const std::vector<std::pair<QCPGraph*, QCPGraph*>>& Bands() const { return bands_; }
    // The same bands on the "Aligned minus linear age" chart.
    const std::vector<std::pair<QCPGraph*, QCPGraph*>>& DifferenceBands() const { return differenceBands_; }

private:
    void ShowBands(const std::vector<AgeBand>& bands);
    // The bands on the age-depth chart again on the difference chart, less
    // the tie points' linear age: a band of tens of thousands of years that
    // a whole record's age axis hides reads at once there.
    void ShowDifferenceBands(const WholeCoreModel& model);

    LumboChart *ageDepth_, *rateByDepth_, *rateByAge_, *difference_;
    QCPCurve *aligned_, *tiePoints_, *rateByDepthCurve_, *rateByAgeCurve_, *differenceCurve_;
    std::vector<QCPItemText*> labels_;
    AxisUnits units_;
    std::vector<std::pair<QCPGraph*, QCPGraph*>> bands_, differenceBands_;
};

}  // namespace lumbo
