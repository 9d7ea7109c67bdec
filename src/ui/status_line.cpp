#include "ui/status_line.h"

#include <QLabel>
#include <QStatusBar>

#include "core/view.h"
#include "ui/lumbo_chart.h"

namespace lumbo {

QString RunStageName(RunStage stage) {
    switch (stage) {
        case RunStage::LocalCosts: return "Local costs";
        case RunStage::AccumulatedCost: return "Accumulated cost";
        case RunStage::Path: return "Path";
    }
    return {};
}

QString StoppedAtText(int row, int rows) { return QString("Stopped at target row %1 of %2").arg(row).arg(rows); }

StatusLine::StatusLine(QStatusBar* bar) : QObject(bar), bar_(bar), readout_(new QLabel(bar)) {
    readout_->setObjectName("HoverReadout");
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar_->addPermanentWidget(readout_);
}

void StatusLine::ShowState(const QString& text) { bar_->showMessage(text); }

void StatusLine::Confirm(const QString& text) { bar_->showMessage(text, 10000); }

void StatusLine::ShowReadout(const QString& text) { readout_->setText(text); }

void StatusLine::Follow(LumboChart* chart) {
    connect(chart, &LumboChart::HoverText, this, &StatusLine::ShowReadout);
    connect(chart, &LumboChart::Saved, this, [this](const QString& file) { Confirm("Saved " + file); });
    connect(chart, &LumboChart::Copied, this, [this] { Confirm("Chart copied to the clipboard"); });
}

QString StatusLine::Message() const { return bar_->currentMessage(); }

QString StatusLine::Readout() const { return readout_->text(); }

}  // namespace lumbo
