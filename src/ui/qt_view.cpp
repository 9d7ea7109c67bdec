#include "ui/qt_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <iostream>

#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"
#include "ui/status_line.h"

namespace lumbo {

QtView::QtView(MainWindow& main, PlotsWindow& plots) : main_(main), plots_(plots) {}

LumboChart* QtView::Chart(ChartId chart) const {
    switch (chart) {
        case ChartId::DataChart:
            return plots_.dataChart;
        case ChartId::DataTargetChart:
            return plots_.dataTargetChart;
        case ChartId::RateChart:
            return plots_.rateChart;
        case ChartId::TimeModelChart:
            return main_.timeModelChart;
        case ChartId::CostChart:
            return main_.costChart;
        case ChartId::AccumulatedCostChart:
            return main_.accumulatedCostChart;
    }
    return nullptr;
}

QCPCurve* QtView::Series(SeriesId series) const {
    switch (series) {
        case SeriesId::DataSeries:
            return plots_.dataCurve;
        case SeriesId::ResampledData:
            return plots_.resampledCurve;
        case SeriesId::TargetSeries:
            return plots_.targetCurve;
        case SeriesId::DataOnTargetAxis:
            return plots_.dataOnTargetCurve;
        case SeriesId::SedimentationRate:
            return plots_.rateCurve;
        case SeriesId::AgeDepthPoints:
            return main_.ageDepthCurve;
        case SeriesId::SubModelTiePoints:
            return main_.tiePointCurve;
        case SeriesId::CostPath:
            return main_.costPathCurve;
        case SeriesId::AccumulatedCostPath:
            return main_.accumulatedPathCurve;
    }
    return nullptr;
}

LumboChart* QtView::ChartOf(SeriesId series) const {
    switch (series) {
        case SeriesId::DataSeries:
        case SeriesId::ResampledData:
            return plots_.dataChart;
        case SeriesId::TargetSeries:
        case SeriesId::DataOnTargetAxis:
            return plots_.dataTargetChart;
        case SeriesId::SedimentationRate:
            return plots_.rateChart;
        case SeriesId::AgeDepthPoints:
        case SeriesId::SubModelTiePoints:
            return main_.timeModelChart;
        case SeriesId::CostPath:
            return main_.costChart;
        case SeriesId::AccumulatedCostPath:
            return main_.accumulatedCostChart;
    }
    return nullptr;
}

MatrixColorMap* QtView::ColorMap(ColorMapId map) const {
    return map == ColorMapId::CostMap ? main_.costMap : main_.accumulatedCostMap;
}

QWidget* QtView::Widget(Control control) const {
    switch (control) {
        case Control::MinRate:
            return main_.minRateEdit;
        case Control::MaxRate:
            return main_.maxRateEdit;
        case Control::DataInterval:
            return main_.intervalEdit;
        case Control::WindowLength:
            return main_.windowEdit;
        case Control::Elasticity:
            return main_.elasticityEdit;
        case Control::FilterLow:
            return main_.filterLowEdit;
        case Control::FilterHigh:
            return main_.filterHighEdit;
        case Control::FilterRoll:
            return main_.filterRollEdit;
        case Control::RunInfo:
            return main_.runInfoLabel;
        case Control::SubModelNumber:
            return main_.subModelLabel;
        case Control::SubModelCount:
            return main_.subModelCountLabel;
        case Control::AllowHiatuses:
            return main_.hiatusesBox;
        case Control::RemoveTrend:
            return main_.detrendBox;
        case Control::TanerFilter:
            return main_.tanerBox;
        case Control::CostMethod:
            return main_.costMethodBox;
        case Control::SeriesChoice:
            return main_.seriesChoiceBox;
        case Control::PreviousButton:
            return main_.previousButton;
        case Control::NextButton:
            return main_.nextButton;
    }
    return nullptr;
}

void QtView::ClearSeries(SeriesId series) {
    ChartOf(series)->ClearSeries(Series(series));
    dirty_.insert(ChartOf(series));
}

void QtView::AddPoint(SeriesId series, double x, double y) {
    ChartOf(series)->AddPoint(Series(series), x, y);
    dirty_.insert(ChartOf(series));
}

void QtView::FixRange(ChartId chart, double lo, double hi) {
    Chart(chart)->FixRange(lo, hi);
    dirty_.insert(Chart(chart));
}

void QtView::ReleaseRange(ChartId chart) {
    Chart(chart)->ReleaseRange();
    dirty_.insert(Chart(chart));
}

void QtView::Repaint(ChartId chart) {
    dirty_.erase(Chart(chart));
    Chart(chart)->Refresh();
    Chart(chart)->replot(QCustomPlot::rpImmediateRefresh);
}

void QtView::SetColorMapActive(ColorMapId map, bool active) {
    ColorMap(map)->SetActive(active);
    dirty_.insert(map == ColorMapId::CostMap ? main_.costChart : main_.accumulatedCostChart);
}

void QtView::SetColorMapExtent(ColorMapId map, double xMin, double xMax, double yMin, double yMax) {
    ColorMap(map)->SetExtent(xMin, xMax, yMin, yMax);
}

void QtView::ClearColorScale(ColorMapId map) { ColorMap(map)->Scale().Clear(); }

void QtView::AddColorStop(ColorMapId map, double value, Rgb colour) { ColorMap(map)->Scale().Append(value, colour); }

std::string QtView::Text(Control control) const {
    QWidget* w = Widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    return {};
}

void QtView::SetText(Control control, const std::string& text) {
    QWidget* w = Widget(control);
    const QString t = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(t);
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(t);
}

bool QtView::Checked(Control control) const {
    auto* box = qobject_cast<QCheckBox*>(Widget(control));
    return box && box->isChecked();
}

void QtView::SetChecked(Control control, bool checked) {
    if (auto* box = qobject_cast<QCheckBox*>(Widget(control))) box->setChecked(checked);
}

int QtView::SelectedIndex(Control control) const {
    auto* combo = qobject_cast<QComboBox*>(Widget(control));
    return combo ? combo->currentIndex() : -1;
}

void QtView::SetSelectedIndex(Control control, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(Widget(control))) combo->setCurrentIndex(index);
}

void QtView::SetEnabled(Control control, bool enabled) {
    if (QWidget* w = Widget(control)) w->setEnabled(enabled);
}

void QtView::SetProgress(int minimum, int maximum, int step, int position) {
    main_.progressBar->setRange(minimum, maximum);
    main_.progressBar->setValue(position);
    progressStep_ = step;
}

void QtView::SetProgressPosition(int position) { main_.progressBar->setValue(position); }

void QtView::StepProgress() { main_.progressBar->setValue(main_.progressBar->value() + progressStep_); }

void QtView::ProcessEvents() {
    RefreshCharts();
    QCoreApplication::processEvents();
}

void QtView::RunStageStarted(RunStage stage) { main_.Status().ShowState(RunStageName(stage)); }

void QtView::RunStopped(RunStage stage, int32_t row, int32_t rows) {
    main_.Status().ShowState(StoppedAtText(row, rows) + " (" + RunStageName(stage) + ")");
}

void QtView::ShowMessage(const std::string& text) { main_.showMessage(QString::fromStdString(text)); }

void QtView::ShowMessageWithAdvice(const std::string& text, const std::string& advice) {
    main_.ShowMessageWithAdvice(QString::fromStdString(text), QString::fromStdString(advice));
}

void QtView::WriteConsoleLine(const std::string& text) { std::cout << text << std::endl; }

void QtView::RefreshCharts() {
    for (LumboChart* chart : dirty_) chart->Refresh();
    dirty_.clear();
}

}  // namespace lumbo
