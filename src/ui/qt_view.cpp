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

QtView::QtView(TForm1& main, TForm2& plots) : main_(main), plots_(plots) {}

LumboChart* QtView::Chart(ChartId chart) const {
    switch (chart) {
        case ChartId::Chart1: return plots_.Chart1;
        case ChartId::Chart2: return plots_.Chart2;
        case ChartId::PlotsChart3: return plots_.Chart3;
        case ChartId::MainChart3: return main_.Chart3;
        case ChartId::Chart4: return main_.Chart4;
        case ChartId::Chart5: return main_.Chart5;
    }
    return nullptr;
}

QCPCurve* QtView::Series(SeriesId series) const {
    switch (series) {
        case SeriesId::Chart1LineSeries1: return plots_.Chart1LineSeries1;
        case SeriesId::Chart1LineSeries2: return plots_.Chart1LineSeries2;
        case SeriesId::Chart2LineSeries1: return plots_.Chart2LineSeries1;
        case SeriesId::Chart2LineSeries2: return plots_.Chart2LineSeries2;
        case SeriesId::PlotsChart3LineSeries1: return plots_.Chart3LineSeries1;
        case SeriesId::MainChart3LineSeries1: return main_.Chart3LineSeries1;
        case SeriesId::MainChart3LineSeries2: return main_.Chart3LineSeries2;
        case SeriesId::Chart4LineSeries1: return main_.Chart4LineSeries1;
        case SeriesId::Chart5LineSeries1: return main_.Chart5LineSeries1;
    }
    return nullptr;
}

LumboChart* QtView::ChartOf(SeriesId series) const {
    switch (series) {
        case SeriesId::Chart1LineSeries1:
        case SeriesId::Chart1LineSeries2: return plots_.Chart1;
        case SeriesId::Chart2LineSeries1:
        case SeriesId::Chart2LineSeries2: return plots_.Chart2;
        case SeriesId::PlotsChart3LineSeries1: return plots_.Chart3;
        case SeriesId::MainChart3LineSeries1:
        case SeriesId::MainChart3LineSeries2: return main_.Chart3;
        case SeriesId::Chart4LineSeries1: return main_.Chart4;
        case SeriesId::Chart5LineSeries1: return main_.Chart5;
    }
    return nullptr;
}

MatrixColorMap* QtView::ColorMap(ColorMapId map) const {
    return map == ColorMapId::Chart4ColorMapSeries1 ? main_.Chart4ColorMapSeries1 : main_.Chart5ColorMapSeries1;
}

QWidget* QtView::Widget(Control control) const {
    switch (control) {
        case Control::Edit1: return main_.Edit1;
        case Control::Edit2: return main_.Edit2;
        case Control::Edit3: return main_.Edit3;
        case Control::Edit4: return main_.Edit4;
        case Control::Edit5: return main_.Edit5;
        case Control::LabeledEdit1: return main_.LabeledEdit1;
        case Control::LabeledEdit2: return main_.LabeledEdit2;
        case Control::LabeledEdit3: return main_.LabeledEdit3;
        case Control::Label8: return main_.Label8;
        case Control::Label10: return main_.Label10;
        case Control::Label12: return main_.Label12;
        case Control::CheckBox1: return main_.CheckBox1;
        case Control::CheckBox2: return main_.CheckBox2;
        case Control::CheckBox3: return main_.CheckBox3;
        case Control::ComboBox3: return main_.ComboBox3;
        case Control::ComboBox4: return main_.ComboBox4;
        case Control::Button5: return main_.Button5;
        case Control::Button6: return main_.Button6;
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
    dirty_.insert(map == ColorMapId::Chart4ColorMapSeries1 ? main_.Chart4 : main_.Chart5);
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
    main_.ProgressBar1->setRange(minimum, maximum);
    main_.ProgressBar1->setValue(position);
    progressStep_ = step;
}

void QtView::SetProgressPosition(int position) { main_.ProgressBar1->setValue(position); }

void QtView::StepProgress() { main_.ProgressBar1->setValue(main_.ProgressBar1->value() + progressStep_); }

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
