/*
 * Builds the four whole-core charts and their series once, then redraws the series from a
 * WholeCoreModel on each Show. Show refills the tie-point curve and its thinned number labels and
 * the aligned and difference curves, with gaps between sub-models that are not neighbours. It
 * draws the rate curves binned through BinRateSteps, then copies the given bands through ShowBands
 * and ShowDifferenceBands. The band graphs are made when first needed and kept in bands_ and
 * differenceBands_, which only grow; ShowDifferenceBands reads bands_, so it must run after
 * ShowBands. Label stores the units that Show puts in the binned rate's legend.
 */
#include "ui/whole_core_charts.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/chart_labels.h"
#include "ui/lumbo_chart.h"

namespace lumbo {

namespace {

// NaN serves as both coordinates of a gap point, and as the linear age wherever the tie points do
// not reach.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

void Name(QCPAbstractPlottable* series, const QString& name) {
    series->setName(name);
    series->addToLegend();
}

// A break in a line: a point that is drawn as a gap and marks nothing.
void AddGap(LumboChart& chart, QCPCurve* curve) {
    // An empty curve gets no gap, so a curve never begins with a break.
    if (curve->dataCount() > 0) chart.AddPoint(curve, kGap, kGap);
}

// Refills the curve from scratch as flat segments, two points per step from x0 to x1 at the step's
// rate. A step that does not join the one before is preceded by a gap, so separate runs of steps
// are not connected.
void DrawSteps(LumboChart& chart, QCPCurve* curve, const std::vector<RateStep>& steps) {
    chart.ClearSeries(curve);
    for (const RateStep& step : steps) {
        if (!step.joinsPrevious) AddGap(chart, curve);
        chart.AddPoint(curve, step.x0, step.rate);
        chart.AddPoint(curve, step.x1, step.rate);
    }
}

}  // namespace

std::vector<RateStep> BinRateSteps(const std::vector<RateStep>& steps, bool byDepth, int bins) {
    // A bin count below one also returns the steps unchanged.
    if (bins < 1 || static_cast<int>(steps.size()) <= bins) return steps;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const RateStep& s : steps) {
        lo = std::min(lo, std::min(s.x0, s.x1));
        hi = std::max(hi, std::max(s.x0, s.x1));
    }
    // A zero span, such as every step at one x, would make the bin width zero and the divisions
    // below meaningless, so the steps are returned as they are.
    if (!(hi > lo)) return steps;
    const double width = (hi - lo) / bins;
    // Per bin: the depth and the time the steps inside it cover (a step
    // split where it crosses a bin's edge); the bin's rate is their ratio.
    std::vector<double> depth(static_cast<size_t>(bins), 0.0), time(static_cast<size_t>(bins), 0.0);
    std::vector<bool> covered(static_cast<size_t>(bins), false), hiatus(static_cast<size_t>(bins), false);
    for (const RateStep& s : steps) {
        const double a = std::min(s.x0, s.x1), b = std::max(s.x0, s.x1);
        // These are the bins that hold each end of the step; the clamp puts b == hi, which divides
        // to exactly bins, in the last bin. For example, with lo 0 and width 5, a step from 12 to
        // 17 gives first 2 and last 3.
        const int first = std::clamp(static_cast<int>((a - lo) / width), 0, bins - 1);
        const int last = std::clamp(static_cast<int>((b - lo) / width), 0, bins - 1);
        for (int k = first; k <= last; ++k) {
            // This is the step's overlap with bin k: for the step from 12 to 17, that is 12 to 15
            // (part 3) in bin 2 and 15 to 17 (part 2) in bin 3.
            const double from = std::max(a, lo + k * width), to = std::min(b, lo + (k + 1) * width);
            const double part = std::max(0.0, to - from);
            // A bin counts as covered even by a zero-length overlap, for example a step ending
            // exactly on the bin's lower edge.
            covered[static_cast<size_t>(k)] = true;
            // A non-finite rate marks the bin as a hiatus but adds no depth or time, so it cannot
            // spread infinity or NaN into the sums.
            if (!std::isfinite(s.rate)) {
                hiatus[static_cast<size_t>(k)] = true;
                continue;
            }
            // Along depth a step covers `part` of depth in part / rate of
            // time; along age, part of time and rate * part of depth.
            depth[static_cast<size_t>(k)] += byDepth ? part : s.rate * part;
            time[static_cast<size_t>(k)] += byDepth ? part / s.rate : part;
        }
    }
    std::vector<RateStep> binned;
    for (int k = 0; k < bins; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (!covered[i]) continue;
        RateStep step;
        step.x0 = lo + k * width;
        step.x1 = lo + (k + 1) * width;
        // Depth over time weights each step by the time it takes. By depth, 3 units at rate 1 and
        // 2 units at rate 4 give 5 / (3 + 0.5) ≈ 1.43, not the plain mean of 2.5. A bin holding
        // only hiatus steps has no time and so gets an infinite rate.
        step.rate = time[i] > 0 ? depth[i] / time[i] : std::numeric_limits<double>::infinity();
        if (hiatus[i] && !(time[i] > 0)) step.rate = std::numeric_limits<double>::infinity();
        // A bin joins the previous bin only when that bin was covered and emitted just before it,
        // so a bin that was left out breaks the drawn line.
        step.joinsPrevious = !binned.empty() && k > 0 && covered[i - 1] && binned.back().x1 == step.x0;
        binned.push_back(step);
    }
    return binned;
}

namespace {

}  // namespace

// Each chart gets its series here once; Show only clears and refills them, so the curve pointers
// the accessors return keep pointing at the drawn series.
WholeCoreCharts::WholeCoreCharts(QWidget* parent) : QWidget(parent) {
    setObjectName("WholeCoreCharts");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    ageDepth_ = new LumboChart("Age-depth model", "The whole record's aligned ages and tie points", 120, this);
    rateByDepth_ = new LumboChart("Sedimentation rate against depth", "Sedimentation rate of the whole record", 120, this);
    rateByAge_ = new LumboChart("Sedimentation rate against age", "Sedimentation rate of the whole record", 120, this);
    difference_ = new LumboChart("Aligned minus linear age", "Aligned age minus the tie points' linear age", 120, this);
    ageDepth_->setObjectName("wholeCoreAgeDepthChart");
    rateByDepth_->setObjectName("wholeCoreRateByDepthChart");
    rateByAge_->setObjectName("wholeCoreRateByAgeChart");
    difference_->setObjectName("wholeCoreDifferenceChart");
    grid->addWidget(ageDepth_, 0, 0);
    grid->addWidget(rateByDepth_, 0, 1);
    grid->addWidget(rateByAge_, 1, 0);
    grid->addWidget(difference_, 1, 1);

    QPen linear(QColor(120, 120, 120), 1, Qt::DashLine);
    // The tie points are drawn as red squares joined by a dashed line, and that line is the linear
    // age between neighbouring ties.
    tiePoints_ = ageDepth_->AddLineSeries(linear, QCPScatterStyle(QCPScatterStyle::ssSquare, Qt::red, Qt::red, 6));
    aligned_ = ageDepth_->AddLineSeries(QPen(Qt::black, 1));
    rateByDepthCurve_ = rateByDepth_->AddLineSeries(QPen(Qt::black, 1));
    rateByAgeCurve_ = rateByAge_->AddLineSeries(QPen(Qt::black, 1));
    differenceCurve_ = difference_->AddLineSeries(QPen(QColor(0, 70, 200), 1));

    Name(tiePoints_, "Tie points (linear ages between them)");
    Name(aligned_, "Aligned ages");
    Name(rateByDepthCurve_, "Sedimentation rate");
    Name(rateByAgeCurve_, "Sedimentation rate");
    Name(differenceCurve_, "Aligned minus linear age");
    for (LumboChart* rate : {rateByDepth_, rateByAge_}) {
        // Named so that the infinite rates of hiatus steps and bins read in the legend.
        rate->NonFiniteMarks()->setName("Hiatus (infinite rate)");
        // A few near-equal ages give rates hundreds of times the usual:
        // on a logarithmic scale the usual ones still read.
        rate->SetLogValues();
    }
    for (LumboChart* chart : Charts()) {
        chart->ShowLegend(QColor(255, 255, 255, 215), Qt::black);
        // Above the plot, covering none of the data; a zoom of the user's
        // stays while the window follows the commands.
        chart->PutLegendAbovePlot();
        chart->SetKeepsUserZoom(true);
    }

    // A straight line through (0,0) and (1,0) runs across the whole plot, giving a dotted zero
    // line for the difference.
    auto* zero = new QCPItemStraightLine(difference_);
    zero->point1->setCoords(0, 0);
    zero->point2->setCoords(1, 0);
    zero->setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
    zero->setSelectable(false);
    // Axis titles start in default units until the window calls Label with the working units.
    Label(AxisUnits());
}

void WholeCoreCharts::Label(const AxisUnits& units) {
    // Kept for Show, which names the binned rate curves in these units.
    units_ = units;
    LabelWholeCoreCharts(*ageDepth_, *rateByDepth_, *rateByAge_, *difference_, units);
}

void WholeCoreCharts::Show(const WholeCoreModel& model, const std::vector<AgeBand>& bands) {
    ageDepth_->ClearSeries(tiePoints_);
    // The labels are items of the chart, removed and made again on each Show rather than moved.
    for (QCPItemText* label : labels_) ageDepth_->removeItem(label);
    labels_.clear();
    // Numbers closer than a fortieth of the record to the last one shown are
    // left out (the first and last always shown): dozens of tie points would
    // otherwise print over each other.
    const double span = model.tiePoints.empty() ? 0 : model.tiePoints.back().depth - model.tiePoints.front().depth;
    double lastLabelled = -std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < model.tiePoints.size(); ++k) {
        const WholeCoreTiePoint& tie = model.tiePoints[k];
        ageDepth_->AddPoint(tiePoints_, tie.depth, tie.age);
        const bool last = k + 1 == model.tiePoints.size();
        // A tie this close to the last one is skipped so that the last label, which is always
        // drawn, stands clear. With only two ties, both are drawn.
        const bool crowdsNext =
            !last && model.tiePoints.back().depth - tie.depth < span / 40 && model.tiePoints.size() > 2;
        // With ties at depths 0, 10, 12 and 100 the threshold is 2.5: 0 is labelled as the first,
        // 10 is labelled (10 from 0), 12 is skipped (2 from 10), and 100 is labelled as the last.
        if ((tie.depth - lastLabelled < span / 40 || crowdsNext) && !last && k > 0) continue;
        lastLabelled = tie.depth;
        auto* label = new QCPItemText(ageDepth_);
        label->setText(QString::number(tie.number));
        label->position->setCoords(tie.depth, tie.age);
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 4, 2));
        label->setColor(Qt::red);
        label->setSelectable(false);
        label->setClipToAxisRect(false);  // the first and last at the plot's corners
        labels_.push_back(label);
    }

    ageDepth_->ClearSeries(aligned_);
    difference_->ClearSeries(differenceCurve_);
    // previous starts at 0, so the first sample never gets a gap before it.
    int32_t previous = 0;
    for (const WholeCoreSample& s : model.samples) {
        // A sub-model not aligned between two aligned ones is a gap.
        if (previous != 0 && s.subModel > previous + 1) {
            AddGap(*ageDepth_, aligned_);
            AddGap(*difference_, differenceCurve_);
        }
        ageDepth_->AddPoint(aligned_, s.depth, s.age);
        difference_->AddPoint(differenceCurve_, s.depth, s.Difference());
        previous = s.subModel;
    }
    // Sample by sample the rate swings between its bounds many times a
    // pixel (a black mass at the scale of a core): drawn as the rate over
    // bins of a readable width, the steps' own where they are fewer.
    const auto binned = [this](LumboChart& chart, QCPCurve* curve, const std::vector<RateStep>& steps, bool byDepth) {
        // Drawn in kRateBins bins; a curve with no more steps than that is drawn as its own steps.
        const std::vector<RateStep> shown = BinRateSteps(steps, byDepth, kRateBins);
        DrawSteps(chart, curve, shown);
        // The legend gives the bin width only when binning took place, taken from the first bin in
        // data units for depth and target units for age. For example, a span of 600 over 120 bins
        // reads "bins of 5" followed by the unit.
        curve->setName(shown.size() < steps.size() && !shown.empty()
                           ? QString("Sedimentation rate over bins of %1 %2")
                                 .arg(shown.front().x1 - shown.front().x0, 0, 'g', 2)
                                 .arg(byDepth ? units_.data : units_.target)
                           : QString("Sedimentation rate"));
    };
    binned(*rateByDepth_, rateByDepthCurve_, model.rateByDepth, true);
    binned(*rateByAge_, rateByAgeCurve_, model.rateByAge, false);
    // ShowBands must come first: ShowDifferenceBands copies from the graphs in bands_ that
    // ShowBands fills.
    ShowBands(bands);
    ShowDifferenceBands(model);
    // Each chart is refreshed once, after all of its series are set.
    for (LumboChart* chart : Charts()) chart->Refresh();
}

void WholeCoreCharts::ShowDifferenceBands(const WholeCoreModel& model) {
    // A band layer under main is made on the first call, so the grey fills sit behind the curves.
    if (!difference_->layer("band")) difference_->addLayer("band", difference_->layer("main"), QCustomPlot::limBelow);
    std::vector<double> tieDepths, tieAges;
    for (const WholeCoreTiePoint& tie : model.tiePoints) {
        tieDepths.push_back(tie.depth);
        tieAges.push_back(tie.age);
    }
    // The tie points' linear age at a depth (NaN outside them).
    const auto linear = [&](double depth) {
        // With fewer than two ties, or at a depth outside them, the result is NaN, so that band
        // point falls on a gap.
        if (tieDepths.size() < 2 || depth < tieDepths.front() || depth > tieDepths.back()) return kGap;
        size_t k = 1;
        while (k + 1 < tieDepths.size() && tieDepths[k] < depth) ++k;
        const double f = (depth - tieDepths[k - 1]) / (tieDepths[k] - tieDepths[k - 1]);
        return tieAges[k - 1] + f * (tieAges[k] - tieAges[k - 1]);
    };
    // One difference band is kept per age-depth band graph, made once and reused on every later
    // call.
    while (differenceBands_.size() < bands_.size()) {
        auto* lower = new QCPGraph(difference_->xAxis, difference_->yAxis);
        auto* upper = new QCPGraph(difference_->xAxis, difference_->yAxis);
        for (QCPGraph* g : {lower, upper}) {
            g->setLayer("band");
            g->setPen(QPen(QColor(110, 110, 110, 160), 1));
            g->setSelectable(QCP::stNone);
            g->removeFromLegend();
        }
        upper->setBrush(QColor(128, 128, 128, 90));
        upper->setChannelFillGraph(lower);
        differenceBands_.emplace_back(lower, upper);
    }
    for (size_t k = 0; k < differenceBands_.size(); ++k) {
        auto [lower, upper] = differenceBands_[k];
        lower->data()->clear();
        upper->data()->clear();
        // The band stays out of the legend until it has data again.
        upper->removeFromLegend();
        const auto [fromLower, fromUpper] = bands_[k];
        // A band whose upper edge on the age-depth chart is empty stays empty here as well.
        if (fromUpper->dataCount() == 0) continue;
        for (auto [from, to] : {std::pair{fromLower, lower}, std::pair{fromUpper, upper}}) {
            for (auto it = from->data()->constBegin(); it != from->data()->constEnd(); ++it) {
                // Each edge point minus the linear age at its depth; outside the ties this is NaN,
                // which leaves a gap.
                to->addData(it->key, it->value - linear(it->key));
            }
        }
        upper->setName(fromUpper->name());
        upper->addToLegend();
    }
}

void WholeCoreCharts::ShowBands(const std::vector<AgeBand>& bands) {
    if (!ageDepth_->layer("band")) ageDepth_->addLayer("band", ageDepth_->layer("main"), QCustomPlot::limBelow);
    // Graphs are added when more bands arrive and never removed; any left over are emptied below.
    while (bands_.size() < bands.size()) {
        auto* lower = new QCPGraph(ageDepth_->xAxis, ageDepth_->yAxis);
        auto* upper = new QCPGraph(ageDepth_->xAxis, ageDepth_->yAxis);
        for (QCPGraph* g : {lower, upper}) {
            g->setLayer("band");
            g->setPen(QPen(QColor(110, 110, 110, 160), 1));
            g->setSelectable(QCP::stNone);
            g->removeFromLegend();
        }
        upper->setBrush(QColor(128, 128, 128, 90));
        upper->setChannelFillGraph(lower);
        bands_.emplace_back(lower, upper);
    }
    for (size_t k = 0; k < bands_.size(); ++k) {
        auto [lower, upper] = bands_[k];
        const AgeBand* from = k < bands.size() ? &bands[k] : nullptr;
        // A band is copied only when both edges exist and the upper one has points; otherwise its
        // graphs are emptied and it leaves the legend.
        if (from && from->lower && from->upper && from->upper->dataCount() > 0) {
            lower->data()->set(*from->lower->data());
            upper->data()->set(*from->upper->data());
            upper->setName(from->upper->name().isEmpty() ? QString("Band of the ages") : from->upper->name());
            upper->addToLegend();
        } else {
            lower->data()->clear();
            upper->data()->clear();
            upper->removeFromLegend();
        }
    }
}

}  // namespace lumbo
