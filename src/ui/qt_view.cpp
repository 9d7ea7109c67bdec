/*
 * Implements the engine's View by turning series, chart, colour-map and control ids into widgets
 * through bindings_. An id with nothing bound is ignored, and reading it gives "", false or -1.
 * Changes to series and ranges are not drawn at once. Instead the chart is recorded in dirty_ and
 * redrawn by RefreshCharts, which ProcessEvents also reaches, or at once by Repaint for one chart.
 * Messages and the run's stage go out through the hooks given to the constructor.
 */
#include "ui/qt_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>
#include <iostream>

#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/status_line.h"

namespace lumbo {

void QtView::Touch(LumboChart* chart) {
    // dirty_ is a set, so a chart touched many times is refreshed once. A null chart (an unbound
    // id) is skipped.
    if (chart) dirty_.insert(chart);
}

void QtView::ClearSeries(SeriesId series) {
    LumboChart* chart = bindings_.ChartOf(series);
    if (!chart) return;
    chart->ClearSeries(Series(series));
    Touch(chart);
}

void QtView::AddPoint(SeriesId series, double x, double y) {
    LumboChart* chart = bindings_.ChartOf(series);
    if (!chart) return;
    // Thousands of points cost no redraw here, only one Refresh per chart at the next
    // RefreshCharts.
    chart->AddPoint(Series(series), x, y);
    Touch(chart);
}

void QtView::FixRange(ChartId chart, double lo, double hi) {
    if (LumboChart* c = Chart(chart)) {
        c->FixRange(lo, hi);
        Touch(c);
    }
}

void QtView::ReleaseRange(ChartId chart) {
    if (LumboChart* c = Chart(chart)) {
        c->ReleaseRange();
        Touch(c);
    }
}

void QtView::Repaint(ChartId chart) {
    LumboChart* c = Chart(chart);
    if (!c) return;
    // Taken out of dirty_ so that the next RefreshCharts does not refresh it a second time.
    dirty_.erase(c);
    c->Refresh();
    c->replot(QCustomPlot::rpImmediateRefresh);
}

void QtView::SetColorMapActive(ColorMapId map, bool active) {
    if (MatrixColorMap* m = ColorMap(map)) {
        m->SetActive(active);
        // Only activation marks the map's chart. Extent and colour-scale changes show once that
        // chart is next refreshed or repainted.
        Touch(bindings_.ChartOf(map));
    }
}

void QtView::SetColorMapExtent(ColorMapId map, double xMin, double xMax, double yMin, double yMax) {
    if (MatrixColorMap* m = ColorMap(map)) m->SetExtent(xMin, xMax, yMin, yMax);
}

void QtView::ClearColorScale(ColorMapId map) {
    if (MatrixColorMap* m = ColorMap(map)) m->Scale().Clear();
}

void QtView::AddColorStop(ColorMapId map, double value, Rgb colour) {
    if (MatrixColorMap* m = ColorMap(map)) m->Scale().Append(value, colour);
}

std::string QtView::Text(Control control) const {
    QWidget* w = Widget(control);
    // Only line edits, labels and combo boxes give text, and a combo gives its shown item's text.
    // Any other widget, or an unbound control, gives "".
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    return {};
}

void QtView::SetText(Control control, const std::string& text) {
    QWidget* w = Widget(control);
    const QString t = QString::fromStdString(text);
    // Only line edits and labels take text. Any other widget is left as it was.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(t);
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(t);
}

bool QtView::Checked(Control control) const {
    auto* box = qobject_cast<QCheckBox*>(Widget(control));
    // An unbound control, or one that is not a check box, reads as unchecked.
    return box && box->isChecked();
}

void QtView::SetChecked(Control control, bool checked) {
    if (auto* box = qobject_cast<QCheckBox*>(Widget(control))) box->setChecked(checked);
}

int QtView::SelectedIndex(Control control) const {
    auto* combo = qobject_cast<QComboBox*>(Widget(control));
    // -1 for no combo box, the same value QComboBox itself gives when no item is current.
    return combo ? combo->currentIndex() : -1;
}

void QtView::SetSelectedIndex(Control control, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(Widget(control))) combo->setCurrentIndex(index);
}

void QtView::SetEnabled(Control control, bool enabled) {
    if (QWidget* w = Widget(control)) w->setEnabled(enabled);
}

void QtView::SetProgress(int minimum, int maximum, int step, int position) {
    // The step is stored even when no bar is bound. For example, after SetProgress(0, 100, 5, 0),
    // three StepProgress calls leave the bar at 15.
    progressStep_ = step;
    if (QProgressBar* bar = bindings_.Progress()) {
        bar->setRange(minimum, maximum);
        bar->setValue(position);
    }
}

void QtView::SetProgressPosition(int position) {
    if (QProgressBar* bar = bindings_.Progress()) bar->setValue(position);
}

void QtView::StepProgress() {
    if (QProgressBar* bar = bindings_.Progress()) bar->setValue(bar->value() + progressStep_);
}

void QtView::ProcessEvents() { RefreshCharts(); }

void QtView::RunStageStarted(RunStage stage) { hooks_.showState(RunStageName(stage)); }

void QtView::RunStopped(RunStage stage, int32_t row, int32_t rows) {
    // The stop's position comes first, then the stage in parentheses.
    hooks_.showState(StoppedAtText(row, rows) + " (" + RunStageName(stage) + ")");
}

void QtView::ShowMessage(const std::string& text) { hooks_.showMessage(QString::fromStdString(text)); }

void QtView::ShowMessageWithAdvice(const std::string& text, const std::string& advice) {
    hooks_.showMessageWithAdvice(QString::fromStdString(text), QString::fromStdString(advice));
}

void QtView::WriteConsoleLine(const std::string& text) { std::cout << text << std::endl; }

void QtView::RefreshCharts() {
    for (LumboChart* chart : dirty_) chart->Refresh();
    dirty_.clear();
}

}  // namespace lumbo
