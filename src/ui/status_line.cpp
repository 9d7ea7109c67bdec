/*
 * Splits a status bar into two labels, a stretching message and a permanent read-out. Each label
 * shows its text elided to the room it has, while the full text is kept apart for the getters and
 * the tool tip. Resizes of the bar or of the message label, caught by the event filter, fit both
 * texts again. A confirmation clears itself through a single-shot timer, which a state message
 * stops so that the state stays; the charts that are followed feed the read-out and the
 * confirmations through their signals.
 */
#include "ui/status_line.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "core/view.h"
#include "ui/lumbo_chart.h"

namespace lumbo {

QString RunStageName(RunStage stage) {
    switch (stage) {
        case RunStage::LocalCosts: return "Local costs";
        case RunStage::AccumulatedCost: return "Accumulated cost";
        case RunStage::Path: return "Path";
    }
    // Reached only for a stage value outside the three named ones, which gets an empty name.
    return {};
}

QString StoppedAtText(int row, int rows) { return QString("Stopped at target row %1 of %2").arg(row).arg(rows); }

StatusLine::StatusLine(QStatusBar* bar)
    : QObject(bar), bar_(bar), message_(new QLabel(bar)), readout_(new QLabel(bar)), expiry_(new QTimer(this)) {
    // The message in a label of its own, so that a long one ends in "…"
    // (its whole text in the tool tip) before the read-out instead of being
    // cut off under it.
    message_->setObjectName("StatusMessage");
    message_->setMinimumWidth(0);
    // The Ignored policy lets the label shrink below its text's width, so the shortening is left
    // to FitMessage's elision.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar_->addWidget(message_, 1);
    message_->installEventFilter(this);
    expiry_->setSingleShot(true);
    connect(expiry_, &QTimer::timeout, this, [this] { SetMessage(QString()); });
    readout_->setObjectName("HoverReadout");
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar_->addPermanentWidget(readout_);
    bar_->installEventFilter(this);
}

// Two fifths of the bar's current width, rounded down: an 800-pixel bar allows 800 * 2 / 5 = 320
// pixels.
int StatusLine::ReadoutWidthLimit() const { return bar_->width() * 2 / 5; }

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar_ && event->type() == QEvent::Resize) FitReadout();
    if (watched == message_ && event->type() == QEvent::Resize) FitMessage();
    return QObject::eventFilter(watched, event);
}

void StatusLine::FitReadout() {
    const int limit = ReadoutWidthLimit();
    const QFontMetrics metrics(readout_->font());
    const QString shown = metrics.elidedText(readoutText_, Qt::ElideRight, limit);
    readout_->setText(shown);
    // A tool tip is set only when the text was cut, and cleared otherwise.
    readout_->setToolTip(shown == readoutText_ ? QString() : readoutText_);
    readout_->setMaximumWidth(std::max(0, limit));
}

void StatusLine::FitMessage() {
    const int room = std::max(0, message_->width());
    const QString shown = QFontMetrics(message_->font()).elidedText(messageText_, Qt::ElideRight, room);
    message_->setText(shown);
    message_->setToolTip(shown == messageText_ ? QString() : messageText_);
}

void StatusLine::SetMessage(const QString& text) {
    messageText_ = text;
    FitMessage();
}

void StatusLine::ShowState(const QString& text) {
    expiry_->stop();
    SetMessage(text);
}

void StatusLine::Confirm(const QString& text) {
    SetMessage(text);
    // A later Confirm restarts the ten seconds; a ShowState in between stops the timer, so its
    // message is not cleared.
    expiry_->start(10000);
}

void StatusLine::ShowReadout(const QString& text) {
    readoutText_ = text;
    FitReadout();
}

void StatusLine::Follow(LumboChart* chart) {
    connect(chart, &LumboChart::HoverText, this, &StatusLine::ShowReadout);
    connect(chart, &LumboChart::Saved, this, [this](const QString& file) { Confirm("Saved " + file); });
    connect(chart, &LumboChart::Copied, this, [this] { Confirm("Chart copied to the clipboard"); });
}

QString StatusLine::Message() const { return messageText_; }

QString StatusLine::ShownMessage() const { return message_->text(); }

QString StatusLine::Readout() const { return readoutText_; }

}  // namespace lumbo
