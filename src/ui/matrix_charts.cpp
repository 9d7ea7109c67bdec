#include "ui/matrix_charts.h"

#include <QHBoxLayout>
#include <QSplitter>

#include "align/cell_provider.h"
#include "ui/cased_curve.h"
#include "ui/chart_labels.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/qt_view.h"

namespace lumbo {

MatrixCharts::MatrixCharts(WorkingState& state, QtView& view, QWidget* parent)
    : QWidget(parent), state_(state), view_(view) {
    setObjectName("MatrixCharts");
    cost_ = new LumboChart("", "Cost matrix", 100, this);
    accumulated_ = new LumboChart("", "Accumulate cost matrix", 100, this);
    cost_->setObjectName("costChart");
    accumulated_->setObjectName("accumulatedCostChart");
    costMap_ = cost_->AddColorMap();
    accumulatedMap_ = accumulated_->AddColorMap();
    // The cells of the run the maps show, whatever sub-model is current now.
    costMap_->SetHandler([this](double x, double y) { return LastRunCellAt(state_, MatrixKind::Cost, x, y); });
    accumulatedMap_->SetHandler([this](double x, double y) { return LastRunCellAt(state_, MatrixKind::D, x, y); });
    // Slices of about 1e7 cells: a few hundredths of a second on a quiet machine.
    accumulatedMap_->SetKeySampling(
        [this](double lo, double hi, double centre, bool& exact) {
            return SampleCoordinate(state_, MatrixKind::D, lo, hi, centre, exact);
        },
        [this](const std::vector<double>& keys) { return PrepareSamples(state_, MatrixKind::D, keys, 10000000); });
    // White as it always was, with a dark casing that keeps it visible over
    // the light colours of the scale.
    const QPen white(Qt::white, 1), casing(QColor(25, 25, 25), 3);
    costPath_ = AddCasedLine(*cost_, white, casing);
    accumulatedPath_ = AddCasedLine(*accumulated_, white, casing);
    // Side by side, the user dragging the handles between them.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("matrixSplitter");
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(cost_);
    splitter_->addWidget(accumulated_);
    layout->addWidget(splitter_);
    // Three maps (with the posterior's) share the page's width.
    cost_->setMinimumSize(110, 230);
    accumulated_->setMinimumSize(110, 230);

    AddMatrixLegendAndColourBar(*cost_, costPath_, *costMap_, "Local cost");
    AddMatrixLegendAndColourBar(*accumulated_, accumulatedPath_, *accumulatedMap_, "Accumulated cost");
    for (LumboChart* chart : {cost_, accumulated_}) chart->SetKeepsUserZoom(true);

    ViewBindings& bind = view_.Bindings();
    bind.Bind(ChartId::CostChart, cost_);
    bind.Bind(ChartId::AccumulatedCostChart, accumulated_);
    bind.Bind(SeriesId::CostPath, cost_, costPath_);
    bind.Bind(SeriesId::AccumulatedCostPath, accumulated_, accumulatedPath_);
    bind.Bind(ColorMapId::CostMap, cost_, costMap_);
    bind.Bind(ColorMapId::AccumulatedCostMap, accumulated_, accumulatedMap_);
}

void MatrixCharts::AddBeside(QWidget* map) {
    splitter_->addWidget(map);
    // Equal shares to begin with.
    splitter_->setSizes(QList<int>(splitter_->count(), 1000));
}

void MatrixCharts::Label(const AxisUnits& units) {
    LabelMatrixChart(*cost_, *costMap_, "Cost matrix", "local cost", run_, units);
    LabelMatrixChart(*accumulated_, *accumulatedMap_, "Accumulated cost matrix", "accumulated cost", run_, units);
}

bool MatrixCharts::Showing() const { return costMap_->Active(); }

void MatrixCharts::RunStarting() {
    costMap_->SetActive(false);
    accumulatedMap_->SetActive(false);
}

void MatrixCharts::RunEnded(bool completed, const QString& dataSet) {
    if (completed) {
        const bool sameShape = run_.shown && run_.targetTimes.size() == state_.targetGridTimes.size() &&
                               run_.dataDepths.size() == state_.gridDepths.size();
        run_ = RecordMatrixRun(state_, dataSet);
        // A zoom into matrices of another shape would show nothing useful.
        if (!sameShape) {
            cost_->ResetZoom();
            accumulated_->ResetZoom();
        }
        return;
    }
    // Still showing the last run's matrices: the run changed nothing.
    if (costMap_->Active()) return;
    // The matrices are emptied or partly computed: the path over them goes too.
    run_ = MatrixRun();
    view_.ClearSeries(SeriesId::CostPath);
    view_.ClearSeries(SeriesId::AccumulatedCostPath);
}

void MatrixCharts::FollowTiePoints() { lumbo::FollowTiePoints(run_, state_); }

void MatrixCharts::Sync() {
    cost_->SetCaption(run_.Caption());
    accumulated_->SetCaption(run_.Caption());
}

}  // namespace lumbo
